#pragma once

#include "server_core/server_capabilities.h"
#include "server_core/server_type.h"

#include <QString>

#include <optional>

namespace tarvo {

struct DeviceInfo;
class AdminApiKeysApi;
class AdminBackupApi;
class AdminDevicesApi;
class AdminEnvironmentApi;
class AdminItemsApi;
class AdminLibraryApi;
class AdminLiveTvApi;
class AdminPluginsApi;
class AdminSystemApi;
class AdminTasksApi;
class AdminUsersApi;
class AuthApi;
class ClientLogApi;
class DisplayPreferencesApi;
class GamesApi;
class ImageApi;
class InstantMixApi;
class ItemsApi;
class LiveTvApi;
class PlaybackApi;
class SessionApi;
class SyncPlayApi;
class SystemApi;
class TrickplayApi;
class UserLibraryApi;
class UserViewsApi;
class UsersApi;

inline constexpr const char *kUserIdNotConfigured = "userId not configured";
inline constexpr const char *kAdminNotSupported = "Admin not supported on Emby yet";

// One client per signed-in server. Sub-interfaces are created on first use and
// live as long as the client; they read the token and user id at call time, so
// a sign-in after they were created applies to their next request. Lives on
// the UI thread.
class MediaServerClient {
public:
    virtual ~MediaServerClient() = default;

    virtual QString baseUrl() const = 0;
    virtual ServerType serverType() const = 0;
    // What this server can do; ask this rather than the kind.
    virtual const ServerCapabilities &capabilities() const = 0;
    virtual const DeviceInfo &deviceInfo() const = 0;
    virtual std::optional<QString> accessToken() const = 0;
    virtual void setAccessToken(std::optional<QString> token) = 0;
    virtual std::optional<QString> userId() const = 0;
    virtual void setUserId(std::optional<QString> userId) = 0;

    virtual AuthApi &authApi() = 0;
    virtual ItemsApi &itemsApi() = 0;
    virtual PlaybackApi &playbackApi() = 0;
    virtual ImageApi &imageApi() = 0;
    // Emby only; nothing on Jellyfin.
    virtual TrickplayApi *trickplayApi() = 0;
    virtual SessionApi &sessionApi() = 0;
    virtual SystemApi &systemApi() = 0;
    virtual UserLibraryApi &userLibraryApi() = 0;
    virtual UserViewsApi &userViewsApi() = 0;
    virtual LiveTvApi &liveTvApi() = 0;
    virtual InstantMixApi &instantMixApi() = 0;
    virtual DisplayPreferencesApi &displayPreferencesApi() = 0;
    virtual UsersApi &usersApi() = 0;
    virtual ClientLogApi &clientLogApi() = 0;
    // Jellyfin only; nothing on Emby.
    virtual SyncPlayApi *syncPlayApi() = 0;
    // The companion plugin's games library.
    virtual GamesApi &gamesApi() = 0;

    // Administration: Jellyfin only. On Emby each getter throws
    // UnsupportedOperationError(kAdminNotSupported) before any request.
    virtual AdminSystemApi &adminSystemApi() = 0;
    virtual AdminUsersApi &adminUsersApi() = 0;
    virtual AdminLibraryApi &adminLibraryApi() = 0;
    virtual AdminItemsApi &adminItemsApi() = 0;
    virtual AdminEnvironmentApi &adminEnvironmentApi() = 0;
    virtual AdminTasksApi &adminTasksApi() = 0;
    virtual AdminPluginsApi &adminPluginsApi() = 0;
    virtual AdminDevicesApi &adminDevicesApi() = 0;
    virtual AdminApiKeysApi &adminApiKeysApi() = 0;
    virtual AdminBackupApi &adminBackupApi() = 0;
    virtual AdminLiveTvApi &adminLiveTvApi() = 0;

    // Closes the transport: requests in flight end, new ones fail.
    virtual void dispose() = 0;
};

// The "Authorization" header value of this client's requests, with its
// token when it has one: never log it.
QString authorizationHeaderOf(const MediaServerClient &client);

} // namespace tarvo
