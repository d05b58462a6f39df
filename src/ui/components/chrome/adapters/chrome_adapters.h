#pragma once

// The chrome's sources over the application's services: the session and the
// stored accounts over the session layer, the libraries over the user views
// and the multi-server repository. Sources whose services do not exist yet
// keep their inert defaults.

#include "ui/components/chrome/chrome_services.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

namespace games {
class GameLibraryRegistry;
}

class PinPrompts;

class AuthenticationStore;
class MediaServerClient;
class MultiServerRepository;
class PreferenceStore;
class ServerRepository;
class SessionRepository;
class UserRepository;
class UserViewsRepository;

class ChromeSessionAdapter : public ChromeAccountSession {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<SessionRepository> sessions;
        std::shared_ptr<ServerRepository> servers;
        std::shared_ptr<AuthenticationStore> store;
        std::shared_ptr<UserRepository> users;
        // Where the users' PIN locks are kept; none: no user has one.
        std::shared_ptr<PreferenceStore> pinStore;
        // The application's active client; null when there is none.
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    };
    // Asks a user's sign-in PIN (verify mode).
    using PinPrompt = std::function<QCoro::Task<ChromePinOutcome>(QString serverId, QString userId)>;

    explicit ChromeSessionAdapter(Parts parts, QObject *parent = nullptr);
    ~ChromeSessionAdapter() override;

    // Without a prompt a user whose PIN lock is on is not switched to; the
    // answer is Forgotten, which sends the menu to that user's sign-in page.
    void setPinPrompt(PinPrompt prompt) { m_pinPrompt = std::move(prompt); }
    // The application's sign-in PIN dialog in verify mode, with its forgotten-PIN action.
    static QCoro::Task<ChromePinOutcome> askUserPin(std::shared_ptr<PinPrompts> prompts,
                                                    std::shared_ptr<PreferenceStore> store, QString userId);

    QString currentUserId() const override;
    QString currentUserName() const override;
    QString currentUserImageUrl() const override;
    QString currentServerId() const override;
    QString activeServerName() const override;
    ChromeServerKind activeServerKind() const override;

    QCoro::Task<QList<ChromeStoredServer>> loadStoredServers() override;
    QList<ChromeStoredUser> usersFor(const QString &serverId) const override;
    QCoro::Task<ChromePinOutcome> confirmPin(const QString &serverId, const QString &userId) override;
    QCoro::Task<bool> switchSession(const QString &serverId, const QString &userId) override;
    QCoro::Task<void> destroyCurrentSession() override;
    QCoro::Task<void> deleteServer(const QString &serverId) override;
    QCoro::Task<bool> authorizeQuickConnect(const QString &code) override;

    // Kept in memory for the account cards' avatar addresses only.
    void rememberToken(const QString &serverId, const QString &userId, const QString &token);

private:
    QList<ChromeStoredServer> storedServers() const;
    bool pinEnabled(const QString &userId) const;

    Parts m_parts;
    PinPrompt m_pinPrompt;
    QHash<QString, QString> m_tokens;
};

class ChromeLibraryAdapter : public ChromeLibrarySource {
    Q_OBJECT
public:
    // Each answers the current session's instance, or null when there is none.
    using ViewsResolver = std::function<std::shared_ptr<UserViewsRepository>()>;
    using MultiServerResolver = std::function<std::shared_ptr<MultiServerRepository>()>;
    using GameLibrariesResolver = std::function<std::shared_ptr<games::GameLibraryRegistry>()>;

    // gameLibraries: refreshed with every load; the routes follow its list once loaded.
    ChromeLibraryAdapter(ViewsResolver views, MultiServerResolver multiServer, GameLibrariesResolver gameLibraries = {},
                         QObject *parent = nullptr);
    ~ChromeLibraryAdapter() override;

    // Throws std::runtime_error without a session.
    QCoro::Task<QList<NavLibrary>> loadLibraries(bool multiServer) override;

    // The session changed: follow the new session's user views and announce
    // a change.
    void sessionChanged();
    // Listens to the views repository of the current session.
    void bind(const std::shared_ptr<UserViewsRepository> &views);

private:
    ViewsResolver m_views;
    MultiServerResolver m_multiServer;
    GameLibrariesResolver m_gameLibraries;
    QPointer<UserViewsRepository> m_bound;
    QMetaObject::Connection m_boundConnection;
};


} // namespace tarvo
