import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Subtitle Preferences": when subtitles switch on, the languages preferred,
// hearing-impaired tracks, the way into the subtitle style, and direct play
// of picture-based and styled subtitles. With the mode none only the first
// section shows; the values behind the others stay stored.
SettingsCategoryPage {
    id: screen
    objectName: "subtitleSettingsScreen"
    heading: L10n.tr.subtitlePreferences

    SubtitleSettingsScreenModel { id: subtitles }

    readonly property bool streamShown: subtitles.streamSectionsShown

    SettingsSectionHeader { title: L10n.tr.general }
    EnumPreferenceTile {
        objectName: "subtitleModeTile"
        key: "pref_subtitle_mode"
        title: L10n.tr.subtitleMode
        icon: "subtitles"
        labelFor: v => ({ flagged: L10n.tr.subtitleModeFlagged, always: L10n.tr.subtitleModeAlways,
                          foreign: L10n.tr.subtitleModeForeign, forced: L10n.tr.subtitleModeForced,
                          none: L10n.tr.none })[v] || v
        optionSubtitleFor: v => ({ flagged: L10n.tr.subtitleModeFlaggedDescription,
                                   always: L10n.tr.subtitleModeAlwaysDescription,
                                   foreign: L10n.tr.subtitleModeForeignDescription,
                                   forced: L10n.tr.subtitleModeForcedDescription,
                                   none: L10n.tr.subtitleModeNoneDescription })[v] || ""
    }

    SettingsSectionHeader { visible: screen.streamShown; title: L10n.tr.subtitleStream }
    StringPickerPreferenceTile {
        objectName: "defaultSubtitleLanguageTile"
        visible: screen.streamShown
        key: "pref_subtitle_language"
        title: L10n.tr.defaultSubtitleLanguage
        icon: "language"
        options: subtitles.languageOptions
    }
    StringPickerPreferenceTile {
        objectName: "fallbackSubtitleLanguageTile"
        visible: screen.streamShown
        key: "pref_fallback_subtitle_language"
        title: L10n.tr.fallbackSubtitleLanguage
        icon: "language"
        options: subtitles.languageOptions
    }
    SwitchPreferenceTile {
        visible: screen.streamShown
        key: "prefer_sdh_subtitles"
        title: L10n.tr.preferSdhSubtitles
        subtitle: L10n.tr.preferSdhSubtitlesSubtitle
        icon: "hearing"
    }

    SettingsSectionHeader { visible: screen.streamShown; title: L10n.tr.subtitleCustomization }
    SettingsNote {
        visible: screen.streamShown
        text: L10n.tr.subtitleStyleDescription
    }
    SettingsListTile {
        id: styleRow
        objectName: "subtitleCustomizationTile"
        visible: screen.streamShown
        property bool opened: false
        icon: "style"
        title: L10n.tr.subtitleCustomization
        subtitle: L10n.tr.subtitleCustomizationDescription
        tapAction: () => {
            if (styleRow.opened)
                return
            styleRow.opened = true
            screen.open("subtitle-style", L10n.tr.subtitleCustomization)
            Qt.callLater(() => styleRow.opened = false)
        }
    }

    SettingsSectionHeader { visible: screen.streamShown; title: L10n.tr.subtitleRendering }
    SwitchPreferenceTile {
        visible: screen.streamShown
        key: "pgs_enabled"
        title: L10n.tr.pgsDirectPlay
        subtitle: L10n.tr.directPlayPgsSubtitles
        icon: "image"
    }
    SwitchPreferenceTile {
        visible: screen.streamShown
        key: "ass_enabled"
        title: L10n.tr.assSsaDirectPlay
        subtitle: L10n.tr.directPlayAssSsaSubtitles
        icon: "text_snippet"
    }
}
