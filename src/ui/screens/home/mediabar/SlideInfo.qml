import QtQuick
import TarvoTV
import TarvoTV.Design

// The text of a classic slide: facts, ratings and a fixed-height overview in
// a panel of the overlay colour (on a phone, the logo above it). On a glass
// theme the panel is a glass surface instead; elsewhere, on the blurring
// glass tiers, the slide's backdrop shows blurred behind the panel.
Item {
    id: root
    property var slide: ({})
    required property MediaBarController controller
    property bool phone: false
    property bool tablet: false
    property real sideInset: 24
    // The slide's backdrop, blurred behind the panel on the blurring tiers.
    property Item backdrop: null
    readonly property int lines: phone ? 2 : 3
    readonly property real fontSize: phone ? (Theme.text.bodySmall.size || 12) : (Theme.text.bodyMedium.size || 14)
    readonly property var ratings: slide.id ? controller.slideInfo.ratingsFor(slide.id) : ({})
    readonly property bool hasRatings: Object.keys(ratings).length > 0 || slide.communityRating >= 0 || slide.criticRating >= 0
    implicitHeight: column.implicitHeight + (phone ? 24 : 36)
    width: parent ? parent.width : 0

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.sideInset
        anchors.rightMargin: root.sideInset
        anchors.bottomMargin: root.phone ? 24 : 36
        spacing: 0

        SlideLogo {
            anchors.left: parent.left
            visible: root.phone && !root.tablet
            width: 180
            height: visible ? 70 : 0
            logoUrl: root.slide.logoUrl || ""
            title: root.slide.name || ""
            phone: true
            shadow: true
        }
        Item { width: 1; height: root.phone && !root.tablet ? 8 : 0 }

        Item {
            width: parent.width
            height: inner.implicitHeight + 24
            GlassSurface {
                objectName: "mediaBarSlideGlass"
                anchors.fill: parent
                visible: Theme.isGlass
                radius: Theme.radius(16)
                reinforced: false
                color: "transparent"
            }
            BackdropBlur {
                objectName: "mediaBarSlideBlur"
                anchors.fill: parent
                visible: !Theme.isGlass && Theme.blursBackdrop
                backdrop: visible ? root.backdrop : null
                sigma: Theme.capSigmaFor(Theme.glassTier, 20)
                radius: Theme.radius(16)
            }
            Rectangle {
                objectName: "mediaBarSlideText"
                anchors.fill: parent
                radius: Theme.radius(16)
                color: Theme.isGlass ? "transparent"
                     : Qt.rgba(root.controller.look.overlayColor.r, root.controller.look.overlayColor.g, root.controller.look.overlayColor.b,
                               Math.min(1, Math.max(0, root.controller.look.overlayOpacity * 0.75)))
                border.color: Theme.isGlass ? "transparent" : Theme.borders.cardBorder.color
                border.width: Theme.isGlass ? 0 : Theme.borders.cardBorder.width
                Column {
                    id: inner
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    anchors.topMargin: 12
                    MetadataRow {
                        width: parent.width
                        slide: root.slide
                    }
                    Item { width: 1; height: root.hasRatings ? 6 : 0 }
                    RatingsRow {
                        anchors.left: parent.left
                        visible: root.hasRatings
                        ratings: root.ratings
                        communityRating: root.slide.communityRating >= 0 ? root.slide.communityRating : undefined
                        criticRating: root.slide.criticRating >= 0 ? root.slide.criticRating : undefined
                    }
                    Item { width: 1; height: 8 }
                    SlideText {
                        objectName: "mediaBarOverview"
                        width: parent.width
                        height: root.fontSize * 1.4 * root.lines
                        text: root.slide.overview || ""
                        wrapMode: Text.WordWrap
                        maximumLineCount: root.lines
                        elide: Text.ElideRight
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.9)
                        font.pixelSize: root.fontSize
                    }
                }
            }
        }
    }
}
