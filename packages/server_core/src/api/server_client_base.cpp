/*
 * Gives one media server client its API objects, which work over a single HTTP client and one
 * state block held by m_core. Simple getters and setters read and write that state directly, while
 * the API accessors hand lazy() a slot in m_shared together with a builder for it. Values that can
 * change later, such as the access token, go to the API objects as suppliers that read the shared
 * state at call time.
 */
#include "server_core/server_client_base.h"

#include "server_core/api/quorvane_games_api.h"
#include "server_core/common_apis.h"

namespace tarvo {

// Owns the concrete API objects, one slot for each accessor below; an empty slot means that API
// has not been built yet.
struct ServerClientBase::SharedSlots {
    std::unique_ptr<BasicPlaybackApi> playback;
    std::unique_ptr<BasicSessionApi> session;
    std::unique_ptr<BasicSystemApi> system;
    std::unique_ptr<BasicLiveTvApi> liveTv;
    std::unique_ptr<BasicInstantMixApi> instantMix;
    std::unique_ptr<BasicClientLogApi> clientLog;
    std::unique_ptr<QuorvaneGamesApi> games;
};

ServerClientBase::ServerClientBase(ServerType type, QString baseUrl, DeviceInfo deviceInfo, Milliseconds receiveTimeout,
                                   QByteArray pinnedCertificateSha256, ClientLogRoute clientLog)
    : m_core(type, std::move(baseUrl), std::move(deviceInfo), receiveTimeout, std::move(pinnedCertificateSha256))
    , m_shared(std::make_unique<SharedSlots>())
    , m_clientLog(std::move(clientLog))
{
}

// Defaulted here because destroying the unique_ptr needs the complete SharedSlots type, which only
// this source file defines.
ServerClientBase::~ServerClientBase() = default;

QString ServerClientBase::baseUrl() const { return m_core.state()->baseUrl; }
ServerType ServerClientBase::serverType() const { return m_core.state()->serverType; }
const DeviceInfo &ServerClientBase::deviceInfo() const { return m_core.state()->deviceInfo; }
std::optional<QString> ServerClientBase::accessToken() const { return m_core.state()->accessToken; }
// Passing nullopt clears the token. The cached Authorization header notices the difference on the
// next request to the server's own origin and is rebuilt.
void ServerClientBase::setAccessToken(std::optional<QString> token) { m_core.state()->accessToken = std::move(token); }
std::optional<QString> ServerClientBase::userId() const { return m_core.state()->userId; }
void ServerClientBase::setUserId(std::optional<QString> userId) { m_core.state()->userId = std::move(userId); }
HttpClient &ServerClientBase::http() { return m_core.http(); }
const std::shared_ptr<HttpClient> &ServerClientBase::httpShared() const { return m_core.httpShared(); }
void ServerClientBase::dispose() { m_core.dispose(); }

PlaybackApi &ServerClientBase::playbackApi()
{
    return lazy(m_shared->playback, [&] {
        // The base URL is read through its supplier on demand, whereas serverType() is evaluated
        // once, when the object is built.
        return std::make_unique<BasicPlaybackApi>(m_core.httpShared(), m_core.baseUrlSupplier(), serverType());
    });
}

SessionApi &ServerClientBase::sessionApi()
{
    return lazy(m_shared->session, [&] { return std::make_unique<BasicSessionApi>(m_core.httpShared(), serverType()); });
}

SystemApi &ServerClientBase::systemApi()
{
    return lazy(m_shared->system, [&] { return std::make_unique<BasicSystemApi>(m_core.httpShared()); });
}

LiveTvApi &ServerClientBase::liveTvApi()
{
    return lazy(m_shared->liveTv, [&] { return std::make_unique<BasicLiveTvApi>(m_core.httpShared()); });
}

InstantMixApi &ServerClientBase::instantMixApi()
{
    return lazy(m_shared->instantMix, [&] { return std::make_unique<BasicInstantMixApi>(m_core.httpShared()); });
}

ClientLogApi &ServerClientBase::clientLogApi()
{
    return lazy(m_shared->clientLog, [&] {
        return std::make_unique<BasicClientLogApi>(m_core.httpShared(), m_clientLog.path, m_clientLog.contentType);
    });
}

GamesApi &ServerClientBase::gamesApi()
{
    return lazy(m_shared->games, [&] {
        // The token goes in as a supplier, so a token set after this object was built is still the
        // one it reads.
        return std::make_unique<QuorvaneGamesApi>(m_core.httpShared(), m_core.baseUrlSupplier(), m_core.tokenSupplier(),
                                                  serverType());
    });
}

} // namespace tarvo
