import QtQuick
import TarvoTV
import TarvoTV.Design

// The modern hero's facts: one wrapping row of texts, the runtime with its
// clock mark, the series status as a coloured badge and the request
// service's status as pills, a "·" between two entries (drawn as one item).
ModernFactsRowItem {
    fontSize: Theme.text.bodyMedium.size || 14
    statusFontSize: Theme.text.labelSmall.size || 11
    factColor: Theme.withOpacity(Theme.colors.onBackground, 0.75)
    accentColor: Theme.colors.accent
    height: count > 0 ? implicitHeight : 0
}
