// The chrome's sources over the session layer and the repositories, against
// loopback fake servers.

#include <async_support/clock.h>
#include "di/chrome_wiring.h"
#include "ui/components/pin/pin_prompts.h"
#include "data/services/user_data_sync.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/adapters/chrome_adapters.h"

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "data/repositories/multi_server_repository.h"
#include "di/modules/repository_module.h"
#include "data/repositories/signed_in_server_directory.h"
#include "data/repositories/user_views_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "util/services/service_registry.h"
#include "preference/secret_store.h"
#include "util/pin/pin_code_util.h"

#include "await_task.h"
#include "fakes/fake_media_server.h"

#include <typed_preference_store/preference_store.h>
#include <server_core/api/auth_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/server_user.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Receives the client that the session repository makes active and keeps it, so tests can hand it
// to whatever needs the signed-in client.
class ActiveClientHooks : public SessionHooks {
public:
    std::shared_ptr<MediaServerClient> active;
    // Overwrites the earlier client. Readers who want the current one have to look at active again
    // instead of keeping a copy.
    void setActiveServerClient(std::shared_ptr<MediaServerClient> client) override { active = std::move(client); }
};

// The demo user of one fake server, signed in and restored as the session.
struct SignedInEnv {
    // Declaration order matters throughout this struct: members are destroyed in reverse, so the
    // session repository goes before the stores and repositories it points to, and the temporary
    // directory and the server go last.
    FakeMediaServer fake;
    QTemporaryDir dir;
    // Null until start() gets past starting the fake server, which the destructor has to allow
    // for.
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<CredentialStoreImpl> credentials =
        std::make_shared<CredentialStoreImpl>(std::make_shared<MemorySecretStore>());
    std::shared_ptr<AuthenticationStore> store;
    std::unique_ptr<AuthenticationPreferences> authPrefs;
    MediaServerClientFactory factory{DeviceInfo{"device 1", "Test Desk", "TarvoTV", "1.0"}};
    std::shared_ptr<ServerRepository> servers;
    UserDataSync userData;
    std::shared_ptr<UserRepository> users = std::make_shared<UserRepository>();
    std::unique_ptr<AuthRepository> auth;
    std::shared_ptr<ActiveClientHooks> hooks = std::make_shared<ActiveClientHooks>();
    std::shared_ptr<SessionRepository> sessions;
    Server server;

    explicit SignedInEnv(FakeFlavour flavour = FakeFlavour::jellyfin) : fake(FakeMediaServerOptions{flavour}) {}
    // The body runs before any member is destroyed, so pending writes reach the file while the
    // store and its directory still exist.
    ~SignedInEnv()
    {
        if (prefs)
            awaitTask(prefs->flushPendingWrites());
    }

    // Has to succeed before session() or any repository is used, since most members are created
    // here. It signs in for real, so the account is in the store, and then restores it the way a
    // fresh start would. A false return means the server did not start, could not be added,
    // refused the login, or the session was not restored.
    bool start()
    {
        if (!fake.start())
            return false;
        prefs = std::make_shared<PreferenceStore>(dir.filePath("prefs.json"));
        // Loads the preferences before the authentication store is built on them.
        prefs->initBlocking();
        store = std::make_shared<AuthenticationStore>(*prefs, credentials);
        awaitTask(store->init());
        authPrefs = std::make_unique<AuthenticationPreferences>(*prefs);
        servers = std::make_shared<ServerRepository>(*store, factory, Clock::system());
        auth = std::make_unique<AuthRepository>(*store, *authPrefs, *users);
        // The server is added through its loopback address; the record that comes back supplies
        // the id under which everything else is stored.
        auto added = awaitTask(servers->addServer(fake.origin()));
        if (!added)
            return false;
        server = *added;
        auto client = factory.getClient(server.address, server.id, server.serverType);
        if (!awaitTask(auth->authenticate(client, "demo", "demo", server.id)).isAuthenticated())
            return false;
        // Drops the client used for signing in, so the restored session does not simply pick up
        // that instance with the state the login left on it.
        factory.removeClient(server.id);
        // Most of these are raw pointers into this struct and own nothing, so the environment must
        // outlive the session repository.
        SessionRepository::Collaborators c;
        c.store = store.get();
        c.preferences = authPrefs.get();
        c.factory = &factory;
        c.servers = servers.get();
        c.users = users.get();
        c.hooks = hooks;
        c.userData = &userData;
        sessions = std::make_shared<SessionRepository>(c);
        // Restoring is also what passes the active client to hooks, so hooks->active is usable
        // only after this succeeds.
        return awaitTask(sessions->restoreSession());
    }

    // Builds a new adapter on each call over the same repositories. The environment must outlive
    // it, because the client callback captures this.
    std::shared_ptr<ChromeSessionAdapter> session()
    {
        ChromeSessionAdapter::Parts parts;
        parts.sessions = sessions;
        parts.servers = servers;
        parts.store = store;
        parts.users = users;
        // The same store in which the tests set a PIN, so a lock written through PinCodeUtil is
        // visible to the adapter.
        parts.pinStore = prefs;
        // Looked up on each call instead of copied, so the adapter follows a change of the active
        // client.
        parts.activeClient = [this] { return hooks->active; };
        return std::make_shared<ChromeSessionAdapter>(parts);
    }
};

// Keeps the order of the list, so comparing ids also checks the order in which the libraries
// arrive.
QStringList libraryIds(const QList<NavLibrary> &libraries)
{
    QStringList ids;
    for (const NavLibrary &library : libraries)
        ids << library.id;
    return ids;
}

// Ids of the fake server's two libraries. Comparisons below expect movies before shows.
const QString kMovies = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kShows = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");

} // namespace

// Each test builds its own environment with its own server and directory, so accounts, PINs and
// hidden libraries do not carry over. awaitTask turns each coroutine into a plain result, which
// keeps the steps in order.
class TestChromeAdapters : public QObject {
    Q_OBJECT

private slots:
    void sessionShowsTheSignedInUserAndTheStoredAccounts()
    {
        SignedInEnv env;
        QVERIFY(env.start());
        auto session = env.session();
        const QString userId = env.fake.demoUserId();
        QCOMPARE(session->currentUserId(), userId);
        QCOMPARE(session->currentServerId(), env.server.id);
        QCOMPARE(session->currentUserName(), QStringLiteral("demo"));
        QCOMPARE(session->activeServerName(), env.server.name);
        QCOMPARE(session->activeServerKind(), ChromeServerKind::Jellyfin);
        QVERIFY(session->currentUserImageUrl().contains("/Users/" + userId + "/Images/Primary"));

        const QList<ChromeStoredServer> stored = awaitTask(session->loadStoredServers());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().id, env.server.id);
        QCOMPARE(stored.first().address, env.server.address);
        const QList<ChromeStoredUser> users = session->usersFor(env.server.id);
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().id, userId);
        // The token is read from the credential store for the avatar address.
        QCOMPARE(users.first().accessToken, awaitTask(env.store->resolveToken(env.server.id, userId)).value_or("-"));
        // Together with the comparison above this rules out both failures: a missing token would
        // have become "-" and not matched, and an empty one is rejected here.
        QVERIFY(!users.first().accessToken.isEmpty());
        QVERIFY(session->usersFor(QStringLiteral("unknown")).isEmpty());

        // A user who is not stored cannot be switched to.
        QVERIFY(!awaitTask(session->switchSession(env.server.id, QStringLiteral("someone-else"))));
        // A refused switch must leave the running session as it was, not half replaced.
        QCOMPARE(session->currentUserId(), userId);

        QSignalSpy changed(session.get(), &ChromeAccountSession::currentUserChanged);
        awaitTask(session->destroyCurrentSession());
        // At least one: ending a session may announce the user more than once, and listeners only
        // need to hear of it.
        QVERIFY(changed.count() >= 1);
        QVERIFY(session->currentUserId().isEmpty());
        QVERIFY(session->currentUserName().isEmpty());
        QVERIFY(session->currentUserImageUrl().isEmpty());
        QCOMPARE(session->activeServerKind(), ChromeServerKind::None);

        // Signing out came first, so this deletes the stored server without a running session. Its
        // users have to go with it, as the last check shows.
        awaitTask(session->deleteServer(env.server.id));
        QVERIFY(awaitTask(session->loadStoredServers()).isEmpty());
        QVERIFY(env.store->getUsers(env.server.id).isEmpty());
    }

    void pinLockIsNeverPassedUnchecked()
    {
        SignedInEnv env;
        QVERIFY(env.start());
        auto session = env.session();
        const QString userId = env.fake.demoUserId();
        // Without a PIN the answer is Verified straight away; no prompt is installed yet, so
        // nobody could have been asked.
        QCOMPARE(awaitTask(session->confirmPin(env.server.id, userId)), ChromePinOutcome::Verified);

        // Reads and writes the lock of one user, named by the scope and the id. Another id has its
        // own lock, which the last check of this test relies on.
        PinCodeUtil pin(*env.prefs, QStringLiteral("user"), userId);
        awaitTask(pin.setPin(QStringLiteral("1234")));
        awaitTask(pin.setPinEnabled(true));
        // Confirms that the lock is really on; otherwise the outcomes below could pass or fail for
        // the wrong reason.
        QVERIFY(pin.isPinEnabled());
        // No prompt installed: the menu sends the user to the sign-in page.
        QCOMPARE(awaitTask(session->confirmPin(env.server.id, userId)), ChromePinOutcome::Forgotten);

        QStringList asked;
        ChromePinOutcome answer = ChromePinOutcome::Cancelled;
        // The parameters are taken by value because a coroutine may resume after its caller's
        // arguments are gone. The answer is captured by reference, so the test can change it
        // without installing the prompt again.
        session->setPinPrompt([&asked, &answer](QString serverId, QString user) -> QCoro::Task<ChromePinOutcome> {
            asked << serverId + "/" + user;
            co_return answer;
        });
        QCOMPARE(awaitTask(session->confirmPin(env.server.id, userId)), ChromePinOutcome::Cancelled);
        answer = ChromePinOutcome::Verified;
        QCOMPARE(awaitTask(session->confirmPin(env.server.id, userId)), ChromePinOutcome::Verified);
        // Two entries for two confirmations: a verified PIN is not remembered, and the prompt is
        // asked each time with the right server and user.
        QCOMPARE(asked, QStringList({env.server.id + "/" + userId, env.server.id + "/" + userId}));
        // Another user of the device has no lock.
        QCOMPARE(awaitTask(session->confirmPin(env.server.id, QStringLiteral("other"))), ChromePinOutcome::Verified);
    }

    void quickConnectAuthorizesAnotherDevice()
    {
        SignedInEnv env;
        QVERIFY(env.start());
        auto session = env.session();
        // The other device starts a request without signing in.
        auto other = env.factory.getClient(env.server.address, QStringLiteral("other-device"), env.server.serverType);
        // This client was requested under its own id, so it is separate from the signed-in one and
        // starts the request as an unknown device would.
        const nlohmann::json started = awaitTask(other->authApi().initiateQuickConnect());
        const QString code = QString::fromStdString(started["Code"].get<std::string>());
        QVERIFY(awaitTask(session->authorizeQuickConnect(code)));
        // A code nobody requested gives false, whereas the missing session at the end of this test
        // throws. Callers have to handle both.
        QVERIFY(!awaitTask(session->authorizeQuickConnect(QStringLiteral("00000000"))));
        const QList<FakeRequest> requests = env.fake.http().requestsTo("/QuickConnect/Authorize");
        QVERIFY(!requests.isEmpty());
        // The request has to name the approving user; this checks what the server received, not
        // just the result.
        QCOMPARE(requests.first().queryValue("userId").value_or(QString()), env.fake.demoUserId());

        awaitTask(session->destroyCurrentSession());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(session->authorizeQuickConnect(code)));
    }

    void quickConnectOnEmbyIsReportedAsUnsupported()
    {
        SignedInEnv env(FakeFlavour::emby);
        QVERIFY(env.start());
        auto session = env.session();
        QCOMPARE(session->activeServerKind(), ChromeServerKind::Emby);
        // An unsupported server has its own exception type, so a caller can tell it apart from a
        // wrong code, which only returns false.
        QVERIFY_THROWS_EXCEPTION(UnsupportedOperationError, awaitTask(session->authorizeQuickConnect(QStringLiteral("123456"))));
    }

    void installedOverTheRegistry()
    {
        SignedInEnv env;
        QVERIFY(env.start());
        // Holds the services the adapters are built from; they are all registered before
        // installChromeAdapters runs.
        ServiceRegistry registry;
        registry.registerSingleton<SessionRepository>(env.sessions);
        registry.registerSingleton<ServerRepository>(env.servers);
        registry.registerSingleton<AuthenticationStore>(env.store);
        registry.registerSingleton<UserRepository>(env.users);
        registry.registerSingleton<PreferenceStore>(env.prefs);
        // Registers the client that is active at this moment, so start() must have restored the
        // session first.
        registry.registerSingleton<MediaServerClient>(env.hooks->active);
        // Made without a dialog host. The adapters thus get a prompt that exists but cannot ask,
        // which is a different case from having none.
        registry.registerSingleton(std::make_shared<PinPrompts>(nullptr));
        registerUserViewsRepository(registry);
        ChromeServices services(nullptr);
        installChromeAdapters(registry, services);

        QCOMPARE(services.session().currentUserId(), env.fake.demoUserId());
        // The argument false asks for the current server's libraries only.
        QCOMPARE(libraryIds(awaitTask(services.libraries().loadLibraries(false))), QStringList({kMovies, kShows}));
        // A PIN lock with no dialog host to ask it: nothing is switched.
        PinCodeUtil pin(*env.prefs, QStringLiteral("user"), env.fake.demoUserId());
        awaitTask(pin.setPin(QStringLiteral("1234")));
        awaitTask(pin.setPinEnabled(true));
        // Cancelled here, but Forgotten in the PIN test where no prompt was installed. Either way
        // the lock is not passed.
        QCOMPARE(awaitTask(services.session().confirmPin(env.server.id, env.fake.demoUserId())),
                 ChromePinOutcome::Cancelled);

        // Signing out is announced to the bars, and the libraries are reloaded.
        QSignalSpy user(&services.session(), &ChromeAccountSession::currentUserChanged);
        QSignalSpy libraries(&services.libraries(), &ChromeLibrarySource::changed);
        awaitTask(services.session().destroyCurrentSession());
        QVERIFY(user.count() >= 1);
        QVERIFY(libraries.count() >= 1);
        // The sources go before the services they hold.
        services.reset();
    }

    void librariesFollowTheViewsAndHideWhatTheUserHid()
    {
        SignedInEnv env;
        QVERIFY(env.start());
        QVERIFY(env.hooks->active);
        auto views = std::make_shared<UserViewsRepository>(env.hooks->active);
        auto directory = makeSessionServerDirectory(*env.store, env.factory, env.sessions.get());
        // The fan-out repository is built with these preferences, so they are declared ahead of it
        // and destroyed after it.
        UserPreferences preferences(*env.prefs);
        auto fanOut = std::make_shared<MultiServerRepository>(directory, preferences);
        std::shared_ptr<UserViewsRepository> current = views;
        // Both repositories are reached through callbacks that read local variables by reference.
        // Replacing current therefore swaps the adapter's source, and the variables are declared
        // first so that they outlive the adapter.
        ChromeLibraryAdapter libraries([&current] { return current; }, [&fanOut] { return fanOut; });

        QList<NavLibrary> single = awaitTask(libraries.loadLibraries(false));
        QCOMPARE(libraryIds(single), QStringList({kMovies, kShows}));
        QCOMPARE(single.first().name, QStringLiteral("Movies"));
        QCOMPARE(single.first().collectionType, QStringLiteral("movies"));

        // Hiding a library changes the views, which the chrome hears of.
        QSignalSpy changed(&libraries, &ChromeLibrarySource::changed);
        UserConfiguration configuration = awaitTask(views->getUserConfiguration());
        // The two nullopt arguments leave their fields alone; only the third is set, to a list
        // that hides the movies library.
        awaitTask(views->updateUserConfiguration(configuration.copyWith(std::nullopt, std::nullopt, QStringList{kMovies})));
        // One update, one signal. The adapter passes on the repository's change itself, with no
        // reload asked for here.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(libraryIds(awaitTask(libraries.loadLibraries(false))), QStringList({kShows}));

        // Every signed-in server's libraries, stamped with their server, minus the hidden ones.
        const QList<NavLibrary> all = awaitTask(libraries.loadLibraries(true));
        QCOMPARE(libraryIds(all), QStringList({kShows}));
        // The combined list mixes servers, so each entry has to say where it came from.
        QCOMPARE(all.first().serverId, env.server.id);

        // A new session's views replace the old ones; the old instance is no longer heard.
        current = std::make_shared<UserViewsRepository>(env.hooks->active);
        // Raises changed itself, taking the count from 1 to 2, and moves the subscription to the
        // new repository.
        libraries.sessionChanged();
        QCOMPARE(changed.count(), 2);
        // The old repository is still alive through views and can still emit, so the unchanged
        // count shows that it was disconnected and not merely destroyed.
        emit views->changed();
        QCOMPARE(changed.count(), 2);
        emit current->changed();
        QCOMPARE(changed.count(), 3);

        // Without a session there is nothing to load; the toolbar keeps its list.
        current.reset();
        // Throws instead of returning an empty list, so a caller can tell a missing session from a
        // user without libraries.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(libraries.loadLibraries(false)));
        fanOut->dispose();
    }
};

// The .moc include after it compiles this class's meta-object code here, which a Q_OBJECT class
// defined in a .cpp needs.
TARVO_TEST_MAIN(TestChromeAdapters)
#include "test_chrome_adapters.moc"
