// Client identity, authorization header, user agent, server kind detection and
// the probe's order and base-URL rules (over the in-process adapter).
#include "fakes/fake_http_adapter.h"
#include "server_core/authorization.h"
#include "server_core/device_info.h"
#include "server_core/http_client.h"
#include "server_core/server_probe.h"
#include "server_core/server_transport.h"
#include "server_core/slot_limited_adapter.h"

#include "fakes/await_task.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using Kind = HttpClientException::Kind;

namespace {

// All four values are strings, so swapped arguments would still compile; the order is id, name,
// client, version.
DeviceInfo device(QString id = QStringLiteral("dev-1"), QString name = QStringLiteral("Living Room PC"),
                  QString client = QStringLiteral("TarvoTV for Windows"), QString version = QStringLiteral("0.1.0"))
{
    return DeviceInfo{id, name, client, version};
}

// The client under test next to its fake transport, kept so that a test can install answers and
// read the requests afterwards.
struct Probe {
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<FakeHttpAdapter> fake;
};

// Starts from the client that createProbeClient sets up and replaces just its adapter, so the
// probe runs with its usual settings but without a network.
Probe probeClient()
{
    Probe p;
    p.client = createProbeClient();
    p.fake = std::make_shared<FakeHttpAdapter>();
    // The fake sits under a SlotLimitedAdapter, so requests pass through that layer too. Both p
    // and the wrapper share ownership of the fake.
    p.client->setAdapter(std::make_shared<SlotLimitedAdapter>(p.fake));
    return p;
}

// A null argument leaves the key out of the document instead of writing a JSON null.
FakeHttpAdapter::Reply info(const char *product, const char *version)
{
    nlohmann::json doc = {{"ServerName", "Home"}, {"Id", "srv1"}};
    if (product)
        doc["ProductName"] = product;
    if (version)
        doc["Version"] = version;
    return FakeHttpAdapter::json(doc);
}

} // namespace

// The tests of probing use the fake adapter above; the rest call plain functions. The user agent
// version is process-wide state, so the test that changes it has to set it back.
class TestIdentity : public QObject {
    Q_OBJECT

private slots:
    void authorizationHeader_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("hasToken");
        QTest::addColumn<QString>("expected");
        // The part that is the same in every row; a token, if there is one, comes after it.
        const QString tail = QStringLiteral("DeviceId=\"dev-1\", Version=\"0.1.0\"");
        QTest::newRow("no token") << "TarvoTV for Windows" << "Living Room PC" << QString() << false
                                  << "MediaBrowser Client=\"TarvoTV for Windows\", Device=\"Living Room PC\", " + tail;
        // A token that is present but empty is treated like a missing one: no Token field is
        // written.
        QTest::newRow("empty token") << "TarvoTV for Windows" << "Living Room PC" << QString("") << true
                                     << "MediaBrowser Client=\"TarvoTV for Windows\", Device=\"Living Room PC\", " + tail;
        QTest::newRow("token") << "TarvoTV for Windows" << "Living Room PC" << "abc123" << true
                               << "MediaBrowser Client=\"TarvoTV for Windows\", Device=\"Living Room PC\", " + tail
                + ", Token=\"abc123\"";
        // Quotes and backslashes are removed because they would break the quoted value. This
        // client name consists of nothing else, so it ends up empty and Unknown takes its place.
        QTest::newRow("quotes and backslashes") << "\"\\\"\\" << "PC" << QString() << false
                                                << "MediaBrowser Client=\"Unknown\", Device=\"PC\", " + tail;
        // A comma separates fields in the header, so it becomes a space.
        QTest::newRow("comma") << "c" << "Desk,Top" << QString() << false
                               << "MediaBrowser Client=\"c\", Device=\"Desk Top\", " + tail;
        // The accented letter becomes a space and merges with the space after it, so the result
        // has one space and not two.
        QTest::newRow("accent merges") << "c" << "Caf\u00e9 PC" << QString() << false
                                       << "MediaBrowser Client=\"c\", Device=\"Caf PC\", " + tail;
        // Here the replaced letter is at the end, and the space it leaves is trimmed.
        QTest::newRow("accent at end") << "c" << "PC \u00e9" << QString() << false
                                       << "MediaBrowser Client=\"c\", Device=\"PC\", " + tail;
        // A line break inside a header value would split the header, so it is replaced by a space,
        // as is the tab.
        QTest::newRow("line break") << "c" << "Office\nPC\t2" << QString() << false
                                    << "MediaBrowser Client=\"c\", Device=\"Office PC 2\", " + tail;
        // The token goes through the same rules: the quote vanishes and the comma turns into a
        // space, making a"b,c into ab c.
        QTest::newRow("token sanitised") << "c" << "PC" << "a\"b,c" << true
                                         << "MediaBrowser Client=\"c\", Device=\"PC\", " + tail + ", Token=\"ab c\"";
    }

    void authorizationHeader()
    {
        QFETCH(QString, client);
        QFETCH(QString, name);
        QFETCH(QString, token);
        // Needed as a separate column because a QString cannot express the difference between no
        // token and an empty one as an optional does.
        QFETCH(bool, hasToken);
        QFETCH(QString, expected);
        const auto value = buildServerAuthorizationHeader(device(QStringLiteral("dev-1"), name, client),
                                                          QString::fromLatin1(kJellyfinAuthScheme),
                                                          hasToken ? std::optional<QString>(token) : std::nullopt);
        QCOMPARE(value, expected);
    }

    void embySchemeAndSurrogates()
    {
        // The emoji takes two UTF-16 units, a surrogate pair. Both are replaced, and together with
        // the spaces around them they shrink to one space.
        const auto value = buildServerAuthorizationHeader(device(QStringLiteral("d"), QStringLiteral("PC \U0001F600 X")),
                                                          QString::fromLatin1(kEmbyAuthScheme), QStringLiteral("t"));
        QVERIFY(value.startsWith(QStringLiteral("Emby Client=")));
        QVERIFY(value.contains(QStringLiteral("Device=\"PC X\"")));
        QVERIFY(value.endsWith(QStringLiteral(", Token=\"t\"")));
    }

    // The token column is what ends up after Velkora/ in the user agent.
    void userAgentVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << "1.2.3" << "1.2.3";
        QTest::newRow("build suffix") << "1.2.3+45" << "1.2.3+45";
        // The version ends at the first space after trimming, so a trailing word is lost while the
        // +45 above stays.
        QTest::newRow("trailing word") << "1.2.3 beta" << "1.2.3";
        QTest::newRow("trimmed") << "  2.0.0  " << "2.0.0";
        // Cut to 32 characters: 40 go in, 32 come out.
        QTest::newRow("too long") << QString(40, QLatin1Char('7')) << QString(32, QLatin1Char('7'));
        // If nothing usable remains at the start, the word TarvoTV stands in for the version, so
        // the user agent keeps its form.
        QTest::newRow("bad start") << "#1.0" << "TarvoTV";
        QTest::newRow("empty") << "" << "TarvoTV";
    }

    void userAgentVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, token);
        setServerUserAgentVersion(version);
        QCOMPARE(serverUserAgent(), QStringLiteral("Mozilla/5.0 (compatible; Velkora/") + token + QLatin1Char(')'));
        // Puts back a normal version, since the setting outlives this row and later tests read the
        // same user agent.
        setServerUserAgentVersion(QStringLiteral("0.1.0"));
    }

    // Each call must return its own map, so that a caller adding a header does not change what
    // others send. The size of 1 also shows that no authorization header is included.
    void imageHeadersAreSeparateMaps()
    {
        auto a = serverImageHeaders();
        auto b = serverImageHeaders();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a.value(QStringLiteral("User-Agent")), serverUserAgent());
        a.insert(QStringLiteral("X"), QStringLiteral("y"));
        QCOMPARE(b.size(), 1);
    }

    void detectServerType_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("kind");
        const int jf = int(ServerType::jellyfin), emby = int(ServerType::emby);
        // The product name outranks the version, which on its own would point to Emby.
        QTest::newRow("jellyfin name any case") << "JELLYFIN Server" << "4.8.10.0" << jf;
        QTest::newRow("emby name") << "Emby Server" << "10.10.3" << emby;
        // Jellyfin is looked for first, which settles a name containing both words.
        QTest::newRow("both names: jellyfin first") << "Emby-to-Jellyfin" << "" << jf;
        // Without a name, four version parts with major 4 mean Emby. The rows below change one
        // condition at a time: three parts, or major 12, give Jellyfin.
        QTest::newRow("emby four parts") << QString() << "4.8.10.0" << emby;
        QTest::newRow("jellyfin version") << QString() << "10.10.3" << jf;
        QTest::newRow("three parts") << QString() << "4.8.10" << jf;
        QTest::newRow("major 12") << QString() << "12.0.0.1" << jf;
        QTest::newRow("not a number") << QString() << "x.1.2.3" << jf;
        // Jellyfin is the fallback when there is nothing to go on.
        QTest::newRow("nothing") << QString() << QString() << jf;
    }

    void detectServerType()
    {
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(int, kind);
        // A null string stands for a missing field, while an empty one is passed on as a value, as
        // in the row with both names.
        auto opt = [](const QString &s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        // The tarvo:: prefix is required: inside the class the plain name finds this test slot and
        // not the function under test.
        QCOMPARE(int(tarvo::detectServerType(opt(product), opt(version))), kind);
    }

    void baseUrlFromProbe_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        // The base URL is what remains after cutting the probe path from the address that
        // answered.
        QTest::newRow("root") << "http://h:8096/System/Info/Public" << "http://h:8096";
        QTest::newRow("emby path") << "http://h:8096/emby/System/Info/Public" << "http://h:8096/emby";
        // The probe path is matched in any case, and query and fragment are dropped, but the
        // capital M in the kept part must survive.
        QTest::newRow("case kept in base path") << "https://h/Media/system/info/public?x=1#f" << "https://h/Media";
        // An address that does not end in the probe path loses only its trailing slash.
        QTest::newRow("other path") << "http://h/jf/" << "http://h/jf";
    }

    void baseUrlFromProbe()
    {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QCOMPARE(resolveProbeBaseUrl(QUrl(url)), base);
    }

    // The plain path is tried first and the one under /emby second; an error status on the first
    // does not end the probe.
    void probeOrderAndFallback()
    {
        auto p = probeClient();
        p.fake->setHandler([](const RequestOptions &o) {
            if (o.uri().path() == QLatin1String("/System/Info/Public"))
                return FakeHttpAdapter::text("not here", 404);
            return info("Emby Server", "4.8.11.0");
        });
        auto result = awaitTask(probeServerPublicInfo(p.client, QStringLiteral("http://127.0.0.1:8096/")));
        QVERIFY(result.has_value());
        QCOMPARE(p.fake->requests().size(), 2);
        QCOMPARE(p.fake->requests()[0].uri().toString(), QStringLiteral("http://127.0.0.1:8096/System/Info/Public"));
        QCOMPARE(p.fake->requests()[1].uri().toString(), QStringLiteral("http://127.0.0.1:8096/emby/System/Info/Public"));
        QCOMPARE(result->serverType, ServerType::emby);
        // The base keeps /emby because it comes from the path that answered, not from the address
        // passed in.
        QCOMPARE(result->baseUrl, QStringLiteral("http://127.0.0.1:8096/emby"));
        QCOMPARE(result->document()["Id"].get<std::string>(), std::string("srv1"));
        // Stays empty when the answer came from the address that was asked.
        QVERIFY(!result->redirectedFrom);
    }

    // Only one trailing slash is removed from the input, so 8096// still leads to a double slash
    // in the request.
    void probeKeepsOneTrailingSlash()
    {
        auto p = probeClient();
        p.fake->setHandler([](const RequestOptions &) { return info("Jellyfin Server", "10.10.3"); });
        auto result = awaitTask(probeServerPublicInfo(p.client, QStringLiteral("http://127.0.0.1:8096//")));
        QVERIFY(result);
        // Compares the path as it was handed over, before any URL parsing could tidy the double
        // slash.
        QCOMPARE(p.fake->requests()[0].path, QStringLiteral("http://127.0.0.1:8096//System/Info/Public"));
    }

    void probeFollowsRedirectsAndReportsOtherHost()
    {
        auto p = probeClient();
        // One handler plays both hosts: the http address redirects, and the https one answers with
        // the document.
        p.fake->setHandler([](const RequestOptions &o) {
            if (o.uri().scheme() == QLatin1String("http")) {
                FakeHttpAdapter::Reply r;
                r.status = 301;
                r.headers = {{"Location", "https://media.example:8920/jf/System/Info/Public"}};
                return r;
            }
            return info("Jellyfin Server", "10.10.3");
        });
        auto result = awaitTask(probeServerPublicInfo(p.client, QStringLiteral("http://127.0.0.1:8096")));
        QVERIFY(result);
        QCOMPARE(result->baseUrl, QStringLiteral("https://media.example:8920/jf"));
        // Holds the base the probe started from, without the probe path, so a caller can see that
        // the server lives at another address.
        QCOMPARE(result->redirectedFrom, std::optional<QString>(QStringLiteral("http://127.0.0.1:8096")));
    }

    // Two reasons to stop following: a step from https down to http, and too many hops. Both give
    // an empty result, not an exception.
    void probeRefusesDowngradeAndLongChains()
    {
        auto p = probeClient();
        p.fake->setHandler([](const RequestOptions &) {
            FakeHttpAdapter::Reply r;
            r.status = 302;
            r.headers = {{"Location", "http://127.0.0.1:8096/System/Info/Public"}};
            return r;
        });
        auto none = awaitTask(probeServerPublicInfo(p.client, QStringLiteral("https://127.0.0.1:8920")));
        QVERIFY(!none);
        QCOMPARE(p.fake->requests().size(), 2); // one per probe path, no hop to http

        auto q = probeClient();
        // Redirects to its own path with an x added, so each hop is a new URL and the chain ends
        // by the hop limit, not by a repeated address.
        q.fake->setHandler([](const RequestOptions &o) {
            FakeHttpAdapter::Reply r;
            r.status = 307;
            r.headers = {{"Location", o.path.toUtf8() + "x"}};
            return r;
        });
        auto loop = awaitTask(probeServerPublicInfo(q.client, QStringLiteral("http://127.0.0.1:8096")));
        QVERIFY(!loop);
        QCOMPARE(q.fake->requests().size(), 12); // 1 + 5 redirects per path
    }

    void probeAnswerShapes()
    {
        // A JSON object delivered as text is accepted; an array is not.
        auto p = probeClient();
        p.fake->setHandler([](const RequestOptions &) {
            // Labelled text/plain, so the probe has to parse the text itself instead of relying on
            // the content type.
            return FakeHttpAdapter::text("{\"ProductName\":\"Jellyfin Server\",\"Version\":\"10.9.0\"}", 200, "text/plain");
        });
        auto result = awaitTask(probeServerPublicInfo(p.client, QStringLiteral("http://127.0.0.1:8096")));
        QVERIFY(result);
        QCOMPARE(result->serverType, ServerType::jellyfin);

        auto q = probeClient();
        // Valid JSON but not an object, so it does not count as server information and the result
        // is empty.
        q.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(nlohmann::json::array({1, 2})); });
        QVERIFY(!awaitTask(probeServerPublicInfo(q.client, QStringLiteral("http://127.0.0.1:8096"))));

        // A product name of another JSON type fails the probe.
        auto r = probeClient();
        r.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json({{"ProductName", 5}}); });
        // Raised as an exception, unlike the array above, so callers must be ready for both
        // outcomes.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(probeServerPublicInfo(r.client, QStringLiteral("http://h"))));
    }

    void probeRaisesTheLastTransportFailure()
    {
        auto p = probeClient();
        // Counts the requests so that the two probe paths can fail in different ways.
        int n = 0;
        p.fake->setHandler([&n](const RequestOptions &) {
            return ++n == 1 ? FakeHttpAdapter::failure(Kind::connectionTimeout)
                            : FakeHttpAdapter::failure(Kind::connectionError, TransportCause::socket, "refused");
        });
        try {
            awaitTask(probeServerPublicInfo(p.client, QStringLiteral("http://127.0.0.1:1")));
            QFAIL("expected a failure");
        } catch (const HttpClientException &e) {
            // With both paths failing, the later error is raised: connectionError, not the
            // connectionTimeout of the first.
            QCOMPARE(e.kind(), Kind::connectionError);
        }

        // First path fails, second answers without a document: the first failure is raised.
        auto q = probeClient();
        int m = 0;
        q.fake->setHandler([&m](const RequestOptions &) {
            // An HTML page with status 200 is no transport failure and adds no error of its own,
            // so the earlier timeout is still the last one on record.
            return ++m == 1 ? FakeHttpAdapter::failure(Kind::receiveTimeout) : FakeHttpAdapter::text("<html>", 200, "text/html");
        });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(probeServerPublicInfo(q.client, QStringLiteral("http://h"))));
    }

    void untrustedCertificates()
    {
        // The kind alone is enough here, whatever the message says.
        QVERIFY(isUntrustedCertificate(HttpClientException(Kind::badCertificate, QStringLiteral("x"))));
        // With an unknown kind the decision rests on the error text, here the
        // CERTIFICATE_VERIFY_FAILED marker.
        QVERIFY(isUntrustedCertificate(HttpClientException(Kind::unknown, QStringLiteral("handshake"), std::nullopt,
                                                           std::nullopt, QStringLiteral("CERTIFICATE_VERIFY_FAILED: self signed"))));
        // An ordinary refused connection must not be mistaken for a certificate problem.
        QVERIFY(!isUntrustedCertificate(HttpClientException(Kind::connectionError, QStringLiteral("refused"))));
    }
};

TARVO_TEST_GUILESS_MAIN(TestIdentity)
#include "test_identity.moc"
