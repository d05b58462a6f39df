import QtQuick
import TarvoTV
import TarvoTV.Design

// The banner style: a compact framed banner with one slide, its backdrop
// darkened from the start (the right in a right-to-left layout), its logo or
// title, year, run time and age rating, its ratings and small dots. A swipe
// moves it (wrapping backwards too).
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property bool phone: false
    property real contentTop: 0
    readonly property bool running: controller.animationsRunning
    readonly property var slide: controller.current
    readonly property int count: controller.count
    readonly property var ratings: slide.id ? controller.slideInfo.ratingsFor(slide.id) : ({})
    readonly property bool hasRatings: Object.keys(ratings).length > 0 || slide.communityRating >= 0 || slide.criticRating >= 0

    Rectangle {
        id: frame
        objectName: "mediaBarFocusFrame"
        x: 16
        y: root.contentTop + (root.phone ? 0 : 8)
        width: root.width - 32
        height: root.height - y - 8
        radius: Theme.radius(16)
        color: "transparent"
        border.width: 2.5
        border.color: root.focused ? Theme.colors.accent : "transparent"
        Behavior on border.color { enabled: root.running; ColorAnimation { duration: 180 } }

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2.5
            radius: Theme.radius(14)
            color: Theme.colors.surface
            clip: true
            FullscreenBackdrop {
                objectName: "mediaBarBackdrop"
                anchors.fill: parent
                source: root.slide.backdropUrl || ""
                fadeDuration: root.running ? 300 : 0
                verticalAlignment: Image.AlignVCenter
                decodeWidth: Math.min(1280, Math.max(640, Math.ceil(width / 20) * 20))
            }
            // Darkest behind the texts, at the start: at the right in a
            // right-to-left layout.
            Rectangle {
                id: sideScrim
                objectName: "bannerSideScrim"
                readonly property bool mirrored: LayoutMirroring.enabled
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: sideScrim.mirrored ? "transparent" : "#E6000000" }
                    GradientStop { position: 1.0; color: sideScrim.mirrored ? "#E6000000" : "transparent" }
                }
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.bottomMargin: 16
                spacing: 0
                // Held at the start: mirrored to the right in a right-to-left layout.
                SlideLogo {
                    anchors.left: parent.left
                    width: 240
                    height: 56
                    logoUrl: root.slide.logoUrl || ""
                    title: root.slide.name || ""
                    phone: root.phone
                }
                Text {
                    id: details
                    objectName: "bannerDetails"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout
                    topPadding: 6
                    visible: text.length > 0
                    text: [root.slide.year, root.slide.runtime, root.slide.officialRating].filter(x => x && x.length > 0).join("  \u00B7  ")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.75)
                    font.pixelSize: Theme.text.labelMedium.size || 12
                    font.weight: Font.DemiBold
                }
                Item { width: 1; height: root.hasRatings ? 8 : 0 }
                RatingsRow {
                    anchors.left: parent.left
                    visible: root.hasRatings
                    ratings: root.ratings
                    communityRating: root.slide.communityRating >= 0 ? root.slide.communityRating : undefined
                    criticRating: root.slide.criticRating >= 0 ? root.slide.criticRating : undefined
                    showRatingLabels: false
                    showRatingBadges: false
                }
            }
            GalleryDots {
                visible: root.count >= 2
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                controller: root.controller
                running: root.running
                wide: 16
                dim: 0.4
            }
        }
    }

    TapHandler { onTapped: root.controller.open() }
    DragHandler {
        target: null
        yAxis.enabled: false
        property real startX: 0
        property real startTime: 0
        onActiveChanged: {
            if (active) {
                startX = centroid.position.x
                startTime = Date.now()
                return
            }
            if (root.count < 2)
                return
            const v = (centroid.position.x - startX) / (Math.max(1, Date.now() - startTime) / 1000)
            if (v < -300)
                root.controller.goToPage((root.controller.currentIndex + 1) % root.count)
            else if (v > 300)
                root.controller.goToPage((root.controller.currentIndex + root.count - 1) % root.count)
        }
    }
}
