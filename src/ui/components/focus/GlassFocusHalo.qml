import QtQuick
import TarvoTV

// A focus halo around content: a fill and a 2 px ring in the halo colour while
// focused (transparent otherwise, so the layout never shifts), a soft glow and
// drop shadow in the glass style, an optional focus scale and press growth.
Item {
    id: root

    property bool focused: false
    property real cornerRadius: 12
    property real focusScale: 1.0
    property real pressGrowth: 0
    property real padding: 0
    property bool ringOnTop: false
    property var haloColor: undefined
    property var fillColor: undefined
    default property alias content: holder.data

    readonly property bool appleStyle: FocusTheme.appleStyleActive
    readonly property color ring: FocusTheme.haloColor(haloColor)
    readonly property color fill: FocusTheme.haloFill(fillColor)

    implicitWidth: (holder.children.length > 0 ? holder.children[0].implicitWidth : 0) + 2 * padding
    implicitHeight: (holder.children.length > 0 ? holder.children[0].implicitHeight : 0) + 2 * padding
    scale: focusScale !== 1.0 && focused ? focusScale : 1.0
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

    GlassPressScale {
        anchors.fill: parent
        pressGrowth: root.pressGrowth

        // Drop shadow and glow, glass style only (built while they show).
        Loader {
            anchors.fill: parent
            active: root.focused && root.appleStyle
            sourceComponent: Item {
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 8
                    anchors.bottomMargin: -8
                    radius: root.cornerRadius
                    color: "#22000000"
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: root.cornerRadius + 4
                    color: "transparent"
                    border.width: 4
                    border.color: "#40FFFFFF"
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: root.focused ? root.fill : "transparent"
            border.width: root.ringOnTop ? 0 : 2
            border.color: root.focused ? root.ring : "transparent"
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        Item {
            id: holder
            anchors.fill: parent
            anchors.margins: root.padding
        }
        Rectangle {
            visible: root.ringOnTop
            anchors.fill: parent
            radius: root.cornerRadius
            color: "transparent"
            border.width: 2
            border.color: root.focused ? root.ring : "transparent"
        }
    }
}
