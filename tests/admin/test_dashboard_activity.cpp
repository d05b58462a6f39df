// The activity log's helpers as tables (relative times, day groups at their
// boundaries, severities, the inclusive local date range, the severity
// menu), and ActivityPager against the loopback fake: paging to the total,
// the user/system filter, and a tab change while a page is out.

#include "data/admin/dashboard_activity.h"
#include "l10n/app_localizations.h"

#include "fakes/fake_admin_server.h"
#include "signed_in_server.h"

#include <server_core/media_server_client.h>

#include <QSignalSpy>
#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The name is the same for all entries; the tests that use this look at the date and the severity
// alone.
ActivityLogEntry activityEntryAt(const QDateTime &date, const QString &severity = QStringLiteral("Information"))
{
    ActivityLogEntry entry;
    entry.name = QStringLiteral("entry");
    entry.date = date;
    entry.severity = severity;
    return entry;
}

// A log of `count` entries, newest first, every third without a user.
json activityLogOf(int count)
{
    json entries = json::array();
    for (int i = 0; i < count; ++i) {
        // The Id is the entry's index, which lets a test tell from the id whether an entry has a
        // user.
        json e = {{"Id", i}, {"Name", QStringLiteral("entry %1").arg(i).toStdString()}, {"Type", "VideoPlayback"},
                  {"Date", "2025-03-07T09:05:00.0000000Z"}, {"Severity", "Information"}};
        // Indexes 0, 3, 6 and so on get no UserId key at all. Of 9 entries that makes 3 without a
        // user and 6 with one; of 40 it makes 14 without.
        if (i % 3 != 0)
            e["UserId"] = "u1";
        entries.push_back(e);
    }
    return entries;
}

// Says just that no page is being loaded, not that one has arrived. Tests that need a result also
// check total() or error().
bool pagerSettled(const ActivityPager &pager)
{
    return !pager.isLoading();
}

} // namespace

class TestDashboardActivity : public QObject {
    Q_OBJECT

private slots:
    void timeAgo_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("full");
        QTest::newRow("45 s") << qint64(45) << "now" << "Just now";
        QTest::newRow("5 min") << qint64(300) << "5m" << "5m ago";
        QTest::newRow("3 h") << qint64(3 * 3600) << "3h" << "3h ago";
        // Units are cut down to whole ones: 30 hours is 1.25 days and reads as 1d.
        QTest::newRow("30 h") << qint64(30 * 3600) << "1d" << "1d ago";
        // Ten days before 10 March 2025 is 28 February. The compact form has changed to the date
        // by then, while the full form goes on counting days.
        QTest::newRow("10 days: month and day") << qint64(10 * 86400) << "2/28" << "10d ago";
    }
    void timeAgo()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, compact);
        QFETCH(QString, full);
        // Both times are in UTC, so a daylight saving change on the test machine cannot shift the
        // distance between them.
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        const QDateTime then = now.addSecs(-secondsAgo);
        QCOMPARE(activity::timeAgo(then, now, englishTexts()), compact);
        // The last argument turns off the compact form, which is the default.
        QCOMPARE(activity::timeAgo(then, now, englishTexts(), false), full);
    }

    void buckets_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QString>("label");
        // Local times, unlike in timeAgo(), because the day groups follow the local calendar day.
        const QDateTime noon(QDate(2025, 3, 10), QTime(12, 0));
        const QDateTime halfPastMidnight(QDate(2025, 3, 10), QTime(0, 30));
        QTest::newRow("3 min") << noon << noon.addSecs(-180) << "Just now";
        QTest::newRow("4:59 min") << noon << noon.addSecs(-299) << "Just now";
        // The first group ends just short of 300 seconds: 299 is still "Just now", 300 is already
        // "Last hour".
        QTest::newRow("5 min") << noon << noon.addSecs(-300) << "Last hour";
        QTest::newRow("30 min") << noon << noon.addSecs(-1800) << "Last hour";
        QTest::newRow("5 h, earlier today") << noon << noon.addSecs(-5 * 3600) << "Today";
        QTest::newRow("late yesterday evening")
            << noon << QDateTime(QDate(2025, 3, 9), QTime(23, 0)) << "Yesterday";
        // Only 90 minutes old, which by age alone would put it after "Last hour" and under
        // "Today". The calendar day comes first, so it is "Yesterday".
        QTest::newRow("an hour and a half ago, before midnight")
            << halfPastMidnight << QDateTime(QDate(2025, 3, 9), QTime(23, 0)) << "Yesterday";
        // From 8 March 14:00 to 10 March 12:00 is 46 hours. An entry two calendar days back still
        // counts as yesterday while it is under 48 hours old; the next row, at 49 hours, does not.
        QTest::newRow("day before yesterday, under 48 h")
            << noon << QDateTime(QDate(2025, 3, 8), QTime(14, 0)) << "Yesterday";
        QTest::newRow("day before yesterday, over 48 h")
            << noon << QDateTime(QDate(2025, 3, 8), QTime(11, 0)) << "Older";
    }
    void buckets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, entry);
        QFETCH(QString, label);
        QCOMPARE(activity::bucketLabel(activity::bucketOf(entry, now), englishTexts()), label);
    }

    void listItemsRepeatHeadersOutOfOrder()
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0));
        // The last entry is newer than the one before it. The order is kept as given, so a header
        // is added wherever the group changes from one entry to the next, and "Just now" appears
        // twice.
        const QList<ActivityLogEntry> entries{activityEntryAt(now.addSecs(-60)), activityEntryAt(now.addSecs(-120)),
                                              activityEntryAt(now.addSecs(-1800)), activityEntryAt(now.addSecs(-180))};
        const QList<activity::ListItem> items = activity::buildListItems(entries, now, englishTexts());
        // A header item carries just its text. An entry item carries its index into the list, then
        // whether it is the first and whether it is the last of its run; an entry alone in its run
        // is both.
        const QList<activity::ListItem> expected{
            {QStringLiteral("Just now")}, {QString(), 0, true, false}, {QString(), 1, false, true},
            {QStringLiteral("Last hour")}, {QString(), 2, true, true},
            {QStringLiteral("Just now")}, {QString(), 3, true, true}};
        QCOMPARE(items, expected);
        QVERIFY(activity::buildListItems({}, now, englishTexts()).isEmpty());
    }

    void severities_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<int>("indicator");
        QTest::addColumn<int>("badge");
        using S = activity::Severity;
        QTest::newRow("Error") << "Error" << int(S::error) << int(S::error);
        // The indicator ignores case, but the badge wants the exact spelling, so "ERROR" gets an
        // error indicator and a badge of the kind other.
        QTest::newRow("ERROR: case only matters to the badge") << "ERROR" << int(S::error) << int(S::other);
        QTest::newRow("Warn") << "Warn" << int(S::warning) << int(S::warning);
        QTest::newRow("warning") << "warning" << int(S::warning) << int(S::other);
        QTest::newRow("Information") << "Information" << int(S::information) << int(S::information);
        QTest::newRow("Debug") << "Debug" << int(S::other) << int(S::other);
    }
    void severities()
    {
        QFETCH(QString, severity);
        QFETCH(int, indicator);
        QFETCH(int, badge);
        QCOMPARE(int(activity::indicatorSeverity(severity)), indicator);
        QCOMPARE(int(activity::badgeSeverity(severity)), badge);
    }

    void alertCountsIgnoreCase()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // "Warn" and "warning" both count as warnings, "ERROR" as an error, and the last entry,
        // with the default "Information", as neither.
        const activity::AlertCounts counts = activity::alertCountsOf(
            {activityEntryAt(now, QStringLiteral("Warn")), activityEntryAt(now, QStringLiteral("ERROR")),
             activityEntryAt(now, QStringLiteral("warning")), activityEntryAt(now)});
        QCOMPARE(counts.errors, 1);
        QCOMPARE(counts.warnings, 2);
    }

    void dateRangeIsInclusiveLocalDays_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("kept");
        QTest::newRow("first second of the range") << QDateTime(QDate(2025, 3, 1), QTime(0, 0, 0)) << true;
        // The end date covers its whole day up to 23:59:59, rather than stopping at midnight as
        // the day begins.
        QTest::newRow("last second of the range") << QDateTime(QDate(2025, 3, 15), QTime(23, 59, 59)) << true;
        QTest::newRow("the evening before") << QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)) << false;
        QTest::newRow("the morning after") << QDateTime(QDate(2025, 3, 16), QTime(0, 0, 0)) << false;
    }
    void dateRangeIsInclusiveLocalDays()
    {
        QFETCH(QDateTime, at);
        QFETCH(bool, kept);
        activity::ClientFilter filter;
        filter.from = QDate(2025, 3, 1);
        filter.to = QDate(2025, 3, 15);
        // The server's times are UTC: the day is the local one.
        QCOMPARE(filter.accepts(activityEntryAt(at.toUTC())), kept);
        QCOMPARE(activity::dateRangeText(*filter.from, *filter.to), QStringLiteral("3/1 - 3/15"));
    }

    void severityFilterAndMenu()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QList<ActivityLogEntry> entries{activityEntryAt(now, QStringLiteral("Warning")), activityEntryAt(now),
                                              activityEntryAt(now, QStringLiteral("Error")), activityEntryAt(now)};
        activity::ClientFilter filter;
        filter.severity = QStringLiteral("Information");
        QCOMPARE(activity::filtered(entries, filter).size(), 2);
        filter.severity = QStringLiteral("information");
        // Unlike the alert counts, this filter compares the severity exactly, so the lower-case
        // spelling matches nothing.
        QVERIFY(activity::filtered(entries, filter).isEmpty());
        // The menu holds each severity found in the entries once, sorted, plus the chosen one.
        // "Debug" is in no entry but is listed, so the current choice does not vanish from its own
        // menu.
        QCOMPARE(activity::severityChoices(entries, QStringLiteral("Debug")),
                 (QStringList{"Debug", "Error", "Information", "Warning"}));
        QCOMPARE(activity::formatDateTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5))),
                 QStringLiteral("2025-03-07 09:05"));
    }

    void pagesUpToTheTotal()
    {
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        admin.activityLog() = activityLogOf(65);
        ActivityPager pager([&fake] { return fake.client; });
        pager.refresh();
        // 65 entries come in pages of 30, so the list grows to 30, 60 and 65. The third loadMore()
        // is called when nothing is left and must not send a request, which the count of 3 below
        // confirms.
        for (int page = 0; page < 3; ++page) {
            QTRY_VERIFY_WITH_TIMEOUT(pagerSettled(pager), 10000);
            QCOMPARE(pager.entries().size(), qMin(65, 30 * (page + 1)));
            QCOMPARE(pager.total(), 65);
            pager.loadMore();
        }
        QVERIFY(!pager.hasMore());
        QVERIFY(!pager.isLoading());
        const QList<FakeRequest> asked = fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET");
        QCOMPARE(asked.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(asked[i].queryValue(QStringLiteral("startIndex")), QString::number(30 * i));
            QCOMPARE(asked[i].queryValue(QStringLiteral("limit")), QStringLiteral("30"));
            // Without a filter the parameter is left out altogether; "false" would ask for the
            // system entries.
            QVERIFY(!asked[i].queryValue(QStringLiteral("hasUserId")));
        }
    }

    void serverFilter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("hasUserId");
        QTest::addColumn<int>("entries");
        QTest::newRow("user") << int(activity::Filter::user) << "true" << 6;
        QTest::newRow("system") << int(activity::Filter::system) << "false" << 3;
    }
    void serverFilter()
    {
        QFETCH(int, filter);
        QFETCH(QString, hasUserId);
        QFETCH(int, entries);
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        admin.activityLog() = activityLogOf(9);
        ActivityPager pager([&fake] { return fake.client; });
        // Changing the filter starts the load by itself, with no refresh() before it.
        pager.setFilter(activity::Filter(filter));
        QTRY_VERIFY_WITH_TIMEOUT(pagerSettled(pager) && pager.total() > 0, 10000);
        QCOMPARE(pager.entries().size(), entries);
        // total() is the count the server gives for the filtered log, 6 or 3, and not the 9 of the
        // whole log, so one page is enough.
        QVERIFY(!pager.hasMore());
        const QList<FakeRequest> asked = fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].queryValue(QStringLiteral("hasUserId")), hasUserId);
        // The same tab again loads nothing.
        pager.setFilter(activity::Filter(filter));
        QVERIFY(pagerSettled(pager));
    }

    void tabChangeWhilePageIsOut()
    {
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        admin.activityLog() = activityLogOf(40);
        // Keeps the first page's request waiting at the server, so that the filter is sure to
        // change while the reply is still out.
        const auto hold = fake.server.http().hold("GET", QStringLiteral("^/System/ActivityLog/Entries$"), 1);
        ActivityPager pager([&fake] { return fake.client; });
        pager.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 10000);
        pager.setFilter(activity::Filter::system);
        // The old tab's entries go at once, before the new reply is there.
        QVERIFY(pager.entries().isEmpty());
        hold->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(fake.count(QStringLiteral("^/System/ActivityLog/Entries$"), "GET"), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pagerSettled(pager) && pager.total() > 0, 10000);
        // Only the system entries: the reply for "all" was dropped.
        QCOMPARE(pager.total(), 14);
        // Of the indexes 0 to 39, 14 divide by three. Had the held reply been taken, the total
        // would be 40 and there would be 30 entries.
        QCOMPARE(pager.entries().size(), 14);
        for (const ActivityLogEntry &entry : pager.entries())
            QCOMPARE(entry.id.toInt() % 3, 0);
        const FakeRequest second = fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET").at(1);
        QCOMPARE(second.queryValue(QStringLiteral("hasUserId")), QStringLiteral("false"));
        // The new filter starts from the first entry, whatever was being loaded before.
        QCOMPARE(second.queryValue(QStringLiteral("startIndex")), QStringLiteral("0"));
    }

    void laterPageFailureKeepsTheList()
    {
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        admin.activityLog() = activityLogOf(45);
        ActivityPager pager([&fake] { return fake.client; });
        pager.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(pagerSettled(pager) && pager.total() > 0, 10000);
        // The first page is in by now. Requiring a login and giving the client a token the server
        // does not accept makes just the second page fail.
        fake.server.setRequireAuth(true);
        fake.client->setAccessToken(QStringLiteral("revoked"));
        pager.loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(pagerSettled(pager) && pager.error(), 10000);
        QCOMPARE(pager.entries().size(), 30);
        // 30 of 45 entries are loaded, and the failure does not count as the end of the log, so
        // another loadMore() can still ask for the rest.
        QVERIFY(pager.hasMore());
    }
};

TARVO_TEST_GUILESS_MAIN(TestDashboardActivity)
#include "test_dashboard_activity.moc"
