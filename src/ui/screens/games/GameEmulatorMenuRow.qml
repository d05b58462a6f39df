import QtQuick
import TarvoTV
import TarvoTV.Design

// One row of the game's in-game menu: icon, label and value, filled when
// selected, the warning colour for leaving.
Item {
    id: row
    property string label
    property string icon
    property string value
    property bool warning: false
    property bool selected: false
    signal tapped()
    height: 48
    objectName: "gameMenuRow_" + label
    Accessible.role: Accessible.MenuItem
    Accessible.name: value.length > 0 ? label + ": " + value : label
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 10
        color: row.selected ? "#FF3F8CFF" : "transparent"
        readonly property color ink: row.selected || !row.warning ? "white" : "#FFFF9D9D"

        SfSymbol {
            id: glyph
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            icon: row.icon
            size: 20
            color: parent.ink
        }
        Text {
            anchors.left: glyph.right
            anchors.leftMargin: 12
            anchors.right: valueText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: parent.ink
            font.pixelSize: 15
        }
        Text {
            id: valueText
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.value
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, row.selected ? 0.7 : 0.38)
            font.pixelSize: 13
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
