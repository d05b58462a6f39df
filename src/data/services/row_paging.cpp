// Genre and studio rows, and the paging of every single-server row.
#include "data/services/row_paging.h"
#include "data/services/row_data_source_support.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/genre_helpers.h"
#include "data/catalogue/latest_rows.h"
#include "data/services/recommendation_cache.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"

#include "server_core/api/items_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"

#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>
#include <exception>

namespace tarvo {

using D = PreferenceDeclarations;

namespace {

// Each genre that survives the first filter costs one further items query, so this bounds how many
// of those run side by side for one page of genres.
constexpr int kGenreEnrichmentsInFlight = 6;
// Serves collectStudios as the request limit, the step of the start index and the test for a last
// page. The three have to stay equal, or studios would be skipped or the search would end early.
constexpr int kStudioPageSize = 200;

// Moves a start index forward to the next page boundary and leaves one that already lies on it.
// With a page of P entries, 0 stays 0, 1 and P both give P, and P + 1 gives 2P. A list whose
// entries were partly dropped on loading is shorter than what the server handed out, so its own
// length would ask for some entries again.
int roundUpToPage(int startIndex)
{
    const int page = RowDataSource::kPageSize;
    return ((startIndex + page - 1) / page) * page;
}

QString sortKeyOf(pref::LibrarySortBy sortBy)
{
    return pref::serverSortKey(sortBy);
}

} // namespace

// ---- Genres --------------------------------------------------------------------------------

QCoro::Task<Json> RowPaging::getGenresWithRetry(GenresQuery query, bool retryOnBadRequest)
{
    // RowDataSource is itself a query context and owns this object, so holding the context keeps
    // both alive while the coroutine is suspended. The other coroutines here do the same before
    // their first co_await.
    const auto self = m_queries.shared_from_this();
    try {
        Json answer = co_await m_queries.client()->itemsApi().getGenres(query);
        co_return answer;
    } catch (const HttpClientException &error) {
        // An error without an HTTP status counts as 0. That is below 500 and not 400, so it is
        // rethrown and not retried.
        const int status = error.statusCode().value_or(0);
        // Recorded before the decision to rethrow, so that a refusal is noted for this parent even
        // though the caller gets the exception. loadGenres asks isAccessDenied about the same
        // parent before it sends anything.
        m_queries.recordIfAccessDenied(status, query.parentId);
        // Server errors lead to the second attempt, and so does a 400 if the caller asked for it:
        // loadGenres does, loadMore does not. Anything else goes to the caller.
        if (status < 500 && !(retryOnBadRequest && status == 400))
            throw;
        qDebug().noquote() << "[RowDataSource] genres query failed with" << status << "- retrying without fields";
    }
    // The second attempt stands after the handler because C++ does not allow co_await inside a
    // catch block. It differs from the first only in the missing fields, and a failure here
    // reaches the caller.
    query.fields.reset();
    Json answer = co_await m_queries.client()->itemsApi().getGenres(query);
    co_return answer;
}

// Turns one genre into a row entry by drawing a few random items from it, which supply the
// pictures and, with the answer's total, the count. No result means that the genre is to be left
// out.
QCoro::Task<std::optional<Json>> RowPaging::enrichSingleGenre(Json genre, QStringList itemTypes)
{
    const auto self = m_queries.shared_from_this();
    try {
        const QString id = jsonread::idText(jsonread::find(genre, "Id")).value_or(QString());
        // Without an id the query below could not be narrowed to this genre.
        if (id.isEmpty())
            co_return std::nullopt;
        RowItemsRequest request;
        request.limit = 10;
        request.genreIds = QStringList{id};
        request.includeItemTypes = itemTypes;
        request.excludeItemTypes = QStringList{QStringLiteral("Episode")};
        request.sortBy = QStringLiteral("Random");
        request.sortOrder = QStringLiteral("Ascending");
        const Json answer = co_await m_queries.getItemsWithFallback(request);
        std::vector<Json> items = rows::itemMaps(answer);
        if (items.empty())
            co_return std::nullopt;
        // Shuffled here as well, so the choice of the two items below does not rest on the order
        // in which the server returned them.
        std::shuffle(items.begin(), items.end(), *QRandomGenerator::global());
        const Json &representative = items.front();
        // The second item supplies the backdrop so that it differs from the representative one. A
        // genre with a single item uses that item for both.
        const Json &backdrop = items.size() >= 2 ? items[1] : items.front();
        const Json *total = jsonread::find(answer, "TotalRecordCount");
        // The total covers the matches beyond the ten requested: ten items with a total of 57 give
        // 57. Only if the answer has no numeric total is the count taken from the genre's own
        // data.
        const qint64 count = total && total->is_number() ? jsonread::toInt(total).value_or(0)
                                                         : browsableGenreCount(genre, itemTypes);
        if (count <= 0)
            co_return std::nullopt;
        co_return mergeGenreWithRepresentativeItem(&backdrop, genre, count, representative);
    } catch (const std::exception &error) {
        // Swallowed on purpose: a failing query costs the row this one genre, whereas an exception
        // passed on would reach the code that gathers the whole page.
        qDebug().noquote() << "[RowDataSource] genre left out:" << error.what();
        co_return std::nullopt;
    }
}

// Filters twice: first by what the genre entry itself says, which costs no request, then by the
// result of a query per remaining genre. The total is rewritten to the number kept, so if 50
// genres come in and 47 remain, the answer says 47.
QCoro::Task<Json> RowPaging::enrichGenreResponse(Json response, QStringList itemTypes)
{
    const auto self = m_queries.shared_from_this();
    std::vector<Json> kept;
    // itemMaps returns a new vector, so moving genres out of it leaves the response intact for
    // withItems below.
    for (Json &genre : rows::itemMaps(response)) {
        if (mayHaveBrowsableItems(genre, itemTypes))
            kept.push_back(std::move(genre));
    }
    if (kept.empty())
        co_return rows::withItems(std::move(response), Json::array());
    // A named function object: GCC 12 destroys a lambda temporary passed to a
    // coroutine twice.
    auto enrich = [self, this, itemTypes](const Json &genre) { return enrichSingleGenre(genre, itemTypes); };
    const std::vector<std::optional<Json>> enriched = co_await mapBounded(std::move(kept), kGenreEnrichmentsInFlight, enrich);
    Json items = Json::array();
    for (const std::optional<Json> &genre : enriched) {
        if (genre)
            items.push_back(*genre);
    }
    co_return rows::withItems(std::move(response), std::move(items));
}

// Builds the first page of the genre list. The normalized item types go into both the genre query
// and the enrichment, so that genres are chosen and counted by the same types.
QCoro::Task<HomeRow> RowPaging::loadGenres(QString serverId, QStringList itemTypes, std::optional<QString> parentId,
                                           QString sortBy, QString sortOrder)
{
    const auto self = m_queries.shared_from_this();
    const QStringList types = normalizeBrowsableGenreItemTypes(itemTypes);
    const QString title = currentAppLocalizations().genres();
    // A parent known to be refused gives an empty row without another request.
    if (m_queries.isAccessDenied(parentId)) {
        co_return m_queries.buildRow(QStringLiteral("genres"), rows::emptyAnswer(), HomeRowType::genres, serverId, title);
    }
    GenresQuery query;
    query.parentId = parentId;
    query.userId = m_queries.client()->userId();
    query.sortBy = sortBy;
    query.sortOrder = sortOrder;
    query.recursive = true;
    query.limit = RowDataSource::kPageSize;
    query.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
    query.includeItemTypes = types;
    const Json response = co_await getGenresWithRetry(query, true);
    Json enriched = co_await enrichGenreResponse(response, types);
    HomeRow row = m_queries.buildRow(QStringLiteral("genres"), std::move(enriched), HomeRowType::genres, serverId, title);
    // The total tells loadMore whether to go on. A full page gets the paging cap, since the real
    // number is not known here; a shorter one gets its own size, which makes loadMore return at
    // its first check.
    row.totalCount = row.items.size() >= std::size_t(RowDataSource::kPageSize) ? RowDataSource::kPagingCap : qint64(row.items.size());
    co_return row;
}

// ---- Studios -------------------------------------------------------------------------------

QCoro::Task<Json> RowPaging::fetchStudiosPage(QString sortBy, QString sortOrder, int startIndex, int limit)
{
    // Uses the same two-step request as the genres, but retries on 400 without being asked and
    // does not record refused access.
    const auto self = m_queries.shared_from_this();
    StudiosQuery query;
    query.userId = m_queries.client()->userId();
    query.sortBy = sortBy;
    query.sortOrder = sortOrder;
    query.startIndex = startIndex;
    query.limit = limit;
    query.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
    try {
        Json answer = co_await m_queries.client()->itemsApi().getStudios(query);
        co_return answer;
    } catch (const HttpClientException &error) {
        const int status = error.statusCode().value_or(0);
        // A missing status counts as 0 and is therefore rethrown, like other errors below 500
        // except 400.
        if (status != 400 && status < 500)
            throw;
    }
    query.fields.reset();
    Json answer = co_await m_queries.client()->itemsApi().getStudios(query);
    co_return answer;
}

// Walks through the server's studio list until the wanted ids are found or the list ends. Results
// come in the server's order, not in that of the chosen ids, and an id the server does not list is
// silently missing.
QCoro::Task<std::vector<Json>> RowPaging::collectStudios(QSet<QString> wanted, QString sortBy, QString sortOrder)
{
    const auto self = m_queries.shared_from_this();
    std::vector<Json> found;
    int startIndex = 0;
    while (!wanted.isEmpty()) {
        const Json page = co_await fetchStudiosPage(sortBy, sortOrder, startIndex, kStudioPageSize);
        const std::vector<Json> studios = rows::itemMaps(page);
        if (studios.empty())
            break;
        for (const Json &studio : studios) {
            const QString id = jsonread::idText(jsonread::find(studio, "Id")).value_or(QString());
            // remove() is true only the first time an id is met, so a studio that turns up again
            // on a later page is not added twice. It also shrinks the set, which ends the loop
            // once nothing is left to find.
            if (wanted.remove(id))
                found.push_back(studio);
        }
        startIndex += kStudioPageSize;
        // A short page is the last one, which saves a request for an empty page. With 450 studios
        // the starts are 0, 200 and 400, and the 50 entries of the third page end the search.
        if (studios.size() < std::size_t(kStudioPageSize))
            break;
    }
    co_return found;
}

// Shows the chosen studios, or the first page of all studios if none is chosen.
QCoro::Task<HomeRow> RowPaging::loadStudios(QString serverId, QString chosenIds, QString sortBy, QString sortOrder,
                                            QString title)
{
    const auto self = m_queries.shared_from_this();
    QSet<QString> wanted;
    // Blank parts and repeated ids vanish here: "a, ,b,a" leaves a and b. A text of only commas
    // and spaces therefore counts as no choice.
    for (const QString &id : chosenIds.split(QLatin1Char(','))) {
        if (!id.trimmed().isEmpty())
            wanted.insert(id.trimmed());
    }
    Json items = Json::array();
    if (wanted.isEmpty()) {
        const Json page = co_await fetchStudiosPage(sortBy, sortOrder, 0, RowDataSource::kPageSize);
        for (const Json &studio : rows::itemMaps(page))
            items.push_back(studio);
    } else {
        const std::vector<Json> studios = co_await collectStudios(wanted, sortBy, sortOrder);
        for (const Json &studio : studios)
            items.push_back(studio);
    }
    HomeRow row = m_queries.buildRow(QStringLiteral("studios"), rows::withItems(Json::object(), std::move(items)),
                           HomeRowType::studios, serverId, title);
    // With the total equal to the row's length, loadMore treats the row as complete.
    row.totalCount = qint64(row.items.size());
    co_return row;
}

// ---- Paging --------------------------------------------------------------------------------

QCoro::Task<std::pair<AggregatedItemList, qint64>> RowPaging::loadMore(int startIndex, HomeRow row, QString serverId)
{
    // The result is the full new item list with its total, not just the added items, so a caller
    // replaces the row's items with it. Rows that cannot grow come back as they were.
    const auto self = m_queries.shared_from_this();
    using Page = std::pair<AggregatedItemList, qint64>;
    const qint64 have = qint64(row.items.size());
    const Page unchanged{row.items, row.totalCount};
    // Checked before any request. The total set by the previous load decides here whether paging
    // goes on, and the cap ends it whatever the total says.
    if (have >= row.totalCount || have >= RowDataSource::kPagingCap)
        co_return unchanged;

    // May be null, in which case rows::setting supplies the defaults.
    const UserPreferences *preferences = m_queries.preferences().get();
    const QString audioOption = m_queries.audioSortOption();
    const int s = startIndex;
    RowItemsRequest request;
    request.startIndex = s;
    // Cases with an endpoint of their own fill this in. The others only shape the request, and the
    // common items query after the switch runs if this is still empty.
    std::optional<Json> response;
    // These two flags select the conversion at the end: lists of playlists go through
    // completePlaylistPage, everything else through parseItems.
    bool playlistPage = false;
    bool audioPlaylistPage = false;

    switch (row.rowType) {
    case HomeRowType::resume: {
        Json answer = co_await m_queries.getResumeItemsWithFallback(std::nullopt, QStringLiteral("Video"), std::nullopt, s);
        response = std::move(answer);
        break;
    }
    case HomeRowType::resumeAudio: {
        Json answer = co_await m_queries.getResumeItemsWithFallback(std::nullopt, QStringLiteral("Audio"), std::nullopt, s);
        response = std::move(answer);
        break;
    }
    case HomeRowType::nextUp: {
        Json answer = co_await m_queries.getNextUpWithFallback(s);
        response = std::move(answer);
        break;
    }
    case HomeRowType::latestMedia: {
        // Many kinds of row share this type, and the prefix of the id tells them apart. What
        // follows the prefix is the library id. The specific prefixes must be tested before the
        // general "type_library" form, which would match them too.
        const QString &id = row.id;
        if (id.startsWith(QLatin1String("mergedtype_")))
            co_return unchanged;
        if (id.startsWith(QLatin1String("latest_"))) {
            // This query takes a limit but no start index, so the list is fetched again from the
            // top, long enough to include the next page, and replaces the old items.
            const int limit = s + RowDataSource::kPageSize;
            Json answer = co_await m_queries.getLatestItemsWithFallback(limit, id.mid(7));
            AggregatedItemList items = normalizeLatestMediaItems(m_queries.parseItems(answer, serverId), limit);
            // Growth means there may be more, so the total becomes the cap. If a row of 20 comes
            // back with 35, paging continues; if the next call again yields 35, the total is 35
            // and paging stops.
            const qint64 total = items.size() > row.items.size() ? RowDataSource::kPagingCap : qint64(items.size());
            co_return Page{std::move(items), total};
        }
        if (id.startsWith(QLatin1String("sinceYouWatched"))) {
            // These rows page through the list kept in the recommendation cache and send no
            // request. Once the list is gone from the cache, the row stays as it is.
            const AggregatedItemList *cached = m_queries.recommendationCache()->rowList(id);
            if (!cached)
                co_return unchanged;
            // Counts from the start of the cached list, since the result replaces the row's items.
            // The minimum keeps the end iterator within the list.
            const std::size_t count = std::min(cached->size(), std::size_t(s + RowDataSource::kPageSize));
            co_return Page{AggregatedItemList(cached->begin(), cached->begin() + qsizetype(count)),
                           qint64(cached->size())};
        }
        // Album artists have their own endpoint, so the response is filled here and the break
        // skips the common items query.
        if (id.startsWith(QLatin1String("albumartist_"))) {
            const auto sort = RowDataSource::resolveAudioSort(audioOption, QStringLiteral("AlbumArtist"));
            AlbumArtistsQuery query;
            query.fields = QStringLiteral("PrimaryImageAspectRatio,SortName");
            query.limit = RowDataSource::kPageSize;
            query.sortBy = sort.first;
            query.sortOrder = sort.second;
            query.parentId = id.mid(12);
            query.userId = m_queries.client()->userId();
            query.recursive = true;
            query.startIndex = s;
            Json answer = co_await m_queries.client()->itemsApi().getAlbumArtists(query);
            response = std::move(answer);
            break;
        }
        if (id.startsWith(QLatin1String("favorites_"))) {
            const auto sort = RowDataSource::resolveAudioSort(audioOption, QStringLiteral("Favorites"));
            request.parentId = id.mid(10);
            request.isFavorite = true;
            request.sortBy = sort.first;
            request.sortOrder = sort.second;
        } else if (id.startsWith(QLatin1String("collections_"))) {
            request.parentId = id.mid(12);
            request.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
            request.sortBy = QStringLiteral("SortName");
            request.sortOrder = QStringLiteral("Ascending");
        } else if (id.startsWith(QLatin1String("lastPlayed_"))) {
            request.parentId = id.mid(11);
            request.filters = QStringList{QStringLiteral("IsPlayed")};
            request.sortBy = QStringLiteral("DatePlayed");
            request.sortOrder = QStringLiteral("Descending");
        } else if (const qsizetype cut = id.indexOf(QLatin1Char('_')); cut >= 0) {
            // The id carries the item type in front of the first underscore: "musicalbum_42"
            // becomes type "MusicAlbum" and parent "42". An id without an underscore names no type
            // and leaves the row unchanged.
            QString type = id.left(cut);
            if (!type.isEmpty())
                type[0] = type[0].toUpper();
            // Raising the first letter is enough for one-word types such as "Audio"; these two
            // also need their inner capital back.
            if (type == QLatin1String("Musicartist"))
                type = QStringLiteral("MusicArtist");
            else if (type == QLatin1String("Musicalbum"))
                type = QStringLiteral("MusicAlbum");
            const auto sort = RowDataSource::resolveAudioSort(audioOption, type);
            request.parentId = id.mid(cut + 1);
            request.includeItemTypes = QStringList{type};
            request.sortBy = sort.first;
            request.sortOrder = sort.second;
        } else {
            co_return unchanged;
        }
        break;
    }
    case HomeRowType::favorites:
        request.isFavorite = true;
        // The row id holds the kind of favourite. No parent is set, so the query is not tied to
        // one library.
        request.includeItemTypes = pref::itemTypes(pref::favoriteTypeFilterFromRowId(row.id));
        request.sortBy = sortKeyOf(rows::setting(preferences, D::favoritesRowSortBy));
        request.sortOrder = pref::serverValue(rows::setting(preferences, D::favoritesRowSortOrder));
        break;
    case HomeRowType::collections: {
        const pref::LibrarySortBy sortBy = rows::setting(preferences, D::collectionsRowSortBy);
        request.sortOrder = pref::serverValue(rows::setting(preferences, D::collectionsRowSortOrder));
        // Three forms of id meet here: a companion-plugin id for the contents of one collection,
        // the plain "collections" for the list of collections, and otherwise the id of the parent
        // itself.
        const std::optional<ParsedStableId> stable = RowDataSource::parseStableId(row.id);
        if (stable && stable->source == QLatin1String("collections")) {
            request.parentId = stable->itemId;
            request.recursive = false;
        } else if (row.id == QLatin1String("collections")) {
            request.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
        } else {
            request.parentId = row.id;
        }
        // Playlist order inside a given parent is requested by sending no sort key. The list of
        // collections has no parent, so there a key is set even for that setting.
        if (!(sortBy == pref::LibrarySortBy::playlistOrder && request.parentId))
            request.sortBy = sortKeyOf(sortBy);
        break;
    }
    case HomeRowType::genres: {
        const QStringList types = pref::itemTypes(rows::setting(preferences, D::genresRowItemFilter));
        const QString sortBy = sortKeyOf(rows::setting(preferences, D::genresRowSortBy));
        const QString sortOrder = pref::serverValue(rows::setting(preferences, D::genresRowSortOrder));
        // The plain id is the list of genres, which is paged and enriched like the first page. Any
        // other id stands for one genre, whose items are paged further down.
        if (row.id == QLatin1String("genres")) {
            const QStringList normalized = normalizeBrowsableGenreItemTypes(types);
            GenresQuery query;
            query.sortBy = sortBy;
            query.sortOrder = sortOrder;
            query.recursive = true;
            // Enrichment may have dropped genres, so the row can be shorter than the pages already
            // read. Rounding up continues at the next unread page.
            query.startIndex = roundUpToPage(s);
            query.limit = RowDataSource::kPageSize;
            query.fields = QStringLiteral("ItemCounts");
            query.includeItemTypes = normalized;
            query.userId = m_queries.client()->userId();
            const Json page = co_await getGenresWithRetry(query, false);
            Json enriched = co_await enrichGenreResponse(page, normalized);
            AggregatedItemList items = row.items;
            for (AggregatedItem &item : m_queries.parseItems(enriched, serverId))
                items.push_back(std::move(item));
            const qint64 total = rows::totalRecordCount(enriched).value_or(qint64(items.size()));
            co_return Page{std::move(items), total};
        }
        const std::optional<ParsedStableId> stable = RowDataSource::parseStableId(row.id);
        // A companion-plugin id is reduced to its genre id; any other row id is used as the genre
        // id directly.
        request.genreIds = QStringList{stable && stable->source == QLatin1String("genres") ? stable->itemId : row.id};
        request.includeItemTypes = types;
        request.excludeItemTypes = QStringList{QStringLiteral("Episode")};
        request.sortBy = sortBy;
        request.sortOrder = sortOrder;
        break;
    }
    case HomeRowType::playlists: {
        playlistPage = true;
        const std::optional<ParsedStableId> stable = RowDataSource::parseStableId(row.id);
        // Without a companion-plugin playlist id, the row lists playlists themselves. With one, it
        // shows the entries of that playlist.
        if (!stable || stable->source != QLatin1String("playlists")) {
            const auto sort = RowDataSource::resolveAudioSort(audioOption, QStringLiteral("Playlist"));
            request.includeItemTypes = QStringList{QStringLiteral("Playlist")};
            request.sortBy = sort.first;
            request.sortOrder = sort.second;
            request.fields = RowFields::playlist();
            request.startIndex = roundUpToPage(s);
            break;
        }
        playlistPage = false; // the entries of one playlist, not playlists
        const pref::LibrarySortBy sortBy = rows::setting(preferences, D::playlistsRowSortBy);
        // Only the playlist endpoint is asked for the playlist's own order; other settings go
        // through the common items query with the playlist as parent.
        if (sortBy == pref::LibrarySortBy::playlistOrder) {
            Json answer = co_await m_queries.client()->itemsApi().getPlaylistItems(stable->itemId, RowDataSource::kPageSize, s);
            response = std::move(answer);
            break;
        }
        request.recursive = false;
        request.parentId = stable->itemId;
        request.sortBy = sortKeyOf(sortBy);
        request.sortOrder = pref::serverValue(rows::setting(preferences, D::playlistsRowSortOrder));
        break;
    }
    case HomeRowType::audioArtists:
    case HomeRowType::audioAlbums:
    case HomeRowType::audioPlaylists:
        request.includeItemTypes = QStringList{row.rowType == HomeRowType::audioArtists  ? QStringLiteral("MusicArtist")
                                               : row.rowType == HomeRowType::audioAlbums ? QStringLiteral("MusicAlbum")
                                                                                         : QStringLiteral("Playlist")};
        request.sortBy = sortKeyOf(rows::setting(preferences, D::audioRowsSortBy));
        request.sortOrder = pref::serverValue(rows::setting(preferences, D::audioRowsSortOrder));
        if (row.rowType == HomeRowType::audioPlaylists) {
            audioPlaylistPage = true;
            request.fields = RowFields::playlist();
            // Playlist lists start on a page boundary, as the list of genres does; artists and
            // albums continue exactly at the given index.
            request.startIndex = roundUpToPage(s);
        }
        break;
    default:
        // Studio rows end up here too, as they have no case of their own.
        co_return unchanged;
    }

    if (!response) {
        Json answer = co_await m_queries.getItemsWithFallback(request);
        response = std::move(answer);
    }
    AggregatedItemList added;
    if (playlistPage || audioPlaylistPage) {
        // Audio playlist rows count as audio by their type, while a general playlists row depends
        // on its own flag.
        const bool audio = audioPlaylistPage || row.isAudio;
        added = co_await m_libraries.completePlaylistPage(*response, serverId, audio);
    } else {
        added = m_queries.parseItems(*response, serverId);
    }
    // Without a total from the server, what is now loaded counts as everything: 20 items plus 15
    // new ones give 35, and the next call stops at its first check.
    const qint64 total = rows::totalRecordCount(*response).value_or(have + qint64(added.size()));
    AggregatedItemList items = row.items;
    items.insert(items.end(), added.begin(), added.end());
    co_return Page{std::move(items), total};
}

} // namespace tarvo
