#include "data/models/aggregated_item.h"
#include "data/models/server_item_records.h"

#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {
}

class AggregatedItemTest : public QObject {
    Q_OBJECT

private slots:
    void missingUserDataReadsDefaults();
    void runTimeTicksTolerant();
    void idsAndNames();
    void wrongTypeRaisesOnlyItsOwnGetters();
    void videoResolutionTable_data();
    void videoResolutionTable();
    void audioFacts();
    void audiobookRules();
    void comicDetection();
    void providerIdsAndSubtitles();
    void hdrTypeAndSourceWidth();
    void offlineAndCacheForms();
    void patchedCopiesReadTheirOwnMap();
    void recordsOfServerLists_data();
    void recordsOfServerLists();
};

void AggregatedItemTest::missingUserDataReadsDefaults()
{
    auto i = item({{"Name", "X"}});
    QVERIFY(!i.isPlayed());
    QVERIFY(!i.isFavorite());
    QVERIFY(!i.playbackPosition());
    QVERIFY(!i.playedPercentage());
}

void AggregatedItemTest::runTimeTicksTolerant()
{
    for (const json &v : {json(36000000000LL), json(36000000000.0), json("36000000000")}) {
        auto i = item({{"RunTimeTicks", v}});
        QVERIFY2(i.runTimeTicks(), v.dump().c_str());
        TARVO_COMPARE_EQ(*i.runTimeTicks(), 36000000000LL);
        TARVO_COMPARE_EQ(i.runtime()->count(), 3600LL * 1000 * 1000);
    }
    QVERIFY(!(item({{"RunTimeTicks", "abc"}}).runTimeTicks()));
}

void AggregatedItemTest::idsAndNames()
{
    TARVO_COMPARE_EQ(*item({{"SeriesId", 123}}).seriesId(), QStringLiteral("123"));
    auto noName = item({{"Type", "Movie"}});
    TARVO_COMPARE_EQ(noName.name(), QString());
    TARVO_COMPARE_EQ(noName.displayTitle(), QString());
    auto ep = item({{"Type", "Episode"}, {"SeriesName", "Show"}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    TARVO_COMPARE_EQ(ep.displayTitle(), QStringLiteral("Show - S1:E5 - Pilot"));
    TARVO_COMPARE_EQ(*ep.subtitle(), QStringLiteral("S1:E5 - Show"));
    // Names are shown as they are, a "%2" in them too.
    auto percent = item({{"Type", "Episode"}, {"SeriesName", "100%1 %2"}, {"ParentIndexNumber", 3}, {"IndexNumber", 4},
                         {"Name", "%3 off"}});
    TARVO_COMPARE_EQ(percent.displayTitle(), QStringLiteral("100%1 %2 - S3:E4 - %3 off"));
    auto epNoSeries = item({{"Type", "Episode"}, {"SeriesName", ""}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    TARVO_COMPARE_EQ(epNoSeries.displayTitle(), QStringLiteral("Pilot"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, item({{"Name", 5}}).name());
    QVERIFY_THROWS_EXCEPTION(ItemDataError, item({{"UserData", "x"}}).isPlayed());
}

// Values read once when the record is made: one of the wrong JSON type still
// raises on every read, and leaves the others as they are.
void AggregatedItemTest::wrongTypeRaisesOnlyItsOwnGetters()
{
    auto odd = item({{"Name", 5},
                     {"Type", "Movie"},
                     {"UserData", {{"Played", "yes"}, {"IsFavorite", true}, {"PlaybackPositionTicks", 70}}},
                     {"ImageTags", {{"Primary", 7}}},
                     {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", 3}, {"Channels", 2}}})}});
    for (int read = 0; read < 2; ++read) {
        QVERIFY_THROWS_EXCEPTION(ItemDataError, odd.name());
        QVERIFY_THROWS_EXCEPTION(ItemDataError, odd.isPlayed());
        QVERIFY_THROWS_EXCEPTION(ItemDataError, odd.primaryImageTag());
        QVERIFY_THROWS_EXCEPTION(ItemDataError, odd.audioCodec());
    }
    TARVO_COMPARE_EQ(odd.type().value_or(QString()), QStringLiteral("Movie"));
    QVERIFY(odd.isFavorite());
    TARVO_COMPARE_EQ(odd.playbackPositionTicks().value_or(0), 70);
    TARVO_COMPARE_EQ(odd.audioChannels().value_or(0), 2);
    QVERIFY(!odd.runTimeTicks());
}

void AggregatedItemTest::videoResolutionTable_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("expected"); // null: no resolution
    QTest::newRow("4K") << QByteArray(R"({"Type":"Video","Width":3840,"Height":1600})") << "4K";
    QTest::newRow("1080p wide") << QByteArray(R"({"Type":"Video","Width":1920,"Height":800})") << "1080p";
    QTest::newRow("1080i") << QByteArray(R"({"Type":"Video","Width":1920,"Height":1080,"IsInterlaced":true})")
                           << "1080i";
    QTest::newRow("8K") << QByteArray(R"({"Type":"Video","Width":7680,"Height":4320})") << "8K";
    QTest::newRow("PAL") << QByteArray(R"({"Type":"Video","Width":720,"Height":576})") << "480p";
    QTest::newRow("SD") << QByteArray(R"({"Type":"Video","Width":560,"Height":320})") << "SD";
    QTest::newRow("no height") << QByteArray(R"({"Type":"Video","Width":1920})") << QString();
}

void AggregatedItemTest::videoResolutionTable()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, expected);
    const auto r = item({{"MediaStreams", json::array({json::parse(stream.toStdString())})}}).videoResolution();
    if (expected.isNull())
        QVERIFY(!r);
    else
        QCOMPARE(r.value_or(QString()), expected);
}

void AggregatedItemTest::audioFacts()
{
    auto withChannels = [](int n) { return item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Channels", n}}})}}); };
    TARVO_COMPARE_EQ(*withChannels(6).channelLayout(), QStringLiteral("5.1"));
    TARVO_COMPARE_EQ(*withChannels(3).channelLayout(), QStringLiteral("3ch"));
    QVERIFY(!(item(json::object()).channelLayout()));
    auto two = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}},
                                                   {{"Type", "Audio"}, {"Codec", "flac"}, {"IsDefault", true}}})}});
    TARVO_COMPARE_EQ(*two.audioCodec(), QStringLiteral("flac"));
    QVERIFY(two.isLosslessAudio());
    auto none = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}}, {{"Type", "Audio"}, {"Codec", "flac"}}})}});
    TARVO_COMPARE_EQ(*none.audioCodec(), QStringLiteral("aac"));
    QVERIFY(!(item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "pcm_s16le"}}})}}).isLosslessAudio()));
    auto bitrate = item({{"MediaSources", json::array({{{"Bitrate", 0}}, {{"Bitrate", 320000}}})}});
    TARVO_COMPARE_EQ(*bitrate.audioBitRate(), 320000);
}

void AggregatedItemTest::audiobookRules()
{
    const json chapters = json::array({{{"Name", "c"}}});
    auto audio = [&](long long ticks) {
        return item({{"MediaType", "Audio"}, {"Type", "Audio"}, {"Chapters", chapters}, {"RunTimeTicks", ticks}});
    };
    QVERIFY(!(audio(18000000000LL).isAudiobook()));
    QVERIFY(audio(18000000001LL).isAudiobook());
    QVERIFY(!(item({{"Type", "Book"}, {"MediaType", "Book"}, {"CollectionType", "books"}}).isAudiobook()));
    QVERIFY(item({{"Type", "Folder"}, {"CollectionType", "audiobooks"}}).isAudiobook());
    QVERIFY(item({{"Type", "AudioBook"}}).isAudiobook());
}

void AggregatedItemTest::comicDetection()
{
    QVERIFY(item({{"MediaSources", json::array({{{"Path", "/x/issue.CBZ"}}})}}).isComic());
    QVERIFY(item({{"Path", "/x/issue.cbz?a=1"}}).isComic());
    QVERIFY(!(item({{"MediaSources", json::array({{{"Path", "/x/issue.cbz?a=1"}}})}}).isComic()));
    QVERIFY(!(item({{"Name", "issue."}}).isComic()));
    QVERIFY(item({{"Container", "CBR"}}).isComic());
    QVERIFY(!(item({{"Type", "Comic"}, {"MediaType", "Audio"}}).isAudiobook()));
}

void AggregatedItemTest::providerIdsAndSubtitles()
{
    TARVO_COMPARE_EQ(*item({{"ProviderIds", {{"TMDB", 603}}}}).tmdbId(), QStringLiteral("603"));
    TARVO_COMPARE_EQ(*item({{"ProviderIds", {{"Tmdb", "1"}, {"tmdb", "2"}}}}).tmdbId(), QStringLiteral("1"));
    auto film = item({{"Type", "Movie"}, {"ProductionYear", 2019},
                      {"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1920}, {"Height", 1080}}})}});
    TARVO_COMPARE_EQ(*film.subtitle(), QStringLiteral("2019  \u2022 1080p"));
    TARVO_COMPARE_EQ(*item({{"Type", "MusicAlbum"}, {"AlbumArtist", "Artist"}, {"ProductionYear", 1999}}).subtitle(), QStringLiteral("Artist (1999)"));
    QVERIFY(!(item({{"Type", "MusicAlbum"}}).subtitle()));
    TARVO_COMPARE_EQ(*item({{"Type", "Audio"}, {"AlbumArtists", json::array({{{"Name", " A "}}})}}).subtitle(), QStringLiteral("A"));
}

void AggregatedItemTest::hdrTypeAndSourceWidth()
{
    auto two = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRange", "SDR"}},
                                                   {{"Type", "Video"}, {"VideoRangeType", "DOVI"}}})}});
    TARVO_COMPARE_EQ(*two.hdrType(), QStringLiteral("DOVI"));
    auto range = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRangeType", "SDR"}, {"VideoRange", "HDR"}}})}});
    TARVO_COMPARE_EQ(*range.hdrType(), QStringLiteral("HDR"));
    auto nested = item({{"MediaSources", json::array({{{"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1280}}})}}})}});
    TARVO_COMPARE_EQ(*nested.sourceVideoWidth(), 1280);
}

void AggregatedItemTest::offlineAndCacheForms()
{
    auto off = AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), R"({"Name":"N"})");
    TARVO_COMPARE_EQ(off.name(), QStringLiteral("N"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "[1]"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "nope"));
    auto round = AggregatedItem::fromJson(off.toJson());
    QVERIFY(round.isSameItem(off));
    TARVO_COMPARE_EQ(round.rawData(), off.rawData());
    auto patched = off.withUserData({{"Played", true}});
    QVERIFY(patched.isPlayed());
    QVERIFY(!off.isPlayed());
}

// A record reads the map it holds, after the record it was patched from and
// the copies it was made from are gone (the sanitizers see a stale read).
void AggregatedItemTest::patchedCopiesReadTheirOwnMap()
{
    std::optional<AggregatedItem> patched;
    {
        auto episode = AggregatedItem::fromServer(
            QStringLiteral("s"),
            {{"Id", "e1"}, {"Type", "Episode"}, {"Name", "Pilot"}, {"SeriesName", "Show"}, {"ParentIndexNumber", 1},
             {"IndexNumber", 2}, {"OfficialRating", "TV-14"}, {"UserData", {{"Played", false}}},
             {"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRangeType", "HDR10"}}})}});
        const AggregatedItem copy = episode;
        patched = copy.withUserData({{"Played", true}, {"PlayedPercentage", 40.0}});
        QVERIFY(!episode.isPlayed());
        QVERIFY(!episode.playedPercentage());
    }
    QVERIFY(patched->isPlayed());
    TARVO_COMPARE_EQ(patched->playedPercentage(), std::optional<double>(40.0));
    TARVO_COMPARE_EQ(patched->displayTitle(), QStringLiteral("Show - S1:E2 - Pilot"));
    TARVO_COMPARE_EQ(patched->officialRating(), std::optional<QString>(QStringLiteral("TV-14")));
    TARVO_COMPARE_EQ(patched->hdrType(), std::optional<QString>(QStringLiteral("HDR10")));
    TARVO_COMPARE_EQ(QString::fromUtf8(patched->rawType().data(), qsizetype(patched->rawType().size())),
                     QStringLiteral("Episode"));
    // A key outside the most read ones is read from the map.
    TARVO_COMPARE_EQ(patched->seasonId(), std::optional<QString>());
}

void AggregatedItemTest::recordsOfServerLists_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("short, made here") << 5;
    QTest::newRow("long, made in blocks with pool threads") << 1300;
}

// Every object entry the filter keeps becomes the record fromServer makes of
// it, in the answer's order, whichever thread made it.
void AggregatedItemTest::recordsOfServerLists()
{
    QFETCH(int, count);
    json items = json::array();
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 3) {
            items.push_back(i); // not an item map
            continue;
        }
        const std::string id = "item-" + std::to_string(i);
        json entry = {{"Id", id}, {"Name", "N" + std::to_string(i)}, {"UserData", {{"Played", i % 2 == 0}}}};
        if (i % 5 == 1)
            entry["Hidden"] = true;
        else
            expected << QString::fromStdString(id);
        items.push_back(std::move(entry));
    }
    const json original = items;
    const ServerItemFilter shown = [](const json &entry) { return !entry.contains("Hidden"); };
    const AggregatedItemList records = serverItemRecords(QStringLiteral("s"), items, shown);
    TARVO_COMPARE_EQ(ids(records), expected);
    for (const AggregatedItem &record : records) {
        const int i = record.id().mid(5).toInt();
        const AggregatedItem reference = serverItem(original[std::size_t(i)]);
        TARVO_COMPARE_EQ(record.rawData(), reference.rawData());
        TARVO_COMPARE_EQ(record.serverId(), QStringLiteral("s"));
        TARVO_COMPARE_EQ(record.name(), reference.name());
        TARVO_COMPARE_EQ(record.isPlayed(), i % 2 == 0);
    }
}

TARVO_TEST_GUILESS_MAIN(AggregatedItemTest)
#include "test_aggregated_item.moc"
