import QtQuick
import TarvoTV.Design

// The skeleton backdrop: accent at 0.34 in the top-left corner to the
// surface in the bottom-right one, over all of its area.
Item {
    clip: true
    Rectangle {
        readonly property real side: Math.hypot(parent.width, parent.height)
        width: side
        height: side
        anchors.centerIn: parent
        rotation: -45
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.accent, 0.34) }
            GradientStop { position: 1; color: Theme.colors.surface }
        }
    }
}
