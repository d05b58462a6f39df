import QtQuick
import TarvoTV

// An anime episode's markers (its kind, a recap, its audio) as pills after an
// optional leading part, or a "pending" pill while the plugin prepares the
// series. With a placement, pills show only while the plugin's placement is
// that one: a screen places one badge per position and the user's choice
// picks the one that shows them; the others show their leading part alone.
Item {
    id: root
    property string seriesId
    property string itemId
    property real scaleFactor: 1
    property real padding: 0
    property int placement: AnimeMarkerBadgeState.AnyPlacement
    // Filled pills with a shadow, for pills over artwork.
    property bool solid: false
    property Component leading: null
    readonly property alias pills: lookup.pills

    // One run's width: the leading part and the pills side by side.
    function naturalWidth() {
        let total = leadingLoader.item ? leadingLoader.item.implicitWidth : 0
        let count = leadingLoader.item ? 1 : 0
        for (let i = 0; i < pillRepeater.count; ++i) {
            const pill = pillRepeater.itemAt(i)
            if (pill) {
                total += pill.implicitWidth
                ++count
            }
        }
        return total + Math.max(0, count - 1) * flow.spacing
    }

    visible: leadingLoader.item !== null || lookup.pills.length > 0
    implicitWidth: visible ? naturalWidth() + 2 * padding : 0
    implicitHeight: visible ? flow.implicitHeight + 2 * padding : 0

    AnimeMarkerBadgeState {
        id: lookup
        seriesId: root.seriesId
        itemId: root.itemId
        placement: root.placement
    }
    Flow {
        id: flow
        x: root.padding
        y: root.padding
        width: Math.max(0, root.width - 2 * root.padding)
        spacing: 4 * root.scaleFactor
        Loader {
            id: leadingLoader
            active: root.leading !== null
            sourceComponent: root.leading
        }
        Repeater {
            id: pillRepeater
            model: lookup.pills
            AnimeMarkerPill {
                objectName: "animeMarkerPill"
                kind: modelData
                scaleFactor: root.scaleFactor
                // The pending pill is always outlined.
                solid: root.solid && modelData !== "pending"
            }
        }
    }
}
