// The retro artwork gate (blockers, permits, cancellation), the cache keys
// and the memory cache.

#include "data/games/retro_artwork_cache.h"
#include "data/games/retro_artwork_disk_cache.h"
#include "data/games/retro_artwork_gate.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo::games;

namespace {

// Keys that differ only in game and revision; server, library and artwork kind stay fixed.
RetroArtworkCacheKey artKey(const QString &game, const QString &revision = QStringLiteral("r1"))
{
    return RetroArtworkCacheKey{QStringLiteral("http://h"), QStringLiteral("lib"), game, QStringLiteral("boxart"), revision};
}

// Reads the index straight from disk, past the store, so checks on it see what was really saved. A
// missing file or broken JSON gives an empty object.
QJsonObject readIndex(const RetroArtworkDiskStore &store)
{
    QFile file(store.indexPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Replaces the whole file. A failed QVERIFY here leaves only this helper: the test is marked as
// failed but its caller runs on.
void writeArtFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Microseconds since the epoch. The tests with a fake clock divide it by 1000 for milliseconds, so
// advancing that clock by 1000 adds 1'000'000 here.
constexpr qint64 kT0 = 1'700'000'000'000'000;

} // namespace

// Works upwards from the gate and the keys to the memory cache, the disk store and the cache that
// runs the store on a worker. Each slot builds its own objects and temporary folder, so no slot
// depends on another.
class TestRetroArtwork : public QObject {
    Q_OBJECT

private slots:
    // Gameplay nests: two starts need two ends before the gate opens. Listeners hear only the
    // steps from 0 to 1 and from 1 to 0, hence two notices for the four counted calls. An end
    // without a start is ignored; a depth of -1 would let the next start leave the gate open.
    void gameplayDepth()
    {
        auto gate = RetroArtworkActivityGate::create();
        int notified = 0;
        gate->addListener([&] { ++notified; });
        gate->setGameplayActive(false);
        QCOMPARE(gate->gameplayDepth(), 0);
        QCOMPARE(notified, 0);
        gate->setGameplayActive(true);
        gate->setGameplayActive(true);
        QCOMPARE(notified, 1);
        gate->setGameplayActive(false);
        QVERIFY(!gate->isOpen());
        QCOMPARE(notified, 1);
        gate->setGameplayActive(false);
        QVERIFY(gate->isOpen());
        QCOMPARE(notified, 2);
    }

    // Permits are cancelled before gate listeners run, so a listener that finds the gate closed
    // can rely on running work having been told already.
    void coveringCancelsPermitsBeforeListeners()
    {
        auto gate = RetroArtworkActivityGate::create();
        QStringList order;
        gate->addListener([&] { order << QStringLiteral("gate:") + (gate->isOpen() ? "open" : "closed"); });
        auto permit = gate->tryAcquire();
        QVERIFY(permit);
        permit->signal()->addListener([&] { order << QStringLiteral("permit"); });
        // Only the address matters: it names the observer that covers the route, and the same
        // address must be passed to uncover it.
        const int observer = 0;
        gate->setRouteCovered(true, &observer);
        QCOMPARE(order, (QStringList{"permit", "gate:closed"}));
        QCOMPARE(permit->signal()->reason(), std::optional<QString>("coveredRoute"));
        // Cancelling does not return a permit; it counts as outstanding until its holder disposes
        // of it.
        QCOMPARE(gate->outstandingPermits(), 1);
        // Blocked: nothing is issued or recorded.
        QVERIFY(!gate->tryAcquire());
        QCOMPARE(gate->outstandingPermits(), 1);
        // Gameplay on top still cancels (no effect) and notifies; the first reason stays.
        gate->setGameplayActive(true);
        QCOMPARE(order.size(), 3);
        QCOMPARE(permit->signal()->reason(), std::optional<QString>("coveredRoute"));
        // Setting an active blocker again does nothing.
        gate->setRouteCovered(true, &observer);
        QCOMPARE(order.size(), 3);
        // The second call must change nothing, or the count would fall below zero.
        permit->dispose();
        permit->dispose();
        QCOMPARE(gate->outstandingPermits(), 0);
        // A listener added to a cancelled signal runs at once.
        bool ranAtOnce = false;
        permit->signal()->addListener([&] { ranAtOnce = true; });
        QVERIFY(ranAtOnce);
        try {
            permit->signal()->throwIfCancelled();
            QFAIL("no exception");
        } catch (const RetroArtworkCancelledException &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Retro artwork activity was cancelled: coveredRoute"));
        }
    }

    // Returning a permit is the normal end of work and must not look like a cancellation to
    // whoever still holds the signal.
    void disposingDoesNotCancel()
    {
        auto gate = RetroArtworkActivityGate::create();
        auto permit = gate->tryAcquire();
        permit->dispose();
        QVERIFY(!permit->signal()->isCancelled());
        permit->signal()->throwIfCancelled();
        const int a = 0;
        // Equal in value to a but at another address, so it counts as a second observer: the gate
        // stays closed until both have uncovered the route.
        const int b = 0;
        gate->setRouteCovered(true, &a);
        gate->setRouteCovered(true, &b);
        gate->setRouteCovered(false, &a);
        QVERIFY(!gate->isOpen());
        gate->setRouteCovered(false, &b);
        QVERIFY(gate->isOpen());
    }

    // Each part is preceded by its length, so different splits cannot give the same text: "ab" and
    // "c" become 2:ab|1:c, while "a" and "bc" become 1:a|2:bc. The hash turns this into 64 hex
    // digits of fixed length, fit for a file name whatever the parts contain.
    void storageKey()
    {
        const RetroArtworkCacheKey key{"a", "b", "c", "boxart", "r1"};
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash("1:a|1:b|1:c|6:boxart|2:r1", QCryptographicHash::Sha256).toHex());
        QCOMPARE(key.storageKey(), expected);
        // Multi-byte parts count their UTF-8 bytes.
        const RetroArtworkCacheKey accented{"é", "b", "c", "boxart", "r1"};
        QCOMPARE(accented.storageKey(), QString::fromLatin1(QCryptographicHash::hash(
                                            QStringLiteral("2:é|1:b|1:c|6:boxart|2:r1").toUtf8(), QCryptographicHash::Sha256)
                                                                .toHex()));
    }

    // Each row is a spelling of a server address and the identity it must reduce to. Spellings
    // that reach the same server must agree, or its artwork would be cached once per spelling.
    void serverIdentity_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("identity");
        QTest::newRow("case, default port, slashes") << "HTTPS://Host:443/x//" << "https://host/x";
        QTest::newRow("same") << "https://host/x" << "https://host/x";
        QTest::newRow("http default") << "http://Media.Local:80/" << "http://media.local";
        // 8096 is not the default port for http, so it is part of the identity; 80 and 443 are
        // dropped with their own schemes.
        QTest::newRow("other port stays") << "http://host:8096/jf/" << "http://host:8096/jf";
        QTest::newRow("no user or query") << "https://u:p@host/x?a=1#f" << "https://host/x";
    }
    void serverIdentity()
    {
        QFETCH(QString, address);
        QFETCH(QString, identity);
        QCOMPARE(normalizeRetroArtworkServerIdentity(address), identity);
    }

    void memoryCacheKeepsRecentWithinItsLimit()
    {
        // A cache without room is refused when it is built, not at the first put.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RetroArtworkByteLruCache(0));
        RetroArtworkByteLruCache cache(10);
        auto key = [](const char *game) { return RetroArtworkCacheKey{"s", "l", game, "boxart", "r"}; };
        QVERIFY(cache.put(key("a"), "aaaa"));
        QVERIFY(cache.put(key("b"), "bbbb"));
        QVERIFY(cache.get(key("a")));
        // 4 + 4 + 4 = 12 bytes exceed the limit of 10, so one entry must go, which leaves 8. The
        // read of a just before made it newer than b.
        QVERIFY(cache.put(key("c"), "cccc"));
        // b was used longest ago.
        QVERIFY(!cache.get(key("b")));
        QVERIFY(cache.get(key("a")));
        QCOMPARE(cache.currentBytes(), 8);
        // Bytes larger than the whole limit are refused without evicting anything: a is still
        // there to be removed, and c's 4 bytes remain.
        QVERIFY(!cache.put(key("d"), QByteArray(11, 'd')));
        QCOMPARE(cache.remove(key("a")), std::optional<QByteArray>("aaaa"));
        QCOMPARE(cache.currentBytes(), 4);
    }

    // The first store is destroyed before the second opens, so everything the second one knows
    // comes from the folder. The total of 7 is 3 bytes for g1 and 4 for g2.
    void diskEntriesSurviveReopenInOwnerOnlyFolders()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("art");
        {
            RetroArtworkDiskStore store(root);
            store.initialize(kT0);
            QVERIFY(store.put(artKey("g1"), "one", kT0));
            QVERIFY(store.put(artKey("g2"), "two!", kT0));
            QCOMPARE(store.totalBytes(), 7);
        }
        // Both the root and its entries folder must deny reading to group and others, and entering
        // to others.
        for (const QString &folder : {root, root + "/entries"})
            QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                     QFileDevice::Permissions());
        RetroArtworkDiskStore store(root);
        store.initialize(kT0 + 5);
        QCOMPARE(store.recordCount(), 2);
        QCOMPARE(store.get(artKey("g2"), kT0 + 10), std::optional<QByteArray>("two!"));
        // A new revision never hits the old bytes.
        QCOMPARE(store.get(artKey("g2", "r2"), kT0 + 10), std::nullopt);
        // An empty answer is no failure here: g1 has not been read since the reopening, and its
        // file and index entry are gone all the same, as the next two checks show.
        QCOMPARE(store.remove(artKey("g1")), std::nullopt);
        QVERIFY(!QFileInfo::exists(store.entryPath(artKey("g1").storageKey())));
        // Removing rewrites the index at once, so the file on disk already lacks g1.
        QCOMPARE(readIndex(store).value("entries").toObject().keys(), QStringList{artKey("g2").storageKey()});
    }

    // A budget of 10 bytes holds two entries of 4. The third would make 12, so the entry with the
    // oldest access goes, both its record and its file.
    void diskKeepsItsBudgetOldestFirst()
    {
        QTemporaryDir dir;
        RetroArtworkDiskStore store(dir.filePath("art"), 10);
        store.initialize(kT0);
        QVERIFY(store.put(artKey("a"), "aaaa", kT0 + 1));
        QVERIFY(store.put(artKey("b"), "bbbb", kT0 + 2));
        // Reading a makes b the oldest.
        QVERIFY(store.get(artKey("a"), kT0 + 3));
        QVERIFY(store.put(artKey("c"), "cccc", kT0 + 4));
        QVERIFY(!store.record(artKey("b").storageKey()));
        QVERIFY(!QFileInfo::exists(store.entryPath(artKey("b").storageKey())));
        QCOMPARE(store.totalBytes(), 8);
        // The memory cache cannot tell what went: it is emptied.
        QCOMPARE(store.memoryCount(), 0);
        // Too big for the budget: refused, and the earlier entry goes.
        QVERIFY(!store.put(artKey("a"), QByteArray(11, 'x'), kT0 + 5));
        QVERIFY(!store.record(artKey("a").storageKey()));
        QCOMPARE(store.totalBytes(), 4);
    }

    // Each access gets a time later than all before it, even when the given time repeats or goes
    // back, so the order for eviction has no ties. Here a is put at kT0, b moves to kT0 + 1, and
    // reading a at kT0 - 100 yields kT0 + 2.
    void diskAccessTimesOnlyIncrease()
    {
        QTemporaryDir dir;
        RetroArtworkDiskStore store(dir.filePath("art"));
        store.initialize(kT0);
        store.put(artKey("a"), "a", kT0);
        store.put(artKey("b"), "b", kT0); // the same moment: one later still
        QCOMPARE(store.record(artKey("b").storageKey())->lastAccess, kT0 + 1);
        store.get(artKey("a"), kT0 - 100); // the wall clock went back
        QCOMPARE(store.record(artKey("a").storageKey())->lastAccess, kT0 + 2);
        // Reading changes the access time in memory only; the store stays dirty until the index is
        // next saved.
        QVERIFY(store.isDirty());
    }

    void diskRecovery_data()
    {
        QTest::addColumn<QString>("index");    // what index.json holds: "keep", "version 2", "garbage", "missing", "bak only"
        QTest::addColumn<bool>("keepsAccess"); // g1 keeps its recorded access time
        QTest::newRow("intact") << "keep" << true;
        QTest::newRow("another version") << "version 2" << false;
        QTest::newRow("garbage") << "garbage" << false;
        QTest::newRow("lost") << "missing" << false;
        QTest::newRow("only the .bak left") << "bak only" << true;
    }
    // Each row leaves the index in another condition, then adds the same leftovers to the entries
    // folder. Whatever the index holds, the store must come back with the same two entries; only
    // g1's access time depends on the row.
    void diskRecovery()
    {
        QFETCH(QString, index);
        QFETCH(bool, keepsAccess);
        QTemporaryDir dir;
        const QString root = dir.filePath("art");
        QString entries;
        {
            RetroArtworkDiskStore store(root);
            store.initialize(kT0);
            // This access time lies in the past, so it cannot be confused with the file's
            // modification time, which is the moment of the test run.
            store.put(artKey("g1"), "bytes", kT0 + 7);
            // No entry x exists; the path is asked for only to learn the entries folder.
            entries = QFileInfo(store.entryPath("x")).absolutePath();
        }
        const QString indexPath = root + "/index.json";
        if (index == "version 2") {
            QJsonObject json = QJsonDocument::fromJson([&] { QFile f(indexPath); f.open(QIODevice::ReadOnly); return f.readAll(); }()).object();
            // An index of another version is not read for its records; they are rebuilt from the
            // entry files, as for a broken one.
            json["version"] = 2;
            writeArtFile(indexPath, QJsonDocument(json).toJson());
        } else if (index == "garbage") {
            writeArtFile(indexPath, "{not json");
        } else if (index == "missing") {
            QFile::remove(indexPath);
        } else if (index == "bak only") {
            // The state left when replacing the index stops after the old one was moved aside; the
            // .bak must then serve as the index.
            QFile::rename(indexPath, indexPath + ".bak");
        }
        // An interrupted entry write, a replaced entry left as .bak, a stray file.
        const QString g2 = entries + "/" + artKey("g2").storageKey() + ".bin";
        writeArtFile(g2 + ".bak", "old g2");
        writeArtFile(entries + "/" + artKey("g3").storageKey() + ".bin.tmp", "half");
        writeArtFile(entries + "/notes.txt", "mine");

        RetroArtworkDiskStore store(root);
        store.initialize(kT0 + 100);
        // The two are g1 and g2, the latter restored from its .bak. The half-written g3 does not
        // count.
        QCOMPARE(store.recordCount(), 2);
        // Without its index an entry's access time is its file's modification time.
        QCOMPARE(store.record(artKey("g1").storageKey())->lastAccess == kT0 + 7, keepsAccess);
        QCOMPARE(store.get(artKey("g1"), kT0 + 200), std::optional<QByteArray>("bytes"));
        QCOMPARE(store.get(artKey("g2"), kT0 + 200), std::optional<QByteArray>("old g2"));
        QVERIFY(!QFileInfo::exists(g2 + ".bak"));
        QVERIFY(!QFileInfo::exists(entries + "/" + artKey("g3").storageKey() + ".bin.tmp"));
        QVERIFY(QFileInfo::exists(entries + "/notes.txt"));
        QVERIFY(!QFileInfo::exists(indexPath + ".bak"));
        // 5 bytes of g1 and 6 of the restored g2.
        QCOMPARE(store.totalBytes(), 11);

    }

    // The files are the truth and the records follow them: a changed size is taken over, and a
    // missing file drops its record.
    void diskRecordsFollowTheirFiles()
    {
        QTemporaryDir dir;
        RetroArtworkDiskStore store(dir.filePath("art"));
        store.initialize(kT0);
        store.put(artKey("g1"), "12345", kT0);
        store.put(artKey("g2"), "xy", kT0);
        // A fresh store (no memory copy) sees the file grown behind its back.
        RetroArtworkDiskStore reopened(dir.filePath("art"));
        reopened.initialize(kT0);
        writeArtFile(reopened.entryPath(artKey("g1").storageKey()), "1234567");
        QCOMPARE(reopened.get(artKey("g1"), kT0 + 1), std::optional<QByteArray>("1234567"));
        QCOMPARE(reopened.record(artKey("g1").storageKey())->size, 7);
        // Unlike a mere access time, a corrected size is written to the index at once, which is
        // why the store is not dirty afterwards.
        QCOMPARE(readIndex(reopened).value("entries").toObject().value(artKey("g1").storageKey()).toObject().value("size").toInt(), 7);
        QVERIFY(!reopened.isDirty());
        // A file deleted behind its back: nothing, and the record goes.
        QFile::remove(reopened.entryPath(artKey("g2").storageKey()));
        QCOMPARE(reopened.get(artKey("g2"), kT0 + 2), std::nullopt);
        QVERIFY(!reopened.record(artKey("g2").storageKey()));
        // Only g1 is left, with its new size of 7.
        QCOMPARE(reopened.totalBytes(), 7);
        // The whole folder cleared while open: the next write recreates it.
        QDir(dir.filePath("art")).removeRecursively();
        QVERIFY(reopened.put(artKey("g1"), "new", kT0 + 4));
        QVERIFY(QFileInfo::exists(reopened.entryPath(artKey("g1").storageKey())));
    }

    // A put writes the index directly and schedules nothing; a read only moves an access time and
    // saves it 400 ms later, so a run of reads need not rewrite the index each time.
    void diskCacheSavesAccessTimesLaterOnItsWorker()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<tarvo::test::FakeClock>(QDateTime::fromMSecsSinceEpoch(kT0 / 1000));
        auto cache = tarvo::test::awaitTask(RetroArtworkDiskLruCache::open(dir.filePath("art"), clock));
        QVERIFY(tarvo::test::awaitTask(cache->put(artKey("g1"), "bytes")));
        QVERIFY(!cache->saveScheduled());
        const qint64 written = QFileInfo(dir.filePath("art/index.json")).size();
        clock->advance(1000);
        QCOMPARE(tarvo::test::awaitTask(cache->get(artKey("g1"))), std::optional<QByteArray>("bytes"));
        QVERIFY(cache->saveScheduled());
        // One millisecond short of the delay: the save must still be waiting.
        clock->advance(399);
        QVERIFY(cache->saveScheduled());
        clock->advance(1);
        QVERIFY(!cache->saveScheduled());
        // The save runs on the worker; the index then holds the later access.
        const QString key = artKey("g1").storageKey();
        // The timer has fired, but the worker may not have written yet, hence the retry. JSON
        // numbers are doubles; a value near 1.7e15 is below 2^53, so the comparison is exact.
        QTRY_COMPARE(QJsonDocument::fromJson([&] { QFile f(dir.filePath("art/index.json")); f.open(QIODevice::ReadOnly); return f.readAll(); }())
                         .object().value("entries").toObject().value(key).toObject().value("lastAccess").toDouble(),
                     double(kT0 + 1'000'000));
        Q_UNUSED(written);
        QVERIFY(!tarvo::test::awaitTask(cache->get(artKey("absent"))));
        // Awaited so that the worker is finished before the temporary folder is deleted.
        tarvo::test::awaitTask(cache->dispose());
    }

    // A read still on the worker when the cache goes completes with its
    // bytes and leaves the gone cache alone: no delayed save is scheduled
    // on it.
    void readUnderWayOutlivesItsCache()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<tarvo::test::FakeClock>(QDateTime::fromMSecsSinceEpoch(kT0 / 1000));
        auto cache = tarvo::test::awaitTask(RetroArtworkDiskLruCache::open(dir.filePath("art"), clock));
        QVERIFY(tarvo::test::awaitTask(cache->put(artKey("g1"), "bytes")));
        // The baseline after the put; a delayed save started by the read would raise it.
        const quint64 timersStarted = clock->starts();
        // Held in memory: the read only moves the access time, which a
        // living cache would save later.
        QCoro::Task<std::optional<QByteArray>> read = cache->get(artKey("g1"));
        // Drops the test's reference while the read is still unfinished, so the task has to carry
        // whatever it needs to complete.
        cache.reset();
        QCOMPARE(tarvo::test::awaitTask(std::move(read)), std::optional<QByteArray>("bytes"));
        QCOMPARE(clock->starts(), timersStarted);
        QCOMPARE(clock->pending(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRetroArtwork)
#include "test_retro_artwork.moc"
