import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A live miniature of the screensaver as configured: its backdrop (a
// placeholder for the library's artwork), the dimming and the component,
// inside a rounded frame labelled "Preview". It reacts to no input.
Item {
    id: root
    property int backdrop: ScreensaverChoices.Library
    property int component: ScreensaverChoices.Logo
    property int movement: ScreensaverChoices.Moderate
    property int position: ScreensaverChoices.Middle
    property int size: ScreensaverChoices.Medium
    property int dimming: 30

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        radius: 16
        color: Qt.rgba(0, 0, 0, 120 / 255)
        opacity: 0.6
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 16
        color: "black"
        border.width: 1.5
        border.color: Theme.withOpacity(Theme.colors.onBackground, 40 / 255)
        clip: true

        Item {
            anchors.fill: parent
            anchors.margins: 1.5

            Loader {
                anchors.fill: parent
                active: root.backdrop >= ScreensaverChoices.Velkora
                sourceComponent: AnimatedGradientBackdrop { backdrop: root.backdrop }
            }
            // The library's artwork is not loaded here: a film mark on a dark glow stands for it.
            Item {
                anchors.fill: parent
                visible: root.backdrop === ScreensaverChoices.Library
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeWidth: -1
                        fillGradient: RadialGradient {
                            centerX: frame.width / 2
                            centerY: frame.height / 2
                            focalX: centerX
                            focalY: centerY
                            centerRadius: Math.min(frame.width, frame.height)
                            GradientStop { position: 0; color: "#1E293B" }
                            GradientStop { position: 0.5; color: "#0F172A" }
                            GradientStop { position: 1; color: "#050811" }
                        }
                        startX: 0; startY: 0
                        PathLine { x: frame.width; y: 0 }
                        PathLine { x: frame.width; y: frame.height }
                        PathLine { x: 0; y: frame.height }
                        PathLine { x: 0; y: 0 }
                    }
                }
                SfSymbol {
                    anchors.centerIn: parent
                    icon: "movie"
                    size: 64
                    color: Theme.withOpacity(Theme.colors.accent, 0.25)
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "black"
                visible: root.dimming >= 1
                opacity: root.dimming / 100
            }
            ScreensaverComponent {
                anchors.fill: parent
                component: root.component
                movement: root.movement
                position: root.position
                size: root.size
                dimming: root.dimming
                miniature: true
                inset: 12
            }
        }
        Row {
            x: 14
            y: 10
            spacing: 6
            LayoutMirroring.enabled: false
            Rectangle { width: 7; height: 7; radius: 3.5; color: "#00A4DC"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                text: L10n.tr.loadingAnimationPreview.toUpperCase()
                font.pixelSize: 10
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, 1.5)
                color: Qt.rgba(1, 1, 1, 150 / 255)
            }
        }
    }
}
