import QtQuick
import TarvoTV.Design

// The mark shown while a stream starts or buffers: the brand, a spinner and a
// short status text (shown when `showText` and the text is not blank).
Column {
    id: root
    property string message
    property bool showText: true
    readonly property string label: message.trim()

    spacing: 0

    TarvoBrand { brandHeight: 48; anchors.horizontalCenter: parent.horizontalCenter }
    Item { width: 1; height: 24 }
    // An indeterminate circular spinner.
    Canvas {
        objectName: "loadingSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 48
        height: 48
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 4
            ctx.lineCap = "round"
            ctx.strokeStyle = "#56D9CC"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 4, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
    Item { width: 1; height: 24; visible: labelText.visible }
    Text {
        id: labelText
        objectName: "loadingLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.showText && root.label.length > 0
        text: root.label
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
    }
}
