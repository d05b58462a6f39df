import QtQuick
import TarvoTV.Design

// Three layout slots: TV, an optional wide one, and the default.
Item {
    id: root
    property Component tv
    property Component wide
    property Component compact
    property real wideFrom: 600

    Loader {
        anchors.fill: parent
        sourceComponent: Theme.isTV ? (root.tv || root.compact)
                       : (root.wide && root.width >= root.wideFrom) ? root.wide : root.compact
    }
}
