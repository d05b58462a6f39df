import QtQuick
import TarvoTV
import TarvoTV.Design

// One button of the nouveau hero: the wide primary pill (its label, the
// time left and the share played) or a round icon button with its tooltip
// (80 ms after it takes the focus, 350 ms after the pointer enters). Lit
// while focused or under a moving pointer (one resting where the page
// scrolled the button under it does not count): white with a black icon.
// Direction keys go to `keyHandler`, which says where they lead.
Item {
    id: button
    property string entryKey
    property string label
    property string icon
    property bool active: false
    property color activeColor: "transparent"
    property bool pill: false
    property bool fillWidth: false
    property bool phone: false
    property bool compact: false
    property real buttonScale: 1
    property real actionScale: 1
    property real progress: -1
    property string trailingLabel
    property var keyHandler: null
    signal activated()
    signal longPressed()

    readonly property bool lit: activeFocus || (pointer.containsMouse && InputModeTracker.pointerIsLive)
    readonly property bool showsProgress: pill && progress > 0 && progress < 1
    readonly property real circle: compact ? 52 : 64 * buttonScale
    readonly property real pillHeight: phone ? 54 : 62 * buttonScale
    readonly property real pillPadding: phone ? 20 : 23 * buttonScale
    readonly property real trailingGap: phone ? 8 : 9 * buttonScale
    readonly property real pillContent: pillIcon.width + (phone ? 10 : 12 * buttonScale) + pillLabel.implicitLabelWidth
                                        + (trailingLabel.length > 0 ? trailingGap + trailing.implicitWidth : 0)
    // The room of the label and the time left inside the pill's padding.
    readonly property real textRoom: Math.max(0, width - 2 * pillPadding - pillIcon.width - (phone ? 10 : 12 * buttonScale))

    width: pill ? (fillWidth && parent ? parent.width : Math.min(270 * buttonScale, pillContent + 2 * pillPadding)) : circle
    height: pill ? pillHeight : circle
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: trailingLabel.length > 0 ? label + ", " + trailingLabel : label
    Accessible.focusable: true
    Accessible.onPressAction: button.activated()

    Keys.onPressed: (event) => {
        if (DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat)
                button.activated()
            event.accepted = true
            return
        }
        if (typeof button.keyHandler === "function" && button.keyHandler(event))
            event.accepted = true
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: height / 2
        color: button.lit ? "white" : Qt.rgba(0, 0, 0, button.pill ? (button.phone ? 0.40 : 0.34)
                                                                 : (button.compact ? 0.34 : 0.28))
        border.width: 1
        border.color: button.lit ? "white" : Qt.rgba(1, 1, 1, button.pill ? (button.phone ? 0.24 : 0.20) : 0.18)
        scale: button.activeFocus ? (button.pill ? (button.phone ? 1.015 : 1.06) : (button.compact ? 1.035 : 1.075))
               : button.lit ? (button.pill ? (button.phone ? 1.01 : 1.025) : (button.compact ? 1.035 : 1.075)) : 1
        Behavior on scale { NumberAnimation { duration: button.pill ? 170 : 160; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: button.pill ? 170 : 160; easing.type: Easing.OutCubic } }

        // The round button's icon.
        SfSymbol {
            visible: !button.pill
            anchors.centerIn: parent
            icon: button.icon
            size: button.compact ? 20 : 22 * button.buttonScale
            color: button.lit ? "black"
                   : (button.active && button.activeColor.a > 0 ? button.activeColor : "white")
        }

        // The pill's icon, label and time left.
        Row {
            visible: button.pill
            x: button.fillWidth ? Math.max(button.pillPadding, (parent.width - width) / 2) : button.pillPadding
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 2 * button.pillPadding)
            spacing: 0
            SfSymbol {
                id: pillIcon
                anchors.verticalCenter: parent.verticalCenter
                icon: button.icon
                size: button.phone ? 20 : 21 * button.buttonScale
                color: button.lit ? "black" : "white"
            }
            Item { width: button.phone ? 10 : 12 * button.buttonScale; height: 1 }
            // Lit on a wide screen, a label too long for the pill scrolls.
            // The label keeps its whole width while the pill has it; the
            // time left takes what remains after it, cut with an ellipsis.
            MarqueeText {
                id: pillLabel
                objectName: "nouveauPrimaryLabel"
                // Whole pixels and one more: a text laid out in exactly its
                // fractional natural width can still be cut.
                readonly property real implicitLabelWidth: Math.ceil(labelMeasure.implicitWidth) + 1
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitLabelWidth, button.textRoom)
                text: button.label
                font: labelMeasure.font
                color: button.lit ? "black" : "white"
                running: button.lit && !button.phone
                dotSeparator: true
                Text {
                    id: labelMeasure
                    visible: false
                    text: button.label
                    textFormat: Text.PlainText
                    font.pixelSize: button.phone ? 15.5 : 16.5 * button.actionScale
                    font.weight: Font.Bold
                    font.letterSpacing: -0.1
                }
            }
            Item { visible: trailing.visible; width: button.trailingGap; height: 1 }
            Text {
                id: trailing
                objectName: "nouveauPrimaryTrailing"
                readonly property real room: button.textRoom - pillLabel.width - button.trailingGap
                // Shown while a few letters of it fit beside the label.
                visible: text.length > 0 && room >= Math.min(implicitWidth, 4 * font.pixelSize)
                width: Math.min(implicitWidth, Math.max(0, room))
                anchors.verticalCenter: parent.verticalCenter
                text: button.trailingLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: button.phone ? 13 : 13.5 * button.actionScale
                font.weight: Font.DemiBold
                color: button.lit ? Qt.rgba(0, 0, 0, 0.62) : Qt.rgba(1, 1, 1, 0.62)
            }
        }

        // The share played, over the pill's bottom.
        Rectangle {
            objectName: "nouveauPrimaryProgress"
            visible: button.showsProgress
            readonly property real inset: button.phone ? 18 : 20 * button.buttonScale
            x: inset
            width: parent.width - 2 * inset
            height: button.phone ? 2 : Math.min(3, Math.max(2, 2 * button.buttonScale))
            y: parent.height - height - (button.phone ? 7 : 8 * button.buttonScale)
            radius: height / 2
            color: button.lit ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.18)
            // Filled from the start edge: the right one in right to left.
            Rectangle {
                objectName: "nouveauPrimaryProgressFill"
                LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
                anchors.left: parent.left
                width: parent.width * Math.max(0, Math.min(1, button.progress))
                height: parent.height
                radius: parent.radius
                color: button.lit ? Qt.rgba(0, 0, 0, 0.68) : Qt.rgba(1, 1, 1, 0.72)
            }
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.activated()
        onPressAndHold: button.longPressed()
        onContainsMouseChanged: {
            if (containsMouse && !button.activeFocus)
                button.scheduleTooltip(350)
            else if (!containsMouse && !button.activeFocus)
                button.hideTooltip()
        }
    }

    // The tooltip of a round button.
    property bool tooltipShown: false
    function scheduleTooltip(delay) {
        if (button.pill)
            return
        tooltipTimer.interval = delay
        tooltipTimer.restart()
    }
    function hideTooltip() {
        tooltipTimer.stop()
        button.tooltipShown = false
    }
    onActiveFocusChanged: {
        if (activeFocus)
            scheduleTooltip(80)
        else if (!pointer.containsMouse)
            hideTooltip()
    }
    Timer {
        id: tooltipTimer
        onTriggered: if (button.lit) button.tooltipShown = true
    }
    Rectangle {
        id: tooltip
        objectName: "nouveauActionTooltip"
        visible: button.tooltipShown
        readonly property real s: button.buttonScale
        width: Math.min(220 * s, tipText.implicitWidth + 22 * s)
        height: tipText.implicitHeight + 12 * s
        x: (button.width - width) / 2
        y: button.height + 8 * s - 3 * (1 - opacity)
        z: 10
        radius: 8 * s
        color: Qt.rgba(0x1C / 255, 0x1C / 255, 0x1E / 255, 0.96)
        border.color: Qt.rgba(1, 1, 1, 0.12)
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 100; easing.type: Easing.OutCubic } }
        Text {
            id: tipText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 220 * tooltip.s - 22 * tooltip.s)
            text: button.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13 * button.actionScale
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
