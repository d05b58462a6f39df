import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One device of the devices page: the application's icon, the name (with
// "This Device" for the one this application runs on), application and
// version, last user and last seen; Edit Name and Delete (none for this
// device, disabled). Left and Right move between the two buttons.
FocusScope {
    id: card
    objectName: "adminDeviceCard_" + model.deviceId

    required property int index
    required property var model
    signal renameRequested()
    signal deleteRequested()

    height: box.height
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.application

    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
    readonly property color seenColor: model.tone === AdminDevicesScreenModel.Available ? "#3fb950"
                                       : model.tone === AdminDevicesScreenModel.Pending ? "#d29922" : muted
    readonly property string iconName: {
        switch (model.icon) {
        case AdminDevicesScreenModel.Android: return "phone_android"
        case AdminDevicesScreenModel.Iphone: return "phone_iphone"
        case AdminDevicesScreenModel.Television: return "tv"
        case AdminDevicesScreenModel.Web: return "language"
        case AdminDevicesScreenModel.Computer: return "computer"
        default: return "devices"
        }
    }

    AdminListCard {
        id: box
        width: parent.width
        height: Math.max(72, texts.implicitHeight + 28)
        border.width: card.activeFocus ? 2 : 0.5
        border.color: card.activeFocus ? FocusTheme.accent
                                       : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
        SfSymbol {
            id: icon
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            icon: card.iconName
            size: 32
            color: FocusTheme.accent
        }
        Column {
            id: texts
            anchors { left: icon.right; leftMargin: 14; right: buttons.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 3
            Row {
                width: parent.width
                spacing: 8
                Text {
                    width: Math.min(implicitWidth, parent.width - (thisDevice.visible ? thisDevice.width + 8 : 0))
                    textFormat: Text.PlainText
                    text: card.model.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    color: FocusTheme.onSurface
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    id: thisDevice
                    visible: card.model.isCurrent
                    width: thisText.implicitWidth + 14
                    height: 22
                    radius: 11
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18)
                    Text {
                        id: thisText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: L10n.tr.adminThisDevice
                        color: FocusTheme.accent
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }
            Text {
                visible: text !== ""
                width: parent.width
                textFormat: Text.PlainText
                text: card.model.application
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: card.muted
                font.pixelSize: 12
            }
            Row {
                spacing: 4
                SfSymbol { visible: card.model.lastUser !== ""; anchors.verticalCenter: parent.verticalCenter; icon: "person"; size: 14; color: card.muted }
                Text {
                    visible: card.model.lastUser !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: card.model.lastUser
                    color: card.muted
                    font.pixelSize: 12
                }
                Item { visible: card.model.lastUser !== ""; width: 8; height: 1 }
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "schedule"; size: 14; color: card.seenColor }
                Text {
                    objectName: "adminDeviceLastSeen"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: card.model.lastSeen
                    color: card.seenColor
                    font.pixelSize: 12
                }
            }
        }
        Row {
            id: buttons
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 4
            AdminPanelButton {
                id: renameButton
                objectName: "adminDeviceRename_" + card.model.deviceId
                focus: true
                icon: "edit"
                accessibleName: L10n.tr.adminEditName
                KeyNavigation.right: deleteButton.enabled ? deleteButton : null
                onPressed: card.renameRequested()
            }
            AdminPanelButton {
                id: deleteButton
                objectName: "adminDeviceDelete_" + card.model.deviceId
                // This device stays: its button shows, disabled.
                enabled: !card.model.isCurrent
                opacity: enabled ? 1 : 0.38
                icon: "delete"
                accessibleName: L10n.tr["delete"]
                onPressed: card.deleteRequested()
            }
        }
    }
}
