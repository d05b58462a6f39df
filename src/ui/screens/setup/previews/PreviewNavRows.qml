import QtQuick
import TarvoTV

// The rows area of a navigation miniature: `topInset` free, then the home
// rows 24 apart (modern except on a phone), clipped at the bottom.
Item {
    id: root
    property var items: []
    property real topInset: 12
    clip: true
    PreviewHomeRows {
        y: root.topInset
        items: root.items
        modern: !(NavigationChrome.isPhone && !NavigationChrome.isTV)
        gapOverride: 24
    }
}
