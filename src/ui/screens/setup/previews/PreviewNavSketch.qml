import QtQuick
import TarvoTV.Design

// The skeleton of a navigation miniature: the content sketch with, by
// `kind`, a top or left chrome strip, or a dock, split or strip bar below.
Item {
    id: root
    // "top", "left", "dock", "split" or "strip"
    property string kind: "top"
    readonly property color dashColor: Theme.withOpacity(Theme.colors.onSurface, 0.78)
    readonly property color chromeColor: Theme.withOpacity(Theme.colors.onSurface, 0.14)
    readonly property bool atBottom: kind === "dock" || kind === "split" || kind === "strip"

    component Dash: Rectangle { width: 8; height: 3; radius: Theme.radius(1.5); color: Theme.withOpacity(Theme.colors.onSurface, 0.78) }
    component Content: Item {
        Column {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            PreviewBar { width: 30; height: 3; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
            Row {
                spacing: 4
                Repeater { model: 4; delegate: PreviewPoster { width: 13 } }
            }
        }
    }

    // Top and left: a chrome strip with four dashes 5 apart.
    Rectangle {
        id: chrome
        visible: !root.atBottom
        width: root.kind === "left" ? 16 : parent.width
        height: root.kind === "left" ? parent.height : 16
        color: root.chromeColor
        Grid {
            anchors.centerIn: parent
            columns: root.kind === "left" ? 1 : 4
            spacing: 5
            Repeater { model: 4; delegate: Dash {} }
        }
    }
    Content {
        x: root.kind === "left" ? 16 : 0
        y: root.kind === "top" ? 16 : 0
        width: parent.width - x
        height: parent.height - y - (root.atBottom ? 20 : 0)
    }
    // Dock: a capsule 24 in from the sides; split: a capsule 16 in and a circle.
    Row {
        visible: root.kind === "dock" || root.kind === "split"
        x: root.kind === "dock" ? 24 : 16
        width: parent.width - 2 * x
        anchors.bottom: parent.bottom; anchors.bottomMargin: 6
        spacing: 6
        Rectangle {
            width: root.kind === "split" ? parent.width - 20 : parent.width
            height: 14
            radius: Theme.radius(7)
            color: root.chromeColor
            Row {
                anchors.verticalCenter: parent.verticalCenter
                readonly property int count: root.kind === "split" ? 4 : 5
                x: (parent.width - count * 8) / (count + 1)
                spacing: (parent.width - count * 8) / (count + 1)
                Repeater { model: parent.count; delegate: Dash {} }
            }
        }
        Rectangle {
            visible: root.kind === "split"
            width: 14; height: 14
            radius: Theme.isPixel ? 0 : 7
            color: root.chromeColor
        }
    }
    Rectangle {
        visible: root.kind === "strip"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 16
        color: root.chromeColor
        Row {
            readonly property real gap: (parent.width - 5 * 8) / 6
            x: gap
            spacing: gap
            Repeater { model: 5; delegate: Dash {} }
        }
        Rectangle { x: 22; width: 10; height: 2; color: Theme.colors.accent }
    }
}
