#include "server_jellyfin/jellyfin_media_server_client.h"

#include "api/jellyfin_admin_apis.h"
#include "api/jellyfin_apis.h"
#include "api/jellyfin_syncplay_api.h"

#include "server_core/api/quorvane_games_api.h"

#include "server_core/http_client.h"

namespace tarvo {

// One slot per sub-interface, filled on first use.
struct JellyfinMediaServerClient::Slots {
    std::unique_ptr<JellyfinAuthApi> auth;
    std::unique_ptr<JellyfinItemsApi> items;
    std::unique_ptr<BasicPlaybackApi> playback;
    std::unique_ptr<JellyfinImageApi> image;
    std::unique_ptr<BasicSessionApi> session;
    std::unique_ptr<JellyfinSystemApi> system;
    std::unique_ptr<JellyfinUserLibraryApi> userLibrary;
    std::unique_ptr<JellyfinUserViewsApi> userViews;
    std::unique_ptr<JellyfinLiveTvApi> liveTv;
    std::unique_ptr<JellyfinInstantMixApi> instantMix;
    std::unique_ptr<JellyfinDisplayPreferencesApi> displayPreferences;
    std::unique_ptr<JellyfinUsersApi> users;
    std::unique_ptr<BasicClientLogApi> clientLog;
    std::unique_ptr<JellyfinSyncPlayApi> syncPlay;
    std::unique_ptr<QuorvaneGamesApi> games;
    std::unique_ptr<JellyfinAdminSystemApi> adminSystem;
    std::unique_ptr<JellyfinAdminUsersApi> adminUsers;
    std::unique_ptr<JellyfinAdminLibraryApi> adminLibrary;
    std::unique_ptr<JellyfinAdminItemsApi> adminItems;
    std::unique_ptr<JellyfinAdminEnvironmentApi> adminEnvironment;
    std::unique_ptr<JellyfinAdminTasksApi> adminTasks;
    std::unique_ptr<JellyfinAdminPluginsApi> adminPlugins;
    std::unique_ptr<JellyfinAdminDevicesApi> adminDevices;
    std::unique_ptr<JellyfinAdminApiKeysApi> adminApiKeys;
    std::unique_ptr<JellyfinAdminBackupApi> adminBackup;
    std::unique_ptr<JellyfinAdminLiveTvApi> adminLiveTv;
};

namespace {
template <typename T, typename Make>
T &lazy(std::unique_ptr<T> &slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}
} // namespace

JellyfinMediaServerClient::JellyfinMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256)
    : m_core(ServerType::jellyfin, std::move(baseUrl), std::move(deviceInfo), kReceiveTimeout, std::move(pinnedCertificateSha256))
    , m_slots(std::make_unique<Slots>())
{
}

JellyfinMediaServerClient::~JellyfinMediaServerClient() = default;

QString JellyfinMediaServerClient::baseUrl() const { return m_core.state()->baseUrl; }
const DeviceInfo &JellyfinMediaServerClient::deviceInfo() const { return m_core.state()->deviceInfo; }
std::optional<QString> JellyfinMediaServerClient::accessToken() const { return m_core.state()->accessToken; }
void JellyfinMediaServerClient::setAccessToken(std::optional<QString> token) { m_core.state()->accessToken = std::move(token); }
std::optional<QString> JellyfinMediaServerClient::userId() const { return m_core.state()->userId; }
void JellyfinMediaServerClient::setUserId(std::optional<QString> userId) { m_core.state()->userId = std::move(userId); }
HttpClient &JellyfinMediaServerClient::http() { return m_core.http(); }
const std::shared_ptr<HttpClient> &JellyfinMediaServerClient::httpShared() const { return m_core.httpShared(); }
void JellyfinMediaServerClient::dispose() { m_core.dispose(); }

AuthApi &JellyfinMediaServerClient::authApi()
{
    return lazy(m_slots->auth, [&] { return std::make_unique<JellyfinAuthApi>(m_core.httpShared()); });
}

ItemsApi &JellyfinMediaServerClient::itemsApi()
{
    return lazy(m_slots->items, [&] { return std::make_unique<JellyfinItemsApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

PlaybackApi &JellyfinMediaServerClient::playbackApi()
{
    return lazy(m_slots->playback, [&] {
        // The base URL text as it is now; it never changes.
        const QString base = baseUrl();
        return std::make_unique<BasicPlaybackApi>(m_core.httpShared(), [base] { return base; }, ServerType::jellyfin);
    });
}

ImageApi &JellyfinMediaServerClient::imageApi()
{
    return lazy(m_slots->image, [&] { return std::make_unique<JellyfinImageApi>(baseUrl()); });
}

SessionApi &JellyfinMediaServerClient::sessionApi()
{
    return lazy(m_slots->session, [&] { return std::make_unique<BasicSessionApi>(m_core.httpShared(), ServerType::jellyfin); });
}

SystemApi &JellyfinMediaServerClient::systemApi()
{
    return lazy(m_slots->system, [&] { return std::make_unique<JellyfinSystemApi>(m_core.httpShared()); });
}

UserLibraryApi &JellyfinMediaServerClient::userLibraryApi()
{
    return lazy(m_slots->userLibrary, [&] { return std::make_unique<JellyfinUserLibraryApi>(m_core.httpShared()); });
}

UserViewsApi &JellyfinMediaServerClient::userViewsApi()
{
    return lazy(m_slots->userViews, [&] { return std::make_unique<JellyfinUserViewsApi>(m_core.httpShared()); });
}

LiveTvApi &JellyfinMediaServerClient::liveTvApi()
{
    return lazy(m_slots->liveTv, [&] { return std::make_unique<JellyfinLiveTvApi>(m_core.httpShared()); });
}

InstantMixApi &JellyfinMediaServerClient::instantMixApi()
{
    return lazy(m_slots->instantMix, [&] { return std::make_unique<JellyfinInstantMixApi>(m_core.httpShared()); });
}

DisplayPreferencesApi &JellyfinMediaServerClient::displayPreferencesApi()
{
    return lazy(m_slots->displayPreferences, [&] { return std::make_unique<JellyfinDisplayPreferencesApi>(m_core.httpShared()); });
}

UsersApi &JellyfinMediaServerClient::usersApi()
{
    return lazy(m_slots->users, [&] { return std::make_unique<JellyfinUsersApi>(m_core.httpShared()); });
}

ClientLogApi &JellyfinMediaServerClient::clientLogApi()
{
    return lazy(m_slots->clientLog, [&] {
        return std::make_unique<BasicClientLogApi>(m_core.httpShared(), QStringLiteral("/ClientLog/Document"), "text/plain");
    });
}

SyncPlayApi *JellyfinMediaServerClient::syncPlayApi()
{
    return &lazy(m_slots->syncPlay, [&] { return std::make_unique<JellyfinSyncPlayApi>(m_core.httpShared()); });
}

GamesApi &JellyfinMediaServerClient::gamesApi()
{
    return lazy(m_slots->games, [&] {
        return std::make_unique<QuorvaneGamesApi>(m_core.httpShared(), m_core.baseUrlSupplier(), m_core.tokenSupplier(),
                                                  ServerType::jellyfin);
    });
}

AdminSystemApi &JellyfinMediaServerClient::adminSystemApi()
{
    return lazy(m_slots->adminSystem, [&] { return std::make_unique<JellyfinAdminSystemApi>(m_core.httpShared()); });
}

AdminUsersApi &JellyfinMediaServerClient::adminUsersApi()
{
    return lazy(m_slots->adminUsers, [&] { return std::make_unique<JellyfinAdminUsersApi>(m_core.httpShared()); });
}

AdminLibraryApi &JellyfinMediaServerClient::adminLibraryApi()
{
    return lazy(m_slots->adminLibrary, [&] { return std::make_unique<JellyfinAdminLibraryApi>(m_core.httpShared()); });
}

AdminItemsApi &JellyfinMediaServerClient::adminItemsApi()
{
    return lazy(m_slots->adminItems, [&] { return std::make_unique<JellyfinAdminItemsApi>(m_core.httpShared()); });
}

AdminEnvironmentApi &JellyfinMediaServerClient::adminEnvironmentApi()
{
    return lazy(m_slots->adminEnvironment, [&] { return std::make_unique<JellyfinAdminEnvironmentApi>(m_core.httpShared()); });
}

AdminTasksApi &JellyfinMediaServerClient::adminTasksApi()
{
    return lazy(m_slots->adminTasks, [&] { return std::make_unique<JellyfinAdminTasksApi>(m_core.httpShared()); });
}

AdminPluginsApi &JellyfinMediaServerClient::adminPluginsApi()
{
    return lazy(m_slots->adminPlugins, [&] { return std::make_unique<JellyfinAdminPluginsApi>(m_core.httpShared()); });
}

AdminDevicesApi &JellyfinMediaServerClient::adminDevicesApi()
{
    return lazy(m_slots->adminDevices, [&] { return std::make_unique<JellyfinAdminDevicesApi>(m_core.httpShared()); });
}

AdminApiKeysApi &JellyfinMediaServerClient::adminApiKeysApi()
{
    return lazy(m_slots->adminApiKeys, [&] { return std::make_unique<JellyfinAdminApiKeysApi>(m_core.httpShared()); });
}

AdminBackupApi &JellyfinMediaServerClient::adminBackupApi()
{
    return lazy(m_slots->adminBackup, [&] { return std::make_unique<JellyfinAdminBackupApi>(m_core.httpShared()); });
}

AdminLiveTvApi &JellyfinMediaServerClient::adminLiveTvApi()
{
    return lazy(m_slots->adminLiveTv, [&] { return std::make_unique<JellyfinAdminLiveTvApi>(m_core.httpShared()); });
}

} // namespace tarvo
