import QtQuick
import TarvoTV

// The poster or thumbnail card of every row and grid: artwork of a given
// aspect ratio with its marks, and one or two label lines. It knows nothing
// of items: the owner passes the image source, the texts and the user data,
// and receives the user's actions. Rules live in CardRules, input and the
// parts shown only now and then (focus look, marks, marquee, image, details)
// in MediaCardItem; this only lays out and draws.
MediaCardItem {
    id: root

    // Texts: undefined leaves the line out; an empty title keeps its line.
    property var title: undefined
    property var subtitle: undefined
    property real cardWidth: 150
    property real aspectRatio: 2 / 3
    // While the owner animates the card's size: the width and shape it
    // settles at, at which its artwork is asked for once.
    property real settledWidth: cardWidth
    property real settledAspectRatio: aspectRatio
    // What the artwork shows (the owner's item; empty: the image address):
    // another address of the same subject keeps the picture on show until
    // the next one is ready.
    property string artworkSubject: ""
    property var focusColor: undefined
    property bool hideFocusGlow: false
    property var titleColor: undefined
    property var subtitleColor: undefined
    property bool bannerLabel: false
    property bool lowerBadges: false
    // Positioned items drawn over the artwork, above the built-in marks.
    default property alias overlays: clipBox.data

    readonly property bool hasTitle: title !== undefined && title !== null
    readonly property bool hasSubtitle: subtitle !== undefined && subtitle !== null && String(subtitle).length > 0
                                        && details === null
    readonly property real labelWidth: isFinite(cardWidth) && cardWidth > 0 ? cardWidth : 150
    readonly property real settledArtworkWidth: isFinite(settledWidth) && settledWidth > 0 ? settledWidth : labelWidth
    readonly property real settledArtworkHeight: settledArtworkWidth / Math.max(0.01, settledAspectRatio)
    readonly property real cardRadius: isPerson ? 999 : CardStyle.cardRadius

    width: labelWidth
    implicitWidth: labelWidth
    implicitHeight: detailsItem ? detailsTop + detailsItem.height : subtitleLine.y + subtitleLine.height
    height: implicitHeight
    artworkBox: art
    artworkArea: clipBox
    titleLabel: titleLine
    subtitleLabel: subtitleLine
    detailsTop: details === null ? 0 : titleLine.y + (hasTitle ? titleLine.height + 2 : 6)

    // Laid out by hand rather than by a Column: artwork, the title line (its
    // padding is the gap above it), the subtitle line, the details.
    Item {
        id: art
        objectName: "cardArtwork"
        width: root.labelWidth
        height: width / Math.max(0.01, root.aspectRatio)
        z: 1
        scale: root.artworkScale
        transformOrigin: root.hasTitle ? Item.Bottom : Item.Center

        // Nothing inside reaches past the box (cropped artwork cuts itself
        // to its item), so it does not clip: a clip per card kept every
        // card's artwork, marks and labels in draw calls of their own. Its
        // tone shows only until the artwork covers it.
        Rectangle {
            id: clipBox
            anchors.fill: parent
            radius: root.isPerson ? width / 2 : root.cardRadius
            color: root.isLogo ? CardStyle.logoTone
                   : (root.imageUrl.length > 0 && !root.artworkReady ? CardStyle.loadingTone : "transparent")

            // Without artwork, or when it fails, a soft diagonal gradient
            // with the upper-cased title (a person's icon for persons).
            CardPlaceholder {
                anchors.fill: parent
                visible: root.placeholderShown
                title: visible && root.hasTitle ? String(root.title) : ""
                radius: clipBox.radius
                startColor: CardStyle.placeholderStart
                middleColor: CardStyle.placeholderMiddle
                titleColor: CardStyle.placeholderTitle
            }
        }
    }

    CardLabelLine {
        id: titleLine
        objectName: "titleLine"
        visible: root.hasTitle
        y: art.height
        width: root.labelWidth
        settledWidth: root.settledArtworkWidth
        height: CardStyle.titleLineHeight
        topPadding: 6
        // The artwork lies right above: the shadow stays inside the gap.
        shadowAbove: false
        text: root.bannerLabel ? CardRules.bannerText(root.title, root.subtitle, root.details !== null)
                               : (root.hasTitle ? String(root.title) : "")
        color: root.titleColor !== undefined && root.titleColor !== null ? root.titleColor : CardStyle.titleColor
        font: CardStyle.titleFont
    }
    CardLabelLine {
        id: subtitleLine
        objectName: "subtitleLine"
        visible: root.hasSubtitle && !root.bannerLabel
        y: titleLine.y + (root.hasTitle ? titleLine.height : 0)
        width: root.labelWidth
        settledWidth: root.settledArtworkWidth
        height: visible ? CardStyle.subtitleLineHeight : 0
        text: root.hasSubtitle ? String(root.subtitle) : ""
        color: root.subtitleColor !== undefined && root.subtitleColor !== null ? root.subtitleColor
                                                                               : CardStyle.subtitleColor
        font: CardStyle.subtitleFont
    }
}
