#pragma once

#include "server_core/server_client_base.h"

#include <memory>

namespace tarvo {

// The client of one Jellyfin server: authorization scheme "MediaBrowser",
// connect timeout 8 s, receive timeout 30 s. Constructing it sends nothing.
class JellyfinMediaServerClient : public ServerClientBase {
public:
    static constexpr Milliseconds kReceiveTimeout{30000};

    // pinnedCertificateSha256: the one self-signed certificate the user
    // confirmed for this server (hex SHA-256), accepted for its host only.
    JellyfinMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256 = {});
    ~JellyfinMediaServerClient() override;

    const ServerCapabilities &capabilities() const override;
    AuthApi &authApi() override;
    ItemsApi &itemsApi() override;
    ImageApi &imageApi() override;
    TrickplayApi *trickplayApi() override { return nullptr; }
    UserLibraryApi &userLibraryApi() override;
    UserViewsApi &userViewsApi() override;
    DisplayPreferencesApi &displayPreferencesApi() override;
    UsersApi &usersApi() override;
    SyncPlayApi *syncPlayApi() override;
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

private:
    struct Slots;
    std::unique_ptr<Slots> m_slots;
};

} // namespace tarvo
