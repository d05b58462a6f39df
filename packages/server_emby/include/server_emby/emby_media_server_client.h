#pragma once

#include "server_core/server_client_base.h"

#include <async_support/flow_guard.h>

#include <memory>

namespace tarvo {

// The client of one Emby server: authorization scheme "Emby",
// connect timeout 8 s, receive timeout 180 s. Constructing it sends nothing.
class EmbyMediaServerClient : public ServerClientBase {
public:
    static constexpr Milliseconds kReceiveTimeout{180000};

    // pinnedCertificateSha256: the one self-signed certificate the user
    // confirmed for this server (hex SHA-256), accepted for its host only.
    EmbyMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256 = {});
    ~EmbyMediaServerClient() override;

    const ServerCapabilities &capabilities() const override;
    AuthApi &authApi() override;
    ItemsApi &itemsApi() override;
    ImageApi &imageApi() override;
    TrickplayApi *trickplayApi() override;
    UserLibraryApi &userLibraryApi() override;
    UserViewsApi &userViewsApi() override;
    DisplayPreferencesApi &displayPreferencesApi() override;
    UsersApi &usersApi() override;
    SyncPlayApi *syncPlayApi() override { return nullptr; }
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

private:
    struct Slots;
    std::unique_ptr<Slots> m_slots;
    // Ends with the client; the links between sub-interfaces check it.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
