// One more page of an aggregated row from every server.

#include "data/repositories/multi_server_paging.h"
#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/multi_server_home_rows.h"

#include "data/repositories/aggregated_sort.h"
#include "data/catalogue/genre_helpers.h"
#include "data/catalogue/latest_rows.h"
#include "data/catalogue/playlist_helpers.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace paging_detail {

struct SortChoice {
    QString key = QStringLiteral("SortName");
    QString order = QStringLiteral("Ascending");
    bool clientSide = false;
};

SortChoice sortChoice(UserPreferences *prefs, const EnumPreference<pref::LibrarySortBy> &by,
                      const EnumPreference<pref::SortDirection> &direction)
{
    SortChoice choice;
    if (!prefs)
        return choice;
    const pref::LibrarySortBy sortBy = prefs->get(by);
    choice.key = pref::serverSortKey(sortBy);
    choice.order = pref::serverValue(prefs->get(direction));
    choice.clientSide = pref::isClientSideSort(sortBy);
    return choice;
}

SortChoice sortFor(UserPreferences *prefs, HomeRowType type)
{
    using P = PreferenceDeclarations;
    switch (type) {
    case HomeRowType::favorites: return sortChoice(prefs, P::favoritesRowSortBy, P::favoritesRowSortOrder);
    case HomeRowType::collections: return sortChoice(prefs, P::collectionsRowSortBy, P::collectionsRowSortOrder);
    case HomeRowType::genres: return sortChoice(prefs, P::genresRowSortBy, P::genresRowSortOrder);
    case HomeRowType::playlists: return sortChoice(prefs, P::playlistsRowSortBy, P::playlistsRowSortOrder);
    case HomeRowType::audioPlaylists:
    case HomeRowType::audioArtists:
    case HomeRowType::audioAlbums: return sortChoice(prefs, P::audioRowsSortBy, P::audioRowsSortOrder);
    default: break;
    }
    return {};
}

std::optional<QStringList> genreFilterTypes(UserPreferences *prefs)
{
    if (!prefs)
        return std::nullopt;
    return pref::itemTypes(prefs->get(PreferenceDeclarations::genresRowItemFilter));
}

bool pages(HomeRowType type)
{
    switch (type) {
    case HomeRowType::latestMedia:
    case HomeRowType::favorites:
    case HomeRowType::collections:
    case HomeRowType::genres:
    case HomeRowType::playlists:
    case HomeRowType::audioPlaylists:
    case HomeRowType::audioArtists:
    case HomeRowType::audioAlbums: return true;
    default: return false;
    }
}

qint64 alignedUp(qint64 start, qint64 page) { return ((start + page - 1) / page) * page; }

QCoro::Task<MultiServerRepository::ServerRows> playlistPage(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                            ItemsQuery query, std::optional<QString> mediaType,
                                                            std::shared_ptr<const ParentalFilter> filter)
{
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    AggregatedItemList kept = co_await filterBrowsablePlaylists(*client,
                                                                MultiServerRepository::parseItems(answer, serverId, *filter),
                                                                mediaType);
    auto result = MultiServerCatalogues::playlistRows(answer, std::move(kept));
    co_return result;
}

QCoro::Task<MultiServerRepository::ServerRows> fetchPage(MultiServerPageRequest request)
{
    using Kind = MultiServerPageRequest::Kind;
    const std::shared_ptr<MediaServerClient> client = request.session.client;
    const QString serverId = request.session.server.id;
    switch (request.kind) {
    case Kind::latest: return MultiServerPaging::fetchLatestPage(client, serverId, request.latest, request.have, request.filter);
    case Kind::items: return MultiServerHomeRows::fetchItemRows(client, serverId, request.items, request.filter);
    case Kind::allGenres: return MultiServerCatalogues::fetchGenres(client, serverId, request.genres, request.genreTypes);
    case Kind::playlists: return playlistPage(client, serverId, request.items, request.playlistMediaType, request.filter);
    case Kind::none: break;
    }
    return readyTask(MultiServerRepository::ServerRows{});
}

} // namespace paging_detail

QCoro::Task<MultiServerPaging::ServerRows> MultiServerPaging::fetchLatestPage(std::shared_ptr<MediaServerClient> client,
                                                                              QString serverId, LatestQuery query, qint64 have,
                                                                              std::shared_ptr<const ParentalFilter> filter)
{
    const int limit = query.limit;
    Json answer = co_await client->itemsApi().getLatestItems(std::move(query));
    ServerRows rows;
    rows.items = normalizeLatestMediaItems(Repo::parseItems(answer, serverId, *filter), limit);
    rows.total = qint64(rows.items.size()) > have ? totalRecordCount(answer).value_or(Repo::kLatestFullTotal)
                                                  : qint64(rows.items.size());
    co_return rows;
}

QCoro::Task<std::pair<AggregatedItemList, qint64>> MultiServerPaging::loadMore(HomeRow row)
{
    Repo &repo = m_repo;
    const qint64 count = qint64(row.items.size());
    if (count >= row.totalCount || count >= Repo::kMaxPagedRowLength || !paging_detail::pages(row.rowType))
        co_return std::make_pair(row.items, row.totalCount);
    ServerUserSessions sessions = co_await repo.getLoggedInServers();
    const std::vector<MultiServerPaging::PageRequest> requests = planPages(repo, row, sessions);
    std::vector<QCoro::Task<ServerRows>> tasks;
    tasks.reserve(requests.size());
    for (const MultiServerPaging::PageRequest &request : requests) {
        QCoro::Task<ServerRows> page = repo.isCurrent() ? paging_detail::fetchPage(request) : readyTask(ServerRows{});
        tasks.push_back(withTimeLimit(std::move(page), repo.serverTimeLimit(), repo.clock(),
                                      fromLabel(QStringLiteral("loadMore ") + homeRowTypeName(row.rowType),
                                                                request.session)));
    }
    std::vector<Settled<ServerRows>> pages = co_await settleAll(std::move(tasks));
    auto result = mergePages(repo, row, sessions, requests, std::move(pages));
    co_return result;
}

std::vector<MultiServerPaging::PageRequest> MultiServerPaging::planPages(Repo &repo, const HomeRow &row,
                                                                         const ServerUserSessions &sessions)
{
    using Kind = PageRequest::Kind;
    UserPreferences *prefs = &repo.preferences();
    const paging_detail::SortChoice sort = paging_detail::sortFor(prefs, row.rowType);
    const std::shared_ptr<const ParentalFilter> filter = repo.parentalFilter();
    QHash<QString, qint64> haveByServer;
    for (const AggregatedItem &item : row.items)
        haveByServer[item.serverId()] += 1;

    std::vector<PageRequest> requests;
    for (const ServerUserSession &session : *sessions) {
        PageRequest request;
        request.session = session;
        request.filter = filter;
        request.key = row.id + QLatin1Char('_') + session.server.id;
        request.have = haveByServer.value(session.server.id, 0);
        const qint64 start = std::max(request.have, repo.paging().m_rowOffsets.value(request.key, 0));
        const qint64 next = start + Repo::kPageSize;
        const qint64 aligned = paging_detail::alignedUp(start, Repo::kPageSize);

        ItemsQuery items = rowQuery();
        items.sortBy = sort.key;
        items.sortOrder = sort.order;
        items.startIndex = int(start);
        items.limit = Repo::kPageSize;

        switch (row.rowType) {
        case HomeRowType::latestMedia: {
            const QStringList parts = row.id.split(QLatin1Char('_'));
            if (!row.id.startsWith(QLatin1String("latest_")) || parts.size() < 3 || parts.at(1) != session.server.id)
                break;
            request.kind = Kind::latest;
            request.latest.limit = int(next);
            request.latest.parentId = parts.at(2);
            request.latest.fields = Repo::rowItemFields();
            request.latest.enableImageTypes = Repo::rowImageTypes();
            request.latest.imageTypeLimit = 1;
            repo.paging().m_rowOffsets.insert(request.key, next);
            break;
        }
        case HomeRowType::favorites:
            request.kind = Kind::items;
            items.includeItemTypes = pref::itemTypes(pref::favoriteTypeFilterFromRowId(row.id));
            items.isFavorite = true;
            request.items = items;
            repo.paging().m_rowOffsets.insert(request.key, next);
            break;
        case HomeRowType::collections:
            request.kind = Kind::items;
            items.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
            request.items = items;
            repo.paging().m_rowOffsets.insert(request.key, next);
            break;
        case HomeRowType::genres:
            if (row.id == QLatin1String("genres")) {
                request.kind = Kind::allGenres;
                request.genreTypes = normalizeBrowsableGenreItemTypes(paging_detail::genreFilterTypes(prefs));
                request.genres.sortBy = sort.key;
                request.genres.sortOrder = sort.order;
                request.genres.startIndex = int(aligned);
                request.genres.limit = Repo::kPageSize;
                request.genres.recursive = true;
                request.genres.fields = QStringLiteral("ItemCounts");
                request.genres.includeItemTypes = request.genreTypes;
                repo.paging().m_rowOffsets.insert(request.key, aligned + Repo::kPageSize);
            } else {
                request.kind = Kind::items;
                items.genreIds = QStringList{row.id};
                items.includeItemTypes = paging_detail::genreFilterTypes(prefs);
                items.excludeItemTypes = QStringList{QStringLiteral("Episode")};
                request.items = items;
                repo.paging().m_rowOffsets.insert(request.key, next);
            }
            break;
        case HomeRowType::playlists:
        case HomeRowType::audioPlaylists:
            request.kind = Kind::playlists;
            items.includeItemTypes = QStringList{QStringLiteral("Playlist")};
            items.startIndex = int(aligned);
            request.items = items;
            if (row.rowType == HomeRowType::audioPlaylists)
                request.playlistMediaType = QStringLiteral("Audio");
            repo.paging().m_rowOffsets.insert(request.key, aligned + Repo::kPageSize);
            break;
        case HomeRowType::audioArtists:
        case HomeRowType::audioAlbums:
            request.kind = Kind::items;
            items.includeItemTypes = QStringList{row.rowType == HomeRowType::audioArtists ? QStringLiteral("MusicArtist")
                                                                                         : QStringLiteral("MusicAlbum")};
            request.items = items;
            repo.paging().m_rowOffsets.insert(request.key, next);
            break;
        default: break;
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

std::pair<AggregatedItemList, qint64> MultiServerPaging::mergePages(Repo &repo, const HomeRow &row,
                                                                    const ServerUserSessions &sessions,
                                                                    const std::vector<PageRequest> &requests,
                                                                    std::vector<Settled<ServerRows>> settled)
{
    std::vector<ServerRows> pages = valuesOrFirstFailure(std::move(settled));
    AggregatedItemList fresh;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (requests[i].kind == PageRequest::Kind::none)
            continue;
        if (pages[i].total)
            repo.setRowTotal(requests[i].key, *pages[i].total);
        fresh.insert(fresh.end(), pages[i].items.begin(), pages[i].items.end());
    }
    if (fresh.empty())
        return {row.items, row.totalCount};

    AggregatedItemList merged;
    QSet<QString> seen;
    auto keep = [&](const AggregatedItem &item) {
        const QString key = item.serverId() + QLatin1Char('_') + item.id();
        if (seen.contains(key))
            return;
        seen.insert(key);
        merged.push_back(item);
    };
    for (const AggregatedItem &item : row.items)
        keep(item);
    for (const AggregatedItem &item : fresh)
        keep(item);

    const paging_detail::SortChoice sort = paging_detail::sortFor(&repo.preferences(), row.rowType);
    switch (row.rowType) {
    case HomeRowType::latestMedia: break;
    case HomeRowType::playlists:
    case HomeRowType::audioPlaylists: merged = MultiServerCatalogues::orderPlaylists(merged, sort.key, sort.order); break;
    case HomeRowType::collections:
        if (sort.clientSide && row.id != QLatin1String("collections"))
            break;
        merged = sortAggregatedItems(merged, sort.key, sort.order);
        break;
    default: merged = sortAggregatedItems(merged, sort.key, sort.order); break;
    }
    return {std::move(merged), sumRowTotals(repo, sessions, row.id)};
}

std::optional<qint64> MultiServerPaging::rowOffset(const QString &key) const
{
    const auto it = m_rowOffsets.constFind(key);
    return it == m_rowOffsets.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

} // namespace tarvo
