import QtQuick
import TarvoTV
import TarvoTV.Design

// A thin bar of the administration screens in the theme's colours: the
// filled share (0 to 1) over a faint track, or, while the share is not
// known, a segment that runs along the track. Not focusable; readers hear
// it as a progress bar with its share.
Item {
    id: bar

    property real value: 0
    property bool indeterminate: false
    property color fillColor: FocusTheme.accent
    property color trackColor: Theme.withOpacity(FocusTheme.onSurface, 0.12)
    // Corner radius; half the height (fully rounded ends) unless set.
    property real cornerRadius: height / 2
    readonly property real shown: Math.max(0, Math.min(1, value))

    implicitHeight: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: indeterminate ? "" : Math.round(shown * 100) + " %"

    Rectangle {
        id: track
        objectName: "adminProgressTrack"
        anchors.fill: parent
        radius: Theme.radius(bar.cornerRadius)
        color: bar.trackColor
        clip: true

        Rectangle {
            id: fill
            objectName: "adminProgressFill"
            visible: !bar.indeterminate
            x: LayoutMirroring.enabled ? parent.width - width : 0
            width: parent.width * bar.shown
            height: parent.height
            radius: track.radius
            color: bar.fillColor
        }
        Rectangle {
            id: runner
            objectName: "adminProgressRunner"
            visible: bar.indeterminate
            width: parent.width * 0.3
            height: parent.height
            radius: track.radius
            color: bar.fillColor
            NumberAnimation on x {
                running: bar.indeterminate && bar.visible
                from: -runner.width
                to: track.width
                duration: 1400
                loops: Animation.Infinite
            }
        }
    }
}
