import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/users/add": a user name and an optional password; Create makes
// the account and goes back to the users list, Cancel goes back at once.
FocusScope {
    id: screen
    objectName: "adminUserAddScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // Pushed over the users list: the name field takes the keys.
    Component.onCompleted: Qt.callLater(() => nameField.forceActiveFocus())

    AdminUserAddScreenModel {
        id: pageModel
        userName: nameField.text
        onCreated: AppRouter.pop()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        clip: true
        Column {
            id: form
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 640)
            spacing: 16
            AdminScreenHeader {
                width: parent.width
                title: L10n.tr.adminCreateUser
                icon: "person_add"
            }
            AdminTextField {
                id: nameField
                objectName: "adminNewUserName"
                width: parent.width
                focus: true
                label: L10n.tr.username
                errorText: pageModel.nameError
                KeyNavigation.down: passwordField
                onAccepted: passwordField.forceActiveFocus()
            }
            AdminTextField {
                id: passwordField
                objectName: "adminNewUserPassword"
                width: parent.width
                label: L10n.tr.adminPasswordOptional
                input.echoMode: TextInput.Password
                KeyNavigation.up: nameField
                KeyNavigation.down: createButton
                onAccepted: pageModel.submit(passwordField.text)
            }
            Item { width: 1; height: 8 }
            AdminSaveButton {
                id: createButton
                objectName: "adminCreateUser"
                width: parent.width
                label: L10n.tr.playlistCreate
                saving: pageModel.saving
                KeyNavigation.up: passwordField
                KeyNavigation.down: cancelButton
                onPressed: pageModel.submit(passwordField.text)
            }
            AdminPanelButton {
                id: cancelButton
                objectName: "adminCreateUserCancel"
                enabled: !pageModel.saving
                text: L10n.tr.cancel
                KeyNavigation.up: createButton
                onPressed: AppRouter.pop()
            }
        }
    }
}
