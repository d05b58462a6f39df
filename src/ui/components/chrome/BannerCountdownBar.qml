import QtQuick
import TarvoTV
import TarvoTV.Design

// A 56 x 3 track whose fill shrinks from full to nothing over the duration,
// counted from the moment the track shows (and again from restart()). Hidden,
// it holds still: a countdown running unseen would draw the window at the
// full frame rate for nothing, and the banner shown later would find it spent.
Rectangle {
    id: track
    property int duration: 7000
    property color tone: Theme.colors.accent
    width: 56
    height: 3
    radius: Theme.radius(2)
    color: Theme.withOpacity(Theme.colors.onSurface, 0.14)

    function restart() {
        if (visible)
            countdown.restart()
    }
    onVisibleChanged: visible ? countdown.restart() : countdown.stop()
    Component.onCompleted: restart()

    Rectangle {
        id: fill
        objectName: "bannerCountdownFill"
        height: parent.height
        radius: parent.radius
        color: Theme.withOpacity(track.tone, 0.7)
        width: parent.width
        NumberAnimation on width { id: countdown; from: 56; to: 0; duration: track.duration; running: false }
    }
}
