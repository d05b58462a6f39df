import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Per Row Image Type": each enabled home row with its cards' image type
// (poster, thumbnail or banner), chosen in a picker and kept per user on
// this device.
SettingsCategoryPage {
    id: screen
    objectName: "rowImageTypesScreen"
    heading: L10n.tr.perRowImageType
    initialItem: perRowTile

    HomeRowImageTypesScreenModel { id: imageTypes }

    SettingsSectionHeader { title: L10n.tr.adminLibrarySectionImages }
    SettingsListTile {
        id: perRowTile
        objectName: "perRowSettingsTile"
        width: parent ? parent.width : 0
        icon: "stream"
        title: L10n.tr.perRowSettings
    }
    Repeater {
        model: imageTypes.rows
        delegate: SettingsListTile {
            id: rowTile
            required property string sectionType
            required property string label
            required property string imageType
            required property string imageLabel
            objectName: "rowImageTile " + sectionType
            width: parent ? parent.width : 0
            icon: "image"
            title: label
            subtitle: imageLabel
            tapAction: () => picker.show(L10n.tr.imageType, imageTypes.imageTypes(), rowTile.imageType,
                                         v => imageTypes.imageTypeLabel(v), null,
                                         v => imageTypes.setImageType(rowTile.sectionType, v))
            SettingsPickerOpener { id: picker; tile: rowTile }
        }
    }
}
