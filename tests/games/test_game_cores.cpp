/*
 * Checks how a server's core name leads to a libretro core, its download addresses, options and
 * stored settings, and how a game is then given to the native or the web player. The early tests
 * compare fixed tables and pure functions; the later ones run against an in-memory save store and
 * preferences with their own directory. The backend choice ties the last tests together, because
 * it sets the "lr-" or "ejs-" prefix of the save key, and that key decides where a state is read,
 * copied and written. Preferences, installed list and core file are put in place before a decision
 * is queried.
 */
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"

#include "await_task.h"
#include "games_fixture.h"
#include "memory_saves.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;

class TestGameCores : public QObject {
    Q_OBJECT

private slots:
    // Names are matched exactly, so "nes" has a core and "NES" has none. The three "sega" names
    // share one core, and "mame" has none at all.
    void serverCoreNames_data()
    {
        QTest::addColumn<QString>("serverCore");
        QTest::addColumn<QString>("coreId"); // empty: none
        const QList<std::pair<const char *, const char *>> rows{
            {"nes", "fceumm"},          {"snes", "snes9x"},     {"gb", "gambatte"},
            {"gba", "mgba"},            {"segaMD", "genesis_plus_gx"}, {"segaMS", "genesis_plus_gx"},
            {"segaGG", "genesis_plus_gx"}, {"psx", "pcsx_rearmed"}, {"arcade", "fbneo"},
            {"n64", "mupen64plus_next"}, {"psp", "ppsspp"},      {"nds", "melonds"},
            {"pce", "mednafen_pce_fast"}, {"atari2600", "stella"}, {"atari7800", "prosystem"},
            {"lynx", "handy"},          {"ws", "mednafen_wswan"}, {"ngp", "mednafen_ngp"},
            {"vb", "mednafen_vb"},      {"mame", ""},           {"NES", ""}, {"", ""}};
        // The empty name gets the tag "empty", so a failure on that row can be recognised in the
        // output.
        for (const auto &[core, id] : rows)
            QTest::newRow(core[0] ? core : "empty") << QString::fromLatin1(core) << QString::fromLatin1(id);
    }
    void serverCoreNames()
    {
        QFETCH(QString, serverCore);
        QFETCH(QString, coreId);
        // A missing core becomes an empty string, which lets one column describe both outcomes.
        // nativeCanPlay must agree with the lookup on every row.
        QCOMPARE(libretroCoreId(serverCore).value_or(QString()), coreId);
        QCOMPARE(nativeCanPlay(serverCore), !coreId.isEmpty());
    }

    void tableShape()
    {
        // 17 cores serve 19 names, because genesis_plus_gx takes three and the other 16 take one
        // each. Adding a core or a name means changing these counts, and the first and last ids if
        // it goes at either end.
        QCOMPARE(downloadableCores().size(), 17);
        int names = 0;
        for (const GameCore &core : downloadableCores())
            names += core.systems.size();
        QCOMPARE(names, 19);
        QCOMPARE(downloadableCores().first().id, QStringLiteral("fceumm"));
        QCOMPARE(downloadableCores().last().id, QStringLiteral("mednafen_vb"));
        // "mame" belongs to the arcade family even though no native core is found for it; the two
        // questions are answered separately.
        QVERIFY(isArcadeFamilyCore(QStringLiteral("mame")));
        QVERIFY(isArcadeFamilyCore(QStringLiteral("arcade")));
        QVERIFY(!isArcadeFamilyCore(QStringLiteral("nes")));
        QCOMPARE(approxSizeLabel(*findCore(QStringLiteral("fbneo"))), QStringLiteral("~16 MB"));
    }

    void platformFiles()
    {
        // These values hold for Linux on x86-64; a build for another platform would need its own
        // tag, file suffix and path.
        QCOMPARE(currentAbiTag(), QStringLiteral("linuxx64"));
        QCOMPARE(coreFileName(QStringLiteral("fceumm")), QStringLiteral("fceumm_libretro.so"));
        // The base ends in a slash here and has none in the support archive check below, and both
        // must give exactly one slash at the join.
        QCOMPARE(coreDownloadUrl(QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("fceumm")),
                 QStringLiteral("http://127.0.0.1:9/nightly/linux/x86_64/latest/fceumm_libretro.so.zip"));
        // Without a base there is no address at all, rather than a relative path.
        QCOMPARE(coreDownloadUrl(QString(), QStringLiteral("fceumm")), QString());
        QCOMPARE(supportArchiveUrl(QStringLiteral("http://h"), coreSupportFilesFor(QStringLiteral("ppsspp"))->archivePath),
                 QStringLiteral("http://h/assets/system/PPSSPP.zip"));
        QVERIFY(!coreSupportFilesFor(QStringLiteral("fceumm")));
        // A core with support files gets only part of the progress for its own download, here 7/18
        // or about 39 percent. A core without them takes the whole.
        QCOMPARE(coreProgressShare(QStringLiteral("ppsspp")), 7.0 / 18.0);
        QCOMPARE(coreProgressShare(QStringLiteral("fceumm")), 1.0);
    }

    void optionDefaults()
    {
        const QString n64 = QStringLiteral("mupen64plus_next");
        const QString key = QStringLiteral("mupen64plus-MaxTxCacheSize");
        // Defaults only fill gaps: with no options the key gets "1500", while a given "4000" is
        // kept along with unrelated keys. A core without defaults passes its input through, so no
        // options stays nullopt and doesn't turn into an empty map.
        QCOMPARE(withCoreOptionDefaults(n64, std::nullopt), (std::optional<CoreOptions>(CoreOptions{{key, "1500"}})));
        const CoreOptions given{{key, QStringLiteral("4000")}, {QStringLiteral("other"), QStringLiteral("x")}};
        QCOMPARE(withCoreOptionDefaults(n64, given), std::optional<CoreOptions>(given));
        QCOMPARE(withCoreOptionDefaults(QStringLiteral("fceumm"), std::nullopt), std::optional<CoreOptions>());
        QCOMPARE(withCoreOptionDefaults(QStringLiteral("fceumm"), given), std::optional<CoreOptions>(given));
    }

    void settingsBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<CoreOptions>("options");
        // A line is cut at its first "=", so "k=v=w" gives the key "k" and the value "v=w". Lines
        // with an empty key or no "=" are dropped, and of two lines with the same key the later
        // wins, leaving "k2" as "b".
        QTest::newRow("mixed lines") << QByteArray("k=v=w\n=x\nnoeq\nk2=a\nk2=b")
                                     << CoreOptions{{"k", "v=w"}, {"k2", "b"}};
        QTest::newRow("reset body") << QByteArray("\n") << CoreOptions{};
        QTest::newRow("empty") << QByteArray() << CoreOptions{};
        QTest::newRow("no trimming") << QByteArray(" a = b ") << CoreOptions{{" a ", " b "}};
        QTest::newRow("utf-8") << QByteArray("name=\xc3\xa9t\xc3\xa9") << CoreOptions{{"name", QString::fromUtf8("été")}};
    }
    void settingsBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(CoreOptions, options);
        QCOMPARE(parseCoreSettings(body), options);
        // The round trip starts from the options, not from the body, because dropped and repeated
        // lines can't be restored.
        QCOMPARE(parseCoreSettings(serializeCoreSettings(options)), options);
    }

    void settingsThroughTheSaveStore()
    {
        test::MemorySaves api;
        const QString id = QStringLiteral("snes9x");
        // Settings that were never saved read as empty options, not as an error.
        QCOMPARE(test::awaitTask(readCoreSettings(api, id)), CoreOptions{});
        test::awaitTask(writeCoreSettings(api, id, CoreOptions{{"a", "1"}, {"b", "2"}}));
        QCOMPARE(api.saves.value("velkora-native-snes9x|settings"), QByteArray("a=1\nb=2"));
        QCOMPARE(test::awaitTask(readCoreSettings(api, id)), (CoreOptions{{"a", "1"}, {"b", "2"}}));
        test::awaitTask(resetCoreSettings(api, id));
        // A reset stores a single line break instead of removing the entry, and that body parses
        // to no options.
        QCOMPARE(api.saves.value("velkora-native-snes9x|settings"), QByteArray("\n"));
        QCOMPARE(test::awaitTask(readCoreSettings(api, id)), CoreOptions{});
        // A failed read must reach the caller; returned as empty options, it would look like a
        // core without settings.
        api.failReads = 1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::awaitTask(readCoreSettings(api, id)));
    }

    // Which backend a game uses: the preference, the installed list and the file.
    void backendDecision_data()
    {
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("buildServer");
        QTest::addColumn<QString>("serverCore");
        QTest::addColumn<bool>("native");
        // All conditions hold in this row. Each later row changes one input, which shows that each
        // of them alone is enough to rule out the native player.
        QTest::newRow("installed") << true << true << true << true << "nes" << true;
        QTest::newRow("preference off") << false << true << true << true << "nes" << false;
        QTest::newRow("not listed") << true << false << true << true << "nes" << false;
        QTest::newRow("listed, file gone") << true << true << false << true << "nes" << false;
        QTest::newRow("no build target") << true << true << true << false << "nes" << false;
        QTest::newRow("mame never native") << true << true << true << true << "mame" << false;
    }
    void backendDecision()
    {
        QFETCH(bool, preference);
        QFETCH(bool, listed);
        QFETCH(bool, file);
        QFETCH(bool, buildServer);
        QFETCH(QString, serverCore);
        QFETCH(bool, native);
        test::GamesPreferences prefs;
        GameStorage storage(prefs.dir.filePath("cache"), prefs.dir.filePath("data"));
        test::awaitTask(prefs.preferences->set(UserPreferences::useNativeEmulator, preference));
        if (listed)
            test::awaitTask(storeInstalledCoreIds(*prefs.preferences, {QStringLiteral("fceumm")}));
        // The file is left empty: the decision needs it to exist under the right name and doesn't
        // look at its content.
        if (file) {
            QDir().mkpath(storage.coresDirectory());
            QFile f(storage.coresDirectory() + "/fceumm_libretro.so");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        GameBackendDecision decision(prefs.preferences.get(), storage.coresDirectory(),
                                     buildServer ? QStringLiteral("http://127.0.0.1:9") : QString());
        QCOMPARE(decision.usesNativeGameBackendFor(serverCore), native);
        const QString gameId = QStringLiteral("42");
        // The key holds prefix, core name and game id, as in "lr-nes-42". The older form has no
        // core name: "lr-42" for native, and just "42" for the web player.
        QCOMPARE(decision.gameStateKey(gameId, serverCore),
                 (native ? QStringLiteral("lr-") : QStringLiteral("ejs-")) + serverCore + "-42");
        QCOMPARE(decision.legacyGameStateKey(gameId, serverCore), native ? QStringLiteral("lr-42") : gameId);
        // Passing true asks for the web player's keys even in the row where native is chosen.
        QCOMPARE(decision.gameStateKey(gameId, serverCore, true), "ejs-" + serverCore + "-42");
        QCOMPARE(decision.legacyGameStateKey(gameId, serverCore, true), gameId);
    }

    void noPreferencesMeansNoInstalledCore()
    {
        GameBackendDecision decision(nullptr, QStringLiteral("/nonexistent"), QStringLiteral("http://h"));
        // Without preferences the general choice is still native, but there is no installed list,
        // so no particular core qualifies.
        QVERIFY(decision.usesNativeGameBackend());
        QVERIFY(!decision.usesNativeGameBackendFor(QStringLiteral("nes")));
    }

    // A state found only under the older key is copied to the current one.
    void stateMigration_data()
    {
        QTest::addColumn<bool>("native");
        QTest::newRow("native") << true;
        QTest::newRow("web player") << false;
    }
    void stateMigration()
    {
        QFETCH(bool, native);
        test::GamesPreferences prefs;
        GameStorage storage(prefs.dir.filePath("cache"), prefs.dir.filePath("data"));
        // Native needs both the list entry and the file. The web row sets up neither, which is
        // enough to fall back.
        if (native) {
            test::awaitTask(storeInstalledCoreIds(*prefs.preferences, {QStringLiteral("fceumm")}));
            QDir().mkpath(storage.coresDirectory());
            QFile f(storage.coresDirectory() + "/fceumm_libretro.so");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        GameBackendDecision decision(prefs.preferences.get(), storage.coresDirectory(), QStringLiteral("http://h"));
        QCOMPARE(decision.usesNativeGameBackendFor("nes"), native);
        const QString current = native ? QStringLiteral("lr-nes-42") : QStringLiteral("ejs-nes-42");
        const QString legacy = native ? QStringLiteral("lr-42") : QStringLiteral("42");

        test::MemorySaves api;
        QCOMPARE(test::awaitTask(decision.loadGameStateWithMigration(api, "42", "nes")), std::optional<QByteArray>());
        // The current key is tried first and the older one only after a miss. When both miss, the
        // result is nullopt rather than empty bytes.
        QCOMPARE(api.reads, (QStringList{current + "|state", legacy + "|state"}));

        api.saves.insert(legacy + "|state", "OLD");
        api.reads.clear();
        QCOMPARE(test::awaitTask(decision.loadGameStateWithMigration(api, "42", "nes")), std::optional<QByteArray>("OLD"));
        // The state is written once, under the current key, and the older entry stays where it
        // was.
        QCOMPARE(api.writes, QStringList{current + "|state"});
        QCOMPARE(api.saves.value(current + "|state"), QByteArray("OLD"));
        QVERIFY(api.saves.contains(legacy + "|state"));

        api.reads.clear();
        QCOMPARE(test::awaitTask(decision.loadGameStateWithMigration(api, "42", "nes")), std::optional<QByteArray>("OLD"));
        // The copy now answers the first read, so the older key is no longer consulted.
        QCOMPARE(api.reads, QStringList{current + "|state"});
    }

    void stateMigrationIgnoresAFailedCopy()
    {
        test::MemorySaves api;
        // With no preferences the web player's keys apply, so the older key is the bare id "42".
        GameBackendDecision decision(nullptr, QString(), QString());
        api.saves.insert("42|state", "OLD");
        // The copy is a convenience: when writing it fails, the state already read is still
        // returned.
        api.failWrites = 1;
        QCOMPARE(test::awaitTask(decision.loadGameStateWithMigration(api, "42", "nes")), std::optional<QByteArray>("OLD"));
        // A failed read isn't taken for a missing state. The older key still holds "OLD", yet the
        // error is passed on instead of falling back to it.
        api.failReads = 1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::awaitTask(decision.loadGameStateWithMigration(api, "42", "nes")));
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameCores)
#include "test_game_cores.moc"
