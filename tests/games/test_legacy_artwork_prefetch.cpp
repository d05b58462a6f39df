// The thumbnails fetched ahead on a server without artwork manifests: how
// many downloads run for a band and in which order its games go, a newer
// band ending the older one's work after its current downloads, failures
// and successes reported to the data source, and stopping (the page
// covered, or gone) cancelling what runs without reporting it.

#include "data/artwork/image_file_service.h"
#include "data/games/legacy_artwork_prefetch.h"
#include "data/games/retro_artwork_sources.h"

#include "test_registry.h"

#include <server_core/http_client_exception.h>
#include <signal_wait/await_signal_once.h>

#include <QtTest>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::games;

namespace legacy_prefetch_test {

// Box art by a thumbnail address for every game but those in `bare`; keeps what it is told.
class ThumbnailSource : public RetroArtworkDataSource {
public:
    QSet<QString> bare;
    QStringList loaded;
    QList<std::pair<QString, std::optional<int>>> failures;

    RetroArtworkProtocol protocol() const override { return RetroArtworkProtocol::legacy; }
    QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString, QString) override { co_return RetroArtworkSnapshotPtr(); }
    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId, const QString &role) const override
    {
        if (role != QLatin1String("boxart") || bare.contains(gameId))
            return std::nullopt;
        return RetroArtworkImageReference{std::nullopt, QStringLiteral("http://h/Thumb/") + gameId};
    }
    void reportImageLoaded(const QString &gameId, const QString &) override { loaded << gameId; }
    void reportImageFailure(const QString &gameId, std::optional<int> status, const QString &) override
    {
        failures.append({gameId, status});
    }
    QCoro::Task<void> submitActiveBandPriority(QStringList, int) override { co_return; }
    void onRouteCovered() override {}
    void onRouteReentered() override {}
    void onAppResumed() override {}
    void dispose() override {}
};

// Downloads held until the test answers them: 0 fetched, an HTTP status, -1
// another failure, -2 given up by another party.
class HeldDownloads : public QObject {
    Q_OBJECT
public:
    QStringList started; // game ids, in the order their downloads began
    QHash<QString, int> answers;
    int cancelled = 0;

    void answer(const QString &gameId, int outcome = 0)
    {
        answers.insert(gameId, outcome);
        emit answered();
    }
    int waiting() const
    {
        int n = 0;
        for (const QString &id : started)
            n += answers.contains(id) ? 0 : 1;
        return n - cancelled;
    }

    LegacyArtworkPrefetch::Download download()
    {
        return [this](QString address, std::shared_ptr<ArtworkCancel> cancel) {
            return held(this, std::move(address), std::move(cancel));
        };
    }

signals:
    void answered();

private:
    static QCoro::Task<void> held(HeldDownloads *downloads, QString address, std::shared_ptr<ArtworkCancel> cancel)
    {
        const QString gameId = address.section(QLatin1Char('/'), -1);
        downloads->started << gameId;
        cancel->onCancel([downloads] {
            ++downloads->cancelled;
            emit downloads->answered();
        });
        while (!downloads->answers.contains(gameId) && !cancel->cancelled())
            co_await awaitSignalOnce(downloads, &HeldDownloads::answered);
        if (cancel->cancelled())
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("cancelled"));
        const int outcome = downloads->answers.value(gameId);
        if (outcome > 0)
            throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("failed"), outcome);
        if (outcome == -2)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Artwork request superseded"));
        if (outcome < 0)
            throw std::runtime_error("disk full");
    }
};

QStringList gamesNamed(const char *prefix, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    return ids;
}

} // namespace legacy_prefetch_test

using namespace legacy_prefetch_test;

class TestLegacyArtworkPrefetch : public QObject {
    Q_OBJECT

private slots:
    // Up to four downloads at once, fewer for a smaller band; the band's
    // games in order, those without a thumbnail address passed over.
    void workersTakeTheBandInOrder_data()
    {
        QTest::addColumn<int>("games");
        QTest::addColumn<QStringList>("bare");
        QTest::addColumn<int>("workers");
        QTest::newRow("none") << 0 << QStringList{} << 0;
        QTest::newRow("one") << 1 << QStringList{} << 1;
        QTest::newRow("three") << 3 << QStringList{} << 3;
        QTest::newRow("four") << 4 << QStringList{} << 4;
        QTest::newRow("nine rows' worth") << 54 << QStringList{} << 4;
        QTest::newRow("five, two without art") << 5 << QStringList{"g1", "g3"} << 3;
        QTest::newRow("all without art") << 3 << QStringList{"g0", "g1", "g2"} << 0;
    }
    void workersTakeTheBandInOrder()
    {
        QFETCH(int, games);
        QFETCH(QStringList, bare);
        QFETCH(int, workers);
        auto source = std::make_shared<ThumbnailSource>();
        source->bare = QSet<QString>(bare.cbegin(), bare.cend());
        HeldDownloads downloads;
        LegacyArtworkPrefetch prefetch(source, downloads.download());
        const QStringList band = gamesNamed("g", games);
        QStringList expected;
        for (const QString &id : band) {
            if (!source->bare.contains(id))
                expected << id;
        }
        prefetch.submit(band);
        QCOMPARE(prefetch.running(), workers);
        QCOMPARE(downloads.started, expected.mid(0, workers));
        // Each answer lets its worker take the next game; never more than four wait.
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY(downloads.waiting() <= LegacyArtworkPrefetch::kWorkers);
            downloads.answer(expected.at(i));
            QTRY_COMPARE(source->loaded.size(), i + 1);
        }
        QTRY_COMPARE(prefetch.running(), 0);
        QCOMPARE(downloads.started, expected);
        QCOMPARE(source->loaded, expected);
        QVERIFY(source->failures.isEmpty());
    }

    // Fewer thumbnails than workers: three thumbnails, three workers; a new band lets them
    // finish their downloads and take nothing more of the old band.
    void aNewerBandEndsTheOlderAfterItsDownloads()
    {
        auto source = std::make_shared<ThumbnailSource>();
        HeldDownloads downloads;
        LegacyArtworkPrefetch prefetch(source, downloads.download());
        prefetch.submit(gamesNamed("a", 3));
        QCOMPARE(prefetch.running(), 3);
        const QStringList newer = gamesNamed("b", 6);
        prefetch.submit(newer);
        QCOMPARE(prefetch.running(), 7);
        QCOMPARE(downloads.started, gamesNamed("a", 3) + newer.mid(0, 4));
        for (const QString &id : gamesNamed("a", 3))
            downloads.answer(id);
        // The older workers report their finished downloads and end.
        QTRY_COMPARE(prefetch.running(), 4);
        QCOMPARE(source->loaded, gamesNamed("a", 3));
        for (const QString &id : newer)
            downloads.answer(id);
        QTRY_COMPARE(prefetch.running(), 0);
        QCOMPARE(downloads.started, gamesNamed("a", 3) + newer);

        // A band of more games than the older one had left: the older band's
        // remaining games are never fetched.
        downloads.started.clear();
        source->loaded.clear();
        prefetch.submit(gamesNamed("c", 8));
        QCOMPARE(downloads.started, gamesNamed("c", 4));
        downloads.answer(QStringLiteral("c0"));
        QTRY_COMPARE(downloads.started.size(), 5);
        prefetch.submit(gamesNamed("d", 2));
        for (const QString &id : gamesNamed("c", 5) + gamesNamed("d", 2))
            downloads.answer(id);
        QTRY_COMPARE(prefetch.running(), 0);
        QCOMPARE(downloads.started, gamesNamed("c", 5) + gamesNamed("d", 2));
    }

    // A failed download is reported with its HTTP status (none for other
    // failures; a download given up by another party is none) and its
    // worker goes on with the next game.
    void failuresReachTheSource()
    {
        auto source = std::make_shared<ThumbnailSource>();
        HeldDownloads downloads;
        LegacyArtworkPrefetch prefetch(source, downloads.download());
        prefetch.submit(gamesNamed("g", 6));
        downloads.answer(QStringLiteral("g0"), 404);
        downloads.answer(QStringLiteral("g1"), 500);
        downloads.answer(QStringLiteral("g2"), -1);
        downloads.answer(QStringLiteral("g3"), -2);
        QTRY_COMPARE(downloads.started.size(), 6);
        downloads.answer(QStringLiteral("g4"));
        downloads.answer(QStringLiteral("g5"), 401);
        QTRY_COMPARE(prefetch.running(), 0);
        using Failure = std::pair<QString, std::optional<int>>;
        QCOMPARE(source->failures, (QList<Failure>{{"g0", 404}, {"g1", 500}, {"g2", std::nullopt}, {"g5", 401}}));
        QCOMPARE(source->loaded, (QStringList{"g4"}));
    }

    // Stopped (the page covered) or destroyed (the page gone): the downloads
    // under way are cancelled, nothing is reported and nothing more starts;
    // the next band starts afresh.
    void stoppingCancelsWithoutReports_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("covered") << false;
        QTest::newRow("gone") << true;
    }
    void stoppingCancelsWithoutReports()
    {
        QFETCH(bool, destroy);
        auto source = std::make_shared<ThumbnailSource>();
        HeldDownloads downloads;
        auto prefetch = std::make_unique<LegacyArtworkPrefetch>(source, downloads.download());
        prefetch->submit(gamesNamed("g", 9));
        QCOMPARE(downloads.started.size(), 4);
        if (destroy)
            prefetch.reset();
        else
            prefetch->stop();
        QCOMPARE(downloads.cancelled, 4);
        QTRY_VERIFY(!prefetch || prefetch->running() == 0);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(downloads.started.size(), 4);
        QVERIFY(source->loaded.isEmpty());
        QVERIFY(source->failures.isEmpty());
        if (destroy)
            return;
        prefetch->submit(gamesNamed("h", 2));
        QCOMPARE(downloads.started.mid(4), gamesNamed("h", 2));
        downloads.answer(QStringLiteral("h0"));
        downloads.answer(QStringLiteral("h1"));
        QTRY_COMPARE(source->loaded, gamesNamed("h", 2));
    }
};

TARVO_TEST_MAIN(TestLegacyArtworkPrefetch)
#include "test_legacy_artwork_prefetch.moc"
