import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The bookshelf media bar of a miniature: the first item's cover in its
// bay, numbered spines of the next items on both sides, walls and a shelf
// board. Sizes follow the space it is given.
Item {
    id: root
    objectName: "setupPreviewBookshelf"
    property var items: []
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property var g: SetupPreviewRules.bookshelf(width, height)
    readonly property int perSide: g.perSide

    // The walls and the bay, or a flat colour when narrow.
    Rectangle { anchors.fill: parent; color: "#FF1C100A" }
    Row {
        visible: !root.g.narrow
        anchors.fill: parent
        Rectangle {
            width: (root.width - root.g.bay) / 2; height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FF130905" }
                GradientStop { position: 1; color: "#FF23150D" }
            }
        }
        Rectangle {
            width: root.g.bay; height: parent.height
            color: "#FF1C100A"
            Rectangle { width: 8; height: parent.height; color: "#FF382314" }
            Rectangle { x: parent.width - 8; width: 8; height: parent.height; color: "#FF382314" }
        }
        Rectangle {
            width: (root.width - root.g.bay) / 2; height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FF23150D" }
                GradientStop { position: 1; color: "#FF130905" }
            }
        }
    }
    Row {
        objectName: "setupPreviewShelfRow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 + (root.g.narrow ? 20 : 0)
        spacing: 0
        Repeater {
            model: root.perSide
            delegate: PreviewSpine {
                required property int index
                position: root.perSide - index
                entry: SetupPreviewRules.itemAt(root.items, position)
                width: root.g.spineWidth + 4
                spineHeight: root.g.spineHeight
            }
        }
        Item { width: 8; height: 1 }
        Item {
            anchors.bottom: parent.bottom
            width: root.g.coverWidth
            height: root.g.coverHeight
            BoxShadow {
                anchors.fill: parent
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.75)
                offsetY: 6
                blurRadius: 14
            }
            Rectangle {
                objectName: "setupPreviewCover"
                anchors.fill: parent
                radius: 8
                color: root.first ? root.first.glow : "#FF4A5A78"
                clip: true
                PreviewArtwork {
                    cornerRadius: 0
                    x: root.g.coverWidth * 0.12
                    width: parent.width - x
                    height: parent.height
                    source: root.first ? root.first.poster : ""
                }
            }
        }
        Item { width: 8; height: 1 }
        Repeater {
            model: root.perSide
            delegate: PreviewSpine {
                required property int index
                position: root.perSide + 1 + index
                entry: SetupPreviewRules.itemAt(root.items, position)
                width: root.g.spineWidth + 4
                spineHeight: root.g.spineHeight
            }
        }
    }
    // The shelf board.
    BoxShadow {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 12
        color: Qt.rgba(0, 0, 0, 0.65)
        offsetY: -2
        blurRadius: 5
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 12
        gradient: Gradient {
            GradientStop { position: 0; color: "#FF5A3D28" }
            GradientStop { position: 1; color: "#FF26180E" }
        }
        Rectangle { width: parent.width; height: 1.5; color: Theme.withOpacity("white", 0.08) }
    }

    component PreviewSpine: Item {
        id: spine
        property int position: 0
        property var entry: ({})
        property real spineHeight: 100
        height: spineHeight
        anchors.bottom: parent ? parent.bottom : undefined
        BoxShadow {
            x: 2
            width: parent.width - 4
            height: parent.height
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.55)
            offsetY: 3
            blurRadius: 6
        }
        Rectangle {
            x: 2
            width: parent.width - 4
            height: parent.height
            radius: 6
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.35) }
                GradientStop { position: 0.25; color: Qt.rgba(1, 1, 1, 0.12) }
                GradientStop { position: 0.6; color: spine.entry ? spine.entry.glow : "#FF4A5A78" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.45) }
            }
            Text {
                id: numberText
                y: 8
                anchors.horizontalCenter: parent.horizontalCenter
                text: SetupPreviewRules.number(spine.position + 1)
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.ExtraBold
                font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
                color: "#E6E5D5B8"
            }
            Rectangle {
                id: rule
                anchors.top: numberText.bottom; anchors.topMargin: 4
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1; height: 16
                color: "#40E5D5B8"
            }
            Item {
                anchors.top: rule.bottom; anchors.topMargin: 4
                anchors.bottom: parent.bottom; anchors.bottomMargin: 8
                width: parent.width
                Text {
                    anchors.centerIn: parent
                    width: parent.height
                    rotation: -90
                    horizontalAlignment: Text.AlignHCenter
                    text: spine.entry ? spine.entry.name.toUpperCase() : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
                    color: "#FFE5D5B8"
                }
            }
        }
    }
}
