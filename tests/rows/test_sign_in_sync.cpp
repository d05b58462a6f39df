// The run after a sign-in and the live settings stream of the companion
// plugin, against the loopback fake server in virtual time: the first sign-in
// to a server with and without the plugin, the retries while it cannot be
// reached, the push held back while the run reads the server's settings, the
// stream's lines and events, and its reconnects with their back-off.
#include "rows_fixture.h"

#include "data/services/plugin_sync_service.h"
#include "data/services/server_messages_service.h"
#include "data/services/settings_stream.h"
#include "data/repositories/repository_support.h"

#include <server_jellyfin/jellyfin_media_server_client.h>

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;
using OJson = nlohmann::ordered_json;

// The ping answer of a plugin that is installed and lets settings sync. SignInHarness starts with
// it, so a test that needs another answer overwrites fake().ping before it signs in.
const json kSyncingPlugin = {{"installed", true}, {"settingsSyncEnabled", true}};
const QString kServerId = QStringLiteral("server-1");

// One signed-out client with its own preferences, virtual clock and plugin service. The
// currentClient callback keeps a pointer to the harness, so a harness must stay where it was built
// and not be copied or moved. The service is declared after the rows harness and is therefore
// destroyed before it.
struct SignInHarness {
    RowsHarness h{FakeFlavour::jellyfin};
    std::shared_ptr<PluginSyncService> plugin;

    SignInHarness()
    {
        fake().ping = kSyncingPlugin;
        PluginSyncService::Collaborators c;
        c.preferences = h.preferences;
        c.clock = h.clock;
        c.currentClient = [this] { return h.client; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
        h.await(h.store->setString(QStringLiteral("pref_last_server_id"), kServerId));
    }
    FakeContentPlugin &fake() { return h.server.contentPlugin(); }
    int count(const char *path, const QByteArray &method = {}) const { return h.count(QString::fromLatin1(path), method); }
    // The mark is kept per server and tells a first sign-in from a later one. Tests read it here
    // and set it beforehand through the preference pluginSyncInitializedForServer.
    bool marked() const { return plugin->isSyncInitializedForServer(h.client->baseUrl(), kServerId); }
    // Waits for the run itself, not for the settings stream that may open after it, so tests poll
    // settingsStreamOpen() separately. A test that has to act in the middle of a run calls
    // syncOnLogin() without waiting instead.
    void signIn() { h.await(plugin->syncOnLogin(h.client, kServerId)); }
    // Runs the clock to a moment, in steps, letting the loopback answers in.
    void advanceTo(qint64 ms)
    {
        // The last step is cut short so that the clock stops exactly on the moment asked for: from
        // 0 to 4900 it makes nine steps of 500 and one of 400. A moment already reached changes
        // nothing. Loopback answers take real time, which is why callers still poll for a request
        // they expect after the clock has stopped.
        while (h.clock->elapsedMs() < ms) {
            h.clock->advance(std::min<qint64>(500, ms - h.clock->elapsedMs()));
            QCoreApplication::processEvents();
        }
    }
};

// Joins the lines of all pieces in order. On an error the lines gathered before it are dropped and
// one marker line is returned, so that a failure fits the same expected column as ordinary lines.
QStringList feed(StreamLineSplitter &splitter, const QList<QByteArray> &pieces)
{
    QStringList lines;
    for (const QByteArray &piece : pieces) {
        const std::optional<QStringList> got = splitter.feed(piece);
        if (!got)
            return {QStringLiteral("<error>")};
        lines += *got;
    }
    return lines;
}

} // namespace

class TestSignInSync : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("lines");
        // CRLF has to count as one line end. Taken as two, it would add a blank line between "c"
        // and "d".
        QTest::newRow("LF, CR and CRLF") << QList<QByteArray>{"a\nb\rc\r\nd\n"} << QStringList{"a", "b", "c", "d"};
        // The CR may end the line at once, but the LF that opens the next piece then belongs to
        // it. Without that memory between calls the result would have a blank line between the two
        // data lines.
        QTest::newRow("CR at a piece's end, LF in the next")
            << QList<QByteArray>{"data: x\r", "\ndata: y\n"} << QStringList{"data: x", "data: y"};
        QTest::newRow("a line over two pieces") << QList<QByteArray>{"da", "ta: z\n"} << QStringList{"data: z"};
        // The bytes C3 A9 form one character in UTF-8. The first piece alone is not valid text,
        // yet it must give no error, so decoding has to wait until the line is complete.
        QTest::newRow("a character over two pieces")
            << QList<QByteArray>{QByteArray("\xc3"), QByteArray("\xa9\n")} << QStringList{QString::fromUtf8("\xc3\xa9")};
        QTest::newRow("blank lines kept") << QList<QByteArray>{"\n\n"} << QStringList{"", ""};
        // The byte FF cannot occur in UTF-8, so the complete line is an error instead of text with
        // replacement characters.
        QTest::newRow("not UTF-8") << QList<QByteArray>{QByteArray("\xff\xfe\n")} << QStringList{"<error>"};
        // One byte more than the 64 that lines() allows, and no line end: the limit has to strike
        // while the line is still being collected, or a stream without line ends could grow
        // without bound.
        QTest::newRow("a line over the limit") << QList<QByteArray>{QByteArray(65, 'x')} << QStringList{"<error>"};
    }
    void lines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, lines);
        StreamLineSplitter splitter(64);
        QCOMPARE(feed(splitter, pieces), lines);
    }

    void dataLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("data");
        QTest::newRow("event") << "data: {\"type\":\"x\"} " << "{\"type\":\"x\"}";
        QTest::newRow("no blank") << "data:{}" << "{}";
        QTest::newRow("nothing after it") << "data:   " << "";
        QTest::newRow("an event name") << "event: settingsUpdated" << "";
        QTest::newRow("a comment") << ": keep-alive" << "";
    }
    void dataLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, data);
        // A line without data and a data line with nothing in it both compare as an empty string
        // here, so these rows do not tell the two cases apart.
        QCOMPARE(streamDataOf(line).value_or(QString()), data);
    }

    void firstSignInAppliesTheServersSettings()
    {
        SignInHarness s;
        // The profile is stored under the name "desktop", the one this client asks for and later
        // pushes to. Both values must arrive in the local preferences through the run.
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), {{"cardFocusExpansion", true}, {"mediaBarMode", "off"}});
        QVERIFY(!s.marked());
        s.signIn();
        // The test never sets this preference: a first sign-in to a server whose plugin syncs
        // turns it on.
        QVERIFY(s.h.preferences->get(D::pluginSyncEnabled));
        QVERIFY(s.h.preferences->get(D::cardFocusExpansion));
        QCOMPARE(s.h.preferences->get(D::mediaBarMode()), QStringLiteral("off"));
        QVERIFY(s.marked());
        QTRY_VERIFY_WITH_TIMEOUT(s.plugin->settingsStreamOpen(), 10000);
        QCOMPARE(s.fake().settingsStream->opened(), 1);
        // Nothing the run wrote goes back to the plugin.
        s.advanceTo(s.h.clock->elapsedMs() + 3000);
        // The preferences written by the run must not look like changes made by the user. Three
        // seconds are enough to show it, as a real change is pushed within one second in
        // aChangeDuringTheRunIsPushedAfterIt().
        QCOMPARE(s.count("^/Velkora/Settings/Profile/", "POST"), 0);
    }

    void firstSignInWithoutThePluginSetsTheFallbackRowsOnce()
    {
        SignInHarness s;
        // A clear answer that there is no plugin. Unlike a ping without a usable answer it settles
        // the matter, so the server is marked and no retry is needed.
        s.fake().ping = {{"installed", false}};
        s.signIn();
        QVERIFY(s.marked());
        QVERIFY(!s.h.preferences->get(D::pluginSyncEnabled));
        QList<HomeSectionConfig> rows = s.h.preferences->homeSectionsConfig();
        QCOMPARE(rows.at(0).type, pref::HomeSectionType::resume);
        QCOMPARE(rows.at(1).type, pref::HomeSectionType::nextUp);
        QCOMPARE(rows.at(2).type, pref::HomeSectionType::latestMedia);
        // The fourth row is off after the fallback. The test turns on just this one, so a second
        // fallback run would show by switching it off again.
        QVERIFY(!rows.at(3).enabled);
        // A later sign-in leaves the rows the user set.
        rows[3] = rows[3].copyWith(true);
        s.h.await(s.h.preferences->setHomeSectionsConfig(rows));
        s.signIn();
        QVERIFY(s.h.preferences->homeSectionsConfig().at(3).enabled);
        QCOMPARE(s.count("^/Velkora/Settings/Resolved/"), 0);
    }

    void unreachablePluginIsAskedThreeMoreTimes()
    {
        SignInHarness s;
        s.fake().ping = json(); // the route is missing: no usable answer
        const qint64 start = s.h.clock->elapsedMs();
        // The run ends after its first failed ping. The retries follow on the virtual clock, so
        // the count is 1 until the clock moves.
        s.signIn();
        QCOMPARE(s.count("^/Velkora/Ping$"), 1);
        for (int retry = 1; retry <= 3; ++retry) {
            // The retries are due 5, 10 and 15 s after the sign-in. Each is checked from both
            // sides: at 4900 ms there is still one ping, at 5000 ms there are two.
            s.advanceTo(start + retry * 5000 - 100);
            QCOMPARE(s.count("^/Velkora/Ping$"), retry);
            s.advanceTo(start + retry * 5000);
            QTRY_COMPARE_WITH_TIMEOUT(s.count("^/Velkora/Ping$"), retry + 1, 10000);
            // The clock stands still while the retry finishes. If it moved on earlier, the next
            // wait could begin late and miss its expected moment.
            QTRY_VERIFY_WITH_TIMEOUT(!s.plugin->signInSyncRunning(), 10000);
        }
        s.advanceTo(start + 40000);
        QTest::qWait(50);
        // The first ping and three retries make four. The clock is at 40 s, well past the 20 s at
        // which a fourth retry would have come, and the short real wait lets a stray request reach
        // the server.
        QCOMPARE(s.count("^/Velkora/Ping$"), 4);
        QVERIFY(!s.marked());
        // The count starts afresh at the next sign-in.
        s.signIn();
        // The second sign-in, at 40 s, sent ping number five, so its own first retry at 45 s is
        // number six.
        s.advanceTo(start + 45000);
        QTRY_COMPARE_WITH_TIMEOUT(s.count("^/Velkora/Ping$"), 6, 10000);
    }

    void aChangeDuringTheRunIsPushedAfterIt()
    {
        SignInHarness s;
        // With the sync on and the server marked, this is a later sign-in, not a first one.
        s.h.await(s.h.preferences->set(D::pluginSyncEnabled, true));
        s.h.await(s.h.preferences->set(UserPreferences::pluginSyncInitializedForServer(kServerId), true));
        // The server's settings cannot be read: nothing applied, nothing remembered as pushed.
        const std::shared_ptr<FakeHold> held = s.h.server.http().hold("GET", QStringLiteral("^/Velkora/Settings/Resolved/"), 1);
        bool done = false;
        // Awaiting the run here would never return, as its request for the settings is held until
        // releaseAll() below. The callback writes to a local variable, so the test has to see the
        // run end before it leaves.
        QCoro::connect(s.plugin->syncOnLogin(s.h.client, kServerId), s.plugin.get(), [&done] { done = true; });
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        s.h.await(s.h.preferences->set(D::cardFocusExpansion, true));
        // Four seconds are far more than a push normally waits. That none is sent shows that the
        // running sync holds it back, not that its delay is still open.
        s.advanceTo(s.h.clock->elapsedMs() + 4000);
        QCOMPARE(s.count("^/Velkora/Settings/Profile/", "POST"), 0);
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        const qint64 ended = s.h.clock->elapsedMs();
        s.advanceTo(ended + 1000);
        QTRY_COMPARE_WITH_TIMEOUT(s.count("^/Velkora/Settings/Profile/", "POST"), 1, 10000);
        QVERIFY(s.h.clock->elapsedMs() - ended <= 1000);
    }

    void initialisedServerWithSyncOffFetchesNothing()
    {
        SignInHarness s;
        s.h.await(s.h.preferences->set(UserPreferences::pluginSyncInitializedForServer(kServerId), true));
        // The ping is still sent, but with the sync preference off nothing follows. The pattern
        // below covers every settings route, the stream's included.
        s.signIn();
        QCOMPARE(s.count("^/Velkora/Ping$"), 1);
        QCOMPARE(s.count("^/Velkora/Settings/"), 0);
        QVERIFY(!s.plugin->settingsStreamOpen());
    }

    void streamEventsAndAQuietStream()
    {
        SignInHarness s;
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), {{"oledMode", "off"}});
        s.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(s.plugin->settingsStreamOpen(), 10000);
        QCOMPARE(s.count("^/Velkora/Settings/Resolved/"), 1);
        QSignalSpy notices(s.plugin.get(), &PluginSyncService::seerrNotification);
        FakeStream &stream = *s.fake().settingsStream;
        // An event name, an empty data line and a comment carry no event. The refresh counted
        // below is meant to come from the data line sent next.
        stream.send("event: settingsUpdated\ndata:\n: comment\n");
        // The key is written "Type" here and "type" in the next event, and both must be
        // understood. The line end is split over two sends as well, CR in this one and LF in the
        // next.
        stream.send("data: {\"Type\":\"settingsUpdated\"}\r");
        stream.send("\ndata: {\"type\":\"seerrNotification\",\"body\":\"Ready\",\"requestId\":7,\"kind\":\"request\"}\n");
        // Data that is not JSON is skipped and must not end the stream: opened() is still 1
        // further down.
        stream.send("data: not json\n");
        QTRY_COMPARE_WITH_TIMEOUT(s.count("^/Velkora/Settings/Resolved/"), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 10000);
        const auto notice = notices.at(0).at(0).value<SeerrNotificationEvent>();
        QCOMPARE(notice.title, QString());
        QCOMPARE(notice.body, QStringLiteral("Ready"));
        // The event carries requestId as the number 7. Only text is taken as an id, so the field
        // stays empty, while the missing title becomes an empty string.
        QCOMPARE(notice.requestId, std::optional<QString>());
        QVERIFY(notice.isRequest);
        // 75 s without a byte: reopened 1 s later.
        const qint64 lastByte = s.h.clock->elapsedMs();
        s.advanceTo(lastByte + 75000 + 900);
        QCOMPARE(stream.opened(), 1);
        // 75 s of silence and a wait of 1 s make 76 s. The check at 75.9 s has shown that the
        // stream does not reopen before the wait is over.
        s.advanceTo(lastByte + 76000);
        QTRY_COMPARE_WITH_TIMEOUT(stream.opened(), 2, 10000);
        // The server closing the stream: again 1 s, as the count restarted when it opened.
        QTRY_VERIFY_WITH_TIMEOUT(s.plugin->settingsStreamOpen(), 10000);
        stream.close();
        // The close has to be noticed before the clock moves, because the wait of 1 s begins only
        // then.
        QTRY_VERIFY_WITH_TIMEOUT(!s.plugin->settingsStreamOpen(), 10000);
        s.advanceTo(s.h.clock->elapsedMs() + 1000);
        QTRY_COMPARE_WITH_TIMEOUT(stream.opened(), 3, 10000);
    }

    // Another device's settings event arrives while a change made here waits
    // for its push: the change stays and goes out with the other device's
    // values; without one, the event's values apply and nothing is pushed.
    void aChangeWaitingForItsPushOutlivesAnEvent_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::newRow("changed here") << true;
        QTest::newRow("nothing changed here") << false;
    }
    void aChangeWaitingForItsPushOutlivesAnEvent()
    {
        QFETCH(bool, changedHere);
        SignInHarness s;
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), {{"cardFocusExpansion", false}, {"mediaBarMode", "velkora"}});
        s.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(s.plugin->settingsStreamOpen(), 10000);
        if (changedHere)
            s.h.await(s.h.preferences->set(D::cardFocusExpansion, true));
        // Only mediaBarMode differs from the first profile. The event itself carries no values, so
        // the service has to read the profile again to learn of it.
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), {{"cardFocusExpansion", false}, {"mediaBarMode", "off"}});
        QSignalSpy applied(s.plugin.get(), &PluginSyncService::changed);
        s.fake().settingsStream->send("data: {\"type\":\"settingsUpdated\"}\n");
        QTRY_VERIFY_WITH_TIMEOUT(applied.count() > 0, 10000);
        QCOMPARE(s.h.preferences->get(D::mediaBarMode()), QStringLiteral("off"));
        // The server says false in both cases. The value true can survive only if the waiting
        // local change wins over the profile just read.
        QCOMPARE(s.h.preferences->get(D::cardFocusExpansion), changedHere);
        s.advanceTo(s.h.clock->elapsedMs() + 3000);
        QTRY_COMPARE_WITH_TIMEOUT(s.fake().pushedProfiles.value(QStringLiteral("desktop")).size(), changedHere ? 1 : 0, 10000);
        if (changedHere) {
            const json pushed = s.fake().pushedProfiles.value(QStringLiteral("desktop")).at(0)["profile"];
            // The fallbacks, false and an empty text, differ from the expected values, so a key
            // missing from the pushed profile fails the test too.
            QCOMPARE(pushed.value("cardFocusExpansion", false), true);
            QCOMPARE(QString::fromStdString(pushed.value("mediaBarMode", "")), QStringLiteral("off"));
        }
    }

    void unansweredStreamBacksOff()
    {
        SignInHarness s;
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), OJson::object());
        const std::shared_ptr<FakeHold> held = s.h.server.http().hold("GET", QStringLiteral("^/Velkora/Settings/Stream$"));
        s.signIn();
        // The virtual clock does not move during the sign-in, so the first stream request belongs
        // to this moment and all later ones can be counted from it.
        const qint64 start = s.h.clock->elapsedMs();
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        // Seconds at which each reconnect is due: 75 s without an answer plus a wait that doubles
        // from 1 s up to 30 s. So 75 + 1 = 76, 76 + 75 + 2 = 153, then waits of 4, 8, 16, 30 and
        // 30 s lead to 232, 315, 406, 511 and 616.
        const QList<qint64> expected{76, 153, 232, 315, 406, 511, 616};
        for (int i = 0; i < expected.size(); ++i) {
            s.advanceTo(start + expected[i] * 1000 - 500);
            QCOMPARE(held->arrived(), i + 1);
            s.advanceTo(start + expected[i] * 1000);
            QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), i + 2, 10000);
        }
        // A sign-out while a reconnect waits: nothing opens afterwards.
        s.advanceTo(start + 616000 + 75000 + 100);
        // The eighth request gave up at 691 s and its reconnect would be due 30 s later, at 721 s.
        // The reset falls into that wait, and the clock then runs to 731 s to show that it was
        // cancelled.
        s.plugin->resetState();
        s.advanceTo(start + 616000 + 75000 + 40000);
        QTest::qWait(50);
        QCOMPARE(held->arrived(), 8);
    }

    // Over https with a self-signed certificate: the one the user confirmed
    // for this server opens the stream; none, or one confirmed for another
    // port of the host, does not.
    void confirmedCertificateOpensTheStream_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("thisServer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("confirmed for this server") << true << true << true;
        QTest::newRow("none confirmed") << false << true << false;
        QTest::newRow("confirmed for another port") << true << false << false;
    }
    void confirmedCertificateOpensTheStream()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, thisServer);
        QFETCH(bool, opens);
        const std::optional<SelfSignedCertificate> certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        FakeMediaServer server(FakeMediaServerOptions{FakeFlavour::jellyfin});
        QVERIFY(server.startTls(*certificate));
        QVERIFY(server.baseUrl().startsWith(QStringLiteral("https://")));
        const QUrl base(server.baseUrl());
        SettingsStreamConnection::Options options;
        options.url = server.baseUrl() + QStringLiteral("/Velkora/Settings/Stream");
        options.authorization = pluginAuthorizationHeader(DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"}, server.issueToken(server.demoUserId()));
        options.clock = std::make_shared<FakeClock>();
        // The other address differs from the server's in its port alone, which proves that the
        // host is not enough for a match. It is one below the real port, or 2 if that is 1, so
        // port 0 is never used.
        options.trustedBaseUrl = thisServer ? server.baseUrl()
                                            : QStringLiteral("https://127.0.0.1:%1").arg(base.port() == 1 ? 2 : base.port() - 1);
        options.certificatePin = pinned ? certificate->sha256Hex() : QByteArray();
        SettingsStreamConnection connection(std::move(options));
        QSignalSpy opened(&connection, &SettingsStreamConnection::opened);
        QSignalSpy ended(&connection, &SettingsStreamConnection::ended);
        // The connection starts on its own once built, and either signal decides the outcome. The
        // wait is in real time, as the TLS handshake does not follow the fake clock.
        QTRY_VERIFY_WITH_TIMEOUT(opened.count() + ended.count() > 0, 20000);
        QCOMPARE(opened.count() == 1, opens);
        // The server's own count confirms the signal: without a matching certificate the request
        // must not even reach the stream's route.
        QCOMPARE(server.contentPlugin().settingsStream->opened(), opens ? 1 : 0);
    }

    // The service hands the session's confirmed certificate to its stream.
    void theSessionsCertificateReachesTheStream()
    {
        const std::optional<SelfSignedCertificate> certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        FakeMediaServer server(FakeMediaServerOptions{FakeFlavour::jellyfin});
        QVERIFY(server.startTls(*certificate));
        server.contentPlugin().ping = kSyncingPlugin;
        server.contentPlugin().resolvedProfiles.insert(QStringLiteral("desktop"), OJson::object());
        const QByteArray pin = certificate->sha256Hex();
        // The client gets the certificate for its own requests. The stream does not go through the
        // client, so the service has to be given the same certificate separately, by the
        // certificatePin callback below.
        auto client = std::make_shared<JellyfinMediaServerClient>(
            server.baseUrl(),
            DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")},
            pin);
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        PluginSyncService::Collaborators c;
        c.preferences = preferences;
        c.clock = std::make_shared<FakeClock>();
        c.currentClient = [client] { return client; };
        c.certificatePin = [pin] { return pin; };
        PluginSyncService plugin(std::move(c));
        awaitTask(plugin.syncOnLogin(client, kServerId));
        QVERIFY(plugin.pluginAvailable());
        QTRY_VERIFY_WITH_TIMEOUT(plugin.settingsStreamOpen(), 20000);
        QCOMPARE(server.contentPlugin().settingsStream->opened(), 1);
    }

    void embyServersGetNoStream()
    {
        RowsHarness h{FakeFlavour::emby};
        h.server.contentPlugin().ping = kSyncingPlugin;
        h.server.contentPlugin().resolvedProfiles.insert(QStringLiteral("desktop"), OJson::object());
        PluginSyncService::Collaborators c;
        c.preferences = h.preferences;
        c.clock = h.clock;
        PluginSyncService plugin(std::move(c));
        h.await(plugin.syncOnLogin(h.client, kServerId));
        // The sync did come on, so the missing stream is due to the kind of server and not to a
        // sync that is switched off.
        QVERIFY(h.preferences->get(D::pluginSyncEnabled));
        QTest::qWait(100);
        QCOMPARE(h.server.contentPlugin().settingsStream->opened(), 0);
        // Events from its socket still arrive.
        QSignalSpy notices(&plugin, &PluginSyncService::seerrNotification);
        h.await(plugin.handleServerEvent(h.client, json{{"type", "seerrNotification"}, {"title", "T"}}));
        QCOMPARE(notices.count(), 1);
    }
};

TARVO_TEST_MAIN(TestSignInSync)
#include "test_sign_in_sync.moc"
