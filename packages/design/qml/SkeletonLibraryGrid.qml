import QtQuick

// Library loading placeholder: a grid, a single row (horizontal) or a song list (songs).
// The preference-derived inputs default to the values used without preferences.
SkeletonShimmer {
    id: root
    property real cardWidth: NaN
    property real aspectRatio: 2 / 3
    property int itemCount: 10
    property bool songs: false
    property bool horizontal: false
    property bool navbarLeft: false
    property real posterHeight: 210   // portrait card height of the poster-size preference
    property real uiScale: 1.0        // factor of the desktop UI-scale preference

    readonly property real sidePadding: navbarLeft ? 120 : 40
    readonly property real baseWidth: isFinite(cardWidth) && cardWidth > 0 ? cardWidth
                                                                         : posterHeight * aspectRatio * uiScale
    readonly property real available: Math.max(0, width - 2 * sidePadding)
    readonly property int columns: Math.max(2, Math.min(20, Math.floor((available + 16) / (baseWidth + 16))))
    readonly property real cell: (available - (columns - 1) * 16) / columns

    implicitWidth: parent ? parent.width : 800
    implicitHeight: songs ? songList.height + 40 : horizontal ? strip.height + 48 : grid.height + 48
    clip: true

    Grid {
        id: grid
        visible: !root.songs && !root.horizontal
        x: root.sidePadding; y: 16
        columns: root.columns
        spacing: 16
        Repeater {
            model: grid.visible ? root.itemCount : 0
            Column {
                width: root.cell
                SkeletonBox { boxWidth: root.cell; boxHeight: root.cell / root.aspectRatio; borderRadius: 10 }
                Item { width: 1; height: 8 }
                SkeletonBox { boxWidth: root.cell * 0.75; boxHeight: 14; borderRadius: 4 }
                Item { width: 1; height: 4 }
                SkeletonBox { boxWidth: root.cell * 0.45; boxHeight: 12; borderRadius: 4 }
            }
        }
    }

    Row {
        id: strip
        visible: root.horizontal && !root.songs
        x: root.sidePadding; y: 16
        spacing: 16
        Repeater {
            model: strip.visible ? 5 : 0
            Column {
                width: root.baseWidth
                SkeletonBox { boxWidth: root.baseWidth; boxHeight: root.baseWidth / root.aspectRatio; borderRadius: 10 }
                Item { width: 1; height: 8 }
                SkeletonBox { boxWidth: root.baseWidth * 0.75; boxHeight: 14; borderRadius: 4 }
                Item { width: 1; height: 4 }
                SkeletonBox { boxWidth: root.baseWidth * 0.45; boxHeight: 12; borderRadius: 4 }
            }
        }
    }

    Column {
        id: songList
        visible: root.songs
        x: root.sidePadding; y: 8
        width: root.available
        Repeater {
            model: root.songs ? 7 : 0
            Item {
                width: songList.width; height: 56
                SkeletonBox { y: 6; boxWidth: 44; boxHeight: 44; borderRadius: 6 }
                Column {
                    x: 60; y: 12; spacing: 6
                    SkeletonBox { boxWidth: 220; boxHeight: 14; borderRadius: 4 }
                    SkeletonBox { boxWidth: 140; boxHeight: 12; borderRadius: 4 }
                }
                SkeletonBox { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; boxWidth: 50; boxHeight: 12; borderRadius: 4 }
            }
        }
    }
}
