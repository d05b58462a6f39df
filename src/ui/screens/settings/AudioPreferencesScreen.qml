import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Audio Preferences": night mode, the audio track's languages, output
// (passthrough and stereo downmix), the passthrough switches in manual mode,
// channel and fallback-codec limits, and what this device decodes.
SettingsCategoryPage {
    id: screen
    objectName: "audioPreferencesScreen"
    heading: L10n.tr.settingsAudioPreferences

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    function codecLabel(v) {
        return ({ auto: L10n.tr.settingsAudioFallbackCodecAuto, aac: L10n.tr.settingsAudioFallbackCodecAac,
                  ac3: L10n.tr.settingsAudioFallbackCodecAc3, eac3: L10n.tr.settingsAudioFallbackCodecEac3,
                  mp3: L10n.tr.settingsAudioFallbackCodecMp3, opus: L10n.tr.settingsAudioFallbackCodecOpus,
                  flac: L10n.tr.settingsAudioFallbackCodecFlac })[v] || v
    }

    SettingsSectionHeader { title: L10n.tr.mediaPlayerBehavior }
    SwitchPreferenceTile {
        objectName: "nightModeTile"
        key: "audio_night_mode"
        title: L10n.tr.nightMode
        subtitle: L10n.tr.compressDynamicRange
        icon: "nights_stay"
    }

    SettingsSectionHeader { title: "Audio Stream" }
    StringPickerPreferenceTile {
        key: "pref_audio_language"
        title: L10n.tr.defaultAudioLanguage
        icon: "language"
        options: screen.category.audioLanguageOptions(false)
    }
    StringPickerPreferenceTile {
        key: "pref_fallback_audio_language"
        title: L10n.tr.fallbackAudioLanguage
        icon: "translate"
        options: screen.category.audioLanguageOptions(true)
    }
    SwitchPreferenceTile {
        key: "pref_prefer_default_audio_track"
        title: L10n.tr.preferDefaultAudioTrack
        subtitle: L10n.tr.preferDefaultAudioTrackDescription
        icon: "record_voice_over"
    }
    SwitchPreferenceTile {
        key: "pref_prefer_audio_description"
        title: L10n.tr.preferAudioDescription
        subtitle: L10n.tr.preferAudioDescriptionDescription
        icon: "hearing"
    }

    SettingsSectionHeader { title: "Audio Output" }
    EnumPreferenceTile {
        objectName: "passthroughModeTile"
        key: "pref_audio_passthrough_mode"
        title: L10n.tr.settingsAudioPassthroughMode
        subtitle: L10n.tr.settingsAudioPassthroughModeDescription
        icon: "settings_input_hdmi"
        offeredValues: screen.category.passthroughModes()
        labelFor: v => ({ disabled: L10n.tr.disabled, auto: L10n.tr.auto, manual: L10n.tr.manual })[v] || v
        pickerLabelFor: v => ({ disabled: L10n.tr.settingsAudioPassthroughModeDisabled,
                                auto: L10n.tr.settingsAudioPassthroughModeAuto,
                                manual: L10n.tr.settingsAudioPassthroughModeManual })[v] || v
        onValue: v => screen.category.applyPassthroughMode(v)
    }
    SwitchPreferenceTile {
        objectName: "downmixTile"
        key: "pref_downmix_to_stereo"
        title: L10n.tr.downmixToStereo
        subtitle: L10n.tr.settingsDownmixToStereoDescription
        icon: "speaker"
    }

    SettingsSectionHeader { visible: screen.shows(SettingsRow.PassthroughSection); title: "Passthrough Settings" }
    Repeater {
        model: screen.shows(SettingsRow.PassthroughSection) ? [
            { key: "pref_passthrough_ac3", title: L10n.tr.ac3Passthrough, subtitle: L10n.tr.settingsBitstreamAc3ToExternalDecoder },
            { key: "pref_passthrough_eac3", title: L10n.tr.settingsAudioEac3Passthrough, subtitle: L10n.tr.settingsAudioEac3IncludesAtmos },
            { key: "pref_passthrough_dts_core", title: L10n.tr.settingsAudioDtsCorePassthrough, subtitle: L10n.tr.enableDtsPassthrough },
            { key: "pref_passthrough_dts_hd", title: L10n.tr.settingsAudioDtsHdPassthrough, subtitle: L10n.tr.settingsAudioDtsHdIncludesDtsX },
            { key: "pref_passthrough_truehd", title: L10n.tr.settingsAudioTrueHdPassthrough, subtitle: L10n.tr.settingsAudioTrueHdIncludesAtmos }
        ] : []
        delegate: SwitchPreferenceTile {
            required property var modelData
            objectName: "passthrough_" + modelData.key
            key: modelData.key
            title: modelData.title
            subtitle: modelData.subtitle
            icon: "surround_sound"
        }
    }

    SettingsSectionHeader { title: "Advanced" }
    IntPickerPreferenceTile {
        key: "pref_max_audio_channels"
        title: L10n.tr.settingsMaxAudioChannels
        subtitle: L10n.tr.settingsMaxAudioChannelsDescription
        icon: "graphic_eq"
        options: [
            { value: 0, label: L10n.tr.autoDetect, pickerLabel: L10n.tr.settingsMaxAudioChannelsAuto },
            { value: 1, label: L10n.tr.settingsMaxAudioChannelsMono },
            { value: 2, label: L10n.tr.settingsMaxAudioChannelsStereo },
            { value: 3, label: L10n.tr.settingsMaxAudioChannels3_0 },
            { value: 4, label: L10n.tr.settingsMaxAudioChannels4_0 },
            { value: 5, label: L10n.tr.settingsMaxAudioChannels5_0 },
            { value: 6, label: L10n.tr.settingsMaxAudioChannels5_1 },
            { value: 7, label: L10n.tr.settingsMaxAudioChannels6_1 },
            { value: 8, label: L10n.tr.settingsMaxAudioChannels7_1 }]
    }
    EnumPreferenceTile {
        key: "audio_fallback_codec"
        title: L10n.tr.settingsAudioFallbackCodec
        subtitle: L10n.tr.settingsAudioFallbackCodecDescription
        icon: "music_note"
        labelFor: v => v === "auto" ? L10n.tr.autoDetect : screen.codecLabel(v)
        pickerLabelFor: v => screen.codecLabel(v)
    }

    SettingsSectionHeader { title: L10n.tr.settingsDetectedAudioCapabilities }
    SettingsListTile {
        title: L10n.tr.locallyDecodedCodecs
        subtitle: "AAC, AC3, EAC3, DTS, DTS-HD, TrueHD, FLAC"
        icon: "check_circle"
    }
    SettingsListTile {
        objectName: "transcodeTargetsRow"
        title: L10n.tr.transcodeTargetCodecs
        subtitle: screen.rev >= 0 ? screen.category.transcodeTargetCodecs() : ""
        icon: "transform"
    }
}
