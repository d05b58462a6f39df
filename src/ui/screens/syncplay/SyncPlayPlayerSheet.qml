import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The player's group sheet: the group's name and member count, the
// ignore-wait switch, one chip per member and the leave action, which closes
// the sheet before the request goes out.
FocusScope {
    id: sheet
    objectName: "syncPlayPlayerSheet"
    focus: true
    // 460 wide, narrower on a phone so it stays inside the window.
    implicitWidth: Window.width > 0 ? Math.min(460, Window.width - 24) : 460
    implicitHeight: column.implicitHeight + 24

    SyncPlayScreenModel { id: sp; services: SyncPlayScreenServices }

    Rectangle { anchors.fill: parent; radius: 16; color: Theme.colors.surface }

    Column {
        id: column
        x: 12
        y: 12
        width: sheet.width - 24
        spacing: 8
        Row {
            spacing: 12
            width: parent.width
            SfSymbol { icon: "groups"; size: 24; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: parent.width - 36
                Text {
                    objectName: "syncPlaySheetGroupName"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: sp.groupName
                    color: Theme.colors.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Text {
                    textFormat: Text.PlainText
                    text: sp.participantCount
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 13
                }
            }
        }
        DpadSwitchListTile {
            id: ignoreWait
            objectName: "syncPlaySheetIgnoreWait"
            focus: true
            icon: "hourglass_empty"
            title: L10n.tr.syncPlayIgnoreWait
            subtitle: L10n.tr.syncPlayContinueLocallyNoWait
            value: sp.ignoreWait
            changeAction: value => sp.setIgnoreWait(value)
            Accessible.role: Accessible.CheckBox
            Accessible.name: L10n.tr.syncPlayIgnoreWait
            Accessible.checkable: true
            Accessible.checked: sp.ignoreWait
        }
        Flow {
            objectName: "syncPlaySheetParticipants"
            visible: sp.participants.length > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: sp.participants
                delegate: SyncPlayChip { text: modelData }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.18) }
        DpadListTile {
            objectName: "syncPlaySheetLeave"
            leadingIcon: "logout"
            title: L10n.tr.syncPlayLeaveGroup
            // Red accent, icon and text alike.
            leadingIconColor: "#FF5252"
            titleColor: "#FF5252"
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.syncPlayLeaveGroup
            tapAction: () => {
                OverlaySheetController.closeAdaptive(sheet, null)
                sp.leave()
            }
        }
    }
}
