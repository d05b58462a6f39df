/*
 * Sends a user's change to the server and, once the server has accepted it, publishes the changed
 * user-data fields so that lists showing the item can follow. Each change first checks that the
 * repository is not disposed, then awaits its request. An exception from the request leaves the
 * coroutine before the publishing step, so nothing has to be rolled back. Collection changes and
 * the metadata refresh publish nothing.
 */
#include "data/repositories/item_mutation_repository.h"

#include "data/repositories/item_lists.h"

#include "data/services/user_data_sync.h"
#include "preference/user_preferences.h"

#include "server_core/api/admin_items_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

ItemMutationRepository::ItemMutationRepository(std::shared_ptr<MediaServerClient> client, UserDataSync &userData,
                                               UserPreferences *preferences)
    : m_client(std::move(client)), m_userData(userData), m_preferences(preferences)
{
}

UserPreferences *ItemMutationRepository::preferences() const { return m_preferences; }

QCoro::Task<void> ItemMutationRepository::setFavorite(QString itemId, bool favorite)
{
    ensureLive();
    std::shared_ptr<MediaServerClient> client = m_client;
    // Remembered before the request, because the client can be pointed at another user or server
    // while this coroutine is suspended; the comparison after the await relies on these copies.
    const std::optional<QString> userId = client->userId();
    const QString baseUrl = client->baseUrl();
    if (favorite)
        co_await client->userLibraryApi().markFavorite(itemId);
    else
        co_await client->userLibraryApi().unmarkFavorite(itemId);
    // A client switched to another user or server meanwhile gets no announcement.
    if (client->userId() == userId && client->baseUrl() == baseUrl)
        MemberListChanges::saved(*client, itemId, MemberListKind::favorite, favorite);
    m_userData.publish(itemId, nlohmann::json{{"IsFavorite", favorite}});
}

QCoro::Task<void> ItemMutationRepository::setPlayed(QString itemId, bool played)
{
    ensureLive();
    if (played) {
        co_await m_client->userLibraryApi().markPlayed(itemId);
        // A played item starts afresh, so its remembered subtitle and audio tracks are dropped.
        // Marking it unplayed leaves them alone.
        if (UserPreferences *prefs = preferences()) {
            co_await prefs->setItemSubtitleStreamIndex(itemId, std::nullopt);
            co_await prefs->setItemAudioStreamIndex(itemId, std::nullopt);
        }
    } else {
        co_await m_client->userLibraryApi().unmarkPlayed(itemId);
    }
    // Both directions clear the progress: an item stopped halfway publishes position 0 and no
    // percentage, whether it became played or unplayed.
    m_userData.publish(
        itemId, nlohmann::json{{"Played", played}, {"PlayedPercentage", nullptr}, {"PlaybackPositionTicks", 0}});
}

QCoro::Task<void> ItemMutationRepository::setRating(QString itemId, bool likes)
{
    ensureLive();
    co_await m_client->userLibraryApi().updateUserRating(itemId, likes);
    m_userData.publish(itemId, nlohmann::json{{"Likes", likes}});
}

QCoro::Task<void> ItemMutationRepository::setNumericRating(QString itemId, double rating)
{
    ensureLive();
    co_await m_client->userLibraryApi().updateNumericUserRating(itemId, rating);
    m_userData.publish(itemId, nlohmann::json{{"Rating", rating}});
}

QCoro::Task<void> ItemMutationRepository::clearRating(QString itemId)
{
    ensureLive();
    co_await m_client->userLibraryApi().deleteUserRating(itemId);
    // Likes and the numeric rating are published by separate setters, so both fields are emptied
    // here; otherwise lists would go on showing the other one.
    m_userData.publish(itemId, nlohmann::json{{"Rating", nullptr}, {"Likes", nullptr}});
}

QCoro::Task<void> ItemMutationRepository::addToCollection(QString collectionId, QStringList itemIds)
{
    ensureLive();
    co_await m_client->itemsApi().addToCollection(collectionId, itemIds);
}

// An empty result is not a failed request: the server accepted it, but its answer held no usable
// id.
QCoro::Task<std::optional<QString>> ItemMutationRepository::createCollection(QString name)
{
    ensureLive();
    const nlohmann::json answer = co_await m_client->itemsApi().createCollection(name);
    co_return item_lists::collectionIdFromCreateAnswer(answer);
}

QCoro::Task<void> ItemMutationRepository::refreshMetadata(QString itemId)
{
    ensureLive();
    // A server without administration interfaces refuses before any request.
    co_await m_client->adminItemsApi().refreshItem(itemId);
}

// Checked only when a change starts; a request already under way when dispose is called runs on.
// Inside the coroutines the exception reaches the caller when the task is awaited.
void ItemMutationRepository::ensureLive() const
{
    if (m_disposed)
        throw StateError("The session of this repository has ended");
}

} // namespace tarvo
