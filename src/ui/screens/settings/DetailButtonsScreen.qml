import QtQuick
import TarvoTV
import TarvoTV.L10n

// The detail page's action buttons: which show and in what order, kept
// apart for each kind of device. Play is always first; locked ones stay.
SettingsCategoryPage {
    id: screen
    objectName: "detailButtonsScreen"
    heading: L10n.tr.detailButtons

    SettingsNote { text: L10n.tr.detailButtonsSectionDescription }
    SettingsNote { text: L10n.tr.buttonOrderHint }
    ButtonLayoutList {
        objectName: "detailButtonList"
        layout: "detailButtons"
        entries: screen.category.detailButtonEntries()
    }
}
