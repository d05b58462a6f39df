#include <QtTest>

#include "test_registry.h"

#include "data/artwork/image_cache_sweep.h"

#include "fakes/fake_clock.h"

#include <QTemporaryDir>

#include <atomic>

using namespace tarvo;

namespace {

constexpr std::int64_t kSweepNowMs = 1'700'000'000'000;
constexpr std::int64_t kHourMs = 3'600'000;

// Files "f0".."fN" of the given sizes, modified an hour ago unless listed as
// recent.
void makeFiles(const QDir &dir, const QList<int> &sizes, const QList<int> &recent = {})
{
    for (int i = 0; i < sizes.size(); ++i) {
        QFile file(dir.filePath(QStringLiteral("f%1").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(sizes[i], 'x'));
        QVERIFY(file.flush());
        const qint64 at = recent.contains(i) ? kSweepNowMs - 1000 : kSweepNowMs - kHourMs;
        QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(at), QFileDevice::FileModificationTime));
    }
}

QStringList remaining(const QDir &dir)
{
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

class ImageCacheSweepTest : public QObject {
    Q_OBJECT

private slots:
    void sweep_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<int>>("recent");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QStringList>("kept");
        // Touch times: f0 used last, then f1, f2, f3 (least recently used).
        QTest::newRow("no budget") << QList<int>{100, 100, 100, 100} << QList<int>{} << qint64(0)
                                   << QStringList{"f0", "f1", "f2", "f3"};
        QTest::newRow("exactly at budget") << QList<int>{100, 100, 100, 100} << QList<int>{} << qint64(400)
                                           << QStringList{"f0", "f1", "f2", "f3"};
        // 400 > 350: down to 315, least recently used first.
        QTest::newRow("least recently used go") << QList<int>{100, 100, 100, 100} << QList<int>{} << qint64(350)
                                                << QStringList{"f0", "f1", "f2"};
        QTest::newRow("down to 90%") << QList<int>{100, 100, 100, 100} << QList<int>{} << qint64(320)
                                     << QStringList{"f0", "f1"};
        QTest::newRow("recent files stay") << QList<int>{100, 100, 100, 100} << QList<int>{2, 3} << qint64(100)
                                           << QStringList{"f2", "f3"};
    }
    void sweep()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, recent);
        QFETCH(qint64, budget);
        QFETCH(QStringList, kept);
        QTemporaryDir temp;
        const QDir dir(temp.path());
        makeFiles(dir, sizes, recent);
        // The system's own files are never counted nor deleted.
        QFile own(dir.filePath(QStringLiteral(".velkora-image-index.json")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(QByteArray(10000, 'i'));
        own.close();
        // Download order is the reverse of use: f3 came first, but f0 was used last.
        QHash<QString, std::int64_t> used;
        for (int i = 0; i < sizes.size(); ++i)
            used.insert(QStringLiteral("f%1").arg(i), kSweepNowMs - 10 * kHourMs + (sizes.size() - i) * 1000);
        sweepImageCacheFolder(dir.path(), budget, kSweepNowMs, used);
        kept.prepend(QStringLiteral(".velkora-image-index.json"));
        kept.sort();
        QCOMPARE(remaining(dir), kept);
    }

    void largeBudgetFigures()
    {
        // The default limit of 350 MB: the 90% target is 330,301,440 bytes.
        QTemporaryDir temp;
        const QDir dir(temp.path());
        makeFiles(dir, {1000});
        const auto result = sweepImageCacheFolder(dir.path(), 350LL * 1048576, kSweepNowMs);
        QCOMPARE(result.deleted, 0);
        QCOMPARE(result.totalBefore, 1000);
    }

    void throttleAndOverlap()
    {
        const auto clock = std::make_shared<tarvo::test::FakeClock>();
        ImageCacheSweeper sweeper(clock);
        // Counted from the workers, two of which run at once.
        std::atomic<int> runs = 0;
        auto work = [&runs] {
            ++runs;
            return ImageCacheSweepResult{};
        };
        QVERIFY(sweeper.run(QStringLiteral("a"), false, work));
        QVERIFY(!sweeper.run(QStringLiteral("a"), false, work)); // still running: dropped
        QVERIFY(sweeper.run(QStringLiteral("b"), true, work));   // another key may run beside it
        QTRY_VERIFY(!sweeper.isRunning(QStringLiteral("a")) && !sweeper.isRunning(QStringLiteral("b")));
        clock->advance(100'000); // 100 s
        QVERIFY(!sweeper.run(QStringLiteral("a"), true, work));
        QVERIFY(sweeper.run(QStringLiteral("a"), false, work)); // unthrottled always runs
        QTRY_VERIFY(!sweeper.isRunning(QStringLiteral("a")));
        clock->advance(181'000);
        QVERIFY(sweeper.run(QStringLiteral("a"), true, work));
        QTRY_COMPARE(runs.load(), 4);
    }
};

TARVO_TEST_GUILESS_MAIN(ImageCacheSweepTest)
#include "test_image_cache_sweep.moc"
