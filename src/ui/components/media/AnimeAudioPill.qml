import QtQuick
import TarvoTV.L10n

// The audio kind of an anime item ("subbed", "dubbed", "subbedAndDubbed") as
// a marker pill; nothing for any other value.
MarkerPill {
    id: root
    property string kind
    readonly property var entry: ({
        "subbed": { text: L10n.tr.animeMarkerSubbed, color: "#1F6FEB" },
        "dubbed": { text: L10n.tr.animeMarkerDubbed, color: "#238636" },
        "subbedAndDubbed": { text: L10n.tr.animeMarkerSubbedAndDubbed, color: "#8957E5" }
    })[kind]
    visible: entry !== undefined
    label: entry ? entry.text : ""
    color: entry ? entry.color : "transparent"
    scaleFactor: 0.85
    solid: true
}
