#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class UserDataSync;
class UserPreferences;

// The user's changes to one item on one server. After the server accepted a
// user-data change it is published at once through the user-data cache (and,
// for favourites, announced as a member-list change). Failures reach the caller
// before anything is published.
class ItemMutationRepository {
public:
    // userData: where every change is published for the lists showing the item.
    // preferences: where remembered track choices live (none kept when null).
    ItemMutationRepository(std::shared_ptr<MediaServerClient> client, UserDataSync &userData,
                           UserPreferences *preferences = nullptr);

    QCoro::Task<void> setFavorite(QString itemId, bool favorite);
    QCoro::Task<void> setPlayed(QString itemId, bool played);
    QCoro::Task<void> setRating(QString itemId, bool likes);
    QCoro::Task<void> setNumericRating(QString itemId, double rating);
    QCoro::Task<void> clearRating(QString itemId);
    QCoro::Task<void> addToCollection(QString collectionId, QStringList itemIds);
    // The new collection's id, when the server's answer names it.
    QCoro::Task<std::optional<QString>> createCollection(QString name);
    // Default metadata and image refresh through the server's administration
    // interface; where it has none (Emby) UnsupportedOperationError
    // "Admin not supported on Emby yet" before any request.
    QCoro::Task<void> refreshMetadata(QString itemId);

    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }
    // After a session switch: every further change fails with StateError
    // before anything is sent, so nothing is written with the old session.
    void dispose() { m_disposed = true; }

private:
    UserPreferences *preferences() const;
    void ensureLive() const;

    std::shared_ptr<MediaServerClient> m_client;
    UserDataSync &m_userData;
    UserPreferences *m_preferences;
    bool m_disposed = false;
};

} // namespace tarvo
