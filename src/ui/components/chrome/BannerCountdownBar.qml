import QtQuick
import TarvoTV
import TarvoTV.Design

// A 56 x 3 track whose fill shrinks from full to nothing over the duration.
Rectangle {
    id: track
    property int duration: 7000
    property color tone: Theme.colors.accent
    width: 56
    height: 3
    radius: Theme.radius(2)
    color: Theme.withOpacity(Theme.colors.onSurface, 0.14)
    Rectangle {
        id: fill
        height: parent.height
        radius: parent.radius
        color: Theme.withOpacity(track.tone, 0.7)
        width: parent.width
        NumberAnimation on width { from: 56; to: 0; duration: track.duration; running: true }
    }
}
