// The home rows cache file and the spotlight entry: ages, shapes, what is
// never written, the write order, the file's mode; and the rating marks.
#include "data/services/rating_icon_provider.h"
#include "data/services/row_cache_stores.h"

#include "await_task.h"
#include "fakes/fake_clock.h"

#include <typed_preference_store/preference_store.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The fixed current time in milliseconds. The expected texts below spell it out as 1800000000000,
// or with 5 added, so they must change along with it.
constexpr qint64 kNow = 1'800'000'000'000;

// Keys in extra replace the three defaults when they have the same name.
AggregatedItem cachedItem(const QString &id, json extra = json::object())
{
    json raw = {{"Id", id.toStdString()}, {"Name", id.toStdString()}, {"Type", "Movie"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        raw[it.key()] = it.value();
    return AggregatedItem(id, QStringLiteral("http://srv"), raw);
}

// The total is 100 whatever the number of items, so a test can tell a stored total from one
// counted again.
HomeRow cacheRow(const QString &id, HomeRowType type, int items, bool audio = false)
{
    HomeRow row;
    row.id = id;
    row.title = QStringLiteral("Title ") + id;
    row.rowType = type;
    row.totalCount = 100;
    row.isAudio = audio;
    for (int i = 0; i < items; ++i)
        row.items.push_back(cachedItem(id + QString::number(i)));
    return row;
}

// A missing result and an empty list both come out as no ids. Where the difference matters, the
// test must check has_value() as well.
QStringList rowIds(const std::optional<std::vector<HomeRow>> &rows)
{
    QStringList out;
    if (rows)
        for (const auto &r : *rows)
            out << r.id;
    return out;
}

// The member order matters: the store is built from dir and clock, so both come before it. On
// destruction the store goes first and the directory, with the cache file, last.
struct CacheFile {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::fromMSecsSinceEpoch(kNow));
    HomeRowCacheStore store{dir.filePath(QStringLiteral("home_rows_cache.json")), clock};

    // Writes the file directly, so a test can set up content that the store itself would not
    // produce. The file is closed on return, which puts the text on disk before the store reads
    // it. A failed QVERIFY leaves only this helper, not the test that called it.
    void put(const QByteArray &text)
    {
        QFile file(store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // A missing file gives empty text, not a failure.
    QByteArray text() const
    {
        QFile file(store.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::optional<std::vector<HomeRow>> read(const QString &key = QStringLiteral("k")) { return awaitTask(store.read(key)); }
};

// Builds a cache file by hand. A null savedAt leaves the key out. The json type sorts its keys, so
// here rows come before savedAt, the reverse of what the store writes, and reading must not depend
// on that order.
QByteArray envelope(const json &savedAt, const json &rows, const char *key = "k")
{
    json doc = {{"key", key}, {"rows", rows}};
    if (!savedAt.is_null())
        doc["savedAt"] = savedAt;
    return QByteArray::fromStdString(doc.dump());
}

// Title, type, items and total are json values so that a row can carry the wrong kind. A null
// total is left out, but a null title is written as null.
json fileRow(const char *id, json title = "T", json type = "latestMedia", json items = json::array(), json total = nullptr)
{
    json row = {{"id", id}, {"title", title}, {"rowType", type}, {"items", items}};
    if (!total.is_null())
        row["totalCount"] = total;
    return row;
}

// A null serverId leaves the key out, which makes an item that reading must drop.
json fileItem(const char *id, json serverId = "http://srv")
{
    json item = {{"id", id}, {"rawData", {{"Id", id}, {"Name", id}}}};
    if (!serverId.is_null())
        item["serverId"] = serverId;
    return item;
}

// The spotlight entry lives in the preferences, not in a file of its own. The store is a pointer
// because it can be made only in the constructor body, after the preferences are loaded. Declared
// last, it is also destroyed before them.
struct Spotlight {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::fromMSecsSinceEpoch(kNow));
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    std::unique_ptr<SpotlightCacheStore> store;
    Spotlight()
    {
        preferences.initBlocking();
        store = std::make_unique<SpotlightCacheStore>(preferences, clock);
    }
    // People is there to be dropped when the item is stored. The keys are also listed in another
    // order than the stored one, so the text check in spotlightLimits() proves that the store sets
    // the order.
    std::vector<Json> items(int count, const QString &prefix = QStringLiteral("i"))
    {
        std::vector<Json> out;
        for (int i = 0; i < count; ++i)
            out.push_back(json{{"Id", (prefix + QString::number(i)).toStdString()},
                               {"Name", "n"},
                               {"Type", "Movie"},
                               {"People", json::array({"left out"})},
                               {"BackdropImageTags", json::array({"b"})},
                               {"ServerId", "s"}});
        return out;
    }
    std::optional<std::vector<Json>> read(const QString &key = QStringLiteral("k")) { return awaitTask(store->read(key)); }
};

} // namespace

// Every cache test makes its own CacheFile or Spotlight in a new temporary directory, once per
// data row, so no entry is carried over from one row to the next.
class TestRowCaches : public QObject {
    Q_OBJECT

private slots:
    void homeRowsAge_data()
    {
        // The time is given as text because two of the values do not fit a qint64, and one is not
        // a number at all.
        QTest::addColumn<QByteArray>("savedAt"); // JSON text, empty for none
        QTest::addColumn<bool>("used");
        // 72 x 3,600,000 = 259,200,000 ms. The limit itself still counts as fresh.
        QTest::newRow("exactly 72 h") << QByteArray::number(kNow - 259'200'000) << true;
        QTest::newRow("1 ms older") << QByteArray::number(kNow - 259'200'001) << false;
        // A time ahead of the clock is refused, even by 1 ms, as its age would be negative.
        QTest::newRow("in the future") << QByteArray::number(kNow + 1) << false;
        QTest::newRow("just now") << QByteArray::number(kNow) << true;
        // Without a usable time the entry is kept: a missing savedAt and one of the wrong type
        // both skip the age check instead of failing it.
        QTest::newRow("no savedAt") << QByteArray() << true;
        QTest::newRow("savedAt as text") << QByteArray("\"yesterday\"") << true;
        // The lowest 64-bit number. Subtracting it from the current time overflows, so the age
        // cannot simply be computed and compared.
        QTest::newRow("far before zero") << QByteArray("-9223372036854775808") << false;
        // The next two values parse as unsigned numbers. Forced into a signed one they would turn
        // negative, this one into the lowest value and the next into -1.
        QTest::newRow("past 63 bits") << QByteArray("9223372036854775808") << false;
        QTest::newRow("past 64 bits") << QByteArray("18446744073709551615") << false;
        QTest::newRow("before zero") << QByteArray("-1") << false;
    }
    void homeRowsAge()
    {
        QFETCH(QByteArray, savedAt);
        QFETCH(bool, used);
        CacheFile cache;
        // Empty text becomes a null json, which envelope() leaves out.
        const json saved = savedAt.isEmpty() ? json() : json::parse(savedAt.toStdString());
        // Key, row and item are all valid, so the age alone decides.
        cache.put(envelope(saved, json::array({fileRow("latest_a", "T", "latestMedia", json::array({fileItem("x")}))})));
        QCOMPARE(cache.read().has_value(), used);
    }

    // Of seven rows two are written. The resume, nextUp and liveTvOnNow rows go because of their
    // type, one row because it has no items, and one because it is still loading.
    void writeKeepsShowableRowsOnly()
    {
        CacheFile cache;
        HomeRow loading = cacheRow(QStringLiteral("loading"), HomeRowType::collections, 2);
        loading.isLoading = true;
        std::vector<HomeRow> rows{cacheRow(QStringLiteral("resume"), HomeRowType::resume, 3),
                                  cacheRow(QStringLiteral("latest_music"), HomeRowType::latestMedia, 2, true),
                                  cacheRow(QStringLiteral("nextUp"), HomeRowType::nextUp, 3),
                                  cacheRow(QStringLiteral("liveTvOnNow"), HomeRowType::liveTvOnNow, 3),
                                  cacheRow(QStringLiteral("empty"), HomeRowType::favorites, 0),
                                  loading,
                                  cacheRow(QStringLiteral("pluginDynamic:custom:custom:s:"), HomeRowType::pluginDynamic, 1)};
        awaitTask(cache.store.write(QStringLiteral("k|fields:6addbe74"), rows));
        const QByteArray text = cache.text();
        // The start of the file is compared as text, which fixes the key order and the compact
        // form. The first row is latest_music, since the resume row before it was dropped.
        const QByteArray head = R"({"key":"k|fields:6addbe74","savedAt":1800000000000,"rows":[{"id":"latest_music","title":"Title latest_music","rowType":"latestMedia","totalCount":100,"items":[{"id":"latest_music0","serverId":"http://srv","rawData":{)";
        QVERIFY(text.startsWith(head));
        QVERIFY(!text.contains("\"resume\"") && !text.contains("nextUp") && !text.contains("liveTvOnNow"));
        const QFile::Permissions mode = QFileInfo(cache.store.filePath()).permissions();
        QVERIFY(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Apart from reading and writing by the owner, no permission may be set. The User flags
        // are left out of the mask because Qt reports them for the current user on top of the
        // owner's.
        QCOMPARE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner),
                 QFile::Permissions());
        // No temporary file may be left next to the cache after a finished write.
        QVERIFY(!QFileInfo::exists(cache.store.filePath() + QStringLiteral(".tmp")));

        const auto restored = cache.read(QStringLiteral("k|fields:6addbe74"));
        QCOMPARE(rowIds(restored), (QStringList{"latest_music", "pluginDynamic:custom:custom:s:"}));
        const HomeRow &music = restored->front();
        // The row was written with isAudio set, but the file has no field for it, so it comes back
        // false.
        QVERIFY(!music.isAudio); // not stored
        QVERIFY(!music.isLoading);
        // The stored total comes back, not the count of the two items.
        QCOMPARE(music.totalCount, qint64(100));
        QCOMPARE(music.items.size(), std::size_t(2));
        // Index 1 is latest_music in the input as well. Its raw data must return whole, not cut
        // down as the spotlight items are.
        QVERIFY(music.items[1].rawData() == rows[1].items[1].rawData());
        QCOMPARE(music.items[1].serverId(), QStringLiteral("http://srv"));
        // The file holds one entry, and asking with a different key finds nothing.
        QVERIFY(!cache.read(QStringLiteral("other key")));
    }

    // The second column lists the row ids that survive. No ids means that the whole entry is
    // refused, so read() must return no value and not an empty list.
    void unusableEntries_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("rows");
        const json item = json::array({fileItem("x")});
        QTest::newRow("not JSON") << QByteArray("{\"key\": \"k\", \"rows\": [") << QStringList{};
        QTest::newRow("a list") << QByteArray("[1, 2]") << QStringList{};
        QTest::newRow("another key") << envelope(kNow, json::array({fileRow("a", "T", "latestMedia", item)}), "other") << QStringList{};
        QTest::newRow("rows not a list") << envelope(kNow, json::object()) << QStringList{};
        // A title of the wrong type refuses the entire entry, including the good row before it. A
        // null title, further down, costs only its own row.
        QTest::newRow("numeric title spoils the entry")
            << envelope(kNow, json::array({fileRow("a", "T", "latestMedia", item), fileRow("b", 7, "genres", item)})) << QStringList{};
        QTest::newRow("unknown row type skipped")
            << envelope(kNow, json::array({fileRow("a", "T", "spotlight", item), fileRow("b", "T", "genres", item)})) << QStringList{"b"};
        // The types that are never written are dropped on reading too, so a file that holds them
        // anyway does not bring them back.
        QTest::newRow("progress rows dropped")
            << envelope(kNow, json::array({fileRow("resume", "T", "resume", item), fileRow("n", "T", "nextUp", item),
                                           fileRow("o", "T", "liveTvOnNow", item), fileRow("c", "T", "collections", item)}))
            << QStringList{"c"};
        QTest::newRow("null title skips the row")
            << envelope(kNow, json::array({fileRow("a", nullptr, "genres", item), fileRow("b", "T", "studios", item)})) << QStringList{"b"};
        QTest::newRow("numeric id is taken as text") << envelope(kNow, json::array({fileRow("7", "T", "genres", item)})) << QStringList{"7"};
        // The first row goes because of its type and the 5 because it is not an object. With
        // nothing left the entry counts as missing.
        QTest::newRow("no row left") << envelope(kNow, json::array({fileRow("a", "T", "resume", item), 5})) << QStringList{};
    }
    void unusableEntries()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, rows);
        CacheFile cache;
        cache.put(text);
        const auto read = cache.read();
        QCOMPARE(read.has_value(), !rows.isEmpty());
        QCOMPARE(rowIds(read), rows);
        // The next save replaces whatever was there.
        awaitTask(cache.store.write(QStringLiteral("k"), {cacheRow(QStringLiteral("fresh"), HomeRowType::genres, 1)}));
        QCOMPARE(rowIds(cache.read()), QStringList{QStringLiteral("fresh")});
    }

    // Items without a serverId and items that are not objects are dropped one by one, and the row
    // stays.
    void itemsAndTotals()
    {
        CacheFile cache;
        cache.put(envelope(kNow, json::array({fileRow("counted", "T", "genres", json::array({fileItem("a"), fileItem("b", nullptr), fileItem("c"), 3})),
                                              fileRow("kept", "T", "studios", json::array({fileItem("a"), fileItem("b", nullptr)}), 40),
                                              fileRow("real", "T", "studios", json::array({fileItem("a")}), 7.9)})));
        const auto rows = cache.read();
        // Has to come before the at() calls: it ends the test when nothing was read.
        QVERIFY(rows);
        QCOMPARE(rows->at(0).items.size(), std::size_t(2));
        // With no stored total the surviving items are counted: of four, a and c remain, so 2.
        QCOMPARE(rows->at(0).totalCount, qint64(2));
        QCOMPARE(rows->at(1).items.size(), std::size_t(1));
        // A stored total is kept as it is, even though only one of the two items survives.
        QCOMPARE(rows->at(1).totalCount, qint64(40));
        // A fractional total loses its fraction: 7.9 becomes 7, not 8.
        QCOMPARE(rows->at(2).totalCount, qint64(7));
    }

    // A write that has nothing to store removes the file only if the entry in it has the same key.
    void writingNothingClearsOnlyItsOwnEntry()
    {
        CacheFile cache;
        awaitTask(cache.store.write(QStringLiteral("mine"), {cacheRow(QStringLiteral("a"), HomeRowType::genres, 1)}));
        // A resume row is never stored, so this write is left with nothing, just like an empty
        // list. The file belongs to "mine" and must stay.
        awaitTask(cache.store.write(QStringLiteral("theirs"), {cacheRow(QStringLiteral("resume"), HomeRowType::resume, 2)}));
        QVERIFY(QFileInfo::exists(cache.store.filePath()));
        awaitTask(cache.store.write(QStringLiteral("mine"), {}));
        QVERIFY(!QFileInfo::exists(cache.store.filePath()));
    }

    void writesRunInCallOrder()
    {
        CacheFile cache;
        // Not awaited: each starts after the one before it.
        auto first = cache.store.write(QStringLiteral("k"), {cacheRow(QStringLiteral("one"), HomeRowType::genres, 300)});
        // If the writes overlapped, this one could finish before the much larger first write of
        // 300 items, and the old row would come back.
        auto clear = cache.store.write(QStringLiteral("k"), {});
        auto second = cache.store.write(QStringLiteral("k"), {cacheRow(QStringLiteral("two"), HomeRowType::genres, 1)});
        // Moves the clock on so that the time in the file tells the third write from the others.
        cache.clock->advance(5);
        auto third = cache.store.write(QStringLiteral("k"), {cacheRow(QStringLiteral("three"), HomeRowType::genres, 1)});
        // Waiting for the last write is enough, because it cannot start until the earlier ones are
        // done.
        awaitTask(std::move(third));
        QCOMPARE(rowIds(cache.read()), QStringList{QStringLiteral("three")});
        QVERIFY(cache.text().contains("\"savedAt\":1800000000005"));
    }

    void spotlightLimits()
    {
        Spotlight s;
        // One more than the limit: writing cuts the list to the first 30 instead of refusing it.
        awaitTask(s.store->write(QStringLiteral("k"), s.items(31)));
        auto read = s.read();
        QVERIFY(read);
        QCOMPARE(read->size(), std::size_t(30));
        // The json type sorts its keys when dumped, hence the alphabetical order here. People is
        // gone.
        const QString reduced = QString::fromLatin1(R"({"BackdropImageTags":["b"],"Id":"i0","Name":"n","ServerId":"s","Type":"Movie"})");
        QCOMPARE(QString::fromStdString(read->front().dump()), reduced);
        // Stored in the order of the kept keys, without the others.
        const QString stored = *s.preferences.getString(SpotlightCacheStore::preferenceKey());
        const QString storedHead = QString::fromLatin1(R"({"key":"k","at":1800000000000,"items":[{"Id":"i0","ServerId":"s","Name":"n","Type":"Movie","BackdropImageTags":["b"]})");
        QVERIFY(stored.startsWith(storedHead));
        QVERIFY(!s.read(QStringLiteral("other")));

        // Too large: not stored, the older entry stays.
        std::vector<Json> large = s.items(3, QStringLiteral("big"));
        // Overview must be one of the kept keys for this to work. If it were dropped, the entry
        // would be small again and big0 would replace i0.
        large[0]["Overview"] = std::string(262'200, 'x');
        awaitTask(s.store->write(QStringLiteral("k"), large));
        QCOMPARE(jsonread::str(s.read()->front(), "Id"), QStringLiteral("i0"));
        // An empty list stores nothing either.
        awaitTask(s.store->write(QStringLiteral("k2"), {}));
        QVERIFY(s.read());
    }

    void spotlightEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("used");
        // Makes the stored text directly, with the age and items chosen by the row.
        auto entry = [](qint64 at, json items) {
            return QString::fromStdString(json{{"key", "k"}, {"at", at}, {"items", items}}.dump());
        };
        json one = json::array({{{"Id", "a"}, {"Name", "A"}}});
        json thirtyOne = json::array();
        for (int i = 0; i < 31; ++i)
            thirtyOne.push_back({{"Id", std::to_string(i)}, {"Name", "x"}});
        // 6 x 3,600,000 = 21,600,000 ms, and the limit itself still counts as fresh.
        QTest::newRow("exactly 6 h") << entry(kNow - 21'600'000, one) << true;
        QTest::newRow("1 ms older") << entry(kNow - 21'600'001, one) << false;
        QTest::newRow("in the future") << entry(kNow + 10, one) << false;
        // Reading refuses a list that is too long, while writing shortens it.
        QTest::newRow("31 items") << entry(kNow, thirtyOne) << false;
        QTest::newRow("no items") << entry(kNow, json::array()) << false;
        // One bad item refuses the whole entry, including the good one before it. The home rows
        // would drop only the item.
        QTest::newRow("numeric id") << entry(kNow, json::array({{{"Id", "a"}, {"Name", "A"}}, {{"Id", 5}, {"Name", "B"}}})) << false;
        QTest::newRow("missing name") << entry(kNow, json::array({{{"Id", "a"}}})) << false;
        // Stricter than the home rows, where a time given as text is ignored and the entry is
        // used.
        QTest::newRow("at as text") << QString::fromStdString(json{{"key", "k"}, {"at", "now"}, {"items", one}}.dump()) << false;
        QTest::newRow("not JSON") << QStringLiteral("{\"key\":") << false;
    }
    void spotlightEntries()
    {
        QFETCH(QString, text);
        QFETCH(bool, used);
        Spotlight s;
        // Goes around the store's own write(), which would cut a list of 31 and skip an empty one
        // before they could be read.
        awaitTask(s.preferences.setString(SpotlightCacheStore::preferenceKey(), text));
        QCOMPARE(s.read().has_value(), used);
    }

    // The rows sit on both sides of each change of mark. An empty icon means that the source has
    // none.
    void ratingMarks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // The fraction is cut off, not rounded, for mark and text alike. Rounding would show 75%
        // next to the mark for 74.
        QTest::newRow("tomatoes 74.9") << "tomatoes" << 74.9 << "rt-fresh.png" << "74%" << "Rotten Tomatoes";
        QTest::newRow("tomatoes 75") << "tomatoes" << 75.0 << "rt-certified.png" << "75%" << "Rotten Tomatoes";
        QTest::newRow("tomatoes 59") << "tomatoes" << 59.0 << "rt-rotten.png" << "59%" << "Rotten Tomatoes";
        QTest::newRow("tomatoes 60") << "tomatoes" << 60.0 << "rt-fresh.png" << "60%" << "Rotten Tomatoes";
        // The audience score changes its mark at 60 and 90, the tomatoes score at 60 and 75. Both
        // audience source names share the same marks and display name.
        QTest::newRow("audience 90") << "tomatoes_audience" << 90.0 << "rt-verified.png" << "90%" << "RT Audience";
        QTest::newRow("popcorn 90") << "popcorn" << 90.0 << "rt-verified.png" << "90%" << "RT Audience";
        QTest::newRow("popcorn 59") << "popcorn" << 59.0 << "rt-audience-down.png" << "59%" << "RT Audience";
        QTest::newRow("popcorn 60") << "popcorn" << 60.0 << "rt-audience-up.png" << "60%" << "RT Audience";
        // 80 still has the plain mark, and the other one starts above it.
        QTest::newRow("metacritic 80") << "metacritic" << 80.0 << "metacritic.png" << "80%" << "Metacritic";
        QTest::newRow("metacritic 81") << "metacritic" << 81.0 << "metacritic-score.png" << "81%" << "Metacritic";
        QTest::newRow("metacritic user") << "metacriticuser" << 71.0 << "metacritic-user.png" << "71%" << "Metacritic User";
        QTest::newRow("imdb") << "imdb" << 7.45 << "imdb.png" << "7.5" << "IMDb";
        QTest::newRow("tmdb 72.4") << "tmdb" << 72.4 << "tmdb.png" << "72%" << "TMDB";
        // Episode values are on a scale to ten and keep one decimal, while the plain tmdb source
        // is shown in percent. Both share mark and name.
        QTest::newRow("tmdb episode 7.24") << "tmdb_episode" << 7.24 << "tmdb.png" << "7.2" << "TMDB";
        QTest::newRow("trakt") << "trakt" << 83.0 << "trakt.png" << "83%" << "Trakt";
        QTest::newRow("letterboxd") << "letterboxd" << 3.8 << "letterboxd.png" << "3.8/5" << "Letterboxd";
        QTest::newRow("roger ebert") << "rogerebert" << 3.5 << "rogerebert.png" << "3.5/4" << "Roger Ebert";
        QTest::newRow("myanimelist") << "myanimelist" << 8.0 << "mal.png" << "8.0" << "MyAnimeList";
        QTest::newRow("stars") << "stars" << 7.0 << "" << "7.0" << "Community Rating";
        QTest::newRow("personal") << "personal" << 9.0 << "" << "9.0" << "My Rating";
        // An unknown source has no mark, shows one decimal and goes by its own key as name.
        QTest::newRow("unlisted") << "anidb" << 6.66 << "" << "6.7" << "anidb";
        // Source keys are matched with their case, so this spelling is treated as unknown.
        QTest::newRow("other case") << "IMDB" << 7.0 << "" << "7.0" << "IMDB";
    }
    void ratingMarks()
    {
        QFETCH(QString, source);
        QFETCH(double, value);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        QFETCH(QString, name);
        // The mark is chosen from the whole number, so 74.9 is looked up as 74. The text below
        // gets the full value.
        const auto path = RatingIconProvider::getIconAssetPath(source, int(value));
        QCOMPARE(path.value_or(QString()), icon.isEmpty() ? QString() : QStringLiteral("assets/icons/ratings/") + icon);
        // The path alone is not enough: the picture must also be built into the program's Qt
        // resources, which is what the ":/" prefix looks in.
        if (path)
            QVERIFY2(QFile::exists(QStringLiteral(":/") + *path), qPrintable(*path));
        QCOMPARE(RatingIconProvider::formatRating(source, value), text);
        QCOMPARE(RatingIconProvider::sourceDisplayName(source), name);
    }
};

TARVO_TEST_MAIN(TestRowCaches)
#include "test_row_caches.moc"
