import QtQuick
import TarvoTV

// "/admin/settings/playback": the server's transcoding settings.
SettingsFormPage {
    objectName: "adminPlaybackSettingsScreen"
    form: SettingsFormModel.Playback
}
