import QtQuick
import TarvoTV

// "/admin/settings/streaming": the bitrate limit of remote clients.
SettingsFormPage {
    objectName: "adminStreamingScreen"
    form: SettingsFormModel.Streaming
}
