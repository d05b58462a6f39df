import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The round direction pad: four arrows and a centre OK, each enabled only
// when the controlled session supports its command.
Item {
    id: pad
    property var supported: ({})
    signal command(string name)
    readonly property Item firstButton: ok

    width: 240; height: 264
    Rectangle {
        anchors.centerIn: parent
        width: 240; height: 240; radius: 120
        color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
    }
    CastIconButton {
        id: up; objectName: "remote-MoveUp"
        anchors.horizontalCenter: parent.horizontalCenter; y: 12
        width: 64; height: 64; iconSize: 32; icon: "arrow_upward"; tooltip: L10n.tr.moveUp
        enabled: pad.supported.MoveUp === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveUp")
        KeyNavigation.down: ok
    }
    CastIconButton {
        id: left; objectName: "remote-MoveLeft"
        anchors.verticalCenter: parent.verticalCenter; x: 0
        width: 64; height: 64; iconSize: 32; icon: "chevron_left"; tooltip: L10n.tr.scrollLeft
        enabled: pad.supported.MoveLeft === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveLeft")
        KeyNavigation.right: ok
    }
    CastIconButton {
        id: right; objectName: "remote-MoveRight"
        anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right
        width: 64; height: 64; iconSize: 32; icon: "chevron_right"; tooltip: L10n.tr.scrollRight
        enabled: pad.supported.MoveRight === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveRight")
        KeyNavigation.left: ok
    }
    CastIconButton {
        id: down; objectName: "remote-MoveDown"
        anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; anchors.bottomMargin: 12
        width: 64; height: 64; iconSize: 32; icon: "arrow_downward"; tooltip: L10n.tr.moveDown
        enabled: pad.supported.MoveDown === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveDown")
        KeyNavigation.up: ok
    }
    // The centre takes the arrow keys: each sends its direction.
    FocusScope {
        id: ok
        objectName: "remote-Select"
        anchors.centerIn: parent
        width: 80; height: 80
        enabled: pad.supported.Select === true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: L10n.tr.ok
        Keys.onPressed: event => {
            const keys = { [Qt.Key_Up]: "MoveUp", [Qt.Key_Down]: "MoveDown", [Qt.Key_Left]: "MoveLeft", [Qt.Key_Right]: "MoveRight" }
            if (DpadKeys.isActivateKey(event) && ok.enabled) {
                pad.command("Select")
                event.accepted = true
            } else if (keys[event.key] !== undefined && pad.supported[keys[event.key]] === true) {
                pad.command(keys[event.key])
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent; radius: 40
            color: ok.enabled ? Theme.withOpacity(Theme.colors.accent, ok.activeFocus ? 0.45 : 0.25) : Theme.withOpacity(Theme.colors.onSurface, 0.06)
        }
        FocusRing { anchors.fill: parent; focused: ok.activeFocus; radius: 40; ringColor: Theme.colors.accent }
        Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.ok; color: Theme.colors.onSurface; font.pixelSize: 18; font.weight: Font.DemiBold }
        MouseArea { anchors.fill: parent; enabled: ok.enabled; onClicked: pad.command("Select") }
    }
}
