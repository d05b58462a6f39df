// Which image a home card shows per row kind, image type and item, the cache
// in front of the rules, and the bounded prefetch of the rows below the focus.

#include "home_samples.h"
#include "test_registry.h"
#include "ui/screens/home/home_row_artwork.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::home;
using namespace tarvo::test;

namespace {

// Every candidate image has its own tag: "still" for the episode, "sp" for the series poster and
// "pt" for the series thumb. The tag in the resulting address thus shows which rule won.
const nlohmann::json kEpisode = {{"SeriesId", "series"},
                                 {"SeriesPrimaryImageTag", "sp"},
                                 {"ParentThumbItemId", "series"},
                                 {"ParentThumbImageTag", "pt"},
                                 {"ImageTags", {{"Primary", "still"}}}};

} // namespace

// The addresses from m_api are readable text. In "primary:m:-:280:p" the parts are the image kind,
// the item, a dash for the width not asked for, the height and the tag, so a wrong choice shows up
// in the failed comparison.
class TestHomeArtwork : public QObject {
    Q_OBJECT

    TextImageApi m_api;

    // The context points to m_api, so it must not outlive the test object.
    ArtworkContext context(double dpr = 1) const { return {&m_api, dpr, QStringLiteral("http://tmdb.test")}; }

private slots:
    void rowImages_data()
    {
        QTest::addColumn<AggregatedItem>("item");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("seriesThumbs");
        QTest::addColumn<bool>("libraryTiles");
        QTest::addColumn<QString>("url");
        // Image types travel through the data table as int and are cast back in rowImages().
        const int poster = int(pref::ImageType::poster), thumb = int(pref::ImageType::thumb),
                  banner = int(pref::ImageType::banner);
        const AggregatedItem movie = homeItem(QStringLiteral("m"), "Movie", {{"ImageTags", {{"Primary", "p"}}}});
        const AggregatedItem episode = homeItem(QStringLiteral("e"), "Episode", kEpisode);
        // Card height 150: poster requests 280 high; landscape 16:9 requests 480 wide.
        QTest::newRow("poster movie") << movie << poster << false << false << "primary:m:-:280:p";
        QTest::newRow("thumb episode own still") << episode << thumb << false << false << "primary:e:480:280:still";
        // Same episode and card as the row before; only seriesThumbs differs, and it moves the
        // choice from the episode's still to the series' thumb.
        QTest::newRow("thumb episode series thumb") << episode << thumb << true << false << "thumb:series:266:pt";
        // A poster card takes the series' poster even with seriesThumbs off, and although the
        // episode has a primary image.
        QTest::newRow("poster episode series poster") << episode << poster << false << false
                                                      << "primary:series:-:280:sp";
        QTest::newRow("banner own banner")
            << homeItem(QStringLiteral("b"), "Series", {{"ImageTags", {{"Banner", "bn"}}}}) << banner << false << false
            << "banner:b:960:bn";
        QTest::newRow("thumb with own backdrop")
            << homeItem(QStringLiteral("m2"), "Movie", {{"BackdropImageTags", {"bd"}}}) << thumb << false << false
            << "backdrop:m2:480:0:bd";
        // An empty address means that no image is expected, here despite a primary tag, because
        // the tile is wide and libraryTiles is on.
        QTest::newRow("wide library tile as poster")
            << homeItem(QStringLiteral("lib"), "CollectionFolder",
                        {{"PrimaryImageAspectRatio", 1.78}, {"ImageTags", {{"Primary", "p"}}}})
            << poster << false << true << "";
        // The logo wins although a primary image is there too.
        QTest::newRow("channel logo")
            << homeItem(QStringLiteral("ch"), "TvChannel", {{"ImageTags", {{"Logo", "lg"}, {"Primary", "p"}}}})
            << poster << false << false << "logo:ch:280:lg";
        // A studio asks for the 480 by 280 landscape size even in a poster row.
        QTest::newRow("studio") << homeItem(QStringLiteral("st"), "Studio", {{"ImageTags", {{"Primary", "p"}}}})
                                << poster << false << false << "primary:st:480:280:p";
        // The server id "seerr" makes these request items: their pictures come from PosterPath and
        // BackdropPath under the context's base address, not from image tags.
        const AggregatedItem seerrBare = homeItem(QStringLiteral("1"), "Movie", {}, QStringLiteral("seerr"));
        const AggregatedItem seerrPoster
            = homeItem(QStringLiteral("2"), "Movie", {{"PosterPath", "/p.jpg"}}, QStringLiteral("seerr"));
        QTest::newRow("request item without paths") << seerrBare << thumb << false << false << "";
        QTest::newRow("request item poster in thumb card")
            << seerrPoster << thumb << false << false << "http://tmdb.test/t/p/w300/p.jpg";
        // The banner is asked for under the series' id and 810 wide, where an item's own banner is
        // asked for at 960.
        QTest::newRow("banner episode series banner")
            << homeItem(QStringLiteral("e2"), "Episode", {{"SeriesId", "series"}, {"SeriesImageTags", {{"Banner", "sb"}}}})
            << banner << true << false << "banner:series:810:sb";
        // An empty tag counts as no image, so the choice moves on to the thumb but keeps the
        // banner's width of 960.
        QTest::newRow("banner empty own tag falls back to thumb")
            << homeItem(QStringLiteral("b2"), "Series", {{"ImageTags", {{"Banner", ""}, {"Thumb", "th"}}}}) << banner
            << false << false << "thumb:b2:960:th";
        QTest::newRow("request item backdrop in thumb card")
            << homeItem(QStringLiteral("3"), "Movie", {{"PosterPath", "/p.jpg"}, {"BackdropPath", "/b.jpg"}},
                        QStringLiteral("seerr"))
            << thumb << false << false << "http://tmdb.test/t/p/w1280/b.jpg";
        // An empty path counts as missing too: the poster is used at w300, where a real backdrop
        // would come at w1280.
        QTest::newRow("request item empty backdrop")
            << homeItem(QStringLiteral("4"), "Movie", {{"PosterPath", "/p.jpg"}, {"BackdropPath", ""}},
                        QStringLiteral("seerr"))
            << thumb << false << false << "http://tmdb.test/t/p/w300/p.jpg";
        QTest::newRow("item without images") << homeItem(QStringLiteral("x"), "Movie") << poster << false << false
                                             << "";
    }
    void rowImages()
    {
        QFETCH(AggregatedItem, item);
        QFETCH(int, type);
        QFETCH(bool, seriesThumbs);
        QFETCH(bool, libraryTiles);
        QFETCH(QString, url);
        // A new cache for each row, so no answer can come from an earlier one.
        RowImageUrlCache cache;
        const auto got = cache.get(item, context(), pref::ImageType(type), seriesThumbs, libraryTiles, 150);
        // No result and an empty address compare alike, so "" in the table covers both.
        QCOMPARE(got.value_or(QString()), url);
    }

    void cacheKeysFollowSizeAndRatio()
    {
        RowImageUrlCache cache;
        const AggregatedItem movie = homeItem(QStringLiteral("m"), "Movie", {{"ImageTags", {{"Primary", "p"}}}});
        const auto once = cache.get(movie, context(1), pref::ImageType::poster, false, false, 150);
        QCOMPARE(cache.get(movie, context(1), pref::ImageType::poster, false, false, 150), once);
        QCOMPARE(cache.size(), 1);
        // A pixel ratio of 2 raises the requested height from 280 to 420, not to 560.
        QCOMPARE(cache.get(movie, context(2), pref::ImageType::poster, false, false, 150).value_or(QString()),
                 QStringLiteral("primary:m:-:420:p"));
        // Card height 200 gives the same address as 150, yet adds an entry: the key follows the
        // inputs, not the result, hence 3 entries for two different addresses.
        QCOMPARE(cache.get(movie, context(1), pref::ImageType::poster, false, false, 200).value_or(QString()),
                 QStringLiteral("primary:m:-:280:p"));
        QCOMPARE(cache.size(), 3);
        // Full: emptied, not evicted one by one.
        for (int i = 0; i <= RowImageUrlCache::kLimit; ++i)
            cache.get(homeItem(QString::number(i), "Movie"), context(), pref::ImageType::poster, false, false, 150);
        // Strictly below the limit: a cache dropping one entry for each new one would sit at the
        // limit after kLimit + 1 new ids.
        QVERIFY(cache.size() < RowImageUrlCache::kLimit);
    }

    void focusedModernImages()
    {
        const AggregatedItem episode = homeItem(QStringLiteral("e"), "Episode", kEpisode);
        QCOMPARE(resolveModernFocusedImageUrl(episode, context(), false, 240).value_or(QString()),
                 QStringLiteral("primary:e:480:280:still"));
        // The focused card asks for the series' thumb at 480, where the row card above asked for
        // 266.
        QCOMPARE(resolveModernFocusedImageUrl(episode, context(), true, 240).value_or(QString()),
                 QStringLiteral("thumb:series:480:pt"));
        // The item has a BackdropPath of its own, but the poster is expected from it; only the
        // path passed as the last argument below turns the result into a backdrop.
        const AggregatedItem request = homeItem(QStringLiteral("3"), "Movie",
                                                {{"PosterPath", "/p.jpg"}, {"BackdropPath", "x"}}, QStringLiteral("seerr"));
        QCOMPARE(resolveModernFocusedImageUrl(request, context(), false, 240).value_or(QString()),
                 QStringLiteral("http://tmdb.test/t/p/w300/p.jpg"));
        QCOMPARE(resolveModernFocusedImageUrl(request, context(), false, 240, QStringLiteral("/b.jpg")).value_or(QString()),
                 QStringLiteral("http://tmdb.test/t/p/w1280/b.jpg"));
    }

    void prefetchTargets()
    {
        // No budget at all when the first argument is off or when the third or fourth is on. The
        // second alone narrows it to one row ahead without extra cards.
        QCOMPARE(rowPrefetchBudget(true, false, false, true).has_value(), false);
        QCOMPARE(rowPrefetchBudget(false, false, false, false).has_value(), false);
        QCOMPARE(rowPrefetchBudget(true, false, true, false).has_value(), false);
        QCOMPARE(rowPrefetchBudget(true, true, false, false)->rowsAhead, 1);
        QCOMPARE(rowPrefetchBudget(true, true, false, false)->extraCards, 0);
        const PrefetchBudget normal = *rowPrefetchBudget(true, false, false, false);

        // The targets are worked out from pointers to these rows, so they must stay alive through
        // the calls below.
        const HomeRow r0 = homeRow(QStringLiteral("r0"), HomeRowType::latestMedia, movies(5));
        const HomeRow r1 = homeRow(QStringLiteral("r1"), HomeRowType::latestMedia, movies(3));
        const HomeRow r2 = homeRow(QStringLiteral("r2"), HomeRowType::latestMedia, movies(50));
        const HomeRow live = homeRow(QStringLiteral("live"), HomeRowType::liveTv, movies(4));
        // Reports 20 visible cards for each row, more than the cap, so that the 12 for r2 comes
        // from the cap and not from the screen.
        const auto twenty = [](const HomeRow &) { return 20; };
        // No active row: rows 1 and 2; 3 items give 3 cards, 50 give at most 12.
        auto targets = homeRowPrefetchTargets({&r0, &r1, &r2, &live}, std::nullopt, normal, twenty);
        QCOMPARE(targets.size(), size_t(2));
        // Without an active row, counting starts as if row 0 had the focus: two rows ahead are r1
        // and r2, and the live TV row at index 3 is out of reach.
        QCOMPARE(targets[0].rowIndex, 1);
        QCOMPARE(targets[0].count, 3);
        QCOMPARE(targets[1].count, 12);
        // The live TV row holds tiles, not cards.
        targets = homeRowPrefetchTargets({&r0, &r1, &r2, &live}, 2, normal, twenty);
        // With row 2 active, only index 3 is left below it, and that row is skipped, not replaced
        // by another.
        QVERIFY(targets.empty());
        QCOMPARE(visibleCardCount(1000, 84), 10);
        // A card width of zero gives no cards instead of a division by zero.
        QCOMPARE(visibleCardCount(1000, 0), 0);
    }

    void prefetcherBoundsAndRetries()
    {
        QList<std::pair<QString, RowImagePrefetcher::Done>> started;
        // The loader only stores each callback, so a download stays in flight until the test
        // finishes it by hand.
        RowImagePrefetcher prefetcher([&started](const QString &url, int, RowImagePrefetcher::Done done) {
            started.append({url, std::move(done)});
        });
        std::vector<RowImagePrefetcher::Card> cards;
        // Ten cards against eight slots: u0 to u7 start, u8 and u9 wait.
        for (int i = 0; i < 10; ++i)
            cards.push_back({QStringLiteral("u%1").arg(i), 100, 2.0 / 3.0});
        QCOMPARE(prefetcher.run(cards, 1), 8);
        QCOMPARE(prefetcher.inFlight(), 8);
        // Eight in flight: the next run starts nothing.
        QCOMPARE(prefetcher.run(cards, 1), 0);
        // u0 succeeds and u1 fails, and both give their slot back. The next run therefore starts
        // two, u1 again and then u8, while u9 keeps waiting.
        started[0].second(true);
        started[1].second(false);
        // One slot back; the failed address is tried again before the new ones.
        QCOMPARE(prefetcher.run(cards, 1), 2);
        QCOMPARE(started.last().first, QStringLiteral("u8"));
        QCOMPARE(started.at(started.size() - 2).first, QStringLiteral("u1"));
        // A loaded address is remembered, which is why the last run passed over u0 although it is
        // still first in the list.
        QVERIFY(prefetcher.remembers(QStringLiteral("u0")));
    }
};


TARVO_TEST_GUILESS_MAIN(TestHomeArtwork)
#include "test_home_artwork.moc"
