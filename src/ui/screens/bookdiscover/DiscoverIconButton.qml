import QtQuick
import TarvoTV
import TarvoTV.Design

// A header button of the discover card: a 52 px rounded square with an icon.
FocusScope {
    id: button
    property string icon
    property string name
    signal activated()
    width: 52
    height: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
            event.accepted = true
            button.activated()
        }
    }
    Rectangle {
        objectName: "discoverButtonFocusFrame"
        anchors.fill: parent
        radius: 20
        color: "#E2F0FF"
        border.width: button.activeFocus ? 3 : 1
        border.color: button.activeFocus ? FocusTheme.focusBorderColor : Qt.rgba(0x1D / 255, 0x36 / 255, 0x54 / 255, 28 / 255)
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: button.icon
        color: "#1D3654"
    }
    TapHandler { onTapped: { button.forceActiveFocus(); button.activated() } }
}
