// The playback engine as the composition root wires it, against the loopback
// fake server: the session hook hands the manager the server's resolver and
// reporter, a remote play starts the queue through the real remote-control
// adapter, a remote pause reaches the engine through the command handler, and
// the chrome's "next" moves the queue on. And the registered libmpv engine
// playing a clip the fake server streams, headless.

#include "di/adapters/app_session_hooks.h"
#include "playback/services/last_playback_session_store.h"
#include "auth/services/media_server_client_factory.h"
#include "data/models/direct_play.h"
#include "data/downloads/server_download_service.h"
#include "data/repositories/offline_repository.h"
#include "playback/services/theme_music_service.h"
#include "data/services/connectivity_service.h"
#include "data/remote/remote_command_handler.h"
#include "di/chrome_wiring.h"
#include "di/configure_dependencies.h"
#include "di/detail_screen_wiring.h"
#include "di/modules/playback_module.h"
#include "di/modules/server_module.h"
#include "di/library_screen_wiring.h"
#include "di/player_screen_wiring.h"
#include "ui/screens/browse/library_browse_screen_model.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "playback/services/detail_play_launcher.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/video_player_screen_model.h"
#include "util/focus/global_key_filter.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "server_core/http_client_exception.h"
#include "server_core/models/server_websocket_message.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "preference/user_preferences.h"
#include "typed_preference_store/preference_store.h"
#include "ui/components/chrome/chrome_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_backend.h"
#include "test_clips.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <qml_singletons/qml_singletons.h>
#include "test_registry.h"
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A machine on a wired network, whatever the test machine's interfaces are.
class WiredNetwork : public NetworkMonitor {
public:
    QList<ConnectionKind> current() override { return {ConnectionKind::ethernet}; }
};

} // namespace

class TestPlaybackWiring : public QObject {
    Q_OBJECT

    // The services as the application registers them, over a preference file
    // of the test's own.
    static void wire(ServiceRegistry &registry, const QTemporaryDir &dir)
    {
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        awaitTask(configureDependencies(registry, options));
        registerWindowServices(registry, Clock::system());
    }

    // A signed-in client of the server, from the registry's client factory as
    // a session switch makes it, gives the manager its resolver and reporter;
    // the engine is a scripted one.
    static std::shared_ptr<FakePlayerBackend> attach(ServiceRegistry &registry, FakeMediaServer &server)
    {
        const ServerType type = server.flavour() == FakeFlavour::emby ? ServerType::emby : ServerType::jellyfin;
        auto client = registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), server.serverId(), type);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        auto backend = std::make_shared<FakePlayerBackend>();
        registry.get<PlaybackManager>()->setBackend(backend);
        SessionRegistryHooks(registry).setActiveStreamResolver(client);
        return backend;
    }

private slots:
    // The player's favourite and played marks go to the server of the item
    // played, not to the active one.
    void playerMarksGoToTheItemsServer()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer active;
        FakeMediaServer other;
        QVERIFY(active.start());
        QVERIFY(other.start());
        // Both fakes serve one library: the second is known under an id of its own.
        const QString otherId = QStringLiteral("other-server");
        const auto signedIn = [&registry](FakeMediaServer &server, const QString &serverId) {
            auto client = registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), serverId,
                                                                              ServerType::jellyfin);
            client->setAccessToken(server.issueToken(server.demoUserId()));
            client->setUserId(server.demoUserId());
            return client;
        };
        setActiveServerClient(registry, signedIn(active, active.serverId()), true);
        signedIn(other, otherId);
        AppRouter router;
        GlobalKeyFilter keys;
        const std::unique_ptr<VideoPlayerServices> services = videoPlayerServices(registry, nullptr, router, keys, nullptr);
        const VideoPlayerCollaborators &c = services->collaborators;
        const QString film = other.itemIds(QStringLiteral("Movie")).value(0);
        const QueueEntry entry = QueueEntry::item(film, otherId, std::make_shared<const nlohmann::json>(
                                                                      other.storedItem(film)));
        active.http().clearRequests();
        awaitTask(c.items->setFavorite(entry, true));
        awaitTask(c.items->markPlayed(entry));
        const auto marks = [&film](FakeMediaServer &server) {
            QStringList out;
            for (const FakeRequest &r : server.http().requests())
                if (r.method == "POST" && r.path.endsWith(film))
                    out << r.path.section(QLatin1Char('/'), -2, -2).remove(QStringLiteral("User"));
            return out;
        };
        QCOMPARE(marks(other), (QStringList{QStringLiteral("FavoriteItems"), QStringLiteral("PlayedItems")}));
        QCOMPARE(marks(active), QStringList());
    }

    // An item of another signed-in server than the active one is resolved
    // and reported through that server's own pair, made once for it when its
    // client was made; the active server's pair stays the registered one and
    // plays its items. No start, and no stop report, asks the registry for
    // anything.
    void itemsPlayThroughTheirServersPair()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer active;
        FakeMediaServer other;
        QVERIFY(active.start());
        QVERIFY(other.start());
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, active);
        const QString otherId = QStringLiteral("other-server");
        auto client =
            registry.get<MediaServerClientFactory>()->getClient(other.baseUrl(), otherId, ServerType::jellyfin);
        client->setAccessToken(other.issueToken(other.demoUserId()));
        client->setUserId(other.demoUserId());
        const std::shared_ptr<PlaybackManager> manager = registry.get<PlaybackManager>();
        const std::shared_ptr<MediaStreamResolver> activeResolver = registry.get<MediaStreamResolver>();
        const auto resolved = [](FakeMediaServer &server) {
            int count = 0;
            for (const FakeRequest &r : server.http().requests())
                count += r.path.endsWith(QLatin1String("/PlaybackInfo")) ? 1 : 0;
            return count;
        };
        const auto stopped = [](FakeMediaServer &server) {
            return server.http().requestsTo(QStringLiteral("/Sessions/Playing/Stopped")).size();
        };
        const auto entryOf = [](FakeMediaServer &server, const QString &serverId) {
            const QString film = server.itemIds(QStringLiteral("Movie")).value(0);
            return QueueEntry::item(film, serverId, std::make_shared<const nlohmann::json>(server.storedItem(film)));
        };
        const std::uint64_t asked = registry.lookups();

        awaitTask(manager->playItems({entryOf(other, otherId)}));
        QCOMPARE(manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(resolved(other), 1);
        QCOMPARE(resolved(active), 0);
        MediaStreamResolver *otherResolver = manager->streamResolver();
        QVERIFY(otherResolver != activeResolver.get());
        awaitTask(manager->stop());
        QTRY_COMPARE_WITH_TIMEOUT(stopped(other), 1, 10000);

        awaitTask(manager->playItems({entryOf(active, active.serverId())}));
        QCOMPARE(resolved(active), 1);
        QCOMPARE(manager->streamResolver(), activeResolver.get());
        awaitTask(manager->stop());
        QTRY_COMPARE_WITH_TIMEOUT(stopped(active), 1, 10000);
        // The other server's pair is the one made for it.
        awaitTask(manager->playItems({entryOf(other, otherId)}));
        QCOMPARE(resolved(other), 2);
        QCOMPARE(manager->streamResolver(), otherResolver);
        awaitTask(manager->stop());
        QTRY_COMPARE_WITH_TIMEOUT(stopped(other), 2, 10000);
        QCOMPARE(registry.lookups(), asked);
        QCOMPARE(registry.get<MediaStreamResolver>(), activeResolver);
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // Play pressed on a film's page, through the launcher the composition
    // root gives the item pages: the player page opens with its screen made
    // from the player's services as the application makes them at start-up,
    // the film starts on its server's stream, closing the player stops it and
    // the stop report reaches the server. From the press on, the start, the
    // player's page and the stop run on what they were handed: nothing asks
    // the registry.
    void pressToPlayAsksTheRegistryNothing()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer server;
        QVERIFY(server.start());
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, server);
        const std::shared_ptr<PlaybackManager> manager = registry.get<PlaybackManager>();
        AppRouter router;
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        const QString film = server.itemIds(QStringLiteral("Movie")).value(0);
        RoutePage *page = router.push(Destinations::item(film));
        const std::unique_ptr<ItemDetailServices> services = itemDetailServices(registry, router, nullptr);
        QVERIFY(services->launcher);
        GlobalKeyFilter keys;
        const std::unique_ptr<VideoPlayerServices> player = videoPlayerServices(registry, nullptr, router, keys, nullptr);
        QQmlEngine engine;
        provideQmlSingleton(&engine, player.get());
        const AggregatedItem item(film, server.serverId(), server.storedItem(film));
        // The page takes the session's theme music as it opens.
        const std::shared_ptr<ThemeMusicService> music = services->session->themeMusic();
        QVERIFY(music);
        const std::uint64_t asked = registry.lookups();

        QCoro::Task<void> press = services->launcher->play(page, item, DetailPlayRequest{});
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/player/video"), 10000);
        // The player's page comes up as its QML creates its screen.
        auto screen = std::make_unique<VideoPlayerScreenModel>();
        QQmlEngine::setContextForObject(screen.get(), engine.rootContext());
        screen->classBegin();
        screen->setRoute(router.currentPage());
        screen->componentComplete();
        QVERIFY(screen->state());
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 10000);
        QCOMPARE(backend->opens.size(), 1);
        QCOMPARE(manager->currentItem()->id(), film);
        // What the page asks while the film plays: its streams, the tracks
        // and the direct-play verdict of a start, the session's theme music,
        // client and user (none signed in here).
        QVERIFY(services->playback->playingStreams(film));
        QCOMPARE(services->forecast->highlightedTracks(item, std::nullopt, std::nullopt, std::nullopt).audio,
                 manager->audioStreamIndex());
        DirectPlayKey key;
        key.itemId = film;
        QVERIFY(awaitTask(services->forecast->directPlayVerdict(item, key)).hasSource);
        QCOMPARE(services->session->themeMusic(), music);
        QVERIFY(services->session->clientFor(server.serverId()));
        QVERIFY(!services->session->currentUser());
        // The viewer leaves the player: its page stops the playback and closes.
        awaitTask(manager->stop());
        router.pop();
        screen.reset();
        awaitTask(std::move(press));
        QCOMPARE(router.currentPage(), page);
        QTRY_COMPARE_WITH_TIMEOUT(server.http().requestsTo(QStringLiteral("/Sessions/Playing/Stopped")).size(), 1, 10000);
        QCOMPARE(registry.lookups(), asked);
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // The signed-in user's parental gate, handed to the manager at the
    // session switch, refuses a film of a blocked rating before its stream
    // is asked for; a film of another rating plays.
    void sessionGateRefusesBlockedFilms_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("plays");
        QTest::newRow("its rating blocked") << QStringLiteral("PG") << false;
        QTest::newRow("another rating blocked") << QStringLiteral("R") << true;
    }
    void sessionGateRefusesBlockedFilms()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer server;
        QVERIFY(server.start());
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, server);
        awaitTask(registry.get<UserPreferences>()->set(UserPreferences::blockedParentalRatings, blocked));
        const std::shared_ptr<PlaybackManager> manager = registry.get<PlaybackManager>();
        const QString film = server.itemIds(QStringLiteral("Movie")).value(0);
        QCOMPARE(QString::fromStdString(server.storedItem(film).value("OfficialRating", "")), QStringLiteral("PG"));
        awaitTask(manager->playItems(
            {QueueEntry::item(film, server.serverId(), std::make_shared<const nlohmann::json>(server.storedItem(film)))}));
        QCOMPARE(manager->bringupState().phase, plays ? PlaybackBringupPhase::ready : PlaybackBringupPhase::idle);
        QCOMPARE(backend->opens.size(), plays ? 1 : 0);
        int resolved = 0;
        for (const FakeRequest &r : server.http().requests())
            resolved += r.path.endsWith(QLatin1String("/PlaybackInfo")) ? 1 : 0;
        QCOMPARE(resolved, plays ? 1 : 0);
        awaitTask(manager->stop());
        registry.get<PreferenceStore>()->flushBlocking();
    }

    void remoteAndChromeReachTheManager()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        QVERIFY(registry.isCreated<PlaybackManager>());
        QVERIFY(registry.isRegistered<DirectPlayFailureResolver>());
        QVERIFY(registry.isRegistered<PlayStartService>());

        FakeMediaServer server;
        QVERIFY(server.start());
        auto manager = registry.get<PlaybackManager>();
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, server);
        AppSessionHooks::Parts parts; // what keeping the socket open asks
        parts.manager = manager;
        AppSessionHooks hooks(registry, parts);
        QVERIFY(registry.isRegistered<MediaStreamResolver>());
        QVERIFY(manager->streamResolver());

        // A remote play request, through the adapter the command handler gets.
        std::shared_ptr<RemotePlaybackControl> remote = remotePlaybackControl(registry);
        QVERIFY(remote && remote->hasEngine());
        const QStringList movies = server.itemIds(QStringLiteral("Movie"));
        QList<AggregatedItem> items;
        for (int i = 0; i < 2; ++i) {
            nlohmann::json raw = {{"Id", movies[i].toStdString()}, {"Type", "Movie"}};
            items << AggregatedItem(movies[i], server.serverId(), raw);
        }
        PlayRequest request;
        request.queue = items;
        remote->play(request);
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.playbackReports().size(), 1, 10000);
        QVERIFY(hooks.keepSocketAlive()); // playing keeps the session's socket open

        // A remote pause through the command handler.
        RemoteCommandHandler::Collaborators c;
        c.playback = remote;
        RemoteCommandHandler handler(std::move(c));
        const auto pause = parseServerWebSocketFrame(
            QStringLiteral(R"({"MessageType":"Playstate","Data":{"Command":"Pause"}})"));
        QVERIFY(pause);
        handler.handleRemoteCommand(*pause, server.serverId());
        QTRY_VERIFY_WITH_TIMEOUT(backend->log.contains(QStringLiteral("pause")), 10000);
        QVERIFY(!manager->state().isPlaying());

        // The chrome's "next" plays the second entry.
        ChromeServices services(nullptr);
        installChromeAdapters(registry, services);
        ChromePlaybackSource &chrome = services.playback();
        QCOMPARE(chrome.currentItem()->id, movies[0]);
        chrome.next();
        QTRY_COMPARE_WITH_TIMEOUT(manager->queue().currentIndex(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(backend->opens.size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().itemId, movies[1], 10000);
        QCOMPARE(chrome.currentItem()->id, movies[1]);

        // Each start leaves its decision record; the first asked for the
        // bandwidth, which the server's bitrate test measures, and once the
        // figure is in, a start is capped by it.
        auto diagnostics = registry.get<PlaybackProfileDiagnostics>();
        QVERIFY(diagnostics->lastDecision());
        QCOMPARE(diagnostics->lastDecision()->value("backend").toString(), QStringLiteral("fake"));
        QVERIFY(!diagnostics->lastDecision()->value("mediaSourceId").toString().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!server.http().requestsTo(QStringLiteral("/Playback/BitrateTest")).isEmpty(), 10000);
        const QueueEntry again = QueueEntry::itemMap({{"Id", movies[0].toStdString()}, {"Type", "Movie"}});
        QTRY_VERIFY_WITH_TIMEOUT((awaitTask(manager->playItems({again})),
                                  diagnostics->lastDecision()->value("maxStreamingBitrate").toLongLong() > 0),
                                 10000);
        nlohmann::json lastInfo;
        for (const FakeRequest &r : server.http().requests())
            if (r.path.endsWith(QLatin1String("/PlaybackInfo")))
                lastInfo = r.json();
        QCOMPARE(lastInfo.value("MaxStreamingBitrate", qint64(-1)),
                 diagnostics->lastDecision()->value("maxStreamingBitrate").toLongLong());

        awaitTask(manager->stop());
        QVERIFY(!chrome.currentItem());
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // A play from the library grid starts its queue of songs at the pressed
    // item through the item pages' launcher and the play-start service, with
    // every stream method allowed, and opens the audio player once the start
    // went through; a failed start leaves the page where it was.
    void libraryPlayReachesTheManager()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer server;
        QVERIFY(server.start());
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, server);
        auto manager = registry.get<PlaybackManager>();
        AppRouter router;
        router.go(QStringLiteral("/home"));
        const std::unique_ptr<ItemDetailServices> detail = itemDetailServices(registry, router, nullptr);
        const std::unique_ptr<LibraryBrowseServices> services = libraryBrowseServices(registry, router, detail->launcher);
        QList<AggregatedItem> items;
        for (const QString &id : server.itemIds(QStringLiteral("Movie")).mid(0, 2)) {
            nlohmann::json song = server.storedItem(id);
            song["Type"] = "Audio";
            song["MediaType"] = "Audio";
            items << AggregatedItem(id, server.serverId(), song);
        }
        services->playItems(items, 1);
        QCOMPARE(router.path(), QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/player/audio"), 5000);
        QCOMPARE(manager->currentItem()->id(), items[1].id());
        nlohmann::json info;
        for (const FakeRequest &r : server.http().requests())
            if (r.path.endsWith(QLatin1String("/PlaybackInfo")))
                info = r.json();
        QCOMPARE(info.value("EnableDirectPlay", false), true);
        QCOMPARE(info.value("EnableTranscoding", false), true);
        awaitTask(manager->stop());

        router.go(QStringLiteral("/home"));
        backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("cannot open"));
        backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("cannot open"));
        services->playItems(items, 0);
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::failed, 10000);
        QCOMPARE(router.path(), QStringLiteral("/home"));
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // The manager's hooks as the composition root sets them: an episode queue
    // runs on into the next season through the client factory's client, and
    // an audio session is remembered until the user signs out.
    void nextSeasonAndLastAudioSession()
    {
        QTemporaryDir dir;
        ServiceRegistry registry;
        wire(registry, dir);
        FakeMediaServer server(FakeMediaServerOptions{FakeFlavour::emby});
        QVERIFY(server.start());
        auto manager = registry.get<PlaybackManager>();
        const std::shared_ptr<FakePlayerBackend> backend = attach(registry, server);
        AppSessionHooks::Parts parts; // what the sign-out below asks
        parts.lastSession = registry.get<LastPlaybackSessionStore>();
        AppSessionHooks hooks(registry, parts);

        auto entry = [&](const QString &id, nlohmann::json extra = nlohmann::json::object()) {
            nlohmann::json raw;
            for (const nlohmann::json &i : server.library()["Items"])
                if (i.value("Id", "") == id.toStdString())
                    raw = i;
            raw.update(extra);
            return QueueEntry::item(id, server.serverId(), std::make_shared<const nlohmann::json>(raw));
        };
        const QStringList episodes = server.itemIds(QStringLiteral("Episode"));
        // The first series: four episodes in each of two seasons.
        awaitTask(manager->playItems({entry(episodes[2]), entry(episodes[3])}, PlayOptions{{.startIndex = 1}}));
        QCOMPARE(manager->bringupState().itemId, episodes[3]);
        backend->complete();
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().itemId, episodes[4], 10000);
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 10000);
        QCOMPARE(manager->queue().size(), 6);

        // Audio is remembered; signing out forgets it.
        auto lastSession = registry.get<LastPlaybackSessionStore>();
        QVERIFY(!lastSession->load());
        const QString track = server.itemIds(QStringLiteral("Movie")).first();
        awaitTask(manager->playItems({entry(track, {{"Type", "Audio"}, {"MediaType", "Audio"}})}));
        QVERIFY(lastSession->load());
        QCOMPARE(lastSession->load()->itemIds, QStringList{track});
        QCOMPARE(lastSession->load()->userId, server.demoUserId());
        awaitTask(manager->stop());
        hooks.refreshMediaBrowse(false);
        QTRY_VERIFY_WITH_TIMEOUT(!lastSession->load(), 10000);
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // A stream asked for while the server counts as away, with no download
    // of the item: the server is checked again first, so one still away
    // fails as the connection failure it is, and one that has come back is
    // used at once (not after the service's next periodic check).
    void resolverChecksAnAwayServerAgain()
    {
        QTemporaryDir dir;
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        options.networkMonitor = std::make_shared<WiredNetwork>();
        ServiceRegistry registry;
        awaitTask(configureDependencies(registry, options));
        registerWindowServices(registry, Clock::system());
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), server.serverId(),
                                                                          ServerType::jellyfin);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        setActiveServerClient(registry, client, true);
        SessionRegistryHooks(registry).setActiveStreamResolver(client);
        const std::shared_ptr<ConnectivityService> connectivity = registry.get<ConnectivityService>();
        const std::shared_ptr<MediaStreamResolver> resolver = registry.get<MediaStreamResolver>();
        const QString film = server.itemIds(QStringLiteral("Movie")).first();
        const QueueEntry entry =
            QueueEntry::item(film, server.serverId(), std::make_shared<const nlohmann::json>(server.storedItem(film)));
        StreamRequest request;
        request.deviceProfile = nlohmann::json::object();

        // The resolution's failure, if any.
        StreamResolutionResult result;
        const auto failureOf = [&]() -> std::optional<HttpClientException> {
            try {
                result = awaitTask(resolver->resolve(entry, request));
            } catch (const HttpClientException &error) {
                return error;
            }
            return std::nullopt;
        };

        const quint16 port = server.http().port();
        server.http().stop();
        awaitTask(connectivity->probe());
        QVERIFY(!connectivity->isServerReachable());
        const std::optional<HttpClientException> away = failureOf();
        QVERIFY(away);
        QCOMPARE(away->kind(), HttpClientException::Kind::connectionError);
        QVERIFY(!connectivity->isServerReachable());

        QVERIFY(server.http().listen(port));
        const std::optional<HttpClientException> back = failureOf();
        QVERIFY2(!back, qPrintable(back ? back->toString() : QString()));
        QVERIFY(!result.isLocalFile);
        QVERIFY(result.streamUrl.contains(film));
        QVERIFY(connectivity->isServerReachable());
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // A downloaded film, kept in a download folder of an earlier choice,
    // plays from its file through the registered engine: the start finds the
    // offline store's copy, the engine's open accepts the file's folder, and
    // neither the start, the open nor the stop asks the registry (the check
    // of the server that the local start runs reads the session's client).
    void downloadedPlayAsksTheRegistryNothing()
    {
        QTemporaryDir dir;
        FakeMediaServer server;
        QVERIFY(server.start());
        const QString film = server.itemIds(QStringLiteral("Movie")).first();
        const QString root = dir.filePath(QStringLiteral("earlier-downloads"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Movies")));
        QFile marker(root + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const QString file = root + QStringLiteral("/Movies/") + film + QStringLiteral(".mp4");
        QVERIFY(makeVideoClip(file, 320, 180, 4));

        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        options.documentsFolder = dir.path();
        options.mediaEngineOptions = {{"vo", "null"}, {"ao", "null"}, {"hwdec", "no"}};
        ServiceRegistry registry;
        awaitTask(configureDependencies(registry, options));
        registerWindowServices(registry, Clock::system());
        DownloadedItemsCompanion row;
        row.itemId = film;
        row.serverId = server.serverId();
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Downloaded film");
        row.metadataJson = QByteArray::fromStdString(server.storedItem(film).dump());
        row.downloadStatus = OfflineRepository::kCompleted;
        row.localFilePath = std::optional<QString>(file);
        awaitTask(registry.get<OfflineRepository>()->upsertItem(std::move(row)));
        const std::shared_ptr<PlaybackManager> manager = registry.get<PlaybackManager>();
        const std::shared_ptr<MpvPlayerBackend> engine = registry.get<MpvPlayerBackend>();
        auto client = registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), server.serverId(),
                                                                          ServerType::jellyfin);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        SessionRegistryHooks(registry).setActiveStreamResolver(client);
        // The check of the server a local start runs is the connectivity
        // service's, whose hooks read the session's client: what one takes.
        const std::shared_ptr<ConnectivityService> connectivity = registry.get<ConnectivityService>();
        const std::uint64_t beforeCheck = registry.lookups();
        awaitTask(connectivity->probe());
        const std::uint64_t check = registry.lookups() - beforeCheck;
        const std::uint64_t asked = registry.lookups();

        awaitTask(manager->playItems(
            {QueueEntry::item(film, server.serverId(), std::make_shared<const nlohmann::json>(server.storedItem(film)))}));
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 20000);
        QVERIFY(manager->currentResolution() && manager->currentResolution()->isLocalFile);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state().positionMs() > 300, 20000);
        QVERIFY(server.http().requestsTo(QStringLiteral("/Videos/{itemId}/stream")).isEmpty());
        awaitTask(manager->stop());
        QVERIFY(!engine->isPlaying());
        QTRY_VERIFY(!connectivity->isProbing());
        QVERIFY(connectivity->isServerUsable());
        QVERIFY2(registry.lookups() <= asked + check,
                 qPrintable(QStringLiteral("%1 lookups, a check takes %2").arg(registry.lookups() - asked).arg(check)));
        registry.get<PreferenceStore>()->flushBlocking();
    }

    void registeredEnginePlaysTheServersStream()
    {
        QTemporaryDir dir;
        FakeMediaServer server(FakeMediaServerOptions{.mediaDir = dir.path()});
        QVERIFY(server.start());
        const QString movie = server.itemIds(QStringLiteral("Movie")).first();
        QVERIFY(makeVideoClip(dir.filePath(movie + QStringLiteral(".mp4")), 320, 180, 4));

        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        options.mediaEngineOptions = {{"vo", "null"}, {"ao", "null"}, {"hwdec", "no"}};
        ServiceRegistry registry;
        awaitTask(configureDependencies(registry, options));
        registerWindowServices(registry, Clock::system());
        auto manager = registry.get<PlaybackManager>();
        auto engine = registry.get<MpvPlayerBackend>();
        QCOMPARE(manager->backend(), engine.get());
        QCOMPARE(registry.get<PlayerBackend>().get(), engine.get());

        // The server's client, as a sign-in makes it.
        const std::shared_ptr<MediaServerClient> client =
            registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), server.serverId(), ServerType::jellyfin);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        SessionRegistryHooks hooks(registry);
        hooks.setActiveStreamResolver(client);
        std::shared_ptr<RemotePlaybackControl> remote = remotePlaybackControl(registry);
        QVERIFY(remote);
        nlohmann::json raw = {{"Id", movie.toStdString()}, {"Type", "Movie"}};
        PlayRequest request;
        request.queue = {AggregatedItem(movie, server.serverId(), raw)};
        remote->play(request);
        QTRY_COMPARE_WITH_TIMEOUT(manager->bringupState().phase, PlaybackBringupPhase::ready, 20000);
        QVERIFY(engine->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(manager->state().positionMs() > 300, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.playbackReports().size(), 1, 10000);
        // The stream went out with the session's authorization.
        const QList<FakeRequest> streams = server.http().requestsTo(QStringLiteral("/Videos/{itemId}/stream"));
        QVERIFY(!streams.isEmpty());
        QVERIFY(streams.first().header("Authorization").contains("Token="));

        awaitTask(manager->stop());
        QVERIFY(!engine->isPlaying());
        registry.get<PreferenceStore>()->flushBlocking();
    }
};

TARVO_TEST_MAIN(TestPlaybackWiring)
#include "test_playback_wiring.moc"
