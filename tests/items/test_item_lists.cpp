/*
 * Builds small JSON item maps, turns them into records and compares the typed lists those records
 * give with lists written out by hand. Most tests are table-driven: a data slot fills rows of
 * input JSON and expected result, and the slot of the same name runs once for each row. The rest
 * check single fields, how streams sit inside sources, how a record and its copies share a list,
 * and size. The rules that recur are that an entry which is not an object is dropped, an object
 * stays even when its fields are unusable, and a list of the wrong JSON type reads as empty.
 */
#include "data/models/aggregated_item.h"
#include "data/models/item_records.h"
#include "data/requests/seerr_title_records.h"
#include "data/models/shared_models.h"

#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Test columns travel through Qt's meta-type system, so the list types used as columns are
// declared to it. The macro specialises a Qt template, which is why these lines stand at global
// scope and spell out the namespace.
Q_DECLARE_METATYPE(tarvo::ItemPersonList)
Q_DECLARE_METATYPE(tarvo::ItemLinkList)
Q_DECLARE_METATYPE(tarvo::ItemChapterList)
Q_DECLARE_METATYPE(tarvo::SeerrTitleEntryList)
Q_DECLARE_METATYPE(tarvo::RemoteTrailerLinkList)

namespace {

// Stands for a key the item map does not have.
const json kAbsent = "<absent>";

// An item map with value under key.
json itemWith(const char *key, const json &value)
{
    // Braces whose elements are pairs starting with a text become a JSON object, so this is a map
    // with two keys.
    json raw = {{"Id", "i1"}, {"Name", "Item"}};
    // A value of null is still stored, so a row can tell a key that is present but null from one
    // that is not there. Only kAbsent leaves the key out.
    if (value != kAbsent)
        raw[key] = value;
    return raw;
}

} // namespace

// The typed lists of an item map: each server kind's shape, and what a list
// or entry that is missing, null or of another JSON type gives.
class ItemListsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not
    // a test itself: it is called first to fill the rows for the slot it is named after, so the
    // two names must stay in step.
    void people_data();
    void people();
    void studios_data();
    void studios();
    void chapters_data();
    void chapters();
    void streamsOfBothKinds();
    void streamFieldsOfOtherTypes();
    void sourcesCarryTheirStreams();
    void pickStreamOrder_data();
    void pickStreamOrder();
    void seerrTitles_data();
    void seerrTitles();
    void remoteTrailers_data();
    void remoteTrailers();
    void listsAreReadOnceAndShared();
    void hugeListsKeepEveryEntry();
};

void ItemListsTest::people_data()
{
    QTest::addColumn<json>("list");
    QTest::addColumn<ItemPersonList>("expected");

    // Expected entries are in the order id, name, role, type, image tag, profile path, which is
    // not the order of the JSON keys; {} stands for an empty text. The outer json::array is
    // explicit because nlohmann::json guesses between list and object when it sees bare braces.
    QTest::newRow("jellyfin") << json::array({{{"Name", "Ann"},
                                               {"Id", "a1b2"},
                                               {"Role", "Eve"},
                                               {"Type", "Actor"},
                                               {"PrimaryImageTag", "tag1"}},
                                              {{"Name", "Bo"}, {"Id", "c3"}, {"Type", "Director"}}})
                              << ItemPersonList{{"a1b2", "Ann", "Eve", "Actor", "tag1", {}},
                                                {"c3", "Bo", {}, "Director", {}, {}}};
    // Emby sends ids of people as numeric texts, sometimes as numbers.
    QTest::newRow("emby") << json::array({{{"Name", "Ann"}, {"Id", "4021"}, {"Role", "Eve"}, {"Type", "Actor"}},
                                          {{"Name", "Bo"}, {"Id", 77}, {"Type", "GuestStar"}}})
                          << ItemPersonList{{"4021", "Ann", "Eve", "Actor", {}, {}}, {"77", "Bo", {}, "GuestStar", {}, {}}};
    // The integer id 12 becomes the text "12", and the picture arrives as a path in the last field
    // while the image tag stays empty.
    QTest::newRow("request service cast") << json::array({{{"Name", "Cy"}, {"Id", 12}, {"ProfilePath", "/p.jpg"}}})
                                          << ItemPersonList{{"12", "Cy", {}, {}, {}, "/p.jpg"}};
    QTest::newRow("absent") << kAbsent << ItemPersonList{};
    QTest::newRow("null") << json(nullptr) << ItemPersonList{};
    QTest::newRow("an object, not a list") << json{{"Name", "Ann"}} << ItemPersonList{};
    QTest::newRow("a text, not a list") << json("Ann") << ItemPersonList{};
    // Five entries go in and one comes out. The last has just a name, which is enough to keep it:
    // no field is required.
    QTest::newRow("entries that are not objects are dropped")
        << json::array({"Ann", nullptr, 3, json::array(), {{"Name", "Bo"}}})
        << ItemPersonList{{{}, "Bo", {}, {}, {}, {}}};
    // Text fields accept a number and give its digits, so Type 5 reads as "5". Null, true, a list
    // and an object give an empty text instead. The person is still listed although four of the
    // five fields were unusable.
    QTest::newRow("fields null or of another type")
        << json::array({{{"Name", nullptr}, {"Id", true}, {"Role", json::array({"x"})}, {"Type", 5},
                         {"PrimaryImageTag", json::object()}}})
        << ItemPersonList{{{}, {}, {}, "5", {}, {}}};
}

void ItemListsTest::people()
{
    // QFETCH looks a column up by the variable's name and checks its type, so both must match the
    // addColumn call in the data slot.
    QFETCH(json, list);
    QFETCH(ItemPersonList, expected);
    const AggregatedItem record = item(itemWith("People", list));
    QCOMPARE(record.people(), expected);
}

void ItemListsTest::studios_data()
{
    QTest::addColumn<json>("list");
    QTest::addColumn<ItemLinkList>("expected");
    QTest::newRow("jellyfin") << json::array({{{"Name", "North"}, {"Id", "9f0e"}}}) << ItemLinkList{{"9f0e", "North"}};
    // Emby's studios are pairs with a numeric id.
    QTest::newRow("emby") << json::array({{{"Name", "North"}, {"Id", 1234567}}, {{"Name", "South"}}})
                          << ItemLinkList{{"1234567", "North"}, {{}, "South"}};
    QTest::newRow("absent") << kAbsent << ItemLinkList{};
    QTest::newRow("null") << json(nullptr) << ItemLinkList{};
    // Bare names are not turned into links with an empty id; the entries are dropped like others
    // that are not objects.
    QTest::newRow("list of names") << json::array({"North", "South"}) << ItemLinkList{};
    // An id is not cut to a whole number: 2.5 becomes "2.5".
    QTest::newRow("real id") << json::array({{{"Name", "N"}, {"Id", 2.5}}}) << ItemLinkList{{"2.5", "N"}};
}

void ItemListsTest::studios()
{
    QFETCH(json, list);
    QFETCH(ItemLinkList, expected);
    // The same rows run against two keys, so studios and album artists have to follow the same
    // reading rules. A change to one reader alone shows up here.
    QCOMPARE(item(itemWith("Studios", list)).studios(), expected);
    QCOMPARE(item(itemWith("AlbumArtists", list)).albumArtists(), expected);
}

void ItemListsTest::chapters_data()
{
    QTest::addColumn<json>("list");
    QTest::addColumn<ItemChapterList>("expected");
    // 6000000000 does not fit in 32 bits, so this row fails if a start position is ever narrowed
    // to an int.
    QTest::newRow("jellyfin") << json::array({{{"Name", "Opening"}, {"StartPositionTicks", 0}, {"ImageTag", "t0"}},
                                              {{"Name", "Middle"}, {"StartPositionTicks", 6000000000LL}}})
                              << ItemChapterList{{"Opening", 0, "t0"}, {"Middle", 6000000000LL, {}}};
    // MarkerType and ChapterIndex have no counterpart in the expected entry: a marker reads as an
    // ordinary chapter with name and start.
    QTest::newRow("emby markers") << json::array({{{"StartPositionTicks", 150000000},
                                                   {"Name", "Intro"},
                                                   {"MarkerType", "IntroStart"},
                                                   {"ChapterIndex", 0}}})
                                  << ItemChapterList{{"Intro", 150000000, {}}};
    // A start position has no "unknown" state. Missing, null and "soon" all give 0, while the real
    // 2.9e7 gives 29000000 and the digits in "40000000" are read as a number. None of these costs
    // the chapter its place in the list.
    QTest::newRow("start missing, null, real or text")
        << json::array({{{"Name", "a"}}, {{"StartPositionTicks", nullptr}}, {{"StartPositionTicks", 2.9e7}},
                        {{"StartPositionTicks", "40000000"}}, {{"StartPositionTicks", "soon"}}})
        << ItemChapterList{{"a", 0, {}}, {{}, 0, {}}, {{}, 29000000, {}}, {{}, 40000000, {}}, {{}, 0, {}}};
    QTest::newRow("absent") << kAbsent << ItemChapterList{};
    QTest::newRow("an object") << json{{"Name", "x"}} << ItemChapterList{};
}

void ItemListsTest::chapters()
{
    QFETCH(json, list);
    QFETCH(ItemChapterList, expected);
    QCOMPARE(item(itemWith("Chapters", list)).chapters(), expected);
}

void ItemListsTest::streamsOfBothKinds()
{
    // A film as each server kind lists its streams: Emby sends "Level" and
    // "Index" as numbers too, and adds keys of its own.
    for (const bool emby : {false, true}) {
        json video = {{"Type", "Video"}, {"Index", 0}, {"Codec", "hevc"}, {"Profile", "Main 10"}, {"Level", 150},
                      {"Width", 3840}, {"Height", 2160}, {"RealFrameRate", 23.976}, {"BitRate", 42000000},
                      {"VideoRange", "HDR"}, {"VideoRangeType", "HDR10"}, {"IsDefault", true}};
        json audio = {{"Type", "Audio"}, {"Index", 1}, {"Codec", "eac3"}, {"Language", "eng"},
                      {"DisplayTitle", "English - Dolby Digital+ - 5.1 - Default"}, {"Channels", 6},
                      {"SampleRate", 48000}, {"IsDefault", true}};
        json subtitle = {{"Type", "Subtitle"}, {"Index", 2}, {"Codec", "srt"}, {"Language", "fre"},
                         {"IsExternal", true}, {"IsForced", false}, {"DeliveryMethod", "External"}};
        // Of these extra keys only ExtendedVideoType is checked below. The others are there to
        // show that additional keys do not disturb the known fields.
        if (emby) {
            video["ExtendedVideoType"] = "Hdr10";
            video["StreamStartTimeTicks"] = 0;
            audio["ChannelLayout"] = "5.1";
            subtitle["Path"] = "/media/film.fr.srt";
        }
        // The list is copied because the record is a temporary. mediaStreams() hands out a
        // reference, and that must not be used after the record is gone.
        const MediaStreamList streams =
            item({{"MediaStreams", json::array({video, audio, subtitle, {{"Type", "EmbeddedImage"}}})}}).mediaStreams();
        // QCOMPARE returns from the test on failure, so checking the size first keeps the indexing
        // below in range. The count of 4 also shows that a stream of a type other than video,
        // audio or subtitle is kept.
        QCOMPARE(streams.size(), std::size_t(4));
        const MediaStream &v = streams[0];
        QVERIFY(v.isVideo());
        QCOMPARE(v.index, std::optional<int>(0));
        // Level is a text field, so the number 150 arrives as "150".
        QCOMPARE(v.level, QStringLiteral("150"));
        QCOMPARE(v.width, std::optional<std::int64_t>(3840));
        QCOMPARE(v.realFrameRate, std::optional<double>(23.976));
        QCOMPARE(v.videoRangeType, QStringLiteral("HDR10"));
        // QCOMPARE treats a null and an empty QString as equal, so the case without the key only
        // asks for an empty text.
        QCOMPARE(v.extendedVideoType, emby ? QStringLiteral("Hdr10") : QString());
        const MediaStream &a = streams[1];
        // The audio map has no IsExternal key; a missing flag reads as false.
        QVERIFY(a.isAudio() && a.isDefault && !a.isExternal);
        QCOMPARE(a.channels, std::optional<std::int64_t>(6));
        QCOMPARE(a.sampleRate, std::optional<double>(48000));
        QCOMPARE(a.displayTitle, QStringLiteral("English - Dolby Digital+ - 5.1 - Default"));
        const MediaStream &s = streams[2];
        QVERIFY(s.isSubtitle() && s.isExternal && !s.isForced && s.deliveredExternally());
        QCOMPARE(s.language, QStringLiteral("fre"));
        QCOMPARE(streams[3].type, QStringLiteral("EmbeddedImage"));
    }
}

void ItemListsTest::streamFieldsOfOtherTypes()
{
    // Two objects hold fields of unexpected types, and the two entries after them are not objects,
    // which is why two streams are expected. Unlike a chapter's start, a stream's numbers are
    // optional: "3" gives index 3 and "44100" gives a rate of 44100, but "six" leaves channels
    // without a value rather than at 0.
    const MediaStreamList streams = item({{"MediaStreams", json::array({
        {{"Type", "Audio"}, {"Index", "3"}, {"IsDefault", "true"}, {"IsExternal", 1}, {"Channels", "six"},
         {"Language", nullptr}, {"Codec", json::array({"aac"})}, {"SampleRate", "44100"}},
        {{"Type", nullptr}, {"Index", 1e12}, {"DeliveryMethod", " external "}},
        "junk",
        nullptr,
    })}}).mediaStreams();
    QCOMPARE(streams.size(), std::size_t(2));
    // Lenient numbers (digits in a text count), only JSON true counts as true.
    QCOMPARE(streams[0].index, std::optional<int>(3));
    QVERIFY(!streams[0].isDefault);
    QVERIFY(!streams[0].isExternal);
    QVERIFY(!streams[0].channels);
    QCOMPARE(streams[0].language, QString());
    QCOMPARE(streams[0].codec, QString());
    QCOMPARE(streams[0].sampleRate, std::optional<double>(44100));
    // An index beyond int range is no index; a delivery method names the file's own delivery.
    QCOMPARE(streams[1].type, QString());
    QVERIFY(!streams[1].index);
    // The method was sent as " external ", so the comparison must ignore both surrounding spaces
    // and letter case.
    QVERIFY(streams[1].deliveredExternally());

    // An empty object is tried too, since it also has no entries but is not a list. The dumped
    // JSON in the message tells which value failed.
    for (const json &list : {json(nullptr), json("x"), json::object(), json(3)})
        QVERIFY2(item({{"MediaStreams", list}}).mediaStreams().empty(), list.dump().c_str());
}

void ItemListsTest::sourcesCarryTheirStreams()
{
    // The entry rules apply at both levels: 7 is dropped from the sources, and "junk" is dropped
    // from the first source's streams. The second source has a numeric id and null streams, yet it
    // stays, with an empty stream list. The size 1234567890123 needs a 64-bit field.
    const json raw = {{"MediaSources",
                       json::array({{{"Id", "src1"},
                                     {"Name", "Film 4K"},
                                     {"Path", "/m/film.mkv"},
                                     {"Container", "mkv"},
                                     {"Protocol", "File"},
                                     {"Bitrate", 42000000},
                                     {"Size", 1234567890123LL},
                                     {"MediaStreams", json::array({{{"Type", "Video"}, {"Index", 0}}, "junk"})}},
                                    {{"Id", 88}, {"MediaStreams", nullptr}},
                                    7})}};
    const MediaSourceList sources = item(raw).mediaSources();
    QCOMPARE(sources.size(), std::size_t(2));
    QCOMPARE(sources[0].id, QStringLiteral("src1"));
    QCOMPARE(sources[0].container, QStringLiteral("mkv"));
    QCOMPARE(sources[0].bitrate, std::optional<std::int64_t>(42000000));
    QCOMPARE(sources[0].size, std::optional<std::int64_t>(1234567890123LL));
    QCOMPARE(sources[0].streams.size(), std::size_t(1));
    QVERIFY(sources[0].streams[0].isVideo());
    QCOMPARE(sources[1].id, QStringLiteral("88"));
    QVERIFY(sources[1].streams.empty());
}

void ItemListsTest::pickStreamOrder_data()
{
    QTest::addColumn<json>("streams");
    QTest::addColumn<int>("wanted"); // -1: none asked for
    QTest::addColumn<int>("picked"); // the picked stream's index, -1 none
    // Only a2 is marked as default, so rows with it tell the default from the first entry, and
    // rows without it reach the last fallback.
    const json a1 = {{"Type", "Audio"}, {"Index", 1}};
    const json a2 = {{"Type", "Audio"}, {"Index", 2}, {"IsDefault", true}};
    const json a3 = {{"Type", "Audio"}, {"Index", 3}};
    const json v0 = {{"Type", "Video"}, {"Index", 0}};
    QTest::newRow("the index asked for") << json::array({v0, a1, a2, a3}) << 3 << 3;
    QTest::newRow("else the default") << json::array({v0, a1, a2, a3}) << -1 << 2;
    QTest::newRow("an index not listed: the default") << json::array({a1, a2}) << 9 << 2;
    // Index 0 exists but belongs to the video stream. The search looks at audio streams only,
    // finds no 0 and no default, and so takes the first audio stream, index 1.
    QTest::newRow("another type's index is not taken") << json::array({v0, a1}) << 0 << 1;
    // "First" means first in the list, not lowest index: a3 stands before a1, so 3 is picked.
    QTest::newRow("no default: the first") << json::array({v0, a3, a1}) << -1 << 3;
    QTest::newRow("none of the type") << json::array({v0}) << -1 << -1;
}

void ItemListsTest::pickStreamOrder()
{
    QFETCH(json, streams);
    QFETCH(int, wanted);
    QFETCH(int, picked);
    const AggregatedItem record = item({{"MediaStreams", streams}});
    // Zero is a real stream index, so only negative values are turned into "none asked for". The
    // result is a pointer, so the record is held in a named local that lives until the check is
    // done.
    const MediaStream *s = pickStream(record.mediaStreams(), QLatin1String("Audio"),
                                      wanted >= 0 ? std::optional<int>(wanted) : std::nullopt);
    // A null pointer gives -1. A stream picked without an index would give -2, so it cannot pass
    // for "nothing picked".
    QCOMPARE(s ? s->index.value_or(-2) : -1, picked);
}

void ItemListsTest::seerrTitles_data()
{
    QTest::addColumn<json>("list");
    QTest::addColumn<SeerrTitleEntryList>("expected");
    // Expected entries are in the order id, title, media type, poster path, backdrop path. The
    // movie carries its title under "title" and the series under "name"; both end up in the same
    // field.
    QTest::newRow("movie and series") << json::array({{{"id", 603}, {"title", "Film"}, {"mediaType", "movie"},
                                                        {"posterPath", "/f.jpg"}},
                                                       {{"id", 1399}, {"name", "Show"}, {"mediaType", "tv"},
                                                        {"backdropPath", "/b.jpg"}}})
                                      << SeerrTitleEntryList{{"603", "Film", "movie", "/f.jpg", {}},
                                                             {"1399", "Show", "tv", {}, "/b.jpg"}};
    QTest::newRow("empty title falls back to the name")
        << json::array({{{"id", 7}, {"title", ""}, {"name", "N"}}}) << SeerrTitleEntryList{{"7", "N", {}, {}, {}}};
    // With a null title and no name there is nothing to fall back to, so the title is empty and
    // the entry remains.
    QTest::newRow("null fields") << json::array({{{"id", 8}, {"title", nullptr}, {"mediaType", nullptr}}})
                                 << SeerrTitleEntryList{{"8", {}, {}, {}, {}}};
    QTest::newRow("empty") << json::array() << SeerrTitleEntryList{};
}

void ItemListsTest::seerrTitles()
{
    QFETCH(json, list);
    QFETCH(SeerrTitleEntryList, expected);
    // The list goes straight under "results" and not through itemWith, so kAbsent has no special
    // meaning in these rows: it would arrive as an ordinary text.
    QCOMPARE(itemrecords::seerrTitles(SeerrDiscoverPage::fromJson(json{{"results", list}}).results), expected);
}

// Addresses are stricter than the text fields of people: the number 7 is not turned into "7" but
// gives an empty address.
void ItemListsTest::remoteTrailers_data()
{
    QTest::addColumn<json>("list");
    QTest::addColumn<RemoteTrailerLinkList>("expected");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("links") << json::array({{{"Url", "https://a/t.mp4"}, {"Name", "A"}}, {{"Url", "https://b/t.mp4"}}})
                           << RemoteTrailerLinkList{{"https://a/t.mp4"}, {"https://b/t.mp4"}}
                           << QStringList{"https://a/t.mp4", "https://b/t.mp4"};
    // An entry without a text address stays an entry; only the address list skips it.
    QTest::newRow("entry without address") << json::array({{{"Name", "A"}}, {{"Url", 7}}, {{"Url", "https://b"}}})
                                           << RemoteTrailerLinkList{{}, {}, {"https://b"}} << QStringList{"https://b"};
    QTest::newRow("absent") << kAbsent << RemoteTrailerLinkList{} << QStringList{};
    QTest::newRow("not a list") << json("https://a") << RemoteTrailerLinkList{} << QStringList{};
    // A bare address is not an object, so it yields neither a trailer entry nor an address in the
    // url list.
    QTest::newRow("addresses alone") << json::array({"https://a"}) << RemoteTrailerLinkList{} << QStringList{};
}

void ItemListsTest::remoteTrailers()
{
    QFETCH(json, list);
    QFETCH(RemoteTrailerLinkList, expected);
    QFETCH(QStringList, urls);
    const AggregatedItem record = item(itemWith("RemoteTrailers", list));
    QCOMPARE(record.remoteTrailers(), expected);
    QCOMPARE(record.remoteTrailerUrls(), urls);
    // The slide item reads the same map by its own route, and must give the same entries as the
    // record, including those without an address.
    QCOMPARE(MediaBarSlideItem::fromItemData(itemWith("RemoteTrailers", list)).remoteTrailers, expected);
}

void ItemListsTest::listsAreReadOnceAndShared()
{
    const AggregatedItem record = item({{"People", json::array({{{"Name", "A"}}})},
                                        {"MediaStreams", json::array({{{"Type", "Audio"}}})}});
    // The copy is made before any list has been read. The address checks below therefore show that
    // record and copy share even a list that is first read later, not just one that was ready when
    // copied.
    const AggregatedItem copy = record; // NOLINT: the copy is the point
    // Equal addresses, not equal contents, are the point: a second call must return the stored
    // list and not build a new one.
    QCOMPARE(&record.people(), &record.people());
    QCOMPARE(&copy.people(), &record.people());
    QCOMPARE(&copy.mediaStreams(), &record.mediaStreams());
    // A changed record reads its own map.
    const AggregatedItem changed = record.withRawData({{"People", json::array({{{"Name", "B"}}})}});
    // By now record has read its own people, so a stored list carried over into the changed record
    // would show up here as "A". The line after it checks the other direction: the original keeps
    // its list.
    QCOMPARE(changed.people().front().name, QStringLiteral("B"));
    QCOMPARE(record.people().front().name, QStringLiteral("A"));
}

void ItemListsTest::hugeListsKeepEveryEntry()
{
    // Large enough to expose a cap on the number of entries or a counter too narrow for 100000.
    constexpr int count = 100'000;
    json people = json::array();
    for (int i = 0; i < count; ++i)
        people.push_back({{"Name", "P" + std::to_string(i)}, {"Id", i}, {"Type", "Actor"}});
    // The big array is moved in to avoid a copy, so people must not be used after this line.
    const AggregatedItem record = item({{"People", std::move(people)}});
    const ItemPersonList &list = record.people();
    // The count comes before back(), which needs a list that is not empty. The last entry, id
    // "99999" and name "P99999", then shows that the end of the list was read properly and in
    // order.
    QCOMPARE(int(list.size()), count);
    QCOMPARE(list.back().id, QString::number(count - 1));
    QCOMPARE(list.back().name, QStringLiteral("P%1").arg(count - 1));
}

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc is included below, after
// the class it refers to and under this file's base name.
TARVO_TEST_GUILESS_MAIN(ItemListsTest)
#include "test_item_lists.moc"
