import QtQuick
import TarvoTV
import TarvoTV.Design

// The poster or thumbnail card of every row and grid: artwork of a given
// aspect ratio with its marks, and one or two label lines. It knows nothing
// of items: the owner passes the image source, the texts and the user data,
// and receives the user's actions. Rules live in CardRules; this only draws.
FocusScope {
    id: root

    // Texts: undefined leaves the line out; an empty title keeps its line.
    property var title: undefined
    property var subtitle: undefined
    // Replaces the subtitle line, under the title.
    property Component details: null
    property string imageUrl
    property real cardWidth: 150
    property real aspectRatio: 2 / 3
    // Actions (functions); a long press is also the secondary click, the
    // select key held 500 ms and the context-menu key.
    property var tapAction: null
    property var focusAction: null
    property var hoverStartAction: null
    property var hoverEndAction: null
    property var longPressAction: null
    // function(event, released) returning true when it used the key.
    property var keyHandler: null
    property bool isFavorite: false
    property bool isPlayed: false
    property var unplayedCount: undefined
    property var playedPercentage: undefined
    // The watched-indicator preference's value index (always, hideUnwatched,
    // episodesOnly, never).
    property int watchedIndicatorBehavior: 0
    property string itemType
    property string seerrMediaType
    property var seerrStatus: undefined
    property var focusColor: undefined
    property bool expandOnFocus: false
    // Focus decided by the owner: the card takes no keyboard focus itself.
    property var isFocused: undefined
    property bool autofocus: false
    property bool hideFocusBorder: false
    property bool hideFocusGlow: false
    property var titleColor: undefined
    property var subtitleColor: undefined
    property bool genreTile: false
    property bool bannerLabel: false
    // The item whose anime audio kind the companion plugin may tell ("" for none).
    property string animeAudioItemId
    property bool lowerBadges: false
    // Positioned items drawn over the artwork, above the built-in marks.
    default property alias overlays: clipBox.data

    readonly property bool ownerFocus: isFocused !== undefined && isFocused !== null
    readonly property bool hovered: hover.hovered
    readonly property bool focusLook: ownerFocus ? (isFocused === true || hovered) : activeFocus
    readonly property bool expanded: expandOnFocus && (ownerFocus ? focusLook : (hovered || activeFocus))
    readonly property bool cardActive: hovered || focusLook
    readonly property bool isPerson: itemType === "Person"
    readonly property bool isLogo: itemType === "Network" || itemType === "Studio"
    readonly property bool hasTitle: title !== undefined && title !== null
    readonly property bool hasSubtitle: subtitle !== undefined && subtitle !== null && String(subtitle).length > 0
                                        && details === null
    readonly property real labelWidth: isFinite(cardWidth) && cardWidth > 0 ? cardWidth : 150
    readonly property int cornerMark: CardRules.cornerMark(watchedIndicatorBehavior, isPlayed, itemType,
                                                           unplayedCount, seerrStatus)
    readonly property bool badgesShown: isFavorite || animeAudioItemId.length > 0
                                        || ["movie", "tv"].indexOf(seerrMediaType.toLowerCase()) >= 0
    readonly property real cardRadius: isPerson ? 999 : Theme.radius(Theme.borders.cardRadius.value)
    readonly property bool ringShown: (focusLook || hovered) && !hideFocusBorder
    readonly property color ringColor: focusColor !== undefined && focusColor !== null ? focusColor
                                       : (FocusTheme.appleStyleActive ? "white" : Theme.toolkit.primary)
    // The labels' family and size as two plain values: a font object built
    // for every card was about a tenth of the time a grid spent creating it.
    readonly property string baseFamily: Theme.text.bodySmall.family || Theme.fontFamily || Qt.application.font.family
    readonly property int baseSize: Math.trunc(Theme.text.bodySmall.size) > 0 ? Math.trunc(Theme.text.bodySmall.size) : 12
    readonly property color resolvedTitleColor: titleColor !== undefined && titleColor !== null ? titleColor
                                                : (Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface)
    readonly property color resolvedSubtitleColor: subtitleColor !== undefined && subtitleColor !== null
                                                   ? subtitleColor
                                                   : (Theme.isNeonPulse ? Theme.colors.onSurface
                                                                        : Theme.withOpacity(Theme.toolkit.onSurface, 0.6))

    signal pressedSecondary()

    width: labelWidth
    implicitWidth: labelWidth
    implicitHeight: detailsLine.y + detailsLine.height
    height: implicitHeight
    activeFocusOnTab: !ownerFocus
    Component.onCompleted: if (autofocus && !ownerFocus) forceActiveFocus()
    onActiveFocusChanged: if (activeFocus && typeof focusAction === "function") focusAction()

    function activate() {
        if (typeof tapAction !== "function")
            return false
        tapAction()
        return true
    }

    FocusableWrapperLogic {
        id: keys
        hasTap: typeof root.tapAction === "function"
        hasLongPress: typeof root.longPressAction === "function"
        holdSelectForLongPress: hasLongPress
        onTapped: root.tapAction()
        onLongPressed: root.longPressAction()
    }
    Keys.enabled: !ownerFocus
    Keys.onPressed: event => {
        if (keys.hasLongPress && DpadKeys.isContextMenuKey(event.key)) {
            root.longPressAction()
            event.accepted = true
            return
        }
        if (keys.hasLongPress && DpadKeys.isSelectKey(event.key) && event.isAutoRepeat) {
            event.accepted = true
            return
        }
        if (keys.handleKey(event.key, event.isAutoRepeat ? 1 : 0)) {
            event.accepted = true
            return
        }
        event.accepted = typeof root.keyHandler === "function" && root.keyHandler(event, false) === true
    }
    Keys.onReleased: event => {
        if (event.isAutoRepeat)
            return
        if (keys.handleKey(event.key, 2)) {
            event.accepted = true
            return
        }
        event.accepted = typeof root.keyHandler === "function" && root.keyHandler(event, true) === true
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            const action = hovered ? root.hoverStartAction : root.hoverEndAction
            if (typeof action === "function")
                action()
        }
    }
    // A secondary click is taken only when there is a long-press action.
    TapHandler {
        acceptedButtons: keys.hasLongPress ? (Qt.LeftButton | Qt.RightButton) : Qt.LeftButton
        onTapped: (point, button) => {
            if (button === Qt.RightButton)
                root.longPressAction()
            else
                root.activate()
        }
        onLongPressed: if (keys.hasLongPress) root.longPressAction()
    }

    // Laid out by hand rather than by a Column: artwork, the title line (its
    // padding is the gap above it), the subtitle line, the details.
    Item {
        id: art
        objectName: "cardArtwork"
        width: root.labelWidth
        height: width / Math.max(0.01, root.aspectRatio)
        z: 1
        scale: root.expanded ? CardRules.focusScale() : 1
        transformOrigin: root.hasTitle ? Item.Bottom : Item.Center
        Behavior on scale { NumberAnimation { duration: FocusEnvironment.navigationAnimationDuration } }

        // Focus look, 5 outside the artwork: the theme's focus shadows (the
        // glow) and the ring. Both lie under the artwork: the ring's border
        // stays outside it. Built only while shown (a grid holds many cards).
        Loader {
            x: -5
            y: -5
            width: art.width + 10
            height: art.height + 10
            active: root.ringShown
            sourceComponent: focusComponent
        }
        Component {
            id: focusComponent
            Item {
                id: focusFrame
                readonly property real ringRadius: root.isPerson ? width / 2 : Theme.radius(root.cardRadius + 5)
                Loader {
                    anchors.fill: parent
                    active: !root.hideFocusGlow && Theme.borders.focusGlow.length > 0
                    sourceComponent: FocusGlowFrame {
                        objectName: "cardGlow"
                        shadows: Theme.borders.focusGlow
                        radius: focusFrame.ringRadius
                    }
                }
                Rectangle {
                    objectName: "cardFocusRing"
                    anchors.fill: parent
                    radius: focusFrame.ringRadius
                    color: "transparent"
                    border.width: 3
                    border.color: root.ringColor
                }
            }
        }

        // Nothing inside reaches past the box (cropped artwork cuts itself
        // to its item), so it does not clip: a clip per card kept every
        // card's artwork, marks and labels in draw calls of their own. Its
        // tone shows only until the artwork covers it.
        Rectangle {
            id: clipBox
            anchors.fill: parent
            radius: root.isPerson ? width / 2 : root.cardRadius
            color: root.isLogo ? (Theme.toolkit.surfaceContainerHighest || Theme.toolkit.surface)
                   : (root.imageUrl.length > 0 && !(artwork.item && artwork.item.status === Image.Ready)
                      ? Theme.withOpacity(Theme.toolkit.surfaceContainerHighest, 0.2) : "transparent")

            // With an image address the image, which shows the placeholder
            // when it fails; without one the placeholder alone (a grid of
            // items without artwork builds no image machinery).
            Loader {
                id: artwork
                anchors.fill: parent
                sourceComponent: root.imageUrl.length > 0 ? imageComponent
                                 : root.isPerson ? personPlaceholder : placeholderComponent
            }
            Component {
                id: imageComponent
                BoundedArtworkImage {
                    objectName: "cardImage"
                    anchors.fill: parent
                    anchors.margins: root.isLogo ? 8 : 0
                    source: root.imageUrl
                    fillMode: root.isLogo ? Image.PreserveAspectFit : Image.PreserveAspectCrop
                    maxDecodeWidth: CardRules.maxDecodeWidth(root.aspectRatio)
                    minDecodeWidth: 64
                    // Logos sit inside the rounded background; other artwork is rounded itself.
                    cornerRadius: root.isLogo ? 0 : clipBox.radius
                    errorView: root.isPerson ? personPlaceholder : placeholderComponent
                }
            }
            // Without artwork a soft diagonal gradient with the upper-cased
            // title; a person's icon for persons.
            Component {
                id: placeholderComponent
                CardPlaceholder {
                    title: root.hasTitle ? String(root.title) : ""
                    radius: clipBox.radius
                    startColor: Theme.withOpacity(Theme.toolkit.primary, 0.25)
                    middleColor: Theme.withOpacity(Theme.toolkit.secondary, 0.05)
                    titleColor: Theme.withOpacity(Theme.toolkit.onSurface, 0.5)
                }
            }
            Component {
                id: personPlaceholder
                SfSymbol {
                    icon: CardRules.iconForType("Person")
                    size: 32
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
                }
            }
            // The marks (genre veil, badges, corner mark, progress), built
            // only for a card that shows one: most cards of a grid show none.
            Loader {
                anchors.fill: parent
                active: root.genreTile || root.badgesShown || root.cornerMark !== CardRules.NoMark
                        || CardRules.progressFraction(root.playedPercentage) > 0
                sourceComponent: marksComponent
            }
            Component {
                id: marksComponent
                Item {
                    Loader {
                        anchors.fill: parent
                        active: root.genreTile
                        sourceComponent: genreVeil
                    }
                    Component {
                        id: genreVeil
                        Rectangle {
                        color: Qt.rgba(0, 0, 0, 0.45)
                        radius: clipBox.radius
                        Text {
                            visible: root.hasTitle && String(root.title).length > 0
                            anchors.fill: parent
                            anchors.margins: 12
                            textFormat: Text.PlainText
                            // Shrunk to fit once the veil has its size (see CardPlaceholder).
                            text: root.hasTitle && width > 0 ? String(root.title).toUpperCase() : ""
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 8
                            readonly property real fontSize: CardRules.genreLabelFontSize(art.width)
                            font.pixelSize: fontSize
                            font.weight: Font.Bold
                            // From the size, not from the font, which it is part of.
                            font.letterSpacing: 0.18 * fontSize
                            color: Theme.withOpacity(Theme.toolkit.onSurface, 0.9)
                        }
                        }
                    }

                    // Top-left: media type, anime audio, favourite.
                    Loader {
                        x: 6
                        y: root.lowerBadges ? 32 : 6
                        active: root.badgesShown
                        sourceComponent: badgeColumn
                    }
                    Component {
                        id: badgeColumn
                        Column {
                        spacing: 4
                        MediaTypeBadge {
                            visible: mediaType.length > 0
                            mediaType: ["movie", "tv"].indexOf(root.seerrMediaType.toLowerCase()) >= 0
                                       ? root.seerrMediaType.toLowerCase() : ""
                        }
                        AnimeItemAudioBadge { itemId: root.animeAudioItemId }
                        MediaFavoriteBadge { objectName: "favoriteBadge"; visible: root.isFavorite; size: 22 }
                        }
                    }

                    // Top-right: request status, or the watched mark.
                    Loader {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 6
                        active: root.cornerMark !== CardRules.NoMark
                        sourceComponent: cornerComponent
                    }
                    Component {
                        id: cornerComponent
                        Item {
                        width: childrenRect.width
                        height: childrenRect.height
                        SeerrStatusDot {
                            visible: root.cornerMark === CardRules.StatusDotMark
                            status: visible ? Number(root.seerrStatus) : 0
                            size: 20
                        }
                        MediaWatchedBadge {
                            objectName: "watchedBadge"
                            visible: root.cornerMark === CardRules.WatchedMark
                            size: 22
                        }
                        MediaUnplayedBadge {
                            objectName: "unplayedBadge"
                            visible: root.cornerMark === CardRules.UnplayedMark
                            count: visible ? Number(root.unplayedCount) : 0
                        }
                        }
                    }

                    // Progress.
                    Loader {
                        readonly property real fraction: CardRules.progressFraction(root.playedPercentage)
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 6
                        height: 6
                        active: fraction > 0
                        sourceComponent: progressComponent
                    }
                    Component {
                        id: progressComponent
                        Rectangle {
                        objectName: "progressTrack"
                        readonly property real fraction: CardRules.progressFraction(root.playedPercentage)
                        radius: 3
                        color: Theme.withOpacity(Theme.colors.scrim, 0.54)
                        Rectangle {
                            objectName: "progressValue"
                            width: parent.width * parent.fraction
                            height: parent.height
                            radius: 3
                            color: Theme.colors.accent
                        }
                        }
                    }
                }
            }
        }
    }

    CardLabelLine {
        id: titleLine
        objectName: "titleLine"
        visible: root.hasTitle
        y: art.height
        width: root.labelWidth
        height: topPadding + CardRules.labelLineHeight(root.baseSize + 1)
        topPadding: 6
        // The artwork lies right above: the shadow stays inside the gap.
        shadowAbove: false
        running: root.cardActive && truncated
        text: root.bannerLabel ? CardRules.bannerText(root.title, root.subtitle, root.details !== null)
                               : (root.hasTitle ? String(root.title) : "")
        color: root.resolvedTitleColor
        font.family: root.baseFamily
        font.pixelSize: root.baseSize + 1
        font.weight: Font.Bold
    }
    CardLabelLine {
        id: subtitleLine
        objectName: "subtitleLine"
        visible: root.hasSubtitle && !root.bannerLabel
        y: titleLine.y + (root.hasTitle ? titleLine.height : 0)
        width: root.labelWidth
        height: visible ? CardRules.labelLineHeight(root.baseSize) : 0
        running: root.cardActive && truncated
        text: root.hasSubtitle ? String(root.subtitle) : ""
        color: root.resolvedSubtitleColor
        font.family: root.baseFamily
        font.pixelSize: root.baseSize
    }
    // While the card is active a line that does not fit scrolls as a marquee
    // at the cards' pace in its place, built only then (one loader for both
    // lines); a line that fits stays as it is.
    Loader {
        y: titleLine.y
        width: root.labelWidth
        height: subtitleLine.y + subtitleLine.height - titleLine.y
        active: (titleLine.visible && titleLine.running) || (subtitleLine.visible && subtitleLine.running)
        sourceComponent: Item {
            MarqueeText {
                visible: titleLine.visible && titleLine.running
                y: titleLine.topPadding
                width: titleLine.width
                height: titleLine.height - titleLine.topPadding
                text: titleLine.text
                color: titleLine.color
                font: titleLine.font
                pace: 50
                pause: 1500
                dotSeparator: true
                style: Text.Outline
                styleColor: "#3A000000"
            }
            MarqueeText {
                visible: subtitleLine.visible && subtitleLine.running
                y: subtitleLine.y - titleLine.y
                width: subtitleLine.width
                height: subtitleLine.height
                text: subtitleLine.text
                color: subtitleLine.color
                font: subtitleLine.font
                pace: 50
                pause: 1500
                dotSeparator: true
                style: Text.Outline
                styleColor: "#3A000000"
            }
        }
    }
    Loader {
        id: detailsLine
        y: subtitleLine.y + subtitleLine.height + (root.details !== null ? (root.hasTitle ? 2 : 6) : 0)
        width: root.labelWidth
        active: root.details !== null
        sourceComponent: root.details
    }
}
