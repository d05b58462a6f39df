import QtQuick
import TarvoTV
import TarvoTV.Design

// The frame of the modern, spotlight and nouveau detail miniatures: the
// backdrop dimmed, the background's scrims, and the content column laid out
// from the top (816 wide on TV, 1088 on a desktop, the full width on a phone).
Item {
    id: root
    property var item: ({})
    property bool wide: true
    property bool tv: false
    property Component content
    clip: true

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    PreviewArtwork {
        anchors.fill: parent
        source: root.item ? root.item.backdrop : ""
        horizontalAlignment: root.wide ? Image.AlignRight : Image.AlignHCenter
        verticalAlignment: root.wide ? Image.AlignVCenter : Image.AlignTop
    }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.32) }
    Rectangle {
        anchors.fill: parent
        visible: root.wide
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.background, 0.58) }
            GradientStop { position: 0.35; color: Theme.withOpacity(Theme.colors.background, 0.522) }
            GradientStop { position: 0.6; color: Theme.withOpacity(Theme.colors.background, 0.261) }
            GradientStop { position: 0.85; color: Theme.withOpacity(Theme.colors.background, 0) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.wide
        gradient: Gradient {
            GradientStop { position: 0.2; color: Theme.withOpacity(Theme.colors.background, 0) }
            GradientStop { position: 0.55; color: Theme.withOpacity(Theme.colors.background, 0.464) }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.background, 0.58) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: !root.wide
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.background, 0.087) }
            GradientStop { position: 0.55; color: Theme.withOpacity(Theme.colors.background, 0.261) }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.background, 0.493) }
        }
    }
    Loader {
        objectName: "setupPreviewDetailContent"
        anchors.left: parent.left; anchors.leftMargin: root.wide ? 40 : 20
        y: root.wide ? (root.tv ? 71 : 68) : root.height * 0.26 + 60
        width: root.wide ? Math.max(450, Math.min(1100, root.width * 0.85)) : root.width - 40
        sourceComponent: root.content
    }
}
