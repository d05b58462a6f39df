import QtQuick
import TarvoTV
import TarvoTV.Design

// The velkora media bar of a miniature: the first item's backdrop under the
// overlay's gradient, its logo (or title), a glass info box with the
// metadata and overview, the page dots and, off a phone, the two arrows.
Item {
    id: root
    property var items: []
    property var look: ({})
    property bool phone: false
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property real o: look.overlayOpacity !== undefined ? look.overlayOpacity : 0.5
    readonly property color overlay: look.overlayColor || "gray"

    PreviewArtwork { anchors.fill: parent; source: root.first ? root.first.backdrop : "" }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(root.overlay, 0.3 * root.o) }
            GradientStop { position: 0.4; color: Theme.withOpacity(root.overlay, 0.1 * root.o) }
            GradientStop { position: 1; color: Theme.withOpacity(root.overlay, 0.8 * root.o) }
        }
    }
    PreviewLogoOrTitle {
        objectName: "setupPreviewVelkoraLogo"
        visible: !root.phone
        anchors.left: parent.left; anchors.leftMargin: 40; y: 56
        width: 280; height: 120
        item: root.first
        fontSize: 28
    }
    Column {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 8
        PreviewLogoOrTitle {
            visible: root.phone
            anchors.left: parent.left; anchors.leftMargin: 16
            width: 180; height: 70
            item: root.first
            fontSize: 22
        }
        Item {
            width: parent.width
            height: info.height + (root.phone ? 24 : 36)
            Rectangle {
                id: info
                objectName: "setupPreviewVelkoraInfo"
                x: root.phone ? 16 : 24
                width: parent.width - 2 * x
                height: infoColumn.height + 2 * (root.phone ? 6 : 12)
                radius: Theme.radius(16)
                color: Theme.withOpacity(root.overlay, 0.75 * root.o)
                border.color: Theme.borders.cardBorder.color
                border.width: Theme.borders.cardBorder.none ? 0 : Theme.borders.cardBorder.width
                Column {
                    id: infoColumn
                    x: 16; y: root.phone ? 6 : 12
                    width: parent.width - 32
                    spacing: 8
                    PreviewMetaWrap { width: parent.width; item: root.first }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: root.first ? root.first.overview : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: root.phone ? 2 : 3
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        lineHeight: 1.4
                        font.pixelSize: root.phone ? 12 : 14
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: dots.width + 24
        height: dots.height + 12
        radius: Theme.radius(12)
        color: Theme.withOpacity(root.overlay, 0.6 * root.o)
        PreviewDots { id: dots; anchors.centerIn: parent; activeSize: 10; size: 8; inactiveOpacity: 0.5; gap: 4 }
    }
    PreviewNavArrow { visible: !root.phone; icon: "chevron_left"; anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter }
    PreviewNavArrow {
        visible: !root.phone
        icon: "chevron_right"
        anchors.right: parent.right; anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }
}
