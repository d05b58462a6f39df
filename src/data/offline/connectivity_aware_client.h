#pragma once

// A server client that answers from the downloads while the server cannot be
// reached: on every read of the item, image, user-view, user-library, user
// and display-preference interfaces it asks the offline test afresh and hands
// out either the wrapped client's interface or its offline substitute;
// trickplay is withheld offline; everything else always reaches the wrapped
// client. Online or offline is never stored. A request of the wrapped client
// that goes unanswered is told to the `unanswered` hook, so that the offline
// test can change before the next read.

#include "data/catalogue/parental_filter.h"

#include <server_core/media_server_client.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class ConnectivityService;
class OfflineCatalog;
class OfflineImageApi;
class OfflineItemsApi;
class OfflineRepository;
class OfflineUserLibraryApi;
class OfflineUserViewsApi;
class PendingRatingStore;

// The one offline test: false in the TV layout (it never switches) and with
// no connectivity service; otherwise true unless the network is up and the
// active server reachable.
bool shouldUseOfflineCatalog(const ConnectivityService *connectivity);
// The same test where the server is needed now: a server that counted as
// away is checked once more first (for at most `limit`), so that one just
// back is used at once rather than after the service's next periodic check.
QCoro::Task<bool> shouldUseOfflineCatalogNow(std::shared_ptr<ConnectivityService> connectivity,
                                             std::chrono::milliseconds limit);

class ConnectivityAwareMediaServerClient final : public MediaServerClient {
public:
    struct Parts {
        std::shared_ptr<OfflineCatalog> catalog;
        std::shared_ptr<OfflineRepository> repository;
        std::shared_ptr<PendingRatingStore> ratings;
        // The offline store's image folder.
        std::function<QString()> imageFolder;
        ParentalFilterSource parentalFilter;
        // Asked on every member read.
        std::function<bool()> useOffline;
        // Told, with the server's address, of every request to it that timed
        // out or found no connection (none: nobody is told).
        std::function<void(const QString &baseUrl)> unanswered;
    };
    ConnectivityAwareMediaServerClient(std::shared_ptr<MediaServerClient> inner, Parts parts);
    ~ConnectivityAwareMediaServerClient() override;

    MediaServerClient &inner() const { return *m_inner; }
    const std::shared_ptr<MediaServerClient> &innerClient() const { return m_inner; }
    bool offline() const { return m_parts.useOffline && m_parts.useOffline(); }

    QString baseUrl() const override { return m_inner->baseUrl(); }
    ServerType serverType() const override { return m_inner->serverType(); }
    const ServerCapabilities &capabilities() const override { return m_inner->capabilities(); }
    const DeviceInfo &deviceInfo() const override { return m_inner->deviceInfo(); }
    std::optional<QString> accessToken() const override { return m_inner->accessToken(); }
    void setAccessToken(std::optional<QString> token) override { m_inner->setAccessToken(std::move(token)); }
    std::optional<QString> userId() const override { return m_inner->userId(); }
    void setUserId(std::optional<QString> userId) override { m_inner->setUserId(std::move(userId)); }

    ItemsApi &itemsApi() override;
    ImageApi &imageApi() override;
    UserLibraryApi &userLibraryApi() override;
    UserViewsApi &userViewsApi() override;
    UsersApi &usersApi() override;
    DisplayPreferencesApi &displayPreferencesApi() override;
    TrickplayApi *trickplayApi() override;

    AuthApi &authApi() override { return m_inner->authApi(); }
    PlaybackApi &playbackApi() override { return m_inner->playbackApi(); }
    SessionApi &sessionApi() override { return m_inner->sessionApi(); }
    SystemApi &systemApi() override { return m_inner->systemApi(); }
    LiveTvApi &liveTvApi() override { return m_inner->liveTvApi(); }
    InstantMixApi &instantMixApi() override { return m_inner->instantMixApi(); }
    ClientLogApi &clientLogApi() override { return m_inner->clientLogApi(); }
    SyncPlayApi *syncPlayApi() override { return m_inner->syncPlayApi(); }
    GamesApi &gamesApi() override { return m_inner->gamesApi(); }
    AdminSystemApi &adminSystemApi() override { return m_inner->adminSystemApi(); }
    AdminUsersApi &adminUsersApi() override { return m_inner->adminUsersApi(); }
    AdminLibraryApi &adminLibraryApi() override { return m_inner->adminLibraryApi(); }
    AdminItemsApi &adminItemsApi() override { return m_inner->adminItemsApi(); }
    AdminEnvironmentApi &adminEnvironmentApi() override { return m_inner->adminEnvironmentApi(); }
    AdminTasksApi &adminTasksApi() override { return m_inner->adminTasksApi(); }
    AdminPluginsApi &adminPluginsApi() override { return m_inner->adminPluginsApi(); }
    AdminDevicesApi &adminDevicesApi() override { return m_inner->adminDevicesApi(); }
    AdminApiKeysApi &adminApiKeysApi() override { return m_inner->adminApiKeysApi(); }
    AdminBackupApi &adminBackupApi() override { return m_inner->adminBackupApi(); }
    AdminLiveTvApi &adminLiveTvApi() override { return m_inner->adminLiveTvApi(); }

    void dispose() override { m_inner->dispose(); }

private:
    std::shared_ptr<MediaServerClient> m_inner;
    Parts m_parts;
    std::unique_ptr<OfflineItemsApi> m_items;
    std::unique_ptr<OfflineImageApi> m_images;
    std::unique_ptr<OfflineUserViewsApi> m_views;
    std::unique_ptr<OfflineUserLibraryApi> m_library;
};

} // namespace tarvo
