import QtQuick
import TarvoTV
import TarvoTV.Design

// A media bar of a miniature: over the whole canvas on TV and desktop; on a
// phone in a full-width box `barFraction` of the height, classic rows below.
Item {
    id: screen
    property var items: []
    property bool phone: false
    property real barFraction: 0.55
    property Component bar

    Loader {
        id: barLoader
        width: parent.width
        height: screen.phone ? parent.height * screen.barFraction : parent.height
        clip: true
        sourceComponent: screen.bar
        onLoaded: item.items = Qt.binding(() => screen.items)
    }
    Item {
        visible: screen.phone
        y: barLoader.height
        width: parent.width
        height: parent.height - y
        clip: true
        Loader {
            width: parent.width
            active: screen.phone
            sourceComponent: PreviewHomeRows { items: screen.items; modern: false }
        }
    }
}
