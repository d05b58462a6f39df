import QtQuick
import TarvoTV

// "/admin/settings/trickplay": how trickplay images are made.
SettingsFormPage {
    objectName: "adminTrickplayScreen"
    form: SettingsFormModel.Trickplay
}
