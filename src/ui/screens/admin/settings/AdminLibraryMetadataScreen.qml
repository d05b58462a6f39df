import QtQuick
import TarvoTV

// "/admin/settings/metadata": the metadata defaults every library inherits.
SettingsFormPage {
    objectName: "adminLibraryMetadataScreen"
    form: SettingsFormModel.Metadata
}
