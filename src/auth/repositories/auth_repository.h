#pragma once

#include "auth/models/login_state.h"
#include "auth/models/server.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationPreferences;
class AuthenticationStore;
class HttpClientException;
class MediaServerClient;
struct UserPolicy;

// The current user of the application.
class UserRepository : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<PrivateUser> &currentUser() const { return m_current; }
    void setCurrentUser(std::optional<PrivateUser> user);
    void dispose() {}

signals:
    void currentUserChanged(const std::optional<tarvo::PrivateUser> &user);

private:
    std::optional<PrivateUser> m_current;
};

// The users a server lists publicly and those stored for it.
class ServerUserRepository {
public:
    explicit ServerUserRepository(AuthenticationStore &store) : m_store(store) {}
    // Empty on any failure.
    QCoro::Task<QList<PublicUser>> getPublicServerUsers(Server server);
    QList<PrivateUser> getStoredServerUsers(const QString &serverId) const;

    static QList<PublicUser> parsePublicUsers(const nlohmann::json &answer);

private:
    AuthenticationStore &m_store;
};

// A Quick Connect request the server started: the code the user enters on a
// signed-in device, and the secret this client polls with.
struct QuickConnectCode {
    QString code;
    QString secret;
};

// Turns credentials into a stored, signed-in user. Never throws.
class AuthRepository {
public:
    AuthRepository(AuthenticationStore &store, AuthenticationPreferences &preferences, UserRepository &users);

    QCoro::Task<LoginState> authenticate(std::shared_ptr<MediaServerClient> client, QString userName,
                                         QString password, QString serverId);
    QCoro::Task<LoginState> authenticateWithQuickConnect(std::shared_ptr<MediaServerClient> client, QString secret,
                                                         QString serverId);

    // Starts a Quick Connect request; none when the answer lacks the code or
    // the secret. Failures of the request reach the caller.
    static QCoro::Task<std::optional<QuickConnectCode>> startQuickConnect(std::shared_ptr<MediaServerClient> client);
    // Whether the request of this secret was approved ("Authenticated" true).
    // Failures of the request reach the caller.
    static QCoro::Task<bool> isQuickConnectApproved(std::shared_ptr<MediaServerClient> client, QString secret);
    // Approves another device's Quick Connect code for the user; the
    // server's answer whether it took it. Failures of the request reach the
    // caller.
    static QCoro::Task<bool> authorizeQuickConnect(std::shared_ptr<MediaServerClient> client, QString code,
                                                   QString userId);

    static UserPolicyFlags policyFlags(const nlohmann::json *policy);
    static UserPolicyFlags policyFlags(const std::optional<UserPolicy> &policy);
    static LoginState mapHttpFailure(const HttpClientException &error);

private:
    QCoro::Task<LoginState> rememberSignIn(PrivateUser user);
    static LoginState failure(const std::exception &error);
    QCoro::Task<LoginState> storeReply(std::shared_ptr<MediaServerClient> client, QString serverId,
                                       QString fallbackName, std::shared_ptr<nlohmann::json> reply);

    AuthenticationStore &m_store;
    AuthenticationPreferences &m_preferences;
    UserRepository &m_users;
};

} // namespace tarvo
