/*
 * Declares the closed choices that settings can hold and gives each enum a compile-time table of
 * text names. The enums sit in tarvo::pref, while the EnumTraits specializations sit one level up
 * in tarvo, the namespace of the template they specialize. Each specialization pairs a typeName
 * with a names array laid out in enumerator order, so a value can become text by indexing with its
 * number, and text can become a value again by finding its position. An enum and its array
 * therefore have to be edited together. Everything is constant data, with no runtime state and no
 * start-up order.
 */
#pragma once

// Every closed set of choices a setting can take. Values keep their position:
// a value's index is its underlying number, and settings store its name.
// They live in their own namespace because several screens' helpers declare
// look-alike enums of their own in tarvo.

#include <typed_preference_store/preference.h>

namespace tarvo::pref {

// ---- Playback and audio ----

enum class SubtitleMode { flagged, always, foreign, forced, none };
// The underscore in auto_ is there because auto is a C++ keyword; the name table spells it without
// the underscore. It is value 0, so the real codecs start at 1 with aac.
enum class AudioFallbackCodec { auto_, aac, ac3, eac3, mp3, opus, flac };
// auto_ is value 1 here, between disabled and manual, whereas other enums put it at 0. Compare
// against the enumerator by name and never assume that zero means automatic.
enum class AudioPassthroughMode { disabled, auto_, manual };
// ac3 and eac3 also exist in AudioFallbackCodec, but there they are 2 and 3, and here 0 and 1.
// Casting between the two enums would turn ac3 here into auto_ there, so map them case by case.
// dtsCore and dtsHd are separate values, so a list of codecs can hold one without the other.
enum class PassthroughCodec { ac3, eac3, dtsCore, dtsHd, trueHd };
enum class AudioPassthroughOutput { platform, iecPacker };
enum class PlaybackEnginePreference { media3, mpv };
// Three states, not a switch: auto_ is 0, enabled 1 and disabled 2. Casting to bool would make
// disabled come out true and auto_ false, so handle each case explicitly.
enum class DolbyVisionProfile7DirectPlayBehavior { auto_, enabled, disabled };
enum class ZoomMode { fit, autoCrop, stretch };
enum class AutoHdrSwitchingBehavior { disabled, whenFullscreen, always };
enum class PlaybackTimeDisplay { totalDuration, timeRemaining, endsAt };
// Shares totalDuration, timeRemaining and endsAt with PlaybackTimeDisplay, but two places further
// on, because none and elapsed come first. For example, endsAt is 2 there and 4 here, so the
// numbers cannot be passed from one enum to the other.
enum class PlaybackTimeSlot { none, elapsed, totalDuration, timeRemaining, endsAt, time };
enum class DesktopScrollWheelAction { off, seek, volume };
enum class MediaSegmentAction { nothing, skip, askToSkip };
// These are plain alternatives, not bit flags: both is 2 and none is 3. To learn whether the timer
// is wanted, test for timer or both; masking the number gives wrong answers.
enum class MediaSegmentCountdown { progressBar, timer, both, none };
// The number behind a value is its position, not the figure in its name: s5 is 0, s10 is 1 and off
// is 2. A duration has to come from a switch or lookup. The letter comes first because an
// identifier cannot start with a digit.
enum class MediaSegmentAutoHide { s5, s10, off };
enum class TrickplayMode { disabled, single, strip, full };
enum class NextUpBehavior { extended, minimal, disabled };
enum class PersonalRatingStyle { thumbs, stars, numeric };
// From res480p (1) to res2160p (4) the values rise with resolution, so they can be compared with
// each other. auto_ is 0 and would compare as lower than 480p, so it has to be dealt with before
// any such comparison.
enum class MaxVideoResolution { auto_, res480p, res720p, res1080p, res2160p };
// short_ and long_ carry an underscore because short and long are C++ keywords. disabled is last,
// at 4, so a larger number does not simply mean a longer wait.
enum class StillWatchingBehavior { short_, medium, long_, veryLong, disabled };

// ---- Layout, navigation and appearance ----

enum class InterfaceLayout { automatic, tv, desktop, phone };
// Uses the word automatic, as InterfaceLayout does, where other enums use auto_. The stored texts
// differ in the same way, "automatic" against "auto", so one cannot be read as the other.
enum class InterfaceStyle { automatic, apple, material };
enum class NavbarPosition { top, left, bottom };
enum class BottomNavbarStyle { dock, split, strip };
enum class ClockBehavior { always, inMenus, never };
enum class GlassQualityMode { auto_, full, reduced };
// unset is an ordinary value with a name of its own, and a value-initialized variable holds it
// because it is 0. Any switch over the quality levels needs a case for it; the levels themselves
// run upward from minimal at 1 to premium at 3.
enum class GlassSettledQuality { unset, minimal, standard, premium };
enum class DevicePerformanceMode { auto_, standard, reduced };
// Has the same two levels as DevicePerformanceMode but no auto_, so everything is one lower:
// reduced is 1 here and 2 there. A cast from mode to tier would turn standard into reduced, and
// auto_ into standard.
enum class DevicePerformanceTier { standard, reduced };
enum class OledMode { off, subtle, vivid };
enum class VisualThemeId { velkora, neonPulse, glass, eightbitHero };
enum class DetailScreenStyle { classic, modern, spotlight, nouveau, minimalist };
enum class UserSelectBehavior { disabled, lastUser, currentUser };
enum class WatchedIndicatorBehavior { always, hideUnwatched, episodesOnly, never };
enum class MediaTypeBadgeBehavior { always, mixedRowsOnly, never };
enum class LoadingAnimationImage { none, velkoraLogo, spinner, runner, moonPhases, velkoraPhases, neonkoraPhases };
enum class LoadingAnimationSize { thumbnail, small, medium, large };
// The first nine values form a grid read row by row, so the row is the number divided by 3 and the
// column is the remainder. middleRight is 5, which gives row 1, column 2. bouncing is 9 and would
// give row 3, outside the grid, so it must be handled first.
enum class LoadingAnimationPosition {
    topLeft, topCenter, topRight, middleLeft, middle, middleRight, bottomLeft, bottomCenter, bottomRight, bouncing
};
enum class LoadingAnimationSpeed { slow, moderate, fast, ultra };
enum class DesktopUiScale { small, medium, large, extraLarge, grandparents, greatGrandparents };
enum class SiriRemoteSwipeSensitivity { low, medium, high };
// The last three colours, 13 to 15, have names close to those in VisualThemeId, but the two enums
// are independent: velkoraCyan is 13 here while velkora is 0 there. Neither the number nor the
// text of one identifies the other.
enum class AppTheme {
    white, black, gray, darkBlue, purple, teal, navy, charcoal, brown, darkRed, darkGreen, slate, indigo,
    velkoraCyan, neonPulseMagenta, eightBitGold
};
enum class PageTransitionSpeed { slow, medium, fast, off };
// There is no off value here, unlike in PageTransitionSpeed and ModernCardTransitionSpeed. The
// scale also starts with extraSlow, so slow is 1, whereas in PageTransitionSpeed it is 0.
enum class NavigationAnimationSpeed { extraSlow, slow, medium, fast };
// The numbers rise with speed only up to fast at 3; off follows at 4. Code that scales a duration
// by the number has to take off out first, or it would be treated as the quickest speed.
enum class ModernCardTransitionSpeed { extraSlow, slow, medium, fast, off };
enum class PosterSize { small, medium, large, extraLarge };

// ---- Home rows, live TV and screensaver ----

enum class HomeRowsStyle { v1, v2 };
enum class FavoritesViewStyle { home, library };
enum class ImageType { poster, thumb, banner };
enum class RecommendationSystemSource { local, server, online };
// Has the same names in the same order as RecommendationSystemSource, yet it is a separate type.
// The compiler rejects assigning one to the other, which keeps the two settings from being mixed
// up.
enum class SinceYouWatchedSource { local, server, online };
// Says shows where GenresRowItemFilter says series. Both have the value 1, but the stored texts
// differ, so a name saved for one setting will not be found in the other's table.
enum class SinceYouWatchedSourceType { movies, shows, both };
enum class SinceYouWatchedSourceItem { recentlyWatched, favorites, random };
// The row count is the underlying number plus one: one is 0 and five is 4. Using the number
// directly as a count would lose a row, and would give no rows at all for one.
enum class SinceYouWatchedNumRows { one, two, three, four, five };
enum class RewatchSortBy { recentlyWatched, random };
enum class RecentlyReleasedSeriesType { series, season, episode };
enum class EpgMobileView { list, grid };
enum class ChannelSortBy { number, name, favoritesFirst };
enum class ScreensaverMode { library, logo };
enum class ScreensaverBackdrop { library, black, velkora, calm, neonPulse, aurora };
enum class ScreensaverComponent { none, velkoraLogo, clock, runner };
enum class ScreensaverClockMode { off, staticCorner, bouncing };
// The speeds match LoadingAnimationSpeed but sit one place higher, because staticCorner takes 0.
// For example, fast is 3 here and 2 there.
enum class ScreensaverMovement { staticCorner, slow, moderate, fast, ultra };
// The same nine cells in the same order as the start of LoadingAnimationPosition, so the row and
// column arithmetic holds for the whole enum. There is no bouncing cell here; for the clock, that
// choice belongs to ScreensaverClockMode.
enum class ScreensaverPosition {
    topLeft, topCenter, topRight, middleLeft, middle, middleRight, bottomLeft, bottomCenter, bottomRight
};
enum class ScreensaverSize { thumbnail, small, medium, large };
// The steps are uneven, so no formula leads from the position to the figure in the name: m3 is 2,
// m5 is 3 and m30 is 6. Converting to a time needs a case for each value.
enum class ScreensaverTimeout { m1, m2, m3, m5, m10, m15, m30 };
// The numbers 0 to 2 are only positions. The actual limit for each size is not held in this enum
// and has to be looked up by the code that fetches.
enum class SeerrFetchLimit { small, medium, large };
// sinceYouWatched1 to sinceYouWatched5 must stay next to each other and in order if code is to
// step through them: they hold 60 to 64, so row n is 59 + n. none closes the list at 67, unlike
// PlaybackTimeSlot or LibraryGroupBy where none is 0, so a value-initialized variable is mediaBar
// rather than an empty section.
enum class HomeSectionType {
    mediaBar, latestMedia, recentlyReleased, libraryTilesSmall, libraryButtons, resume, resumeAudio, resumeBook,
    activeRecordings, nextUp, playlists, audioArtists, audioAlbums, audioPlaylists, favoriteMovies, favoriteSeries,
    favoriteEpisodes, favoritePeople, favoriteArtists, favoriteMusicVideos, favoriteAlbums, favoriteSongs,
    collections, genres, studios, liveTv, seerrShortcuts, seerrRecentRequests, seerrWatchlist, seerrRecentlyAdded,
    seerrPopularMovies, seerrUpcomingMovies, seerrPopularSeries, seerrUpcomingSeries, seerrTrending,
    seerrMovieGenres, seerrStudios, seerrSeriesGenres, seerrNetworks, imdbTop250Movies, imdbTop250TvShows,
    imdbMostPopularMovies, imdbMostPopularTvShows, imdbLowestRatedMovies, imdbTopEnglishMovies, tmdbPopularMovies,
    tmdbTopRatedMovies, tmdbNowPlayingMovies, tmdbUpcomingMovies, tmdbPopularTv, tmdbTopRatedTv, tmdbAiringTodayTv,
    tmdbOnTheAirTv, tmdbTrendingMovieDaily, tmdbTrendingMovieWeekly, tmdbTrendingTvDaily, tmdbTrendingTvWeekly,
    tmdbTrendingAllWeekly, radarrCalendar, sonarrCalendar, sinceYouWatched1, sinceYouWatched2, sinceYouWatched3,
    sinceYouWatched4, sinceYouWatched5, rewatch, seasonal, none
};

// ---- Library browsing and favourites ----

enum class LibraryGroupBy { none, genres, parentalRatings, decade, studio };
// all is 0, so a value-initialized filter lets everything through. inProgress is a choice separate
// from unwatched, and only one of the four can be held at a time.
enum class PlayedStatusFilter { all, watched, unwatched, inProgress };
enum class LikedStatusFilter { all, liked, disliked };
enum class SeriesStatusFilter { all, continuing, ended, unreleased };
// Has no all value, unlike the status filters above. The absence of a restriction therefore has to
// be expressed outside the enum, for instance by an empty set of chosen features.
enum class LibraryFeatureFilter { subtitles, trailer, extras, themeSong, themeVideo };
// threeD is spelled out because an identifier cannot begin with a digit. It is the last value, 3,
// but it is a different kind of property from sd, hd and uhd, so the numbers should not be read as
// a quality ranking up to it.
enum class LibraryVideoQualityFilter { sd, hd, uhd, threeD };
enum class LibraryVideoSourceFilter { dvd, bluray, iso };
enum class LibraryScrollDirection { vertical, horizontal };
enum class FavoriteTypeFilter {
    all, movie, series, episode, person, musicVideo, musicAlbum, musicArtist, audio, collection
};
enum class SortDirection { ascending, descending };
enum class GenresRowItemFilter { movies, series, both };
// Holds only the sort key; the direction is the separate SortDirection. foldersFirst is one of the
// keys and not an extra flag, so a single value cannot ask for folders first and name order at
// once.
enum class LibrarySortBy {
    playlistOrder, name, dateAdded, dateEpisodeAdded, premiereDate, rating, runtime, random, criticRating,
    communityRating, myRating, datePlayed, playCount, albumArtist, album, artist, trackNumber, genre, foldersFirst
};

// ---- stored configurations: home sections, request-service rows, detail
// layouts and bottom navigation ----

enum class HomeSectionKind { builtin, pluginDynamic };
// collections, genres and playlists are also names in HomeSectionType, with other numbers: genres
// is 1 here and 23 there. A stored name has meaning only together with the enum it was saved for.
enum class HomeSectionPluginSource { collections, genres, playlists, custom };
// Covers the same kinds of row as the seerr values in HomeSectionType, but in another order and
// without the prefix. Adding 26 works for the first four, such as recentlyAdded, 3 to 29, then
// fails: trending is 4 here and 34 there. yourWatchlist also corresponds to seerrWatchlist, so
// stripping the prefix is not enough either.
enum class SeerrRowType {
    shortcuts, recentRequests, yourWatchlist, recentlyAdded, trending, popularMovies, movieGenres, upcomingMovies,
    studios, popularSeries, seriesGenres, upcomingSeries, networks
};
// Nothing in these values says which DetailSection belongs to which group, so that assignment has
// to be made elsewhere. Note that collection here is singular, while the section is called
// collections.
enum class DetailSectionGroup { header, sections, seerr, person, collection, other };
// The seerr sections take 15 to 21. Inserting another one there moves biography and everything
// after it up by one; stored names survive that only if the string goes into the same place in the
// name table.
enum class DetailSection {
    logo, tagline, poster, versionBadge, upNext, lyrics, cast, crew, studios, chapters, extras, collections,
    moreLikeThis, moreEpisodes, mediaInfo, seerrGenresTags, seerrStats, seerrRecommendations, seerrSimilar,
    seerrCollection, seerrPersonAppearances, seerrPersonCrew, biography, birthplace, guestAppearances, musicVideos,
    playlistOrder, bookGenres, photoExif
};
// runtimeAndSeasons is a single entry, so runtime and season count are shown, hidden or moved
// together in anything that works with a list of these items.
enum class DetailMetadataItem {
    year, parentalRating, runtimeAndSeasons, status, genres, seerrAvailability, upcomingEpisodeDate
};
enum class BottomNavTab { search, libraries, favorites, genres, liveTv, discover, folders };

} // namespace tarvo::pref

namespace tarvo {

// A specialization like this one has to be visible before any code uses EnumTraits for that enum;
// a later one would come after the general template had already been instantiated, which is an
// error. Every new enum needs its own block here.
template <>
struct EnumTraits<pref::SubtitleMode> {
    // Static constexpr members are implicitly inline from C++17 on, so this header can be included
    // in many source files without a separate definition of the member.
    static constexpr const char *typeName = "SubtitleMode";
    // The length must equal the number of enumerators. Too many strings for it will not compile,
    // but too few leave null pointers at the end. Adding a value thus takes three edits: the
    // enumerator, the length and the string at the same position. The entries are C string
    // pointers, so compare their contents and not the pointers.
    static constexpr std::array<const char *, 5> names{"flagged", "always", "foreign", "forced", "none"};
};
template <>
struct EnumTraits<pref::AudioFallbackCodec> {
    static constexpr const char *typeName = "AudioFallbackCodec";
    // The first entry is "auto", not "auto_", so the table cannot be generated by turning the
    // enumerators into text. Keep this exact spelling, since it is what already stored settings
    // contain.
    static constexpr std::array<const char *, 7> names{"auto", "aac", "ac3", "eac3", "mp3", "opus", "flac"};
};
template <>
struct EnumTraits<pref::AudioPassthroughMode> {
    static constexpr const char *typeName = "AudioPassthroughMode";
    static constexpr std::array<const char *, 3> names{"disabled", "auto", "manual"};
};
template <>
struct EnumTraits<pref::PassthroughCodec> {
    static constexpr const char *typeName = "PassthroughCodec";
    static constexpr std::array<const char *, 5> names{"ac3", "eac3", "dtsCore", "dtsHd", "trueHd"};
};
template <>
struct EnumTraits<pref::AudioPassthroughOutput> {
    static constexpr const char *typeName = "AudioPassthroughOutput";
    static constexpr std::array<const char *, 2> names{"platform", "iecPacker"};
};
template <>
struct EnumTraits<pref::PlaybackEnginePreference> {
    static constexpr const char *typeName = "PlaybackEnginePreference";
    static constexpr std::array<const char *, 2> names{"media3", "mpv"};
};
template <>
struct EnumTraits<pref::DolbyVisionProfile7DirectPlayBehavior> {
    static constexpr const char *typeName = "DolbyVisionProfile7DirectPlayBehavior";
    static constexpr std::array<const char *, 3> names{"auto", "enabled", "disabled"};
};
template <>
struct EnumTraits<pref::ZoomMode> {
    static constexpr const char *typeName = "ZoomMode";
    static constexpr std::array<const char *, 3> names{"fit", "autoCrop", "stretch"};
};
template <>
struct EnumTraits<pref::AutoHdrSwitchingBehavior> {
    static constexpr const char *typeName = "AutoHdrSwitchingBehavior";
    static constexpr std::array<const char *, 3> names{"disabled", "whenFullscreen", "always"};
};
template <>
struct EnumTraits<pref::PlaybackTimeDisplay> {
    static constexpr const char *typeName = "PlaybackTimeDisplay";
    static constexpr std::array<const char *, 3> names{"totalDuration", "timeRemaining", "endsAt"};
};
template <>
struct EnumTraits<pref::PlaybackTimeSlot> {
    static constexpr const char *typeName = "PlaybackTimeSlot";
    static constexpr std::array<const char *, 6> names{
        "none", "elapsed", "totalDuration", "timeRemaining", "endsAt", "time",
    };
};
template <>
struct EnumTraits<pref::DesktopScrollWheelAction> {
    static constexpr const char *typeName = "DesktopScrollWheelAction";
    static constexpr std::array<const char *, 3> names{"off", "seek", "volume"};
};
template <>
struct EnumTraits<pref::MediaSegmentAction> {
    static constexpr const char *typeName = "MediaSegmentAction";
    static constexpr std::array<const char *, 3> names{"nothing", "skip", "askToSkip"};
};
template <>
struct EnumTraits<pref::MediaSegmentCountdown> {
    static constexpr const char *typeName = "MediaSegmentCountdown";
    static constexpr std::array<const char *, 4> names{"progressBar", "timer", "both", "none"};
};
template <>
struct EnumTraits<pref::MediaSegmentAutoHide> {
    static constexpr const char *typeName = "MediaSegmentAutoHide";
    // These strings are keys for storage, not labels for the screen. Changing "s5" to something
    // more readable would stop it matching values that were saved earlier.
    static constexpr std::array<const char *, 3> names{"s5", "s10", "off"};
};
template <>
struct EnumTraits<pref::TrickplayMode> {
    static constexpr const char *typeName = "TrickplayMode";
    static constexpr std::array<const char *, 4> names{"disabled", "single", "strip", "full"};
};
template <>
struct EnumTraits<pref::NextUpBehavior> {
    static constexpr const char *typeName = "NextUpBehavior";
    static constexpr std::array<const char *, 3> names{"extended", "minimal", "disabled"};
};
template <>
struct EnumTraits<pref::PersonalRatingStyle> {
    static constexpr const char *typeName = "PersonalRatingStyle";
    static constexpr std::array<const char *, 3> names{"thumbs", "stars", "numeric"};
};
template <>
struct EnumTraits<pref::MaxVideoResolution> {
    static constexpr const char *typeName = "MaxVideoResolution";
    static constexpr std::array<const char *, 5> names{"auto", "res480p", "res720p", "res1080p", "res2160p"};
};
template <>
struct EnumTraits<pref::StillWatchingBehavior> {
    static constexpr const char *typeName = "StillWatchingBehavior";
    // Here the underscores are part of the stored text: "short_" and "long_", unlike "auto"
    // elsewhere. Looking up "short" finds no match in this table.
    static constexpr std::array<const char *, 5> names{"short_", "medium", "long_", "veryLong", "disabled"};
};
template <>
struct EnumTraits<pref::InterfaceLayout> {
    static constexpr const char *typeName = "InterfaceLayout";
    static constexpr std::array<const char *, 4> names{"automatic", "tv", "desktop", "phone"};
};
template <>
struct EnumTraits<pref::InterfaceStyle> {
    static constexpr const char *typeName = "InterfaceStyle";
    static constexpr std::array<const char *, 3> names{"automatic", "apple", "material"};
};
template <>
struct EnumTraits<pref::NavbarPosition> {
    static constexpr const char *typeName = "NavbarPosition";
    static constexpr std::array<const char *, 3> names{"top", "left", "bottom"};
};
template <>
struct EnumTraits<pref::BottomNavbarStyle> {
    static constexpr const char *typeName = "BottomNavbarStyle";
    static constexpr std::array<const char *, 3> names{"dock", "split", "strip"};
};
template <>
struct EnumTraits<pref::ClockBehavior> {
    static constexpr const char *typeName = "ClockBehavior";
    static constexpr std::array<const char *, 3> names{"always", "inMenus", "never"};
};
template <>
struct EnumTraits<pref::GlassQualityMode> {
    static constexpr const char *typeName = "GlassQualityMode";
    static constexpr std::array<const char *, 3> names{"auto", "full", "reduced"};
};
template <>
struct EnumTraits<pref::GlassSettledQuality> {
    static constexpr const char *typeName = "GlassSettledQuality";
    static constexpr std::array<const char *, 4> names{"unset", "minimal", "standard", "premium"};
};
template <>
struct EnumTraits<pref::DevicePerformanceMode> {
    static constexpr const char *typeName = "DevicePerformanceMode";
    static constexpr std::array<const char *, 3> names{"auto", "standard", "reduced"};
};
template <>
struct EnumTraits<pref::DevicePerformanceTier> {
    static constexpr const char *typeName = "DevicePerformanceTier";
    static constexpr std::array<const char *, 2> names{"standard", "reduced"};
};
template <>
struct EnumTraits<pref::OledMode> {
    static constexpr const char *typeName = "OledMode";
    static constexpr std::array<const char *, 3> names{"off", "subtle", "vivid"};
};
template <>
struct EnumTraits<pref::VisualThemeId> {
    static constexpr const char *typeName = "VisualThemeId";
    // The b in "eightbitHero" is lower case, while AppTheme has "eightBitGold" with a capital. An
    // exact comparison treats these as different spellings, so copy them as they stand.
    static constexpr std::array<const char *, 4> names{"velkora", "neonPulse", "glass", "eightbitHero"};
};
template <>
struct EnumTraits<pref::DetailScreenStyle> {
    static constexpr const char *typeName = "DetailScreenStyle";
    static constexpr std::array<const char *, 5> names{"classic", "modern", "spotlight", "nouveau", "minimalist"};
};
template <>
struct EnumTraits<pref::UserSelectBehavior> {
    static constexpr const char *typeName = "UserSelectBehavior";
    static constexpr std::array<const char *, 3> names{"disabled", "lastUser", "currentUser"};
};
template <>
struct EnumTraits<pref::WatchedIndicatorBehavior> {
    static constexpr const char *typeName = "WatchedIndicatorBehavior";
    static constexpr std::array<const char *, 4> names{"always", "hideUnwatched", "episodesOnly", "never"};
};
template <>
struct EnumTraits<pref::MediaTypeBadgeBehavior> {
    static constexpr const char *typeName = "MediaTypeBadgeBehavior";
    static constexpr std::array<const char *, 3> names{"always", "mixedRowsOnly", "never"};
};
template <>
struct EnumTraits<pref::LoadingAnimationImage> {
    static constexpr const char *typeName = "LoadingAnimationImage";
    static constexpr std::array<const char *, 7> names{
        "none", "velkoraLogo", "spinner", "runner", "moonPhases", "velkoraPhases", "neonkoraPhases",
    };
};
template <>
struct EnumTraits<pref::LoadingAnimationSize> {
    static constexpr const char *typeName = "LoadingAnimationSize";
    static constexpr std::array<const char *, 4> names{"thumbnail", "small", "medium", "large"};
};
template <>
struct EnumTraits<pref::LoadingAnimationPosition> {
    static constexpr const char *typeName = "LoadingAnimationPosition";
    // Ten entries against nine in ScreensaverPosition. "bouncing" must stay last, at index 9, so
    // that the nine grid names line up with their cells.
    static constexpr std::array<const char *, 10> names{
        "topLeft", "topCenter", "topRight", "middleLeft", "middle", "middleRight", "bottomLeft", "bottomCenter",
        "bottomRight", "bouncing",
    };
};
template <>
struct EnumTraits<pref::LoadingAnimationSpeed> {
    static constexpr const char *typeName = "LoadingAnimationSpeed";
    static constexpr std::array<const char *, 4> names{"slow", "moderate", "fast", "ultra"};
};
template <>
struct EnumTraits<pref::DesktopUiScale> {
    static constexpr const char *typeName = "DesktopUiScale";
    static constexpr std::array<const char *, 6> names{
        "small", "medium", "large", "extraLarge", "grandparents", "greatGrandparents",
    };
};
template <>
struct EnumTraits<pref::SiriRemoteSwipeSensitivity> {
    static constexpr const char *typeName = "SiriRemoteSwipeSensitivity";
    static constexpr std::array<const char *, 3> names{"low", "medium", "high"};
};
template <>
struct EnumTraits<pref::AppTheme> {
    static constexpr const char *typeName = "AppTheme";
    static constexpr std::array<const char *, 16> names{
        "white", "black", "gray", "darkBlue", "purple", "teal", "navy", "charcoal", "brown", "darkRed", "darkGreen",
        "slate", "indigo", "velkoraCyan", "neonPulseMagenta", "eightBitGold",
    };
};
template <>
struct EnumTraits<pref::PageTransitionSpeed> {
    static constexpr const char *typeName = "PageTransitionSpeed";
    static constexpr std::array<const char *, 4> names{"slow", "medium", "fast", "off"};
};
template <>
struct EnumTraits<pref::NavigationAnimationSpeed> {
    static constexpr const char *typeName = "NavigationAnimationSpeed";
    static constexpr std::array<const char *, 4> names{"extraSlow", "slow", "medium", "fast"};
};
template <>
struct EnumTraits<pref::ModernCardTransitionSpeed> {
    static constexpr const char *typeName = "ModernCardTransitionSpeed";
    static constexpr std::array<const char *, 5> names{"extraSlow", "slow", "medium", "fast", "off"};
};
template <>
struct EnumTraits<pref::PosterSize> {
    static constexpr const char *typeName = "PosterSize";
    static constexpr std::array<const char *, 4> names{"small", "medium", "large", "extraLarge"};
};
template <>
struct EnumTraits<pref::HomeRowsStyle> {
    static constexpr const char *typeName = "HomeRowsStyle";
    static constexpr std::array<const char *, 2> names{"v1", "v2"};
};
template <>
struct EnumTraits<pref::FavoritesViewStyle> {
    static constexpr const char *typeName = "FavoritesViewStyle";
    static constexpr std::array<const char *, 2> names{"home", "library"};
};
template <>
struct EnumTraits<pref::ImageType> {
    static constexpr const char *typeName = "ImageType";
    static constexpr std::array<const char *, 3> names{"poster", "thumb", "banner"};
};
template <>
struct EnumTraits<pref::RecommendationSystemSource> {
    static constexpr const char *typeName = "RecommendationSystemSource";
    static constexpr std::array<const char *, 3> names{"local", "server", "online"};
};
template <>
struct EnumTraits<pref::SinceYouWatchedSource> {
    static constexpr const char *typeName = "SinceYouWatchedSource";
    static constexpr std::array<const char *, 3> names{"local", "server", "online"};
};
template <>
struct EnumTraits<pref::SinceYouWatchedSourceType> {
    static constexpr const char *typeName = "SinceYouWatchedSourceType";
    static constexpr std::array<const char *, 3> names{"movies", "shows", "both"};
};
template <>
struct EnumTraits<pref::SinceYouWatchedSourceItem> {
    static constexpr const char *typeName = "SinceYouWatchedSourceItem";
    static constexpr std::array<const char *, 3> names{"recentlyWatched", "favorites", "random"};
};
template <>
struct EnumTraits<pref::SinceYouWatchedNumRows> {
    static constexpr const char *typeName = "SinceYouWatchedNumRows";
    // The counts are stored as words, so reading them back needs this table and not a number
    // parser: "three" is found at index 2, which stands for three rows.
    static constexpr std::array<const char *, 5> names{"one", "two", "three", "four", "five"};
};
template <>
struct EnumTraits<pref::RewatchSortBy> {
    static constexpr const char *typeName = "RewatchSortBy";
    static constexpr std::array<const char *, 2> names{"recentlyWatched", "random"};
};
template <>
struct EnumTraits<pref::RecentlyReleasedSeriesType> {
    static constexpr const char *typeName = "RecentlyReleasedSeriesType";
    static constexpr std::array<const char *, 3> names{"series", "season", "episode"};
};
template <>
struct EnumTraits<pref::EpgMobileView> {
    static constexpr const char *typeName = "EpgMobileView";
    static constexpr std::array<const char *, 2> names{"list", "grid"};
};
template <>
struct EnumTraits<pref::ChannelSortBy> {
    static constexpr const char *typeName = "ChannelSortBy";
    static constexpr std::array<const char *, 3> names{"number", "name", "favoritesFirst"};
};
template <>
struct EnumTraits<pref::ScreensaverMode> {
    static constexpr const char *typeName = "ScreensaverMode";
    static constexpr std::array<const char *, 2> names{"library", "logo"};
};
template <>
struct EnumTraits<pref::ScreensaverBackdrop> {
    static constexpr const char *typeName = "ScreensaverBackdrop";
    static constexpr std::array<const char *, 6> names{"library", "black", "velkora", "calm", "neonPulse", "aurora"};
};
template <>
struct EnumTraits<pref::ScreensaverComponent> {
    static constexpr const char *typeName = "ScreensaverComponent";
    static constexpr std::array<const char *, 4> names{"none", "velkoraLogo", "clock", "runner"};
};
template <>
struct EnumTraits<pref::ScreensaverClockMode> {
    static constexpr const char *typeName = "ScreensaverClockMode";
    static constexpr std::array<const char *, 3> names{"off", "staticCorner", "bouncing"};
};
template <>
struct EnumTraits<pref::ScreensaverMovement> {
    static constexpr const char *typeName = "ScreensaverMovement";
    static constexpr std::array<const char *, 5> names{"staticCorner", "slow", "moderate", "fast", "ultra"};
};
template <>
struct EnumTraits<pref::ScreensaverPosition> {
    static constexpr const char *typeName = "ScreensaverPosition";
    static constexpr std::array<const char *, 9> names{
        "topLeft", "topCenter", "topRight", "middleLeft", "middle", "middleRight", "bottomLeft", "bottomCenter",
        "bottomRight",
    };
};
template <>
struct EnumTraits<pref::ScreensaverSize> {
    static constexpr const char *typeName = "ScreensaverSize";
    static constexpr std::array<const char *, 4> names{"thumbnail", "small", "medium", "large"};
};
template <>
struct EnumTraits<pref::ScreensaverTimeout> {
    static constexpr const char *typeName = "ScreensaverTimeout";
    static constexpr std::array<const char *, 7> names{"m1", "m2", "m3", "m5", "m10", "m15", "m30"};
};
template <>
struct EnumTraits<pref::SeerrFetchLimit> {
    static constexpr const char *typeName = "SeerrFetchLimit";
    static constexpr std::array<const char *, 3> names{"small", "medium", "large"};
};
template <>
struct EnumTraits<pref::HomeSectionType> {
    static constexpr const char *typeName = "HomeSectionType";
    // With 68 entries, a swapped pair is hard to spot and still compiles, but it would save one
    // section under the name of another. After an edit, check a few fixed points: "liveTv" at 25,
    // "seerrTrending" at 34, "sinceYouWatched1" at 60 and "none" at 67.
    static constexpr std::array<const char *, 68> names{
        "mediaBar", "latestMedia", "recentlyReleased", "libraryTilesSmall", "libraryButtons", "resume",
        "resumeAudio", "resumeBook", "activeRecordings", "nextUp", "playlists", "audioArtists", "audioAlbums",
        "audioPlaylists", "favoriteMovies", "favoriteSeries", "favoriteEpisodes", "favoritePeople",
        "favoriteArtists", "favoriteMusicVideos", "favoriteAlbums", "favoriteSongs", "collections", "genres",
        "studios", "liveTv", "seerrShortcuts", "seerrRecentRequests", "seerrWatchlist", "seerrRecentlyAdded",
        "seerrPopularMovies", "seerrUpcomingMovies", "seerrPopularSeries", "seerrUpcomingSeries", "seerrTrending",
        "seerrMovieGenres", "seerrStudios", "seerrSeriesGenres", "seerrNetworks", "imdbTop250Movies",
        "imdbTop250TvShows", "imdbMostPopularMovies", "imdbMostPopularTvShows", "imdbLowestRatedMovies",
        "imdbTopEnglishMovies", "tmdbPopularMovies", "tmdbTopRatedMovies", "tmdbNowPlayingMovies",
        "tmdbUpcomingMovies", "tmdbPopularTv", "tmdbTopRatedTv", "tmdbAiringTodayTv", "tmdbOnTheAirTv",
        "tmdbTrendingMovieDaily", "tmdbTrendingMovieWeekly", "tmdbTrendingTvDaily", "tmdbTrendingTvWeekly",
        "tmdbTrendingAllWeekly", "radarrCalendar", "sonarrCalendar", "sinceYouWatched1", "sinceYouWatched2",
        "sinceYouWatched3", "sinceYouWatched4", "sinceYouWatched5", "rewatch", "seasonal", "none",
    };
};
template <>
struct EnumTraits<pref::LibraryGroupBy> {
    static constexpr const char *typeName = "LibraryGroupBy";
    static constexpr std::array<const char *, 5> names{"none", "genres", "parentalRatings", "decade", "studio"};
};
template <>
struct EnumTraits<pref::PlayedStatusFilter> {
    static constexpr const char *typeName = "PlayedStatusFilter";
    static constexpr std::array<const char *, 4> names{"all", "watched", "unwatched", "inProgress"};
};
template <>
struct EnumTraits<pref::LikedStatusFilter> {
    static constexpr const char *typeName = "LikedStatusFilter";
    static constexpr std::array<const char *, 3> names{"all", "liked", "disliked"};
};
template <>
struct EnumTraits<pref::SeriesStatusFilter> {
    static constexpr const char *typeName = "SeriesStatusFilter";
    static constexpr std::array<const char *, 4> names{"all", "continuing", "ended", "unreleased"};
};
template <>
struct EnumTraits<pref::LibraryFeatureFilter> {
    static constexpr const char *typeName = "LibraryFeatureFilter";
    static constexpr std::array<const char *, 5> names{"subtitles", "trailer", "extras", "themeSong", "themeVideo"};
};
template <>
struct EnumTraits<pref::LibraryVideoQualityFilter> {
    static constexpr const char *typeName = "LibraryVideoQualityFilter";
    static constexpr std::array<const char *, 4> names{"sd", "hd", "uhd", "threeD"};
};
template <>
struct EnumTraits<pref::LibraryVideoSourceFilter> {
    static constexpr const char *typeName = "LibraryVideoSourceFilter";
    static constexpr std::array<const char *, 3> names{"dvd", "bluray", "iso"};
};
template <>
struct EnumTraits<pref::LibraryScrollDirection> {
    static constexpr const char *typeName = "LibraryScrollDirection";
    static constexpr std::array<const char *, 2> names{"vertical", "horizontal"};
};
template <>
struct EnumTraits<pref::FavoriteTypeFilter> {
    static constexpr const char *typeName = "FavoriteTypeFilter";
    static constexpr std::array<const char *, 10> names{
        "all", "movie", "series", "episode", "person", "musicVideo", "musicAlbum", "musicArtist", "audio",
        "collection",
    };
};
template <>
struct EnumTraits<pref::SortDirection> {
    static constexpr const char *typeName = "SortDirection";
    static constexpr std::array<const char *, 2> names{"ascending", "descending"};
};
template <>
struct EnumTraits<pref::GenresRowItemFilter> {
    static constexpr const char *typeName = "GenresRowItemFilter";
    static constexpr std::array<const char *, 3> names{"movies", "series", "both"};
};
template <>
struct EnumTraits<pref::LibrarySortBy> {
    static constexpr const char *typeName = "LibrarySortBy";
    // The order has to follow LibrarySortBy exactly, from "playlistOrder" at 0 to "foldersFirst"
    // at 18. If "album" and "albumArtist" changed places here alone, a library saved with one
    // order would come back with the other.
    static constexpr std::array<const char *, 19> names{
        "playlistOrder", "name", "dateAdded", "dateEpisodeAdded", "premiereDate", "rating", "runtime", "random",
        "criticRating", "communityRating", "myRating", "datePlayed", "playCount", "albumArtist", "album", "artist",
        "trackNumber", "genre", "foldersFirst",
    };
};

template <>
struct EnumTraits<pref::HomeSectionKind> {
    static constexpr const char *typeName = "HomeSectionKind";
    static constexpr std::array<const char *, 2> names{"builtin", "pluginDynamic"};
};
template <>
struct EnumTraits<pref::HomeSectionPluginSource> {
    static constexpr const char *typeName = "HomeSectionPluginSource";
    static constexpr std::array<const char *, 4> names{"collections", "genres", "playlists", "custom"};
};
template <>
struct EnumTraits<pref::SeerrRowType> {
    static constexpr const char *typeName = "SeerrRowType";
    // These names lack the seerr prefix found in the HomeSectionType table, so "trending" is valid
    // here and "seerrTrending" is not.
    static constexpr std::array<const char *, 13> names{
        "shortcuts", "recentRequests", "yourWatchlist", "recentlyAdded", "trending", "popularMovies", "movieGenres",
        "upcomingMovies", "studios", "popularSeries", "seriesGenres", "upcomingSeries", "networks"};
};
template <>
struct EnumTraits<pref::DetailSectionGroup> {
    static constexpr const char *typeName = "DetailSectionGroup";
    static constexpr std::array<const char *, 6> names{"header", "sections", "seerr", "person", "collection", "other"};
};
template <>
struct EnumTraits<pref::DetailSection> {
    static constexpr const char *typeName = "DetailSection";
    // 29 entries, the last being "photoExif" at 28. "playlistOrder" at 26 is also a LibrarySortBy
    // name, where it is 0, so a lookup must go through the table of the right enum.
    static constexpr std::array<const char *, 29> names{
        "logo", "tagline", "poster", "versionBadge", "upNext", "lyrics", "cast", "crew", "studios", "chapters",
        "extras", "collections", "moreLikeThis", "moreEpisodes", "mediaInfo", "seerrGenresTags", "seerrStats",
        "seerrRecommendations", "seerrSimilar", "seerrCollection", "seerrPersonAppearances", "seerrPersonCrew",
        "biography", "birthplace", "guestAppearances", "musicVideos", "playlistOrder", "bookGenres", "photoExif"};
};
template <>
struct EnumTraits<pref::DetailMetadataItem> {
    static constexpr const char *typeName = "DetailMetadataItem";
    static constexpr std::array<const char *, 7> names{
        "year", "parentalRating", "runtimeAndSeasons", "status", "genres", "seerrAvailability", "upcomingEpisodeDate"};
};
template <>
struct EnumTraits<pref::BottomNavTab> {
    static constexpr const char *typeName = "BottomNavTab";
    // "genres" and "liveTv" are also HomeSectionType names, at 23 and 25, but here they are 3 and
    // 4. A list of tabs has to be read with this table even where the text looks the same.
    static constexpr std::array<const char *, 7> names{
        "search", "libraries", "favorites", "genres", "liveTv", "discover", "folders"};
};

} // namespace tarvo
