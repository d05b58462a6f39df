import QtQuick
import TarvoTV

// The audio kind of an anime season as a solid pill, once the series'
// markers are known; nothing before that or without one.
Item {
    id: root
    property string seriesId
    property string seasonId
    property real scaleFactor: 0.85

    visible: lookup.audio.length > 0
    implicitWidth: visible ? pill.implicitWidth : 0
    implicitHeight: visible ? pill.implicitHeight : 0
    width: implicitWidth
    height: implicitHeight

    AnimeAudioBadgeState {
        id: lookup
        seriesId: root.seriesId
        seasonId: root.seasonId
    }
    AnimeMarkerPill {
        id: pill
        objectName: "animeSeasonAudioPill"
        kind: lookup.audio
        scaleFactor: root.scaleFactor
        solid: true
    }
}
