import QtQuick
import TarvoTV

// "/admin/settings/networking": the server's network settings.
SettingsFormPage {
    objectName: "adminNetworkingScreen"
    form: SettingsFormModel.Networking
}
