// The game artwork caches: scope names, use counting with cooling, and the
// budget runs that drop whole folders, least recently accessed first.
#include "data/artwork/game_artwork_cache.h"
#include "data/artwork/image_cache_sweep.h"

#include "fakes/fake_clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <utime.h>

#include "test_registry.h"

using namespace tarvo;

namespace {

// Checks how game artwork folders are named, dated, evicted and protected, on real temporary
// directories. The eviction rows build folders of chosen sizes and ages, run one eviction and
// compare the names it returns with what is left on disk. The scope test is a single sequence of
// retain, release and budget runs in which a step relies on the releases and clock moves before
// it. Two times are in play: the fake clock drives cooling and throttling, while folder ages are
// set back from the system time.
constexpr std::int64_t kGameMiB = 1024 * 1024;

// A folder holding `size` bytes, last accessed `ageS` seconds ago (by its
// marker, or by the folder itself without one).
void makeGameFolder(const QString &path, std::int64_t size, int ageS, bool marker = true)
{
    QDir().mkpath(path);
    QFile file(QDir(path).filePath(QStringLiteral("art.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sets the length without writing the bytes, so that folders of hundreds of MiB are quick to
    // make.
    QVERIFY(file.resize(size));
    file.close();
    const QDateTime at = QDateTime::currentDateTime().addSecs(-ageS);
    if (marker) {
        // The marker stays empty; its modification time carries the age. The file must be open for
        // setFileTime to work.
        QFile m(QDir(path).filePath(QString::fromLatin1(GameArtworkCaches::kMarkerName)));
        QVERIFY(m.open(QIODevice::WriteOnly));
        QVERIFY(m.setFileTime(at, QFileDevice::FileModificationTime));
    }
    // Must come last: creating art.jpg and the marker changes the folder's own modification time,
    // which would undo an age set earlier.
    struct utimbuf times;
    times.actime = times.modtime = time_t(at.toSecsSinceEpoch());
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

} // namespace

class GameArtworkCacheTest : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        const QString scope = gameArtworkScope(QStringLiteral("abc"), QStringLiteral("def"));
        QCOMPARE(scope, QStringLiteral("abc/def"));
        // The key is a prefix plus the scope in Base64 without padding: the 7 bytes of "abc/def"
        // give 10 characters and the usual "==" is left off. The slash of the scope thus never
        // reaches the folder name.
        QCOMPARE(gameArtworkCacheKeyForScope(scope), QStringLiteral("velkora-game-artwork-YWJjL2RlZg"));
        QVERIFY(!gameArtworkCacheKeyForScope(QStringLiteral("a")).contains(QLatin1Char('=')));
        QVERIFY(isGameArtworkCacheDirectoryName(QStringLiteral("velkora-game-artwork")));
        QVERIFY(isGameArtworkCacheDirectoryName(QStringLiteral("velkora-game-artwork-x")));
        // Shares the prefix but goes on without a hyphen, so a plain starts-with test would
        // wrongly accept it.
        QVERIFY(!isGameArtworkCacheDirectoryName(QStringLiteral("velkora-game-artworks")));
        QVERIFY(!isGameArtworkCacheDirectoryName(QStringLiteral("libCachedImageData")));
    }

    // Sizes in kGameMiB and ages in seconds of three folders; which are evicted.
    void eviction_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QList<bool>>("protectedFolders");
        QTest::addColumn<QStringList>("evicted");
        // The sum is 100 + 40 + 20 = 160, over the budget of 150. Dropping folder 0 leaves 60,
        // which is under 135, so the run ends there.
        QTest::newRow("oldest first, stop at 135") << QList<int>{100, 40, 20} << QList<int>{300, 200, 100}
                                                   << QList<bool>{false, false, false} << QStringList{"velkora-game-artwork-0"};
        QTest::newRow("exactly the budget") << QList<int>{100, 30, 20} << QList<int>{300, 200, 100}
                                            << QList<bool>{false, false, false} << QStringList{};
        // A protected folder still counts towards the sum of 160. Folder 0 is passed over and
        // dropping folder 1 leaves 120; without the protected 100 in the sum, nothing would have
        // to go.
        QTest::newRow("protected stays") << QList<int>{100, 40, 20} << QList<int>{300, 200, 100}
                                         << QList<bool>{true, false, false}
                                         << QStringList{"velkora-game-artwork-1"};
        // Dropping folder 0 leaves 140, within the budget but above 135, so folder 1 has to go
        // too.
        QTest::newRow("small ones go first when older") << QList<int>{20, 40, 100} << QList<int>{300, 200, 100}
                                                        << QList<bool>{false, false, false}
                                                        << QStringList{"velkora-game-artwork-0", "velkora-game-artwork-1"};
    }
    void eviction()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, ages);
        QFETCH(QList<bool>, protectedFolders);
        QFETCH(QStringList, evicted);
        QTemporaryDir root;
        QSet<QString> keys;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString name = QStringLiteral("velkora-game-artwork-%1").arg(i);
            makeGameFolder(root.filePath(name), sizes[i] * kGameMiB, ages[i]);
            if (protectedFolders[i])
                keys.insert(name);
        }
        // The oldest and largest folder of the run, but with a foreign name. If it were counted,
        // the "exactly the budget" row would be over its limit.
        makeGameFolder(root.filePath(QStringLiteral("other-folder")), 400 * kGameMiB, 1000);
        // The names come back in the order of deletion, so this checks the order as well as the
        // choice.
        QCOMPARE(evictInactiveGameArtworkCaches(root.path(), keys), evicted);
        for (const QString &name : evicted)
            QVERIFY(!QFileInfo::exists(root.filePath(name)));
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("other-folder"))));
    }

    // A folder without a marker is dated by the folder; the marker is not
    // counted.
    void inspection()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("velkora-game-artwork"));
        makeGameFolder(path, 1000, 500, false);
        const auto folder = inspectGameArtworkFolder(path);
        QVERIFY(folder);
        QCOMPARE(folder->name, QStringLiteral("velkora-game-artwork"));
        QCOMPARE(folder->size, 1000);
        // The folder was dated 500 s back; asking for more than 400 s leaves room for rounding to
        // whole seconds.
        QVERIFY(QDateTime::currentMSecsSinceEpoch() - folder->lastAccessMs > 400'000);
    }

    // Retained twice and released once stays active; released again it cools
    // and is protected for 30 s; a throttled run within 180 s does nothing.
    void scopes()
    {
        QTemporaryDir root;
        const auto clock = std::make_shared<tarvo::test::FakeClock>();
        ImageCacheSweeper sweeper(clock);
        GameArtworkCaches caches(root.path(), clock, &sweeper);
        const QString scope = gameArtworkScope(QStringLiteral("lib"), QStringLiteral("snes"));
        caches.retain(scope);
        caches.retain(scope);
        QVERIFY(QFileInfo::exists(QDir(caches.folderFor(scope)).filePath(QString::fromLatin1(GameArtworkCaches::kMarkerName))));
        caches.release(scope);
        QVERIFY(caches.isActive(scope));
        caches.release(scope);
        QVERIFY(!caches.isActive(scope));
        QVERIFY(caches.isCooling(scope));
        // At 160 MiB this folder alone is over the budget, and its marker is 1000 s old, so
        // cooling is what keeps it in the next run.
        makeGameFolder(caches.folderFor(scope), 160 * kGameMiB, 1000);

        // An empty list is a valid result, so this placeholder tells a run that dropped nothing
        // from a callback that has not come yet.
        QStringList evicted{QStringLiteral("not run")};
        clock->advance(10'000);
        QVERIFY(caches.enforceBudget(true, [&](const QStringList &names) { evicted = names; }));
        QTRY_VERIFY(evicted != QStringList{QStringLiteral("not run")});
        QCOMPARE(evicted, QStringList());
        QVERIFY(caches.isCooling(scope));
        // Now 31 s after the release, so the cooling is over, but 21 s after the last run, so a
        // throttled run is still refused.
        clock->advance(21'000);
        QVERIFY(!caches.enforceBudget(true)); // throttled
        evicted = {QStringLiteral("not run")};
        QVERIFY(caches.enforceBudget(false, [&](const QStringList &names) { evicted = names; }));
        QTRY_COMPARE(evicted, QStringList{gameArtworkCacheKeyForScope(scope)});
        QVERIFY(!caches.isCooling(scope));

        // Releasing a scope never retained cools it.
        caches.release(QStringLiteral("x/y"));
        QVERIFY(caches.isCooling(QStringLiteral("x/y")));
    }
};

TARVO_TEST_GUILESS_MAIN(GameArtworkCacheTest)
#include "test_game_artwork_cache.moc"
