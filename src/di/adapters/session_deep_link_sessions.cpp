#include "di/adapters/session_deep_link_sessions.h"

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "util/pin/pin_code_util.h"

#include <typed_preference_store/preference_store.h>

namespace tarvo {

SessionDeepLinkSessions::SessionDeepLinkSessions(SessionRepository &sessions, ServerRepository &servers,
                                                 AuthenticationStore &store, AuthenticationPreferences &preferences,
                                                 QObject *parent)
    : DeepLinkSessions(parent), m_sessions(sessions), m_servers(servers), m_store(store), m_preferences(preferences)
{
    connect(&m_sessions, &SessionRepository::stateChanged, this, &DeepLinkSessions::sessionStateChanged);
    connect(&m_sessions, &SessionRepository::sessionChanged, this, &DeepLinkSessions::sessionStateChanged);
}

std::optional<QString> SessionDeepLinkSessions::currentUserId() const { return m_sessions.currentUserId(); }
bool SessionDeepLinkSessions::sessionReady() const { return m_sessions.state() == SessionState::ready; }
bool SessionDeepLinkSessions::isStoredServer(const QString &serverId) const
{
    return m_servers.getServer(serverId).has_value() || m_store.getServer(serverId).has_value();
}

QStringList SessionDeepLinkSessions::storedServersWithUser(const QString &userId) const
{
    QStringList out;
    for (const Server &server : m_store.getServers())
        if (m_store.getUser(server.id, userId))
            out.append(server.id);
    return out;
}

bool SessionDeepLinkSessions::alwaysAuthenticate() const { return m_preferences.shouldAlwaysAuthenticate(); }

bool SessionDeepLinkSessions::pinEnabled(const QString &userId) const
{
    return PinCodeUtil(m_preferences.store(), QStringLiteral("user"), userId).isPinEnabled();
}

bool SessionDeepLinkSessions::kidsMode() const
{
    return m_preferences.store().getBool(QStringLiteral("pref_kids_mode")).value_or(false);
}

QCoro::Task<> SessionDeepLinkSessions::loadStoredServers() { co_await m_servers.loadStoredServers(); }

QCoro::Task<bool> SessionDeepLinkSessions::switchCurrentSession(const QString &serverId, const QString &userId)
{
    // A link never switches to a user whose PIN lock is on (the navigator asks first).
    co_return co_await m_sessions.switchCurrentSession(serverId, userId);
}

} // namespace tarvo
