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
        id: pageModel
        onConfirmationChanged: if (confirmation !== AdminUsersScreenModel.None) confirmDialog.open()
    }
    readonly property AdminUsersScreenModel usersModel: pageModel

    function openUser(userId) { AppRouter.push(Destinations.adminUser(userId)) }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminUsersFailed"
        visible: pageModel.failed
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
            text: pageModel.errorText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminUsersRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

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
            onTextChanged: pageModel.query = text
            KeyNavigation.down: list.count > 0 ? list : addButton
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Escape && search.text !== "") {
                    search.text = ""
                    event.accepted = true
                }
            }
        }

        // A scope of its own: the list's current card takes the focus
        // inside it, never away from the search field.
        FocusScope {
            id: listArea
            anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 8 }

        ListView {
            id: list
            objectName: "adminUsersList"
            anchors.fill: parent
            focus: true
            clip: true
            spacing: 8
            leftMargin: 8
            rightMargin: 8
            bottomMargin: 108
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.users
            reuseItems: false
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerUsers
            delegate: AdminUserCard {
                width: ListView.view.width - 16
                onOpenRequested: screen.openUser(userId)
                onToggleRequested: pageModel.requestToggle(index)
                onDeleteRequested: pageModel.requestDelete(index)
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
        }

        Text {
            objectName: "adminUsersEmpty"
            anchors.centerIn: listArea
            visible: pageModel.emptyText !== ""
            textFormat: Text.PlainText
            text: pageModel.emptyText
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
        title: pageModel.confirmTitle
        message: pageModel.confirmMessage
        confirmLabel: pageModel.confirmLabel
        destructive: pageModel.confirmation !== AdminUsersScreenModel.Enable
        onConfirmed: pageModel.confirm()
        onClosed: pageModel.cancelConfirmation()
    }
}
