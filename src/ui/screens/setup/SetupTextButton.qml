import QtQuick
import TarvoTV
import TarvoTV.Design

// A quiet text button (Skip, Back) with a focus underline.
SetupFocusable {
    id: button
    property string label
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 8
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: true
    Accessible.onPressAction: button.activated()

    Text {
        id: text
        anchors.centerIn: parent
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: button.focused ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.62)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 2
        color: button.focused ? Theme.colors.onSurface : "transparent"
    }
}
