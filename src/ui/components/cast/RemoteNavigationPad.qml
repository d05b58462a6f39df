import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The round direction pad: four arrows and a centre OK, each enabled only
// when the controlled session supports its command. The arrow keys walk its
// buttons and leave it at its edges, up to `above` and down to `below`;
// Return on a button sends its command.
Item {
    id: pad
    property var supported: ({})
    property Item above: null
    property Item below: null
    signal command(string name)
    readonly property Item firstButton: ok
    // Where the keys come back into the pad from below.
    readonly property Item bottomButton: down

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
        KeyNavigation.up: pad.above
        KeyNavigation.left: left
        KeyNavigation.right: right
    }
    CastIconButton {
        id: left; objectName: "remote-MoveLeft"
        anchors.verticalCenter: parent.verticalCenter; x: 0
        width: 64; height: 64; iconSize: 32; icon: "chevron_left"; tooltip: L10n.tr.scrollLeft
        enabled: pad.supported.MoveLeft === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveLeft")
        KeyNavigation.right: ok
        KeyNavigation.up: up
        KeyNavigation.down: down
    }
    CastIconButton {
        id: right; objectName: "remote-MoveRight"
        anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right
        width: 64; height: 64; iconSize: 32; icon: "chevron_right"; tooltip: L10n.tr.scrollRight
        enabled: pad.supported.MoveRight === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveRight")
        KeyNavigation.left: ok
        KeyNavigation.up: up
        KeyNavigation.down: down
    }
    CastIconButton {
        id: down; objectName: "remote-MoveDown"
        anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; anchors.bottomMargin: 12
        width: 64; height: 64; iconSize: 32; icon: "arrow_downward"; tooltip: L10n.tr.moveDown
        enabled: pad.supported.MoveDown === true; activeFocusOnTab: enabled
        onActivated: pad.command("MoveDown")
        KeyNavigation.up: ok
        KeyNavigation.down: pad.below
        KeyNavigation.left: left
        KeyNavigation.right: right
    }
    // The centre sends Select; the arrows go to the button on that side (a
    // disabled one is passed over, out of the pad).
    FocusScope {
        id: ok
        objectName: "remote-Select"
        anchors.centerIn: parent
        width: 80; height: 80
        enabled: pad.supported.Select === true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: L10n.tr.ok
        KeyNavigation.up: up
        KeyNavigation.down: down
        KeyNavigation.left: left
        KeyNavigation.right: right
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event) && ok.enabled) {
                pad.command("Select")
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
