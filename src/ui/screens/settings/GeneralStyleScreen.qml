import QtQuick
import TarvoTV
import TarvoTV.L10n

// "General Style": interface style and layout, themes, glass and focus
// colour, keyboard (TV) or controller, clock, display and animation speeds.
// Rows that depend on other settings follow them at once.
SettingsCategoryPage {
    id: screen
    objectName: "generalStyleScreen"
    heading: L10n.tr.settingsGeneralStyle
    initialItem: interfaceStyleTile

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    function push() { category.pushPersonalizationSync() }

    SettingsSectionHeader { title: L10n.tr.theme }
    EnumPreferenceTile {
        id: interfaceStyleTile
        objectName: "interfaceStyleTile"
        key: "pref_interface_style"
        title: L10n.tr.interfaceStyle
        subtitle: L10n.tr.interfaceStyleSubtitle
        icon: "style"
        labelFor: v => ({ automatic: L10n.tr.interfaceStyleAutomatic, apple: L10n.tr.interfaceStyleApple,
                          material: L10n.tr.interfaceStyleMaterial })[v] || v
    }
    EnumPreferenceTile {
        key: "pref_interface_layout"
        title: L10n.tr.interfaceLayout
        subtitle: L10n.tr.interfaceLayoutSubtitle
        icon: "devices"
        offeredValues: ["automatic", "tv", "desktop"]
        labelFor: v => ({ automatic: L10n.tr.interfaceLayoutAutomatic, tv: L10n.tr.interfaceLayoutTv,
                          desktop: L10n.tr.interfaceLayoutDesktop, phone: L10n.tr.interfaceLayoutPhone })[v] || v
    }
    SettingsListTile {
        objectName: "appThemeTile"
        title: L10n.tr.settingsAppearanceTheme
        subtitle: L10n.tr.settingsAppearanceThemeSubtitle
        icon: "palette"
        tapAction: () => screen.open("themes", L10n.tr.settingsAppearanceTheme)
    }
    EnumPreferenceTile {
        objectName: "glassQualityTile"
        visible: screen.shows(SettingsRow.GlassQuality)
        key: "pref_glass_quality"
        title: L10n.tr.glassQuality
        subtitle: L10n.tr.glassQualitySubtitle
        icon: "blur_on"
        labelFor: v => ({ auto: L10n.tr.glassQualityAuto, full: L10n.tr.glassQualityFull,
                          reduced: L10n.tr.glassQualityReduced })[v] || v
    }
    SettingsListTile {
        objectName: "themeStoreTile"
        title: L10n.tr.themeStore
        subtitle: L10n.tr.themeStoreSubtitle
        icon: "storefront"
        tapAction: () => screen.open("theme-store", L10n.tr.themeStore)
    }
    SettingsListTile {
        objectName: "savedThemesTile"
        title: L10n.tr.savedThemesTitle
        subtitle: L10n.tr.savedThemesManageSubtitle
        icon: "download"
        tapAction: () => screen.open("saved-themes", L10n.tr.savedThemesTitle)
    }
    EnumPreferenceTile {
        key: "focus_color"
        title: L10n.tr.focusBorderColor
        icon: "border_color"
        labelFor: v => screen.category.camelCaseLabel(v)
    }

    SettingsSectionHeader { visible: screen.shows(SettingsRow.KeyboardSection); title: L10n.tr.keyboard }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.KeyboardSection)
        key: "pref_prefer_system_ime_keyboard"
        title: L10n.tr.keyboardPreferSystemIme
        subtitle: L10n.tr.keyboardPreferSystemImeDescription
        icon: "keyboard"
    }
    SettingsSectionHeader { visible: screen.shows(SettingsRow.ControllerSection); title: L10n.tr.controller }
    SwitchPreferenceTile {
        objectName: "gamepadNavigationTile"
        visible: screen.shows(SettingsRow.ControllerSection)
        key: "pref_gamepad_navigation_enabled"
        title: L10n.tr.gamepadNavigation
        subtitle: L10n.tr.gamepadNavigationDescription
        icon: "sports_esports"
    }

    SettingsSectionHeader { title: L10n.tr.clock }
    EnumPreferenceTile {
        key: "pref_clock_behavior"
        title: L10n.tr.clockDisplay
        icon: "schedule"
        labelFor: v => ({ always: L10n.tr.always, inMenus: L10n.tr.inMenus, never: L10n.tr.never })[v] || v
    }
    SwitchPreferenceTile {
        key: "pref_use_24_hour_clock"
        title: L10n.tr.settingsTwentyFourHourClock
        subtitle: L10n.tr.settingsTwentyFourHourClockSubtitle
        icon: "timelapse"
    }

    SettingsSectionHeader { title: L10n.tr.display }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.FocusExpansion)
        key: "pref_card_focus_expansion"
        title: L10n.tr.focusExpansionAnimation
        subtitle: L10n.tr.scaleFocusedCards
        icon: "zoom_in"
    }
    EnumPreferenceTile {
        key: "pref_desktop_ui_scale"
        title: L10n.tr.desktopUiScale
        icon: "format_size"
        labelFor: v => ({ small: L10n.tr.small, medium: L10n.tr.medium, large: L10n.tr.large,
                          extraLarge: L10n.tr.extraLarge, grandparents: L10n.tr.uiScaleGrandparents,
                          greatGrandparents: L10n.tr.uiScaleGreatGrandparents })[v] || v
        onChange: () => screen.push()
    }
    SliderPreferenceTile {
        visible: screen.shows(SettingsRow.ScrollSensitivity)
        key: "pref_desktop_scroll_sensitivity"
        title: L10n.tr.scrollSensitivity
        subtitle: L10n.tr.scrollSensitivitySubtitle
        icon: "mouse"
        minimum: 50
        maximum: 300
        divisions: 25
        valueLabelFor: v => (v / 100).toFixed(1) + "x"
        onChangeEnd: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_show_backdrop"
        title: L10n.tr.backgroundBackdrops
        subtitle: L10n.tr.showBackdropImages
        icon: "wallpaper"
        onChange: () => screen.push()
    }
    EnumPreferenceTile {
        key: "pref_oled_mode"
        title: L10n.tr.oledMode
        subtitle: L10n.tr.oledModeSubtitle
        icon: "contrast"
        labelFor: v => ({ off: L10n.tr.off, subtle: L10n.tr.oledModeSubtle, vivid: L10n.tr.oledModeVivid })[v] || v
        onChange: () => screen.push()
    }
    SliderPreferenceTile {
        objectName: "browsingBlurTile"
        key: "browsingBackgroundBlurAmount"
        title: L10n.tr.browsingBackgroundBlur
        icon: "blur_linear"
        minimum: 0
        maximum: 25
        divisions: 25
        onChangeEnd: () => screen.push()
    }
    EnumPreferenceTile {
        objectName: "watchedIndicatorsTile"
        key: "pref_watched_indicator_behavior"
        title: L10n.tr.watchedIndicators
        icon: "check_circle"
        labelFor: v => ({ always: L10n.tr.always, hideUnwatched: L10n.tr.hideUnwatched,
                          episodesOnly: L10n.tr.episodesOnly, never: L10n.tr.never })[v] || v
    }

    SettingsSectionHeader { visible: screen.shows(SettingsRow.AnimationSection); title: L10n.tr.settingsAnimationSpeed }
    EnumPreferenceTile {
        objectName: "pageTransitionsTile"
        visible: screen.shows(SettingsRow.AnimationSection)
        key: "pref_page_transition_speed"
        title: L10n.tr.pageTransitions
        subtitle: L10n.tr.pageTransitionsSubtitle
        icon: "animation"
        labelFor: v => ({ slow: L10n.tr.pageTransitionFadeLong, medium: L10n.tr.pageTransitionFadeMedium,
                          fast: L10n.tr.pageTransitionFadeShort, off: L10n.tr.pageTransitionFadeNone })[v] || v
    }
    EnumPreferenceTile {
        visible: screen.shows(SettingsRow.AnimationSection)
        key: "pref_navigation_animation_speed"
        title: L10n.tr.navigationSpeed
        subtitle: L10n.tr.navigationSpeedSubtitle
        icon: "speed"
        labelFor: v => ({ extraSlow: L10n.tr.animationSpeedExtraSlow, slow: L10n.tr.animationSpeedSlow,
                          medium: L10n.tr.animationSpeedMedium, fast: L10n.tr.animationSpeedFast })[v] || v
    }
    EnumPreferenceTile {
        objectName: "modernCardSpeedTile"
        visible: screen.shows(SettingsRow.ModernCardSpeeds)
        key: "pref_modern_card_transition_speed"
        title: L10n.tr.modernCardsTransitionSpeed
        subtitle: L10n.tr.modernCardsTransitionSpeedSubtitle
        icon: "view_carousel"
        labelFor: v => ({ extraSlow: L10n.tr.animationSpeedExtraSlow, slow: L10n.tr.animationSpeedSlow,
                          medium: L10n.tr.animationSpeedMedium, fast: L10n.tr.animationSpeedFast,
                          off: L10n.tr.animationSpeedOff })[v] || v
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.ModernCardSpeeds)
        key: "pref_delay_card_expansion_on_rapid_scroll"
        title: L10n.tr.delayCardExpansionOnRapidScroll
        subtitle: L10n.tr.delayCardExpansionOnRapidScrollSubtitle
        icon: "hourglass_empty"
    }
}
