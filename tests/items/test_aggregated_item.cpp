/*
 * Builds item records from JSON maps in the forms a server may send and checks what their getters
 * return, or that they raise ItemDataError. Records come from a parsed tree, from offline or
 * cached text, or from a shared parsed document that is read member by member until the whole map
 * is asked for. The last form is held against the tree form, which serves as the reference. The
 * card tables turn a record's reads into one line of text, so a row shows missing, empty and
 * raising values side by side. The list tests add order, filtering and threads.
 */
#include "data/catalogue/overview_text.h"
#include "data/models/aggregated_item.h"
#include "data/models/server_item_records.h"

#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

#include <server_core/answer_document.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Getters' reads, one "name=value" each in the order added; "!" where the
// getter raised.
class GetterReads {
public:
    // Runs one read and appends its result. Only ItemDataError becomes "!"; another exception
    // passes through and fails the test, so a crash of a different kind can't pass for an expected
    // refusal.
    template <typename Read>
    void operator()(const char *name, Read read)
    {
        QString value;
        try {
            value = read();
        } catch (const ItemDataError &) {
            value = QStringLiteral("!");
        }
        m_out << QString::fromLatin1(name) + u'=' + value;
    }
    QString joined() const { return m_out.join(u' '); }

private:
    // Kept in the order of the calls, which is also the order the expected texts are written in.
    QStringList m_out;
};

// The quotes keep an empty text apart from an absent one: primary="" is a tag that is there but
// empty, primary=- is no tag.
QString quotedText(const std::optional<QString> &v) { return v ? u'"' + *v + u'"' : QStringLiteral("-"); }

// What a card and a list read of a record, in a fixed order.
QString cardReads(const AggregatedItem &i)
{
    // The expected texts of the card table are compared with this line as a whole, so adding,
    // renaming or moving a read here means changing each row there.
    GetterReads add;
    // Doubles come out with QString::number's six significant digits, so 1.7976931348623157e308
    // prints as 1.79769e+308; integers print in full.
    const auto number = [](const auto &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    // rawType() is passed on as data and length, and is empty both without a type and with one
    // that isn't text. type() tells these apart: it prints "-" for the first and "!" for the
    // second.
    add("raw", [&] { return QString::fromUtf8(i.rawType().data(), qsizetype(i.rawType().size())); });
    add("type", [&] { return quotedText(i.type()); });
    add("name", [&] { return quotedText(i.name()); });
    add("title", [&] { return quotedText(i.displayTitle()); });
    add("subtitle", [&] { return quotedText(i.subtitle()); });
    add("series", [&] { return quotedText(i.seriesName()); });
    add("season", [&] { return number(i.parentIndexNumber()); });
    add("episode", [&] { return number(i.indexNumber()); });
    add("year", [&] { return number(i.productionYear()); });
    add("rating", [&] { return quotedText(i.officialRating()); });
    add("community", [&] { return number(i.communityRating()); });
    add("ticks", [&] { return number(i.runTimeTicks()); });
    add("played", [&] { return QString::number(i.isPlayed()); });
    add("favorite", [&] { return QString::number(i.isFavorite()); });
    add("position", [&] { return number(i.playbackPositionTicks()); });
    add("percent", [&] { return number(i.playedPercentage()); });
    add("unplayed", [&] { return number(i.unplayedItemCount()); });
    add("watch", [&] {
        // Four digits in a fixed order: can resume, unwatched, watched, partially watched. So 1001
        // is an item stopped midway and 0100 one not yet started. If the state can't be read from
        // the user data, the whole group prints as "!".
        const WatchState w = watchStateOf(i);
        return QStringLiteral("%1%2%3%4").arg(int(w.canResume)).arg(int(w.isUnwatched)).arg(int(w.isWatched)).arg(int(w.isPartiallyWatched));
    });
    add("primary", [&] { return quotedText(i.primaryImageTag()); });
    // Joined without quotes, so an item with no backdrops prints nothing after the equals sign.
    add("backdrops", [&] { return i.backdropImageTags().join(u','); });
    add("vcodec", [&] { return quotedText(i.videoCodec()); });
    add("resolution", [&] { return quotedText(i.videoResolution()); });
    add("hdr", [&] { return quotedText(i.hdrType()); });
    add("acodec", [&] { return quotedText(i.audioCodec()); });
    add("channels", [&] { return number(i.audioChannels()); });
    add("layout", [&] { return quotedText(i.channelLayout()); });
    return add.joined();
}

// What other screens read of a record, each getter reading members outside
// the ones kept when the record is made.
QString otherReads(const AggregatedItem &i)
{
    // There is no expected text for these reads; the line is compared between a record of a kept
    // document and one made from a tree of the same text.
    GetterReads add;
    add("overview", [&] { return quotedText(i.overview()); });
    add("genres", [&] { return i.genres().join(u','); });
    add("premiere", [&] { return quotedText(i.premiereDate() ? std::optional<QString>(i.premiereDate()->toString(Qt::ISODate)) : std::nullopt); });
    add("folder", [&] { return QString::number(i.isFolder()); });
    add("path", [&] { return i.path(); });
    add("extra", [&] { return quotedText(i.extraType()); });
    add("seriesId", [&] { return quotedText(i.seriesId()); });
    add("artists", [&] { return i.artists().join(u','); });
    add("logo", [&] { return quotedText(i.logoImageTag()); });
    add("tmdb", [&] { return quotedText(i.tmdbId()); });
    // Studios and sources are compared by number alone here; their contents are covered where the
    // test compares the whole maps.
    add("studios", [&] { return QString::number(i.studios().size()); });
    add("sources", [&] { return QString::number(i.mediaSources().size()); });
    add("trailers", [&] { return i.remoteTrailerUrls().join(u','); });
    return add.joined();
}

// The record of an object text kept as a parsed document, as a long list's
// records are made.
std::optional<AggregatedItem> keptItem(const QByteArray &raw)
{
    // The parser may hand back a document or a tree. A true result means it failed, and a missing
    // document means the text wasn't kept as one; both give no record, so the caller can't test
    // the tree form by mistake.
    std::shared_ptr<const AnswerDocument> document;
    json tree;
    if (parseAnswerDocument(raw.constData(), raw.constData() + raw.size(), document, tree) || !document)
        return std::nullopt;
    // The record is given the shared pointer along with the root, since the local pointer ends
    // with this function while the record goes on reading the document.
    return AggregatedItem::fromServer(QStringLiteral("s"), document, document->root());
}

} // namespace

// Qt Test runs the private slots in this order and pairs a test with the slot of the same name
// plus "_data" for its rows.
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
    void cardReadsOfVariedItems_data();
    void cardReadsOfVariedItems();
    void keptRecordsBuildTheirMapsOnceOnAnyThread();
};

void AggregatedItemTest::missingUserDataReadsDefaults()
{
    // Without user data the flags read false, while position and percentage are absent rather than
    // 0.
    auto i = item({{"Name", "X"}});
    QVERIFY(!i.isPlayed());
    QVERIFY(!i.isFavorite());
    QVERIFY(!i.playbackPosition());
    QVERIFY(!i.playedPercentage());
}

void AggregatedItemTest::runTimeTicksTolerant()
{
    // The same number as an integer, as a floating value and as text must read alike.
    for (const json &v : {json(36000000000LL), json(36000000000.0), json("36000000000")}) {
        auto i = item({{"RunTimeTicks", v}});
        QVERIFY2(i.runTimeTicks(), v.dump().c_str());
        TARVO_COMPARE_EQ(*i.runTimeTicks(), 36000000000LL);
        // The runtime counts a tenth of the ticks: 36000000000 ticks give 3600000000 microseconds,
        // one hour.
        TARVO_COMPARE_EQ(i.runtime()->count(), 3600LL * 1000 * 1000);
    }
    // Text that isn't a number reads as no run time and doesn't raise, unlike a name of the wrong
    // type.
    QVERIFY(!(item({{"RunTimeTicks", "abc"}}).runTimeTicks()));
}

void AggregatedItemTest::idsAndNames()
{
    // An id sent as a number is turned into text, where a numeric Name raises further down.
    TARVO_COMPARE_EQ(*item({{"SeriesId", 123}}).seriesId(), QStringLiteral("123"));
    auto noName = item({{"Type", "Movie"}});
    // A missing name is an empty text and not an absent value, so callers can show it without a
    // check.
    TARVO_COMPARE_EQ(noName.name(), QString());
    TARVO_COMPARE_EQ(noName.displayTitle(), QString());
    auto ep = item({{"Type", "Episode"}, {"SeriesName", "Show"}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    // The two lines order their parts differently: the title puts the series first and ends with
    // the episode's name, the subtitle starts with the numbers and leaves the name out.
    TARVO_COMPARE_EQ(ep.displayTitle(), QStringLiteral("Show - S1:E5 - Pilot"));
    TARVO_COMPARE_EQ(*ep.subtitle(), QStringLiteral("S1:E5 - Show"));
    // Names are shown as they are, a "%2" in them too.
    auto percent = item({{"Type", "Episode"}, {"SeriesName", "100%1 %2"}, {"ParentIndexNumber", 3}, {"IndexNumber", 4},
                         {"Name", "%3 off"}});
    // Filling a pattern with one QString::arg call after another would replace the "%2" that came
    // in with the series name by a later value; this text shows that it isn't touched.
    TARVO_COMPARE_EQ(percent.displayTitle(), QStringLiteral("100%1 %2 - S3:E4 - %3 off"));
    auto epNoSeries = item({{"Type", "Episode"}, {"SeriesName", ""}, {"ParentIndexNumber", 1}, {"IndexNumber", 5}, {"Name", "Pilot"}});
    // An empty series name counts as none, and the season and episode numbers go from the title
    // with it.
    TARVO_COMPARE_EQ(epNoSeries.displayTitle(), QStringLiteral("Pilot"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, item({{"Name", 5}}).name());
    // A user data entry that isn't a map raises, while one that is missing gives the defaults.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, item({{"UserData", "x"}}).isPlayed());
}

// Values read once when the record is made: one of the wrong JSON type still
// raises on every read, and leaves the others as they are.
void AggregatedItemTest::wrongTypeRaisesOnlyItsOwnGetters()
{
    // Each wrong value has a good neighbour in the same object: Played beside IsFavorite, Codec
    // beside Channels. Refusing the whole object for one bad member would break the reads at the
    // end.
    auto odd = item({{"Name", 5},
                     {"Type", "Movie"},
                     {"UserData", {{"Played", "yes"}, {"IsFavorite", true}, {"PlaybackPositionTicks", 70}}},
                     {"ImageTags", {{"Primary", 7}}},
                     {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", 3}, {"Channels", 2}}})}});
    // The second round catches a getter that raises once and then hands out a default.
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
    // A value that isn't in the map is absent; it doesn't raise because others in the record are
    // odd.
    QVERIFY(!odd.runTimeTicks());
}

void AggregatedItemTest::videoResolutionTable_data()
{
    // The stream is kept as JSON text, so a row reads the way a server would send it; the test
    // wraps it in a list of one.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("expected"); // null: no resolution
    // Wide films have fewer lines than the name suggests, so the width is enough: 3840 by 1600 is
    // 4K and 1920 by 800 is 1080p.
    QTest::newRow("4K") << QByteArray(R"({"Type":"Video","Width":3840,"Height":1600})") << "4K";
    QTest::newRow("1080p wide") << QByteArray(R"({"Type":"Video","Width":1920,"Height":800})") << "1080p";
    QTest::newRow("1080i") << QByteArray(R"({"Type":"Video","Width":1920,"Height":1080,"IsInterlaced":true})")
                           << "1080i";
    QTest::newRow("8K") << QByteArray(R"({"Type":"Video","Width":7680,"Height":4320})") << "8K";
    // 720 by 576 has no name of its own in this table and falls into 480p.
    QTest::newRow("PAL") << QByteArray(R"({"Type":"Video","Width":720,"Height":576})") << "480p";
    QTest::newRow("SD") << QByteArray(R"({"Type":"Video","Width":560,"Height":320})") << "SD";
    // With one of the two sizes missing there is no resolution, even though 1920 wide alone would
    // suggest 1080p.
    QTest::newRow("no height") << QByteArray(R"({"Type":"Video","Width":1920})") << QString();
}

void AggregatedItemTest::videoResolutionTable()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, expected);
    const auto r = item({{"MediaStreams", json::array({json::parse(stream.toStdString())})}}).videoResolution();
    // A null QString marks the row that expects no value, which is a different outcome from an
    // empty text.
    if (expected.isNull())
        QVERIFY(!r);
    else
        QCOMPARE(r.value_or(QString()), expected);
}

void AggregatedItemTest::audioFacts()
{
    auto withChannels = [](int n) { return item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Channels", n}}})}}); };
    TARVO_COMPARE_EQ(*withChannels(6).channelLayout(), QStringLiteral("5.1"));
    // A channel count without a usual name falls back to the number: 6 gives "5.1", but 3 gives
    // "3ch".
    TARVO_COMPARE_EQ(*withChannels(3).channelLayout(), QStringLiteral("3ch"));
    QVERIFY(!(item(json::object()).channelLayout()));
    // The stream marked as default is used although another comes first, and the lossless check
    // follows the same choice: flac, not aac.
    auto two = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}},
                                                   {{"Type", "Audio"}, {"Codec", "flac"}, {"IsDefault", true}}})}});
    TARVO_COMPARE_EQ(*two.audioCodec(), QStringLiteral("flac"));
    QVERIFY(two.isLosslessAudio());
    auto none = item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}}, {{"Type", "Audio"}, {"Codec", "flac"}}})}});
    // With no default marked, the first audio stream counts.
    TARVO_COMPARE_EQ(*none.audioCodec(), QStringLiteral("aac"));
    QVERIFY(!(item({{"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "pcm_s16le"}}})}}).isLosslessAudio()));
    // A bit rate of 0 is taken as unknown and passed over, so the second source supplies the
    // value.
    auto bitrate = item({{"MediaSources", json::array({{{"Bitrate", 0}}, {{"Bitrate", 320000}}})}});
    TARVO_COMPARE_EQ(*bitrate.audioBitRate(), 320000);
}

void AggregatedItemTest::audiobookRules()
{
    const json chapters = json::array({{{"Name", "c"}}});
    // Audio with chapters whose length alone varies, to find the limit between a song and a book.
    auto audio = [&](long long ticks) {
        return item({{"MediaType", "Audio"}, {"Type", "Audio"}, {"Chapters", chapters}, {"RunTimeTicks", ticks}});
    };
    // 18000000000 ticks are 1800 seconds, half an hour. Exactly that length is not yet an
    // audiobook; one tick more is.
    QVERIFY(!(audio(18000000000LL).isAudiobook()));
    QVERIFY(audio(18000000001LL).isAudiobook());
    QVERIFY(!(item({{"Type", "Book"}, {"MediaType", "Book"}, {"CollectionType", "books"}}).isAudiobook()));
    // The collection type or the item's type is enough by itself, with no chapters or run time,
    // but a Book from a "books" collection isn't one.
    QVERIFY(item({{"Type", "Folder"}, {"CollectionType", "audiobooks"}}).isAudiobook());
    QVERIFY(item({{"Type", "AudioBook"}}).isAudiobook());
}

void AggregatedItemTest::comicDetection()
{
    // The file ending is compared without regard to case.
    QVERIFY(item({{"MediaSources", json::array({{{"Path", "/x/issue.CBZ"}}})}}).isComic());
    QVERIFY(item({{"Path", "/x/issue.cbz?a=1"}}).isComic());
    // What follows a "?" is ignored in the item's own path, as the line above shows, but not in
    // the path of a media source.
    QVERIFY(!(item({{"MediaSources", json::array({{{"Path", "/x/issue.cbz?a=1"}}})}}).isComic()));
    // A name ending in a dot has an empty ending, which must not match.
    QVERIFY(!(item({{"Name", "issue."}}).isComic()));
    QVERIFY(item({{"Container", "CBR"}}).isComic());
    QVERIFY(!(item({{"Type", "Comic"}, {"MediaType", "Audio"}}).isAudiobook()));
}

void AggregatedItemTest::providerIdsAndSubtitles()
{
    TARVO_COMPARE_EQ(*item({{"ProviderIds", {{"TMDB", 603}}}}).tmdbId(), QStringLiteral("603"));
    // The key is found in any of these spellings. If two are present, "Tmdb" is taken before
    // "tmdb"; the JSON map sorts its keys with capitals first, so the order they were written in
    // plays no part.
    TARVO_COMPARE_EQ(*item({{"ProviderIds", {{"Tmdb", "1"}, {"tmdb", "2"}}}}).tmdbId(), QStringLiteral("1"));
    auto film = item({{"Type", "Movie"}, {"ProductionYear", 2019},
                      {"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1920}, {"Height", 1080}}})}});
    // The year is followed by two spaces before the bullet; the expected text keeps them on
    // purpose.
    TARVO_COMPARE_EQ(*film.subtitle(), QStringLiteral("2019  \u2022 1080p"));
    TARVO_COMPARE_EQ(*item({{"Type", "MusicAlbum"}, {"AlbumArtist", "Artist"}, {"ProductionYear", 1999}}).subtitle(), QStringLiteral("Artist (1999)"));
    // With neither artist nor year the album has no subtitle at all, rather than an empty one or
    // bare brackets.
    QVERIFY(!(item({{"Type", "MusicAlbum"}}).subtitle()));
    // Without other artist fields the first album artist is used, with the spaces around the name
    // removed.
    TARVO_COMPARE_EQ(*item({{"Type", "Audio"}, {"AlbumArtists", json::array({{{"Name", " A "}}})}}).subtitle(), QStringLiteral("A"));
}

void AggregatedItemTest::hdrTypeAndSourceWidth()
{
    // The first video stream is plain SDR, so the search goes on to the next one instead of
    // stopping there.
    auto two = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRange", "SDR"}},
                                                   {{"Type", "Video"}, {"VideoRangeType", "DOVI"}}})}});
    TARVO_COMPARE_EQ(*two.hdrType(), QStringLiteral("DOVI"));
    // An SDR range type doesn't settle the matter: the range beside it still says HDR and is used.
    auto range = item({{"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRangeType", "SDR"}, {"VideoRange", "HDR"}}})}});
    TARVO_COMPARE_EQ(*range.hdrType(), QStringLiteral("HDR"));
    // The item has no streams of its own here, so the width comes from those inside its media
    // source.
    auto nested = item({{"MediaSources", json::array({{{"MediaStreams", json::array({{{"Type", "Video"}, {"Width", 1280}}})}}})}});
    TARVO_COMPARE_EQ(*nested.sourceVideoWidth(), 1280);
}

void AggregatedItemTest::offlineAndCacheForms()
{
    auto off = AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), R"({"Name":"N"})");
    TARVO_COMPARE_EQ(off.name(), QStringLiteral("N"));
    // Valid JSON that isn't an object and text that isn't JSON both raise while the record is
    // made, so a broken saved entry is found before a getter is called.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "[1]"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, AggregatedItem::fromOffline(QStringLiteral("i"), QStringLiteral("s"), "nope"));
    // The cache form must bring back both the identity and the whole map.
    auto round = AggregatedItem::fromJson(off.toJson());
    QVERIFY(round.isSameItem(off));
    TARVO_COMPARE_EQ(round.rawData(), off.rawData());
    // withUserData returns a new record and leaves its source alone, as the two checks below show.
    auto patched = off.withUserData({{"Played", true}});
    QVERIFY(patched.isPlayed());
    QVERIFY(!off.isPlayed());
}

// A record reads the map it holds, after the record it was patched from and
// the copies it was made from are gone (the sanitizers see a stale read).
void AggregatedItemTest::patchedCopiesReadTheirOwnMap()
{
    // Declared outside the block so that it outlives both the record and the copy it came from.
    std::optional<AggregatedItem> patched;
    {
        auto episode = AggregatedItem::fromServer(
            QStringLiteral("s"),
            {{"Id", "e1"}, {"Type", "Episode"}, {"Name", "Pilot"}, {"SeriesName", "Show"}, {"ParentIndexNumber", 1},
             {"IndexNumber", 2}, {"OfficialRating", "TV-14"}, {"UserData", {{"Played", false}}},
             {"MediaStreams", json::array({{{"Type", "Video"}, {"VideoRangeType", "HDR10"}}})}});
        const AggregatedItem copy = episode;
        // One key replaces a value in the old user data and the other adds a new one. The source
        // must show neither, which the next two checks cover before it goes away.
        patched = copy.withUserData({{"Played", true}, {"PlayedPercentage", 40.0}});
        QVERIFY(!episode.isPlayed());
        QVERIFY(!episode.playedPercentage());
    }
    // From here on the sources are gone, so values held since the record was made must belong to
    // the patched record itself.
    QVERIFY(patched->isPlayed());
    TARVO_COMPARE_EQ(patched->playedPercentage(), std::optional<double>(40.0));
    TARVO_COMPARE_EQ(patched->displayTitle(), QStringLiteral("Show - S1:E2 - Pilot"));
    TARVO_COMPARE_EQ(patched->officialRating(), std::optional<QString>(QStringLiteral("TV-14")));
    TARVO_COMPARE_EQ(patched->hdrType(), std::optional<QString>(QStringLiteral("HDR10")));
    // This getter hands out data and a length instead of a QString of its own, so it is the read
    // that would show a pointer left on the old map.
    TARVO_COMPARE_EQ(QString::fromUtf8(patched->rawType().data(), qsizetype(patched->rawType().size())),
                     QStringLiteral("Episode"));
    // A key outside the most read ones is read from the map.
    TARVO_COMPARE_EQ(patched->seasonId(), std::optional<QString>());
}

void AggregatedItemTest::recordsOfServerLists_data()
{
    // A short and a long list for each of the two ways to make records, so that both sizes go
    // through the same checks.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("kept");
    QTest::newRow("short, made here") << 5 << false;
    QTest::newRow("long, made in blocks with pool threads") << 1300 << false;
    QTest::newRow("short, from a kept document") << 5 << true;
    QTest::newRow("long, from a kept document in blocks") << 1300 << true;
}

// Every object entry the filter keeps becomes the record fromServer makes of
// it, in the answer's order, whichever thread made it.
void AggregatedItemTest::recordsOfServerLists()
{
    QFETCH(int, count);
    QFETCH(bool, kept);
    json items = json::array();
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        // With 5 entries, number 3 is a bare integer and number 1 is hidden, which leaves the
        // records 0, 2 and 4.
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
    // A copy for the comparison below, which then doesn't depend on what serverItemRecords does
    // with the list it is given.
    const json original = items;
    AggregatedItemList records;
    if (kept) {
        const std::string text = items.dump();
        std::shared_ptr<const AnswerDocument> document;
        json tree;
        QVERIFY(!parseAnswerDocument(text.data(), text.data() + text.size(), document, tree));
        QVERIFY(document);
        // This filter is given a finished record, the one for the tree is given the JSON entry.
        // Both look for the same key, so the two ways must keep the same entries.
        const ServerRecordFilter shown = [](const AggregatedItem &record) { return !record.raw("Hidden"); };
        records = serverItemRecords(QStringLiteral("s"), document, document->root(), shown);
    } else {
        const ServerItemFilter shown = [](const json &entry) { return !entry.contains("Hidden"); };
        records = serverItemRecords(QStringLiteral("s"), items, shown);
    }
    // Comparing the lists of ids checks number, choice and order at once; blocks put together in
    // the wrong order would fail here.
    TARVO_COMPARE_EQ(ids(records), expected);
    for (const AggregatedItem &record : records) {
        // Cuts "item-" off the id, so "item-12" gives 12. That is the entry's place in the
        // original list, since skipped entries keep their places there.
        const int i = record.id().mid(5).toInt();
        const AggregatedItem reference = serverItem(original[std::size_t(i)]);
        TARVO_COMPARE_EQ(record.rawData(), reference.rawData());
        TARVO_COMPARE_EQ(record.serverId(), QStringLiteral("s"));
        TARVO_COMPARE_EQ(record.name(), reference.name());
        TARVO_COMPARE_EQ(record.isPlayed(), i % 2 == 0);
    }
}

// The test functions below are defined after this line, which is fine because the class body has
// already declared them.
TARVO_TEST_GUILESS_MAIN(AggregatedItemTest)
#include "test_aggregated_item.moc"

// What cards and lists read of records of every kind, with values missing,
// of another JSON type or in another form: the values kept when a record is
// made read as the map does, and raise where it raises.
void AggregatedItemTest::cardReadsOfVariedItems_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");
    // The expected texts go through UTF-8 because some contain a bullet. Their raw strings use the
    // delimiter e since a text such as "Artist (1999)" holds a bracket followed by a quote, which
    // would end a plain raw string.
    const auto row = [](const char *name, const char *raw, const char *expected) {
        QTest::newRow(name) << QByteArray(raw) << QString::fromUtf8(expected);
    };
    // The base line for the other rows: name and title are empty texts, the flags are 0, the other
    // values are absent, and the item counts as unwatched.
    row("empty", R"({})",
        R"e(raw= type=- name="" title="" subtitle=- series=- season=- episode=- year=- rating=- community=- )e"
        R"e(ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- backdrops= )e"
        R"e(vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // Played with a position of 0 is watched and can't be resumed, hence 0010.
    row("film", R"({"Type":"Movie","Name":"Night Train","ProductionYear":2019,"OfficialRating":"R","CommunityRating":7.5,
        "RunTimeTicks":72000000000,"ImageTags":{"Primary":"p1","Logo":"l1"},"BackdropImageTags":["b1","b2"],
        "UserData":{"Played":true,"IsFavorite":true,"PlaybackPositionTicks":0,"PlayCount":1},
        "MediaStreams":[{"Type":"Video","Codec":"hevc","Width":3840,"Height":2160,"VideoRange":"HDR","VideoRangeType":"HDR10"},
                        {"Type":"Audio","Codec":"eac3","Channels":6,"IsDefault":true}]})",
        R"e(raw=Movie type="Movie" name="Night Train" title="Night Train" subtitle="2019  • 4K" series=- )e"
        R"e(season=- episode=- year=2019 rating="R" community=7.5 ticks=72000000000 played=1 favorite=1 )e"
        R"e(position=0 percent=- unplayed=- watch=0010 primary="p1" backdrops=b1,b2 vcodec="hevc" )e"
        R"e(resolution="4K" hdr="HDR10" acodec="eac3" channels=6 layout="5.1")e");
    // The spaces around the series name stay in the title but are removed in the subtitle. A
    // position without the played flag makes the item resumable and partially watched.
    row("episode", R"({"Type":"Episode","Name":"Pilot","SeriesName":" Show ","ParentIndexNumber":2,"IndexNumber":5,
        "UserData":{"PlaybackPositionTicks":36000000000,"PlayedPercentage":40.5,"Played":false},
        "MediaStreams":[{"Type":"Video","Codec":"h264","Width":1920,"Height":1080,"IsInterlaced":true}]})",
        R"e(raw=Episode type="Episode" name="Pilot" title=" Show  - S2:E5 - Pilot" subtitle="S2:E5 - Show" )e"
        R"e(series=" Show " season=2 episode=5 year=- rating=- community=- ticks=- played=0 favorite=0 )e"
        R"e(position=36000000000 percent=40.5 unplayed=- watch=1001 primary=- backdrops= vcodec="h264" )e"
        R"e(resolution="1080i" hdr=- acodec=- channels=- layout=-)e");
    // Text and floating forms of whole numbers are accepted, so "3" and 4.0 give S3:E4.
    row("episode numbers in other forms", R"({"Type":"Episode","Name":"N","SeriesName":"S","ParentIndexNumber":"3",
        "IndexNumber":4.0,"ProductionYear":"2001"})",
        R"e(raw=Episode type="Episode" name="N" title="S - S3:E4 - N" subtitle="S3:E4 - S" series="S" )e"
        R"e(season=3 episode=4 year=2001 rating=- community=- ticks=- played=0 favorite=0 position=- )e"
        R"e(percent=- unplayed=- watch=0100 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- )e"
        R"e(channels=- layout=-)e");
    // The subtitle falls back to the numbers alone, while the title without a series is just the
    // name.
    row("episode without series", R"({"Type":"Episode","Name":"N","ParentIndexNumber":1,"IndexNumber":2})",
        R"e(raw=Episode type="Episode" name="N" title="N" subtitle="S1:E2" series=- season=1 episode=2 )e"
        R"e(year=- rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- )e"
        R"e(watch=0100 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    row("episode without numbers", R"({"Type":"Episode","Name":"N","SeriesName":"S","ProductionYear":1999})",
        R"e(raw=Episode type="Episode" name="N" title="N" subtitle="S" series="S" season=- episode=- )e"
        R"e(year=1999 rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- )e"
        R"e(watch=0100 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // A series name of the wrong type raises in each read that needs it, title and subtitle
    // included, instead of being left out of them. The numbers still read.
    row("episode with a numeric series", R"({"Type":"Episode","Name":"N","SeriesName":7,"ParentIndexNumber":1,"IndexNumber":2})",
        R"e(raw=Episode type="Episode" name="N" title=! subtitle=! series=! season=1 episode=2 year=- )e"
        R"e(rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 )e"
        R"e(primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // A subtitle from the server replaces the built one but has no effect on the title.
    row("episode with a subtitle", R"({"Type":"Episode","Name":"N","Subtitle":"Own","SeriesName":"S","ParentIndexNumber":1,"IndexNumber":2})",
        R"e(raw=Episode type="Episode" name="N" title="S - S1:E2 - N" subtitle="Own" series="S" season=1 )e"
        R"e(episode=2 year=- rating=- community=- ticks=- played=0 favorite=0 position=- percent=- )e"
        R"e(unplayed=- watch=0100 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- )e"
        R"e(layout=-)e");
    // Nothing left of ten items means watched, even though no Played flag is there.
    row("series all seen", R"({"Type":"Series","Name":"S","RecursiveItemCount":10,"UserData":{"UnplayedItemCount":0}})",
        R"e(raw=Series type="Series" name="S" title="S" subtitle=- series=- season=- episode=- year=- )e"
        R"e(rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=0 watch=0010 )e"
        R"e(primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // 3 of 8 left is partially watched. The count came as text and is still read as a number.
    row("season part seen", R"({"Type":"Season","Name":"S1","ChildCount":8,"UserData":{"UnplayedItemCount":"3","Played":false}})",
        R"e(raw=Season type="Season" name="S1" title="S1" subtitle=- series=- season=- episode=- year=- )e"
        R"e(rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=3 watch=0001 )e"
        R"e(primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // As many unplayed as there are children, 4 of 4, counts as unwatched and not as partly seen.
    row("box set unseen", R"({"Type":"BoxSet","Name":"B","ChildCount":4,"UserData":{"UnplayedItemCount":4}})",
        R"e(raw=BoxSet type="BoxSet" name="B" title="B" subtitle=- series=- season=- episode=- year=- )e"
        R"e(rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=4 watch=0100 )e"
        R"e(primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // All reads that go through the user data raise, the watch state with them, while name and
    // type are untouched.
    row("user data a text", R"({"Type":"Movie","Name":"M","UserData":"x"})",
        R"e(raw=Movie type="Movie" name="M" title="M" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=! favorite=! position=! percent=! unplayed=! watch=! primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // Flags must be real booleans, so "yes" and 1 both raise. The position is accepted as text but
    // the percentage isn't, and a count of 2.7 is cut to 2.
    row("user data odd values", R"({"Type":"Movie","Name":"M","UserData":{"Played":"yes","IsFavorite":1,
        "PlaybackPositionTicks":"70000","PlayedPercentage":"12","UnplayedItemCount":2.7}})",
        R"e(raw=Movie type="Movie" name="M" title="M" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=! favorite=! position=70000 percent=! unplayed=2 watch=! primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // A null is treated like a missing entry and gives the defaults; it doesn't raise as a text
    // does.
    row("user data null", R"({"Type":"Movie","Name":"M","UserData":null})",
        R"e(raw=Movie type="Movie" name="M" title="M" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // A type with no subtitle rule of its own shown here still gets its year as the subtitle.
    row("other kind", R"({"Type":"LiveTvProgram","Name":"News","ProductionYear":2024})",
        R"e(raw=LiveTvProgram type="LiveTvProgram" name="News" title="News" subtitle="2024" series=- )e"
        R"e(season=- episode=- year=2024 rating=- community=- ticks=- played=0 favorite=0 position=- )e"
        R"e(percent=- unplayed=- watch=0100 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- )e"
        R"e(channels=- layout=-)e");
    row("kind a number", R"({"Type":5,"Name":"X"})",
        R"e(raw= type=! name="X" title="X" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // The type is handed out as it was written, with no change of case.
    row("kind in lower case", R"({"Type":"movie","Name":"X"})",
        R"e(raw=movie type="movie" name="X" title="X" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // The title of a film is its name, so the wrong type raises in both.
    row("name a number", R"({"Type":"Movie","Name":5,"OfficialRating":12})",
        R"e(raw=Movie type="Movie" name=! title=! subtitle=- series=- season=- episode=- year=- rating=! )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // Two streams are marked as default and the earlier one wins: dts with 8 channels, not flac.
    row("streams, default audio later", R"({"Type":"Movie","MediaStreams":[
        {"Type":"Audio","Codec":"aac","Channels":2},{"Type":"Subtitle","Codec":"srt"},
        {"Type":"Audio","Codec":"dts","Channels":8,"IsDefault":true},{"Type":"Audio","Codec":"flac","IsDefault":true}]})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec="dts" channels=8 layout="7.1")e");
    // The first audio stream stands in for a missing default; its absent channel count leaves the
    // layout absent too.
    row("streams, no default audio", R"({"MediaStreams":[{"Type":"Audio","Codec":"opus"},{"Type":"Audio","Codec":"mp3"}]})",
        R"e(raw= type=- name="" title="" subtitle=- series=- season=- episode=- year=- rating=- community=- )e"
        R"e(ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- backdrops= )e"
        R"e(vcodec=- resolution=- hdr=- acodec="opus" channels=- layout=-)e");
    // Codec and resolution come from the first video stream, but the range is taken from the
    // second, because the first has only SDR to offer.
    row("streams, the second video ranged", R"({"Type":"Movie","ProductionYear":2000,"MediaStreams":[
        {"Type":"Video","Codec":"prores","Width":1280,"Height":720,"VideoRange":"SDR","VideoRangeType":"SDR"},
        {"Type":"Video","Codec":"av1","Width":640,"Height":360,"VideoRangeType":"DOVI"}]})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle="2000  • 720p" series=- season=- episode=- )e"
        R"e(year=2000 rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- )e"
        R"e(watch=0100 primary=- backdrops= vcodec="prores" resolution="720p" hdr="DOVI" acodec=- channels=- )e"
        R"e(layout=-)e");
    // A null range type counts as missing, so the range itself is used. A width of 700 is still
    // 480p; the next row's 500 is SD.
    row("range type null, range set", R"({"MediaStreams":[{"Type":"Video","VideoRangeType":null,"VideoRange":"HLG","Width":700,"Height":300}]})",
        R"e(raw= type=- name="" title="" subtitle="480p" series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=- resolution="480p" hdr="HLG" acodec=- channels=- layout=-)e");
    // Here the range type is there but of the wrong type, which raises instead of falling back.
    // The sizes beside it are still read.
    row("range type a number", R"({"MediaStreams":[{"Type":"Video","VideoRangeType":5,"Width":500,"Height":300,"Codec":7}]})",
        R"e(raw= type=- name="" title="" subtitle="SD" series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- )e"
        R"e(backdrops= vcodec=! resolution="SD" hdr=! acodec=- channels=- layout=-)e");
    // An object in place of the list reads as no streams and doesn't raise.
    row("streams not a list", R"({"MediaStreams":{"Type":"Video","Codec":"h264"}})",
        R"e(raw= type=- name="" title="" subtitle=- series=- season=- episode=- year=- rating=- community=- )e"
        R"e(ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- backdrops= )e"
        R"e(vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // Entries that aren't objects, and one without a type, are passed over; the audio stream after
    // them is still found and its channel count is read from text.
    row("streams with odd entries", R"({"MediaStreams":[3,"x",{"Codec":"h264"},{"Type":"Audio","Codec":"ac3","Channels":"6"}]})",
        R"e(raw= type=- name="" title="" subtitle=- series=- season=- episode=- year=- rating=- community=- )e"
        R"e(ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- backdrops= )e"
        R"e(vcodec=- resolution=- hdr=- acodec="ac3" channels=6 layout="5.1")e");
    // The artist is trimmed before the year is added in brackets.
    row("album", R"({"Type":"MusicAlbum","Name":"A","AlbumArtist":" Artist ","ProductionYear":1999})",
        R"e(raw=MusicAlbum type="MusicAlbum" name="A" title="A" subtitle="Artist (1999)" series=- season=- )e"
        R"e(episode=- year=1999 rating=- community=- ticks=- played=0 favorite=0 position=- percent=- )e"
        R"e(unplayed=- watch=0110 primary=- backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- )e"
        R"e(layout=-)e");
    // The first of several artists becomes the subtitle, and one channel is named "Mono" instead
    // of being numbered.
    row("song", R"({"Type":"Audio","Name":"T","Artists":["One","Two"],"MediaStreams":[{"Type":"Audio","Codec":"alac","Channels":1}]})",
        R"e(raw=Audio type="Audio" name="T" title="T" subtitle="One" series=- season=- episode=- year=- )e"
        R"e(rating=- community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 )e"
        R"e(primary=- backdrops= vcodec=- resolution=- hdr=- acodec="alac" channels=1 layout="Mono")e");
    // An empty primary tag is kept as empty. In the backdrop list the null is dropped and the
    // number becomes text, leaving two entries.
    row("image tags odd", R"({"Type":"Movie","ImageTags":{"Primary":""},"BackdropImageTags":[null,"b",3]})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary="" )e"
        R"e(backdrops=b,3 vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // Texts a kept document could misread: escapes, repeated keys (the
    // later wins), numbers at the ends of their ranges, nested lists.
    row("escaped texts", R"({"Type":"Movie","Name":"Caf\u00e9 \"Noir\"\n\t\/","SeriesName":"\ud83c\udfac",
        "ImageTags":{"Primary":"p\\1"},"BackdropImageTags":["b\u0041c"],"Overview":"o\r\n","Genres":["A\/B"]})",
        "raw=Movie type=\"Movie\" name=\"Caf\xC3\xA9 \"Noir\"\n\t/\" title=\"Caf\xC3\xA9 \"Noir\"\n\t/\" subtitle=- "
        "series=\"\xF0\x9F\x8E\xAC\" season=- episode=- year=- rating=- community=- ticks=- played=0 favorite=0 position=- "
        "percent=- unplayed=- watch=0100 primary=\"p\\1\" backdrops=bAc vcodec=- resolution=- hdr=- acodec=- channels=- "
        "layout=-");
    // The rule holds at both depths: the second UserData counts, and within it the second
    // IsFavorite, so favorite prints 0. For Studios the later empty list counts, which the other
    // reads compare.
    row("repeated keys", R"({"Type":"Series","Type":"Movie","Name":"First","Name":"Second","UserData":{"Played":true},
        "UserData":{"Played":false,"IsFavorite":true,"IsFavorite":false},"ImageTags":{"Primary":"a","Primary":"b"},
        "Overview":"x","Overview":null,"Studios":[{"Name":"S"}],"Studios":[]})",
        R"e(raw=Movie type="Movie" name="Second" title="Second" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary="b" backdrops= )e"
        R"e(vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
    // The largest unsigned 64-bit number doesn't fit the signed ticks and reads as -1. 4.9e-324 is
    // cut to episode 0, and -0.0 to an unplayed count of 0. The largest signed position is still a
    // position, so the item can be resumed.
    row("numbers at their limits", R"({"Type":"Movie","RunTimeTicks":18446744073709551615,"ProductionYear":-9223372036854775808,
        "CommunityRating":1.7976931348623157e308,"IndexNumber":4.9e-324,"ParentIndexNumber":-1,
        "UserData":{"PlaybackPositionTicks":9223372036854775807,"PlayedPercentage":1e-300,"UnplayedItemCount":-0.0}})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle="-9223372036854775808" series=- season=-1 episode=0 )e"
        R"e(year=-9223372036854775808 rating=- community=1.79769e+308 ticks=-1 played=0 favorite=0 )e"
        R"e(position=9223372036854775807 percent=1e-300 unplayed=0 watch=1001 primary=- backdrops= vcodec=- )e"
        R"e(resolution=- hdr=- acodec=- channels=- layout=-)e");
    // A list inside the backdrop list is written out as its JSON text, ["x"] and []. A size or
    // channel count that is a list reads as absent, and a stream wrapped in another list is passed
    // over, so the codec is that of the second entry.
    row("nested lists", R"({"Type":"Movie","BackdropImageTags":[["x"],"y",[]],"Genres":[["G"],"H"],
        "MediaStreams":[[{"Type":"Video"}],{"Type":"Video","Codec":"h264","Width":[1920],"Height":1080},
        {"Type":"Audio","Codec":"aac","Channels":[2]}],"MediaSources":[[],{"Id":"m"}]})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle=- series=- season=- episode=- year=- rating=- community=- )e"
        R"e(ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=- backdrops=["x"],y,[] )e"
        R"e(vcodec="h264" resolution=- hdr=- acodec="aac" channels=- layout=-)e");
    // Image tags of the wrong kind raise, whereas media streams of the wrong kind read as none.
    row("image tags a list", R"({"Type":"Movie","ImageTags":["p"]})",
        R"e(raw=Movie type="Movie" name="" title="" subtitle=- series=- season=- episode=- year=- rating=- )e"
        R"e(community=- ticks=- played=0 favorite=0 position=- percent=- unplayed=- watch=0100 primary=! )e"
        R"e(backdrops= vcodec=- resolution=- hdr=- acodec=- channels=- layout=-)e");
}

void AggregatedItemTest::cardReadsOfVariedItems()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    const AggregatedItem record = serverItem(json::parse(raw.toStdString()));
    // Made from a fully parsed tree, this record is the reference for the copy and for the kept
    // form below.
    const QString reads = cardReads(record);
    QCOMPARE(reads, expected);
    // A copy and a second read give the same.
    const AggregatedItem copy = record;
    QCOMPARE(cardReads(copy), reads);
    // Made from the text kept as a parsed document, the record reads the
    // same: member by member, and again once its whole map is built.
    const std::optional<AggregatedItem> kept = keptItem(raw);
    // Stops the row here if the text wasn't kept as a document; the reads below use the record
    // without asking again.
    QVERIFY(kept);
    QCOMPARE(cardReads(*kept), reads);
    const QString others = otherReads(record);
    QCOMPARE(otherReads(*kept), others);
    // Asking for the raw map makes the kept record build it. The reads before this line therefore
    // go to the document's members and those after it may use the map, so the comparison must stay
    // between them.
    QCOMPARE(kept->rawData(), record.rawData());
    QCOMPARE(otherReads(*kept), others);
    QCOMPARE(cardReads(*kept), reads);
}

// Threads reading the records of a kept document at once see one map per
// record, built once, with the values the text holds; a record's copies share
// it, and so does the shared map handed out.
void AggregatedItemTest::keptRecordsBuildTheirMapsOnceOnAnyThread()
{
    json items = json::array();
    for (int i = 0; i < 600; ++i)
        items.push_back({{"Id", "i" + std::to_string(i)}, {"Name", "N" + std::to_string(i)}, {"Overview", "O" + std::to_string(i)},
                         {"Studios", {{{"Name", "S"}, {"Id", "s1"}}}}, {"UserData", {{"Played", i % 3 == 0}}}});
    const std::string text = items.dump();
    std::shared_ptr<const AnswerDocument> document;
    json tree;
    QVERIFY(!parseAnswerDocument(text.data(), text.data() + text.size(), document, tree));
    // No filter is given and each entry is an object, so record i belongs to items[i]; the checks
    // below rely on that.
    const AggregatedItemList records = serverItemRecords(QStringLiteral("s"), document, document->root());
    QCOMPARE(records.size(), items.size());
    document.reset(); // the records keep it

    constexpr int kThreads = 4;
    // One row of addresses per thread, at full size before the threads start. Each thread writes
    // to its own row and nothing is moved, so no lock is needed.
    std::vector<std::vector<const json *>> maps(kThreads, std::vector<const json *>(records.size()));
    // Threads count their mismatches here and the test compares the counts after the join, since a
    // failing QCOMPARE only returns from the function it stands in.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; what is
        // captured by reference lives until after the join.
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < records.size(); ++k) {
                // Each thread starts elsewhere in the list and reads in its own order.
                const std::size_t i = (k + std::size_t(t) * records.size() / kThreads) % records.size();
                const AggregatedItem &record = records[i];
                // For a given record, half of the threads ask for the map before the members and
                // half after: for record 10, threads 0 and 2 go first to the map, 1 and 3 to the
                // members. Both orders can then meet on one record.
                const bool wantsMapFirst = (i + std::size_t(t)) % 2 == 0;
                if (wantsMapFirst)
                    maps[std::size_t(t)][i] = &record.rawData();
                if (record.overview() != QStringLiteral("O%1").arg(i) || record.studios().size() != 1
                    || record.isPlayed() != (i % 3 == 0))
                    ++wrong[std::size_t(t)];
                if (!wantsMapFirst)
                    maps[std::size_t(t)][i] = &record.rawData();
            }
        });
    }
    // The results are read only after the joins, which make the threads' writes visible here.
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        QCOMPARE(wrong[std::size_t(t)], 0);
        // Compares addresses, not contents: two threads that each built a map of their own would
        // have equal maps at different places.
        QVERIFY(maps[std::size_t(t)] == maps[0]);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i].rawData(), items[i]);
        // The shared pointer must lead to the very map the threads saw; an equal copy would not
        // do.
        QCOMPARE(records[i].sharedRawData().get(), maps[0][i]);
        const AggregatedItem copy = records[i];
        QVERIFY(copy.sameRawData(records[i]));
        // The neighbour has a map of its own, so the check above can't pass for just any two
        // records. The remainder pairs the last record with the first.
        QVERIFY(!copy.sameRawData(records[(i + 1) % records.size()]));
    }
}
