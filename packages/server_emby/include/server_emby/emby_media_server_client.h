#pragma once

#include "server_core/media_server_client.h"
#include "server_core/server_client_core.h"

#include <memory>

namespace tarvo {

class HttpClient;

// The client of one Emby server: authorization scheme "Emby",
// connect timeout 8 s, receive timeout 180 s. Constructing it sends nothing.
class EmbyMediaServerClient : public MediaServerClient {
public:
    static constexpr Milliseconds kReceiveTimeout{180000};

    // pinnedCertificateSha256: the one self-signed certificate the user
    // confirmed for this server (hex SHA-256), accepted for its host only.
    EmbyMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256 = {});
    ~EmbyMediaServerClient() override;

    QString baseUrl() const override;
    ServerType serverType() const override { return ServerType::emby; }
    const DeviceInfo &deviceInfo() const override;
    std::optional<QString> accessToken() const override;
    void setAccessToken(std::optional<QString> token) override;
    std::optional<QString> userId() const override;
    void setUserId(std::optional<QString> userId) override;

    AuthApi &authApi() override;
    ItemsApi &itemsApi() override;
    PlaybackApi &playbackApi() override;
    ImageApi &imageApi() override;
    TrickplayApi *trickplayApi() override;
    SessionApi &sessionApi() override;
    SystemApi &systemApi() override;
    UserLibraryApi &userLibraryApi() override;
    UserViewsApi &userViewsApi() override;
    LiveTvApi &liveTvApi() override;
    InstantMixApi &instantMixApi() override;
    DisplayPreferencesApi &displayPreferencesApi() override;
    UsersApi &usersApi() override;
    ClientLogApi &clientLogApi() override;
    SyncPlayApi *syncPlayApi() override { return nullptr; }
    GamesApi &gamesApi() override;
    // Each throws UnsupportedOperationError("Admin not supported on Emby yet").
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
    // Expires with the client; the links between sub-interfaces check it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tarvo
