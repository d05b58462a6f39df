/*
 * Defines the preferences with fixed keys and the table that lets generic code reach them. Most
 * are static constants that pair a stored key with a typed default; three are built inside
 * functions on the first call, as their default comes from PreferencePlatform::current().
 * allPreferenceDeclarations() lists them through describe(), which stores accessors and texts, not
 * values, and scopedPreferenceKeys() collects the keys marked per profile. A new preference needs
 * a definition and a table line with the same key text. Static initialisers in other files cannot
 * count on these constants being ready.
 */
#include "preference/preference_declarations.h"
#include "preference/preference_catalog.h"
#include "preference/preference_platform.h"

namespace tarvo {

using namespace pref;

// ---- video playback and player ----
const EnumPreference<pref::PlaybackEnginePreference> PreferenceDeclarations::playbackEnginePreference{
    QStringLiteral("playback_engine_preference"), pref::PlaybackEnginePreference::mpv};
// Off by default, while useHardwareRendering below is on. Decoding and rendering are switched
// apart, and the table keeps neither of them per profile.
const Preference<bool> PreferenceDeclarations::hardwareDecoding{QStringLiteral("hardware_decoding"), false};
const Preference<bool> PreferenceDeclarations::useHardwareRendering{
    QStringLiteral("pref_use_hardware_rendering"), true};
// The limit is held as text, "120" and not the number 120, so readers must parse it and cope with
// text that is no number. Turning it into a numeric preference would also change the kind that
// describe() reports for it.
const Preference<QString> PreferenceDeclarations::maxBitrate{
    QStringLiteral("pref_max_bitrate"), QStringLiteral("120")};
// The trailing underscore is needed because auto is a C++ keyword. Generic code sees the names
// listed in EnumTraits, not this spelling.
const EnumPreference<pref::MaxVideoResolution> PreferenceDeclarations::maxVideoResolution{
    QStringLiteral("pref_max_video_resolution"), pref::MaxVideoResolution::auto_};
// Shared by all profiles, unlike maxVideoResolution above, which the table keeps per server and
// user.
const EnumPreference<pref::DolbyVisionProfile7DirectPlayBehavior> PreferenceDeclarations::dolbyVisionProfile7DirectPlayBehavior{
    QStringLiteral("dolby_vision_profile7_direct_play_behavior"), pref::DolbyVisionProfile7DirectPlayBehavior::auto_};
// HDR switching and nativeHdrOutput below are two keys, one an enum and one a flag. Both start
// off, and both are shared by all profiles.
const EnumPreference<pref::AutoHdrSwitchingBehavior> PreferenceDeclarations::autoHdrSwitchingBehavior{
    QStringLiteral("auto_hdr_switching_behavior"), pref::AutoHdrSwitchingBehavior::disabled};
const Preference<bool> PreferenceDeclarations::nativeHdrOutput{QStringLiteral("native_hdr_output"), false};
// The stored key is ass_enabled and does not follow the member's name. Renaming the member changes
// source code only; changing the key would leave stored choices unread, and the default would take
// their place.
const Preference<bool> PreferenceDeclarations::assDirectPlay{QStringLiteral("ass_enabled"), true};
// Stored apart from ass_enabled, so one of the two subtitle formats can be switched without the
// other.
const Preference<bool> PreferenceDeclarations::pgsDirectPlay{QStringLiteral("pgs_enabled"), true};
// Cropping is shared by all profiles, while the zoom mode below is kept for each of them. Code
// that changes the picture's fit has to expect the two to change at different times when the
// profile changes.
const Preference<bool> PreferenceDeclarations::cropBlackBars{QStringLiteral("crop_black_bars"), false};
const EnumPreference<pref::ZoomMode> PreferenceDeclarations::playerZoomMode{
    QStringLiteral("player_zoom_mode"), pref::ZoomMode::fit};
// A double, and one volume for the whole installation instead of one per profile.
const Preference<double> PreferenceDeclarations::playerVolume{QStringLiteral("player_volume"), 100.0};
// Key styles are mixed in this list: camel case here, snake case with or without a pref_ prefix
// elsewhere. findPreferenceDeclaration() compares the exact text, so a key must be copied as it
// stands and not be brought into one style.
const Preference<bool> PreferenceDeclarations::playerSwipeGestures{QStringLiteral("playerSwipeGestures"), true};
// Shared by all profiles, whereas playerSwipeGestures above and desktopScrollSensitivity further
// down are kept per profile.
const EnumPreference<pref::DesktopScrollWheelAction> PreferenceDeclarations::desktopScrollWheelAction{
    QStringLiteral("desktop_scroll_wheel_action"), pref::DesktopScrollWheelAction::volume};
// The custom mpv configuration takes three entries: this switch, a path and an advanced switch.
// They are stored independently, so a path can be set while the switch is false, and a reader has
// to look at the switch as well as the path.
const Preference<bool> PreferenceDeclarations::customMpvConfEnabled{QStringLiteral("custom_mpv_conf_enabled"), false};
const Preference<QString> PreferenceDeclarations::customMpvConfPath{
    QStringLiteral("custom_mpv_conf_path"), QString()};
// Nothing ties this flag to customMpvConfEnabled: turning that one off leaves this one as it was.
// Code that honours it should therefore test both.
const Preference<bool> PreferenceDeclarations::customMpvConfUnsafeAdvanced{
    QStringLiteral("custom_mpv_conf_unsafe_advanced"), false};
// The key leaves out the word "name" that the member carries, so a search for one spelling does
// not lead to the other.
const Preference<QString> PreferenceDeclarations::externalPlayerComponentName{
    QStringLiteral("external_player_component"), QString()};
// Integer settings in this file use qint64 throughout, also where the values are small, so
// describe() derives the same kind for them. An int here would bring in a second integer type that
// generic readers would have to handle.
const Preference<qint64> PreferenceDeclarations::videoStartDelay{QStringLiteral("video_start_delay"), 0};
// Name and key differ, and the default is the text "0" and not a number, unlike
// unpauseRewindDuration below. Code that treats the two durations alike must convert this one
// first.
const Preference<QString> PreferenceDeclarations::resumeSubtractDuration{
    QStringLiteral("pref_resume_preroll"), QStringLiteral("0")};
const Preference<qint64> PreferenceDeclarations::unpauseRewindDuration{QStringLiteral("unpauseRewindDuration"), 0};
// The forward and back steps are separate settings. With the defaults, one step of 30000 forward
// is undone by three steps of 10000 back, so code must not assume that a forward and a back step
// cancel out.
const Preference<qint64> PreferenceDeclarations::skipForwardLength{QStringLiteral("skipForwardLength"), 30000};
const Preference<qint64> PreferenceDeclarations::skipBackLength{QStringLiteral("skipBackLength"), 10000};
const Preference<bool> PreferenceDeclarations::autoplayNextEpisode{
    QStringLiteral("pref_autoplay_next_episode"), true};
// Stored apart from autoplayNextEpisode above, so each behaviour can occur with autoplay on or
// off, and readers have to handle the combinations.
const EnumPreference<pref::NextUpBehavior> PreferenceDeclarations::nextUpBehavior{
    QStringLiteral("next_up_behavior"), pref::NextUpBehavior::extended};
// Kept per profile together with nextUpBehavior, so a profile change replaces both values and not
// just one of them.
const Preference<qint64> PreferenceDeclarations::nextUpTimeout{QStringLiteral("next_up_timeout"), 7000};
const Preference<bool> PreferenceDeclarations::replaceSkipOutroWithNextUp{
    QStringLiteral("replace_skip_outro_with_next_up"), false};
// The key reads like a flag, yet the value is one of an enum's, with disabled as the default. Code
// that looks under enable_still_watching for true or false would misread it.
const EnumPreference<pref::StillWatchingBehavior> PreferenceDeclarations::stillWatchingBehavior{
    QStringLiteral("enable_still_watching"), pref::StillWatchingBehavior::disabled};
// The key speaks of TV queuing while the member's name does not. The key is the part that has to
// stay; the table line connects the two.
const Preference<bool> PreferenceDeclarations::mediaQueuingEnabled{QStringLiteral("pref_enable_tv_queuing"), true};
const Preference<bool> PreferenceDeclarations::resumeLastQueueOnPlay{
    QStringLiteral("pref_resume_last_queue_on_play"), true};
const Preference<bool> PreferenceDeclarations::cinemaModeEnabled{QStringLiteral("pref_enable_cinema_mode"), true};
// Starts false while cinemaModeEnabled above starts true, so with the defaults the two flags
// disagree. One cannot stand in for the other.
const Preference<bool> PreferenceDeclarations::cinemaModeEpisodesEnabled{
    QStringLiteral("pref_enable_cinema_mode_episodes"), false};
// A small map packed into one string: commas separate the entries, and a colon separates a segment
// type from its action. The default splits into two entries, intro with askToSkip and outro with
// askToSkip. A type without an entry, such as any other segment, has no action given here, so
// readers need an answer for that case.
const Preference<QString> PreferenceDeclarations::mediaSegmentActions{
    QStringLiteral("media_segment_actions"), QStringLiteral("intro:askToSkip,outro:askToSkip")};
// The countdown, the auto-hide setting below and the action list above are three keys. Changing an
// action does not reset how its prompt counts down or hides.
const EnumPreference<pref::MediaSegmentCountdown> PreferenceDeclarations::mediaSegmentCountdown{
    QStringLiteral("pref_media_segment_countdown"), pref::MediaSegmentCountdown::both};
const EnumPreference<pref::MediaSegmentAutoHide> PreferenceDeclarations::mediaSegmentAutoHide{
    QStringLiteral("pref_media_segment_auto_hide"), pref::MediaSegmentAutoHide::off};
// The five trickplay entries from here on are shared by all profiles, unlike the segment settings
// above and the on-screen button settings below.
const EnumPreference<pref::TrickplayMode> PreferenceDeclarations::trickPlayMode{
    QStringLiteral("trickplay_mode"), pref::TrickplayMode::single};
const Preference<bool> PreferenceDeclarations::trickPlayFollowScrubPosition{
    QStringLiteral("trickplay_follow_scrub_position"), true};
const Preference<bool> PreferenceDeclarations::trickPlayPauseWhileScrubbing{
    QStringLiteral("trickplay_pause_while_scrubbing"), true};
// A percentage held as a whole number. As a scale factor 30 has to become 0.3, and that needs
// floating point: in integer arithmetic 30 / 100 is 0.
const Preference<qint64> PreferenceDeclarations::trickPlayPreviewScalePercent{
    QStringLiteral("trickplay_preview_scale_percent"), 30};
// Zero is a real position as well as the default, so a reader cannot tell from it whether the user
// has chosen anything.
const Preference<qint64> PreferenceDeclarations::trickPlayVerticalPositionPercent{
    QStringLiteral("trickplay_vertical_position_percent"), 0};
const Preference<bool> PreferenceDeclarations::osdLockEnabled{QStringLiteral("osdLockEnabled"), false};
// The order of the buttons and the hidden buttons have one key for each of desktop, mobile and TV,
// six in all, so an arrangement made on one form factor does not alter another. Code that reads or
// writes them must pick the key by form factor, and a further form factor would need an entry in
// both groups.
const Preference<QString> PreferenceDeclarations::osdButtonOrderDesktop{
    QStringLiteral("osdButtonOrderDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::osdButtonOrderMobile{
    QStringLiteral("osdButtonOrderMobile"), QString()};
const Preference<QString> PreferenceDeclarations::osdButtonOrderTv{QStringLiteral("osdButtonOrderTv"), QString()};
// Kept apart from the order entries above, so a button can hold its place in the order while it is
// hidden and come back to it later.
const Preference<QString> PreferenceDeclarations::hiddenOsdButtonsDesktop{
    QStringLiteral("hiddenOsdButtonsDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenOsdButtonsMobile{
    QStringLiteral("hiddenOsdButtonsMobile"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenOsdButtonsTv{QStringLiteral("hiddenOsdButtonsTv"), QString()};
// Six slots, three above and three below, share one enum but have a key each. With the defaults
// three are none, and the others are endsAt above right, elapsed below left and totalDuration
// below right. Nothing here keeps two slots from holding the same value.
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeAboveLeft{
    QStringLiteral("playback_time_above_left"), pref::PlaybackTimeSlot::none};
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeAboveCenter{
    QStringLiteral("playback_time_above_center"), pref::PlaybackTimeSlot::none};
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeAboveRight{
    QStringLiteral("playback_time_above_right"), pref::PlaybackTimeSlot::endsAt};
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeBelowLeft{
    QStringLiteral("playback_time_below_left"), pref::PlaybackTimeSlot::elapsed};
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeBelowCenter{
    QStringLiteral("playback_time_below_center"), pref::PlaybackTimeSlot::none};
const EnumPreference<pref::PlaybackTimeSlot> PreferenceDeclarations::playbackTimeBelowRight{
    QStringLiteral("playback_time_below_right"), pref::PlaybackTimeSlot::totalDuration};
const Preference<bool> PreferenceDeclarations::showChapterMarkers{QStringLiteral("showChapterMarkers"), false};
const Preference<bool> PreferenceDeclarations::showDescriptionOnPause{
    QStringLiteral("showDescriptionOnPause"), false};
// Uses PlaybackTimeDisplay, not the PlaybackTimeSlot of the six slots above. Both enums have a
// totalDuration, but they are different types, and a value of one cannot be handed to code for the
// other.
const EnumPreference<pref::PlaybackTimeDisplay> PreferenceDeclarations::musicPlaybackTimeDisplay{
    QStringLiteral("music_playback_time_display"), pref::PlaybackTimeDisplay::totalDuration};
// Shared by all profiles, as are the three audiobook settings that follow; showDescriptionOnPause
// and the music display above are kept per profile.
const Preference<bool> PreferenceDeclarations::muteChatBannersDuringPlayback{
    QStringLiteral("pref_mute_chat_banners_during_playback"), true};
// A factor held as a double, so steps such as 1.25 fit without a change of unit; 1.0 leaves the
// speed as it is.
const Preference<double> PreferenceDeclarations::audiobookDefaultSpeed{
    QStringLiteral("pref_audiobook_default_speed"), 1.0};
const Preference<qint64> PreferenceDeclarations::audiobookSleepPresetMin{
    QStringLiteral("pref_audiobook_sleep_preset_min"), 15};
// Text and not an enum, so the compiler does not check it. The word "chapters" must be exactly
// what the readers of this key test for, and a misspelling here would still compile.
const Preference<QString> PreferenceDeclarations::audiobookDrawerTab{
    QStringLiteral("pref_audiobook_drawer_tab"), QStringLiteral("chapters")};
// ---- audio and subtitles ----
const Preference<QString> PreferenceDeclarations::defaultAudioLanguage{
    QStringLiteral("pref_audio_language"), QStringLiteral("auto")};
// A second choice beside defaultAudioLanguage, whose default is the word "auto". That word is no
// language code, so code that matches tracks by language has to test for it before it compares.
const Preference<QString> PreferenceDeclarations::fallbackAudioLanguage{
    QStringLiteral("pref_fallback_audio_language"), QString()};
// This flag and preferAudioDescription below are independent and can both be true. Which of them
// wins is not settled by the declarations, so the code that picks a track needs a fixed order.
const Preference<bool> PreferenceDeclarations::preferDefaultAudioTrack{
    QStringLiteral("pref_prefer_default_audio_track"), false};
const Preference<bool> PreferenceDeclarations::preferAudioDescription{
    QStringLiteral("pref_prefer_audio_description"), false};
// From here to trueHdPassthroughEnabled the settings are shared by all profiles, with
// audioNightMode as the only exception.
const EnumPreference<pref::AudioFallbackCodec> PreferenceDeclarations::audioFallbackCodec{
    QStringLiteral("audio_fallback_codec"), pref::AudioFallbackCodec::auto_};
const Preference<bool> PreferenceDeclarations::audioNightMode{QStringLiteral("audio_night_mode"), false};
const Preference<bool> PreferenceDeclarations::downmixToStereo{QStringLiteral("pref_downmix_to_stereo"), false};
// No output has zero channels, so the default 0 is not a usable limit in itself. Readers must
// handle it before they compare a track's channel count, for example 6, with a real limit such as
// 2.
const Preference<qint64> PreferenceDeclarations::maxAudioChannels{QStringLiteral("pref_max_audio_channels"), 0};
// The mode is stored apart from the five codec flags below, which all start false. Writing the
// mode does not change a flag, so code that depends on both has to read both.
const EnumPreference<pref::AudioPassthroughMode> PreferenceDeclarations::audioPassthroughMode{
    QStringLiteral("pref_audio_passthrough_mode"), pref::AudioPassthroughMode::auto_};
const EnumPreference<pref::AudioPassthroughOutput> PreferenceDeclarations::audioPassthroughOutput{
    QStringLiteral("pref_audio_passthrough_output"), pref::AudioPassthroughOutput::platform};
// A marker for a step already taken and not something to choose. It is in the table like the rest,
// so generic code that walks all declarations meets it too. Under a changed key it would read
// false again in an existing store, and the step would look as if it had not been done.
const Preference<bool> PreferenceDeclarations::audioModeMigrated{
    QStringLiteral("pref_audio_passthrough_mode_migrated_v1"), false};
// One flag per codec: AC-3 being on says nothing about E-AC-3, nor the DTS core about DTS-HD. Each
// format has to be checked against its own flag.
const Preference<bool> PreferenceDeclarations::ac3PassthroughEnabled{QStringLiteral("pref_passthrough_ac3"), false};
const Preference<bool> PreferenceDeclarations::eac3PassthroughEnabled{QStringLiteral("pref_passthrough_eac3"), false};
const Preference<bool> PreferenceDeclarations::dtsCorePassthroughEnabled{
    QStringLiteral("pref_passthrough_dts_core"), false};
const Preference<bool> PreferenceDeclarations::dtsHdPassthroughEnabled{
    QStringLiteral("pref_passthrough_dts_hd"), false};
const Preference<bool> PreferenceDeclarations::trueHdPassthroughEnabled{
    QStringLiteral("pref_passthrough_truehd"), false};
// Audio and subtitle languages take four keys, a main one and a fallback for each, all kept per
// profile.
const Preference<QString> PreferenceDeclarations::defaultSubtitleLanguage{
    QStringLiteral("pref_subtitle_language"), QString()};
const Preference<QString> PreferenceDeclarations::fallbackSubtitleLanguage{
    QStringLiteral("pref_fallback_subtitle_language"), QString()};
// Generic code can name this entry in two ways, subtitleMode and pref_subtitle_mode.
// PreferenceInfo holds both, but findPreferenceDeclaration() takes the key only.
const EnumPreference<pref::SubtitleMode> PreferenceDeclarations::subtitleMode{
    QStringLiteral("pref_subtitle_mode"), pref::SubtitleMode::flagged};
const Preference<bool> PreferenceDeclarations::preferSdhSubtitles{QStringLiteral("prefer_sdh_subtitles"), false};
// Embedded styles and embedded font sizes are two flags, so using a track's styles with one's own
// text size is a possible state and not a contradiction.
const Preference<bool> PreferenceDeclarations::subtitlesUseEmbeddedStyles{
    QStringLiteral("subtitles_use_embedded_styles"), true};
const Preference<bool> PreferenceDeclarations::subtitlesUseEmbeddedFontSizes{
    QStringLiteral("subtitles_use_embedded_font_sizes"), true};
// The size is a double and the weight below a whole number. Each has a counterpart with its own
// key in the HDR group.
const Preference<double> PreferenceDeclarations::subtitlesTextSize{QStringLiteral("subtitles_text_size"), 20.0};
// The default equals QFont::Normal in Qt 6, so it can be used as a font weight without a
// conversion table.
const Preference<qint64> PreferenceDeclarations::subtitlesTextWeight{QStringLiteral("subtitles_text_weight"), 400};
// 0xFFFFFFFF is 4294967295, above the 2147483647 that a signed 32-bit number can hold. As a qint64
// it stays positive; cut down to a signed 32-bit type it would become -1 and compare as unequal to
// the stored value.
const Preference<qint64> PreferenceDeclarations::subtitlesTextColor{
    QStringLiteral("subtitles_text_color"), 0xFFFFFFFFLL};
// The member says "subtitle" where its neighbours and its own key say "subtitles". The table line
// has to use both spellings as they are: the first must compile, the second must match the store.
const Preference<qint64> PreferenceDeclarations::subtitleTextStrokeColor{
    QStringLiteral("subtitles_text_stroke_color"), 0xFF000000LL};
// All 32 low bits are clear here, while the stroke colour 0xFF000000 has its top byte set. The two
// are different values although their lower three bytes are the same, so a reader must not drop
// the top byte.
const Preference<qint64> PreferenceDeclarations::subtitlesBackgroundColor{
    QStringLiteral("subtitles_background_color"), 0};
// A small double, 0.04, where trickPlayVerticalPositionPercent uses whole percent. The two cannot
// go through the same code without a conversion.
const Preference<double> PreferenceDeclarations::subtitlesOffsetPosition{
    QStringLiteral("subtitles_offset_position"), 0.04};
// Goes with the six HDR entries below: size, weight, text colour, stroke colour, background and
// offset. They hold values also while this flag is false, so it has to be read first. A new style
// setting with an HDR variant needs an entry in both groups.
const Preference<bool> PreferenceDeclarations::subtitlesHdrSeparate{QStringLiteral("subtitles_hdr_separate"), false};
const Preference<double> PreferenceDeclarations::subtitlesHdrTextSize{
    QStringLiteral("subtitles_hdr_text_size"), 20.0};
const Preference<qint64> PreferenceDeclarations::subtitlesHdrTextWeight{
    QStringLiteral("subtitles_hdr_text_weight"), 400};
// The one HDR default that differs from its counterpart: 0xFF808080 against 0xFFFFFFFF, so each of
// the lower three bytes is 128 and not 255. The other five start with the same values in both
// groups.
const Preference<qint64> PreferenceDeclarations::subtitlesHdrTextColor{
    QStringLiteral("subtitles_hdr_text_color"), 0xFF808080LL};
const Preference<qint64> PreferenceDeclarations::subtitlesHdrTextStrokeColor{
    QStringLiteral("subtitles_hdr_text_stroke_color"), 0xFF000000LL};
const Preference<qint64> PreferenceDeclarations::subtitlesHdrBackgroundColor{
    QStringLiteral("subtitles_hdr_background_color"), 0};
const Preference<double> PreferenceDeclarations::subtitlesHdrOffsetPosition{
    QStringLiteral("subtitles_hdr_offset_position"), 0.04};
// ---- home sections and library rows ----
const Preference<QString> PreferenceDeclarations::homeSectionsJson{QStringLiteral("home_sections_config"), QString()};
// The default is "{}", an empty JSON object, so a reader can parse the value on a first run as on
// a later one. hiddenNextUpSeries below does the same; a default that is not valid JSON would need
// a case of its own.
const Preference<QString> PreferenceDeclarations::hiddenContinueWatchingItems{
    QStringLiteral("hidden_continue_watching_items"), QStringLiteral("{}")};
const Preference<QString> PreferenceDeclarations::hiddenNextUpSeries{
    QStringLiteral("hidden_next_up_series"), QStringLiteral("{}")};
const Preference<bool> PreferenceDeclarations::mergeContinueWatchingNextUp{
    QStringLiteral("pref_merge_continue_watching_next_up"), true};
// Starts false although the merge flag above starts true. They concern different rows and are kept
// under separate keys.
const Preference<bool> PreferenceDeclarations::mergeRecentRowsByType{
    QStringLiteral("pref_merge_recent_rows_by_type"), false};
// A limit in days, so it has to be converted before it is compared with times. 365 days are
// 31536000000 milliseconds, more than a 32-bit number holds, so the product must be formed in 64
// bits.
const Preference<qint64> PreferenceDeclarations::nextUpMaxDays{QStringLiteral("pref_next_up_max_days"), 365};
// Member and key use different words, fullScreenRows and pref_home_rows_fullscreen. The key is the
// one that tells that the home screen is meant.
const Preference<bool> PreferenceDeclarations::fullScreenRows{QStringLiteral("pref_home_rows_fullscreen"), false};
// Covers the home screen only. The detail screen has its own flag, hideDetailsMediaDescription,
// under a separate key.
const Preference<bool> PreferenceDeclarations::hideHomeMediaDescription{
    QStringLiteral("pref_hide_home_media_description"), false};
// Read this flag before the image type below: that one has a value, thumb, also while the override
// is off. The types of single rows come from KeyedPreferenceDeclarations::homeRowImageType(), and
// they stay stored while the override is in force.
const Preference<bool> PreferenceDeclarations::homeRowsUniversalOverride{
    QStringLiteral("homeRowsUniversalOverride"), false};
const EnumPreference<pref::ImageType> PreferenceDeclarations::homeRowsUniversalImageType{
    QStringLiteral("homeRowsUniversalImageType"), pref::ImageType::thumb};
// The row families from here on follow one pattern: a display flag, a sort field and a sort order,
// some with further entries. Favourites, collections, genres, playlists, studios and audio start
// hidden, but their sort settings already have usable defaults, so showing a row takes a single
// write.
const Preference<bool> PreferenceDeclarations::displayFavoritesRows{
    QStringLiteral("pref_display_favorites_rows"), false};
// Shares LibrarySortBy with the sort setting of single libraries, so a value added to that enum
// becomes possible for these rows too, and the code that sorts them must handle it.
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::favoritesRowSortBy{
    QStringLiteral("pref_favorites_row_sort_by"), pref::LibrarySortBy::name};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::favoritesRowSortOrder{
    QStringLiteral("pref_favorites_row_sort_order"), pref::SortDirection::ascending};
const Preference<bool> PreferenceDeclarations::displayCollectionsRows{
    QStringLiteral("pref_display_collections_rows"), false};
// Collections and playlists start in playlistOrder; favourites, genres, studios and audio rows
// start with name. Copying a block for a new row family therefore needs a look at this default.
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::collectionsRowSortBy{
    QStringLiteral("pref_collections_row_sort_by"), pref::LibrarySortBy::playlistOrder};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::collectionsRowSortOrder{
    QStringLiteral("pref_collections_row_sort_order"), pref::SortDirection::ascending};
const Preference<bool> PreferenceDeclarations::collectionsRowShowEpisodes{
    QStringLiteral("pref_collections_row_show_episodes"), false};
const Preference<bool> PreferenceDeclarations::displayGenresRows{QStringLiteral("pref_display_genres_rows"), false};
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::genresRowSortBy{
    QStringLiteral("pref_genres_row_sort_by"), pref::LibrarySortBy::name};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::genresRowSortOrder{
    QStringLiteral("pref_genres_row_sort_order"), pref::SortDirection::ascending};
// An enum of its own, while other settings with a "both" choice, such as mediaBarContentType, hold
// it as plain text. The two forms need different comparisons.
const EnumPreference<pref::GenresRowItemFilter> PreferenceDeclarations::genresRowItemFilter{
    QStringLiteral("pref_genres_row_item_filter"), pref::GenresRowItemFilter::both};
const Preference<bool> PreferenceDeclarations::displayPlaylistsRows{
    QStringLiteral("pref_display_playlists_rows"), false};
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::playlistsRowSortBy{
    QStringLiteral("pref_playlists_row_sort_by"), pref::LibrarySortBy::playlistOrder};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::playlistsRowSortOrder{
    QStringLiteral("pref_playlists_row_sort_order"), pref::SortDirection::ascending};
const Preference<bool> PreferenceDeclarations::playlistsRowShowEpisodes{
    QStringLiteral("pref_playlists_row_show_episodes"), false};
const Preference<bool> PreferenceDeclarations::displayStudiosRows{QStringLiteral("pref_display_studios_rows"), false};
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::studiosRowSortBy{
    QStringLiteral("pref_studios_row_sort_by"), pref::LibrarySortBy::name};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::studiosRowSortOrder{
    QStringLiteral("pref_studios_row_sort_order"), pref::SortDirection::ascending};
// Several ids in one string, where the library filters in KeyedPreferenceDeclarations use a
// QStringList. Splitting and joining are left to the code that reads and writes it, and both sides
// must use the same separator.
const Preference<QString> PreferenceDeclarations::studiosRowSelectedIds{
    QStringLiteral("pref_studios_row_selected_ids"), QString()};
// With the defaults this flag is false although the seven display flags below are true. Code that
// tests only one of the seven would take its row for visible, so this one has to be read too.
const Preference<bool> PreferenceDeclarations::displayAudioRows{QStringLiteral("pref_display_audio_rows"), false};
const EnumPreference<pref::LibrarySortBy> PreferenceDeclarations::audioRowsSortBy{
    QStringLiteral("pref_audio_rows_sort_by"), pref::LibrarySortBy::name};
const EnumPreference<pref::SortDirection> PreferenceDeclarations::audioRowsSortOrder{
    QStringLiteral("pref_audio_rows_sort_order"), pref::SortDirection::ascending};
// The keys of this group say pref_audio_display_ where the members say displayAudio. A search for
// one word order does not find the other; the table line is where they meet.
const Preference<bool> PreferenceDeclarations::displayAudioLatest{QStringLiteral("pref_audio_display_latest"), true};
const Preference<bool> PreferenceDeclarations::displayAudioLastPlayed{
    QStringLiteral("pref_audio_display_last_played"), true};
const Preference<bool> PreferenceDeclarations::displayAudioFavorites{
    QStringLiteral("pref_audio_display_favorites"), true};
const Preference<bool> PreferenceDeclarations::displayAudioPlaylists{
    QStringLiteral("pref_audio_display_playlists"), true};
const Preference<bool> PreferenceDeclarations::displayAudioAlbumArtists{
    QStringLiteral("pref_audio_display_album_artists"), true};
const Preference<bool> PreferenceDeclarations::displayAudioArtists{
    QStringLiteral("pref_audio_display_artists"), true};
const Preference<bool> PreferenceDeclarations::displayAudioAlbums{QStringLiteral("pref_audio_display_albums"), true};
const Preference<bool> PreferenceDeclarations::displayRewatchRow{QStringLiteral("pref_display_rewatch_row"), true};
// Has its own enum and not the LibrarySortBy of the rows above, so the sorting code of those rows
// cannot take this value.
const EnumPreference<pref::RewatchSortBy> PreferenceDeclarations::rewatchSortBy{
    QStringLiteral("pref_rewatch_sort_by"), pref::RewatchSortBy::recentlyWatched};
// The three include flags can all be false while displayRewatchRow is true. The code that fills
// the row has to expect that nothing is left to choose from.
const Preference<bool> PreferenceDeclarations::rewatchIncludeMovies{
    QStringLiteral("pref_rewatch_include_movies"), true};
const Preference<bool> PreferenceDeclarations::rewatchIncludeShows{
    QStringLiteral("pref_rewatch_include_shows"), true};
const Preference<bool> PreferenceDeclarations::rewatchIncludeCollections{
    QStringLiteral("pref_rewatch_include_collections"), true};
const Preference<bool> PreferenceDeclarations::displaySinceYouWatchedRows{
    QStringLiteral("pref_display_since_you_watched_rows"), true};
const EnumPreference<pref::SinceYouWatchedSource> PreferenceDeclarations::sinceYouWatchedSource{
    QStringLiteral("pref_since_you_watched_source"), pref::SinceYouWatchedSource::local};
const EnumPreference<pref::SinceYouWatchedSourceType> PreferenceDeclarations::sinceYouWatchedSourceType{
    QStringLiteral("pref_since_you_watched_source_type"), pref::SinceYouWatchedSourceType::movies};
// recentlyWatched is also the default of rewatchSortBy, but there it belongs to a different enum
// and names a sort order, while here it names the source item.
const EnumPreference<pref::SinceYouWatchedSourceItem> PreferenceDeclarations::sinceYouWatchedSourceItem{
    QStringLiteral("pref_since_you_watched_source_item"), pref::SinceYouWatchedSourceItem::recentlyWatched};
const Preference<bool> PreferenceDeclarations::sinceYouWatchedIncludeWatched{
    QStringLiteral("pref_since_you_watched_include_watched"), false};
// Shared by all profiles, while the other settings of these rows are kept per profile. The value
// is an enumerator and not a number, so it needs a mapping before it can limit a loop.
const EnumPreference<pref::SinceYouWatchedNumRows> PreferenceDeclarations::sinceYouWatchedNumRows{
    QStringLiteral("pref_since_you_watched_num_rows"), pref::SinceYouWatchedNumRows::one};
// Five numbered flags, all false at first and each with its number in the key. They are written
// out one by one, so a sixth row needs a further constant and a table line of its own.
const Preference<bool> PreferenceDeclarations::sinceYouWatched1Enabled{
    QStringLiteral("since_you_watched_1_enabled"), false};
const Preference<bool> PreferenceDeclarations::sinceYouWatched2Enabled{
    QStringLiteral("since_you_watched_2_enabled"), false};
const Preference<bool> PreferenceDeclarations::sinceYouWatched3Enabled{
    QStringLiteral("since_you_watched_3_enabled"), false};
const Preference<bool> PreferenceDeclarations::sinceYouWatched4Enabled{
    QStringLiteral("since_you_watched_4_enabled"), false};
const Preference<bool> PreferenceDeclarations::sinceYouWatched5Enabled{
    QStringLiteral("since_you_watched_5_enabled"), false};
const EnumPreference<pref::RecentlyReleasedSeriesType> PreferenceDeclarations::recentlyReleasedSeriesType{
    QStringLiteral("recently_released_series_type"), pref::RecentlyReleasedSeriesType::series};
// ---- external-list, calendar and seasonal rows ----
const Preference<bool> PreferenceDeclarations::tmdbPopularMoviesEnabled{
    QStringLiteral("tmdb_popular_movies_enabled"), false};
// The TMDB and IMDb switches, from tmdbPopularMoviesEnabled to imdbLowestRatedMoviesEnabled, are
// all off at first and all kept per profile. Each list is one flag, so a further list means a new
// key and not a new value of an existing one.
const Preference<bool> PreferenceDeclarations::tmdbTopRatedMoviesEnabled{
    QStringLiteral("tmdb_top_rated_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbNowPlayingMoviesEnabled{
    QStringLiteral("tmdb_now_playing_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbUpcomingMoviesEnabled{
    QStringLiteral("tmdb_upcoming_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbPopularTvEnabled{QStringLiteral("tmdb_popular_tv_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbTopRatedTvEnabled{
    QStringLiteral("tmdb_top_rated_tv_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbAiringTodayTvEnabled{
    QStringLiteral("tmdb_airing_today_tv_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbOnTheAirTvEnabled{
    QStringLiteral("tmdb_on_the_air_tv_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbTrendingMovieDailyEnabled{
    QStringLiteral("tmdb_trending_movie_daily_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbTrendingMovieWeeklyEnabled{
    QStringLiteral("tmdb_trending_movie_weekly_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbTrendingTvDailyEnabled{
    QStringLiteral("tmdb_trending_tv_daily_enabled"), false};
const Preference<bool> PreferenceDeclarations::tmdbTrendingTvWeeklyEnabled{
    QStringLiteral("tmdb_trending_tv_weekly_enabled"), false};
// Trending across all types has a weekly switch only, whereas films and shows have a daily and a
// weekly one each. Code that puts these keys together from parts must not expect a daily key for
// it.
const Preference<bool> PreferenceDeclarations::tmdbTrendingAllWeeklyEnabled{
    QStringLiteral("tmdb_trending_all_weekly_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbTop250MoviesEnabled{
    QStringLiteral("imdb_top_250_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbTop250TvShowsEnabled{
    QStringLiteral("imdb_top_250_tv_shows_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbMostPopularMoviesEnabled{
    QStringLiteral("imdb_most_popular_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbMostPopularTvShowsEnabled{
    QStringLiteral("imdb_most_popular_tv_shows_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbTopEnglishMoviesEnabled{
    QStringLiteral("imdb_top_english_movies_enabled"), false};
const Preference<bool> PreferenceDeclarations::imdbLowestRatedMoviesEnabled{
    QStringLiteral("imdb_lowest_rated_movies_enabled"), false};
// One time for the whole installation, while the switches above belong to a profile. It therefore
// tells when some refresh took place, not whether the rows of the current profile were part of it.
const Preference<qint64> PreferenceDeclarations::lastExternalRowsRefreshTime{
    QStringLiteral("last_external_rows_refresh_time"), 0};
// The calendar itself starts off, but its show flags below start true, so enabling it gives the
// full view without further writes. The Sonarr group further down works the same way.
const Preference<bool> PreferenceDeclarations::enableRadarrCalendar{QStringLiteral("enable_radarr_calendar"), false};
// Cinema, digital and physical releases have a flag each. All three can be false while the
// calendar is on, which leaves it without a release kind to show.
const Preference<bool> PreferenceDeclarations::radarrCalendarShowCinema{
    QStringLiteral("radarr_calendar_show_cinema"), true};
const Preference<bool> PreferenceDeclarations::radarrCalendarShowDigital{
    QStringLiteral("radarr_calendar_show_digital"), true};
const Preference<bool> PreferenceDeclarations::radarrCalendarShowPhysical{
    QStringLiteral("radarr_calendar_show_physical"), true};
const Preference<bool> PreferenceDeclarations::radarrCalendarShowDate{
    QStringLiteral("radarr_calendar_show_date"), true};
// Kept per profile, unlike lastExternalRowsRefreshTime, so a fetch done for one profile does not
// count for another.
const Preference<qint64> PreferenceDeclarations::lastRadarrCalendarFetchTime{
    QStringLiteral("last_radarr_calendar_fetch_time"), 0};
const Preference<bool> PreferenceDeclarations::enableSonarrCalendar{QStringLiteral("enable_sonarr_calendar"), false};
const Preference<bool> PreferenceDeclarations::sonarrCalendarShowDate{
    QStringLiteral("sonarr_calendar_show_date"), true};
const Preference<bool> PreferenceDeclarations::sonarrCalendarShowEpisodeInfo{
    QStringLiteral("sonarr_calendar_show_episode_info"), true};
const Preference<qint64> PreferenceDeclarations::lastSonarrCalendarFetchTime{
    QStringLiteral("last_sonarr_calendar_fetch_time"), 0};
// A third flag beside the two enable flags. Both calendars can be on while this is false, and it
// can be true while only one calendar is on, so merging code has to read all three.
const Preference<bool> PreferenceDeclarations::mergeRadarrSonarrCalendars{
    QStringLiteral("merge_radarr_sonarr_calendars"), false};
const Preference<bool> PreferenceDeclarations::seasonalRowEnabled{QStringLiteral("seasonal_row_enabled"), false};
// "auto" is a word and no country code, so it must be resolved before the value is used to look up
// holidays.
const Preference<QString> PreferenceDeclarations::seasonalRowCountry{
    QStringLiteral("seasonal_row_country"), QStringLiteral("auto")};
const Preference<QString> PreferenceDeclarations::seasonalRowHiddenHolidays{
    QStringLiteral("seasonal_row_hidden_holidays"), QString()};
// ---- media bar, previews, theme music, screensaver and loading animation ----
const Preference<bool> PreferenceDeclarations::mediaBarEnabled{QStringLiteral("mediaBarEnabled"), true};
// Plain text from a fixed vocabulary that the compiler does not check. "both" is the default of
// screensaverContentType and shuffleContentType as well, but each has its own key and changes
// alone.
const Preference<QString> PreferenceDeclarations::mediaBarContentType{
    QStringLiteral("mediaBarContentType"), QStringLiteral("both")};
const Preference<QString> PreferenceDeclarations::mediaBarSourceType{
    QStringLiteral("mediaBarSourceType"), QStringLiteral("random")};
// A count kept as text, next to an interval that is a real number. "10" has to be parsed before
// use, and QString::toInt() returns 0 for text that is no number, a case to handle before the
// result is used as a length.
const Preference<QString> PreferenceDeclarations::mediaBarItemCount{
    QStringLiteral("mediaBarItemCount"), QStringLiteral("10")};
// In milliseconds by its name, so the default is 10000 / 1000 = 10 seconds. It keeps its value
// while mediaBarAutoAdvance is false.
const Preference<qint64> PreferenceDeclarations::mediaBarIntervalMs{QStringLiteral("mediaBarIntervalMs"), 10000};
const Preference<bool> PreferenceDeclarations::mediaBarAutoAdvance{QStringLiteral("mediaBarAutoAdvance"), true};
// The media bar has its own choice of libraries, collections and excluded genres, and the
// screensaver has a parallel set under pref_screensaver_ keys. Changing one does not change the
// other.
const Preference<QString> PreferenceDeclarations::mediaBarLibraryIds{QStringLiteral("mediaBarLibraryIds"), QString()};
const Preference<QString> PreferenceDeclarations::mediaBarCollectionIds{
    QStringLiteral("mediaBarCollectionIds"), QString()};
const Preference<QString> PreferenceDeclarations::mediaBarExcludedGenres{
    QStringLiteral("mediaBarExcludedGenres"), QString()};
// The colour is a word and its opacity a separate number, whereas the subtitle colours are single
// numbers. navbarColor and navbarOpacity follow this pattern and start with the same pair, gray
// and 50.
const Preference<QString> PreferenceDeclarations::mediaBarOverlayColor{
    QStringLiteral("mediaBarOverlayColor"), QStringLiteral("gray")};
const Preference<qint64> PreferenceDeclarations::mediaBarOverlayOpacity{QStringLiteral("mediaBarOverlayOpacity"), 50};
// With the defaults trailers are previewed, but without audio and without captions: the two flags
// below start false.
const Preference<bool> PreferenceDeclarations::mediaBarTrailerPreview{QStringLiteral("mediaBarTrailerPreview"), true};
const Preference<bool> PreferenceDeclarations::mediaBarTrailerAudio{QStringLiteral("mediaBarTrailerAudio"), false};
const Preference<bool> PreferenceDeclarations::mediaBarTrailerCaptions{
    QStringLiteral("mediaBarTrailerCaptions"), false};
// Off at first while previewAudioEnabled below is on. The audio flag being true is thus no sign
// that previews are playing.
const Preference<bool> PreferenceDeclarations::episodePreviewEnabled{QStringLiteral("episodePreviewEnabled"), false};
const Preference<bool> PreferenceDeclarations::previewAudioEnabled{QStringLiteral("previewAudioEnabled"), true};
const Preference<bool> PreferenceDeclarations::themeMusicEnabled{QStringLiteral("themeMusicEnabled"), false};
// A whole number kept per profile, whereas playerVolume is a double shared by all profiles. The
// two volumes need separate handling when a profile changes.
const Preference<qint64> PreferenceDeclarations::themeMusicVolume{QStringLiteral("themeMusicVolume"), 50};
const Preference<bool> PreferenceDeclarations::themeMusicOnHomeRows{QStringLiteral("themeMusicOnHomeRows"), false};
const Preference<bool> PreferenceDeclarations::themeMusicLoop{QStringLiteral("themeMusicLoop"), true};
const Preference<bool> PreferenceDeclarations::screensaverEnabled{QStringLiteral("pref_screensaver_enabled"), true};
// The timeout is an enumerator and not a number, so it has to be mapped to a duration before a
// timer can use it.
const EnumPreference<pref::ScreensaverTimeout> PreferenceDeclarations::screensaverTimeout{
    QStringLiteral("pref_screensaver_timeout"), pref::ScreensaverTimeout::m5};
// The mode and the backdrop below both start with library, but that is an enumerator of two
// different enums, and one setting does not follow the other.
const EnumPreference<pref::ScreensaverMode> PreferenceDeclarations::screensaverMode{
    QStringLiteral("pref_screensaver_mode"), pref::ScreensaverMode::library};
const EnumPreference<pref::ScreensaverBackdrop> PreferenceDeclarations::screensaverBackdrop{
    QStringLiteral("pref_screensaver_backdrop"), pref::ScreensaverBackdrop::library};
const EnumPreference<pref::ScreensaverComponent> PreferenceDeclarations::screensaverComponent{
    QStringLiteral("pref_screensaver_component"), pref::ScreensaverComponent::velkoraLogo};
const EnumPreference<pref::ScreensaverMovement> PreferenceDeclarations::screensaverMovement{
    QStringLiteral("pref_screensaver_movement"), pref::ScreensaverMovement::moderate};
// The screensaver's clock is set apart from clockBehavior, which starts with always. The clock can
// therefore be shown in the app and be absent from the screensaver, and that is the default state.
const EnumPreference<pref::ScreensaverClockMode> PreferenceDeclarations::screensaverClockMode{
    QStringLiteral("pref_screensaver_clock_mode"), pref::ScreensaverClockMode::off};
const EnumPreference<pref::ScreensaverSize> PreferenceDeclarations::screensaverSize{
    QStringLiteral("pref_screensaver_size"), pref::ScreensaverSize::medium};
const EnumPreference<pref::ScreensaverPosition> PreferenceDeclarations::screensaverPosition{
    QStringLiteral("pref_screensaver_position"), pref::ScreensaverPosition::middle};
const Preference<qint64> PreferenceDeclarations::screensaverDimming{QStringLiteral("pref_screensaver_dimming"), 30};
const Preference<QString> PreferenceDeclarations::screensaverContentType{
    QStringLiteral("pref_screensaver_content_type"), QStringLiteral("both")};
const Preference<QString> PreferenceDeclarations::screensaverLibraryIds{
    QStringLiteral("pref_screensaver_library_ids"), QString()};
const Preference<QString> PreferenceDeclarations::screensaverCollectionIds{
    QStringLiteral("pref_screensaver_collection_ids"), QString()};
const Preference<QString> PreferenceDeclarations::screensaverExcludedGenres{
    QStringLiteral("pref_screensaver_excluded_genres"), QString()};
// "any" is a word in a field that otherwise holds a rating, so it must be tested before the value
// is compared with an item's rating.
const Preference<QString> PreferenceDeclarations::screensaverMaxAgeRating{
    QStringLiteral("pref_screensaver_max_age_rating"), QStringLiteral("any")};
const Preference<bool> PreferenceDeclarations::screensaverRequireRating{
    QStringLiteral("pref_screensaver_require_rating"), false};
const EnumPreference<pref::LoadingAnimationImage> PreferenceDeclarations::loadingAnimationImage{
    QStringLiteral("loading_animation_image"), pref::LoadingAnimationImage::velkoraLogo};
// Size and position start with medium and middle, as they do for the screensaver, but the types
// are different. A value cannot be assigned from one group to the other, and a size added to one
// enum is not added to the other.
const EnumPreference<pref::LoadingAnimationSize> PreferenceDeclarations::loadingAnimationSize{
    QStringLiteral("loading_animation_size"), pref::LoadingAnimationSize::medium};
const EnumPreference<pref::LoadingAnimationPosition> PreferenceDeclarations::loadingAnimationPosition{
    QStringLiteral("loading_animation_position"), pref::LoadingAnimationPosition::middle};
// Starts with fast, while the speeds for cards, pages and navigation further down start with
// medium.
const EnumPreference<pref::LoadingAnimationSpeed> PreferenceDeclarations::loadingAnimationSpeed{
    QStringLiteral("loading_animation_speed"), pref::LoadingAnimationSpeed::fast};
const Preference<bool> PreferenceDeclarations::showLoadingAnimationText{
    QStringLiteral("show_loading_animation_text"), true};
// "none" is an ordinary text here and not a missing value, so readers must compare with the word.
const Preference<QString> PreferenceDeclarations::seasonalSurprise{
    QStringLiteral("seasonal_surprise"), QStringLiteral("none")};
const Preference<QString> PreferenceDeclarations::seasonalDensity{
    QStringLiteral("seasonal_density"), QStringLiteral("normal")};
// ---- appearance, theme and layout ----
const EnumPreference<pref::VisualThemeId> PreferenceDeclarations::visualTheme{
    QStringLiteral("app_theme_id"), pref::VisualThemeId::velkora};
// An id kept as text beside the visualTheme enum above. The two keys are independent and keep
// their values apart, so code that applies or changes the theme has to consider both.
const Preference<QString> PreferenceDeclarations::customThemeId{QStringLiteral("pref_custom_theme_id"), QString()};
// The enum is called AppTheme, yet it holds the focus colour. The theme of the app is visualTheme,
// with the type VisualThemeId and the key app_theme_id; mixing up the two names is easy when a key
// is looked up.
const EnumPreference<pref::AppTheme> PreferenceDeclarations::focusColor{
    QStringLiteral("focus_color"), pref::AppTheme::white};
const EnumPreference<pref::OledMode> PreferenceDeclarations::oledMode{
    QStringLiteral("pref_oled_mode"), pref::OledMode::off};
const EnumPreference<pref::GlassQualityMode> PreferenceDeclarations::glassQuality{
    QStringLiteral("pref_glass_quality"), pref::GlassQualityMode::auto_};
// unset is an enumerator of its own, so a result that is not there yet can be told from a real
// quality. This value is shared by all profiles, while the choice in glassQuality above is kept
// per profile.
const EnumPreference<pref::GlassSettledQuality> PreferenceDeclarations::glassSettledQuality{
    QStringLiteral("pref_glass_settled_quality"), pref::GlassSettledQuality::unset};
// The layout is shared by all profiles and the style below is kept per profile. Both start with
// automatic, but from two enums.
const EnumPreference<pref::InterfaceLayout> PreferenceDeclarations::interfaceLayout{
    QStringLiteral("pref_interface_layout"), pref::InterfaceLayout::automatic};
const EnumPreference<pref::InterfaceStyle> PreferenceDeclarations::interfaceStyle{
    QStringLiteral("pref_interface_style"), pref::InterfaceStyle::automatic};
const EnumPreference<pref::DesktopUiScale> PreferenceDeclarations::desktopUiScale{
    QStringLiteral("pref_desktop_ui_scale"), pref::DesktopUiScale::medium};
// Spelled auto_ here and automatic in the two interface enums above. Code that shows or compares
// names must take them from the enum in question and not assume one word for all.
const EnumPreference<pref::DevicePerformanceMode> PreferenceDeclarations::performanceMode{
    QStringLiteral("pref_performance_mode"), pref::DevicePerformanceMode::auto_};
const Preference<qint64> PreferenceDeclarations::classicHomeRowsPadding{
    QStringLiteral("pref_classic_home_rows_padding"), 30};
// The classic and the modern rows keep separate paddings, 30 and 460 by default. With one shared
// key, a change of the row style would carry a value of one size into a layout made for the other.
const Preference<qint64> PreferenceDeclarations::modernHomeRowsPadding{
    QStringLiteral("pref_modern_home_rows_padding"), 460};
// The key is shorter than the name, pref_modern_cards_my_media, and does not mention the row.
const Preference<bool> PreferenceDeclarations::modernCardsOnMyMediaRow{
    QStringLiteral("pref_modern_cards_my_media"), true};
const Preference<bool> PreferenceDeclarations::cardFocusExpansion{QStringLiteral("pref_card_focus_expansion"), true};
// This flag and the three speed settings below are shared by all profiles, while
// cardFocusExpansion above is kept per profile.
const Preference<bool> PreferenceDeclarations::delayCardExpansionOnRapidScroll{
    QStringLiteral("pref_delay_card_expansion_on_rapid_scroll"), false};
const EnumPreference<pref::ModernCardTransitionSpeed> PreferenceDeclarations::modernCardTransitionSpeed{
    QStringLiteral("pref_modern_card_transition_speed"), pref::ModernCardTransitionSpeed::medium};
const EnumPreference<pref::PageTransitionSpeed> PreferenceDeclarations::pageTransitionSpeed{
    QStringLiteral("pref_page_transition_speed"), pref::PageTransitionSpeed::medium};
const EnumPreference<pref::NavigationAnimationSpeed> PreferenceDeclarations::navigationAnimationSpeed{
    QStringLiteral("pref_navigation_animation_speed"), pref::NavigationAnimationSpeed::medium};
// General, library and playlist posters share one enum and one default but have three keys. None
// falls back to another here, so setting the general size leaves the other two as they are.
const EnumPreference<pref::PosterSize> PreferenceDeclarations::posterSize{
    QStringLiteral("poster_size"), pref::PosterSize::medium};
const EnumPreference<pref::PosterSize> PreferenceDeclarations::libraryPosterSize{
    QStringLiteral("poster_size_library"), pref::PosterSize::medium};
const EnumPreference<pref::PosterSize> PreferenceDeclarations::playlistPosterSize{
    QStringLiteral("poster_size_playlist"), pref::PosterSize::medium};
// always is the default here, for the media type badge and for the clock. Each comes from its own
// enum, so the sets of further choices can differ.
const EnumPreference<pref::WatchedIndicatorBehavior> PreferenceDeclarations::watchedIndicatorBehavior{
    QStringLiteral("pref_watched_indicator_behavior"), pref::WatchedIndicatorBehavior::always};
const EnumPreference<pref::MediaTypeBadgeBehavior> PreferenceDeclarations::mediaTypeBadgeBehavior{
    QStringLiteral("pref_media_type_badge_behavior"), pref::MediaTypeBadgeBehavior::always};
// Not the same setting as detailUseSeriesThumbnails, which has its own key in the detail screen
// group. Both start false.
const Preference<bool> PreferenceDeclarations::seriesThumbnailsEnabled{
    QStringLiteral("pref_enable_series_thumbnails"), false};
const Preference<bool> PreferenceDeclarations::useDetailedSubHeadings{
    QStringLiteral("pref_use_detailed_sub_headings"), true};
const Preference<bool> PreferenceDeclarations::backdropEnabled{QStringLiteral("pref_show_backdrop"), true};
// The sense is reversed against backdropEnabled above: true hides here and shows there. A backdrop
// in a library therefore needs true above and false here, which is the default state.
const Preference<bool> PreferenceDeclarations::hideBackdropsInLibraries{
    QStringLiteral("pref_hide_backdrops_in_libraries"), false};
// Browsing and detail screens have a blur amount each. Both start at 10, but they are two keys, so
// equal values are no sign of a link.
const Preference<qint64> PreferenceDeclarations::browsingBackgroundBlurAmount{
    QStringLiteral("browsingBackgroundBlurAmount"), 10};
const Preference<qint64> PreferenceDeclarations::detailsBackgroundBlurAmount{
    QStringLiteral("detailsBackgroundBlurAmount"), 10};
// pref_show_clock, one of the keys that scopedPreferenceKeys() adds by hand, is a different key. A
// value stored there is not picked up by this declaration by itself.
const EnumPreference<pref::ClockBehavior> PreferenceDeclarations::clockBehavior{
    QStringLiteral("pref_clock_behavior"), pref::ClockBehavior::always};
const Preference<bool> PreferenceDeclarations::use24HourClock{QStringLiteral("pref_use_24_hour_clock"), false};
// "system" is a word and no language code, so it must be tested before a locale is built from the
// value.
const Preference<QString> PreferenceDeclarations::languageOverride{
    QStringLiteral("pref_language_override"), QStringLiteral("system")};
// ---- detail screen, navigation bar, libraries and input ----
const EnumPreference<pref::DetailScreenStyle> PreferenceDeclarations::detailScreenStyle{
    QStringLiteral("pref_detail_screen_style"), pref::DetailScreenStyle::modern};
const Preference<bool> PreferenceDeclarations::detailExpandedTabs{QStringLiteral("pref_detail_expanded_tabs"), true};
const Preference<bool> PreferenceDeclarations::detailShowTechnicalDetails{
    QStringLiteral("pref_detail_show_technical_details"), false};
// Concerns where trailers open from the detail screen; the media bar's trailer flags are separate
// keys.
const Preference<bool> PreferenceDeclarations::detailTrailersExternal{
    QStringLiteral("pref_detail_trailers_external"), false};
const Preference<bool> PreferenceDeclarations::detailUseSeriesThumbnails{
    QStringLiteral("pref_detail_use_series_thumbnails"), false};
const Preference<bool> PreferenceDeclarations::hideDetailsMediaDescription{
    QStringLiteral("pref_hide_details_media_description"), false};
// Buttons and metadata each have an order entry and a hidden entry for desktop, mobile and TV, as
// the on-screen player buttons have. Detail sections have hidden entries only, so there is no
// stored order to look for.
const Preference<QString> PreferenceDeclarations::detailButtonOrderDesktop{
    QStringLiteral("detailButtonOrderDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::detailButtonOrderMobile{
    QStringLiteral("detailButtonOrderMobile"), QString()};
const Preference<QString> PreferenceDeclarations::detailButtonOrderTv{
    QStringLiteral("detailButtonOrderTv"), QString()};
// One number for all form factors, in contrast to the entries around it. Taken literally, the
// default 0 would leave no button visible, so readers have to handle it before they use the value
// as a limit.
const Preference<qint64> PreferenceDeclarations::detailButtonsMaxVisible{
    QStringLiteral("detailButtonsMaxVisible"), 0};
const Preference<QString> PreferenceDeclarations::detailMetadataOrderDesktop{
    QStringLiteral("detailMetadataOrderDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::detailMetadataOrderMobile{
    QStringLiteral("detailMetadataOrderMobile"), QString()};
const Preference<QString> PreferenceDeclarations::detailMetadataOrderTv{
    QStringLiteral("detailMetadataOrderTv"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailButtonsDesktop{
    QStringLiteral("hiddenDetailButtonsDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailButtonsMobile{
    QStringLiteral("hiddenDetailButtonsMobile"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailButtonsTv{
    QStringLiteral("hiddenDetailButtonsTv"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailMetadataDesktop{
    QStringLiteral("hiddenDetailMetadataDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailMetadataMobile{
    QStringLiteral("hiddenDetailMetadataMobile"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailMetadataTv{
    QStringLiteral("hiddenDetailMetadataTv"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailSectionsDesktop{
    QStringLiteral("hiddenDetailSectionsDesktop"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailSectionsMobile{
    QStringLiteral("hiddenDetailSectionsMobile"), QString()};
const Preference<QString> PreferenceDeclarations::hiddenDetailSectionsTv{
    QStringLiteral("hiddenDetailSectionsTv"), QString()};
// Text with its own vocabulary: it starts with "alphabetical", while audioSortOption starts with
// "name". Code written for one of the two sort options does not understand the other.
const Preference<QString> PreferenceDeclarations::personPageSortOption{
    QStringLiteral("pref_person_page_sort_option"), QStringLiteral("alphabetical")};
const Preference<bool> PreferenceDeclarations::personPageGroupItems{
    QStringLiteral("pref_person_page_group_items"), false};
const EnumPreference<pref::NavbarPosition> PreferenceDeclarations::navbarPosition{
    QStringLiteral("pref_navbar_position"), pref::NavbarPosition::top};
const Preference<bool> PreferenceDeclarations::navbarAlwaysExpanded{
    QStringLiteral("pref_navbar_always_expanded"), false};
const Preference<QString> PreferenceDeclarations::navbarColor{QStringLiteral("navbarColor"), QStringLiteral("gray")};
const Preference<qint64> PreferenceDeclarations::navbarOpacity{QStringLiteral("navbarOpacity"), 50};
// The bottom bar's style and tabs are stored whatever navbarPosition says, and that one starts
// with top. They must not be read as a sign that a bottom bar is in use.
const EnumPreference<pref::BottomNavbarStyle> PreferenceDeclarations::bottomNavbarStyle{
    QStringLiteral("pref_bottom_navbar_style"), pref::BottomNavbarStyle::dock};
const Preference<QString> PreferenceDeclarations::bottomNavbarTabs{
    QStringLiteral("pref_bottom_navbar_tabs"), QString()};
// Toolbar entries have a flag each, and their defaults differ. Live TV, SyncPlay, friends and
// server messages start hidden; libraries, shuffle, genres, favourites, downloads and Seerr start
// shown.
const Preference<bool> PreferenceDeclarations::showLibrariesInToolbar{
    QStringLiteral("pref_show_libraries_in_toolbar"), true};
const Preference<bool> PreferenceDeclarations::showShuffleButton{QStringLiteral("pref_show_shuffle_button"), true};
const Preference<bool> PreferenceDeclarations::showGenresButton{QStringLiteral("pref_show_genres_button"), true};
const Preference<bool> PreferenceDeclarations::showFavoritesButton{
    QStringLiteral("pref_show_favorites_button"), true};
const Preference<bool> PreferenceDeclarations::showLiveTvButton{QStringLiteral("pref_show_live_tv_button"), false};
// The button and the feature are two keys, this one and syncPlayEnabled, both false at first.
// Switching one on does not switch the other.
const Preference<bool> PreferenceDeclarations::showSyncPlayButton{QStringLiteral("pref_show_syncplay_button"), false};
const Preference<bool> PreferenceDeclarations::showDownloadsButton{
    QStringLiteral("pref_show_downloads_button"), true};
const Preference<bool> PreferenceDeclarations::showFriendsButton{QStringLiteral("pref_show_friends_button"), false};
// Starts true although seerrEnabled starts false, so this flag alone does not tell whether the
// service is in use.
const Preference<bool> PreferenceDeclarations::showSeerrButton{QStringLiteral("pref_show_seerr_button"), true};
const Preference<bool> PreferenceDeclarations::showServerMessagesButton{
    QStringLiteral("pref_show_server_messages_button"), false};
const Preference<bool> PreferenceDeclarations::showBookDiscoverTab{
    QStringLiteral("pref_show_book_discover_tab"), true};
const Preference<bool> PreferenceDeclarations::showMediaDetailsOnLibraryPage{
    QStringLiteral("pref_show_media_details_on_library_page"), true};
// Shared by all profiles, while showMediaDetailsOnLibraryPage above is kept per profile.
const Preference<bool> PreferenceDeclarations::showAlphabeticalFilters{
    QStringLiteral("pref_show_alphabetical_filters"), false};
const Preference<bool> PreferenceDeclarations::enableFolderView{QStringLiteral("enable_folder_view"), false};
const Preference<bool> PreferenceDeclarations::enableMultiServerLibraries{
    QStringLiteral("enable_multi_server_libraries"), false};
const Preference<bool> PreferenceDeclarations::groupItemsIntoCollections{
    QStringLiteral("pref_group_items_into_collections"), false};
// Starts with thumb, whereas KeyedPreferenceDeclarations::libraryImageType() starts each library
// with poster.
const EnumPreference<pref::ImageType> PreferenceDeclarations::allGenresImageType{
    QStringLiteral("all_genres_image_type"), pref::ImageType::thumb};
const EnumPreference<pref::FavoritesViewStyle> PreferenceDeclarations::favoritesViewStyle{
    QStringLiteral("pref_favorites_view_style"), pref::FavoritesViewStyle::home};
const Preference<QString> PreferenceDeclarations::defaultFavoritesFilter{
    QStringLiteral("defaultFavoritesFilter"), QString()};
const Preference<QString> PreferenceDeclarations::shuffleContentType{
    QStringLiteral("pref_shuffle_content_type"), QStringLiteral("both")};
const Preference<QString> PreferenceDeclarations::audioSortOption{
    QStringLiteral("pref_audio_sort_option"), QStringLiteral("name")};
// This flag, the admin drawer order and gamepad navigation below are shared by all profiles; the
// sort and shuffle settings just above are not.
const Preference<bool> PreferenceDeclarations::playlistsGroupByType{
    QStringLiteral("pref_playlists_group_by_type"), true};
const Preference<QString> PreferenceDeclarations::adminDrawerOrder{
    QStringLiteral("pref_admin_drawer_order"), QString()};
const Preference<bool> PreferenceDeclarations::gamepadNavigationEnabled{
    QStringLiteral("pref_gamepad_navigation_enabled"), false};
// Kept per profile, while desktopScrollWheelAction is shared, so the two settings for one wheel do
// not change together when the profile does.
const Preference<qint64> PreferenceDeclarations::desktopScrollSensitivity{
    QStringLiteral("pref_desktop_scroll_sensitivity"), 100};
const Preference<bool> PreferenceDeclarations::preferSystemImeKeyboard{
    QStringLiteral("pref_prefer_system_ime_keyboard"), true};
const EnumPreference<pref::SiriRemoteSwipeSensitivity> PreferenceDeclarations::siriRemoteSwipeSensitivity{
    QStringLiteral("pref_siri_remote_swipe_sensitivity"), pref::SiriRemoteSwipeSensitivity::medium};
const Preference<bool> PreferenceDeclarations::confirmExit{QStringLiteral("confirm_exit"), true};
// ---- downloads, window and system ----
const Preference<bool> PreferenceDeclarations::downloadWifiOnly{QStringLiteral("download_wifi_only"), false};
// Shared by all profiles, unlike the Wi-Fi setting above. The limit therefore stays the same
// across a profile change while the network rule may differ.
const Preference<qint64> PreferenceDeclarations::downloadConcurrentCount{
    QStringLiteral("download_concurrent_count"), 2};
// As this is text and not an enum, the table gives generic code no list of allowed values:
// describe() leaves enumNames null for it. A settings page needs the choices from elsewhere.
const Preference<QString> PreferenceDeclarations::defaultDownloadQuality{
    QStringLiteral("download_default_quality"), QStringLiteral("original")};
const Preference<QString> PreferenceDeclarations::customDownloadPath{
    QStringLiteral("download_custom_path"), QString()};
// The limit is kept per profile but the download path above is not, so two profiles can have
// different limits for the same folder.
const Preference<qint64> PreferenceDeclarations::downloadStorageLimitMb{
    QStringLiteral("download_storage_limit_mb"), 0};
const Preference<bool> PreferenceDeclarations::reportDownloadsAsActivity{
    QStringLiteral("download_report_as_activity"), true};
// A list of servers in one shared string. As the entry is not scoped, the value itself has to say
// which servers are meant.
const Preference<QString> PreferenceDeclarations::legacyDownloadEngineServers{
    QStringLiteral("download_legacy_engine_servers"), QString()};
const Preference<bool> PreferenceDeclarations::tvOfflineDownloads{QStringLiteral("tv_offline_downloads"), false};
const Preference<bool> PreferenceDeclarations::autoDownloadEnabled{QStringLiteral("auto_download_enabled"), true};
const Preference<qint64> PreferenceDeclarations::autoDownloadKeepUnwatched{
    QStringLiteral("auto_download_keep_unwatched"), 3};
// The default is -1, which is no period at all, so the type must stay signed, and readers must
// handle a negative value before they compute a time from it. Used unchecked, -1 hour would put
// the deadline before the start.
const Preference<qint64> PreferenceDeclarations::autoDownloadDeleteAfterHours{
    QStringLiteral("auto_download_delete_after_hours"), -1};
const Preference<bool> PreferenceDeclarations::autoDownloadBackgroundRefresh{
    QStringLiteral("auto_download_background_refresh"), true};
// Text, whereas the refresh and fetch times of the external rows and calendars are qint64 numbers.
// It has to be parsed before it can be compared with them or with the current time.
const Preference<QString> PreferenceDeclarations::autoDownloadLastRun{
    QStringLiteral("auto_download_last_run"), QString()};
// A record that a notice was shown and not a choice. It is kept per profile, so a notice shown to
// one profile does not count as shown to another.
const Preference<bool> PreferenceDeclarations::autoDownloadStorageNoticeShown{
    QStringLiteral("auto_download_storage_notice_shown"), false};
// Counted in units of 1024 * 1024 bytes, 350 is 367001600 bytes. From 2048 on, the product no
// longer fits a signed 32-bit number, so it must be formed in 64 bits.
const Preference<qint64> PreferenceDeclarations::imageCacheLimitMb{QStringLiteral("image_cache_limit_mb"), 350};
// The window entries are shared by all profiles. The position is a pair with windowY, so the two
// have to be read and written together; one new and one former coordinate would describe a place
// where the window never was.
const Preference<double> PreferenceDeclarations::windowX{QStringLiteral("window_x"), 0.0};
const Preference<double> PreferenceDeclarations::windowY{QStringLiteral("window_y"), 0.0};
// No window can be used at a width of 0, so a size of 0.0 shows that none is stored. The position
// cannot show it, as 0.0 is also a real coordinate. Code that restores the window has to test the
// size before it applies any of the four numbers.
const Preference<double> PreferenceDeclarations::windowWidth{QStringLiteral("window_width"), 0.0};
const Preference<double> PreferenceDeclarations::windowHeight{QStringLiteral("window_height"), 0.0};
// Maximized and fullscreen are two flags, so both can be stored as true, and restoring code needs
// an order between them.
const Preference<bool> PreferenceDeclarations::windowMaximized{QStringLiteral("window_maximized"), false};
const Preference<bool> PreferenceDeclarations::windowFullscreen{QStringLiteral("window_fullscreen"), false};
const Preference<bool> PreferenceDeclarations::crashReportsEnabled{
    QStringLiteral("pref_crash_reports_enabled"), true};
// Starts false while crashReportsEnabled above starts true; the two are kept apart and can differ.
const Preference<bool> PreferenceDeclarations::diagnosticLoggingEnabled{
    QStringLiteral("pref_diagnostic_logging_enabled"), false};
const Preference<bool> PreferenceDeclarations::updateNotificationsEnabled{
    QStringLiteral("update_notifications_enabled"), true};
// One answer for all servers and users: as the entry is not scoped, a change made while using one
// server holds for the others as well.
const Preference<bool> PreferenceDeclarations::allowSelfSignedCerts{
    QStringLiteral("pref_allow_self_signed_certs"), false};
// Neither this nor alwaysAuthenticate below is kept per profile, so both can be read while no user
// is signed in yet. Marking them as scoped would tie them to a user who is still to be chosen.
const EnumPreference<pref::UserSelectBehavior> PreferenceDeclarations::autoLoginUserBehavior{
    QStringLiteral("pref_auto_login_behavior"), pref::UserSelectBehavior::lastUser};
const Preference<bool> PreferenceDeclarations::alwaysAuthenticate{QStringLiteral("pref_always_authenticate"), false};
const Preference<bool> PreferenceDeclarations::useNativeEmulator{QStringLiteral("pref_use_native_emulator"), true};
// The switch for the whole installation. What has happened on a single server is recorded apart,
// by KeyedPreferenceDeclarations::pluginSyncInitializedForServer(), so turning this off and on
// again does not clear those records.
const Preference<bool> PreferenceDeclarations::pluginSyncEnabled{QStringLiteral("pref_plugin_sync_enabled"), false};
// ---- live TV, SyncPlay, request service, ratings and parental controls ----
const EnumPreference<pref::ChannelSortBy> PreferenceDeclarations::liveTvChannelSortBy{
    QStringLiteral("live_tv_channel_sort_by"), pref::ChannelSortBy::number};
// The key is pref_live_direct, much shorter than the name. It concerns live TV only; the direct
// play flags for ASS and PGS are separate.
const Preference<bool> PreferenceDeclarations::liveTvDirectPlayEnabled{QStringLiteral("pref_live_direct"), false};
const EnumPreference<pref::EpgMobileView> PreferenceDeclarations::epgMobileView{
    QStringLiteral("pref_epg_mobile_view"), pref::EpgMobileView::list};
// Starts false while the correction switches below start true, so the corrections are already
// chosen when SyncPlay is turned on for the first time.
const Preference<bool> PreferenceDeclarations::syncPlayEnabled{QStringLiteral("pref_syncplay_enabled"), false};
const Preference<bool> PreferenceDeclarations::syncPlayEnableSyncCorrection{
    QStringLiteral("syncplay_enable_sync_correction"), true};
const Preference<bool> PreferenceDeclarations::syncPlayUseSpeedToSync{
    QStringLiteral("syncplay_use_speed_to_sync"), true};
const Preference<bool> PreferenceDeclarations::syncPlayUseSkipToSync{
    QStringLiteral("syncplay_use_skip_to_sync"), true};
// The bounds overlap: by the defaults, speed correction covers delays from 100 to 5000 and
// skipping starts at 2000. A delay of 500 fits speed only, 6000 fits skipping only, and 3000 fits
// both, so the code that applies them needs a fixed order. This lower bound has to stay below the
// upper one, and nothing in the declarations checks that.
const Preference<double> PreferenceDeclarations::syncPlayMinDelaySpeedToSync{
    QStringLiteral("syncplay_min_delay_speed_to_sync"), 100.0};
const Preference<double> PreferenceDeclarations::syncPlayMaxDelaySpeedToSync{
    QStringLiteral("syncplay_max_delay_speed_to_sync"), 5000.0};
const Preference<double> PreferenceDeclarations::syncPlaySpeedToSyncDuration{
    QStringLiteral("syncplay_speed_to_sync_duration"), 1000.0};
const Preference<double> PreferenceDeclarations::syncPlayMinDelaySkipToSync{
    QStringLiteral("syncplay_min_delay_skip_to_sync"), 2000.0};
// 0.0 adds nothing. The type is signed, so an offset in either direction can be stored.
const Preference<double> PreferenceDeclarations::syncPlayExtraTimeOffset{
    QStringLiteral("syncplay_extra_time_offset"), 0.0};
const Preference<bool> PreferenceDeclarations::syncPlayAdvancedCorrectionEnabled{
    QStringLiteral("syncplay_advanced_correction_enabled"), true};
const Preference<bool> PreferenceDeclarations::seerrEnabled{QStringLiteral("seerr_enabled"), false};
const Preference<bool> PreferenceDeclarations::seerrBlockNsfw{QStringLiteral("seerrBlockNsfw"), false};
const Preference<bool> PreferenceDeclarations::seerrShowMissingCollectionItems{
    QStringLiteral("seerrShowMissingCollectionItems"), true};
// Independent of showSeerrButton and seerrEnabled; true here does not mean that the service has
// been set up.
const Preference<bool> PreferenceDeclarations::showSeerrAvailabilityBadges{
    QStringLiteral("pref_show_seerr_availability_badges"), true};
const Preference<bool> PreferenceDeclarations::enableAdditionalRatings{
    QStringLiteral("enableAdditionalRatings"), false};
const Preference<bool> PreferenceDeclarations::enableEpisodeRatings{QStringLiteral("enableEpisodeRatings"), true};
// A comma-separated list, by default with five entries: stars, imdb, tmdb, tomatoes and
// metacritic. It is filled although enableAdditionalRatings starts false, so a source named here
// is not by that alone in use, and readers have to look at the flag as well.
const Preference<QString> PreferenceDeclarations::enabledRatings{
    QStringLiteral("enabledRatings"), QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic")};
const Preference<bool> PreferenceDeclarations::showRatingBadges{QStringLiteral("showRatingBadges"), true};
const Preference<bool> PreferenceDeclarations::showRatingLabels{QStringLiteral("showRatingLabels"), true};
const EnumPreference<pref::PersonalRatingStyle> PreferenceDeclarations::personalRatingStyle{
    QStringLiteral("pref_personal_rating_style"), pref::PersonalRatingStyle::thumbs};
const Preference<QString> PreferenceDeclarations::mdblistApiKey{QStringLiteral("mdblistApiKey"), QString()};
const Preference<QString> PreferenceDeclarations::tmdbApiKey{QStringLiteral("tmdbApiKey"), QString()};
// Not the same setting as sinceYouWatchedSource, though both start with local: the enum and the
// key are different.
const EnumPreference<pref::RecommendationSystemSource> PreferenceDeclarations::recommendationSystemSource{
    QStringLiteral("pref_recommendation_system_source"), pref::RecommendationSystemSource::local};
const Preference<bool> PreferenceDeclarations::recommendationsApplyParentalRatingCap{
    QStringLiteral("pref_recommendations_apply_parental_rating_cap"), true};
const Preference<bool> PreferenceDeclarations::kidsModeEnabled{QStringLiteral("pref_kids_mode"), false};
// Not to be mixed up with KeyedPreferenceDeclarations::libraryOfficialRatingFilters(), which is a
// list kept for a single library. This is one string for the whole profile, under the shorter key
// blocked_ratings.
const Preference<QString> PreferenceDeclarations::blockedParentalRatings{
    QStringLiteral("blocked_ratings"), QString()};
// Several series ids in one string, so a single id has to be found by splitting it. A plain
// substring search would also match an id that is part of a longer one.
const Preference<QString> PreferenceDeclarations::blockedSeriesIds{QStringLiteral("blocked_series_ids"), QString()};

// ---- defaults fixed at first use ----

const Preference<bool> &PreferenceDeclarations::homeRowInfoOverlay()
{
    // Built on the first call and not at program start, so the platform is asked only then. On a
    // TV the default is true, elsewhere false. What current() reports at that moment holds until
    // the program ends, so the platform has to be known before anything asks for this declaration.
    static const Preference<bool> declaration(QStringLiteral("pref_home_row_info_overlay"),
                                              PreferencePlatform::current().isTv());
    // Each call returns the same object, so callers may keep the reference while the program runs.
    return declaration;
}

// The default text depends on the layout: "gallery" for a phone layout, the other text for
// everything else, tablets and TVs that do not report a phone layout included. The key is the same
// in both cases, so a stored choice is not affected by the form factor.
const Preference<QString> &PreferenceDeclarations::mediaBarMode()
{
    // C++ guards the initialisation of a local static. Two threads that arrive first at the same
    // time still get one object and one default.
    static const Preference<QString> declaration(QStringLiteral("mediaBarMode"),
                                                 PreferencePlatform::current().isPhoneLayout()
                                                     ? QStringLiteral("gallery")
                                                     : QStringLiteral("velkora"));
    return declaration;
}

// Asks isPhoneLayout() like mediaBarMode(), but at its own first call. If the answer changed
// between the two calls, each would keep the default for the layout it saw.
const EnumPreference<HomeRowsStyle> &PreferenceDeclarations::homeRowsStyle()
{
    // A phone layout starts with v1, everything else with v2. With a plain static constant this
    // choice would be made during static initialisation, before main() has run.
    static const EnumPreference<HomeRowsStyle> declaration(
        QStringLiteral("pref_home_rows_style"),
        PreferencePlatform::current().isPhoneLayout() ? HomeRowsStyle::v1 : HomeRowsStyle::v2);
    return declaration;
}

// ---- catalogue ----

namespace {

// Get is a captureless lambda returning the declaration; C++20 lets it be
// default-constructed, so the entry keeps plain function pointers.
template <class Get>
PreferenceInfo describe(const char *name, const char *key, Get, bool scoped)
{
    using Declaration = std::remove_cvref_t<decltype(Get{}())>;
    using T = typename Declaration::ValueType;
    // Starts from the null and zero defaults of PreferenceInfo. For a preference that is not an
    // enum the four enum fields keep them, so generic code has to check enumNames or enumCount
    // before it uses any of the four.
    PreferenceInfo info;
    // The texts are not copied, only pointed to, so they must live as long as the table. The
    // macros below pass string literals, which last for the whole program; a temporary
    // QByteArray's data would not.
    info.name = name;
    // PreferenceInfo::key() converts this with fromLatin1(), so a character outside Latin-1 in a
    // key would not come out as the text used in the definition.
    info.keyText = key;
    // Get is a type and not a captured object, so the lambda captures nothing and converts to a
    // plain function pointer. The result is seen as PreferenceBase, which lets callers work
    // without knowing T. Nothing is looked up yet: for the three preferences fixed at first use,
    // calling this pointer may be what creates them.
    info.declaration = []() -> const PreferenceBase & { return Get{}(); };
    // Derived from the declaration's value type at compile time, so the kind cannot disagree with
    // the definition. Changing Preference<QString> to Preference<qint64> above changes it here
    // without an edit to the table.
    info.kind = preferenceKindOf<T>();
    info.scoped = scoped;
    // Has to be if constexpr: for types such as bool or QString the branch is dropped and its use
    // of EnumTraits<T> is not compiled. A plain if would need those members for each value type.
    if constexpr (PreferenceEnum<T>) {
        info.enumTypeName = EnumTraits<T>::typeName;
        // Points into the array owned by EnumTraits, so nothing is to be freed. A bare pointer
        // carries no length; enumCount is the bound, and valid indexes run from 0 to enumCount -
        // 1.
        info.enumNames = EnumTraits<T>::names.data();
        info.enumCount = int(EnumTraits<T>::names.size());
        // A function and not a stored index. Computing the index here would call Get, and for
        // homeRowsStyle() that would ask the platform and fix the default as soon as the table is
        // built. This way it happens only when somebody wants the default.
        info.enumDefaultIndex = []() { return enumIndex(Get{}().defaultValue()); };
    }
    return info;
}

// The member's name is used twice, as text through #name and as code through D::name, so those two
// cannot drift apart. The key is written out by hand and has to equal the one in the definition.
// The lambda returns a reference, so the declaration itself is reached and not a copy. Each use
// writes a lambda with a type of its own, which gives each entry its own instance of describe()
// and its own function pointers. D must name the declaring class where the macro is used.
#define TARVO_PREF(name, key, scoped) describe(#name, key, []() -> const auto & { return D::name; }, scoped)
// Differs from TARVO_PREF by the call in D::name(), for declarations that are functions.
// describe() uses the lambda's type and does not run it, so listing such a preference neither
// creates it nor asks the platform.
#define TARVO_PREF_FIXED_AT_FIRST_USE(name, key, scoped) \
    describe(#name, key, []() -> const auto & { return D::name(); }, scoped)

} // namespace

// Builds the list on the first call and returns the same one afterwards.
// findPreferenceDeclaration() keeps pointers to its elements, so the list must not be changed or
// replaced while the program runs; a const local static meets that.
const QList<PreferenceInfo> &allPreferenceDeclarations()
{
    using D = PreferenceDeclarations;
    // Each line gives the member, its key and whether the value is kept per server and user. Keys
    // must be unique, since findPreferenceDeclaration() puts them into a hash where a later entry
    // replaces an earlier one. The last argument decides membership in scopedPreferenceKeys():
    // with true, pref_max_bitrate is in the set; with false, hardware_decoding is not. Changing it
    // for an existing key changes where its value belongs, so values already stored need to be
    // carried over.
    static const QList<PreferenceInfo> infos{
        TARVO_PREF(playbackEnginePreference, "playback_engine_preference", false),
        TARVO_PREF(hardwareDecoding, "hardware_decoding", false),
        TARVO_PREF(useHardwareRendering, "pref_use_hardware_rendering", false),
        TARVO_PREF(maxBitrate, "pref_max_bitrate", true),
        TARVO_PREF(maxVideoResolution, "pref_max_video_resolution", true),
        TARVO_PREF(dolbyVisionProfile7DirectPlayBehavior, "dolby_vision_profile7_direct_play_behavior", false),
        TARVO_PREF(autoHdrSwitchingBehavior, "auto_hdr_switching_behavior", false),
        TARVO_PREF(nativeHdrOutput, "native_hdr_output", false),
        TARVO_PREF(assDirectPlay, "ass_enabled", true),
        TARVO_PREF(pgsDirectPlay, "pgs_enabled", true),
        TARVO_PREF(cropBlackBars, "crop_black_bars", false),
        TARVO_PREF(playerZoomMode, "player_zoom_mode", true),
        TARVO_PREF(playerVolume, "player_volume", false),
        TARVO_PREF(playerSwipeGestures, "playerSwipeGestures", true),
        TARVO_PREF(desktopScrollWheelAction, "desktop_scroll_wheel_action", false),
        TARVO_PREF(customMpvConfEnabled, "custom_mpv_conf_enabled", false),
        TARVO_PREF(customMpvConfPath, "custom_mpv_conf_path", false),
        TARVO_PREF(customMpvConfUnsafeAdvanced, "custom_mpv_conf_unsafe_advanced", false),
        TARVO_PREF(externalPlayerComponentName, "external_player_component", false),
        TARVO_PREF(videoStartDelay, "video_start_delay", true),
        TARVO_PREF(resumeSubtractDuration, "pref_resume_preroll", true),
        TARVO_PREF(unpauseRewindDuration, "unpauseRewindDuration", true),
        TARVO_PREF(skipForwardLength, "skipForwardLength", true),
        TARVO_PREF(skipBackLength, "skipBackLength", true),
        TARVO_PREF(autoplayNextEpisode, "pref_autoplay_next_episode", true),
        TARVO_PREF(nextUpBehavior, "next_up_behavior", true),
        TARVO_PREF(nextUpTimeout, "next_up_timeout", true),
        TARVO_PREF(replaceSkipOutroWithNextUp, "replace_skip_outro_with_next_up", true),
        TARVO_PREF(stillWatchingBehavior, "enable_still_watching", true),
        TARVO_PREF(mediaQueuingEnabled, "pref_enable_tv_queuing", true),
        TARVO_PREF(resumeLastQueueOnPlay, "pref_resume_last_queue_on_play", true),
        TARVO_PREF(cinemaModeEnabled, "pref_enable_cinema_mode", true),
        TARVO_PREF(cinemaModeEpisodesEnabled, "pref_enable_cinema_mode_episodes", true),
        TARVO_PREF(mediaSegmentActions, "media_segment_actions", true),
        TARVO_PREF(mediaSegmentCountdown, "pref_media_segment_countdown", true),
        TARVO_PREF(mediaSegmentAutoHide, "pref_media_segment_auto_hide", true),
        TARVO_PREF(trickPlayMode, "trickplay_mode", false),
        TARVO_PREF(trickPlayFollowScrubPosition, "trickplay_follow_scrub_position", false),
        TARVO_PREF(trickPlayPauseWhileScrubbing, "trickplay_pause_while_scrubbing", false),
        TARVO_PREF(trickPlayPreviewScalePercent, "trickplay_preview_scale_percent", false),
        TARVO_PREF(trickPlayVerticalPositionPercent, "trickplay_vertical_position_percent", false),
        TARVO_PREF(osdLockEnabled, "osdLockEnabled", true),
        TARVO_PREF(osdButtonOrderDesktop, "osdButtonOrderDesktop", true),
        TARVO_PREF(osdButtonOrderMobile, "osdButtonOrderMobile", true),
        TARVO_PREF(osdButtonOrderTv, "osdButtonOrderTv", true),
        TARVO_PREF(hiddenOsdButtonsDesktop, "hiddenOsdButtonsDesktop", true),
        TARVO_PREF(hiddenOsdButtonsMobile, "hiddenOsdButtonsMobile", true),
        TARVO_PREF(hiddenOsdButtonsTv, "hiddenOsdButtonsTv", true),
        TARVO_PREF(playbackTimeAboveLeft, "playback_time_above_left", true),
        TARVO_PREF(playbackTimeAboveCenter, "playback_time_above_center", true),
        TARVO_PREF(playbackTimeAboveRight, "playback_time_above_right", true),
        TARVO_PREF(playbackTimeBelowLeft, "playback_time_below_left", true),
        TARVO_PREF(playbackTimeBelowCenter, "playback_time_below_center", true),
        TARVO_PREF(playbackTimeBelowRight, "playback_time_below_right", true),
        TARVO_PREF(showChapterMarkers, "showChapterMarkers", true),
        TARVO_PREF(showDescriptionOnPause, "showDescriptionOnPause", true),
        TARVO_PREF(musicPlaybackTimeDisplay, "music_playback_time_display", true),
        TARVO_PREF(muteChatBannersDuringPlayback, "pref_mute_chat_banners_during_playback", false),
        TARVO_PREF(audiobookDefaultSpeed, "pref_audiobook_default_speed", false),
        TARVO_PREF(audiobookSleepPresetMin, "pref_audiobook_sleep_preset_min", false),
        TARVO_PREF(audiobookDrawerTab, "pref_audiobook_drawer_tab", false),
        TARVO_PREF(defaultAudioLanguage, "pref_audio_language", true),
        TARVO_PREF(fallbackAudioLanguage, "pref_fallback_audio_language", true),
        TARVO_PREF(preferDefaultAudioTrack, "pref_prefer_default_audio_track", true),
        TARVO_PREF(preferAudioDescription, "pref_prefer_audio_description", true),
        TARVO_PREF(audioFallbackCodec, "audio_fallback_codec", false),
        TARVO_PREF(audioNightMode, "audio_night_mode", true),
        TARVO_PREF(downmixToStereo, "pref_downmix_to_stereo", false),
        TARVO_PREF(maxAudioChannels, "pref_max_audio_channels", false),
        TARVO_PREF(audioPassthroughMode, "pref_audio_passthrough_mode", false),
        TARVO_PREF(audioPassthroughOutput, "pref_audio_passthrough_output", false),
        TARVO_PREF(audioModeMigrated, "pref_audio_passthrough_mode_migrated_v1", false),
        TARVO_PREF(ac3PassthroughEnabled, "pref_passthrough_ac3", false),
        TARVO_PREF(eac3PassthroughEnabled, "pref_passthrough_eac3", false),
        TARVO_PREF(dtsCorePassthroughEnabled, "pref_passthrough_dts_core", false),
        TARVO_PREF(dtsHdPassthroughEnabled, "pref_passthrough_dts_hd", false),
        TARVO_PREF(trueHdPassthroughEnabled, "pref_passthrough_truehd", false),
        TARVO_PREF(defaultSubtitleLanguage, "pref_subtitle_language", true),
        TARVO_PREF(fallbackSubtitleLanguage, "pref_fallback_subtitle_language", true),
        TARVO_PREF(subtitleMode, "pref_subtitle_mode", true),
        TARVO_PREF(preferSdhSubtitles, "prefer_sdh_subtitles", true),
        TARVO_PREF(subtitlesUseEmbeddedStyles, "subtitles_use_embedded_styles", true),
        TARVO_PREF(subtitlesUseEmbeddedFontSizes, "subtitles_use_embedded_font_sizes", true),
        TARVO_PREF(subtitlesTextSize, "subtitles_text_size", true),
        TARVO_PREF(subtitlesTextWeight, "subtitles_text_weight", true),
        TARVO_PREF(subtitlesTextColor, "subtitles_text_color", true),
        TARVO_PREF(subtitleTextStrokeColor, "subtitles_text_stroke_color", true),
        TARVO_PREF(subtitlesBackgroundColor, "subtitles_background_color", true),
        TARVO_PREF(subtitlesOffsetPosition, "subtitles_offset_position", true),
        TARVO_PREF(subtitlesHdrSeparate, "subtitles_hdr_separate", true),
        TARVO_PREF(subtitlesHdrTextSize, "subtitles_hdr_text_size", true),
        TARVO_PREF(subtitlesHdrTextWeight, "subtitles_hdr_text_weight", true),
        TARVO_PREF(subtitlesHdrTextColor, "subtitles_hdr_text_color", true),
        TARVO_PREF(subtitlesHdrTextStrokeColor, "subtitles_hdr_text_stroke_color", true),
        TARVO_PREF(subtitlesHdrBackgroundColor, "subtitles_hdr_background_color", true),
        TARVO_PREF(subtitlesHdrOffsetPosition, "subtitles_hdr_offset_position", true),
        TARVO_PREF(homeSectionsJson, "home_sections_config", true),
        TARVO_PREF(hiddenContinueWatchingItems, "hidden_continue_watching_items", true),
        TARVO_PREF(hiddenNextUpSeries, "hidden_next_up_series", true),
        TARVO_PREF(mergeContinueWatchingNextUp, "pref_merge_continue_watching_next_up", true),
        TARVO_PREF(mergeRecentRowsByType, "pref_merge_recent_rows_by_type", true),
        TARVO_PREF(nextUpMaxDays, "pref_next_up_max_days", true),
        TARVO_PREF(fullScreenRows, "pref_home_rows_fullscreen", true),
        TARVO_PREF_FIXED_AT_FIRST_USE(homeRowInfoOverlay, "pref_home_row_info_overlay", true),
        TARVO_PREF(hideHomeMediaDescription, "pref_hide_home_media_description", true),
        TARVO_PREF(homeRowsUniversalOverride, "homeRowsUniversalOverride", true),
        TARVO_PREF(homeRowsUniversalImageType, "homeRowsUniversalImageType", true),
        TARVO_PREF(displayFavoritesRows, "pref_display_favorites_rows", true),
        TARVO_PREF(favoritesRowSortBy, "pref_favorites_row_sort_by", true),
        TARVO_PREF(favoritesRowSortOrder, "pref_favorites_row_sort_order", true),
        TARVO_PREF(displayCollectionsRows, "pref_display_collections_rows", true),
        TARVO_PREF(collectionsRowSortBy, "pref_collections_row_sort_by", true),
        TARVO_PREF(collectionsRowSortOrder, "pref_collections_row_sort_order", true),
        TARVO_PREF(collectionsRowShowEpisodes, "pref_collections_row_show_episodes", true),
        TARVO_PREF(displayGenresRows, "pref_display_genres_rows", true),
        TARVO_PREF(genresRowSortBy, "pref_genres_row_sort_by", true),
        TARVO_PREF(genresRowSortOrder, "pref_genres_row_sort_order", true),
        TARVO_PREF(genresRowItemFilter, "pref_genres_row_item_filter", true),
        TARVO_PREF(displayPlaylistsRows, "pref_display_playlists_rows", true),
        TARVO_PREF(playlistsRowSortBy, "pref_playlists_row_sort_by", true),
        TARVO_PREF(playlistsRowSortOrder, "pref_playlists_row_sort_order", true),
        TARVO_PREF(playlistsRowShowEpisodes, "pref_playlists_row_show_episodes", true),
        TARVO_PREF(displayStudiosRows, "pref_display_studios_rows", true),
        TARVO_PREF(studiosRowSortBy, "pref_studios_row_sort_by", true),
        TARVO_PREF(studiosRowSortOrder, "pref_studios_row_sort_order", true),
        TARVO_PREF(studiosRowSelectedIds, "pref_studios_row_selected_ids", true),
        TARVO_PREF(displayAudioRows, "pref_display_audio_rows", true),
        TARVO_PREF(audioRowsSortBy, "pref_audio_rows_sort_by", true),
        TARVO_PREF(audioRowsSortOrder, "pref_audio_rows_sort_order", true),
        TARVO_PREF(displayAudioLatest, "pref_audio_display_latest", true),
        TARVO_PREF(displayAudioLastPlayed, "pref_audio_display_last_played", true),
        TARVO_PREF(displayAudioFavorites, "pref_audio_display_favorites", true),
        TARVO_PREF(displayAudioPlaylists, "pref_audio_display_playlists", true),
        TARVO_PREF(displayAudioAlbumArtists, "pref_audio_display_album_artists", true),
        TARVO_PREF(displayAudioArtists, "pref_audio_display_artists", true),
        TARVO_PREF(displayAudioAlbums, "pref_audio_display_albums", true),
        TARVO_PREF(displayRewatchRow, "pref_display_rewatch_row", true),
        TARVO_PREF(rewatchSortBy, "pref_rewatch_sort_by", true),
        TARVO_PREF(rewatchIncludeMovies, "pref_rewatch_include_movies", true),
        TARVO_PREF(rewatchIncludeShows, "pref_rewatch_include_shows", true),
        TARVO_PREF(rewatchIncludeCollections, "pref_rewatch_include_collections", true),
        TARVO_PREF(displaySinceYouWatchedRows, "pref_display_since_you_watched_rows", true),
        TARVO_PREF(sinceYouWatchedSource, "pref_since_you_watched_source", true),
        TARVO_PREF(sinceYouWatchedSourceType, "pref_since_you_watched_source_type", true),
        TARVO_PREF(sinceYouWatchedSourceItem, "pref_since_you_watched_source_item", true),
        TARVO_PREF(sinceYouWatchedIncludeWatched, "pref_since_you_watched_include_watched", true),
        TARVO_PREF(sinceYouWatchedNumRows, "pref_since_you_watched_num_rows", false),
        TARVO_PREF(sinceYouWatched1Enabled, "since_you_watched_1_enabled", true),
        TARVO_PREF(sinceYouWatched2Enabled, "since_you_watched_2_enabled", true),
        TARVO_PREF(sinceYouWatched3Enabled, "since_you_watched_3_enabled", true),
        TARVO_PREF(sinceYouWatched4Enabled, "since_you_watched_4_enabled", true),
        TARVO_PREF(sinceYouWatched5Enabled, "since_you_watched_5_enabled", true),
        TARVO_PREF(recentlyReleasedSeriesType, "recently_released_series_type", true),
        TARVO_PREF(tmdbPopularMoviesEnabled, "tmdb_popular_movies_enabled", true),
        TARVO_PREF(tmdbTopRatedMoviesEnabled, "tmdb_top_rated_movies_enabled", true),
        TARVO_PREF(tmdbNowPlayingMoviesEnabled, "tmdb_now_playing_movies_enabled", true),
        TARVO_PREF(tmdbUpcomingMoviesEnabled, "tmdb_upcoming_movies_enabled", true),
        TARVO_PREF(tmdbPopularTvEnabled, "tmdb_popular_tv_enabled", true),
        TARVO_PREF(tmdbTopRatedTvEnabled, "tmdb_top_rated_tv_enabled", true),
        TARVO_PREF(tmdbAiringTodayTvEnabled, "tmdb_airing_today_tv_enabled", true),
        TARVO_PREF(tmdbOnTheAirTvEnabled, "tmdb_on_the_air_tv_enabled", true),
        TARVO_PREF(tmdbTrendingMovieDailyEnabled, "tmdb_trending_movie_daily_enabled", true),
        TARVO_PREF(tmdbTrendingMovieWeeklyEnabled, "tmdb_trending_movie_weekly_enabled", true),
        TARVO_PREF(tmdbTrendingTvDailyEnabled, "tmdb_trending_tv_daily_enabled", true),
        TARVO_PREF(tmdbTrendingTvWeeklyEnabled, "tmdb_trending_tv_weekly_enabled", true),
        TARVO_PREF(tmdbTrendingAllWeeklyEnabled, "tmdb_trending_all_weekly_enabled", true),
        TARVO_PREF(imdbTop250MoviesEnabled, "imdb_top_250_movies_enabled", true),
        TARVO_PREF(imdbTop250TvShowsEnabled, "imdb_top_250_tv_shows_enabled", true),
        TARVO_PREF(imdbMostPopularMoviesEnabled, "imdb_most_popular_movies_enabled", true),
        TARVO_PREF(imdbMostPopularTvShowsEnabled, "imdb_most_popular_tv_shows_enabled", true),
        TARVO_PREF(imdbTopEnglishMoviesEnabled, "imdb_top_english_movies_enabled", true),
        TARVO_PREF(imdbLowestRatedMoviesEnabled, "imdb_lowest_rated_movies_enabled", true),
        TARVO_PREF(lastExternalRowsRefreshTime, "last_external_rows_refresh_time", false),
        TARVO_PREF(enableRadarrCalendar, "enable_radarr_calendar", true),
        TARVO_PREF(radarrCalendarShowCinema, "radarr_calendar_show_cinema", true),
        TARVO_PREF(radarrCalendarShowDigital, "radarr_calendar_show_digital", true),
        TARVO_PREF(radarrCalendarShowPhysical, "radarr_calendar_show_physical", true),
        TARVO_PREF(radarrCalendarShowDate, "radarr_calendar_show_date", true),
        TARVO_PREF(lastRadarrCalendarFetchTime, "last_radarr_calendar_fetch_time", true),
        TARVO_PREF(enableSonarrCalendar, "enable_sonarr_calendar", true),
        TARVO_PREF(sonarrCalendarShowDate, "sonarr_calendar_show_date", true),
        TARVO_PREF(sonarrCalendarShowEpisodeInfo, "sonarr_calendar_show_episode_info", true),
        TARVO_PREF(lastSonarrCalendarFetchTime, "last_sonarr_calendar_fetch_time", true),
        TARVO_PREF(mergeRadarrSonarrCalendars, "merge_radarr_sonarr_calendars", true),
        TARVO_PREF(seasonalRowEnabled, "seasonal_row_enabled", true),
        TARVO_PREF(seasonalRowCountry, "seasonal_row_country", true),
        TARVO_PREF(seasonalRowHiddenHolidays, "seasonal_row_hidden_holidays", true),
        TARVO_PREF(mediaBarEnabled, "mediaBarEnabled", true),
        TARVO_PREF_FIXED_AT_FIRST_USE(mediaBarMode, "mediaBarMode", true),
        TARVO_PREF(mediaBarContentType, "mediaBarContentType", true),
        TARVO_PREF(mediaBarSourceType, "mediaBarSourceType", true),
        TARVO_PREF(mediaBarItemCount, "mediaBarItemCount", true),
        TARVO_PREF(mediaBarIntervalMs, "mediaBarIntervalMs", true),
        TARVO_PREF(mediaBarAutoAdvance, "mediaBarAutoAdvance", true),
        TARVO_PREF(mediaBarLibraryIds, "mediaBarLibraryIds", true),
        TARVO_PREF(mediaBarCollectionIds, "mediaBarCollectionIds", true),
        TARVO_PREF(mediaBarExcludedGenres, "mediaBarExcludedGenres", true),
        TARVO_PREF(mediaBarOverlayColor, "mediaBarOverlayColor", true),
        TARVO_PREF(mediaBarOverlayOpacity, "mediaBarOverlayOpacity", true),
        TARVO_PREF(mediaBarTrailerPreview, "mediaBarTrailerPreview", true),
        TARVO_PREF(mediaBarTrailerAudio, "mediaBarTrailerAudio", true),
        TARVO_PREF(mediaBarTrailerCaptions, "mediaBarTrailerCaptions", true),
        TARVO_PREF(episodePreviewEnabled, "episodePreviewEnabled", true),
        TARVO_PREF(previewAudioEnabled, "previewAudioEnabled", true),
        TARVO_PREF(themeMusicEnabled, "themeMusicEnabled", true),
        TARVO_PREF(themeMusicVolume, "themeMusicVolume", true),
        TARVO_PREF(themeMusicOnHomeRows, "themeMusicOnHomeRows", true),
        TARVO_PREF(themeMusicLoop, "themeMusicLoop", true),
        TARVO_PREF(screensaverEnabled, "pref_screensaver_enabled", true),
        TARVO_PREF(screensaverTimeout, "pref_screensaver_timeout", true),
        TARVO_PREF(screensaverMode, "pref_screensaver_mode", true),
        TARVO_PREF(screensaverBackdrop, "pref_screensaver_backdrop", true),
        TARVO_PREF(screensaverComponent, "pref_screensaver_component", true),
        TARVO_PREF(screensaverMovement, "pref_screensaver_movement", true),
        TARVO_PREF(screensaverClockMode, "pref_screensaver_clock_mode", true),
        TARVO_PREF(screensaverSize, "pref_screensaver_size", true),
        TARVO_PREF(screensaverPosition, "pref_screensaver_position", true),
        TARVO_PREF(screensaverDimming, "pref_screensaver_dimming", true),
        TARVO_PREF(screensaverContentType, "pref_screensaver_content_type", true),
        TARVO_PREF(screensaverLibraryIds, "pref_screensaver_library_ids", true),
        TARVO_PREF(screensaverCollectionIds, "pref_screensaver_collection_ids", true),
        TARVO_PREF(screensaverExcludedGenres, "pref_screensaver_excluded_genres", true),
        TARVO_PREF(screensaverMaxAgeRating, "pref_screensaver_max_age_rating", true),
        TARVO_PREF(screensaverRequireRating, "pref_screensaver_require_rating", true),
        TARVO_PREF(loadingAnimationImage, "loading_animation_image", true),
        TARVO_PREF(loadingAnimationSize, "loading_animation_size", true),
        TARVO_PREF(loadingAnimationPosition, "loading_animation_position", true),
        TARVO_PREF(loadingAnimationSpeed, "loading_animation_speed", true),
        TARVO_PREF(showLoadingAnimationText, "show_loading_animation_text", true),
        TARVO_PREF(seasonalSurprise, "seasonal_surprise", true),
        TARVO_PREF(seasonalDensity, "seasonal_density", true),
        TARVO_PREF(visualTheme, "app_theme_id", true),
        TARVO_PREF(customThemeId, "pref_custom_theme_id", true),
        TARVO_PREF(focusColor, "focus_color", true),
        TARVO_PREF(oledMode, "pref_oled_mode", true),
        TARVO_PREF(glassQuality, "pref_glass_quality", true),
        TARVO_PREF(glassSettledQuality, "pref_glass_settled_quality", false),
        TARVO_PREF(interfaceLayout, "pref_interface_layout", false),
        TARVO_PREF(interfaceStyle, "pref_interface_style", true),
        TARVO_PREF(desktopUiScale, "pref_desktop_ui_scale", true),
        TARVO_PREF(performanceMode, "pref_performance_mode", false),
        TARVO_PREF_FIXED_AT_FIRST_USE(homeRowsStyle, "pref_home_rows_style", true),
        TARVO_PREF(classicHomeRowsPadding, "pref_classic_home_rows_padding", true),
        TARVO_PREF(modernHomeRowsPadding, "pref_modern_home_rows_padding", true),
        TARVO_PREF(modernCardsOnMyMediaRow, "pref_modern_cards_my_media", true),
        TARVO_PREF(cardFocusExpansion, "pref_card_focus_expansion", true),
        TARVO_PREF(delayCardExpansionOnRapidScroll, "pref_delay_card_expansion_on_rapid_scroll", false),
        TARVO_PREF(modernCardTransitionSpeed, "pref_modern_card_transition_speed", false),
        TARVO_PREF(pageTransitionSpeed, "pref_page_transition_speed", false),
        TARVO_PREF(navigationAnimationSpeed, "pref_navigation_animation_speed", false),
        TARVO_PREF(posterSize, "poster_size", true),
        TARVO_PREF(libraryPosterSize, "poster_size_library", true),
        TARVO_PREF(playlistPosterSize, "poster_size_playlist", true),
        TARVO_PREF(watchedIndicatorBehavior, "pref_watched_indicator_behavior", true),
        TARVO_PREF(mediaTypeBadgeBehavior, "pref_media_type_badge_behavior", true),
        TARVO_PREF(seriesThumbnailsEnabled, "pref_enable_series_thumbnails", true),
        TARVO_PREF(useDetailedSubHeadings, "pref_use_detailed_sub_headings", true),
        TARVO_PREF(backdropEnabled, "pref_show_backdrop", true),
        TARVO_PREF(hideBackdropsInLibraries, "pref_hide_backdrops_in_libraries", true),
        TARVO_PREF(browsingBackgroundBlurAmount, "browsingBackgroundBlurAmount", true),
        TARVO_PREF(detailsBackgroundBlurAmount, "detailsBackgroundBlurAmount", true),
        TARVO_PREF(clockBehavior, "pref_clock_behavior", true),
        TARVO_PREF(use24HourClock, "pref_use_24_hour_clock", true),
        TARVO_PREF(languageOverride, "pref_language_override", true),
        TARVO_PREF(detailScreenStyle, "pref_detail_screen_style", true),
        TARVO_PREF(detailExpandedTabs, "pref_detail_expanded_tabs", true),
        TARVO_PREF(detailShowTechnicalDetails, "pref_detail_show_technical_details", true),
        TARVO_PREF(detailTrailersExternal, "pref_detail_trailers_external", true),
        TARVO_PREF(detailUseSeriesThumbnails, "pref_detail_use_series_thumbnails", true),
        TARVO_PREF(hideDetailsMediaDescription, "pref_hide_details_media_description", true),
        TARVO_PREF(detailButtonOrderDesktop, "detailButtonOrderDesktop", true),
        TARVO_PREF(detailButtonOrderMobile, "detailButtonOrderMobile", true),
        TARVO_PREF(detailButtonOrderTv, "detailButtonOrderTv", true),
        TARVO_PREF(detailButtonsMaxVisible, "detailButtonsMaxVisible", true),
        TARVO_PREF(detailMetadataOrderDesktop, "detailMetadataOrderDesktop", true),
        TARVO_PREF(detailMetadataOrderMobile, "detailMetadataOrderMobile", true),
        TARVO_PREF(detailMetadataOrderTv, "detailMetadataOrderTv", true),
        TARVO_PREF(hiddenDetailButtonsDesktop, "hiddenDetailButtonsDesktop", true),
        TARVO_PREF(hiddenDetailButtonsMobile, "hiddenDetailButtonsMobile", true),
        TARVO_PREF(hiddenDetailButtonsTv, "hiddenDetailButtonsTv", true),
        TARVO_PREF(hiddenDetailMetadataDesktop, "hiddenDetailMetadataDesktop", true),
        TARVO_PREF(hiddenDetailMetadataMobile, "hiddenDetailMetadataMobile", true),
        TARVO_PREF(hiddenDetailMetadataTv, "hiddenDetailMetadataTv", true),
        TARVO_PREF(hiddenDetailSectionsDesktop, "hiddenDetailSectionsDesktop", true),
        TARVO_PREF(hiddenDetailSectionsMobile, "hiddenDetailSectionsMobile", true),
        TARVO_PREF(hiddenDetailSectionsTv, "hiddenDetailSectionsTv", true),
        TARVO_PREF(personPageSortOption, "pref_person_page_sort_option", true),
        TARVO_PREF(personPageGroupItems, "pref_person_page_group_items", true),
        TARVO_PREF(navbarPosition, "pref_navbar_position", true),
        TARVO_PREF(navbarAlwaysExpanded, "pref_navbar_always_expanded", true),
        TARVO_PREF(navbarColor, "navbarColor", true),
        TARVO_PREF(navbarOpacity, "navbarOpacity", true),
        TARVO_PREF(bottomNavbarStyle, "pref_bottom_navbar_style", true),
        TARVO_PREF(bottomNavbarTabs, "pref_bottom_navbar_tabs", true),
        TARVO_PREF(showLibrariesInToolbar, "pref_show_libraries_in_toolbar", true),
        TARVO_PREF(showShuffleButton, "pref_show_shuffle_button", true),
        TARVO_PREF(showGenresButton, "pref_show_genres_button", true),
        TARVO_PREF(showFavoritesButton, "pref_show_favorites_button", true),
        TARVO_PREF(showLiveTvButton, "pref_show_live_tv_button", true),
        TARVO_PREF(showSyncPlayButton, "pref_show_syncplay_button", true),
        TARVO_PREF(showDownloadsButton, "pref_show_downloads_button", true),
        TARVO_PREF(showFriendsButton, "pref_show_friends_button", true),
        TARVO_PREF(showSeerrButton, "pref_show_seerr_button", true),
        TARVO_PREF(showServerMessagesButton, "pref_show_server_messages_button", true),
        TARVO_PREF(showBookDiscoverTab, "pref_show_book_discover_tab", true),
        TARVO_PREF(showMediaDetailsOnLibraryPage, "pref_show_media_details_on_library_page", true),
        TARVO_PREF(showAlphabeticalFilters, "pref_show_alphabetical_filters", false),
        TARVO_PREF(enableFolderView, "enable_folder_view", true),
        TARVO_PREF(enableMultiServerLibraries, "enable_multi_server_libraries", true),
        TARVO_PREF(groupItemsIntoCollections, "pref_group_items_into_collections", true),
        TARVO_PREF(allGenresImageType, "all_genres_image_type", true),
        TARVO_PREF(favoritesViewStyle, "pref_favorites_view_style", true),
        TARVO_PREF(defaultFavoritesFilter, "defaultFavoritesFilter", true),
        TARVO_PREF(shuffleContentType, "pref_shuffle_content_type", true),
        TARVO_PREF(audioSortOption, "pref_audio_sort_option", true),
        TARVO_PREF(playlistsGroupByType, "pref_playlists_group_by_type", false),
        TARVO_PREF(adminDrawerOrder, "pref_admin_drawer_order", false),
        TARVO_PREF(gamepadNavigationEnabled, "pref_gamepad_navigation_enabled", false),
        TARVO_PREF(desktopScrollSensitivity, "pref_desktop_scroll_sensitivity", true),
        TARVO_PREF(preferSystemImeKeyboard, "pref_prefer_system_ime_keyboard", true),
        TARVO_PREF(siriRemoteSwipeSensitivity, "pref_siri_remote_swipe_sensitivity", false),
        TARVO_PREF(confirmExit, "confirm_exit", true),
        TARVO_PREF(downloadWifiOnly, "download_wifi_only", true),
        TARVO_PREF(downloadConcurrentCount, "download_concurrent_count", false),
        TARVO_PREF(defaultDownloadQuality, "download_default_quality", true),
        TARVO_PREF(customDownloadPath, "download_custom_path", false),
        TARVO_PREF(downloadStorageLimitMb, "download_storage_limit_mb", true),
        TARVO_PREF(reportDownloadsAsActivity, "download_report_as_activity", true),
        TARVO_PREF(legacyDownloadEngineServers, "download_legacy_engine_servers", false),
        TARVO_PREF(tvOfflineDownloads, "tv_offline_downloads", false),
        TARVO_PREF(autoDownloadEnabled, "auto_download_enabled", true),
        TARVO_PREF(autoDownloadKeepUnwatched, "auto_download_keep_unwatched", true),
        TARVO_PREF(autoDownloadDeleteAfterHours, "auto_download_delete_after_hours", true),
        TARVO_PREF(autoDownloadBackgroundRefresh, "auto_download_background_refresh", true),
        TARVO_PREF(autoDownloadLastRun, "auto_download_last_run", true),
        TARVO_PREF(autoDownloadStorageNoticeShown, "auto_download_storage_notice_shown", true),
        TARVO_PREF(imageCacheLimitMb, "image_cache_limit_mb", false),
        TARVO_PREF(windowX, "window_x", false),
        TARVO_PREF(windowY, "window_y", false),
        TARVO_PREF(windowWidth, "window_width", false),
        TARVO_PREF(windowHeight, "window_height", false),
        TARVO_PREF(windowMaximized, "window_maximized", false),
        TARVO_PREF(windowFullscreen, "window_fullscreen", false),
        TARVO_PREF(crashReportsEnabled, "pref_crash_reports_enabled", true),
        TARVO_PREF(diagnosticLoggingEnabled, "pref_diagnostic_logging_enabled", true),
        TARVO_PREF(updateNotificationsEnabled, "update_notifications_enabled", true),
        TARVO_PREF(allowSelfSignedCerts, "pref_allow_self_signed_certs", false),
        TARVO_PREF(autoLoginUserBehavior, "pref_auto_login_behavior", false),
        TARVO_PREF(alwaysAuthenticate, "pref_always_authenticate", false),
        TARVO_PREF(useNativeEmulator, "pref_use_native_emulator", false),
        TARVO_PREF(pluginSyncEnabled, "pref_plugin_sync_enabled", false),
        TARVO_PREF(liveTvChannelSortBy, "live_tv_channel_sort_by", true),
        TARVO_PREF(liveTvDirectPlayEnabled, "pref_live_direct", true),
        TARVO_PREF(epgMobileView, "pref_epg_mobile_view", true),
        TARVO_PREF(syncPlayEnabled, "pref_syncplay_enabled", true),
        TARVO_PREF(syncPlayEnableSyncCorrection, "syncplay_enable_sync_correction", true),
        TARVO_PREF(syncPlayUseSpeedToSync, "syncplay_use_speed_to_sync", true),
        TARVO_PREF(syncPlayUseSkipToSync, "syncplay_use_skip_to_sync", true),
        TARVO_PREF(syncPlayMinDelaySpeedToSync, "syncplay_min_delay_speed_to_sync", true),
        TARVO_PREF(syncPlayMaxDelaySpeedToSync, "syncplay_max_delay_speed_to_sync", true),
        TARVO_PREF(syncPlaySpeedToSyncDuration, "syncplay_speed_to_sync_duration", true),
        TARVO_PREF(syncPlayMinDelaySkipToSync, "syncplay_min_delay_skip_to_sync", true),
        TARVO_PREF(syncPlayExtraTimeOffset, "syncplay_extra_time_offset", true),
        TARVO_PREF(syncPlayAdvancedCorrectionEnabled, "syncplay_advanced_correction_enabled", true),
        TARVO_PREF(seerrEnabled, "seerr_enabled", true),
        TARVO_PREF(seerrBlockNsfw, "seerrBlockNsfw", true),
        TARVO_PREF(seerrShowMissingCollectionItems, "seerrShowMissingCollectionItems", true),
        TARVO_PREF(showSeerrAvailabilityBadges, "pref_show_seerr_availability_badges", true),
        TARVO_PREF(enableAdditionalRatings, "enableAdditionalRatings", true),
        TARVO_PREF(enableEpisodeRatings, "enableEpisodeRatings", true),
        TARVO_PREF(enabledRatings, "enabledRatings", true),
        TARVO_PREF(showRatingBadges, "showRatingBadges", true),
        TARVO_PREF(showRatingLabels, "showRatingLabels", true),
        TARVO_PREF(personalRatingStyle, "pref_personal_rating_style", true),
        TARVO_PREF(mdblistApiKey, "mdblistApiKey", true),
        TARVO_PREF(tmdbApiKey, "tmdbApiKey", true),
        TARVO_PREF(recommendationSystemSource, "pref_recommendation_system_source", true),
        TARVO_PREF(recommendationsApplyParentalRatingCap, "pref_recommendations_apply_parental_rating_cap", true),
        TARVO_PREF(kidsModeEnabled, "pref_kids_mode", true),
        TARVO_PREF(blockedParentalRatings, "blocked_ratings", true),
        TARVO_PREF(blockedSeriesIds, "blocked_series_ids", true),
    };
    return infos;
}

// The keys marked per profile, and three retired keys that only the carry-over
// of values stored before scoping still moves.
const QSet<QString> &scopedPreferenceKeys()
{
    // The lambda runs once, at the first call, so the set can be filled step by step and still be
    // const afterwards. It asks for the table, which is built first if nobody has used it yet.
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        // By the key texts: the declarations whose default depends on the
        // form factor are not created before they are used.
        for (const PreferenceInfo &info : allPreferenceDeclarations()) {
            // Entries marked false, such as window_x, are left out. Keys that end in an id, from
            // KeyedPreferenceDeclarations, are not in the table and so not in this set either; a
            // lookup here compares whole keys and does not match prefixes.
            if (info.scoped)
                out.insert(info.key());
        }
        // No table line has this key or one of the two below, so the loop cannot have added them.
        // Without these inserts they would not count as scoped, and their stored values would be
        // passed over.
        out.insert(QStringLiteral("live_tv_last_channel_id"));
        out.insert(QStringLiteral("pref_show_clock"));
        out.insert(QStringLiteral("subtitles_default_to_none"));
        return out;
    }();
    // The reference is to the one set that all callers share, and it stays valid until static
    // objects are destroyed at exit.
    return keys;
}

} // namespace tarvo
