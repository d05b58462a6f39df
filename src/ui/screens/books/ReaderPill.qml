import QtQuick
import TarvoTV
import TarvoTV.Design

// A choice of the settings sheet and the contents hub: a rounded pill (or,
// without text, a square icon choice) filled with the accent when selected.
Rectangle {
    id: pill
    property string text
    property string icon
    property bool selected: false
    property color accent: Theme.colors.accent
    property color textColor: "white"
    property real textSize: 13
    signal activated()

    implicitHeight: 40
    implicitWidth: text.length > 0 ? Math.max(40, label.implicitWidth + (icon.length > 0 ? 40 : 24)) : 40
    radius: 12
    color: selected ? Qt.rgba(accent.r, accent.g, accent.b, 0.18) : Qt.rgba(textColor.r, textColor.g, textColor.b, 0.07)
    border.width: selected ? 1.5 : (activeFocus ? 2 : 0)
    border.color: selected || !activeFocus ? accent : Theme.colors.accent
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: pill.text.length > 0 ? pill.text : pill.icon
    Accessible.onPressAction: pill.activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
                || event.key === Qt.Key_Space) {
            pill.activated()
            event.accepted = true
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 6
        SfSymbol {
            visible: pill.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: pill.icon
            size: pill.text.length > 0 ? 16 : 18
            color: pill.selected ? pill.accent : pill.textColor
        }
        Text {
            id: label
            visible: pill.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            textFormat: Text.PlainText
            color: pill.selected ? pill.accent : pill.textColor
            font.pixelSize: pill.textSize
            font.weight: pill.selected ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
    }
    MouseArea { anchors.fill: parent; onClicked: pill.activated() }
}
