import QtQuick
import TarvoTV
import TarvoTV.L10n

// The player's secondary buttons: their order and which show, kept apart
// for each kind of device.
SettingsCategoryPage {
    id: screen
    objectName: "osdButtonsScreen"
    heading: L10n.tr.osdButtons

    SettingsNote { text: L10n.tr.osdButtonsSectionDescription }
    SettingsNote { text: L10n.tr.buttonOrderHint }
    ButtonLayoutList {
        objectName: "osdButtonList"
        layout: "osdButtons"
        entries: screen.category.osdButtonEntries()
    }
}
