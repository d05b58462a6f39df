// The aggregated libraries and the catalogue rows whose items need work on each
// server before they merge: playlists, genres and studios.

#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/multi_server_home_rows.h"

#include "data/repositories/aggregated_sort.h"
#include "data/repositories/user_views_repository.h"
#include "data/catalogue/genre_helpers.h"
#include "data/catalogue/playlist_helpers.h"
#include "l10n/app_localizations.h"

#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <nlohmann/json.hpp>

#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include "server_core/errors.h"
#include "data/repositories/repository_support.h"

namespace tarvo {

// ---- libraries -------------------------------------------------------------------------

QCoro::Task<std::vector<AggregatedLibrary>> MultiServerCatalogues::getAggregatedLibraries()
{
    // The first caller starts the load and later callers find its outcome in the slot, so ten
    // widgets asking at once cause one round of server requests. All of them, the first included,
    // then wait on that same outcome and get the same libraries or the same error.
    Repo &repo = m_repo;
    std::shared_ptr<SharedOutcome<std::vector<AggregatedLibrary>>> outcome = repo.catalogues().m_librariesInFlight;
    if (!outcome) {
        outcome = std::make_shared<SharedOutcome<std::vector<AggregatedLibrary>>>();
        // The slot is filled before the load starts. A load that ended without suspending would
        // otherwise clear an empty slot, and its finished outcome would be stored afterwards and
        // answer later calls.
        repo.catalogues().m_librariesInFlight = outcome;
        // The returned task is dropped on purpose: a QCoro task starts when called and runs on by
        // itself. Its result reaches the callers through the outcome alone.
        runLibrariesLoad(repo.shared_from_this(), outcome);
    }
    std::vector<AggregatedLibrary> libraries = co_await SharedOutcome<std::vector<AggregatedLibrary>>::wait(outcome);
    co_return libraries;
}

// Runs detached, so `self` is what keeps the repository alive until the servers have answered. A
// failure is carried to finishLibrariesLoad as a pointer, since no caller awaits this task and
// could catch it.
QCoro::Task<void> MultiServerCatalogues::runLibrariesLoad(std::shared_ptr<Repo> self,
                                                          std::shared_ptr<SharedOutcome<std::vector<AggregatedLibrary>>> outcome)
{
    std::optional<std::vector<AggregatedLibrary>> libraries;
    std::exception_ptr failure;
    try {
        libraries = co_await librariesNow(*self);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    finishLibrariesLoad(*self, outcome, std::move(libraries), failure);
}

// Ends a load for everyone waiting on it. When `failure` is null, `libraries` must hold a value,
// because it is dereferenced without a further check; an empty vector is a valid value.
void MultiServerCatalogues::finishLibrariesLoad(Repo &repo,
                                                const std::shared_ptr<SharedOutcome<std::vector<AggregatedLibrary>>> &outcome,
                                                std::optional<std::vector<AggregatedLibrary>> libraries,
                                                std::exception_ptr failure)
{
    // The slot is emptied before the outcome is published, so a waiter that asks again as soon as
    // it resumes starts a new load and does not join the finished one. The comparison leaves the
    // slot alone if it holds another load.
    if (repo.catalogues().m_librariesInFlight == outcome)
        repo.catalogues().m_librariesInFlight.reset();
    if (failure)
        outcome->setError(failure);
    else
        outcome->setValue(std::move(*libraries));
}

QCoro::Task<Json> MultiServerCatalogues::fetchVisibleViews(std::shared_ptr<MediaServerClient> client)
{
    Json answer = co_await loadVisibleUserViews(std::move(client));
    co_return answer;
}

// The load itself, without the sharing: one views request per logged-in server, all started before
// the first is awaited, then merged by librariesFrom.
QCoro::Task<std::vector<AggregatedLibrary>> MultiServerCatalogues::librariesNow(Repo &repo)
{
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto fetch = [](const ServerUserSession &s) { return fetchVisibleViews(s.client); };
    std::vector<QCoro::Task<Json>> tasks = launch<Json>(repo, sessions, QStringLiteral("libraries"), fetch);
    std::vector<Settled<Json>> answers = co_await settleAll(std::move(tasks));
    auto result = librariesFrom(sessions, std::move(answers));
    co_return result;
}

// The answers must come in session order, one for each session, as the library in views[i] takes
// its server from sessions->at(i). The result keeps that order: the first server's libraries, then
// the second's.
std::vector<AggregatedLibrary> MultiServerCatalogues::librariesFrom(const ServerUserSessions &sessions,
                                                                    std::vector<Settled<Json>> answers)
{
    const std::vector<Json> views = valuesOrFirstFailure(std::move(answers));
    // The server's name is added only when several servers are logged in. With one server "Movies"
    // stays as it is; with two, each "Movies" is passed through libraryNameWithServer, so the
    // tiles can be told apart.
    const bool multiple = sessions->size() > 1;
    const AppLocalizations l10n = currentAppLocalizations();
    std::vector<AggregatedLibrary> libraries;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const Server &server = sessions->at(qsizetype(i)).server;
        // An answer without an "Items" array adds no libraries, and the other servers' libraries
        // still show.
        const Json *items = jsonread::find(views[i], "Items");
        if (!items || !items->is_array())
            continue;
        for (const Json &view : *items) {
            if (!view.is_object())
                continue;
            AggregatedLibrary library = AggregatedLibrary::fromUserView(view, server.id);
            if (multiple)
                library.name = l10n.libraryNameWithServer(library.name, server.name);
            libraries.push_back(std::move(library));
        }
    }
    return libraries;
}

// Goes through the shared load, so asking for the tiles while the libraries are loading costs no
// extra requests.
QCoro::Task<HomeRow> MultiServerCatalogues::getAggregatedLibraryTiles(HomeRowType rowType)
{
    Repo &repo = m_repo;
    const std::vector<AggregatedLibrary> libraries = co_await getAggregatedLibraries();
    auto result = libraryTilesRow(libraries, rowType);
    co_return result;
}

// Writes each library back into the JSON shape of a server item, since an AggregatedItem reads its
// data from such an object. The type is fixed to "CollectionFolder" whatever the collection type
// is.
HomeRow MultiServerCatalogues::libraryTilesRow(const std::vector<AggregatedLibrary> &libraries, HomeRowType rowType)
{
    AggregatedItemList items;
    items.reserve(libraries.size());
    for (const AggregatedLibrary &library : libraries) {
        Json raw = {{"Id", library.id.toStdString()},
                    {"Name", library.name.toStdString()},
                    {"CollectionType", library.collectionType.toStdString()},
                    {"Type", "CollectionFolder"}};
        // The optional fields are written only when the library has them, so a missing one stays
        // absent from the JSON and does not turn into a null or an empty list.
        if (library.primaryImageAspectRatio)
            raw["PrimaryImageAspectRatio"] = *library.primaryImageAspectRatio;
        if (library.imageTags)
            raw["ImageTags"] = *library.imageTags;
        if (library.backdropImageTags) {
            Json tags = Json::array();
            for (const QString &tag : *library.backdropImageTags)
                tags.push_back(tag.toStdString());
            raw["BackdropImageTags"] = std::move(tags);
        }
        items.emplace_back(library.id, library.serverId, std::move(raw));
    }
    // Only the small tiles have an id of their own; any other row type passed in gets
    // "libraryTiles".
    const QString id = rowType == HomeRowType::libraryTilesSmall ? QStringLiteral("libraryTilesSmall")
                                                                  : QStringLiteral("libraryTiles");
    return makeRow(id, currentAppLocalizations().myMedia(), std::move(items), rowType, 0, false);
}

// ---- playlists -----------------------------------------------------------------------

QCoro::Task<MultiServerCatalogues::ServerRows> MultiServerCatalogues::fetchPlaylists(std::shared_ptr<MediaServerClient> client,
                                                                                     QString serverId, ItemsQuery query,
                                                                                     std::optional<QString> mediaType,
                                                                                     std::shared_ptr<const ParentalFilter> filter)
{
    // The answer is kept whole until the end, because playlistRows reads the total from it after
    // the items have been filtered.
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    AggregatedItemList playlists;
    // The type is checked again on the answer, so an item of another type that a server sends
    // along does not reach the playlist filter.
    for (const AggregatedItem &item : Repo::parseItems(answer, serverId, *filter))
        if (item.rawType() == "Playlist")
            playlists.push_back(item);
    AggregatedItemList kept = co_await filterBrowsablePlaylists(*client, std::move(playlists), mediaType);
    auto result = playlistRows(answer, std::move(kept));
    co_return result;
}

// The server's reported count wins over the number of playlists kept. If it reports 12 and 9 are
// kept, the total is 12; if it reports none, the total is 9. The size is read before `kept` is
// moved away.
MultiServerCatalogues::ServerRows MultiServerCatalogues::playlistRows(const Json &answer, AggregatedItemList kept)
{
    ServerRows rows;
    rows.total = totalRecordCount(answer).value_or(qint64(kept.size()));
    rows.items = std::move(kept);
    return rows;
}

// Names take the case-sensitive sorter and every other key the shared one. The merged row must go
// through here, not straight to sortAggregatedItems, or its name order changes.
AggregatedItemList MultiServerCatalogues::orderPlaylists(const AggregatedItemList &items, const QString &sortKey,
                                                         const QString &sortOrder)
{
    if (sortKey == QLatin1String("SortName"))
        return sortByNameCaseSensitive(items, sortOrder);
    return sortAggregatedItems(items, sortKey, sortOrder);
}

QCoro::Task<HomeRow> MultiServerCatalogues::getAggregatedPlaylists(QString sortKey, QString sortOrder,
                                                                   std::optional<QString> mediaType)
{
    Repo &repo = m_repo;
    // An absent media type compares unequal to "Audio", so the plain playlists row is the default.
    // This one flag decides the row id, the title, the row type and the audio mark.
    const bool audio = mediaType == QLatin1String("Audio");
    const QString rowId = audio ? QStringLiteral("audioPlaylists") : QStringLiteral("playlists");
    ItemsQuery query = rowQuery();
    query.includeItemTypes = QStringList{QStringLiteral("Playlist")};
    // The same key and order go to each server and to the merge. The server's sort decides which
    // playlists make it under the limit, the later one how the servers' lists interleave.
    query.sortBy = sortKey;
    query.sortOrder = sortOrder;
    query.limit = Repo::kPlaylistsPerServer;
    query.fields = Repo::rowItemFields() + QStringLiteral(",ChildCount,RecursiveItemCount");
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    // The lambda is no coroutine itself: it copies its captures into the parameters of
    // fetchPlaylists, whose frame then owns them. The filter is fetched once, so all servers are
    // held to the same one.
    auto fetch = [query, mediaType, filter = repo.parentalFilter()](const ServerUserSession &s) {
        return fetchPlaylists(s.client, s.server.id, query, mediaType, filter);
    };
    std::vector<QCoro::Task<ServerRows>> tasks = launch<ServerRows>(repo, sessions, rowId, fetch);
    std::vector<Settled<ServerRows>> settled = co_await settleAll(std::move(tasks));
    auto result = finishPlaylistsRow(repo, sessions, std::move(settled), rowId, sortKey, sortOrder, audio);
    co_return result;
}

// Merges the servers' playlists into one row. It follows the steps of finishSortedRow in the home
// rows, but sorts with orderPlaylists.
HomeRow MultiServerCatalogues::finishPlaylistsRow(Repo &repo, const ServerUserSessions &sessions,
                                                  std::vector<Settled<ServerRows>> settled, const QString &rowId,
                                                  const QString &sortKey, const QString &sortOrder, bool audio)
{
    // Must come first: the next line moves `settled` away, and sumRowTotals below reads what is
    // recorded here under the same row id.
    recordTotals(repo, rowId, sessions, settled);
    AggregatedItemList items = joinedRows(valuesOrFirstFailure(std::move(settled)));
    // Sorted before it is cut. Cutting the joined list first would favour the server that happens
    // to come first in it.
    items = firstItems(orderPlaylists(items, sortKey, sortOrder), Repo::kRowLength);
    const AppLocalizations l10n = currentAppLocalizations();
    return makeRow(rowId, audio ? l10n.audioPlaylists() : l10n.playlists(), std::move(items),
                   audio ? HomeRowType::audioPlaylists : HomeRowType::playlists, sumRowTotals(repo, sessions, rowId),
                   audio);
}

// Same path as getAggregatedPlaylists; the "Audio" media type alone switches it to the audio row.
// No coroutine of its own is needed, so the inner task is returned as it is.
QCoro::Task<HomeRow> MultiServerCatalogues::getAggregatedAudioPlaylists(QString sortKey, QString sortOrder)
{
    Repo &repo = m_repo;
    return getAggregatedPlaylists(std::move(sortKey), std::move(sortOrder), QStringLiteral("Audio"));
}

// ---- genres ----------------------------------------------------------------------------

QCoro::Task<MultiServerCatalogues::ServerRows> MultiServerCatalogues::fetchGenres(std::shared_ptr<MediaServerClient> client,
                                                                                  QString serverId, GenresQuery query,
                                                                                  QStringList types)
{
    // The answer lists the genres only. The cards come from buildBrowsableGenres, which asks the
    // server again for each genre worth showing, so this step costs many requests, not one.
    const Json answer = co_await client->itemsApi().getGenres(std::move(query));
    AggregatedItemList cards = co_await buildBrowsableGenres(client, serverId, answer, types);
    ServerRows rows;
    rows.total = totalRecordCount(answer).value_or(qint64(cards.size()));
    rows.items = std::move(cards);
    co_return rows;
}

// Turns genres into cards in three steps: drop those that cannot have matching items, sample the
// rest a few at a time, and keep those that gave a card.
QCoro::Task<AggregatedItemList> MultiServerCatalogues::buildBrowsableGenres(std::shared_ptr<MediaServerClient> client,
                                                                            QString serverId, Json answer, QStringList types)
{
    std::vector<Json> genres;
    if (const Json *items = jsonread::find(answer, "Items"); items && items->is_array()) {
        // This check works on the genre's own data and saves a request for each genre it drops.
        for (const Json &genre : *items)
            if (genre.is_object() && mayHaveBrowsableItems(genre, types))
                genres.push_back(genre);
    }
    if (genres.empty())
        co_return AggregatedItemList{};
    // At most kGenreConcurrency samples are meant to run at once, so a server with hundreds of
    // genres does not get hundreds of requests together.
    auto enrich = [client, serverId, types](const Json &genre) { return enrichSingleGenre(client, serverId, genre, types); };
    QCoro::Task<std::vector<std::optional<AggregatedItem>>> enriching =
        mapBounded(std::move(genres), Repo::kGenreConcurrency, enrich);
    std::vector<std::optional<AggregatedItem>> cards = co_await std::move(enriching);
    AggregatedItemList kept;
    for (auto &card : cards)
        if (card)
            kept.push_back(std::move(*card));
    co_return kept;
}

// Fetches a small random sample for one genre and makes its card. An empty result means "no card"
// and never fails the row, be it a missing id, a failed request or an empty sample.
QCoro::Task<std::optional<AggregatedItem>> MultiServerCatalogues::enrichSingleGenre(std::shared_ptr<MediaServerClient> client,
                                                                                    QString serverId, Json genre,
                                                                                    QStringList types)
{
    const QString genreId = jsonread::idText(jsonread::find(genre, "Id")).value_or(QString());
    if (genreId.isEmpty())
        co_return std::nullopt;
    try {
        ItemsQuery query = rowQuery();
        query.genreIds = QStringList{genreId};
        query.includeItemTypes = types;
        // Episodes are left out of the sample, so an episode does not become the item that stands
        // for the genre.
        query.excludeItemTypes = QStringList{QStringLiteral("Episode")};
        // A random order gives the genre a different representative from load to load.
        query.sortBy = QStringLiteral("Random");
        query.sortOrder = QStringLiteral("Ascending");
        query.limit = Repo::kGenreSampleSize;
        const Json answer = co_await client->itemsApi().getItems(std::move(query));
        auto result = genreCard(serverId, genre, types, answer);
        co_return result;
    } catch (const std::exception &) {
        qCDebug(lcRepositories).noquote() << "genre sample unreadable:" << failureReason();
        // A genre whose sample cannot be read gets no card.
        co_return std::nullopt;
    }
}

// Needs at least one item to stand for the genre and a count of at least 1; otherwise there is no
// card. The count is the server's total for the sample query, which covers all matches and not
// just the sampled ones: 5 items sampled out of 240 give 240.
std::optional<AggregatedItem> MultiServerCatalogues::genreCard(const QString &serverId, const Json &genre,
                                                               const QStringList &types, const Json &answer)
{
    std::vector<Json> sample;
    if (const Json *items = jsonread::find(answer, "Items"); items && items->is_array())
        for (const Json &item : *items)
            if (item.is_object())
                sample.push_back(item);
    if (sample.empty())
        return std::nullopt;
    // Seeded once, on the first card, and then shared by all later ones, so each shuffle goes on
    // from the last and does not repeat it.
    static std::mt19937 engine(QRandomGenerator::global()->generate());
    std::shuffle(sample.begin(), sample.end(), engine);
    // Null when the sample holds a single item. The pointer reaches into `sample`, which must not
    // change until the merge below is done.
    const Json *second = sample.size() >= 2 ? &sample[1] : nullptr;
    // Without a reported total, the count comes from the genre's own data for the wanted types.
    const qint64 count = totalRecordCount(answer).value_or(browsableGenreCount(genre, types));
    if (count < 1)
        return std::nullopt;
    Json card = mergeGenreWithRepresentativeItem(second, genre, count, sample.front());
    // The id is taken from the merged card, and read before the card is moved into the item.
    const QString id = jsonread::idText(jsonread::find(card, "Id")).value_or(QString());
    return AggregatedItem(id, serverId, std::move(card));
}

QCoro::Task<HomeRow> MultiServerCatalogues::getAggregatedGenres(std::optional<QStringList> itemTypes,
                                                                QString sortKey, QString sortOrder)
{
    Repo &repo = m_repo;
    // Normalised once and used for the genre list, the samples and the fallback counts alike, so
    // all three speak of the same item types.
    const QStringList types = normalizeBrowsableGenreItemTypes(itemTypes);
    GenresQuery query;
    query.sortBy = sortKey;
    query.sortOrder = sortOrder;
    query.recursive = true;
    query.limit = Repo::kGenresPerServer;
    query.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
    query.includeItemTypes = types;
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto fetch = [query, types](const ServerUserSession &s) {
        return fetchGenres(s.client, s.server.id, query, types);
    };
    std::vector<QCoro::Task<ServerRows>> tasks =
        launch<ServerRows>(repo, sessions, QStringLiteral("genres"), fetch);
    std::vector<Settled<ServerRows>> settled = co_await settleAll(std::move(tasks));
    // From here genres are an ordinary sorted row, so the home rows' finisher records the totals,
    // sorts the merged cards and cuts them. The "genres" id is also the key of the recorded
    // totals.
    auto result = MultiServerHomeRows::finishSortedRow(repo, sessions, std::move(settled), QStringLiteral("genres"),
                                              HomeRowType::genres, sortKey, sortOrder,
                                              currentAppLocalizations().genres(), false);
    co_return result;
}

// ---- studios -------------------------------------------------------------------------

namespace catalogue_detail {

// Progress of the search for picked studios on one server, carried from page to page.
struct StudioScan {
    // Picked ids not met yet; the scan can stop once this is empty.
    QSet<QString> remaining;
    AggregatedItemList found;
    // Index of the first studio on the next page.
    int start = 0;
};

// Takes one page; false when the scan is over.
bool scanStudioPage(StudioScan &scan, const QString &serverId, Json &page, const ParentalFilter &filter)
{
    // Counts the raw entries, not the parsed ones. A full page from which the parental filter
    // removes everything must not look like the end of the list.
    const Json *items = jsonread::find(page, "Items");
    const int n = items && items->is_array() ? int(items->size()) : 0;
    if (n == 0)
        return false;
    for (const AggregatedItem &item : MultiServerRepository::parseItems(page, serverId, filter)) {
        // The removal succeeds only the first time an id is met, so a studio that shows up on two
        // pages is taken once.
        if (scan.remaining.remove(item.id()))
            scan.found.push_back(item);
    }
    scan.start += MultiServerRepository::kStudioPageSize;
    // A short page is the last one. With a page size of 100, a page of 40 ends the scan, and a
    // page of 100 goes on only while picked ids are missing. An id the server does not know
    // therefore costs a walk through its whole list.
    return n >= MultiServerRepository::kStudioPageSize && !scan.remaining.isEmpty();
}

// The sort must be the same for each page of a scan; with a changing order the start index would
// skip some studios and repeat others.
StudiosQuery studiosQuery(const std::shared_ptr<MediaServerClient> &client, const QString &sortKey,
                          const QString &sortOrder, int start, int limit)
{
    StudiosQuery query;
    query.userId = client->userId();
    query.sortBy = sortKey;
    query.sortOrder = sortOrder;
    query.startIndex = start;
    query.limit = limit;
    query.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
    return query;
}

} // namespace catalogue_detail

// Works in two ways. With nothing picked, one request brings the first studios in sort order; with
// picked ids, the list is paged until they are all found or it ends. The total stays unset, as
// finishStudiosRow counts the items itself.
QCoro::Task<MultiServerCatalogues::ServerRows> MultiServerCatalogues::fetchStudios(std::shared_ptr<MediaServerClient> client,
                                                                                   QString serverId, QSet<QString> picked,
                                                                                   QString sortKey, QString sortOrder,
                                                                                   std::shared_ptr<const ParentalFilter> filter)
{
    using namespace catalogue_detail;
    ServerRows rows;
    if (picked.isEmpty()) {
        Json answer = co_await client->itemsApi().getStudios(
            studiosQuery(client, sortKey, sortOrder, 0, Repo::kStudiosPerServer));
        rows.items = Repo::parseItems(answer, serverId, *filter);
        co_return rows;
    }
    auto scan = std::make_shared<StudioScan>();
    scan->remaining = picked;
    bool more = true;
    while (more) {
        // `start` is read afresh on each turn, after scanStudioPage has moved it on by one page.
        Json page = co_await client->itemsApi().getStudios(
            studiosQuery(client, sortKey, sortOrder, scan->start, Repo::kStudioPageSize));
        more = scanStudioPage(*scan, serverId, page, *filter);
    }
    rows.items = std::move(scan->found);
    co_return rows;
}

QCoro::Task<HomeRow> MultiServerCatalogues::getAggregatedStudios(QString pickedStudioIds, QString sortKey,
                                                                 QString sortOrder, QString title)
{
    Repo &repo = m_repo;
    QSet<QString> picked;
    // Blank parts are dropped and repeated ids fall together: "a, b,,a" gives a and b. An empty
    // text gives an empty set, which means no studios were picked.
    for (const QString &part : pickedStudioIds.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            picked.insert(id);
    }
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto fetch = [picked, sortKey, sortOrder, filter = repo.parentalFilter()](const ServerUserSession &s) {
        return fetchStudios(s.client, s.server.id, picked, sortKey, sortOrder, filter);
    };
    std::vector<QCoro::Task<ServerRows>> tasks =
        launch<ServerRows>(repo, sessions, QStringLiteral("studios"), fetch);
    std::vector<Settled<ServerRows>> settled = co_await settleAll(std::move(tasks));
    auto result = finishStudiosRow(std::move(settled), sortKey, sortOrder, title, !picked.isEmpty());
    co_return result;
}

// The total is the number of studios in the row, not a sum of server counts, so nothing is
// recorded in the repository for this row.
HomeRow MultiServerCatalogues::finishStudiosRow(std::vector<Settled<ServerRows>> settled, const QString &sortKey,
                                                const QString &sortOrder, const QString &title, bool picked)
{
    AggregatedItemList items = sortAggregatedItems(joinedRows(valuesOrFirstFailure(std::move(settled))), sortKey, sortOrder);
    // Picked studios are all shown, however many there are; only the unpicked list is cut to the
    // row length.
    if (!picked)
        items = firstItems(std::move(items), Repo::kRowLength);
    // Taken before the call, since `items` is moved in the same argument list and the order in
    // which arguments are evaluated is not fixed.
    const qint64 total = qint64(items.size());
    return makeRow(QStringLiteral("studios"), title, std::move(items), HomeRowType::studios, total, false);
}

} // namespace tarvo
