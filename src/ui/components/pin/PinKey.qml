import QtQuick
import TarvoTV
import TarvoTV.Design

// One key of the PIN keypad: a digit, or a glyph with an accessible name.
FocusScope {
    id: key
    property string label
    property string glyph
    property string accessibleName: label
    property int index: 0
    signal pressedKey()

    width: 64
    height: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    function activate() {
        key.pressedKey()
        return true
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        readonly property bool lit: key.activeFocus
        color: lit || mouse.pressed ? Theme.colors.onSurface
             : mouse.containsMouse ? Theme.withOpacity(Theme.colors.onSurface, 0.16)
             : Theme.withOpacity(Theme.colors.onSurface, 0.08)
        opacity: mouse.pressed ? 0.92 : 1
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.14)
    }
    Text {
        anchors.centerIn: parent
        visible: key.glyph === ""
        textFormat: Text.PlainText
        text: key.label
        font.pixelSize: 26
        font.weight: Font.Medium
        color: key.activeFocus || mouse.pressed ? "black" : Theme.colors.onSurface
    }
    SignInGlyph {
        anchors.centerIn: parent
        visible: key.glyph !== ""
        icon: key.glyph
        size: 24
        color: key.activeFocus || mouse.pressed ? "black" : Theme.colors.onSurface
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: key.activate()
    }
}
