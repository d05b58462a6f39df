/*
 * Drives a NativeGamePlayer against a game host and checks the replies, frames and failures that
 * come back. Most tests build a HostedFakeGame, which writes a small game file into its own
 * temporary directory and puts the player on a GameHostProcess; one test uses an InProcessGameHost
 * instead and steps the frames by hand. The usual order is load, start, a change of input or
 * option, then a wait for newer frames before the picture is read. The decoding and pacing tests
 * need no host and work on plain values.
 */
#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"

#include "game_host/frame_pacer.h"

#include "await_task.h"
#include "games_fixture.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;

namespace {


// A player on a fresh tarvo-game-host with the fake core and a game file
// whose first word picks the core's behaviour.
struct HostedFakeGame {
    // Declared first, so it is destroyed last: the player and this reference to the host go before
    // the directory and its game file are removed.
    QTemporaryDir dir;
    std::shared_ptr<GameHostProcess> host;
    std::unique_ptr<NativeGamePlayer> player;

    explicit HostedFakeGame(const QByteArray &rom = "PLAY")
    {
        GameHostProcess::Options options;
        options.program = QStringLiteral(TARVO_GAME_HOST);
        options.extraArguments = {QStringLiteral("--no-audio")};
        host = std::make_shared<GameHostProcess>(options, Clock::system());
        player = std::make_unique<NativeGamePlayer>(host);
        // This local file is flushed and closed when the constructor returns, so the bytes are on
        // disk before a test passes request() to load().
        QFile file(dir.filePath("game.fake"));
        if (file.open(QIODevice::WriteOnly))
            file.write(rom);
    }
    // System and save directories are the temporary one, so what lands there goes away with the
    // fixture. Another core path lets loadFailures() name a file that does not exist.
    GameLoadRequest request(const QString &corePath = QStringLiteral(TARVO_FAKE_CORE)) const
    {
        GameLoadRequest r;
        r.core = QStringLiteral("fake");
        r.corePath = corePath;
        r.romPath = dir.filePath("game.fake");
        r.systemDir = dir.path();
        r.saveDir = dir.path();
        r.gameId = QStringLiteral("g1");
        return r;
    }
    // Asks the host directly, past the player. A reply that is not a map becomes an empty map,
    // whose values convert to 0.
    QVariantMap stats() { return test::awaitTask(host->invoke(QStringLiteral("stats"))).toMap(); }
    // The colour of the newest frame once a frame newer than `after` came.
    QRgb pixelAfter(quint64 after)
    {
        // Waits for three frames past `after`: with 10 it goes on at 13. That leaves room for
        // frames already under way when the input changed. A timeout returns 0, which has alpha 0
        // and so differs even from the opaque black of qRgb(0, 0, 0).
        if (!QTest::qWaitFor([&] { return player->frameCounter() > after + 2; }, 10000))
            return 0;
        return player->currentFrame().pixel(10, 10);
    }
};

} // namespace

class TestGameHost : public QObject {
    Q_OBJECT

private slots:
    // Good and malformed entries are mixed in one payload, so each result shows which entries are
    // dropped and which get a default.
    void decodingReplies()
    {
        // One of the four entries survives: "single" offers no real choice, the third has an empty
        // id, and the last is not a map.
        const QVariantList options{
            QVariantMap{{"id", "a"}, {"label", "A"}, {"current", "x"},
                        {"choices", QVariantList{QVariantMap{{"value", "x"}}, QVariantMap{{"value", "y"}}}}},
            QVariantMap{{"id", "single"}, {"choices", QVariantList{QVariantMap{{"value", "x"}}}}},
            QVariantMap{{"id", ""}, {"choices", QVariantList{QVariantMap{{"value", "x"}}, QVariantMap{{"value", "y"}}}}},
            QVariant(5)};
        const auto decoded = decodeOptions(options);
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded.first().choices, (QStringList{"x", "y"}));

        // A missing port drops the entry, while a missing id becomes 1 and a missing label becomes
        // the placeholder text, so two of three remain.
        const auto types = decodeControllerTypes(QVariantList{QVariantMap{{"id", 5}, {"label", "no port"}},
                                                              QVariantMap{{"port", 0}, {"label", "Pad"}},
                                                              QVariantMap{{"port", 1}, {"id", 517}}});
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0].id, 1);
        QCOMPARE(types[1].label, QStringLiteral("Unknown controller type"));
        const auto supported = [](int id, const char *core) { return CoreControllerType{0, id}.isSupportedForCore(core); };
        // Support depends on the id and the core together: 5 passes for fbneo and is refused for
        // snes9x, while 1 passes for both.
        for (int id : {1, 5, 261, 517})
            QVERIFY(supported(id, "fbneo"));
        QVERIFY(!supported(513, "fbneo"));
        QVERIFY(!supported(5, "snes9x"));
        QVERIFY(supported(1, "snes9x"));

        // Descriptions are trimmed, so " Jump " reads "Jump"; the entry with a blank description
        // and the one without a port are dropped.
        const auto descriptors = CoreInputDescriptors::fromChannelPayload(QVariantList{
            QVariantMap{{"port", 0}, {"device", 1}, {"id", 8}, {"description", " Jump "}},
            QVariantMap{{"port", 0}, {"device", 5}, {"id", 0}, {"description", "Analog fire"}},
            QVariantMap{{"port", 0}, {"device", 1}, {"id", 0}, {"description", "Fire"}},
            QVariantMap{{"port", 0}, {"device", 1}, {"id", 3}, {"description", "   "}},
            QVariantMap{{"device", 1}, {"id", 2}, {"description", "no port"}}});
        // The arguments are port, id, device, unlike the payload's order. Port 1 falls back to
        // port 0's text and device 5 to device 1's, but an exact match wins: id 0 on device 5
        // gives "Analog fire", not "Fire".
        QCOMPARE(descriptors.describe(0, 8, 1), std::optional<QString>("Jump"));
        QCOMPARE(descriptors.describe(1, 8, 1), std::optional<QString>("Jump"));
        QCOMPARE(descriptors.describe(0, 8, 5), std::optional<QString>("Jump"));
        QCOMPARE(descriptors.describe(0, 0, 5), std::optional<QString>("Analog fire"));
        QCOMPARE(descriptors.describe(0, 3, 1), std::optional<QString>());
        QCOMPARE(descriptors.describe(0, 2, 1), std::optional<QString>());
        QVERIFY(CoreInputDescriptors::fromChannelPayload(QVariantList{}).isEmpty());

        // A missing aspect falls back to 4:3, but a missing textureId or an fps sent as text makes
        // the whole reply throw.
        QCOMPARE(decodeLoadReply(QVariantMap{{"textureId", 3}}).aspect, 4.0 / 3.0);
        QCOMPARE(decodeLoadReply(QVariantMap{{"textureId", 3}, {"aspect", 1.5}}).aspect, 1.5);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeLoadReply(QVariantMap{{"width", 3}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeLoadReply(QVariantMap{{"textureId", 1}, {"fps", "60"}}));
    }

    // The fake core through the host program: frames, input, options, states.
    void fakeCoreThroughTheHost()
    {
        HostedFakeGame game;
        const GameLoadInfo info = test::awaitTask(game.player->load(game.request()));
        QVERIFY(info.textureId > 0);
        // The quotient is rounded to float before it is widened. 16.0 / 9.0 in double differs by
        // about 1e-8, more than QCOMPARE allows between two doubles.
        QCOMPARE(info.aspect, double(16.0f / 9.0f));
        QCOMPARE(test::awaitTask(game.player->controllerCount()), 0);
        const auto types = test::awaitTask(game.player->getControllerTypes());
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0], (CoreControllerType{0, 1, QStringLiteral("Pad")}));
        test::awaitTask(game.player->setControllerType(0, types[1].id));
        const auto descriptors = test::awaitTask(game.player->getInputDescriptors());
        QCOMPARE(descriptors.describe(1, 8, 1), std::optional<QString>("Jump"));
        QCOMPARE(descriptors.describe(0, 3, 1), std::optional<QString>());

        test::awaitTask(game.player->start());
        QCOMPARE(game.pixelAfter(0), qRgb(0, 0, 0));
        test::awaitTask(game.player->setInput(0, test::kPadB));
        QCOMPARE(game.pixelAfter(game.player->frameCounter()), qRgb(1, 0, 0));
        // The mask replaces the earlier one instead of adding to it: with only pad A held, the red
        // from pad B is gone.
        test::awaitTask(game.player->setInput(0, test::kPadA));
        QCOMPARE(game.pixelAfter(game.player->frameCounter()), qRgb(0, 1, 0));
        QVERIFY(game.stats().value("lastFramePeak").toDouble() > 0.1);
        test::awaitTask(game.player->setInput(0, 0));
        // The colour is ignored; the call only lets frames pass with nothing held, because
        // lastFramePeak would otherwise still describe a frame with pad A down.
        game.pixelAfter(game.player->frameCounter());
        QCOMPARE(game.stats().value("lastFramePeak").toDouble(), 0.0);
        QVERIFY(game.stats().value("samples").toLongLong() > 0);

        const auto options = test::awaitTask(game.player->getOptions());
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.first(), (GameCoreOption{"fake_palette", "Palette", "warm", {"warm", "cold"}}));
        test::awaitTask(game.player->setOption("fake_palette", "cold"));
        QCOMPARE(test::awaitTask(game.player->getCurrentOptions()).value("fake_palette"), QStringLiteral("cold"));
        QCOMPARE(game.pixelAfter(game.player->frameCounter()), qRgb(0, 0, 0x80));
        // The cold palette puts 0x80 (128) into blue, and the state checks below read blue: the
        // wait for more than 5 and the return to black both need the warm palette.
        test::awaitTask(game.player->setOption("fake_palette", "warm"));

        // Start held moves the state on; a saved state brings it back.
        test::awaitTask(game.player->pause());
        const auto saved = test::awaitTask(game.player->saveState());
        QVERIFY(saved);
        // The fake core's state is four bytes long, which is why the seven bytes of "toolong" are
        // refused further down.
        QCOMPARE(saved->size(), 4);
        test::awaitTask(game.player->resume());
        test::awaitTask(game.player->setInput(0, test::kPadStart));
        QVERIFY(QTest::qWaitFor([&] { return qBlue(game.player->currentFrame().pixel(1, 1)) > 5; }, 10000));
        // Start has to be released before the state is loaded, or blue would climb again and the
        // frame read afterwards would not be black.
        test::awaitTask(game.player->setInput(0, 0));
        QVERIFY(test::awaitTask(game.player->loadState(*saved)));
        QCOMPARE(game.pixelAfter(game.player->frameCounter()), qRgb(0, 0, 0));
        // A state that does not fit is reported as false, not as an exception.
        QVERIFY(!test::awaitTask(game.player->loadState(QByteArray("toolong"))));

        test::awaitTask(game.player->restart());
        test::awaitTask(game.player->stop());
        test::awaitTask(game.player->stop()); // safe twice
    }

    // Each row holds the game file's text, whether the core path points at nothing, and a fragment
    // that the error text must contain.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("rom");
        QTest::addColumn<bool>("missingCore");
        QTest::addColumn<QString>("message");
        QTest::newRow("core refuses the game") << QByteArray("FAIL") << false << "could not load the game";
        QTest::newRow("hardware rendering") << QByteArray("HWRENDER") << false << "hardware rendering";
        QTest::newRow("no core file") << QByteArray("PLAY") << true << "does not exist";
    }
    void loadFailures()
    {
        QFETCH(QByteArray, rom);
        QFETCH(bool, missingCore);
        QFETCH(QString, message);
        HostedFakeGame game(rom);
        try {
            test::awaitTask(game.player->load(game.request(missingCore ? game.dir.filePath("none.so") : TARVO_FAKE_CORE)));
            QFAIL("the load succeeded");
        } catch (const GameHostError &e) {
            // The code is the same for all three causes; only the message tells them apart.
            QCOMPARE(e.code(), QStringLiteral("load_failed"));
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        // The host stays usable: a good game loads after.
        QFile file(game.dir.filePath("game.fake"));
        // WriteOnly truncates the file. Without that, PLAY written over HWRENDER would leave
        // PLAYNDER.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PLAY");
        // `file` lives until the end of the test, so it is closed here to flush the new text
        // before the load reads it.
        file.close();
        QVERIFY(test::awaitTask(game.player->load(game.request())).textureId > 0);
    }

    // The result is the same 4:3 that decodeLoadReply() gives for a reply without an aspect.
    void aspectFallsBackToFourThirds()
    {
        HostedFakeGame game("NOASPECT");
        QCOMPARE(test::awaitTask(game.player->load(game.request())).aspect, 4.0 / 3.0);
    }

    // Neither load() nor start() is called first. A missing core file gives an empty list here,
    // where load() throws.
    void probingOptionsWithoutAGame()
    {
        HostedFakeGame game;
        const auto options = test::awaitTask(game.player->probeOptions(TARVO_FAKE_CORE, game.dir.path()));
        QCOMPARE(options.size(), 1);
        QVERIFY(test::awaitTask(game.player->probeOptions(game.dir.filePath("none.so"), game.dir.path())).isEmpty());
    }

    // A core that crashes ends only the host; the player hears of it.
    void aCrashingCoreEndsOnlyTheHost()
    {
        HostedFakeGame game("CRASH");
        // Connected before the load, so that no event sent during load or start is missed.
        QSignalSpy events(game.player.get(), &NativeGamePlayer::event);
        QVERIFY(test::awaitTask(game.player->load(game.request())).textureId > 0);
        test::awaitTask(game.player->start());
        // The load itself succeeds and the error arrives later through the event loop. The whole
        // list is searched because other events may come before it.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(events.cbegin(), events.cend(),
                        [](const QList<QVariant> &e) { return e.first().toMap().value("event") == "error"; }),
            15000);
        // With the host gone, restart() throws, saveState() gives no value, and stop() still
        // completes without an exception.
        QVERIFY_THROWS_EXCEPTION(GameHostError, test::awaitTask(game.player->restart()));
        QCOMPARE(test::awaitTask(game.player->saveState()), std::optional<QByteArray>());
        test::awaitTask(game.player->stop());
    }

    void inProcessHostServesTheSameCalls()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("game.fake"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PLAY");
        file.close();
        auto host = std::make_shared<InProcessGameHost>();
        NativeGamePlayer player(host);
        GameLoadRequest r;
        r.core = "fake";
        r.corePath = TARVO_FAKE_CORE;
        r.romPath = dir.filePath("game.fake");
        QVERIFY(test::awaitTask(player.load(r)).textureId > 0);
        test::awaitTask(player.start());
        test::awaitTask(player.setInput(0, test::kPadB));
        // Frames advance by this call, so the counter can be compared with exactly 3, with no
        // waiting. The input is set first, so the frames run with pad B held.
        host->runFrames(3);
        QCOMPARE(player.frameCounter(), quint64(3));
        QCOMPARE(player.currentFrame().pixel(0, 0), qRgb(1, 0, 0));
        test::awaitTask(player.stop());
    }

    // The host's frames keep the core's rate on a millisecond timer that
    // fires late by `lateUs`; a loop far behind starts again from now.
    void framePacing_data()
    {
        // The period is 10^9 / rate in nanoseconds, so 60.1 Hz gives 16,638,935; the lateness is
        // in microseconds.
        QTest::addColumn<qint64>("periodNs");
        QTest::addColumn<qint64>("lateUs");
        QTest::newRow("60.1 Hz on time") << qint64(16'638'935) << qint64(0);
        QTest::newRow("60.1 Hz late 0.4 ms") << qint64(16'638'935) << qint64(400);
        QTest::newRow("59.94 Hz late 1.5 ms") << qint64(16'683'350) << qint64(1500);
        QTest::newRow("50 Hz late 0.9 ms") << qint64(20'000'000) << qint64(900);
    }
    void framePacing()
    {
        QFETCH(qint64, periodNs);
        QFETCH(qint64, lateUs);
        gamehost::FramePacer pacer;
        qint64 now = 5'000'000'000;
        const qint64 begin = now;
        pacer.start(now, periodNs);
        // The first timer wait is cut to whole milliseconds: 16,683,350 ns becomes 16 ms, and with
        // 1.5 ms of lateness the first frame comes after 17.5 ms.
        now += periodNs / 1'000'000 * 1'000'000 + lateUs * 1000;
        constexpr int kFrames = 6000;
        // Starts at 1 because the step above was the first wait; 5,999 more make 6,000. Each delay
        // from next() is in milliseconds and again fires late.
        for (int i = 1; i < kFrames; ++i)
            now += qint64(pacer.next(now)) * 1'000'000 + lateUs * 1000;
        // 6,000 frames take 6,000 periods, within one period and the lateness
        // (a rounded 17 ms timer took 6,000 × 17 ms, 2 % slow at 60.1 Hz).
        QVERIFY2(qAbs(now - begin - kFrames * periodNs) <= periodNs + lateUs * 1000,
                 qPrintable(QString::number(now - begin - kFrames * periodNs)));

        // Stalled for ten periods: the next frame is one period from now.
        now += 10 * periodNs;
        // The wait drops the fraction, 16 ms for 16,638,935 ns, while dueNs() keeps the full
        // period, so the remaining 638,935 ns are not lost. The ten missed frames are not made up.
        QCOMPARE(pacer.next(now), int(periodNs / 1'000'000));
        QCOMPARE(pacer.dueNs(), now + periodNs);
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameHost)
#include "test_game_host.moc"
