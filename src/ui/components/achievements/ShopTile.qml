import QtQuick
import TarvoTV
import TarvoTV.L10n

// A power-up offer of the shop: storefront icon, name (with " ×N" for a
// pack), description, price. An offer the score does not cover is disabled:
// dimmed, out of the keys' way and not tappable. Buying is offered while
// `buyable` (affordable, and no purchase runs).
AchievementRow {
    id: tile
    property string type
    property int bundleSize: 1
    property int priceScore: 0
    property bool affordable: false
    property bool buyable: affordable
    // function(), run to buy.
    property var buy: null
    readonly property color accent: AchievementKit.hueOn(FocusTheme.accent, inverted)

    enabled: affordable
    opacity: affordable ? 1 : 0.45
    action: buyable ? buy : null
    title: AchievementKit.shopTitle(type, bundleSize)
    threeLine: true
    Accessible.description: price.text

    leading: Component { TileIcon { iconKey: "storefront"; iconColor: tile.accent; inverted: tile.inverted } }
    subtitle: Component {
        Text {
            textFormat: Text.PlainText
            text: AchievementKit.powerUpBody(tile.type)
            visible: text.length > 0
            font.pixelSize: 13
            wrapMode: Text.Wrap
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
    trailing: Component {
        Text {
            textFormat: Text.PlainText
            text: price.text
            font.pixelSize: 12
            color: tile.affordable ? tile.accent : AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
    Text { id: price; visible: false; textFormat: Text.PlainText; text: L10n.tr.format("achievementsScore", [tile.priceScore]) }
}
