import QtQuick
import TarvoTV
import TarvoTV.Design

// The quastel media bar of a miniature: a hero card of the first item's
// backdrop (its poster on a phone) with the logo at the top left and thin
// pill dots at the top right.
Item {
    id: root
    property var items: []
    property bool tv: false
    property bool phone: false
    readonly property real canvasHeight: SetupPreviewRules.designSize(tv, phone).height
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property real side: phone ? 16 : tv ? 80 : 32
    readonly property real topInset: phone ? 60 : tv ? 71 : 32
    readonly property real bottomInset: phone ? 16 : 32
    height: canvasHeight * 0.65

    Rectangle {
        objectName: "setupPreviewQuastelCard"
        x: root.side; y: root.topInset
        width: root.width - 2 * root.side
        height: root.height - root.topInset - root.bottomInset
        radius: Theme.radius(18)
        clip: true
        color: "transparent"
        PreviewArtwork {
            anchors.fill: parent
            source: root.first ? (root.phone ? root.first.poster : root.first.backdrop) : ""
        }
        PreviewLogoOrTitle {
            objectName: "setupPreviewQuastelLogo"
            anchors.left: parent.left; anchors.leftMargin: 44; y: 40
            width: 340; height: 100
            item: root.first
            fontSize: 32
            fontWeight: Font.Bold
            letterSpacing: -0.5
            lineHeight: 1.0
            verticalAlignment: Text.AlignTop
        }
        PreviewDots {
            y: 22
            anchors.right: parent.right; anchors.rightMargin: 24
            activeSize: 16; size: 10; inactiveOpacity: 0.3; gap: 2.5; dotHeight: 2; pillActive: true
        }
    }
}
