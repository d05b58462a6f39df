import QtQuick
import TarvoTV

// A settings page in the side panel, driven by keys in the test.
Rectangle {
    id: root
    width: 1280
    height: 800
    color: "#20242c"

    property alias panel: panel
    // Mirrored as the application's window mirrors its pages.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // Wide coloured bands behind the panel: a see-through panel shows them.
    Row {
        anchors.fill: parent
        Repeater {
            model: ["#20242c", "#c0392b", "#2c7be5", "#f1c40f", "#16a085", "#8e44ad", "#e67e22", "#ecf0f1",
                    "#2c3e50", "#d35400", "#27ae60", "#c0392b", "#2980b9", "#f39c12", "#1abc9c", "#9b59b6"]
            Rectangle { width: root.width / 16; height: root.height; color: modelData }
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        x: 40
        text: "Home screen behind the settings panel"
        color: "white"
        font.pixelSize: 28
    }

    Component {
        id: playbackPage
        CleanSettingsTypography {
            Flickable {
                objectName: "playbackPage"
                anchors.fill: parent
                contentHeight: column.height
                clip: true
                Column {
                    id: column
                    width: parent.width
                    SettingsSectionHeader { title: "PLAYBACK" }
                    SwitchPreferenceTile {
                        objectName: "hardwareDecodingTile"
                        key: "hardware_decoding"
                        title: "Hardware decoding"
                        subtitle: "Decode video on the graphics card"
                        icon: "settings"
                    }
                    EnumPreferenceTile {
                        key: "pref_subtitle_mode"
                        title: "Subtitle mode"
                        icon: "subtitles"
                        labelFor: value => ({ flagged: "Default", always: "Always", foreign: "Foreign audio",
                                              forced: "Forced only", none: "None" })[value]
                    }
                    SliderPreferenceTile {
                        objectName: "volumeTile"
                        key: "themeMusicVolume"
                        title: "Theme music volume"
                        icon: "music_note"
                        minimum: 0
                        maximum: 100
                        divisions: 20
                        valueLabelFor: value => value + " %"
                    }
                    StringPickerPreferenceTile {
                        objectName: "mediaBarTile"
                        key: "mediaBarMode"
                        title: "Media bar style"
                        icon: "view_agenda"
                        options: [{ value: "velkora", label: "Velkora" }, { value: "gallery", label: "Gallery" },
                                  { value: "banner", label: "Banner" }, { value: "off", label: "Off" }]
                    }
                    IntPickerPreferenceTile {
                        objectName: "skipTile"
                        key: "skipForwardLength"
                        title: "Skip forward"
                        icon: "fast_forward"
                        options: [{ value: 10000, label: "10 s" }, { value: 30000, label: "30 s" },
                                  { value: 60000, label: "1 min", pickerLabel: "One minute" }]
                    }
                    SettingsSectionHeader { title: "DETAILS" }
                    ButtonLayoutList {
                        objectName: "metadataList"
                        layout: "detailMetadata"
                        entries: [{ id: "year", title: "Year", icon: "event" },
                                  { id: "genres", title: "Genres", icon: "category" },
                                  { id: "status", title: "Status", icon: "info", toggleable: false }]
                    }
                }
            }
        }
    }

    Component {
        id: secondPage
        CleanSettingsTypography {
            Column {
                objectName: "secondPage"
                anchors.left: parent.left
                anchors.right: parent.right
                SettingsSectionHeader { title: "MORE" }
                SwitchPreferenceTile {
                    objectName: "cropTile"
                    key: "crop_black_bars"
                    title: "Crop black bars"
                    inverted: true
                }
            }
        }
    }

    // One tile of each kind: a switch, the two sliders, a swatch, a check
    // box and a row that opens a page.
    Component {
        id: tileKindsPage
        CleanSettingsTypography {
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                SwitchPreferenceTile {
                    objectName: "kindSwitch"
                    key: "hardware_decoding"
                    title: "Hardware decoding"
                    icon: "settings"
                }
                SliderPreferenceTile {
                    objectName: "kindSlider"
                    key: "themeMusicVolume"
                    title: "Theme music volume"
                    icon: "music_note"
                    minimum: 0
                    maximum: 100
                    divisions: 20
                }
                DoubleSliderTile {
                    objectName: "kindDoubleSlider"
                    key: "player_volume"
                    title: "Delay"
                    icon: "timer"
                    minimum: 0
                    maximum: 5000
                }
                NavbarColorPickerTile { }
                ParentalRatingTile {
                    rating: "PG-13"
                    blocked: true
                }
                SettingsListTile {
                    objectName: "kindOpener"
                    title: "Subtitles"
                    icon: "subtitles"
                    tapAction: () => {}
                }
            }
        }
    }
    // A page of the window itself, as the phone layout shows settings pages.
    Loader {
        id: windowPage
        objectName: "windowPage"
        anchors.left: parent.left
        width: 412
        height: parent.height
        active: false
        sourceComponent: tileKindsPage
    }

    SettingsPanel {
        id: panel
        objectName: "settingsPanel"
    }

    function openSettings() { panel.openWith(playbackPage, true) }
    function openTileKinds(inPanel) {
        if (inPanel)
            panel.openWith(tileKindsPage, false)
        else
            windowPage.active = true
    }
    function openSecondPage() { panel.pushSettingsScreen(secondPage) }
}
