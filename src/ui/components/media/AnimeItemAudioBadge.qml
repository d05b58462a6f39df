import QtQuick
import TarvoTV

// The audio kind of an anime item as a solid pill, once the companion plugin
// has told it; nothing before that or without one.
Item {
    id: root
    property string itemId
    property real scaleFactor: 0.85
    property real padding: 0

    visible: lookup.audio.length > 0
    implicitWidth: visible ? pill.implicitWidth + 2 * padding : 0
    implicitHeight: visible ? pill.implicitHeight + 2 * padding : 0
    width: implicitWidth
    height: implicitHeight

    AnimeAudioBadgeState {
        id: lookup
        itemId: root.itemId
    }
    AnimeMarkerPill {
        id: pill
        objectName: "animeItemAudioPill"
        x: root.padding
        y: root.padding
        kind: lookup.audio
        scaleFactor: root.scaleFactor
        solid: true
    }
}
