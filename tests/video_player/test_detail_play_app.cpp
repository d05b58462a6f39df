// Playback started from a detail page in the whole application as main
// composes it, against the loopback fake server streaming ffmpeg clips, by
// keys only: a film's Play opens "/player/video", the clip plays through
// libmpv under Xvfb and Back returns to the page; a partly watched series'
// Resume starts its episode in progress at its saved position; a start whose
// queue cannot be built closes the player and tells why on the page; the row
// keeps what does not fit behind its more control; a link with autoPlay
// starts once; Retry after a failed start resumes where it would have; a
// Dolby Vision film whose direct play cannot be decoded asks
// above the player whether to retry as a transcode, also after its intro.
//
// With TARVO_E2E_SHOTS=<folder> the row is saved in each state, and with
// TARVO_E2E_LAYOUT=tv|desktop (default desktop) the application starts in
// that layout.
#include "di/adapters/media_widget_services.h"
#include "app/tarvo_application.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/startup_fallback_prompt.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "server_core/media_server_client.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class TestDetailPlayApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_film;      // unplayed, with a clip
    QString m_series;    // partly watched
    QString m_resumed;   // its episode in progress, with a clip
    QString m_dolbyVision; // a film whose direct play cannot be decoded
    QString m_retried;   // 30 s into its 400 s, with a clip of a minute
    QString m_media;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { pressKey(m_window, k); }
    void shot(const QString &name)
    {
        // The page's push has ended.
        (void)QTest::qWaitFor([this] {
            RoutePage *page = router().currentPage();
            QQuickItem *item = page ? page->item() : nullptr;
            return item && qFuzzyIsNull(item->mapToScene(QPointF()).x());
        }, 3000);
        saveShot(m_window, m_layout, QStringLiteral("row-") + name);
    }
    SnackBarQueue *snackBars()
    {
        QQmlEngine *engine = qmlEngine(m_window->contentItem());
        const int id = qmlTypeId("TarvoTV", 1, 0, "SnackBarQueue");
        return engine && id >= 0 ? engine->singletonInstance<SnackBarQueue *>(id) : nullptr;
    }
    StartupFallbackPrompt *fallbackPrompt()
    {
        QQmlEngine *engine = qmlEngine(m_window->contentItem());
        const int id = qmlTypeId("TarvoTV", 1, 0, "StartupFallbackPrompt");
        return engine && id >= 0 ? engine->singletonInstance<StartupFallbackPrompt *>(id) : nullptr;
    }
    // The direct (static) stream requests of an item so far.
    int directReads(const QString &itemId)
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.path.endsWith(QStringLiteral("/Videos/%1/stream").arg(itemId))
                 && r.queryValue(QStringLiteral("Static")) == QStringLiteral("true");
        return n;
    }
    QObject *rowModel()
    {
        QQuickItem *row = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailActions"));
        return row ? row->property("rowModel").value<QObject *>() : nullptr;
    }
    QStringList rowLabels(const char *list)
    {
        QStringList out;
        QObject *model = rowModel();
        auto *rows = model ? qobject_cast<QAbstractItemModel *>(model->property(list).value<QObject *>()) : nullptr;
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            out << rows->data(rows->index(i, 0), rows->roleNames().key("label")).toString();
        return out;
    }
    int itemReads(const QString &itemId)
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "GET" && r.path.endsWith(QStringLiteral("/Items/") + itemId) ? 1 : 0;
        return n;
    }
    // The primary button of the page on top has the focus (not the one of a
    // page below it).
    bool primaryFocused() { return topPagePrimaryFocused(*m_app, m_window); }
    void openPage(const QString &itemId) { QVERIFY(openItemPage(*m_app, m_window, itemId)); }
    // Back until the player has closed (the TV layout may first show its
    // controls).
    void leavePlayer(const QString &itemId, bool focusBack = true)
    {
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        if (focusBack)
            QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());

        // The first unplayed film without a saved position; the second becomes
        // the Dolby Vision film below.
        const QStringList films = freshFilms(*m_server);
        m_film = films.value(0);
        QVERIFY(!m_film.isEmpty());
        // A series with two episodes played and the third 5 s in.
        m_series = m_server->itemIds(QStringLiteral("Series")).value(0);
        json series = m_server->storedItem(m_series);
        const int total = series.value("RecursiveItemCount", 8);
        series["UserData"]["UnplayedItemCount"] = total - 2;
        m_server->putItems(json::array({series}));
        for (const auto &item : m_server->library()["Items"]) {
            if (item.value("SeriesId", "") != m_series.toStdString() || item.value("Type", "") != "Episode")
                continue;
            if (!item["UserData"].value("Played", false)) {
                json episode = item;
                episode["UserData"]["PlaybackPositionTicks"] = 50'000'000LL;
                m_resumed = QString::fromStdString(item.value("Id", ""));
                m_server->putItems(json::array({episode}));
                break;
            }
        }
        QVERIFY(!m_resumed.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_film + QStringLiteral(".mp4"), 640, 360, 20));
        // Another unplayed film, its video stream Dolby Vision.
        m_dolbyVision = films.value(1);
        QVERIFY(!m_dolbyVision.isEmpty());
        json dolbyVision = m_server->storedItem(m_dolbyVision);
        for (json &source : dolbyVision["MediaSources"]) {
            for (json &stream : source["MediaStreams"]) {
                if (stream.value("Type", "") == "Video")
                    stream.update({{"Codec", "hevc"}, {"VideoRange", "HDR"}, {"VideoRangeType", "DOVI"}, {"DvProfile", 7}});
            }
        }
        m_server->putItems(json::array({dolbyVision}));
        m_server->playerMedia().undecodableDirectPlay.insert(m_dolbyVision);
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_dolbyVision + QStringLiteral(".mp4"), 640, 360, 20));
        m_media = media;
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_resumed + QStringLiteral(".mp4"), 640, 360, 20));
        m_retried = films.value(2);
        QVERIFY(!m_retried.isEmpty());
        json retried = m_server->storedItem(m_retried);
        retried["RunTimeTicks"] = 400 * 10'000'000LL;
        retried["UserData"]["PlaybackPositionTicks"] = 30 * 10'000'000LL;
        m_server->putItems(json::array({retried}));
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_retried + QStringLiteral(".mp4"), 640, 360, 60));

        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        if (m_layout == u"tv")
            QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QStringLiteral("LockedFocusRow")), 20000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Play on an unplayed film: the player opens at once, the clip plays from
    // its start, Back returns to the page.
    void playsAFilm()
    {
        openPage(m_film);
        QCOMPARE(rowLabels("firstRow").value(0), QStringLiteral("Play"));
        shot(QStringLiteral("unplayed"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        QCOMPARE(manager().currentItem()->id(), m_film);
        QVERIFY(player.positionMs() < 10000);
        const int before = itemReads(m_film);
        const qsizetype mark = m_server->http().requests().size();
        leavePlayer(m_film);
        // The page reads its item again once the player closed.
        const auto since = [&] {
            QStringList paths;
            const QList<FakeRequest> requests = m_server->http().requests();
            for (qsizetype i = mark; i < requests.size(); ++i)
                paths.append(QString::fromLatin1(requests[i].method) + QLatin1Char(' ') + requests[i].path);
            return paths.join(QStringLiteral(", "));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(itemReads(m_film) > before, qPrintable(since()), 20000);
        // The stop report has reached the server before the next case sets
        // the film's saved position there (a late one would overwrite it).
        QTRY_VERIFY2_WITH_TIMEOUT(since().contains(QStringLiteral("POST /Sessions/Playing/Stopped")), qPrintable(since()),
                                  20000);
    }

    // A film with a saved position offers Resume from it and Restart.
    void inProgressRow()
    {
        json film = m_server->storedItem(m_film);
        film["UserData"]["PlaybackPositionTicks"] = 65 * 600'000'000LL;
        m_server->putItems(json::array({film}));
        router().pop();
        openPage(m_film);
        QTRY_COMPARE_WITH_TIMEOUT(rowLabels("firstRow").value(0), QStringLiteral("Resume from 1h 5m"), 20000);
        QVERIFY(rowLabels("firstRow").contains(QStringLiteral("Restart")));
        shot(QStringLiteral("in-progress"));
    }

    // Resume on the partly watched series starts its episode in progress at
    // its saved position.
    void resumesASeries()
    {
        openPage(m_series);
        QTRY_COMPARE_WITH_TIMEOUT(rowLabels("firstRow").value(0), QStringLiteral("Resume"), 20000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 4000, 30000);
        QCOMPARE(manager().currentItem()->id(), m_resumed);
        QVERIFY(manager().queue().items().size() >= 2);
        leavePlayer(m_series);
    }

    // Resume from an episode card's menu starts the episode at its saved
    // position; Play from the film's card starts the film.
    void playsFromTheItemMenu()
    {
        ItemContextActionRunner *runner = m_app->contextActions();
        QVERIFY(runner);
        ContextMenuItem episode;
        episode.id = m_resumed;
        episode.serverId = m_server->serverId();
        episode.type = QStringLiteral("Episode");
        episode.inProgress = true;
        runner->run(ContextActionKind::Play, episode);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 4000, 30000);
        QCOMPARE(manager().currentItem()->id(), m_resumed);
        // A start from a menu leaves the page's focus to the page.
        leavePlayer(m_series, false);

        ContextMenuItem film;
        film.id = m_film;
        film.serverId = m_server->serverId();
        film.type = QStringLiteral("Movie");
        runner->run(ContextActionKind::Play, film);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        QCOMPARE(manager().currentItem()->id(), m_film);
        QVERIFY(player.positionMs() < 10000);
        leavePlayer(m_series, false);
    }

    // A series whose episode list fails: the player closes again and the
    // page tells the failure; nothing plays.
    void failedStartIsTold()
    {
        SnackBarQueue *bars = snackBars();
        QVERIFY(bars);
        router().pop();
        openPage(m_series);
        m_server->http().addFault("GET", QStringLiteral("/Shows/%1/Episodes").arg(m_series),
                                  FakeResponse::text("Internal error", 500));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(bars->showing(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_series, 10000);
        QVERIFY(!bars->text().isEmpty());
        QVERIFY(!manager().state().isPlaying());
        // The focus is back on the button that was pressed.
        QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 10000);
        shot(QStringLiteral("failed-start"));
        m_server->http().clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!bars->showing(), 20000);
    }

    // Resume on a film whose stream fails: the player says so and the
    // failed start writes no position; Retry resumes where the failed start
    // would have, and the film keeps its place (Resume on its page again).
    void retriedStartResumes()
    {
        const qint64 saved = 30 * 10'000'000LL;
        QString user;
        for (const FakeRequest &r : m_server->http().requests())
            if (const QString u = m_server->userForToken(FakeMediaServer::tokenOfRequest(r)); !u.isEmpty())
                user = u;
        QVERIFY(!user.isEmpty());
        const auto savedTicks = [&] { return m_server->userData(user, m_retried).value("PlaybackPositionTicks", qint64(-1)); };
        const auto reportsOf = [&] {
            int n = 0;
            for (const FakePlaybackReport &r : m_server->playbackReports())
                n += r.body.contains(m_retried.toUtf8());
            return n;
        };
        router().pop();
        openPage(m_retried);
        QTRY_VERIFY_WITH_TIMEOUT(rowLabels("firstRow").value(0).startsWith(QLatin1String("Resume")), 20000);
        m_server->http().addFault("GET", QStringLiteral("^/Videos/%1/").arg(m_retried), FakeResponse::text("Not found", 404));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(manager().bringupState().phase, PlaybackBringupPhase::failed, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("startRetryButton"), 10000);
        QCOMPARE(reportsOf(), 0);
        QCOMPARE(savedTicks(), saved);

        m_server->http().clearFaults();
        key(Qt::Key_Return);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 0, 30000);
        QVERIFY2(player.positionMs() >= 29000 && player.positionMs() < 40000, qPrintable(QString::number(player.positionMs())));
        QCOMPARE(manager().currentItem()->id(), m_retried);
        // The server heard the start at the saved position.
        const auto startedAt = [&]() -> qint64 {
            for (const FakePlaybackReport &r : m_server->playbackReports())
                if (r.kind == QLatin1String("start") && r.body.contains(m_retried.toUtf8()))
                    return json::parse(r.body.toStdString()).value("PositionTicks", qint64(-1));
            return -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(startedAt(), saved, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > 31000, 20000);
        leavePlayer(m_retried);
        QTRY_VERIFY_WITH_TIMEOUT(savedTicks() > saved, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(rowLabels("firstRow").value(0).startsWith(QLatin1String("Resume")), 20000);
    }

    // A link with autoPlay=true opens the page and plays at once; the page
    // loses the flag, so coming back to it starts nothing. The start clears
    // a bitrate cap an earlier start left.
    void autoPlayStartsOnce()
    {
        json film = m_server->storedItem(m_film);
        film["UserData"]["PlaybackPositionTicks"] = 0;
        film["UserData"]["Played"] = false;
        m_server->putItems(json::array({film}));
        router().pop();
        manager().setBitrateCap(4.0);
        Destinations::ItemOptions options;
        options.serverId = m_server->serverId();
        options.autoPlay = true;
        router().push(Destinations::item(m_film, options));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        QCOMPARE(manager().currentItem()->id(), m_film);
        QVERIFY(!manager().bitrateMbps());
        leavePlayer(m_film);
        QVERIFY(!router().location().contains(QStringLiteral("autoPlay")));
        QVERIFY(router().location().contains(QStringLiteral("serverId=")));
        QVERIFY(!manager().state().isPlaying());
        QCOMPARE(router().path(), QStringLiteral("/item/") + m_film);
    }

    // A play link handed to the running instance starts the film every time:
    // from another page, from the film's own page already open (the link only
    // updates that page), and while the film plays (the player is replaced).
    void playLinkStartsEveryTime()
    {
        const QString link = QStringLiteral("tarvotv://play?id=%1&serverId=%2").arg(m_film, m_server->serverId());
        PlayerState &player = manager().state();
        const auto playsTheFilm = [&] {
            return QTest::qWaitFor([&] { return router().path() == u"/player/video"; }, 20000)
                && QTest::qWaitFor([&] {
                       return player.isPlaying() && player.positionMs() > 500 && manager().currentItem()
                           && manager().currentItem()->id() == m_film;
                   }, 30000);
        };
        router().pop();
        openPage(m_series);
        m_app->openLink(link);
        QVERIFY(playsTheFilm());
        leavePlayer(m_film);

        m_app->openLink(link);
        QVERIFY(playsTheFilm());

        // Once more while it plays: the start that follows is not stopped by
        // the player it replaced.
        const int starts = int(m_server->playbackReports().size());
        m_app->openLink(link);
        QTRY_VERIFY_WITH_TIMEOUT(int(m_server->playbackReports().size()) > starts + 1, 20000);
        QVERIFY(playsTheFilm());
        QVERIFY(QTest::qWaitFor([&] { return player.positionMs() > 1500; }, 30000));
        QVERIFY(player.isPlaying());
        leavePlayer(m_film);
    }

    // Play on the Dolby Vision film: its direct play fails and the player
    // asks above itself; Enter on the focused Retry plays a transcode in the
    // open player.
    void dolbyVisionRetriesAsTranscode()
    {
        StartupFallbackPrompt *prompt = fallbackPrompt();
        QVERIFY(prompt);
        router().pop();
        openPage(m_dolbyVision);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isOpen(), 30000);
        QCOMPARE(directReads(m_dolbyVision) > 0, true);
        QTRY_COMPARE(focusedName(), QStringLiteral("startupFallbackRetry"));
        shot(QStringLiteral("dolby-vision-prompt"));
        key(Qt::Key_Return);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        QCOMPARE(manager().currentItem()->id(), m_dolbyVision);
        QCOMPARE(manager().bringupState().playMethod, QStringLiteral("transcode"));
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        leavePlayer(m_dolbyVision);
    }

    // The same film after a cinema intro: the intro plays first, then the
    // film's failed direct start asks; Back gives the start up, the player
    // closes without a message and nothing plays.
    void dolbyVisionAfterIntroGivesUp()
    {
        const QString intro = QStringLiteral("intro-dv");
        json introItem = {{"Id", intro.toStdString()},   {"Name", "Coming soon"}, {"Type", "Trailer"},
                          {"MediaType", "Video"},        {"RunTimeTicks", 20'000'000},
                          {"MediaSources", json::array({{{"Id", intro.toStdString()}, {"Container", "mp4"},
                                                         {"SupportsDirectPlay", true}, {"SupportsDirectStream", true},
                                                         {"SupportsTranscoding", true},
                                                         {"MediaStreams", json::array({{{"Index", 0}, {"Type", "Video"},
                                                                                        {"Codec", "h264"}}})}}})}};
        m_server->putItems(json::array({introItem}));
        m_server->detail().intros[m_dolbyVision] = json::array({introItem});
        QVERIFY(makeVideoClip(m_media + QLatin1Char('/') + intro + QStringLiteral(".mp4"), 320, 180, 2));
        StartupFallbackPrompt *prompt = fallbackPrompt();
        SnackBarQueue *bars = snackBars();
        QVERIFY(prompt && bars);
        QTRY_VERIFY_WITH_TIMEOUT(!bars->showing(), 20000);
        router().pop();
        openPage(m_dolbyVision);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().currentItem() && manager().currentItem()->id() == intro, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isOpen(), 40000);
        QCOMPARE(manager().currentItem()->id(), m_dolbyVision);
        QTRY_COMPARE(focusedName(), QStringLiteral("startupFallbackRetry"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_dolbyVision, 20000);
        QVERIFY(!prompt->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 30000);
        QVERIFY(!manager().state().isPlaying());
        QVERIFY(manager().bringupState().cancelled);
        QVERIFY(!bars->showing());
        m_server->detail().intros.erase(m_dolbyVision);
    }

    // With one extra button allowed, the rest waits behind More; Right leads
    // to it, Enter opens it and Down reaches the last entry behind it.
    void overflowOpens()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::detailButtonsMaxVisible, qint64(1)));
        router().pop();
        openPage(m_film);
        QTRY_COMPARE_WITH_TIMEOUT(rowLabels("firstRow").size(), 1, 10000);
        const QStringList behind = rowLabels("overflow");
        QVERIFY(behind.size() >= 2);
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailMoreButton"));
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        QTRY_VERIFY(focusedName().startsWith(QStringLiteral("detailAction_")));
        shot(QStringLiteral("overflow-open"));
        // Watched, pressed from behind More, lights the button.
        for (int i = 0; i < 6 && focusedName() != u"detailAction_watched"; ++i)
            key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_watched"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rowLabels("overflow").contains(QStringLiteral("Watched")), 10000);
        // Restart left with the saved position; the focus stays on Watched,
        // and the button itself shows the new state.
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_watched"));
        QQuickItem *watched = m_window->activeFocusItem();
        QTRY_COMPARE(watched->property("label").toString(), QStringLiteral("Watched"));
        QVERIFY(watched->property("lit").toBool());
        shot(QStringLiteral("watched"));
        awaitTask(preferences->set(PreferenceDeclarations::detailButtonsMaxVisible, qint64(0)));
    }

    // A walk over the server's records: two episodes of an unwatched series
    // played to their ends from their pages; back on the series' page, Play
    // starts the third, since the series' record now counts two played.
    void aSeriesGoesOnAfterTwoPlayedEpisodes()
    {
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(1);
        QVERIFY(!series.isEmpty() && series != m_series);
        QList<json> episodes;
        for (const auto &item : m_server->library()["Items"])
            if (item.value("SeriesId", "") == series.toStdString() && item.value("Type", "") == "Episode")
                episodes.append(item);
        std::stable_sort(episodes.begin(), episodes.end(), [](const json &a, const json &b) {
            return std::pair(a.value("ParentIndexNumber", 0), a.value("IndexNumber", 0))
                   < std::pair(b.value("ParentIndexNumber", 0), b.value("IndexNumber", 0));
        });
        QVERIFY(episodes.size() >= 3);
        // Unwatched throughout; the first three as long as their clips.
        json record = m_server->storedItem(series);
        record["UserData"]["UnplayedItemCount"] = int(episodes.size());
        record["UserData"]["Played"] = false;
        json changed = json::array({record});
        QStringList ids;
        for (qsizetype i = 0; i < episodes.size(); ++i) {
            json &episode = episodes[i];
            episode["UserData"]["Played"] = false;
            episode["UserData"]["PlaybackPositionTicks"] = 0;
            if (i < 3) {
                episode["RunTimeTicks"] = 20 * 10'000'000LL;
                ids << QString::fromStdString(episode.value("Id", ""));
                QVERIFY(makeVideoClip(m_media + QLatin1Char('/') + ids.last() + QStringLiteral(".mp4"), 640, 360, 20));
            }
            changed.push_back(episode);
        }
        m_server->putItems(changed);
        const QString user = m_app->registry().get<MediaServerClient>()->userId().value_or(QString());
        PlayerState &player = manager().state();
        for (int i = 0; i < 2; ++i) {
            openPage(ids[i]);
            QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 20000);
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && manager().currentItem()->id() == ids[i], 30000);
            awaitTask(manager().seekTo(19'000));
            QTRY_VERIFY_WITH_TIMEOUT(m_server->userData(user, ids[i]).value("Played", false), 40000);
            for (int k = 0; k < 4 && router().path() == u"/player/video"; ++k) {
                key(Qt::Key_Escape);
                (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(router().path() != u"/player/video", 10000);
            QTRY_VERIFY_WITH_TIMEOUT(manager().reportOutbox().pendingCount() == 0, 20000);
        }
        QVERIFY(!m_server->userData(user, ids[2]).value("Played", false));
        openPage(series);
        QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 20000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && manager().currentItem(), 30000);
        QCOMPARE(manager().currentItem()->id(), ids[2]);
        for (int k = 0; k < 4 && router().path() == u"/player/video"; ++k) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
    }
};

TARVO_TEST_MAIN(TestDetailPlayApp)
#include "test_detail_play_app.moc"
