#pragma once

#include "server_core/shared_outcome.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationPreferences;
class AuthenticationStore;
class MediaServerClient;
class MediaServerClientFactory;
class ServerRepository;
class SessionHooks;

// A signed-in client without any screen, for work started outside the
// interface (background refreshes, notification actions). Restores the saved
// sign-in; registers nothing itself unless asked through ensureSession.
class HeadlessSessionBootstrap {
public:
    struct Collaborators {
        AuthenticationStore *store = nullptr;
        AuthenticationPreferences *preferences = nullptr;
        MediaServerClientFactory *factory = nullptr;
        ServerRepository *servers = nullptr;
        // setActiveServerClient and setActiveStreamResolver.
        std::shared_ptr<SessionHooks> hooks;
    };

    explicit HeadlessSessionBootstrap(Collaborators collaborators);
    ~HeadlessSessionBootstrap();

    // The remembered client, or a new restore shared by every caller while it
    // runs. A restore that gave none is forgotten so that the next call retries.
    QCoro::Task<std::shared_ptr<MediaServerClient>> ensureSession(bool ignoreDisabledLoginBehavior = false);
    // As restoreClientOrThrow, with every failure turned into null.
    QCoro::Task<std::shared_ptr<MediaServerClient>> restoreClient(bool ignoreDisabledLoginBehavior = false);
    // StateError naming the reason when no signed-in client can be made.
    QCoro::Task<std::shared_ptr<MediaServerClient>> restoreClientOrThrow(bool ignoreDisabledLoginBehavior);

    void forgetRememberedResult() { m_remembered.reset(); }
    bool hasRememberedResult() const { return m_remembered != nullptr; }
    void dispose() { forgetRememberedResult(); }

private:
    using Outcome = SharedOutcome<std::shared_ptr<MediaServerClient>>;

    QCoro::Task<void> runEnsure(std::shared_ptr<Outcome> outcome, bool ignoreDisabledLoginBehavior);
    void finishEnsure(const std::shared_ptr<Outcome> &outcome, std::shared_ptr<MediaServerClient> client,
                      bool factoryHadClient);
    QCoro::Task<std::shared_ptr<MediaServerClient>> clientWithToken(QString serverId, QString userId);
    std::shared_ptr<MediaServerClient> makeClient(const QString &serverId, const QString &userId,
                                                  const std::optional<QString> &token);

    Collaborators c;
    std::shared_ptr<Outcome> m_remembered;
};

} // namespace tarvo
