/*
 * Exercises the on-disk store of downloaded games against a temporary folder, so that each test
 * begins with nothing cached. Tests build a GameStorage from a cache root and a data root, put
 * files below the folders it names, and then compare what it lists, removes or moves with what is
 * on disk. ROM folders live under the cache root, while saves, system files and cores live under
 * the data root. The last test moves saves and system files from the first root to the second.
 */
#include "data/games/game_storage.h"

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo::games;

namespace {

// Creates the parent folders first, because opening a file for writing does not. A failed QVERIFY
// leaves only this helper: the failure is recorded, but the calling test runs on to its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestGameStorage : public QObject {
    Q_OBJECT

private slots:
    // The unit is picked from the raw byte count, and rounding comes after: 1048575 is one byte
    // short of the next unit, so it stays in KB and rounds up to "1024 KB". Halves round up (1536
    // / 1024 = 1.5 gives 2), and only GB keeps a decimal, so 5.25 becomes "5.3".
    void formatBytesLimits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        QTest::newRow("1536 rounds half up") << qint64(1536) << "2 KB";
        QTest::newRow("1048575") << qint64(1048575) << "1024 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1 MB";
        QTest::newRow("2.5 MiB") << qint64(2621440) << "3 MB";
        QTest::newRow("1073741823") << qint64(1073741823) << "1024 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.0 GB";
        QTest::newRow("5.25 GiB") << qint64(5637144576) << "5.3 GB";
    }
    void formatBytesLimits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(formatBytes(bytes), label);
    }

    // Library ids become one folder below the roms root, safe ones unchanged.
    void libraryFolders_data()
    {
        QTest::addColumn<QString>("libraryId");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "retro lib" << "retro lib";
        QTest::newRow("dots inside") << "a.b" << "a.b";
        QTest::newRow("slash") << "a/b" << "a%2Fb";
        QTest::newRow("backslash") << "a\\b" << "a%5Cb";
        QTest::newRow("parent") << ".." << "%2E%2E";
        QTest::newRow("climb") << "../../etc" << "%2E%2E%2F%2E%2E%2Fetc";
        QTest::newRow("dot") << "." << "%2E";
    }
    // Checks the folder name alone and then the path built from it. The parent of the game's
    // folder must be exactly one level below romsRoot(), which fails if a "/" or ".." in the id
    // still acts as a path.
    void libraryFolders()
    {
        QFETCH(QString, libraryId);
        QFETCH(QString, folder);
        QCOMPARE(libraryFolderName(libraryId), folder);
        QTemporaryDir dir;
        GameStorage storage(dir.filePath("cache"), dir.filePath("data"));
        const QString rom = storage.romDir(libraryId, QStringLiteral("g"));
        QCOMPARE(QFileInfo(rom).dir().absolutePath(), QDir(storage.romsRoot() + "/" + folder).absolutePath());
        QVERIFY(QFileInfo(rom).isDir());
    }

    // The folder name is the SHA-256 of the game id in hex, 64 characters, and the library shows
    // only in the parent folder. The same game id in two libraries therefore gets two folders. The
    // digest of "abc" is the standard's own example and pins the hash itself.
    void romDirIsTheGameIdsDigest()
    {
        QTemporaryDir dir;
        GameStorage storage(dir.filePath("cache"), dir.filePath("data"));
        const QString a = storage.romDir("lib1", "game-1");
        QCOMPARE(QFileInfo(a).fileName(), sha256Hex("game-1"));
        QCOMPARE(QFileInfo(a).fileName().size(), 64);
        QCOMPARE(sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(storage.romDir("lib1", "game-1"), a);
        QVERIFY(storage.romDir("lib2", "game-1") != a);
        QCOMPARE(storage.romsRoot(), dir.filePath("cache") + "/games/cache");
        QCOMPARE(storage.saveDir(), dir.filePath("data") + "/games/saves");
        QCOMPARE(storage.systemDir(), dir.filePath("data") + "/games/system");
        QCOMPARE(storage.coresDirectory(), dir.filePath("data") + "/cores/linuxx64");
    }

    // Expected order is by size, largest first: over 6000 bytes, then 300 and a little, then 100
    // and a little.
    void listingReadsMetadataAndSortsBySize()
    {
        QTemporaryDir dir;
        GameStorage storage(dir.filePath("cache"), dir.filePath("data"));
        QVERIFY(storage.list().isEmpty());
        const QString small = storage.romDir("lib", "small");
        const QString big = storage.romDir("lib", "big");
        const QString blank = storage.romDir("other", "blank");
        writeFile(small + "/rom.nes", QByteArray(100, 'x'));
        writeFile(big + "/rom.sfc", QByteArray(5000, 'x'));
        writeFile(big + "/sub/extra.bin", QByteArray(1000, 'x'));
        writeFile(blank + "/rom.gb", QByteArray(300, 'x'));
        storage.writeMeta(small, "Small Game", "NES");
        storage.writeMeta(big, "Big Game", "SNES");
        // A title of spaces counts as none, so the listing falls back to the folder's name, and
        // the system is trimmed to "GB".
        writeFile(blank + "/.game", R"({"title":"   ","system":" GB "})");
        const QList<CachedGame> games = storage.list();
        QCOMPARE(games.size(), 3);
        QCOMPARE(games[0].title, QStringLiteral("Big Game"));
        // The two files hold exactly 6000 bytes, one of them in a subfolder, so the strict
        // comparison also needs the metadata file to be counted.
        QVERIFY(games[0].sizeBytes > 6000);
        QCOMPARE(games[0].system, std::optional<QString>("SNES"));
        QCOMPARE(games[1].title, QFileInfo(blank).fileName());
        QCOMPARE(games[1].system, std::optional<QString>("GB"));
        QCOMPARE(games[2].title, QStringLiteral("Small Game"));

        storage.remove(games[0]);
        QVERIFY(!QFileInfo::exists(big));
        QCOMPARE(storage.list().size(), 2);
        // A folder outside the roms root is never removed.
        const QString outside = dir.filePath("keep");
        writeFile(outside + "/file", "x");
        storage.remove(CachedGame{outside, 1, "x", std::nullopt});
        QVERIFY(QFileInfo::exists(outside + "/file"));
        storage.removeAll();
        QVERIFY(storage.list().isEmpty());
    }

    // Where both places hold a.srm, the copy already in the data folder wins and the cached one
    // goes away with its folder. b.srm has no counterpart and is moved.
    void migrationKeepsTheDurableCopy()
    {
        QTemporaryDir dir;
        GameStorage storage(dir.filePath("cache"), dir.filePath("data"));
        writeFile(dir.filePath("cache/games/saves/a.srm"), "old-a");
        writeFile(dir.filePath("cache/games/saves/b.srm"), "old-b");
        writeFile(dir.filePath("cache/games/system/bios.bin"), "bios");
        writeFile(storage.saveDir() + "/a.srm", "durable-a");
        storage.migrateOffCache();
        // Yields empty bytes for a file that cannot be opened, so a file that was not moved fails
        // the comparison.
        const auto read = [](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(read(storage.saveDir() + "/a.srm"), QByteArray("durable-a"));
        QCOMPARE(read(storage.saveDir() + "/b.srm"), QByteArray("old-b"));
        QCOMPARE(read(storage.systemDir() + "/bios.bin"), QByteArray("bios"));
        QVERIFY(!QFileInfo::exists(dir.filePath("cache/games/saves")));
        QVERIFY(!QFileInfo::exists(dir.filePath("cache/games/system")));
        storage.migrateOffCache(); // nothing left to move
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameStorage)
#include "test_game_storage.moc"
