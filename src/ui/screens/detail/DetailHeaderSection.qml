import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The top of a classic page: the series line of an episode, the title (or
// logo), the facts line, the ratings row, the tagline, the overview, and the
// poster (an episode's landscape thumbnail). Centred on compact layouts,
// the poster to the right of the texts otherwise; with lyrics the poster
// stands left, and the lyrics panel under the texts (right and left swap in
// a right-to-left layout).
Item {
    id: root
    property ClassicDetailPage page: null
    property bool compact: false
    property real uiScale: 1
    property int collapsedLines: 4
    property real safeTop: 0
    // The item is saved for offline use: a "Downloaded" badge on the poster.
    property bool downloaded: false
    // Neighbours of the overview text (functions).
    property var overviewUp: null
    property var overviewDown: null
    property var overviewLeft: null
    property var backCollapsed: null
    readonly property alias overview: overviewText
    readonly property bool centred: compact
    readonly property bool withLyrics: !centred && page.lyricsText.length > 0
    readonly property real s: compact ? 1 : uiScale
    readonly property color shadow: "#8a000000"
    // A right-to-left layout puts the poster and the logo at the other side.
    readonly property bool mirrored: root.LayoutMirroring.enabled
    function placed(x, width, span) { return mirrored ? span - x - width : x }

    implicitHeight: content.y + content.height + (centred ? 12 : 16)

    Item {
        id: content
        x: root.centred ? 16 : 48
        y: root.safeTop + (root.centred ? 60 : 80)
        width: root.width - 2 * x
        // Centred: the poster above the texts; otherwise the poster to the
        // right of the texts, both standing on the bottom line.
        height: root.centred ? texts.y + texts.height
              : root.withLyrics ? Math.max(texts.height + 16 + lyrics.height, poster.visible ? poster.height : 0)
              : Math.max(texts.height, poster.visible ? poster.height : 0)

        Item {
            id: poster
            objectName: "detailPoster"
            visible: root.page.showPoster
            x: root.placed(root.centred ? (content.width - width) / 2 : root.withLyrics ? 0 : content.width - width,
                           width, content.width)
            y: root.centred || root.withLyrics ? 0 : content.height - height
            width: root.page.posterIsThumbnail ? (root.centred ? 200 : 280 * root.s) : (root.centred ? 120 : 165 * root.s)
            height: root.page.posterIsThumbnail ? (root.centred ? 113 : 158 * root.s) : (root.centred ? 180 : 248 * root.s)
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.withOpacity("white", 0.06)
            }
            ArtworkImage {
                anchors.fill: parent
                source: root.page.hero.posterUrl
                active: root.page.hero.posterUrl.length > 0
                cornerRadius: 8
                authorization: true
                priority: ArtworkSource.High
            }
            Rectangle {
                objectName: "detailDownloadedBadge"
                visible: root.downloaded
                x: root.placed(6, width, poster.width)
                y: poster.height - height - 8
                width: badgeRow.implicitWidth + 16
                height: badgeRow.implicitHeight + 8
                radius: 4
                color: "#4caf50"
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 3
                    AdaptiveIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "download_done"
                        size: 12
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.downloaded
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Column {
            id: texts
            width: root.centred ? content.width : content.width - (poster.visible ? poster.width + 32 : 0)
            x: root.placed(root.withLyrics && poster.visible ? poster.width + 32 : 0, width, content.width)
            y: root.centred ? (poster.visible ? poster.height + 16 : 0) : root.withLyrics ? 0 : content.height - height
            spacing: 0

            // Only an episode's page has one.
            Loader {
                width: parent.width
                active: root.page.hero.seriesName.length > 0
                visible: active
                sourceComponent: Flow {
                width: parent.width
                spacing: 8
                bottomPadding: 4
                Text {
                    objectName: "detailSeriesLine"
                    text: root.page.hero.seriesName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: root.centred ? 14 : (Theme.text.titleMedium.size || 16)
                    color: Theme.withOpacity("white", 0.7)
                    style: Text.Raised
                    styleColor: root.shadow
                }
                Rectangle {
                    visible: root.page.episodeBadge.length > 0
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 4
                    radius: 12
                    color: Theme.withOpacity("white", 0.15)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: root.page.episodeBadge
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.labelSmall.size || 11
                        font.weight: Font.DemiBold
                        color: Theme.withOpacity("white", 0.9)
                    }
                }
                }
            }
            // The title (or the logo's room), the facts, the ratings' room and
            // the tagline; the logo only when there is one, the ratings row
            // in its room.
            DetailHeaderLines {
                id: lines
                objectName: "itemDetailTitle"
                width: parent.width
                text: root.page.hero.title
                showTitle: root.page.hero.logoUrl.length === 0
                logoSpace: (root.centred ? 56 : 80) + 12
                facts: root.page.hero.factsLine
                ratingsSpace: ratingsRow.count > 0 ? ratingsRow.height : 0
                tagline: root.page.hero.tagline
                centred: root.centred
                titleFont.pixelSize: root.centred ? 24 : (Theme.text.headlineLarge.size || 32)
                titleFont.bold: true
                titleColor: Theme.isNeonPulse ? Theme.colors.accent : "white"
                factsFont.pixelSize: Theme.text.bodyMedium.size || 14
                factsColor: Theme.withOpacity("white", 0.85)
                taglineFont.pixelSize: root.centred ? 13 : (Theme.text.bodyMedium.size || 14)
                taglineFont.italic: true
                taglineColor: Theme.isNeonPulse ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.7)
                raisedColor: root.shadow

                RatingMarks {
                    id: ratingsRow
                    objectName: "detailRatings"
                    y: lines.ratingsTop
                    width: Math.min(implicitWidth, lines.width)
                    x: root.placed(root.centred ? (lines.width - width) / 2 : 0, width, lines.width)
                    marks: root.page.hero.ratings
                    showRatingLabels: root.page.hero.ratingLabels
                    showRatingBadges: root.page.hero.ratingBadges
                }
                Loader {
                    y: lines.logoTop
                    active: !lines.showTitle
                    sourceComponent: ArtworkImage {
                        objectName: "detailLogo"
                        x: root.placed(root.centred ? (lines.width - width) / 2 : 0, width, lines.width)
                        width: root.centred ? 240 : 350
                        height: root.centred ? 56 : 80
                        source: root.page.hero.logoUrl
                        active: root.page.hero.logoUrl.length > 0
                        fillMode: Image.PreserveAspectFit
                        horizontalAlignment: root.centred ? Image.AlignHCenter : root.mirrored ? Image.AlignRight : Image.AlignLeft
                        authorization: true
                    }
                }
            }
            Item { width: 1; height: 8; visible: overviewText.visible }
            ExpandableBiography {
                id: overviewText
                objectName: "detailHeaderOverview"
                width: parent.width
                visible: root.page.hero.overview.length > 0
                text: root.page.hero.overview
                collapsedLines: root.collapsedLines
                fontSize: root.centred ? 13 : (Theme.text.bodyMedium.size || 14)
                horizontalAlignment: root.centred ? Text.AlignHCenter : Text.AlignLeft
                textColor: Theme.isNeonPulse ? Theme.colors.onSurface : "white"
                logic.hasUp: typeof root.overviewUp === "function"
                logic.hasDown: typeof root.overviewDown === "function"
                logic.hasLeft: typeof root.overviewLeft === "function"
                Connections {
                    target: overviewText.logic
                    function onUp() { root.overviewUp() }
                    function onDown() { root.overviewDown() }
                    function onLeft() { root.overviewLeft() }
                    function onNavbarRequested() { root.overviewUp() }
                    function onBackCollapsed() {
                        if (typeof root.backCollapsed === "function")
                            root.backCollapsed()
                    }
                }
                BackInterceptor {
                    stage: BackInterceptor.Inline
                    enabled: overviewText.expanded && overviewText.activeFocus
                    onBackRequested: event => {
                        overviewText.logic.handleKey(Qt.Key_Escape, 0)
                        event.accepted = true
                    }
                }
            }
            Item { width: 1; height: 8; visible: overviewText.visible }
        }

        // Only with lyrics.
        Loader {
            id: lyrics
            x: texts.x
            y: texts.height + 16
            width: texts.width
            active: root.withLyrics
            sourceComponent: LyricsPanel {
                objectName: "detailLyrics"
                height: implicitHeight
                text: root.withLyrics ? root.page.lyricsText : ""
            }
        }
    }
}
