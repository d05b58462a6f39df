/*
 * Runs one request against each signed-in server and returns one list per server. The path is the
 * same for the shown fan-outs: getLoggedInServers supplies a briefly cached session list, a fetch
 * is launched for each session, and the settled outcomes become lists. The home rows, catalogues
 * and paging parts are built over a reference to this object, which holds the session cache, the
 * row totals and the clients they share. The client and image lookups at the end send no request
 * and work from what is already held.
 */
#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/multi_server_home_rows.h"
#include "data/repositories/multi_server_paging.h"

#include <async_support/clock.h>

#include "data/repositories/aggregated_sort.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/signed_in_server_directory.h"
#include "data/services/row_data_source.h"
#include "data/catalogue/parental_filter.h"
#include "preference/user_preferences.h"

#include "server_core/api/image_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

const QString &MultiServerRepository::rowItemFields()
{
    return RowFields::standard();
}

const QString &MultiServerRepository::rowImageTypes()
{
    return RowFields::imageTypes();
}

// The parts receive this object while it is still being constructed. They are declared last in the
// class, so the maps and the clock exist before them and outlive them on destruction.
MultiServerRepository::MultiServerRepository(std::shared_ptr<SignedInServerDirectory> directory,
                                             UserPreferences &preferences, std::shared_ptr<Clock> clock)
    : m_directory(std::move(directory))
    , m_preferences(preferences)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_homeRows(std::make_unique<MultiServerHomeRows>(*this))
    , m_catalogues(std::make_unique<MultiServerCatalogues>(*this))
    , m_paging(std::make_unique<MultiServerPaging>(*this))
{
}

// Defined here because the header only forward-declares the three parts, and unique_ptr needs
// their complete types to delete them.
MultiServerRepository::~MultiServerRepository() = default;

// With no check installed the repository counts as current.
bool MultiServerRepository::isCurrent() const { return !m_isCurrent || m_isCurrent(); }

void MultiServerRepository::dispose()
{
    // The map is emptied before the first dispose call, so anything that looks up an own client
    // meanwhile finds none. Clients registered with the directory are not in this map and stay
    // untouched.
    const auto own = std::exchange(m_ownClients, {});
    for (const auto &client : own)
        client->dispose();
    // The cached sessions may hold the clients just disposed, so the list goes with them.
    m_sessionCache.reset();
    m_sessionCacheExpiry = 0;
}

// A key that was never stored gives nullopt, which stays distinct from a stored total of 0.
std::optional<qint64> MultiServerRepository::rowTotal(const QString &key) const
{
    auto it = m_rowTotals.constFind(key);
    return it == m_rowTotals.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

void MultiServerRepository::clearOffsets()
{
    // The offsets live in the paging part and the totals here; both are dropped together so a row
    // starts again from nothing.
    m_paging->clearOffsets();
    m_rowTotals.clear();
}

AggregatedItemList MultiServerRepository::parseItems(Json &response, const QString &serverId,
                                                     const ParentalFilter &filter)
{
    AggregatedItemList items;
    // A missing or null "Items" counts as an empty page, while any other value that is not a list
    // raises FormatError.
    Json *list = jsonread::find(response, "Items");
    if (list && !list->is_null()) {
        if (!list->is_array())
            throw FormatError("Items is not a list");
        items.reserve(list->size());
        for (Json &entry : *list) {
            if (!entry.is_object())
                throw FormatError("An item is not an object");
            items.push_back(AggregatedItem::fromServer(serverId, std::move(entry)));
        }
    }
    return withoutBlockedItems(items, filter);
}

std::shared_ptr<const ParentalFilter> MultiServerRepository::parentalFilter() const
{
    return parentalFilterOf(m_preferences);
}

// ---- signed-in servers -------------------------------------------------------

QCoro::Task<ServerUserSessions> MultiServerRepository::getLoggedInServers()
{
    // With the 5000 ms lifetime, a list finished at 10000 is reused at 14999 and rebuilt at 15000.
    if (m_sessionCache && m_clock->now().toMSecsSinceEpoch() < m_sessionCacheExpiry) {
        // A copy: co_return moves from an lvalue.
        ServerUserSessions cached = m_sessionCache;
        co_return cached;
    }
    // The result is an empty list rather than a null pointer, so callers can iterate it directly.
    // It is not cached.
    if (!isCurrent()) {
        auto result = std::make_shared<const QList<ServerUserSession>>();
        co_return result;
    }
    ServerUserSessions built = co_await MultiServerOps::buildSessions(*this);
    m_sessionCache = built;
    // The clock is read again after the build, so a slow build does not use up the lifetime of its
    // own result.
    m_sessionCacheExpiry = m_clock->now().toMSecsSinceEpoch() + kSessionCacheLifetime.count();
    co_return built;
}

// ---- the gather ----------------------------------------------------------------

QCoro::Task<std::vector<AggregatedItemList>> MultiServerRepository::gatherPerServer(ServerUserSessions sessions,
                                                                                    PerServerFetch fetch, QString label)
{
    std::vector<QCoro::Task<AggregatedItemList>> tasks =
        MultiServerOps::launch<AggregatedItemList>(*this, sessions, label, fetch);
    // Outcomes are collected for all tasks before settleGather judges them, because only then is
    // it known whether every server failed.
    std::vector<Settled<AggregatedItemList>> settled = co_await settleAll(std::move(tasks));
    auto result = MultiServerOps::settleGather(std::move(settled), label);
    co_return result;
}

// ---- search and images ------------------------------------------------------------

namespace multi_server_detail {

// The parameters are taken by value so the coroutine frame keeps the client, filter and clock
// alive while the search is suspended.
QCoro::Task<AggregatedItemList> searchOne(MultiServerRepository::SearchFn search,
                                          std::shared_ptr<MediaServerClient> client, QString serverId,
                                          std::shared_ptr<const ParentalFilter> filter, std::shared_ptr<Clock> clock)
{
    auto repository = std::make_shared<SearchRepository>(client, [filter] { return filter; }, serverId, clock);
    AggregatedItemList found = co_await search(repository);
    AggregatedItemList stamped;
    stamped.reserve(found.size());
    // Each hit is rebuilt from its id and raw data, so its server id is the one asked, whatever
    // the search put there.
    for (const AggregatedItem &item : found)
        stamped.emplace_back(item.id(), serverId, item.sharedRawData());
    co_return stamped;
}

} // namespace multi_server_detail

QCoro::Task<std::vector<AggregatedItemList>> MultiServerRepository::searchEachServer(SearchFn search, QString label)
{
    ServerUserSessions sessions = co_await getLoggedInServers();
    // The filter is fetched once and captured, so all servers of one search are filtered by the
    // same settings even if the preference changes meanwhile.
    PerServerFetch fetch = [search, filter = parentalFilter(), clock = m_clock](const ServerUserSession &session) {
        return multi_server_detail::searchOne(search, session.client, session.server.id, filter, clock);
    };
    QCoro::Task<std::vector<AggregatedItemList>> gathering = gatherPerServer(sessions, fetch, label);
    std::vector<AggregatedItemList> lists = co_await std::move(gathering);
    co_return lists;
}

std::shared_ptr<MediaServerClient> MultiServerRepository::signedInClient(const QString &serverId) const
{
    // The expiry is not checked here: an aged list still names the client its rows came from.
    if (m_sessionCache) {
        for (const ServerUserSession &session : *m_sessionCache) {
            if (session.server.id == serverId)
                return session.client;
        }
    }
    return m_ownClients.value(serverId);
}

std::shared_ptr<ImageApi> MultiServerRepository::getImageApiForServer(const QString &serverId)
{
    // The registered client is tried first, then the own client made for the fan-out.
    std::shared_ptr<MediaServerClient> client = m_directory->registeredClient(serverId);
    if (!client)
        client = m_ownClients.value(serverId);
    // Another server's images are never asked of the active one.
    if (!client && !serverId.isEmpty())
        return nullptr;
    // Reached without a client only for an empty server id, the one case that may fall back to the
    // active client.
    if (!client) {
        try {
            client = m_directory->activeClient();
        } catch (const StateError &) {
            return nullptr;
        }
    }
    if (!client)
        return nullptr;
    // This shared_ptr points at the image interface but shares ownership of the client, so the
    // client lives as long as the caller keeps the interface.
    return std::shared_ptr<ImageApi>(client, &client->imageApi());
}

} // namespace tarvo
