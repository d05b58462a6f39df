import QtQuick
import TarvoTV
import TarvoTV.L10n

// The equipped badges: a "Showcase" heading over one row of tiles, each
// (available − 32 − (n − 1) × 12) ÷ n wide clamped to 56..84, an avatar in
// the rarity colour over the title; the row scrolls when the tiles would be
// narrower than 56.
Column {
    id: strip
    // Parallel lists: the badges' icon names, rarities and titles.
    property var icons: []
    property var rarities: []
    property var titles: []
    readonly property int count: titles.length
    readonly property real tileWidth: AchievementKit.showcaseTileWidth(width, count)
    readonly property real avatarRadius: AchievementKit.showcaseAvatarRadius(tileWidth)
    readonly property bool scrolls: AchievementKit.showcaseScrolls(width, count)

    width: parent ? parent.width : 400

    SettingsSectionHeader { title: L10n.tr.achievementsShowcase }
    Flickable {
        objectName: "showcaseRow"
        width: strip.width
        height: tiles.implicitHeight
        contentWidth: tiles.implicitWidth + 32
        interactive: strip.scrolls
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: tiles
            x: 16
            spacing: 12
            Repeater {
                model: strip.count
                Column {
                    required property int index
                    readonly property color rarity: AchievementKit.rarityColor(strip.rarities[index] || "")
                    width: strip.tileWidth
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: strip.titles[index]
                    TileIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        avatarRadius: strip.avatarRadius
                        name: strip.icons[index] || ""
                        iconColor: parent.rarity
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: strip.titles[index]
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: FocusTheme.onSurface
                    }
                }
            }
        }
    }
    Item { width: 1; height: 8 }
}
