import QtQuick
import TarvoTV

// A titled list of counts (the recap's top genres, directors, actors):
// a section heading over one dense row per count, in the order given.
Column {
    id: list
    property string title
    property var names: []
    property var counts: []
    width: parent ? parent.width : 360

    SettingsSectionHeader { title: list.title }
    Repeater {
        model: list.names.length
        StatRow {
            required property int index
            label: list.names[index]
            valueText: String(list.counts[index])
        }
    }
}
