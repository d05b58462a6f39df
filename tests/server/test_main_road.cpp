// The main road against the loopback fake servers, for both kinds: sign-in,
// libraries, items, series, home rows, images, playback information and the
// playback reports.
#include "server_core/api/auth_api.h"
#include "server_core/api/client_log_api.h"
#include "server_core/api/image_api.h"
#include "server_core/api/instant_mix_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/api/session_api.h"
#include "server_core/api/system_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/api/users_api.h"
#include "server_core/http_client.h"
#include "server_core/models/playback_info.h"
#include "server_core/models/playback_reports.h"
#include "server_core/models/server_user.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

DeviceInfo roadDevice() { return DeviceInfo{"dev-1", "Test PC", "TarvoTV for Windows", "0.1.0"}; }

// Picks the client class from the flavour of the server, so the tests below can use the common
// interface without branching.
std::unique_ptr<MediaServerClient> clientFor(const FakeMediaServer &server)
{
    if (server.flavour() == FakeFlavour::emby)
        return std::make_unique<EmbyMediaServerClient>(server.baseUrl(), roadDevice());
    return std::make_unique<JellyfinMediaServerClient>(server.baseUrl(), roadDevice());
}

// at() throws if the key is missing and get() if the value is not a string, so an answer of the
// wrong shape ends the test here instead of passing on an empty id.
QString text(const json &j, const char *key) { return QString::fromStdString(j.at(key).get<std::string>()); }

} // namespace

// Real clients talk HTTP to a fake server running in the test process, so requests, parsing and
// routes are tested together. Each slot starts its own server, and later steps use ids and tokens
// returned by earlier ones.
class TestMainRoad : public QObject {
    Q_OBJECT

private slots:
    // The flavour travels as an int, so the column needs no metatype of its own, and mainRoad
    // casts it back. The third row repeats the Emby run with the server's prefix-only option set.
    void mainRoad_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("prefixOnly");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin) << false;
        QTest::newRow("emby") << int(FakeFlavour::emby) << false;
        QTest::newRow("emby under /emby") << int(FakeFlavour::emby) << true;
    }

    // One long session in the order an app would use it. The steps depend on each other: sign-in
    // supplies the token and user id, the first library gives the film, and that film is then used
    // for the image, the playback reports and the favourite.
    void mainRoad()
    {
        QFETCH(int, flavour);
        QFETCH(bool, prefixOnly);
        FakeMediaServerOptions options;
        options.flavour = FakeFlavour(flavour);
        options.embyPrefixOnly = prefixOnly;
        FakeMediaServer server(options);
        QVERIFY(server.start());
        auto client = clientFor(server);

        // Sign in.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(client->authApi().authenticateByName("demo", "wrong")));
        const json auth = awaitTask(client->authApi().authenticateByName("demo", "demo"));
        // The client does not take these from the sign-in answer by itself. Both must be set
        // before the calls below, which act for that user.
        client->setAccessToken(text(auth, "AccessToken"));
        client->setUserId(text(auth["User"], "Id"));
        const ServerUser me = awaitTask(client->usersApi().getCurrentUser());
        QCOMPARE(me.name, std::optional<QString>("demo"));
        QVERIFY(me.policy && me.policy->isAdministrator);

        // Libraries and a page of films.
        const json views = awaitTask(client->userViewsApi().getUserViews());
        QCOMPARE(views["Items"].size(), std::size_t(2));
        const QString movies = text(views["Items"][0], "Id");
        // Asks for three films from index 2 out of eight. The total must still be 8, the size of
        // the whole list, while the page itself holds 3.
        ItemsQuery page;
        page.parentId = movies;
        page.includeItemTypes = QStringList{"Movie"};
        page.sortBy = "SortName";
        page.sortOrder = "Ascending";
        page.startIndex = 2;
        page.limit = 3;
        page.recursive = true;
        const json films = awaitTask(client->itemsApi().getItems(page));
        QCOMPARE(films["TotalRecordCount"].get<int>(), 8);
        QCOMPARE(films["Items"].size(), std::size_t(3));
        const QString filmId = text(films["Items"][0], "Id");
        const json film = awaitTask(client->itemsApi().getItem(filmId));
        QCOMPARE(text(film, "Id"), filmId);

        // A series, its seasons and episodes.
        const QString seriesId = server.itemIds(QStringLiteral("Series")).first();
        const json seasons = awaitTask(client->itemsApi().getSeasons(seriesId));
        QCOMPARE(seasons["Items"].size(), std::size_t(2));
        // The season id is the third argument and the second is skipped with nullopt. The four
        // episodes expected are those of the first season.
        const json episodes = awaitTask(client->itemsApi().getEpisodes(seriesId, std::nullopt, text(seasons["Items"][0], "Id")));
        QCOMPARE(episodes["Items"].size(), std::size_t(4));

        // Home rows.
        const json resume = awaitTask(client->itemsApi().getResumeItems(ResumeQuery{12}));
        QVERIFY(resume["Items"].size() >= 2);
        const json next = awaitTask(client->itemsApi().getNextUp(NextUpQuery{12}));
        QCOMPARE(text(next["Items"][0], "Name"), QStringLiteral("Episode 3"));
        const json latest = awaitTask(client->itemsApi().getLatestItems(LatestQuery{5}));
        // The list and its total must agree, since the client wraps a bare array here and supplies
        // the count itself.
        QCOMPARE(latest["Items"].size(), std::size_t(5));
        QCOMPARE(latest["TotalRecordCount"].get<int>(), 5);

        // An image loads from its URL.
        auto http = HttpClient::create();
        // The image is fetched with a separate HttpClient that knows neither token nor user, so
        // the URL alone has to be enough, as it is for an image loader.
        RequestOptions image;
        image.path = client->imageApi().getPrimaryImageUrl(filmId, 120, std::nullopt, std::nullopt);
        image.responseType = ResponseType::bytes;
        const HttpResponse png = awaitTask(http->fetch(image));
        // The first four bytes of the PNG signature. The hex escape ends at "P", which is not a
        // hex digit, so the literal is read as intended.
        QVERIFY(png.rawBody.startsWith("\x89PNG"));

        // Playback information, then the reports.
        nlohmann::ordered_json body = {{"DeviceProfile", json::object()}, {"MaxStreamingBitrate", 20000000}};
        const auto info = PlaybackInfoResult::fromJson(awaitTask(client->playbackApi().getPlaybackInfo(filmId, body, client->userId())));
        QCOMPARE(info.mediaSources.size(), std::size_t(1));
        QVERIFY(info.mediaSources[0].supportsDirectPlay);
        // A session id must be present because the start report below passes it back to the
        // server.
        QVERIFY(info.playSessionId);
        // The -1 stands for no subtitle stream. It has to reach the server as a number, which the
        // check of SubtitleStreamIndex confirms; leaving it out as unset would lose the choice.
        PlaybackStartReport start{filmId, info.mediaSources[0].id, info.playSessionId, 1, -1, PlayMethod::directPlay, 0};
        awaitTask(client->playbackApi().reportPlaybackStart(start.toJson()));
        PlaybackProgressReport progress{filmId};
        // Positions are in ticks of 100 ns: 50'000'000 is 5 seconds, and the stop report follows
        // at 6 seconds.
        progress.positionTicks = 50'000'000;
        awaitTask(client->playbackApi().reportPlaybackProgress(progress.toJson()));
        // Source and session are left empty here, so the report must also serialise with just the
        // item and the position.
        awaitTask(client->playbackApi().reportPlaybackStopped(PlaybackStopReport{filmId, {}, {}, 60'000'000}.toJson()));
        // The server keeps reports in order of arrival, so index 0 is the start and index 2 the
        // stop.
        QCOMPARE(server.playbackReports().size(), 3);
        QCOMPARE(server.playbackReports()[0].kind, QStringLiteral("start"));
        QCOMPARE(server.playbackReports()[0].userId, client->userId().value());
        const json sent = json::parse(server.playbackReports()[0].body.toStdString());
        QCOMPARE(sent["SubtitleStreamIndex"].get<int>(), -1);
        QCOMPARE(server.playbackReports()[2].kind, QStringLiteral("stopped"));

        // User data changes show in the next read.
        awaitTask(client->userLibraryApi().markFavorite(filmId));
        // Reads the item again from the server, so the flag shows stored state and not the answer
        // to the edit.
        QVERIFY(awaitTask(client->userLibraryApi().getItem(filmId))["UserData"]["IsFavorite"].get<bool>());

        // Every request carried the token in the header of its kind.
        const QByteArray scheme = flavour == int(FakeFlavour::emby) ? "Emby " : "MediaBrowser ";
        const auto &requests = server.http().requests();
        // Without a minimum count the loop would also pass on an empty list.
        QVERIFY(requests.size() > 10);
        for (const auto &r : requests) {
            // Image requests came from the separate HttpClient and have no such header, so they
            // are left out.
            if (r.route.contains(QStringLiteral("Images")))
                continue;
            // The comparison covers the scheme at the start of the header. Requests made before
            // sign-in are in the list too, so the client has to send the header even without a
            // token.
            QVERIFY(r.header("Authorization").startsWith(scheme));
        }
    }

    // Walks through signing in without a password. The server returns a secret, which the client
    // keeps to ask for the state and to sign in, and a code, which someone else approves.
    void quickConnectSignIn()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = clientFor(server);
        const json started = awaitTask(client->authApi().initiateQuickConnect());
        const QString secret = text(started, "Secret");
        // Before approval the check must answer with false and not fail, since a client asks
        // repeatedly while it waits.
        QVERIFY(!awaitTask(client->authApi().checkQuickConnect(secret))["Authenticated"].get<bool>());
        // Stands in for the user approving the code elsewhere; from here on the same secret
        // reports true.
        QVERIFY(server.approveQuickConnect(text(started, "Code")));
        QVERIFY(awaitTask(client->authApi().checkQuickConnect(secret))["Authenticated"].get<bool>());
        const json auth = awaitTask(client->authApi().authenticateWithQuickConnect(secret));
        QCOMPARE(text(auth["User"], "Id"), server.demoUserId());

        // Another signed-in device approves a code.
        client->setAccessToken(text(auth, "AccessToken"));
        // A second request is needed because the first has already been used to sign in. This time
        // the client approves the code itself, with the token set just above.
        const json second = awaitTask(client->authApi().initiateQuickConnect());
        QVERIFY(awaitTask(client->authApi().authorizeQuickConnect(text(second, "Code"))));
    }

    // Both answers arrive with a success status, so only the reading of the body can detect the
    // problem. The first is cut off and cannot be parsed; the second is valid JSON of the wrong
    // shape.
    void malformedAnswersFailClearly()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = clientFor(server);
        // Takes a token straight from the server, which keeps the sign-in calls out of this test.
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("{\"Items\": [", 200, "application/json"));
        // A plain try block is used because the kind of the exception is checked as well. If
        // nothing is thrown, QFAIL ends the slot.
        try {
            awaitTask(client->itemsApi().getItems({}));
            QFAIL("expected a failure");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.kind(), HttpClientException::Kind::badResponse);
        }
        // Cleared first, so that the cut-off answer cannot match the same route again and hide the
        // new one.
        server.http().clearFaults();
        server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json::array()));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(client->itemsApi().getItems({})));
    }
};

TARVO_TEST_GUILESS_MAIN(TestMainRoad)
#include "test_main_road.moc"
