import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The three-way episode filter (all, unwatched, in progress) with a "Jump to
// Next Up" button beside it (disabled without a jump action). Left and
// Right move between the segments and the button; Up and Down leave the
// control through their actions.
Flow {
    id: root
    // 0 all, 1 unwatched, 2 in progress.
    property int selectedFilter: 0
    property var jumpToNextUpAction: null
    property var upAction: null
    property var downAction: null
    signal filterChosen(int filter)

    spacing: 12

    // Gives the focus to the chosen segment.
    function enter() {
        const segment = segments.itemAt(Math.max(0, Math.min(root.selectedFilter, segments.count - 1)))
        if (segment)
            segment.forceActiveFocus()
    }
    function leaveUp() { if (typeof root.upAction === "function") root.upAction() }
    function leaveDown() { if (typeof root.downAction === "function") root.downAction() }

    Item {
        width: segmentRow.width
        height: segmentRow.height
        Row {
            id: segmentRow
            objectName: "episodeFilterSegments"
            Repeater {
                id: segments
                model: [L10n.tr.all, L10n.tr.unwatched, L10n.tr.filterInProgress]
                delegate: FocusableWrapper {
                    id: segment
                    required property string modelData
                    required property int index
                    objectName: "segment_" + index
                    width: label.implicitWidth + 32
                    height: 36
                    borderRadius: 4
                    disableScale: true
                    semanticLabel: modelData
                    tapAction: function() { root.filterChosen(segment.index) }
                    upAction: function() { root.leaveUp() }
                    downAction: function() { root.leaveDown() }
                    leftAction: function() { if (segment.index > 0) segments.itemAt(segment.index - 1).forceActiveFocus() }
                    rightAction: function() {
                        if (segment.index + 1 < segments.count)
                            segments.itemAt(segment.index + 1).forceActiveFocus()
                        else if (jump.live)
                            jump.forceActiveFocus()
                    }
                    // The chosen segment's fill, rounded at the control's ends
                    // only (a fill wider than the segment, cut at its inner
                    // edge); the outline is the whole control's, drawn once.
                    Item {
                        anchors.fill: parent
                        clip: true
                        visible: root.selectedFilter === segment.index
                        readonly property bool first: segment.index === 0
                        readonly property bool last: segment.index === segments.count - 1
                        readonly property real round: Theme.radius(18)
                        Rectangle {
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.left: parent.first ? parent.left : undefined
                            anchors.right: parent.last && !parent.first ? parent.right : undefined
                            width: parent.width + (parent.first !== parent.last ? parent.round : 0)
                            radius: parent.first || parent.last ? parent.round : 0
                            color: Theme.withOpacity(Theme.colors.accent, 0.35)
                        }
                    }
                    Rectangle {
                        visible: segment.index > 0
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 1
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                    }
                    Text {
                        id: label
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: segment.modelData
                        color: Theme.colors.onSurface
                        font.pixelSize: 14
                    }
                }
            }
        }
        // One outline around the segments, rounded at its two ends.
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius(18)
            color: "transparent"
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
        }
    }
    FocusableWrapper {
        id: jump
        objectName: "jumpToNextUp"
        readonly property bool live: typeof root.jumpToNextUpAction === "function"
        width: jumpRow.implicitWidth + 24
        height: 36
        borderRadius: 6
        enabled: live
        opacity: live ? 1 : 0.38
        semanticLabel: "Jump to Next Up"
        tapAction: live ? function() { root.jumpToNextUpAction() } : null
        upAction: function() { root.leaveUp() }
        downAction: function() { root.leaveDown() }
        leftAction: function() { segments.itemAt(segments.count - 1).forceActiveFocus() }
        rightAction: function() {}
        Row {
            id: jumpRow
            anchors.centerIn: parent
            spacing: 6
            SfSymbol { icon: "skip_next"; size: 20; color: Theme.colors.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "Jump to Next Up"
                color: Theme.colors.accent
                font.pixelSize: 14
            }
        }
    }
}
