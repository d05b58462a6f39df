import QtQuick
import TarvoTV
import TarvoTV.Design

// The surface of a bottom bar, sheet or capsule: the pixel frame, the glass
// pane or a plain fill, with the floating shadow and the theme border.
Item {
    id: root
    property BottomNavTheme theme
    property real radius: 26
    property bool edgeAttached: false
    property bool elevated: true
    default property alias content: holder.data
    readonly property real cornerRadius: theme && theme.pixel ? 0 : radius

    BoxShadow {
        anchors.fill: parent
        visible: root.elevated && root.theme && !root.theme.pixel
        color: Qt.rgba(0, 0, 0, 0.35)
        offsetY: 10
        blurRadius: 24
        spreadRadius: -8
        radius: root.cornerRadius
    }
    BoxShadow {
        anchors.fill: parent
        visible: root.theme && root.theme.hasOutline
        color: root.theme ? Theme.withOpacity(root.theme.outline, 0.25) : "transparent"
        blurRadius: 18
        radius: root.cornerRadius
    }
    GlassSurface {
        anchors.fill: parent
        visible: root.theme && root.theme.pixel
        radius: 0
        color: root.theme ? root.theme.surface : "black"
    }
    AdaptiveGlass {
        anchors.fill: parent
        visible: root.theme && root.theme.glass
        color: root.theme ? root.theme.surface : "black"
        radius: root.edgeAttached ? 0 : root.cornerRadius
        blur: 28
        tint: root.theme ? Theme.withOpacity(root.theme.accent, 0.05) : "transparent"
    }
    // Plain fill; attached surfaces round only their top corners.
    Item {
        anchors.fill: parent
        visible: root.theme && !root.theme.pixel && !root.theme.glass
        clip: root.edgeAttached
        Rectangle {
            width: parent.width
            height: parent.height + (root.edgeAttached ? root.cornerRadius : 0)
            radius: root.cornerRadius
            color: root.theme ? root.theme.surface : "black"
            antialiasing: true
        }
    }
    Item { id: holder; anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        visible: root.theme && !root.theme.pixel
        color: "transparent"
        radius: root.edgeAttached ? 0 : root.cornerRadius
        border.width: root.theme ? (root.theme.hasOutline ? 1 : root.theme.borderWidth) : 0
        border.color: root.theme ? (root.theme.hasOutline ? Theme.withOpacity(root.theme.outline, 0.55) : root.theme.borderColor) : "transparent"
    }
}
