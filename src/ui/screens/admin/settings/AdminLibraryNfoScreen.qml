import QtQuick
import TarvoTV

// "/admin/settings/nfo": the NFO files' settings.
SettingsFormPage {
    objectName: "adminLibraryNfoScreen"
    form: SettingsFormModel.Nfo
}
