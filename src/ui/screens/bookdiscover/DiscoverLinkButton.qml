import QtQuick
import TarvoTV
import TarvoTV.Design

// A raised button of an audiobook's outside links: an icon and a label.
FocusScope {
    id: button
    property string icon
    property string label
    signal activated()
    width: row.implicitWidth + 28
    height: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
            event.accepted = true
            button.activated()
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.activeFocus ? "#2C77B7" : "#1A2740"
        border.width: button.activeFocus ? 2 : 1
        border.color: button.activeFocus ? FocusTheme.focusBorderColor : Qt.rgba(1, 1, 1, 0.16)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: button.icon; size: 18; color: "white" }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.label
            color: "white"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
    TapHandler { onTapped: { button.forceActiveFocus(); button.activated() } }
}
