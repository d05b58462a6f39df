#pragma once

#include "auth/models/server.h"
#include "auth/services/emby_connect_service.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tarvo {

class AuthenticationStore;
class PreferenceStore;
class ServerRepository;
class SessionRepository;

enum class EmbyConnectFailureReason {
    invalidCredentials,
    network,
    invalidAuthResponse,
    noLinkedServers,
    noReachableAddress,
    exchangeUnsupported,
    invalidExchangeResponse,
    unableToConnectServer,
    unknown,
};

struct EmbyConnectFailure {
    EmbyConnectFailureReason reason = EmbyConnectFailureReason::unknown;
    std::optional<int> statusCode;
    std::optional<QString> detail;
};

// A signed-in account with its linked servers (never empty). The account's
// access token is not kept once the list has been read.
struct EmbyConnectAuthSession {
    QString connectUserId;
    QList<EmbyConnectServer> servers;
};

struct EmbyConnectAuthResult {
    std::optional<EmbyConnectAuthSession> session;
    std::optional<EmbyConnectFailure> failure;
};

struct EmbyConnectConnectionSuccess {
    QString serverId;
    bool sessionActive = false;
};

struct EmbyConnectConnectionResult {
    std::optional<EmbyConnectConnectionSuccess> success;
    std::optional<EmbyConnectFailure> failure;
};

// The two user-facing steps of Emby Connect: sign in and list the linked
// servers, then enter one of them (token exchange, server and user stored,
// session switched). Never throws; every failure becomes an EmbyConnectFailure.
// Once disposed of (the run that owns the servers, the users and the session
// ended), a step still waiting on an answer ends there without touching them.
class EmbyConnectRepository {
public:
    // Asks the stored user's sign-in PIN; true when it was entered correctly.
    using PinPrompt = std::function<QCoro::Task<bool>(PrivateUser user)>;

    EmbyConnectRepository(EmbyConnectService &service, ServerRepository &servers, AuthenticationStore &store,
                          SessionRepository &sessions, PreferenceStore *pinStore = nullptr);

    // A user whose PIN lock is on is switched to only after this prompt says
    // yes; without a prompt such a user is stored but not signed in.
    void setPinPrompt(PinPrompt prompt) { m_pinPrompt = std::move(prompt); }
    // The end of the run: the service, the servers, the store and the
    // sessions may go now.
    void dispose() { m_lifetime.close(); }

    QCoro::Task<EmbyConnectAuthResult> authenticateAndLoadServers(QString nameOrEmail, QString password);
    QCoro::Task<EmbyConnectConnectionResult> connectToServer(QString userName, EmbyConnectServer server,
                                                             EmbyConnectAuthSession session);

private:
    QCoro::Task<EmbyConnectAuthResult> signIn(QString nameOrEmail, QString password);
    QCoro::Task<EmbyConnectAuthResult> loadServers(EmbyConnectAuthResponse response);
    QCoro::Task<EmbyConnectConnectionResult> tryCandidate(QString userName, QString accessKey, QString connectUserId,
                                                          QString candidate);
    QCoro::Task<EmbyConnectConnectionResult> storeAndSwitch(QString userName, EmbyConnectExchangeResult exchange);
    QCoro::Task<EmbyConnectConnectionResult> switchUnlessRefused(QString userName, QString serverId,
                                                                 PrivateUser user);
    bool hasPinLock(const QString &userId) const;
    static EmbyConnectFailure authFailure(const std::exception_ptr &error);
    static EmbyConnectFailure connectionFailure(const std::exception_ptr &error);

    EmbyConnectService &m_service;
    ServerRepository &m_servers;
    AuthenticationStore &m_store;
    SessionRepository &m_sessions;
    PreferenceStore *m_pinStore;
    PinPrompt m_pinPrompt;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
