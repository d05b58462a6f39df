import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Video Playback Preferences": the player's behaviour, seek steps,
// trickplay thumbnails, decoding and HDR, and the limits sent to the server.
SettingsCategoryPage {
    id: screen
    objectName: "videoPlaybackScreen"
    heading: L10n.tr.settingsVideoPlaybackPreferences

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    readonly property var seconds: [
        { value: 0, label: L10n.tr.disabled }, { value: 5000, label: L10n.tr.fiveSeconds },
        { value: 10000, label: L10n.tr.tenSeconds }, { value: 15000, label: L10n.tr.fifteenSeconds },
        { value: 30000, label: L10n.tr.thirtySeconds }]
    readonly property var skipLengths: [
        { value: 1000, label: L10n.tr.settingsOneSecond }, { value: 3000, label: L10n.tr.settingsThreeSeconds },
        { value: 5000, label: L10n.tr.fiveSeconds }, { value: 10000, label: L10n.tr.tenSeconds },
        { value: 15000, label: L10n.tr.fifteenSeconds }, { value: 30000, label: L10n.tr.thirtySeconds },
        { value: 45000, label: L10n.tr.settingsFortyFiveSeconds }, { value: 60000, label: L10n.tr.settingsSixtySeconds }]

    SettingsSectionHeader { title: "Media Player Behavior" }
    SwitchPreferenceTile {
        key: "showDescriptionOnPause"
        title: L10n.tr.showDescriptionOnPause
        subtitle: L10n.tr.dimVideoShowOverview
        icon: "pause_circle"
    }
    EnumPreferenceTile {
        key: "player_zoom_mode"
        title: L10n.tr.playerZoomMode
        subtitle: L10n.tr.settingsPlayerZoomDescription
        icon: "aspect_ratio"
        labelFor: v => ({ fit: L10n.tr.fit, autoCrop: L10n.tr.autoCrop, stretch: L10n.tr.stretch })[v] || v
    }
    SwitchPreferenceTile {
        key: "crop_black_bars"
        title: L10n.tr.cropBlackBars
        subtitle: L10n.tr.settingsCropBlackBarsDescription
        icon: "crop"
    }
    SettingsListTile {
        objectName: "timeLayoutEntry"
        title: L10n.tr.playbackTimeDisplay
        subtitle: L10n.tr.settingsPlaybackTimeDisplayDescription
        icon: "schedule"
        tapAction: () => screen.open("playback-time", L10n.tr.playbackTimeDisplay)
    }
    EnumPreferenceTile {
        visible: screen.shows(SettingsRow.ScrollWheelAction)
        key: "desktop_scroll_wheel_action"
        title: L10n.tr.settingsScrollWheelAction
        subtitle: L10n.tr.settingsScrollWheelActionDescription
        icon: "mouse"
        labelFor: v => ({ off: L10n.tr.scrollWheelActionOff, seek: L10n.tr.scrollWheelActionSeek,
                          volume: L10n.tr.scrollWheelActionVolume })[v] || v
    }
    StringPickerPreferenceTile {
        key: "pref_resume_preroll"
        title: L10n.tr.resumeRewind
        subtitle: L10n.tr.settingsResumeRewindDescription
        icon: "replay"
        options: screen.seconds.map(o => ({ value: String(o.value / 1000), label: o.label }))
    }
    IntPickerPreferenceTile {
        key: "unpauseRewindDuration"
        title: L10n.tr.unpauseRewind
        subtitle: L10n.tr.settingsUnpauseRewindDescription
        icon: "replay_5"
        options: screen.seconds
    }
    IntPickerPreferenceTile {
        key: "skipBackLength"
        title: L10n.tr.skipBackLength
        subtitle: L10n.tr.settingsSkipBackLengthDescription
        icon: "fast_rewind"
        options: screen.skipLengths
    }
    IntPickerPreferenceTile {
        key: "skipForwardLength"
        title: L10n.tr.skipForwardLength
        subtitle: L10n.tr.settingsSkipForwardLengthDescription
        icon: "fast_forward"
        options: screen.skipLengths
    }
    SwitchPreferenceTile {
        key: "showChapterMarkers"
        title: L10n.tr.showChapterMarkers
        subtitle: L10n.tr.showChapterMarkersDescription
        icon: "bookmark_border"
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.OsdLockAndSwipe)
        key: "osdLockEnabled"
        title: L10n.tr.osdLockButton
        subtitle: L10n.tr.osdLockButtonDescription
        icon: "lock"
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.OsdLockAndSwipe)
        key: "playerSwipeGestures"
        title: L10n.tr.playerSwipeGestures
        subtitle: L10n.tr.playerSwipeGesturesDescription
        icon: "swipe"
    }
    SettingsListTile {
        title: L10n.tr.osdButtons
        subtitle: L10n.tr.osdButtonsDescription
        icon: "smart_button"
        tapAction: () => screen.open("osd-buttons", L10n.tr.osdButtons)
    }

    SettingsSectionHeader { title: L10n.tr.trickPlay }
    EnumPreferenceTile {
        objectName: "trickplayModeTile"
        key: "trickplay_mode"
        title: L10n.tr.trickPlay
        subtitle: L10n.tr.showPreviewThumbnailsWhenSeeking
        icon: "burst_mode"
        labelFor: v => ({ disabled: L10n.tr.disabled, single: L10n.tr.trickplayDisplayStyleSingle,
                          strip: L10n.tr.trickplayDisplayStyleStrip, full: L10n.tr.trickplayModeFull })[v] || v
    }
    TrickplaySettingsPreview { }
    SliderPreferenceTile {
        visible: screen.shows(SettingsRow.TrickplayDetails)
        key: "trickplay_preview_scale_percent"
        title: L10n.tr.trickplayPreviewScale
        icon: "photo_size_select_large"
        minimum: 10
        maximum: 100
        divisions: 18
        valueLabelFor: v => L10n.tr.format("seerrPercentValue", [v])
    }
    SliderPreferenceTile {
        visible: screen.shows(SettingsRow.TrickplayDetails)
        key: "trickplay_vertical_position_percent"
        title: L10n.tr.trickplayVerticalOffset
        icon: "vertical_align_center"
        minimum: 0
        maximum: 100
        divisions: 20
        valueLabelFor: v => L10n.tr.format("seerrPercentValue", [v])
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.TrickplayDetails)
        key: "trickplay_follow_scrub_position"
        title: L10n.tr.trickplayFollowScrubPosition
        subtitle: L10n.tr.trickplayFollowScrubPositionSubtitle
        icon: "timeline"
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.TrickplayDetails)
        key: "trickplay_pause_while_scrubbing"
        title: L10n.tr.trickplayPauseWhileScrubbing
        subtitle: L10n.tr.trickplayPauseWhileScrubbingSubtitle
        icon: "pause"
    }

    SettingsSectionHeader { title: "Decoding & Rendering" }
    SwitchPreferenceTile {
        key: "hardware_decoding"
        title: L10n.tr.hardwareDecoding
        subtitle: L10n.tr.hardwareDecodingSubtitle
        icon: "memory"
    }
    EnumPreferenceTile {
        key: "auto_hdr_switching_behavior"
        title: L10n.tr.autoHdrSwitching
        subtitle: L10n.tr.autoHdrSwitchingDescription
        icon: "hdr_auto"
        labelFor: v => ({ disabled: L10n.tr.disabled, whenFullscreen: L10n.tr.whenFullscreen,
                          always: L10n.tr.always })[v] || v
    }
    SwitchPreferenceTile {
        key: "native_hdr_output"
        title: L10n.tr.nativeHdrOutput
        subtitle: L10n.tr.nativeHdrOutputDescription
        icon: "hdr_on"
    }
    SwitchPreferenceTile {
        key: "pref_live_direct"
        title: L10n.tr.settingsLiveTvDirect
        subtitle: L10n.tr.settingsLiveTvDirectSubtitle
        icon: "live_tv"
    }

    SettingsSectionHeader { title: L10n.tr.transcodingLimits }
    StringPickerPreferenceTile {
        key: "pref_max_bitrate"
        title: L10n.tr.maxStreamingBitrate
        subtitle: L10n.tr.settingsMaxBitrateDescription
        icon: "speed"
        options: [{ value: "auto", label: L10n.tr.auto }].concat(
                     ["200", "120", "80", "40", "20", "10", "5", "2", "1"].map(v => ({ value: v, label: v + " Mbps" })))
    }
    EnumPreferenceTile {
        key: "pref_max_video_resolution"
        title: L10n.tr.maxResolution
        subtitle: L10n.tr.settingsMaxResolutionDescription
        icon: "high_quality"
        labelFor: v => ({ auto: L10n.tr.auto, res480p: "480p", res720p: "720p", res1080p: "1080p",
                          res2160p: "2160p (4K)" })[v] || v
    }
}
