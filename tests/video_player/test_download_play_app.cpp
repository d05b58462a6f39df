// A download in the whole application as main composes it, against the
// loopback fake server, by keys: the film's Download button saves it in its
// folder of the offline store, the chrome shows its saved-media entry and the
// page its "Downloaded" badge; with the server gone, Play plays the local
// file through libmpv and its position lands in the download's row; once the
// server is back, the offline sync tells it where the viewer stopped. A
// download that fails says so in a snack bar, the item's name as plain text.
// On TV the page's row offers no Download button, even with the TV's offline
// downloads switched on: the film is saved through the download service, as
// from another device kind, and then shows and plays the same way.
//
// With TARVO_E2E_SHOTS=<folder> the states are saved, and with
// TARVO_E2E_LAYOUT=tv|desktop|phone (default desktop) the application starts
// in that layout.
#include "app/tarvo_application.h"
#include "auth/repositories/auth_repository.h"
#include "data/downloads/download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "playback_core/playback_reports.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// How soon after a downloaded copy's start the banner says that a server
// which stopped answering cannot be reached: the check the start runs asks
// twice, each waiting 5 s for an answer (before, a report had to time out
// first, 30 s), and a loaded machine draws the banner a little later.
constexpr qint64 kQuietBannerMs = 15000;

} // namespace

class TestDownloadPlayApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_film;
    QString m_failing;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { pressKey(m_window, k); }
    std::optional<DownloadedItem> row(const QString &id)
    {
        return awaitTask(m_app->registry().get<OfflineRepository>()->getItem(id));
    }
    void openPage(const QString &itemId) { QVERIFY(openItemPage(*m_app, m_window, itemId)); }
    bool tv() const { return m_layout == u"tv"; }
    // Right along the row to its Download button, Return, and Return on the
    // quality picker's first choice (original). On TV, where the row has
    // none, along the whole row, then through the download service.
    void downloadByKeys()
    {
        if (tv()) {
            QStringList walked;
            for (int i = 0; i < 16 && !walked.contains(focusedName()); ++i) {
                walked.append(focusedName());
                key(Qt::Key_Right);
                QTest::qWait(100);
            }
            QVERIFY2(walked.contains(QStringLiteral("detailPlayButton")), qPrintable(walked.join(u' ')));
            QVERIFY2(!walked.contains(QStringLiteral("detailAction_download")), qPrintable(walked.join(u' ')));
            ItemDetailViewModel *vm = detailViewModelOf(currentDetailScreen(router()));
            QVERIFY(vm && vm->item());
            m_app->registry().get<DownloadService>()->downloadItem(*vm->item(), DownloadQuality::original);
            return;
        }
        for (int i = 0; i < 16 && focusedName() != u"detailAction_download"; ++i) {
            // The phone's row opens its further buttons below from "More".
            if (focusedName() == u"detailMoreButton") {
                key(Qt::Key_Return);
                QTest::qWait(200);
                key(Qt::Key_Down);
            } else {
                key(Qt::Key_Right);
            }
            QTest::qWait(100);
        }
        QCOMPARE(focusedName(), QStringLiteral("detailAction_download"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != u"detailAction_download", 10000);
        key(Qt::Key_Return);
    }
    void shot(const QString &name) { saveShot(m_window, m_layout, QStringLiteral("download-") + name); }
    // Left along the page's row to Play, and Select: the player opens.
    void pressPlay()
    {
        if (m_layout == u"phone") {
            // The phone's row stands opened below its first buttons: straight to Play.
            QQuickItem *play = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailPlayButton"));
            QVERIFY(play);
            play->forceActiveFocus();
        }
        for (int i = 0; i < 8 && focusedName() != u"detailPlayButton"; ++i) {
            key(Qt::Key_Left);
            QTest::qWait(100);
        }
        QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        const QStringList films = freshFilms(*m_server);
        m_film = films.value(0);
        m_failing = films.value(1);
        QVERIFY(!m_failing.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_film + QStringLiteral(".mp4"), 640, 360, 120));
        // A film whose name is markup, and whose file the server cannot find.
        json failing = m_server->storedItem(m_failing);
        failing["Name"] = "<img src=x>Evil";
        m_server->putItems(json::array({failing}));

        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        // The guest may download.
        const std::shared_ptr<UserRepository> users = m_app->registry().get<UserRepository>();
        std::optional<PrivateUser> guest = users->currentUser();
        QVERIFY(guest);
        guest->canDownload = true;
        users->setCurrentUser(guest);
        // The offline store of an earlier run (the test's home is kept) goes first.
        awaitTask(m_app->registry().get<DownloadService>()->clearAllDownloads());
        // On TV the download actions are switched on.
        if (tv())
            awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::tvOfflineDownloads, true));
        // The classic page, whose poster carries the badge.
        const auto classic = pref::DetailScreenStyle::classic;
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::detailScreenStyle, classic));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Download by keys: the file, its row, the chrome's entry and the badge.
    void downloadsAFilm()
    {
        openPage(m_film);
        QVERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailDownloadedBadge")));
        downloadByKeys();
        QTRY_VERIFY_WITH_TIMEOUT(row(m_film) && row(m_film)->downloadStatus == OfflineRepository::kCompleted, 60000);
        const QString root = *m_app->registry().get<StoragePathService>()->cachedRoot();
        const QString file = *row(m_film)->localFilePath;
        QVERIFY2(file.startsWith(root + QStringLiteral("/Movies/")), qPrintable(file));
        QCOMPARE(QFileInfo(file).size(), row(m_film)->fileSizeBytes);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailDownloadedBadge")), 10000);
        if (m_layout == u"desktop")
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("toolbar_downloads")), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(m_app->registry().get<ChromeSystem>()->services().savedMedia().saved(), 10000);
        // A TV's chrome has no downloads entry.
        if (tv())
            QVERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("toolbar_downloads")));
        shot(QStringLiteral("saved"));
    }

    // A failed download tells why, the name shown as it is.
    void failureIsTold()
    {
        openPage(m_failing);
        downloadByKeys();
        SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
        QTRY_VERIFY_WITH_TIMEOUT(snacks.text().startsWith(QStringLiteral("<img src=x>Evil: ")), 30000);
        shot(QStringLiteral("failed"));
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_film, 20000);
    }

    // The server gone, Play plays the local file; its position is kept in
    // the row and reaches the server once it is back.
    void playsTheLocalCopyWithTheServerAway()
    {
        QCOMPARE(router().path(), QStringLiteral("/item/") + m_film);
        const quint16 port = m_server->http().port();
        m_server->http().stop();
        key(Qt::Key_Home);
        pressPlay();
        if (QTest::currentTestFailed())
            return;
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 6000, 60000);
        QVERIFY(manager().currentResolution() && manager().currentResolution()->isLocalFile);
        shot(QStringLiteral("local-playback"));
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(row(m_film)->playbackPositionTicks > 50'000'000LL && !row(m_film)->progressSynced, 20000);

        // The stop's position is in the row once the outbox has nothing left.
        QTRY_VERIFY_WITH_TIMEOUT(manager().reportOutbox().pendingCount() == 0 && !manager().reportOutbox().sending(), 20000);
        const qint64 watched = row(m_film)->playbackPositionTicks;
        const int stopsBefore = int(m_server->playbackReports().size());
        QVERIFY(m_server->http().listen(port));
        if (const auto connectivity = m_app->registry().maybeGet<ConnectivityService>())
            awaitTask(connectivity->probe());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QList<FakePlaybackReport> &reports = m_server->playbackReports();
                for (qsizetype i = stopsBefore; i < reports.size(); ++i) {
                    if (reports[i].kind == u"stopped" && reports[i].body.contains(m_film.toUtf8()))
                        return true;
                }
                return false;
            }(),
            60000);
        // One stop, at the position watched offline, once the replay ended.
        QTRY_VERIFY_WITH_TIMEOUT(row(m_film)->progressSynced, 20000);
        QList<nlohmann::json> stops;
        const QList<FakePlaybackReport> &reports = m_server->playbackReports();
        for (qsizetype i = stopsBefore; i < reports.size(); ++i)
            if (reports[i].kind == u"stopped")
                stops.append(nlohmann::json::parse(reports[i].body.toStdString()));
        QCOMPARE(stops.size(), 1);
        QCOMPARE(QString::fromStdString(stops[0].value("ItemId", "")), m_film);
        QCOMPARE(stops[0].value("PositionTicks", qint64(-1)), watched);
    }

    // The server stops answering (it takes the connection and says nothing,
    // or it refuses it) while the application still counts it as there: Play
    // on the film's row in Downloads plays the file through libmpv at once,
    // the start checks the server, so the offline banner shows within
    // seconds, and the application is online again once the server answers
    // a check.
    void playsFromDownloadsWhileTheServerIsSilent_data()
    {
        QTest::addColumn<bool>("refusing");
        QTest::newRow("never answers") << false;
        QTest::newRow("refuses") << true;
    }
    void playsFromDownloadsWhileTheServerIsSilent()
    {
        QFETCH(bool, refusing);
        if (tv())
            QSKIP("a TV's chrome has no downloads, and its layout never goes offline");
        const std::shared_ptr<ConnectivityService> connectivity = m_app->registry().get<ConnectivityService>();
        QTRY_VERIFY_WITH_TIMEOUT(manager().reportOutbox().pendingCount() == 0, 30000);
        awaitTask(connectivity->probe());
        QVERIFY(connectivity->isServerUsable());
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);

        const quint16 port = m_server->http().port();
        // Every request held unanswered while `silent` says so.
        const auto silent = std::make_shared<bool>(!refusing);
        const std::shared_ptr<FakeHold> silence =
            m_server->http().holdWhen({}, QStringLiteral(".*"), [silent](const FakeRequest &) { return *silent; });
        if (refusing)
            m_server->http().stop();
        // A check below that fails still leaves the cases after it a server
        // that answers.
        auto answerAgain = qScopeGuard([this, silent, port] {
            *silent = false;
            m_server->http().stop();
            (void)m_server->http().listen(port);
        });
        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("downloads"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("savedMediaRow_0"))),
                                 10000);
        // The phone's row has no play button: its body plays.
        const QString press = m_layout == u"phone" ? QStringLiteral("savedMediaRowBody") : QStringLiteral("savedMediaRowPlay");
        QQuickItem *button = findVisibleNamedItem(row, press);
        QVERIFY(button);
        button->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), press, 5000);
        QElapsedTimer pressed;
        pressed.start();
        key(Qt::Key_Return);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 0, 10000);
        QVERIFY2(pressed.elapsed() < 10000, qPrintable(QString::number(pressed.elapsed())));
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        QVERIFY(manager().currentResolution() && manager().currentResolution()->isLocalFile);
        QCOMPARE(manager().currentItem()->id(), m_film);

        // The local start asked whether the server is there: the banner
        // says it is not within seconds, not once a report timed out.
        QQuickItem *banner = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((banner = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("offlineBanner"))),
                                 30000);
        qInfo("the banner showed %lld ms after the press", pressed.elapsed());
        QVERIFY2(pressed.elapsed() <= kQuietBannerMs, qPrintable(QString::number(pressed.elapsed())));
        QVERIFY(!connectivity->isServerUsable());
        // It has faded in over the film.
        QTRY_VERIFY_WITH_TIMEOUT(banner->opacity() > 0.99, 5000);
        shot(refusing ? QStringLiteral("offline-refused") : QStringLiteral("offline-silent"));
        // The player has the keys (the panel that led to it gave them up).
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(!manager().currentItem(), 20000);

        // The server answers again: a check finds it.
        answerAgain.dismiss();
        if (*silent) {
            *silent = false;
            m_server->http().stop(); // the held connections go
        }
        QVERIFY(m_server->http().listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(connectivity->isServerUsable(), 60000);
    }

    // After a play from the downloads panel, a play link closes the exit
    // prompt it comes over: the player has the keys and the pointer (the
    // panel and the prompt leave nothing above it), and Escape leaves.
    void playLinkOverTheExitPromptAfterADownloadsPlay()
    {
        if (tv())
            QSKIP("a TV's chrome has no downloads");
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        AppDialogs &dialogs = m_app->registry().get<ChromeSystem>()->dialogs();
        for (int i = 0; i < 4 && !dialogs.exitConfirmationOpen(); ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return dialogs.exitConfirmationOpen(); }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ExitDialogCancel"), 10000);
        m_app->openLink(QStringLiteral("tarvotv://play?id=%1&serverId=%2").arg(m_film, m_server->serverId()));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.exitConfirmationOpen(), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 0, 30000);
        const auto keysInPlayer = [this] {
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == QLatin1String("videoPlayerScreen"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(keysInPlayer(), qPrintable(focusedName()), 10000);
        // A click reaches the player: on the picture it shows the controls,
        // on the play button it pauses.
        QQuickItem *playPause = nullptr;
        for (int i = 0; i < 3 && !playPause; ++i) {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                              QPoint(m_window->width() / 4, m_window->height() * 2 / 5));
            (void)QTest::qWaitFor([&] {
                return (playPause = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("playPauseButton")));
            }, 3000);
        }
        QVERIFY(playPause);
        QVERIFY(tapWhenStill(m_window, playPause));
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
    }

    // The download folder changed, as the download page's confirmed change
    // does, and the application started again over the same files: the film
    // saved in the earlier folder still plays from its file there, and its
    // artwork still shows in the saved media.
    void theEarlierFolderAfterARestart()
    {
        const std::optional<DownloadedItem> saved = row(m_film);
        QVERIFY(saved && saved->localFilePath && saved->posterPath);
        const auto storage = m_app->registry().get<StoragePathService>();
        const QString earlier = *storage->cachedRoot();
        QVERIFY2(saved->posterPath->startsWith(earlier), qPrintable(*saved->posterPath));
        QVERIFY(QFileInfo::exists(*saved->posterPath));
        const QString later = QFileInfo(m_dir.filePath(QStringLiteral("later-downloads"))).absoluteFilePath();
        QVERIFY(QDir().mkpath(later));
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::customDownloadPath, later));
        storage->clearCachedRoot();
        m_app->shutdown();
        m_app.reset();
        m_window = nullptr;

        // The second run's user picker puts the user signed in last first.
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        m_window->resize(playerWindowSize(m_layout));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("userCard_0"), 20000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 30000);
        const QString root = awaitTask(m_app->registry().get<StoragePathService>()->getOfflineRoot());
        QVERIFY2(!root.startsWith(earlier), qPrintable(root));
        openPage(m_film);
        pressPlay();
        if (QTest::currentTestFailed())
            return;
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 2000, 60000);
        QVERIFY(manager().currentResolution() && manager().currentResolution()->isLocalFile);
        QCOMPARE(QUrl::fromUserInput(manager().currentResolution()->streamUrl).toLocalFile(), *saved->localFilePath);
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QVERIFY(router().path() != u"/player/video");

        // The saved media list draws the poster from the earlier folder.
        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("downloads"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("downloadsHome")), 10000);
        const QUrl poster = QUrl::fromLocalFile(*saved->posterPath);
        const auto posterShown = [&] {
            QQuickItem *home = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("downloadsHome"));
            QList<QQuickItem *> pending{home};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                if (!item)
                    continue;
                const QVariant source = item->property("source");
                if (source.isValid() && QUrl::fromUserInput(source.toString()) == poster
                    && item->property("status").toInt() == 1)
                    return true;
                pending += item->childItems();
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(posterShown(), 20000);
        shot(QStringLiteral("earlier-folder"));
    }
};

TARVO_TEST_MAIN(TestDownloadPlayApp)
#include "test_download_play_app.moc"
