import QtQuick
import TarvoTV
import TarvoTV.L10n

// "SyncPlay": the way to the groups, group watching and its button, and the
// drift correction with its thresholds in milliseconds.
SettingsCategoryPage {
    id: screen
    objectName: "syncPlaySettingsScreen"
    heading: L10n.tr.syncPlay
    initialItem: groupsTile

    SettingsSectionHeader { title: "Active Sessions" }
    SettingsListTile {
        id: groupsTile
        objectName: "openGroupsTile"
        title: L10n.tr.settingsOpenGroups
        subtitle: L10n.tr.settingsOpenGroupsSubtitle
        icon: "groups"
        tapAction: () => {
            if (screen.host)
                screen.host.closePanel()
            AppRouter.pushPage("SyncPlayScreen")
        }
    }

    SettingsSectionHeader { title: "SyncPlay Options" }
    SwitchPreferenceTile {
        key: "pref_syncplay_enabled"
        title: L10n.tr.settingsSyncplayEnabled
        subtitle: L10n.tr.settingsSyncplayEnabledSubtitle
        icon: "group_work"
    }
    SwitchPreferenceTile {
        key: "pref_show_syncplay_button"
        title: L10n.tr.settingsSyncplayButton
        subtitle: L10n.tr.settingsSyncplayButtonSubtitle
        icon: "smart_button"
    }
    SwitchPreferenceTile {
        key: "syncplay_advanced_correction_enabled"
        title: L10n.tr.settingsSyncplayAdvancedCorrection
        subtitle: L10n.tr.settingsSyncplayAdvancedCorrectionSubtitle
        icon: "tune"
    }
    SwitchPreferenceTile {
        key: "syncplay_enable_sync_correction"
        title: L10n.tr.settingsSyncplaySyncCorrection
        subtitle: L10n.tr.settingsSyncplaySyncCorrectionSubtitle
        icon: "sync"
    }
    SwitchPreferenceTile {
        key: "syncplay_use_speed_to_sync"
        title: L10n.tr.settingsSyncplaySpeedToSync
        subtitle: L10n.tr.settingsSyncplaySpeedToSyncSubtitle
        icon: "speed"
    }
    SwitchPreferenceTile {
        key: "syncplay_use_skip_to_sync"
        title: L10n.tr.settingsSyncplaySkipToSync
        subtitle: L10n.tr.settingsSyncplaySkipToSyncSubtitle
        icon: "fast_forward"
    }
    DoubleSliderTile {
        key: "syncplay_min_delay_speed_to_sync"
        title: L10n.tr.settingsSyncplayMinimumSpeedDelay
        icon: "timer"
        minimum: 0
        maximum: 5000
    }
    DoubleSliderTile {
        key: "syncplay_max_delay_speed_to_sync"
        title: L10n.tr.settingsSyncplayMaximumSpeedDelay
        icon: "timer"
        minimum: 0
        maximum: 15000
    }
    DoubleSliderTile {
        key: "syncplay_speed_to_sync_duration"
        title: L10n.tr.settingsSyncplaySpeedDuration
        icon: "av_timer"
        minimum: 100
        maximum: 5000
    }
    DoubleSliderTile {
        key: "syncplay_min_delay_skip_to_sync"
        title: L10n.tr.settingsSyncplayMinimumSkipDelay
        icon: "timer"
        minimum: 0
        maximum: 15000
    }
    DoubleSliderTile {
        key: "syncplay_extra_time_offset"
        title: L10n.tr.settingsSyncplayExtraOffset
        icon: "more_time"
        minimum: -2000
        maximum: 2000
    }
}
