import QtQuick
import TarvoTV

// The panel's own tiles on one page, driven by keys in the test.
Rectangle {
    id: root
    width: 1280
    height: 800
    color: "#20242c"

    property int colorChanges: 0
    property int shuffleChanges: 0
    property string browseAnswer: ""

    CleanSettingsTypography {
        width: 420
        height: parent.height
        Column {
            width: parent.width
            DoubleSliderTile {
                objectName: "delayTile"
                key: "player_volume"
                title: "Delay"
                icon: "timer"
                minimum: 0
                maximum: 5000
            }
            DoubleSliderTile {
                objectName: "offsetTile"
                key: "subtitles_offset_position"
                title: "Offset"
                icon: "timer"
                minimum: -2000
                maximum: 2000
            }
            NavbarColorPickerTile {
                onChange: () => root.colorChanges++
            }
            ShuffleContentTypePickerTile {
                onChange: () => root.shuffleChanges++
            }
            EditableStringPreferenceTile {
                objectName: "confPathTile"
                key: "custom_mpv_conf_path"
                title: "Configuration file"
                icon: "description"
                hintText: "Path"
                browseAction: () => root.browseAnswer
            }
            SettingsListTile {
                objectName: "plainTile"
                title: "Nothing to open"
                icon: "info"
            }
        }
    }
}
