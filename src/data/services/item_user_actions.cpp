/*
 * Runs a user's action on an item by finding the client of the item's server and passing the call
 * to a repository built for that one action. Hiding an item takes another path: it goes to the
 * user's preferences and needs no server client. The reading methods fetch the item's record and
 * wrap it with the server key it came from. Since the actions are coroutines, a missing client
 * shows up as an exception when the task is awaited, not at the call.
 */
#include "data/services/item_user_actions.h"

#include "data/models/aggregated_item.h"
#include "data/repositories/item_mutation_repository.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tarvo {

ItemUserActions::ItemUserActions(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
    // Refusing an incomplete set here lets the methods below use all three collaborators without
    // checking them again.
    if (!m_c.clientOf || !m_c.userData || !m_c.preferences)
        throw std::invalid_argument("ItemUserActions needs a client lookup, the user-data cache and the preferences");
}

std::shared_ptr<MediaServerClient> ItemUserActions::clientOf(const QString &serverKey) const
{
    std::shared_ptr<MediaServerClient> client = m_c.clientOf(serverKey);
    if (!client)
        throw StateError(("no signed-in client for server " + serverKey).toStdString());
    return client;
}

std::shared_ptr<ItemMutationRepository> ItemUserActions::mutationsFor(std::shared_ptr<MediaServerClient> client) const
{
    // The preferences go in as a bare pointer, so the repository does not keep them alive; whoever
    // holds the result must see that they outlive it.
    return std::make_shared<ItemMutationRepository>(std::move(client), *m_c.userData, m_c.preferences.get());
}

QCoro::Task<void> ItemUserActions::setFavorite(QString serverKey, QString itemId, bool favorite)
{
    // The local pointer keeps the repository, and the client it was given, alive while the request
    // is suspended.
    const std::shared_ptr<ItemMutationRepository> mutations = mutationsFor(clientOf(serverKey));
    co_await mutations->setFavorite(std::move(itemId), favorite);
}

QCoro::Task<void> ItemUserActions::setPlayed(QString serverKey, QString itemId, bool played)
{
    const std::shared_ptr<ItemMutationRepository> mutations = mutationsFor(clientOf(serverKey));
    co_await mutations->setPlayed(std::move(itemId), played);
}

QCoro::Task<void> ItemUserActions::refreshMetadata(QString serverKey, QString itemId)
{
    const std::shared_ptr<ItemMutationRepository> mutations = mutationsFor(clientOf(serverKey));
    co_await mutations->refreshMetadata(std::move(itemId));
}

QCoro::Task<void> ItemUserActions::hideFromContinueWatching(QString id)
{
    // A copy of the shared pointer lives in the coroutine, so the preferences outlast the wait
    // even if this object is destroyed meanwhile.
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    co_await preferences->hideFromContinueWatching(id);
}

QCoro::Task<void> ItemUserActions::hideFromNextUp(QString seriesId)
{
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    co_await preferences->hideFromNextUp(seriesId);
}

QCoro::Task<AggregatedItem> ItemUserActions::fullItem(QString serverKey, QString itemId)
{
    const std::shared_ptr<MediaServerClient> client = clientOf(serverKey);
    const nlohmann::json raw = co_await client->itemsApi().getItem(itemId);
    co_return AggregatedItem(itemId, serverKey, raw);
}

QCoro::Task<QString> ItemUserActions::seriesOf(QString serverKey, QString itemId, QString knownSeriesId)
{
    // A known series costs no request and no client lookup, so this path works even when the
    // item's server has no signed-in client.
    if (!knownSeriesId.isEmpty())
        co_return knownSeriesId;
    const AggregatedItem item = co_await fullItem(std::move(serverKey), std::move(itemId));
    co_return item.seriesId().value_or(QString());
}

} // namespace tarvo
