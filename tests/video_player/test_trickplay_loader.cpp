// The seek thumbnails of the playing item against the loopback fake servers:
// the description from the item or the server's thumbnail set, the sheet and
// frame addresses, and the prefetch through the artwork pipeline.

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "server_core/device_info.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/playback/trickplay_loader.h"

#include "fakes/fake_media_server.h"
#include "screen_rig.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Two hours, sheets of 10 × 10 frames one second apart: 100 s per sheet.
json trickplayMovie(const QString &id)
{
    // The run time is in ticks of 100 ns: 72,000,000,000 of them make 7200 s. The sheets are keyed
    // by "other-source" while the only media source carries the item's own id, so tests that
    // expect previews from this item also need the loader to accept a set filed under another
    // source.
    return json{{"Id", id.toStdString()}, {"Name", "Long film"}, {"Type", "Movie"}, {"RunTimeTicks", 72000000000LL},
                {"MediaSources", json::array({{{"Id", id.toStdString()}}})},
                {"Trickplay", {{"other-source", {{"320", {{"Width", 320}, {"Height", 180}, {"TileWidth", 10},
                                                          {"TileHeight", 10}, {"Interval", 1000}}}}}}}};
}

// Members are destroyed in reverse order, so the loader goes before the artwork stack, the client
// and the screen it works with. Keep it declared after them.
struct LoaderRig {
    ScreenRig screen;
    FakeMediaServer server;
    QTemporaryDir cache;
    std::shared_ptr<MediaServerClient> client;
    std::unique_ptr<ArtworkStack> artwork;
    RigScreenFacts facts;
    std::shared_ptr<RigItems> items = std::make_shared<RigItems>();
    std::unique_ptr<TrickplayLoader> loader;

    // The image cache over the rig's artwork stack.
    struct Images final : PlayerImages {
        // The address is taken by value so that it lives in the coroutine across the wait. A sheet
        // counts as fetched only if the pipeline returned a decoded picture; a null image gives
        // false, which is how a corrupt sheet becomes a failure.
        QCoro::Task<bool> fetch(QString url) override
        {
            ArtworkRequest request;
            request.source = url;
            request.withAuthorization = true;
            const QImage image = co_await artwork->pipeline().load(request);
            co_return !image.isNull();
        }
        // Addresses pass through unchanged, so the tests can compare what the loader built with
        // the server's paths directly.
        QString source(const QString &url) const override { return url; }
        // Not owned, and null until the rig's constructor has made the stack; fetch() uses it
        // without a check.
        ArtworkStack *artwork = nullptr;
    };
    std::shared_ptr<Images> images = std::make_shared<Images>();

    // The server has to listen before its base address is handed to the client. A failed start
    // aborts the program, as the QVERIFY macros only return from the function they stand in and
    // would leave a half-built rig.
    explicit LoaderRig(FakeFlavour flavour) : server(FakeMediaServerOptions{flavour})
    {
        if (!server.start())
            qFatal("fake server did not start");
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        // The flavour decides where a description can come from: the Jellyfin tests read it from
        // the item, the Emby tests wait for a ThumbnailSet request.
        if (flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(server.baseUrl(), device);
        else
            client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), device);
        client->setUserId(server.demoUserId());
        const QString token = server.issueToken(server.demoUserId());
        client->setAccessToken(token);
        ArtworkStack::Options options;
        options.folder = cache.filePath(QStringLiteral("images"));
        // The token is copied into the callback, but the rig is captured by pointer, so the stack
        // must not outlive it. Only addresses that begin with the server's origin get the header;
        // others get an empty set.
        options.authorization = [this, token](const QUrl &url) {
            ImageHeaders headers;
            if (url.toString().startsWith(server.origin()))
                headers.insert(QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"%1\"").arg(token));
            return headers;
        };
        artwork = std::make_unique<ArtworkStack>(std::move(options));
        items->client = client;
        images->artwork = artwork.get();
        loader = std::make_unique<TrickplayLoader>(*screen.manager, screen.prefs, items, images, facts);
    }

    // Stores the item on the server and makes it the only, and current, queue entry. The duration
    // of 7,200,000 ms matches the item's run time. Nothing is loaded here: the caller passes the
    // returned entry to load(), or leaves that out to change the playing item alone.
    QueueEntry play(const json &raw)
    {
        server.putItems(json::array({raw}));
        const QueueEntry entry = QueueEntry::item(QString::fromStdString(raw["Id"].get<std::string>()), server.serverId(),
                                                  std::make_shared<const json>(raw));
        screen.manager->queue().setQueue({entry}, 0);
        screen.manager->state().setDuration(7'200'000);
        return entry;
    }

    QList<FakeRequest> sheetRequests() { return server.http().requestsTo(QStringLiteral("/Videos/{itemId}/Trickplay/{width}/{index}.jpg")); }
    // Counts requests whose path contains the given part, whatever the item id before it.
    int requestsOf(const QString &part)
    {
        int n = 0;
        for (const FakeRequest &r : server.http().requests())
            n += r.path.contains(part) ? 1 : 0;
        return n;
    }
};

} // namespace

// Each test builds its own rig, so requests, preferences and the set of requested sheets never
// carry over. Fetches finish through the event loop, hence the QTRY macros wherever a request or
// its result is expected.
class TestTrickplayLoader : public QObject {
    Q_OBJECT

private slots:
    void sheetsLoadAroundThePosition()
    {
        LoaderRig rig(FakeFlavour::jellyfin);
        const QueueEntry entry = rig.play(trickplayMovie(QStringLiteral("tp1")));
        rig.loader->load(entry);
        // The description comes from the item itself: no request for it.
        QVERIFY(!rig.loader->loading());
        QVERIFY(rig.loader->available());
        QCOMPARE(rig.loader->columns(), 10);
        // At one frame a second 250,000 ms is frame 250. With 100 frames a sheet that is sheet 2,
        // frame 50.
        const QString source = rig.loader->sheetSource(250'000);
        QVERIFY(source.startsWith(QLatin1String("http")));
        QVERIFY2(source.contains(QLatin1String("/Videos/tp1/Trickplay/320/2.jpg")), qPrintable(source));
        // Frame 50 in rows of ten is row 5, column 0, so the tile starts at x 0 and y 900.
        QCOMPARE(rig.loader->tileRect(250'000), QRectF(0, 5 * 180, 320, 180));

        // Forward from the start with 30 s steps: the sheets of 0..180 s, and
        // the backward positions clamp to the start.
        rig.loader->directionalPrefetch(0, true);
        // Steps from 0 to 90 s fall in sheet 0 and those from 120 to 180 s in sheet 1, so seven
        // positions need just two requests.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sheetRequests().size(), 2, 20000);
        QCOMPARE(rig.loader->requested(), (QSet<std::int64_t>{0, 1}));
        for (const FakeRequest &r : rig.sheetRequests())
            QVERIFY(r.header("Authorization").startsWith("MediaBrowser Token=\""));
        // Again, and the ambient pass in the last sheet or before a sheet
        // already asked for: nothing new; the next sheet of a later position.
        rig.loader->directionalPrefetch(0, true);
        // 7150 s lies in sheet 71, the last of 72, so there is no next one. 50 s lies in sheet 0,
        // whose successor 1 is already in the set.
        rig.loader->ambientPrefetch(7'150'000);
        rig.loader->ambientPrefetch(50'000);
        QCOMPARE(rig.loader->requested(), (QSet<std::int64_t>{0, 1}));
        rig.loader->ambientPrefetch(150'000);
        // A sheet enters the set when it is asked for, not when it arrives, so this is checked
        // without waiting; the request itself is waited for below.
        QCOMPARE(rig.loader->requested(), (QSet<std::int64_t>{0, 1, 2}));
        QTRY_COMPARE_WITH_TIMEOUT(rig.sheetRequests().size(), 3, 20000);
        // A directional pass never plans more than nine sheets.
        rig.loader->directionalPrefetch(3'000'000, false);
        QVERIFY(rig.loader->requested().size() <= 2 + 9);
    }

    // The preview follows the viewer's choices: one tile by default; in
    // strip mode the neighbours a step apart fill the bar's width, a slot
    // past the end stays empty, and a position at the end shows the last
    // millisecond's tile; off, nothing is placed.
    void previewPlacement()
    {
        LoaderRig rig(FakeFlavour::jellyfin);
        rig.loader->load(rig.play(trickplayMovie(QStringLiteral("tp5"))));
        QVERIFY(rig.loader->available());
        auto offsets = [&rig] {
            QList<int> out;
            for (int i = 0; i < rig.loader->previewTiles()->rowCount(); ++i)
                out << rig.loader->previewTiles()->get(i).value(QStringLiteral("offset")).toInt();
            return out;
        };
        rig.loader->placePreview(7'200'000, 1000, 400);
        QCOMPARE(offsets(), QList<int>{0});
        // The position equals the duration and is drawn back to 7,199,999 ms: frame 7199, the last
        // of sheet 71, in row 9.
        QCOMPARE(rig.loader->previewTiles()->get(0).value(QStringLiteral("tileY")).toDouble(), 9 * 180.0);
        QCOMPARE(rig.loader->previewTileHeight(), 0.5 * 400 * (20.0 / 90.0 * 1.5 + 0.5)); // 30 %
        QVERIFY(rig.loader->previewLeft() > 0);

        // The change is awaited so that the next placement already sees the new mode.
        awaitTask(rig.screen.prefs->set(PreferenceDeclarations::trickPlayMode, pref::TrickplayMode::strip));
        // Ten seconds before the end, the slots on the right run past it. The last one keeps its
        // place in the row but has no source, while the slot at offset 0 still shows a picture.
        rig.loader->placePreview(7'190'000, 1000, 400);
        const QList<int> strip = offsets();
        QVERIFY(strip.size() > 3);
        QVERIFY(strip.first() < 0 && strip.last() > 0);
        // The strip is at least as wide as the bar, so its left edge lies at or before the bar's
        // start, unlike the single tile above.
        QVERIFY(rig.loader->previewLeft() <= 0);
        const int last = int(strip.size()) - 1;
        QVERIFY(rig.loader->previewTiles()->get(last).value(QStringLiteral("source")).toString().isEmpty());
        QVERIFY(!rig.loader->previewTiles()->get(strip.indexOf(0)).value(QStringLiteral("source")).toString().isEmpty());

        awaitTask(rig.screen.prefs->set(PreferenceDeclarations::trickPlayMode, pref::TrickplayMode::disabled));
        rig.loader->placePreview(100'000, 1000, 400);
        // The rows of the strip placed before must be gone too, not just left unrefreshed.
        QCOMPARE(rig.loader->previewTiles()->rowCount(), 0);
    }

    void noPreviewsWithoutDescriptionOrWhenOff()
    {
        LoaderRig rig(FakeFlavour::jellyfin);
        json plain = trickplayMovie(QStringLiteral("tp2"));
        plain.erase("Trickplay");
        rig.loader->load(rig.play(plain));
        QVERIFY(!rig.loader->available());
        rig.loader->directionalPrefetch(0, true);
        QCOMPARE(rig.loader->sheetSource(0), QString());

        LoaderRig off(FakeFlavour::jellyfin);
        // Set before load(). This item does carry a description, so the empty results below come
        // from the preference alone.
        off.screen.setPreference(PreferenceDeclarations::trickPlayMode, pref::TrickplayMode::disabled);
        off.loader->load(off.play(trickplayMovie(QStringLiteral("tp3"))));
        off.loader->directionalPrefetch(0, true);
        off.loader->ambientPrefetch(0);
        QCOMPARE(off.loader->sheetSource(0), QString());
        QCOMPARE(rig.sheetRequests().size() + off.sheetRequests().size(), 0);
        // An item without a description does not make the loader ask a Jellyfin server for a
        // thumbnail set.
        QCOMPARE(rig.requestsOf(QStringLiteral("ThumbnailSet")), 0);
    }

    void failedSheetIsAskedAgain()
    {
        LoaderRig rig(FakeFlavour::jellyfin);
        // The server answers this item's sheets with data that does not decode, so the request
        // succeeds but the fetch reports failure.
        rig.server.playerMedia().corruptSheets.insert(QStringLiteral("tp4"));
        rig.loader->load(rig.play(trickplayMovie(QStringLiteral("tp4"))));
        rig.loader->precache({3});
        QTRY_COMPARE_WITH_TIMEOUT(rig.sheetRequests().size(), 1, 20000);
        // The failure takes sheet 3 out of the set again. Without this wait the second precache
        // could find it still marked as requested and skip it.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.loader->requested().contains(3), 20000);
        rig.loader->precache({3});
        QTRY_COMPARE_WITH_TIMEOUT(rig.sheetRequests().size(), 2, 20000);
    }

    void thumbnailSets_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("available");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("aspect 0") << R"({"AspectRatio":0,"Thumbnails":[{"PositionTicks":0,"ImageTag":"a"}]})" << false;
        QTest::newRow("no frames") << R"({"AspectRatio":1.78,"Thumbnails":[]})" << false;
        // The later frame is listed first, so the expected order holds only if the loader sorts.
        // 100,000,000 ticks are 10 s.
        QTest::newRow("frames") << R"({"AspectRatio":1.7777,"Thumbnails":[{"PositionTicks":100000000,"ImageTag":"b"},
                                     {"PositionTicks":0,"ImageTag":"a"}]})" << true;
    }
    void thumbnailSets()
    {
        QFETCH(QString, set);
        QFETCH(bool, available);
        LoaderRig rig(FakeFlavour::emby);
        json raw = trickplayMovie(QStringLiteral("em1"));
        raw.erase("Trickplay");
        if (!set.isEmpty())
            rig.server.playerMedia().thumbnailSets.insert(QStringLiteral("em1"), json::parse(set.toStdString()));
        rig.loader->load(rig.play(raw));
        // For the rows that expect no previews, available() is false from the start. Waiting for
        // the request first shows that the server was really asked.
        QTRY_COMPARE_WITH_TIMEOUT(rig.requestsOf(QStringLiteral("/ThumbnailSet")), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.loader->available(), available, 20000);
        if (!available)
            return;
        // Frames sorted by position: 12 s lies in the second one.
        const QString frame = rig.loader->sheetSource(12'000);
        QVERIFY2(frame.contains(QLatin1String("/Items/em1/Images/Thumbnail?maxWidth=320&tag=b&PositionTicks=100000000")),
                 qPrintable(frame));
        // Each frame is a picture of its own here, not a tile in a sheet, so an index counts
        // frames.
        QCOMPARE(rig.loader->columns(), 1);
        // There are two frames, so index 2 is past the end: it is neither requested nor recorded.
        rig.loader->precache({0, 1, 2});
        QTRY_COMPARE_WITH_TIMEOUT(rig.requestsOf(QStringLiteral("/Images/Thumbnail")), 2, 20000);
        QCOMPARE(rig.loader->requested(), (QSet<std::int64_t>{0, 1}));
    }

    void staleLoadIsDropped()
    {
        LoaderRig rig(FakeFlavour::emby);
        rig.server.playerMedia().thumbnailSets.insert(
            QStringLiteral("em2"), json::parse(R"({"AspectRatio":1.5,"Thumbnails":[{"PositionTicks":0,"ImageTag":"a"}]})"));
        // The hold must be in place before load() sends the request. The set itself is usable, so
        // previews would appear if its answer were accepted.
        const std::shared_ptr<FakeHold> hold = rig.server.http().hold("GET", QStringLiteral("/ThumbnailSet$"));
        json raw = trickplayMovie(QStringLiteral("em2"));
        raw.erase("Trickplay");
        rig.loader->load(rig.play(raw));
        // Only once the request has reached the server is the load surely under way when the
        // playing item changes.
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        // Another item plays before the answer arrives: the answer is dropped.
        json other = trickplayMovie(QStringLiteral("em3"));
        other.erase("Trickplay");
        // Only the queue changes; load() is not called for the new item. The loader therefore has
        // to notice by itself that its answer belongs to an item no longer playing.
        rig.play(other);
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.loader->loading(), 20000);
        QVERIFY(!rig.loader->available());
    }
};

TARVO_TEST_MAIN(TestTrickplayLoader)
#include "test_trickplay_loader.moc"
