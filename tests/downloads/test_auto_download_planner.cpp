// The auto-download planner as a pure function: what to queue (the
// unwatched episodes added since the subscription, in aired order, up to the
// number held, while they fit), what to delete (watched automatic downloads,
// never a manual one or the one playing) and what does not fit.

#include "data/downloads/auto_download_planner.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {

// Both moments are fixed, so the expected results do not depend on the day the tests run.
const QDateTime kSubscribed = QDateTime::fromString(QStringLiteral("2026-05-01T00:00:00Z"), Qt::ISODate);
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);

// The rows fill this by position, so the order of the fields matters; a row may stop early and
// take the defaults for the rest.
struct PlannedEpisode {
    const char *id;
    std::optional<int> season;
    std::optional<int> number;
    // Nine days after kSubscribed, so an episode counts as new unless its row says otherwise.
    const char *added = "2026-05-10T00:00:00Z";
    bool played = false;
    const char *lastPlayed = nullptr;
};

} // namespace

// The macro has to stand at global scope, which is why the unnamed namespace is closed and opened
// again around it. Test columns of QList<PlannedEpisode> need the declaration.
Q_DECLARE_METATYPE(PlannedEpisode)

namespace {

AggregatedItem plannedEpisode(const PlannedEpisode &e)
{
    json raw{{"Id", e.id}, {"Type", "Episode"}, {"DateCreated", e.added}, {"RunTimeTicks", 100}};
    // A missing number leaves the key out altogether, rather than writing null or 0; season 0 is a
    // real value with a meaning of its own.
    if (e.season)
        raw["ParentIndexNumber"] = *e.season;
    if (e.number)
        raw["IndexNumber"] = *e.number;
    raw["UserData"] = json{{"Played", e.played}};
    // The check is needed: a JSON string cannot be built from a null pointer.
    if (e.lastPlayed)
        raw["UserData"]["LastPlayedDate"] = e.lastPlayed;
    return AggregatedItem(QString::fromLatin1(e.id), QStringLiteral("s1"), raw);
}

// Keeps the order of the list, so comparing ids also checks the sequence the planner chose.
QStringList idsOf(const QList<AggregatedItem> &items)
{
    QStringList ids;
    for (const AggregatedItem &item : items)
        ids << item.id();
    return ids;
}

// Leaves keep, headroom and delete-after unset, so a test switches on just the limit it is about.
AutoDownloadPlanInput baseInput(const QList<PlannedEpisode> &episodes)
{
    AutoDownloadPlanInput in;
    for (const PlannedEpisode &e : episodes)
        in.episodes << plannedEpisode(e);
    in.notBefore = kSubscribed;
    in.now = kNow;
    // One round size for every episode makes headroom easy to count: 1.5 GB holds one episode, not
    // two.
    in.sizeOf = [](const AggregatedItem &) { return std::int64_t(1'000'000'000); };
    return in;
}

} // namespace

class TestAutoDownloadPlanner : public QObject {
    Q_OBJECT

private slots:
    void queued_data()
    {
        QTest::addColumn<QList<PlannedEpisode>>("episodes");
        QTest::addColumn<QStringList>("downloaded");
        QTest::addColumn<int>("keep"); // 0: no limit
        QTest::addColumn<qint64>("headroom"); // -1: none known
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("blocked");
        // Listed out of order, so the expected results come out only if the planner sorts.
        const QList<PlannedEpisode> seven{{"e7", 1, 7}, {"e3", 1, 3}, {"e5", 1, 5}, {"e1", 1, 1},
                                          {"e4", 1, 4}, {"e6", 1, 6}, {"e2", 1, 2}};
        // Three to keep less two held leaves one place, which goes to e3. The episodes beyond the
        // limit are not reported as blocked; that list is for lack of space.
        QTest::newRow("keep 3, two held, five new: the earliest")
            << seven << QStringList{"e1", "e2"} << 3 << qint64(-1) << QStringList{"e3"} << QStringList{};
        QTest::newRow("no limit") << seven << QStringList{"e1", "e2"} << 0 << qint64(-1)
                                  << QStringList{"e3", "e4", "e5", "e6", "e7"} << QStringList{};
        // a takes 1.0 of the 1.5 GB and b does not fit in the remaining 0.5. c is blocked along
        // with it, so no later episode overtakes an earlier one.
        QTest::newRow("headroom stops at the first that does not fit")
            << QList<PlannedEpisode>{{"a", 1, 1}, {"b", 1, 2}, {"c", 1, 3}} << QStringList{} << 0
            << qint64(1'500'000'000) << QStringList{"a"} << QStringList{"b", "c"};
        // "old" was added one minute before kSubscribed. The three rejected episodes appear in
        // neither list.
        QTest::newRow("added before the subscription, season 0 and watched never")
            << QList<PlannedEpisode>{{"old", 1, 1, "2026-04-30T23:59:00Z"}, {"special", 0, 1},
                                     {"seen", 1, 2, "2026-05-10T00:00:00Z", true}, {"new", 1, 3}}
            << QStringList{} << 0 << qint64(-1) << QStringList{"new"} << QStringList{};
        // n comes first although its season is 2, because any numbered episode precedes those
        // without numbers.
        QTest::newRow("unnumbered after numbered, by id")
            << QList<PlannedEpisode>{{"zz", std::nullopt, std::nullopt}, {"aa", std::nullopt, std::nullopt}, {"n", 2, 1}}
            << QStringList{} << 0 << qint64(-1) << QStringList{"n", "aa", "zz"} << QStringList{};
    }

    void queued()
    {
        QFETCH(QList<PlannedEpisode>, episodes);
        QFETCH(QStringList, downloaded);
        QFETCH(int, keep);
        QFETCH(qint64, headroom);
        QFETCH(QStringList, queued);
        QFETCH(QStringList, blocked);
        AutoDownloadPlanInput in = baseInput(episodes);
        in.downloadedIds = QSet<QString>(downloaded.cbegin(), downloaded.cend());
        // The columns hold plain numbers, so 0 and -1 stand for an optional left unset. A headroom
        // of 0 is passed on as a real limit.
        if (keep > 0)
            in.keep = keep;
        if (headroom >= 0)
            in.storageHeadroomBytes = headroom;
        const AutoDownloadPlan plan = planAutoDownload(in);
        TARVO_COMPARE_EQ(idsOf(plan.toQueue), queued);
        TARVO_COMPARE_EQ(idsOf(plan.blocked), blocked);
        QVERIFY(plan.toDelete.isEmpty());
    }

    void deleted_data()
    {
        QTest::addColumn<qint64>("afterHours");
        QTest::addColumn<QStringList>("deleted");
        // auto1 played 23 h ago, auto2 played 48 h ago, manual and playing watched too.
        QTest::newRow("at once, whatever the date") << qint64(0) << QStringList{"auto1", "auto2", "future"};
        // With kNow at noon on 1 June the cutoff is noon on 31 May. auto1 was played an hour after
        // it and stays, auto2 a day before it and goes. The date of "future" lies after kNow, so
        // its 24 hours have not passed.
        QTest::newRow("after 24 hours, a future date never") << qint64(24) << QStringList{"auto2"};
    }

    void deleted()
    {
        QFETCH(qint64, afterHours);
        QFETCH(QStringList, deleted);
        AutoDownloadPlanInput in = baseInput({{"auto1", 1, 1, "2026-05-10T00:00:00Z", true, "2026-05-31T13:00:00Z"},
                                              {"auto2", 1, 2, "2026-05-10T00:00:00Z", true, "2026-05-30T12:00:00Z"},
                                              {"manual", 1, 3, "2026-05-10T00:00:00Z", true, "2026-05-01T00:00:00Z"},
                                              {"playing", 1, 4, "2026-05-10T00:00:00Z", true, "2026-05-01T00:00:00Z"},
                                              {"future", 1, 5, "2026-05-10T00:00:00Z", true, "2026-07-01T00:00:00Z"}});
        in.downloadedIds = {"auto1", "auto2", "manual", "playing", "future"};
        // "manual" is left out here, and that alone protects it; "playing" is listed and is
        // protected only by playingId. Both were played a month before kNow, so age is not what
        // keeps them.
        in.autoIds = {"auto1", "auto2", "playing", "future"};
        in.playingId = QStringLiteral("playing");
        // Zero hours is a set value and means at once; the reset further down shows that unset
        // means never.
        in.deleteAfter = std::chrono::hours(afterHours);
        TARVO_COMPARE_EQ(idsOf(planAutoDownload(in).toDelete), deleted);
        // Without a delete-after nothing goes.
        in.deleteAfter.reset();
        QVERIFY(planAutoDownload(in).toDelete.isEmpty());
    }
};


TARVO_TEST_GUILESS_MAIN(TestAutoDownloadPlanner)
#include "test_auto_download_planner.moc"
