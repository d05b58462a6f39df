import QtQuick
import TarvoTV
import TarvoTV.Design

// A hero or banner card of a miniature with the home rows below it: modern
// rows on TV and desktop, classic ones on a phone.
Column {
    id: screen
    property var items: []
    property bool phone: false
    property Component card

    Loader {
        id: cardLoader
        width: parent.width
        sourceComponent: screen.card
        onLoaded: item.items = Qt.binding(() => screen.items)
    }
    Item {
        width: parent.width
        height: screen.height - cardLoader.height
        clip: true
        PreviewHomeRows { items: screen.items; modern: !screen.phone }
    }
}
