import QtQuick
import TarvoTV

// "/admin/settings": the server's general settings.
SettingsFormPage {
    objectName: "adminGeneralSettingsScreen"
    form: SettingsFormModel.General
}
