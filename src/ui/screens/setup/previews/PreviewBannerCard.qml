import QtQuick
import TarvoTV
import TarvoTV.Design

// The banner media bar of a miniature: a short card of the first item's
// backdrop fading from the left, its logo and metadata line, and pill dots.
Item {
    id: root
    property var items: []
    property bool tv: false
    property bool phone: false
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property real bannerHeight: tv ? 320 : phone ? 200 : 240
    height: bannerHeight + 8 + (phone ? 24 : 0)

    Rectangle {
        objectName: "setupPreviewBanner"
        x: 16; y: root.phone ? 24 : 0
        width: root.width - 32
        height: root.bannerHeight
        radius: 14
        clip: true
        color: "transparent"
        PreviewArtwork { anchors.fill: parent; source: root.first ? root.first.backdrop : "" }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#E6000000" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Column {
            x: 20
            width: parent.width - 40
            anchors.bottom: parent.bottom; anchors.bottomMargin: 16
            spacing: 6
            PreviewLogoOrTitle { objectName: "setupPreviewBannerLogo"; anchors.left: parent.left; width: 240; height: 56; item: root.first; fontSize: 22 }
            Text {
                width: parent.width
                text: root.first ? root.first.metaLine : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
            }
        }
        PreviewDots {
            y: 12
            anchors.right: parent.right; anchors.rightMargin: 16
            activeSize: 16; size: 6; inactiveOpacity: 0.4; gap: 2; pillActive: true
        }
    }
}
