// What the server hears of a play, in the whole application as main
// composes it against the loopback fake server streaming an ffmpeg clip:
// - a resume point past the end of the file plays the film from its
//   beginning, and the positions reported lie inside the file;
// - the server refuses the session's token while a film plays: the user is
//   signed out, the stop report is not tried again through the closed
//   client, and it reaches the server as soon as the user signs in again;
// - the server takes no report while a film plays and the application
//   leaves: the start report kept at the exit reaches the server when the
//   next run (the application started again over the same files) signs the
//   same user in, before the stop the offline sync sends.
#include "app/tarvo_application.h"
#include "auth/repositories/session_repository.h"
#include "platform/app_exit.h"
#include "playback_core/playback_manager.h"
#include "playback_core/playback_reports.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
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

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The reports of a kind ("start", "progress", "stopped") the server took for
// the item, in order.
QList<FakePlaybackReport> reportsOf(const FakeMediaServer &server, const QString &kind, const QString &itemId)
{
    QList<FakePlaybackReport> out;
    for (const FakePlaybackReport &r : server.playbackReports())
        if (r.kind == kind && r.body.contains(itemId.toUtf8()))
            out << r;
    return out;
}

qint64 positionTicksOf(const FakePlaybackReport &report)
{
    return nlohmann::json::parse(report.body.toStdString()).value("PositionTicks", qint64(-1));
}

// The index of the first report of a kind for the item in the server's log, or -1.
qsizetype firstReportAt(const FakeMediaServer &server, const QString &kind, const QString &itemId)
{
    const QList<FakePlaybackReport> &all = server.playbackReports();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].kind == kind && all[i].body.contains(itemId.toUtf8()))
            return i;
    return -1;
}

void playBySocket(FakeSocketEndpoint &socket, const QString &id, qint64 startTicks = 0)
{
    nlohmann::json message{{"MessageType", "Play"},
                           {"Data", {{"ItemIds", {id.toStdString()}}, {"PlayCommand", "PlayNow"}}}};
    if (startTicks > 0)
        message["Data"]["StartPositionTicks"] = startTicks;
    socket.broadcast(QString::fromStdString(message.dump()));
}

} // namespace

class TestPlayReportsApp : public QObject {
    Q_OBJECT

    // Starts the application at home over the server and plays the film until
    // it is a second in; the window, else null.
    QQuickWindow *playing(std::unique_ptr<TarvoApplication> &app, const QTemporaryDir &dir, FakeMediaServer &server,
                          FakeSocketEndpoint &socket, const QString &film)
    {
        app = makePlayerApplication(dir, QStringLiteral("desktop"), server.origin());
        QQuickWindow *window = openPlayerAppAtHome(*app, QStringLiteral("desktop"), socket);
        if (!window)
            return nullptr;
        playBySocket(socket, film);
        PlaybackManager &manager = *app->registry().get<PlaybackManager>();
        const bool up = QTest::qWaitFor(
            [&] {
                return app->navigation().router().path() == QLatin1String("/player/video") && manager.state().isPlaying()
                       && manager.state().positionMs() > 1000;
            },
            40000);
        return up ? window : nullptr;
    }

private slots:
    void init() { AppExit::resetForTesting(); }
    void cleanup() { AppExit::resetForTesting(); }

    void resumePastTheEndPlaysFromTheStart()
    {
        QTemporaryDir dir;
        std::unique_ptr<FakeMediaServer> server;
        std::unique_ptr<FakeSocketEndpoint> socket;
        const QString media = startPlayerServer(dir, server, socket);
        QVERIFY(!media.isEmpty());
        const QString film = freshFilms(*server).value(2);
        QVERIFY(!film.isEmpty());
        constexpr qint64 clipMs = 20000;
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, int(clipMs / 1000)));
        std::unique_ptr<TarvoApplication> app = makePlayerApplication(dir, QStringLiteral("desktop"), server->origin());
        QQuickWindow *window = openPlayerAppAtHome(*app, QStringLiteral("desktop"), *socket);
        QVERIFY(window);
        PlaybackManager &manager = *app->registry().get<PlaybackManager>();
        // Resumed a minute in: past the 20 s file, well inside the runtime
        // the server gives.
        playBySocket(*socket, film, 60 * qint64(10'000'000));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigation().router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(manager.state().isPlaying() && manager.state().positionMs() > 0, 40000);
        QVERIFY2(manager.state().positionMs() < clipMs / 2, qPrintable(QString::number(manager.state().positionMs())));
        QCOMPARE(manager.bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(manager.currentItem()->id(), film);
        // It plays on from there, and what the server hears lies inside the file.
        QTRY_VERIFY_WITH_TIMEOUT(!reportsOf(*server, QStringLiteral("progress"), film).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(manager.state().positionMs() > 3000, 20000);
        QVERIFY(manager.state().isPlaying());
        for (const FakePlaybackReport &report : reportsOf(*server, QStringLiteral("start"), film)
                                                    + reportsOf(*server, QStringLiteral("progress"), film))
            QVERIFY2(positionTicksOf(report) < clipMs * 10000, report.body.constData());
        AppRouter &router = app->navigation().router();
        for (int i = 0; i < 4 && router.path() == u"/player/video"; ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router.path() != u"/player/video"; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*server, QStringLiteral("stopped"), film).size(), 1, 20000);
        const qint64 stopped = positionTicksOf(reportsOf(*server, QStringLiteral("stopped"), film).first());
        QVERIFY2(stopped > 0 && stopped < clipMs * 10000, qPrintable(QString::number(stopped)));
        app->shutdown();
    }

    void stopGoesWithTheNewSignIn()
    {
        QTemporaryDir dir;
        std::unique_ptr<FakeMediaServer> server;
        std::unique_ptr<FakeSocketEndpoint> socket;
        const QString media = startPlayerServer(dir, server, socket);
        QVERIFY(!media.isEmpty());
        const QString film = freshFilms(*server).value(0);
        QVERIFY(!film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, 30));
        std::unique_ptr<TarvoApplication> app;
        QQuickWindow *window = playing(app, dir, *server, *socket, film);
        QVERIFY(window);
        AppRouter &router = app->navigation().router();
        PlaybackManager &manager = *app->registry().get<PlaybackManager>();
        const auto sessions = app->registry().get<SessionRepository>();

        // The server forgets its sessions: the next progress report is
        // refused, and the application signs the user out.
        const qint64 played = manager.state().positionMs();
        server->revokeTokens();
        QTRY_VERIFY_WITH_TIMEOUT(router.path().startsWith(QLatin1String("/login")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!sessions->hasSession(), 20000);
        // The player left with the session; its stop waits for the sign-in
        // and is not tried again meanwhile.
        PlaybackReportOutbox &outbox = manager.reportOutbox();
        QTRY_VERIFY_WITH_TIMEOUT(outbox.waitingCount() >= 1, 20000);
        QCOMPARE(reportsOf(*server, QStringLiteral("stopped"), film).size(), 0);
        // Leaving now would not wait for it: nothing is left that can go.
        QTRY_VERIFY(!outbox.sending());
        QElapsedTimer flushing;
        flushing.start();
        QVERIFY(!awaitTask(outbox.flush(PlaybackManager::kExitReportLimitMs)));
        QVERIFY2(flushing.elapsed() < PlaybackManager::kExitReportLimitMs / 2,
                 qPrintable(QStringLiteral("the flush took %1 ms").arg(flushing.elapsed())));

        // The guest signs in again on the sign-in page (the name is filled in).
        // The page opens on Quick Connect: Right to the password form, Enter, and Down to Sign In.
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("quickConnectToggle"), 20000);
        QVERIFY(pressUntilFocused(window, Qt::Key_Right, QStringLiteral("passwordToggle")));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(pressUntilFocused(window, Qt::Key_Down, QStringLiteral("signInButton")));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sessions->hasSession(), 20000);
        QElapsedTimer sinceSignIn;
        sinceSignIn.start();
        QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*server, QStringLiteral("stopped"), film).size(), 1, 5000);
        QVERIFY(sinceSignIn.elapsed() <= 5000);
        const FakePlaybackReport stop = reportsOf(*server, QStringLiteral("stopped"), film).first();
        QCOMPARE(server->userName(stop.userId), QStringLiteral("guest"));
        QVERIFY2(positionTicksOf(stop) >= played * 10000,
                 qPrintable(QStringLiteral("stopped at %1 ticks, played %2 ms").arg(positionTicksOf(stop)).arg(played)));
        QTRY_COMPARE(outbox.pendingCount(), 0);
        app->shutdown();
    }

    void startKeptAcrossARestart()
    {
        QTemporaryDir dir;
        std::unique_ptr<FakeMediaServer> server;
        std::unique_ptr<FakeSocketEndpoint> socket;
        const QString media = startPlayerServer(dir, server, socket);
        QVERIFY(!media.isEmpty());
        const QString film = freshFilms(*server).value(1);
        QVERIFY(!film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, 30));
        // The server takes no report during the first run.
        server->http().addFault("POST", QStringLiteral("^/Sessions/Playing"), FakeResponse::text("busy", 503));
        std::unique_ptr<TarvoApplication> app;
        QQuickWindow *window = playing(app, dir, *server, *socket, film);
        QVERIFY(window);
        const auto startsAsked = [&] {
            int n = 0;
            for (const FakeRequest &r : server->http().requests())
                n += r.path == u"/Sessions/Playing";
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(startsAsked() > 0, 20000);
        // The application leaves as its window's close does.
        awaitTask(AppExit::prepareForExit());
        app->shutdown();
        app.reset();
        QVERIFY(server->playbackReports().isEmpty());

        // The next run, over the same files, with the server back.
        server->http().clearFaults();
        AppExit::resetForTesting();
        // Its user picker puts the user signed in last first.
        app = makePlayerApplication(dir, QStringLiteral("desktop"), server->origin());
        window = startApplicationWindow(*app);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("userCard_0"), 20000);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigation().router().path(), QStringLiteral("/home"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*server, QStringLiteral("start"), film).size(), 1, 20000);
        const FakePlaybackReport start = reportsOf(*server, QStringLiteral("start"), film).first();
        QCOMPARE(server->userName(start.userId), QStringLiteral("guest"));
        QCOMPARE(positionTicksOf(start), qint64(0));
        // The stop the first run's row keeps follows it, not before.
        QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*server, QStringLiteral("stopped"), film).size(), 1, 20000);
        QVERIFY(firstReportAt(*server, QStringLiteral("start"), film) < firstReportAt(*server, QStringLiteral("stopped"), film));
        // Handed out once: it is not sent again.
        QCOMPARE(reportsOf(*server, QStringLiteral("start"), film).size(), 1);
        app->shutdown();
    }
};

TARVO_TEST_MAIN(TestPlayReportsApp)
#include "test_play_reports_app.moc"
