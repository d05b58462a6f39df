#pragma once

// What an item page asks of playback and of the signed-in session, over the
// objects the composition root makes once at start-up: the playback
// manager's streams and queue, the tracks and direct-play verdict a start
// would have, and the session's theme music, clients, user and actions.

#include "ui/screens/detail/item_detail_screen_model.h"

#include <memory>

namespace tarvo {

class DeviceProfileSource;
class ItemUserActions;
class PlaybackManager;
class SeerrPreferences;
class ServerClientDirectory;
class ThemeMusicSession;
class UserPreferences;
class UserRepository;

// The playback manager's streams and queue.
class ManagerDetailPlayback final : public DetailPlayback {
public:
    explicit ManagerDetailPlayback(std::shared_ptr<PlaybackManager> manager);

    std::optional<MediaStreamList> playingStreams(const QString &itemId) override;
    void markStreamsOutdated(const QString &itemId) override;
    void playNext(const AggregatedItem &item) override;
    void addToQueue(const AggregatedItem &item) override;

private:
    std::shared_ptr<PlaybackManager> m_manager;
};

// The tracks the manager would pick, and the direct-play verdict of the
// item's server for this device's profile.
class ManagerDetailPlayForecast final : public DetailPlayForecast {
public:
    struct Parts {
        std::shared_ptr<PlaybackManager> manager;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<DeviceProfileSource> profiles;
        std::shared_ptr<DirectPlayFailureResolver> resolver;
        std::shared_ptr<ServerClientDirectory> clients;
    };
    explicit ManagerDetailPlayForecast(Parts parts);

    DetailTrackChoice highlightedTracks(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                                        std::optional<int> audio, std::optional<int> subtitle) override;
    QCoro::Task<DirectPlayVerdict> directPlayVerdict(AggregatedItem item, DirectPlayKey key) override;

private:
    Parts m_parts;
};

// The signed-in session's services: the theme music through the session's
// holder, the rest made once for the run.
class SignedInDetailSession final : public DetailSession {
public:
    struct Parts {
        std::shared_ptr<ThemeMusicSession> music;
        std::shared_ptr<ServerClientDirectory> clients;
        std::shared_ptr<UserRepository> users;
        // The same actions as a card's menu: a track's favourite goes to the active server.
        std::shared_ptr<ItemUserActions> userActions;
        std::shared_ptr<SeerrPreferences> seerrPreferences;
    };
    explicit SignedInDetailSession(Parts parts);

    std::shared_ptr<ThemeMusicService> themeMusic() override;
    std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) override;
    std::optional<DetailUserRights> currentUser() override;
    QString seerrLabel() override;
    QCoro::Task<void> setFavorite(QString itemId, bool favorite) override;

private:
    Parts m_parts;
};

} // namespace tarvo
