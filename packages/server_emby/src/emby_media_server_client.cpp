#include "server_emby/emby_media_server_client.h"

#include "api/emby_apis.h"

#include "server_core/api/quorvane_games_api.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"

namespace tarvo {

// One slot per sub-interface, filled on first use.
struct EmbyMediaServerClient::Slots {
    std::unique_ptr<EmbyAuthApi> auth;
    std::unique_ptr<EmbyItemsApi> items;
    std::unique_ptr<BasicPlaybackApi> playback;
    std::unique_ptr<EmbyImageApi> image;
    std::unique_ptr<EmbyTrickplayApi> trickplay;
    std::unique_ptr<BasicSessionApi> session;
    std::unique_ptr<EmbySystemApi> system;
    std::unique_ptr<EmbyUserLibraryApi> userLibrary;
    std::unique_ptr<EmbyUserViewsApi> userViews;
    std::unique_ptr<EmbyLiveTvApi> liveTv;
    std::unique_ptr<EmbyInstantMixApi> instantMix;
    std::unique_ptr<EmbyDisplayPreferencesApi> displayPreferences;
    std::unique_ptr<EmbyUsersApi> users;
    std::unique_ptr<BasicClientLogApi> clientLog;
    std::unique_ptr<QuorvaneGamesApi> games;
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

EmbyMediaServerClient::EmbyMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256)
    : m_core(ServerType::emby, std::move(baseUrl), std::move(deviceInfo), kReceiveTimeout, std::move(pinnedCertificateSha256))
    , m_slots(std::make_unique<Slots>())
{
}

EmbyMediaServerClient::~EmbyMediaServerClient() = default;

QString EmbyMediaServerClient::baseUrl() const { return m_core.state()->baseUrl; }
const DeviceInfo &EmbyMediaServerClient::deviceInfo() const { return m_core.state()->deviceInfo; }
std::optional<QString> EmbyMediaServerClient::accessToken() const { return m_core.state()->accessToken; }
void EmbyMediaServerClient::setAccessToken(std::optional<QString> token) { m_core.state()->accessToken = std::move(token); }
std::optional<QString> EmbyMediaServerClient::userId() const { return m_core.state()->userId; }
void EmbyMediaServerClient::setUserId(std::optional<QString> userId) { m_core.state()->userId = std::move(userId); }
HttpClient &EmbyMediaServerClient::http() { return m_core.http(); }
const std::shared_ptr<HttpClient> &EmbyMediaServerClient::httpShared() const { return m_core.httpShared(); }
void EmbyMediaServerClient::dispose() { m_core.dispose(); }

AuthApi &EmbyMediaServerClient::authApi()
{
    return lazy(m_slots->auth, [&] { return std::make_unique<EmbyAuthApi>(m_core.httpShared()); });
}

ItemsApi &EmbyMediaServerClient::itemsApi()
{
    return lazy(m_slots->items, [&] { return std::make_unique<EmbyItemsApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

PlaybackApi &EmbyMediaServerClient::playbackApi()
{
    return lazy(m_slots->playback, [&] {
        return std::make_unique<BasicPlaybackApi>(m_core.httpShared(), m_core.baseUrlSupplier(), ServerType::emby);
    });
}

ImageApi &EmbyMediaServerClient::imageApi()
{
    return lazy(m_slots->image, [&] { return std::make_unique<EmbyImageApi>(m_core.baseUrlSupplier(), m_core.tokenSupplier()); });
}

TrickplayApi *EmbyMediaServerClient::trickplayApi()
{
    return &lazy(m_slots->trickplay, [&] {
        return std::make_unique<EmbyTrickplayApi>(m_core.httpShared(), m_core.baseUrlSupplier(), m_core.tokenSupplier());
    });
}

SessionApi &EmbyMediaServerClient::sessionApi()
{
    return lazy(m_slots->session, [&] { return std::make_unique<BasicSessionApi>(m_core.httpShared(), ServerType::emby); });
}

SystemApi &EmbyMediaServerClient::systemApi()
{
    return lazy(m_slots->system, [&] { return std::make_unique<EmbySystemApi>(m_core.httpShared()); });
}

UserLibraryApi &EmbyMediaServerClient::userLibraryApi()
{
    return lazy(m_slots->userLibrary, [&] { return std::make_unique<EmbyUserLibraryApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

UserViewsApi &EmbyMediaServerClient::userViewsApi()
{
    return lazy(m_slots->userViews, [&] {
        std::weak_ptr<int> alive = m_alive;
        auto users = [this, alive]() -> UsersApi & {
            if (alive.expired())
                throw StateError("The server client was disposed");
            return usersApi();
        };
        return std::make_unique<EmbyUserViewsApi>(m_core.httpShared(), m_core.userIdSupplier(), users);
    });
}

LiveTvApi &EmbyMediaServerClient::liveTvApi()
{
    return lazy(m_slots->liveTv, [&] { return std::make_unique<EmbyLiveTvApi>(m_core.httpShared()); });
}

InstantMixApi &EmbyMediaServerClient::instantMixApi()
{
    return lazy(m_slots->instantMix, [&] { return std::make_unique<EmbyInstantMixApi>(m_core.httpShared()); });
}

DisplayPreferencesApi &EmbyMediaServerClient::displayPreferencesApi()
{
    return lazy(m_slots->displayPreferences, [&] { return std::make_unique<EmbyDisplayPreferencesApi>(m_core.httpShared()); });
}

UsersApi &EmbyMediaServerClient::usersApi()
{
    return lazy(m_slots->users, [&] {
        std::weak_ptr<int> alive = m_alive;
        auto changed = [this, alive]() {
            if (!alive.expired())
                static_cast<EmbyUserViewsApi &>(userViewsApi()).invalidateCache();
        };
        return std::make_unique<EmbyUsersApi>(m_core.httpShared(), m_core.userIdSupplier(), changed);
    });
}

ClientLogApi &EmbyMediaServerClient::clientLogApi()
{
    return lazy(m_slots->clientLog, [&] {
        return std::make_unique<BasicClientLogApi>(m_core.httpShared(), QStringLiteral("/Velkora/ClientLog/Document"),
                                                   "text/plain; charset=utf-8");
    });
}

GamesApi &EmbyMediaServerClient::gamesApi()
{
    return lazy(m_slots->games, [&] {
        return std::make_unique<QuorvaneGamesApi>(m_core.httpShared(), m_core.baseUrlSupplier(), m_core.tokenSupplier(),
                                                  ServerType::emby);
    });
}

namespace {
[[noreturn]] void adminNotSupported() { throw UnsupportedOperationError(kAdminNotSupported); }
} // namespace

AdminSystemApi &EmbyMediaServerClient::adminSystemApi() { adminNotSupported(); }
AdminUsersApi &EmbyMediaServerClient::adminUsersApi() { adminNotSupported(); }
AdminLibraryApi &EmbyMediaServerClient::adminLibraryApi() { adminNotSupported(); }
AdminItemsApi &EmbyMediaServerClient::adminItemsApi() { adminNotSupported(); }
AdminEnvironmentApi &EmbyMediaServerClient::adminEnvironmentApi() { adminNotSupported(); }
AdminTasksApi &EmbyMediaServerClient::adminTasksApi() { adminNotSupported(); }
AdminPluginsApi &EmbyMediaServerClient::adminPluginsApi() { adminNotSupported(); }
AdminDevicesApi &EmbyMediaServerClient::adminDevicesApi() { adminNotSupported(); }
AdminApiKeysApi &EmbyMediaServerClient::adminApiKeysApi() { adminNotSupported(); }
AdminBackupApi &EmbyMediaServerClient::adminBackupApi() { adminNotSupported(); }
AdminLiveTvApi &EmbyMediaServerClient::adminLiveTvApi() { adminNotSupported(); }

} // namespace tarvo
