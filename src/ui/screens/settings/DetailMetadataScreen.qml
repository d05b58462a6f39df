import QtQuick
import TarvoTV
import TarvoTV.L10n

// The detail page's metadata row: which items show and in what order.
SettingsCategoryPage {
    id: screen
    objectName: "detailMetadataScreen"
    heading: L10n.tr.detailMetadata

    SettingsNote { text: L10n.tr.detailMetadataSectionDescription }
    SettingsNote { text: L10n.tr.buttonOrderHint }
    ButtonLayoutList {
        objectName: "detailMetadataList"
        layout: "detailMetadata"
        entries: screen.category.detailMetadataEntries()
    }
}
