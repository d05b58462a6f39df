#include "data/models/aggregated_item.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {
AggregatedItem item(json raw) { return AggregatedItem(QStringLiteral("1"), QStringLiteral("s"), std::move(raw)); }
}

TEST(AggregatedItem, MissingUserDataReadsDefaults)
{
    auto i = item({{"Name", "X"}});
    EXPECT_FALSE(i.isPlayed());
    EXPECT_FALSE(i.isFavorite());
    EXPECT_FALSE(i.playbackPosition());
    EXPECT_FALSE(i.playedPercentage());
}

TEST(AggregatedItem, RunTimeTicksTolerant)
{
    for (const json &v : {json(36000000000LL), json(36000000000.0), json("36000000000")}) {
        auto i = item({{"RunTimeTicks", v}});
        ASSERT_TRUE(i.runTimeTicks()) << v.dump();
        EXPECT_EQ(*i.runTimeTicks(), 36000000000LL);
        EXPECT_EQ(i.runtime()->count(), 3600LL * 1000 * 1000);
    }
    EXPECT_FALSE(item({{"RunTimeTicks", "abc"}}).runTimeTicks());
}

TEST(AggregatedItem, IdsAndNames)
{
    EXPECT_EQ(*item({{"SeriesId", 123}}).seriesId(), QStringLiteral("123"));
    auto noName = item({{"Type", "Movie"}});
    EXPECT_EQ(noName.name(), QString());
    EXPECT_EQ(noName.displayTitle(), QString());
    auto ep = item({{"Type", "Episode"}, {"SeriesName", "Show"}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    EXPECT_EQ(ep.displayTitle(), QStringLiteral("Show - S1:E5 - Pilot"));
    EXPECT_EQ(*ep.subtitle(), QStringLiteral("S1:E5 - Show"));
    auto epNoSeries = item({{"Type", "Episode"}, {"SeriesName", ""}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    EXPECT_EQ(epNoSeries.displayTitle(), QStringLiteral("Pilot"));
    EXPECT_THROW(item({{"Name", 5}}).name(), ItemDataError);
    EXPECT_THROW(item({{"UserData", "x"}}).isPlayed(), ItemDataError);
}

TEST(AggregatedItem, VideoResolutionTable)
{
    struct Case { json stream; const char *expected; };
    const Case cases[] = {
        {{{"Type", "Video"}, {"Width", 3840}, {"Height", 1600}}, "4K"},
        {{{"Type", "Video"}, {"Width", 1920}, {"Height", 800}}, "1080p"},
        {{{"Type", "Video"}, {"Width", 1920}, {"Height", 1080}, {"IsInterlaced", true}}, "1080i"},
        {{{"Type", "Video"}, {"Width", 7680}, {"Height", 4320}}, "8K"},
        {{{"Type", "Video"}, {"Width", 720}, {"Height", 576}}, "480p"},
        {{{"Type", "Video"}, {"Width", 560}, {"Height", 320}}, "SD"},
        {{{"Type", "Video"}, {"Width", 1920}}, nullptr},
    };
    for (const auto &c : cases) {
        auto r = item({{"MediaStreams", json::array({c.stream})}}).videoResolution();
        if (c.expected)
            EXPECT_EQ(r.value_or(QString()), QLatin1String(c.expected)) << c.stream.dump();
        else
            EXPECT_FALSE(r) << c.stream.dump();
    }
}

TEST(AggregatedItem, AudioFacts)
{
    auto withChannels = [](int n) { return item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Channels", n}}})}}); };
    EXPECT_EQ(*withChannels(6).channelLayout(), QStringLiteral("5.1"));
    EXPECT_EQ(*withChannels(3).channelLayout(), QStringLiteral("3ch"));
    EXPECT_FALSE(item(json::object()).channelLayout());
    auto two = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}},
                                                   {{"Type", "Audio"}, {"Codec", "flac"}, {"IsDefault", true}}})}});
    EXPECT_EQ(*two.audioCodec(), QStringLiteral("flac"));
    EXPECT_TRUE(two.isLosslessAudio());
    auto none = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}}, {{"Type", "Audio"}, {"Codec", "flac"}}})}});
    EXPECT_EQ(*none.audioCodec(), QStringLiteral("aac"));
    EXPECT_FALSE(item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "pcm_s16le"}}})}}).isLosslessAudio());
    auto bitrate = item({{"MediaSources", json::array({{{"Bitrate", 0}}, {{"Bitrate", 320000}}})}});
    EXPECT_EQ(*bitrate.audioBitRate(), 320000);
}

TEST(AggregatedItem, AudiobookRules)
{
    const json chapters = json::array({{{"Name", "c"}}});
    auto audio = [&](long long ticks) {
        return item({{"MediaType", "Audio"}, {"Type", "Audio"}, {"Chapters", chapters}, {"RunTimeTicks", ticks}});
    };
    EXPECT_FALSE(audio(18000000000LL).isAudiobook());
    EXPECT_TRUE(audio(18000000001LL).isAudiobook());
    EXPECT_FALSE(item({{"Type", "Book"}, {"MediaType", "Book"}, {"CollectionType", "books"}}).isAudiobook());
    EXPECT_TRUE(item({{"Type", "Folder"}, {"CollectionType", "audiobooks"}}).isAudiobook());
    EXPECT_TRUE(item({{"Type", "AudioBook"}}).isAudiobook());
}

TEST(AggregatedItem, ComicDetection)
{
    EXPECT_TRUE(item({{"MediaSources", json::array({{{"Path", "/x/issue.CBZ"}}})}}).isComic());
    EXPECT_TRUE(item({{"Path", "/x/issue.cbz?a=1"}}).isComic());
    EXPECT_FALSE(item({{"MediaSources", json::array({{{"Path", "/x/issue.cbz?a=1"}}})}}).isComic());
    EXPECT_FALSE(item({{"Name", "issue."}}).isComic());
    EXPECT_TRUE(item({{"Container", "CBR"}}).isComic());
    EXPECT_FALSE(item({{"Type", "Comic"}, {"MediaType", "Audio"}}).isAudiobook());
}

TEST(AggregatedItem, ProviderIdsAndSubtitles)
{
    EXPECT_EQ(*item({{"ProviderIds", {{"TMDB", 603}}}}).tmdbId(), QStringLiteral("603"));
    EXPECT_EQ(*item({{"ProviderIds", {{"Tmdb", "1"}, {"tmdb", "2"}}}}).tmdbId(), QStringLiteral("1"));
    auto film = item({{"Type", "Movie"}, {"ProductionYear", 2019},
                      {"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1920}, {"Height", 1080}}})}});
    EXPECT_EQ(*film.subtitle(), QStringLiteral("2019  \u2022 1080p"));
    EXPECT_EQ(*item({{"Type", "MusicAlbum"}, {"AlbumArtist", "Artist"}, {"ProductionYear", 1999}}).subtitle(),
              QStringLiteral("Artist (1999)"));
    EXPECT_FALSE(item({{"Type", "MusicAlbum"}}).subtitle());
    EXPECT_EQ(*item({{"Type", "Audio"}, {"AlbumArtists", json::array({{{"Name", " A "}}})}}).subtitle(), QStringLiteral("A"));
}

TEST(AggregatedItem, HdrTypeAndSourceWidth)
{
    auto two = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRange", "SDR"}},
                                                   {{"Type", "Video"}, {"VideoRangeType", "DOVI"}}})}});
    EXPECT_EQ(*two.hdrType(), QStringLiteral("DOVI"));
    auto range = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRangeType", "SDR"}, {"VideoRange", "HDR"}}})}});
    EXPECT_EQ(*range.hdrType(), QStringLiteral("HDR"));
    auto nested = item({{"MediaSources", json::array({{{"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1280}}})}}})}});
    EXPECT_EQ(*nested.sourceVideoWidth(), 1280);
}

TEST(AggregatedItem, OfflineAndCacheForms)
{
    auto off = AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), R"({"Name":"N"})");
    EXPECT_EQ(off.name(), QStringLiteral("N"));
    EXPECT_THROW(AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "[1]"), ItemDataError);
    EXPECT_THROW(AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "nope"), ItemDataError);
    auto round = AggregatedItem::fromJson(off.toJson());
    EXPECT_TRUE(round.isSameItem(off));
    EXPECT_EQ(round.rawData(), off.rawData());
    auto patched = off.withUserData({{"Played", true}});
    EXPECT_TRUE(patched.isPlayed());
    EXPECT_FALSE(off.isPlayed());
}
