// A games page's artwork part and its image item: which source or address
// each game's artwork has as the set-up goes, the priority bands around the
// focus and across the gate, the previews' sources from their descriptors,
// and the item's load, reports, gate and drawing.

#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/game_grid_layout.h"
#include "ui/screens/games/retro_artwork_image.h"

#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"

#include "fakes/fake_clock.h"
#include "memory_artwork_cache.h"
#include "test_registry.h"

#include <server_core/http_client_exception.h>

#include <QBuffer>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::FakeClock;

namespace game_artwork_test {

// Answers the bytes given, or fails with an HTTP status.
class BytesHttp : public RetroArtworkHttpClient {
public:
    QByteArray bytes;
    std::optional<int> failStatus;
    int requests = 0;
    QCoro::Task<QByteArray> getBytes(QUrl, std::shared_ptr<RetroArtworkCancellationSignal>) override
    {
        ++requests;
        if (failStatus)
            throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("Not found"), failStatus);
        co_return QByteArray(bytes);
    }
    void close() override {}
};

// A data source that answers what the test sets and keeps what it is told.
class RecordingSource : public RetroArtworkDataSource {
public:
    QHash<QString, RetroArtworkImageReference> references; // box art by game id
    QList<QStringList> bands;
    QStringList loaded;
    QList<std::optional<int>> failures;
    int covered = 0;
    int reentered = 0;
    int refreshes = 0;
    bool disposed = false;

    RetroArtworkProtocol protocol() const override { return RetroArtworkProtocol::manifest; }
    QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString, QString) override
    {
        ++refreshes;
        co_return RetroArtworkSnapshotPtr();
    }
    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId, const QString &role) const override
    {
        if (role != QLatin1String("boxart") || !references.contains(gameId))
            return std::nullopt;
        return references.value(gameId);
    }
    void reportImageLoaded(const QString &gameId, const QString &) override { loaded << gameId; }
    void reportImageFailure(const QString &, std::optional<int> status, const QString &) override { failures << status; }
    QCoro::Task<void> submitActiveBandPriority(QStringList gameIds, int) override
    {
        bands << gameIds;
        co_return;
    }
    void onRouteCovered() override { ++covered; }
    void onRouteReentered() override { ++reentered; }
    void onAppResumed() override {}
    void dispose() override { disposed = true; }
    void changeSnapshot() { notifySnapshotListeners(); }
};

// What QML calls as it makes an item.
QQmlParserStatus &parserStatus(QQuickItem &item) { return item; }

QCoro::Task<RetroArtworkParts> partsAtOnce(RetroArtworkParts parts) { co_return parts; }

QByteArray pngOf(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Four upright bands, green, red, blue, green: a box covered by it shows red and blue only.
QImage bandedImage()
{
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 200, Qt::green);
    painter.fillRect(100, 0, 100, 200, Qt::red);
    painter.fillRect(200, 0, 100, 200, Qt::blue);
    painter.fillRect(300, 0, 100, 200, Qt::green);
    return image;
}

RetroArtworkSource boxArt(const QString &gameId)
{
    return RetroArtworkSource{QStringLiteral("http://h"), QStringLiteral("lib"), gameId, QStringLiteral("boxart"),
                              QStringLiteral("r1"), RetroArtworkReadyState::thumbnailReady,
                              QUrl(QStringLiteral("/t/") + gameId)};
}

struct ArtworkRig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RetroArtworkActivityGate> gate = RetroArtworkActivityGate::create();
    std::shared_ptr<tarvo::test::MemoryArtworkCache> cache = std::make_shared<tarvo::test::MemoryArtworkCache>();
    std::shared_ptr<BytesHttp> http = std::make_shared<BytesHttp>();
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    GamesScreenServices services{nullptr};
    int coverer = 0;

    // `withParts` false: the page has no artwork services at all.
    explicit ArtworkRig(bool withParts = true)
    {
        http->bytes = pngOf(bandedImage());
        services.gate = gate;
        services.clock = clock;
        if (withParts) {
            RetroArtworkParts parts{RetroArtworkTransport::create(gate, cache, http), source, QStringLiteral("http://h")};
            services.artwork = [parts](bool) { return partsAtOnce(parts); };
        }
    }
    void cover(bool covered) { gate->setRouteCovered(covered, &coverer); }
};

} // namespace game_artwork_test
using namespace game_artwork_test;

class TestGameArtwork : public QObject {
    Q_OBJECT

private slots:
    void referencesFollowTheSetup_data()
    {
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("kind"); // what the data source knows of g1: "source", "address" or nothing
        QTest::addColumn<bool>("managed");
        QTest::addColumn<QString>("address");
        QTest::newRow("manifest source") << true << "source" << true << "";
        QTest::newRow("thumbnail address") << true << "address" << false << "/thumb/g1";
        QTest::newRow("nothing known: the fallback tile") << true << "" << false << "";
        QTest::newRow("no artwork services: the plugin's thumbnail") << false << "" << false << "/fallback";
    }
    void referencesFollowTheSetup()
    {
        QFETCH(bool, services);
        QFETCH(QString, kind);
        QFETCH(bool, managed);
        QFETCH(QString, address);
        ArtworkRig rig(services);
        if (kind == QLatin1String("source"))
            rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        else if (kind == QLatin1String("address"))
            rig.source->references.insert(QStringLiteral("g1"), {std::nullopt, QStringLiteral("/thumb/g1")});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        QCOMPARE(artwork.setup(), services ? GameArtwork::Setup::ready : GameArtwork::Setup::unavailable);
        QCOMPARE(rig.source->refreshes, services ? 1 : 0);
        QCOMPARE(artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("boxart")).has_value(), managed);
        QCOMPARE(artwork.addressFor(QStringLiteral("g1"), QStringLiteral("boxart"), QStringLiteral("/fallback")), address);
    }

    void aSnapshotChangeReachesTheItems()
    {
        ArtworkRig rig;
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        QSignalSpy revisions(&artwork, &GameArtwork::revisionChanged);
        QVERIFY(!artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("boxart")));
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        rig.source->changeSnapshot();
        QCOMPARE(revisions.count(), 1);
        QVERIFY(artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("boxart")));
    }

    void bandsFollowTheRowAndTheGate()
    {
        ArtworkRig rig;
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        QStringList ids;
        for (int i = 0; i < 100; ++i)
            ids << QString::number(i);
        artwork.setGames(ids);
        // Without a focus the band centres on the viewport's middle row: 1000 / 200 is row 5, index 33.
        artwork.schedulePriority(-1, 6, 1000, 200);
        QCOMPARE(rig.source->bands.size(), 1);
        QCOMPARE(rig.source->bands.last().first(), QStringLiteral("33"));
        // The focus within the same row submits nothing; the next row does, and force always.
        artwork.schedulePriority(31, 6, 1000, 200);
        QCOMPARE(rig.source->bands.size(), 1);
        artwork.schedulePriority(40, 6, 1000, 200);
        QCOMPARE(rig.source->bands.size(), 2);
        QCOMPARE(rig.source->bands.last(), artworkPriorityBand(ids, 40, 6));
        artwork.schedulePriority(40, 6, 1000, 200, true);
        QCOMPARE(rig.source->bands.size(), 3);
        // Covered: the source hears it, nothing is submitted, transfers stop.
        rig.cover(true);
        QCOMPARE(rig.source->covered, 1);
        QVERIFY(!artwork.active());
        artwork.schedulePriority(80, 6, 1000, 200);
        QCOMPARE(rig.source->bands.size(), 3);
        // Uncovered: the band around the last focus is sent again.
        rig.cover(false);
        QCOMPARE(rig.source->reentered, 1);
        QCOMPARE(rig.source->bands.size(), 4);
        QCOMPARE(rig.source->bands.last().first(), QStringLiteral("80"));
        // A new list of games submits anew, even in the same row.
        artwork.setGames(ids.mid(0, 90));
        QCOMPARE(rig.source->bands.size(), 5);
    }

    void centredIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("centre");
        QTest::addColumn<int>("index");
        QTest::newRow("top") << 100 << 0.0 << 3;
        QTest::newRow("row 5") << 100 << 1000.0 << 33;
        QTest::newRow("past the end: last row") << 100 << 9000.0 << 99;
        QTest::newRow("above the start") << 100 << -300.0 << 3;
        QTest::newRow("fewer games than columns") << 2 << 0.0 << 1;
    }
    void centredIndex()
    {
        QFETCH(int, count);
        QFETCH(double, centre);
        QFETCH(int, index);
        QCOMPARE(artworkCentredIndex(count, 6, centre, 200), index);
    }

    void previewsComeFromTheirDescriptors()
    {
        ArtworkRig rig;
        rig.services.artwork = [transport = RetroArtworkTransport::create(rig.gate, rig.cache, rig.http)](bool withSource) {
            // A library page asks for no data source.
            return partsAtOnce({transport, withSource ? std::make_shared<RecordingSource>() : nullptr,
                                QStringLiteral("http://h")});
        };
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QString());
        GameArtworkDescriptor good;
        good.state = QStringLiteral("thumbnailReady");
        good.url = QStringLiteral("/Thumb/g1?type=boxart");
        good.revision = QStringLiteral("r7");
        GameArtworkDescriptor malformed = good;
        malformed.url = QStringLiteral("http://[bad");
        artwork.setFixedArtwork({{QStringLiteral("g1"), good}, {QStringLiteral("g2"), malformed}});
        const auto source = artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("boxart"));
        QVERIFY(source);
        QCOMPARE(source->cacheKey(), (RetroArtworkCacheKey{QStringLiteral("http://h"), QStringLiteral("lib"), QStringLiteral("g1"),
                                                           QStringLiteral("boxart"), QStringLiteral("r7")}));
        QVERIFY(!artwork.sourceFor(QStringLiteral("g2"), QStringLiteral("boxart")));
        QVERIFY(!artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("snap")));
        // No data source: nothing for the ordinary loader either.
        QCOMPARE(artwork.addressFor(QStringLiteral("g1"), QStringLiteral("boxart"), QStringLiteral("/fallback")), QString());
    }

    void theItemLoadsReportsAndDropsItsImage()
    {
        ArtworkRig rig;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        RetroArtworkImage item;
        QSignalSpy loaded(&item, &RetroArtworkImage::loaded);
        parserStatus(item).classBegin();
        item.setSize(QSizeF(100, 134));
        item.setArtwork(&artwork);
        item.setGameId(QStringLiteral("g1"));
        parserStatus(item).componentComplete();
        QVERIFY(item.managed());
        rig.clock->advance(99);
        QCOMPARE(rig.http->requests, 0);
        rig.clock->advance(1);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Ready);
        // Decoded at the box's width (the pixel ratio is 1 here).
        QCOMPARE(item.image().width(), 100);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(rig.source->loaded, QStringList{QStringLiteral("g1")});
        // The gate closes: no pixels stay. It opens: the image comes back from the cache.
        rig.cover(true);
        QCOMPARE(item.status(), RetroArtworkImage::Empty);
        QVERIFY(item.image().isNull());
        rig.cover(false);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Ready);
        QCOMPARE(rig.http->requests, 1);
        // Another game without a source: the item lets go of the load.
        item.setGameId(QStringLiteral("g2"));
        QVERIFY(!item.managed());
        QVERIFY(item.image().isNull());
    }

    void aFailedTransferReportsItsStatus()
    {
        ArtworkRig rig;
        rig.http->failStatus = 404;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        RetroArtworkImage item;
        QSignalSpy failed(&item, &RetroArtworkImage::failed);
        parserStatus(item).classBegin();
        item.setSize(QSizeF(100, 134));
        item.setArtwork(&artwork);
        item.setGameId(QStringLiteral("g1"));
        parserStatus(item).componentComplete();
        rig.clock->advance(100);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Failed);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(rig.source->failures, (QList<std::optional<int>>{404}));
        QVERIFY(rig.source->loaded.isEmpty());
    }

    void theItemDrawsItsImageCoveringWithRoundCorners()
    {
        ArtworkRig rig;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(120, 120);
        auto *item = new RetroArtworkImage;
        parserStatus(*item).classBegin();
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(100, 100));
        item->setRadius(30);
        item->setDecodeWidth(400);
        item->setArtwork(&artwork);
        item->setGameId(QStringLiteral("g1"));
        parserStatus(*item).componentComplete();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        rig.clock->advance(100);
        QTRY_COMPARE(item->status(), RetroArtworkImage::Ready);
        // The middle half of the wide image fills the box: red then blue, no green edge.
        const auto pixelAt = [&window](int x, int y) { return window.grabWindow().pixelColor(x, y).rgb(); };
        QTRY_COMPARE(pixelAt(5, 50), QColor(Qt::red).rgb());
        QCOMPARE(pixelAt(95, 50), QColor(Qt::blue).rgb());
        // The corner is cut round.
        QCOMPARE(pixelAt(1, 1), QColor(Qt::black).rgb());
    }
};

TARVO_TEST_MAIN(TestGameArtwork)
#include "test_game_artwork.moc"
