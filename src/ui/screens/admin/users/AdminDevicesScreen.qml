import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/devices": every device signed in to the server, narrowed by a
// last user's chip and a search; a card renames or removes its device, the
// header's button removes all but this one (in turn, under a progress bar),
// each after a question with Cancel focused.
FocusScope {
    id: screen
    objectName: "adminDevicesScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminDevicesScreenModel {
        id: pageModel
        onConfirmationChanged: {
            if (confirmation === AdminDevicesScreenModel.Rename)
                renameDialog.open()
            else if (confirmation !== AdminDevicesScreenModel.None)
                confirmDialog.open()
        }
    }
    readonly property AdminDevicesScreenModel devicesModel: pageModel

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminDevicesFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminDevicesLoadFailed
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
            objectName: "adminDevicesRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: deleteAll.left; top: parent.top; margins: 16 }
            title: L10n.tr.adminDrawerDevices
            icon: "devices"
        }
        AdminPanelButton {
            id: deleteAll
            objectName: "adminDeleteAllDevices"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: header.verticalCenter }
            icon: "delete_sweep"
            accessibleName: L10n.tr.adminDeleteAllDevices
            KeyNavigation.down: search
            onPressed: pageModel.requestDeleteAll()
        }
        AdminProgressBar {
            objectName: "adminDevicesProgress"
            height: 4
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16 }
            visible: pageModel.busy
            value: pageModel.progress
        }
        AdminTextField {
            id: search
            objectName: "adminDevicesSearch"
            anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 8; leftMargin: 16; rightMargin: 16 }
            focus: true
            label: L10n.tr.adminSearchDevices
            hint: L10n.tr.adminSearchDevices
            onTextChanged: pageModel.query = text
            KeyNavigation.up: deleteAll
            KeyNavigation.down: chips.visible ? chips : listArea
        }
        ListView {
            id: chips
            objectName: "adminDeviceUsers"
            anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8; leftMargin: 16; rightMargin: 16 }
            height: visible ? 40 : 0
            visible: pageModel.userNames.length > 0
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            keyNavigationEnabled: true
            model: [""].concat(pageModel.userNames)
            KeyNavigation.up: search
            KeyNavigation.down: listArea
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.all
            delegate: AdminPanelButton {
                required property string modelData
                required property int index
                objectName: "adminDeviceUser_" + (modelData === "" ? "all" : modelData)
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                focus: ListView.isCurrentItem
                text: modelData === "" ? L10n.tr.all : modelData
                filled: modelData === pageModel.selectedUser
                onPressed: pageModel.chooseUser(modelData)
            }
        }
        FocusScope {
            id: listArea
            anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom; topMargin: 8 }
            ListView {
                id: list
                objectName: "adminDevicesList"
                anchors.fill: parent
                focus: true
                clip: true
                spacing: 8
                leftMargin: 8
                rightMargin: 8
                bottomMargin: 16
                keyNavigationEnabled: true
                highlightFollowsCurrentItem: false
                model: pageModel.devices
                Accessible.role: Accessible.List
                Accessible.name: L10n.tr.adminDrawerDevices
                delegate: AdminDeviceCard {
                    width: ListView.view.width - 16
                    onRenameRequested: pageModel.requestRename(index)
                    onDeleteRequested: pageModel.requestDelete(index)
                }
                onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
                Keys.onUpPressed: event => {
                    if (currentIndex <= 0)
                        (chips.visible ? chips : search).forceActiveFocus()
                    else
                        decrementCurrentIndex()
                }
            }
        }
        Text {
            objectName: "adminDevicesEmpty"
            anchors.centerIn: listArea
            visible: pageModel.emptyText !== ""
            textFormat: Text.PlainText
            text: pageModel.emptyText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 16
        }
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminDevicesConfirm"
        title: pageModel.confirmTitle
        message: pageModel.confirmMessage
        confirmLabel: L10n.tr["delete"]
        onConfirmed: pageModel.confirm()
        onClosed: pageModel.cancelConfirmation()
    }

    FocusRestoringDialog {
        id: renameDialog
        objectName: "adminDeviceRename"
        property bool saved: false
        onAboutToShow: {
            saved = false
            nameField.text = pageModel.renameText
        }
        onOpened: nameField.forceActiveFocus()
        onClosed: if (!saved) pageModel.cancelConfirmation()
        function save() {
            saved = true
            const text = nameField.text.trim()
            close()
            pageModel.confirm(text)
        }
        Rectangle {
            width: Math.max(300, Math.min(440, (renameDialog.parent ? renameDialog.parent.width : 472) - 32))
            height: renameColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: renameColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.adminEditDeviceName
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                AdminTextField {
                    id: nameField
                    objectName: "adminDeviceRenameField"
                    width: parent.width
                    label: L10n.tr.adminCustomName
                    onAccepted: renameDialog.save()
                    KeyNavigation.down: renameCancel
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: renameCancel
                        objectName: "adminDeviceRenameCancel"
                        text: L10n.tr.cancel
                        KeyNavigation.up: nameField
                        KeyNavigation.right: renameSave
                        onPressed: renameDialog.close()
                    }
                    AdminPanelButton {
                        id: renameSave
                        objectName: "adminDeviceRenameSave"
                        filled: true
                        text: L10n.tr.save
                        KeyNavigation.up: nameField
                        onPressed: renameDialog.save()
                    }
                }
            }
        }
    }
}
