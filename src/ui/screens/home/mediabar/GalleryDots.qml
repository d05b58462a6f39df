import QtQuick
import TarvoTV
import TarvoTV.Design

// At most seven dots around the current slide; the current one is wide.
Row {
    id: root
    required property MediaBarController controller
    property bool running: true
    property int limit: 7
    property real wide: 18
    property real narrow: 6
    property real dim: 0.3
    readonly property var window: controller.count, controller.currentIndex, controller.slideInfo.dotWindow(limit)
    spacing: 4
    Repeater {
        model: root.window.shown
        Rectangle {
            required property int index
            readonly property bool current: root.window.first + index === root.controller.currentIndex
            width: current ? root.wide : root.narrow
            height: 6
            radius: Theme.isPixel ? 0 : 3
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, current ? 1 : root.dim)
            Behavior on width { enabled: root.running; NumberAnimation { duration: 250 } }
        }
    }
}
