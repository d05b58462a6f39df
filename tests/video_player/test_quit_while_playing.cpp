// Leaving the real application while a film plays: the window's own close
// (as the window manager sends it), the exit dialog pressed by keys and
// SIGTERM. Each run is a child process of this test running the
// application's own main against a loopback fake server of this process: it
// signs the guest in by keys, opens a film's page, plays it with Enter and,
// once the clip is a few seconds in, quits. The server's log must hold the
// stop report with the position reached, arriving within three seconds of the
// quit, and after SIGTERM with the stop answered at once the process is gone
// within half a second; a server that holds its answer keeps the exit waiting
// no longer than that limit.
#include "app/application_main.h"
#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"

#include "../app/application_start.h"
#include "app_child_run.h"
#include "player_app_start.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The wall clock both processes read: the child stamps its quit with it, so
// that the order of the quit and the stop does not depend on which of the
// two channels (its output, the server's socket) the test reads first.
qint64 wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Opens the exit dialog over the player and presses its Exit by keys: the
// dialog takes the focus from the player (Cancel first, Exit to its right).
// A dialog that never takes it ends the run.
void exitByDialog(TarvoApplication &application)
{
    QQuickWindow *window = application.rootWindow();
    application.registry().get<ChromeSystem>()->dialogs().showExitConfirmation();
    auto *press = new QTimer(&application);
    press->setInterval(20);
    auto *waited = new QElapsedTimer;
    waited->start();
    QObject::connect(press, &QTimer::destroyed, [waited] { delete waited; });
    QObject::connect(press, &QTimer::timeout, &application, [window, press, waited] {
        const QString name = focusedItemName(window);
        if (name == QLatin1String("ExitDialogCancel")) {
            QTest::keyClick(window, Qt::Key_Right);
        } else if (name == QLatin1String("ExitDialogExit")) {
            press->stop();
            QTest::keyClick(window, Qt::Key_Return);
        } else if (waited->elapsed() > 20000) {
            press->stop();
            childGiveUp("the exit dialog never took the focus; focused: " + name.toUtf8());
        }
    });
    press->start();
}

// The child, once its first frame is up: the guest signs in, the film's page
// opens, Enter plays it, and a few seconds in it quits the way asked.
void quitChildScenario(TarvoApplication &application, const QByteArray &mode, const QString &film)
{
    QQuickWindow *window = application.rootWindow();
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return childGiveUp("the window never became active");
    if (!signInGuestByKeys(window, 30000))
        return childGiveUp("no sign-in");
    AppRouter &router = application.navigation().router();
    if (!QTest::qWaitFor([&] { return router.path() == QLatin1String("/home"); }, 30000))
        return childGiveUp("home never showed");
    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return focusedItemName(window) == QLatin1String("detailPlayButton"); }, 30000))
        return childGiveUp("the page's play button never took the focus");
    QTest::keyClick(window, Qt::Key_Return);
    PlaybackManager &manager = *application.registry().get<PlaybackManager>();
    if (!QTest::qWaitFor([&] { return manager.state().isPlaying() && manager.state().positionMs() > 3000; }, 60000))
        return childGiveUp("the film never played");
    childSay("playing " + QByteArray::number(manager.state().positionMs()));
    if (mode == "term") {
        childSay("ready");
    } else if (mode == "close") {
        childSay("quitting " + QByteArray::number(wallMs()));
        // The platform window's close, the way the window manager's close button goes.
        window->close();
    } else {
        childSay("quitting " + QByteArray::number(wallMs()));
        exitByDialog(application);
    }
}

// How long the process may take to end after SIGTERM when the server takes
// the stop at once: half a second in an optimised build. An unoptimised one
// took 180-400 ms on a quiet machine and 510 ms on a loaded one, and the
// sanitizers' build runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kQuickExitMs = 3000;
#elif defined(NDEBUG)
constexpr qint64 kQuickExitMs = 500;
#else
constexpr qint64 kQuickExitMs = 1000;
#endif

qint64 ticksOf(const FakePlaybackReport &report)
{
    return nlohmann::json::parse(report.body.toStdString()).value("PositionTicks", qint64(-1));
}

} // namespace

class TestQuitWhilePlaying : public QObject {
    Q_OBJECT

private slots:
    void stopIsReportedOnQuit_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("answered");
        QTest::newRow("jellyfin, window closed") << FakeFlavour::jellyfin << QByteArray("close") << true;
        QTest::newRow("jellyfin, exit dialog") << FakeFlavour::jellyfin << QByteArray("dialog") << true;
        QTest::newRow("jellyfin, SIGTERM") << FakeFlavour::jellyfin << QByteArray("term") << true;
        QTest::newRow("emby, SIGTERM") << FakeFlavour::emby << QByteArray("term") << true;
        QTest::newRow("jellyfin, SIGTERM, answer held") << FakeFlavour::jellyfin << QByteArray("term") << false;
    }
    void stopIsReportedOnQuit()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QByteArray, mode);
        QFETCH(bool, answered);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString media = dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        FakeMediaServer server(FakeMediaServerOptions{.flavour = flavour, .mediaDir = media});
        QVERIFY(server.start());
        const QStringList films = freshFilms(server);
        const QString film = films.value(0);
        QVERIFY(!film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, 20));
        std::shared_ptr<FakeHold> hold;
        if (!answered)
            hold = server.http().hold("POST", QStringLiteral("/Sessions/Playing/Stopped$"));

        qint64 stopArrivedAt = -1;
        connect(&server.http(), &FakeHttpServer::requestReceived, this, [&] {
            const QList<FakeRequest> &requests = server.http().requests();
            if (stopArrivedAt < 0 && !requests.isEmpty() && requests.last().path.endsWith(QLatin1String("/Sessions/Playing/Stopped")))
                stopArrivedAt = wallMs();
        });

        QTemporaryDir home;
        QProcess child;
        child.setProcessEnvironment(appChildEnvironment(home));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestQuitWhilePlaying"), QStringLiteral("--child"), QString::fromLatin1(mode),
                     server.baseUrl(), film});
        QVERIFY(child.waitForStarted(10000));
        QByteArray output;
        qint64 playedMs = -1;
        qint64 quitAt = -1;
        QElapsedTimer limit;
        limit.start();
        while (child.state() != QProcess::NotRunning && limit.elapsed() < 150000) {
            (void)QTest::qWaitFor([&] { return child.bytesAvailable() > 0 || child.state() == QProcess::NotRunning; }, 500);
            output += child.readAllStandardOutput();
            // Whole lines only: the last piece may still be arriving.
            QList<QByteArray> lines = output.split('\n');
            lines.removeLast();
            for (const QByteArray &line : std::as_const(lines)) {
                if (line.startsWith("playing ") && playedMs < 0)
                    playedMs = line.mid(8).toLongLong();
                if (line.startsWith("quitting ") && quitAt < 0)
                    quitAt = line.mid(9).toLongLong();
                if (line == "ready" && quitAt < 0) {
                    quitAt = wallMs();
                    ::kill(pid_t(child.processId()), SIGTERM);
                }
                if (line.startsWith("failed ")) {
                    child.kill();
                    child.waitForFinished(10000);
                    QFAIL(qPrintable(QString::fromLocal8Bit(line + "\n" + child.readAllStandardError().right(3000))));
                }
            }
        }
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(10000);
            QFAIL(qPrintable(QStringLiteral("the child did not end; output:\n%1\n%2")
                                 .arg(QString::fromLocal8Bit(output), QString::fromLocal8Bit(child.readAllStandardError().right(3000)))));
        }
        const qint64 endedAt = wallMs();
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QStringLiteral("exit %1; stderr:\n%2").arg(child.exitCode()).arg(QString::fromLocal8Bit(errors.right(3000)))));
        QVERIFY(playedMs > 3000);
        QVERIFY(quitAt >= 0);
        QVERIFY2(stopArrivedAt >= quitAt, qPrintable(QString::fromLocal8Bit(errors.right(3000))));
        QVERIFY2(stopArrivedAt - quitAt <= PlaybackManager::kExitReportLimitMs,
                 qPrintable(QStringLiteral("the stop came %1 ms after the quit").arg(stopArrivedAt - quitAt)));
        if (answered) {
            QList<FakePlaybackReport> stops;
            for (const FakePlaybackReport &r : server.playbackReports())
                if (r.kind == QLatin1String("stopped"))
                    stops << r;
            QCOMPARE(stops.size(), 1);
            if (mode == "term") {
                qInfo("the process ended %lld ms after SIGTERM", endedAt - quitAt);
                QVERIFY2(endedAt - quitAt <= kQuickExitMs,
                         qPrintable(QStringLiteral("the process ended %1 ms after SIGTERM").arg(endedAt - quitAt)));
            }
            QVERIFY2(ticksOf(stops.first()) >= playedMs * 10000,
                     qPrintable(QStringLiteral("stopped at %1 ticks, played %2 ms").arg(ticksOf(stops.first())).arg(playedMs)));
        } else {
            // The held answer kept the exit no longer than its limit (and the
            // window and services' own shutdown).
            QCOMPARE(hold->arrived(), 1);
            QVERIFY2(endedAt - quitAt < PlaybackManager::kExitReportLimitMs + 7000,
                     qPrintable(QStringLiteral("the exit took %1 ms").arg(endedAt - quitAt)));
            hold->releaseAll();
        }
    }
};

namespace {

const tarvo::test::TestClassRegistration quitWhilePlayingRegistration(
    "TestQuitWhilePlaying", &QTest::Internal::callInitMain<TestQuitWhilePlaying>, &tarvo::test::noTestApp,
    [](int argc, char **argv) { return runTestOrAppChild<TestQuitWhilePlaying>(argc, argv, &quitChildScenario); });

} // namespace

#include "test_quit_while_playing.moc"
