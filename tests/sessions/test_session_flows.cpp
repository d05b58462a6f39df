// Against the loopback fake servers: adding servers, sign-in, restore and
// switch, the socket's reconnect schedule and dispatch, discovery and the
// offline rating queue.
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/services/server_discovery_service.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "auth/services/token_rejections.h"
#include "data/services/sync_service.h"
#include "data/services/user_data_sync.h"
#include "preference/secret_store.h"

#include "server_core/api/auth_api.h"
#include "server_core/api/system_api.h"
#include "server_core/media_server_client.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "await_task.h"
#include "session_fakes/session_fakes.h"
#include "session_test_env.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QWebSocket>
#include <QTemporaryDir>
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

// Runs the session code against servers on loopback, with a fresh set of fakes in each slot, so no
// slot relies on what another left behind. Where accounts matter, an Env supplies the
// repositories, the client factory and the stores: a client from the factory is signed in, and
// what the stores then hold is what a SessionRepository restores from. The socket, user data and
// hooks given to that repository are declared before it and so outlive it. Results that arrive
// through the event loop are waited for with the QTRY macros, while plain comparisons require the
// state to be settled when the awaited task ends.
class TestSessionFlows : public QObject {
    Q_OBJECT

private slots:
    void addsTheSameServerOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }
    void addsTheSameServerOnce()
    {
        QFETCH(int, kind);
        FakeMediaServer fake(flavour(FakeFlavour(kind)));
        QVERIFY(fake.start());
        Env env;
        QSignalSpy states(env.servers.get(), &ServerRepository::additionState);
        // The address is given as copied from a browser, with a page path after the origin; the
        // server has to be found through it all the same.
        auto first = awaitTask(env.servers->addServer(fake.origin() + "/web/index.html"));
        QVERIFY(first);
        QCOMPARE(first->serverType, kind == int(FakeFlavour::emby) ? ServerType::emby : ServerType::jellyfin);
        QCOMPARE(first->name, fake.serverName());
        // This time the bare origin is given, without the page path. It has to lead to the entry
        // already stored, with the same id, in the list in memory as well as in the store.
        auto second = awaitTask(env.servers->addServer(fake.origin().toUpper().replace("HTTP://", "http://")));
        QVERIFY(second);
        QCOMPARE(second->id, first->id);
        QCOMPARE(env.servers->servers().size(), 1);
        QCOMPARE(env.store->getServers().size(), 1);
        QCOMPARE(states.size(), 4); // connecting, connected, twice
        // Stored duplicates of one endpoint load as one.
        Server copy = *first;
        // The copy differs in its id and in a trailing slash only. It is written straight to the
        // store, because addServer would have recognised the endpoint and never stored it twice.
        copy.id = "duplicate";
        copy.address = first->address + "/";
        awaitTask(env.store->putServer(copy));
        // Loading merges the two and also deletes the extra one from the store; the server added
        // first is the one that stays.
        awaitTask(env.servers->loadStoredServers());
        QCOMPARE(env.servers->servers().size(), 1);
        QVERIFY(!env.store->getServer("duplicate"));
    }

    void reportsEveryCandidateWhenNothingAnswers()
    {
        Env env;
        FakeHttpServer closed;
        // Listening and closing again yields a port number on which nothing answers, so both
        // candidates fail by a refused connection instead of a slow timeout.
        QVERIFY(closed.listen());
        const quint16 port = closed.port();
        closed.close();
        // The longer wait leaves room for each candidate to fail in turn before the call gives up.
        auto none = awaitTask(env.servers->addServer(QString("http://127.0.0.1:%1").arg(port)), 30000);
        QVERIFY(!none);
        const auto &failure = *env.servers->lastFailure();
        // The candidates are listed in the order they are tried: the scheme as typed comes first,
        // then the other scheme on the same port. The last address reported is therefore the https
        // one.
        QCOMPARE(failure.candidates,
                 QStringList({QString("http://127.0.0.1:%1").arg(port), QString("https://127.0.0.1:%1").arg(port)}));
        QCOMPARE(failure.lastAddress, failure.candidates.last());
        QCOMPARE(failure.errorType, QString("connectionError"));
    }

    void signsInByPasswordAndQuickConnect_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }
    void signsInByPasswordAndQuickConnect()
    {
        QFETCH(int, kind);
        const bool emby = kind == int(FakeFlavour::emby);
        FakeMediaServer fake(flavour(FakeFlavour(kind)));
        QVERIFY(fake.start());
        Env env;
        auto server = awaitTask(env.servers->addServer(fake.origin()));
        QVERIFY(server);
        auto client = env.factory.getClient(server->address, server->id, server->serverType);

        // A refused password comes back as a LoginState with the status code, not as an exception,
        // and must leave no user in the store.
        const LoginState wrong = awaitTask(env.auth->authenticate(client, "demo", "nope", server->id));
        QCOMPARE(wrong.kind, LoginState::Kind::ApiClientError);
        QCOMPARE(wrong.message, QString("Invalid username or password"));
        QCOMPARE(wrong.statusCode, 401);
        QVERIFY(env.store->getUsers(server->id).isEmpty());

        // The same client is used again, so a failed attempt may not leave it in a state that
        // spoils the next one.
        const LoginState ok = awaitTask(env.auth->authenticate(client, "demo", "demo", server->id));
        QVERIFY(ok.isAuthenticated());
        QCOMPARE(ok.userId, fake.demoUserId());
        // One sign-in has to show in three places: the returned state, the current user, and the
        // last user id saved for the next start.
        QCOMPARE(env.users.currentUser()->id, fake.demoUserId());
        QCOMPARE(env.authPrefs->savedLastUserId(), fake.demoUserId());
        // The token must not appear in the document the store keeps in the preferences; it is only
        // to be had through resolveToken, which has to give the very token the client now carries.
        QVERIFY(!env.prefs->getString(AuthenticationStore::kDocumentKey)->contains(*client->accessToken()));
        QCOMPARE(awaitTask(env.store->resolveToken(server->id, ok.userId)), client->accessToken());

        if (emby) {
            // Emby has no Quick Connect. The failure must still arrive as a LoginState, with the
            // error kind "exception", so that callers need no handler of their own.
            const LoginState qc = awaitTask(env.auth->authenticateWithQuickConnect(client, "secret", server->id));
            QCOMPARE(qc.kind, LoginState::Kind::ApiClientError);
            QCOMPARE(qc.errorKind.value_or(QString()), QString("exception"));
            return;
        }
        const nlohmann::json started = awaitTask(client->authApi().initiateQuickConnect());
        // The code is what a signed-in user approves on the server, and the secret is what this
        // client trades for a token. The approval has to come first, since the secret is worth
        // nothing until then.
        const QString code = QString::fromStdString(started["Code"].get<std::string>());
        const QString secret = QString::fromStdString(started["Secret"].get<std::string>());
        QVERIFY(fake.approveQuickConnect(code, fake.demoUserId()));
        const LoginState qc = awaitTask(env.auth->authenticateWithQuickConnect(client, secret, server->id));
        QVERIFY(qc.isAuthenticated());
        QCOMPARE(qc.userId, fake.demoUserId());
    }

    void restoresAndSwitchesInResetOrder()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        // The endpoint hangs on the fake's own HTTP server, so the socket and the API share one
        // port, as the client expects from a single server address.
        FakeSocketEndpoint endpoint(fake.http());
        Env env;
        auto server = awaitTask(env.servers->addServer(fake.origin()));
        auto client = env.factory.getClient(server->address, server->id, server->serverType);
        QVERIFY(awaitTask(env.auth->authenticate(client, "demo", "demo", server->id)).isAuthenticated());
        // The signed-in client is dropped from the factory, so the restore has to build a new one
        // from the stored server and token instead of finding this one ready.
        env.factory.removeClient(server->id);

        auto hooks = std::make_shared<RecordingHooks>();
        SocketHandler socket;
        UserDataSync userData;
        auto c = env.sessionCollaborators();
        c.socket = &socket;
        c.userData = &userData;
        c.hooks = hooks;
        SessionRepository sessions(c);

        QVERIFY(awaitTask(sessions.restoreSession()));
        QCOMPARE(sessions.state(), SessionState::ready);
        QCOMPARE(*sessions.currentUserId(), fake.demoUserId());
        // The order matters: the new client is registered before the user-scoped services are
        // reset, so that services built afterwards find it. Only the first five calls are
        // compared, because later work after the sign-in may add more.
        QCOMPARE(hooks->calls.mid(0, 5), QStringList({"resetPluginState", "setActiveServerClient",
                                                      "resetUserScopedSingletons", "setActiveStreamResolver",
                                                      "browse in"}));
        // The socket and the capabilities post are not part of what restoreSession waits for, so
        // both are polled for.
        QTRY_COMPARE(endpoint.openCount(), 1);
        QTRY_VERIFY(!fake.http().requestsTo("/Sessions/Capabilities/Full").isEmpty());

        // Remote commands reach the session through the socket.
        QSignalSpy events(&socket, &SocketHandler::events);
        // The raw string is split in two to put the session's own user id into the message. The
        // change to item "i1" then has to turn up as a patch in userData.
        endpoint.broadcast(R"({"MessageType":"UserDataChanged","Data":{"UserId":")" + fake.demoUserId() +
                           R"(","UserDataList":[{"ItemId":"i1","IsFavorite":true}]}})");
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(userData.patchFor("i1")->value("IsFavorite", false), true);

        // A switch to an unknown user leaves the session as it was.
        QVERIFY(!awaitTask(sessions.switchCurrentSession(server->id, "someone-else")));
        QCOMPARE(*sessions.currentUserId(), fake.demoUserId());

        // A token the server rejects at restore signs the user out to the login screen.
        awaitTask(sessions.destroyCurrentSession(true));
        QVERIFY(!sessions.hasSession());
        QVERIFY(env.store->getUsers(server->id).isEmpty());
        QVERIFY(env.secrets->values().isEmpty());
        QCOMPARE(env.authPrefs->savedLastUserId(), QString());
        QCOMPARE(endpoint.openCount(), 0);

        // The sign-out removed everything a restore could use, so the user signs in again, and the
        // client is dropped again to force a rebuild from the store.
        auto again = env.factory.getClient(server->address, server->id, server->serverType);
        QVERIFY(awaitTask(env.auth->authenticate(again, "demo", "demo", server->id)).isAuthenticated());
        env.factory.removeClient(server->id);
        // The pattern is anchored at both ends, so just the request for the current user is
        // refused and the rest of the server goes on answering.
        fake.http().addFault("GET", "^/Users/Me$", FakeResponse::json(nlohmann::json::object(), 401));
        // Calls from the first restore are cleared; otherwise its setActiveServerClient would make
        // the last check of this test fail.
        hooks->calls.clear();
        QVERIFY(!awaitTask(sessions.restoreSession()));
        QVERIFY(env.store->getUsers(server->id).isEmpty());
        QVERIFY(hooks->calls.contains("navigate /login?serverId=" + server->id + "&username=demo"));
        // A client whose token was refused must not be registered at all, not even for the moment
        // before the user is sent to the login screen.
        QVERIFY(!hooks->calls.contains("setActiveServerClient"));
    }

    // A 401 on a request or on the socket's reconnect makes the session ask
    // the server for its user once: a token the server still takes keeps the
    // session (one route refusing says nothing of the token); a refused one
    // ends it, once, for sign-in to that server and user with the reason kept
    // for the sign-in screen, and takes the socket with it.
    void refusedTokenIsCheckedBeforeTheSessionEnds_data()
    {
        QTest::addColumn<bool>("bySocket");
        QTest::addColumn<bool>("tokenAlive");
        QTest::newRow("a request refused, the token holds") << false << true;
        QTest::newRow("every request refused") << false << false;
        QTest::newRow("the socket refused, the token holds") << true << true;
        QTest::newRow("the socket and every request refused") << true << false;
    }
    void refusedTokenIsCheckedBeforeTheSessionEnds()
    {
        QFETCH(bool, bySocket);
        QFETCH(bool, tokenAlive);
        FakeMediaServer fake;
        QVERIFY(fake.start());
        FakeSocketEndpoint endpoint(fake.http());
        Env env;
        const Server server = env.signedIn(fake);
        auto hooks = std::make_shared<RecordingHooks>();
        SocketHandler socket;
        UserDataSync userData;
        auto c = env.sessionCollaborators();
        c.socket = &socket;
        c.userData = &userData;
        c.hooks = hooks;
        SessionRepository sessions(c);
        QVERIFY(awaitTask(sessions.restoreSession()));
        QTRY_COMPARE(endpoint.openCount(), 1);
        // Work after the sign-in may send requests of its own. If the count below were taken while
        // it ran, one of them could pass for the check of the token.
        QTRY_VERIFY(!sessions.postLoginRunning());
        // The count before the refusal is the base: one request more than this proves that the
        // session asked the server for its user.
        const int checksBefore = fake.http().requestsTo("/Users/Me").size();
        hooks->calls.clear();

        // The tokens are revoked before anything is triggered, so the check that follows already
        // finds the token dead.
        if (!tokenAlive)
            fake.revokeTokens();
        if (bySocket) {
            // The accepted tokens are changed before the socket is dropped. In the other order a
            // reconnect could slip in with the session's token and never be refused.
            endpoint.setAcceptedTokens({QStringLiteral("not-the-session's")});
            endpoint.closeAll();
        } else {
            // A single route refuses here while /Users/Me still answers, which is the case where
            // the session has to stay. With revoked tokens no fault is needed, as the request is
            // refused anyway.
            if (tokenAlive)
                fake.http().addFault("GET", "^/System/Info$", FakeResponse::text("No.", 401));
            // The request has to go through the client that the session itself uses, so it is
            // looked up and not created.
            auto client = env.factory.getClientIfExists(server.id);
            QVERIFY(client);
            // The caller still gets its error: the session's check runs beside the failed request
            // and does not swallow it.
            QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(client->systemApi().getSystemInfo()));
        }
        // The check was made and has ended.
        QTRY_VERIFY_WITH_TIMEOUT(fake.http().requestsTo("/Users/Me").size() > checksBefore, 10000);
        QTRY_VERIFY(!sessions.checkingRejectedToken());
        const QString login = "navigate /login?serverId=" + server.id + "&username=demo";
        if (tokenAlive) {
            // When the token holds, nothing of the refusal may remain: no navigation, no stored
            // reason, and the socket keeps its client.
            QVERIFY(sessions.hasSession());
            QVERIFY(!hooks->calls.contains(login));
            QVERIFY(!sessions.takeEndReason(server.id));
            QVERIFY(socket.currentClient());
            return;
        }
        QTRY_VERIFY(hooks->calls.contains(login));
        // Several requests can be refused at about the same time; they must not send the user to
        // the login screen twice.
        QCOMPARE(hooks->calls.count(login), 1);
        QVERIFY(!sessions.hasSession());
        QVERIFY(env.store->getUsers(server.id).isEmpty());
        QVERIFY(!socket.currentClient());
        // The reason, once, for that server only.
        QVERIFY(!sessions.takeEndReason(QStringLiteral("another-server")));
        const std::exception_ptr reason = sessions.takeEndReason(server.id);
        QVERIFY(reason);
        QVERIFY_THROWS_EXCEPTION(SessionRejectedError, std::rethrow_exception(reason));
        // Taking the reason removes it, so a later visit to the sign-in screen does not show it
        // again.
        QVERIFY(!sessions.takeEndReason(server.id));
    }

    void socketReconnectsOnTheBackoffSchedule()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        FakeSocketEndpoint endpoint(fake.http());
        auto timers = std::make_shared<FakeClock>();
        const QString token = fake.issueToken(fake.demoUserId());
        const DeviceInfo device{"d 1", "n", "c", "v"};
        const JellyfinMediaServerClient jellyfin(fake.origin(), device);
        const EmbyMediaServerClient embyClient(fake.origin(), device);
        SocketEndpoint target{fake.origin(), jellyfin.capabilities(), token, device, {}};
        // The first lambda supplies the endpoint for a connection. The last one stands in for the
        // random part of the delay and returns its upper bound, which makes each delay exact.
        ServerWebSocketClient client([target] { return target; }, timers, [](int max) { return max; });
        QCOMPARE(ServerWebSocketClient::buildUri(target)->toString(),
                 QString("ws://127.0.0.1:%1/socket?ApiKey=%2").arg(fake.http().port()).arg(token));
        SocketEndpoint emby = target;
        // Exchanging the capabilities alone changes the path, the name of the key parameter and
        // whether the device id is sent. Full encoding is asked for because QUrl would otherwise
        // show the space in "d 1" as a space and not as %20.
        emby.server = embyClient.capabilities();
        QCOMPARE(ServerWebSocketClient::buildUri(emby)->toString(QUrl::FullyEncoded),
                 QString("ws://127.0.0.1:%1/embywebsocket?api_key=%2&deviceId=d%201").arg(fake.http().port()).arg(token));
        // Without a token there is no address at all, so a signed-out client cannot open an
        // anonymous socket.
        emby.accessToken.reset();
        QVERIFY(!ServerWebSocketClient::buildUri(emby));

        QSignalSpy connected(&client, &ServerWebSocketClient::connected);
        QSignalSpy messages(&client, &ServerWebSocketClient::messageReceived);
        client.connectToServer();
        QTRY_COMPARE(connected.size(), 1);
        QCOMPARE(client.keepAliveInterval()->count(), 30000);
        // The timers are told apart by the order in which the client creates them: keep-alive
        // first, reconnect second. A change of that order breaks the lines below.
        FakeTimer *keepAlive = timers->timers().at(0);
        FakeTimer *reconnect = timers->timers().at(1);
        keepAlive->fire();
        QTRY_VERIFY(endpoint.received().contains(R"({"MessageType":"KeepAlive"})"));

        endpoint.broadcast(R"({"MessageType":"Playstate","Data":{"Command":"Pause"}})");
        // Text that is not JSON is dropped without ending the connection: of three broadcasts two
        // arrive, and the one sent after the bad text is among them.
        endpoint.broadcast("{not json");
        endpoint.broadcast(R"({"MessageType":"GeneralCommand","Data":{"Name":"SetVolume","Arguments":{"Volume":"40"}}})");
        QTRY_COMPARE(messages.size(), 2);
        QVERIFY(std::holds_alternative<PlaystateMessage>(messages.at(0).at(0).value<ServerWebSocketMessage>()));

        // Dropped by the server: 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s, each plus up to half again.
        endpoint.setRefuse(true);
        endpoint.closeAll();
        QTRY_VERIFY(reconnect->isActive());
        // The first delay is already set when the connection is lost; the six rounds below add the
        // others, which makes seven.
        QList<qint64> delays{client.lastReconnectDelay()->count()};
        for (int i = 0; i < 6; ++i) {
            // Firing the timer by hand stands for the delay running out. The attempt is refused,
            // and the timer becomes active again with the next delay.
            reconnect->fire();
            QTRY_VERIFY(reconnect->isActive());
            delays << client.lastReconnectDelay()->count();
        }
        // With the random part at its maximum each value is one and a half times its base: 1000 +
        // 500 = 1500, 2000 + 1000 = 3000, up to 16000 + 8000 = 24000. Doubling again would give
        // 32000, which is capped at 30000, so the last two are 30000 + 15000 = 45000.
        QCOMPARE(delays, QList<qint64>({1500, 3000, 6000, 12000, 24000, 45000, 45000}));

        // Retry now resets the schedule.
        endpoint.setRefuse(false);
        // The connection is made without firing the reconnect timer, and the attempt count returns
        // to zero once it stands.
        client.retryNow();
        QTRY_COMPARE(connected.size(), 2);
        QCOMPARE(client.attempt(), 0);
        // Disposing has to stop the pending timer as well, or the client would reconnect after its
        // owner has finished with it.
        client.dispose();
        QVERIFY(!reconnect->isActive());
    }

    // The fake speaks to one session as a server does: a text sent to one
    // socket (by its number or its session's token) reaches no other.
    void fakeEndpointSendsToOneSocket()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        FakeSocketEndpoint endpoint(fake.http());
        const QString base = QStringLiteral("ws://127.0.0.1:%1").arg(fake.http().port());
        QWebSocket ann;
        QWebSocket bob;
        QSignalSpy annGot(&ann, &QWebSocket::textMessageReceived);
        QSignalSpy bobGot(&bob, &QWebSocket::textMessageReceived);
        QSignalSpy from(&endpoint, &FakeSocketEndpoint::textReceivedFrom);
        // The sockets are opened one after the other, each waited for, so that the list of
        // connections is known to hold ann at 0 and bob at 1.
        ann.open(QUrl(base + "/socket?ApiKey=ann-token"));
        QTRY_COMPARE(endpoint.openCount(), 1);
        bob.open(QUrl(base + "/embywebsocket?api_key=bob-token&deviceId=d%201"));
        QTRY_COMPARE(endpoint.openCount(), 2);
        const QList<FakeSocketEndpoint::Connection> open = endpoint.connections();
        QCOMPARE(open.at(0).token, QString("ann-token"));
        QCOMPARE(open.at(0).deviceId, QString()); // Jellyfin's address names no device
        QCOMPARE(open.at(1).token, QString("bob-token"));
        QCOMPARE(open.at(1).deviceId, QString("d 1"));

        // sendToToken returns how many sockets it reached, so an unknown token gives 0 and is not
        // an error.
        QCOMPARE(endpoint.sendToToken("bob-token", "to bob"), 1);
        QVERIFY(endpoint.sendTo(open.at(0).id, "to ann"));
        QCOMPARE(endpoint.sendToToken("nobody's", "to nobody"), 0);
        QTRY_COMPARE(annGot.size(), 1);
        QTRY_COMPARE(bobGot.size(), 1);
        QCOMPARE(annGot.at(0).at(0).toString(), QString("to ann"));
        QCOMPARE(bobGot.at(0).at(0).toString(), QString("to bob"));

        // A text says which socket it came on; a closed socket is reached no more.
        bob.sendTextMessage("from bob");
        QTRY_COMPARE(from.size(), 1);
        QCOMPARE(from.at(0).at(0).toInt(), open.at(1).id);
        // The close is waited for on the server's side; until it is seen there, the endpoint would
        // still count the socket as open.
        ann.close();
        QTRY_COMPARE(endpoint.openCount(), 1);
        // The id comes from the list taken earlier and is no longer in use. It must not be given
        // to the remaining socket, whose id is unchanged.
        QVERIFY(!endpoint.sendTo(open.at(0).id, "late"));
        QCOMPARE(endpoint.connections().at(0).id, open.at(1).id);
        QCOMPARE(annGot.size(), 1);
    }

    void discoversServersOnLoopback()
    {
        FakeDiscoveryResponder responder;
        QVERIFY(responder.start());
        // Four answers leave one server: the second repeats the first, the third has no address,
        // and the last cannot be parsed.
        responder.setAnswers({R"({"Address":"http://127.0.0.1:8096","Id":42,"Name":"My EMBY box"})",
                              R"({"Address":"http://127.0.0.1:8096","Id":42,"Name":"My EMBY box"})",
                              R"({"Id":"no-address"})", "not json"});
        ServerDiscoveryService service(Clock::system());
        // Only loopback is asked, so real servers on the network of the machine cannot get into
        // the result.
        QCOMPARE(service.broadcastAddresses(), QList<QHostAddress>({QHostAddress::LocalHost}));
        // The port has to be set before collect, which sends the questions.
        service.setPort(responder.port());
        const QList<DiscoveredServer> found = awaitTask(service.collect(), 10000);
        QCOMPARE(found.size(), 1);
        // The Id arrives as the number 42 and has to become text instead of being refused. No
        // field of the answer states a server type.
        QCOMPARE(found.first().id, QString("42"));
        QCOMPARE(found.first().serverType, ServerType::emby);
        QVERIFY(responder.questions().contains("who is JellyfinServer?"));
        QVERIFY(responder.questions().contains("who is EmbyServer?"));
    }

    void replaysOfflineRatingsInOrderAcrossRestart()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Env env;
        auto server = awaitTask(env.servers->addServer(fake.origin()));
        const QStringList movies = fake.itemIds("Movie");
        QVERIFY(movies.size() >= 3);
        {
            // The block ends this queue before env.open(), so that no store is left working on the
            // preferences of the time before the restart.
            PendingRatingStore queue(*env.prefs);
            awaitTask(queue.put({server->id, movies[0], true, std::nullopt, false}));
            awaitTask(queue.put({server->id, movies[1], std::nullopt, 7.5, false}));
            awaitTask(queue.put({"other-server", movies[2], false, std::nullopt, false}));
            // The four puts leave three entries, in the order movies[1], the other server's
            // movies[2], movies[0]. Position follows the latest put, not the first.
            awaitTask(queue.put({server->id, movies[0], std::nullopt, 3.0, true})); // replaces, moves to the end
            QCOMPARE(queue.all().size(), 3);
            // Pending writes are forced to the file, since the restart can only read back what was
            // written.
            env.prefs->flushBlocking();
        }
        env.open(); // a restart: everything read back from the file
        PendingRatingStore queue(*env.prefs);
        QCOMPARE(queue.all().size(), 3);
        QCOMPARE(queue.all().last().itemId, movies[0]);

        auto client = env.factory.getClient(server->address, server->id, server->serverType);
        QVERIFY(awaitTask(env.auth->authenticate(client, "demo", "demo", server->id)).isAuthenticated());
        // The first push fails: it stays queued, the next ones go on.
        fake.http().addFault("POST", "/UserItems/.*/UserData", FakeResponse::json(nlohmann::json::object(), 500), 1);
        // The service gets a PendingRatingStore of its own over the same preferences. The queue
        // above shows its changes because both read the shared document.
        auto sync = std::make_shared<SyncService>(std::make_shared<MemoryOfflineSyncRepository>(),
                                                  std::make_shared<PendingRatingStore>(*env.prefs));
        // Earlier requests from adding the server and signing in are cleared, so that the list
        // below holds those of the sync alone.
        fake.http().clearRequests();
        awaitTask(sync->syncPendingRatings(client, server->id));
        QStringList sent;
        for (const FakeRequest &r : fake.http().requests())
            sent << QString::fromLatin1(r.method) + " " + r.path;
        // The failing POST for movies[1] goes out first and does not stop the DELETE for
        // movies[0], whose entry was put with true as its last value. The other server's entry is
        // passed over.
        QCOMPARE(sent, QStringList({"POST /UserItems/" + movies[1] + "/UserData",
                                    "DELETE /UserItems/" + movies[0] + "/Rating"}));
        QCOMPARE(queue.all().size(), 2); // the failed one and the other server's
        // The fault was good for one request, so the entry that stayed queued now goes through and
        // just the other server's is left.
        awaitTask(sync->syncPendingRatings(client, server->id));
        QCOMPARE(queue.all().size(), 1);
        QCOMPARE(queue.all().first().serverId, QString("other-server"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestSessionFlows)
#include "test_session_flows.moc"
