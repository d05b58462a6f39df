/*
 * Wires the real stores and repositories to two loopback servers, so a test can sign in end to end
 * without a network. start() brings up the fakes, registers one account with one linked server,
 * then builds the objects from the preference store upwards to the services handed to QML. A
 * sign-in goes to the account service first, then exchanges the shared key at the media server,
 * and ends as a session in the session repository. Tests change the linked servers after start()
 * and read the outcome from the public members.
 */
#pragma once

// The session layer over a temporary preference file with an Emby server and
// the account service linked to it, given to a QML engine as the sign-in
// screens' services.
#include <async_support/clock.h>
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/emby_connect_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "data/services/user_data_sync.h"
#include "preference/secret_store.h"
#include "ui/screens/auth/auth_screen_services_qml.h"

#include "await_task.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// Used both for the exchange and for the linked server entry; the two have to agree for the
// exchange to succeed.
inline const char kWorldKey[] = "server-access-key-1";
// The outer spaces expose trimming, and the plus, ampersand and equals signs expose missing form
// encoding.
inline const char kWorldPassword[] = " pa ss+&= ";

// Member order matters: destruction runs backwards, so each object goes before those it was built
// from, and the directory outlives the preference store member.
struct AuthScreensWorld {
    FakeMediaServer emby{embyOptions()};
    FakeEmbyConnect connect;
    QTemporaryDir dir;
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<CredentialStoreImpl> credentials =
        std::make_shared<CredentialStoreImpl>(std::make_shared<MemorySecretStore>());
    std::unique_ptr<AuthenticationStore> store;
    std::unique_ptr<AuthenticationPreferences> authPrefs;
    MediaServerClientFactory factory{DeviceInfo{"device 1", "Test Desk", "TarvoTV", "1.0"}};
    std::unique_ptr<ServerRepository> servers;
    UserRepository users;
    UserDataSync userData;
    std::unique_ptr<SessionRepository> sessions;
    std::unique_ptr<EmbyConnectService> service;
    std::shared_ptr<EmbyConnectRepository> repository;
    // The sign-in services a QML engine of the test is given (provideTo).
    std::unique_ptr<AuthScreenServicesQml> screenServices;

    static FakeMediaServerOptions embyOptions()
    {
        FakeMediaServerOptions o;
        o.flavour = FakeFlavour::emby;
        return o;
    }
    // Waits for queued writes while the temporary directory still exists. The pointer is null when
    // start() gave up before creating the store.
    ~AuthScreensWorld()
    {
        if (prefs)
            awaitTask(prefs->flushPendingWrites());
    }
    // Returns false if either fake cannot start, which leaves the pointers filled in below null.
    bool start()
    {
        // Comes first because the server origin and the service's base URL are read from the
        // running fakes further down.
        if (!emby.start() || !connect.start())
            return false;
        connect.setAccount("amy@example.org", kWorldPassword, "connect-user-7");
        connect.installExchange(emby, kWorldKey, emby.demoUserId());
        connect.setLinkedServers({{kWorldKey, "Den", emby.origin(), QString()}});
        prefs = std::make_shared<PreferenceStore>(dir.filePath("prefs.json"));
        // Loads the preferences before the authentication store and the repositories are built on
        // them.
        prefs->initBlocking();
        store = std::make_unique<AuthenticationStore>(*prefs, credentials);
        awaitTask(store->init());
        authPrefs = std::make_unique<AuthenticationPreferences>(*prefs);
        servers = std::make_unique<ServerRepository>(*store, factory, Clock::system());
        // Holds plain pointers; ownership stays with the world's members.
        SessionRepository::Collaborators c;
        c.store = store.get();
        c.preferences = authPrefs.get();
        c.factory = &factory;
        c.servers = servers.get();
        c.users = &users;
        c.userData = &userData;
        sessions = std::make_unique<SessionRepository>(std::move(c));
        service = std::make_unique<EmbyConnectService>(factory.deviceInfo(), connect.baseUrl());
        repository = std::make_shared<EmbyConnectRepository>(*service, *servers, *store, *sessions, prefs.get());
        AuthScreenServices services;
        services.embyConnect = repository;
        services.preferences = prefs;
        screenServices = std::make_unique<AuthScreenServicesQml>(std::move(services), nullptr);
        return true;
    }
    // Needs a successful start(), since the services object does not exist before it.
    void provideTo(QQmlEngine *engine) const { provideQmlSingleton(engine, screenServices.get()); }
    // Replaces the list set by start(), so call it afterwards. Attic has an empty address, which
    // gives the list an entry that cannot be reached.
    void linkTwoServers()
    {
        connect.setLinkedServers({{kWorldKey, "Den", emby.origin(), QString()},
                                  {kWorldKey, "Attic", QString(), QString()}});
    }
};

} // namespace tarvo::test
