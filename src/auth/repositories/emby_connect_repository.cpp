/*
 * Signs in to an account, reads its linked servers and enters one of them, turning exceptions into
 * EmbyConnectFailure values on the way. Sign-in runs from authenticateAndLoadServers through
 * signIn to loadServers; entering runs from connectToServer through tryCandidate and
 * storeAndSwitch to switchUnlessRefused. The session from the first step is handed back to the
 * caller, who passes it into the second, so no account data stays in members. Steps that wait take
 * a ticket from m_lifetime and test it after the wait, before the next service, store or session
 * is used.
 */
#include "auth/repositories/emby_connect_repository.h"

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "util/pin/pin_code_util.h"

#include "server_core/http_client_exception.h"

namespace tarvo {

namespace {

EmbyConnectFailure connectFailure(EmbyConnectFailureReason reason, std::optional<int> status = std::nullopt,
                                  std::optional<QString> detail = std::nullopt)
{
    return EmbyConnectFailure{reason, status, std::move(detail)};
}

// The empty success is what marks a failure: connectToServer tests only that field to decide
// whether the next address gets its turn.
EmbyConnectConnectionResult connectionFailed(EmbyConnectFailure failure) { return {std::nullopt, std::move(failure)}; }

// What a step answers once the run ended under it.
EmbyConnectFailure runEnded() { return connectFailure(EmbyConnectFailureReason::unknown); }

} // namespace

EmbyConnectRepository::EmbyConnectRepository(EmbyConnectService &service, ServerRepository &servers,
                                             AuthenticationStore &store, SessionRepository &sessions,
                                             PreferenceStore *pinStore)
    : m_service(service), m_servers(servers), m_store(store), m_sessions(sessions), m_pinStore(pinStore)
{
}

// Rethrows the held exception so the catch clauses can sort it by type. The pointer must not be
// null, and the HTTP clause has to stand before the general one, which would otherwise take its
// errors as well.
EmbyConnectFailure EmbyConnectRepository::authFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &http) {
        const std::optional<int> status = http.statusCode();
        // An answer of 400 or 401 means the login itself was turned down. A 503, or an error with
        // no status at all, matches neither and is reported as network.
        if (status == 400 || status == 401)
            return connectFailure(EmbyConnectFailureReason::invalidCredentials, status);
        return connectFailure(EmbyConnectFailureReason::network, status, http.message());
    } catch (const std::exception &other) {
        return connectFailure(EmbyConnectFailureReason::unknown, std::nullopt, QString::fromUtf8(other.what()));
    }
}

// Sorts like authFailure with other status rules, because no password takes part in this step: a
// 401 counts as network here, while a 404 means the server does not offer the exchange.
EmbyConnectFailure EmbyConnectRepository::connectionFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &http) {
        if (http.statusCode() == 404)
            return connectFailure(EmbyConnectFailureReason::exchangeUnsupported, 404);
        return connectFailure(EmbyConnectFailureReason::network, http.statusCode(), http.message());
    } catch (const std::exception &other) {
        return connectFailure(EmbyConnectFailureReason::unknown, std::nullopt, QString::fromUtf8(other.what()));
    }
}

QCoro::Task<EmbyConnectAuthResult> EmbyConnectRepository::authenticateAndLoadServers(QString nameOrEmail,
                                                                                     QString password)
{
    std::exception_ptr error;
    try {
        // Awaited inside the try, so an exception from either service request surfaces here and
        // not in the caller.
        co_return co_await signIn(nameOrEmail, password);
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    co_return EmbyConnectAuthResult{std::nullopt, authFailure(error)};
}

QCoro::Task<EmbyConnectAuthResult> EmbyConnectRepository::signIn(QString nameOrEmail, QString password)
{
    const FlowTicket alive = m_lifetime.join();
    if (!alive)
        co_return EmbyConnectAuthResult{std::nullopt, runEnded()};
    const EmbyConnectAuthResponse response = co_await m_service.authenticate(nameOrEmail, password);
    // Tested before loadServers because that uses m_service again, which may be gone once dispose
    // was called.
    if (!alive)
        co_return EmbyConnectAuthResult{std::nullopt, runEnded()};
    co_return co_await loadServers(response);
}

QCoro::Task<EmbyConnectAuthResult> EmbyConnectRepository::loadServers(EmbyConnectAuthResponse response)
{
    // The next request needs both values, so an answer lacking either one ends here without asking
    // for the list.
    if (response.connectAccessToken.isEmpty() || response.user.connectUserId.isEmpty())
        co_return EmbyConnectAuthResult{std::nullopt, connectFailure(EmbyConnectFailureReason::invalidAuthResponse)};
    EmbyConnectAuthSession session;
    session.connectUserId = response.user.connectUserId;
    session.servers = co_await m_service.getServers(response.connectAccessToken, response.user.connectUserId);
    if (session.servers.isEmpty())
        co_return EmbyConnectAuthResult{std::nullopt, connectFailure(EmbyConnectFailureReason::noLinkedServers)};
    co_return EmbyConnectAuthResult{std::move(session), std::nullopt};
}

// Tries the server's addresses one after another and stops at the first success. If all of them
// fail, the caller sees only the last failure: a 404 from the first address and a broken
// connection on the second give network, not exchangeUnsupported.
QCoro::Task<EmbyConnectConnectionResult> EmbyConnectRepository::connectToServer(QString userName,
                                                                                EmbyConnectServer server,
                                                                                EmbyConnectAuthSession session)
{
    const QStringList candidates = server.candidateAddresses();
    if (candidates.isEmpty())
        co_return connectionFailed(connectFailure(EmbyConnectFailureReason::noReachableAddress));
    const FlowTicket alive = m_lifetime.join();
    EmbyConnectConnectionResult last = connectionFailed(connectFailure(EmbyConnectFailureReason::unknown));
    // The ticket is part of the condition so that a run ending during one attempt does not start
    // another. If it had ended before the first, the unknown failure set above is the answer.
    for (int i = 0; i < candidates.size() && alive; ++i) {
        last = co_await tryCandidate(userName, server.accessKey, session.connectUserId, candidates.at(i));
        if (last.success)
            break;
    }
    co_return last;
}

QCoro::Task<EmbyConnectConnectionResult> EmbyConnectRepository::tryCandidate(QString userName, QString accessKey,
                                                                             QString connectUserId, QString candidate)
{
    const FlowTicket alive = m_lifetime.join();
    std::exception_ptr error;
    try {
        const EmbyConnectExchangeResult exchange = co_await m_service.exchange(accessKey, connectUserId, candidate);
        if (!alive)
            co_return connectionFailed(runEnded());
        // Storing and switching are awaited inside the try too, so an exception from them counts
        // as a failure of this address and the next one is tried.
        co_return co_await storeAndSwitch(userName, exchange);
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    co_return connectionFailed(connectionFailure(error));
}

// The order is fixed by the data: the user record needs the id addServer gives, and the switch
// names a user who must already be stored. A later step that fails does not undo the earlier
// writes.
QCoro::Task<EmbyConnectConnectionResult> EmbyConnectRepository::storeAndSwitch(QString userName,
                                                                               EmbyConnectExchangeResult exchange)
{
    if (exchange.localUserId.isEmpty() || exchange.accessToken.isEmpty())
        co_return connectionFailed(connectFailure(EmbyConnectFailureReason::invalidExchangeResponse));
    const FlowTicket alive = m_lifetime.join();
    const std::optional<Server> server = co_await m_servers.addServer(exchange.baseUrl);
    // addServer answers nothing both for an ended run and for an unreachable server, so the ticket
    // is tested first to tell the two apart.
    if (!alive)
        co_return connectionFailed(runEnded());
    if (!server)
        co_return connectionFailed(
            connectFailure(EmbyConnectFailureReason::unableToConnectServer, std::nullopt, exchange.baseUrl));
    PrivateUser user;
    user.id = exchange.localUserId;
    user.name = userName;
    user.serverId = server->id;
    user.accessToken = exchange.accessToken;
    user.lastUsed = QDateTime::currentDateTime();
    user.isAdministrator = false;
    user.canDownload = false;
    user.canManageSubtitles = false;
    user.canManageCollections = false;
    co_await m_store.putUser(user);
    if (!alive)
        co_return connectionFailed(runEnded());
    co_return co_await switchUnlessRefused(userName, user.serverId, user);
}

// Without a PIN store no user counts as locked, and the switch goes ahead without a prompt.
bool EmbyConnectRepository::hasPinLock(const QString &userId) const
{
    return m_pinStore && PinCodeUtil(*m_pinStore, QStringLiteral("user"), userId).isPinEnabled();
}

QCoro::Task<EmbyConnectConnectionResult> EmbyConnectRepository::switchUnlessRefused(QString userName, QString serverId,
                                                                                    PrivateUser user)
{
    // A user who locked their profile with a PIN proves it before the session
    // opens; a refused or cancelled PIN leaves the user stored but signed out.
    const FlowTicket alive = m_lifetime.join();
    if (hasPinLock(user.id)) {
        // Starts as refused. Only a yes from the prompt changes that; a missing prompt or one that
        // throws leaves it so.
        bool allowed = false;
        if (m_pinPrompt) {
            try {
                allowed = co_await m_pinPrompt(user);
            } catch (const std::exception &) {
                allowed = false;
            }
        }
        if (!alive)
            co_return connectionFailed(runEnded());
        // A refusal is reported as a success with an inactive session. Reported as a failure, it
        // would make connectToServer try the next address and ask for the PIN again.
        if (!allowed)
            co_return EmbyConnectConnectionResult{EmbyConnectConnectionSuccess{serverId, false}, std::nullopt};
    }
    const bool active = co_await m_sessions.switchCurrentSession(serverId, user.id, userName);
    co_return EmbyConnectConnectionResult{EmbyConnectConnectionSuccess{serverId, active}, std::nullopt};
}

} // namespace tarvo
