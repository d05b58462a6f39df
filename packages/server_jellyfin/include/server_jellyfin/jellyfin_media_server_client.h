#pragma once

#include "server_core/media_server_client.h"
#include "server_core/server_client_core.h"

#include <memory>

namespace tarvo {

class HttpClient;

// The client of one Jellyfin server: authorization scheme "MediaBrowser",
// connect timeout 8 s, receive timeout 30 s. Constructing it sends nothing.
class JellyfinMediaServerClient : public MediaServerClient {
public:
    static constexpr Milliseconds kReceiveTimeout{30000};

    // pinnedCertificateSha256: the one self-signed certificate the user
    // confirmed for this server (hex SHA-256), accepted for its host only.
    JellyfinMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256 = {});
    ~JellyfinMediaServerClient() override;

    QString baseUrl() const override;
    ServerType serverType() const override { return ServerType::jellyfin; }
    const DeviceInfo &deviceInfo() const override;
    std::optional<QString> accessToken() const override;
    void setAccessToken(std::optional<QString> token) override;
    std::optional<QString> userId() const override;
    void setUserId(std::optional<QString> userId) override;

    AuthApi &authApi() override;
    ItemsApi &itemsApi() override;
    PlaybackApi &playbackApi() override;
    ImageApi &imageApi() override;
    TrickplayApi *trickplayApi() override { return nullptr; }
    SessionApi &sessionApi() override;
    SystemApi &systemApi() override;
    UserLibraryApi &userLibraryApi() override;
    UserViewsApi &userViewsApi() override;
    LiveTvApi &liveTvApi() override;
    InstantMixApi &instantMixApi() override;
    DisplayPreferencesApi &displayPreferencesApi() override;
    UsersApi &usersApi() override;
    ClientLogApi &clientLogApi() override;
    SyncPlayApi *syncPlayApi() override;
    GamesApi &gamesApi() override;
    AdminSystemApi &adminSystemApi() override;
    AdminUsersApi &adminUsersApi() override;
    AdminLibraryApi &adminLibraryApi() override;
    AdminItemsApi &adminItemsApi() override;
    AdminEnvironmentApi &adminEnvironmentApi() override;
    AdminTasksApi &adminTasksApi() override;
    AdminPluginsApi &adminPluginsApi() override;
    AdminDevicesApi &adminDevicesApi() override;
    AdminApiKeysApi &adminApiKeysApi() override;
    AdminBackupApi &adminBackupApi() override;
    AdminLiveTvApi &adminLiveTvApi() override;

    void dispose() override;

    // The transport, for components that make their own requests to this server.
    HttpClient &http();
    const std::shared_ptr<HttpClient> &httpShared() const;
    ServerClientCore &core() { return m_core; }

private:
    struct Slots;
    ServerClientCore m_core;
    std::unique_ptr<Slots> m_slots;
};

} // namespace tarvo
