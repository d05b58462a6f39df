#pragma once

// The sign-in screens' services over the session test environment: one
// preference file, a memory secret store, a session repository whose hooks
// only record, and a PIN prompt that gives a fixed answer.
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_hooks.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "preference/secret_store.h"
#include "server_core/media_server_client.h"

#include "await_task.h"
#include "session_test_env.h"
#include "fakes/fake_media_server.h"

#include <typed_preference_store/preference_store.h>

#include <QStringList>
#include <QTemporaryDir>
#include "auth/services/socket_handler.h"
#include "data/services/user_data_sync.h"
#include "ui/screens/auth/auth_screen_services.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace tarvo::test {

inline QCoro::Task<AuthScreenServices::PinAnswer> fixedAuthPinAnswer(AuthScreenServices::PinAnswer answer)
{
    co_return answer;
}

// A service the test owns, handed out shared. The pointer counts its copies:
// a flow holds one while it runs, so a test sees when a flow has ended.
template <class T>
std::shared_ptr<T> borrowed(T *object)
{
    return std::shared_ptr<T>(object, [](T *) {});
}

struct ScreenEnv {
    Env env;
    SocketHandler socket;
    UserDataSync userData;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    std::unique_ptr<ServerUserRepository> serverUsers;
    std::unique_ptr<SessionRepository> sessions;
    std::optional<AuthScreenServices::PinAnswer> pinAnswer;
    int pinPrompts = 0;

    ScreenEnv() { makeSessions(); }
    ~ScreenEnv() { sessions.reset(); }

    void makeSessions()
    {
        sessions.reset();
        serverUsers = std::make_unique<ServerUserRepository>(*env.store);
        auto c = env.sessionCollaborators();
        c.socket = &socket;
        c.userData = &userData;
        c.hooks = hooks;
        sessions = std::make_unique<SessionRepository>(c);
    }

    // A new process over the same files: nothing in memory survives.
    void restart()
    {
        sessions.reset();
        const auto clients = env.factory.clients();
        for (const auto &entry : clients)
            env.factory.removeClient(entry.first);
        env.open();
        makeSessions();
    }

    AuthScreenServices services()
    {
        AuthScreenServices s;
        s.servers = borrowed(env.servers.get());
        s.serverUsers = borrowed(serverUsers.get());
        s.auth = borrowed(env.auth.get());
        s.sessions = borrowed(sessions.get());
        s.clients = borrowed(&env.factory);
        s.store = borrowed(env.store.get());
        s.authPreferences = borrowed(env.authPrefs.get());
        s.preferences = borrowed(env.prefs.get());
        s.credentials = env.credentials;
        s.version = QStringLiteral("1.2.3");
        if (pinAnswer) {
            const auto answer = *pinAnswer;
            s.pinPrompt = [this, answer](QString, bool) {
                ++pinPrompts;
                return fixedAuthPinAnswer(answer);
            };
        }
        return s;
    }
};

// Answers every connection with bytes that are neither HTTP nor TLS.
class GarbageServer : public QTcpServer {
public:
    GarbageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->write("\x01\x02garbage\r\n\r\n");
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// The Emby server behind `fake`, stored earlier with another certificate
// than the one it shows now.
inline Server storeWithAnotherCertificate(ScreenEnv &s, const FakeMediaServer &fake)
{
    Server stored;
    stored.id = QStringLiteral("self-signed-server");
    stored.name = fake.serverName();
    stored.address = fake.origin();
    stored.serverType = ServerType::emby;
    stored.pinnedCertificateSha256 = QString(64, 'a');
    awaitTask(s.env.store->putServer(stored));
    return stored;
}

// A loopback address nothing listens on: a connection is refused at once.
inline QString closedAddress()
{
    FakeHttpServer gone;
    gone.listen();
    const QString origin = gone.origin();
    gone.close();
    return origin;
}

// The last location a screen model asked for.
inline QString lastLocation(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.constLast().constFirst().toString();
}

} // namespace tarvo::test
