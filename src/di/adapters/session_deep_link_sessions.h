#pragma once

#include "ui/navigation/deep_link_navigator.h"

namespace tarvo {

class AuthenticationPreferences;
class AuthenticationStore;
class PreferenceStore;
class ServerRepository;
class SessionRepository;

// The session side of deep-link navigation.
class SessionDeepLinkSessions : public DeepLinkSessions {
    Q_OBJECT
public:
    SessionDeepLinkSessions(SessionRepository &sessions, ServerRepository &servers, AuthenticationStore &store,
                            AuthenticationPreferences &preferences, QObject *parent = nullptr);

    std::optional<QString> currentUserId() const override;
    bool sessionReady() const override;
    bool isStoredServer(const QString &serverId) const override;
    QStringList storedServersWithUser(const QString &userId) const override;
    bool alwaysAuthenticate() const override;
    bool pinEnabled(const QString &userId) const override;
    bool kidsMode() const override;
    QCoro::Task<> loadStoredServers() override;
    QCoro::Task<bool> switchCurrentSession(const QString &serverId, const QString &userId) override;

private:
    SessionRepository &m_sessions;
    ServerRepository &m_servers;
    AuthenticationStore &m_store;
    AuthenticationPreferences &m_preferences;
};

} // namespace tarvo
