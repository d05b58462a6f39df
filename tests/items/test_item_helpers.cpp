/*
 * Feeds small hand-written records and texts to the helpers that turn server data and saved
 * preferences into what the screens show, and compares the results with fixed values. Most slots
 * build JSON, wrap it with item() where a helper wants a whole item, call the helper and check
 * boundaries and unusable input as well as the plain case. Longer lists of cases are tables,
 * either local arrays walked in a loop or Qt data slots. No slot keeps state in the class, so they
 * can run in any order or alone.
 */
#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"
#include "data/models/media_bar_detail.h"
#include "data/models/media_segment.h"
#include "data/models/reader_settings.h"
#include "data/models/trickplay_info.h"
#include "data/downloads/download_helpers.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/season_queue.h"
#include "data/text/time_labels.h"

#include "case_label.h"
#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

#include <limits>
#include <set>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {
// Milliseconds are scaled by 1000 into microseconds, so the largest argument that does not
// overflow is the 64-bit maximum divided by 1000. sheetSizesAreBounded uses exactly that value.
microseconds ms(std::int64_t v) { return microseconds(v * 1000); }
} // namespace

class ItemHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void directorAndCast();
    void cleanTable();
    void watchStates();
    void eligibility();
    void orderFinaleScopeResume();
    void sheetForm();
    void sheetSizesAreBounded_data();
    void sheetSizesAreBounded();
    void wholeItemPlanClampsFarPositions();
    void frameFormAndWideIntervals();
    void previewLayout();
    void actionsAndChapters();
    void pureFormatters();
    void shortDayLabels_data();
    void shortDayLabels();
    void mediumDateLabels_data();
    void mediumDateLabels();
    void decodeCopyEncode();
    void presetsAndEstimates();
    void groupsAndLabels();
    void severityAndFilters();
};

void ItemHelpersTest::directorAndCast()
{
    // A becomes the director. " B " equals B once trimmed, the blank name is dropped, and Z is
    // left out as a further director without a role. That leaves B, C, D, E, F and G, and the list
    // stops at five.
    json people = json::array({{{"Name", "A"}, {"Type", "Director"}, {"Role", "x"}}, {{"Name", "B"}, {"Type", "Actor"}},
                               {{"Name", " B "}, {"Type", "Actor"}}, {{"Name", "C"}, {"Type", "Writer"}, {"Role", "r"}},
                               {{"Name", "Z"}, {"Type", "Director"}}, {{"Name", "  "}, {"Type", "Actor"}},
                               {{"Name", "D"}, {"Type", "Actor"}}, {{"Name", "E"}, {"Type", "Actor"}},
                               {{"Name", "F"}, {"Type", "Actor"}}, {{"Name", "G"}, {"Type", "Actor"}}});
    auto g = GalleryDetail::fromItem(item({{"People", people}}));
    TARVO_COMPARE_EQ(*g.director, QStringLiteral("A"));
    TARVO_COMPARE_EQ(g.cast, (QStringList{"B", "C", "D", "E", "F"}));
    // The two detail types must agree on the cast, so a change to the rule in one has to reach the
    // other.
    TARVO_COMPARE_EQ(BookshelfDetail::fromItem(item({{"People", people}})).cast, g.cast);
    auto none = GalleryDetail::fromItem(item(json::object()));
    QVERIFY(!none.director);
    QVERIFY(none.cast.isEmpty());
    // Z has a role this time, so a person typed as a director still joins the cast, while A stays
    // the director and is not repeated there.
    auto second = GalleryDetail::fromItem(item({{"People", json::array({{{"Name", "A"}, {"Type", "Director"}},
                                                                      {{"Name", "Z"}, {"Type", "Director"}, {"Role", "self"}}})}}));
    TARVO_COMPARE_EQ(second.cast, QStringList{"Z"});
}

void ItemHelpersTest::cleanTable()
{
    struct Case { const char *in, *out; };
    // Tags go first and entities are decoded after that; in the other order the escaped <b> would
    // turn into a tag and vanish. Unknown names and broken references stay as typed. The value
    // 110000 in hexadecimal is one past the last Unicode code point, so it cannot be decoded
    // either.
    const Case cases[] = {
        {"<p>Tom &amp; Jerry</p>", "Tom & Jerry"},
        {"It&#39;s &#x27;x&#x27;", "It's 'x'"},
        {"a &copy; b", "a &copy; b"},
        {"bad &#xZZ; ref", "bad &#xZZ; ref"},
        {"plain text", "plain text"},
        {"&lt;b&gt;shown&lt;/b&gt;", "<b>shown</b>"},
        {"line<br/>break", "linebreak"},
        {"&nbsp;&quot;q&quot;&apos;", " \"q\"'"},
        {"huge &#x110000; stays", "huge &#x110000; stays"},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.in);
        TARVO_COMPARE_EQ(cleanOverview(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    TARVO_COMPARE_EQ(cleanOverview(std::nullopt), QString());
    // The setting hides the text of an episode but not that of a series, and has no effect while
    // it is off.
    QVERIFY(hidesMediaDescription(true, QStringLiteral("Episode")));
    QVERIFY(!(hidesMediaDescription(true, QStringLiteral("Series"))));
    QVERIFY(!(hidesMediaDescription(false, QStringLiteral("Movie"))));
}

void ItemHelpersTest::watchStates()
{
    // The total stays at 10, so the number of unplayed items alone decides the state.
    auto series = [](json userData) {
        return item({{"Type", "Series"}, {"RecursiveItemCount", 10}, {"UserData", userData}});
    };
    auto s = watchStateOf(series({{"UnplayedItemCount", 10}}));
    QVERIFY(s.isUnwatched);
    QVERIFY(!(s.isWatched || s.isPartiallyWatched || s.canResume));
    // With 4 of 10 left, six are watched: the series is partly watched and can be resumed without
    // any playback position of its own.
    s = watchStateOf(series({{"UnplayedItemCount", 4}}));
    QVERIFY(s.isPartiallyWatched && s.canResume);
    QVERIFY(watchStateOf(series({{"UnplayedItemCount", 0}})).isWatched);
    // Without counts, both the watched and the unwatched flag are set. Code that reads one flag as
    // the opposite of the other goes wrong for such a season.
    auto season = watchStateOf(item({{"Type", "Season"}}));
    QVERIFY(season.isWatched && season.isUnwatched);
    QVERIFY(!season.isPartiallyWatched);
    // Once a count is there, 5 unplayed of 5, the two flags separate again.
    auto seasonRecursive = watchStateOf(item({{"Type", "Season"}, {"RecursiveItemCount", 5}, {"UserData", {{"UnplayedItemCount", 5}}}}));
    QVERIFY(seasonRecursive.isUnwatched);
    QVERIFY(!seasonRecursive.isWatched);
    // A tick is 100 ns, so 600000000 ticks are 60 s. The position counts even though the
    // percentage says 0.
    QVERIFY(watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"PlayedPercentage", 0}, {"PlaybackPositionTicks", 600000000}}}})).canResume);
    // 5000 ticks are half a millisecond, too little to offer resuming.
    QVERIFY(!(watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"PlaybackPositionTicks", 5000}}}})).canResume));
    // Watched and resumable do not exclude each other: a film seen once may have been started
    // again.
    auto played = watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"Played", true}, {"PlaybackPositionTicks", 600000000}}}}));
    QVERIFY(played.isWatched && played.canResume);
    QVERIFY(!played.isUnwatched);

    // The unwatched series with 3 items left gets no indicator here but does get one under the
    // "always" setting below, so the setting makes the difference and not the record.
    QVERIFY(!(showsWatchedIndicator(WatchedIndicatorBehavior::hideUnwatched, false, QStringLiteral("Series"), 3)));
    QVERIFY(showsWatchedIndicator(WatchedIndicatorBehavior::hideUnwatched, true, QStringLiteral("Movie"), std::nullopt));
    // Being watched is not enough when the setting limits the indicator to episodes.
    QVERIFY(!(showsWatchedIndicator(WatchedIndicatorBehavior::episodesOnly, true, QStringLiteral("Movie"), std::nullopt)));
    QVERIFY(showsWatchedIndicator(WatchedIndicatorBehavior::always, false, QStringLiteral("Series"), 3));
    QVERIFY(!(showsWatchedIndicator(WatchedIndicatorBehavior::never, true, QStringLiteral("Movie"), 3)));
}

void ItemHelpersTest::eligibility()
{
    // A fixed time keeps the cases on either side of the premiere limit stable, whenever the test
    // runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate);
    auto at = [&](int secs) { return now.addSecs(secs).toUTC().toString(Qt::ISODate).toStdString(); };
    struct Case { const char *name; json raw; bool eligible; };
    // Sources do not rescue a virtual item. A premiere up to about five minutes ahead passes, and
    // an unreadable date is ignored. An absent source list is accepted, an empty or null one is
    // not. A run time of 0 on the item outweighs its sources; among the sources one positive time
    // is enough, a zero beside an unknown is not, and times that are all unknown pass.
    const std::vector<Case> cases = {
        {"virtual", {{"LocationType", "Virtual"}, {"MediaSources", json::array({json::object()})}}, false},
        {"missing flag", {{"IsMissing", true}}, false},
        {"premiere in 299 s", {{"PremiereDate", at(299)}}, true},
        {"premiere in 301 s", {{"PremiereDate", at(301)}}, false},
        {"unparsable premiere", {{"PremiereDate", "soon"}}, true},
        {"bare map", json::object(), true},
        {"empty sources", {{"MediaSources", json::array()}}, false},
        {"null sources", {{"MediaSources", nullptr}}, false},
        {"zero run time beats sources", {{"RunTimeTicks", 0}, {"MediaSources", json::array({{{"RunTimeTicks", 1200}}})}}, false},
        {"sources 0 and 1200", {{"MediaSources", json::array({{{"RunTimeTicks", 0}}, {{"RunTimeTicks", 1200}}})}}, true},
        {"sources 0 and absent", {{"MediaSources", json::array({{{"RunTimeTicks", 0}}, json::object()})}}, false},
        {"sources unknown", {{"MediaSources", json::array({json::object(), 5})}}, true},
        {"run time text", {{"RunTimeTicks", "12"}}, true},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        TARVO_COMPARE_EQ(isEligibleNextEpisodeCandidateRaw(c.raw, now), c.eligible);
    }
}

void ItemHelpersTest::orderFinaleScopeResume()
{
    // Season and number are JSON values so that a case can pass text or a fraction, as servers
    // sometimes do.
    auto ep = [](const char *id, json season, json number, json extra = json::object()) {
        json raw = {{"Id", id}, {"Type", "Episode"}, {"SeriesId", "S"}, {"ParentIndexNumber", season}, {"IndexNumber", number}};
        // Extra fields are written last and replace defaults of the same key, which is how a case
        // below moves an episode to series T.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            raw[it.key()] = it.value();
        return item(raw, id);
    };
    auto ids = [](const AggregatedItemList &list) {
        QStringList out;
        for (const auto &i : list)
            out << i.id();
        return out;
    };
    // The number 3.0 sorts after 2 like a whole number. Item c, whose number is the text "3", ends
    // last although it stands first in the list.
    TARVO_COMPARE_EQ(ids(orderSeasonEpisodes({ep("c", 1, "3"), ep("a", 1, 1), ep("b", 1, 3.0), ep("d", 1, 2)})), (QStringList{"a", "d", "b", "c"}));
    // One special from season 0 makes the list span two seasons. It then keeps its order, because
    // episode numbers of different seasons cannot be compared.
    TARVO_COMPARE_EQ(ids(orderSeasonEpisodes({ep("c", 1, 3), ep("sp", 0, 1), ep("a", 1, 1)})), (QStringList{"c", "sp", "a"}));

    // The special must not count when the last episode of season 1 is looked for; b with number 2
    // is the last one.
    const AggregatedItemList season = {ep("a", 1, 1), ep("b", 1, 2), ep("sp", 0, 1)};
    QVERIFY(isSeasonFinale(season[1], season));
    QVERIFY(!(isSeasonFinale(season[0], season)));
    // The episode need not be in the list: 5 lies beyond the highest known number, 2.
    QVERIFY(isSeasonFinale(ep("z", 1, 5), season));
    // A special is no finale, however high its number.
    QVERIFY(!(isSeasonFinale(ep("z", 0, 5), season)));
    // With no episodes to compare against, nothing can be called the last.
    QVERIFY(!(isSeasonFinale(ep("z", 1, 1), {})));

    // Prerolls are recognised by this flag on the raw record. They are passed over when a queue is
    // judged, so a queue of nothing else belongs to no season.
    auto preroll = item({{"Id", "p"}, {"Type", "Trailer"}, {"__velkoraIsPreroll", true}}, "p");
    QVERIFY(!(isSeasonScopedEpisodeQueue({preroll}, "SE1", 1, "S")));
    QVERIFY(!(isSeasonScopedEpisodeQueue({}, "SE1", 1, "S")));
    // Neither the preroll nor the special spoils the match, since a real episode of season SE1 is
    // present.
    QVERIFY(isSeasonScopedEpisodeQueue({preroll, ep("a", 1, 1, {{"SeasonId", "SE1"}}), ep("sp", 0, 1)}, "SE1", 1, "S"));
    // The series is compared too: season 1 of series T is not season 1 of S.
    QVERIFY(!(isSeasonScopedEpisodeQueue({ep("a", 1, 1, {{"SeriesId", "T"}})}, "SE1", 1, "S")));
    // This episode has no season identifier, so the season number has to decide, and the text "1"
    // is accepted for it.
    QVERIFY(isSeasonScopedEpisodeQueue({ep("a", "1", 1)}, "SE1", 1, "S"));
    QVERIFY(!(isSeasonScopedEpisodeQueue({ep("a", 2, 1)}, "SE1", 1, "S")));

    // The preroll and the special are skipped although they come first, and the first regular
    // episode supplies both identifier and number.
    auto resolved = resolveQueueSeason({preroll, ep("sp", 0, 1, {{"SeasonId", "SP"}}), ep("a", 2, 1, {{"SeasonId", "SE2"}})});
    QVERIFY(resolved);
    TARVO_COMPARE_EQ(*resolved, (QueueSeason{"SE2", 2}));
    // A season number without an identifier is not enough to name the season.
    QVERIFY(!(resolveQueueSeason({ep("a", 2, 1)})));

    // There is a value to pass on when the first argument is filled and differs from the second;
    // otherwise the result is empty.
    QVERIFY(!(seasonContextParam(QString(), QStringLiteral("x"))));
    QVERIFY(!(seasonContextParam(QStringLiteral("x"), QStringLiteral("x"))));
    TARVO_COMPARE_EQ(*seasonContextParam(QStringLiteral("y"), QStringLiteral("x")), QStringLiteral("y"));

    // Episode a has a position but is already played. Episode b stands at 9 ticks, less than a
    // microsecond, and is passed over as not started. Episode c at 10 ticks reaches one
    // microsecond and is picked.
    auto saved = savedSeriesEpisode({ep("a", 1, 1, {{"UserData", {{"Played", true}, {"PlaybackPositionTicks", 500}}}}),
                                     ep("b", 1, 2, {{"UserData", {{"PlaybackPositionTicks", 9}}}}),
                                     ep("c", 1, 3, {{"UserData", {{"PlaybackPositionTicks", 10}}}})});
    QVERIFY(saved);
    TARVO_COMPARE_EQ(saved->id(), QStringLiteral("c"));
}

void ItemHelpersTest::sheetForm()
{
    // A sheet of 10 by 10 frames at 10 s each covers 1000 s. The positions below are divided by
    // these numbers.
    TrickplayInfo info;
    info.width = 320;
    info.height = 180;
    info.tileWidth = 10;
    info.tileHeight = 10;
    info.interval = 10'000;
    QVERIFY(info.isValid());
    auto r = info.resolveTile(ms(0));
    TARVO_COMPARE_EQ(r.imageIndex, 0);
    TARVO_COMPARE_EQ(r.sourceRect, (TrickplayRect{0, 0, 320, 180}));
    // 1005 s is frame 100, the first frame of sheet 1, so the rectangle is the same as at the
    // start.
    r = info.resolveTile(ms(1'005'000));
    TARVO_COMPARE_EQ(r.imageIndex, 1);
    TARVO_COMPARE_EQ(r.sourceRect, (TrickplayRect{0, 0, 320, 180}));
    // 125 s is frame 12, which is row 1, column 2. The rectangle starts at 2 * 320 = 640 and 1 *
    // 180 = 180, and its last two numbers are the right and bottom edges, not a size.
    r = info.resolveTile(ms(125'000));
    TARVO_COMPARE_EQ(r.imageIndex, 0);
    TARVO_COMPARE_EQ(r.sourceRect, (TrickplayRect{640, 180, 960, 360}));

    // 100 frames per sheet at 10 s: sheets 0..9 for a 10000 s item.
    const auto duration = ms(10'000'000);
    // 9999 s lies on sheet 9, the last one, so there is nothing left to fetch ahead.
    QVERIFY(TrickplayPrefetchPlanner::planImageIndexes(info, ms(9'999'000), duration).empty());
    // The plan names the following sheet and leaves out sheet 0, on which the position itself
    // lies.
    TARVO_COMPARE_EQ(TrickplayPrefetchPlanner::planImageIndexes(info, ms(0), duration), std::vector<std::int64_t>{1});
    // 3000 s is on sheet 3, which comes first because it is needed now. Its neighbours follow;
    // comparing them as a set leaves their order open.
    auto all = TrickplayPrefetchPlanner::planAllImageIndexes(info, 3, ms(3'000'000), duration);
    TARVO_COMPARE_EQ(all.size(), 3u);
    TARVO_COMPARE_EQ(all[0], 3);
    TARVO_COMPARE_EQ(std::set<std::int64_t>(all.begin() + 1, all.end()), (std::set<std::int64_t>{2, 4}));
    // A limit above the number of sheets yields each sheet once and not a hundred entries.
    TARVO_COMPARE_EQ(TrickplayPrefetchPlanner::planAllImageIndexes(info, 100, ms(0), duration).size(), 10u);

    TrickplayInfo fine = info;
    fine.tileWidth = fine.tileHeight = 1;
    fine.interval = 1000;  // one sheet per second
    // Going forward, the step of 30 s is used and not the one of 10 s. The targets are 0, 30 and
    // 60 s, and since a 60 s item ends with sheet 59, the last target is pulled back to it.
    auto seek = TrickplayPrefetchPlanner::planSeekImageIndexes(fine, ms(0), ms(60'000), SeekDirection::forward, 30'000, 10'000);
    TARVO_COMPARE_EQ(seek, (std::vector<std::int64_t>{0, 30, 59}));
    QVERIFY(TrickplayPrefetchPlanner::planSeekImageIndexes(fine, ms(0), ms(0), SeekDirection::forward, 1, 1).empty());

    // The height is a fraction and is cut to 180, not rounded to 181. The requested source "other"
    // does not exist, so the one that does is taken.
    json raw = {{"Trickplay", {{"src", {{"320", {{"Width", 320}, {"Height", 180.7}, {"TileWidth", 10}, {"TileHeight", 10}, {"Interval", 10000}}}}}}}};
    auto parsed = TrickplayInfo::fromItemData(raw, QStringLiteral("other"));
    QVERIFY(parsed);
    TARVO_COMPARE_EQ(parsed->height, 180);
    QVERIFY(parsed->isValid());
    // No sources, or a source without any widths, gives no result instead of one filled with
    // zeros.
    QVERIFY(!(TrickplayInfo::fromItemData({{"Trickplay", json::object()}}, std::nullopt)));
    QVERIFY(!(TrickplayInfo::fromItemData({{"Trickplay", {{"src", json::object()}}}}, std::nullopt)));
}

void ItemHelpersTest::sheetSizesAreBounded_data()
{
    // The sizes are kept as JSON text so that they pass through the parser as a server's answer
    // would, including a number too large for a signed 64-bit integer.
    QTest::addColumn<QByteArray>("sizes"); // Width, Height, TileWidth, TileHeight, Interval
    QTest::addColumn<bool>("accepted");
    QTest::newRow("typical") << QByteArray("[320,180,10,10,10000]") << true;
    QTest::newRow("largest") << QByteArray("[16384,16384,256,256,2147483648]") << true;
    // Each count is 2 to the power of 32, so their product wraps to 0 in 64 bits and would later
    // be used as a divisor.
    QTest::newRow("tile count wrapping to zero") << QByteArray("[320,180,4294967296,4294967296,1000]") << false;
    // The frame size times 3 exceeds 64 bits, although each number fits by itself.
    QTest::newRow("huge frames") << QByteArray("[9223372036854775807,9223372036854775807,3,3,1]") << false;
    QTest::newRow("beyond 64 bits") << QByteArray("[18446744073709551615,180,10,10,1000]") << false;
    // The product of -10 and -10 is a harmless-looking 100, so each count has to be checked before
    // they are multiplied.
    QTest::newRow("negative tiles") << QByteArray("[320,180,-10,-10,1000]") << false;
    QTest::newRow("interval past 2^31") << QByteArray("[320,180,10,10,4294967296]") << false;
}

void ItemHelpersTest::sheetSizesAreBounded()
{
    QFETCH(QByteArray, sizes);
    QFETCH(bool, accepted);
    const json s = json::parse(sizes.toStdString());
    const json raw = {{"Trickplay", {{"src", {{"320", {{"Width", s[0]}, {"Height", s[1]}, {"TileWidth", s[2]},
                                                     {"TileHeight", s[3]}, {"Interval", s[4]}}}}}}}};
    const std::optional<TrickplayInfo> info = TrickplayInfo::fromItemData(raw, QStringLiteral("src"));
    // Sizes may be refused in two ways, by returning nothing or by returning a record that is not
    // valid. Both count as not accepted.
    TARVO_COMPARE_EQ(bool(info && info->isValid()), accepted);
    // A record that exists but is not valid goes on to the checks below, so resolveTile has to
    // cope with it too.
    if (!info)
        return;
    // Far positions stay in range and never divide by zero.
    const auto r = info->resolveTile(ms(std::numeric_limits<std::int64_t>::max() / 1000));
    QVERIFY(r.imageIndex >= 0);
    // The sheet width is multiplied as double, because the integer product could overflow for
    // sizes that were refused.
    QVERIFY(r.sourceRect.right <= double(info->width) * double(info->tileWidth));
}

// A position past the end (or before the start) plans from the nearest sheet
// at once, instead of walking out to the position's sheet.
void ItemHelpersTest::wholeItemPlanClampsFarPositions()
{
    TrickplayInfo info;
    info.width = 320;
    info.height = 180;
    // One frame per sheet and one millisecond per frame make the sheet number equal to the
    // position in milliseconds.
    info.tileWidth = info.tileHeight = 1;
    info.interval = 1;
    const auto duration = ms(10'000); // sheets 0 .. 9999
    // The position is clamped to sheet 9999 first, and the plan then walks backwards from there.
    // Starting at the position itself would mean about a million million steps before reaching a
    // sheet that exists.
    auto all = TrickplayPrefetchPlanner::planAllImageIndexes(info, 3, ms(1'000'000'000'000), duration);
    TARVO_COMPARE_EQ(all, (std::vector<std::int64_t>{9999, 9998, 9997}));
    // A negative position clamps to sheet 0, and the plan can grow in one direction alone.
    all = TrickplayPrefetchPlanner::planAllImageIndexes(info, 2, ms(-1'000'000'000'000), duration);
    TARVO_COMPARE_EQ(all, (std::vector<std::int64_t>{0, 1}));
}

void ItemHelpersTest::frameFormAndWideIntervals()
{
    // Times are in ticks, so the frames lie at 0, 10 and 20 s. Of the two at 20 s the later one,
    // c2, replaces c. The negative time and the empty tag are dropped, which leaves three.
    auto info = TrickplayInfo::fromThumbnailSet(1.7778, {{0, "a"}, {100'000'000, "b"}, {200'000'000, "c"}, {200'000'000, "c2"}, {-5, "x"}, {5, ""}});
    TARVO_COMPARE_EQ(info.height, 180);
    TARVO_COMPARE_EQ(info.frames.size(), 3u);
    TARVO_COMPARE_EQ(info.frames[2].imageTag, QStringLiteral("c2"));
    TARVO_COMPARE_EQ(info.interval, 10'000);
    // A frame holds until the next one starts, so 15 s still shows the frame from 10 s. Positions
    // outside the range take the first or the last frame.
    TARVO_COMPARE_EQ(info.resolveTile(seconds(15)).imageIndex, 1);
    TARVO_COMPARE_EQ(info.resolveTile(microseconds(-1)).imageIndex, 0);
    TARVO_COMPARE_EQ(info.resolveTile(seconds(500)).imageIndex, 2);
    TARVO_COMPARE_EQ(*info.resolveTile(seconds(500)).imageTag, QStringLiteral("c2"));
    // The gap of 25000000 ticks is 2.5 s and becomes the interval.
    TARVO_COMPARE_EQ(TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}, {25'000'000, "b"}}).interval, 2'500);
    // A single frame has no gap to measure, so a default of 10 s is used.
    TARVO_COMPARE_EQ(TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}}).interval, 10'000);
    // A gap of 300 days clamps to 2^31 ms instead of overflowing.
    const std::int64_t farTicks = std::int64_t(300) * 86'400 * 10'000'000;
    // 300 days are 25920000000 ms, about twelve times the limit.
    auto wide = TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}, {farTicks, "b"}});
    TARVO_COMPARE_EQ(wide.interval, std::int64_t(1) << 31);
    // Sheet arithmetic at the clamp stays exact.
    TrickplayInfo sheet{320, 180, 10, 10, std::int64_t(1) << 31, {}};
    // The position is 150 intervals in, so the frame is 150 and the sheet 1. Arithmetic in 32 bits
    // could not hold the interval, let alone this product.
    TARVO_COMPARE_EQ(sheet.resolveTile(ms((std::int64_t(1) << 31) * 150)).imageIndex, 1);
}

void ItemHelpersTest::previewLayout()
{
    // At 100 the tile takes the whole available height. At 10 it does not sink below a quarter of
    // it, here 100 of 400. A quarter of 40 would be 10, so the lower bound of 24 takes over.
    auto full = TrickplayPreviewLayout::resolveTileSize(100, 200, 10'000, 0.5625);
    QCOMPARE(full.height, 200);
    auto quarter = TrickplayPreviewLayout::resolveTileSize(10, 400, 10'000, 0.5625);
    QCOMPARE(quarter.height, 100);
    auto raised = TrickplayPreviewLayout::resolveTileSize(10, 40, 10'000, 0.5625);
    QCOMPARE(raised.height, 24);
    // The width limits the tile as well: 100 wide at an aspect of 0.5 allows a height of 50,
    // whatever room there is above.
    auto narrow = TrickplayPreviewLayout::resolveTileSize(100, 400, 100, 0.5);
    QCOMPARE(narrow.height, 50);
    // A tile that follows the position is kept inside the bar: from 0 at the start to 1000 - 200 =
    // 800 at the end. Otherwise it is centred, at (1000 - 200) / 2 = 400.
    QCOMPARE(TrickplayPreviewLayout::resolveSingleLeft(true, 0, 1000, 1000, 200), 0);
    QCOMPARE(TrickplayPreviewLayout::resolveSingleLeft(true, 1000, 1000, 1000, 200), 800);
    QCOMPARE(TrickplayPreviewLayout::resolveSingleLeft(false, 0, 1000, 1000, 200), 400);

    TrickplayPreviewInputs in;
    in.stripMode = true;
    in.followsPosition = true;
    // Position and duration are each given twice, as a duration and in milliseconds. The two forms
    // must agree, or the plan would mix different times.
    in.position = seconds(5);
    in.positionMs = 5000;
    in.duration = seconds(60);
    in.durationMs = 60'000;
    in.stripStepMs = 10'000;
    in.availableHeight = 100;
    in.availableWidth = 1000;
    in.frameAspect = 0.5625;
    auto plan = TrickplayPreviewLayout::plan(in);
    QCOMPARE_GT(plan.slotsBefore, 0);
    // Slot -1 would lie at 5 - 10 = -5 s. It stays in the strip, so the layout does not shift, but
    // has no position to show.
    QVERIFY(!(plan.slotsByOffset.at(-1).position));
    TARVO_COMPARE_EQ(*plan.slotsByOffset.at(0).position, seconds(5));
    TARVO_COMPARE_EQ(*plan.slotsByOffset.at(1).position, seconds(15));
    // A width this absurd would ask for millions of slots, so each side is capped at 500.
    in.availableWidth = 1e9;
    plan = TrickplayPreviewLayout::plan(in);
    QCOMPARE_LE(plan.slotsBefore, 500);
    QCOMPARE_LE(plan.slotsAfter, 500);
}

void ItemHelpersTest::actionsAndChapters()
{
    // Blanks around names and actions are ignored, so a text edited by hand still reads correctly.
    auto a = parseMediaSegmentActions(QStringLiteral("intro:skip, outro : askToSkip"));
    TARVO_COMPARE_EQ(a.at(MediaSegmentType::intro), MediaSegmentAction::skip);
    TARVO_COMPARE_EQ(a.at(MediaSegmentType::outro), MediaSegmentAction::askToSkip);
    // An entry needs exactly one colon; one with two and one without any are both dropped.
    QVERIFY(parseMediaSegmentActions(QStringLiteral("intro:skip:now,outro")).empty());
    // The saved word is doNothing while the enumerator is called nothing. Writing must use the
    // saved word again, or stored preferences would no longer be readable.
    auto recap = parseMediaSegmentActions(QStringLiteral("recap:doNothing"));
    TARVO_COMPARE_EQ(recap.at(MediaSegmentType::recap), MediaSegmentAction::nothing);
    TARVO_COMPARE_EQ(serializeMediaSegmentActions(recap), QStringLiteral("recap:doNothing"));
    // The result is written in a fixed order of types and not in the order of the input, so equal
    // settings give equal texts.
    TARVO_COMPARE_EQ(withMediaSegmentAction(QStringLiteral("outro:askToSkip,intro:askToSkip"), MediaSegmentType::recap, MediaSegmentAction::skip), QStringLiteral("intro:askToSkip,recap:skip,outro:askToSkip"));
    // The spelling of types matters here: INTRO is not taken for intro, or the text written back
    // would contain it. Unknown types are kept under one key and left out when written.
    auto credits = parseMediaSegmentActions(QStringLiteral("credits:skip,INTRO:skip"));
    TARVO_COMPARE_EQ(credits.at(MediaSegmentType::unknown), MediaSegmentAction::skip);
    TARVO_COMPARE_EQ(serializeMediaSegmentActions(credits), QString());

    // The ticks are 60 s and 90 s, so the segment lasts 30 s. Unlike the saved preference, the
    // record's type is written with a capital, and its numeric identifier becomes text.
    auto seg = MediaSegment::fromJson({{"StartTicks", 600000000}, {"EndTicks", 900000000}, {"Type", "Outro"}, {"Id", 7}});
    TARVO_COMPARE_EQ(seg.start, seconds(60));
    TARVO_COMPARE_EQ(seg.duration(), seconds(30));
    TARVO_COMPARE_EQ(seg.type, MediaSegmentType::outro);
    TARVO_COMPARE_EQ(seg.id, QStringLiteral("7"));

    // A missing or blank name is replaced by the chapter's place in the list, and a missing start
    // counts as 0. The bare number 5 is no chapter and is dropped.
    auto chapters = chaptersForItem(item({{"Chapters", json::array({{{"Name", ""}}, {{"Name", "  "}, {"StartPositionTicks", 1200000000}},
                                                                   {{"Name", "Opening"}, {"StartPositionTicks", 1200000000}}, 5})}}));
    TARVO_COMPARE_EQ(chapters.size(), 3u);
    TARVO_COMPARE_EQ(chapters[0].title, QStringLiteral("Chapter 1"));
    TARVO_COMPARE_EQ(chapters[1].title, QStringLiteral("Chapter 2"));
    TARVO_COMPARE_EQ(chapters[2].title, QStringLiteral("Opening"));
    // Two chapters start at 120 s, but a start is listed once, so jumping from chapter to chapter
    // does not stop twice at the same spot.
    TARVO_COMPARE_EQ(chapterStartsMs(chapters), (std::vector<std::int64_t>{0, 120000}));
    // The start of the item gets no marker, and neither does a chapter at the very end, as the
    // next line shows with a duration of 120000.
    TARVO_COMPARE_EQ(chapterMarkerPositions(chapters, 3'600'000), std::vector<std::int64_t>{120000});
    QVERIFY(chapterMarkerPositions(chapters, 120'000).empty());
    QVERIFY(chapterMarkerPositions(chapters, 0).empty());
}

void ItemHelpersTest::pureFormatters()
{
    // Hours appear from 3600 s on. The leading part is not padded, the following ones are, and a
    // negative time reads as zero.
    TARVO_COMPARE_EQ(formatPlaybackDuration(seconds(59 * 60 + 59)), QStringLiteral("59:59"));
    TARVO_COMPARE_EQ(formatPlaybackDuration(seconds(3600)), QStringLiteral("1:00:00"));
    TARVO_COMPARE_EQ(formatPlaybackDuration(seconds(61)), QStringLiteral("1:01"));
    TARVO_COMPARE_EQ(formatPlaybackDuration(seconds(-5)), QStringLiteral("0:00"));
    // Seconds are cut off and not rounded up, so 59 s is still 0m. Full hours drop their minutes.
    TARVO_COMPARE_EQ(formatRuntimeShort(seconds(59)), QStringLiteral("0m"));
    TARVO_COMPARE_EQ(formatRuntimeShort(seconds(7200)), QStringLiteral("2h"));
    TARVO_COMPARE_EQ(formatRuntimeShort(seconds(7500)), QStringLiteral("2h 5m"));
    const QDate d(2024, 1, 1);
    TARVO_COMPARE_EQ(formatClockTime(QDateTime(d, QTime(0, 15)), true), QStringLiteral("00:15"));
    // On the 12-hour clock both hour 0 and hour 12 are written as 12; the suffix alone tells
    // midnight from noon.
    TARVO_COMPARE_EQ(formatClockTime(QDateTime(d, QTime(0, 15)), false), QStringLiteral("12:15 AM"));
    TARVO_COMPARE_EQ(formatClockTime(QDateTime(d, QTime(12, 0)), false), QStringLiteral("12:00 PM"));
    TARVO_COMPARE_EQ(formatClockTime(QDateTime(d, QTime(13, 5)), false), QStringLiteral("1:05 PM"));
    // The detailed type is read first, regardless of case and underscores. The plain range is used
    // when the type is empty or absent.
    TARVO_COMPARE_EQ(videoRangeLabel({{"VideoRangeType", "DOVIWithHDR10"}}), QStringLiteral("Dolby Vision"));
    TARVO_COMPARE_EQ(videoRangeLabel({{"VideoRangeType", "hdr10_plus"}}), QStringLiteral("HDR10+"));
    TARVO_COMPARE_EQ(videoRangeLabel({{"VideoRangeType", ""}, {"VideoRange", "HDR"}}), QStringLiteral("HDR"));
    TARVO_COMPARE_EQ(videoRangeLabel({{"VideoRange", "SDR"}}), QStringLiteral("SDR"));
    TARVO_COMPARE_EQ(videoRangeLabel(json::object()), QString());
    // "movie" and "Movie" are the same type, so this row is not mixed until a series joins it.
    std::vector<AggregatedItem> row = {item({{"SeerrMediaType", "movie"}}), item({{"SeerrMediaType", "Movie"}})};
    QVERIFY(!(showsMediaTypeBadges(MediaTypeBadgeBehavior::mixedRowsOnly, row)));
    row.push_back(item({{"SeerrMediaType", "tv"}}));
    QVERIFY(showsMediaTypeBadges(MediaTypeBadgeBehavior::mixedRowsOnly, row));
    QVERIFY(!(showsMediaTypeBadges(MediaTypeBadgeBehavior::never, row)));
    QVERIFY(showsMediaTypeBadges(MediaTypeBadgeBehavior::always, {}));
}

// The long date of each language without its year, its names shortened: the
// year's joining words go with it (a quoted "de", a trailing "г.", a leading
// year), the rest of the order stays the language's.
void ItemHelpersTest::shortDayLabels_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // 4 January 2027 is a Monday, and the year must not appear in any row. The names, order and
    // digits belong to the locale, so an update of Qt's locale data can change these texts.
    QTest::newRow("en: month first") << "en" << "Mon, Jan 4";
    QTest::newRow("fr: day first") << "fr" << "lun. 4 janv.";
    QTest::newRow("es: quoted words") << "es" << "lun, 4 de ene";
    QTest::newRow("ru: words after the year") << "ru" << "пн, 4 янв.";
    QTest::newRow("lv: year in the middle") << "lv" << "pirmd., 4. janv.";
    QTest::newRow("zh: year first") << "zh" << "1月4日周一";
    QTest::newRow("ar: its own digits") << "ar" << "الاثنين، ٤ يناير";
}

void ItemHelpersTest::shortDayLabels()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    TARVO_COMPARE_EQ(shortDayLabel(QDate(2027, 1, 4), QLocale(locale)), text);
}

// The long date of each language without its weekday, the month's name
// shortened: the weekday's joining words go with it, wherever it stands.
void ItemHelpersTest::mediumDateLabels_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // The same date as above, now with its year and without the weekday, so the two formatters can
    // be compared language by language.
    QTest::newRow("en: month first") << "en" << "Jan 4, 2027";
    QTest::newRow("de: day first with points") << "de" << "4. Jan. 2027";
    QTest::newRow("es: quoted words") << "es" << "4 de ene de 2027";
    QTest::newRow("zh: weekday last") << "zh" << "2027年1月4日";
    QTest::newRow("ar: its own digits") << "ar" << "٤ يناير ٢٠٢٧";
}

void ItemHelpersTest::mediumDateLabels()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    TARVO_COMPARE_EQ(mediumDateLabel(QDate(2027, 1, 4), QLocale(locale)), text);
}

void ItemHelpersTest::decodeCopyEncode()
{
    // Nothing, broken text and valid JSON that is not an object all give the default settings
    // instead of an error.
    for (const char *t : {"", "not json", "[]"})
        TARVO_COMPARE_EQ(ReaderSettings::decode(QString::fromUtf8(t)), ReaderSettings());
    // The theme name is matched exactly, so a capital letter leads to the default theme.
    TARVO_COMPARE_EQ(ReaderSettings::decode(QStringLiteral(R"({"pageTheme":"Night"})")).pageTheme, ReaderPageTheme::original);
    QCOMPARE(ReaderSettings::decode(QStringLiteral(R"({"fontScale":"1.25"})")).fontScale, 1.25);
    // Decoding keeps a scale of 5 as it is. The text "yes" is no boolean and leaves bold off.
    auto big = ReaderSettings::decode(QStringLiteral(R"({"fontScale":5,"pageTheme":"night","bold":"yes"})"));
    QCOMPARE(big.fontScale, 5.0);
    TARVO_COMPARE_EQ(big.pageTheme, ReaderPageTheme::night);
    QVERIFY(!big.bold);
    // Limits apply when a copy is made, even one without changes, so a decoded value can stay out
    // of range until then.
    QCOMPARE(big.copyWith().fontScale, 1.8);
    QCOMPARE(ReaderSettings().copyWith({.brightness = 0.1}).brightness, 0.3);
    QCOMPARE(ReaderSettings().copyWith({.warmth = 1.5}).warmth, 1.0);
    // The base size is 18: 18 * 0.8 = 14.4 gives 14 and 18 * 1.8 = 32.4 gives 32.
    TARVO_COMPARE_EQ(ReaderSettings().copyWith({.fontScale = 0.8}).fontSizePx(), 14);
    TARVO_COMPARE_EQ(ReaderSettings().copyWith({.fontScale = 1.8}).fontSizePx(), 32);
    TARVO_COMPARE_EQ(ReaderSettings().epubStyleKey(), QStringLiteral("original|serif|18|normal|normal|false|false"));
    auto s = ReaderSettings().copyWith({.pageTheme = ReaderPageTheme::calm, .fontScale = 1.3, .justify = true, .warmth = 0.4});
    TARVO_COMPARE_EQ(ReaderSettings::decode(s.encode()), s);
    // Equal settings must have equal hashes, or a QHash would not find an entry saved under the
    // same settings.
    TARVO_COMPARE_EQ(qHash(ReaderSettings::decode(s.encode())), qHash(s));
    TARVO_COMPARE_EQ(cssColor(QColor(42, 44, 46)), QStringLiteral("#2a2c2e"));
    // The alpha value is dropped, since the text has room for the three colour parts alone.
    TARVO_COMPARE_EQ(cssColor(QColor(10, 11, 12, 128)), QStringLiteral("#0a0b0c"));
}

void ItemHelpersTest::presetsAndEstimates()
{
    // Names must match exactly. An unknown, empty or absent one falls back to the original
    // quality, which involves no conversion.
    TARVO_COMPARE_EQ(downloadQualityFromName(QStringLiteral("High1080p")), DownloadQuality::original);
    TARVO_COMPARE_EQ(downloadQualityFromName(QString()), DownloadQuality::original);
    TARVO_COMPARE_EQ(downloadQualityFromName(std::nullopt), DownloadQuality::original);
    TARVO_COMPARE_EQ(downloadQualityFromName(QStringLiteral("low480p")), DownloadQuality::low480p);
    TARVO_COMPARE_EQ(downloadSourceFromName(QStringLiteral("AUTO")), DownloadSource::manual);
    TARVO_COMPARE_EQ(downloadSourceFromName(QStringLiteral("auto")), DownloadSource::autoDownload);
    TARVO_COMPARE_EQ(downloadQualityEncodingInfo(DownloadQuality::high1080p), QStringLiteral("MP4 \u2022 HEVC/AAC"));
    TARVO_COMPARE_EQ(downloadQualityEncodingInfo(DownloadQuality::original), QString());
    // The loop casts the index to the enumeration, so this list has to keep the order of the
    // quality values.
    const QStringList perHour = {"Varies", "~1.8 GB/hr", "~913 MB/hr", "~470 MB/hr", "~242 MB/hr"};
    for (int i = 0; i < 5; ++i)
        TARVO_COMPARE_EQ(downloadQualityEstimatedSizePerHour(DownloadQuality(i)), perHour[i]);

    auto bare = item(json::object());
    // Without a run time no size can be worked out. The first function says so with an empty
    // result, the second with 0.
    QVERIFY(!(estimateTranscodedSizeBytes(bare, DownloadQuality::high1080p)));
    TARVO_COMPARE_EQ(estimateDownloadSizeBytes(bare, DownloadQuality::high1080p), 0);
    // 36000000000 ticks are 3600 s. The expected 1942992000 bytes come to 539720 bytes per second,
    // and are about 1.8 GB when counted in units of 1024, as in the list above.
    auto hour = item({{"RunTimeTicks", 36000000000LL}, {"MediaSources", json::array({{{"Size", 5000}}})}});
    TARVO_COMPARE_EQ(*estimateTranscodedSizeBytes(hour, DownloadQuality::high1080p), 1'942'992'000);
    // Original quality means copying the file, so its stored size is used and the run time plays
    // no part.
    TARVO_COMPARE_EQ(estimateDownloadSizeBytes(hour, DownloadQuality::original), 5000);
    // The item has no run time of its own, so that of its source is used.
    auto fromSource = item({{"MediaSources", json::array({{{"RunTimeTicks", 36000000000LL}}})}});
    TARVO_COMPARE_EQ(runtimeForEstimate(fromSource), seconds(3600));

    TARVO_COMPARE_EQ(formatBytes(512), QStringLiteral("512 B"));
    // 1023 is the last value shown in plain bytes. From 1024 on the units grow by 1024 and show
    // one decimal: 1536 / 1024 = 1.5.
    TARVO_COMPARE_EQ(formatBytes(1023), QStringLiteral("1023 B"));
    TARVO_COMPARE_EQ(formatBytes(1536), QStringLiteral("1.5 KB"));
    TARVO_COMPARE_EQ(formatBytes(1'048'576), QStringLiteral("1.0 MB"));
    TARVO_COMPARE_EQ(formatBytes(1'073'741'824LL), QStringLiteral("1.0 GB"));
    TARVO_COMPARE_EQ(formatEta(59), QStringLiteral("59s"));
    TARVO_COMPARE_EQ(formatEta(60), QStringLiteral("1m 00s"));
    TARVO_COMPARE_EQ(formatEta(3599), QStringLiteral("59m 59s"));
    TARVO_COMPARE_EQ(formatEta(3600), QStringLiteral("1h 00m"));
    // 3725 s are 1 h, 2 min and 5 s. From one hour on the seconds are left out, and the minutes
    // keep two digits so the text does not change width.
    TARVO_COMPARE_EQ(formatEta(3725), QStringLiteral("1h 02m"));

    // Both kinds of slash separate parts. The single dot disappears and the double dot removes TV
    // before it, so the folder comes out in its shortest form.
    auto split = splitDownloadPath(QStringLiteral("C:/Media/./TV/../Movies\\Film.mkv"));
    TARVO_COMPARE_EQ(split.baseDirectory, QStringLiteral("root"));
    TARVO_COMPARE_EQ(split.directory, QStringLiteral("C:\\Media\\Movies"));
    TARVO_COMPARE_EQ(split.fileName, QStringLiteral("Film.mkv"));

    // An unknown permission counts as refused. In the last case even a granted permission does not
    // help, because the first condition fails.
    QVERIFY(!(userCanDownload(showsTvDownloadActions(false, false), std::nullopt)));
    QVERIFY(userCanDownload(showsTvDownloadActions(false, false), true));
    QVERIFY(!(userCanDownload(showsTvDownloadActions(true, false), true)));
}

void ItemHelpersTest::groupsAndLabels()
{
    // The two numbers in a row are the episode and then the season, so "sp" is episode 1 of season
    // 0.
    std::vector<DownloadRowInfo> rows = {
        {"e2", "Episode", "Two", "S", "Show", 5, 1, 100},
        {"m", "Movie", "Film", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 150},
        {"e1", "Episode", "One", "S", "Show", 1, 1, 100},
        {"sp", "Episode", "Special", "S", "Show", 1, 0, 10},
        {"lone", "Episode", "Lone", std::nullopt, std::nullopt, 1, 1, 1},
    };
    // The rows of series S form one group of 100 + 100 + 10 = 210 bytes. Inside it they are sorted
    // by season and then by episode, so the special comes before e1. Items without a series each
    // get a group of their own.
    auto groups = groupDownloads(rows);
    TARVO_COMPARE_EQ(groups.size(), 3u);
    TARVO_COMPARE_EQ(groups[0].key, QStringLiteral("series:S"));
    TARVO_COMPARE_EQ(groups[0].title, QStringLiteral("Show"));
    TARVO_COMPARE_EQ(groups[0].totalBytes(), 210);
    TARVO_COMPARE_EQ(groups[0].rows.size(), 3u);
    TARVO_COMPARE_EQ(groups[0].rows[0].itemId, QStringLiteral("sp"));
    TARVO_COMPARE_EQ(groups[0].rows[1].itemId, QStringLiteral("e1"));
    TARVO_COMPARE_EQ(groups[1].key, QStringLiteral("item:m"));
    TARVO_COMPARE_EQ(groups[2].key, QStringLiteral("item:lone"));
    // Being an episode is not enough for a series group. Without a series identifier there is
    // nothing to group by.
    QVERIFY(!(groups[2].seriesId));

    DownloadRowInfo r;
    QVERIFY(!(episodeNumberLabel(r)));
    r.indexNumber = 5;
    TARVO_COMPARE_EQ(*episodeNumberLabel(r), QStringLiteral("E5"));
    r.parentIndexNumber = 2;
    TARVO_COMPARE_EQ(*episodeNumberLabel(r), QStringLiteral("S2 E5"));
    // Each number is optional by itself, so the label shrinks to the part that is known.
    r.indexNumber.reset();
    TARVO_COMPARE_EQ(*episodeNumberLabel(r), QStringLiteral("S2"));
    // The series name is trimmed and combined with both numbers. When the season is missing, the
    // episode's title is used instead.
    TARVO_COMPARE_EQ(downloadNotificationLabel(5, QStringLiteral("Ep"), 2, QStringLiteral(" Show ")), QStringLiteral("Show S2E5"));
    TARVO_COMPARE_EQ(downloadNotificationLabel(5, QStringLiteral("Ep"), std::nullopt, QStringLiteral("Show")), QStringLiteral("Ep"));
}

void ItemHelpersTest::severityAndFilters()
{
    struct Case { const char *rating; int severity; };
    // Matching ignores case and outer blanks. 999 marks an unrated item and 500 a rating that is
    // not understood, which includes a number too long to be held in an integer. Ages inside other
    // words are found too: K-12 gives 32 and FSK 16 gives 52.
    const Case cases[] = {{"", 999}, {" nr ", 999}, {"pg-13", 40}, {"TV-Y7-FV", 20}, {"DE-TV-Y7", 20}, {"TV-Y-X", 10},
                          {"XTV-MA", 50}, {"Restricted", 50}, {"FSK 16", 52}, {"6+", 15}, {"K-12", 32}, {"99", 62},
                          {"Zzz", 500}, {"99999999999999999999", 500}};
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.rating);
        TARVO_COMPARE_EQ(parentalRatingSeverity(QString::fromUtf8(c.rating)), c.severity);
    }

    QVERIFY(!(ParentalFilter::fromCsv(QStringLiteral(" , ,")).get()->isActive()));
    // The pointers are compared here and not the contents, so empty text has to return the one
    // shared empty filter.
    TARVO_COMPARE_EQ(ParentalFilter::fromCsv(QString()), ParentalFilter::empty());
    // Naming one rating blocks its severity and all above it: PG-13 stands at 40, so FSK 16 at 52
    // is blocked as well.
    auto pg13 = ParentalFilter::fromCsv(QStringLiteral("pg-13"));
    for (const char *r : {"R", "TV-MA", "NC-17", "16", "FSK 16"}) {
        const tarvo::test::CaseLabel label(r);
        QVERIFY(pg13->isBlockedRating(QString::fromUtf8(r)));
    }
    // Unrated items pass although their severity of 999 is far above 40. They have to be excepted
    // before severities are compared.
    for (const char *r : {"PG", "TV-PG", "12", "", "NR"}) {
        const tarvo::test::CaseLabel label(r);
        QVERIFY(!(pg13->isBlockedRating(QString::fromUtf8(r))));
    }
    QVERIFY(!(pg13->isBlockedRating(std::nullopt)));
    // NR is no step on the scale, so it blocks just that one text, after trimming and ignoring
    // case, and the filter has no lowest severity.
    auto nr = ParentalFilter::fromCsv(QStringLiteral("NR"));
    QVERIFY(nr->isBlockedRating(QStringLiteral(" nr")));
    QVERIFY(!(nr->isBlockedRating(QStringLiteral("UR"))));
    QVERIFY(!nr->lowestSeverity());
    // A word that is not understood blocks its own text alone. Treating it as severity 500 and
    // comparing would give it a meaning nobody chose.
    auto odd = ParentalFilter::fromCsv(QStringLiteral("Banned"));
    QVERIFY(odd->isBlockedRating(QStringLiteral("BANNED")));
    QVERIFY(!(odd->isBlockedRating(QStringLiteral("NC-17"))));

    QVERIFY(exceedsRatingCap(QStringLiteral("R"), QStringLiteral("PG-13")));
    QVERIFY(!(exceedsRatingCap(QStringLiteral("PG"), QStringLiteral("PG-13"))));
    // A cap treats a missing rating as too high, the opposite of the filter above. Without a cap,
    // or with a cap that is itself unrated, nothing exceeds it.
    QVERIFY(exceedsRatingCap(std::nullopt, QStringLiteral("PG-13")));
    QVERIFY(!(exceedsRatingCap(QStringLiteral("R"), std::nullopt)));
    QVERIFY(!(exceedsRatingCap(QStringLiteral("R"), QStringLiteral("NR"))));

    // Two separate strings with the same content must lead to the same filter object, so a
    // preference is not parsed anew for each lookup.
    const QString text = QStringLiteral("R");
    TARVO_COMPARE_EQ(parentalFilterForPreference(text).get(), parentalFilterForPreference(QStringLiteral("R")).get());
    TARVO_COMPARE_EQ(parentalFilterForPreference(std::nullopt), ParentalFilter::empty());

    // One blocked, one unrated and one allowed item tell the variants below apart by count.
    AggregatedItemList items = {item({{"OfficialRating", "R"}}, "r"), item(json::object(), "u"), item({{"OfficialRating", "PG"}}, "pg")};
    auto kept = withoutBlockedItems(items, *pg13);
    TARVO_COMPARE_EQ(kept.size(), 2u);
    TARVO_COMPARE_EQ(kept[0].id(), QStringLiteral("u"));
    // With the cap added the unrated item goes too, since a missing rating exceeds any real cap.
    // PG alone remains.
    TARVO_COMPARE_EQ(withoutBlockedItems(items, *pg13, QStringLiteral("TV-MA")).size(), 1u);
    TARVO_COMPARE_EQ(withoutUnratedOrBlockedItems(items, *pg13).size(), 1u);
    TARVO_COMPARE_EQ(withoutBlockedItems(items, *ParentalFilter::empty()).size(), 3u);
    // The contents are compared this time: order, case and blanks in the list make no difference.
    TARVO_COMPARE_EQ(*ParentalFilter::fromCsv(QStringLiteral("r,pg-13")), *ParentalFilter::fromCsv(QStringLiteral("PG-13 , R")));
}

TARVO_TEST_GUILESS_MAIN(ItemHelpersTest)
#include "test_item_helpers.moc"
