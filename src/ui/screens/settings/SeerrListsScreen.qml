import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Seerr Lists": a switch per discovery row of the request service. Each
// change stores every row and brings home's sections in line.
SettingsCategoryPage {
    id: screen
    objectName: "seerrListsScreen"
    heading: "Seerr Lists"

    SettingsScreenActions { id: actions }

    SettingsSectionHeader { title: "Seerr Home Page Rows" }
    // One delegate per row for the screen's life: a change keeps the focus.
    Repeater {
        model: actions.seerrRows.length
        delegate: SettingsListTile {
            id: row
            required property int index
            readonly property var entry: actions.seerrRows[index]
            objectName: "seerrRow_" + index
            title: entry.title
            icon: "list"
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: entry.enabled
            tapAction: () => actions.setSeerrRowEnabled(row.index, !row.entry.enabled)
            trailing: Component {
                SettingsSwitchKnob { checked: row.entry.enabled; focused: row.focusVisible }
            }
        }
    }
}
