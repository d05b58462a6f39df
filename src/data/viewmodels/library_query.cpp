/*
 * Turns the state of a library grid into server queries and into the choices the grid offers,
 * without sending anything itself. typeRules first settles item types, box-set collapsing,
 * recursion and sort key; commonItemsQuery adds parent, genre, studio and filters;
 * libraryPageRequest or myRatingChunkQuery then completes the query. The artists' lists skip the
 * common part and get a smaller set of values. The rest derives from the same kind and sort:
 * preference keys, sort options, the letter bar, and the grouping of loaded items into named
 * sections.
 */
#include "data/viewmodels/library_query.h"

#include "data/catalogue/parental_filter.h"
#include "preference/preference_enums.h"

#include <typed_preference_store/preference.h>

#include <QMap>

#include <algorithm>

namespace tarvo {

namespace {

// A kind without a collection type matches no name, not even an empty one. The comparison is
// case-sensitive.
bool isCollection(const std::optional<QString> &type, const char *name)
{
    return type && *type == QLatin1String(name);
}

void addOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// An unset field and an empty list aren't the same to a query. With nothing chosen the field is
// left unset, so no empty filter is put into the query.
template <typename T>
std::optional<T> unlessEmpty(const T &list)
{
    return list.isEmpty() ? std::nullopt : std::optional<T>(list);
}

QString playedFilterValue(pref::PlayedStatusFilter filter)
{
    switch (filter) {
    case pref::PlayedStatusFilter::watched:
        return QStringLiteral("IsPlayed");
    case pref::PlayedStatusFilter::unwatched:
        return QStringLiteral("IsUnplayed");
    case pref::PlayedStatusFilter::inProgress:
        return QStringLiteral("IsResumable");
    // Empty stands for no restriction, and filtersList leaves it out.
    default:
        return {};
    }
}

QStringList filtersList(const LibraryFilterState &f)
{
    QStringList out;
    if (const QString played = playedFilterValue(f.played); !played.isEmpty())
        out << played;
    if (f.liked == pref::LikedStatusFilter::liked)
        out << QStringLiteral("Likes");
    else if (f.liked == pref::LikedStatusFilter::disliked)
        out << QStringLiteral("Dislikes");
    return out;
}

QStringList seriesStatusList(const LibraryFilterState &f)
{
    switch (f.series) {
    case pref::SeriesStatusFilter::continuing:
        return {QStringLiteral("Continuing")};
    case pref::SeriesStatusFilter::ended:
        return {QStringLiteral("Ended")};
    case pref::SeriesStatusFilter::unreleased:
        return {QStringLiteral("Unreleased")};
    default:
        return {};
    }
}

// The filter parameters of the table of set-valued filters.
void applyFilterSets(ItemsQuery &q, const LibraryFilterState &f)
{
    q.genres = unlessEmpty(f.genres);
    q.officialRatings = unlessEmpty(f.officialRatings);
    q.tags = unlessEmpty(f.tags);
    // Years are kept as text in the filter state. " 1999 " becomes 1999, text that isn't a whole
    // number is skipped, and if none can be read the query has no year filter.
    QList<int> years;
    for (const QString &text : f.years) {
        bool ok = false;
        const int year = text.trimmed().toInt(&ok);
        if (ok)
            years.append(year);
    }
    q.years = unlessEmpty(years);
    QStringList videoTypes;
    for (pref::LibraryVideoSourceFilter source : f.sources)
        videoTypes << pref::serverValue(source);
    q.videoTypes = unlessEmpty(videoTypes);
    q.audioLanguages = unlessEmpty(f.audioLanguages);
    q.subtitleLanguages = unlessEmpty(f.subtitleLanguages);
    using F = pref::LibraryFeatureFilter;
    // A feature that isn't chosen stays unset instead of false, which would ask for items that
    // lack it.
    auto feature = [&f](F value) { return f.features.contains(value) ? std::optional<bool>(true) : std::nullopt; };
    q.hasSubtitles = feature(F::subtitles);
    q.hasTrailer = feature(F::trailer);
    q.hasSpecialFeature = feature(F::extras);
    q.hasThemeSong = feature(F::themeSong);
    q.hasThemeVideo = feature(F::themeVideo);
    using Q = pref::LibraryVideoQualityFilter;
    const bool sd = f.qualities.contains(Q::sd);
    const bool hd = f.qualities.contains(Q::hd);
    // One field covers both choices. HD alone gives true, SD alone gives false, and both or
    // neither leave it unset, since together they exclude nothing.
    if (hd != sd)
        q.isHd = hd;
    if (f.qualities.contains(Q::uhd))
        q.is4K = true;
    if (f.qualities.contains(Q::threeD))
        q.is3D = true;
}

// What typeRules decides. An unset include or exclude puts no such restriction into the query,
// which isn't the same as an empty list.
struct TypeRules {
    std::optional<QStringList> include;
    std::optional<QStringList> exclude;
    bool collapse = false;
    bool recursive = true;
    QString sortKey;
};

// Steps 4 to 9 of the page query: item types, box-set collapsing, recursion and the sort key.
TypeRules typeRules(const LibraryQueryInput &in)
{
    // The blocks below run in a fixed order and later ones overwrite earlier ones, so moving a
    // block changes the outcome. Collection type or given item types come first, then the book and
    // folder libraries, then the genre, studio and filter browses, and the artists' lists last.
    const LibraryKind &k = in.kind;
    const bool g = in.groupIntoCollections;
    TypeRules r;
    r.sortKey = pref::serverSortKey(in.sortBy);
    if (!k.hasTypes()) {
        if (isCollection(k.collectionType, "movies")) {
            r.include = g ? QStringList{QStringLiteral("Movie"), QStringLiteral("BoxSet")} : QStringList{QStringLiteral("Movie")};
            if (!g)
                r.exclude = QStringList{QStringLiteral("BoxSet")};
            r.collapse = g;
        } else if (isCollection(k.collectionType, "tvshows")) {
            r.include = g ? QStringList{QStringLiteral("Series"), QStringLiteral("BoxSet")} : QStringList{QStringLiteral("Series")};
            r.collapse = g;
        } else if (isCollection(k.collectionType, "playlists")) {
            r.include = QStringList{QStringLiteral("Playlist")};
        } else if (isCollection(k.collectionType, "boxsets")) {
            r.include = QStringList{QStringLiteral("BoxSet")};
        }
    } else {
        // Item types given with the kind win over its collection type. Box sets join them only
        // beside movies or series: with grouping on, {Movie} becomes {Movie, BoxSet} and is
        // collapsed, while {Audio} stays as it is.
        QStringList include = *k.includeItemTypes;
        if (g && (include.contains(QStringLiteral("Movie")) || include.contains(QStringLiteral("Series")))) {
            addOnce(include, QStringLiteral("BoxSet"));
            r.collapse = true;
        }
        r.include = include;
    }
    if (k.isBookLibrary()) {
        // Replaces the types set above, even those given with the kind, and the sort the user
        // chose: a book library is listed by SortName whatever in.sortBy says.
        r.include = QStringList{QStringLiteral("Book"), QStringLiteral("Audio"), QStringLiteral("AudioBook")};
        r.sortKey = QStringLiteral("SortName");
        r.recursive = true;
    } else if (k.isHomeVideosLibrary() || k.isMixedContentLibrary()) {
        // These libraries list the direct children of their parent, so folders can show as
        // entries. Both tests are false in a filter browse and when item types are given, so those
        // browses stay recursive.
        r.recursive = false;
    }
    const QStringList noise{QStringLiteral("Playlist"), QStringLiteral("Episode"), QStringLiteral("Season"),
                            QStringLiteral("Folder")};
    // Collection types not named here leave types unset, and the earlier rules stand: a genre
    // within "books" keeps the book types. A genre with no collection type and grouping on gives
    // Movie, Series and BoxSet, collapsed, with the noise types excluded.
    if (k.isGenreBrowse() && !k.hasTypes()) {
        std::optional<QStringList> types;
        bool music = false;
        const QString type = k.collectionType.value_or(QString());
        if (type == QLatin1String("music")) {
            types = QStringList{QStringLiteral("MusicAlbum")};
            music = true;
        } else if (type == QLatin1String("movies")) {
            types = QStringList{QStringLiteral("Movie")};
        } else if (type == QLatin1String("tvshows")) {
            types = QStringList{QStringLiteral("Series")};
        } else if (type.isEmpty()) {
            types = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
        }
        if (types) {
            // Music albums are never collapsed into box sets, even with grouping on.
            r.collapse = g && !music;
            if (r.collapse)
                addOnce(*types, QStringLiteral("BoxSet"));
            r.include = types;
            r.exclude = noise;
        }
    }
    if (k.isStudioBrowse() && !k.hasTypes()) {
        QStringList types{QStringLiteral("Movie"), QStringLiteral("Series")};
        if (g)
            types << QStringLiteral("BoxSet");
        r.include = types;
        r.collapse = g;
        r.exclude = noise;
    }
    // Adds to the exclusions made so far instead of replacing them. After the genre or studio
    // block "Episode" is already there, and addOnce keeps it single.
    if (k.isFilterBrowse() && !k.hasTypes()) {
        QStringList exclude = r.exclude.value_or(QStringList());
        addOnce(exclude, QStringLiteral("Episode"));
        r.exclude = exclude;
    }
    // Must stay last, because it clears what the blocks above set. These lists are asked from
    // endpoints of their own, which fillArtistQuery gives no item types, and they are always
    // sorted by SortName.
    if (k.isAlbumArtistBrowse() || k.isArtistBrowse()) {
        r.include.reset();
        r.exclude.reset();
        r.collapse = false;
        r.sortKey = QStringLiteral("SortName");
        r.recursive = true;
    }
    return r;
}

// The part of the items query the page and the rating chunks share.
ItemsQuery commonItemsQuery(const LibraryQueryInput &in, const TypeRules &rules)
{
    // Sort order, paging, recursion and fields are left to the callers, since a page and a rating
    // chunk differ in them.
    ItemsQuery q;
    q.parentId = in.effectiveParent();
    if (in.kind.genreId)
        q.genreIds = QStringList{*in.kind.genreId};
    if (in.kind.studioName)
        q.studios = QStringList{*in.kind.studioName};
    q.includeItemTypes = rules.include;
    q.excludeItemTypes = rules.exclude;
    q.filters = unlessEmpty(filtersList(in.filters));
    if (in.filters.favorite)
        q.isFavorite = true;
    applyFilterSets(q, in.filters);
    return q;
}

// The album-artists and artists queries take the same values.
template <typename Query>
void fillArtistQuery(Query &q, const LibraryQueryInput &in, const TypeRules &rules, int startIndex, int pageSize)
{
    q.fields = QStringLiteral("PrimaryImageAspectRatio,SortName");
    q.limit = pageSize;
    q.sortBy = rules.sortKey;
    q.sortOrder = pref::serverValue(in.direction);
    q.parentId = in.effectiveParent();
    q.userId = in.userId;
    q.startIndex = startIndex;
    q.recursive = true;
    // Of the user's filters only the favourites reach the artists' lists.
    if (in.filters.favorite)
        q.isFavorite = true;
}

// The names groupLibraryItems gives to items without a value. The test goes by name alone, so a
// genre the server itself calls "Other" is sorted last too.
bool isTrailingCategory(const QString &name)
{
    return name == QLatin1String("Other") || name == QLatin1String("Unknown") || name == QLatin1String("Unrated");
}

} // namespace

// One comma-separated text. libraryPageRequest appends ",ProviderIds" to it for a combined browse,
// so it must not end in a comma.
const char *const kLibraryItemFields =
    "PrimaryImageAspectRatio,SortName,Type,IsFolder,UserData,CommunityRating,OfficialRating,RunTimeTicks,"
    "ProductionYear,ImageTags,BackdropImageTags,ParentBackdropItemId,ParentBackdropImageTags,ParentThumbItemId,"
    "ParentThumbImageTag,SeriesId,SeriesPrimaryImageTag,Album,AlbumId,AlbumArtist,Artists,Genres,Studios";

bool LibraryKind::isMovieOrSeriesLibrary() const
{
    return isCollection(collectionType, "movies") || isCollection(collectionType, "tvshows")
        || typesHold(QStringLiteral("Movie")) || typesHold(QStringLiteral("Series"));
}

bool LibraryKind::isSeriesLibrary() const
{
    return isCollection(collectionType, "tvshows") || typesHold(QStringLiteral("Series"));
}

bool LibraryKind::isMusicBrowse() const
{
    return isCollection(collectionType, "music") || typesHold(QStringLiteral("MusicAlbum"))
        || typesHold(QStringLiteral("MusicArtist")) || typesHold(QStringLiteral("AlbumArtist"))
        || typesHold(QStringLiteral("Audio"));
}

bool LibraryKind::isSongsBrowse() const { return typesHold(QStringLiteral("Audio")); }

bool LibraryKind::isBookLibrary() const
{
    return isCollection(collectionType, "books") || typesHold(QStringLiteral("Book"));
}

bool LibraryKind::isPlaylistBrowse() const
{
    return isCollection(collectionType, "playlists") || typesHold(QStringLiteral("Playlist"));
}

bool LibraryKind::isHomeVideosLibrary() const
{
    return !isFilterBrowse() && !hasTypes() && isCollection(collectionType, "homevideos");
}

// A library with no collection type, or an empty one, counts as mixed too, but only outside filter
// browses and when no item types are given.
bool LibraryKind::isMixedContentLibrary() const
{
    return !isFilterBrowse() && !hasTypes()
        && (!collectionType || collectionType->isEmpty() || *collectionType == QLatin1String("mixed"));
}

// The list must be exactly this one type, because the choice of endpoint hangs on it.
// {AlbumArtist, Audio} is no album-artist browse and goes through the items query, though
// isMusicBrowse holds for it.
bool LibraryKind::isAlbumArtistBrowse() const
{
    return includeItemTypes && *includeItemTypes == QStringList{QStringLiteral("AlbumArtist")};
}

bool LibraryKind::isArtistBrowse() const
{
    return includeItemTypes && *includeItemTypes == QStringList{QStringLiteral("MusicArtist")};
}

bool LibraryFilterState::groupIsEmpty(LibraryFilterGroup group) const
{
    switch (group) {
    case LibraryFilterGroup::features:
        return features.isEmpty();
    case LibraryFilterGroup::quality:
        return qualities.isEmpty();
    case LibraryFilterGroup::source:
        return sources.isEmpty();
    case LibraryFilterGroup::genres:
        return genres.isEmpty();
    case LibraryFilterGroup::ratings:
        return officialRatings.isEmpty();
    case LibraryFilterGroup::tags:
        return tags.isEmpty();
    case LibraryFilterGroup::years:
        return years.isEmpty();
    case LibraryFilterGroup::audioLanguages:
        return audioLanguages.isEmpty();
    case LibraryFilterGroup::subtitleLanguages:
        return subtitleLanguages.isEmpty();
    }
    // Reached only by a value outside the enumeration, which then counts as having no choices.
    return true;
}

bool LibraryFilterState::hasActive(bool favoritesForced) const
{
    if (played != pref::PlayedStatusFilter::all || liked != pref::LikedStatusFilter::all
        || series != pref::SeriesStatusFilter::all)
        return true;
    // Favourites forced on the grid aren't a choice of the user, so they don't count as an active
    // filter.
    if (favorite && !favoritesForced)
        return true;
    // Walks the groups by number, which relies on subtitleLanguages being the last enumerator and
    // on no gaps before it. A group added after it would never be looked at here.
    for (int g = 0; g <= int(LibraryFilterGroup::subtitleLanguages); ++g) {
        if (!groupIsEmpty(LibraryFilterGroup(g)))
            return true;
    }
    return false;
}

std::optional<QString> LibraryQueryInput::effectiveParent() const
{
    // A filter browse ignores libraryId and takes its parent only from the library chosen as a
    // filter. With none chosen, or an empty one, the query has no parent.
    if (kind.isFilterBrowse())
        return libraryFilterId && !libraryFilterId->isEmpty() ? libraryFilterId : std::nullopt;
    return libraryId.isEmpty() ? std::nullopt : std::optional<QString>(libraryId);
}

bool LibraryQueryInput::usesMyRatingOrder() const
{
    // The artists' lists never use this order, as the rating chunks are item queries.
    return sortBy == pref::LibrarySortBy::myRating && !kind.isAlbumArtistBrowse() && !kind.isArtistBrowse();
}

LibraryPageRequest libraryPageRequest(const LibraryQueryInput &in, int startIndex, int pageSize)
{
    // Only the query that belongs to the endpoint is filled, and the caller must read the one the
    // endpoint names.
    const TypeRules rules = typeRules(in);
    LibraryPageRequest out;
    if (in.kind.isAlbumArtistBrowse()) {
        out.endpoint = LibraryPageEndpoint::albumArtists;
        fillArtistQuery(out.albumArtists, in, rules, startIndex, pageSize);
        return out;
    }
    if (in.kind.isArtistBrowse()) {
        out.endpoint = LibraryPageEndpoint::artists;
        fillArtistQuery(out.artists, in, rules, startIndex, pageSize);
        return out;
    }
    ItemsQuery q = commonItemsQuery(in, rules);
    // Set only when collapsing is wanted; otherwise the field stays unset and isn't sent as false.
    if (rules.collapse)
        q.collapseBoxSetItems = true;
    q.sortBy = rules.sortKey;
    q.sortOrder = pref::serverValue(in.direction);
    q.startIndex = startIndex;
    q.limit = pageSize;
    q.recursive = rules.recursive;
    QString fields = QString::fromLatin1(kLibraryItemFields);
    if (in.isCombined())
        fields += QStringLiteral(",ProviderIds");
    q.fields = fields;
    q.enableImageTypes = QStringLiteral("Primary,Backdrop,Thumb,Banner");
    q.imageTypeLimit = 1;
    q.seriesStatus = unlessEmpty(seriesStatusList(in.filters));
    out.items = std::move(q);
    return out;
}

ItemsQuery reducedLibraryItemsQuery(ItemsQuery query)
{
    // Takes out the parts of the query that only order or count. Without the total the answer may
    // bring no count, and the paging has to go by what was loaded.
    query.enableTotalRecordCount = false;
    // A sort on several keys is replaced as a whole: "IsFolder,SortName" becomes "SortName". Any
    // other sort is kept.
    if (query.sortBy && query.sortBy->toLower().contains(QLatin1String("isfolder")))
        query.sortBy = QStringLiteral("SortName");
    return query;
}

QStringList orderByMyRating(const QHash<QString, double> &ratings, pref::SortDirection direction)
{
    QList<std::pair<QString, double>> entries;
    for (auto it = ratings.begin(); it != ratings.end(); ++it)
        entries.append({it.key(), it.value()});
    const bool ascending = direction == pref::SortDirection::ascending;
    // A QHash has no fixed order, so equal ratings are settled by id, ascending in both
    // directions, and the same ratings always give the same list. With a: 8, b: 9, c: 8 descending
    // gives b, a, c and ascending gives a, c, b.
    std::sort(entries.begin(), entries.end(), [ascending](const auto &a, const auto &b) {
        if (a.second != b.second)
            return ascending ? a.second < b.second : a.second > b.second;
        return a.first < b.first;
    });
    QStringList ids;
    for (const auto &entry : entries)
        ids << entry.first;
    return ids;
}

ItemsQuery myRatingChunkQuery(const LibraryQueryInput &in, const QStringList &ids)
{
    ItemsQuery q = commonItemsQuery(in, typeRules(in));
    q.ids = ids;
    // Set whatever the type rules say, because a rated item may lie below a folder of a library
    // that is otherwise listed without recursion. No sort or limit is set, as the caller puts the
    // items in order itself.
    q.recursive = true;
    q.fields = QString::fromLatin1(kLibraryItemFields);
    return q;
}

QList<pref::LibrarySortBy> librarySortOptions(const LibraryKind &kind, bool supportsMyRating)
{
    // Sort options depend on the kind through these flags alone. Several can be true at once: a
    // songs browse is also a music browse, and a series library is also a movie or series library.
    pref::LibrarySortContext c;
    c.isBookLibrary = kind.isBookLibrary();
    c.isHomeVideoOrMixedLibrary = kind.isFolderyLibrary();
    c.isMovieOrSeriesLibrary = kind.isMovieOrSeriesLibrary();
    c.isBrowsingMusic = kind.isMusicBrowse();
    c.isSeriesLibrary = kind.isSeriesLibrary();
    c.isBrowsingSongs = kind.isSongsBrowse();
    c.supportsRatingSort = supportsMyRating;
    return pref::librarySortByOptionsFor(c);
}

QString libraryPreferenceKey(const LibraryKind &kind, const QString &libraryId)
{
    // The genre wins over the studio and the studio over the library. Genre "g1" with the types
    // Movie and Series gives "g1_Movie_Series". Values stored under a key are found only while its
    // format and the order of the types stay the same.
    QString key = kind.genreId ? *kind.genreId : kind.studioName ? *kind.studioName : libraryId;
    if (kind.hasTypes())
        key += QLatin1Char('_') + kind.includeItemTypes->join(QLatin1Char('_'));
    return key;
}

QString libraryImagePreferenceKey(const LibraryKind &kind, const QString &libraryId)
{
    // Genres opened within one library share that library's image preference, so the item types
    // don't enter the key. Without a library the genre keeps a key of its own.
    if (kind.genreId && !libraryId.isEmpty())
        return libraryId;
    return libraryPreferenceKey(kind, libraryId);
}

bool libraryShowsLetterBar(const LibraryKind &kind, pref::LibrarySortBy sortBy, bool preferenceOn)
{
    // Songs must be turned away first, since isMusicBrowse is true for them as well and would show
    // the bar below.
    if (kind.isSongsBrowse() || !preferenceOn)
        return false;
    using S = pref::LibrarySortBy;
    return kind.isMusicBrowse() || sortBy == S::name || sortBy == S::albumArtist || sortBy == S::album;
}

QList<LibraryCategory> groupLibraryItems(const AggregatedItemList &items, pref::LibraryGroupBy groupBy)
{
    using G = pref::LibraryGroupBy;
    // No sections at all, which isn't the same as one section holding everything.
    if (groupBy == G::none)
        return {};
    QStringList order;
    QHash<QString, AggregatedItemList> byName;
    // Adds an item to a section, which is created on first use. Comparing with the last entry is
    // enough to keep an item that names a genre twice from showing twice, because all names of one
    // item are put before the next item comes.
    auto put = [&](const QString &name, const AggregatedItem &item) {
        auto it = byName.find(name);
        if (it == byName.end()) {
            order << name;
            it = byName.insert(name, {});
        }
        if (it->empty() || !it->back().isSameItem(item))
            it->push_back(item);
    };
    for (const AggregatedItem &item : items) {
        switch (groupBy) {
        case G::genres: {
            const Json *genres = item.raw("Genres");
            bool any = false;
            if (genres && genres->is_array()) {
                for (const Json &g : *genres) {
                    if (g.is_string()) {
                        put(QString::fromStdString(g.get<std::string>()), item);
                        any = true;
                    }
                }
            }
            // Covers a missing member, an empty array and one without any text, so each item lands
            // in at least one section. An item with two genres shows in both.
            if (!any)
                put(QStringLiteral("Other"), item);
            break;
        }
        case G::parentalRatings: {
            // Trimmed, so that " PG " and "PG" share a section and a rating of blanks only counts
            // as unrated.
            const QString rating = item.officialRating().value_or(QString()).trimmed();
            put(rating.isEmpty() ? QStringLiteral("Unrated") : rating, item);
            break;
        }
        case G::decade: {
            const auto year = item.productionYear();
            // Whole-number division cuts off the last digit: 1987 / 10 * 10 is 1980, which gives
            // "1980s".
            put(year ? QString::number(*year / 10 * 10) + QLatin1Char('s') : QStringLiteral("Unknown"), item);
            break;
        }
        case G::studio: {
            bool any = false;
            for (const ItemLink &studio : item.studios()) {
                const QString &name = studio.name;
                if (!name.isEmpty()) {
                    put(name, item);
                    any = true;
                }
            }
            if (!any)
                put(QStringLiteral("Unknown"), item);
            break;
        }
        case G::none:
            break;
        }
    }
    // Sections for items without a value go last. Decades run from newest to oldest, which works
    // as a text comparison because the years have four digits: "2010s" comes before "1990s".
    // Ratings go by severity and then by name, so that different ratings of equal severity still
    // have a fixed order. Genres and studios go by name.
    std::stable_sort(order.begin(), order.end(), [groupBy](const QString &a, const QString &b) {
        const bool ta = isTrailingCategory(a);
        const bool tb = isTrailingCategory(b);
        if (ta != tb)
            return tb;
        // Two trailing names compare as equal, and the stable sort then leaves them in order of
        // first appearance.
        if (ta)
            return false;
        if (groupBy == G::decade)
            return a > b;
        if (groupBy == G::parentalRatings) {
            const int sa = parentalRatingSeverity(a);
            const int sb = parentalRatingSeverity(b);
            if (sa != sb)
                return sa < sb;
        }
        return a < b;
    });
    QList<LibraryCategory> out;
    for (const QString &name : order)
        out.append({name, byName.value(name)});
    return out;
}

QString libraryRuntimeText(qint64 totalMinutes)
{
    const qint64 hours = totalMinutes / 60;
    const qint64 minutes = totalMinutes % 60;
    // Minutes are written even when they are 0, hours only when there are some: 45 gives "45m",
    // 120 gives "2h 0m" and 125 gives "2h 5m".
    if (hours == 0)
        return QString::number(minutes) + QLatin1Char('m');
    return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + QLatin1Char('m');
}

} // namespace tarvo
