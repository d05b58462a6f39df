import QtQuick
import TarvoTV

// "/admin/settings/resume": when an item counts as partly or fully played.
SettingsFormPage {
    objectName: "adminResumeSettingsScreen"
    form: SettingsFormModel.Resume
}
