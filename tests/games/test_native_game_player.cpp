/*
 * Drives the native player screen from opening a game to leaving it and checks what reaches the
 * screen, the server and the game host. NativeRig builds the whole chain: the model asks its
 * services for a session, and the session gets the games client, the folders, the core decision
 * and a host. The host is either the real process running a test core or a ScriptedGameHost, whose
 * recorded calls most input and menu tests compare. With the script, time is a FakeClock that
 * moves only when a test advances it. A test arranges the client's data and the rig's switches
 * before open(), and waits for settled() before it touches the session or the menu.
 */
#include "ui/screens/games/native_game_player_screen_model.h"

#include "data/games/game_cores.h"
#include "data/games/native_controller_mapping.h"
#include "data/games/native_game_files.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"
#include "playback/games/native_game_session.h"
#include "util/focus/gamepad/gamepad_types.h"

#include "await_task.h"
#include "core_archives.h"
#include "fakes/fake_clock.h"
#include "fakes/held_answers.h"
#include "games_fixture.h"
#include "memory_games.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::awaitTask;

namespace {

// A games client with ROM and BIOS bytes to download, counting downloads.
class NativeGamesApi : public test::MemoryGames {
public:
    // Doubles as the script for the test core: "PLAY" runs, while a test that sets "FAIL" gets a
    // load that is refused. It is read at the moment of the download, so a change must come before
    // preparation gets there.
    QByteArray rom = "PLAY";
    QStringList downloads;
    // Writes the ROM straight to the path the session chose and reports it as complete in one
    // step. The download is logged before the file is opened, so a failed attempt counts too.
    QCoro::Task<void> downloadRom(QString, QString gameId, QString path, Progress progress) override
    {
        downloads << QStringLiteral("rom:") + gameId;
        QFile file(path);
        // Opening does not create folders. If the session has not made the target folder, the
        // throw turns that into a failed preparation instead of a missing file later on.
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the ROM");
        file.write(rom);
        // The callback may be empty, and calling an empty std::function throws.
        if (progress)
            progress(rom.size(), rom.size());
        // The local QFile is destroyed, and with that flushed and closed, before the awaiting
        // caller resumes. The caller can read the file at once.
        co_return;
    }
    QCoro::Task<void> downloadBios(QString, QString biosId, QString path) override
    {
        downloads << QStringLiteral("bios:") + biosId;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the BIOS");
        file.write("BIOS");
        co_return;
    }
};

// A game host that answers from a script and records every call.
class ScriptedGameHost : public GameHostChannel {
public:
    // Each call with its arguments in the order made. Tests remember its size and compare only
    // what was added after that.
    QList<std::pair<QString, QVariantMap>> calls;
    // A load needs an answer for the game to run, so it has one from the start. The aspect of 1.5
    // is what tests expect from the model until an event changes it. Any other method answers an
    // empty QVariant unless a test adds a reply.
    QHash<QString, QVariant> replies{{QStringLiteral("load"), QVariantMap{{"textureId", 7}, {"aspect", 1.5}}}};
    QHash<QString, QString> refusals; // method -> error code
    QSet<QString> holding;            // methods answered only when the test lets them go
    test::HeldAnswers<int> held;

    // The order matters: a call is recorded before it is held, so a test can see that it was made
    // while it still waits. Refusals and replies are looked up after the hold, so those in force
    // when the call is let go are the ones that count.
    QCoro::Task<QVariant> invoke(QString method, QVariantMap args) override
    {
        calls.append({method, args});
        if (holding.contains(method))
            co_await held.ask();
        if (refusals.contains(method))
            throw GameHostError(refusals.value(method), QStringLiteral("refused"));
        co_return replies.value(method);
    }
    // Names only, for comparing the sequence of calls. methods().last() is the latest call, and
    // mid() cuts off those made while the game was prepared.
    QStringList methods() const
    {
        QStringList out;
        for (const auto &c : calls)
            out << c.first;
        return out;
    }
    // An empty list means that the method was never called, which differs from a call with empty
    // arguments.
    QList<QVariantMap> argsOf(const QString &method) const
    {
        QList<QVariantMap> out;
        for (const auto &c : calls) {
            if (c.first == method)
                out << c.second;
        }
        return out;
    }
    // Plays the host's side of the channel: something it tells the player without having been
    // asked.
    void send(const QVariantMap &e) { emit event(e); }
};

// Two pads that are connected from the start. A test that clears the list before open() gets a
// screen without pads.
class NativeTestPads : public GamepadEventSource {
public:
    void button(GamepadButton b, bool down, const QString &id = QStringLiteral("1"))
    {
        emit gamepadEvent(GamepadEvent::buttonEvent(id, b, down));
    }
    // Axis events come from pad 1 only; button events can name another pad.
    void axis(GamepadAxis a, double v) { emit gamepadEvent(GamepadEvent::axisEvent(QStringLiteral("1"), a, v)); }
    // The second pad has no name, which makes the session supply "Gamepad 2" for it.
    QList<GamepadDevice> pads{{QStringLiteral("1"), QStringLiteral("Test Pad")}, {QStringLiteral("2"), QString()}};
    std::optional<QList<GamepadDevice>> connectedGamepads() const override { return pads; }
};

// What the screen took over and let go of, in order.
class RecordedNativeTakeover : public GamePlayTakeover {
public:
    // Keeps a reference to the rig's list, so the list must outlive the takeover. The rig declares
    // it before the model, which is destroyed first.
    explicit RecordedNativeTakeover(QStringList &log) : m_log(log) { m_log << "take over"; }
    // Logged only when the model gives the takeover up, so its absence from the log shows that the
    // object is still held.
    ~RecordedNativeTakeover() override { m_log << "release all"; }
    void restoreSystemUi() override { m_log << "restore system ui"; }
    void releaseScreensaver() override { m_log << "release screensaver"; }
    void releaseArtwork() override { m_log << "release artwork"; }

private:
    QStringList &m_log;
};

// A player screen over a games client, this device's folders with the NES
// core installed, and a host: the real one with the test core, or a script.
struct NativeRig {
    // The model is declared last and destroyed first, while the pads, the services and the folder
    // it works with still exist. Moving it up would leave it with dangling pointers during
    // destruction.
    QTemporaryDir dir;
    test::GamesPreferences prefs;
    std::shared_ptr<NativeGamesApi> api = std::make_shared<NativeGamesApi>();
    std::shared_ptr<GameBackendDecision> backend;
    // Null when the real host is used. Reading the calls, or lastMask(), is possible only after
    // open(false).
    std::shared_ptr<ScriptedGameHost> scripted;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    NativeTestPads pads;
    GamesScreenServices services{nullptr};
    QStringList messages;
    QStringList log;
    QStringList takeover;
    // Read when the session is built, during open(). Changing it later has no effect on the
    // running game.
    bool withApi = true;
    bool installCore = true;
    std::unique_ptr<NativeGamePlayerScreenModel> model;

    // One game is on the server. Its file name becomes the ROM's name on disk, and system and core
    // are both "nes", which the test core's "fceumm" serves.
    NativeRig()
    {
        GameDetail detail;
        detail.id = QStringLiteral("g1");
        detail.title = QStringLiteral("Pixel Quest");
        detail.system = QStringLiteral("nes");
        detail.core = QStringLiteral("nes");
        detail.fileName = QStringLiteral("quest.nes");
        api->details.insert(detail.id, detail);
    }
    // A new object each time over the same two folders. It sees the files the session wrote,
    // because the state is on disk and not in the object.
    GameStorage storage() const { return GameStorage(dir.filePath("cache"), dir.filePath("support")); }
    GameDetail &detail() { return api->details[QStringLiteral("g1")]; }

    // Can be called again on the same rig, and then acts like a later start of the app: the
    // folders, preferences and server saves stay, and the new model replaces the old one.
    // QFile::copy does not overwrite, so the core installed the first time is kept.
    void open(bool realHost, const QString &core = QStringLiteral("nes"), bool fresh = false)
    {
        const QString cores = dir.filePath("cores");
        QDir().mkpath(cores);
        if (installCore) {
            const QString target = cores + QStringLiteral("/") + coreFileName("fceumm");
            QFile::copy(QStringLiteral(TARVO_FAKE_CORE), target);
            // As an install records it: a load checks the file against it.
            awaitTask(storeCoreDigest(*prefs.preferences, QStringLiteral("fceumm"), coreFileDigest(target)));
        }
        // Recorded even when the core file was not copied. The "core not installed" row therefore
        // has an id listed as installed but no file behind it, and preparation has to notice the
        // missing file.
        awaitTask(storeInstalledCoreIds(*prefs.preferences, {QStringLiteral("fceumm")}));
        backend = std::make_shared<GameBackendDecision>(prefs.preferences.get(), cores, QStringLiteral("http://127.0.0.1:9"));
        std::shared_ptr<GameHostChannel> host;
        if (realHost) {
            GameHostProcess::Options options;
            options.program = QStringLiteral(TARVO_GAME_HOST);
            options.extraArguments = {QStringLiteral("--no-audio")};
            host = std::make_shared<GameHostProcess>(options, Clock::system());
        } else {
            scripted = std::make_shared<ScriptedGameHost>();
            host = scripted;
        }
        services.clock = clock;
        services.showMessage = [this](const QString &text) { messages << text; };
        services.gamepads = &pads;
        services.takeOverForGame = [this](std::function<void()>) { return std::make_unique<RecordedNativeTakeover>(takeover); };
        std::shared_ptr<GameHostChannel> chosen = host;
        // Runs when the model asks for a session, not here. It captures the rig by pointer, so the
        // rig must stay where it is, and it holds the host by shared pointer, since the local
        // variable is gone by then.
        services.nativeGame = [this, chosen, realHost](const NativeGameRequest &request) {
            NativeGameSession::Collaborators c;
            if (withApi)
                c.api = api;
            // The client above is left null without withApi, which is how a server without games
            // looks to the session.
            c.backend = backend;
            c.storage = storage();
            c.host = chosen;
            // A real host process needs real time for its start and its answers; a fake clock
            // would never reach a timeout. The scripted host answers at once, so there a test
            // decides when time passes. The model's own clock is the fake one in both cases.
            c.clock = realHost ? Clock::system() : std::static_pointer_cast<Clock>(clock);
            c.deviceId = QStringLiteral("dev");
            // Reads the list each time it is called, so the session sees the pads connected at
            // that moment.
            c.gamepads = [this] {
                QList<std::pair<QString, QString>> out;
                for (const GamepadDevice &pad : pads.pads)
                    out.append({pad.id, pad.name});
                return out;
            };
            return std::make_unique<NativeGameSession>(request, std::move(c));
        };
        model = std::make_unique<NativeGamePlayerScreenModel>(&services);
        // Connected before start(), so that a leave during the start would be logged too.
        QObject::connect(model.get(), &NativeGamePlayerScreenModel::leave, model.get(), [this] { log << "leave"; });
        model->start({{"libraryId", "lib"}, {"gameId", "g1"}, {"core", core}, {"startFresh", fresh},
                      {"name", QVariant()}});
    }
    // Returns true as soon as preparation is over, whether it succeeded or failed, and false only
    // after 20 seconds. Callers therefore check running() or fatalError() next.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !model->preparing(); }, 20000);
    }
    QString romDir() const { return storage().romDir("lib", "g1"); }
    // Gives 0 both when the last mask sent was 0 and when none was sent. A test that must tell the
    // two apart counts the setInput calls instead.
    quint64 lastMask() const
    {
        const auto sent = scripted->argsOf("setInput");
        return sent.isEmpty() ? 0 : sent.last().value("mask").toULongLong();
    }
};

} // namespace

class TestNativeGamePlayer : public QObject {
    Q_OBJECT

private slots:
    // The first column is a small script: a plain word flips one switch of the rig, "core:" and
    // "name:" carry a value after the colon, and "7z", "emptyZip" and "FAIL" change the ROM's
    // bytes.
    void preparationFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no games API") << "noApi" << "This server does not support games.";
        QTest::newRow("unknown system") << "core:zx81" << "This system is not supported yet.";
        QTest::newRow("core not installed") << "noCore"
                                            << "The core for this system is not installed. Add it in Settings > Playback > Emulator Cores.";
        QTest::newRow("game not found") << "noGame" << "Game not found.";
        QTest::newRow("file name ..") << "name:.."
                                      << "This game has an invalid file name and cannot be downloaded. (Unusable download file name: \"..\")";
        QTest::newRow("file name with slash")
            << "name:a/b.nes" << "This game has an invalid file name and cannot be downloaded. (Download file name must be a single segment: \"a/b.nes\")";
        // The game's file is still called quest.nes here, so the archive has to be recognised by
        // its leading bytes and not by its extension.
        QTest::newRow("7z archive") << "7z" << "This archive format is not supported.";
        // The archive holds one folder entry and nothing that could be loaded, and it gets the
        // same message as an unknown format.
        QTest::newRow("zip without files") << "emptyZip" << "This archive format is not supported.";
        QTest::newRow("load refused") << "FAIL" << "The native emulator core for this game is not starting.";
    }
    // Uses the real host in each row, though only "FAIL" gets as far as the core. In the others
    // the message must come from a step before the load.
    void preparationFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        NativeRig rig;
        QString core = QStringLiteral("nes");
        // All of this has to happen before open(), since preparation starts there.
        if (setup == "noApi")
            rig.withApi = false;
        else if (setup.startsWith("core:"))
            core = setup.mid(5);
        else if (setup == "noCore")
            rig.installCore = false;
        else if (setup == "noGame")
            rig.api->details.clear();
        else if (setup.startsWith("name:"))
            rig.detail().fileName = setup.mid(5);
        else if (setup == "7z")
            rig.api->rom = QByteArray::fromHex("377abcaf271c0004") + QByteArray(32, '\0');
        else if (setup == "emptyZip")
            rig.api->rom = test::zipOf({{QStringLiteral("folder"), {}, test::ArchiveItem::folder}});
        else if (setup == "FAIL")
            rig.api->rom = "FAIL";
        rig.open(true, core);
        QVERIFY(rig.settled());
        QCOMPARE(rig.model->fatalError(), message);
        QVERIFY(!rig.model->running());
        // Only a refused load offers the settings, as a changed option might let the core start.
        // The offer appears after the probe has answered, which can be later than the end of
        // preparation, hence the wait.
        if (setup == "FAIL") {
            // The core's options are probed next: the test core has some.
            QTRY_VERIFY_WITH_TIMEOUT(rig.model->settingsOffered(), 20000);
            QVERIFY(rig.model->failureHint().startsWith("The emulator settings may be reached below."));
        } else {
            QVERIFY(rig.model->failureHint().startsWith("Open the game's details screen"));
        }
        // Arrows are left to the failure view's buttons; back leaves, storing nothing.
        QVERIFY(!rig.model->key(Qt::Key_Down, true, false));
        QVERIFY(rig.model->key(Qt::Key_Escape, true, false));
        QCOMPARE(rig.log, QStringList{"leave"});
        // A game that never ran has no state or options worth storing, and writing them could
        // replace good saves on the server.
        QVERIFY(rig.api->writes.isEmpty());
    }

    // A load that returns no value, with no error thrown, must end in the same message as a
    // refused one.
    void aLoadAnsweringNothingIsALoadFailure()
    {
        NativeRig rig;
        rig.open(false);
        // Set after open(), which works only as long as the load is asked while settled() runs the
        // event loop. If it were asked inside open(), the script's default answer would be used
        // and the game would run.
        rig.scripted->replies.insert("load", QVariant());
        // An empty list is a valid answer: the core was asked and has no options.
        rig.scripted->replies.insert("probeOptions", QVariantList{});
        QVERIFY(rig.settled());
        QCOMPARE(rig.model->fatalError(), QStringLiteral("The native emulator core for this game is not starting."));
        // The core stops, then its options are probed: none, so the hint says they cannot change.
        QTRY_COMPARE(rig.scripted->methods().mid(rig.scripted->methods().indexOf("load")),
                     (QStringList{"load", "stop", "probeOptions"}));
        QTRY_VERIFY(rig.model->failureHint().startsWith("This core's settings cannot be changed on this device."));
        QVERIFY(!rig.model->settingsOffered());
    }

    // The long way through with the real host: start, play, pause, exit, then two more starts on
    // the same folders. It needs the process and the test core, since it looks at actual frames.
    void aGameRunsTakesKeysAndStoresItsStateOnExit()
    {
        NativeRig rig;
        // Stored under the core-wide id, the last of the three places looked in. The value has to
        // be found there after the two more specific ids gave nothing.
        rig.api->saves.insert(test::MemorySaves::key(legacyCoreOptionsSaveId("fceumm"), "settings"), "fake_palette=cold");
        rig.open(true);
        QVERIFY(rig.settled());
        QVERIFY2(rig.model->running(), qPrintable(rig.model->fatalError()));
        QCOMPARE(rig.api->downloads, QStringList{"rom:g1"});
        // Options were read newest first, the core-wide one had entries.
        QStringList optionReads;
        // The log also holds reads of the state and of the controller mappings, so only the ids of
        // the option documents are kept.
        for (const QString &read : rig.api->reads) {
            if (read.startsWith("velkora-native-fceumm"))
                optionReads << read;
        }
        QCOMPARE(optionReads.mid(0, 3),
                 (QStringList{"velkora-native-fceumm-g1-dev|settings", "velkora-native-fceumm-g1|settings",
                              "velkora-native-fceumm|settings"}));
        // Shows that the value found last was really taken over and not just read.
        QCOMPARE(rig.model->session()->loadedOptions().value("fake_palette"), QStringLiteral("cold"));

        NativeGamePlayer *player = rig.model->session()->player();
        QVERIFY(QTest::qWaitFor([&] { return player->frameCounter() > 2; }, 10000));
        const quint64 before = player->frameCounter();
        // Counting again from a later value shows that frames keep coming, and not just a few
        // after the load.
        QVERIFY(QTest::qWaitFor([&] { return player->frameCounter() > before + 2; }, 10000));
        // The colour with no button held, used as the reference for the press and for the release
        // below.
        const QRgb idle = player->currentFrame().pixel(10, 10);
        // X is the RetroPad's A: the test core colours its frame by the mask.
        QVERIFY(rig.model->key(Qt::Key_X, true, false));
        QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame().pixel(10, 10) != idle, 10000);
        QVERIFY(rig.model->key(Qt::Key_X, false, false));
        // Back at exactly the reference colour, so the release reached the core and left no bit
        // set.
        QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame().pixel(10, 10), idle, 10000);

        // The menu's exit: the state and the current options reach the server.
        QVERIFY(rig.model->key(Qt::Key_Escape, true, false));
        QVERIFY(rig.model->menuOpen());
        QCOMPARE(rig.model->menuTitle(), QStringLiteral("Paused"));
        // Rows are found by label, so a row added above does not change which one is tapped.
        rig.model->tapRow(int(rig.model->rows().indexOf("Exit")));
        QCOMPARE(rig.model->layer(), NativeGamePlayerScreenModel::ExitConfirm);
        QCOMPARE(rig.model->menuText(), QStringLiteral("Exit this game? Progress since the last save will be lost."));
        // Rows are counted from 0: "Keep playing", "Save & exit", "Exit game". Index 2 is the one
        // that gives up the game.
        QCOMPARE(rig.model->destructiveRow(), 2);
        rig.model->tapRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(rig.log, QStringList{"leave"}, 10000);
        // The system UI comes back before the screensaver may.
        QCOMPARE(rig.takeover, (QStringList{"take over", "restore system ui", "release screensaver"}));
        // Even the plain exit stores a state. "leave" comes only after that attempt, so the save
        // is already there.
        QVERIFY(rig.api->saves.contains(test::MemorySaves::key("lr-nes-g1", "state")));
        // Written under the id for this game on this device, though it was read from the core-wide
        // one. From now on this document is found first.
        const QByteArray options = rig.api->saves.value(test::MemorySaves::key("velkora-native-fceumm-g1-dev", "settings"));
        QVERIFY2(options.contains("fake_palette=cold"), options.constData());

        // The next start finds the ROM and restores the state without a download.
        rig.api->downloads.clear();
        // Both logs are emptied so that they show the second start alone.
        rig.api->reads.clear();
        rig.open(true);
        QVERIFY(rig.settled());
        QVERIFY(rig.model->running());
        QVERIFY(rig.api->downloads.isEmpty());
        // The state is read on a normal start, unlike in the fresh start that follows.
        QVERIFY(rig.api->reads.contains("lr-nes-g1|state"));
        // A fresh start never reads the saved state.
        rig.api->reads.clear();
        rig.open(true, QStringLiteral("nes"), true);
        QVERIFY(rig.settled());
        QVERIFY(rig.model->running());
        QVERIFY(!rig.api->reads.contains("lr-nes-g1|state"));
    }

    // Puts the ROM and one of two BIOS files in place before the start and expects just the other
    // BIOS file to be fetched.
    void existingFilesAreNotDownloadedAgain()
    {
        NativeRig rig;
        rig.detail().bios = {GameBios{QStringLiteral("b1"), QStringLiteral("disk.rom")},
                             GameBios{QStringLiteral("b2"), QStringLiteral("other.rom")}};
        const GameStorage storage = rig.storage();
        // romDir() hands back a folder that exists already, so the file can be opened without
        // creating anything first.
        QFile rom(QDir(storage.romDir("lib", "g1")).filePath("quest.nes"));
        QVERIFY(rom.open(QIODevice::WriteOnly));
        rom.write("PLAY");
        rom.close();
        QFile bios(QDir(storage.systemDir()).filePath("disk.rom"));
        // Left empty on purpose: the file is accepted because it exists, and neither its size nor
        // its content is looked at.
        QVERIFY(bios.open(QIODevice::WriteOnly));
        bios.close();
        rig.open(false);
        QVERIFY(rig.settled());
        QVERIFY(rig.model->running());
        QCOMPARE(rig.api->downloads, QStringList{"bios:b2"});
        const QVariantMap load = rig.scripted->argsOf("load").value(0);
        // The host gets the path of the file prepared above, which shows that it was used as it is
        // and not copied elsewhere.
        QCOMPARE(load.value("romPath").toString(), rom.fileName());
        QCOMPARE(load.value("core").toString(), QStringLiteral("fceumm"));
        QCOMPARE(rig.model->aspect(), 1.5);
        // The saved state is restored unless the start is fresh.
        QVERIFY(rig.scripted->methods().contains("start"));
    }

    // The expected name is the base name of the file chosen from the archive. An empty one means
    // that the archive must be refused with an exception.
    void zipRomsAreExtractedOnceAndSafely_data()
    {
        QTest::addColumn<QList<test::ArchiveItem>>("items");
        QTest::addColumn<QString>("loaded"); // base name, or empty: refused
        // 64 bytes against 1, so big.nes is chosen. Its folders are dropped and it lands directly
        // in the target folder.
        QTest::newRow("largest file, in a folder")
            << QList<test::ArchiveItem>{{"small.txt", "x"}, {"sub/dir/big.nes", QByteArray(64, 'N')}} << "big.nes";
        // Both hold 4 bytes; the order in the archive decides, so the choice is the same at each
        // start.
        QTest::newRow("a tie takes the first")
            << QList<test::ArchiveItem>{{"one.nes", "aaaa"}, {"two.nes", "bbbb"}} << "one.nes";
        QTest::newRow("a link is never extracted")
            << QList<test::ArchiveItem>{{"game.nes", "abc"}, {"link.nes", {}, test::ArchiveItem::symlink, "/etc/passwd"}}
            << "game.nes";
        // The only entry climbs out of the folder, and it is 8 bytes long, so nothing else could
        // be chosen instead.
        QTest::newRow("dot-dot entry")
            << QList<test::ArchiveItem>{{"../../escape.nes", QByteArray(8, 'E')}} << "";
    }
    void zipRomsAreExtractedOnceAndSafely()
    {
        QFETCH(QList<test::ArchiveItem>, items);
        QFETCH(QString, loaded);
        QTemporaryDir dir;
        const QString rom = dir.filePath("game.zip");
        QFile file(rom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::zipOf(items));
        file.close();
        if (loaded.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::exception, romToLoad(rom, dir.path(), false));
            // The entry is not cut down to its base name and extracted into the folder either; the
            // refusal leaves nothing there.
            QVERIFY(!QFile::exists(dir.filePath("escape.nes")));
            return;
        }
        const RomToLoad first = romToLoad(rom, dir.path(), false);
        QCOMPARE(first.path.value_or(QString()), dir.filePath(loaded));
        QVERIFY(!QFileInfo(dir.filePath(loaded)).isSymLink());
        // The marker answers the next start without opening the archive.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes cannot be unpacked any more. The call below can give the right path only if
        // it uses what the first one recorded.
        file.write("PK\x03\x04 not an archive any more");
        file.close();
        QCOMPARE(romToLoad(rom, dir.path(), false).path.value_or(QString()), dir.filePath(loaded));
        // Arcade archives load as they are.
        QCOMPARE(romToLoad(rom, dir.path(), true).path.value_or(QString()), rom);
    }

    void aMarkerOutsideTheFolderIsNotTrusted()
    {
        // Two separate folders: the first holds the archive and its marker, the second a file that
        // the marker points to.
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QDir().mkpath(dir.filePath("rom"));
        const QString rom = dir.filePath("rom/game.zip");
        QFile file(rom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::zipOf({{"inside.nes", "abc"}}));
        file.close();
        QFile outside(elsewhere.filePath("secret.nes"));
        // The file outside exists, so the marker is passed over because of where it points and not
        // because its target is missing.
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        QFile marker(dir.filePath("rom/.extracted"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(outside.fileName().toUtf8());
        marker.close();
        // The archive is unpacked as if there were no marker, and the file inside the ROM folder
        // is returned.
        QCOMPARE(romToLoad(rom, dir.filePath("rom"), false).path.value_or(QString()), dir.filePath("rom/inside.nes"));
    }

    // Three documents are tried: for the game on this device, for the game, and for the core. The
    // first one that holds an entry wins as a whole, and entries are not merged across documents.
    void optionsDocuments_data()
    {
        QTest::addColumn<QStringList>("stored"); // "<id>=<body>"
        QTest::addColumn<QString>("expected");   // "key=value;..." or "none"
        QTest::newRow("per device wins") << QStringList{"velkora-native-c-g-dev=a=1", "velkora-native-c-g=a=2"} << "a=1";
        // "junk" has no "=" and "=x" has no key, so neither line counts. With no entry left the
        // document is treated as missing, and the search goes on to the core-wide one, giving b=2.
        QTest::newRow("lines without = count as absent")
            << QStringList{"velkora-native-c-g-dev=junk\n=x", "velkora-native-c=b=2"} << "b=2";
        // Only the first "=" splits a line: "k=v=w" is the key k with the value "v=w".
        QTest::newRow("second = stays in the value") << QStringList{"velkora-native-c-g=k=v=w\nk2=z"} << "k=v=w;k2=z";
        QTest::newRow("later line wins") << QStringList{"velkora-native-c=k=1\nk=2"} << "k=2";
        QTest::newRow("none stored") << QStringList{} << "none";
    }
    void optionsDocuments()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        test::MemorySaves saves;
        for (const QString &s : stored) {
            // The id ends at the first "=" and the rest is the body, which may contain more of
            // them: "velkora-native-c=b=2" stores the body "b=2".
            const qsizetype eq = s.indexOf('=');
            saves.saves.insert(test::MemorySaves::key(s.left(eq), "settings"), s.mid(eq + 1).toUtf8());
        }
        const auto options = awaitTask(loadSavedOptions(saves, "c", "g", "dev"));
        if (expected == "none") {
            QVERIFY(!options);
            // All three ids were asked before giving up. Fewer reads would mean that a saved
            // document could be missed.
            QCOMPARE(saves.reads.size(), 3);
            return;
        }
        QVERIFY(options);
        QStringList got;
        for (auto it = options->cbegin(); it != options->cend(); ++it)
            got << it.key() + "=" + it.value();
        QCOMPARE(got.join(';'), expected);
        // Without a device id there is no per-device document, and the id is the one shared by all
        // devices.
        QCOMPARE(gameOptionsSaveId("c", "g", ""), legacyGameOptionsSaveId("c", "g"));
    }

    // When reading the options fails, the game still starts, but what is on the server is unknown.
    // Changes then apply to this game only, since storing them could wipe out settings that were
    // merely unreachable.
    void unreadableOptionsAreNeverOverwritten()
    {
        NativeRig rig;
        // With a pad connected its mapping would be read too, and that read could use up one of
        // the two failures meant for other documents.
        rig.pads.pads.clear();
        rig.api->failReads = 2; // the player assignments, then the options
        rig.open(false);
        QVERIFY(rig.settled());
        QVERIFY(rig.model->running());
        QVERIFY(!rig.model->session()->optionsReadable());
        // Set after the start, so the option appears only when the menu asks for the list. There
        // is one option with the choices a and b, and a is current.
        rig.scripted->replies.insert("getOptions", QVariantList{QVariantMap{
            {"id", "pal"}, {"label", "Palette"}, {"current", "a"},
            {"choices", QVariantList{QVariantMap{{"value", "a"}}, QVariantMap{{"value", "b"}}}}}});
        rig.model->toggleMenu();
        rig.model->tapRow(int(rig.model->rows().indexOf("Emulator settings")));
        QTRY_COMPARE(rig.model->layer(), NativeGamePlayerScreenModel::Settings);
        QCOMPARE(rig.model->rows(), QStringList{"Palette:  a"});
        // Moves the option on to its next choice, from a to b. The row changes at once, without
        // waiting for the attempt to store it.
        rig.model->nav("right");
        QCOMPARE(rig.model->rows(), QStringList{"Palette:  b"});
        QTRY_COMPARE(rig.messages, QStringList{"Saved settings could not be read; not overwriting them."});
        QVERIFY(rig.api->writes.isEmpty());
        // The host was told of the change although nothing was stored.
        QCOMPARE(rig.scripted->argsOf("setOption").value(0), (QVariantMap{{"id", "pal"}, {"value", "b"}}));
    }

    // Bit n of the mask stands for RetroPad button n: X is button 8, so the mask is 1 << 8 = 256.
    // Sticks and triggers count as pressed from 0.5 on, that value included, and 0.49 gives
    // nothing. Stick up is the positive direction.
    void keysAndPadsMakeTheMask_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<quint64>("mask");
        QTest::newRow("Z is B") << "key:Z" << quint64(1 << 0);
        QTest::newRow("X is A") << "key:X" << quint64(1 << 8);
        QTest::newRow("A is Y") << "key:A" << quint64(1 << 1);
        QTest::newRow("Enter is Start") << "key:Enter" << quint64(1 << 3);
        QTest::newRow("right Shift is Select") << "key:RShift" << quint64(1 << 2);
        QTest::newRow("left Shift is nothing") << "key:LShift" << quint64(0);
        QTest::newRow("stick right at 0.5") << "axis:LeftStickX:0.5" << quint64(1 << 7);
        QTest::newRow("stick left at -0.5") << "axis:LeftStickX:-0.5" << quint64(1 << 6);
        QTest::newRow("stick at 0.49 is nothing") << "axis:LeftStickX:0.49" << quint64(0);
        QTest::newRow("stick up") << "axis:LeftStickY:0.5" << quint64(1 << 4);
        QTest::newRow("stick down") << "axis:LeftStickY:-0.5" << quint64(1 << 5);
        QTest::newRow("trigger at 0.5") << "axis:LeftTrigger:0.5" << quint64(1 << 12);
        QTest::newRow("trigger at 0.49") << "axis:RightTrigger:0.49" << quint64(0);
        QTest::newRow("right trigger") << "axis:RightTrigger:1" << quint64(1 << 13);
        // Pads map by position and not by the letter printed on them: the bottom button is A on
        // the pad and B on the RetroPad.
        QTest::newRow("pad A (bottom) is B") << "button:A" << quint64(1 << 0);
        QTest::newRow("pad B (right) is A") << "button:B" << quint64(1 << 8);
        QTest::newRow("pad back is Select") << "button:Back" << quint64(1 << 2);
    }
    // Presses one key, axis or button, compares the mask, and then lets go and expects 0. The host
    // must hear of the release, or the button would stay down in the game.
    void keysAndPadsMakeTheMask()
    {
        QFETCH(QString, input);
        QFETCH(quint64, mask);
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        const QStringList parts = input.split(':');
        if (parts[0] == "key") {
            const QHash<QString, int> keys{{"Z", Qt::Key_Z}, {"X", Qt::Key_X}, {"A", Qt::Key_A}, {"Enter", Qt::Key_Return}};
            // Neither Shift is in the table, so both fall back to Key_Shift. Qt has one key code
            // for the two sides.
            const int key = keys.value(parts[1], Qt::Key_Shift);
            // The native code is what tells right Shift from left. Only the right one is bound, so
            // the number has to be passed on to key().
            const quint32 native = parts[1] == "RShift" ? 0xffe2 : parts[1] == "LShift" ? 0xffe1 : 0;
            const bool handled = rig.model->key(key, true, false, native);
            // A key that maps to nothing must be reported as not handled, so that others can act
            // on it.
            QCOMPARE(handled, mask != 0);
            QCOMPARE(rig.model->mask(), mask);
            if (handled) {
                QCOMPARE(rig.lastMask(), mask);
                QVERIFY(!rig.model->key(key, true, true, native)); // a repeat is not handled
                rig.model->key(key, false, false, native);
                QCOMPARE(rig.lastMask(), quint64(0));
            }
        } else if (parts[0] == "axis") {
            const QHash<QString, GamepadAxis> axes{{"LeftStickX", GamepadAxis::LeftStickX},
                                                   {"LeftStickY", GamepadAxis::LeftStickY},
                                                   {"LeftTrigger", GamepadAxis::LeftTrigger},
                                                   {"RightTrigger", GamepadAxis::RightTrigger}};
            rig.pads.axis(axes.value(parts[1]), parts[2].toDouble());
            QCOMPARE(rig.lastMask(), mask);
            // Back to the centre. A stick reports no release event as such, so a value below the
            // threshold has to clear the bit.
            rig.pads.axis(axes.value(parts[1]), 0);
            QCOMPARE(rig.lastMask(), quint64(0));
        } else {
            const QHash<QString, GamepadButton> buttons{
                {"A", GamepadButton::A}, {"B", GamepadButton::B}, {"Back", GamepadButton::Back}};
            rig.pads.button(buttons.value(parts[1]), true);
            QCOMPARE(rig.lastMask(), mask);
            // A second pad holding the same button: one release lets it go.
            rig.pads.button(buttons.value(parts[1]), true, "2");
            rig.pads.button(buttons.value(parts[1]), false, "1");
            // The mask is shared by the pads and does not count who holds a button, so the second
            // pad's hold does not keep it down.
            QCOMPARE(rig.lastMask(), quint64(0));
        }
        // The right stick sends nothing.
        const qsizetype sent = rig.scripted->argsOf("setInput").size();
        // Compared by the number of calls, because an unchanged mask sent once more would not show
        // in its value.
        rig.pads.axis(GamepadAxis::RightStickX, 1);
        QCOMPARE(rig.scripted->argsOf("setInput").size(), sent);
    }

    // The bindings go from a pad's button code to a RetroPad button. In these rows 1000 goes with
    // pad A, 1002 with X and 1006 with the left trigger.
    void mappingsMoveButtons_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the saved mapping of "pad:1"
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("mask"); // -1: nothing sent
        NativeControllerMapping xIsA;
        xIsA.defaultBindings.insert(1002, RetroPadButton::a);
        QTest::newRow("X bound to A sends A") << xIsA.toJson().toUtf8() << "X" << qint64(1 << 8);
        // Binding X to RetroPad A takes that button away from B, which had it by default. B has
        // nothing left to send, so the host must not be called at all.
        QTest::newRow("B, whose A moved, sends nothing") << xIsA.toJson().toUtf8() << "B" << qint64(-1);
        NativeControllerMapping trigger;
        trigger.defaultBindings.insert(1006, RetroPadButton::r1);
        QTest::newRow("left trigger bound to R") << trigger.toJson().toUtf8() << "LT" << qint64(1 << 11);
        // Keeps the general binding of X and adds one for g1 alone, where 1000 gives Y. Pad A
        // therefore sends bit 1, a mask of 2, and not its default of bit 0.
        NativeControllerMapping perGame = xIsA;
        perGame.bindingsByGame.insert(QStringLiteral("g1"), Bindings{{1000, RetroPadButton::y}});
        QTest::newRow("the game's own bindings win") << perGame.toJson().toUtf8() << "A" << qint64(1 << 1);
        // Falls back to the defaults, in which pad X is RetroPad Y: again 1 << 1.
        QTest::newRow("an unreadable mapping is not used") << QByteArray("\xff\xfe{") << "X" << qint64(1 << 1);
    }
    void mappingsMoveButtons()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, input);
        QFETCH(qint64, mask);
        NativeRig rig;
        // Has to be stored before open(), since the mappings are read during preparation.
        rig.api->saves.insert(test::MemorySaves::key(controllerMappingSaveId("pad:1"), "settings"), stored);
        rig.open(false);
        QVERIFY(rig.settled());
        QVERIFY(rig.model->running());
        const auto devices = rig.model->session()->remappableDevices();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.value(0).name, QStringLiteral("Test Pad"));
        // The second pad reports an empty name and gets one from its place in the list.
        QCOMPARE(devices.value(1).name, QStringLiteral("Gamepad 2"));
        // Taken before the press. The rows with -1 compare against it, because lastMask() cannot
        // tell "nothing sent" from a mask of 0.
        const qsizetype sent = rig.scripted->argsOf("setInput").size();
        if (input == "LT")
            rig.pads.axis(GamepadAxis::LeftTrigger, 1);
        else
            rig.pads.button(input == "X" ? GamepadButton::X : input == "B" ? GamepadButton::B : GamepadButton::A, true);
        if (mask < 0) {
            QCOMPARE(rig.scripted->argsOf("setInput").size(), sent);
        } else {
            QCOMPARE(rig.lastMask(), quint64(mask));
        }
        // Only the unreadable row begins with the byte 0xff; the others are JSON text.
        QCOMPARE(rig.model->session()->mappingReadable("pad:1"), !stored.startsWith('\xff'));
    }

    // "Controller mapping" shows while a pad is connected; the page takes
    // the keys and the pads' RetroPad presses, back steps out of it to the
    // main list, and a captured button is in play and on the server.
    void controllerMappingFromTheMenu_data()
    {
        QTest::addColumn<bool>("withPads");
        QTest::newRow("pads") << true;
        QTest::newRow("no pads") << false;
    }
    // Follows one mapping change from the pause menu to the server and back into the game.
    void controllerMappingFromTheMenu()
    {
        QFETCH(bool, withPads);
        NativeRig rig;
        // Cleared before the start. The row must then be absent from the menu, and the rest of the
        // test has nothing to work on.
        if (!withPads)
            rig.pads.pads.clear();
        rig.open(false);
        QVERIFY(rig.settled());
        rig.model->toggleMenu();
        const int row = int(rig.model->rows().indexOf(QStringLiteral("Controller mapping")));
        QCOMPARE(row >= 0, withPads);
        if (!withPads)
            return;
        QCOMPARE(rig.model->rows().value(row - 1), QStringLiteral("Restart"));
        rig.model->tapRow(row);
        QCOMPARE(rig.model->layer(), NativeGamePlayerScreenModel::Mapping);
        QCOMPARE(rig.model->menuTitle(), QStringLiteral("Controller mapping"));
        // Belongs to the mapping page and is gone once the page is left. The pointer must not be
        // used after the Escape below.
        NativeControllerMappingScreenState *mapping = rig.model->mapping();
        QVERIFY(mapping);
        QTRY_COMPARE(mapping->rowList().rows().value(0).title, QStringLiteral("Test Pad - "));
        // Keys: right switches the pad, down moves; the pad's D-pad and A act as RetroPad 5 and 0.
        QVERIFY(rig.model->key(Qt::Key_Right, true, false));
        // Index 1 is the second pad. Left goes back to the first, whose mapping the rest of the
        // test changes.
        QCOMPARE(mapping->selectedDeviceIndex(), 1);
        rig.model->key(Qt::Key_Left, true, false);
        rig.model->key(Qt::Key_Down, true, false);
        rig.model->key(Qt::Key_Down, false, false);
        QCOMPARE(mapping->selectedRow(), 1);
        rig.pads.button(GamepadButton::DpadDown, true);
        rig.pads.button(GamepadButton::DpadDown, false);
        // One more step down from row 1 reaches the first of the button rows, so the pad's D-pad
        // moves the same selection as the keys.
        QCOMPARE(mapping->selectedRow(), mapping->buttonStartRow());
        rig.pads.button(GamepadButton::A, true);
        // Confirming a button row starts the capture: the next pad button pressed becomes the
        // binding for that row.
        QCOMPARE(mapping->mode(), NativeControllerMappingScreenState::Capture);
        // Released before the next press, so that the A that opened the capture is not itself
        // taken as the new binding.
        rig.pads.button(GamepadButton::A, false);
        rig.pads.button(GamepadButton::Y, true); // pad Y now means RetroPad B (id 0)
        rig.pads.button(GamepadButton::Y, false);
        QCOMPARE(mapping->mode(), NativeControllerMappingScreenState::Main);
        const QString key = test::MemorySaves::key(controllerMappingSaveId("pad:1"), "settings");
        QTRY_VERIFY(rig.api->saves.contains(key));
        // The change is stored among the bindings of g1 and not as a default for other games: code
        // 1003, the pad's Y, now gives RetroPad B.
        QCOMPARE(NativeControllerMapping::fromJson(QString::fromUtf8(rig.api->saves.value(key))).bindingsForGame("g1"),
                 (Bindings{{1003, RetroPadButton::b}}));
        // Escape: back to the main list on the same row, then the menu closes.
        QVERIFY(rig.model->key(Qt::Key_Escape, true, false));
        QCOMPARE(rig.model->layer(), NativeGamePlayerScreenModel::Main);
        QCOMPARE(rig.model->selectedRow(), row);
        QVERIFY(!rig.model->mapping());
        rig.model->key(Qt::Key_Escape, true, false);
        QVERIFY(!rig.model->menuOpen());
        rig.pads.button(GamepadButton::Y, true);
        // RetroPad B is bit 0, so the mask is 1. The new binding is in play without a restart.
        QCOMPARE(rig.lastMask(), quint64(1));
    }

    void startPulsesOnReleaseAndHeldOpensTheMenu()
    {
        // Start has two meanings, and which one applies is known only on release or after 1.5
        // seconds. That is why it is not sent as part of the mask.
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        // A short press: one pulse of index 3 for 150 ms, on release only.
        rig.pads.button(GamepadButton::Start, true);
        // The hint for holding shows as soon as the button is down, while nothing has been sent to
        // the core yet.
        QVERIFY(rig.model->holdShown());
        QVERIFY(rig.scripted->argsOf("pulseButton").isEmpty());
        // 1000 ms is below the 1500 ms that open the menu, so this still counts as a short press.
        rig.clock->advance(1000);
        rig.pads.button(GamepadButton::Start, false);
        QCOMPARE(rig.scripted->argsOf("pulseButton"), (QList<QVariantMap>{{{"index", 3}, {"durationMs", 150}}}));
        QVERIFY(!rig.model->menuOpen());
        // Held 1.5 s: the menu opens (the core pauses) and the release sends nothing.
        rig.pads.button(GamepadButton::Start, true);
        rig.clock->advance(1500);
        QVERIFY(rig.model->menuOpen());
        QVERIFY(!rig.model->holdShown());
        QVERIFY(rig.scripted->methods().contains("pause"));
        rig.pads.button(GamepadButton::Start, false);
        // Still the one pulse from the short press. A second would press Start in a game that has
        // just been paused.
        QCOMPARE(rig.scripted->argsOf("pulseButton").size(), 1);
        // Enter confirms in the menu instead of pressing Start: "Resume" closes it.
        QVERIFY(rig.model->key(Qt::Key_Return, true, false));
        QVERIFY(!rig.model->menuOpen());
        QCOMPARE(rig.scripted->methods().last(), QStringLiteral("resume"));
        // Enter is also the key for Start. Had the press that closed the menu leaked into the
        // game, bit 3 would be set here.
        QCOMPARE(rig.model->mask() & (1 << 3), quint64(0));
    }

    // The calls column shows whether the menu closes: "resume" comes with closing it. An empty
    // refusal means that the host accepts everything.
    void menuActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal"); // "<method>:<code>"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls"); // the host calls after the menu opened
        // The game resumes even though the restart was refused. This error code has a message of
        // its own, while any other code gets the general one.
        QTest::newRow("restart unavailable") << "Restart" << "restart:restart_unavailable"
                                             << "Restart is not available for this core." << QStringList{"restart", "resume"};
        QTest::newRow("restart fails") << "Restart" << "restart:busy" << "Could not restart." << QStringList{"restart", "resume"};
        // The option is moved from its current "b" to its first choice "a". There is one option,
        // hence one setOption, and the restart comes after it so that the core starts with the new
        // value.
        QTest::newRow("reset sets first choices, stores, restarts")
            << "Reset emulator settings" << "" << "" << QStringList{"getOptions", "setOption", "restart", "resume"};
        QTest::newRow("save state without a state") << "Save state" << "" << "" << QStringList{"saveState", "resume"};
        QTest::newRow("fast forward stays open") << "Fast-forward: Off" << "" << "" << QStringList{"setFastForward"};
        // No "resume" follows: when the options cannot be loaded, the menu stays where it is and
        // the game stays paused.
        QTest::newRow("settings fail to load") << "Emulator settings" << "getOptions:busy"
                                               << "Could not load emulator settings." << QStringList{"getOptions"};
        // Resumes before the pulse, since a paused core would not see a button that is held down
        // only for a moment.
        QTest::newRow("press select") << "Press Select" << "" << "" << QStringList{"resume", "pulseButton"};
    }
    // Opens the menu, runs one of its rows and compares the host calls, the message and, for some
    // rows, what was stored.
    void menuActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        // Added only once the game runs, so that preparation is not affected. The part before the
        // colon is the method, the part after it the error code.
        if (!refusal.isEmpty())
            rig.scripted->refusals.insert(refusal.section(':', 0, 0), refusal.section(':', 1));
        rig.scripted->replies.insert("getOptions", QVariantList{QVariantMap{
            {"id", "pal"}, {"label", "Palette"}, {"current", "b"},
            {"choices", QVariantList{QVariantMap{{"value", "a"}}, QVariantMap{{"value", "b"}}}}}});
        rig.model->toggleMenu();
        // Counted after the menu opened, so the "pause" that came with it is not among the calls
        // compared below.
        const qsizetype from = rig.scripted->calls.size();
        const int row = int(rig.model->rows().indexOf(action));
        QVERIFY(row >= 0);
        // Up from the first row wraps to the last, down comes back.
        rig.model->nav("up");
        QCOMPARE(rig.model->selectedRow(), int(rig.model->rows().size()) - 1);
        rig.model->nav("down");
        QCOMPARE(rig.model->selectedRow(), 0);
        rig.model->tapRow(row);
        // Waits, because a row can run several steps one after the other. The full list is
        // compared, so an extra call fails as well.
        QTRY_COMPARE(rig.scripted->methods().mid(from), calls);
        QCOMPARE(rig.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        if (action.startsWith("Reset")) {
            QCOMPARE(rig.scripted->argsOf("setOption").value(0).value("value").toString(), QStringLiteral("a"));
            // Storing may finish after the last host call and is therefore waited for separately.
            QTRY_COMPARE(rig.api->saves.value(test::MemorySaves::key("velkora-native-fceumm-g1-dev", "settings")),
                         QByteArray("pal=a"));
        }
        if (action.startsWith("Fast"))
            QCOMPARE(rig.model->rows().value(row), QStringLiteral("Fast-forward: On"));
    }

    // The script has no reply for saveState, so the host returns an empty value and there is
    // nothing to store. "Save & exit" promises a save, so it must not leave in that case.
    void saveAndExitWithoutAStateKeepsTheConfirmation()
    {
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        rig.model->toggleMenu();
        rig.model->tapRow(int(rig.model->rows().indexOf("Exit")));
        QCOMPARE(rig.model->rows(), (QStringList{"Keep playing", "Save & exit", "Exit game"}));
        rig.model->tapRow(1);
        QTRY_COMPARE(rig.messages, QStringList{"Could not save state. Still playing."});
        // The confirmation stays open, so the player can choose again, the exit without a save
        // included.
        QCOMPARE(rig.model->layer(), NativeGamePlayerScreenModel::ExitConfirm);
        QVERIFY(rig.log.isEmpty());
        // Back returns to the main list with "Resume" selected; back again closes.
        rig.model->key(Qt::Key_Escape, true, false);
        QCOMPARE(rig.model->layer(), NativeGamePlayerScreenModel::Main);
        QCOMPARE(rig.model->selectedRow(), 0);
        rig.model->key(Qt::Key_Escape, true, false);
        QVERIFY(!rig.model->menuOpen());
        // With a state, "Save & exit" stores it and leaves.
        rig.scripted->replies.insert("saveState", QByteArray("STATE"));
        rig.model->toggleMenu();
        rig.model->tapRow(int(rig.model->rows().indexOf("Exit")));
        rig.model->tapRow(1);
        QTRY_COMPARE(rig.log, QStringList{"leave"});
        QCOMPARE(rig.api->saves.value(test::MemorySaves::key("lr-nes-g1", "state")), QByteArray("STATE"));
        // One stop for both attempts together: the first one, which failed, must not have stopped
        // the core.
        QCOMPARE(rig.scripted->methods().count("stop"), 1);
    }

    // A host that does not answer must not keep the player on the screen. The exit waits 3000 ms
    // for the state and then leaves without it.
    void theExitSaveIsBoundedInTime()
    {
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        rig.scripted->holding.insert("saveState");
        rig.model->toggleMenu();
        rig.model->tapRow(int(rig.model->rows().indexOf("Exit")));
        rig.model->tapRow(2); // "Exit game"
        // The clock may move only once the request is out. Time advanced before that would not
        // count towards the limit.
        QTRY_COMPARE(rig.scripted->held.asked(), 1);
        // 2900 ms is just short of the limit, and the 100 ms below complete the 3000.
        rig.clock->advance(2900);
        QVERIFY(rig.log.isEmpty());
        rig.clock->advance(100);
        QTRY_COMPARE(rig.log, QStringList{"leave"});
        // The core is still stopped, once, although its saveState call has not returned.
        QCOMPARE(rig.scripted->methods().count("stop"), 1);
        // The late answer stores nothing after the player left.
        rig.scripted->held.answer(0, 0);
        QTRY_COMPARE(rig.scripted->held.answered(), 1);
        // The held call now returns an empty value, and no state may appear on the server.
        QVERIFY(!rig.api->saves.contains(test::MemorySaves::key("lr-nes-g1", "state")));
    }

    // Hiding the app pauses the core and showing it resumes it, unless the menu had the game
    // paused already.
    void theAppHiddenPausesTheGame()
    {
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        rig.model->applicationActive(false);
        QCOMPARE(rig.scripted->methods().last(), QStringLiteral("pause"));
        rig.model->applicationActive(true);
        QCOMPARE(rig.scripted->methods().last(), QStringLiteral("resume"));
        // With the menu open, coming back keeps the game paused.
        rig.model->toggleMenu();
        rig.model->applicationActive(false);
        const qsizetype calls = rig.scripted->calls.size();
        rig.model->applicationActive(true);
        // No call at all: a "resume" here would let the game run on behind the open menu.
        QCOMPARE(rig.scripted->calls.size(), calls);
    }

    // Sends what a host may report unasked, one event after another on the same running game. The
    // order matters, since the error at the end stops it.
    void hostEvents()
    {
        NativeRig rig;
        rig.open(false);
        QVERIFY(rig.settled());
        rig.scripted->send({{"event", "videoGeometry"}, {"aspect", 0}});
        rig.scripted->send({{"event", "videoGeometry"}, {"aspect", -2}});
        // An aspect of 0 or below cannot describe a picture and is dropped, which leaves the 1.5
        // from the load in place.
        QCOMPARE(rig.model->aspect(), 1.5);
        rig.scripted->send({{"event", "videoGeometry"}, {"aspect", 1.25}});
        QCOMPARE(rig.model->aspect(), 1.25);
        rig.scripted->send({{"event", "coreMessage"}, {"message", "Disk 2"}});
        QCOMPARE(rig.model->coreMessage(), QStringLiteral("Disk 2"));
        rig.clock->advance(6000);
        // The core's message is gone once the clock has moved by 6000 ms.
        QCOMPARE(rig.model->coreMessage(), QString());
        rig.scripted->send({{"event", "menuPressed"}});
        QVERIFY(rig.model->menuOpen());
        rig.scripted->send({{"event", "remotePress"}, {"key", "down"}});
        // Row 0 is selected when the menu opens, so one step down gives 1. The remote's key
        // reaches the menu in the same way as a key press.
        QCOMPARE(rig.model->selectedRow(), 1);
        rig.scripted->send({{"event", "error"}});
        // The event carries no text, so a general word stands in for it; an empty string would
        // leave the player without an explanation.
        QCOMPARE(rig.model->fatalError(), QStringLiteral("Error"));
        QVERIFY(!rig.model->running());
        // The error stops the core by itself. Leaving afterwards must not stop it a second time,
        // which is why the count is compared again after backOut().
        QCOMPARE(rig.scripted->methods().count("stop"), 1);
        rig.model->backOut();
        QCOMPARE(rig.scripted->methods().count("stop"), 1);
        QCOMPARE(rig.log, QStringList{"leave"});
    }
};

TARVO_TEST_MAIN(TestNativeGamePlayer)
#include "test_native_game_player.moc"
