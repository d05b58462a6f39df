// The companion plugin's games binding on both server kinds: requests against
// the loopback fake plugin, the URLs handed to the emulator page with their
// token query (and kept out of logs and cache keys), artwork request
// cancellation, the record readers and download file names.
#include "fakes/fake_http_adapter.h"
#include "client_fixture.h"

#include "server_core/api/image_api.h"
#include "server_core/api/quorvane_games_api.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/secret_masking.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"

#include <QFile>
#include <QTemporaryDir>
#include "json_text.h"
#include "test_registry.h"
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {
using tarvo::test::j;


// The id contains a space, which shows up as retro%20lib in the request targets, so paths built
// from it also test percent-encoding.
const QString kLib = QString::fromLatin1(FakeGamesPlugin::kLibraryId);

// A started fake server with the games plugin and a client signed in to it. Members are destroyed
// in reverse order, so the client goes before the plugin and the server it talks to.
struct GamesLive {
    explicit GamesLive(FakeFlavour flavour)
        : server(optionsFor(flavour))
        , plugin(server)
    {
        // qFatal ends the process. A QVERIFY would merely return from the constructor, and the
        // test would carry on with a null client.
        if (!server.start())
            qFatal("fake server did not start");
        if (flavour == FakeFlavour::emby)
            client = std::make_unique<EmbyMediaServerClient>(server.baseUrl(), ClientFixture::device());
        else
            client = std::make_unique<JellyfinMediaServerClient>(server.baseUrl(), ClientFixture::device());
        // The token is issued for the same demo user whose id the client gets below, so the two
        // agree in requests that use both.
        token = server.issueToken(server.demoUserId());
        client->setAccessToken(token);
        client->setUserId(server.demoUserId());
    }
    // Static because it runs in the initializer list, before any member has been constructed.
    static FakeMediaServerOptions optionsFor(FakeFlavour flavour)
    {
        FakeMediaServerOptions options;
        options.flavour = flavour;
        return options;
    }
    // The downcast is unchecked and relies on both client kinds returning a QuorvaneGamesApi here.
    // Another implementation would make it undefined behaviour.
    QuorvaneGamesApi &games() { return static_cast<QuorvaneGamesApi &>(client->gamesApi()); }
    // Needs at least one recorded request, so call it after an awaited call. The next request
    // moves it on, so check one call before making another.
    const FakeRequest &last() { return server.http().requests().last(); }

    // Must stay declared before plugin, whose constructor takes it; members are initialised in
    // declaration order, not in the order of the initializer list.
    FakeMediaServer server;
    FakeGamesPlugin plugin;
    std::unique_ptr<MediaServerClient> client;
    QString token;
};

// Undoes one layer of percent-encoding, so a URL nested in a parameter comes back with its own
// encoding intact: ApiKey%3Dt%2Bo%252Bk reads as ApiKey=t+o%2Bk. QUrlQuery does not turn a plus
// into a space, and a missing key gives an empty string.
QString queryValue(const QString &url, const QString &key)
{
    return QUrlQuery(QUrl(url)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TestGamesApi : public QObject {
    Q_OBJECT

    static void flavours_data()
    {
        // The enum travels as an int so that the column needs no metatype for FakeFlavour; the
        // tests cast it back.
        QTest::addColumn<int>("flavour");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }

private slots:

    // Qt Test pairs a slot with the slot of the same name plus _data, so this forwarder makes the
    // test run once for each flavour.
    void libraryOverTheNetwork_data() { flavours_data(); }
    void libraryOverTheNetwork()
    {
        QFETCH(int, flavour);
        GamesLive live{FakeFlavour(flavour)};
        GamesApi &games = live.games();

        const auto libraries = awaitTask(games.getLibraries());
        QCOMPARE(libraries.size(), 2);
        QCOMPARE(libraries[0].id, kLib);
        QCOMPARE(libraries[1].name, QStringLiteral("Games"));

        const auto systems = awaitTask(games.getSystems(kLib));
        // The target is compared as it went over the wire, before any decoding, which pins the
        // space to %20 and not a plus.
        QCOMPARE(QString::fromLatin1(live.last().target), QStringLiteral("/Velkora/Games/retro%20lib/Systems"));
        QCOMPARE(systems.size(), 3);
        // The optional is checked first because the next line dereferences it.
        QVERIFY(systems[0].previewArtwork);
        QVERIFY(systems[0].previewArtwork->panels[0].artwork.isRenderable());
        QCOMPARE(systems[1].gameCount, qint64(1));

        QCOMPARE(awaitTask(games.getGames(kLib, QStringLiteral("nes"))).size(), 1);
        QCOMPARE(live.last().queryKeys(), QStringList{"system"});
        // A null system means the whole library: the parameter is left out altogether, not sent
        // empty, as the check on the query shows.
        QCOMPARE(awaitTask(games.getGames(kLib, QString())).size(), 3);
        QVERIFY(live.last().query.isEmpty());

        const auto psx = awaitTask(games.getGame(kLib, "g2"));
        QVERIFY(psx);
        // An empty core list that the server did send differs from no list at all. g2 has the
        // first, and g3 below has the second, with availableCoresProvided false.
        QVERIFY(psx->availableCores.isEmpty());
        QVERIFY(psx->availableCoresProvided);
        QCOMPARE(psx->sizeBytes, qint64(123456));
        QCOMPARE(psx->bios.size(), 1);
        const auto nes = awaitTask(games.getGame(kLib, "g1"));
        QCOMPARE(nes->availableCores, (QStringList{"nes", "nestopia"}));
        QCOMPARE(nes->rating, std::optional<double>(4.5));
        QCOMPARE(nes->year, std::optional<qint64>(1989));
        QVERIFY(!awaitTask(games.getGame(kLib, "g3"))->availableCoresProvided);

        const auto caps = awaitTask(games.getArtworkCapabilities());
        QVERIFY(caps && caps->manifest && caps->priorityHints);
        QCOMPARE(caps->protocolVersion, qint64(2));
        // A plugin without the capabilities route is an expected case and gives an empty optional,
        // whereas the unknown game at the end of this test raises an exception.
        live.plugin.setCapabilitiesMissing(true);
        QVERIFY(!awaitTask(games.getArtworkCapabilities()));

        // Core and backend overrides.
        const auto cleared = awaitTask(games.setGameCoreOverride(kLib, "g1", std::nullopt));
        // Clearing an override sends an explicit null. Leaving the key out would not tell the
        // server to remove anything.
        QCOMPARE(live.last().body, QByteArray("{\"core\":null}"));
        QCOMPARE(live.last().method, QByteArray("PUT"));
        // The answer carries the game as it stands after the change, so the caller gets the
        // effective core without a second request.
        QCOMPARE(cleared->core, QStringLiteral("nes"));
        const auto native = awaitTask(games.setGameBackendOverride(kLib, "g1", QStringLiteral("native")));
        QCOMPARE(live.last().body, QByteArray("{\"backend\":\"native\"}"));
        QCOMPARE(native->userBackendOverride, std::optional<QString>("native"));
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(games.getGame(kLib, "missing")));
    }

    void savesAndDownloads_data() { flavours_data(); }
    void savesAndDownloads()
    {
        QFETCH(int, flavour);
        GamesLive live{FakeFlavour(flavour)};
        GamesApi &games = live.games();
        // A slot with nothing stored is an empty optional, not an error.
        QVERIFY(!awaitTask(games.getSave("slot 1")));
        // The length is given because the data starts with a NUL, at which a plain C string would
        // end. The eight bytes are 00, 01, the five letters and ff; the last is not valid UTF-8,
        // so a detour through text would damage the state.
        const QByteArray state("\x00\x01state\xff", 8);
        awaitTask(games.putSave("slot 1", state));
        // Without a third argument the kind is state, and it is written into the query even though
        // it is the default.
        QCOMPARE(QString::fromLatin1(live.last().target), QStringLiteral("/Velkora/Games/Saves/slot%201?kind=state"));
        awaitTask(games.putSave("velkora-global", "{\"volume\":0.5}", "settings"));
        QCOMPARE(awaitTask(games.getSave("slot 1")), std::optional<QByteArray>(state));
        QCOMPARE(awaitTask(games.getSave("velkora-global", "settings")), std::optional<QByteArray>("{\"volume\":0.5}"));
        // The kind is part of what identifies a save: the same name was just stored as settings,
        // yet asking for its state finds nothing.
        QVERIFY(!awaitTask(games.getSave("velkora-global")));

        QTemporaryDir dir;
        QList<std::pair<qint64, qint64>> progress;
        // The roms folder does not exist in the fresh temporary directory, so the download has to
        // create it before it can write.
        const QString romPath = dir.filePath("roms/Star Pilot.nes");
        // The lambda captures progress by reference, which works because the task is awaited
        // within this statement while the list is alive.
        awaitTask(games.downloadRom(kLib, "g1", romPath, [&](qint64 received, qint64 total) { progress.append({received, total}); }));
        QFile rom(romPath);
        QVERIFY(rom.open(QIODevice::ReadOnly));
        QCOMPARE(rom.readAll(), live.plugin.romBytes("g1"));
        // This ROM is reported in a single step, whose received count is already the full size.
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress[0].first, live.plugin.romBytes("g1").size());
        const QString biosPath = dir.filePath("scph5501.bin");
        awaitTask(games.downloadBios(kLib, "scph5501", biosPath));
        QFile bios(biosPath);
        QVERIFY(bios.open(QIODevice::ReadOnly));
        QCOMPARE(bios.readAll(), live.plugin.biosBytes("scph5501"));
        // A failed download leaves the destination alone.
        const QString missing = dir.filePath("missing.nes");
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(games.downloadRom(kLib, "nope", missing)));
        QVERIFY(!QFile::exists(missing));
    }

    void artworkManifestAndPriority_data() { flavours_data(); }
    void artworkManifestAndPriority()
    {
        QFETCH(int, flavour);
        GamesLive live{FakeFlavour(flavour)};
        auto &games = live.games();
        // The arguments are the library, the request key used for cancelling, the generation
        // already held and the system. With no generation held, the query contains the system
        // alone.
        const auto manifest = awaitTask(games.getArtworkManifest(kLib, "cache", std::nullopt, "nes"));
        QVERIFY(manifest);
        QCOMPARE(live.last().queryKeys(), QStringList{"system"});
        QCOMPARE(manifest->generation, QStringLiteral("gen-7"));
        QCOMPARE(manifest->entries.size(), 1);
        QVERIFY(manifest->entries[0].role("boxart")->isRenderable());
        // A role can be listed before its image is ready. It then has a retry delay in place of
        // something to show, so callers must ask isRenderable() first.
        QVERIFY(!manifest->entries[0].role("screenshot")->isRenderable());
        QCOMPARE(manifest->entries[0].role("screenshot")->retryAfterSeconds, std::optional<qint64>(5));
        // Unchanged since the generation we hold: nothing, and no entry left behind.
        QVERIFY(!awaitTask(games.getArtworkManifest(kLib, "cache", manifest->generation, "nes")));
        // The held generation goes along as a parameter, which lets the server answer that nothing
        // changed; the caller sees that as an empty optional and keeps its manifest.
        QCOMPARE(live.last().queryKeys(), (QStringList{"system", "generation"}));
        // Counts the request keys that still have running requests. A leftover entry would make
        // the table grow with every screen that asks for artwork.
        QCOMPARE(games.openArtworkKeys(), 0);

        GameArtworkPriorityRequest request{"nes", "gen-7", {GameArtworkPriorityItem{"g1", {"boxart", "screenshot"}}}};
        awaitTask(games.submitArtworkPriority(kLib, request, "cache"));
        // The body is compared byte for byte, so the order of the keys matters as well as their
        // values.
        QCOMPARE(live.last().body,
                 QByteArray("{\"systemId\":\"nes\",\"knownGeneration\":\"gen-7\",\"items\":[{\"gameId\":\"g1\",\"roles\":[\"boxart\",\"screenshot\"]}]}"));
        QCOMPARE(games.openArtworkKeys(), 0);
        // A failure is passed on and leaves no entry either.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(games.getArtworkManifest("other lib", "cache", std::nullopt, "nes")));
        QCOMPARE(games.openArtworkKeys(), 0);
    }

    // Two requests share the key screen and a third runs under elsewhere, so the test can tell
    // cancelling by key from cancelling everything.
    void cancellingAKeyCancelsItsRequests()
    {
        GamesLive live{FakeFlavour::jellyfin};
        auto &games = live.games();
        // A finished request is not touched.
        QVERIFY(awaitTask(games.getArtworkManifest(kLib, "screen", std::nullopt, "nes")));
        // The answers wait until all three requests are out and two are cancelled.
        const auto held = live.server.http().hold("GET", "/ArtworkManifest$");
        // The tasks are kept unawaited so that all three are in flight together. They start when
        // called: the key count below is right before the event loop has run.
        auto first = games.getArtworkManifest(kLib, "screen", std::nullopt, "nes");
        auto second = games.getArtworkManifest(kLib, "screen", std::nullopt, "psx");
        auto other = games.getArtworkManifest(kLib, "elsewhere", std::nullopt, "nes");
        // Three requests but two keys, as the count is of keys.
        QCOMPARE(games.openArtworkKeys(), 2);
        // Runs the event loop until the server has seen all three. Otherwise the cancel could hit
        // requests that had not been sent yet, which is a different case.
        QTRY_COMPARE(held->arrived(), 3);
        games.cancelArtworkRequests("screen");
        // The entry goes at once, before the cancelled tasks have been awaited.
        QCOMPARE(games.openArtworkKeys(), 1);
        // A key without requests is ignored and must not disturb the one still running.
        games.cancelArtworkRequests("unknown");
        // Pointers, because each task is moved into awaitTask and the loop must reach the
        // originals.
        for (auto *task : {&first, &second}) {
            try {
                awaitTask(std::move(*task));
                QFAIL("expected the request to be cancelled");
            } catch (const HttpClientException &e) {
                // Cancelling surfaces as an exception of its own kind, so callers can tell it from
                // a network failure.
                QVERIFY(e.kind() == HttpClientException::Kind::cancel);
            }
        }
        // Released after both cancelled tasks have ended, so neither can have been finished by an
        // answer. The remaining request then completes normally.
        held->releaseAll();
        QVERIFY(awaitTask(std::move(other)));
        QCOMPARE(games.openArtworkKeys(), 0);
    }

    // ---- URLs for the emulator page ----

    void handedOutUrls()
    {
        // Both trailing slashes of the base URL have to go, or the URLs below would contain a
        // double slash before Velkora.
        auto jf = ClientFixture::make(ServerType::jellyfin, QStringLiteral("http://127.0.0.1:8096//"));
        jf.client->setAccessToken(QStringLiteral("t o+k"));
        auto &games = jf.client->gamesApi();
        // Path and query encode a space differently: the id g 1 becomes g%201, while the token t
        // o+k becomes t+o%2Bk. The literal plus must be escaped, since a bare one stands for a
        // space there.
        QCOMPARE(games.thumbUrl("g 1", "boxart", "L"),
                 QStringLiteral("http://127.0.0.1:8096/Velkora/Games/L/Thumb/g%201?type=boxart&artVersion=2&ApiKey=t+o%2Bk"));
        const QString player = games.playerUrl("L", "G", "nes", QStringLiteral("x y.zip"), QStringLiteral("b1"),
                                               QStringLiteral("Star Pilot"), true, "save 1");
        QVERIFY(player.startsWith(QLatin1String("http://127.0.0.1:8096/Velkora/EmulatorJS/player.html?core=nes&rom=")));
        // The page itself gets no token parameter. The tokens sit inside the nested URLs, where
        // the ampersand is encoded as %26 and so does not match this text.
        QVERIFY(!player.contains(QLatin1String("&ApiKey")));
        // The file name x y.zip was passed in but is not used for this core; compare the arcade
        // case below.
        QCOMPARE(queryValue(player, "rom"), QStringLiteral("http://127.0.0.1:8096/Velkora/Games/L/Rom/G?ApiKey=t+o%2Bk"));
        QCOMPARE(queryValue(player, "bios"), QStringLiteral("http://127.0.0.1:8096/Velkora/Games/L/Bios/b1?ApiKey=t+o%2Bk"));
        // The name is form-encoded, and QUrlQuery leaves its plus signs alone, so they are turned
        // into spaces before comparing.
        QCOMPARE(queryValue(player, "name").replace(QLatin1Char('+'), QLatin1Char(' ')), QStringLiteral("Star Pilot"));
        QCOMPARE(queryValue(player, "save"),
                 QStringLiteral("http://127.0.0.1:8096/Velkora/Games/Saves/save%201?kind=state&ApiKey=t+o%2Bk"));
        // Arcade cores load the set by its file name.
        const QString arcade = games.playerUrl("L", "G", "arcade", QStringLiteral("x y.zip"), std::nullopt, std::nullopt, false, "s");
        QCOMPARE(queryValue(arcade, "rom"), QStringLiteral("http://127.0.0.1:8096/Velkora/Games/L/Rom/G/x%20y.zip?ApiKey=t+o%2Bk"));
        // Absent options leave out their parameters entirely, so the page does not receive empty
        // ones.
        QVERIFY(!arcade.contains(QLatin1String("save=")) && !arcade.contains(QLatin1String("bios=")) && !arcade.contains(QLatin1String("name=")));

        auto emby = ClientFixture::make(ServerType::emby);
        const QString embyRom = queryValue(emby.client->gamesApi().playerUrl("L", "G", "nes", std::nullopt, std::nullopt,
                                                                             std::nullopt, false, "s"), "rom");
        // The Emby client names its token parameter api_key where the Jellyfin client uses ApiKey.
        QCOMPARE(embyRom, QStringLiteral("http://127.0.0.1:8096/Velkora/Games/L/Rom/G?api_key=tok123"));
        QVERIFY(emby.client->gamesApi().thumbUrl("g", "boxart", "L").endsWith(QLatin1String("&artVersion=2&api_key=tok123")));

        // Without a token nothing is appended.
        emby.client->setAccessToken(std::nullopt);
        QVERIFY(emby.client->gamesApi().thumbUrl("g", "boxart", "L").endsWith(QLatin1String("&artVersion=2")));
        const QString bare = emby.client->gamesApi().playerUrl("L", "G", "nes", std::nullopt, QStringLiteral("b"), std::nullopt, true, "s");
        // This also covers the nested URLs, because percent-encoding leaves the letters and
        // underscore of api_key unchanged.
        QVERIFY(!bare.contains(QLatin1String("api_key")));
        QCOMPARE(queryValue(bare, "save"), QStringLiteral("http://127.0.0.1:8096/Velkora/Games/Saves/s?kind=state"));
    }

    // The page loads its files by the URLs alone, and the URLs never reach a
    // log line or a cache key with the token.
    void tokenUrlsWorkAndStayOutOfLogs_data() { flavours_data(); }
    void tokenUrlsWorkAndStayOutOfLogs()
    {
        QFETCH(int, flavour);
        GamesLive live{FakeFlavour(flavour)};
        auto &games = live.games();
        const QString player = games.playerUrl(kLib, "g1", "nes", std::nullopt, QStringLiteral("scph5501"), std::nullopt, true, "s1");
        // A client with no token set, so a successful answer shows that the token in the URL is
        // enough by itself.
        auto plain = HttpClient::create();
        RequestOptions get;
        // The path takes a full URL here, exactly as it was handed to the page.
        get.path = queryValue(player, "rom");
        get.responseType = ResponseType::bytes;
        QCOMPARE(awaitTask(plain->fetch(get)).rawBody, live.plugin.romBytes("g1"));
        get.path = games.thumbUrl("g1", "boxart", kLib);
        QCOMPARE(awaitTask(plain->fetch(get)).statusCode, 200);

        // The player URL is the hard case: its tokens are inside encoded parameter values, so
        // looking at the outer parameter names would miss them.
        for (const QString &url : {player, games.thumbUrl("g1", "boxart", kLib), games.romUrl(kLib, "g1"),
                                   live.client->imageApi().getPrimaryImageUrl("i1", 300, std::nullopt, std::nullopt)}) {
            QVERIFY2(!maskSecretsInUrl(url).contains(live.token), qPrintable(maskSecretsInUrl(url)));
            QVERIFY2(!stripSecretsFromUrl(url).contains(live.token), qPrintable(stripSecretsFromUrl(url)));
        }
        // The masked page URL still names its files.
        QVERIFY(maskSecretsInUrl(player).contains(QLatin1String("Rom%2Fg1")));
        // Stripping removes the parameter together with its ampersand, so the result is the same
        // for every token and can serve as a cache key.
        QCOMPARE(stripSecretsFromUrl(games.thumbUrl("g1", "boxart", kLib)),
                 live.server.baseUrl() + QStringLiteral("/Velkora/Games/retro%20lib/Thumb/g1?type=boxart&artVersion=2"));
    }

    // ---- readers ----

    void listAnswers()
    {
        auto f = ClientFixture::make(ServerType::jellyfin);
        QByteArray body;
        // The handler reads body by reference, so assigning it below changes the next answer
        // without installing a new handler.
        f.fake->setHandler([&](const RequestOptions &) { return FakeHttpAdapter::text(body, 200, "application/json"); });
        auto &games = f.client->gamesApi();
        // An object, an empty body and a list without any objects all read as an empty list and
        // raise nothing.
        for (const QByteArray &answer : {QByteArray("{\"id\":\"nes\"}"), QByteArray(), QByteArray("[1,\"a\"]")}) {
            body = answer;
            QVERIFY(awaitTask(games.getSystems("L")).isEmpty());
        }
        // Once an element is an object its fields are checked, and a title of the wrong type fails
        // the whole list.
        body = "[{\"id\":\"g\",\"title\":5}]";
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(games.getGames("L")));
        // For calls that expect a single object, a list counts as no answer and gives an empty
        // optional.
        body = "[]";
        QVERIFY(!awaitTask(games.getGame("L", "g")));
        QVERIFY(!awaitTask(games.getArtworkCapabilities()));
        QVERIFY(!awaitTask(games.setGameCoreOverride("L", "g", QStringLiteral("x"))));
        body = "";
        QVERIFY(!awaitTask(games.setGameCoreOverride("L", "g", QStringLiteral("x"))));
        // Entries of the wrong shape are dropped but the manifest itself is still returned.
        body = "{\"entries\":{\"a\":1}}";
        QVERIFY(awaitTask(games.getArtworkManifest("L", "k", std::nullopt, "nes"))->entries.isEmpty());
    }

    // The readers differ in strictness: artwork fields and counters fall back to defaults, while
    // names and game details raise FormatError. Changing one reader to match another would change
    // which answers the app accepts.
    void records()
    {
        QCOMPARE(GameSystem::fromJson(json::object()).gameCount, qint64(0));
        // Fractions are cut, not rounded: 12.7 becomes 12. A number inside a string is not parsed
        // and gives 0.
        QCOMPARE(GameSystem::fromJson(j("{'gameCount':12.7}")).gameCount, qint64(12));
        QCOMPARE(GameSystem::fromJson(j("{'gameCount':'12'}")).gameCount, qint64(0));
        QVERIFY(!GameSystem::fromJson(j("{'previewArtwork':[]}")).previewArtwork);
        QVERIFY_THROWS_EXCEPTION(FormatError, GameSystem::fromJson(j("{'name':3}")));

        // Of the three elements the bare 3 is skipped, leaving two. The number 5 as a gameId and
        // the string as artwork are replaced by empty defaults without losing their panels.
        const auto preview = GameSystemPreviewArtwork::fromJson(j("{'panels':[{'gameId':5},3,{'gameId':'g','artwork':'x'}]}"));
        QCOMPARE(preview.panels.size(), 2);
        QCOMPARE(preview.panels[0].gameId, QString());
        QCOMPARE(preview.panels[1].artwork.state, QString());
        QVERIFY(!preview.panels[1].artwork.isRenderable());
        QVERIFY(GameSystemPreviewArtwork::fromJson(j("{'panels':{}}")).panels.isEmpty());

        // An image is renderable only with both a ready state and a non-empty URL; these three
        // lines take away one at a time and then supply both.
        QVERIFY(!GameArtworkDescriptor::fromJson(j("{'state':'thumbnailReady','url':''}")).isRenderable());
        QVERIFY(!GameArtworkDescriptor::fromJson(j("{'state':'pending','url':'/u'}")).isRenderable());
        QVERIFY(GameArtworkDescriptor::fromJson(j("{'state':'originalReady','url':'/u'}")).isRenderable());
        const auto descriptor = GameArtworkDescriptor::fromJson(j("{'state':1,'url':2,'retryAfterSeconds':'5','refreshAfterSeconds':9.9}"));
        QCOMPARE(descriptor.state, QString());
        QVERIFY(!descriptor.url && !descriptor.retryAfterSeconds);
        // 9.9 is cut to 9, whereas the string '5' above gives no delay at all.
        QCOMPARE(descriptor.refreshAfterSeconds, std::optional<qint64>(9));

        const auto caps = GameArtworkCapabilities::fromJson(json::object());
        // An empty answer means protocol 1 with every feature off, so features are used only when
        // announced by a real boolean.
        QVERIFY(caps.protocolVersion == 1 && !caps.manifest && !caps.versionedAssets && !caps.priorityHints);
        QVERIFY(!GameArtworkCapabilities::fromJson(j("{'manifest':'true'}")).manifest);

        // The flag follows the presence of the key, not its value: null counts as provided, a
        // missing key does not.
        QVERIFY(GameDetail::fromJson(j("{'availableCores':null}")).availableCoresProvided);
        QVERIFY(GameDetail::fromJson(j("{'availableCores':null}")).availableCores.isEmpty());
        QVERIFY(!GameDetail::fromJson(json::object()).availableCoresProvided);
        // A stray element is skipped, but a list replaced by a string, two lines down, raises an
        // error.
        QCOMPARE(GameDetail::fromJson(j("{'availableCores':['a',3,'b']}")).availableCores, (QStringList{"a", "b"}));
        QCOMPARE(GameDetail::fromJson(j("{'sizeBytes':10.9,'year':1990.5}")).sizeBytes, qint64(10));
        QVERIFY_THROWS_EXCEPTION(FormatError, GameDetail::fromJson(j("{'availableCores':'a'}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, GameDetail::fromJson(j("{'bios':{}}")));
        // Unlike gameCount, a size given as a string is an error here and does not become 0.
        QVERIFY_THROWS_EXCEPTION(FormatError, GameDetail::fromJson(j("{'sizeBytes':'1'}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, GameDetail::fromJson(j("{'rating':'good'}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, GameDetail::fromJson(j("{'bios':[{'fileName':1}]}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, GameLibrary::fromJson(j("{'name':1}")));

        const auto entry = GameArtworkManifestEntry::fromJson(j("{'gameId':'g','artwork':{'boxart':{'state':'thumbnailReady','url':'/u'},'logo':'x'}}"));
        // The role logo is dropped because its value is not an object, unlike a preview panel,
        // which stays with empty artwork.
        QCOMPARE(entry.artwork.size(), 1);
        QCOMPARE(entry.artwork[0].first, QStringLiteral("boxart"));
        QCOMPARE(GameArtworkManifest::fromJson(j("{'generation':3}")).generation, QString());
    }

    void downloadFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result"); // empty: fails
        QTest::addColumn<QString>("message");
        // Only the ends are trimmed; inner spaces and brackets stay.
        QTest::newRow("trimmed") << "  Star Pilot (USA).nes " << "Star Pilot (USA).nes" << QString();
        QTest::newRow("empty") << "   " << QString() << "Unusable download file name: \"   \"";
        // The check runs on the trimmed name, here two dots, but the message quotes the name as it
        // was given.
        QTest::newRow("dots") << " .. " << QString() << "Unusable download file name: \" .. \"";
        QTest::newRow("dot") << "." << QString() << "Unusable download file name: \".\"";
        QTest::newRow("slash") << "roms/a.nes" << QString() << "Download file name must be a single segment: \"roms/a.nes\"";
        // A backslash is refused on every platform, not just where it separates folders.
        QTest::newRow("backslash") << "..\\a.nes" << QString() << "Download file name must be a single segment: \"..\\a.nes\"";
        // The strings are joined from pieces because a literal converted as a C string would stop
        // at the NUL.
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QString()
                             << QStringLiteral("Download file name must be a single segment: \"a") + QChar(0) + QStringLiteral("b\"");
    }

    void downloadFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        // For rows without a NUL, indexOf gives -1 in the comparison below, and left(-1) returns
        // the whole message, so those are compared in full.
        QFETCH(QString, message);
        if (!result.isEmpty()) {
            QCOMPARE(sanitizeDownloadFileName(name), result);
            return;
        }
        try {
            sanitizeDownloadFileName(name);
            QFAIL("expected a format error");
        } catch (const FormatError &e) {
            // A NUL in the quoted name ends the C string of what().
            QCOMPARE(QString::fromUtf8(e.what()), message.left(message.indexOf(QChar(0))));
        }
    }
};

TARVO_TEST_GUILESS_MAIN(TestGamesApi)
#include "test_games_api.moc"
