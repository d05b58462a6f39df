import QtQuick
import TarvoTV

// "/admin/settings/display": library display and the date added.
SettingsFormPage {
    objectName: "adminLibraryDisplayScreen"
    form: SettingsFormModel.Display
}
