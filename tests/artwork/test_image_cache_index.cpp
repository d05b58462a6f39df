/*
 * Tests the index that maps image keys to cached files, from its JSON text up to its life on disk.
 * The first tests feed text straight to the parser and encoder; the later ones open an index on a
 * temporary folder, change it and read the written file back. Opening, closing and flushing are
 * tasks, so several tests start two of them before awaiting either, to make them overlap. Delayed
 * writes run on a fake clock, which moves when a test advances it.
 */
#include <QtTest>

#include "test_registry.h"

#include "data/artwork/image_cache_index.h"

#include "fakes/fake_clock.h"

#include <await_task.h>

#include <QTemporaryDir>

#include <stdexcept>

using namespace tarvo;
using tarvo::test::awaitTask;

namespace {

constexpr std::int64_t kNowMs = 1'700'000'000'000;

QByteArray readAll(const QString &path)
{
    // A missing or unreadable file gives empty text, which parses to no entries, so the caller's
    // size check fails instead of the test crashing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &text)
{
    // The file is closed as this goes out of scope, so the text is on disk before an index opens
    // it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

ImageCacheEntry entry(const QString &key, const QString &file)
{
    // The id stays unset, as insert() demands. The key equals the URL, which the encoder writes as
    // null.
    ImageCacheEntry e;
    e.url = key;
    e.key = key;
    e.relativePath = file;
    e.validUntilMs = kNowMs + 1000;
    return e;
}

} // namespace

class ImageCacheIndexTest : public QObject {
    Q_OBJECT

    // The wall clock stands at kNowMs.
    std::shared_ptr<tarvo::test::FakeClock> clock() const
    {
        // Makes a new clock at each call. A test that moves time must keep the pointer it handed
        // to the index, as lazyWrites() does.
        return std::make_shared<tarvo::test::FakeClock>(QDateTime::fromMSecsSinceEpoch(kNowMs));
    }

private slots:

    void parse_data()
    {
        // A row of "e" holds eight values: id, URL, key or null for the URL itself, file, entity
        // tag, valid until, last touched and length. Entity tag and length may be null.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys");
        // QTest wants the values of a row in exactly the column's type, hence qint64(9) below and
        // not a plain 9.
        QTest::addColumn<qint64>("nextId");
        QTest::newRow("v1 entries")
            << QByteArray("{\"v\":1,\"next\":9,\"e\":[[1,\"http://h/a\",null,\"a.jpg\",\"\\\"t\\\"\",5,6,100],"
                          "[2,\"http://h/b\",\"b-key\",\"b.png\",null,5,0,null]]}")
            << QStringList{"b-key", "http://h/a"} << qint64(9);
        QTest::newRow("wrong version") << QByteArray("{\"v\":2,\"next\":2,\"e\":[[1,\"u\",null,\"a\",null,5,6,null]]}")
                                       << QStringList{} << qint64(1);
        // One short row costs that row alone. Without "next" the next id is the highest one plus
        // one, here 4 + 1 = 5.
        QTest::newRow("seven elements skipped")
            << QByteArray("{\"v\":1,\"e\":[[1,\"u\",null,\"a\",null,5,6],[4,\"w\",null,\"w.jpg\",null,5,6,null]]}")
            << QStringList{"w"} << qint64(5);
        // A value of the wrong type is treated more strictly than a short row: the good first row
        // is lost too, and ids start again from 1.
        QTest::newRow("wrong kind at 7 spoils the file")
            << QByteArray("{\"v\":1,\"e\":[[1,\"u\",null,\"a\",null,5,6,null],[2,\"w\",null,\"w\",null,5,6,\"big\"]]}")
            << QStringList{} << qint64(1);
        QTest::newRow("empty without next") << QByteArray("{\"v\":1,\"e\":[]}") << QStringList{} << qint64(1);
        QTest::newRow("not JSON") << QByteArray("{\"v\":1,") << QStringList{} << qint64(1);
        QTest::newRow("too deep") << QByteArray("{\"v\":1,\"e\":[[1,\"u\",null,\"a\",null,5,6,[[[[1]]]]]]}")
                                  << QStringList{} << qint64(1);
        QTest::newRow("two rows of one id spoil the file")
            << QByteArray("{\"v\":1,\"next\":3,\"e\":[[1,\"a\",null,\"a.jpg\",null,5,6,null],[1,\"b\",null,\"b.jpg\",null,5,6,null]]}")
            << QStringList{} << qint64(1);
        // With "next" at 2 and id 2 in use, the next insert would take over the id of "b".
        QTest::newRow("next not above every id spoils the file")
            << QByteArray("{\"v\":1,\"next\":2,\"e\":[[1,\"a\",null,\"a.jpg\",null,5,6,null],[2,\"b\",null,\"b.jpg\",null,5,6,null]]}")
            << QStringList{} << qint64(1);
        // Row 1 climbs out of the folder and row 2 names the index file itself; removing such an
        // entry would delete that file. Row 3 survives and gives the next id 4.
        QTest::newRow("paths that leave the folder are skipped")
            << QByteArray("{\"v\":1,\"e\":[[1,\"u\",null,\"../../x\",null,5,6,null],[2,\"v\",null,\".velkora-image-index.json\","
                          "null,5,6,null],[3,\"w\",null,\"w.jpg\",null,5,6,null]]}")
            << QStringList{"w"} << qint64(4);
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        QFETCH(qint64, nextId);
        const ImageCacheIndexContent content = parseImageCacheIndex(text);
        QStringList found = content.idByKey.keys();
        // Sorted so that the result does not hang on the order of the map; the expected lists
        // above are written in sorted order.
        found.sort();
        QCOMPARE(found, keys);
        QCOMPARE(qint64(content.nextId), nextId);
    }

    void encodeRoundTrip()
    {
        ImageCacheEntry a = entry(QStringLiteral("http://h/a"), QStringLiteral("a.jpg"));
        a.id = 1;
        a.touchedMs = 7;
        a.eTag = QStringLiteral("\"x\"");
        a.length = 12;
        ImageCacheEntry b = entry(QStringLiteral("http://h/b"), QStringLiteral("b.jpg"));
        b.id = 3;
        b.key = QStringLiteral("other");
        // The key of a equals its URL and becomes null, while b keeps "other". b was never touched
        // and is written with 0.
        const QByteArray text = encodeImageCacheIndex({a, b}, 4);
        QCOMPARE(text, QByteArray("{\"v\":1,\"next\":4,\"e\":[[1,\"http://h/a\",null,\"a.jpg\",\"\\\"x\\\"\",1700000001000,7,12],"
                                  "[3,\"http://h/b\",\"other\",\"b.jpg\",null,1700000001000,0,null]]}"));
        const auto content = parseImageCacheIndex(text);
        // Compares whole entries, so null key, zero touch time and null length must turn back into
        // what they were written from.
        QCOMPARE(content.byId.at(1), a);
        QCOMPARE(content.byId.at(3), b);
    }

    void argumentErrors()
    {
        // No folder and no open(): the id checks work on an index that has neither.
        ImageCacheIndex index(std::nullopt, clock(), nullptr);
        ImageCacheEntry withId = entry(QStringLiteral("k"), QStringLiteral("f"));
        withId.id = 5;
        try {
            index.insert(withId);
            QFAIL("insert took an id");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Inserted objects shouldn't have an existing id."));
        }
        try {
            index.update(entry(QStringLiteral("k"), QStringLiteral("f")));
            QFAIL("update took no id");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Updated objects should have an existing id."));
        }
    }

    // Duplicate keys, a changed key, deletion with the file, eviction order.
    void entries()
    {
        QTemporaryDir dir;
        // Rows 1 and 2 share the key "k", which is allowed as long as their ids differ. Touch
        // times are 300, 0 and 200.
        writeAll(dir.filePath(QStringLiteral(".velkora-image-index.json")),
                 "{\"v\":1,\"e\":[[1,\"k\",null,\"one.jpg\",null,5,300,null],[2,\"k\",null,\"two.jpg\",null,5,0,null],"
                 "[3,\"m\",null,\"three.jpg\",null,5,200,null]]}");
        for (const char *name : {"one.jpg", "two.jpg", "three.jpg"})
            writeAll(dir.filePath(QString::fromLatin1(name)), "img");
        ImageCacheIndex index(dir.path(), clock(), nullptr);
        QVERIFY(awaitTask(index.open()));
        // The later row wins the key, although row 1 stays in the index under its id.
        QCOMPARE(index.get(QStringLiteral("k"))->relativePath, QStringLiteral("two.jpg"));

        // Capacity: the oldest touched first, an entry without touch time oldest of all.
        const auto over = index.overCapacity(1);
        // Three rows against a capacity of 1 give two to drop: row 2 (touched 0), then row 3
        // (touched 200). Row 1 is the one to keep.
        QCOMPARE(over.size(), 2);
        QCOMPARE(*over[0].id, 2);
        QCOMPARE(*over[1].id, 3);
        QVERIFY(index.overCapacity(3).isEmpty());
        // The argument is an age, not a time: now minus (now - 250) puts the limit at 250.
        QCOMPARE(index.olderThan(kNowMs - 250).size(), 2); // touched 0 and 200, not 300

        // Returns how many rows went, so removing an id that is already gone is no error and gives
        // 0.
        QCOMPARE(index.remove(1), 1);
        QCOMPARE(index.remove(1), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("one.jpg"))));
        // Row 1 had the same key, yet its removal must not take away the key that leads to row 2.
        QCOMPARE(index.get(QStringLiteral("k"))->relativePath, QStringLiteral("two.jpg"));

        ImageCacheEntry moved = *index.get(QStringLiteral("m"));
        // The id stays and the key changes, so update() has to drop the old key as well as add the
        // new one.
        moved.key = QStringLiteral("m2");
        index.update(moved);
        QVERIFY(!index.get(QStringLiteral("m")));
        // update() stamps the entry with the current time; it was 200 before.
        QCOMPARE(*index.get(QStringLiteral("m2"))->touchedMs, kNowMs);
        QCOMPARE(index.length(), 2);

        const ImageCacheEntry added = index.insert(entry(QStringLiteral("n"), QStringLiteral("n.jpg")));
        // The highest id read was 3, so the new one is 4; the id of the removed row 1 is not used
        // again.
        QCOMPARE(*added.id, 4);
    }

    void opensOnceAndWritesOnLastClose()
    {
        QTemporaryDir dir;
        // The folder does not exist yet; open() has to create it.
        ImageCacheIndex index(QDir(dir.path()).filePath(QStringLiteral("cache")), clock(), nullptr);
        auto first = index.open();
        auto second = index.open();
        QVERIFY(awaitTask(std::move(first)));
        QVERIFY(awaitTask(std::move(second)));
        index.insert(entry(QStringLiteral("k"), QStringLiteral("k.jpg")));
        // Opens are counted. The first of two closes returns false and writes nothing, the last
        // returns true once the file is written.
        QVERIFY(!awaitTask(index.close()));
        QVERIFY(!QFile::exists(index.filePath()));
        QVERIFY(awaitTask(index.close()));
        QVERIFY(QFile::exists(index.filePath()));
        // Group and others must not be able to read the folder, nor others enter it.
        QCOMPARE(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("cache"))).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());

        ImageCacheIndex reopened(QDir(dir.path()).filePath(QStringLiteral("cache")), clock(), nullptr);
        QVERIFY(awaitTask(reopened.open()));
        QCOMPARE(reopened.get(QStringLiteral("k"))->relativePath, QStringLiteral("k.jpg"));
    }

    void closeDuringReadDiscardsIt()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral(".velkora-image-index.json")),
                 "{\"v\":1,\"e\":[[1,\"k\",null,\"k.jpg\",null,5,6,null]]}");
        ImageCacheIndex index(dir.path(), clock(), nullptr);
        // Not awaited, so that the close below comes while the read is still under way. Rows
        // arriving after it must not fill the index.
        auto opening = index.open();
        awaitTask(index.close());
        awaitTask(std::move(opening));
        QCOMPARE(index.length(), 0);
    }

    // Changes within the delay ride on one write; flush() writes at once.
    void lazyWrites()
    {
        QTemporaryDir dir;
        const auto timers = clock();
        ImageCacheIndex index(dir.path(), timers, nullptr, ImageCacheIndex::Options{300, 2000});
        QVERIFY(awaitTask(index.open()));
        // Twenty changes with no clock move between them, so they fall into one delay of 300 ms.
        for (int i = 0; i < 20; ++i)
            index.insert(entry(QStringLiteral("k%1").arg(i), QStringLiteral("f%1").arg(i)));
        QVERIFY(index.flushPending());
        timers->advance(299);
        QCOMPARE(index.writesStarted(), 0);
        timers->advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(index.writesStarted(), 1, 10000);
        // writesStarted() counts starts, not ends, so the file may be read back only after the
        // index is clean again.
        QTRY_VERIFY_WITH_TIMEOUT(!index.isDirty() && QFile::exists(index.filePath()), 10000);
        QCOMPARE(parseImageCacheIndex(readAll(index.filePath())).idByKey.size(), 20);

        // Ids of an empty index start at 1, so this removes "k0".
        index.remove(1);
        QVERIFY(index.flushPending());
        // The clock stands still here, so the second write comes from flush() and not from the
        // delay, which it also cancels.
        awaitTask(index.flush());
        QVERIFY(!index.flushPending());
        QCOMPARE(index.writesStarted(), 2);
        QCOMPARE(parseImageCacheIndex(readAll(index.filePath())).idByKey.size(), 19);
    }

    // A change made while a write runs is written after it, and flush()
    // waits for that second write.
    void chainedWrites()
    {
        QTemporaryDir dir;
        ImageCacheIndex index(dir.path(), clock(), nullptr);
        QVERIFY(awaitTask(index.open()));
        index.insert(entry(QStringLiteral("a"), QStringLiteral("a.jpg")));
        // Left running, so that "b" is inserted while the write of "a" is in progress.
        auto first = index.flush();
        index.insert(entry(QStringLiteral("b"), QStringLiteral("b.jpg")));
        auto second = index.flush();
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        // Exactly two: the second flush neither joins the write that lacks "b" nor starts one more
        // than needed.
        QCOMPARE(index.writesStarted(), 2);
        QCOMPARE(parseImageCacheIndex(readAll(index.filePath())).idByKey.size(), 2);
    }

    // An index whose rows share an id, or whose next id is taken, is not
    // trusted: no key leads to a row that is gone, no new entry takes a used id.
    void rowsOfOneIdOrATakenNextId_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one id, two keys") << QByteArray("{\"v\":1,\"next\":5,\"e\":[[1,\"a\",null,\"a.jpg\",null,5,6,null],"
                                                        "[1,\"b\",null,\"b.jpg\",null,5,6,null]]}");
        QTest::newRow("next taken") << QByteArray("{\"v\":1,\"next\":1,\"e\":[[1,\"a\",null,\"a.jpg\",null,5,6,null]]}");
    }
    void rowsOfOneIdOrATakenNextId()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral(".velkora-image-index.json")), text);
        writeAll(dir.filePath(QStringLiteral("a.jpg")), "img");
        ImageCacheIndex index(dir.path(), clock(), nullptr);
        QVERIFY(awaitTask(index.open()));
        // Had both rows been loaded, this would remove id 1 and leave "b" leading to it.
        index.remove(1);
        QCOMPARE(index.get(QStringLiteral("a")), std::nullopt);
        QCOMPARE(index.get(QStringLiteral("b")), std::nullopt); // once out_of_range past the caller
        const ImageCacheEntry fresh = index.insert(entry(QStringLiteral("c"), QStringLiteral("c.jpg")));
        QCOMPARE(index.get(QStringLiteral("c"))->id, fresh.id);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.jpg")))); // left for the sweep, not claimed by a new row
    }

    // A damaged index starts empty and leaves the cached files alone.
    void corruptIndexFile()
    {
        QTemporaryDir dir;
        // The escape ends before the "g", which is no hex digit. Text starting with a to f would
        // become part of it.
        writeAll(dir.filePath(QStringLiteral(".velkora-image-index.json")), "\x01garbage");
        writeAll(dir.filePath(QStringLiteral("good.jpg")), "img");
        ImageCacheIndex index(dir.path(), clock(), nullptr);
        // A damaged file is no failure to open: the result is still true.
        QVERIFY(awaitTask(index.open()));
        QCOMPARE(index.length(), 0);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("good.jpg"))));
    }
};

TARVO_TEST_GUILESS_MAIN(ImageCacheIndexTest)
#include "test_image_cache_index.moc"
