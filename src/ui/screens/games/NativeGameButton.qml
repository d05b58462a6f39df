import QtQuick
import TarvoTV
import TarvoTV.Design

// A button of the native game player: a round icon button, or a labelled
// pill; Enter, Space and a tap activate it.
Rectangle {
    id: button
    property string label
    property string icon
    property bool round: false
    signal activated()
    width: round ? 44 : pillText.implicitWidth + 40
    height: 44
    radius: 22
    color: activeFocus ? "white" : Qt.rgba(0, 0, 0, 0.54)
    border.width: round ? 0 : 1
    border.color: Qt.rgba(1, 1, 1, 0.5)
    // Hidden, it holds no focus (the page takes the keys then).
    enabled: visible
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.activated()
    Keys.onReturnPressed: button.activated()
    Keys.onEnterPressed: button.activated()
    Keys.onSpacePressed: button.activated()
    SfSymbol {
        anchors.centerIn: parent
        visible: button.round
        icon: button.icon
        size: 22
        color: button.activeFocus ? "black" : "white"
    }
    Text {
        id: pillText
        anchors.centerIn: parent
        visible: !button.round
        text: button.label
        textFormat: Text.PlainText
        color: button.activeFocus ? "black" : "white"
        font.pixelSize: 15
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.activated()
    }
}
