import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Screensaver" (TV only): the switch, then, while it is on, the timeout,
// the dimming, a live miniature of the screensaver and its look; with the
// library backdrop the slideshow's sources, genres and age limit. Tiles come
// and go with the settings they depend on.
SettingsCategoryPage {
    id: screen
    objectName: "screensaverSettingsScreen"
    heading: L10n.tr.screensaver

    ScreensaverSettingsScreenModel { id: model }

    SettingsSectionHeader { title: L10n.tr.screensaverGeneralSettings }
    SwitchPreferenceTile {
        objectName: "screensaverEnabledTile"
        key: "pref_screensaver_enabled"
        title: L10n.tr.inAppScreensaver
        subtitle: L10n.tr.enableBuiltInScreensaver
        icon: "wallpaper"
    }
    EnumPreferenceTile {
        objectName: "screensaverTimeoutTile"
        visible: model.showsDetails
        key: "pref_screensaver_timeout"
        title: L10n.tr.timeout
        icon: "timer"
        labelFor: v => L10n.tr.format("minutesShort", [Number(String(v).substring(1))])
    }
    SliderPreferenceTile {
        objectName: "screensaverDimmingTile"
        visible: model.showsDetails
        key: "pref_screensaver_dimming"
        title: L10n.tr.dimmingLevel
        icon: "brightness_6"
        minimum: 0
        maximum: 90
        divisions: 9
        valueLabelFor: v => model.dimmingLabel(v)
    }

    SettingsSectionHeader { visible: model.showsDetails; title: L10n.tr.screensaverVisualComponents }
    Item {
        objectName: "screensaverPreview"
        visible: model.showsDetails
        width: parent ? parent.width : 0
        height: visible ? 200 + 16 : 0
        ScreensaverPreview {
            x: 16
            y: 8
            width: parent.width - 32
            height: 200
            backdrop: model.backdrop
            component: model.component
            movement: model.movement
            position: model.position
            size: model.size
            dimming: model.dimming
        }
    }
    EnumPreferenceTile {
        objectName: "screensaverBackdropTile"
        visible: model.showsDetails
        key: "pref_screensaver_backdrop"
        title: L10n.tr.screensaverBackdrop
        icon: "auto_awesome"
        labelFor: v => ({ library: L10n.tr.libraryArt, black: L10n.tr.screensaverBackdropBlack,
                          velkora: L10n.tr.screensaverBackdropVelkora, calm: L10n.tr.screensaverBackdropCalm,
                          neonPulse: L10n.tr.screensaverBackdropNeonPulse,
                          aurora: L10n.tr.screensaverBackdropAurora })[v] || v
    }
    EnumPreferenceTile {
        objectName: "screensaverComponentTile"
        visible: model.showsDetails
        key: "pref_screensaver_component"
        title: L10n.tr.screensaverAdditionalComponent
        icon: "widgets"
        labelFor: v => ({ none: L10n.tr.none, velkoraLogo: L10n.tr.screensaverComponentVelkoraLogo,
                          clock: L10n.tr.clock, runner: L10n.tr.screensaverComponentRunner })[v] || v
    }
    EnumPreferenceTile {
        objectName: "screensaverMovementTile"
        visible: model.showsComponentTiles
        key: "pref_screensaver_movement"
        title: L10n.tr.screensaverComponentMovement
        icon: "speed"
        labelFor: v => ({ staticCorner: L10n.tr.clockModeStatic, slow: L10n.tr.loadingAnimationSpeedSlow,
                          moderate: L10n.tr.loadingAnimationSpeedModerate, fast: L10n.tr.loadingAnimationSpeedFast,
                          ultra: L10n.tr.loadingAnimationSpeedUltra })[v] || v
    }
    EnumPreferenceTile {
        objectName: "screensaverSizeTile"
        visible: model.showsComponentTiles
        key: "pref_screensaver_size"
        title: L10n.tr.screensaverComponentSize
        icon: "photo_size_select_large"
        labelFor: v => ({ thumbnail: L10n.tr.loadingAnimationSizeThumbnail, small: L10n.tr.loadingAnimationSizeSmall,
                          medium: L10n.tr.loadingAnimationSizeMedium, large: L10n.tr.loadingAnimationSizeLarge })[v] || v
    }
    EnumPreferenceTile {
        objectName: "screensaverPositionTile"
        visible: model.showsPosition
        key: "pref_screensaver_position"
        title: L10n.tr.screensaverComponentPosition
        icon: "grid_view"
        labelFor: v => ({ topLeft: L10n.tr.loadingAnimationPositionTopLeft, topCenter: L10n.tr.loadingAnimationPositionTopCenter,
                          topRight: L10n.tr.loadingAnimationPositionTopRight, middleLeft: L10n.tr.loadingAnimationPositionMiddleLeft,
                          middle: L10n.tr.loadingAnimationPositionMiddle, middleRight: L10n.tr.loadingAnimationPositionMiddleRight,
                          bottomLeft: L10n.tr.loadingAnimationPositionBottomLeft, bottomCenter: L10n.tr.loadingAnimationPositionBottomCenter,
                          bottomRight: L10n.tr.loadingAnimationPositionBottomRight })[v] || v
    }

    SettingsSectionHeader { visible: model.showsLibraryContent; title: L10n.tr.screensaverLibraryContent }
    StringPickerPreferenceTile {
        objectName: "screensaverContentTypeTile"
        visible: model.showsLibraryContent
        key: "pref_screensaver_content_type"
        title: L10n.tr.contentType
        icon: "category"
        options: [{ value: "both", label: L10n.tr.moviesAndTvShows }, { value: "movies", label: L10n.tr.moviesOnly },
                  { value: "tvshows", label: L10n.tr.tvShowsOnly }]
    }
    SettingsListTile {
        objectName: "screensaverLibrariesTile"
        visible: model.showsLibraryContent
        icon: "movie"
        title: L10n.tr.sourceLibraries
        subtitle: model.librariesSubtitle
        tapAction: () => model.showSelector(ScreensaverSettingsScreenModel.Libraries)
    }
    SettingsListTile {
        objectName: "screensaverCollectionsTile"
        visible: model.showsLibraryContent
        icon: "collections_bookmark"
        title: L10n.tr.sourceCollections
        subtitle: model.collectionsSubtitle
        tapAction: () => model.showSelector(ScreensaverSettingsScreenModel.Collections)
    }
    SettingsListTile {
        objectName: "screensaverGenresTile"
        visible: model.showsLibraryContent
        icon: "label_off"
        title: L10n.tr.excludedGenres
        subtitle: model.genresSubtitle
        tapAction: () => model.showSelector(ScreensaverSettingsScreenModel.Genres)
    }
    StringPickerPreferenceTile {
        objectName: "screensaverMaxAgeTile"
        visible: model.showsLibraryContent
        key: "pref_screensaver_max_age_rating"
        title: L10n.tr.maxAgeRating
        icon: "shield"
        options: [{ value: "any", label: L10n.tr.any }].concat(
                     ["0", "6", "12", "16", "18"].map(n => ({ value: n, label: L10n.tr.format("agePlusValue", [Number(n)]) })))
    }
    SwitchPreferenceTile {
        objectName: "screensaverRequireRatingTile"
        visible: model.showsLibraryContent
        key: "pref_screensaver_require_rating"
        title: L10n.tr.requireAgeRating
        subtitle: L10n.tr.onlyShowRatedContent
        icon: "verified_user"
    }

    // The picker of the source being chosen, while the model holds it open.
    Connections {
        target: model
        function onPickerChanged() {
            if (model.pickerOpen && !screen.picker)
                screen.picker = pickerComponent.createObject(screen, { model: model })
        }
    }
    property QtObject picker: null
    property Component pickerComponent: Component { ScreensaverSourcesDialog {} }
}
