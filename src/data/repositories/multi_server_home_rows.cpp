// The aggregated home rows: continue watching and listening, next up, the
// recently added rows and the sorted item rows.

#include "data/repositories/multi_server_home_rows.h"

#include "data/repositories/aggregated_sort.h"
#include "data/repositories/user_views_repository.h"
#include "data/catalogue/home_row_titles.h"
#include "data/catalogue/latest_rows.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include "server_core/api/users_api.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include "server_core/errors.h"
#include "data/repositories/repository_support.h"

namespace tarvo {

namespace home_rows_detail {

// Wraps the call so that a coroutine frame owns the client. fetchSeriesLastPlayed gets a bare
// reference, which must stay valid until its answer is in.
QCoro::Task<std::optional<SeriesLastPlayed>> seriesHistory(std::shared_ptr<MediaServerClient> client)
{
    std::optional<SeriesLastPlayed> history = co_await fetchSeriesLastPlayed(*client);
    co_return history;
}

// Takes two requests that are already running and joins them. The page is awaited first; the
// history is handed on unawaited to the enriching step, so the wait is about as long as the slower
// request, not the sum of both.
QCoro::Task<AggregatedItemList> finishNextUp(std::shared_ptr<MediaServerClient> client, QString serverId,
                                             QCoro::Task<Json> answer, QCoro::Task<std::optional<SeriesLastPlayed>> history,
                                             std::shared_ptr<const ParentalFilter> filter)
{
    Json page = co_await std::move(answer);
    // Filtered before the enrichment, so no play dates are looked up for items that will not be
    // shown.
    AggregatedItemList items = MultiServerRepository::parseItems(page, serverId, *filter);
    AggregatedItemList enriched = co_await enrichNextUpItemsWithSeriesLastPlayed(std::move(items), *client, std::move(history));
    co_return enriched;
}

// Compares with lower-case names, so the caller must lower the type first: "BoxSets" as sent would
// not match, "boxsets" does.
bool isSkippedLatestType(const QString &type)
{
    return type == QLatin1String("playlists") || type == QLatin1String("boxsets") || type == QLatin1String("livetv");
}

// Keeps the first item of each id and drops later ones: a, b, a becomes a, b. Sorting comes last,
// so the order of the input decides only which duplicate stays, not where it ends up.
AggregatedItemList uniqueByIdNewestFirst(const AggregatedItemList &items)
{
    QSet<QString> seen;
    AggregatedItemList unique;
    for (const AggregatedItem &item : items) {
        if (seen.contains(item.id()))
            continue;
        seen.insert(item.id());
        unique.push_back(item);
    }
    return sortAggregatedItems(unique, QStringLiteral("DateCreated"), QStringLiteral("Descending"));
}

} // namespace home_rows_detail

// ---- per-server requests ----------------------------------------------------------

QCoro::Task<AggregatedItemList> MultiServerHomeRows::fetchResume(std::shared_ptr<MediaServerClient> client,
                                                                 QString serverId,
                                                                 QString mediaTypes, std::shared_ptr<const ParentalFilter> filter)
{
    // One request serves both continue rows; `mediaTypes` is "Video" for watching and "Audio" for
    // listening.
    ResumeQuery query;
    query.limit = Repo::kRowRequestLimit;
    query.mediaTypes = mediaTypes;
    query.fields = Repo::rowItemFields();
    query.enableImageTypes = Repo::rowImageTypes();
    query.imageTypeLimit = 1;
    Json answer = co_await client->itemsApi().getResumeItems(std::move(query));
    auto result = Repo::parseItems(answer, serverId, *filter);
    co_return result;
}

QCoro::Task<AggregatedItemList> MultiServerHomeRows::fetchNextUp(std::shared_ptr<MediaServerClient> client,
                                                                 QString serverId,
                                                                 std::optional<QDateTime> cutoff, std::shared_ptr<const ParentalFilter> filter)
{
    // Not a coroutine: it starts both requests while building the arguments and returns the
    // joining task. QCoro tasks run from the moment they are called, which is what lets the two
    // overlap.
    NextUpQuery query;
    query.limit = Repo::kRowRequestLimit;
    query.fields = Repo::rowItemFields();
    query.enableImageTypes = Repo::rowImageTypes();
    query.imageTypeLimit = 1;
    // Asks the server to leave out episodes that can be resumed, which belong in the continue
    // watching row.
    query.enableResumable = false;
    query.nextUpDateCutoff = cutoff;
    // The next-up query and the series' play history run side by side.
    return home_rows_detail::finishNextUp(client, serverId, client->itemsApi().getNextUp(std::move(query)),
                                          home_rows_detail::seriesHistory(client), std::move(filter));
}

QCoro::Task<AggregatedItemList> MultiServerHomeRows::fetchLatest(std::shared_ptr<MediaServerClient> client,
                                                                 QString serverId,
                                                                 QString libraryId, int limit, std::shared_ptr<const ParentalFilter> filter)
{
    // Asks for one library at a time, with `parentId` naming it, so each library's newest items
    // are found even if another one was filled more recently.
    LatestQuery query;
    query.limit = limit;
    query.parentId = libraryId;
    query.fields = Repo::rowItemFields();
    query.enableImageTypes = Repo::rowImageTypes();
    query.imageTypeLimit = 1;
    Json answer = co_await client->itemsApi().getLatestItems(std::move(query));
    auto result = Repo::parseItems(answer, serverId, *filter);
    co_return result;
}

// The ids of the libraries the user has hidden from the recently added rows on this server. The
// set is returned after the try block, so a failed request ends in an empty set and not in an
// error for the whole home screen.
QCoro::Task<QSet<QString>> MultiServerHomeRows::latestExcludes(std::shared_ptr<MediaServerClient> client)
{
    QSet<QString> excluded;
    try {
        const UserConfiguration configuration = co_await client->usersApi().getUserConfiguration();
        for (const QString &id : configuration.latestItemsExcludes)
            excluded.insert(id);
    } catch (const std::exception &) {
        // An unreadable configuration excludes nothing.
        qCDebug(lcRepositories).noquote() << "latest-items exclusions unavailable:" << failureReason();
    }
    co_return excluded;
}

QCoro::Task<MultiServerHomeRows::ServerRows> MultiServerHomeRows::fetchItemRows(std::shared_ptr<MediaServerClient> client,
                                                                                QString serverId, ItemsQuery query,
                                                                                std::shared_ptr<const ParentalFilter> filter)
{
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    ServerRows rows;
    // Must come before the total, whose fallback is the number of parsed items: a reported 250
    // stays 250, while an answer of 20 items without a count gives 20.
    rows.items = Repo::parseItems(answer, serverId, *filter);
    rows.total = totalRecordCount(answer).value_or(qint64(rows.items.size()));
    co_return rows;
}

// ---- continue watching, continue listening, next up ---------------------------------------

QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedResume()
{
    // Takes a list from each server, orders them together by last play and cuts the result, so
    // what was watched last comes first whichever server it is on.
    Repo &repo = m_repo;
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    Repo::PerServerFetch fetch = [filter = repo.parentalFilter()](const ServerUserSession &s) {
        return fetchResume(s.client, s.server.id, QStringLiteral("Video"), filter);
    };
    QCoro::Task<std::vector<AggregatedItemList>> gathering = repo.gatherPerServer(sessions, fetch, QStringLiteral("resume"));
    std::vector<AggregatedItemList> lists = co_await std::move(gathering);
    // The sort must follow the join and precede the cut. Each server's list is ordered by itself
    // only, and a cut before the sort could drop the most recent item of a later server.
    AggregatedItemList items = joined(std::move(lists));
    sortByLastPlayed(items);
    auto result = makeRow(QStringLiteral("resume"), currentAppLocalizations().continueWatching(),
                                      firstItems(std::move(items), Repo::kRowLength), HomeRowType::resume, 0, false);
    co_return result;
}

QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedResumeAudio()
{
    // The listening twin of getAggregatedResume: the same request with "Audio" and the same sort
    // and cut, but its tasks are launched and settled here and not through gatherPerServer.
    Repo &repo = m_repo;
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto fetch = [filter = repo.parentalFilter()](const ServerUserSession &s) {
        return fetchResume(s.client, s.server.id, QStringLiteral("Audio"), filter);
    };
    std::vector<QCoro::Task<AggregatedItemList>> tasks =
        launch<AggregatedItemList>(repo, sessions, QStringLiteral("resume audio"), fetch);
    std::vector<Settled<AggregatedItemList>> settled = co_await settleAll(std::move(tasks));
    AggregatedItemList items = joined(valuesOrFirstFailure(std::move(settled)));
    sortByLastPlayed(items);
    auto result = makeRow(QStringLiteral("resumeAudio"), currentAppLocalizations().continueListening(),
                                      firstItems(std::move(items), Repo::kRowLength), HomeRowType::resumeAudio, 0, false);
    co_return result;
}

QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedNextUp()
{
    Repo &repo = m_repo;
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    // Worked out once before the requests go out, so all servers get the same cutoff even if the
    // answers are far apart.
    const std::optional<QDateTime> cutoff = nextUpDateCutoff(repo.preferences().get(UserPreferences::nextUpMaxDays));
    Repo::PerServerFetch fetch = [cutoff, filter = repo.parentalFilter()](const ServerUserSession &s) {
        return fetchNextUp(s.client, s.server.id, cutoff, filter);
    };
    QCoro::Task<std::vector<AggregatedItemList>> gathering = repo.gatherPerServer(sessions, fetch, QStringLiteral("next up"));
    std::vector<AggregatedItemList> lists = co_await std::move(gathering);
    AggregatedItemList items = joined(std::move(lists));
    // Relies on the series' last play dates that fetchNextUp has added, as the order of this row
    // follows them.
    sortByLastPlayed(items);
    auto result = makeRow(QStringLiteral("nextUp"), currentAppLocalizations().nextUp(),
                                      firstItems(std::move(items), Repo::kRowLength), HomeRowType::nextUp, 0, false);
    co_return result;
}

// ---- recently added -----------------------------------------------------------------------

QCoro::Task<std::vector<HomeRow>> MultiServerHomeRows::getAggregatedLatestMediaRows()
{
    // Goes through the servers one after another and, on each, through its libraries one after
    // another. This order is also the order of the rows, or of the merged groups. A server or
    // library that fails is logged and passed over, so the others still get their rows.
    Repo &repo = m_repo;
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto build = std::make_shared<MultiServerHomeRows::LatestBuild>();
    build->multipleServers = sessions->size() > 1;
    // Read once at the start. Changing the preference during the load cannot leave some libraries
    // in rows and others in groups.
    build->merge = repo.preferences().get(PreferenceDeclarations::mergeRecentRowsByType);
    const std::shared_ptr<const ParentalFilter> filter = repo.parentalFilter();
    for (qsizetype s = 0; s < sessions->size(); ++s) {
        // Stops asking once the repository is no longer current; what was gathered so far is still
        // finished and returned.
        if (!repo.isCurrent())
            break;
        const ServerUserSession session = sessions->at(s);
        std::vector<AggregatedLibrary> libraries;
        try {
            // The limit holds for this one request, so a server that hangs delays the rest by that
            // time at most at this step and is then skipped.
            libraries = co_await withTimeLimit(loadUserViews(session.client, true), repo.serverTimeLimit(), repo.clock(),
                                               fromLabel(QStringLiteral("views"), session));
        } catch (const std::exception &) {
            repositoryWarning(QStringLiteral("MultiServer: Failed to load views from %1: %2")
                .arg(session.server.name, failureText(std::current_exception())));
            continue;
        }
        const QSet<QString> excluded = co_await latestExcludes(session.client);
        for (std::size_t l = 0; l < libraries.size(); ++l) {
            const AggregatedLibrary library = libraries[l];
            // Lowered once here, because the skip list, the music check and the group keys all
            // compare this text. "Movies" and "movies" from two servers thus land in one group.
            const QString type = library.collectionType.toLower();
            // Both checks come before the request, so a skipped or hidden library costs nothing.
            if (home_rows_detail::isSkippedLatestType(type) || excluded.contains(library.id))
                continue;
            // Leaves the library loop only; the same check at the head of the server loop then
            // ends the whole walk.
            if (!repo.isCurrent())
                break;
            // TV libraries have a request size of their own; either way the row is cut to the row
            // length later.
            const int limit = isTvCollectionType(type) ? Repo::kLatestTvRequestLimit : Repo::kLatestRequestLimit;
            // One try block for each library, so a failure or timeout loses that library alone and
            // the loop goes on with the next.
            try {
                AggregatedItemList items = co_await withTimeLimit(
                    fetchLatest(session.client, session.server.id, library.id, limit, filter), repo.serverTimeLimit(), repo.clock(),
                    fromLabel(QStringLiteral("latest ") + library.name, session));
                addLatestLibrary(repo, *build, session, library, type, std::move(items));
            } catch (const std::exception &) {
                repositoryWarning(QStringLiteral("MultiServer: Failed to load latest for %1: %2")
                .arg(library.name, failureText(std::current_exception())));
            }
        }
    }
    auto result = finishLatest(repo, *build);
    co_return result;
}

// Files one library's items in one of two ways. When merging, they are only collected under their
// type and finishLatest makes the rows; otherwise the finished row is added at once.
void MultiServerHomeRows::addLatestLibrary(Repo &repo, LatestBuild &build, const ServerUserSession &session,
                                           const AggregatedLibrary &library, const QString &type, AggregatedItemList items)
{
    if (items.empty())
        return;
    if (build.merge) {
        // Asked before the group is touched, because `groups[type]` below creates a missing entry
        // and the type would then never get into the order. Movies, tvshows and again movies give
        // the order movies, tvshows.
        if (!build.groups.contains(type))
            build.groupOrder.append(type);
        AggregatedItemList &group = build.groups[type];
        // The items go in unshortened. Only finishLatest, which sees all the servers' items, can
        // tell which are the newest.
        group.insert(group.end(), items.begin(), items.end());
        return;
    }
    AggregatedItemList shown = normalizeLatestMediaItems(items, Repo::kRowLength, type);
    if (shown.empty())
        return;
    // With several servers a library "Movies" on a server "Attic" is shown as "Movies (Attic)",
    // with one server just as "Movies".
    const QString displayName = build.multipleServers
                                    ? QStringLiteral("%1 (%2)").arg(library.name, session.server.name)
                                    : library.name;
    // A full row may have more behind it that the server did not count, so it gets the fixed
    // kLatestFullTotal. A shorter row is complete and its own size is the total: 7 items give 7,
    // if the row length is above that.
    const qint64 total = shown.size() >= std::size_t(Repo::kRowLength) ? Repo::kLatestFullTotal : qint64(shown.size());
    const QString rowId = QStringLiteral("latest_%1_%2").arg(session.server.id, library.id);
    // The key ends in the server id once more: server s1 and library l9 give the row
    // "latest_s1_l9" and the key "latest_s1_l9_s1".
    repo.setRowTotal(rowId + QLatin1Char('_') + session.server.id, total);
    build.rows.push_back(makeRow(rowId, currentAppLocalizations().latestLibraryName(displayName), std::move(shown),
                                 HomeRowType::latestMedia, total, type == QLatin1String("music")));
}

// Makes the rows from what addLatestLibrary collected. It empties `build` when not merging, so it
// may be called once for each build.
std::vector<HomeRow> MultiServerHomeRows::finishLatest(Repo &repo, LatestBuild &build)
{
    // The rows were finished one by one and are already in order. `build` is a reference, so
    // without the explicit move they would be copied.
    if (!build.merge)
        return std::move(build.rows);
    const AppLocalizations l10n = currentAppLocalizations();
    std::vector<HomeRow> rows;
    // Follows the order in which the types were first met, which the groups by themselves do not
    // promise to keep.
    for (const QString &type : std::as_const(build.groupOrder)) {
        // Duplicates go and the newest come first before the list is cut; otherwise repeated items
        // would use up places in the row, and old ones from the first server would push out newer
        // ones.
        const AggregatedItemList ordered = home_rows_detail::uniqueByIdNewestFirst(build.groups.value(type));
        AggregatedItemList shown = normalizeLatestMediaItems(ordered, Repo::kRowLength, type);
        if (shown.empty())
            continue;
        // One row for each type across all servers: "movies" gives "mergedtype_latest_movies". The
        // total is stored under this id alone, since no single server owns the row.
        const QString rowId = QStringLiteral("mergedtype_latest_") + type;
        const qint64 total = qint64(shown.size());
        repo.setRowTotal(rowId, total);
        rows.push_back(makeRow(rowId, l10n.latestLibraryName(genericDescriptorForCollectionType(l10n, type)),
                               std::move(shown), HomeRowType::latestMedia, total, type == QLatin1String("music")));
    }
    return rows;
}

// ---- sorted item rows ------------------------------------------------------------------------

namespace home_rows_detail {

// Builds the request for one server. An absent `itemTypes` or `favorites` is passed on as absent,
// so the query then sets no such condition; true asks for favourites only.
QCoro::Task<MultiServerRepository::ServerRows> sortedRowPage(std::shared_ptr<MediaServerClient> client,
                                                             QString serverId, std::optional<QStringList> itemTypes,
                                                             QString sortKey, QString sortOrder,
                                                             std::optional<bool> favorites,
                                                             std::shared_ptr<const ParentalFilter> filter)
{
    ItemsQuery query = MultiServerHomeRows::rowQuery();
    query.includeItemTypes = itemTypes;
    // The server sorts by the key the merge uses later. Its page thus holds its foremost items in
    // that order, which are the only ones that can make it into the merged row.
    query.sortBy = sortKey;
    query.sortOrder = sortOrder;
    query.limit = MultiServerRepository::kRowRequestLimit;
    query.isFavorite = favorites;
    return MultiServerHomeRows::fetchItemRows(std::move(client), std::move(serverId), std::move(query), std::move(filter));
}

} // namespace home_rows_detail

QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedCollections(QString sortKey, QString sortOrder)
{
    Repo &repo = m_repo;
    return sortedItemsRow(repo, QStringLiteral("collections"), QStringList{QStringLiteral("BoxSet")},
                                          QStringLiteral("collections"), HomeRowType::collections, sortKey, sortOrder,
                                          currentAppLocalizations().collections(), std::nullopt, false);
}

// The caller picks the row id, and the totals are recorded under it. Two favourites rows with
// different item types therefore need different ids, or one would overwrite the totals of the
// other.
QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedFavorites(std::optional<QStringList> itemTypes,
                                                                 QString rowId, QString sortKey, QString sortOrder,
                                                                 QString title)
{
    Repo &repo = m_repo;
    return sortedItemsRow(repo, rowId, itemTypes, QStringLiteral("favorites"), HomeRowType::favorites,
                                          sortKey, sortOrder, title, true, false);
}

// The closing true marks the row as audio; it does not change what is asked of the servers, which
// the item type alone decides.
QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedAudioAlbums(QString sortKey, QString sortOrder)
{
    Repo &repo = m_repo;
    return sortedItemsRow(repo, QStringLiteral("audioAlbums"), QStringList{QStringLiteral("MusicAlbum")},
                                          QStringLiteral("audioAlbums"), HomeRowType::audioAlbums, sortKey, sortOrder,
                                          currentAppLocalizations().albums(), std::nullopt, true);
}

QCoro::Task<HomeRow> MultiServerHomeRows::getAggregatedAudioArtists(QString sortKey, QString sortOrder)
{
    Repo &repo = m_repo;
    return sortedItemsRow(repo, QStringLiteral("audioArtists"),
                                          QStringList{QStringLiteral("MusicArtist")}, QStringLiteral("audioArtists"),
                                          HomeRowType::audioArtists, sortKey, sortOrder,
                                          currentAppLocalizations().artists(), std::nullopt, true);
}

// The common path of the collections, favourites, albums and artists rows. Texts and lists come by
// value, because the getters return as soon as this coroutine first suspends and their temporaries
// are gone by then. `repo` is a reference and must live until the task ends.
QCoro::Task<HomeRow> MultiServerHomeRows::sortedItemsRow(Repo &repo, QString rowId,
                                                         std::optional<QStringList> itemTypes,
                                                         QString label, HomeRowType rowType, QString sortKey,
                                                         QString sortOrder, QString title, std::optional<bool> favorites,
                                                         bool isAudio)
{
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    auto fetch = [itemTypes, sortKey, sortOrder, favorites, filter = repo.parentalFilter()](const ServerUserSession &s) {
        return home_rows_detail::sortedRowPage(s.client, s.server.id, itemTypes, sortKey, sortOrder, favorites, filter);
    };
    // `label` is handed to the launch only; the row's identity and the key of its totals is
    // `rowId`.
    std::vector<QCoro::Task<ServerRows>> tasks = launch<ServerRows>(repo, sessions, label, fetch);
    std::vector<Settled<ServerRows>> settled = co_await settleAll(std::move(tasks));
    auto result = finishSortedRow(repo, sessions, std::move(settled), rowId, rowType, sortKey, sortOrder, title, isAudio);
    co_return result;
}

// The last step for any row of sorted items, used by the genres of the catalogues too. It makes no
// requests, but it does write to the repository's row totals.
HomeRow MultiServerHomeRows::finishSortedRow(Repo &repo, const ServerUserSessions &sessions,
                                             std::vector<Settled<ServerRows>> settled, const QString &rowId,
                                             HomeRowType rowType, const QString &sortKey, const QString &sortOrder,
                                             const QString &title, bool isAudio)
{
    // Reads `settled` before the next line moves it away, and stores the totals that sumRowTotals
    // adds up at the end.
    recordTotals(repo, rowId, sessions, settled);
    AggregatedItemList items = joinedRows(valuesOrFirstFailure(std::move(settled)));
    // Each server's list is sorted only within itself, so the joined list is sorted again and then
    // cut. Lists A, D and B, C come out as A, B, C, D.
    items = firstItems(sortAggregatedItems(items, sortKey, sortOrder), Repo::kRowLength);
    // The total is that of the servers together, not the length of the row: servers reporting 300
    // and 50 give 350, however few items are shown.
    return makeRow(rowId, title, std::move(items), rowType, sumRowTotals(repo, sessions, rowId), isAudio);
}

} // namespace tarvo
