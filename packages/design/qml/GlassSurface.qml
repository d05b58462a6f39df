import QtQuick
import TarvoTV.Design

// Panel for cards, pills, sheets and dialogs following the active theme: a pixel frame
// under pixel themes, a glass pane under glass themes, else a plain rounded panel.
Item {
    id: root
    default property alias content: holder.data
    property real radius: 12
    property bool reinforced: false
    property color color: Theme.colors.surface
    property real padding: 0
    property real leftPadding: padding
    property real topPadding: padding
    property real rightPadding: padding
    property real bottomPadding: padding

    readonly property string mode: Theme.isPixel ? "pixel" : Theme.isGlass ? "glass" : "plain"
    readonly property real insetLeft: leftPadding + (mode === "pixel" ? frame.insetLeft : 0)
    readonly property real insetTop: topPadding + (mode === "pixel" ? frame.insetTop : 0)
    readonly property real insetRight: rightPadding + (mode === "pixel" ? frame.insetRight : 0)
    readonly property real insetBottom: bottomPadding + (mode === "pixel" ? frame.insetBottom : 0)

    implicitWidth: holder.childrenRect.width + insetLeft + insetRight
    implicitHeight: holder.childrenRect.height + insetTop + insetBottom

    PixelBorder {
        id: frame
        anchors.fill: parent
        visible: root.mode === "pixel"
        fillColor: root.color
        borderColor: Theme.borders.cardBorder.color
        borderWidth: Theme.borders.cardBorder.width
    }
    GlassPane {
        anchors.fill: parent
        visible: root.mode === "glass"
        color: root.color
        tier: Theme.glassTier
        radius: root.radius
        blur: 14
        reinforced: root.reinforced
        shadow: true
    }
    Rectangle {
        anchors.fill: parent
        visible: root.mode === "plain"
        radius: root.radius
        color: root.color
    }
    Item {
        id: holder
        x: root.insetLeft
        y: root.insetTop
        width: Math.max(0, root.width - root.insetLeft - root.insetRight)
        height: Math.max(0, root.height - root.insetTop - root.insetBottom)
    }
}
