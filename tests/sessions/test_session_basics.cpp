// Address normalisation, PIN lock-out, log redaction, socket frame reading
// and the stored-servers document.
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/log_service.h"
#include "preference/secret_store.h"
#include "util/pin/pin_code_util.h"
#include "util/net/server_url.h"

#include "server_core/models/server_websocket_message.h"

#include "await_task.h"
#include "fakes/fake_clock.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using tarvo::test::FakeClock;

// The address, redaction and probe-order tests are tables, so a new input is one more row. The
// others build real stores on a temporary directory, with a fake clock where time matters and
// secrets held in memory.
class TestSessionBasics : public QObject {
    Q_OBJECT

private slots:
    void normalisesAddresses_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "   " << "";
        // Scheme and host are lower-cased, the default port 443 is dropped and the trailing web
        // segment goes. The case of the remaining path is kept, since paths can be case-sensitive.
        QTest::newRow("web page") << "HTTPS://NAS:443/Jellyfin/web/" << "https://nas/Jellyfin";
        // An address typed without a scheme stays without one; serverAddressCandidates() adds the
        // schemes later.
        QTest::newRow("index") << "nas/web/index.html" << "nas";
        QTest::newRow("index case") << "nas/web/Index.HTML" << "nas";
        QTest::newRow("empty segments") << "http://nas//jf//" << "http://nas/jf";
        QTest::newRow("port 80") << "http://192.168.1.5:80" << "http://192.168.1.5";
        QTest::newRow("ipv6") << "[::1]:8096" << "[::1]:8096";
        // The host is turned into its ASCII form, while port 8096 stays because it is not the
        // default of http.
        QTest::newRow("idna") << QString::fromUtf8("http://bücher.example:8096") << "http://xn--bcher-kva.example:8096";
        // 99999 is beyond the highest port, 65535, so this is no valid URL. The text is kept
        // except for its trailing slash, not blanked.
        QTest::newRow("unparsable") << "http://nas:99999/" << "http://nas:99999";
    }
    void normalisesAddresses()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(normalizeServerBaseUrl(input), expected);
    }

    void buildsCandidatesInProbeOrder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");
        // Two schemes times three ports gives six candidates. The default ports come first, https
        // before http, then 8096 and 8920 on https, then the same two on http.
        QTest::newRow("bare host") << "nas"
                                   << QStringList{"https://nas", "http://nas", "https://nas:8096", "https://nas:8920",
                                                  "http://nas:8096", "http://nas:8920"};
        // A typed http scheme moves http ahead of https, both on the default ports and on the 8096
        // and 8920 guesses. The path is carried into all six candidates.
        QTest::newRow("http with path")
            << "http://nas/jellyfin"
            << QStringList{"http://nas/jellyfin", "https://nas/jellyfin", "http://nas:8096/jellyfin",
                           "http://nas:8920/jellyfin", "https://nas:8096/jellyfin", "https://nas:8920/jellyfin"};
        // A typed port is final: no other port is guessed and just the scheme varies, which leaves
        // two candidates.
        QTest::newRow("port") << "nas:8096" << QStringList{"https://nas:8096", "http://nas:8096"};
        QTest::newRow("http port") << "http://nas:8096" << QStringList{"http://nas:8096", "https://nas:8096"};
        // Typed with https: never tried over plain http.
        QTest::newRow("https typed") << "https://nas" << QStringList{"https://nas", "https://nas:8096", "https://nas:8920"};
        // With https and the port both typed there is nothing left to vary.
        QTest::newRow("https port") << "https://nas:8920" << QStringList{"https://nas:8920"};
    }
    void buildsCandidatesInProbeOrder()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);
        // The raw input is normalised first, so the table covers the two functions as a chain.
        QCOMPARE(serverAddressCandidates(normalizeServerBaseUrl(input)), expected);
    }

    void endpointIdentityIgnoresScheme()
    {
        QCOMPARE(serverEndpointIdentity("http://nas:8096"), serverEndpointIdentity("https://nas:8096"));
        // The identity rests on host and effective port. With 8096 written out the scheme makes no
        // difference, but without a port http means 80 and https means 443, which are two
        // endpoints.
        QVERIFY(serverEndpointIdentity("http://nas") != serverEndpointIdentity("https://nas"));
        QCOMPARE(serverEndpointIdentity("http://NAS:8096/"), serverEndpointIdentity("http://nas:8096"));
    }

    void pinLocksOutAfterFiveFailures()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath("p.json"));
        store.initBlocking();
        const auto clock = std::make_shared<FakeClock>();
        PinCodeUtil pin(store, "user", "u1", clock);
        awaitTask(pin.setPin("1234"));
        // What is stored is the hash; the PIN itself does not go into the preference file.
        QCOMPARE(store.getString(pin.hashKey()).value_or(QString()), PinCodeUtil::hashPin("1234"));
        QCOMPARE(PinCodeUtil::hashPin("1234").size(), 64);
        QVERIFY(pin.verifyPin("1234"));
        QVERIFY(!pin.verifyPin("4321"));
        // The wrong verifyPin() above does not count as a failure; callers must report it through
        // registerFailedAttempt(). Had it counted, the fifth pass here would already be the sixth
        // failure and return 30000.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(awaitTask(pin.registerFailedAttempt()).count(), 0);
        QCOMPARE(awaitTask(pin.registerFailedAttempt()).count(), 30000);
        QVERIFY(pin.isLockedOut());
        QVERIFY(!pin.verifyPin("1234")); // even the right PIN while locked out
        // One millisecond past the 30000 of the lock. The lock ends by the clock alone, without
        // any call to clear it.
        clock->advance(30001);
        QVERIFY(!pin.isLockedOut());
        QVERIFY(pin.verifyPin("1234"));
        // Six failures are registered so far, so i runs through the 7th to the 39th. The clock
        // stands still meanwhile, so failures go on counting during a lock. The cap of 900000 ms
        // is 15 minutes.
        for (int i = 7; i < 40; ++i)
            awaitTask(pin.registerFailedAttempt());
        QCOMPARE(awaitTask(pin.registerFailedAttempt()).count(), 900000); // the 40th: capped

        // The kids lock of the same user is separate.
        PinCodeUtil kids(store, "kids", "u1");
        // Same store and same user id: the "kids" prefix alone keeps the two sets of keys apart.
        QVERIFY(!kids.isPinEnabled());
        QVERIFY(!kids.isLockedOut());

        // Switching the PIN off keeps its hash. removePin() deletes the hash together with the
        // failure count and the lock time, so a PIN set later does not inherit an old lock.
        awaitTask(pin.setPinEnabled(false));
        QVERIFY(!pin.isPinEnabled());
        QVERIFY(store.getString(pin.hashKey()).has_value());
        awaitTask(pin.removePin());
        QVERIFY(!store.containsKey(pin.hashKey()));
        QVERIFY(!store.containsKey(pin.failedKey()));
        QVERIFY(!store.containsKey(pin.lockedUntilKey()));
        // The store's file lies in dir, which is deleted when this scope ends, so queued writes
        // must be finished first.
        awaitTask(store.flushPendingWrites());
    }

    void redactsLogText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The quotes around the host survive; just the text between them is replaced.
        QTest::newRow("host lookup") << "Failed host lookup: 'nas.home.lan'" << "Failed host lookup: '[REDACTED]'";
        // User, password, host and port collapse into one mark. The path and the parameter name
        // stay, so the line still tells which request failed.
        QTest::newRow("url with token")
            << "GET https://bob:pw@192.168.1.5:8920/Items?api_key=abc123 failed"
            << "GET https://[REDACTED]/Items?api_key=[REDACTED] failed";
        QTest::newRow("ipv4 at end") << "Connecting to 10.0.0.12" << "Connecting to [REDACTED]";
        // Three number groups are a version, four are an IPv4 address; a looser pattern would eat
        // version numbers.
        QTest::newRow("version kept") << "Version 10.8.13 ready" << "Version 10.8.13 ready";
        QTest::newRow("ipv6 start") << "fe80::1ff:fe23 refused" << "[REDACTED] refused";
        // The double colon also occurs in shortened IPv6 addresses, so this row guards against
        // matching too much.
        QTest::newRow("scoped name kept") << "std::vector failed" << "std::vector failed";
        // "server" can introduce an address, but a plain word after it is left alone. Compare the
        // "host:" row below, where the value has a dot and a port.
        QTest::newRow("letters only") << "server=primary" << "server=primary";
        QTest::newRow("address key") << "host: nas.local:8096 down" << "host: [REDACTED] down";
        // The scheme word Bearer goes with the token: the whole header value is replaced.
        QTest::newRow("authorization") << "Authorization: Bearer eyJhbGci" << "Authorization: [REDACTED]";
        QTest::newRow("emby token header") << "X-Emby-Token=abcdef" << "X-Emby-Token=[REDACTED]";
        // Here just the Token field is replaced, so the client name beside it stays readable in
        // the log.
        QTest::newRow("media browser token")
            << "MediaBrowser Client=\"x\", Token=\"secret1\"" << "MediaBrowser Client=\"x\", Token=\"[REDACTED]\"";
        // A Username is kept while the password goes. The nameOrEmail field in the rows below is
        // treated as private and is redacted.
        QTest::newRow("password json") << "{\"Username\":\"bob\",\"Pw\":\"hunter2\"}"
                                       << "{\"Username\":\"bob\",\"Pw\":\"[REDACTED]\"}";
        // The value runs up to the next ampersand, so the percent-encoded address is removed whole
        // and the following field is matched on its own.
        QTest::newRow("emby connect form") << "body nameOrEmail=bob%40x.org&rawpw=hunter2"
                                           << "body nameOrEmail=[REDACTED]&rawpw=[REDACTED]";
        QTest::newRow("emby connect json") << "{\"nameOrEmail\":\"amy@x.org\",\"rawpw\":\"hunter2\"}"
                                           << "{\"nameOrEmail\":\"[REDACTED]\",\"rawpw\":\"[REDACTED]\"}";
        QTest::newRow("emby connect answer") << "{\"AccessToken\":\"c0ffee\",\"User\":{\"Id\":\"7\"}}"
                                             << "{\"AccessToken\":\"[REDACTED]\",\"User\":{\"Id\":\"7\"}}";
        QTest::newRow("connect user token") << "X-Connect-UserToken: c0ffee" << "X-Connect-UserToken: [REDACTED]";
        QTest::newRow("server access key") << "{\"AccessKey\":\"k1\",\"Name\":\"Den\"}"
                                           << "{\"AccessKey\":\"[REDACTED]\",\"Name\":\"Den\"}";
        QTest::newRow("quick connect secret") << "Secret=9f8e7d" << "Secret=[REDACTED]";
        // Socket URLs follow the same rule as web ones, and ApiKey is recognised like the api_key
        // spelling above.
        QTest::newRow("socket url") << "wss://nas:8920/socket?ApiKey=tok" << "wss://[REDACTED]/socket?ApiKey=[REDACTED]";
    }
    void redactsLogText()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(redactLogText(input), expected);
    }

    void logStoreRecordsWhileEnabledAndCrashesAlways()
    {
        // A fixed start time lets the entry's time be compared exactly.
        const auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
        LogService logs(nullptr, nullptr, DeviceInfo{"dev-1", "Desk", "TarvoTV", "1.0"}, {}, clock);
        // Recording is off on a new service, so an ordinary line is dropped. logCrash() below
        // ignores that switch.
        logs.log(LogCategory::network, "ignored");
        QCOMPARE(logs.entryCount(), 0);
        logs.logCrash("Uncaught: boom", "boom\n#0 main at 10.1.2.3");
        QCOMPARE(logs.entryCount(), 1);
        const LogEntry entry = logs.entries().first();
        QCOMPARE(entry.level, LogLevel::error);
        QCOMPARE(entry.category, LogCategory::general);
        QCOMPARE(entry.time, clock->now());
        // The address in the trace is already gone from the stored entry, so redaction does not
        // wait for the export.
        QVERIFY(entry.error->contains("[REDACTED]"));
        // The message stands on the first line and the error text is indented below it.
        QVERIFY(entry.format().contains(" ERROR [general] Uncaught: boom\n    \u2514\u2500 boom"));
        const QString report = logs.exportText(300);
        QVERIFY(report.startsWith("Velkora diagnostic report\n"));
        QVERIFY(report.contains("Entries: 1\n"));
        QVERIFY(report.contains("Device: Desk (dev-1)\n"));
        // The service was built with null for its first two arguments, so there is no signed-in
        // server to send to, and the reason text says so.
        QVERIFY(!logs.canUploadToServer());
        QCOMPARE(logs.uploadUnavailableReason(), QString("Sign in to a server to send reports."));
    }

    // The frames as the socket clients read them.
    void parsesSocketMessages()
    {
        const auto parse = [](const QString &text, QString *reason = nullptr) {
            return parseServerWebSocketFrame(text, reason);
        };
        // Loose typing is accepted: the number 7 becomes the id "7" and the text "2" becomes the
        // index 2. A missing play command falls back to PlayNow, while the other missing fields
        // stay unset.
        auto play = parse(R"({"MessageType":"Play","Data":{"ItemIds":["a",7],"StartIndex":"2"}})");
        QVERIFY(play && std::holds_alternative<PlayMessage>(*play));
        const auto &p = std::get<PlayMessage>(*play);
        QCOMPARE(p.itemIds, QStringList({"a", "7"}));
        QCOMPARE(p.startIndex, 2);
        QCOMPARE(p.playCommand, QString("PlayNow"));
        QVERIFY(!p.startPositionTicks && !p.audioStreamIndex && !p.subtitleStreamIndex);

        // A Play without items is dropped as a whole.
        QVERIFY(!parse(R"({"MessageType":"Play","Data":{"ItemIds":[]}})"));
        // 1.5E8 reads as a floating-point number in JSON, yet the ticks must come out as the whole
        // number 150000000.
        auto seek = parse(R"({"MessageType":"Playstate","Data":{"Command":"Seek","SeekPositionTicks":1.5E8}})");
        QCOMPARE(*std::get<PlaystateMessage>(*seek).seekPositionTicks, 150000000);
        // Arguments are handed out as text, whatever their JSON type, so 35 is read as "35".
        auto general = parse(R"({"MessageType":"GeneralCommand","Data":{"Name":"SetVolume","Arguments":{"Volume":35}}})");
        QCOMPARE(std::get<GeneralCommandMessage>(*general).argument("Volume").value_or(QString()), QString("35"));
        auto ended = parse(R"({"MessageType":"SessionEnded","Data":{"SessionId":"s1"}})");
        QCOMPARE(std::get<SessionEndedMessage>(*ended).sessionId, QString("s1"));
        QVERIFY(!parse(R"({"MessageType":"SessionEnded","Data":{}})"));
        // The first entry lacks an ItemId and is skipped by itself; the rest of the message is
        // kept, hence one entry of two.
        auto userData = parse(
            R"({"MessageType":"UserDataChanged","Data":{"UserId":"u","UserDataList":[{"Played":true},{"ItemId":"i","Played":true}]}})");
        QCOMPARE(std::get<UserDataChangedMessage>(*userData).userDataList.size(), 1);
        // A type without a message class of its own arrives as a ServerEventMessage, and null data
        // reads as empty.
        auto event = parse(R"({"MessageType":"ScheduledTasksInfoStop","Data":null})");
        QVERIFY(std::get<ServerEventMessage>(*event).data.empty());
        QVERIFY(!parse(R"({"Data":{}})"));
        QVERIFY(!parse("not json"));
        // A wrongly typed envelope is dropped with a reason for the warning line.
        QString reason;
        QVERIFY(!parse(R"({"MessageType":5})", &reason));
        QVERIFY(!reason.isEmpty());
    }

    void storedDocumentKeepsTokensOut()
    {
        QTemporaryDir dir;
        PreferenceStore prefs(dir.filePath("p.json"));
        prefs.initBlocking();
        // A document of an older version with a token inside a user entry.
        awaitTask(prefs.setString(AuthenticationStore::kDocumentKey,
                                  R"({"version":2,"servers":{"s1":{"name":"NAS","address":"http://nas:8096",)"
                                  R"("serverType":"other","users":{"u1":{"name":"bob","accessToken":"old-token"}}}}})"));
        auto secrets = std::make_shared<MemorySecretStore>();
        auto credentials = std::make_shared<CredentialStoreImpl>(secrets);
        // init() reads the document, so the old text must be in the preferences before it runs.
        AuthenticationStore store(prefs, credentials);
        awaitTask(store.init());
        QCOMPARE(store.getServers().size(), 1);
        // An unknown server type falls back to jellyfin, and a document that does not mention
        // setup counts as set up.
        QCOMPARE(store.getServers().first().serverType, ServerType::jellyfin);
        QVERIFY(store.getServers().first().setupCompleted);
        // init() has moved the token out of the document into the credential store, so the user
        // stays signed in while the document loses the token.
        QCOMPARE(awaitTask(store.resolveToken("s1", "u1")).value_or(QString()), QString("old-token"));
        QVERIFY(!store.documentText().contains("accessToken"));

        PrivateUser user;
        user.id = "u2";
        user.serverId = "s1";
        user.name = "amy";
        user.accessToken = "fresh-token";
        user.lastUsed = QDateTime::currentDateTime();
        awaitTask(store.putUser(user));
        // putUser() splits the user: the profile goes into the document, the token into the secret
        // store under a key made of server id and user id.
        QVERIFY(!prefs.getString(AuthenticationStore::kDocumentKey)->contains("fresh-token"));
        QCOMPARE(secrets->values().value("server_token_s1_u2"), QString("fresh-token"));

        // The server is a copy, changed and put back. putServer() must leave the user list alone:
        // u1 from the old document and u2 from above.
        Server server = *store.getServer("s1");
        server.name = "Renamed";
        awaitTask(store.putServer(server));
        QCOMPARE(store.getUsers("s1").size(), 2); // users kept
        // Removing a user from an unknown server must end without an error.
        awaitTask(store.removeUser("nope", "u1"));
        // Removing the server also removes the tokens of its users, both the migrated one and the
        // fresh one.
        awaitTask(store.removeServer("s1"));
        QVERIFY(secrets->values().isEmpty());

        // Version 1 documents load as empty.
        awaitTask(prefs.setString(AuthenticationStore::kDocumentKey, R"({"version":1,"servers":{"x":{}}})"));
        // A second store is needed to load the changed document. It does list a server, so the
        // empty result comes from the version number.
        AuthenticationStore older(prefs, credentials);
        awaitTask(older.init());
        QVERIFY(older.getServers().isEmpty());
        awaitTask(prefs.flushPendingWrites());
    }
};

TARVO_TEST_GUILESS_MAIN(TestSessionBasics)
#include "test_session_basics.moc"
