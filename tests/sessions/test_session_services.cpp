// Emby Connect against a loopback account service and a fake Emby server, the
// headless session bootstrap, and the registration of the active client.
#include <async_support/clock.h>
#include "di/adapters/app_session_hooks.h"
#include "playback/services/last_playback_session_store.h"
#include "auth/repositories/emby_connect_repository.h"
#include "auth/repositories/session_repository.h"
#include "data/services/connectivity_service.h"
#include "di/modules/app_module.h"
#include "di/modules/server_module.h"
#include "di/pending_services.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"
#include "auth/services/headless_session_bootstrap.h"
#include "util/pin/pin_code_util.h"

#include "server_core/media_server_client.h"

#include "session_fakes/session_fakes.h"
#include "session_test_env.h"

#include "platform/background_refresh.h"
#include "test_registry.h"
#include <QSignalSpy>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Checks the services that lead to a session or depend on one, mostly by building them from one
// Env and fake servers on loopback. The path through Emby Connect starts with the account sign-in,
// which yields linked servers; the addresses of the chosen one are tried until its access key is
// exchanged for a user and token, and these go to the store before a session is made active. The
// headless bootstrap starts from what the store already holds. The connectivity tests hold a ping
// at the fake server or move a fake clock, to look at states that would otherwise pass too
// quickly.
const char kAccessKey[] = "server-access-key-1";

// The network always counts as present, so the fake server alone decides what ConnectivityService
// reports.
class StaticMonitor : public NetworkMonitor {
public:
    QList<ConnectionKind> current() override { return {ConnectionKind::ethernet}; }
};

// The session repository of an Env, without a socket.
std::unique_ptr<SessionRepository> sessionsOf(Env &env, std::shared_ptr<SessionHooks> hooks = {})
{
    auto c = env.sessionCollaborators();
    // The hooks may be empty, and the Emby Connect tests leave them so: a session has to come up
    // without them.
    c.hooks = std::move(hooks);
    return std::make_unique<SessionRepository>(std::move(c));
}

// These are borrowed pointers, so the Env has to outlive the bootstrap. They are also read at this
// moment: a test that replaces env.servers needs a new bootstrap afterwards.
HeadlessSessionBootstrap::Collaborators bootstrapOf(Env &env, std::shared_ptr<SessionHooks> hooks)
{
    HeadlessSessionBootstrap::Collaborators c;
    c.store = env.store.get();
    c.preferences = env.authPrefs.get();
    c.factory = &env.factory;
    c.servers = env.servers.get();
    c.hooks = std::move(hooks);
    return c;
}

// An Emby server linked to an account of the fake account service.
struct ConnectWorld {
    // The order of the members counts. They are destroyed from the last to the first, so the
    // repository goes before the session, service and Env it refers to, and the fake servers go
    // last.
    FakeMediaServer emby{flavour(FakeFlavour::emby)};
    FakeEmbyConnect connect;
    Env env;
    std::unique_ptr<EmbyConnectService> service;
    std::unique_ptr<SessionRepository> sessions;
    std::unique_ptr<EmbyConnectRepository> repository;

    bool start()
    {
        // Both fakes have to be listening before the lines below ask for addresses, since their
        // ports are not known earlier.
        if (!emby.start() || !connect.start())
            return false;
        // The password has outer spaces and the characters +, & and =, so a sign-in works only if
        // it is neither trimmed nor broken by the form encoding.
        connect.setAccount("amy@example.org", " pa ss+&= ", "connect-user-7");
        // The fake Emby server hands out its demo user for this key. linked() uses the same key,
        // which is what lets the exchange succeed.
        connect.installExchange(emby, kAccessKey, emby.demoUserId());
        service = std::make_unique<EmbyConnectService>(env.factory.deviceInfo(), connect.baseUrl());
        sessions = sessionsOf(env);
        repository = std::make_unique<EmbyConnectRepository>(*service, *env.servers, *env.store, *sessions,
                                                             env.prefs.get());
        return true;
    }
    EmbyConnectServer linked(const QString &url, const QString &localAddress) const
    {
        EmbyConnectServer server;
        server.accessKey = kAccessKey;
        server.name = "Den";
        // An empty argument leaves the field unset instead of storing an empty address, as for an
        // account entry that has no such address.
        if (!url.isEmpty())
            server.url = url;
        if (!localAddress.isEmpty())
            server.localAddress = localAddress;
        return server;
    }
};

// Connectivity hooks whose active client is signed in to `fake`.
ConnectivityService::Hooks signedInHooks(Env &env, FakeMediaServer &fake)
{
    const Server server = env.signedIn(fake);
    const auto client = env.factory.getClient(server.address, server.id, server.serverType);
    ConnectivityService::Hooks hooks;
    // The lambda holds its own share of the client, so the client stays valid as long as the hooks
    // do.
    hooks.activeClient = [client] { return client; };
    return hooks;
}

// The reachability pings the fake server has had.
int reachabilityPings(FakeMediaServer &fake)
{
    int count = 0;
    // The comparison counts as 1 or 0, so the sum is the number of pings received so far. Tests
    // compare it with an earlier value, because setting up may already have sent some.
    for (const FakeRequest &r : fake.http().requests())
        count += r.path == "/System/Ping";
    return count;
}

// Connects to `server` as "amy" and keeps the result in `out`.
QCoro::Task<void> connectInto(EmbyConnectRepository &repository, EmbyConnectServer server,
                              std::optional<EmbyConnectConnectionResult> *out)
{
    // Named, not temporaries of the co_await expression (g++ 12 destroys those twice).
    const QString user = QStringLiteral("amy");
    // The server argument is taken by value, so the suspended coroutine keeps its own copy. The
    // repository and out are not copied and have to live until it ends.
    const EmbyConnectAuthSession session{"connect-user-7", {}};
    *out = co_await repository.connectToServer(user, server, session);
}

} // namespace

// Where a slot needs a server or a store it creates its own, so slots can run alone or in another
// order. The first two test pure address and form handling and need neither.
class TestSessionServices : public QObject {
    Q_OBJECT

private slots:
    void linkedServerCandidates_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("expected");
        // The remote address comes first and loses its trailing slash. The local one has no scheme
        // and gives two candidates, https before http, so two fields make three addresses.
        QTest::newRow("remote and local")
            << "https://203.0.113.7:8920/" << "192.168.1.5:8096"
            << QStringList{"https://203.0.113.7:8920", "https://192.168.1.5:8096", "http://192.168.1.5:8096"};
        QTest::newRow("same in another case") << "http://NAS:8096" << "http://nas:8096/" << QStringList{"http://nas:8096"};
        // Blanks around the address are cut off before a scheme is put in front; otherwise they
        // would end up inside the URL.
        QTest::newRow("host name only") << "" << " nas:8096 " << QStringList{"https://nas:8096", "http://nas:8096"};
        // The query, the fragment and the last slash go, but the path /emby stays, because a
        // server may be reachable under it only.
        QTest::newRow("query dropped") << "https://nas/emby/?x=1#f" << "" << QStringList{"https://nas/emby"};
        QTest::newRow("none") << "" << "  " << QStringList{};
    }
    void linkedServerCandidates()
    {
        QFETCH(QString, url);
        QFETCH(QString, local);
        QFETCH(QStringList, expected);
        EmbyConnectServer server;
        if (!url.isEmpty())
            server.url = url;
        // Unlike the url, this field is set even when it is empty or blank, so the rows also cover
        // a value that is present but useless.
        server.localAddress = local;
        QCOMPARE(server.candidateAddresses(), expected);
    }

    void exchangeAddresses()
    {
        // There are two places to ask: below the address as given, and below /emby at the root of
        // the server.
        QCOMPARE(EmbyConnectService::exchangeUris("https://nas:8096"),
                 (QList<QUrl>{QUrl("https://nas:8096/Connect/Exchange"), QUrl("https://nas:8096/emby/Connect/Exchange")}));
        // With an address that already ends in /emby both places are the same, and the list still
        // has two entries. Callers cannot count on them being different.
        QCOMPARE(EmbyConnectService::exchangeUris("https://nas:8096/emby"),
                 (QList<QUrl>{QUrl("https://nas:8096/emby/Connect/Exchange"),
                              QUrl("https://nas:8096/emby/Connect/Exchange")}));
        // The way back recognises the ending in any case of letters and leaves out a query, which
        // gives the base address that the exchange answered on.
        QCOMPARE(EmbyConnectService::baseUrlFromExchangeUri(QUrl("https://nas:8096/emby/connect/exchange")),
                 QString("https://nas:8096/emby"));
        QCOMPARE(EmbyConnectService::baseUrlFromExchangeUri(QUrl("https://nas:8096/Connect/Exchange?format=json")),
                 QString("https://nas:8096"));
        // In a form a bare + would be read as a space, so the space becomes %20 and the plus %2B.
        // The same goes for &, = and %, which would otherwise split or alter the password.
        QCOMPARE(EmbyConnectService::authenticationForm("a b@x.org", "p&=+%"),
                 QByteArray("nameOrEmail=a%20b%40x.org&rawpw=p%26%3D%2B%25"));
    }

    void connectSignInFailures()
    {
        ConnectWorld w;
        QVERIFY(w.start());
        // A failure is returned as a value: there is no session, and the reason and the status
        // code of the answer are filled in.
        auto wrong = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", "nope"));
        QVERIFY(!wrong.session);
        QCOMPARE(wrong.failure->reason, EmbyConnectFailureReason::invalidCredentials);
        QCOMPARE(wrong.failure->statusCode, 401);

        // The account has no server yet.
        auto none = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", " pa ss+&= "));
        // The password was right this time. An account without servers is still a failure to the
        // caller, as there is nothing to connect to.
        QCOMPARE(none.failure->reason, EmbyConnectFailureReason::noLinkedServers);

        // The sign-in works and the list of servers after it fails. The fault is good for one
        // request, so it does not reach into the cases below.
        w.connect.http().addFault("GET", "^/service/servers$", FakeResponse::text("busy", 503), 1);
        auto busy = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", " pa ss+&= "));
        QCOMPARE(busy.failure->reason, EmbyConnectFailureReason::network);
        QCOMPARE(busy.failure->statusCode, 503);

        // The answer is a valid object with a token, but its user has no id. It is told apart from
        // an answer of the wrong shape, which is the next case.
        w.connect.setSignInAnswer(FakeResponse::json(nlohmann::json{{"AccessToken", "t"}, {"User", {{"Name", "amy"}}}}));
        auto noUser = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", " pa ss+&= "));
        QCOMPARE(noUser.failure->reason, EmbyConnectFailureReason::invalidAuthResponse);
        // An array cannot be read as an answer at all: the reason is unknown, and the detail says
        // what was expected.
        w.connect.setSignInAnswer(FakeResponse::json(nlohmann::json::array()));
        auto notObject = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", " pa ss+&= "));
        QCOMPARE(notObject.failure->reason, EmbyConnectFailureReason::unknown);
        QVERIFY(notObject.failure->detail->contains("expected JSON object"));

        // The credentials travel in the body, never in an address.
        for (const FakeRequest &r : w.connect.http().requests()) {
            QVERIFY(!QString::fromUtf8(r.target).contains("amy"));
            // The first two letters of the password are enough to look for, since letters stay as
            // they are under percent encoding while the characters after them would not.
            QVERIFY(!QString::fromUtf8(r.target).contains("pa"));
            if (r.path.endsWith("authenticate")) {
                QCOMPARE(r.method, QByteArray("POST"));
                QCOMPARE(r.header("X-Application"), QByteArray("TarvoTV/1.0"));
            }
        }
    }

    void connectsThroughTheSecondCandidate()
    {
        ConnectWorld w;
        QVERIFY(w.start());
        FakeHttpServer closed;
        // Opened and closed again, this server leaves an address that refuses connections at once,
        // which makes the first candidate fail quickly.
        QVERIFY(closed.listen());
        const QString deadAddress = closed.origin();
        closed.close();
        w.connect.setLinkedServers({{kAccessKey, "Den", deadAddress, w.emby.origin()}});
        auto signedIn = awaitTask(w.repository->authenticateAndLoadServers("amy@example.org", " pa ss+&= "));
        QVERIFY(signedIn.session);
        QCOMPARE(signedIn.session->connectUserId, QString("connect-user-7"));
        QCOMPARE(signedIn.session->servers.size(), 1);
        const EmbyConnectServer server = signedIn.session->servers.first();
        // Both addresses bring their scheme along, so neither is doubled into https and http: two
        // fields give two candidates, the dead one first.
        QCOMPARE(server.candidateAddresses(), QStringList({deadAddress, w.emby.origin()}));

        // The time covers the failure of the dead address and then the whole exchange and sign-in
        // at the second.
        auto result = awaitTask(w.repository->connectToServer("amy@example.org", server, *signedIn.session), 30000);
        QVERIFY(result.success);
        QVERIFY(result.success->sessionActive);
        const auto stored = w.env.store->getServer(result.success->serverId);
        QVERIFY(stored);
        QCOMPARE(stored->serverType, ServerType::emby);
        QCOMPARE(*w.sessions->currentUserId(), w.emby.demoUserId());
        const auto user = w.env.store->getUser(stored->id, w.emby.demoUserId());
        // The stored name is the one passed to connectToServer, not one taken from the Emby
        // server.
        QCOMPARE(user->name, QString("amy@example.org"));
        // The administrator flag has to be known and false; an empty optional would mean that the
        // user's details were not read.
        QCOMPARE(user->isAdministrator, std::optional<bool>(false));
        // The access key is needed for the exchange alone and must not be written to the store's
        // document. What is kept is the user's token, found through resolveToken.
        QVERIFY(!w.env.store->documentText().contains(kAccessKey));
        QVERIFY(awaitTask(w.env.store->resolveToken(stored->id, user->id)).has_value());

        const QList<FakeRequest> exchanges = w.emby.http().requestsTo("/Connect/Exchange");
        // The first path at the working address answered, so the one below /emby was not asked.
        QCOMPARE(exchanges.size(), 1);
        QCOMPARE(exchanges.first().queryValue("format"), std::optional<QString>("json"));
        QVERIFY(exchanges.first().header("X-Emby-Authorization").startsWith("Emby "));
        // The header names the client but carries no token, because the exchange is what provides
        // one.
        QVERIFY(!exchanges.first().header("X-Emby-Authorization").contains("Token="));
    }

    void connectionFailures()
    {
        ConnectWorld w;
        QVERIFY(w.start());
        EmbyConnectAuthSession session{"connect-user-7", {}};
        // With neither address set there are no candidates, so the call fails before a request is
        // sent.
        auto noAddress = awaitTask(w.repository->connectToServer("amy", w.linked({}, {}), session));
        QCOMPARE(noAddress.failure->reason, EmbyConnectFailureReason::noReachableAddress);
        QVERIFY(w.emby.http().requests().isEmpty());

        // A server without the exchange endpoint: both paths answer 404.
        FakeMediaServer bare(flavour(FakeFlavour::emby));
        QVERIFY(bare.start());
        auto unsupported = awaitTask(w.repository->connectToServer("amy", w.linked(bare.origin(), {}), session));
        QCOMPARE(unsupported.failure->reason, EmbyConnectFailureReason::exchangeUnsupported);
        QCOMPARE(unsupported.failure->statusCode, 404);
        // A 404 means "try the other path", so there are two requests, the second below /emby.
        // When both are refused this way, the reason is a missing endpoint and not an unreachable
        // server.
        QCOMPARE(bare.http().requests().size(), 2);
        QVERIFY(bare.http().requests().at(1).target.startsWith("/emby/Connect/Exchange?"));

        // The pattern has no start anchor and so covers both exchange paths. The answer is good
        // JSON with a user id but no token.
        w.emby.http().addFault("GET", "Connect/Exchange$", FakeResponse::json(nlohmann::json{{"LocalUserId", "u"}}));
        auto noToken = awaitTask(w.repository->connectToServer("amy", w.linked(w.emby.origin(), {}), session));
        QCOMPARE(noToken.failure->reason, EmbyConnectFailureReason::invalidExchangeResponse);
        // The server is stored only after a usable exchange, so the failed attempts above leave
        // neither an entry nor a session.
        QVERIFY(w.env.store->getServers().isEmpty());
        QVERIFY(!w.sessions->hasSession());
    }

    // A run ended while a linked server exchanges its key: the late answer,
    // from the server's address or from its root after a 404 there, touches
    // none of the run's service, servers, users or session (all gone), and
    // the connection ends as failed.
    void aConnectionOutlivedByItsRunTouchesNothing_data()
    {
        QTest::addColumn<bool>("addressRefuses");
        QTest::newRow("the address answers") << false;
        QTest::newRow("the root answers after the address") << true;
    }
    void aConnectionOutlivedByItsRunTouchesNothing()
    {
        QFETCH(bool, addressRefuses);
        ConnectWorld w;
        QVERIFY(w.start());
        // The fault is used up by the first request. That path then answers 404, which sends the
        // connection on to the root after the objects below are already gone.
        if (addressRefuses)
            w.emby.http().addFault("GET", "^/Connect/Exchange$", FakeResponse::text("Not found", 404), 1);
        const std::shared_ptr<FakeHold> exchange = w.emby.http().hold("GET", QStringLiteral("^/Connect/Exchange$"), 1);
        std::optional<EmbyConnectConnectionResult> result;
        // The coroutine runs at once up to its first wait and goes on through the event loop. The
        // task is kept in a variable because nothing awaits it here.
        QCoro::Task<void> connecting = connectInto(*w.repository, w.linked(w.emby.origin(), {}), &result);
        // The request has to be at the server before anything is torn down; earlier, the teardown
        // would not fall into the middle of the exchange.
        QTRY_COMPARE_WITH_TIMEOUT(exchange->arrived(), 1, 10000);
        // The repository is only disposed, not destroyed, since the running coroutine still
        // belongs to it. The objects it was given references to do go away, so after this call it
        // may not use them.
        w.repository->dispose();
        w.sessions.reset();
        w.env.servers.reset();
        w.service.reset();
        // The late answer arrives now. Any use of the freed service, servers or session would
        // happen between here and the result.
        exchange->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        QVERIFY(!result->success);
        QVERIFY(result->failure);
        // The store was left alone in the teardown, so it can show that the late answer saved no
        // server.
        QVERIFY(w.env.store->getServers().isEmpty());
    }

    // A user who locked their profile gets no session unless the PIN is proved.
    void connectAsksForThePin()
    {
        ConnectWorld w;
        QVERIFY(w.start());
        // The PIN is saved for the user's id before the first connection, so the lock is already
        // in place when the exchange names that user.
        awaitTask(PinCodeUtil(*w.env.prefs, "user", w.emby.demoUserId()).setPin("2468"));
        EmbyConnectAuthSession session{"connect-user-7", {}};
        const EmbyConnectServer server = w.linked(w.emby.origin(), {});

        // With no prompt installed nobody can prove the PIN. The connection still succeeds, but no
        // session becomes active.
        auto unasked = awaitTask(w.repository->connectToServer("amy", server, session));
        QVERIFY(unasked.success);
        QVERIFY(!unasked.success->sessionActive);
        QVERIFY(!w.sessions->hasSession());

        QStringList asked;
        bool answer = false;
        // Both variables are captured by reference: the repository keeps one prompt for all the
        // calls below, and the later change of answer reaches it without setting it again.
        w.repository->setPinPrompt([&](PrivateUser user) -> QCoro::Task<bool> {
            asked << user.id;
            co_return answer;
        });
        auto refused = awaitTask(w.repository->connectToServer("amy", server, session));
        QVERIFY(!refused.success->sessionActive);
        QVERIFY(!w.sessions->hasSession());
        // The prompt was called exactly once, and for the user that the exchange returned.
        QCOMPARE(asked, QStringList({w.emby.demoUserId()}));
        // The user stays stored, to be picked (and asked again) later.
        QVERIFY(w.env.store->getUser(refused.success->serverId, w.emby.demoUserId()));

        answer = true;
        // Connecting again to a server and user already stored works like the first time; the
        // proved PIN is all that changes the outcome.
        auto accepted = awaitTask(w.repository->connectToServer("amy", server, session));
        QVERIFY(accepted.success->sessionActive);
        QCOMPARE(*w.sessions->currentUserId(), w.emby.demoUserId());
    }

    void headlessRestoreReasons()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        auto hooks = std::make_shared<RecordingHooks>();
        HeadlessSessionBootstrap bootstrap(bootstrapOf(env, hooks));
        // The lambda turns the exception into its message, and an empty string stands for a
        // restore that worked. The cases below take away one obstacle at a time, so they also fix
        // the order of the checks.
        const auto reason = [&](bool ignoreDisabled) -> QString {
            try {
                awaitTask(bootstrap.restoreClientOrThrow(ignoreDisabled));
            } catch (const std::exception &error) {
                return QString::fromUtf8(error.what());
            }
            return QString();
        };
        QCOMPARE(reason(false), QString("no saved sign-in"));
        awaitTask(env.prefs->set(AuthenticationPreferences::autoLoginUserBehavior, pref::UserSelectBehavior::disabled));
        // The setting is looked at before the saved ids, which are still missing here. Ignoring
        // it, as in the next line, brings the missing sign-in back as the reason.
        QCOMPARE(reason(false), QString("auto sign-in is disabled"));
        QCOMPARE(reason(true), QString("no saved sign-in"));
        // Both ids have to be saved to get past the first check. The server is looked up before
        // the user, so "u" plays no part yet.
        awaitTask(env.authPrefs->setLastServerId("gone"));
        awaitTask(env.authPrefs->setLastUserId("u"));
        QCOMPARE(reason(true), QString("saved server not found"));

        const Server server = env.signedIn(fake);
        // signedIn has saved a server that exists, so only the user id is wrong now.
        awaitTask(env.authPrefs->setLastUserId("someone"));
        QCOMPARE(reason(true), QString("saved user not found"));
        awaitTask(env.authPrefs->setLastUserId(fake.demoUserId()));
        // The user stays in the store and just the token goes, which leaves the last of the
        // reasons.
        awaitTask(env.credentials->deleteToken(server.id, fake.demoUserId()));
        QCOMPARE(reason(true), QString("no stored access token"));
        // restoreClient meets the same obstacle but returns nothing instead of throwing. After all
        // these attempts the factory must not hold a half-made client.
        QVERIFY(!awaitTask(bootstrap.restoreClient(true)));
        QVERIFY(!env.factory.hasClients());
        QVERIFY(hooks->calls.isEmpty()); // nothing registered
    }

    void headlessEnsureSharesOneRestore()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        auto hooks = std::make_shared<RecordingHooks>();
        HeadlessSessionBootstrap bootstrap(bootstrapOf(env, hooks));

        // Nothing saved: none, and not remembered.
        QVERIFY(!awaitTask(bootstrap.ensureSession(true)));
        QVERIFY(!bootstrap.hasRememberedResult());

        const Server server = env.signedIn(fake);
        env.servers = std::make_unique<ServerRepository>(*env.store, env.factory, Clock::system()); // an empty list is loaded first
        // A second bootstrap is needed because the first still points to the server repository
        // that was just replaced.
        HeadlessSessionBootstrap second(bootstrapOf(env, hooks));
        // Both calls are made before either is awaited, so the second meets a restore that is
        // already running and has to join it.
        auto first = second.ensureSession(true);
        auto again = second.ensureSession(true);
        const auto client = awaitTask(std::move(first));
        QVERIFY(client);
        QCOMPARE(awaitTask(std::move(again)), client);
        QCOMPARE(client->accessToken(), awaitTask(env.store->resolveToken(server.id, fake.demoUserId())));
        // One client and one call of each hook show that a single restore served both callers; two
        // would have registered the client twice.
        QCOMPARE(env.factory.clients().size(), 1);
        QCOMPARE(hooks->calls, QStringList({"setActiveServerClient", "setActiveStreamResolver"}));
        QCOMPARE(awaitTask(second.ensureSession(true)), client); // remembered

        // A client that already exists is used as it is, and not registered again.
        second.forgetRememberedResult();
        hooks->calls.clear();
        QCOMPARE(awaitTask(second.ensureSession(true)), client);
        QCOMPARE(hooks->calls, QStringList({"setActiveStreamResolver"}));
    }

    void activeClientRegistration()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        const Server server = env.signedIn(fake);
        auto client = env.factory.getClient(server.address, server.id, server.serverType);
        ServiceRegistry registry;
        ConnectivityService::Hooks connectivityHooks;
        // The client is looked up in the registry on each call, so the service follows a change of
        // the registration without being told which client is new.
        connectivityHooks.activeClient = [&registry] { return registry.maybeGet<MediaServerClient>(); };
        auto connectivity = std::make_shared<ConnectivityService>(std::make_shared<StaticMonitor>(), connectivityHooks,
                                                                  std::make_shared<FakeClock>());
        // The service has to be in the registry before the client is set, because
        // setActiveServerClient gets at it there to ask for a probe.
        registry.registerSingleton(connectivity);
        QSignalSpy probed(connectivity.get(), &ConnectivityService::probeFinished);

        // With true the client is registered as in the background, and the connectivity service is
        // left alone.
        setActiveServerClient(registry, client, true);
        QCOMPARE(registry.get<MediaServerClient>(), client);
        const auto pings = [&fake] { return reachabilityPings(fake); };
        // Background: not told, so no probe starts.
        QVERIFY(!connectivity->isProbing());
        QCOMPARE(pings(), 0);

        // The second client has another id but the same address, so its pings reach the same fake
        // and are counted there.
        auto other = env.factory.getClient(fake.origin(), "other", ServerType::jellyfin);
        setActiveServerClient(registry, other);
        QCOMPARE(registry.get<MediaServerClient>(), other);
        QTRY_COMPARE(probed.size(), 1);
        QVERIFY(pings() >= 1);
    }

    // A check asked while a probe runs is answered by one more probe after
    // it: a server that came back after the running probe's pings is seen.
    void probeAskedDuringAProbeRunsAgain()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        const ConnectivityService::Hooks hooks = signedInHooks(env, fake);
        ConnectivityService connectivity(std::make_shared<StaticMonitor>(), hooks, std::make_shared<FakeClock>());
        QSignalSpy probed(&connectivity, &ConnectivityService::probeFinished);
        const auto pings = [&fake] { return reachabilityPings(fake); };
        const int pingsBefore = pings();

        // Both pings of the first probe find the server down; the first is held.
        fake.http().addFault("GET", "/System/Ping", FakeResponse::text("down", 503), 2);
        const std::shared_ptr<FakeHold> held = fake.http().hold("GET", "/System/Ping", 1);
        // The task is not awaited: it has to stay open at the held ping while the second check is
        // asked for.
        connectivity.probe();
        QTRY_COMPARE(held->arrived(), 1);
        QVERIFY(connectivity.isProbing());

        bool done = false;
        bool reachableWhenDone = false;
        // The callback notes the state at the moment the second check ends. Read later, it could
        // be the work of some other probe.
        QCoro::connect(connectivity.probe(), &connectivity, [&] {
            done = true;
            reachableWhenDone = connectivity.isServerReachable();
        });
        held->release(0); // the server is back for any ping after these two
        QTRY_VERIFY(done);
        QVERIFY(reachableWhenDone);
        QCOMPARE(probed.count(), 2);
        QVERIFY(!connectivity.isProbing());
        // The first probe accounts for two failed pings and the one after it for a single good
        // one: 2 + 1 = 3. A check merely joined to the first probe would have left two and an
        // unreachable server.
        QCOMPARE(pings() - pingsBefore, 3);
    }

    // The check of a server that counts as away, where it is needed now:
    // back, it is found usable at once; still away, found so by its probe;
    // a probe that hangs is waited for only up to the limit on the service's
    // clock, and settles the state when it ends. A usable server is taken
    // as it is, without a ping.
    void confirmUsableChecksAgainWithinItsLimit()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        const ConnectivityService::Hooks hooks = signedInHooks(env, fake);
        const auto clock = std::make_shared<FakeClock>();
        ConnectivityService connectivity(std::make_shared<StaticMonitor>(), hooks, clock);
        const auto pings = [&fake] { return reachabilityPings(fake); };
        constexpr std::chrono::milliseconds limit{1000};
        const int pingsBefore = pings();
        QVERIFY(awaitTask(connectivity.confirmUsable(limit)));
        QCOMPARE(pings(), pingsBefore);

        // The port is kept so that the server can come back at the same address; the client's
        // address does not change.
        const quint16 port = fake.http().port();
        fake.http().stop();
        awaitTask(connectivity.probe());
        QVERIFY(!connectivity.isServerReachable());
        // The server is still stopped, so the probe started by this call fails by itself and the
        // answer comes without the clock moving.
        QVERIFY(!awaitTask(connectivity.confirmUsable(limit)));
        QVERIFY(fake.http().listen(port));
        QVERIFY(awaitTask(connectivity.confirmUsable(limit)));
        QVERIFY(connectivity.isServerReachable());

        fake.http().addFault("GET", "/System/Ping", FakeResponse::text("down", 503), 2);
        // This probe uses up both faults and leaves the server counted as away. The ping held next
        // would therefore succeed, if only it were answered.
        awaitTask(connectivity.probe());
        QVERIFY(!connectivity.isServerReachable());
        const std::shared_ptr<FakeHold> held = fake.http().hold("GET", "/System/Ping", 1);
        std::optional<bool> answer;
        QCoro::connect(connectivity.confirmUsable(limit), &connectivity, [&answer](bool usable) { answer = usable; });
        QTRY_COMPARE(held->arrived(), 1);
        // The clock stands at 999 of 1000 ms. Events are processed before the check, so that an
        // answer given too early would be seen.
        clock->advance(limit - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QVERIFY(!answer);
        clock->advance(1);
        QTRY_VERIFY(answer);
        // The limit gives up waiting but does not stop the probe, which still hangs at the server.
        // Once released, that same probe finds the server reachable.
        QVERIFY(!*answer);
        QVERIFY(connectivity.isProbing());
        held->release(0);
        QTRY_VERIFY(!connectivity.isProbing());
        QVERIFY(connectivity.isServerReachable());
    }

    // A restore through the application's hooks: the client is registered
    // before the user-scoped services are torn down and built again.
    void switchRegistersClientBeforeUserScopedReset()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        env.signedIn(fake);
        ServiceRegistry registry;
        // The user's settings, as the application registers them before its modules.
        registry.registerSingleton(std::make_shared<UserPreferences>(*env.prefs));
        registerAppModule(registry);
        // Asking for the object creates it, so there is something to tear down. Just a weak
        // pointer is kept, since a shared one would hold it alive and hide a leak.
        const std::weak_ptr<games::GameLibraryRegistry> oldRegistry = registry.get<games::GameLibraryRegistry>();
        auto sessions = sessionsOf(env, std::make_shared<SessionRegistryHooks>(registry));
        QVERIFY(awaitTask(sessions->restoreSession()));
        // No other owner may be left after the reset; otherwise a service of the earlier user
        // would live on beside the new one.
        QVERIFY(oldRegistry.expired());
        QCOMPARE(registry.get<MediaServerClient>(), env.factory.getClientIfExists(*sessions->currentServerId()));
        QVERIFY(registry.isRegistered<games::GameLibraryRegistry>());
        // The service is registered again but not built yet: it is created at first use, when the
        // new client is already in place.
        QVERIFY(!registry.isCreated<games::GameLibraryRegistry>());
        // The services are released here, while the preferences of env that they work on still
        // exist.
        registry.reset();
    }

    void signOutForgetsTheLastAudioSession()
    {
        Env env;
        ServiceRegistry registry;
        // The Env owns the preferences, so the shared pointer gets a deleter that does nothing;
        // the usual one would delete them a second time.
        registry.registerSingleton<PreferenceStore>(
            std::shared_ptr<PreferenceStore>(env.prefs.get(), [](PreferenceStore *) {}));
        // The settings the hooks require, as the application registers them.
        registry.registerSingleton(std::make_shared<UserPreferences>(*env.prefs));
        registry.registerLazySingleton<LastPlaybackSessionStore>(
            [&registry] { return std::make_shared<LastPlaybackSessionStore>(registry.get<PreferenceStore>()); });
        // The content does not matter, as only the presence of the key is tested.
        awaitTask(env.prefs->setString("last_playback_session", "{}"));
        AppSessionHooks::Parts parts;
        parts.lastSession = registry.get<LastPlaybackSessionStore>();
        AppSessionHooks hooks(registry, parts);
        hooks.refreshMediaBrowse(true);
        // A refresh with true, as for a user who is signed in, leaves the saved playback session
        // in place.
        QVERIFY(env.prefs->containsKey("last_playback_session"));
        hooks.refreshMediaBrowse(false);
        // The key is removed asynchronously after the call returns, so its absence is waited for.
        QTRY_VERIFY(!env.prefs->containsKey("last_playback_session"));
    }

    // Sign-out tears the automatic downloads down: the background binding
    // is detached with its state cleared and leaves the registry.
    void signOutClearsTheAutomaticDownloads()
    {
        Env env;
        ServiceRegistry registry;
        registry.registerSingleton(std::make_shared<UserPreferences>(*env.prefs));
        QList<std::pair<bool, bool>> sent;
        // Each call to the platform is recorded as a pair of enabled and Wi-Fi only, in order.
        auto binding = std::make_shared<AutoDownloadBackgroundBinding>(
            [&sent](bool enabled, bool wifiOnly) { sent.append({enabled, wifiOnly}); });
        binding->setHasSubscriptions(true);
        // The registry takes a share while the test keeps its own. The object therefore survives
        // its removal from the registry, and its silence can be tested afterwards.
        registry.registerSingleton(binding);
        SessionRegistryHooks hooks(registry);
        hooks.clearAutoDownloadForSignOut();
        QVERIFY(!registry.isRegistered<AutoDownloadBackgroundBinding>());
        // Having subscriptions sent {true, false}. The sign-out sends {false, false}, which
        // switches the background work off before the binding is let go.
        QCOMPARE(sent, (QList<std::pair<bool, bool>>{{true, false}, {false, false}}));
        binding->setHasSubscriptions(false);
        QCOMPARE(sent.size(), 2); // no longer followed
        hooks.clearAutoDownloadForSignOut(); // nothing left: nothing happens
    }
};

TARVO_TEST_GUILESS_MAIN(TestSessionServices)
#include "test_session_services.moc"
