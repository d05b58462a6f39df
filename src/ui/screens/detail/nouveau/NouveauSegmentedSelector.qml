import QtQuick
import TarvoTV
import TarvoTV.Design

// The nouveau segmented selector: a strip of pill segments, one focus stop
// per value. Focus moving along the strip selects each segment it reaches;
// requestFocusAt(value) brings the focus to a value's segment from outside.
Item {
    id: root
    property var values: []
    property var selected
    // (value) => text: the label, also read to a screen reader.
    property var labelFor: (v) => String(v)
    // (value) => request status of the dot before the label (-1: none).
    property var statusFor: null
    // () => bool: Up and Down from a segment; taken when they moved the focus.
    property var navigateUp: null
    property var navigateDown: null
    property bool releaseLeftEdge: false
    property real barHeight: 40
    property real minSegmentWidth: 88
    signal valueSelected(var value)
    readonly property color onSurface: Theme.colors.onSurface

    implicitWidth: strip.width + 4
    implicitHeight: barHeight

    function segmentAt(index) { return repeater.itemAt(index) }
    function requestFocusAt(value) {
        for (let i = 0; i < repeater.count; ++i) {
            const segment = repeater.itemAt(i)
            if (segment && segment.value === value && segment.visible) {
                segment.forceActiveFocus()
                return segment.activeFocus
            }
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.withOpacity(root.onSurface, 0.045)
        border.width: 1
        border.color: Theme.withOpacity(root.onSurface, 0.12)
    }
    Flickable {
        id: flick
        anchors.fill: parent
        clip: contentWidth > width
        anchors.margins: 2
        contentWidth: strip.width
        interactive: contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        Row {
            id: strip
            Repeater {
                id: repeater
                model: root.values
                delegate: NouveauSegmentItem {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property var value: modelData
                    readonly property bool bright: selected || activeFocus || pointerOver
                    readonly property int dot: typeof root.statusFor === "function" ? root.statusFor(modelData) : -1
                    objectName: "nouveauSegment_" + String(modelData)
                    position: index
                    count: repeater.count
                    label: root.labelFor(modelData)
                    selected: modelData === root.selected
                    releaseLeftEdge: root.releaseLeftEdge
                    upAction: () => typeof root.navigateUp === "function" && root.navigateUp()
                    downAction: () => typeof root.navigateDown === "function" && root.navigateDown()
                    leadingWidth: dot >= 0 ? 7 + 8 : 0
                    width: Math.max(root.minSegmentWidth, labelWidth + leadingWidth + 28)
                    height: root.barHeight - 4
                    font.pixelSize: Theme.text.titleSmall.size || 14
                    font.weight: selected ? Font.DemiBold : Font.Medium
                    color: Theme.withOpacity(root.onSurface, bright ? 1 : 0.64)
                    onStepRequested: (delta) => {
                        const next = repeater.itemAt(index + delta)
                        if (next)
                            next.forceActiveFocus()
                    }
                    onChosen: root.valueSelected(modelData)
                    // A strip wider than its room keeps the focused segment in view.
                    onActiveFocusChanged: {
                        if (activeFocus && flick.contentWidth > flick.width)
                            flick.contentX = Math.max(0, Math.min(x + width / 2 - flick.width / 2,
                                                                  flick.contentWidth - flick.width))
                    }
                    // The dot and the label sit centred together.
                    NouveauSeasonDot {
                        objectName: "nouveauSegmentDot"
                        status: segment.dot
                        x: Math.max(14, (segment.width - segment.leadingWidth
                                         - Math.min(segment.labelWidth, segment.width - 28 - segment.leadingWidth)) / 2)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        objectName: "nouveauSegmentFocusFrame"
                        z: -1
                        anchors.fill: parent
                        radius: 16
                        color: segment.selected ? Theme.withOpacity(root.onSurface, segment.activeFocus ? 0.18 : 0.13)
                             : segment.pointerOver ? Theme.withOpacity(root.onSurface, 0.07) : "transparent"
                        border.width: segment.activeFocus ? 1.5 : 1
                        border.color: segment.activeFocus ? Theme.withOpacity(root.onSurface, 0.92)
                                    : segment.selected ? Theme.withOpacity(root.onSurface, 0.18) : "transparent"
                        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    }
                }
            }
        }
    }
}
