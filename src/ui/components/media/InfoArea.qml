import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The panel above the home rows that describes the focused item: logo or
// title, the facts line (or a library's summary), ratings and the start of
// the overview. Its height is fixed, so moving focus never shifts the rows;
// it cross-fades from one item to the next.
Item {
    id: root
    // The focused item's fields (with "Id" and "ServerId"), or null.
    property var item: null
    readonly property bool compact: CardRules.isPhone()
    readonly property real uiScale: CardRules.uiScaleFactor(String(pref("pref_desktop_ui_scale") || "medium"))

    function pref(key) { return Preferences.revision >= 0 ? Preferences.value(key) : undefined }
    function key(it) { return it ? String(it.ServerId || "") + ":" + String(it.Id || "") : "" }

    width: parent ? parent.width : 0
    height: (compact ? 184 : 212) * uiScale

    // The outgoing and incoming content stacked at the top left.
    property Item shown: null
    onItemChanged: {
        const old = shown
        shown = item ? content.createObject(root, { item: item, opacity: 0 }) : null
        if (shown)
            shown.opacity = 1
        if (old) {
            old.opacity = 0
            old.destroyLater = true
        }
    }

    Component {
        id: content
        Item {
            id: panel
            property var item
            property bool destroyLater: false
            width: root.width
            height: root.height
            clip: true
            Behavior on opacity {
                NumberAnimation {
                    duration: 300
                    onRunningChanged: if (!running && panel.destroyLater) panel.destroy()
                }
            }

            InfoAreaState {
                id: infoState
                item: panel.item
                additionalRatings: root.pref("enableAdditionalRatings") === true
                episodeRatings: root.pref("enableAdditionalRatings") === true && root.pref("enableEpisodeRatings") === true
                                && String(root.pref("enabledRatings") || "").split(",").map(s => s.trim()).indexOf("tmdb") >= 0
                localeName: L10n.localeName
                logoWidth: root.compact ? 300 : 400
            }

            Column {
                width: parent.width
                Item {
                    width: parent.width
                    height: root.compact ? 40 : 50
                    ArtworkImage {
                        id: logo
                        objectName: "infoLogo"
                        visible: status === Image.Ready
                        width: parent.width
                        height: parent.height
                        active: infoState.logoUrl.length > 0
                        source: infoState.logoUrl
                        authorization: true
                        fillMode: Image.PreserveAspectFit
                        // At the start of the line, the right in a right-to-left layout.
                        horizontalAlignment: LayoutMirroring.enabled ? Image.AlignRight : Image.AlignLeft
                        maxDecodeWidth: root.compact ? 300 : 400
                    }
                    SoftShadowText {
                        objectName: "infoTitle"
                        blurred: true
                        visible: logo.status !== Image.Ready
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: infoState.title
                        horizontalAlignment: Text.AlignLeft // mirrored with the layout
                        elide: Text.ElideRight
                        color: "white"
                        font.family: Theme.text.headlineSmall.family || Theme.fontFamily || Qt.application.font.family
                        font.pixelSize: root.compact ? (Theme.text.titleLarge.size || 22) : (Theme.text.headlineSmall.size || 24)
                        font.weight: Font.Bold
                    }
                }
                Item { width: 1; height: root.compact ? 4 : 6 }
                Item {
                    width: parent.width
                    height: root.compact ? 22 : 24
                    clip: true
                    SimpleInfoRow {
                        objectName: "infoFacts"
                        width: parent.width
                        item: panel.item || ({})
                        showCommunityRating: !ratingsRow.visible
                        summary: infoState.summary
                    }
                }
                Item { width: 1; height: root.compact ? 6 : 8 }
                RatingsRow {
                    id: ratingsRow
                    objectName: "infoRatings"
                    visible: infoState.hasRatings
                    width: parent.width
                    ratings: infoState.externalRatings
                    communityRating: infoState.communityRating
                    criticRating: infoState.criticRating
                    enableAdditionalRatings: root.pref("enableAdditionalRatings") === true
                    enabledRatings: root.pref("enabledRatings") || "stars,imdb,tmdb,tomatoes,metacritic"
                    showRatingLabels: root.pref("showRatingLabels") !== false
                    showRatingBadges: root.pref("showRatingBadges") !== false
                }
                Item {
                    visible: overview.visible
                    width: 1
                    height: ratingsRow.visible ? (root.compact ? 12 : 14) : (root.compact ? 6 : 8)
                }
                SoftShadowText {
                    id: overview
                    blurred: true
                    objectName: "infoOverview"
                    visible: root.pref("pref_hide_home_media_description") !== true && text.length > 0
                    width: parent.width
                    textFormat: Text.PlainText
                    text: infoState.overview
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.family: Theme.text.bodyMedium.family || Theme.fontFamily || Qt.application.font.family
                    font.pixelSize: root.compact ? (Theme.text.bodySmall.size || 12) : (Theme.text.bodyMedium.size || 14)
                }
            }
        }
    }
}
