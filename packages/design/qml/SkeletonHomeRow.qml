import QtQuick

// A non-scrolling row of placeholder cards, clipped at the right edge.
SkeletonShimmer {
    id: root
    property real cardWidth: 160
    property real imageHeight: 240
    property real spacing: 16
    property real leftPadding: 40
    property bool showSubtitle: true
    property int count: 8

    implicitWidth: parent ? parent.width : row.width
    implicitHeight: row.height
    clip: true

    Row {
        id: row
        x: root.leftPadding
        Repeater {
            model: root.count
            Item {
                width: root.cardWidth + root.spacing
                height: column.height
                Column {
                    id: column
                    width: root.cardWidth
                    SkeletonBox { boxWidth: root.cardWidth; boxHeight: root.imageHeight; borderRadius: root.showSubtitle ? 12 : 8 }
                    Item { width: 1; height: 8 }
                    SkeletonBox { boxWidth: root.cardWidth * 0.75; boxHeight: 14; borderRadius: 4 }
                    Item { width: 1; height: 6; visible: root.showSubtitle }
                    SkeletonBox { visible: root.showSubtitle; boxWidth: root.cardWidth * 0.5; boxHeight: 11; borderRadius: 4 }
                }
            }
        }
        Item { width: 20; height: 1 }
    }
}
