#include "auth/services/headless_session_bootstrap.h"

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_hooks.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/services/media_server_client_factory.h"

#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeadlessSession, "tarvotv.auth.session")

namespace tarvo {

HeadlessSessionBootstrap::HeadlessSessionBootstrap(Collaborators collaborators) : c(std::move(collaborators))
{
    if (!c.hooks)
        c.hooks = std::make_shared<SessionHooks>();
}

HeadlessSessionBootstrap::~HeadlessSessionBootstrap() = default;

QCoro::Task<std::shared_ptr<MediaServerClient>> HeadlessSessionBootstrap::ensureSession(bool ignoreDisabled)
{
    std::shared_ptr<Outcome> outcome = m_remembered;
    if (!outcome) {
        outcome = std::make_shared<Outcome>();
        m_remembered = outcome;
        // May finish (and forget a restore that gave nothing) before it returns.
        runEnsure(outcome, ignoreDisabled);
    }
    co_return co_await Outcome::wait(outcome);
}

QCoro::Task<void> HeadlessSessionBootstrap::runEnsure(std::shared_ptr<Outcome> outcome, bool ignoreDisabled)
{
    const bool factoryHadClient = c.factory->hasClients();
    std::shared_ptr<MediaServerClient> client = co_await restoreClient(ignoreDisabled);
    finishEnsure(outcome, std::move(client), factoryHadClient);
}

void HeadlessSessionBootstrap::finishEnsure(const std::shared_ptr<Outcome> &outcome,
                                            std::shared_ptr<MediaServerClient> client, bool factoryHadClient)
{
    if (client) {
        try {
            if (!factoryHadClient)
                c.hooks->setActiveServerClient(client);
            c.hooks->setActiveStreamResolver(client);
        } catch (const std::exception &) {
            client.reset();
        }
    }
    // A restore that gave nothing is not remembered: the next call tries again.
    if (!client && m_remembered == outcome)
        m_remembered.reset();
    outcome->setValue(std::move(client));
}

QCoro::Task<std::shared_ptr<MediaServerClient>> HeadlessSessionBootstrap::restoreClient(bool ignoreDisabled)
{
    try {
        co_return co_await restoreClientOrThrow(ignoreDisabled);
    } catch (const std::exception &error) {
        qCInfo(lcHeadlessSession) << "no session restored:" << error.what();
    }
    co_return std::shared_ptr<MediaServerClient>();
}

QCoro::Task<std::shared_ptr<MediaServerClient>> HeadlessSessionBootstrap::restoreClientOrThrow(bool ignoreDisabled)
{
    if (c.factory->hasClients())
        co_return c.factory->getActiveClient();
    QString serverId;
    QString userId;
    switch (c.preferences->loginBehavior()) {
    case pref::UserSelectBehavior::currentUser:
        serverId = c.preferences->savedAutoLoginServerId();
        userId = c.preferences->savedAutoLoginUserId();
        break;
    case pref::UserSelectBehavior::disabled:
        if (!ignoreDisabled)
            throw StateError("auto sign-in is disabled");
        [[fallthrough]];
    case pref::UserSelectBehavior::lastUser:
        serverId = c.preferences->savedLastServerId();
        userId = c.preferences->savedLastUserId();
        break;
    }
    if (serverId.isEmpty() || userId.isEmpty())
        throw StateError("no saved sign-in");
    if (c.servers->servers().isEmpty())
        co_await c.servers->loadStoredServers();
    co_return co_await clientWithToken(serverId, userId);
}

QCoro::Task<std::shared_ptr<MediaServerClient>> HeadlessSessionBootstrap::clientWithToken(QString serverId,
                                                                                           QString userId)
{
    if (!c.servers->getServer(serverId))
        throw StateError("saved server not found");
    if (!c.store->getUser(serverId, userId))
        throw StateError("saved user not found");
    const std::optional<QString> token = co_await c.store->resolveToken(serverId, userId);
    co_return makeClient(serverId, userId, token);
}

std::shared_ptr<MediaServerClient> HeadlessSessionBootstrap::makeClient(const QString &serverId, const QString &userId,
                                                                        const std::optional<QString> &token)
{
    if (!token || token->isEmpty())
        throw StateError("no stored access token");
    const std::optional<Server> server = c.servers->getServer(serverId);
    if (!server)
        throw StateError("saved server not found");
    auto client = c.factory->getClient(server->address, server->id, server->serverType,
                                       server->pinnedCertificateSha256.toLatin1());
    client->setAccessToken(*token);
    client->setUserId(userId);
    return client;
}

} // namespace tarvo
