import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// One control of the channel player's overlay. On TV a 52 px round focus
// button (accent fill and the focus border while it holds the focus);
// elsewhere a 44 px icon button with the label as its tooltip. A select key
// (DpadKeys) runs it; every other key goes on to the player.
FocusScope {
    id: root
    property string icon
    property string label
    property bool tv: false
    property int control: LiveTvPlayerOsd.Root
    property bool enabledAction: true
    signal activated()

    implicitWidth: tv ? 52 : 44
    implicitHeight: implicitWidth
    activeFocusOnTab: tv
    opacity: enabledAction ? 1 : 0.38
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.press()

    function press() {
        if (root.enabledAction)
            root.activated()
    }

    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            root.press()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "liveTvButtonFocusFrame"
        anchors.fill: parent
        radius: width / 2
        color: root.tv && root.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.30)
             : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(1, 1, 1, 0.14)
        border.width: root.tv && root.activeFocus ? 2 : (root.tv ? 1 : 0)
        border.color: root.tv && root.activeFocus ? FocusTheme.focusBorderColor : Qt.rgba(1, 1, 1, 0.10)
        Behavior on color { ColorAnimation { duration: 140 } }
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: root.icon
        size: root.tv ? 24 : 22
        color: "white"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: !root.tv
        onClicked: root.press()
    }
    PlainToolTip {
        visible: mouse.containsMouse || (root.tv && root.activeFocus)
        text: root.label
    }
}
