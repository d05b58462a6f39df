import QtQuick
import TarvoTV

// The time now, redrawn every 30 s, centred in its box.
Item {
    id: root
    property real textOpacity: 1
    property real fontSize: 32

    Text {
        id: label
        objectName: "screensaverClockText"
        anchors.centerIn: parent
        text: ScreensaverServices.clockText()
        textFormat: Text.PlainText
        color: "white"
        opacity: root.textOpacity
        font.pixelSize: root.fontSize
        font.weight: 500
    }
    Timer {
        interval: 30000
        repeat: true
        running: true
        onTriggered: label.text = ScreensaverServices.clockText()
    }
    Connections {
        target: ScreensaverServices
        function onUse24HourClockChanged() { label.text = ScreensaverServices.clockText() }
    }
}
