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
            EnumPreferenceTile {
                objectName: "enumTile"
                key: "pref_watched_indicator_behavior"
                title: "Watched indicators"
                icon: "check_circle"
                labelFor: v => ({ always: "Always", hideUnwatched: "Hide unwatched", episodesOnly: "Episodes only",
                                  never: "Never" })[v] || v
            }
            StringPickerPreferenceTile {
                objectName: "stringTile"
                key: "mediaBarMode"
                title: "Media bar style"
                icon: "view_agenda"
                options: [{ value: "velkora", label: "Velkora" }, { value: "gallery", label: "Gallery" },
                          { value: "banner", label: "Banner" }, { value: "off", label: "Off" }]
            }
            IntPickerPreferenceTile {
                objectName: "intTile"
                key: "skipForwardLength"
                title: "Skip forward"
                icon: "fast_forward"
                options: [{ value: 10000, label: "10 s" }, { value: 30000, label: "30 s" },
                          { value: 60000, label: "1 min", pickerLabel: "One minute" }]
            }
            SettingsListTile {
                objectName: "plainTile"
                title: "Nothing to open"
                icon: "info"
            }
        }
    }
}
