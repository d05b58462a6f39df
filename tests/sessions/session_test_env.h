#pragma once

// The session services over a temporary preference file, timers driven by
// hand and hooks that record what the session layer asked for.
#include <async_support/clock.h>
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_hooks.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "server_core/media_server_client.h"
#include "auth/services/media_server_client_factory.h"
#include "fakes/fake_clock.h"
#include "data/services/user_data_sync.h"
#include "preference/secret_store.h"

#include "await_task.h"
#include "fakes/fake_media_server.h"

#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tarvo::test {

// Holds awaiting coroutines until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    QCoro::Task<void> wait()
    {
        ++waits;
        co_await qCoro(this, &Gate::opened);
    }
    // Awaiters resume through the event loop.
    void open()
    {
        emit opened();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    int waits = 0;
signals:
    void opened();
};

class RecordingHooks : public SessionHooks {
public:
    QStringList calls;
    void setActiveServerClient(std::shared_ptr<MediaServerClient>) override { calls << "setActiveServerClient"; }
    void resetUserScopedSingletons() override { calls << "resetUserScopedSingletons"; }
    void setActiveStreamResolver(std::shared_ptr<MediaServerClient>) override { calls << "setActiveStreamResolver"; }
    void resetPluginState() override { calls << "resetPluginState"; }
    void navigate(const QString &to) override { calls << "navigate " + to; }
    void refreshMediaBrowse(bool signedIn) override { calls << (signedIn ? "browse in" : "browse out"); }
};

// One set of session services over a temporary preference file.
struct Env {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<CredentialStoreImpl> credentials = std::make_shared<CredentialStoreImpl>(secrets);
    std::unique_ptr<AuthenticationStore> store;
    std::unique_ptr<AuthenticationPreferences> authPrefs;
    MediaServerClientFactory factory{DeviceInfo{"device 1", "Test Desk", "TarvoTV", "1.0"}};
    std::unique_ptr<ServerRepository> servers;
    UserRepository users;
    UserDataSync userData;
    std::unique_ptr<AuthRepository> auth;

    Env() { open(); }
    ~Env() { settle(); }
    // A save still running on the worker must finish before its store goes.
    void settle()
    {
        if (prefs)
            awaitTask(prefs->flushPendingWrites());
    }
    void open()
    {
        settle();
        auth.reset();
        servers.reset();
        store.reset();
        prefs = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        prefs->initBlocking();
        store = std::make_unique<AuthenticationStore>(*prefs, credentials);
        awaitTask(store->init());
        authPrefs = std::make_unique<AuthenticationPreferences>(*prefs);
        servers = std::make_unique<ServerRepository>(*store, factory, Clock::system());
        auth = std::make_unique<AuthRepository>(*store, *authPrefs, users);
    }
    // What a session repository over these services needs; a test adds the
    // socket, hooks and the rest it wants.
    SessionRepository::Collaborators sessionCollaborators()
    {
        SessionRepository::Collaborators c;
        c.store = store.get();
        c.preferences = authPrefs.get();
        c.factory = &factory;
        c.servers = servers.get();
        c.users = &users;
        c.userData = &userData;
        return c;
    }
    // Adds the fake server and signs its demo user in (stored, last user);
    // the client made for it is dropped again.
    Server signedIn(FakeMediaServer &fake)
    {
        auto server = awaitTask(servers->addServer(fake.origin()));
        auto client = factory.getClient(server->address, server->id, server->serverType);
        awaitTask(auth->authenticate(client, "demo", "demo", server->id));
        factory.removeClient(server->id);
        return *server;
    }
};

inline FakeMediaServerOptions flavour(FakeFlavour f)
{
    FakeMediaServerOptions o;
    o.flavour = f;
    return o;
}

} // namespace tarvo::test
