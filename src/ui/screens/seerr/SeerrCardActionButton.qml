import QtQuick
import TarvoTV
import TarvoTV.Design

// A card's action: the icon alone (compact) or the icon and its label, in
// its colour on a faint fill; outlined while focused.
FocusScope {
    id: root
    property string label
    property string icon
    property color tone: "white"
    property bool compact: false
    property real uiScale: 1
    signal pressed()

    activeFocusOnTab: false
    width: Math.max(compact ? 36 * uiScale : 0, row.width + 16)
    height: 32 * uiScale
    scale: activeFocus ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select || event.key === Qt.Key_Space) {
            root.pressed()
            event.accepted = true
        }
    }
    TapHandler { onTapped: root.pressed() }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.withOpacity(root.tone, 0.12)
        border.width: root.activeFocus ? 2 : 0
        border.color: root.tone
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8 * root.uiScale
        SfSymbol {
            anchors.verticalCenter: parent.verticalCenter
            icon: root.icon
            size: (root.compact ? 18 : 16) * root.uiScale
            color: root.tone
        }
        Text {
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.label
            color: root.tone
            font.pixelSize: 13 * root.uiScale
        }
    }
}
