/*
 * Drives a real emulator core through the whole path once: a loopback server hands out the zipped
 * core, the download service installs it, the backend decision verifies it, and a host process
 * loads the test program. The slots then step the paused player by exact frame counts and read
 * back pixels and sound levels. They share one host and one player, so each slot starts from the
 * emulator state the slot before it left, and each must leave the player paused with no button
 * held.
 */
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"

#include "await_task.h"
#include "core_archives.h"
#include "fakes/fake_http_server.h"
#include "games_fixture.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QNetworkAccessManager>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::FakeRequest;
using tarvo::test::FakeResponse;

namespace {


// Gives an empty array when the file cannot be opened, so a missing core surfaces as a too small
// archive in initTestCase.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A real core: Debian's nestopia, installed from a loopback build server
// under the table's NES core name, runs the test program in the host.
class TestNestopiaHost : public QObject {
    Q_OBJECT

    test::GamesPreferences m_prefs;
    std::unique_ptr<test::FakeHttpServer> m_buildServer;
    std::shared_ptr<GameHostProcess> m_host;
    std::unique_ptr<NativeGamePlayer> m_player;

    // Advances the emulation by exactly count frames and waits for the host's answer. The player
    // must be paused, or free-running frames would mix with the counted ones.
    qint64 runFrames(int count)
    {
        return test::awaitTask(m_host->invoke(QStringLiteral("runFrames"), {{QStringLiteral("count"), count}})).toLongLong();
    }
    // The middle of the 256 pixel wide picture; row 120 stays inside even the smallest accepted
    // height of 224.
    QRgb backdrop() { return m_player->currentFrame().pixel(128, 120); }
    // A reply without this key would read as 0.0 and pass for silence, so the check for a loud
    // tone also proves that the level is reported.
    double peak() { return test::awaitTask(m_host->invoke(QStringLiteral("stats"))).toMap().value("lastFramePeak").toDouble(); }

private slots:
    void initTestCase()
    {
        m_buildServer = std::make_unique<test::FakeHttpServer>();
        QVERIFY(m_buildServer->listen());
        const QByteArray archive = test::zipOf({{"fceumm_libretro.so", fileBytes(TARVO_NESTOPIA_CORE)}});
        QVERIFY(archive.size() > 1000);
        m_buildServer->route("GET", "/nightly/linux/x86_64/latest/fceumm_libretro.so.zip",
                             [archive](const FakeRequest &) { return FakeResponse::text(archive); });
        QNetworkAccessManager network;
        CoreDownloadService::Collaborators c;
        c.preferences = m_prefs.preferences.get();
        c.network = &network;
        c.clock = Clock::system();
        c.storage = GameStorage(m_prefs.dir.filePath("cache"), m_prefs.dir.filePath("data"));
        c.buildServerBase = m_buildServer->origin();
        CoreDownloadService cores(c);
        test::awaitTask(cores.download(QStringLiteral("fceumm")));
        // Built from the same preferences, cores folder and server base as the download, so it
        // judges the file just installed.
        GameBackendDecision decision(m_prefs.preferences.get(), c.storage.coresDirectory(), c.buildServerBase);
        const CheckedCoreFile checked = test::awaitTask(decision.checkedCoreFile(QStringLiteral("fceumm")));
        QCOMPARE(checked.state, CoreFileState::verified);


        GameHostProcess::Options options;
        options.program = QStringLiteral(TARVO_GAME_HOST);
        m_host = std::make_shared<GameHostProcess>(options, Clock::system());
        m_player = std::make_unique<NativeGamePlayer>(m_host);
        GameLoadRequest request;
        request.core = QStringLiteral("fceumm");
        request.corePath = checked.path;
        request.romPath = QStringLiteral(TARVO_NES_PROGRAM);
        request.systemDir = c.storage.systemDir();
        request.saveDir = c.storage.saveDir();
        request.gameId = QStringLiteral("backdrop");
        const GameLoadInfo info = test::awaitTask(m_player->load(request));
        QVERIFY(info.textureId > 0);
        QVERIFY(info.aspect > 1.0);
        // Frames may run between start and pause, so later slots compare counter differences and
        // never absolute values.
        test::awaitTask(m_player->start());
        test::awaitTask(m_player->pause());
    }

    void framesKeepComing()
    {
        const quint64 before = m_player->frameCounter();
        runFrames(60);
        QCOMPARE(m_player->frameCounter() - before, quint64(60));
        test::awaitTask(m_player->resume());
        // Read after resuming, so the wait below counts only frames that come without runFrames.
        const quint64 resumed = m_player->frameCounter();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->frameCounter() > resumed + 10, 10000);
        test::awaitTask(m_player->pause());
        // The picture's width, and its height less the overscan the core crops.
        QCOMPARE(m_player->currentFrame().width(), 256);
        QVERIFY(m_player->currentFrame().height() >= 224);
    }

    void theBackdropFollowsTheButtonsAndATones()
    {
        runFrames(5);
        const QRgb black = backdrop();
        // Silence: what is left of the output filter's settling, far below the tone.
        constexpr double kQuiet = 0.05;
        QVERIFY(peak() < kQuiet);
        test::awaitTask(m_player->setInput(0, test::kPadA));
        runFrames(5);
        const QRgb red = backdrop();
        QVERIFY(red != black);
        // Comparing channels instead of exact colours keeps the test independent of the core's
        // palette.
        QVERIFY(qRed(red) > qBlue(red));
        QVERIFY(peak() > 0.15);
        test::awaitTask(m_player->setInput(0, test::kPadB));
        runFrames(5);
        const QRgb green = backdrop();
        QVERIFY(green != red && green != black);
        QVERIFY(qGreen(green) > qRed(green));
        // Fifteen frames in all since the second button replaced the first, giving the tone time
        // to fade below kQuiet.
        runFrames(10);
        QVERIFY2(peak() < kQuiet, qPrintable(QString::number(peak())));
        test::awaitTask(m_player->setInput(0, 0));
        runFrames(5);
        QCOMPARE(backdrop(), green); // held until the next press
        QVERIFY(peak() < kQuiet);
    }

    void aSavedStateBringsTheColourBack()
    {
        test::awaitTask(m_player->setInput(0, test::kPadB));
        runFrames(3);
        test::awaitTask(m_player->setInput(0, 0));
        runFrames(3);
        const QRgb saved = backdrop();
        const auto state = test::awaitTask(m_player->saveState());
        QVERIFY(state && state->size() > 100);
        test::awaitTask(m_player->setInput(0, test::kPadA));
        runFrames(3);
        test::awaitTask(m_player->setInput(0, 0));
        runFrames(3);
        // Without this check the final comparison would also pass if loading the state did
        // nothing.
        QVERIFY(backdrop() != saved);
        QVERIFY(test::awaitTask(m_player->loadState(*state)));
        // The current frame is the last one drawn, so frames must run before the restored colour
        // shows.
        runFrames(3);
        QCOMPARE(backdrop(), saved);
    }

    void cleanupTestCase()
    {
        // Null when initTestCase stopped at an early check; Qt Test still runs this slot then.
        if (m_player)
            test::awaitTask(m_player->stop());
        // The player was built on the host, so it goes first.
        m_player.reset();
        m_host.reset();
    }
};

TARVO_TEST_GUILESS_MAIN(TestNestopiaHost)
#include "test_nestopia_host.moc"
