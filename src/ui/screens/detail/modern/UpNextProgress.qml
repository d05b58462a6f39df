import QtQuick
import TarvoTV
import TarvoTV.Design

// The up-next card's progress bar and time left.
Item {
    id: root
    property ModernDetailPage page: null
    property real topPadding: 0
    property real bottomPadding: 0
    readonly property real progress: page ? page.upNext.progress : 0
    readonly property string remaining: page ? page.upNext.remaining : ""
    implicitHeight: topPadding + Math.max(4, left.implicitHeight) + bottomPadding
    height: visible ? implicitHeight : 0

    Rectangle {
        id: track
        visible: root.progress > 0
        y: root.topPadding + (left.implicitHeight - 4) / 2
        width: root.width - (left.text.length > 0 ? left.implicitWidth + 12 : 0)
        height: 4
        radius: 2
        color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, root.progress))
            height: parent.height
            radius: 2
            color: Theme.colors.accent
        }
    }
    Text {
        id: left
        objectName: "upNextRemaining"
        anchors.right: parent.right
        y: root.topPadding
        text: root.remaining
        textFormat: Text.PlainText
        font.pixelSize: Theme.text.labelSmall.size || 11
        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
    }
}
