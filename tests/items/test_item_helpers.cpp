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

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace tarvo;
using nlohmann::json;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {
AggregatedItem item(json raw, const char *id = "1")
{
    return AggregatedItem(QString::fromUtf8(id), QStringLiteral("s"), std::move(raw));
}
microseconds ms(std::int64_t v) { return microseconds(v * 1000); }
} // namespace

TEST(MediaBarDetail, DirectorAndCast)
{
    json people = json::array({{{"Name", "A"}, {"Type", "Director"}, {"Role", "x"}}, {{"Name", "B"}, {"Type", "Actor"}},
                               {{"Name", " B "}, {"Type", "Actor"}}, {{"Name", "C"}, {"Type", "Writer"}, {"Role", "r"}},
                               {{"Name", "Z"}, {"Type", "Director"}}, {{"Name", "  "}, {"Type", "Actor"}},
                               {{"Name", "D"}, {"Type", "Actor"}}, {{"Name", "E"}, {"Type", "Actor"}},
                               {{"Name", "F"}, {"Type", "Actor"}}, {{"Name", "G"}, {"Type", "Actor"}}});
    auto g = GalleryDetail::fromItem(item({{"People", people}}));
    EXPECT_EQ(*g.director, QStringLiteral("A"));
    EXPECT_EQ(g.cast, (QStringList{"B", "C", "D", "E", "F"}));
    EXPECT_EQ(BookshelfDetail::fromItem(item({{"People", people}})).cast, g.cast);
    auto none = GalleryDetail::fromItem(item(json::object()));
    EXPECT_FALSE(none.director);
    EXPECT_TRUE(none.cast.isEmpty());
    auto second = GalleryDetail::fromItem(item({{"People", json::array({{{"Name", "A"}, {"Type", "Director"}},
                                                                      {{"Name", "Z"}, {"Type", "Director"}, {"Role", "self"}}})}}));
    EXPECT_EQ(second.cast, QStringList{"Z"});
}

TEST(OverviewText, CleanTable)
{
    struct Case { const char *in, *out; };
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
    for (const auto &c : cases)
        EXPECT_EQ(cleanOverview(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(cleanOverview(std::nullopt), QString());
    EXPECT_TRUE(hidesMediaDescription(true, QStringLiteral("Episode")));
    EXPECT_FALSE(hidesMediaDescription(true, QStringLiteral("Series")));
    EXPECT_FALSE(hidesMediaDescription(false, QStringLiteral("Movie")));
}

TEST(OverviewText, WatchStates)
{
    auto series = [](json userData) {
        return item({{"Type", "Series"}, {"RecursiveItemCount", 10}, {"UserData", userData}});
    };
    auto s = watchStateOf(series({{"UnplayedItemCount", 10}}));
    EXPECT_TRUE(s.isUnwatched);
    EXPECT_FALSE(s.isWatched || s.isPartiallyWatched || s.canResume);
    s = watchStateOf(series({{"UnplayedItemCount", 4}}));
    EXPECT_TRUE(s.isPartiallyWatched && s.canResume);
    EXPECT_TRUE(watchStateOf(series({{"UnplayedItemCount", 0}})).isWatched);
    auto season = watchStateOf(item({{"Type", "Season"}}));
    EXPECT_TRUE(season.isWatched && season.isUnwatched);
    EXPECT_FALSE(season.isPartiallyWatched);
    auto seasonRecursive = watchStateOf(item({{"Type", "Season"}, {"RecursiveItemCount", 5}, {"UserData", {{"UnplayedItemCount", 5}}}}));
    EXPECT_TRUE(seasonRecursive.isUnwatched);
    EXPECT_FALSE(seasonRecursive.isWatched);
    EXPECT_TRUE(watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"PlayedPercentage", 0}, {"PlaybackPositionTicks", 600000000}}}})).canResume);
    EXPECT_FALSE(watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"PlaybackPositionTicks", 5000}}}})).canResume);
    auto played = watchStateOf(item({{"Type", "Movie"}, {"UserData", {{"Played", true}, {"PlaybackPositionTicks", 600000000}}}}));
    EXPECT_TRUE(played.isWatched && played.canResume);
    EXPECT_FALSE(played.isUnwatched);

    EXPECT_FALSE(showsWatchedIndicator(WatchedIndicatorBehavior::hideUnwatched, false, QStringLiteral("Series"), 3));
    EXPECT_TRUE(showsWatchedIndicator(WatchedIndicatorBehavior::hideUnwatched, true, QStringLiteral("Movie"), std::nullopt));
    EXPECT_FALSE(showsWatchedIndicator(WatchedIndicatorBehavior::episodesOnly, true, QStringLiteral("Movie"), std::nullopt));
    EXPECT_TRUE(showsWatchedIndicator(WatchedIndicatorBehavior::always, false, QStringLiteral("Series"), 3));
    EXPECT_FALSE(showsWatchedIndicator(WatchedIndicatorBehavior::never, true, QStringLiteral("Movie"), 3));
}

TEST(SeasonQueue, Eligibility)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate);
    auto at = [&](int secs) { return now.addSecs(secs).toUTC().toString(Qt::ISODate).toStdString(); };
    struct Case { const char *name; json raw; bool eligible; };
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
    for (const auto &c : cases)
        EXPECT_EQ(isEligibleNextEpisodeCandidateRaw(c.raw, now), c.eligible) << c.name;
}

TEST(SeasonQueue, OrderFinaleScopeResume)
{
    auto ep = [](const char *id, json season, json number, json extra = json::object()) {
        json raw = {{"Id", id}, {"Type", "Episode"}, {"SeriesId", "S"}, {"ParentIndexNumber", season}, {"IndexNumber", number}};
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
    EXPECT_EQ(ids(orderSeasonEpisodes({ep("c", 1, "3"), ep("a", 1, 1), ep("b", 1, 3.0), ep("d", 1, 2)})),
              (QStringList{"a", "d", "b", "c"}));
    EXPECT_EQ(ids(orderSeasonEpisodes({ep("c", 1, 3), ep("sp", 0, 1), ep("a", 1, 1)})), (QStringList{"c", "sp", "a"}));

    const AggregatedItemList season = {ep("a", 1, 1), ep("b", 1, 2), ep("sp", 0, 1)};
    EXPECT_TRUE(isSeasonFinale(season[1], season));
    EXPECT_FALSE(isSeasonFinale(season[0], season));
    EXPECT_TRUE(isSeasonFinale(ep("z", 1, 5), season));
    EXPECT_FALSE(isSeasonFinale(ep("z", 0, 5), season));
    EXPECT_FALSE(isSeasonFinale(ep("z", 1, 1), {}));

    auto preroll = item({{"Id", "p"}, {"Type", "Trailer"}, {"__velkoraIsPreroll", true}}, "p");
    EXPECT_FALSE(isSeasonScopedEpisodeQueue({preroll}, "SE1", 1, "S"));
    EXPECT_FALSE(isSeasonScopedEpisodeQueue({}, "SE1", 1, "S"));
    EXPECT_TRUE(isSeasonScopedEpisodeQueue({preroll, ep("a", 1, 1, {{"SeasonId", "SE1"}}), ep("sp", 0, 1)}, "SE1", 1, "S"));
    EXPECT_FALSE(isSeasonScopedEpisodeQueue({ep("a", 1, 1, {{"SeriesId", "T"}})}, "SE1", 1, "S"));
    EXPECT_TRUE(isSeasonScopedEpisodeQueue({ep("a", "1", 1)}, "SE1", 1, "S"));
    EXPECT_FALSE(isSeasonScopedEpisodeQueue({ep("a", 2, 1)}, "SE1", 1, "S"));

    auto resolved = resolveQueueSeason({preroll, ep("sp", 0, 1, {{"SeasonId", "SP"}}), ep("a", 2, 1, {{"SeasonId", "SE2"}})});
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, (QueueSeason{"SE2", 2}));
    EXPECT_FALSE(resolveQueueSeason({ep("a", 2, 1)}));

    EXPECT_FALSE(seasonContextParam(QString(), QStringLiteral("x")));
    EXPECT_FALSE(seasonContextParam(QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_EQ(*seasonContextParam(QStringLiteral("y"), QStringLiteral("x")), QStringLiteral("y"));

    auto saved = savedSeriesEpisode({ep("a", 1, 1, {{"UserData", {{"Played", true}, {"PlaybackPositionTicks", 500}}}}),
                                     ep("b", 1, 2, {{"UserData", {{"PlaybackPositionTicks", 9}}}}),
                                     ep("c", 1, 3, {{"UserData", {{"PlaybackPositionTicks", 10}}}})});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id(), QStringLiteral("c"));
}

TEST(Trickplay, SheetForm)
{
    TrickplayInfo info;
    info.width = 320;
    info.height = 180;
    info.tileWidth = 10;
    info.tileHeight = 10;
    info.interval = 10'000;
    ASSERT_TRUE(info.isValid());
    auto r = info.resolveTile(ms(0));
    EXPECT_EQ(r.imageIndex, 0);
    EXPECT_EQ(r.sourceRect, (TrickplayRect{0, 0, 320, 180}));
    r = info.resolveTile(ms(1'005'000));
    EXPECT_EQ(r.imageIndex, 1);
    EXPECT_EQ(r.sourceRect, (TrickplayRect{0, 0, 320, 180}));
    r = info.resolveTile(ms(125'000));
    EXPECT_EQ(r.imageIndex, 0);
    EXPECT_EQ(r.sourceRect, (TrickplayRect{640, 180, 960, 360}));

    // 100 frames per sheet at 10 s: sheets 0..9 for a 10000 s item.
    const auto duration = ms(10'000'000);
    EXPECT_TRUE(TrickplayPrefetchPlanner::planImageIndexes(info, ms(9'999'000), duration).empty());
    EXPECT_EQ(TrickplayPrefetchPlanner::planImageIndexes(info, ms(0), duration), std::vector<std::int64_t>{1});
    auto all = TrickplayPrefetchPlanner::planAllImageIndexes(info, 3, ms(3'000'000), duration);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], 3);
    EXPECT_EQ(std::set<std::int64_t>(all.begin() + 1, all.end()), (std::set<std::int64_t>{2, 4}));
    EXPECT_EQ(TrickplayPrefetchPlanner::planAllImageIndexes(info, 100, ms(0), duration).size(), 10u);

    TrickplayInfo fine = info;
    fine.tileWidth = fine.tileHeight = 1;
    fine.interval = 1000;  // one sheet per second
    auto seek = TrickplayPrefetchPlanner::planSeekImageIndexes(fine, ms(0), ms(60'000), SeekDirection::forward, 30'000, 10'000);
    EXPECT_EQ(seek, (std::vector<std::int64_t>{0, 30, 59}));
    EXPECT_TRUE(TrickplayPrefetchPlanner::planSeekImageIndexes(fine, ms(0), ms(0), SeekDirection::forward, 1, 1).empty());

    json raw = {{"Trickplay", {{"src", {{"320", {{"Width", 320}, {"Height", 180.7}, {"TileWidth", 10}, {"TileHeight", 10}, {"Interval", 10000}}}}}}}};
    auto parsed = TrickplayInfo::fromItemData(raw, QStringLiteral("other"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->height, 180);
    EXPECT_TRUE(parsed->isValid());
    EXPECT_FALSE(TrickplayInfo::fromItemData({{"Trickplay", json::object()}}, std::nullopt));
    EXPECT_FALSE(TrickplayInfo::fromItemData({{"Trickplay", {{"src", json::object()}}}}, std::nullopt));
}

TEST(Trickplay, FrameFormAndWideIntervals)
{
    auto info = TrickplayInfo::fromThumbnailSet(1.7778, {{0, "a"}, {100'000'000, "b"}, {200'000'000, "c"}, {200'000'000, "c2"}, {-5, "x"}, {5, ""}});
    EXPECT_EQ(info.height, 180);
    ASSERT_EQ(info.frames.size(), 3u);
    EXPECT_EQ(info.frames[2].imageTag, QStringLiteral("c2"));
    EXPECT_EQ(info.interval, 10'000);
    EXPECT_EQ(info.resolveTile(seconds(15)).imageIndex, 1);
    EXPECT_EQ(info.resolveTile(microseconds(-1)).imageIndex, 0);
    EXPECT_EQ(info.resolveTile(seconds(500)).imageIndex, 2);
    EXPECT_EQ(*info.resolveTile(seconds(500)).imageTag, QStringLiteral("c2"));
    EXPECT_EQ(TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}, {25'000'000, "b"}}).interval, 2'500);
    EXPECT_EQ(TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}}).interval, 10'000);
    // A gap of 300 days clamps to 2^31 ms instead of overflowing.
    const std::int64_t farTicks = std::int64_t(300) * 86'400 * 10'000'000;
    auto wide = TrickplayInfo::fromThumbnailSet(1.0, {{0, "a"}, {farTicks, "b"}});
    EXPECT_EQ(wide.interval, std::int64_t(1) << 31);
    // Sheet arithmetic at the clamp stays exact.
    TrickplayInfo sheet{320, 180, 10, 10, std::int64_t(1) << 31, {}};
    EXPECT_EQ(sheet.resolveTile(ms((std::int64_t(1) << 31) * 150)).imageIndex, 1);
}

TEST(Trickplay, PreviewLayout)
{
    auto full = TrickplayPreviewLayout::resolveTileSize(100, 200, 10'000, 0.5625);
    EXPECT_DOUBLE_EQ(full.height, 200);
    auto quarter = TrickplayPreviewLayout::resolveTileSize(10, 400, 10'000, 0.5625);
    EXPECT_DOUBLE_EQ(quarter.height, 100);
    auto raised = TrickplayPreviewLayout::resolveTileSize(10, 40, 10'000, 0.5625);
    EXPECT_DOUBLE_EQ(raised.height, 24);
    auto narrow = TrickplayPreviewLayout::resolveTileSize(100, 400, 100, 0.5);
    EXPECT_DOUBLE_EQ(narrow.height, 50);
    EXPECT_DOUBLE_EQ(TrickplayPreviewLayout::resolveSingleLeft(true, 0, 1000, 1000, 200), 0);
    EXPECT_DOUBLE_EQ(TrickplayPreviewLayout::resolveSingleLeft(true, 1000, 1000, 1000, 200), 800);
    EXPECT_DOUBLE_EQ(TrickplayPreviewLayout::resolveSingleLeft(false, 0, 1000, 1000, 200), 400);

    TrickplayPreviewInputs in;
    in.stripMode = true;
    in.followsPosition = true;
    in.position = seconds(5);
    in.positionMs = 5000;
    in.duration = seconds(60);
    in.durationMs = 60'000;
    in.stripStepMs = 10'000;
    in.availableHeight = 100;
    in.availableWidth = 1000;
    in.frameAspect = 0.5625;
    auto plan = TrickplayPreviewLayout::plan(in);
    EXPECT_GT(plan.slotsBefore, 0);
    EXPECT_FALSE(plan.slotsByOffset.at(-1).position);
    EXPECT_EQ(*plan.slotsByOffset.at(0).position, seconds(5));
    EXPECT_EQ(*plan.slotsByOffset.at(1).position, seconds(15));
    in.availableWidth = 1e9;
    plan = TrickplayPreviewLayout::plan(in);
    EXPECT_LE(plan.slotsBefore, 500);
    EXPECT_LE(plan.slotsAfter, 500);
}

TEST(MediaSegments, ActionsAndChapters)
{
    auto a = parseMediaSegmentActions(QStringLiteral("intro:skip, outro : askToSkip"));
    EXPECT_EQ(a.at(MediaSegmentType::intro), MediaSegmentAction::skip);
    EXPECT_EQ(a.at(MediaSegmentType::outro), MediaSegmentAction::askToSkip);
    EXPECT_TRUE(parseMediaSegmentActions(QStringLiteral("intro:skip:now,outro")).empty());
    auto recap = parseMediaSegmentActions(QStringLiteral("recap:doNothing"));
    EXPECT_EQ(recap.at(MediaSegmentType::recap), MediaSegmentAction::nothing);
    EXPECT_EQ(serializeMediaSegmentActions(recap), QStringLiteral("recap:doNothing"));
    EXPECT_EQ(withMediaSegmentAction(QStringLiteral("outro:askToSkip,intro:askToSkip"), MediaSegmentType::recap, MediaSegmentAction::skip),
              QStringLiteral("intro:askToSkip,recap:skip,outro:askToSkip"));
    auto credits = parseMediaSegmentActions(QStringLiteral("credits:skip,INTRO:skip"));
    EXPECT_EQ(credits.at(MediaSegmentType::unknown), MediaSegmentAction::skip);
    EXPECT_EQ(serializeMediaSegmentActions(credits), QString());

    auto seg = MediaSegment::fromJson({{"StartTicks", 600000000}, {"EndTicks", 900000000}, {"Type", "Outro"}, {"Id", 7}});
    EXPECT_EQ(seg.start, seconds(60));
    EXPECT_EQ(seg.duration(), seconds(30));
    EXPECT_EQ(seg.type, MediaSegmentType::outro);
    EXPECT_EQ(seg.id, QStringLiteral("7"));

    auto chapters = chaptersForItem(item({{"Chapters", json::array({{{"Name", ""}}, {{"Name", "  "}, {"StartPositionTicks", 1200000000}},
                                                                   {{"Name", "Opening"}, {"StartPositionTicks", 1200000000}}, 5})}}));
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0].title, QStringLiteral("Chapter 1"));
    EXPECT_EQ(chapters[1].title, QStringLiteral("Chapter 2"));
    EXPECT_EQ(chapters[2].title, QStringLiteral("Opening"));
    EXPECT_EQ(chapterStartsMs(chapters), (std::vector<std::int64_t>{0, 120000}));
    EXPECT_EQ(chapterMarkerPositions(chapters, 3'600'000), std::vector<std::int64_t>{120000});
    EXPECT_TRUE(chapterMarkerPositions(chapters, 120'000).empty());
    EXPECT_TRUE(chapterMarkerPositions(chapters, 0).empty());
}

TEST(TimeLabels, PureFormatters)
{
    EXPECT_EQ(formatPlaybackDuration(seconds(59 * 60 + 59)), QStringLiteral("59:59"));
    EXPECT_EQ(formatPlaybackDuration(seconds(3600)), QStringLiteral("1:00:00"));
    EXPECT_EQ(formatPlaybackDuration(seconds(61)), QStringLiteral("1:01"));
    EXPECT_EQ(formatPlaybackDuration(seconds(-5)), QStringLiteral("0:00"));
    EXPECT_EQ(formatRuntimeShort(seconds(59)), QStringLiteral("0m"));
    EXPECT_EQ(formatRuntimeShort(seconds(7200)), QStringLiteral("2h"));
    EXPECT_EQ(formatRuntimeShort(seconds(7500)), QStringLiteral("2h 5m"));
    const QDate d(2024, 1, 1);
    EXPECT_EQ(formatClockTime(QDateTime(d, QTime(0, 15)), true), QStringLiteral("00:15"));
    EXPECT_EQ(formatClockTime(QDateTime(d, QTime(0, 15)), false), QStringLiteral("12:15 AM"));
    EXPECT_EQ(formatClockTime(QDateTime(d, QTime(12, 0)), false), QStringLiteral("12:00 PM"));
    EXPECT_EQ(formatClockTime(QDateTime(d, QTime(13, 5)), false), QStringLiteral("1:05 PM"));
    EXPECT_EQ(videoRangeLabel({{"VideoRangeType", "DOVIWithHDR10"}}), QStringLiteral("Dolby Vision"));
    EXPECT_EQ(videoRangeLabel({{"VideoRangeType", "hdr10_plus"}}), QStringLiteral("HDR10+"));
    EXPECT_EQ(videoRangeLabel({{"VideoRangeType", ""}, {"VideoRange", "HDR"}}), QStringLiteral("HDR"));
    EXPECT_EQ(videoRangeLabel({{"VideoRange", "SDR"}}), QStringLiteral("SDR"));
    EXPECT_EQ(videoRangeLabel(json::object()), QString());
    std::vector<AggregatedItem> row = {item({{"SeerrMediaType", "movie"}}), item({{"SeerrMediaType", "Movie"}})};
    EXPECT_FALSE(showsMediaTypeBadges(MediaTypeBadgeBehavior::mixedRowsOnly, row));
    row.push_back(item({{"SeerrMediaType", "tv"}}));
    EXPECT_TRUE(showsMediaTypeBadges(MediaTypeBadgeBehavior::mixedRowsOnly, row));
    EXPECT_FALSE(showsMediaTypeBadges(MediaTypeBadgeBehavior::never, row));
    EXPECT_TRUE(showsMediaTypeBadges(MediaTypeBadgeBehavior::always, {}));
}

TEST(ReaderSettings, DecodeCopyEncode)
{
    for (const char *t : {"", "not json", "[]"})
        EXPECT_EQ(ReaderSettings::decode(QString::fromUtf8(t)), ReaderSettings());
    EXPECT_EQ(ReaderSettings::decode(QStringLiteral(R"({"pageTheme":"Night"})")).pageTheme, ReaderPageTheme::original);
    EXPECT_DOUBLE_EQ(ReaderSettings::decode(QStringLiteral(R"({"fontScale":"1.25"})")).fontScale, 1.25);
    auto big = ReaderSettings::decode(QStringLiteral(R"({"fontScale":5,"pageTheme":"night","bold":"yes"})"));
    EXPECT_DOUBLE_EQ(big.fontScale, 5.0);
    EXPECT_EQ(big.pageTheme, ReaderPageTheme::night);
    EXPECT_FALSE(big.bold);
    EXPECT_DOUBLE_EQ(big.copyWith().fontScale, 1.8);
    EXPECT_DOUBLE_EQ(ReaderSettings().copyWith({.brightness = 0.1}).brightness, 0.3);
    EXPECT_DOUBLE_EQ(ReaderSettings().copyWith({.warmth = 1.5}).warmth, 1.0);
    EXPECT_EQ(ReaderSettings().copyWith({.fontScale = 0.8}).fontSizePx(), 14);
    EXPECT_EQ(ReaderSettings().copyWith({.fontScale = 1.8}).fontSizePx(), 32);
    EXPECT_EQ(ReaderSettings().epubStyleKey(), QStringLiteral("original|serif|18|normal|normal|false|false"));
    auto s = ReaderSettings().copyWith({.pageTheme = ReaderPageTheme::calm, .fontScale = 1.3, .justify = true, .warmth = 0.4});
    EXPECT_EQ(ReaderSettings::decode(s.encode()), s);
    EXPECT_EQ(qHash(ReaderSettings::decode(s.encode())), qHash(s));
    EXPECT_EQ(cssColor(QColor(42, 44, 46)), QStringLiteral("#2a2c2e"));
    EXPECT_EQ(cssColor(QColor(10, 11, 12, 128)), QStringLiteral("#0a0b0c"));
}

TEST(Downloads, PresetsAndEstimates)
{
    EXPECT_EQ(downloadQualityFromName(QStringLiteral("High1080p")), DownloadQuality::original);
    EXPECT_EQ(downloadQualityFromName(QString()), DownloadQuality::original);
    EXPECT_EQ(downloadQualityFromName(std::nullopt), DownloadQuality::original);
    EXPECT_EQ(downloadQualityFromName(QStringLiteral("low480p")), DownloadQuality::low480p);
    EXPECT_EQ(downloadSourceFromName(QStringLiteral("AUTO")), DownloadSource::manual);
    EXPECT_EQ(downloadSourceFromName(QStringLiteral("auto")), DownloadSource::autoDownload);
    EXPECT_EQ(downloadQualityEncodingInfo(DownloadQuality::high1080p), QStringLiteral("MP4 \u2022 HEVC/AAC"));
    EXPECT_EQ(downloadQualityEncodingInfo(DownloadQuality::original), QString());
    const QStringList perHour = {"Varies", "~1.8 GB/hr", "~913 MB/hr", "~470 MB/hr", "~242 MB/hr"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(downloadQualityEstimatedSizePerHour(DownloadQuality(i)), perHour[i]);

    auto bare = item(json::object());
    EXPECT_FALSE(estimateTranscodedSizeBytes(bare, DownloadQuality::high1080p));
    EXPECT_EQ(estimateDownloadSizeBytes(bare, DownloadQuality::high1080p), 0);
    auto hour = item({{"RunTimeTicks", 36000000000LL}, {"MediaSources", json::array({{{"Size", 5000}}})}});
    EXPECT_EQ(*estimateTranscodedSizeBytes(hour, DownloadQuality::high1080p), 1'942'992'000);
    EXPECT_EQ(estimateDownloadSizeBytes(hour, DownloadQuality::original), 5000);
    auto fromSource = item({{"MediaSources", json::array({{{"RunTimeTicks", 36000000000LL}}})}});
    EXPECT_EQ(runtimeForEstimate(fromSource), seconds(3600));

    EXPECT_EQ(formatBytes(512), QStringLiteral("512 B"));
    EXPECT_EQ(formatBytes(1023), QStringLiteral("1023 B"));
    EXPECT_EQ(formatBytes(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(formatBytes(1'048'576), QStringLiteral("1.0 MB"));
    EXPECT_EQ(formatBytes(1'073'741'824LL), QStringLiteral("1.0 GB"));
    EXPECT_EQ(formatEta(59), QStringLiteral("59s"));
    EXPECT_EQ(formatEta(60), QStringLiteral("1m 00s"));
    EXPECT_EQ(formatEta(3599), QStringLiteral("59m 59s"));
    EXPECT_EQ(formatEta(3600), QStringLiteral("1h 00m"));
    EXPECT_EQ(formatEta(3725), QStringLiteral("1h 02m"));

    auto split = splitDownloadPath(QStringLiteral("C:/Media/./TV/../Movies\\Film.mkv"));
    EXPECT_EQ(split.baseDirectory, QStringLiteral("root"));
    EXPECT_EQ(split.directory, QStringLiteral("C:\\Media\\Movies"));
    EXPECT_EQ(split.fileName, QStringLiteral("Film.mkv"));

    EXPECT_FALSE(userCanDownload(showsTvDownloadActions(false, false), std::nullopt));
    EXPECT_TRUE(userCanDownload(showsTvDownloadActions(false, false), true));
    EXPECT_FALSE(userCanDownload(showsTvDownloadActions(true, false), true));
}

TEST(Downloads, GroupsAndLabels)
{
    std::vector<DownloadRowInfo> rows = {
        {"e2", "Episode", "Two", "S", "Show", 5, 1, 100},
        {"m", "Movie", "Film", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 150},
        {"e1", "Episode", "One", "S", "Show", 1, 1, 100},
        {"sp", "Episode", "Special", "S", "Show", 1, 0, 10},
        {"lone", "Episode", "Lone", std::nullopt, std::nullopt, 1, 1, 1},
    };
    auto groups = groupDownloads(rows);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].key, QStringLiteral("series:S"));
    EXPECT_EQ(groups[0].title, QStringLiteral("Show"));
    EXPECT_EQ(groups[0].totalBytes(), 210);
    ASSERT_EQ(groups[0].rows.size(), 3u);
    EXPECT_EQ(groups[0].rows[0].itemId, QStringLiteral("sp"));
    EXPECT_EQ(groups[0].rows[1].itemId, QStringLiteral("e1"));
    EXPECT_EQ(groups[1].key, QStringLiteral("item:m"));
    EXPECT_EQ(groups[2].key, QStringLiteral("item:lone"));
    EXPECT_FALSE(groups[2].seriesId);

    DownloadRowInfo r;
    EXPECT_FALSE(episodeNumberLabel(r));
    r.indexNumber = 5;
    EXPECT_EQ(*episodeNumberLabel(r), QStringLiteral("E5"));
    r.parentIndexNumber = 2;
    EXPECT_EQ(*episodeNumberLabel(r), QStringLiteral("S2 E5"));
    r.indexNumber.reset();
    EXPECT_EQ(*episodeNumberLabel(r), QStringLiteral("S2"));
    EXPECT_EQ(downloadNotificationLabel(5, QStringLiteral("Ep"), 2, QStringLiteral(" Show ")), QStringLiteral("Show S2E5"));
    EXPECT_EQ(downloadNotificationLabel(5, QStringLiteral("Ep"), std::nullopt, QStringLiteral("Show")), QStringLiteral("Ep"));
}

TEST(Parental, SeverityAndFilters)
{
    struct Case { const char *rating; int severity; };
    const Case cases[] = {{"", 999}, {" nr ", 999}, {"pg-13", 40}, {"TV-Y7-FV", 20}, {"DE-TV-Y7", 20}, {"TV-Y-X", 10},
                          {"XTV-MA", 50}, {"Restricted", 50}, {"FSK 16", 52}, {"6+", 15}, {"K-12", 32}, {"99", 62},
                          {"Zzz", 500}, {"99999999999999999999", 500}};
    for (const auto &c : cases)
        EXPECT_EQ(parentalRatingSeverity(QString::fromUtf8(c.rating)), c.severity) << c.rating;

    EXPECT_FALSE(ParentalFilter::fromCsv(QStringLiteral(" , ,")).get()->isActive());
    EXPECT_EQ(ParentalFilter::fromCsv(QString()), ParentalFilter::empty());
    auto pg13 = ParentalFilter::fromCsv(QStringLiteral("pg-13"));
    for (const char *r : {"R", "TV-MA", "NC-17", "16", "FSK 16"})
        EXPECT_TRUE(pg13->isBlockedRating(QString::fromUtf8(r))) << r;
    for (const char *r : {"PG", "TV-PG", "12", "", "NR"})
        EXPECT_FALSE(pg13->isBlockedRating(QString::fromUtf8(r))) << r;
    EXPECT_FALSE(pg13->isBlockedRating(std::nullopt));
    auto nr = ParentalFilter::fromCsv(QStringLiteral("NR"));
    EXPECT_TRUE(nr->isBlockedRating(QStringLiteral(" nr")));
    EXPECT_FALSE(nr->isBlockedRating(QStringLiteral("UR")));
    EXPECT_FALSE(nr->lowestSeverity());
    auto odd = ParentalFilter::fromCsv(QStringLiteral("Banned"));
    EXPECT_TRUE(odd->isBlockedRating(QStringLiteral("BANNED")));
    EXPECT_FALSE(odd->isBlockedRating(QStringLiteral("NC-17")));

    EXPECT_TRUE(exceedsRatingCap(QStringLiteral("R"), QStringLiteral("PG-13")));
    EXPECT_FALSE(exceedsRatingCap(QStringLiteral("PG"), QStringLiteral("PG-13")));
    EXPECT_TRUE(exceedsRatingCap(std::nullopt, QStringLiteral("PG-13")));
    EXPECT_FALSE(exceedsRatingCap(QStringLiteral("R"), std::nullopt));
    EXPECT_FALSE(exceedsRatingCap(QStringLiteral("R"), QStringLiteral("NR")));

    const QString text = QStringLiteral("R");
    EXPECT_EQ(parentalFilterForPreference(text).get(), parentalFilterForPreference(QStringLiteral("R")).get());
    EXPECT_EQ(parentalFilterForPreference(std::nullopt), ParentalFilter::empty());

    AggregatedItemList items = {item({{"OfficialRating", "R"}}, "r"), item(json::object(), "u"), item({{"OfficialRating", "PG"}}, "pg")};
    auto kept = withoutBlockedItems(items, *pg13);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id(), QStringLiteral("u"));
    EXPECT_EQ(withoutBlockedItems(items, *pg13, QStringLiteral("TV-MA")).size(), 1u);
    EXPECT_EQ(withoutUnratedOrBlockedItems(items, *pg13).size(), 1u);
    EXPECT_EQ(withoutBlockedItems(items, *ParentalFilter::empty()).size(), 3u);
    EXPECT_EQ(*ParentalFilter::fromCsv(QStringLiteral("r,pg-13")), *ParentalFilter::fromCsv(QStringLiteral("PG-13 , R")));
}
