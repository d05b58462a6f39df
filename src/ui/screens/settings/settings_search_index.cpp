/*
 * Builds and searches a flat, translated index of the settings. Two constant tables feed it: one
 * gives each page its id, icon and path, the other lists the findable rows, which name their page
 * by id and carry the gates that must hold. buildSettingsSearchIndex translates the pages, drops
 * the rows whose gates fail and stores each entry with case-folded texts; filterSettingsIndex
 * folds the query the same way, scores the entries and cuts the list. An index keeps the language
 * and gates it was built with, so a change of either needs a new build. Table order survives into
 * the results as the tie-break.
 */
#include "ui/screens/settings/settings_search_index.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace tarvo {

namespace {

// Conditions a table row can demand, one bit each, so that several combine with `|`; a row is kept
// only when all its bits hold. For example `gSeerr | gPluginLists` is 1024 + 4096 = 5120 and needs
// both. The enum is unscoped so that the combination converts to the row's quint16. Fifteen of the
// sixteen bits are taken: after one more, both this type and `EntryRow::gates` have to grow. A new
// bit also needs its pair in gatesHold, or it is ignored and the row shows up everywhere.
enum Gate : quint16 {
    gTv = 1 << 0,
    // A bit of its own, because a bit left out means "no matter", not "must be false". A row that
    // must be absent on a TV has to say so.
    gNotTv = 1 << 1,
    gPhone = 1 << 2,
    // Holds on every layout but the phone one, so a TV row passes it as well as a desktop one.
    gNotPhone = 1 << 3,
    // Narrower than gNotPhone: the TV layout fails it.
    gDesktop = 1 << 4,
    gGlass = 1 << 5,
    // Combined with gNativeEmulator on the emulator cores page, while the downloaded games page
    // asks for gNativeEmulator alone.
    gCoreDownloads = 1 << 6,
    gNativeEmulator = 1 << 7,
    gInAppUpdates = 1 << 8,
    gAdministrator = 1 << 9,
    gSeerr = 1 << 10,
    // Tested apart from gPluginLists: neither bit implies the other here, so a row that depends on
    // both has to name both.
    gPlugin = 1 << 11,
    gPluginLists = 1 << 12,
    gSocial = 1 << 13,
    gAchievements = 1 << 14,
};

// A catalogue message by its key, or a fixed text.
struct Text {
    // Looked up in the catalogue at build time, so it follows the language of the AppLocalizations
    // that is passed in.
    const char *key = nullptr;
    // Shown as it stands in every language; textOf takes it before the key if both are set.
    const char *fixed = nullptr;
    // Tells an unused slot from a used one. It looks at the table only: a key without a
    // translation still counts as not empty.
    constexpr bool empty() const { return !key && !fixed; }
};
// With fixed(), keeps a table cell to exactly one of the two pointers, and constexpr lets the
// tables be built at compile time.
constexpr Text msg(const char *key) { return {key, nullptr}; }
// For names and wording that have no catalogue key. It is read as UTF-8, so characters beyond
// ASCII are allowed.
constexpr Text fixed(const char *text) { return {nullptr, text}; }

// One settings page as the table holds it. The id ties the two tables together: EntryRow::section
// must repeat it letter for letter, and it has to be unique, since findSection stops at the first
// match. It also becomes the search entry's id and the front part of the ids of the page's
// settings, so renaming it changes all of those.
struct SectionRow {
    const char *id;
    const char *icon;
    // From the top page down to this one, so the last filled slot is the page's own title. Shorter
    // paths leave the remaining slots empty and builtSections skips them. A fourth level would
    // need a larger array.
    std::array<Text, 3> path;
    // The screen entry's keywords, space-separated.
    const char *keywords;
};

// Decides how one table row becomes entries. An administration row stands alone without a page, a
// screen row takes all its texts from its page, a setting row brings its own title and key, and a
// segments row opens out into one entry for each of kSegmentKinds. A new kind needs a case in
// buildSettingsSearchIndex and, if it yields more than one entry, a count in
// settingsSearchTableRows.
enum class Kind : quint8 { administration, screen, setting, segments };

// One line of the table. Which fields matter depends on the kind: a screen row uses only `section`
// and `gates`, so a title or keywords written there would be ignored, and the page's own ones in
// kSections are what counts.
struct EntryRow {
    Kind kind;
    // Null only for the administration row, which is dealt with before any page is looked up. Any
    // other row needs an id that stands in kSections.
    const char *section;
    // Joined to the page's id with a dot, as in "account.confirm_exit". It need only be unique
    // within its page, and it is never searched.
    const char *key;
    Text title;
    // Searched but not shown: the entry's visible second line is the breadcrumb, not this text.
    Text subtitle;
    // Extra words to be found by, not translated. Null where the title, subtitle and path are
    // enough.
    const char *keywords;
    // Shown in the breadcrumb, never searched.
    const char *header;
    // Gates are not inherited from the page: a setting on a gated page has to repeat its page's
    // bits, as each screensaver row does with gTv. Otherwise the search would offer a setting
    // whose page is left out. 0 means the row is always there.
    quint16 gates;
};

// The segment kinds the automation screen has one action setting for, in
// order: stored value name, shown name.
constexpr std::array<std::pair<const char *, const char *>, 5> kSegmentKinds{{
    {"intro", "Intro"}, {"recap", "Recap"}, {"preview", "Preview"}, {"commercial", "Commercial"}, {"outro", "Outro"},
}};

// A subtitle whose key names icons: kept out of the table, which names none.
constexpr const char *kRatingLabelsSubtitle = "showLabelsNextToIcons";

// clang-format off
constexpr SectionRow kSections[] = {
    {"account", "lock", {msg("settingsAccountSecurity")}, "login password server"},
    {"personalization", "palette", {msg("settingsPersonalization")}, "appearance customization theme"},
    {"playback", "play_circle", {msg("settingsPlaybackSyncplay")}, "video audio subtitles player"},
    {"integrations", "hub", {msg("integrations")}, "plugin seerr ratings"},
    {"pin", "pin", {msg("settingsAccountSecurity"), msg("pinCode")}, "lock passcode"},
    {"kids-mode", "child_care", {msg("settingsAccountSecurity"), msg("kidsMode")}, "kids child children simple lock pin"},
    {"parental", "shield", {msg("settingsAccountSecurity"), msg("settingsBlockedRatings")}, "parental controls age content rating block kids"},
    {"style", "style", {msg("settingsPersonalization"), msg("settingsGeneralStyle")}, "appearance look"},
    {"themes", "color_lens", {msg("settingsPersonalization"), msg("settingsGeneralStyle"), msg("settingsAppearanceTheme")}, "theme color scheme glass neon"},
    {"theme-store", "storefront", {msg("settingsPersonalization"), msg("settingsGeneralStyle"), msg("themeStore")}, "download themes community"},
    {"saved-themes", "bookmark", {msg("settingsPersonalization"), msg("settingsGeneralStyle"), msg("savedThemesTitle")}, "custom themes manage"},
    {"details", "article", {msg("settingsPersonalization"), msg("settingsDetailsScreen")}, "movie page show page item page"},
    {"detail-buttons", "smart_button", {msg("settingsPersonalization"), msg("settingsDetailsScreen"), msg("detailButtons")}, "action buttons hide reorder shuffle trailer favorite playlist"},
    {"detail-metadata", "view_headline", {msg("settingsPersonalization"), msg("settingsDetailsScreen"), msg("detailMetadata")}, "metadata release date upcoming air date year parental rating runtime seasons status genres seerr reorder"},
    {"detail-sections", "dashboard_customize", {msg("settingsPersonalization"), msg("settingsDetailsScreen"), msg("detailSectionGroupSections")}, "sections hide logo tagline cast crew studios chapters extras collections similar more like this episodes media info seerr recommendations biography"},
    {"navigation", "navigation", {msg("settingsPersonalization"), msg("navigation")}, "navbar toolbar sidebar"},
    {"bottom-nav-tabs", "push_pin", {msg("settingsPersonalization"), msg("navigation"), msg("bottomNavbarTabs")}, "pin tabs bottom bar reorder"},
    {"screensaver", "now_wallpaper", {msg("settingsPersonalization"), msg("screensaver")}, "idle dim burn in"},
    {"home", "home", {msg("settingsPersonalization"), msg("homeScreen")}, "home page rows"},
    {"home-sections", "reorder", {msg("settingsPersonalization"), msg("homeScreen"), msg("homeSections")}, "reorder rows toggle rows hide rows continue watching next up recently added"},
    {"row-toggles", "toggle_on", {msg("settingsPersonalization"), msg("homeScreen"), msg("homeRowToggles")}, "audio rows collections favorites genres playlists rewatch since you watched"},
    {"row-images", "image", {msg("settingsPersonalization"), msg("homeScreen"), msg("perRowImageTypeSelection")}, "poster thumbnail banner"},
    {"external-lists", "playlist_add", {msg("integrations"), msg("externalLists")}, "external home rows imdb tmdb letterboxd"},
    {"imdb", "list_alt", {msg("integrations"), msg("externalLists"), fixed("IMDb Lists")}, "top 250 popular charts"},
    {"seasonal-row", "celebration", {msg("integrations"), msg("externalLists"), msg("seasonalRow")}, "holiday christmas halloween seasonal"},
    {"tmdb", "list_alt", {msg("integrations"), msg("externalLists"), fixed("TMDB Lists")}, "popular top rated trending"},
    {"calendars", "calendar_month", {msg("integrations"), msg("externalLists"), fixed("Upcoming Calendars")}, "radarr sonarr upcoming releases"},
    {"seerr-lists", "list_alt", {msg("integrations"), msg("externalLists"), fixed("Seerr Lists")}, "discovery rows watchlist trending"},
    {"custom-rows", "dashboard_customize", {msg("integrations"), msg("externalLists"), fixed("Custom Home Rows Wizard")}, "letterboxd mdblist tmdb custom"},
    {"libraries", "video_collection", {msg("settingsPersonalization"), msg("adminDrawerLibraries")}, "media folders"},
    {"library-visibility", "visibility", {msg("settingsPersonalization"), msg("adminDrawerLibraries"), msg("libraryVisibility")}, "hide library show in navigation latest media"},
    {"library-order", "swap_vert", {msg("settingsPersonalization"), msg("adminDrawerLibraries"), msg("libraryOrder")}, "reorder libraries sort libraries my media navbar"},
    {"media-bar", "featured_video", {msg("settingsPersonalization"), msg("mediaBar")}, "featured carousel banner hero"},
    {"previews", "preview", {msg("settingsPersonalization"), msg("localPreviews")}, "trailers autoplay"},
    {"seasonal", "celebration", {msg("settingsPersonalization"), msg("seasonalEffects")}, "snow christmas fireworks confetti petals spring fireflies summer leaves halloween bats holiday"},
    {"theme-music", "music_note", {msg("settingsPersonalization"), msg("themeMusic")}, "soundtrack"},
    {"loading-animation", "motion_photos_on", {msg("settingsPersonalization"), msg("loadingAnimation")}, "spinner runner moon logo loading"},
    {"video", "play_circle_outline", {msg("settingsPlaybackSyncplay"), msg("settingsVideoPlaybackPreferences")}, "player playback"},
    {"playback-time", "timer", {msg("settingsPlaybackSyncplay"), msg("settingsVideoPlaybackPreferences"), msg("playbackTimeDisplay")}, "time left time remaining ends at duration progress bar"},
    {"osd-buttons", "smart_button", {msg("settingsPlaybackSyncplay"), msg("settingsVideoPlaybackPreferences"), msg("osdButtons")}, "player buttons hide reorder quality zoom speed"},
    {"audio", "audiotrack", {msg("settingsPlaybackSyncplay"), msg("settingsAudioPreferences")}, "sound passthrough"},
    {"subtitles", "subtitles", {msg("settingsPlaybackSyncplay"), msg("subtitlePreferences")}, "captions cc"},
    {"subtitle-style", "format_color_text", {msg("settingsPlaybackSyncplay"), msg("subtitlePreferences"), msg("subtitleCustomization")}, "subtitle size subtitle color font position"},
    {"automation", "queue_play_next", {msg("settingsPlaybackSyncplay"), msg("settingsAutomationAndQueue")}, "skip intro autoplay queue"},
    {"downloads", "download_for_offline", {msg("settingsPlaybackSyncplay"), msg("settingsOfflineDownloads")}, "offline storage"},
    {"emulator-cores", "videogame_asset", {msg("settingsPlaybackSyncplay"), msg("emulatorCores")}, "retroarch games systems"},
    {"downloaded-games", "videogame_asset", {msg("settingsPlaybackSyncplay"), msg("downloadedGames")}, "roms storage"},
    {"syncplay", "groups", {msg("settingsPlaybackSyncplay"), msg("syncPlay")}, "watch together group sync"},
    {"advanced", "tune", {msg("settingsPlaybackSyncplay"), msg("advancedOptions")}, "mpv cache tuning"},
    {"plugin", "extension", {msg("integrations"), msg("pluginLabel")}, "quorvane server sync status"},
    {"metadata", "star", {msg("integrations"), msg("settingsMetadataAndRatings")}, "ratings mdblist tmdb"},
    {"rating-sources", "star_half", {msg("integrations"), msg("settingsMetadataAndRatings"), msg("ratingSources")}, "rotten tomatoes imdb metacritic trakt letterboxd reorder"},
    {"seerr", "movie_filter", {msg("integrations"), msg("seerr")}, "requests jellyseerr overseerr discover nsfw notifications"},
    {"achievements", "military_tech", {msg("integrations"), msg("plaudex")}, "achievements badges ranks quests leaderboard"},
    {"about", "info_outline", {msg("aboutTitle")}, "version update discord license"},
    {"diagnostics", "bug_report", {msg("aboutTitle"), fixed("Diagnostics & Logging")}, "logs report debug"},
    {"keyboard_shortcuts", "keyboard", {msg("aboutTitle"), msg("keyboardShortcutsTitle")}, "keys hotkeys keybind keyboard player"},
};

// The order here is the order of the index, and it decides between search results with equal
// scores, so moving a row can change what users see first. A row's place says nothing about its
// page: the "themes" screen stands among the "style" settings, yet its icon and breadcrumb come
// from its own section. A page without a screen row cannot be found itself, though its settings
// still can. Section ids are plain text that the compiler does not check; a misspelt one trips the
// assertion in buildSettingsSearchIndex, or loses the row where assertions are off.
constexpr EntryRow kEntries[] = {
    {Kind::administration, nullptr, nullptr, {}, {}, nullptr, nullptr, gAdministrator},
    {Kind::screen, "account", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "account", "pref_auto_login_behavior", msg("autoLogin"), {}, "startup remember", nullptr, 0},
    {Kind::setting, "account", "pref_always_authenticate", msg("alwaysAuthenticate"), msg("requirePasswordWithToken"), "password", nullptr, 0},
    {Kind::setting, "account", "pref_language_override", msg("interfaceLanguage"), {}, "locale translation", nullptr, 0},
    {Kind::setting, "account", "pref_user_sort_by", msg("settingsSortServersBy"), {}, "server order", nullptr, 0},
    {Kind::setting, "account", "confirm_exit", msg("confirmExit"), msg("showConfirmationBeforeExiting"), "quit close", nullptr, 0},
    {Kind::setting, "account", "pref_allow_self_signed_certs", msg("settingsAllowSelfSignedCerts"), msg("settingsAllowSelfSignedCertsSubtitle"), "certificate ssl https insecure", nullptr, 0},
    {Kind::screen, "pin", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "pin", "enable", msg("enablePinCode"), msg("requirePinToAccess"), "lock passcode", nullptr, 0},
    {Kind::setting, "pin", "change", msg("changePin"), msg("setNewPinCode"), nullptr, nullptr, 0},
    {Kind::setting, "pin", "remove", msg("removePin"), msg("removePinProtection"), nullptr, nullptr, 0},
    {Kind::screen, "kids-mode", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "parental", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "personalization", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "style", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "style", "pref_interface_style", msg("interfaceStyle"), {}, "classic modern", nullptr, 0},
    {Kind::setting, "style", "pref_interface_layout", msg("interfaceLayout"), {}, "tv mode leanback force", nullptr, 0},
    {Kind::screen, "themes", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "style", "pref_glass_quality", msg("glassQuality"), {}, "blur performance", nullptr, gGlass},
    {Kind::screen, "theme-store", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "saved-themes", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "style", "focus_color", msg("focusBorderColor"), {}, "highlight accent", nullptr, 0},
    {Kind::setting, "style", "pref_prefer_system_ime_keyboard", msg("keyboardPreferSystemIme"), msg("keyboardPreferSystemImeDescription"), "keyboard input", nullptr, gTv},
    {Kind::setting, "style", "pref_gamepad_navigation_enabled", msg("gamepadNavigation"), msg("gamepadNavigationDescription"), "gamepad controller input", nullptr, gNotTv},
    {Kind::setting, "style", "pref_clock_behavior", msg("clockDisplay"), {}, "time", nullptr, 0},
    {Kind::setting, "style", "pref_use_24_hour_clock", msg("settingsTwentyFourHourClock"), msg("settingsTwentyFourHourClockSubtitle"), "time format am pm", nullptr, 0},
    {Kind::setting, "style", "pref_card_focus_expansion", msg("focusExpansionAnimation"), msg("scaleFocusedCards"), "zoom cards", nullptr, gNotPhone},
    {Kind::setting, "style", "pref_desktop_ui_scale", msg("desktopUiScale"), {}, "size zoom scaling", nullptr, 0},
    {Kind::setting, "style", "pref_desktop_scroll_sensitivity", msg("scrollSensitivity"), msg("scrollSensitivitySubtitle"), "mouse wheel speed scrolling", nullptr, 0},
    {Kind::setting, "style", "pref_show_backdrop", msg("backgroundBackdrops"), msg("showBackdropImages"), "background images", nullptr, 0},
    {Kind::setting, "style", "pref_oled_mode", msg("oledMode"), msg("oledModeSubtitle"), "oled amoled true black pure black vibrance saturation contrast", nullptr, 0},
    {Kind::setting, "style", "browsingBackgroundBlurAmount", msg("browsingBackgroundBlur"), {}, "backdrop", nullptr, 0},
    {Kind::setting, "style", "pref_watched_indicator_behavior", msg("watchedIndicators"), {}, "checkmark seen badge", nullptr, 0},
    {Kind::setting, "style", "pref_page_transition_speed", msg("pageTransitions"), msg("pageTransitionsSubtitle"), "animation page transition speed motion", nullptr, gNotPhone},
    {Kind::setting, "style", "pref_navigation_animation_speed", msg("navigationSpeed"), msg("navigationSpeedSubtitle"), "focus scroll speed animation cursor", nullptr, gNotPhone},
    {Kind::setting, "style", "pref_modern_card_transition_speed", msg("modernCardsTransitionSpeed"), msg("modernCardsTransitionSpeedSubtitle"), "cards modern expansion speed animation", nullptr, gNotPhone},
    {Kind::setting, "style", "pref_delay_card_expansion_on_rapid_scroll", msg("delayCardExpansionOnRapidScroll"), msg("delayCardExpansionOnRapidScrollSubtitle"), "debounce rapid scroll modern cards expansion delay", nullptr, gNotPhone},
    {Kind::screen, "details", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "details", "pref_detail_screen_style", msg("detailScreenStyle"), {}, "classic modern spotlight nouveau minimalist", nullptr, 0},
    {Kind::setting, "details", "detailsBackgroundBlurAmount", msg("detailsBackgroundBlur"), {}, nullptr, nullptr, 0},
    {Kind::setting, "details", "pref_detail_expanded_tabs", msg("expandedTabs"), msg("expandedTabsSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "details", "pref_detail_show_technical_details", msg("showTechnicalDetails"), msg("showTechnicalDetailsSubtitle"), "codec bitrate info", nullptr, 0},
    {Kind::setting, "details", "pref_detail_trailers_external", msg("openTrailersExternally"), msg("openTrailersExternallySubtitle"), "youtube trailer external app", nullptr, 0},
    {Kind::setting, "details", "pref_hide_details_media_description", msg("hideDetailsMediaDescription"), msg("hideDetailsMediaDescriptionSubtitle"), "spoiler description overview", nullptr, 0},
    {Kind::setting, "details", "pref_detail_use_series_thumbnails", msg("detailUseSeriesThumbnails"), msg("detailUseSeriesThumbnailsSubtitle"), "spoiler thumbnails series artwork", nullptr, 0},
    {Kind::setting, "details", "pref_recommendation_system_source", msg("recommendationSystem"), {}, "similar suggestions", nullptr, 0},
    {Kind::setting, "details", "pref_recommendations_apply_parental_rating_cap", msg("recommendationsApplyParentalRatingCap"), msg("recommendationsApplyParentalRatingCapSubtitle"), nullptr, nullptr, 0},
    {Kind::screen, "detail-buttons", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "detail-metadata", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "detail-sections", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "navigation", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "navigation", "pref_navbar_position", msg("navigationStyle"), {}, "navbar position top left bottom", nullptr, 0},
    {Kind::setting, "navigation", "pref_bottom_navbar_style", msg("bottomNavbarStyle"), {}, "dock split strip bottom bar tab bar", nullptr, gPhone},
    {Kind::screen, "bottom-nav-tabs", nullptr, {}, {}, nullptr, nullptr, gPhone},
    {Kind::setting, "navigation", "navbarColor", msg("navbarColor"), {}, nullptr, nullptr, 0},
    {Kind::setting, "navigation", "navbarOpacity", msg("navbarOpacity"), {}, "transparency", nullptr, 0},
    {Kind::setting, "navigation", "pref_show_shuffle_button", msg("showShuffleButton"), msg("settingsShowShuffleButtonInNavigation"), "random", nullptr, 0},
    {Kind::setting, "navigation", "pref_shuffle_content_type", msg("settingsShuffleContentTypeFilter"), {}, "movies shows", nullptr, 0},
    {Kind::setting, "navigation", "pref_show_genres_button", msg("showGenresButton"), msg("settingsShowGenresButtonInNavigation"), nullptr, nullptr, 0},
    {Kind::setting, "navigation", "pref_show_favorites_button", msg("showFavoritesButton"), msg("settingsShowFavoritesButtonInNavigation"), nullptr, nullptr, 0},
    {Kind::setting, "navigation", "pref_show_live_tv_button", msg("showLiveTvButton"), msg("settingsShowLiveTvButtonInNavigation"), "guide channels", nullptr, 0},
    {Kind::setting, "navigation", "pref_show_libraries_in_toolbar", msg("showLibrariesInToolbar"), msg("settingsShowLibrariesButtonInNavigation"), nullptr, nullptr, 0},
    {Kind::setting, "navigation", "pref_navbar_always_expanded", msg("navbarAlwaysExpanded"), msg("settingsAlwaysExpandNavbarLabels"), "labels", nullptr, 0},
    {Kind::setting, "navigation", "enable_folder_view", msg("enableFolderView"), msg("showFolderBrowsingOption"), "directories", nullptr, 0},
    {Kind::setting, "navigation", "pref_show_seerr_button", msg("showSeerrButton"), msg("settingsShowSeerrButtonInNavigation"), "requests", nullptr, gSeerr},
    {Kind::setting, "navigation", "pref_show_friends_button", msg("friendsShowButton"), msg("friendsShowButtonSubtitle"), "chat messages achievements", nullptr, gSocial},
    {Kind::screen, "screensaver", nullptr, {}, {}, nullptr, nullptr, gTv},
    {Kind::setting, "screensaver", "pref_screensaver_enabled", msg("inAppScreensaver"), msg("enableBuiltInScreensaver"), nullptr, nullptr, gTv},
    {Kind::setting, "screensaver", "pref_screensaver_timeout", msg("timeout"), {}, "screensaver delay", nullptr, gTv},
    {Kind::setting, "screensaver", "pref_screensaver_dimming", msg("dimmingLevel"), {}, "brightness", nullptr, gTv},
    {Kind::setting, "screensaver", "pref_screensaver_clock_mode", msg("showClock"), {}, "screensaver clock", nullptr, gTv},
    {Kind::screen, "home", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "home", "pref_home_rows_style", msg("rowsType"), {}, "classic modern rows", nullptr, 0},
    {Kind::setting, "home", "pref_merge_continue_watching_next_up", msg("mergeContinueWatchingAndNextUp"), msg("combineBothRows"), "continue watching next up", nullptr, 0},
    {Kind::setting, "home", "pref_next_up_max_days", msg("nextUpMaxDays"), msg("nextUpMaxDaysDescription"), "next up days cutoff", nullptr, 0},
    {Kind::setting, "home", "pref_enable_series_thumbnails", msg("seriesThumbnails"), msg("seriesThumbnailsDescription"), "episode images", nullptr, 0},
    {Kind::setting, "home", "pref_home_rows_fullscreen", msg("fullScreenRows"), msg("fullScreenRowsDescription"), "immersive", nullptr, gNotPhone},
    {Kind::setting, "home", "pref_home_row_info_overlay", msg("homeRowInfoOverlay"), msg("showTitleMetadataOnHomeRows"), nullptr, nullptr, gNotPhone},
    {Kind::setting, "home", "pref_hide_home_media_description", msg("hideHomeMediaDescription"), msg("hideHomeMediaDescriptionSubtitle"), "spoiler description overview", nullptr, 0},
    {Kind::setting, "home", "home_rows_padding", msg("homeRowsPadding"), {}, "spacing gap", nullptr, 0},
    {Kind::setting, "home", "poster_size", msg("cardSize"), {}, "poster size", nullptr, 0},
    {Kind::screen, "home-sections", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "row-toggles", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_audio_rows", msg("displayAudioRows"), msg("displayAudioRowsSubtitle"), "music", nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_collections_rows", msg("displayCollectionsRows"), msg("displayCollectionsRowsSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_favorites_rows", msg("displayFavoritesRows"), msg("displayFavoritesRowsSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_genres_rows", msg("displayGenresRows"), msg("displayGenresRowsSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_playlists_rows", msg("displayPlaylistsRows"), msg("displayPlaylistsRowsSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_rewatch_row", fixed("Display Rewatch Row"), fixed("Show Rewatch row in Home Sections"), "watch again", nullptr, 0},
    {Kind::setting, "row-toggles", "pref_display_since_you_watched_rows", fixed("Display Since You Watched Rows"), fixed("Show and customize Since You Watched rows in Home Sections."), "recommendations", nullptr, 0},
    {Kind::screen, "row-images", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "seasonal-row", nullptr, {}, {}, nullptr, nullptr, gPlugin},
    {Kind::setting, "seasonal-row", "seasonal_row_enabled", msg("seasonalRow"), msg("seasonalRowDescription"), nullptr, nullptr, gPlugin},
    {Kind::setting, "seasonal-row", "seasonal_row_country", msg("adminSdCountry"), {}, nullptr, nullptr, gPlugin},
    {Kind::setting, "seasonal-row", "seasonal_row_hidden_holidays", msg("seasonalRowHolidays"), {}, nullptr, nullptr, gPlugin},
    {Kind::screen, "external-lists", nullptr, {}, {}, nullptr, nullptr, gSeerr},
    {Kind::screen, "imdb", nullptr, {}, {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_top_250_movies_enabled", msg("imdbTop250Movies"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_top_250_tv_shows_enabled", msg("imdbTop250TvShows"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_most_popular_movies_enabled", msg("imdbMostPopularMovies"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_most_popular_tv_shows_enabled", msg("imdbMostPopularTvShows"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_lowest_rated_movies_enabled", msg("imdbLowestRatedMovies"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "imdb", "imdb_top_english_movies_enabled", msg("imdbTopEnglishMovies"), {}, nullptr, nullptr, gSeerr},
    {Kind::screen, "tmdb", nullptr, {}, {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_popular_movies_enabled", fixed("Popular Movies"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_top_rated_movies_enabled", fixed("Top Rated Movies"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_now_playing_movies_enabled", fixed("Now Playing Movies"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_upcoming_movies_enabled", fixed("Upcoming Movies"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_popular_tv_enabled", fixed("Popular TV"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_top_rated_tv_enabled", fixed("Top Rated TV"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_airing_today_tv_enabled", fixed("Airing Today TV"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_on_the_air_tv_enabled", fixed("On The Air TV"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_trending_movie_daily_enabled", fixed("Trending Movies (Daily)"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_trending_movie_weekly_enabled", fixed("Trending Movies (Weekly)"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_trending_tv_daily_enabled", fixed("Trending TV (Daily)"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_trending_tv_weekly_enabled", fixed("Trending TV (Weekly)"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::setting, "tmdb", "tmdb_trending_all_weekly_enabled", fixed("Trending All (Weekly)"), {}, nullptr, nullptr, gSeerr | gPluginLists},
    {Kind::screen, "calendars", nullptr, {}, {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "calendars", "merge_radarr_sonarr_calendars", fixed("Merge Sonarr and Radarr Calendars?"), {}, nullptr, nullptr, gSeerr},
    {Kind::setting, "calendars", "enable_radarr_calendar", fixed("Enable Radarr's Upcoming Calendar"), {}, "movies", nullptr, gSeerr},
    {Kind::setting, "calendars", "radarr_calendar_show_cinema", fixed("Show Upcoming Cinema Releases"), {}, nullptr, "Radarr", gSeerr},
    {Kind::setting, "calendars", "radarr_calendar_show_digital", fixed("Show Upcoming Digital Releases"), {}, nullptr, "Radarr", gSeerr},
    {Kind::setting, "calendars", "radarr_calendar_show_physical", fixed("Show Upcoming Physical Releases"), {}, nullptr, "Radarr", gSeerr},
    {Kind::setting, "calendars", "radarr_calendar_show_date", fixed("Show Release Date on Home Screen?"), {}, nullptr, "Radarr", gSeerr},
    {Kind::setting, "calendars", "enable_sonarr_calendar", fixed("Enable Sonarr's Upcoming Calendar"), {}, "shows episodes", nullptr, gSeerr},
    {Kind::setting, "calendars", "sonarr_calendar_show_episode_info", fixed("Display Episode Information?"), {}, nullptr, "Sonarr", gSeerr},
    {Kind::setting, "calendars", "sonarr_calendar_show_date", fixed("Show Release Date on Home Screen?"), {}, nullptr, "Sonarr", gSeerr},
    {Kind::screen, "seerr-lists", nullptr, {}, {}, nullptr, nullptr, gSeerr},
    {Kind::screen, "custom-rows", nullptr, {}, {}, nullptr, nullptr, gSeerr},
    {Kind::screen, "libraries", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "library-visibility", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "library-order", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "libraries", "enable_multi_server_libraries", msg("multiServerLibraries"), msg("showLibrariesFromAllServers"), nullptr, nullptr, 0},
    {Kind::setting, "libraries", "pref_show_book_discover_tab", msg("showBookDiscoverTab"), msg("showBookDiscoverTabDescription"), "books audiobooks open library librivox", nullptr, 0},
    {Kind::setting, "libraries", "pref_merge_recent_rows_by_type", msg("mergeRecentRowsByType"), msg("mergeRecentRowsByTypeDescription"), "combine homepage rows recent released", nullptr, 0},
    {Kind::setting, "libraries", "pref_group_items_into_collections", msg("groupItemsIntoCollections"), msg("hideCollectionAssociatedItems"), "boxsets", nullptr, 0},
    {Kind::setting, "libraries", "pref_show_media_details_on_library_page", msg("showMediaDetailsOnLibraryPage"), msg("showMediaDetailsOnLibraryPageDescription"), nullptr, nullptr, 0},
    {Kind::setting, "libraries", "pref_use_detailed_sub_headings", msg("useDetailedSubHeadings"), msg("useDetailedSubHeadingsDescription"), nullptr, nullptr, 0},
    {Kind::setting, "libraries", "pref_hide_backdrops_in_libraries", msg("hideBackdropsInLibraries"), {}, "background", nullptr, 0},
    {Kind::screen, "media-bar", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarMode", msg("mediaBarMode"), {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarContentType", msg("contentType"), {}, "movies shows", nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarSourceType", msg("mediaBarSourceType"), {}, "random recently added recently released newest", nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarItemCount", msg("itemCount"), {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarLibraryIds", msg("sourceLibraries"), {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarCollectionIds", msg("sourceCollections"), {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarExcludedGenres", msg("excludedGenres"), {}, nullptr, nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarAutoAdvance", msg("autoAdvance"), msg("autoAdvanceSlides"), "rotate slideshow", nullptr, 0},
    {Kind::setting, "media-bar", "mediaBarIntervalMs", msg("autoAdvanceInterval"), {}, nullptr, nullptr, 0},
    {Kind::screen, "previews", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "previews", "mediaBarTrailerPreview", msg("trailerPreview"), msg("autoPlayTrailers"), nullptr, nullptr, 0},
    {Kind::setting, "previews", "mediaBarTrailerAudio", msg("trailerAudio"), msg("enableTrailerAudio"), "mute", nullptr, 0},
    {Kind::setting, "previews", "mediaBarTrailerCaptions", msg("trailerCaptions"), msg("trailerCaptionsDescription"), "subtitles", nullptr, 0},
    {Kind::setting, "previews", "episodePreviewEnabled", msg("mediaPreview"), msg("mediaPreviewDescription"), nullptr, nullptr, 0},
    {Kind::setting, "previews", "previewAudioEnabled", msg("previewAudio"), msg("enablePreviewAudio"), "mute", nullptr, 0},
    {Kind::screen, "seasonal", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "seasonal", "seasonalDensity", msg("seasonalDensity"), {}, "particles amount light heavy", nullptr, 0},
    {Kind::screen, "theme-music", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "theme-music", "themeMusicEnabled", msg("themeMusic"), msg("playThemeMusicOnDetailPages"), nullptr, nullptr, 0},
    {Kind::setting, "theme-music", "themeMusicVolume", msg("themeMusicVolume"), {}, nullptr, nullptr, 0},
    {Kind::setting, "theme-music", "themeMusicOnHomeRows", msg("themeMusicOnHomeRows"), msg("playWhenBrowsingHomeScreen"), nullptr, nullptr, 0},
    {Kind::setting, "theme-music", "themeMusicLoop", msg("loopThemeMusic"), msg("loopThemeMusicSubtitle"), "repeat", nullptr, 0},
    {Kind::screen, "loading-animation", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "loading-animation", "loadingAnimationImage", msg("loadingAnimationImage"), {}, nullptr, nullptr, 0},
    {Kind::setting, "loading-animation", "loadingAnimationSize", msg("loadingAnimationSize"), {}, nullptr, nullptr, 0},
    {Kind::setting, "loading-animation", "loadingAnimationPosition", msg("loadingAnimationPosition"), {}, nullptr, nullptr, 0},
    {Kind::setting, "loading-animation", "loadingAnimationSpeed", msg("loadingAnimationSpeed"), {}, nullptr, nullptr, 0},
    {Kind::setting, "loading-animation", "showLoadingAnimationText", msg("showLoadingAnimationText"), {}, nullptr, nullptr, 0},
    {Kind::screen, "playback", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "video", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "video", "showDescriptionOnPause", msg("showDescriptionOnPause"), msg("dimVideoShowOverview"), nullptr, nullptr, 0},
    {Kind::setting, "video", "player_zoom_mode", msg("playerZoomMode"), {}, "aspect ratio crop stretch", nullptr, 0},
    {Kind::setting, "video", "crop_black_bars", msg("cropBlackBars"), {}, "letterbox cropdetect black bars mpv android", nullptr, 0},
    {Kind::screen, "playback-time", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_above_left", msg("playbackTimeAboveBarLeft"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_above_center", msg("playbackTimeAboveBarCenter"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_above_right", msg("playbackTimeAboveBarRight"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_below_left", msg("playbackTimeBelowBarLeft"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_below_center", msg("playbackTimeBelowBarCenter"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "playback_time_below_right", msg("playbackTimeBelowBarRight"), msg("playbackTimeSlotDescription"), nullptr, nullptr, 0},
    {Kind::setting, "playback-time", "music_playback_time_display", msg("playbackTimeMusicSection"), msg("settingsMusicPlaybackTimeDescription"), "music song track", nullptr, 0},
    {Kind::setting, "video", "trickplay_mode", msg("trickPlay"), msg("showPreviewThumbnailsWhenSeeking"), "scrubbing seek thumbnails preview size distance from seekbar follow scrub", nullptr, 0},
    {Kind::setting, "video", "desktop_scroll_wheel_action", msg("settingsScrollWheelAction"), {}, "mouse volume", nullptr, gDesktop},
    {Kind::setting, "video", "pref_resume_preroll", msg("resumeRewind"), {}, "rewind on resume", nullptr, 0},
    {Kind::setting, "video", "unpauseRewindDuration", msg("unpauseRewind"), {}, nullptr, nullptr, 0},
    {Kind::setting, "video", "skipBackLength", msg("skipBackLength"), {}, "seek back", nullptr, 0},
    {Kind::setting, "video", "skipForwardLength", msg("skipForwardLength"), {}, "seek forward", nullptr, 0},
    {Kind::setting, "video", "showChapterMarkers", msg("showChapterMarkers"), msg("showChapterMarkersDescription"), "seek bar seekbar progress bar chapters marks", nullptr, 0},
    {Kind::setting, "video", "osdLockEnabled", msg("osdLockButton"), msg("osdLockButtonDescription"), "lock controls", nullptr, gPhone},
    {Kind::setting, "video", "playerSwipeGestures", msg("playerSwipeGestures"), msg("playerSwipeGesturesDescription"), "swipe gestures volume brightness", nullptr, gPhone},
    {Kind::screen, "osd-buttons", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "video", "hardware_decoding", msg("hardwareDecoding"), msg("hardwareDecodingSubtitle"), "gpu acceleration", nullptr, 0},
    {Kind::setting, "video", "auto_hdr_switching_behavior", msg("autoHdrSwitching"), {}, nullptr, nullptr, 0},
    {Kind::setting, "video", "native_hdr_output", msg("nativeHdrOutput"), msg("nativeHdrOutputDescription"), "hdr10 passthrough tone mapping", nullptr, 0},
    {Kind::setting, "video", "pref_live_direct", msg("settingsLiveTvDirect"), msg("settingsLiveTvDirectSubtitle"), "live tv", nullptr, 0},
    {Kind::setting, "video", "pref_max_bitrate", msg("maxStreamingBitrate"), {}, "quality bandwidth transcode", nullptr, 0},
    {Kind::setting, "video", "pref_max_video_resolution", msg("maxResolution"), {}, "4k 1080p transcode", nullptr, 0},
    {Kind::screen, "audio", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "audio", "audio_night_mode", msg("nightMode"), msg("compressDynamicRange"), "loudness volume leveling", nullptr, 0},
    {Kind::setting, "audio", "pref_audio_language", msg("defaultAudioLanguage"), {}, "track", nullptr, 0},
    {Kind::setting, "audio", "pref_fallback_audio_language", msg("fallbackAudioLanguage"), {}, nullptr, nullptr, 0},
    {Kind::setting, "audio", "pref_prefer_default_audio_track", msg("preferDefaultAudioTrack"), msg("preferDefaultAudioTrackDescription"), nullptr, nullptr, 0},
    {Kind::setting, "audio", "pref_prefer_audio_description", msg("preferAudioDescription"), msg("preferAudioDescriptionDescription"), "accessibility", nullptr, 0},
    {Kind::setting, "audio", "pref_audio_passthrough_mode", msg("settingsAudioPassthroughMode"), {}, "passthrough bitstream receiver output", nullptr, 0},
    {Kind::setting, "audio", "pref_downmix_to_stereo", msg("downmixToStereo"), {}, "stereo downmix 2.0", nullptr, 0},
    {Kind::setting, "audio", "pref_max_audio_channels", msg("settingsMaxAudioChannels"), {}, "5.1 7.1 stereo", nullptr, 0},
    {Kind::setting, "audio", "audio_fallback_codec", msg("settingsAudioFallbackCodec"), {}, nullptr, nullptr, 0},
    {Kind::setting, "audio", "pref_passthrough_ac3", msg("ac3Passthrough"), {}, "dolby digital bitstream", nullptr, 0},
    {Kind::setting, "audio", "pref_passthrough_eac3", msg("settingsAudioEac3Passthrough"), {}, "dolby digital plus atmos bitstream", nullptr, 0},
    {Kind::setting, "audio", "pref_passthrough_dts_core", msg("settingsAudioDtsCorePassthrough"), {}, "dts bitstream", nullptr, 0},
    {Kind::setting, "audio", "pref_passthrough_dts_hd", msg("settingsAudioDtsHdPassthrough"), {}, "dts dts:x bitstream", nullptr, 0},
    {Kind::setting, "audio", "pref_passthrough_truehd", msg("settingsAudioTrueHdPassthrough"), {}, "truehd atmos bitstream", nullptr, 0},
    {Kind::screen, "subtitles", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitles", "pref_subtitle_mode", msg("subtitleMode"), {}, "always forced none", nullptr, 0},
    {Kind::setting, "subtitles", "pref_subtitle_language", msg("defaultSubtitleLanguage"), {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitles", "pref_fallback_subtitle_language", msg("fallbackSubtitleLanguage"), {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitles", "prefer_sdh_subtitles", msg("preferSdhSubtitles"), msg("preferSdhSubtitlesSubtitle"), "hearing impaired accessibility", nullptr, 0},
    {Kind::setting, "subtitles", "pgs_enabled", msg("pgsDirectPlay"), msg("directPlayPgsSubtitles"), nullptr, nullptr, 0},
    {Kind::setting, "subtitles", "ass_enabled", msg("assSsaDirectPlay"), msg("directPlayAssSsaSubtitles"), "anime", nullptr, 0},
    {Kind::screen, "subtitle-style", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_text_color", msg("textFillColor"), {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_text_stroke_color", msg("textStrokeColor"), {}, "outline", nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_background_color", msg("backgroundColor"), {}, nullptr, nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_text_size", msg("subtitleSize"), {}, "font size", nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_offset_position", msg("verticalOffset"), {}, "position height", nullptr, 0},
    {Kind::setting, "subtitle-style", "subtitles_hdr_separate", msg("subtitleHdrSeparate"), msg("subtitleHdrSeparateSubtitle"), "hdr brightness grey", nullptr, 0},
    {Kind::screen, "automation", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "automation", "pref_enable_cinema_mode", msg("settingsCinemaMode"), msg("settingsCinemaModeSubtitle"), "trailers before movie", nullptr, 0},
    {Kind::segments, "automation", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "automation", "pref_media_segment_countdown", msg("settingsMediaSegmentCountdown"), {}, nullptr, nullptr, 0},
    {Kind::setting, "automation", "pref_media_segment_auto_hide", msg("settingsSkipButtonAutoHide"), msg("settingsSkipButtonAutoHideDescription"), "auto dismiss skip intro skip button", nullptr, 0},
    {Kind::setting, "automation", "pref_autoplay_next_episode", msg("autoplayNextEpisode"), msg("autoplayNextEpisodeSubtitle"), "binge", nullptr, 0},
    {Kind::setting, "automation", "next_up_behavior", msg("nextUpDisplay"), {}, "next episode prompt", nullptr, 0},
    {Kind::setting, "automation", "next_up_timeout", msg("nextUpTimeout"), {}, nullptr, nullptr, 0},
    {Kind::setting, "automation", "replace_skip_outro_with_next_up", msg("replaceSkipOutroWithNextUpDisplay"), msg("replaceSkipOutroWithNextUpDisplaySubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "automation", "enable_still_watching", msg("stillWatchingPrompt"), fixed("Prompt to Continue Watching after X consecutive episodes."), "are you still watching", nullptr, 0},
    {Kind::screen, "downloads", nullptr, {}, {}, nullptr, nullptr, gNotTv},
    {Kind::setting, "downloads", "download_default_quality", msg("defaultDownloadQuality"), {}, "offline quality", nullptr, gNotTv},
    {Kind::setting, "downloads", "download_wifi_only", msg("wifiOnlyDownloads"), msg("onlyDownloadOnWifi"), "cellular data", nullptr, gNotTv},
    {Kind::setting, "downloads", "download_concurrent_count", msg("settingsConcurrentDownloads"), msg("settingsConcurrentDownloadsDescription"), "parallel simultaneous", nullptr, gNotTv},
    {Kind::setting, "downloads", "download_storage_limit_mb", msg("storageLimit"), {}, nullptr, nullptr, gNotTv},
    {Kind::setting, "downloads", "download_custom_path", msg("downloadLocation"), {}, "folder path", nullptr, gNotTv},
    {Kind::setting, "downloads", "clear_all_downloads", msg("clearAllDownloads"), {}, "delete downloads", nullptr, gNotTv},
    {Kind::setting, "playback", "pref_use_native_emulator", msg("useNativeEmulator"), msg("useNativeEmulatorSubtitle"), "games retroarch", nullptr, 0},
    {Kind::screen, "emulator-cores", nullptr, {}, {}, nullptr, nullptr, gCoreDownloads | gNativeEmulator},
    {Kind::screen, "downloaded-games", nullptr, {}, {}, nullptr, nullptr, gNativeEmulator},
    {Kind::screen, "syncplay", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "syncplay", "pref_syncplay_enabled", msg("settingsSyncplayEnabled"), msg("settingsSyncplayEnabledSubtitle"), nullptr, nullptr, 0},
    {Kind::setting, "syncplay", "pref_show_syncplay_button", msg("settingsSyncplayButton"), msg("settingsSyncplayButtonSubtitle"), nullptr, nullptr, 0},
    {Kind::screen, "advanced", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "advanced", "video_start_delay", msg("settingsVideoStartDelay"), {}, nullptr, nullptr, 0},
    {Kind::setting, "advanced", "image_cache_limit_mb", msg("imageCacheLimit"), {}, "storage disk", nullptr, 0},
    {Kind::setting, "advanced", "clear_image_cache", msg("clearImageCache"), {}, nullptr, nullptr, 0},
    {Kind::setting, "advanced", "custom_mpv_conf_enabled", msg("enableCustomMpvConf"), msg("applyMpvConfBeforePlayback"), "mpv config", nullptr, gNotTv},
    {Kind::screen, "integrations", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "plugin", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "metadata", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "metadata", "enableAdditionalRatings", msg("additionalRatings"), msg("showMdbListAndTmdbRatings"), "imdb rotten tomatoes", nullptr, 0},
    {Kind::setting, "metadata", "enableEpisodeRatings", msg("episodeRatings"), msg("showRatingsOnEpisodes"), nullptr, nullptr, 0},
    {Kind::setting, "metadata", "showRatingLabels", msg("ratingLabels"), msg(kRatingLabelsSubtitle), nullptr, nullptr, 0},
    {Kind::setting, "metadata", "showRatingBadges", msg("ratingBadges"), msg("showDecorativeBadges"), nullptr, nullptr, 0},
    {Kind::screen, "rating-sources", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "seerr", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "achievements", nullptr, {}, {}, nullptr, nullptr, gAchievements},
    {Kind::screen, "about", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::screen, "keyboard_shortcuts", nullptr, {}, {}, nullptr, nullptr, gDesktop},
    {Kind::setting, "about", "check_updates", msg("settingsCheckForUpdates"), msg("settingsCheckForUpdatesSubtitle"), nullptr, nullptr, gInAppUpdates},
    {Kind::setting, "about", "report_issue", msg("settingsReportAnIssue"), msg("settingsReportAnIssueSubtitle"), "bug github", nullptr, 0},
    {Kind::setting, "about", "run_setup_again", msg("runSetupAgain"), {}, "setup wizard first run onboarding quick start", nullptr, 0},
    {Kind::screen, "diagnostics", nullptr, {}, {}, nullptr, nullptr, 0},
    {Kind::setting, "diagnostics", "pref_crash_reports_enabled", fixed("Send crash reports to server"), {}, "error bug crashes", nullptr, 0},
};
// clang-format on

QString textOf(const AppLocalizations &l10n, Text text, const QVariantList &values = {})
{
    // Fixed text comes first and never reaches the catalogue, so `values` has no effect on it.
    if (text.fixed)
        return QString::fromUtf8(text.fixed);
    // The usual case for a row without a subtitle: the empty result is left out by joinWords later
    // on.
    if (!text.key)
        return {};
    // The catalogue is addressed by number, so the key is turned into an id first; a negative id
    // means that the key is not known.
    const int id = AppLocalizations::messageId(QString::fromLatin1(text.key));
    // An unknown key gives no text (the tests check that none is missing).
    return id < 0 ? QString() : l10n.formatById(id, values);
}

// Whether a row may appear under the current conditions. Each bit set in `gates` needs its
// condition to be true; bits not set are not looked at, so a row with 0 always passes. For example
// `gSeerr | gPluginLists` with `seerr` true and `pluginLists` false fails on the second bit, and
// the row is dropped.
bool gatesHold(quint16 gates, const SettingsSearchGates &g)
{
    using Layout = SettingsSearchGates::Layout;
    // The layout is a single value, so at most one of tv, phone and desktop is true. A row asking
    // for two of them at once, such as `gTv | gPhone`, would never appear.
    const bool tv = g.layout == Layout::tv;
    const bool phone = g.layout == Layout::phone;
    // One pair for each Gate value. The array's size is written out: a new gate needs both the
    // larger number and its pair, and a size raised without a pair leaves an empty one that has no
    // effect.
    const std::array<std::pair<Gate, bool>, 15> checks{{
        {gTv, tv},
        {gNotTv, !tv},
        {gPhone, phone},
        {gNotPhone, !phone},
        {gDesktop, g.layout == Layout::desktop},
        {gGlass, g.glassTheme},
        {gCoreDownloads, g.coreDownloads},
        {gNativeEmulator, g.nativeEmulator},
        {gInAppUpdates, g.inAppUpdates},
        {gAdministrator, g.administrator},
        {gSeerr, g.seerr},
        {gPlugin, g.plugin},
        {gPluginLists, g.pluginLists},
        {gSocial, g.social},
        {gAchievements, g.achievements},
    }};
    // Reads as "the bit implies the condition": it fails only where the bit is set and the
    // condition is false.
    return std::all_of(checks.begin(), checks.end(),
                       [gates](const auto &check) { return !(gates & check.first) || check.second; });
}

// A SectionRow with its path translated. It lives only while an index or a section list is being
// built, and both screen and setting entries draw on it.
struct BuiltSection {
    QString id;
    QString icon;
    // Holds the filled slots only, so its length is the page's depth and its last element is the
    // page's title.
    QStringList path;
    // Goes into the screen entry alone. A synonym such as "navbar" listed here therefore brings up
    // the page without dragging in every setting on it.
    QString keywords;
};

// Case set aside: case-folded, and the sharp s read as the "ss" it is
// written as in capitals.
QString caseAside(const QString &text)
{
    // Case folding rather than lower-casing, since the result is for comparing and is not shown.
    // Index and query must both pass through here, or equal words would stop matching.
    QString folded = text.toCaseFolded();
    // "Größe" and "GRÖSSE" both end as "grösse". The text can grow by this, so a position in the
    // folded text cannot be used in the original.
    folded.replace(QChar(0x00DF), QStringLiteral("ss"));
    return folded;
}

// The one place where entries are made, so that each gets its folded texts in the same way. The
// strings an entry keeps are taken by value and moved in; `searchText` is only read, because just
// its folded form is kept.
SettingsSearchEntry makeEntry(QString id, QString section, QString title, QString subtitle, QString icon,
                              const QString &searchText)
{
    SettingsSearchEntry entry;
    entry.id = std::move(id);
    entry.section = std::move(section);
    // Must come before the next line, which moves `title` away; the other way round, the folded
    // title would be made from a moved-from string and title scoring would fail.
    entry.titleLower = caseAside(title);
    entry.title = std::move(title);
    entry.subtitle = std::move(subtitle);
    entry.icon = std::move(icon);
    // Everything an entry can be found by, in one string. filterSettingsIndex looks for the
    // query's words here and uses the title only to rank.
    entry.searchLower = caseAside(searchText);
    return entry;
}

// Puts an entry's search text together with single spaces. Empty pieces are dropped, so callers
// can pass a missing subtitle or missing keywords without checking; for example "Popular TV", ""
// and "" with a tail of two path names give three texts and two joining spaces.
QString joinWords(std::initializer_list<QString> pieces, const QStringList &tail = {})
{
    QStringList words;
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            words.append(piece);
    }
    // The tail goes in unchecked, unlike the pieces: an empty element would only add a space,
    // which does not change what matches.
    words.append(tail);
    return words.join(QLatin1Char(' '));
}

// The entry for a page itself. The path is split into title and breadcrumb: for "imdb" the last of
// its three parts, "IMDb Lists", becomes the title and the two before it the subtitle. A top page
// such as "account" has one part and so gets an empty subtitle.
SettingsSearchEntry screenEntry(const BuiltSection &section)
{
    const QString separator = QString::fromUtf16(kSettingsBreadcrumbSeparator);
    // A copy, because takeLast() below shortens it while the section is still needed whole, here
    // and for the page's settings.
    QStringList parents = section.path;
    // takeLast() must not be called on an empty list, hence the check. It also removes the title
    // from `parents`, so the breadcrumb does not repeat it.
    const QString title = parents.isEmpty() ? QString() : parents.takeLast();
    // The whole path is searched, not just the title, so the name of a parent page finds the pages
    // below it too.
    QStringList words = section.path;
    // Added as one element of several words. That makes no difference, since everything is joined
    // with spaces next.
    if (!section.keywords.isEmpty())
        words.append(section.keywords);
    // The id and the section are the same for a page. A setting's id has a dot and more after the
    // section, which keeps the two apart.
    return makeEntry(section.id, section.id, title, parents.join(separator), section.icon,
                     words.join(QLatin1Char(' ')));
}

// The entry for one setting on a page. It shows the title with the breadcrumb below it, and it is
// found by title, subtitle, keywords and path. `subtitleArgument` is the table row's subtitle: it
// goes into the search text only, never into the entry's visible subtitle.
SettingsSearchEntry settingEntry(const BuiltSection &section, const QString &key, const QString &title,
                                 const QString &subtitleArgument, const QString &keywords, const QString &header)
{
    const QString separator = QString::fromUtf16(kSettingsBreadcrumbSeparator);
    // The full path, the page's own name included, because the title here is the setting's and not
    // the page's.
    QString breadcrumb = section.path.join(separator);
    // Tells apart settings with the same title on one page: "Show Release Date on Home Screen?"
    // stands twice under the calendars, once with "Radarr" and once with "Sonarr" at the end of
    // its breadcrumb.
    if (!header.isEmpty())
        breadcrumb += separator + header;
    // `header` is left out of the search text on purpose of the field's rule, and so are the
    // page's keywords; the path is passed as the tail, so the page's name finds its settings as
    // well.
    return makeEntry(section.id + QLatin1Char('.') + key, section.id, title, breadcrumb, section.icon,
                     joinWords({title, subtitleArgument, keywords}, section.path));
}

// Translates every page of kSections, in table order and without regard to gates. The result is
// made anew on each call and nothing is remembered, so a caller always gets the language of the
// `l10n` it passed.
std::vector<BuiltSection> builtSections(const AppLocalizations &l10n)
{
    std::vector<BuiltSection> sections;
    sections.reserve(std::size(kSections));
    for (const SectionRow &row : kSections) {
        // Declared inside the loop so that each page starts with an empty path; kept outside, it
        // would gather the segments of the pages before it.
        BuiltSection section;
        section.id = QString::fromLatin1(row.id);
        section.icon = QString::fromLatin1(row.icon);
        for (const Text &segment : row.path) {
            // Skips the unused slots of a short path. Without this, "account" would get three
            // parts with the last one empty, and screenEntry would take that empty part as its
            // title.
            if (!segment.empty())
                section.path.append(textOf(l10n, segment));
        }
        // Not translated: the same words serve every language, next to the translated path.
        section.keywords = QString::fromUtf8(row.keywords);
        sections.push_back(std::move(section));
    }
    return sections;
}

// Finds a page by its id with a plain scan, which is enough for a table of this size. The pointer
// leads into `sections` and holds only as long as that vector lives and is not changed;
// buildSettingsSearchIndex keeps it const for that reason of lifetime.
const BuiltSection *findSection(const std::vector<BuiltSection> &sections, const char *id)
{
    const QLatin1String wanted(id);
    for (const BuiltSection &section : sections) {
        if (section.id == wanted)
            return &section;
    }
    // Reached for an id that kSections does not have; the caller has to check for it.
    return nullptr;
}

} // namespace

// The pages alone, without keywords. No gates are applied, so the list also has pages whose search
// entries are left out under the current conditions. A page that must be hidden has to be held
// back by the caller.
std::vector<SettingsSearchSection> settingsSearchSections(const AppLocalizations &l10n)
{
    std::vector<SettingsSearchSection> out;
    // The vector returned by builtSections lives until the loop ends and belongs to nobody else,
    // so its strings can be moved out instead of copied.
    for (BuiltSection &section : builtSections(l10n))
        out.push_back({std::move(section.id), std::move(section.icon), std::move(section.path)});
    return out;
}

// Turns the row table into entries for one language and one set of gates. The pages are translated
// once up front, then the rows are walked in order: gates first, then the page, then the entry or
// entries for the row's kind. The result's order is the table's, which filterSettingsIndex relies
// on to break ties.
std::vector<SettingsSearchEntry> buildSettingsSearchIndex(const AppLocalizations &l10n,
                                                          const SettingsSearchGates &gates)
{
    // Built once for the whole run, since many rows share a page; it must outlive the `section`
    // pointers taken in the loop.
    const std::vector<BuiltSection> sections = builtSections(l10n);
    std::vector<SettingsSearchEntry> index;
    // An upper bound: the one segments row gives five entries, so at most four are added to the
    // row count, and rows held back by gates only make it fewer.
    index.reserve(std::size(kEntries) + kSegmentKinds.size());
    for (const EntryRow &row : kEntries) {
        // Comes before anything is translated or looked up, so a row that is held back costs next
        // to nothing. For the segments row one test covers all its entries.
        if (!gatesHold(row.gates, gates))
            continue;
        // Has to come before findSection, because this row's section is null. Its texts and icon
        // are written here rather than in the tables.
        if (row.kind == Kind::administration) {
            const QString title = textOf(l10n, msg("administration"));
            const QString subtitle = textOf(l10n, msg("settingsAdministrationSubtitle"));
            // The empty section marks an entry that belongs to no settings page, so whoever opens
            // it has to go by the id "admin". Its subtitle is a real description and not a
            // breadcrumb, unlike that of the other entries.
            index.push_back(makeEntry(QStringLiteral("admin"), QString(), title, subtitle,
                                      QStringLiteral("admin_panel_settings"),
                                      title + QLatin1Char(' ') + subtitle + QStringLiteral(" server dashboard users")));
            continue;
        }
        const BuiltSection *section = findSection(sections, row.section);
        // A row naming a page that does not exist is a mistake in the tables. Debug builds stop
        // here; where assertions are compiled out, the check below drops the row and the rest of
        // the index still gets built.
        Q_ASSERT(section);
        if (!section)
            continue;
        // Names every Kind and has no default, so that a compiler warning about unhandled enum
        // values can point here when a kind is added.
        switch (row.kind) {
        case Kind::screen:
            // Nothing of the row itself is passed on: title, breadcrumb, icon and keywords all
            // come from the page.
            index.push_back(screenEntry(*section));
            break;
        case Kind::setting:
            // The row's keywords and header may be null: Qt's fromUtf8 makes an empty string of a
            // null pointer, and settingEntry and joinWords leave empty texts out.
            index.push_back(settingEntry(*section, QString::fromLatin1(row.key), textOf(l10n, row.title),
                                         textOf(l10n, row.subtitle), QString::fromUtf8(row.keywords),
                                         QString::fromUtf8(row.header)));
            break;
        case Kind::segments:
            // One entry for each segment kind, in the array's order and at this row's place, so
            // they stay together between the settings before and after it.
            for (const auto &[value, shown] : kSegmentKinds) {
                // The stored name, used for the id and the keywords; the shown name goes into the
                // title only. For the first kind the id comes out as
                // "automation.media_segment_actions_intro".
                const QString name = QString::fromLatin1(value);
                // Gives "skip segments recap" for the second kind, for example. The trailing space
                // in the literal keeps the name a word of its own.
                QString keywords = QStringLiteral("skip segments ") + name;
                // The outro is also looked for as the credits, a word that the title and the
                // stored name do not contain.
                if (name == QLatin1String("outro"))
                    keywords += QStringLiteral(" credits");
                // The segment's shown name is handed to the message as its value, so a single
                // catalogue text serves all five titles. It is not translated itself. Subtitle and
                // header stay empty.
                index.push_back(settingEntry(
                    *section, QStringLiteral("media_segment_actions_") + name,
                    textOf(l10n, msg("settingsMediaSegmentTypeAction"), {QString::fromLatin1(shown)}), QString(),
                    keywords, QString()));
            }
            break;
        // Dealt with above the switch; the case is here so that all kinds are named.
        case Kind::administration:
            break;
        }
    }
    return index;
}

namespace {

// Whether `word` stands in `text` from the start of one of its words, the
// text's spaces set aside ("trickplay" in "trick play"); from `at` only when
// `onlyAt` is given.
bool standsSpacedAside(const QString &text, const QString &word, std::optional<qsizetype> onlyAt = std::nullopt)
{
    // Each position is a possible start, but only the first letter of a word passes the test
    // below. With `onlyAt` the loop makes a single turn, as every way through its body then
    // returns.
    for (qsizetype i = onlyAt.value_or(0); i < text.size(); ++i) {
        // True for a space and for a letter inside a word. At position 0 there is no letter before
        // it, which is why `i > 0` is asked before `i - 1` is read. In "trick play" only 0 and 6
        // remain as starts.
        if (text.at(i).isSpace() || (i > 0 && !text.at(i - 1).isSpace())) {
            // The caller asked about this one place, and it is not the start of a word, so looking
            // further would answer another question.
            if (onlyAt)
                return false;
            continue;
        }
        // `j` walks the text and `k` the word. They part company at spaces, where only `j` moves
        // on.
        qsizetype j = i;
        qsizetype k = 0;
        // For "trickplay" in "trick play", `j` goes from 0 to 4 with `k`, steps over the space at
        // 5 and matches on from 6 until `k` is 9, the word's length. The word need not end where a
        // word of the text ends, so "trickpl" is found too, which suits typing in progress.
        while (k < word.size() && j < text.size()) {
            // Spaces are skipped in the text only. `word` must have none of its own, as one could
            // never be matched; the callers pass single tokens or tokens joined without spaces.
            if (text.at(j).isSpace()) {
                ++j;
                continue;
            }
            // This start has failed; the outer loop goes on to the next word rather than the next
            // letter.
            if (text.at(j) != word.at(k))
                break;
            ++j;
            ++k;
        }
        // Looks at `k` and not at `j`, since the text may end in the middle of the word: with
        // "trick" as text and "trickplay" as word, `k` stops at 5 and this is no match.
        if (k == word.size())
            return true;
        // Without this, a search meant for the title's beginning would also accept a match further
        // in, and the scores 3 and 2 could not be told apart.
        if (onlyAt)
            return false;
    }
    // No word of the text was a fitting start, or the text is empty, or `onlyAt` lies beyond its
    // end.
    return false;
}

} // namespace

// Finds the entries that contain all words of the query, in any order, and returns copies of the
// best ones. The score looks at the title alone: 3 when it begins with the query, 2 when it
// contains it, 1 when the words were found only elsewhere or apart. The index is left as it is, so
// one index serves any number of queries.
std::vector<SettingsSearchEntry> filterSettingsIndex(const std::vector<SettingsSearchEntry> &index,
                                                     const QString &query)
{
    // Folded like the index's texts. It still has its inner spaces as typed, which matters for the
    // title comparisons below.
    const QString wanted = caseAside(query.trimmed());
    // An empty or blank query gives no results rather than the whole index. It also ensures that
    // there is a token below, without which every entry would match.
    if (wanted.isEmpty())
        return {};
    // Static, so the pattern is compiled on the first search only and not with each key typed.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList tokens = wanted.split(whitespace, Qt::SkipEmptyParts);
    // The query without its spaces, for comparing titles whatever the spacing. "popular   movies"
    // with three spaces does not begin the title "popular movies" as typed, but "popularmovies"
    // does once the title's space is set aside.
    const QString wantedJoined = tokens.join(QString());
    // A position and a score instead of the entry itself, so that sorting moves two numbers and
    // not six strings.
    struct Candidate {
        // The position in `index`: it breaks ties while sorting and leads back to the entry
        // afterwards.
        int order;
        // From 1 to 3, higher is better. Entries that do not match never become candidates, so
        // there is no 0.
        int score;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < int(index.size()); ++i) {
        const SettingsSearchEntry &entry = index[size_t(i)];
        // Each word occurs as typed, or from a word's start with the text's
        // spacing set aside.
        const bool matches = std::all_of(tokens.begin(), tokens.end(), [&entry](const QString &token) {
            // The two tests complement each other: the first finds a token inside a word, such as
            // "play" in "autoplay", the second finds one written together where the text has a
            // space, but only from the start of a word.
            return entry.searchLower.contains(token) || standsSpacedAside(entry.searchLower, token);
        });
        // One word without a match rules the entry out, so each further word typed can only narrow
        // the result.
        if (!matches)
            continue;
        const QString &title = entry.titleLower;
        // `||` binds tighter than `?:`, so each score has two ways to be reached: as typed, or
        // with spaces set aside. For the title "popular movies" the query "popular" scores 3,
        // "movies" 2 and "movies popular" 1, because both words occur but not in that order. For
        // "tmdb" the page "TMDB Lists" scores 3 and its setting "Popular Movies" 1, found by its
        // path, so the page is listed first.
        const int score = title.startsWith(wanted) || standsSpacedAside(title, wantedJoined, 0) ? 3
                          : title.contains(wanted) || standsSpacedAside(title, wantedJoined) ? 2
                                                                                              : 1;
        candidates.push_back({i, score});
    }
    // All candidates are sorted before the list is cut, so a good match late in the table is not
    // lost to weaker ones before it.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        // std::sort does not keep equal elements in place, so the order is compared explicitly. No
        // two candidates share an order, which makes the result the same each time.
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    });
    std::vector<SettingsSearchEntry> out;
    // The smaller of the two, so the loop below does not run past a short candidate list.
    const size_t kept = std::min(candidates.size(), size_t(kSettingsSearchMaxResults));
    out.reserve(kept);
    // Copies, so the results stay valid when the index they came from is rebuilt or gone.
    for (size_t i = 0; i < kept; ++i)
        out.push_back(index[size_t(candidates[i].order)]);
    return out;
}

// How many entries the table stands for with all gates left aside; the segments row counts as
// five. No single index reaches this number, as some rows need the TV layout and others need any
// layout but that.
int settingsSearchTableRows()
{
    int rows = 0;
    // Has to agree with what buildSettingsSearchIndex makes of each kind, where segments is the
    // only one to give more than one entry.
    for (const EntryRow &row : kEntries)
        rows += row.kind == Kind::segments ? int(kSegmentKinds.size()) : 1;
    return rows;
}

// How many rows depend on some condition and may therefore be missing from an index. It counts
// table rows and not entries. The two agree as long as the segments row has no gates; with one it
// would count once here but five times in settingsSearchTableRows.
int settingsSearchGatedRows()
{
    // Any bit will do: a row with two gates, like those of the TMDB page, is still counted once.
    return int(std::count_if(std::begin(kEntries), std::end(kEntries), [](const EntryRow &row) { return row.gates != 0; }));
}

} // namespace tarvo
