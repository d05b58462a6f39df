// The loopback fake servers: their routes against the published API
// descriptions, the real transport against them (faults, timeouts, TLS,
// redirects, the probe), and answers shaped as a server's (library filters,
// inherited backdrops, reported positions).
#include "api_catalog.h"
#include "held_routes.h"

#include "server_core/http_client.h"
#include "server_core/server_probe.h"
#include "server_core/server_transport.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"

#include "test_registry.h"
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using Kind = HttpClientException::Kind;

namespace {

// Builds the client most tests share: the timeouts go in through the options, then the client is
// configured, then the redirect interceptor is added. The interceptor takes a reference to the
// client, so the client has to exist first. The 30 second receive default stays far above the
// delays used here, so a test meets a receive timeout only by passing a short value.
std::shared_ptr<HttpClient> serverClient(const QString &base, Milliseconds receive = Milliseconds(30000))
{
    BaseOptions options;
    options.baseUrl = base;
    options.connectTimeout = Milliseconds(8000);
    options.receiveTimeout = receive;
    auto client = HttpClient::create(options);
    configureServerDio(*client);
    client->addInterceptor(redirectInterceptor(*client));
    return client;
}

// Makes a request with a bare path, resolved against the client's base URL, and no token. That
// suits public routes and the call that must be refused; signed-in requests go through authed,
// which builds on this.
RequestOptions get(const QString &path)
{
    RequestOptions o;
    o.path = path;
    return o;
}

// A signed-in request of the demo user.
RequestOptions authed(FakeMediaServer &server, const QString &path, const QByteArray &method = "GET")
{
    RequestOptions o = get(path);
    o.method = method;
    // The token comes straight from the server object, not through the sign-in route, so a test
    // about the library or positions does not depend on signing in over the network.
    o.setHeader("Authorization", "MediaBrowser Client=\"t\", Token=\"" + server.issueToken(server.demoUserId()).toUtf8() + "\"");
    return o;
}

// Accepts both shapes of a Genres list, plain strings and objects with a Name, so one expectation
// serves both filter routes. The order of the answer is kept. The answer must contain Genres,
// since operator[] on a const json cannot add a missing key.
QStringList genresOf(const nlohmann::json &answer)
{
    QStringList out;
    for (const auto &g : answer["Genres"])
        out << QString::fromStdString(g.is_object() ? g["Name"].get<std::string>() : g.get<std::string>());
    return out;
}

} // namespace

// Each test builds its own servers and clients, so faults, recorded requests and stored items
// never carry over from one test to the next. The API catalog is the one thing shared: it is
// loaded once and only the route test reads it.
class TestFakeServers : public QObject {
    Q_OBJECT

    ApiCatalog m_api;
    // Stays false when the descriptions cannot be loaded. Only the route test looks at it, so the
    // network tests run without them.
    bool m_haveApi = false;

private slots:
    // Qt Test calls this before the first test. The result is stored and not asserted, because a
    // failure here would stop the whole class where only one test has to be skipped.
    void initTestCase() { m_haveApi = m_api.load(apiDescriptionFolder()); }

    // The flavour travels as an int, a type QFETCH handles without any registration, and the test
    // casts it back to the enum.
    void routesComeFromTheDescriptions_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }

    void routesComeFromTheDescriptions()
    {
        if (!m_haveApi)
            QSKIP(qPrintable(QStringLiteral("API descriptions not found (") + m_api.error() + QLatin1Char(')')));
        QFETCH(int, flavour);
        FakeMediaServerOptions options;
        options.flavour = FakeFlavour(flavour);
        // The server is never started here: its route table is filled by construction, and the
        // table is all this test reads.
        FakeMediaServer server(options);
        const auto kind = flavour == int(FakeFlavour::jellyfin) ? ApiCatalog::Kind::jellyfin : ApiCatalog::Kind::emby;
        // Entries have the form "METHOD template", the same text the loop below builds from each
        // route, so a plain string comparison finds them. The plugin routes are added for both
        // flavours.
        const QStringList held =
            (flavour == int(FakeFlavour::jellyfin) ? kJellyfinSpecHeld : kEmbySpecHeld) + kContentPluginRoutes;
        // Unknown routes are gathered before the check, so a single failure names all of them and
        // not just the first.
        QStringList missing;
        for (const auto &[method, tmpl] : server.http().routes()) {
            const QString name = QString::fromLatin1(method) + QLatin1Char(' ') + tmpl;
            if (!m_api.hasTemplate(kind, method, tmpl) && !held.contains(name))
                missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // The exceptions stay honest: each is really absent from the description.
        for (const QString &name : held) {
            // Relies on a held entry having exactly one space between method and template;
            // parts[1] would not exist without it. An entry that has since appeared in the
            // description fails here, which keeps the held lists from hiding routes that no longer
            // need an exception.
            const auto parts = name.split(QLatin1Char(' '));
            QVERIFY2(!m_api.hasTemplate(kind, parts[0].toLatin1(), parts[1]), qPrintable(name));
        }
    }

    void signInAndBrowseOverTheNetwork()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = serverClient(server.baseUrl());

        RequestOptions signIn;
        signIn.method = "POST";
        signIn.path = QStringLiteral("/Users/AuthenticateByName");
        signIn.setJsonBody(nlohmann::json{{"Username", "demo"}, {"Pw", "demo"}});
        auto answer = awaitTask(client->fetch(signIn));
        const QString token = QString::fromStdString(answer.data()["AccessToken"].get<std::string>());
        QVERIFY(!token.isEmpty());
        QVERIFY(answer.data()["User"]["Policy"]["IsAdministrator"].get<bool>());

        // Without the token the server refuses; with it the library pages.
        try {
            // fetch throws on an error status, where fetchOutcome would return the error in its
            // result. Reaching the line after this one therefore means the server let an unsigned
            // request through.
            awaitTask(client->fetch(get(QStringLiteral("/UserViews"))));
            QFAIL("expected 401");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.statusCode(), std::optional<int>(401));
        }
        RequestOptions page = get(QStringLiteral("/Items"));
        page.setHeader("Authorization", "MediaBrowser Client=\"t\", Token=\"" + token.toUtf8() + "\"");
        page.query.add(QStringLiteral("Recursive"), true).add(QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie"));
        page.query.add(QStringLiteral("StartIndex"), 2).add(QStringLiteral("Limit"), 3).add(QStringLiteral("SortBy"), QStringLiteral("SortName"));
        auto items = awaitTask(client->fetch(page));
        // The total counts every match and not the page. With 8 movies, a start of 2 and a limit
        // of 3, the page holds the items at positions 2, 3 and 4, while the total stays 8.
        QCOMPARE(items.data()["TotalRecordCount"].get<int>(), 8);
        QCOMPARE(items.data()["Items"].size(), std::size_t(3));
        QCOMPARE(items.data()["StartIndex"].get<int>(), 2);
        QCOMPARE(server.http().requests().last().route, QStringLiteral("/Items"));
        QVERIFY(server.http().requests().last().header("User-Agent").startsWith("Mozilla/5.0 (compatible; Velkora/"));
    }

    void slowServerHitsTheReceiveTimeout()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        // The pattern is a regular expression anchored at both ends, so only this exact path is
        // delayed. The lambda is called on the spot because delayMs has to be set on the finished
        // response. The answer is due after 1500 ms and the client gives up after 300 ms, a gap
        // wide enough for a slow machine.
        server.http().addFault("GET", QStringLiteral("^/System/Info/Public$"),
                               [] { auto r = FakeResponse::json({{"Id", "x"}}); r.delayMs = 1500; return r; }());
        auto client = serverClient(server.baseUrl(), Milliseconds(300));
        auto out = awaitTask(client->fetchOutcome(get(QStringLiteral("/System/Info/Public"))));
        QVERIFY(!out.ok());
        // The connection itself succeeds at once, so the error must be the receive kind and not
        // one about connecting.
        QCOMPARE(out.error->exception.kind(), Kind::receiveTimeout);
    }

    void cancelledInFlight()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        server.http().addFault("GET", QStringLiteral("^/System/Info/Public$"),
                               [] { auto r = FakeResponse::json({{"Id", "x"}}); r.delayMs = 2000; return r; }());
        // The default receive timeout of 30 seconds applies, so neither the timeout nor the answer
        // due at 2000 ms can come before the cancel at 100 ms. That leaves cancel as the only kind
        // the test can accept.
        auto client = serverClient(server.baseUrl());
        auto token = CancelToken::create();
        RequestOptions o = get(QStringLiteral("/System/Info/Public"));
        o.cancelToken = token;
        // The timer fires only while an event loop runs, which is during the wait below, when the
        // request is already on its way. The lambda holds its own copy of the token pointer.
        QTimer::singleShot(100, [token] { token->cancel(QStringLiteral("left the screen")); });
        auto out = awaitTask(client->fetchOutcome(o));
        QVERIFY(!out.ok());
        QCOMPARE(out.error->exception.kind(), Kind::cancel);
    }

    void closedPortIsAConnectionError()
    {
        FakeHttpServer probe;
        QVERIFY(probe.listen());
        // Listening and then closing yields a port that was free a moment ago, so nothing should
        // answer there. The origin is read before the close, while the server still has its port.
        const QString base = probe.origin();
        probe.close();
        auto client = serverClient(base);
        auto out = awaitTask(client->fetchOutcome(get(QStringLiteral("/System/Info/Public"))));
        QCOMPARE(out.error->exception.kind(), Kind::connectionError);
    }

    void droppedConnectionsAndBadAnswers()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = serverClient(server.baseUrl());

        // A GET whose connection dies is asked again and succeeds.
        server.http().addFault("GET", QStringLiteral("^/System/Info/Public$"), FakeResponse::drop(), 1);
        // The last argument of the fault above limits it to one request. The first attempt is
        // dropped and the repeat reaches the real route, which is why the outcome is ok; an
        // unlimited fault would drop the repeat too.
        QVERIFY(awaitTask(client->fetchOutcome(get(QStringLiteral("/System/Info/Public")))).ok());

        // A POST whose connection dies fails; the server never answered it.
        server.http().clearRequests();
        // No limit is given, so this fault stays in place until clearFaults below. A connection
        // lost after the request was sent comes out as kind unknown, unlike the closed port, which
        // gives connectionError.
        server.http().addFault("POST", QStringLiteral("^/Sessions/Playing$"), FakeResponse::drop());
        RequestOptions post;
        post.method = "POST";
        post.path = QStringLiteral("/Sessions/Playing");
        post.setJsonBody(nlohmann::json{{"ItemId", "x"}});
        auto failed = awaitTask(client->fetchOutcome(post));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error->exception.kind(), Kind::unknown);
        server.http().clearFaults();

        // Status codes and malformed JSON are clear errors.
        server.http().addFault("GET", QStringLiteral("^/System/Info$"), FakeResponse::json({{"Message", "boom"}}, 503));
        // The closing $ of the pattern keeps the fault off /System/Info/Public. fetchOutcome hands
        // back the 503 as an error holding both the status and the kind.
        auto status = awaitTask(client->fetchOutcome(get(QStringLiteral("/System/Info"))));
        QCOMPARE(status.error->exception.statusCode(), std::optional<int>(503));
        QCOMPARE(status.error->exception.kind(), Kind::badResponse);
        server.http().addFault("GET", QStringLiteral("^/Users/Public$"),
                               FakeResponse::text("[{\"Name\": ", 200, "application/json"));
        // The status is 200 and the content type is JSON, so only parsing the cut-off body can
        // fail. The kind is the same badResponse as for the 503, so the message is checked as well
        // to tell the two apart.
        auto malformed = awaitTask(client->fetchOutcome(get(QStringLiteral("/Users/Public"))));
        QCOMPARE(malformed.error->exception.kind(), Kind::badResponse);
        QVERIFY(malformed.error->exception.message().contains(QStringLiteral("Malformed JSON")));

        // A broken status line is a failure, not a crash.
        FakeResponse garbage;
        // A raw answer brings its own status line in the body, which is what lets the test send
        // one that is not HTTP.
        garbage.raw = true;
        garbage.body = "NOT-HTTP\r\n\r\n";
        server.http().addFault("GET", QStringLiteral("^/garbage$"), garbage);
        QVERIFY(!awaitTask(client->fetchOutcome(get(QStringLiteral("/garbage")))).ok());
    }

    // A request that asks to close gets its whole answer and then the end of
    // the connection; any other keeps it open for the next request.
    void connectionCloseEndsTheConnection_data()
    {
        QTest::addColumn<QString>("path");
        // An empty value means the request carries no Connection header at all. HTTP/1.1 keeps a
        // connection open by default, so those rows expect the same as keep-alive.
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<bool>("closed");
        QTest::newRow("text, close") << "/text" << QByteArray("close") << true;
        // Covers two rules of the header at once: it is a comma-separated list, and its options
        // ignore case.
        QTest::newRow("text, listed with others") << "/text" << QByteArray("TE, Close") << true;
        QTest::newRow("text, keep-alive") << "/text" << QByteArray("keep-alive") << false;
        QTest::newRow("text, no header") << "/text" << QByteArray() << false;
        QTest::newRow("file, close") << "/file" << QByteArray("close") << true;
        QTest::newRow("file, no header") << "/file" << QByteArray() << false;
    }

    void connectionCloseEndsTheConnection()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, connection);
        QFETCH(bool, closed);
        // Larger than the server sends at once, so the file goes out in pieces.
        const QByteArray content(1024 * 1024, 'f');
        // The file must outlive the requests, since a QTemporaryFile deletes itself when
        // destroyed. It is flushed because the route opens it by name and would otherwise miss
        // bytes still in this object's buffer. It is declared before the server, whose route
        // refers to it.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content);
        file.flush();
        FakeHttpServer server;
        server.route("GET", QStringLiteral("/text"), [](const FakeRequest &) { return FakeResponse::text("hello"); });
        server.route("GET", QStringLiteral("/file"), [&file, &content](const FakeRequest &) {
            return FakeResponse::file(file.fileName(), 0, content.size());
        });
        QVERIFY(server.listen());
        const QByteArray body = path == QLatin1String("/file") ? content : QByteArray("hello");

        // A bare socket is used in place of HttpClient, so the test controls the exact header and
        // can see the connection's own state.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(10000));
        QByteArray answer;
        // Sends one request and waits until the whole answer is in: the blank line that ends the
        // head, then at least as many bytes as the body has. For "hello" that is 5 bytes beyond
        // the 4 of the separator. Clearing the answer first keeps a second call from being
        // satisfied by the first one's bytes. It returns false after 10 seconds.
        const auto ask = [&] {
            answer.clear();
            QByteArray request = "GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (!connection.isEmpty())
                request += "Connection: " + connection + "\r\n";
            socket.write(request + "\r\n");
            return QTest::qWaitFor([&] {
                answer += socket.readAll();
                const qsizetype head = answer.indexOf("\r\n\r\n");
                return head >= 0 && answer.size() - head - 4 >= body.size();
            }, 10000);
        };
        QVERIFY(ask());
        QVERIFY(answer.endsWith(body));
        // The header must be present in the closing rows and absent in the others, so the server
        // announces exactly what it then does.
        QCOMPARE(answer.contains("\r\nConnection: close\r\n"), closed);
        if (closed) {
            // The end of the connection may arrive after the last body byte, so the state is
            // waited for and not read once.
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
            QCOMPARE(server.requests().size(), 1);
            return;
        }
        QVERIFY(ask()); // the same connection answers again
        QVERIFY(answer.endsWith(body));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(server.requests().size(), 2);
        // The connection value the server records ties a request to its socket. Equal values prove
        // that the second request was not served over a new connection.
        QCOMPARE(server.requests()[1].connection, server.requests()[0].connection);
    }

    void redirectsAcrossOriginsOverTheNetwork()
    {
        FakeMediaServer server;
        FakeHttpServer other;
        QVERIFY(server.start());
        QVERIFY(other.listen());
        other.route("GET", QStringLiteral("/landing"), [](const FakeRequest &) { return FakeResponse::json({{"ok", true}}); });
        // "localhost" is another origin than 127.0.0.1 for the same listener.
        const QByteArray target = "http://localhost:" + QByteArray::number(other.port()) + "/landing";
        server.http().addFault("GET", QStringLiteral("^/moved$"), FakeResponse::redirect(302, target));
        auto client = serverClient(server.baseUrl());
        RequestOptions o = get(QStringLiteral("/moved"));
        o.setHeader("Authorization", "MediaBrowser Token=\"secret\"");
        auto out = awaitTask(client->fetchOutcome(o));
        QVERIFY(out.ok());
        QCOMPARE(other.requests().size(), 1);
        // The request did arrive, as the count above shows, but without the token: following a
        // redirect to another origin must not carry the Authorization header along.
        QVERIFY(other.requests().first().header("Authorization").isEmpty());
    }

    void selfSignedCertificateNeedsItsPin()
    {
        auto certificate = SelfSignedCertificate::generate();
        // Generation gives nothing when the certificate cannot be made; the test is then skipped
        // and not failed.
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        FakeMediaServer server;
        QVERIFY(server.startTls(*certificate));

        auto plain = serverClient(server.baseUrl());
        auto refused = awaitTask(plain->fetchOutcome(get(QStringLiteral("/System/Info/Public"))));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error->exception.kind(), Kind::badCertificate);
        QVERIFY(isUntrustedCertificate(refused.error->exception));

        auto pinned = serverClient(server.baseUrl());
        // The pin is set on the client's own options before its first request. The server and the
        // certificate are the same as for the refused client, so the pin alone makes the
        // difference.
        pinned->options().pinnedCertificateSha256 = certificate->sha256Hex();
        auto accepted = awaitTask(pinned->fetchOutcome(get(QStringLiteral("/System/Info/Public"))));
        QVERIFY2(accepted.ok(), accepted.ok() ? "" : qPrintable(accepted.error->exception.toString()));

        // Another certificate's pin does not open the door.
        auto wrong = serverClient(server.baseUrl());
        // 64 characters is the length of a SHA-256 digest in hex, and 'a' is a hex digit, so this
        // pin is well formed and fails only because it does not match.
        wrong->options().pinnedCertificateSha256 = QByteArray(64, 'a');
        QCOMPARE(awaitTask(wrong->fetchOutcome(get(QStringLiteral("/System/Info/Public")))).error->exception.kind(),
                 Kind::badCertificate);
    }

    // The probe takes a pin for the address it probes, that host and port only.
    void probeKeepsThePinToTheProbedAddress()
    {
        auto certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        FakeMediaServer server;
        QVERIFY(server.startTls(*certificate));
        // Both servers present the same certificate, so the pin would match at either one. A
        // refusal after the redirect can therefore come only from the address.
        FakeMediaServer elsewhere;
        QVERIFY(elsewhere.startTls(*certificate));
        const QByteArray pin = certificate->sha256Hex();
        // Turns the result of a probe into a kind that can be compared. A probe that throws
        // nothing gives unknown, so an unexpected success also fails the badCertificate checks.
        auto probeKind = [](const QByteArray &withPin, const QString &address) {
            try {
                awaitTask(probeServerPublicInfo(createProbeClient(withPin), address));
            } catch (const HttpClientException &error) {
                return error.kind();
            }
            return Kind::unknown;
        };

        auto found = awaitTask(probeServerPublicInfo(createProbeClient(pin), server.origin()));
        QVERIFY(found);
        QCOMPARE(found->baseUrl, server.origin());
        QCOMPARE(probeKind(QByteArray(64, 'a'), server.origin()), Kind::badCertificate);

        // Redirected to another host, then to another port of the same host:
        // both would answer with the pinned certificate, neither gets it.
        const QByteArray port = QByteArray::number(elsewhere.http().port());
        for (const QByteArray &target : {"https://localhost:" + port, "https://127.0.0.1:" + port}) {
            // Removes the redirect of the previous round, so the second target is the one in
            // force.
            server.http().clearFaults();
            // The pattern is not anchored at the start, so it also catches the path under a prefix
            // such as /emby. Whichever address the probe tries is redirected.
            server.http().addFault("GET", QStringLiteral("Info/Public$"),
                                   FakeResponse::redirect(302, target + "/System/Info/Public"));
            QCOMPARE(probeKind(pin, server.origin()), Kind::badCertificate);
            // Nothing was recorded at the second server, so the connection was given up before any
            // HTTP request was sent over it.
            QVERIFY(elsewhere.http().requests().isEmpty());
        }
    }

    void probeFindsBothKinds()
    {
        FakeMediaServer jellyfin;
        QVERIFY(jellyfin.start());
        auto found = awaitTask(probeServerPublicInfo(createProbeClient(), jellyfin.origin() + QLatin1Char('/')));
        QVERIFY(found);
        QCOMPARE(found->serverType, ServerType::jellyfin);
        // The address was probed with a trailing slash and is reported without one, so paths can
        // be appended to baseUrl directly.
        QCOMPARE(found->baseUrl, jellyfin.origin());

        FakeMediaServerOptions options;
        options.flavour = FakeFlavour::emby;
        options.embyPrefixOnly = true;
        FakeMediaServer emby(options);
        QVERIFY(emby.start());
        auto embyFound = awaitTask(probeServerPublicInfo(createProbeClient(), emby.origin()));
        QVERIFY(embyFound);
        QCOMPARE(embyFound->serverType, ServerType::emby);
        QCOMPARE(embyFound->baseUrl, emby.origin() + QStringLiteral("/emby"));
        // Two requests, in this order: the plain path, which this server does not answer as
        // wanted, then the one under /emby. The prefix that worked becomes part of baseUrl.
        QCOMPARE(emby.http().requests().size(), 2);
        QCOMPARE(emby.http().requests()[0].path, QStringLiteral("/System/Info/Public"));
    }

    void webSocketsShareThePort()
    {
        // Later helpers hand upgraded connections to a QWebSocketServer on the same port.
        FakeMediaServer server;
        QVERIFY(server.start());
        QWebSocketServer sockets(QStringLiteral("fake"), QWebSocketServer::NonSecureMode);
        QString seenPath;
        // The WebSocket server never listens itself. It is given the socket of a request that
        // arrived on the HTTP port and completes the handshake there.
        server.http().setUpgradeHandler([&](QTcpSocket *socket, const FakeRequest &request) {
            seenPath = request.path;
            sockets.handleConnection(socket);
            return true;
        });
        connect(&sockets, &QWebSocketServer::newConnection, this, [&] {
            QWebSocket *peer = sockets.nextPendingConnection();
            connect(peer, &QWebSocket::textMessageReceived, peer, [peer](const QString &m) { peer->sendTextMessage(m + QStringLiteral("!")); });
        });
        QWebSocket client;
        QString echoed;
        connect(&client, &QWebSocket::connected, this, [&] { client.sendTextMessage(QStringLiteral("KeepAlive")); });
        connect(&client, &QWebSocket::textMessageReceived, this, [&](const QString &m) { echoed = m; });
        // The port is the HTTP server's. The query is not part of the recorded path, so
        // /socket?api_key=t is seen as /socket below.
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?api_key=t").arg(server.http().port())));
        QTRY_COMPARE(echoed, QStringLiteral("KeepAlive!"));
        QCOMPARE(seenPath, QStringLiteral("/socket"));
        // Plain requests still work beside it.
        auto http = serverClient(server.baseUrl());
        QVERIFY(awaitTask(http->fetchOutcome(get(QStringLiteral("/System/Info/Public")))).ok());
    }

    // The fake answers as a server does: filter values of one library, a
    // season with its series' backdrops, and the positions clients report.
    void filtersFollowTheLibrary()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        // These items join the stock library and do not replace it, which is why the unfiltered
        // answer below must still contain Drama. libB holds a movie and a series with different
        // genres: the parent filter alone would give Beta and Gamma, and only adding the type
        // narrows it to Gamma.
        server.putItems(nlohmann::json::array({
            {{"Id", "libA"}, {"Name", "A"}, {"Type", "CollectionFolder"}, {"IsFolder", true}},
            {{"Id", "libB"}, {"Name", "B"}, {"Type", "CollectionFolder"}, {"IsFolder", true}},
            {{"Id", "a1"}, {"Name", "a1"}, {"Type", "Movie"}, {"ParentId", "libA"}, {"Genres", {"Alpha"}}},
            {{"Id", "b1"}, {"Name", "b1"}, {"Type", "Movie"}, {"ParentId", "libB"}, {"Genres", {"Beta"}}},
            {{"Id", "b2"}, {"Name", "b2"}, {"Type", "Series"}, {"ParentId", "libB"}, {"Genres", {"Gamma"}}},
        }));
        auto client = serverClient(server.baseUrl());
        for (const QString &path : {QStringLiteral("/Items/Filters"), QStringLiteral("/Items/Filters2")}) {
            RequestOptions one = authed(server, path);
            one.query.add(QStringLiteral("ParentId"), QStringLiteral("libA"));
            QCOMPARE(genresOf(awaitTask(client->fetch(one)).data()), QStringList{"Alpha"});
            RequestOptions typed = authed(server, path);
            typed.query.add(QStringLiteral("ParentId"), QStringLiteral("libB")).add(QStringLiteral("IncludeItemTypes"), QStringLiteral("Series"));
            QCOMPARE(genresOf(awaitTask(client->fetch(typed)).data()), QStringList{"Gamma"});
            const QStringList all = genresOf(awaitTask(client->fetch(authed(server, path))).data());
            QVERIFY2(all.contains("Alpha") && all.contains("Beta") && all.contains("Drama"), qPrintable(all.join(',')));
        }
    }

    void seasonsNameTheirSeriesBackdrops()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = serverClient(server.baseUrl());
        const QString series = QStringLiteral("54d32559bfae24a066414266fe89a425");
        const nlohmann::json tags = server.storedItem(series)["BackdropImageTags"];
        // Guards the comparison in the loop: with no tags on the series, seasons that name none
        // could look right. The check on seasons below does the same for a loop that would never
        // run.
        QVERIFY(!tags.empty());
        const auto seasons = awaitTask(client->fetch(authed(server, "/Shows/" + series + "/Seasons"))).data()["Items"];
        QVERIFY(!seasons.empty());
        for (const auto &season : seasons) {
            // value() with a default turns a missing key into a failed comparison and not an
            // exception.
            QCOMPARE(season.value("ParentBackdropItemId", std::string()), series.toStdString());
            QVERIFY(season.value("ParentBackdropImageTags", nlohmann::json()) == tags);
        }
        // An item with backdrops of its own names no parent's.
        const auto own = awaitTask(client->fetch(authed(server, "/Users/" + server.demoUserId() + "/Items/" + series))).data();
        QVERIFY(!own.contains("ParentBackdropItemId"));
    }

    void reportedPositionsAreKept_data()
    {
        QTest::addColumn<qint64>("runtimeSeconds");
        QTest::addColumn<qint64>("stoppedAt"); // seconds; -1: no position reported
        QTest::addColumn<qint64>("kept");      // the position kept, seconds
        QTest::addColumn<bool>("played");
        // The rows mark out the rule. Stopping at 60 of 3600 seconds (under 2 %) keeps nothing,
        // 1800 (50 %) is kept, and 3400 (about 94 %) counts as played. The short item is also
        // stopped at 50 %, yet counts as played, so its length decides and not the share.
        QTest::newRow("near the start: nothing kept") << qint64(3600) << qint64(60) << qint64(0) << false;
        QTest::newRow("half way: kept") << qint64(3600) << qint64(1800) << qint64(1800) << false;
        QTest::newRow("near the end: played") << qint64(3600) << qint64(3400) << qint64(0) << true;
        QTest::newRow("a short item: played") << qint64(200) << qint64(100) << qint64(0) << true;
        QTest::newRow("no position: played") << qint64(3600) << qint64(-1) << qint64(0) << true;
        QTest::newRow("no run time: played") << qint64(0) << qint64(100) << qint64(0) << true;
    }

    void reportedPositionsAreKept()
    {
        QFETCH(qint64, runtimeSeconds);
        QFETCH(qint64, stoppedAt);
        QFETCH(qint64, kept);
        QFETCH(bool, played);
        // Positions are counted in ticks of 100 nanoseconds, 10 million to a second. Half an hour
        // is 18,000,000,000 ticks, beyond 32 bits, hence qint64 throughout.
        constexpr qint64 second = 10'000'000;
        FakeMediaServer server;
        QVERIFY(server.start());
        nlohmann::json film = {{"Id", "film"}, {"Name", "Film"}, {"Type", "Movie"}, {"MediaType", "Video"}};
        if (runtimeSeconds > 0)
            film["RunTimeTicks"] = runtimeSeconds * second;
        server.putItems(nlohmann::json::array({film}));
        auto client = serverClient(server.baseUrl());
        // fetch throws on an error status, so a report the server refuses ends the test here and
        // does not surface later as a wrong position.
        const auto post = [&](const QString &path, nlohmann::json body) {
            RequestOptions report = authed(server, path, "POST");
            report.setJsonBody(std::move(body));
            awaitTask(client->fetch(report));
        };
        const QString itemPath = "/Users/" + server.demoUserId() + "/Items/film";
        // While playing, the position reported is the item's.
        post(QStringLiteral("/Sessions/Playing"), {{"ItemId", "film"}, {"PositionTicks", 0}});
        // All rows report 1500 seconds first, even the item of 200 seconds. The position is not
        // cut to the run time, so the percentage expected there is 750; for 3600 seconds it is
        // about 41.7. Without a run time there is no percentage to check.
        post(QStringLiteral("/Sessions/Playing/Progress"), {{"ItemId", "film"}, {"PositionTicks", 1500 * second}});
        nlohmann::json data = awaitTask(client->fetch(authed(server, itemPath))).data()["UserData"];
        QCOMPARE(data.value("PlaybackPositionTicks", qint64(0)), 1500 * second);
        if (runtimeSeconds > 0)
            QCOMPARE(data.value("PlayedPercentage", 0.0), 1500.0 * 100 / double(runtimeSeconds));
        nlohmann::json stop = {{"ItemId", "film"}};
        // A stoppedAt of -1 leaves the key out altogether, which is a different report from a
        // position of 0.
        if (stoppedAt >= 0)
            stop["PositionTicks"] = stoppedAt * second;
        post(QStringLiteral("/Sessions/Playing/Stopped"), stop);
        data = awaitTask(client->fetch(authed(server, itemPath))).data()["UserData"];
        QCOMPARE(data.value("PlaybackPositionTicks", qint64(0)), kept * second);
        QCOMPARE(data.value("Played", false), played);
        // Only the stop report can raise the count. The start and progress reports before it must
        // not, or a played item would show more than 1.
        QCOMPARE(data.value("PlayCount", 0), played ? 1 : 0);
        // A kept position makes the item resumable.
        RequestOptions resume = authed(server, QStringLiteral("/UserItems/Resume"));
        const auto resumable = awaitTask(client->fetch(resume)).data()["Items"];
        const bool listed = std::any_of(resumable.begin(), resumable.end(), [](const nlohmann::json &i) { return i["Id"] == "film"; });
        QCOMPARE(listed, kept > 0);
    }

    // A test entry reads the placeholder pictures an earlier entry encoded
    // from the build's folder (every entry is a fresh program), and what it
    // serves is the encoded file byte for byte.
    void placeholdersComeFromTheBuildsFolder()
    {
        const QString cache = qEnvironmentVariable("TARVO_TEST_MEDIA_CACHE");
        if (cache.isEmpty())
            QSKIP("TARVO_TEST_MEDIA_CACHE is not set (run through ctest)");
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = serverClient(server.baseUrl());
        // The first movie of the stock library; which one does not matter, as long as all pictures
        // below are of the same item.
        const QString film = server.itemIds(QStringLiteral("Movie")).value(0);
        const auto picture = [&](int width) {
            RequestOptions o = get(QStringLiteral("/Items/%1/Images/Primary").arg(film));
            o.query.add(QStringLiteral("maxWidth"), QString::number(width));
            o.responseType = ResponseType::bytes;
            return awaitTask(client->fetch(o)).rawBody;
        };
        // Widths no screen asks for, so no other entry meets the planted file.
        const QByteArray served = picture(17);
        QVERIFY(served.startsWith("\x89PNG"));
        // This program's folder (an entry of an older link still running may
        // have made its own beside it).
        QString folder;
        QString written;
        // The folder and file names are not known beforehand, so the file is found by its content:
        // a p17 picture whose bytes equal what was just served.
        for (const QFileInfo &stored : QDir(cache).entryInfoList({QStringLiteral("placeholders-*")}, QDir::Dirs)) {
            for (const QFileInfo &file : QDir(stored.filePath()).entryInfoList({QStringLiteral("p17-*.png")}, QDir::Files)) {
                QFile f(file.filePath());
                if (f.open(QIODevice::ReadOnly) && f.readAll() == served) {
                    folder = stored.filePath();
                    written = file.fileName();
                }
            }
        }
        QVERIFY2(!written.isEmpty(), "the encoded picture was not kept in the build's folder");
        // A picture already in the folder is read, not encoded again.
        const QString planted = folder + QStringLiteral("/p18-") + written.mid(4);
        // A picture of another width serves as the planted content. If the server encoded width 18
        // afresh, its bytes would differ from these, so equality below proves the file was read.
        const QByteArray other = picture(400);
        QVERIFY(other != served);
        {
            // The inner block closes the file, and so writes out its buffer, before the server is
            // asked for it.
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(other), other.size());
        }
        const QByteArray read = picture(18);
        // Removed before the comparison, since a failing QCOMPARE returns at once and would leave
        // a wrong picture in a folder that later entries read.
        QFile::remove(planted);
        QCOMPARE(read, other);
    }

    // The two values have different roles: the code is what gets approved, and the secret is what
    // the waiting client presents to learn the outcome. Neither request carries a token.
    void quickConnectApproval()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = serverClient(server.baseUrl());
        RequestOptions initiate;
        initiate.method = "POST";
        initiate.path = QStringLiteral("/QuickConnect/Initiate");
        auto started = awaitTask(client->fetch(initiate));
        const QString code = QString::fromStdString(started.data()["Code"].get<std::string>());
        const QString secret = QString::fromStdString(started.data()["Secret"].get<std::string>());
        // The approval is made on the server object, standing in for a user who is already signed
        // in elsewhere. It has to come before the check, which asks only once.
        QVERIFY(server.approveQuickConnect(code));
        RequestOptions check = get(QStringLiteral("/QuickConnect/Connect"));
        check.query.add(QStringLiteral("Secret"), secret);
        QVERIFY(awaitTask(client->fetch(check)).data()["Authenticated"].get<bool>());
    }
};

// The moc file included after this is needed because the Q_OBJECT class is declared in a .cpp; it
// holds the meta-object data through which Qt Test finds the private slots and their _data
// partners by name.
TARVO_TEST_GUILESS_MAIN(TestFakeServers)
#include "test_fake_servers.moc"
