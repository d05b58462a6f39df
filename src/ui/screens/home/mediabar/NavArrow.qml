import QtQuick
import TarvoTV
import TarvoTV.Design

// A round previous or next arrow for the pointer; it never takes focus (the
// keys are the bar's). Drawn faint and inert without an action.
Item {
    id: root
    property bool next: true
    property bool enabledAction: true
    property bool running: true
    signal activated()
    width: 64
    height: 48
    opacity: enabledAction ? 1 : 0.3
    Behavior on opacity { enabled: root.running; NumberAnimation { duration: 200 } }
    Rectangle {
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: 24
        color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.4)
        border.color: Theme.borders.cardBorder.color
        border.width: Theme.borders.cardBorder.width
        Text {
            anchors.centerIn: parent
            text: root.next ? "\u203A" : "\u2039"
            textFormat: Text.PlainText
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.9)
            font.pixelSize: 34
        }
    }
    TapHandler {
        enabled: root.enabledAction
        onTapped: root.activated()
    }
}
