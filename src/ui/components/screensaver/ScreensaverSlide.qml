import QtQuick
import QtQuick.Shapes
import TarvoTV

// One slide: the item's backdrop zooming slowly in (1.0 to 1.1 over 30 s)
// under a vignette, with its logo, or its name, at the bottom left.
Item {
    id: slide
    property string backdropUrl
    property string logoUrl
    property string name
    clip: true

    function restart() { zoom.restart() }

    ArtworkImage {
        id: picture
        objectName: "slidePicture"
        anchors.fill: parent
        source: slide.backdropUrl
        sourceAspectRatio: 16 / 9
        decodeScale: 1.1
        maxDecodeWidth: 1920
        authorization: true
        transformOrigin: Item.Center
        NumberAnimation on scale {
            id: zoom
            from: 1.0
            to: 1.1
            duration: 30000
            running: false
        }
    }
    // The vignette: black at 20 % in the middle to 70 % at 1.2 of the shorter side.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: slide.width / 2
                centerY: slide.height / 2
                centerRadius: Math.min(slide.width, slide.height) * 1.2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: "#33000000" }
                GradientStop { position: 1; color: "#B3000000" }
            }
            startX: 0
            startY: 0
            PathLine { x: slide.width; y: 0 }
            PathLine { x: slide.width; y: slide.height }
            PathLine { x: 0; y: slide.height }
            PathLine { x: 0; y: 0 }
        }
    }
    ArtworkImage {
        id: logo
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 56
        width: 400
        height: 120
        visible: slide.logoUrl.length > 0 && status !== Image.Error
        source: slide.logoUrl
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignBottom
        authorization: true
    }
    Text {
        objectName: "slideTitle"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 56
        width: parent.width - 112
        visible: !logo.visible
        text: slide.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: 36
        font.weight: 600
    }

}
