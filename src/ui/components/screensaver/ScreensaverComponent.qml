import QtQuick
import TarvoTV
import TarvoTV.Design

// The screensaver's component (the brand mark, the clock or the running
// figure) in its box: fixed at the position inset from the edges, or drifting
// in a bouncing box. sizeScale shrinks it for a miniature.
Item {
    id: root
    property int component: ScreensaverChoices.Logo
    property int movement: ScreensaverChoices.Moderate
    property int position: ScreensaverChoices.Middle
    property int size: ScreensaverChoices.Medium
    property int dimming: 30
    property real inset: 48
    // Full size 1; the settings page's miniature draws its own sizes.
    property real sizeScale: 1
    property bool miniature: false
    property real clockOpacity: ScreensaverChoices.clockOpacity(dimming)

    readonly property real s: ScreensaverChoices.sizeFactor(size)
    readonly property size box: miniature ? miniatureBox() : ScreensaverChoices.componentBox(component, size)
    visible: component !== ScreensaverChoices.NoComponent

    function miniatureBox() {
        if (component === ScreensaverChoices.Runner) return Qt.size(44 * s, 44 * s)
        if (component === ScreensaverChoices.ClockComponent) return Qt.size(80 * s, 26 * s)
        if (component === ScreensaverChoices.Logo) return Qt.size(100 * s, 44 * s)
        return Qt.size(0, 0)
    }

    Component {
        id: logo
        Item {
            id: logoBox
            // The mark at its natural size, scaled up to fill the box.
            TarvoBrand {
                id: brand
                anchors.centerIn: parent
                brandHeight: 32
                scale: Math.min(logoBox.width / Math.max(1, implicitWidth), logoBox.height / Math.max(1, implicitHeight))
            }
        }
    }
    Component {
        id: clock
        ScreensaverClock {
            textOpacity: root.miniature ? 1 : root.clockOpacity
            fontSize: (root.miniature ? 16 : 32) * root.s
        }
    }
    Component {
        id: runner
        RunnerFigure {
            figureSize: root.miniature ? Math.max(16, Math.min(72, 40 * root.s)) : 96 * root.s
            pace: ScreensaverChoices.runnerSpeed(root.movement)
            movingLeft: bouncing.active && bouncing.item ? bouncing.item.movingLeft : false
        }
    }
    readonly property Component content: component === ScreensaverChoices.Logo ? logo
                                         : component === ScreensaverChoices.ClockComponent ? clock
                                         : component === ScreensaverChoices.Runner ? runner : null

    // Fixed at the position, inset from the edges.
    Loader {
        objectName: "componentBox"
        active: root.visible && root.movement === ScreensaverChoices.StaticCorner
        width: root.box.width
        height: root.box.height
        x: {
            const column = root.position % 3
            return column === 0 ? root.inset : column === 1 ? (root.width - width) / 2 : root.width - width - root.inset
        }
        y: {
            const row = Math.floor(root.position / 3)
            return row === 0 ? root.inset : row === 1 ? (root.height - height) / 2 : root.height - height - root.inset
        }
        sourceComponent: root.content
    }
    Loader {
        id: bouncing
        anchors.fill: parent
        active: root.visible && root.movement !== ScreensaverChoices.StaticCorner
        sourceComponent: BouncingBox {
            boxWidth: root.box.width
            boxHeight: root.box.height
            speed: ScreensaverChoices.speedFactor(root.movement)
            content: root.content
        }
    }
}
