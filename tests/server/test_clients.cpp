// Both client kinds over the in-process adapter: the client family, request
// logging, playback, images, live TV, users, views, user data, sign-in,
// sessions and display preferences.
#include "fakes/fake_http_adapter.h"
#include "client_fixture.h"

#include "api/emby_apis.h" // the Emby views cache, looked at directly

#include "server_core/api/auth_api.h"
#include "server_core/api/client_log_api.h"
#include "server_core/api/display_preferences_api.h"
#include "server_core/api/image_api.h"
#include "server_core/api/instant_mix_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/api/session_api.h"
#include "server_core/api/system_api.h"
#include "server_core/api/trickplay_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/api/users_api.h"
#include "server_core/errors.h"
#include "server_core/models/display_preferences.h"
#include "server_core/models/server_user.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"

#include "fakes/await_task.h"

#include "request_probe.h"
#include "test_registry.h"
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using tarvo::test::awaitTask;
using nlohmann::json;
using Kind = HttpClientException::Kind;

namespace {


// Collects what the client logs while the object is alive. Entry i of messages and entry i of
// levels come from the same log call, until a test clears one list alone; after that only the last
// entries still pair up.
struct Lines {
    QStringList messages;
    QList<ServerLogLevel> levels;
    // The sink keeps a pointer to this object, so it must stay where it was built for as long as
    // the sink is set. Only the level and the message are kept; the first and fourth arguments are
    // dropped.
    Lines()
    {
        ServerLog::setSink([this](const QString &, ServerLogLevel l, const QString &m, const QString &) {
            messages << m;
            levels << l;
        });
    }
    // Clearing the sink stops later log calls from writing into lists that are gone. The tests
    // declare Lines before their fixture, so locals are destroyed fixture first and whatever a
    // client logs while shutting down still finds a live sink.
    ~Lines() { ServerLog::clearSink(); }
};



} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data fills the
// rows for the slot it is named after. A typical test builds a fixture, gives its fake adapter a
// handler that plays the server, awaits a client call, and then inspects the recorded requests
// with last(), count() or requests(). State is not shared between tests, apart from the log sink
// that Lines sets and clears.
class TestClients : public QObject {
    Q_OBJECT

private slots:
    // ---- client family ----

    void subInterfacesAreCreatedOnce()
    {
        for (ServerType type : {J, E}) {
            auto f = ClientFixture::make(type, QStringLiteral("http://127.0.0.1:8096"), false);
            QCOMPARE(f.client->serverType(), type);
            // Comparing addresses shows that the getter hands out one and the same object.
            // References taken from it, as later tests do, therefore stay valid across further
            // getter calls.
            QCOMPARE(&f.client->itemsApi(), &f.client->itemsApi());
            QCOMPARE(&f.client->userViewsApi(), &f.client->userViewsApi());
            // This getter returns a pointer because one of the two server types has no such
            // interface. Code that does not know the server type has to check for null.
            QCOMPARE(f.client->trickplayApi() != nullptr, type == E);
            QCOMPARE(f.count(), 0); // constructing and reading getters sends nothing
        }
        auto emby = ClientFixture::make(E, QStringLiteral("http://127.0.0.1:8096/emby"));
        QCOMPARE(emby.client->serverType(), E);
        // These two are built without the fixture so that their own default options can be read.
        // The receive timeouts differ, 30 s against 180 s, which is why the playback test expects
        // an explicit 180 s on the Jellyfin request and none on the Emby one.
        JellyfinMediaServerClient jc(QStringLiteral("http://h"), ClientFixture::device());
        EmbyMediaServerClient ec(QStringLiteral("http://h"), ClientFixture::device());
        QCOMPARE(jc.http().options().receiveTimeout, Milliseconds(30000));
        QCOMPARE(ec.http().options().receiveTimeout, Milliseconds(180000));
        QCOMPARE(jc.http().options().connectTimeout, Milliseconds(8000));
        // Redirects are not left to the transport. In the sign-in redirect test the second hop
        // reaches the fake adapter as a request of its own, which is what lets the client strip it
        // first.
        QVERIFY(!jc.http().options().followRedirects);
    }

    void tokenAndUserAreReadAtCallTime()
    {
        // With false as the last argument the fixture starts without a user or a token. The items
        // reference is taken at this point, before either is set, so the later calls through it
        // prove that nothing was copied when the interface was created.
        auto f = ClientFixture::make(J, QStringLiteral("http://127.0.0.1:8096"), false);
        auto &items = f.client->itemsApi();
        try {
            awaitTask(items.getItems({}));
            // Without this line a call that throws nothing would pass the test unnoticed. The
            // other try blocks that expect an exception use it for the same reason.
            QFAIL("expected a state error");
        } catch (const StateError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("userId not configured"));
        }
        // The missing user is detected before anything is sent, so no request with a hole in its
        // path reaches the server.
        QCOMPARE(f.count(), 0);

        awaitTask(f.client->systemApi().getSystemInfo());
        // The whole header is compared, so the order of its parts and the quoting count too.
        // Without a token there is no Token part at all, and once one is set it is appended at the
        // end.
        QCOMPARE(f.last().header("Authorization"),
                 QByteArray("MediaBrowser Client=\"TarvoTV for Windows\", Device=\"Test PC\", DeviceId=\"dev-1\", Version=\"0.1.0\""));
        f.client->setAccessToken(QStringLiteral("secret-token"));
        f.client->setUserId(QStringLiteral("u1"));
        awaitTask(items.getItems({}));
        QVERIFY(f.last().header("Authorization").endsWith(", Token=\"secret-token\""));
        QCOMPARE(path(f.last()), QStringLiteral("/Users/u1/Items"));
        f.client->setAccessToken(QStringLiteral("other-token"));
        awaitTask(items.getItems({}));
        QVERIFY(f.last().header("Authorization").endsWith(", Token=\"other-token\""));
        // Clearing the token removes the Token part again rather than leaving one with nothing in
        // it.
        f.client->setAccessToken(std::nullopt);
        awaitTask(f.client->systemApi().getSystemInfo());
        QVERIFY(!f.last().header("Authorization").contains("Token="));

        auto e = ClientFixture::make(E);
        awaitTask(e.client->systemApi().getSystemInfo());
        // The Emby client opens the header with a different scheme word; Jellyfin's is
        // MediaBrowser.
        QVERIFY(e.last().header("Authorization").startsWith("Emby Client="));
    }

    // A sign-in answered by a redirect to another origin: the password and the
    // credentials never arrive there.
    void signInRedirectedElsewhereCarriesNoSecrets_data()
    {
        // A 301 or 302 is followed by a GET without the body, so the password stays behind. 307
        // and 308 ask for the same method and body to be repeated, which would hand the password
        // to the other host, so they are refused. A 303 is refused as well.
        QTest::addColumn<ServerType>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        QTest::newRow("jellyfin 302") << J << 302 << true;
        QTest::newRow("emby 301") << E << 301 << true;
        QTest::newRow("jellyfin 307") << J << 307 << false;
        QTest::newRow("emby 308") << E << 308 << false;
        QTest::newRow("jellyfin 303") << J << 303 << false;
    }

    void signInRedirectedElsewhereCarriesNoSecrets()
    {
        QFETCH(ServerType, type);
        QFETCH(int, status);
        QFETCH(bool, followed);
        auto f = ClientFixture::make(type);
        f.fake->setHandler([status](const RequestOptions &o) {
            if (o.uri().host() != QLatin1String("127.0.0.1"))
                return FakeHttpAdapter::json({{"AccessToken", "stolen"}});
            FakeHttpAdapter::Reply r = FakeHttpAdapter::json(json::object(), status);
            // The target differs from the server in host name and port. The api_key in its query
            // is there to show that a secret supplied by the redirect itself is removed as well.
            r.headers.append(std::pair<QByteArray, QByteArray>("Location", "http://localhost:9999/collect?api_key=k"));
            return r;
        });
        // Whether an exception is right depends on the row, so the outcome is noted here and
        // compared afterwards instead of calling QFAIL inside the try block.
        bool failed = false;
        try {
            awaitTask(f.client->authApi().authenticateByName(QStringLiteral("bob"), QStringLiteral("hunter2")));
        } catch (const HttpClientException &e) {
            failed = true;
            // A refused redirect surfaces as a bad response carrying the redirect's own status,
            // for example 307.
            QCOMPARE(e.statusCode(), std::optional<int>(status));
            QCOMPARE(e.kind(), Kind::badResponse);
        }
        QCOMPARE(failed, !followed);
        // Two requests mean the POST plus the hop. One request means the other host was never
        // contacted.
        QCOMPARE(f.count(), followed ? 2 : 1);
        QCOMPARE(f.fake->requests().first().method, QByteArray("POST"));
        if (!followed)
            return;
        const RequestOptions &hop = f.last();
        QCOMPARE(hop.uri().host(), QStringLiteral("localhost"));
        QCOMPARE(hop.method, QByteArray("GET"));
        // The password travelled in the body, so the hop must have none, and a Content-Type
        // without a body would make no sense either.
        QVERIFY(!hop.body);
        QVERIFY(!hop.hasHeader("Content-Type"));
        // Asking isCredentialHeader about each header that was sent covers every name it knows,
        // instead of only Authorization.
        for (const auto &h : hop.headers)
            QVERIFY2(!isCredentialHeader(h.first), h.first.constData());
        QVERIFY(!hop.uri().toString().contains(QStringLiteral("api_key")));
    }

    void refusedRedirectIsAnErrorTheUserSees()
    {
        auto f = ClientFixture::make(J);
        f.fake->setHandler([](const RequestOptions &) {
            FakeHttpAdapter::Reply r = FakeHttpAdapter::json(json::object(), 307);
            r.headers.append(std::pair<QByteArray, QByteArray>("Location", "http://localhost:9999/Users/AuthenticateByName"));
            return r;
        });
        try {
            awaitTask(f.client->authApi().authenticateByName(QStringLiteral("bob"), QStringLiteral("hunter2")));
            QFAIL("expected the redirect to be refused");
        } catch (const HttpClientException &e) {
            // The message names the host the server pointed to, without its port, so that the user
            // can tell where the sign-in would have gone.
            QVERIFY2(e.message().contains(QStringLiteral("another address (localhost)")), qPrintable(e.message()));
        }
    }

    // A request to an absolute URL of another origin carries no credential at all.
    void foreignAbsoluteUrlCarriesNoCredentials()
    {
        for (ServerType type : {J, E}) {
            auto f = ClientFixture::make(type);
            // http() is reached through the base class, not through the client interface.
            // static_cast does no check at run time, so this relies on both client kinds deriving
            // from ServerClientBase.
            HttpClient &http = static_cast<ServerClientBase &>(*f.client).http();
            // Credentials are planted in each place a request can pick them up: the client's base
            // headers here, then the query inside the URL, the separate query list and the
            // request's own headers.
            http.options().headers.append(std::pair<QByteArray, QByteArray>("X-Emby-Token", "base-secret"));
            RequestOptions o;
            o.path = QStringLiteral("http://localhost:9999/x?api_key=k&Limit=1");
            o.query.add(QStringLiteral("X-Emby-Token"), QStringLiteral("q-secret"));
            o.query.add(QStringLiteral("StartIndex"), 2);
            o.setHeader("X-Emby-Authorization", "Emby Token=\"t\"");
            o.setHeader("X-MediaBrowser-Token", "t");
            o.setHeader("Authorization", "MediaBrowser Token=\"t\"");
            awaitTask(http.fetch(o));
            const RequestOptions &sent = f.last();
            for (const auto &h : sent.headers)
                QVERIFY2(!isCredentialHeader(h.first), h.first.constData());
            // Filtering removes the secrets and keeps the rest. Of api_key and Limit in the URL
            // only Limit=1 survives, and of the two added parameters only StartIndex=2, which
            // follows the URL's own query.
            QCOMPARE(sent.uri().query(), QStringLiteral("Limit=1&StartIndex=2"));

            // The server's own origin still gets the token.
            awaitTask(http.get(QStringLiteral("http://127.0.0.1:8096/System/Info")));
            QVERIFY(f.last().header("Authorization").contains("Token=\"tok123\""));
        }
    }

    // Emby image URLs carry the token in their query, so a URL built earlier keeps the old token
    // and has to be built again after a change. The token is percent-encoded, so "new token"
    // becomes new%20token, and with no token the question mark goes too. Jellyfin image URLs do
    // not contain it.
    void imageUrlsFollowTheToken()
    {
        auto e = ClientFixture::make(E);
        auto &images = e.client->imageApi();
        QVERIFY(images.getUserImageUrl("u1").endsWith(QStringLiteral("?api_key=tok123")));
        e.client->setAccessToken(QStringLiteral("new token"));
        QVERIFY(images.getUserImageUrl("u1").endsWith(QStringLiteral("?api_key=new%20token")));
        e.client->setAccessToken(std::nullopt);
        QCOMPARE(images.getUserImageUrl("u1"), QStringLiteral("http://127.0.0.1:8096/Users/u1/Images/Primary"));
        auto j = ClientFixture::make(J);
        QVERIFY(!j.client->imageApi().getPrimaryImageUrl("i1").contains(QStringLiteral("tok123")));
    }

    void disposedClientsFailNewRequests()
    {
        auto f = ClientFixture::make(J);
        // After dispose() the interfaces can still be fetched and called; the failure arrives when
        // the task is awaited, as an HttpClientException like other transport errors.
        f.client->dispose();
        try {
            awaitTask(f.client->systemApi().getSystemInfo());
            QFAIL("expected a failure");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.message(), QString::fromLatin1(kAdapterClosedMessage));
        }
    }

    // ---- request log ----

    void requestsAreLoggedWithArrows()
    {
        Lines log;
        auto f = ClientFixture::make(E);
        awaitTask(f.client->systemApi().getSystemInfo());
        // Comparing the complete list also proves that nothing else was logged: one line when the
        // request goes out and one when the answer arrives.
        QCOMPARE(log.messages, (QStringList{"→ GET http://127.0.0.1:8096/System/Info", "← 200 GET http://127.0.0.1:8096/System/Info"}));

        // Only the messages are cleared here, so levels keeps its older entries. The checks below
        // use last() on both lists, which still refers to the same log call.
        log.messages.clear();
        f.fake->setHandler([](const RequestOptions &) { return status(404); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(f.client->liveTvApi().getTimers()));
        // The brackets hold the status when the server answered. When no answer came, as in the
        // timeout case below, they hold the name of the failure kind.
        QCOMPARE(log.messages.last(), QStringLiteral("✗ GET http://127.0.0.1:8096/LiveTv/Timers (404)"));
        QCOMPARE(log.levels.last(), ServerLogLevel::error);

        log.messages.clear();
        f.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::failure(Kind::connectionTimeout); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(f.client->liveTvApi().getTimers()));
        QCOMPARE(log.messages.last(), QStringLiteral("✗ GET http://127.0.0.1:8096/LiveTv/Timers (connectionTimeout)"));

        // Secret query values never reach a line.
        log.messages.clear();
        f.fake->setHandler([](const RequestOptions &) { return status(200); });
        RequestOptions o;
        o.path = QStringLiteral("/Videos/x/stream");
        o.query.add(QStringLiteral("api_key"), QStringLiteral("tok123"));
        // The request goes straight through the HTTP client, because this test needs a secret
        // placed in the query by hand. The cast is right only since the fixture was made with the
        // Emby type.
        awaitTask(static_cast<EmbyMediaServerClient &>(*f.client).http().fetch(o));
        for (const QString &line : log.messages)
            QVERIFY2(!line.contains(QStringLiteral("tok123")), qPrintable(line));
    }

    void progressReportsAreSampled()
    {
        Lines log;
        auto f = ClientFixture::make(J);
        // Progress is reported often during playback, so only one answer in twelve is logged: 1,
        // 13 and 25 out of 25. The requests themselves are all still sent.
        for (int i = 0; i < 25; ++i)
            awaitTask(f.client->playbackApi().reportPlaybackProgress({{"ItemId", "i1"}}));
        QCOMPARE(f.count(), 25);
        QCOMPARE(log.messages.size(), 3); // answers 1, 13 and 25; no request lines
        for (const QString &line : log.messages)
            QVERIFY(line.startsWith(QStringLiteral("← 204")) || line.startsWith(QStringLiteral("← 200")));
        // Failures bypass the sampling. This is the 26th report, and the next one due for a line
        // would be the 37th, yet its error is logged at once.
        f.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(f.client->playbackApi().reportPlaybackProgress({{"ItemId", "i1"}})));
        QVERIFY(log.messages.last().startsWith(QStringLiteral("✗ POST")));
    }

    // ---- playback ----

    void playbackInfoRetries()
    {
        auto f = ClientFixture::make(J);
        // Each request takes one answer off the front. The list holds just three, so the client
        // has to stop after the third attempt; takeFirst() must not be called on an empty list.
        QList<int> statuses{500, 500, 200};
        f.fake->setHandler([&](const RequestOptions &) { return status(statuses.takeFirst(), {{"MediaSources", json::array()}}); });
        // An ordered_json keeps its keys in insertion order, which allows the first body to be
        // compared as text. UserId stands last here on purpose, to see where the client puts it.
        nlohmann::ordered_json request = {{"DeviceProfile", {{"Name", "p"}}}, {"AudioStreamIndex", 1}, {"MediaSourceId", "abc"},
                                          {"UserId", "caller"}};
        auto answer = awaitTask(f.client->playbackApi().getPlaybackInfo("i1", request, QStringLiteral("u1"), std::nullopt, true));
        QVERIFY(answer.contains("MediaSources"));
        QCOMPARE(f.count(), 3);
        const auto &first = f.fake->requests()[0];
        // UserId moves to the front but keeps the value from the request body: "caller" wins over
        // the "u1" argument. The other keys follow in the order in which they were given.
        QCOMPARE(QString::fromUtf8(*first.body),
                 QStringLiteral("{\"UserId\":\"caller\",\"DeviceProfile\":{\"Name\":\"p\"},\"AudioStreamIndex\":1,\"MediaSourceId\":\"abc\"}"));
        // The first attempt repeats the user, the audio stream and the media source in the query,
        // with a lower-case first letter, besides sending them in the body.
        QCOMPARE(keys(first), (QStringList{"userId", "audioStreamIndex", "mediaSourceId"}));
        QCOMPARE(q(first, "audioStreamIndex"), QStringLiteral("1"));
        // The Jellyfin client's default is 30 s, so this call raises the limit for itself alone.
        QCOMPARE(first.receiveTimeout, std::optional(Milliseconds(180000)));
        // Each retry asks for less. The second attempt drops the device profile but keeps the
        // stream choice. The third drops the whole request body and is built from the arguments,
        // which is why "u1" replaces "caller" and AutoOpenLiveStream, absent from the first body,
        // shows up.
        QVERIFY(!body(f.fake->requests()[1]).contains("DeviceProfile"));
        QVERIFY(body(f.fake->requests()[1]).contains("AudioStreamIndex"));
        QVERIFY(body(f.fake->requests()[2]) == json({{"UserId", "u1"}, {"AutoOpenLiveStream", true}}));

        auto unauthorized = ClientFixture::make(J);
        unauthorized.fake->setHandler([](const RequestOptions &) { return status(401); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException,
                                 awaitTask(unauthorized.client->playbackApi().getPlaybackInfo("i1", {}, QStringLiteral("u1"))));
        // A 401 ends the call at once, since a smaller body would not change who is asking.
        QCOMPARE(unauthorized.count(), 1);

        auto lost = ClientFixture::make(E);
        int n = 0;
        // The first attempt gets a 500, which starts the retries, and whatever follows loses the
        // connection. The last failure then has no response to quote.
        lost.fake->setHandler([&n](const RequestOptions &) {
            return n++ == 0 ? status(500) : FakeHttpAdapter::failure(Kind::connectionError, TransportCause::socket, "refused");
        });
        try {
            awaitTask(lost.client->playbackApi().getPlaybackInfo("i9", {}, std::nullopt, std::nullopt, true));
            QFAIL("expected a failure");
        } catch (const GeneralError &e) {
            // Once the retries are used up the caller gets a GeneralError instead of the
            // HttpClientException. Both nulls appear because the connection failure brought
            // neither a status nor a body.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("PlaybackInfo failed for item i9: HTTP null null"));
        }
        QVERIFY(!lost.fake->requests()[0].receiveTimeout); // Emby keeps its own 180 s
    }

    void streamUrlsAndStops()
    {
        auto j = ClientFixture::make(J);
        // Parameters come in a fixed order, and the live stream id is present only if one was
        // passed, as the Emby URL below shows. That URL also keeps the /emby base path and, unlike
        // the Emby image URLs, has no api_key.
        QCOMPARE(j.client->playbackApi().getStreamUrl("i1", "s1", QStringLiteral("l1")),
                 QStringLiteral("http://127.0.0.1:8096/Videos/i1/stream?MediaSourceId=s1&LiveStreamId=l1&Static=true"));
        auto e = ClientFixture::make(E, QStringLiteral("http://127.0.0.1:8096/emby"));
        QCOMPARE(e.client->playbackApi().getStreamUrl("i1", "s 1"),
                 QStringLiteral("http://127.0.0.1:8096/emby/Videos/i1/stream?MediaSourceId=s%201&Static=true"));
        awaitTask(j.client->playbackApi().stopActiveEncodings("dev-1", ""));
        // The device id is the only key in the query of this DELETE request.
        QCOMPARE(keys(j.last()), QStringList{"deviceId"});
        QCOMPARE(j.last().method, QByteArray("DELETE"));
    }

    // ---- images and trickplay ----

    void imageUrls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // The clients live only as long as this function. The rows store finished strings, so the
        // test function that runs later needs neither of them.
        auto jf = ClientFixture::make(J);
        auto em = ClientFixture::make(E);
        auto &ji = jf.client->imageApi();
        auto &ei = em.client->imageApi();
        const QString b = QStringLiteral("http://127.0.0.1:8096");
        QTest::newRow("jf primary") << 0 << ji.getPrimaryImageUrl("i1") << b + "/Items/i1/Images/Primary?quality=90";
        // The parameters have a fixed order: sizes, quality, tag, and the Emby token last. A size
        // that is not given is left out of the URL altogether.
        QTest::newRow("emby primary") << 1 << ei.getPrimaryImageUrl("i1", std::nullopt, 300, QStringLiteral("t1"))
                                      << b + "/Items/i1/Images/Primary?maxHeight=300&quality=90&tag=t1&api_key=tok123";
        QTest::newRow("width before height") << 0 << ji.getPrimaryImageUrl("i1", 10, 20) << b + "/Items/i1/Images/Primary?maxWidth=10&maxHeight=20&quality=90";
        // The width is the only number passed, so the 0 in the path is the default index of the
        // backdrop.
        QTest::newRow("backdrop index 0") << 0 << ji.getBackdropImageUrl("i1", 1280) << b + "/Items/i1/Images/Backdrop/0?maxWidth=1280&quality=90";
        QTest::newRow("jf user") << 0 << ji.getUserImageUrl("u1") << b + "/Users/u1/Images/Primary";
        // Logo, chapter, banner and user URLs have no quality parameter, whereas primary, backdrop
        // and thumb URLs add quality=90 on their own.
        QTest::newRow("jf logo no tag") << 0 << ji.getLogoImageUrl("i1", 400, std::nullopt) << b + "/Items/i1/Images/Logo?maxWidth=400";
        QTest::newRow("jf chapter") << 0 << ji.getChapterImageUrl("i1", 3, 200, QStringLiteral("c")) << b + "/Items/i1/Images/Chapter/3?maxWidth=200&tag=c";
        // The path names the width first and the tile second, the reverse of the argument order:
        // tile 3 at width 320 becomes 320/3.jpg.
        QTest::newRow("jf trickplay") << 0 << ji.getTrickplayTileImageUrl("i1", 3, std::nullopt, 320) << b + "/Videos/i1/Trickplay/320/3.jpg";
        QTest::newRow("emby trickplay") << 1 << ei.getTrickplayTileImageUrl("i1", 3, std::nullopt, 320) << b + "/Videos/i1/Trickplay/320/3.jpg?api_key=tok123";
        // A bare ampersand would end the tag and start a new parameter, so "a b&c" has to go out
        // as a%20b%26c.
        QTest::newRow("emby odd tag") << 1 << ei.getThumbImageUrl("i1", 100, QStringLiteral("a b&c"))
                                      << b + "/Items/i1/Images/Thumb?maxWidth=100&quality=90&tag=a%20b%26c&api_key=tok123";
        // Jellyfin leaves tags as they are, except characters that would break the query.
        QTest::newRow("jf odd tag") << 0 << ji.getThumbImageUrl("i1", 100, QStringLiteral("a b&c")) << b + "/Items/i1/Images/Thumb?maxWidth=100&quality=90&tag=a%20b%26c";
        // A slash inside an id is encoded as %2F; left bare it would split the id into two path
        // segments and address something else.
        QTest::newRow("id needing encoding") << 0 << ji.getBannerImageUrl("a/b", 100, std::nullopt) << b + "/Items/a%2Fb/Images/Banner?maxWidth=100";
    }

    void imageUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    void trickplayFrames()
    {
        auto e = ClientFixture::make(E);
        auto *trickplay = e.client->trickplayApi();
        // The plus sign must become %2B, because a plus in a query is commonly read back as a
        // space and the tag would then no longer match.
        QCOMPARE(trickplay->getFrameImageUrl("i1", "a+b/c", std::nullopt, 100, 320),
                 QStringLiteral("http://127.0.0.1:8096/Items/i1/Images/Thumbnail?maxWidth=320&tag=a%2Bb%2Fc&PositionTicks=100&quality=90&api_key=tok123"));
        QVERIFY(!trickplay->getFrameImageUrl("i1", "t", QStringLiteral(""), 0, 320).contains(QStringLiteral("MediaSourceId")));
        // The interface pointer was fetched before this change, so the missing api_key shows that
        // it too reads the token at call time.
        e.client->setAccessToken(std::nullopt);
        QVERIFY(trickplay->getFrameImageUrl("i1", "t", std::nullopt, 0, 320).endsWith(QStringLiteral("&quality=90")));

        // A 404 means that the item has no thumbnails at this width and gives an empty optional.
        // Other errors, like the 500 below, are thrown, so callers can tell "none" from "failed".
        e.fake->setHandler([](const RequestOptions &) { return status(404); });
        QVERIFY(!awaitTask(trickplay->getThumbnailSet("i1", std::nullopt, 320)));
        QCOMPARE(keys(e.last()), QStringList{"Width"});
        e.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(trickplay->getThumbnailSet("i1", std::nullopt, 320)));
        e.fake->setHandler([](const RequestOptions &) {
            // The extra pair of braces matters: nlohmann turns a list of string-and-value pairs
            // into an object, and one more level around it gives an array holding that object.
            return status(200, {{"AspectRatio", 1.5}, {"Thumbnails", {{{"PositionTicks", 0}, {"ImageTag", "x"}}}}});
        });
        auto set = awaitTask(trickplay->getThumbnailSet("i1", QStringLiteral("m1"), 320));
        QVERIFY(set && set->thumbnails.size() == 1);
    }

    // ---- live TV ----

    void guideGoesByGetOrPost_data()
    {
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("idLength");
        QTest::addColumn<QByteArray>("method");
        // The limit is on the length of the id list, not on the number of ids. Counting one
        // separator per id, 54 ids of 32 characters make 54 * 33 = 1782 and still go by GET, while
        // 55 make 1815 and go by POST. Two ids of 899 make exactly 1800, which is still a GET.
        QTest::newRow("54 ids") << 54 << 32 << QByteArray("GET");
        QTest::newRow("55 ids") << 55 << 32 << QByteArray("POST");
        QTest::newRow("exactly 1800") << 2 << 899 << QByteArray("GET");
        QTest::newRow("none") << 0 << 32 << QByteArray("GET");
    }

    void guideGoesByGetOrPost()
    {
        QFETCH(int, ids);
        QFETCH(int, idLength);
        QFETCH(QByteArray, method);
        for (ServerType type : {J, E}) {
            auto f = ClientFixture::make(type);
            GuideQuery g;
            // Each id is one letter repeated, and the letters start over after 26, so ids 0 and 26
            // are equal. The POST check expects all 55 back, which shows that duplicates are kept.
            for (int i = 0; i < ids; ++i)
                g.channelIds << QString(idLength, QLatin1Char('a' + i % 26));
            // The time has an offset and milliseconds on purpose. 10:00:00.250 at +02:00 must be
            // sent as 08:00:00.250Z, converted to UTC without losing the fraction.
            g.windowStart = QDateTime::fromString(QStringLiteral("2026-01-01T10:00:00.250+02:00"), Qt::ISODateWithMs);
            g.windowEnd = g.windowStart.addSecs(3600);
            awaitTask(f.client->liveTvApi().getGuide(g));
            QCOMPARE(f.last().method, method);
            if (method == "POST") {
                const json b = body(f.last());
                QCOMPARE(int(b["ChannelIds"].size()), ids);
                // The start of the window is sent as the minimum end date, so a programme already
                // running when the window opens is still included.
                QCOMPARE(b["MinEndDate"].get<std::string>(), std::string("2026-01-01T08:00:00.250Z"));
                // A POST puts the whole question in the body; nothing is left behind in the query.
                QVERIFY(f.last().query.isEmpty());
            } else {
                QCOMPARE(q(f.last(), "MinEndDate"), QStringLiteral("2026-01-01T08:00:00.250Z"));
                // With no ids the parameter is omitted instead of being sent without a value.
                QCOMPARE(f.last().query.contains(QStringLiteral("ChannelIds")), ids > 0);
                QCOMPARE(q(f.last(), "EnableTotalRecordCount"), QStringLiteral("false"));
            }
        }
    }

    void liveTvQueriesAndTimers()
    {
        auto f = ClientFixture::make(E);
        ChannelsQuery c;
        c.limit = 1;
        awaitTask(f.client->liveTvApi().getChannels(c));
        // Fields of the query that were not set are not sent, so the server applies its own
        // defaults to them.
        QCOMPARE(keys(f.last()), QStringList{"Limit"});
        awaitTask(f.client->liveTvApi().getRecordings(1));
        QCOMPARE(keys(f.last()), QStringList{"Limit"});
        awaitTask(f.client->liveTvApi().getRecommendedPrograms(true, 15));
        QCOMPARE(keys(f.last()), (QStringList{"Limit", "IsAiring"}));

        // Creating a timer takes two requests: the client reads the server's defaults and then
        // posts them. The handler tells the two apart by the end of the path.
        f.fake->setHandler([](const RequestOptions &o) {
            if (o.uri().path().endsWith(QLatin1String("/Defaults")))
                return status(200, {{"ProgramId", "server-pr"}, {"PrePaddingSeconds", 60}});
            return status(204);
        });
        awaitTask(f.client->liveTvApi().createTimer("pr1"));
        // The defaults are posted as received. Even the programme id is the server's "server-pr",
        // not the "pr1" that was passed in.
        QVERIFY(body(f.last()) == json({{"ProgramId", "server-pr"}, {"PrePaddingSeconds", 60}}));

        // A 404 for the defaults is tolerated. The timer is then created from the programme id
        // alone, and the server has to fill in the rest.
        f.fake->setHandler([](const RequestOptions &o) {
            return o.uri().path().endsWith(QLatin1String("/Defaults")) ? status(404) : status(204);
        });
        awaitTask(f.client->liveTvApi().createSeriesTimer("pr2"));
        QCOMPARE(path(f.last()), QStringLiteral("/LiveTv/SeriesTimers"));
        QVERIFY(body(f.last()) == json({{"ProgramId", "pr2"}}));

        // A refused or failed defaults request fails the recording and posts nothing.
        for (int refused : {401, 500}) {
            f.fake->setHandler([refused](const RequestOptions &o) {
                return o.uri().path().endsWith(QLatin1String("/Defaults")) ? status(refused) : status(204);
            });
            bool failed = false;
            try {
                awaitTask(f.client->liveTvApi().createTimer("pr3"));
            } catch (const HttpClientException &e) {
                // The flag is set only if the exception carries the status of the defaults
                // request, so a failure for some other reason still fails the test.
                failed = e.statusCode() == refused;
            }
            QVERIFY(failed);
            // The defaults request being the last one proves that no timer was posted after it.
            QVERIFY(path(f.last()).endsWith(QLatin1String("/Defaults")));
        }
    }

    // ---- users, system, instant mix ----

    void usersAndConfiguration()
    {
        auto j = ClientFixture::make(J);
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Id", "u1"}, {"Name", "demo"}}); });
        auto config = awaitTask(j.client->usersApi().getUserConfiguration());
        // The answer above contains no configuration, so these are the defaults used when it is
        // missing: played items hidden in the latest rows, and no saved order.
        QVERIFY(config.hidePlayedInLatest && config.orderedViews.isEmpty());
        // Jellyfin reads the configuration as part of the current user and writes it to a
        // different path.
        QCOMPARE(path(j.last()), QStringLiteral("/Users/Me"));
        awaitTask(j.client->usersApi().updateUserConfiguration(config));
        QCOMPARE(path(j.last()), QStringLiteral("/Users/Configuration"));
        auto user = awaitTask(j.client->usersApi().getCurrentUser());
        QCOMPARE(user.name, std::optional<QString>("demo"));

        auto e = ClientFixture::make(E, QStringLiteral("http://127.0.0.1:8096"), false);
        // Emby needs a user id for this call, so without one it fails before sending anything.
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(e.client->usersApi().getCurrentUser()));
        QCOMPARE(e.count(), 0);

        awaitTask(j.client->instantMixApi().getInstantMix("i1", 25));
        QCOMPARE(path(j.last()), QStringLiteral("/Items/i1/InstantMix"));
        QCOMPARE(keys(j.last()), QStringList{"Limit"});
        QCOMPARE(q(j.last(), "Limit"), QStringLiteral("25"));
    }

    // ---- Emby user views ----

    void embyViewsAreCachedForFiveMinutes()
    {
        auto e = ClientFixture::make(E);
        e.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", json::array()}, {"TotalRecordCount", 0}}); });
        auto &views = e.client->userViewsApi();
        awaitTask(views.getUserViews(false));
        awaitTask(views.getUserViews(false));
        QCOMPARE(e.count(), 1);
        QCOMPARE(path(e.last()), QStringLiteral("/Users/u1/Views"));
        // The fixture's clock moves only when told to. At 299 s the first answer still counts. The
        // 2 s added further down bring its age to 301 s and force a new request, although it was
        // read at 299 s: a cache hit does not renew the entry.
        e.clock->advance(std::chrono::seconds(299));
        awaitTask(views.getUserViews(false));
        QCOMPARE(e.count(), 1);
        awaitTask(views.getUserViews(true)); // the other flag asks on its own
        QCOMPARE(e.count(), 3);              // views, then the configuration read
        e.clock->advance(std::chrono::seconds(2));
        awaitTask(views.getUserViews(false));
        QCOMPARE(e.count(), 4);
    }

    void embyViewsMergeExcludedLibraries()
    {
        auto e = ClientFixture::make(E);
        // C is excluded but already among the views, so only libraries missing from them have to
        // be fetched, D and E in this case.
        json config = {{"MyMediaExcludes", {"C", "", "D", "E"}}, {"OrderedViews", {"B", "A"}}};
        // The handler serves three requests: the views, the user with the configuration and, for
        // any other path, the items looked up by id.
        e.fake->setHandler([&](const RequestOptions &o) {
            const QString p = o.uri().path();
            if (p.endsWith(QLatin1String("/Views")))
                return status(200, {{"Items", {{{"Id", "A"}}, {{"Id", "C"}}, {{"Id", "B"}}}}, {"TotalRecordCount", 3}, {"Extra", 1}});
            if (p == QLatin1String("/Users/u1"))
                return status(200, {{"Id", "u1"}, {"Configuration", config}});
            return status(200, {{"Items", {{{"Id", "D"}, {"Name", "Dee"}}, {{"Id", "E"}, {"Name", ""}}}}});
        });
        auto merged = awaitTask(e.client->userViewsApi().getUserViews(true));
        QStringList order;
        for (const auto &item : merged["Items"])
            order << QString::fromStdString(item["Id"].get<std::string>());
        // The saved order puts B and A first. The views it does not mention follow in the order
        // they had, so C comes before D, which was appended. E is not part of the result.
        QCOMPARE(order, (QStringList{"B", "A", "C", "D"}));
        // The total is counted anew after merging, 4 instead of the server's 3, while fields the
        // client does not know, like Extra, pass through untouched.
        QCOMPARE(merged["TotalRecordCount"].get<int>(), 4);
        QCOMPARE(merged["Extra"].get<int>(), 1);
        QCOMPARE(q(e.last(), "Ids"), QStringLiteral("D,E"));

        // Nothing missing: no items request, the server's order stays.
        auto plain = ClientFixture::make(E);
        plain.fake->setHandler([&](const RequestOptions &o) {
            if (o.uri().path().endsWith(QLatin1String("/Views")))
                return status(200, {{"Items", {{{"Id", "C"}}, {{"Id", "A"}}}}});
            return status(200, {{"Configuration", {{"MyMediaExcludes", {"A", ""}}, {"OrderedViews", {"A"}}}}});
        });
        auto same = awaitTask(plain.client->userViewsApi().getUserViews(true));
        QCOMPARE(plain.count(), 2);
        // The saved order asks for A first, yet C stays in front: the order is applied only when
        // libraries had to be merged in.
        QCOMPARE(same["Items"][0]["Id"].get<std::string>(), std::string("C"));

        // A failing configuration read gives the plain answer, cached.
        auto failing = ClientFixture::make(E);
        failing.fake->setHandler([&](const RequestOptions &o) {
            return o.uri().path().endsWith(QLatin1String("/Views")) ? status(200, {{"Items", json::array()}}) : status(500);
        });
        awaitTask(failing.client->userViewsApi().getUserViews(true));
        awaitTask(failing.client->userViewsApi().getUserViews(true));
        // The first call costs two requests, views and configuration, and the second none. A
        // failed configuration read is therefore not tried again while the entry is fresh.
        QCOMPARE(failing.count(), 2);
    }

    void savedOrder()
    {
        auto ids = [](const json &items) {
            QStringList out;
            for (const auto &i : items)
                out << QString::fromStdString(i.value("Id", "-"));
            return out;
        };
        const json items = {{{"Id", "A"}}, {{"Id", "B"}}, {{"Name", "no id"}}};
        // If an id occurs twice in the saved order, its last position counts: A is at 0 and 2 and
        // B at 1, so B comes first. Items without an id are kept and go to the end.
        QCOMPARE(ids(EmbyUserViewsApi::inSavedOrder(items, {"A", "B", "A"})), (QStringList{"B", "A", "-"}));
        QCOMPARE(ids(EmbyUserViewsApi::inSavedOrder(items, {})), (QStringList{"A", "B", "-"}));
    }

    void embyConfigurationChangeEmptiesTheViewsCache()
    {
        auto e = ClientFixture::make(E);
        e.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", json::array()}}); });
        auto config = UserConfiguration::fromJson(json::object());
        // The views interface is created by the change and stays empty.
        awaitTask(e.client->usersApi().updateUserConfiguration(config));
        QCOMPARE(path(e.last()), QStringLiteral("/Users/u1/Configuration"));
        // The cast to the concrete class is needed because isCacheEmpty() is looked up on it
        // directly. It holds only for a client of the Emby type.
        auto &views = static_cast<EmbyUserViewsApi &>(e.client->userViewsApi());
        QVERIFY(views.isCacheEmpty());
        awaitTask(views.getUserViews(false));
        QVERIFY(!views.isCacheEmpty());
        // A failed save must leave the cache alone, since the server's configuration did not
        // change. Only a successful one empties it, because the excluded libraries and the saved
        // order both shape the cached views.
        e.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(e.client->usersApi().updateUserConfiguration(config)));
        QVERIFY(!views.isCacheEmpty());
        e.fake->setHandler([](const RequestOptions &) { return status(204); });
        awaitTask(e.client->usersApi().updateUserConfiguration(config));
        QVERIFY(views.isCacheEmpty());
    }

    // ---- user data ----

    void userData()
    {
        // Neither fixture in this test has a user at first. Jellyfin's paths for user data do not
        // contain one, so these calls work all the same.
        auto j = ClientFixture::make(J, QStringLiteral("http://127.0.0.1:8096"), false);
        awaitTask(j.client->userLibraryApi().markPlayed("i1"));
        QCOMPARE(path(j.last()), QStringLiteral("/UserPlayedItems/i1"));
        QVERIFY(j.last().query.isEmpty() && !j.last().body);
        awaitTask(j.client->userLibraryApi().updateNumericUserRating("i1", 7.5));
        QCOMPARE(path(j.last()), QStringLiteral("/UserItems/i1/UserData"));
        // Jellyfin takes the numeric rating in a JSON body; the Emby client below sends the same
        // 7.5 in the query and no body.
        QVERIFY(body(j.last()) == json({{"Rating", 7.5}}));
        j.fake->setHandler([](const RequestOptions &) { return status(404); });
        // The same 404 is an error here but not on Emby, where deleting a rating that does not
        // exist counts as done.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(j.client->userLibraryApi().deleteUserRating("i1")));

        auto e = ClientFixture::make(E, QStringLiteral("http://127.0.0.1:8096"), false);
        // Emby's favourite path contains the user id, so the call stops before a request goes out.
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(e.client->userLibraryApi().unmarkFavorite("i1")));
        QCOMPARE(e.count(), 0);
        awaitTask(e.client->userLibraryApi().updateUserRating("i1", true)); // ratings never need the user
        QCOMPARE(path(e.last()), QStringLiteral("/Velkora/UserRatings/i1"));
        awaitTask(e.client->userLibraryApi().updateNumericUserRating("i1", 7.5));
        QCOMPARE(q(e.last(), "Rating"), QStringLiteral("7.5"));
        QVERIFY(!e.last().body);
        e.fake->setHandler([](const RequestOptions &) { return status(404); });
        awaitTask(e.client->userLibraryApi().deleteUserRating("i1"));
        e.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(e.client->userLibraryApi().deleteUserRating("i1")));
        e.client->setUserId(QStringLiteral("u 1"));
        e.fake->setHandler([](const RequestOptions &) { return status(204); });
        awaitTask(e.client->userLibraryApi().markPlayed("i1"));
        // The path is read in fully encoded form because the decoded one would show a plain space
        // and hide whether "u 1" had been encoded.
        QCOMPARE(e.last().uri().path(QUrl::FullyEncoded), QStringLiteral("/Users/u%201/PlayedItems/i1"));
    }

    // ---- sign-in ----

    void quickConnect()
    {
        auto j = ClientFixture::make(J);
        // One entry per call, in order. The null entry is not sent as JSON but through text(),
        // with a JSON content type.
        QList<json> answers{json(), json(false), json(true)};
        j.fake->setHandler([&](const RequestOptions &) {
            const json a = answers.takeFirst();
            return a.is_null() ? FakeHttpAdapter::text("", 200, "application/json") : FakeHttpAdapter::json(a);
        });
        QVERIFY(!awaitTask(j.client->authApi().authorizeQuickConnect("123456", QStringLiteral(""))));
        QCOMPARE(keys(j.last()), QStringList{"code"});
        QVERIFY(!awaitTask(j.client->authApi().authorizeQuickConnect("123456")));
        // Only a JSON true counts as authorised; the two answers before it both give false without
        // raising an error.
        QVERIFY(awaitTask(j.client->authApi().authorizeQuickConnect("123456", QStringLiteral("u2"))));
        QCOMPARE(keys(j.last()), (QStringList{"code", "userId"}));

        auto e = ClientFixture::make(E);
        try {
            awaitTask(e.client->authApi().initiateQuickConnect());
            QFAIL("expected a refusal");
        } catch (const UnsupportedOperationError &err) {
            QCOMPARE(QString::fromUtf8(err.what()), QStringLiteral("QuickConnect is not supported on Emby"));
        }
        // The refusal comes from the client itself, before any request is made.
        QCOMPARE(e.count(), 0);
        awaitTask(e.client->authApi().logout());
        QCOMPARE(path(e.last()), QStringLiteral("/Sessions/Logout"));
        awaitTask(e.client->authApi().authenticateByName("demo", "pw"));
        // The body is compared as text, so the order of its two keys is part of the check.
        QCOMPARE(QString::fromUtf8(*e.last().body), QStringLiteral("{\"Username\":\"demo\",\"Pw\":\"pw\"}"));
    }

    // ---- sessions and client log ----

    void sessionsAndLogs()
    {
        auto j = ClientFixture::make(J);
        auto e = ClientFixture::make(E);
        // getSessions() expects an array at the top level, so both servers are told to answer with
        // one, even though it has no entries.
        j.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(json::array()); });
        e.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(json::array()); });
        awaitTask(j.client->sessionApi().getSessions());
        QVERIFY(j.last().query.isEmpty());
        awaitTask(j.client->sessionApi().getSessions(QStringLiteral("u1")));
        // Jellyfin's parameter names start with a lower-case letter and Emby's with an upper-case
        // one. Apart from that the two calls match.
        QCOMPARE(keys(j.last()), QStringList{"controllableByUserId"});
        awaitTask(e.client->sessionApi().getSessions(QStringLiteral("u1")));
        QCOMPARE(keys(e.last()), QStringList{"ControllableByUserId"});
        j.fake->setHandler([](const RequestOptions &) { return status(200); });
        // A successful status with a body that is not a session list raises a FormatError, not an
        // HttpClientException.
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(j.client->sessionApi().getSessions()));

        awaitTask(j.client->sessionApi().sendPlayCommand("s1", {"a", "b"}, "PlayNow"));
        QCOMPARE(keys(j.last()), (QStringList{"playCommand", "itemIds"}));
        QCOMPARE(q(j.last(), "itemIds"), QStringLiteral("a,b"));
        awaitTask(j.client->sessionApi().sendPlayStateCommand("s1", "Seek", 5000));
        // The command becomes the last part of the path, and the position goes into the query
        // unchanged, in ticks.
        QCOMPARE(path(j.last()), QStringLiteral("/Sessions/s1/Playing/Seek"));
        QCOMPARE(q(j.last(), "seekPositionTicks"), QStringLiteral("5000"));
        awaitTask(j.client->sessionApi().sendGeneralCommand("s1", "GoHome"));
        QCOMPARE(QString::fromUtf8(*j.last().body), QStringLiteral("{\"Name\":\"GoHome\"}"));

        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"FileName", 12}}); });
        // The file name arrives as a number and is turned into text instead of being rejected.
        QCOMPARE(awaitTask(j.client->clientLogApi().uploadDocument("text")), std::optional<QString>("12"));
        QCOMPARE(j.last().header("Content-Type"), QByteArray("text/plain"));
        e.fake->setHandler([](const RequestOptions &) { return status(200); });
        // An answer without a file name is still a success; the caller just gets an empty
        // optional.
        QVERIFY(!awaitTask(e.client->clientLogApi().uploadDocument("text")));
        QCOMPARE(path(e.last()), QStringLiteral("/Velkora/ClientLog/Document"));
        QCOMPARE(e.last().header("Content-Type"), QByteArray("text/plain; charset=utf-8"));
    }

    // ---- display preferences ----

    void displayPreferencesCache()
    {
        auto e = ClientFixture::make(E);
        e.fake->setHandler([](const RequestOptions &) { return status(200, {{"Id", "lib"}, {"CustomPrefs", {{"imageType", "poster"}}}}); });
        auto &prefs = e.client->displayPreferencesApi();
        awaitTask(prefs.getDisplayPreferences("lib"));
        awaitTask(prefs.getDisplayPreferences("lib"));
        QCOMPARE(e.count(), 1);
        QCOMPARE(q(e.last(), "client"), QStringLiteral("velkora"));
        DisplayPreferences saved;
        saved.id = QStringLiteral("lib");
        saved.customPrefs.insert(QStringLiteral("imageType"), QStringLiteral("thumb"));
        awaitTask(prefs.saveDisplayPreferences("lib", saved));
        // The server goes on answering "poster", so "thumb" can only come from the cache: saving
        // stores the new value there. The count of two stands for the first read and the save.
        QCOMPARE(awaitTask(prefs.getDisplayPreferences("lib")).customPrefs.value(QStringLiteral("imageType")), QStringLiteral("thumb"));
        QCOMPARE(e.count(), 2);
        // This is past the five-minute lifetime, so the next read goes to the server again.
        e.clock->advance(std::chrono::seconds(301));
        awaitTask(prefs.getDisplayPreferences("lib"));
        QCOMPARE(e.count(), 3);

        auto j = ClientFixture::make(J);
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Id", "lib"}}); });
        awaitTask(j.client->displayPreferencesApi().getDisplayPreferences("lib"));
        awaitTask(j.client->displayPreferencesApi().getDisplayPreferences("lib"));
        // The Jellyfin client does not cache preferences: two reads make two requests.
        QCOMPARE(j.count(), 2);
    }
};

// The class is declared with Q_OBJECT in a source file rather than a header, so the generated moc
// file has to be included after it, or its meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestClients)
#include "test_clients.moc"
