/*
 * Answers library queries from the catalog of downloaded entries, returning the raw JSON stored
 * with them or small objects built from it. Catalog entries handed out in results come through
 * visibleEntries or visibleById, which apply the parental filter. List requests narrow those
 * entries by parent, type and further criteria, order them, copy them to JSON with materialize and
 * cut the page with envelope last, so the reported total counts the matches and not the page.
 * Lookups with no local data give empty results, while requests that would change playlists,
 * collections, subtitles or items throw the offline-unavailable error through the returned task.
 */
#include "data/offline/offline_items_api.h"

#include "data/offline/offline_catalog.h"
#include "data/offline/offline_errors.h"
#include "data/offline/offline_interfaces.h"
#include "data/offline/offline_views.h"
#include "data/repositories/aggregated_sort.h"
#include "data/tracks/language_utils.h"

#include <server_core/json_readers.h>
#include <server_core/models/query_filter_values.h>

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <random>

namespace tarvo {

namespace {

using nlohmann::json;
using EntryPtr = std::shared_ptr<const OfflineEntry>;
using Entries = std::vector<EntryPtr>;

std::string stdText(const QString &text) { return text.toStdString(); }
QString text(const std::string &value) { return QString::fromStdString(value); }

// The value in text form (a number as its decimal text); none when absent.
std::optional<QString> str(const json &object, const char *key)
{
    // On a value that is not a JSON object find gives end(), so odd documents read as absent and
    // raise no exception.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return text(it->get<std::string>());
    // Integers are taken before the general number case, because is_number also holds for them and
    // QString::number(double) keeps six significant digits: 1234567 would become "1.23457e+06" and
    // no longer match as an id.
    if (it->is_number_integer())
        return QString::number(it->get<std::int64_t>());
    if (it->is_number())
        return QString::number(it->get<double>());
    // Booleans, arrays and objects end up here as their JSON text, for example true as "true".
    return text(it->dump());
}

// Microseconds since the epoch of a leniently read ISO 8601 text.
std::optional<std::int64_t> date(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return jsonread::parseIsoMicros(it->get_ref<const std::string &>());
}

// Scales milliseconds to the unit that date() returns, so that download times and JSON dates can
// be compared with each other: 1500 ms after the epoch becomes 1500000. An invalid moment counts
// as absent.
std::optional<std::int64_t> micros(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->toMSecsSinceEpoch() * 1000;
}

// Accepts JSON numbers and nothing else; a number written as a string, such as "7", counts as
// absent.
std::optional<double> number(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// A present but empty list or text counts as not given. Without this, an empty type or genre list
// in a query would reject every entry instead of leaving the result unfiltered.
bool given(const std::optional<QStringList> &list) { return list && !list->isEmpty(); }
bool given(const std::optional<QString> &value) { return value && !value->isEmpty(); }

// Fills a new array with copies of the raw documents, which lets envelope move elements out of it
// without touching the shared catalog entries.
json materialize(const Entries &entries)
{
    json items = json::array();
    for (const EntryPtr &entry : entries)
        items.push_back(entry->raw());
    return items;
}

// Cuts one page out of the full result and reports the size from before the cut. With 10 items,
// startIndex 4 and limit 3, last drops from 10 to 7, so the page holds items 4, 5 and 6 and
// TotalRecordCount is 10. A start at or past the end gives an empty page.
json envelope(json items, std::optional<int> startIndex = std::nullopt, std::optional<int> limit = std::nullopt)
{
    // Taken before the loop below moves items away, and used as the upper end of the page.
    const auto total = std::int64_t(items.size());
    const std::int64_t start = startIndex.value_or(0);
    json page = json::array();
    if (start < total) {
        std::int64_t last = total;
        // A negative start reads from the first item, though StartIndex still reports the value
        // that was asked for.
        const std::int64_t first = std::max<std::int64_t>(start, 0);
        // A negative limit means no limit, while 0 gives an empty page that still carries the
        // total. Comparing the remaining count with the limit keeps last from passing the end.
        if (limit && *limit >= 0 && last - first > *limit)
            last = first + *limit;
        for (std::int64_t i = first; i < last; ++i)
            page.push_back(std::move(items[std::size_t(i)]));
    }
    return json{{"Items", std::move(page)}, {"TotalRecordCount", total}, {"StartIndex", start}};
}

json emptyEnvelope() { return envelope(json::array()); }

bool ofType(const EntryPtr &entry, const QStringList &types) { return types.contains(entry->type()); }

// Reads the number as a double and truncates it, so a position stored as 5.0 works like 5. Missing
// user data or a value that is not a number gives 0, the same as not started.
std::int64_t positionOf(const OfflineEntry &entry)
{
    const json *data = entry.userData();
    if (!data)
        return 0;
    const auto it = data->find("PlaybackPositionTicks");
    return it != data->end() && it->is_number() ? std::int64_t(it->get<double>()) : 0;
}

// An entry is resumable when it has been started but is not marked played. A stored position of
// 0.9 truncates to 0 and does not count as started.
bool isResumable(const OfflineEntry &entry) { return positionOf(entry) >= 1 && !entry.isPlayed(); }

// The sort moment for newestFirst in getNextUp and getResumeItems. Without a readable
// LastPlayedDate the download time stands in, and without that 0, which places the entry behind
// those with later moments.
std::int64_t lastPlayed(const OfflineEntry &entry)
{
    if (const json *data = entry.userData())
        if (const auto played = date(*data, "LastPlayedDate"))
            return *played;
    return micros(entry.row.downloadedAt).value_or(0);
}

// The "Id"s in text form of the map elements of the lists under the keys.
bool hasIdAmong(const json &raw, std::initializer_list<const char *> keys, const QStringList &ids)
{
    for (const char *key : keys) {
        const auto list = raw.find(key);
        // A key that is missing or holds no array is passed over, so the keys after it still get
        // their turn.
        if (list == raw.end() || !list->is_array())
            continue;
        for (const json &element : *list) {
            if (!element.is_object())
                continue;
            if (const auto id = str(element, "Id"); id && ids.contains(*id))
                return true;
        }
    }
    return false;
}

// Compares names in lower case, so "drama" finds "Drama"; the whole name must match, not a part of
// it.
bool hasGenre(const OfflineEntry &entry, const QString &name)
{
    const QString wanted = name.toLower();
    const QStringList genres = entry.genres();
    return std::any_of(genres.begin(), genres.end(), [&](const QString &genre) { return genre.toLower() == wanted; });
}

// One matching id is enough. An id may be the Id of a GenreItems element, an id that getGenres
// made from a name, or a bare genre name. For example "offline-genre:Drama" loses its prefix and
// is then looked up as the name "Drama".
bool matchesGenres(const OfflineEntry &entry, const QStringList &genreIds)
{
    // Must stay equal to the prefix getGenres puts before a name, or the ids handed out there
    // would no longer select entries here.
    static const QString prefix = QStringLiteral("offline-genre:");
    for (const QString &id : genreIds) {
        if (hasIdAmong(entry.raw(), {"GenreItems"}, {id}))
            return true;
        if (id.startsWith(prefix) && hasGenre(entry, id.mid(prefix.size())))
            return true;
        if (hasGenre(entry, id))
            return true;
    }
    return false;
}

bool matchesSearch(const OfflineEntry &entry, const QString &term)
{
    // The term and the candidates go through the same folding, so the two sides stay comparable. A
    // term that folds to empty text would match every present field, which is why getItems first
    // checks that the term is more than white space.
    const QString folded = foldForSearch(term);
    const json &raw = entry.raw();
    const auto contains = [&](const std::optional<QString> &candidate) {
        return candidate && foldForSearch(*candidate).contains(folded);
    };
    if (contains(str(raw, "Name")) || contains(entry.row.name) || contains(str(raw, "OriginalTitle"))
        || contains(entry.row.seriesName) || contains(str(raw, "SeriesName")) || contains(str(raw, "Album"))
        || contains(str(raw, "AlbumArtist")))
        return true;
    if (const auto artists = raw.find("Artists"); artists != raw.end() && artists->is_array()) {
        for (const json &artist : *artists)
            if (artist.is_string() && contains(text(artist.get<std::string>())))
                return true;
    }
    return false;
}

// The filters combine with AND: "IsUnplayed" together with "IsFavorite" keeps unplayed favorites.
// Names are compared in lower case, and a name not handled here rejects nothing.
bool passesFilters(const OfflineEntry &entry, const QStringList &filters)
{
    for (const QString &name : filters) {
        const QString filter = name.toLower();
        if (filter == QLatin1String("isplayed") && !entry.isPlayed())
            return false;
        if (filter == QLatin1String("isunplayed") && entry.isPlayed())
            return false;
        if (filter == QLatin1String("isresumable") && !isResumable(entry))
            return false;
        if (filter == QLatin1String("isfavorite") && !entry.isFavorite())
            return false;
        if (filter == QLatin1String("isnotfolder")
            && (entry.type() == QLatin1String("Series") || entry.type() == QLatin1String("Season")
                || entry.type() == QLatin1String("MusicAlbum") || entry.type() == QLatin1String("BoxSet")))
            return false;
    }
    return true;
}

std::optional<QString> lowered(const std::optional<QString> &value)
{
    return value ? std::optional<QString>(value->toLower()) : std::nullopt;
}

// Three-way comparison for one sort key: negative puts a first, positive puts b first. A key not
// handled here yields 0, so sorted moves on to the next key, or keeps the incoming order if none
// is left.
int compareBy(const OfflineEntry &a, const OfflineEntry &b, const QString &key)
{
    if (key == QLatin1String("SortName") || key == QLatin1String("Name"))
        return a.sortKey.compare(b.sortKey);
    if (key == QLatin1String("DateCreated")) {
        // The date from the JSON goes first and the download time replaces it when it is missing
        // or unreadable. Both are microseconds, so an entry with one kind can be ordered against
        // an entry with the other.
        const auto created = [](const OfflineEntry &e) {
            const auto value = date(e.raw(), "DateCreated");
            return value ? value : micros(e.row.downloadedAt);
        };
        return compareNullable(created(a), created(b));
    }
    if (key == QLatin1String("DateLastContentAdded"))
        return compareNullable(micros(a.row.downloadedAt), micros(b.row.downloadedAt));
    if (key == QLatin1String("PremiereDate"))
        return compareNullable(date(a.raw(), "PremiereDate"), date(b.raw(), "PremiereDate"));
    if (key == QLatin1String("ProductionYear")) {
        const auto year = [](const OfflineEntry &e) {
            const auto value = number(e.raw(), "ProductionYear");
            return value ? std::optional<std::int64_t>(std::int64_t(*value)) : std::nullopt;
        };
        return compareNullable(year(a), year(b));
    }
    if (key == QLatin1String("CommunityRating") || key == QLatin1String("CriticRating")) {
        // The sort key doubles as the name of the JSON field, which lets both ratings share this
        // branch.
        const std::string name = stdText(key);
        return compareNullable(number(a.raw(), name.c_str()), number(b.raw(), name.c_str()));
    }
    if (key == QLatin1String("DatePlayed")) {
        const auto played = [](const OfflineEntry &e) {
            const json *data = e.userData();
            return data ? date(*data, "LastPlayedDate") : std::nullopt;
        };
        return compareNullable(played(a), played(b));
    }
    if (key == QLatin1String("IndexNumber") || key == QLatin1String("SortIndexNumber")) {
        // The catalog row takes precedence over the JSON, which is read when the row has no
        // number. The same holds for the episode number below.
        const auto season = [](const OfflineEntry &e) {
            if (e.row.parentIndexNumber)
                return std::optional<double>(double(*e.row.parentIndexNumber));
            return number(e.raw(), "ParentIndexNumber");
        };
        const auto episode = [](const OfflineEntry &e) {
            if (e.row.indexNumber)
                return std::optional<double>(double(*e.row.indexNumber));
            return number(e.raw(), "IndexNumber");
        };
        // The season decides first and the episode number breaks ties: season 1 episode 10 comes
        // before season 2 episode 1.
        if (const int bySeason = compareNullable(season(a), season(b)))
            return bySeason;
        return compareNullable(episode(a), episode(b));
    }
    if (key == QLatin1String("Album"))
        return compareNullable(lowered(str(a.raw(), "Album")), lowered(str(b.raw(), "Album")));
    if (key == QLatin1String("AlbumArtist"))
        return compareNullable(lowered(str(a.raw(), "AlbumArtist")), lowered(str(b.raw(), "AlbumArtist")));
    if (key == QLatin1String("Runtime"))
        return compareNullable(a.runTimeTicks(), b.runTimeTicks());
    return 0;
}

// Sorts by a comma-separated list of keys, where a later key matters once the earlier ones tie.
// With "ProductionYear, SortName", entries of the same year are ordered by name. Without keys the
// incoming order stays, even if a sort order was given.
Entries sorted(Entries entries, const std::optional<QString> &sortBy, const std::optional<QString> &sortOrder)
{
    if (!given(sortBy))
        return entries;
    QStringList keys = sortBy->split(QLatin1Char(','));
    // The keys are compared exactly later on, so a space after a comma would otherwise make a key
    // unknown and without effect.
    for (QString &key : keys)
        key = key.trimmed();
    // Random anywhere in the list overrides the other keys and the sort order, and each call
    // shuffles anew. Pages fetched by separate calls therefore come from different orders.
    if (keys.contains(QLatin1String("Random"))) {
        std::shuffle(entries.begin(), entries.end(), std::mt19937(std::random_device{}()));
        return entries;
    }
    // The sort is stable, so entries that tie on the keys keep the order they came in. The
    // comparison must return false for a full tie, as the standard library demands a strict
    // ordering.
    std::stable_sort(entries.begin(), entries.end(), [&keys](const EntryPtr &a, const EntryPtr &b) {
        for (const QString &key : keys) {
            if (const int order = compareBy(*a, *b, key))
                return order < 0;
        }
        return false;
    });
    // One direction applies to the whole key list. Reversing the finished list turns round the
    // order of tied entries as well.
    if (sortOrder && *sortOrder == QLatin1String("Descending"))
        std::reverse(entries.begin(), entries.end());
    return entries;
}

// A missing or empty type list leaves the entries as they are.
Entries ofTypes(Entries entries, const std::optional<QStringList> &types)
{
    if (!given(types))
        return entries;
    std::erase_if(entries, [&](const EntryPtr &e) { return !ofType(e, *types); });
    return entries;
}

// Orders by season number and then episode number from the catalog row. A missing number counts as
// 0, so an episode without one goes ahead of episode 1 in its season.
Entries episodeOrder(Entries episodes)
{
    std::stable_sort(episodes.begin(), episodes.end(), [](const EntryPtr &a, const EntryPtr &b) {
        const auto key = [](const EntryPtr &e) {
            return std::pair(e->row.parentIndexNumber.value_or(0), e->row.indexNumber.value_or(0));
        };
        return key(a) < key(b);
    });
    return episodes;
}

// Sorts in falling order of the given moment; entries with equal moments keep their incoming
// order. The function runs for both sides of each comparison, so it has to return the same value
// for the same entry throughout the sort.
void newestFirst(Entries &entries, const std::function<std::int64_t(const OfflineEntry &)> &moment)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const EntryPtr &a, const EntryPtr &b) { return moment(*a) > moment(*b); });
}

HttpClientException unavailable(const QString &path) { return offlineUnavailable(path); }

} // namespace

// The image folder arrives as a function and is asked for again at each getLyrics call, so a
// changed folder takes effect without a new object.
OfflineItemsApi::OfflineItemsApi(const OfflineCatalog &catalog, std::function<QString()> imageFolder,
                                 ParentalFilterSource filter)
    : m_catalog(catalog), m_imageFolder(std::move(imageFolder)), m_filter(std::move(filter))
{
}

// Gives a new list in catalog order. The list shares ownership of the entries, which keeps them
// alive while a caller filters and sorts it.
Entries OfflineItemsApi::visibleEntries() const
{
    Entries out;
    out.reserve(m_catalog.entries().size());
    for (const EntryPtr &entry : m_catalog.entries())
        if (offlineEntryVisible(*entry, m_filter))
            out.push_back(entry);
    return out;
}

// Returns null for a hidden entry just as for one that is not found, so callers treat both alike
// and a hidden item's existence does not show in their answer.
EntryPtr OfflineItemsApi::visibleById(const QString &id) const
{
    EntryPtr entry = m_catalog.byId(id);
    return entry && offlineEntryVisible(*entry, m_filter) ? entry : nullptr;
}

// Takes the id from the first catalog entry without the visibility check, since it is used for the
// stub of a view and not for an item. An empty catalog gives an empty id.
QString OfflineItemsApi::firstServerId() const
{
    const auto &entries = m_catalog.entries();
    return entries.empty() ? QString() : entries.front()->row.serverId;
}

// Picks the entries that belong under a parent: those of an offline view, the children of a
// downloaded item, or everything visible when no parent is given. The item types merely steer how
// a view is narrowed; the type filter itself is left to the caller.
Entries OfflineItemsApi::scope(const std::optional<QString> &parentId, const std::optional<QStringList> &itemTypes) const
{
    Entries all = visibleEntries();
    if (!given(parentId))
        return all;
    const QString &parent = *parentId;
    if (OfflineViews::isOfflineView(parent)) {
        std::erase_if(all, [&](const EntryPtr &e) { return OfflineViews::viewForType(e->type()) != parent; });
        // When types are asked for, the whole view is returned so that the caller can find nested
        // types. Cutting to the top level first would lose, for example, a requested type that is
        // not a top-level type of this view.
        if (given(itemTypes))
            return all;
        const QStringList top = OfflineViews::topLevelTypes(parent);
        Entries topLevel;
        std::copy_if(all.begin(), all.end(), std::back_inserter(topLevel), [&](const EntryPtr &e) { return ofType(e, top); });
        // A videos view without top-level entries shows everything it holds instead of an empty
        // list. Other views stay empty in that case.
        if (topLevel.empty() && parent == OfflineViews::kVideos)
            return all;
        return topLevel;
    }
    const EntryPtr owner = visibleById(parent);
    // A parent that is hidden or not in the catalog has no children here, even if entries refer to
    // its id.
    if (!owner)
        return {};
    Entries out;
    // The type of the parent decides which id links a child to it. An entry lacking that id stays
    // outside, because an empty optional never equals a value.
    for (const EntryPtr &e : all) {
        bool inside = false;
        // The id check keeps the series out of its own contents in case its row carries its own id
        // as seriesId.
        if (owner->type() == QLatin1String("Series"))
            inside = e->row.seriesId == parent && e->id() != parent;
        else if (owner->type() == QLatin1String("Season"))
            inside = e->row.seasonId == parent;
        else if (owner->type() == QLatin1String("MusicAlbum"))
            inside = str(e->raw(), "AlbumId") == parent;
        else
            inside = str(e->raw(), "ParentId") == parent;
        if (inside)
            out.push_back(e);
    }
    return out;
}

// Like scope, but a view keeps the nested entries that scope would cut to the top level.
// getLatestItems and getGenres need them, since they group and count episodes and songs.
Entries OfflineItemsApi::scopeIncludingChildren(const std::optional<QString> &parentId) const
{
    if (given(parentId) && OfflineViews::isOfflineView(*parentId)) {
        Entries all = visibleEntries();
        std::erase_if(all, [&](const EntryPtr &e) { return OfflineViews::viewForType(e->type()) != *parentId; });
        return all;
    }
    return scope(parentId, std::nullopt);
}

QCoro::Task<json> OfflineItemsApi::getItems(ItemsQuery query)
{
    Entries base;
    // Given ids replace the parent scope. The result follows the order of the ids, drops those not
    // found or hidden, and repeats an entry whose id is repeated.
    if (given(query.ids)) {
        for (const QString &id : *query.ids)
            if (EntryPtr entry = visibleById(id))
                base.push_back(std::move(entry));
    } else {
        base = scope(query.parentId, query.includeItemTypes);
    }
    const bool searching = query.searchTerm && !query.searchTerm->trimmed().isEmpty();
    QStringList tags;
    if (given(query.tags))
        for (const QString &tag : *query.tags)
            tags << tag.toLower();
    // Empty text stands for no name limit. Lower case here pairs with the lowered sort names in
    // the filter below.
    const QString prefix = query.nameStartsWith.value_or(QString()).toLower();
    const QString bound = query.nameLessThan.value_or(QString()).toLower();
    // An entry must pass each criterion that was given, while inside a list criterion such as
    // genres or tags one match is enough. Criteria that are absent or empty are skipped.
    std::erase_if(base, [&](const EntryPtr &e) {
        const json &raw = e->raw();
        if (given(query.includeItemTypes) && !ofType(e, *query.includeItemTypes))
            return true;
        if (given(query.excludeItemTypes) && ofType(e, *query.excludeItemTypes))
            return true;
        if (searching && !matchesSearch(*e, *query.searchTerm))
            return true;
        if (given(query.genreIds) && !matchesGenres(*e, *query.genreIds))
            return true;
        if (given(query.genres)
            && std::none_of(query.genres->begin(), query.genres->end(), [&](const QString &g) { return hasGenre(*e, g); }))
            return true;
        // False has the same effect as unset: it does not select the entries that are not
        // favorites.
        if (query.isFavorite.value_or(false) && !e->isFavorite())
            return true;
        if (given(query.filters) && !passesFilters(*e, *query.filters))
            return true;
        // The status must be a string equal to one of those asked for, including case. Entries
        // without a Status drop out once this criterion is given.
        if (given(query.seriesStatus)) {
            const auto status = raw.find("Status");
            if (status == raw.end() || !status->is_string() || !query.seriesStatus->contains(text(status->get<std::string>())))
                return true;
        }
        if (given(query.artistIds) && !hasIdAmong(raw, {"ArtistItems", "AlbumArtists"}, *query.artistIds))
            return true;
        if (given(query.personIds) && !hasIdAmong(raw, {"People"}, *query.personIds))
            return true;
        if (!prefix.isEmpty() && !e->sortName().toLower().startsWith(prefix))
            return true;
        // The bound itself is excluded: with "b", "alpha" stays while "b" and "beta" go.
        if (!bound.isEmpty() && !(e->sortName().toLower() < bound))
            return true;
        if (!tags.isEmpty()) {
            bool tagged = false;
            if (const auto list = raw.find("Tags"); list != raw.end() && list->is_array())
                for (const json &tag : *list)
                    tagged = tagged || (tag.is_string() && tags.contains(text(tag.get<std::string>()).toLower()));
            if (!tagged)
                return true;
        }
        return false;
    });
    co_return envelope(materialize(sorted(std::move(base), query.sortBy, query.sortOrder)), query.startIndex,
                       query.limit);
}

QCoro::Task<json> OfflineItemsApi::getItem(QString itemId, std::optional<QString>, std::optional<QString>)
{
    // View ids are answered before the catalog lookup, which would otherwise end in the not-found
    // error for an id that has no entry.
    if (OfflineViews::isOfflineView(itemId))
        co_return OfflineViews::viewStub(itemId, firstServerId());
    const EntryPtr entry = visibleById(itemId);
    if (!entry)
        throw offlineNotFound(QStringLiteral("/Items/") + itemId);
    co_return entry->raw();
}

// Returns the Season entries of the series when at least one is visible. Otherwise it groups the
// visible episodes by season id and builds a season object for each group, so a series downloaded
// as single episodes can still be browsed.
QCoro::Task<json> OfflineItemsApi::getSeasons(QString seriesId, std::optional<QString>)
{
    const Entries all = visibleEntries();
    Entries seasons;
    for (const EntryPtr &e : all)
        if (e->type() == QLatin1String("Season") && e->row.seriesId == seriesId)
            seasons.push_back(e);
    if (!seasons.empty()) {
        std::stable_sort(seasons.begin(), seasons.end(), [](const EntryPtr &a, const EntryPtr &b) {
            return number(a->raw(), "IndexNumber").value_or(0) < number(b->raw(), "IndexNumber").value_or(0);
        });
        co_return envelope(materialize(seasons));
    }
    // Seasons made from the downloaded episodes.
    std::vector<json> made;
    // Maps a season id to its position in made. A position stays valid when the vector grows,
    // whereas a pointer or reference to an element might not.
    QHash<QString, std::size_t> byId;
    for (const EntryPtr &e : all) {
        // An episode without a season id cannot be grouped and adds no season.
        if (e->type() != QLatin1String("Episode") || e->row.seriesId != seriesId || !e->row.seasonId)
            continue;
        const QString &seasonId = *e->row.seasonId;
        // Further episodes of a known season just raise its count: three episodes give ChildCount
        // 3, from the initial 1 plus two increments. Name and number stay those of the first
        // episode met.
        if (const auto it = byId.constFind(seasonId); it != byId.constEnd()) {
            made[*it]["ChildCount"] = made[*it]["ChildCount"].get<std::int64_t>() + 1;
            continue;
        }
        // Without a stored name, number 2 gives "Season 2"; without a number as well, trimming
        // removes the trailing space and leaves "Season".
        const QString name = e->row.seasonName
                                 ? *e->row.seasonName
                                 : (QStringLiteral("Season ")
                                    + (e->row.parentIndexNumber ? QString::number(*e->row.parentIndexNumber) : QString()))
                                       .trimmed();
        json season = {{"Id", stdText(seasonId)},
                       {"Name", stdText(name)},
                       {"Type", "Season"},
                       {"IndexNumber", e->row.parentIndexNumber ? json(*e->row.parentIndexNumber) : json(nullptr)},
                       {"SeriesId", stdText(seriesId)},
                       {"SeriesName", e->row.seriesName ? json(stdText(*e->row.seriesName)) : json(nullptr)},
                       {"ServerId", stdText(e->row.serverId)},
                       {"ChildCount", 1},
                       {"ImageTags", json::object()},
                       {"UserData", json::object()}};
        byId.insert(seasonId, made.size());
        made.push_back(std::move(season));
    }
    std::stable_sort(made.begin(), made.end(), [](const json &a, const json &b) {
        // A season built without a number has a null IndexNumber, which must not be read as an
        // integer; it sorts as 0.
        const auto index = [](const json &s) { return s["IndexNumber"].is_number() ? s["IndexNumber"].get<std::int64_t>() : 0; };
        return index(a) < index(b);
    });
    co_return envelope(json(made));
}

// The season is matched by its id in the catalog row. An absent id lets the episodes of the whole
// series through, ordered across seasons.
QCoro::Task<json> OfflineItemsApi::getEpisodes(QString seriesId, std::optional<QString>, std::optional<QString> seasonId)
{
    Entries episodes;
    for (const EntryPtr &e : visibleEntries())
        if (e->type() == QLatin1String("Episode") && e->row.seriesId == seriesId
            && (!seasonId || e->row.seasonId == *seasonId))
            episodes.push_back(e);
    co_return envelope(materialize(episodeOrder(std::move(episodes))));
}

// Offers at most one episode per series: the first unplayed one after the last played one. With
// episodes 1 to 5 and 1 and 3 played, the result is 4, not the skipped 2. A series with nothing
// played, or nothing unplayed after the last played episode, adds nothing.
QCoro::Task<json> OfflineItemsApi::getNextUp(NextUpQuery query)
{
    // Keeps the series in the order first met, because QHash has no dependable order. The stable
    // sort at the end then leaves ties in a repeatable order.
    QStringList order;
    QHash<QString, Entries> groups;
    for (const EntryPtr &e : visibleEntries()) {
        if (e->type() != QLatin1String("Episode") || !e->row.seriesId)
            continue;
        if (query.seriesId && *e->row.seriesId != *query.seriesId)
            continue;
        if (!groups.contains(*e->row.seriesId))
            order << *e->row.seriesId;
        groups[*e->row.seriesId].push_back(e);
    }
    Entries next;
    for (const QString &series : order) {
        // The search for the last played episode relies on this order, since the catalog order
        // need not follow the episode numbers.
        const Entries episodes = episodeOrder(groups.value(series));
        std::ptrdiff_t lastPlayedAt = -1;
        for (std::size_t i = 0; i < episodes.size(); ++i)
            if (episodes[i]->isPlayed())
                lastPlayedAt = std::ptrdiff_t(i);
        if (lastPlayedAt < 0)
            continue;
        for (std::size_t i = std::size_t(lastPlayedAt) + 1; i < episodes.size(); ++i) {
            if (episodes[i]->isPlayed())
                continue;
            // If started episodes are not wanted and the next one is started, the series is left
            // out altogether; the break below keeps the search from moving on to a later episode.
            if (!(query.enableResumable == false && isResumable(*episodes[i])))
                next.push_back(episodes[i]);
            break;
        }
    }
    // The moment is that of the offered episode itself, so one without a play date is placed by
    // its download time.
    newestFirst(next, lastPlayed);
    co_return envelope(materialize(next), query.startIndex, query.limit);
}

// Explicit item types win over the media type. Without them, "Audio" selects songs and audio
// books, and other values, or none, select the video types.
QCoro::Task<json> OfflineItemsApi::getResumeItems(ResumeQuery query)
{
    QStringList types;
    if (given(query.includeItemTypes))
        types = *query.includeItemTypes;
    else if (query.mediaTypes == QStringLiteral("Audio"))
        types = {QStringLiteral("Audio"), QStringLiteral("AudioBook")};
    else
        types = {QStringLiteral("Movie"), QStringLiteral("Episode"), QStringLiteral("Video"), QStringLiteral("MusicVideo")};
    Entries resumable;
    for (const EntryPtr &e : visibleEntries())
        if (ofType(e, types) && isResumable(*e))
            resumable.push_back(e);
    newestFirst(resumable, lastPlayed);
    co_return envelope(materialize(resumable), query.startIndex, query.limit);
}

// Lists the newest downloads, with episodes and songs represented by their series or album. If the
// newest are episode 2 of series A, then movie M, then episode 1 of A, the result is A, M: A takes
// the place of its newest episode and appears once.
QCoro::Task<json> OfflineItemsApi::getLatestItems(LatestQuery query)
{
    Entries entries = ofTypes(scopeIncludingChildren(query.parentId), query.includeItemTypes);
    newestFirst(entries, [](const OfflineEntry &e) { return micros(e.row.downloadedAt).value_or(0); });
    Entries latest;
    QSet<QString> taken;
    for (const EntryPtr &e : entries) {
        // The entry stands for itself unless its series or album is found and visible, so a song
        // whose album has no entry is still listed.
        EntryPtr standsFor = e;
        if (e->type() == QLatin1String("Episode") && e->row.seriesId) {
            if (EntryPtr series = visibleById(*e->row.seriesId))
                standsFor = std::move(series);
        } else if (e->type() == QLatin1String("Audio")) {
            if (const auto album = str(e->raw(), "AlbumId"))
                if (EntryPtr owner = visibleById(*album))
                    standsFor = std::move(owner);
        } else if (e->type() == QLatin1String("Season") || e->type() == QLatin1String("Series")
                   || e->type() == QLatin1String("MusicAlbum")) {
            // Containers are not listed on their own account; a series or album gets in through
            // its episodes or songs, which also fix its place.
            continue;
        }
        if (!taken.contains(standsFor->id())) {
            // The id must be recorded before the move on the next line, which leaves standsFor
            // null.
            taken.insert(standsFor->id());
            latest.push_back(std::move(standsFor));
        }
    }
    // The limit applies after grouping, so ten new episodes of one series use up one place.
    co_return envelope(materialize(latest), std::nullopt, query.limit);
}

QCoro::Task<json> OfflineItemsApi::getRecentlyReleasedItems(RecentlyReleasedQuery query)
{
    Entries entries = ofTypes(scope(query.parentId, query.includeItemTypes), query.includeItemTypes);
    // Must run before the sort: the lambda below dereferences the date without a check, which is
    // valid only because entries lacking a readable one are gone.
    std::erase_if(entries, [](const EntryPtr &e) { return !date(e->raw(), "PremiereDate"); });
    newestFirst(entries, [](const OfflineEntry &e) { return *date(e.raw(), "PremiereDate"); });
    co_return envelope(materialize(entries), std::nullopt, query.limit);
}

// Suggests entries of the top-level types of the item's own view that share at least one genre
// with it. An unknown or hidden item gives an empty result instead of an error.
QCoro::Task<json> OfflineItemsApi::getSimilarItems(QString itemId, int limit, std::optional<QString>)
{
    const EntryPtr item = visibleById(itemId);
    if (!item)
        co_return emptyEnvelope();
    const QStringList wanted = OfflineViews::topLevelTypes(OfflineViews::viewForType(item->type()));
    QSet<QString> genres;
    for (const QString &genre : item->genres())
        genres.insert(genre.toLower());
    Entries candidates;
    for (const EntryPtr &e : visibleEntries()) {
        // Leaves out the item itself and, for an item that belongs to a series, that series.
        if (e->id() == item->id() || !ofType(e, wanted) || e->id() == item->row.seriesId)
            continue;
        // An item without genres has nothing to compare, so the type check alone decides.
        if (!genres.isEmpty()) {
            const QStringList own = e->genres();
            if (std::none_of(own.begin(), own.end(), [&](const QString &g) { return genres.contains(g.toLower()); }))
                continue;
        }
        candidates.push_back(e);
    }
    // Shuffling before the limit makes the page a random sample; otherwise the same first matches
    // in catalog order would be returned each time.
    std::shuffle(candidates.begin(), candidates.end(), std::mt19937(std::random_device{}()));
    co_return envelope(materialize(candidates), std::nullopt, limit);
}

QCoro::Task<json> OfflineItemsApi::getPlaylists() { co_return emptyEnvelope(); }

QCoro::Task<json> OfflineItemsApi::getPlaylistItems(QString, std::optional<int>, std::optional<int>)
{
    co_return emptyEnvelope();
}

// Collects the genres of the entries in scope, merged by name without regard to case, and counts
// how many entries of certain types carry them. A genre on two movies and one series gets
// MovieCount 2 and SeriesCount 1; types without a count key still bring in the genre but raise no
// count.
QCoro::Task<json> OfflineItemsApi::getGenres(GenresQuery query)
{
    static const QHash<QString, const char *> countKeys = {{QStringLiteral("Movie"), "MovieCount"},
                                                           {QStringLiteral("Series"), "SeriesCount"},
                                                           {QStringLiteral("Episode"), "EpisodeCount"},
                                                           {QStringLiteral("MusicAlbum"), "AlbumCount"},
                                                           {QStringLiteral("Audio"), "SongCount"}};
    std::vector<json> genres;
    QHash<QString, std::size_t> byName;
    for (const EntryPtr &e : ofTypes(scopeIncludingChildren(query.parentId), query.includeItemTypes)) {
        // This local hides the given() helpers inside the loop body.
        QList<std::pair<QString, QString>> given; // name, id
        // GenreItems is preferred because its elements can carry ids. One object in the list is
        // enough to choose it; otherwise the plain names are used and ids are made from them.
        if (const auto items = e->raw().find("GenreItems");
            items != e->raw().end() && items->is_array()
            && std::any_of(items->begin(), items->end(), [](const json &g) { return g.is_object(); })) {
            for (const json &genre : *items) {
                if (!genre.is_object())
                    continue;
                const auto name = str(genre, "Name");
                if (!name || name->isEmpty())
                    continue;
                // An element without an Id gets one made from its name, in the form matchesGenres
                // can turn back into that name.
                given.append({*name, str(genre, "Id").value_or(QStringLiteral("offline-genre:") + *name)});
            }
        } else {
            for (const QString &name : e->genres())
                given.append({name, QStringLiteral("offline-genre:") + name});
        }
        for (const auto &[name, id] : given) {
            const QString key = name.toLower();
            auto slot = byName.constFind(key);
            // The first spelling and id met are kept: "Drama" followed by "drama" stays one genre
            // named "Drama". The map holds positions because the vector may move its elements as
            // it grows.
            if (slot == byName.constEnd()) {
                slot = byName.insert(key, genres.size());
                genres.push_back({{"Id", stdText(id)}, {"Name", stdText(name)}, {"Type", "Genre"}, {"ServerId", stdText(e->row.serverId)}});
            }
            // The lookup gives a null pointer for types not in countKeys.
            if (const char *count = countKeys.value(e->type())) {
                json &genre = genres[*slot];
                genre[count] = genre.value(count, std::int64_t(0)) + 1;
            }
        }
    }
    std::stable_sort(genres.begin(), genres.end(), [](const json &a, const json &b) {
        return text(a["Name"].get<std::string>()).toLower() < text(b["Name"].get<std::string>()).toLower();
    });
    co_return envelope(json(genres), query.startIndex, query.limit);
}

// Gathers studios from the visible entries of the wanted types. They are merged by lower-case
// name, so the first id met for a name is kept even if a later entry has another.
QCoro::Task<json> OfflineItemsApi::getStudios(StudiosQuery query)
{
    std::vector<json> studios;
    QSet<QString> seen;
    for (const EntryPtr &e : ofTypes(visibleEntries(), query.includeItemTypes)) {
        const auto list = e->raw().find("Studios");
        if (list == e->raw().end() || !list->is_array())
            continue;
        for (const json &studio : *list) {
            if (!studio.is_object())
                continue;
            const auto name = str(studio, "Name");
            if (!name || name->isEmpty() || seen.contains(name->toLower()))
                continue;
            seen.insert(name->toLower());
            studios.push_back({{"Id", stdText(str(studio, "Id").value_or(QStringLiteral("offline-studio:") + *name))},
                               {"Name", stdText(*name)},
                               {"Type", "Studio"},
                               {"ServerId", stdText(e->row.serverId)}});
        }
    }
    std::stable_sort(studios.begin(), studios.end(), [](const json &a, const json &b) {
        return text(a["Name"].get<std::string>()).toLower() < text(b["Name"].get<std::string>()).toLower();
    });
    if (query.sortOrder == QStringLiteral("Descending"))
        std::reverse(studios.begin(), studios.end());
    co_return envelope(json(studios), query.startIndex, query.limit);
}

QCoro::Task<json> OfflineItemsApi::getPersons(PersonsQuery) { co_return emptyEnvelope(); }

namespace {

// Builds the artist list for getArtists and getAlbumArtists from songs and albums. Artists are
// merged by id, so two with the same name but different ids both stay, and one without an id is
// skipped, unlike genres and studios, which get an id made from the name.
json artistsEnvelope(const Entries &entries, std::optional<int> limit, const QString &bound, const QString &prefix,
                     std::optional<int> startIndex, bool albumArtistsOnly)
{
    std::vector<json> artists;
    QSet<QString> seen;
    for (const EntryPtr &e : entries) {
        if (e->type() != QLatin1String("Audio") && e->type() != QLatin1String("MusicAlbum"))
            continue;
        for (const char *key : {"AlbumArtists", "ArtistItems"}) {
            if (albumArtistsOnly && std::strcmp(key, "ArtistItems") == 0)
                continue;
            const auto list = e->raw().find(key);
            if (list == e->raw().end() || !list->is_array())
                continue;
            for (const json &artist : *list) {
                if (!artist.is_object())
                    continue;
                const auto id = str(artist, "Id");
                const auto name = str(artist, "Name");
                if (!id || !name || name->isEmpty() || seen.contains(*id))
                    continue;
                seen.insert(*id);
                artists.push_back({{"Id", stdText(*id)},
                                   {"Name", stdText(*name)},
                                   {"Type", "MusicArtist"},
                                   {"ServerId", stdText(e->row.serverId)},
                                   {"ImageTags", json::object()},
                                   {"UserData", json::object()}});
            }
        }
    }
    const auto lowerName = [](const json &a) { return text(a["Name"].get<std::string>()).toLower(); };
    std::stable_sort(artists.begin(), artists.end(), [&](const json &a, const json &b) { return lowerName(a) < lowerName(b); });
    // Runs before the page is cut, so the total and the page positions refer to the artists left
    // after the name limits. The upper bound is exclusive, as in getItems.
    std::erase_if(artists, [&](const json &a) {
        const QString name = lowerName(a);
        return (!prefix.isEmpty() && !name.startsWith(prefix.toLower())) || (!bound.isEmpty() && !(name < bound.toLower()));
    });
    return envelope(json(artists), startIndex, limit);
}

} // namespace

// Album artists are included too, and the empty texts switch the name limits off.
QCoro::Task<json> OfflineItemsApi::getArtists(ArtistsQuery query)
{
    co_return artistsEnvelope(visibleEntries(), query.limit, {}, {}, query.startIndex, false);
}

QCoro::Task<json> OfflineItemsApi::getAlbumArtists(AlbumArtistsQuery query)
{
    co_return artistsEnvelope(visibleEntries(), query.limit, query.nameLessThan.value_or(QString()),
                              query.nameStartsWith.value_or(QString()), query.startIndex, true);
}

// Lists the parents from the nearest outward: for an episode its season, its series and then the
// view. Parents that are hidden or not in the catalog are left out, so an episode with just its
// series downloaded gives series and view. An unknown item gives an empty array.
QCoro::Task<json> OfflineItemsApi::getAncestors(QString itemId)
{
    json ancestors = json::array();
    const EntryPtr entry = visibleById(itemId);
    if (!entry)
        co_return ancestors;
    const bool episode = entry->type() == QLatin1String("Episode");
    if (episode && entry->row.seasonId)
        if (const EntryPtr season = visibleById(*entry->row.seasonId))
            ancestors.push_back(season->raw());
    if ((episode || entry->type() == QLatin1String("Season")) && entry->row.seriesId)
        if (const EntryPtr series = visibleById(*entry->row.seriesId))
            ancestors.push_back(series->raw());
    if (const auto album = str(entry->raw(), "AlbumId"))
        if (const EntryPtr owner = visibleById(*album))
            ancestors.push_back(owner->raw());
    // The view is added whether or not a parent was found, so a known item has at least this one
    // ancestor.
    ancestors.push_back(OfflineViews::viewStub(OfflineViews::viewForType(entry->type()), entry->row.serverId));
    co_return ancestors;
}

QCoro::Task<json> OfflineItemsApi::getLocalTrailers(QString) { co_return json::array(); }
QCoro::Task<json> OfflineItemsApi::getSpecialFeatures(QString) { co_return json::array(); }
QCoro::Task<json> OfflineItemsApi::getIntros(QString) { co_return emptyEnvelope(); }

// The three sections are present though empty, so a reader of the result finds its usual
// structure.
QCoro::Task<json> OfflineItemsApi::getThemeMedia(QString)
{
    const json none = {{"Items", json::array()}, {"TotalRecordCount", 0}};
    co_return json{{"ThemeSongsResult", none}, {"ThemeVideosResult", none}, {"SoundtrackSongsResult", none}};
}

// Reads lyrics.json from the folder named after the item. No image folder, an unusable id, and a
// file that is missing or malformed all end in the same not-found error.
QCoro::Task<json> OfflineItemsApi::getLyrics(QString itemId)
{
    const QString missing = QStringLiteral("/Audio/") + itemId + QStringLiteral("/Lyrics");
    // The id names one folder under the image folder, nothing above it.
    const QString folder = m_imageFolder ? m_imageFolder() : QString();
    // The id becomes part of a file path, so separators and the two dot names are refused before
    // the path is built.
    if (folder.isEmpty() || itemId.isEmpty() || itemId.contains(QLatin1Char('/')) || itemId.contains(QLatin1Char('\\'))
        || itemId == QLatin1String(".") || itemId == QLatin1String(".."))
        throw offlineNotFound(missing);
    const QString path = folder + QLatin1Char('/') + itemId + QStringLiteral("/lyrics.json");
    // Yields null when the file cannot be opened. The last argument of parse turns exceptions off,
    // so malformed text yields a discarded value instead of a throw.
    auto read = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return json();
        const QByteArray bytes = file.readAll();
        return json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    };
    const json lyrics = read();
    // Covers the null and the discarded value from above as well as valid JSON of another kind,
    // such as an array.
    if (!lyrics.is_object())
        throw offlineNotFound(missing);
    co_return lyrics;
}

QCoro::Task<json> OfflineItemsApi::getMediaSegments(QString) { co_return emptyEnvelope(); }

QCoro::Task<json> OfflineItemsApi::createPlaylist(QStringList, QString)
{
    throw unavailable(QStringLiteral("/Playlists"));
    // Not reached, but co_return is what makes this function a coroutine. Without it the exception
    // would leave the call directly instead of being held by the task until it is awaited. The
    // other refusing methods below end in co_return for the same reason.
    co_return json();
}

QCoro::Task<void> OfflineItemsApi::renamePlaylist(QString playlistId, QString)
{
    throw unavailable(QStringLiteral("/Playlists/") + playlistId);
    co_return;
}

QCoro::Task<void> OfflineItemsApi::addToPlaylist(QString playlistId, QStringList)
{
    throw unavailable(QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"));
    co_return;
}

QCoro::Task<void> OfflineItemsApi::removeFromPlaylist(QString playlistId, QStringList)
{
    throw unavailable(QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"));
    co_return;
}

QCoro::Task<void> OfflineItemsApi::movePlaylistItem(QString playlistId, QString, int)
{
    throw unavailable(QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"));
    co_return;
}

QCoro::Task<json> OfflineItemsApi::createCollection(QString)
{
    throw unavailable(QStringLiteral("/Collections"));
    co_return json();
}

QCoro::Task<void> OfflineItemsApi::addToCollection(QString collectionId, QStringList)
{
    throw unavailable(QStringLiteral("/Collections/") + collectionId + QStringLiteral("/Items"));
    co_return;
}

QCoro::Task<void> OfflineItemsApi::removeFromCollection(QString collectionId, QStringList)
{
    throw unavailable(QStringLiteral("/Collections/") + collectionId + QStringLiteral("/Items"));
    co_return;
}

// Searching gives an empty list, so a caller can show that nothing was found, whereas the download
// below throws.
QCoro::Task<json> OfflineItemsApi::searchRemoteSubtitles(QString, QString) { co_return json::array(); }

QCoro::Task<void> OfflineItemsApi::downloadRemoteSubtitle(QString itemId, QString subtitleId)
{
    throw unavailable(QStringLiteral("/Items/") + itemId + QStringLiteral("/RemoteSearch/Subtitles/") + subtitleId);
    co_return;
}

// Refuses before touching the catalog, so the downloaded entry stays as it is.
QCoro::Task<void> OfflineItemsApi::deleteItem(QString itemId)
{
    throw unavailable(QStringLiteral("/Items/") + itemId);
    co_return;
}

// Both arguments are ignored and a default-constructed value is returned, so nothing is derived
// from the downloaded entries here.
QCoro::Task<QueryFilterValues> OfflineItemsApi::getQueryFilters(std::optional<QStringList>, std::optional<QString>)
{
    co_return QueryFilterValues{};
}

} // namespace tarvo
