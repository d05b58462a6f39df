import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Eight cast placeholders (a circle over a bar) in a row that clips.
Item {
    property real r: 45
    height: 2 * r + 14
    clip: true
    Row {
        spacing: 16
        Repeater {
            model: 8
            delegate: Column {
                spacing: 6
                Rectangle { width: 2 * r; height: 2 * r; radius: r; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1.6 * r; height: 8; radius: 4
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
                }
            }
        }
    }
}
