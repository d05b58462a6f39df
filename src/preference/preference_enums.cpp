/*
 * Turns preference enum values into the data behind them: stored ids, server keys, labels, sizes,
 * durations and colours. A table lookup casts the enumerator to int and reads that position
 * through pick, so each table has to list its entries in the declaration order of its enum. Two
 * functions go the other way, from text to enumerator, and fall back to a fixed value for text
 * they don't know. The library sort functions share one table, while the sort menu is built from
 * context flags alone. Nothing here keeps mutable state, so the calls can come in any order.
 */
#include "preference/preference_enums.h"

namespace tarvo::pref {

namespace {

// The index is not range-checked, so it must lie between 0 and N - 1. The result refers into the
// table, which therefore has to outlive it; the callers pass static or namespace-level arrays.
template <class E, std::size_t N>
const auto &pick(const std::array<E, N> &table, int index)
{
    return table[std::size_t(index)];
}

// Position is the enum value and the text is what gets stored, so changing a spelling orphans
// settings already saved under it. A new section needs its id at the same position as its
// enumerator, and the array size raised.
const std::array<const char *, 68> kHomeSectionIds{
    "mediabar", "latestmedia", "recentlyreleased", "smalllibrarytiles", "librarybuttons", "resume", "resumeaudio",
    "resumebook", "activerecordings", "nextup", "playlists", "audioartists", "audioalbums", "audioplaylists",
    "favoritemovies", "favoriteseries", "favoriteepisodes", "favoritepeople", "favoriteartists",
    "favoritemusicvideos", "favoritealbums", "favoritesongs", "collections", "genres", "studios", "livetv",
    "seerr_shortcuts", "seerr_recent_requests", "seerr_watchlist", "seerr_recently_added", "seerr_popular_movies",
    "seerr_upcoming_movies", "seerr_popular_series", "seerr_upcoming_series", "seerr_trending", "seerr_movie_genres",
    "seerr_studios", "seerr_series_genres", "seerr_networks", "imdb_top_250_movies", "imdb_top_250_tv_shows",
    "imdb_most_popular_movies", "imdb_most_popular_tv_shows", "imdb_lowest_rated_movies", "imdb_top_english_movies",
    "tmdb_popular_movies", "tmdb_top_rated_movies", "tmdb_now_playing_movies", "tmdb_upcoming_movies",
    "tmdb_popular_tv", "tmdb_top_rated_tv", "tmdb_airing_today_tv", "tmdb_on_the_air_tv",
    "tmdb_trending_movie_daily", "tmdb_trending_movie_weekly", "tmdb_trending_tv_daily", "tmdb_trending_tv_weekly",
    "tmdb_trending_all_weekly", "radarr_calendar", "sonarr_calendar", "sinceyouwatched1", "sinceyouwatched2",
    "sinceyouwatched3", "sinceyouwatched4", "sinceyouwatched5", "rewatch", "seasonal", "none",
};

} // namespace

QString codecId(PassthroughCodec codec)
{
    static constexpr std::array<const char *, 5> ids{"ac3", "eac3", "dts", "dtshd", "truehd"};
    return QLatin1String(pick(ids, int(codec)));
}

QString outputId(AudioPassthroughOutput output)
{
    return output == AudioPassthroughOutput::platform ? QStringLiteral("platform") : QStringLiteral("iec");
}

VideoSize videoSize(MaxVideoResolution resolution)
{
    // Entry 0 is 0 x 0, which stands for no fixed size, so test for it before using the numbers as
    // a limit. Entry 3, for example, gives 1920 x 1080.
    static constexpr std::array<VideoSize, 5> sizes{
        VideoSize{0, 0}, VideoSize{720, 480}, VideoSize{1280, 720}, VideoSize{1920, 1080}, VideoSize{3840, 2160}};
    return pick(sizes, int(resolution));
}

int episodeCount(StillWatchingBehavior behavior)
{
    // The 0 comes last, after 8, so the counts don't simply rise with the enum value. Code that
    // compares a running count with the result has to handle 0 first.
    static constexpr std::array<int, 5> counts{2, 3, 5, 8, 0};
    return pick(counts, int(behavior));
}

int autoHideSeconds(MediaSegmentAutoHide autoHide)
{
    static constexpr std::array<int, 3> seconds{5, 10, 0};
    return pick(seconds, int(autoHide));
}

double scaleFactor(DesktopUiScale scale)
{
    static constexpr std::array<double, 6> factors{0.9, 1.0, 1.15, 1.3, 1.45, 1.6};
    return pick(factors, int(scale));
}

SwipeThresholds swipeThresholds(SiriRemoteSwipeSensitivity sensitivity)
{
    // Both thresholds fall as the enum value rises, from 0.6 and 0.9 down to 0.28 and 0.36, and
    // the first stays below the second in each pair.
    static constexpr std::array<SwipeThresholds, 3> thresholds{
        SwipeThresholds{0.6, 0.9}, SwipeThresholds{0.45, 0.6}, SwipeThresholds{0.28, 0.36}};
    return pick(thresholds, int(sensitivity));
}

quint32 color(AppTheme theme)
{
    // Each entry has alpha FF in its top byte, so the colours are opaque. 0xFF00A4DC, for
    // instance, is red 00, green A4 and blue DC.
    static constexpr std::array<quint32, 16> colors{
        0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF003366, 0xFF6A0DAD, 0xFF008080, 0xFF000080, 0xFF36454F,
        0xFF8B4513, 0xFF8B0000, 0xFF006400, 0xFF708090, 0xFF4B0082, 0xFF00A4DC, 0xFFFF2E92, 0xFFFFCD75};
    return pick(colors, int(theme));
}

int durationMs(PageTransitionSpeed speed)
{
    static constexpr std::array<int, 4> ms{450, 300, 150, 0};
    return pick(ms, int(speed));
}

int durationMs(NavigationAnimationSpeed speed)
{
    // The shortest time here is 80, whereas the page and card overloads end in 0.
    static constexpr std::array<int, 4> ms{400, 250, 150, 80};
    return pick(ms, int(speed));
}

int durationMs(ModernCardTransitionSpeed speed)
{
    static constexpr std::array<int, 5> ms{450, 300, 180, 90, 0};
    return pick(ms, int(speed));
}

int posterHeight(PosterSize size)
{
    static constexpr std::array<int, 4> heights{120, 150, 180, 210};
    return pick(heights, int(size));
}

int landscapeHeight(PosterSize size)
{
    static constexpr std::array<int, 4> heights{88, 110, 132, 154};
    return pick(heights, int(size));
}

double posterWidth(PosterSize size)
{
    // The factor 2.0 makes this floating-point arithmetic, so nothing is cut off: a height of 150
    // gives 150 * 2.0 / 3.0 = 100.0.
    return posterHeight(size) * 2.0 / 3.0;
}

double landscapeWidth(PosterSize size)
{
    // Widths are usually fractional here: a height of 88 gives about 156.44, and rounding is left
    // to the caller.
    return landscapeHeight(size) * 16.0 / 9.0;
}

int rowCount(SinceYouWatchedNumRows rows)
{
    // Computed from the enum value instead of a table: value 0 means one row, value 4 five rows.
    // The enumerators must stay in ascending order without gaps.
    return int(rows) + 1;
}

QString displayName(SinceYouWatchedNumRows rows)
{
    return QString::number(rowCount(rows));
}

int idleMinutes(ScreensaverTimeout timeout)
{
    static constexpr std::array<int, 7> minutes{1, 2, 3, 5, 10, 15, 30};
    return pick(minutes, int(timeout));
}

int resultCount(SeerrFetchLimit limit)
{
    static constexpr std::array<int, 3> counts{25, 50, 75};
    return pick(counts, int(limit));
}

QString label(ChannelSortBy sortBy)
{
    static constexpr std::array<const char *, 3> labels{"Channel Number", "Name", "Favorites First"};
    return QLatin1String(pick(labels, int(sortBy)));
}

QString serverValue(SortDirection direction)
{
    return direction == SortDirection::ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending");
}

QStringList itemTypes(GenresRowItemFilter filter)
{
    // There is no default label, so a compiler with switch warnings on can report an enumerator
    // added later. The value both leaves the switch and takes the final return, which names the
    // two types.
    switch (filter) {
    case GenresRowItemFilter::movies:
        return {QStringLiteral("Movie")};
    case GenresRowItemFilter::series:
        return {QStringLiteral("Series")};
    case GenresRowItemFilter::both:
        break;
    }
    return {QStringLiteral("Movie"), QStringLiteral("Series")};
}

QString label(GenresRowItemFilter filter)
{
    static constexpr std::array<const char *, 3> labels{"Movies", "Series", "Both"};
    return QLatin1String(pick(labels, int(filter)));
}

QString serverValue(LibraryVideoSourceFilter filter)
{
    static constexpr std::array<const char *, 3> values{"Dvd", "BluRay", "Iso"};
    return QLatin1String(pick(values, int(filter)));
}

QString label(LibraryVideoSourceFilter filter)
{
    static constexpr std::array<const char *, 3> labels{"DVD", "Blu-ray", "ISO"};
    return QLatin1String(pick(labels, int(filter)));
}

namespace {

struct SortInfo {
    const char *serverKey;
    const char *label;
    bool clientSide;
};

// Rows follow the declaration order of LibrarySortBy. The rows marked true still carry a usable
// server key, SortName, but their real order has to be made in the client. Three rows share the
// plain key SortName, so a server key can't be mapped back to one enumerator.
constexpr std::array<SortInfo, 19> kSortInfo{{
    {"SortName", "Playlist Order", true},
    {"SortName", "Name", false},
    {"DateCreated,SortName", "Date Added", false},
    {"DateLastContentAdded,SortName", "Date Episode Added", false},
    {"PremiereDate,SortName", "Premiere Date", false},
    {"OfficialRating,SortName", "Rating", false},
    {"Runtime,SortName", "Runtime", false},
    {"Random", "Random", false},
    {"CriticRating,SortName", "Critic Rating", false},
    {"CommunityRating,SortName", "Community Rating", false},
    {"SortName", "My Rating", true},
    {"DatePlayed,SortName", "Last Played", false},
    {"PlayCount,SortName", "Play Count", false},
    {"AlbumArtist,Album,SortName", "Album Artist", false},
    {"Album,SortName", "Album", false},
    {"Artist,Album,SortName", "Artist", false},
    {"IndexNumber,SortName", "Number", false},
    {"Genre,SortName", "Genre", false},
    {"IsFolder,SortName", "Folders First", false},
}};

// Catches an enumerator added without a row, or the reverse. It compares lengths only, so two
// swapped rows still compile and the order has to be checked by eye.
static_assert(kSortInfo.size() == EnumTraits<LibrarySortBy>::names.size());

} // namespace

QString serverSortKey(LibrarySortBy sortBy)
{
    return QLatin1String(pick(kSortInfo, int(sortBy)).serverKey);
}

QString label(LibrarySortBy sortBy)
{
    return QLatin1String(pick(kSortInfo, int(sortBy)).label);
}

bool isClientSideSort(LibrarySortBy sortBy)
{
    return pick(kSortInfo, int(sortBy)).clientSide;
}

QList<LibrarySortBy> librarySortByItemsApiValues()
{
    QList<LibrarySortBy> out;
    for (LibrarySortBy value : enumValues<LibrarySortBy>()) {
        if (!isClientSideSort(value))
            out.append(value);
    }
    return out;
}

// Builds the menu in display order. The home video or mixed flag wins over the songs flag, and
// either one returns a fixed list that ignores the remaining flags, supportsRatingSort included.
// Otherwise entries are appended step by step, so moving a line changes the menu. With no flag set
// the result is name, date added, premiere date, rating, last played, play count, critic rating,
// community rating, runtime and random.
QList<LibrarySortBy> librarySortByOptionsFor(const LibrarySortContext &c)
{
    using S = LibrarySortBy;
    if (c.isHomeVideoOrMixedLibrary) {
        return {S::name,     S::dateAdded,    S::premiereDate,    S::rating,  S::datePlayed, S::playCount,
                S::criticRating, S::communityRating, S::runtime, S::random, S::foldersFirst};
    }
    if (c.isBrowsingSongs) {
        return {S::name,  S::dateAdded,    S::albumArtist, S::album,     S::artist, S::trackNumber,
                S::premiereDate, S::datePlayed, S::playCount, S::runtime, S::random};
    }
    QList<S> out;
    // My rating is a client-side sort, so a caller can't assume that each offered value is one the
    // server can order by.
    if (c.supportsRatingSort)
        out << S::myRating;
    out << S::name << S::dateAdded;
    if (c.isSeriesLibrary)
        out << S::dateEpisodeAdded;
    out << S::premiereDate;
    // The flags are read independently: a series library loses the rating entry only if
    // isMovieOrSeriesLibrary is set as well as isSeriesLibrary.
    if (!c.isMovieOrSeriesLibrary && !c.isBrowsingMusic)
        out << S::rating;
    out << S::datePlayed;
    if (!c.isBrowsingMusic)
        out << S::playCount;
    if (c.isBookLibrary)
        out << S::trackNumber;
    if (!c.isBrowsingMusic)
        out << S::criticRating << S::communityRating;
    if (c.isBrowsingMusic)
        out << S::albumArtist << S::album << S::genre;
    out << S::runtime << S::random;
    return out;
}

QString serializedId(HomeSectionType type)
{
    return QLatin1String(pick(kHomeSectionIds, int(type)));
}

HomeSectionType homeSectionTypeFromSerialized(const QString &id)
{
    // Tested before the table, which has no plain "watchlist" entry. Such a section is written
    // back as "playlists" once it goes through serializedId.
    if (id == QLatin1String("watchlist"))
        return HomeSectionType::playlists;
    const int index = enumIndexOfName(id, kHomeSectionIds.data(), int(kHomeSectionIds.size()));
    return index < 0 ? HomeSectionType::none : HomeSectionType(index);
}

int sinceYouWatchedRow(HomeSectionType type)
{
    // Relies on the five since-you-watched enumerators being consecutive. The third is 2 past the
    // first and gives row 3; a type declared before the first gives a negative index and so 0.
    const int index = int(type) - int(HomeSectionType::sinceYouWatched1);
    return index >= 0 && index < 5 ? index + 1 : 0;
}

std::optional<QStringList> itemTypes(FavoriteTypeFilter filter)
{
    static constexpr std::array<const char *, 10> types{nullptr,        "Movie",      "Series",      "Episode", "Person",
                                                        "MusicVideo",   "MusicAlbum", "MusicArtist", "Audio",   "BoxSet"};
    // Entry 0 is a null pointer for the unrestricted filter. It becomes an absent list, which a
    // caller can tell apart from a list with a type in it.
    const char *type = pick(types, int(filter));
    if (!type)
        return std::nullopt;
    return QStringList{QLatin1String(type)};
}

FavoriteTypeFilter favoriteTypeFilterFromRowId(const QString &rowId)
{
    using F = FavoriteTypeFilter;
    // These row ids are spelled differently from the stored home section ids ("favorites_movies"
    // here, "favoritemovies" there), so the two sets can't be exchanged. The match is
    // case-sensitive, and an id not listed falls through to the filter for all types.
    static const QList<std::pair<const char *, F>> ids{
        {"favorites_movies", F::movie},        {"favorites_series", F::series},
        {"favorites_episodes", F::episode},    {"favorites_people", F::person},
        {"favorites_artists", F::musicArtist}, {"favorites_musicvideos", F::musicVideo},
        {"favorites_albums", F::musicAlbum},   {"favorites_songs", F::audio},
        {"favorites_collections", F::collection}};
    for (const auto &[id, filter] : ids) {
        if (rowId == QLatin1String(id))
            return filter;
    }
    return F::all;
}

} // namespace tarvo::pref
