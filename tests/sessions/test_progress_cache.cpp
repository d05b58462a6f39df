// The home progress row's stored snapshot: what one item keeps, the 60-item
// and length limits, invalidation by key, and the store's one write
// order.
#include "data/services/progress_cache_store.h"

#include "await_task.h"

#include <fakes/fake_clock.h>

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::awaitTask;
using Json = nlohmann::json;

namespace {

// Writes progress snapshots through a ProgressCacheStore into a preference file in a temporary
// directory and checks the JSON text that ends up there. The helpers build items that mix fields
// the store keeps with fields it drops, and gather them into snapshots. Each test works on its own
// Fixture, which reads the stored text back through the same PreferenceStore the cache writes to,
// so nothing carries over between tests. The store's calls are coroutines, so a test awaits them
// before it looks at the result.
AggregatedItem episode(int n, Json extra = Json::object())
{
    Json raw{{"Id", "e" + std::to_string(n)},
             {"Name", "Episode " + std::to_string(n)},
             {"Type", "Episode"},
             {"SeriesName", "Show"},
             {"TarvoProgressFeed", "resume"},
             {"Path", "/media/secret/e.mkv"},
             {"MediaSources", Json::array({Json::object()})},
             {"UserData", {{"PlaybackPositionTicks", 42}, {"Played", false}, {"Key", "x"}}}};
    // Replaces whole top-level values: an extra "UserData" would take the place of the object
    // above, not merge with it. The id is read afterwards, so an extra "Id" also changes the
    // item's id.
    raw.update(extra);
    return AggregatedItem(QString::fromStdString(raw["Id"].get<std::string>()), QStringLiteral("S1"), raw);
}

struct Fixture {
    // Declared first, so the directory exists before prefs opens a file in it and is removed only
    // after prefs is gone.
    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.json"))};
    // Stands still at this time, which lets a test compare the stored "at" exactly.
    std::shared_ptr<test::FakeClock> clock =
        std::make_shared<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1700000000000));
    ProgressCacheStore store{prefs, clock};
    Fixture() { awaitTask(prefs.init()); }
    // Gives a null value when nothing is stored and throws on text that is not JSON, so a test
    // that stores such text has to read the preference itself.
    Json stored() const
    {
        const auto text = prefs.getString(ProgressCacheStore::storageKey());
        return text ? Json::parse(text->toStdString()) : Json();
    }
};

// A value as text (strings unquoted), for comparisons.
QString text(const Json &value)
{
    // The number 42 becomes "42" and the string k1 becomes k1, so a string "false" and the boolean
    // false look the same here.
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

ProgressSnapshot snapshotOf(int count, bool hasMore = false)
{
    ProgressSnapshot s;
    for (int i = 0; i < count; ++i)
        s.items.push_back(episode(i));
    s.hasMore = hasMore;
    return s;
}

} // namespace

class TestProgressCache : public QObject {
    Q_OBJECT

private slots:
    void storesTheRowsValuesOnly()
    {
        Fixture f;
        awaitTask(f.store.write(QStringLiteral("k1"), snapshotOf(2)));
        const Json doc = f.stored();
        QCOMPARE(text(doc["key"]), QStringLiteral("k1"));
        QCOMPARE(text(doc["at"]), QStringLiteral("1700000000000"));
        QCOMPARE(text(doc["hasMore"]), QStringLiteral("false"));
        QCOMPARE(int(doc["items"].size()), 2);
        const Json first = doc["items"][0];
        QCOMPARE(text(first["id"]), QStringLiteral("e0"));
        QCOMPARE(text(first["server"]), QStringLiteral("S1"));
        const Json data = first["data"];
        QCOMPARE(text(data["Name"]), QStringLiteral("Episode 0"));
        QCOMPARE(text(data["TarvoProgressFeed"]), QStringLiteral("resume"));
        QVERIFY(!data.contains("Path"));
        QVERIFY(!data.contains("MediaSources"));
        // The id is stored once, as "id" beside "data".
        QVERIFY(!data.contains("Id"));
        // Objects dump with their keys sorted, so the order of writing does not matter, but a
        // leftover "Key" would show.
        QCOMPARE(text(data["UserData"]), text(Json{{"PlaybackPositionTicks", 42}, {"Played", false}}));

        // An item without user data keeps an empty object.
        ProgressSnapshot bare;
        bare.items.push_back(AggregatedItem(QStringLiteral("m"), QStringLiteral("S1"), Json{{"Id", "m"}}));
        awaitTask(f.store.write(QStringLiteral("k1"), bare));
        QCOMPARE(text(f.stored()["items"][0]["data"]), QStringLiteral("{\"UserData\":{}}"));
    }

    void limits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("storedHasMore");
        // Cutting 75 items to 60 turns hasMore on although the caller passed false; exactly 60 are
        // not cut, so the flag stays as given.
        QTest::newRow("75 items") << 75 << false << 60 << true;
        QTest::newRow("60 items") << 60 << false << 60 << false;
        QTest::newRow("few, more on the server") << 3 << true << 3 << true;
    }

    void limits()
    {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QFETCH(int, kept);
        QFETCH(bool, storedHasMore);
        Fixture f;
        awaitTask(f.store.write(QStringLiteral("k"), snapshotOf(count, hasMore)));
        QCOMPARE(int(f.stored()["items"].size()), kept);
        QCOMPARE(f.stored()["hasMore"].get<bool>(), storedHasMore);
    }

    void tooLongKeepsTheEarlierSnapshot()
    {
        Fixture f;
        awaitTask(f.store.write(QStringLiteral("small"), snapshotOf(1)));
        ProgressSnapshot big;
        // A single item, so the item limit cannot be what rejects this snapshot.
        big.items.push_back(episode(1, {{"Overview", std::string(600'000, 'x')}}));
        awaitTask(f.store.write(QStringLiteral("big"), big));
        QCOMPARE(text(f.stored()["key"]), QStringLiteral("small"));
    }

    void invalidatesOnlyItsOwnKey()
    {
        Fixture f;
        awaitTask(f.store.write(QStringLiteral("k1"), snapshotOf(1)));
        awaitTask(f.store.invalidate(QStringLiteral("other")));
        QCOMPARE(text(f.stored()["key"]), QStringLiteral("k1"));
        awaitTask(f.store.invalidate(QStringLiteral("k1")));
        // Invalidating removes the preference; it does not leave an empty text behind.
        QVERIFY(!f.prefs.getString(ProgressCacheStore::storageKey()));

        // A stored text that is not a snapshot is left alone.
        awaitTask(f.prefs.setString(ProgressCacheStore::storageKey(), QStringLiteral("not json")));
        awaitTask(f.store.invalidate(QStringLiteral("k1")));
        QCOMPARE(f.prefs.getString(ProgressCacheStore::storageKey()).value_or(QString()), QStringLiteral("not json"));
    }

    // Started together, the steps run in the order they were asked for: the
    // invalidation waits for the write before it, the last write wins.
    void writesRunInOrder()
    {
        Fixture f;
        auto first = f.store.write(QStringLiteral("a"), snapshotOf(1));
        auto drop = f.store.invalidate(QStringLiteral("a"));
        // The later step is awaited first: had it run ahead of the write, snapshot "a" would still
        // be stored at the check below.
        awaitTask(std::move(drop));
        awaitTask(std::move(first));
        QVERIFY(!f.prefs.getString(ProgressCacheStore::storageKey()));

        auto second = f.store.write(QStringLiteral("b"), snapshotOf(1));
        auto last = f.store.write(QStringLiteral("c"), snapshotOf(2));
        awaitTask(std::move(last));
        awaitTask(std::move(second));
        QCOMPARE(text(f.stored()["key"]), QStringLiteral("c"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestProgressCache)
#include "test_progress_cache.moc"
