pragma Singleton
import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The theme's values every media card draws with, worked out once for all
// the cards: a grid creating a row of cards reads them instead of each card
// evaluating the same theme expressions.
QtObject {
    readonly property real cardRadius: Theme.radius(Theme.borders.cardRadius.value)
    // The user's focus colour, which the screens give their cards (white
    // in the glass style).
    readonly property color ringColor: FocusTheme.appleStyleActive ? "white" : FocusEnvironment.focusColor
    readonly property string family: Theme.text.bodySmall.family || Theme.fontFamily || Qt.application.font.family
    readonly property int baseSize: Math.trunc(Theme.text.bodySmall.size) > 0 ? Math.trunc(Theme.text.bodySmall.size) : 12
    readonly property font titleFont: Qt.font({ family: family, pixelSize: baseSize + 1, weight: Font.Bold })
    readonly property font subtitleFont: Qt.font({ family: family, pixelSize: baseSize })
    // The title line's height includes the 6 above it.
    readonly property real titleLineHeight: 6 + CardRules.labelLineHeight(baseSize + 1)
    readonly property real subtitleLineHeight: CardRules.labelLineHeight(baseSize)
    readonly property color titleColor: Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface
    readonly property color subtitleColor: Theme.isNeonPulse ? Theme.colors.onSurface
                                                             : Theme.withOpacity(Theme.toolkit.onSurface, 0.6)
    // The metadata under an expanded card of a modern home row.
    readonly property color metadataColor: Theme.isNeonPulse ? Theme.colors.onSurface
                                                             : Theme.withOpacity(Theme.toolkit.onSurface, 180 / 255)
    // The artwork area's tone while an image loads, and behind a logo.
    readonly property color loadingTone: Theme.withOpacity(Theme.toolkit.surfaceContainerHighest, 0.2)
    readonly property color logoTone: Theme.toolkit.surfaceContainerHighest || Theme.toolkit.surface
    readonly property color placeholderStart: Theme.withOpacity(Theme.toolkit.primary, 0.25)
    readonly property color placeholderMiddle: Theme.withOpacity(Theme.toolkit.secondary, 0.05)
    readonly property color placeholderTitle: Theme.withOpacity(Theme.toolkit.onSurface, 0.5)
    // The request service's media-type badge.
    readonly property string movieBadgeText: L10n.tr.movie.toUpperCase()
    readonly property string seriesBadgeText: L10n.tr.series.toUpperCase()
    readonly property color movieBadgeColor: Theme.withOpacity(Theme.semantic.mediaTypeBadgeMovie, 0.85)
    readonly property color seriesBadgeColor: Theme.withOpacity(Theme.semantic.mediaTypeBadgeShow, 0.85)
    readonly property color typeBadgeTextColor: Theme.colors.onBadge
    readonly property real typeBadgeRadius: Theme.radius(4)
    readonly property font typeBadgeFont: Qt.font({ pixelSize: 10, weight: Font.DemiBold, letterSpacing: 0.8 })
}
