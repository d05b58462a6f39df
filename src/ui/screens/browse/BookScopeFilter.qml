import QtQuick
import TarvoTV
import TarvoTV.Design

// The pill-shaped scope selector of a mixed book library: one segment per
// offered scope under a sliding indicator. Left and Right choose the scope
// beside in the reading direction (and stop at the ends, keeping the focus here), Up and Down go to
// `verticalKey(up)`; a click chooses a segment.
FocusScope {
    id: filter
    objectName: "bookScopeFilter"
    property var scopes: []
    property int selected: 0
    // function(index): a scope was chosen; function(delta) -> index or -1: where a key moves.
    property var chooseAction: null
    property var stepAction: null
    property var verticalKey: null
    readonly property int count: scopes.length
    readonly property int drawn: Math.max(0, selected)
    readonly property color onSurface: Theme.colors.onSurface

    implicitHeight: 34
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList
    Accessible.name: count > 0 && selected >= 0 ? scopes[selected].label : ""

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            event.accepted = true
            // Right to left the segments run from the right: Left goes on.
            const onward = (event.key === Qt.Key_Right) !== filter.LayoutMirroring.enabled
            const to = typeof filter.stepAction === "function" ? filter.stepAction(onward ? 1 : -1) : -1
            if (to >= 0 && typeof filter.chooseAction === "function")
                filter.chooseAction(to)
        } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && !event.isAutoRepeat) {
            event.accepted = typeof filter.verticalKey === "function" && filter.verticalKey(event.key === Qt.Key_Up)
        }
    }

    Item {
        id: track
        anchors.fill: parent
        AdaptiveGlass {
            anchors.fill: parent
            radius: height / 2
            blur: 12
            color: Theme.withOpacity(filter.onSurface, 0.08)
        }
        Rectangle {
            objectName: "bookScopeFocusFrame"
            anchors.fill: parent
            radius: height / 2
            visible: filter.activeFocus
            color: "transparent"
            border.width: 2
            border.color: FocusTheme.focusBorderColor
            z: 1
        }
        Rectangle {
            id: indicator
            objectName: "bookScopeIndicator"
            width: filter.count > 0 ? track.width / filter.count : track.width
            height: track.height
            radius: height / 2
            // Under its segment, which right to left counts from the right.
            x: filter.count > 1 ? PillTabsController.readingLeft(filter.drawn * width, width, track.width,
                                                                 filter.LayoutMirroring.enabled) : 0
            color: Theme.glassLookActive ? Theme.withOpacity(filter.onSurface, 0.22) : Theme.colors.accent
            border.width: Theme.glassLookActive ? 0.5 : 0
            border.color: Theme.withOpacity(filter.onSurface, 0.25)
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
        Row {
            anchors.fill: parent
            Repeater {
                model: filter.scopes
                delegate: Item {
                    required property var modelData
                    required property int index
                    objectName: "bookScope_" + modelData.name
                    width: track.width / Math.max(1, filter.count)
                    height: track.height
                    Text {
                        anchors.fill: parent
                        anchors.topMargin: 7
                        anchors.bottomMargin: 7
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        text: parent.modelData.label
                        font.pixelSize: 13
                        font.weight: parent.index === filter.selected ? Font.DemiBold : Font.Medium
                        color: parent.index === filter.selected ? (Theme.glassLookActive ? filter.onSurface : Theme.colors.onAccent)
                                                                : Theme.withOpacity(filter.onSurface, 0.75)
                    }
                    // The clicked selector takes the keys, so no other control keeps
                    // a focus frame beside the chosen segment.
                    TapHandler {
                        onTapped: {
                            filter.forceActiveFocus()
                            if (typeof filter.chooseAction === "function")
                                filter.chooseAction(parent.index)
                        }
                    }
                }
            }
        }
    }
}
