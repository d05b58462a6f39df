import QtQuick
import TarvoTV
import TarvoTV.Design

// Square icon button of headers and toolbars. The invert look turns into an
// onSurface box with a black icon when focused; hovering shows only the ring,
// glow and scale.
FocusScope {
    id: root

    enum Variant { Invert, Translucent }

    property string icon
    property var pressAction: null
    property string tooltip
    property real size: 40
    property real iconSize: 20
    property int variant: FocusableToolbarButton.Variant.Invert
    property int unfocusedIconAlpha: 128
    property real focusScale: 1.0
    property var upAction: null

    readonly property bool active: fstate.isHovered || fstate.isFocused
    readonly property color onSurface: FocusTheme.onSurface

    width: size
    height: size
    activeFocusOnTab: true
    // An icon button is named by its tooltip.
    Accessible.role: Accessible.Button
    Accessible.name: root.tooltip
    scale: focusScale !== 1.0 && active ? focusScale : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }

    function activate() {
        if (!(typeof pressAction === "function"))
            return false
        pressAction()
        return true
    }

    FocusStateMixin { id: fstate }
    onActiveFocusChanged: fstate.setFocused(activeFocus)

    Keys.onPressed: event => {
        const isUp = event.key === Qt.Key_Up
        if (isUp && typeof root.upAction === "function") {
            root.upAction()
            event.accepted = true
        } else if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key) && typeof root.pressAction === "function") {
            root.pressAction()
            event.accepted = true
        }
    }

    FocusRing {
        anchors.fill: parent
        focused: root.active
        radius: 6
        ringColor: fstate.focusColor
        suppressGlow: FocusTheme.themeId === "neon_pulse"
        fill: {
            const c = root.onSurface
            if (root.variant === FocusableToolbarButton.Variant.Invert)
                return fstate.isFocused ? c : "transparent"
            return Qt.rgba(c.r, c.g, c.b, (fstate.isFocused ? 36 : 20) / 255)
        }
    }

    SfSymbol {
        anchors.centerIn: parent
        icon: root.icon
        size: root.iconSize
        color: {
            const c = root.onSurface
            if (root.variant === FocusableToolbarButton.Variant.Translucent)
                return c
            return fstate.isFocused ? "#FF000000" : Qt.rgba(c.r, c.g, c.b, root.unfocusedIconAlpha / 255)
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: fstate.setHovered(true)
        onExited: fstate.setHovered(false)
        onClicked: if (typeof root.pressAction === "function") root.pressAction()
    }

    Rectangle {
        visible: root.tooltip.length > 0 && fstate.isHovered
        anchors.top: parent.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 8
        radius: 4
        color: "#E6202026"
        z: 10
        Text {
            id: tip
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.tooltip
            color: "white"
            font.pixelSize: 12
        }
    }
}
