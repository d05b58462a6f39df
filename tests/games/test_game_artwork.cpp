// A games page's artwork part and its image item: which source or address
// each game's artwork has as the set-up goes, the priority bands around the
// focus and across the gate, the previews' sources from their descriptors,
// and the item's load, reports, gate and drawing; and the poster card that
// shows it: its active look, what it draws, its taps and hover, and its
// plain image where the page has no retro artwork.

#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/game_grid_layout.h"
#include "ui/screens/games/game_poster_card_item.h"
#include "ui/screens/games/retro_artwork_image.h"
#include "ui/navigation/route_page.h"

#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"

#include "fakes/fake_clock.h"
#include "memory_artwork_cache.h"
#include "qml_scene.h"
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
    QHash<QString, RetroArtworkImageReference> otherRoles; // by "game|role"
    QList<QStringList> bands;
    QStringList loaded;
    QList<std::optional<int>> failures;
    int covered = 0;
    int reentered = 0;
    int refreshes = 0;
    bool disposed = false;
    RetroArtworkProtocol kind = RetroArtworkProtocol::manifest;

    RetroArtworkProtocol protocol() const override { return kind; }
    QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString, QString) override
    {
        ++refreshes;
        co_return RetroArtworkSnapshotPtr();
    }
    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId, const QString &role) const override
    {
        if (const auto other = otherRoles.constFind(gameId + QLatin1Char('|') + role); other != otherRoles.cend())
            return *other;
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

// A thumbnail fetched at once; the addresses kept in order.
QCoro::Task<void> fetchedAtOnce(QStringList *fetched, QString address, std::shared_ptr<ArtworkCancel>)
{
    fetched->append(address);
    co_return;
}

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

// One poster card at (20, 20), 100 wide, in a window of its own.
const QByteArray kPosterCard = R"(
    GamePosterCard {
        objectName: "card"
        x: 20; y: 20; width: 100; height: 200
        title: "Super Mario World"
        gameId: "g1"
        fallbackColor: "#2060a0"
        focusColor: "#ff00ff"
    })";

GamePosterCardItem *posterCardIn(const tarvo::test::QmlScene &scene)
{
    return qobject_cast<GamePosterCardItem *>(scene.item(QStringLiteral("card")));
}

QRgb windowPixel(QQuickWindow *window, int x, int y) { return window->grabWindow().pixelColor(x, y).rgb(); }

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

    // A server without manifests: the band's thumbnails are fetched ahead
    // and reported as loaded; nothing is fetched while the page is covered,
    // nor for a manifest's sources.
    void aLegacyPageFetchesItsBandAhead_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("without manifests") << true;
        QTest::newRow("with manifests") << false;
    }
    void aLegacyPageFetchesItsBandAhead()
    {
        QFETCH(bool, legacy);
        ArtworkRig rig;
        rig.source->kind = legacy ? RetroArtworkProtocol::legacy : RetroArtworkProtocol::manifest;
        QStringList fetched;
        rig.services.fetchThumbnail = [&fetched](QString address, std::shared_ptr<ArtworkCancel> cancel) {
            return fetchedAtOnce(&fetched, std::move(address), std::move(cancel));
        };
        QStringList ids;
        for (int i = 0; i < 100; ++i) {
            ids << QString::number(i);
            if (i != 41)
                rig.source->references.insert(ids.last(), {std::nullopt, QStringLiteral("/thumb/%1").arg(i)});
        }
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        artwork.setGames(ids);
        artwork.schedulePriority(40, 6, 1000, 200);
        QStringList expected, reported;
        for (const QString &id : artworkPriorityBand(ids, 40, 6)) {
            if (id != QLatin1String("41")) {
                expected << QStringLiteral("/thumb/") + id;
                reported << id;
            }
        }
        QTRY_COMPARE(fetched, legacy ? expected : QStringList());
        QCOMPARE(rig.source->loaded, legacy ? reported : QStringList());
        QCOMPARE(artwork.thumbnailsFetching(), 0);
        fetched.clear();
        rig.cover(true);
        artwork.schedulePriority(80, 6, 1000, 200);
        QVERIFY(fetched.isEmpty());
        rig.cover(false);
        QTRY_COMPARE(fetched.isEmpty(), !legacy);
        if (legacy)
            QCOMPARE(fetched.first(), QStringLiteral("/thumb/80"));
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

    // A backdrop's chain of roles: the first from the failed ones on that the
    // page has a source or an address for.
    void backdropChain_data()
    {
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("known"); // per role (snap, title, box art): s source, a address, - nothing
        QTest::addColumn<QStringList>("fallbacks");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        const QStringList none{QString(), QString(), QString()};
        const QStringList boxArtAddress{QString(), QString(), QStringLiteral("/thumb/g1")};
        QTest::newRow("the screenshot") << true << "sas" << none << 0 << 0;
        QTest::newRow("the title screen's address") << true << "-as" << none << 0 << 1;
        QTest::newRow("the box art") << true << "--s" << none << 0 << 2;
        QTest::newRow("the screenshot failed") << true << "sas" << none << 1 << 1;
        QTest::newRow("screenshot and title failed") << true << "ss-" << none << 2 << 3;
        QTest::newRow("nothing known") << true << "---" << boxArtAddress << 0 << 3;
        QTest::newRow("no services: the box art's address") << false << "---" << boxArtAddress << 0 << 2;
        QTest::newRow("no services, no address") << false << "---" << none << 0 << 3;
    }
    void backdropChain()
    {
        QFETCH(bool, services);
        QFETCH(QString, known);
        QFETCH(QStringList, fallbacks);
        QFETCH(int, from);
        QFETCH(int, step);
        ArtworkRig rig(services);
        const QStringList roles{QStringLiteral("snap"), QStringLiteral("title"), QStringLiteral("boxart")};
        for (int i = 0; i < 3; ++i) {
            RetroArtworkSource source = boxArt(QStringLiteral("g1"));
            source.role = roles.at(i);
            const RetroArtworkImageReference reference =
                known.at(i) == u's' ? RetroArtworkImageReference{source, std::nullopt}
                                    : RetroArtworkImageReference{std::nullopt, QStringLiteral("/thumb/") + roles.at(i)};
            if (known.at(i) != u'-')
                rig.source->otherRoles.insert(QStringLiteral("g1|") + roles.at(i), reference);
        }
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        QCOMPARE(artwork.artworkStep(QStringLiteral("g1"), roles, fallbacks, from), step);
    }

    // Another page pushed over the page: no artwork shows or loads, the
    // transfers stop and the source hears of it; shown again, the page sends
    // its band anew although its row is the same.
    void aCoveredPageStopsAndSendsItsBandOnReturn()
    {
        ArtworkRig rig;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        RoutePage route(RoutePage::Data{});
        GameArtwork artwork;
        artwork.followRoute(&route);
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        artwork.setGames({QStringLiteral("g1"), QStringLiteral("g2")});
        artwork.schedulePriority(0, 6, 0, 200);
        QCOMPARE(rig.source->bands.size(), 1);
        RetroArtworkImage item;
        parserStatus(item).classBegin();
        item.setSize(QSizeF(100, 134));
        item.setArtwork(&artwork);
        item.setGameId(QStringLiteral("g1"));
        parserStatus(item).componentComplete();
        rig.clock->advance(100);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Ready);
        // A page not yet shown is not covered; shown, then covered.
        route.setActive(true);
        QVERIFY(!artwork.routeCovered());
        route.setActive(false);
        QVERIFY(artwork.routeCovered());
        QVERIFY(!artwork.active());
        QCOMPARE(rig.source->covered, 1);
        QVERIFY(!item.managed());
        QVERIFY(item.image().isNull());
        QVERIFY(!artwork.sourceFor(QStringLiteral("g1"), QStringLiteral("boxart")));
        artwork.schedulePriority(0, 6, 0, 200);
        QCOMPARE(rig.source->bands.size(), 1);
        route.setActive(true);
        QCOMPARE(rig.source->reentered, 1);
        QCOMPARE(rig.source->bands.size(), 2);
        QCOMPARE(rig.source->bands.last().first(), QStringLiteral("g1"));
        QVERIFY(item.managed());
        rig.clock->advance(100);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Ready);
    }

    // A blurred role is blurred on the worker: the bands' edges run into each other.
    void aBlurredImageIsBlurredAfterDecoding_data()
    {
        QTest::addColumn<int>("sigma");
        QTest::newRow("sharp") << 0;
        QTest::newRow("blurred") << 8;
    }
    void aBlurredImageIsBlurredAfterDecoding()
    {
        QFETCH(int, sigma);
        ArtworkRig rig;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        RetroArtworkImage item;
        parserStatus(item).classBegin();
        item.setSize(QSizeF(100, 134));
        item.setBlurSigma(sigma);
        item.setArtwork(&artwork);
        item.setGameId(QStringLiteral("g1"));
        parserStatus(item).componentComplete();
        rig.clock->advance(100);
        QTRY_COMPARE(item.status(), RetroArtworkImage::Ready);
        // Decoded 100 wide: red from 25 to 50, blue from 50 to 75.
        const QColor nearEdge = item.image().pixelColor(48, 25);
        QCOMPARE(nearEdge.blue() > 0, sigma > 0);
        QVERIFY(nearEdge.red() > 0);
    }

    // The card is active while it is hovered with the pointer in use or
    // shown focused: its art box grows (when growth is on) and gets the
    // frame, the one frame while the keys steer.
    void posterCardActiveLook_data()
    {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("growth");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("at rest") << false << true << false << true << false << 1.0;
        QTest::newRow("focused") << false << true << true << true << true << 1.05;
        QTest::newRow("hovered") << true << true << false << true << true << 1.05;
        QTest::newRow("hovered while the keys steer") << true << false << false << true << false << 1.0;
        QTest::newRow("focused, growth off") << false << true << true << false << true << 1.0;
    }
    void posterCardActiveLook()
    {
        QFETCH(bool, hover);
        QFETCH(bool, pointer);
        QFETCH(bool, focused);
        QFETCH(bool, growth);
        QFETCH(bool, active);
        QFETCH(qreal, scale);
        tarvo::test::QmlScene scene;
        QVERIFY(scene.load(kPosterCard, {300, 300}));
        GamePosterCardItem *card = posterCardIn(scene);
        QVERIFY(card);
        card->setFocusExpansion(growth);
        card->setPointerInUse(pointer);
        card->setFocused(focused);
        QTest::mouseMove(scene.window, hover ? QPoint(70, 80) : QPoint(280, 280));
        QTRY_COMPARE(card->isActive(), active);
        QTRY_COMPARE(card->artBox()->scale(), scale);
        QCOMPARE(card->frame() && card->frame()->isVisible(), active);
        // The box grows from its bottom centre.
        QCOMPARE(card->artBox()->transformOrigin(), QQuickItem::Bottom);
        // The card leaves its active state again.
        card->setFocused(false);
        QTest::mouseMove(scene.window, QPoint(280, 280));
        QTRY_VERIFY(!card->isActive());
        QTRY_COMPARE(card->artBox()->scale(), 1.0);
        if (card->frame())
            QVERIFY(!card->frame()->isVisible());
    }

    // The coloured tile until the art has loaded, then the art over it; the
    // frame outside the box while focused; the title in at most two lines.
    void posterCardDrawsTileArtFrameAndTitle()
    {
        ArtworkRig rig;
        rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        tarvo::test::QmlScene scene;
        QVERIFY(scene.load(kPosterCard, {300, 300}));
        scene.window->setColor(Qt::black);
        GamePosterCardItem *card = posterCardIn(scene);
        QVERIFY(card);
        card->setFocusExpansion(false);
        card->setArtwork(&artwork);
        QVERIFY(card->retroArt()->managed());
        QVERIFY(!card->plainArt());
        QTRY_COMPARE(windowPixel(scene.window, 25, 90), QColor(0x20, 0x60, 0xa0).rgb());
        // The theme's card radius rounds the tile: its corner shows the window.
        QVERIFY(std::isfinite(card->radius()) && card->radius() > 0);
        QCOMPARE(windowPixel(scene.window, 20, 20), QColor(Qt::black).rgb());
        rig.clock->advance(100);
        QTRY_COMPARE(card->retroArt()->status(), RetroArtworkImage::Ready);
        // The middle of the wide image covers the box: red at its left.
        QTRY_COMPARE(windowPixel(scene.window, 25, 90), QColor(Qt::red).rgb());
        QCOMPARE(windowPixel(scene.window, 18, 90), QColor(Qt::black).rgb());
        card->setFocused(true);
        QTRY_COMPARE(windowPixel(scene.window, 18, 90), QColor(0xff, 0x00, 0xff).rgb());
        // Two lines under the box, the card as high as box, gap and lines.
        card->setTitle(QStringLiteral("Super Mario World Deluxe Edition Remastered Collection"));
        QTRY_VERIFY(card->labelLines().value(1).endsWith(QChar(0x2026)));
        QCOMPARE(card->labelLines().size(), 2);
        QVERIFY(card->implicitHeight() > 134 + 6 + 20);
        QVERIFY(card->implicitHeight() < 134 + 6 + 50);
        card->setTitle(QStringLiteral("Tetris"));
        QTRY_COMPARE(card->labelLines(), QStringList{QStringLiteral("Tetris")});
    }

    void posterCardTapsHoversAndReadsItsTitle()
    {
        tarvo::test::QmlScene scene;
        QVERIFY(scene.load(kPosterCard, {300, 300}));
        GamePosterCardItem *card = posterCardIn(scene);
        QVERIFY(card);
        QSignalSpy tapped(card, &GamePosterCardItem::tapped);
        QSignalSpy started(card, &GamePosterCardItem::hoverStarted);
        QSignalSpy ended(card, &GamePosterCardItem::hoverEnded);
        QTest::mouseMove(scene.window, QPoint(70, 80));
        QTRY_COMPARE(started.count(), 1);
        // The title below the box takes the tap too.
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(70, 165));
        QTRY_COMPARE(tapped.count(), 1);
        QTest::mouseClick(scene.window, Qt::RightButton, {}, QPoint(70, 80));
        QCOMPARE(tapped.count(), 1);
        QTest::mouseMove(scene.window, QPoint(280, 280));
        QTRY_COMPARE(ended.count(), 1);
        QAccessible::setActive(true);
        DrawnItem::tellAllWindows();
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(card);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Super Mario World"));
        QAccessible::setActive(false);
    }

    // The plain image is made only where the page shows the plugin's
    // address instead of retro artwork, and goes with the address.
    void posterCardPlainImage_data()
    {
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("imageUrl");
        QTest::addColumn<QString>("plain");
        QTest::newRow("retro artwork") << true << "source" << "/fallback" << "";
        QTest::newRow("the source's address") << true << "address" << "/fallback" << "/thumb/g1";
        QTest::newRow("nothing known") << true << "" << "/fallback" << "";
        QTest::newRow("no artwork services") << false << "" << "/fallback" << "/fallback";
        QTest::newRow("no artwork services, no address") << false << "" << "" << "";
    }
    void posterCardPlainImage()
    {
        QFETCH(bool, services);
        QFETCH(QString, kind);
        QFETCH(QString, imageUrl);
        QFETCH(QString, plain);
        ArtworkRig rig(services);
        if (kind == QLatin1String("source"))
            rig.source->references.insert(QStringLiteral("g1"), {boxArt(QStringLiteral("g1")), std::nullopt});
        else if (kind == QLatin1String("address"))
            rig.source->references.insert(QStringLiteral("g1"), {std::nullopt, QStringLiteral("/thumb/g1")});
        GameArtwork artwork;
        artwork.start(&rig.services, QStringLiteral("lib"), QStringLiteral("snes"));
        tarvo::test::QmlScene scene;
        QVERIFY(scene.load(kPosterCard, {300, 300}));
        GamePosterCardItem *card = posterCardIn(scene);
        QVERIFY(card);
        card->setImageUrl(imageUrl);
        card->setArtwork(&artwork);
        QCOMPARE(card->plainAddress(), plain);
        QCOMPARE(card->plainArt() != nullptr, !plain.isEmpty());
        if (card->plainArt()) {
            QCOMPARE(card->plainArt()->objectName(), QStringLiteral("gamePosterArt"));
            QCOMPARE(card->plainArt()->property("source").toString(), plain);
            QCOMPARE(card->plainArt()->parentItem(), card->artBox());
        }
        // Another game the page knows nothing of: no address, no image.
        card->setImageUrl(QString());
        card->setGameId(QStringLiteral("g9"));
        QVERIFY(!card->plainArt());
    }
};

TARVO_TEST_MAIN(TestGameArtwork)
#include "test_game_artwork.moc"
