// The real application killed (SIGKILL) while a film plays, then started
// again over the same files. Each run is a child process of this test running
// the application's own main against a loopback fake server of this process:
// the first signs the guest in by keys, plays a film with Enter and is killed
// once a progress report reached the server; the second signs in by keys and
// waits at home. The second run sends the position of the last progress as
// the film's stop report, or nothing when the server played the film since.
#include "app/application_main.h"
#include "app/tarvo_application.h"
#include "data/database/sqlite_handle.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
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
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <optional>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// "play": the guest signs in, the film plays; "again": the guest signs in.
void killChildScenario(TarvoApplication &application, const QByteArray &mode, const QString &film)
{
    QQuickWindow *window = application.rootWindow();
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return childGiveUp("the window never became active");
    AppRouter &router = application.navigation().router();
    // The second run may find the guest's session kept and open home itself.
    const bool resumed = mode != "play"
        && QTest::qWaitFor([&] { return router.path() == QLatin1String("/home"); }, 15000);
    // The second run lists the guest, who signed in last, first.
    const auto guestFirst = [window] {
        if (!QTest::qWaitFor([window] { return focusedItemName(window) == QLatin1String("userCard_0"); }, 30000))
            return false;
        QTest::keyClick(window, Qt::Key_Return);
        return QTest::qWaitFor([] { return AppStateProviders::instance()->hasCurrentUser(); }, 30000);
    };
    if (!resumed && !(mode == "play" ? signInGuestByKeys(window, 30000) : guestFirst()))
        return childGiveUp("no sign-in; at " + router.path().toUtf8());
    if (!QTest::qWaitFor([&] { return router.path() == QLatin1String("/home"); }, 30000))
        return childGiveUp("home never showed");
    if (mode != "play") {
        childSay("home");
        return;
    }
    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return focusedItemName(window) == QLatin1String("detailPlayButton"); }, 30000))
        return childGiveUp("the page's play button never took the focus");
    QTest::keyClick(window, Qt::Key_Return);
    PlaybackManager &manager = *application.registry().get<PlaybackManager>();
    if (!QTest::qWaitFor([&] { return manager.state().isPlaying(); }, 60000))
        return childGiveUp("the film never played");
    childSay("playing");
}

// The kept position of the film in the child's offline database, read as
// another process would; none while there is no row (or the file is busy).
std::optional<qint64> keptTicks(const QString &databasePath, const QString &film)
{
    if (!QFileInfo::exists(databasePath))
        return std::nullopt;
    try {
        sqlite::Connection db = sqlite::Connection::open(databasePath);
        const auto rows = db.query(
            QStringLiteral("SELECT \"position_ticks\" FROM \"pending_playback_reports\" WHERE \"item_id\" = ?;"), {film});
        if (rows.empty() || rows.front().empty() || !std::holds_alternative<std::int64_t>(rows.front().front()))
            return std::nullopt;
        return std::get<std::int64_t>(rows.front().front());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

qint64 killTicksOf(const FakePlaybackReport &report)
{
    return nlohmann::json::parse(report.body.toStdString()).value("PositionTicks", qint64(-1));
}

QList<FakePlaybackReport> reportsOfKind(const FakeMediaServer &server, const QString &kind)
{
    QList<FakePlaybackReport> out;
    for (const FakePlaybackReport &r : server.playbackReports())
        if (r.kind == kind)
            out << r;
    return out;
}

} // namespace

class TestKillWhilePlaying : public QObject {
    Q_OBJECT

    // Starts a run of the application as a child over the files in `home`.
    static void startChild(QProcess &child, const QTemporaryDir &home, const QByteArray &mode,
                           const FakeMediaServer &server, const QString &film)
    {
        child.setProcessEnvironment(appChildEnvironment(home));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestKillWhilePlaying"), QStringLiteral("--child"), QString::fromLatin1(mode),
                     server.baseUrl(), film});
    }

    // Waits for a line of the child; a "failed" line or its end fails.
    static bool waitForLine(QProcess &child, QByteArray &output, const QByteArray &wanted, QString &why)
    {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 150000) {
            (void)QTest::qWaitFor([&] { return child.bytesAvailable() > 0 || child.state() == QProcess::NotRunning; }, 500);
            output += child.readAllStandardOutput();
            for (const QByteArray &line : output.split('\n')) {
                if (line == wanted)
                    return true;
                if (line.startsWith("failed ")) {
                    why = QString::fromLocal8Bit(line + "\n" + child.readAllStandardError().right(3000));
                    return false;
                }
            }
            if (child.state() == QProcess::NotRunning) {
                why = QStringLiteral("the child ended: ") + QString::fromLocal8Bit(child.readAllStandardError().right(3000));
                return false;
            }
        }
        why = QStringLiteral("no \"%1\" from the child").arg(QString::fromLatin1(wanted));
        return false;
    }

private slots:
    void killedThenStartedAgain_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("serverNewer");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin) << false;
        QTest::newRow("emby") << int(FakeFlavour::emby) << false;
        QTest::newRow("jellyfin, played elsewhere since") << int(FakeFlavour::jellyfin) << true;
    }
    void killedThenStartedAgain()
    {
        QFETCH(int, flavour);
        QFETCH(bool, serverNewer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString media = dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        FakeMediaServer server(FakeMediaServerOptions{.flavour = FakeFlavour(flavour), .mediaDir = media});
        QVERIFY(server.start());
        const QString film = freshFilms(server).value(0);
        QVERIFY(!film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, 30));
        QTemporaryDir home;
        const QString database = home.filePath(QStringLiteral("Documents/Velkora/DB/offline.db"));

        QProcess first;
        startChild(first, home, "play", server, film);
        QVERIFY(first.waitForStarted(10000));
        QByteArray output;
        QString why;
        QVERIFY2(waitForLine(first, output, "playing", why), qPrintable(why));
        // Killed once a progress report reached the server and its position
        // was written down.
        const bool kept = QTest::qWaitFor(
            [&] {
                const QList<FakePlaybackReport> progress = reportsOfKind(server, QStringLiteral("progress"));
                return !progress.isEmpty() && keptTicks(database, film) == killTicksOf(progress.last());
            },
            60000);
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY2(kept, qPrintable(QString::fromLocal8Bit(first.readAllStandardError().right(3000))));
        const std::optional<qint64> ticks = keptTicks(database, film);
        QVERIFY(ticks && *ticks > 0);
        QCOMPARE(reportsOfKind(server, QStringLiteral("stopped")).size(), 0);
        if (serverNewer) {
            nlohmann::json item = server.storedItem(film);
            item["UserData"] = {{"Played", false},
                                {"PlaybackPositionTicks", *ticks * 2},
                                {"LastPlayedDate", QDateTime::currentDateTimeUtc().addSecs(5).toString(Qt::ISODateWithMs).toStdString()}};
            server.putItems(nlohmann::json::array({item}));
        }

        QProcess again;
        startChild(again, home, "again", server, film);
        QVERIFY(again.waitForStarted(10000));
        output.clear();
        QVERIFY2(waitForLine(again, output, "home", why), qPrintable(why));
        // The replay after the sign-in sends the row, or drops it unsent.
        QVERIFY(QTest::qWaitFor([&] { return !keptTicks(database, film); }, 60000));
        ::kill(pid_t(again.processId()), SIGTERM);
        QVERIFY(again.waitForFinished(30000));
        const QList<FakePlaybackReport> stops = reportsOfKind(server, QStringLiteral("stopped"));
        if (serverNewer) {
            QCOMPARE(stops.size(), 0);
        } else {
            QCOMPARE(stops.size(), 1);
            QCOMPARE(killTicksOf(stops.first()), *ticks);
        }
    }
};

namespace {

const tarvo::test::TestClassRegistration killWhilePlayingRegistration(
    "TestKillWhilePlaying", &QTest::Internal::callInitMain<TestKillWhilePlaying>, &tarvo::test::noTestApp,
    [](int argc, char **argv) { return runTestOrAppChild<TestKillWhilePlaying>(argc, argv, &killChildScenario); });

} // namespace

#include "test_kill_while_playing.moc"
