import QtQuick
import TarvoTV
import TarvoTV.Design

// The accent button that moves on (Next, Done).
SetupFocusable {
    id: button
    property string label
    implicitWidth: text.implicitWidth + 48
    implicitHeight: text.implicitHeight + 16
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: true
    Accessible.onPressAction: button.activated()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -5
        radius: Theme.radius(13)
        color: "transparent"
        border.width: 5
        border.color: Theme.withOpacity(Theme.colors.accent, 0.25)
        visible: button.focused
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(8)
        color: Theme.colors.accent
        border.width: 2
        border.color: button.focused ? Theme.colors.onSurface : "transparent"
        Behavior on border.color { ColorAnimation { duration: 160 } }
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.colors.onAccent
    }
}
