import QtQuick
import TarvoTV
import TarvoTV.Design

// The action row's buttons in one line that scrolls sideways: when they do
// not all fit, a whole number of them shows in a pill, the focused button is
// kept in view, and a desktop window adds two chevrons that page through the
// row. On TV the row moves only with the focus. The buttons go in as
// children (a Repeater); each calls ensureVisible(index) when it takes focus.
Item {
    id: root
    property int count: 0
    property real buttonWidth: 108
    property real spacing: 8
    property bool tv: false
    property bool phone: false
    property bool centred: true
    default property alias buttons: line.data

    readonly property int visibleCount: scroll.visibleCount(width, spacing, buttonWidth, count)
    readonly property real pillWidth: scroll.rowWidth(visibleCount, buttonWidth, spacing)
    // The buttons are wider than the space the row is given.
    readonly property bool hasOverflow: line.width > width - 28 + 0.5
    readonly property real maxExtent: Math.max(0, flick.contentWidth - flick.width)
    readonly property bool canScrollBack: flick.contentX > 0.5
    readonly property bool canScrollForward: flick.contentX < maxExtent - 0.5
    readonly property bool showsChevrons: hasOverflow && !tv && !phone
    readonly property alias contentX: flick.contentX

    implicitHeight: column.implicitHeight

    ActionRowScroll { id: scroll }

    function animateTo(target, duration) {
        motion.stop()
        motion.duration = duration
        motion.to = Math.max(0, Math.min(target, maxExtent))
        motion.start()
    }
    function page(direction) {
        animateTo(scroll.scrollByButtons(flick.contentX, direction * scroll.chevronStep(visibleCount),
                                         buttonWidth, spacing, maxExtent), 240)
    }
    function ensureVisible(index) {
        const target = scroll.scrollToIndex(index, flick.contentX, buttonWidth, spacing, visibleCount, maxExtent)
        if (target >= 0)
            animateTo(target, 220)
    }

    Column {
        id: column
        x: root.centred ? (root.width - width) / 2 : 0
        width: root.hasOverflow ? root.pillWidth : line.width + 2 * 14

        Item {
            width: parent.width
            height: root.showsChevrons ? chevrons.height + 6 : 0
            visible: root.showsChevrons
            Row {
                id: chevrons
                anchors.right: parent.right
                spacing: 4
                Repeater {
                    model: [{ icon: "chevron_left", step: -1 }, { icon: "chevron_right", step: 1 }]
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool enabledNow: modelData.step < 0 ? root.canScrollBack : root.canScrollForward
                        objectName: modelData.step < 0 ? "actionRowChevronBack" : "actionRowChevronForward"
                        width: 32
                        height: 32
                        radius: 16
                        color: chevronHover.hovered && enabledNow ? Theme.withOpacity("white", 0.16) : "transparent"
                        opacity: enabledNow ? 1 : 0.35
                        AdaptiveIcon {
                            anchors.centerIn: parent
                            icon: modelData.icon
                            size: 22
                            color: "white"
                        }
                        HoverHandler { id: chevronHover; cursorShape: Qt.PointingHandCursor }
                        TapHandler { onTapped: if (parent.enabledNow) root.page(parent.modelData.step) }
                    }
                }
            }
        }

        Rectangle {
            id: pill
            objectName: "actionRowPill"
            width: parent.width
            height: flick.height + (root.hasOverflow ? 8 : 0)
            radius: height / 2
            color: root.hasOverflow ? Qt.rgba(0, 0, 0, 0.32) : "transparent"
            border.width: root.hasOverflow ? 1 : 0
            border.color: Qt.rgba(1, 1, 1, 0.15)
            clip: root.hasOverflow

            Flickable {
                id: flick
                objectName: "actionRowScroll"
                x: 14
                y: root.hasOverflow ? 4 : 0
                width: pill.width - 28
                height: line.height + 16
                contentWidth: line.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                interactive: !root.tv && root.hasOverflow
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                NumberAnimation {
                    id: motion
                    target: flick
                    property: "contentX"
                    easing.type: Easing.OutCubic
                }

                Row {
                    id: line
                    y: 8
                    spacing: root.spacing
                }
            }
        }
    }
}
