import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/users": every user of the server as a card, searched by name;
// a card opens the user's editor, enables or disables the user and deletes
// it, each after a confirmation with Cancel focused. Down from the search
// field reaches the cards, Up from the first card the search field.
FocusScope {
    id: screen
    objectName: "adminUsersScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminUsersScreenModel {
        id: model
        onConfirmationChanged: if (confirmation !== AdminUsersScreenModel.None) confirmDialog.open()
    }
    readonly property AdminUsersScreenModel usersModel: model

    function openUser(userId) { AppRouter.push(Destinations.adminUser(userId)) }

    BusyIndicator {
        anchors.centerIn: parent
        visible: model.loading
        running: visible
    }

    Column {
        objectName: "adminUsersFailed"
        visible: model.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminUsersLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: model.errorText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminUsersRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: model.failed
            text: L10n.tr.retry
            onPressed: model.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !model.loading && !model.failed

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            title: L10n.tr.adminDrawerUsers
            icon: "people"
        }
        AdminTextField {
            id: search
            objectName: "adminUsersSearch"
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16 }
            focus: true
            label: L10n.tr.adminSearchUsers
            hint: L10n.tr.adminSearchUsers
            onTextChanged: model.query = text
            KeyNavigation.down: list.count > 0 ? list : addButton
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Escape && search.text !== "") {
                    search.text = ""
                    event.accepted = true
                }
            }
        }

        ListView {
            id: list
            objectName: "adminUsersList"
            anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 8 }
            clip: true
            spacing: 8
            leftMargin: 8
            rightMargin: 8
            bottomMargin: 108
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: model.users
            reuseItems: false
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerUsers
            delegate: AdminUserCard {
                width: ListView.view.width - 16
                onOpenRequested: screen.openUser(userId)
                onToggleRequested: model.requestToggle(index)
                onDeleteRequested: model.requestDelete(index)
            }
            onActiveFocusChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    search.forceActiveFocus()
                else
                    decrementCurrentIndex()
            }
            Keys.onDownPressed: event => {
                if (currentIndex >= count - 1)
                    addButton.forceActiveFocus()
                else
                    incrementCurrentIndex()
            }
        }

        Text {
            objectName: "adminUsersEmpty"
            anchors.centerIn: list
            visible: model.emptyText !== ""
            textFormat: Text.PlainText
            text: model.emptyText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 16
        }

        AdminPanelButton {
            id: addButton
            objectName: "adminAddUser"
            anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
            filled: true
            icon: "person_add"
            text: L10n.tr.adminAddUser
            KeyNavigation.up: list.count > 0 ? list : search
            onPressed: AppRouter.push("/admin/users/add")
        }
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminUsersConfirm"
        title: model.confirmTitle
        message: model.confirmMessage
        confirmLabel: model.confirmLabel
        destructive: model.confirmation !== AdminUsersScreenModel.Enable
        onConfirmed: model.confirm()
        onClosed: model.cancelConfirmation()
    }
}
