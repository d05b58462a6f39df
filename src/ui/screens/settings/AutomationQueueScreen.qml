import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Automation & Queue": pre-rolls, what the player does in each kind of
// segment, the skip prompt's countdown, next up and the still-watching
// prompt. A row shows only when its setting can take effect.
SettingsCategoryPage {
    id: screen
    objectName: "automationQueueScreen"
    heading: L10n.tr.settingsAutomationAndQueue

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }

    SettingsSectionHeader { title: L10n.tr.playbackEnhancements }
    SwitchPreferenceTile {
        key: "pref_enable_cinema_mode"
        title: L10n.tr.settingsCinemaMode
        subtitle: L10n.tr.settingsCinemaModeSubtitle
        icon: "theaters"
    }
    SwitchPreferenceTile {
        key: "pref_enable_cinema_mode_episodes"
        title: L10n.tr.settingsCinemaModeEpisodes
        subtitle: L10n.tr.settingsCinemaModeEpisodesSubtitle
        icon: "tv"
    }
    Repeater {
        model: [{ type: "intro", name: "Intro" }, { type: "recap", name: "Recap" }, { type: "preview", name: "Preview" },
                { type: "commercial", name: "Commercial" }, { type: "outro", name: "Outro" }]
        delegate: StringPickerPreferenceTile {
            required property var modelData
            objectName: "segmentAction_" + modelData.type
            key: "media_segment_actions"
            title: L10n.tr.format("settingsMediaSegmentTypeAction", [modelData.name])
            icon: "skip_next"
            // Fresh choices whenever the stored text changes.
            options: screen.rev >= 0 ? screen.category.segmentActionOptions(modelData.type) : []
            // Every row reads the text again after any row wrote it.
            Connections {
                target: screen
                function onRevChanged() {
                    binding.key = ""
                    binding.key = "media_segment_actions"
                }
            }
        }
    }
    EnumPreferenceTile {
        visible: screen.shows(SettingsRow.SegmentCountdown)
        key: "pref_media_segment_countdown"
        title: L10n.tr.settingsMediaSegmentCountdown
        icon: "timer"
        labelFor: v => ({ progressBar: L10n.tr.settingsProgressBar, timer: L10n.tr.settingsTimer,
                          both: L10n.tr.settingsBoth, none: L10n.tr.settingsNone })[v] || v
    }
    EnumPreferenceTile {
        visible: screen.shows(SettingsRow.SegmentAutoHide)
        key: "pref_media_segment_auto_hide"
        title: L10n.tr.settingsSkipButtonAutoHide
        subtitle: L10n.tr.settingsSkipButtonAutoHideDescription
        icon: "visibility_off"
        labelFor: v => v === "s5" ? L10n.tr.format("secondsValue", [5])
                       : v === "s10" ? L10n.tr.format("secondsValue", [10]) : L10n.tr.off
    }

    SettingsSectionHeader { title: L10n.tr.automaticQueuing }
    SettingsListTile {
        title: L10n.tr.mediaQueuing
        subtitle: L10n.tr.alwaysOn
        icon: "queue_music"
    }
    SwitchPreferenceTile {
        key: "pref_autoplay_next_episode"
        title: L10n.tr.autoplayNextEpisode
        subtitle: L10n.tr.autoplayNextEpisodeSubtitle
        icon: "skip_next"
    }
    EnumPreferenceTile {
        key: "next_up_behavior"
        title: L10n.tr.nextUpDisplay
        subtitle: L10n.tr.settingsNextUpDisplayDescription
        icon: "upcoming"
        labelFor: v => ({ extended: L10n.tr.extended, minimal: L10n.tr.minimal, disabled: L10n.tr.disabled })[v] || v
    }
    SliderPreferenceTile {
        visible: screen.shows(SettingsRow.NextUpTimeout)
        key: "next_up_timeout"
        title: L10n.tr.nextUpTimeout
        icon: "hourglass_bottom"
        minimum: 0
        maximum: 30000
        divisions: 30
        valueLabelFor: v => L10n.tr.format("secondsValue", [Math.round(v / 1000)])
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.ReplaceSkipOutro)
        key: "replace_skip_outro_with_next_up"
        title: L10n.tr.replaceSkipOutroWithNextUpDisplay
        subtitle: L10n.tr.replaceSkipOutroWithNextUpDisplaySubtitle
        icon: "swap_horiz"
    }
    EnumPreferenceTile {
        key: "enable_still_watching"
        title: L10n.tr.stillWatchingPrompt
        subtitle: "Prompt to Continue Watching after X consecutive episodes."
        icon: "help_outline"
        labelFor: v => ({ short_: "2 episodes", medium: "3 episodes", long_: "5 episodes", veryLong: "8 episodes",
                          disabled: "Off" })[v] || v
    }
}
