// The activity screen's model against the loopback fake: rows under day
// headers with their group edges, the "loaded of total" count through the
// pages, the severity menu and a filter that hides every loaded entry, the
// date range picked start then end, a failed first page and its retry, a
// new log entry from the server's socket, and one entry's details.

#include "auth/services/socket_handler.h"
#include "l10n/app_localizations.h"
#include "data/admin/dashboard_load.h"
#include "ui/screens/admin/dashboard/admin_activity_screen_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <server_core/media_server_client.h>

#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A fixed local noon, so that labels such as "2m ago" and "Last hour" do not depend on when the
// tests run.
const QDateTime kActivityNow(QDate(2025, 3, 10), QTime(12, 0));
const QString kLogPath = QStringLiteral("^/System/ActivityLog/Entries$");

// Sent as UTC, as a server would. The screen turns it back into local time, so expected times hold
// in whatever time zone the machine is in.
std::string activityServerDate(const QDateTime &local) { return local.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

// `count` entries, newest first, one a minute back from now; severities in turn.
json screenLogOf(int count)
{
    static const char *severities[] = {"Information", "Warning", "Error"};
    json entries = json::array();
    // Severities repeat every three entries, so 2, 5, 8 and so on are errors: ten of them among
    // the first 30.
    for (int i = 0; i < count; ++i)
        entries.push_back({{"Id", i}, {"Name", "entry " + std::to_string(i)}, {"Type", "VideoPlayback"},
                           {"Date", activityServerDate(kActivityNow.addSecs(-60 * i))}, {"Severity", severities[i % 3]}});
    return entries;
}

// The source holds a lambda over this and a plain pointer to the socket member, so the rig must
// stay in place and outlive the models it opens. The tests declare the rig first for that reason.
struct ActivityRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    SocketHandler socket;
    std::shared_ptr<AdminDashboardSource> source = std::make_shared<AdminDashboardSource>();
    ActivityRig()
    {
        source->activeClient = [this] { return fake.client; };
        source->clock = std::make_shared<FakeClock>(kActivityNow);
        source->socket = &socket;
    }
    std::unique_ptr<AdminActivityScreenModel> open()
    {
        AdminCollaborators parts;
        parts.dashboard = source;
        auto model = std::make_unique<WithAdminServices<AdminActivityScreenModel>>(parts);
        // No QML engine creates the model here, so the call that ends its construction is made by
        // hand. It starts the first load, and the body reads Loading right after open().
        model->componentComplete();
        return model;
    }
    int asked() const { return fake.count(kLogPath, "GET"); }
};

// Also true before a reload has begun, so the waits pair it with the expected number of entries or
// requests.
bool activitySettled(const AdminActivityScreenModel &model) { return !model.loading(); }

} // namespace

class TestActivityScreen : public QObject {
    Q_OBJECT

private slots:
    // The expected texts are English, whatever the machine's language.
    void initTestCase() { setLanguageOverride(QStringLiteral("en")); }

    void pagesWithHeadersAndCount()
    {
        ActivityRig rig;
        // Pages hold 30 entries, so 65 take three requests: 30, 30 and 5.
        rig.admin.activityLog() = screenLogOf(65);
        auto model = rig.open();
        QCOMPARE(model->body(), AdminActivityScreenModel::Body::Loading);
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 30, 10000);
        QCOMPARE(model->body(), AdminActivityScreenModel::Body::List);
        QCOMPARE(model->countText(), QStringLiteral("30 of 65"));
        // 0-4 minutes "Just now", 5-29 "Last hour": two headers, each group edged.
        const QList<AdminActivityRow> rows = model->rowList().rows();
        // Row 0 is a header, rows 1 to 5 are entries 0 to 4, row 6 is the second header and rows 7
        // to 31 are entries 5 to 29: 30 entries and two headers.
        QCOMPARE(rows.size(), 32);
        QVERIFY(rows[0].isHeader);
        QCOMPARE(rows[0].header, QStringLiteral("Just now"));
        QVERIFY(rows[1].firstInGroup && !rows[1].lastInGroup);
        QVERIFY(rows[5].lastInGroup);
        QCOMPARE(rows[6].header, QStringLiteral("Last hour"));
        // Row 3 is entry 2, because the header shifts entries by one: two minutes old, and an
        // error as the third in the severity cycle.
        QCOMPARE(rows[3].time, QStringLiteral("2m ago"));
        QCOMPARE(rows[1].time, QStringLiteral("Just now"));
        QCOMPARE(rows[3].tone, int(AdminActivityScreenModel::Tone::Error));
        // Up and Down skip the headers.
        QCOMPARE(model->nextEntryRow(5, 1), 7);
        QCOMPARE(model->nextEntryRow(7, -1), 5);
        QCOMPARE(model->nextEntryRow(1, -1), -1);

        model->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 60, 10000);
        model->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 65, 10000);
        QCOMPARE(model->countText(), QStringLiteral("65 of 65"));
        QVERIFY(!model->hasMore());
        // With everything loaded this must send nothing. The three requests counted are the three
        // pages.
        model->loadMore();
        QCOMPARE(rig.asked(), 3);
    }

    void severityFilterHidingEverythingSaysSo()
    {
        ActivityRig rig;
        rig.admin.activityLog() = screenLogOf(40);
        auto model = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 30, 10000);
        QVERIFY(model->severityMenuShown());
        // "All severities" comes first, then the loaded severities by alphabet. The log itself has
        // them in another order, starting with Information.
        QCOMPARE(model->severityChoices(),
                 QStringList({"All severities", "Error", "Information", "Warning"}));
        model->chooseSeverity(1);
        QCOMPARE(model->severityText(), QStringLiteral("Error"));
        QCOMPARE(model->severityIndex(), 1);
        // Entry 2 falls under "Just now" and entries 5, 8 up to 29 under "Last hour": one and
        // nine, so both headers remain.
        QCOMPARE(model->rowList().rowCount(), 10 + 2); // two headers
        // A later page keeps the chosen severity in the menu.
        rig.admin.activityLog() = json::array({{{"Id", 1}, {"Name", "x"}, {"Date", activityServerDate(kActivityNow)}, {"Severity", "Information"}},
                                               {{"Id", 2}, {"Name", "y"}, {"Date", activityServerDate(kActivityNow)}, {"Severity", "Information"}}});
        rig.admin.activityLog()[0]["Severity"] = "Information";
        model->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 2, 10000);
        // Warning has gone with its entries, but Error is still listed because it is chosen.
        // Without it the menu could not show what is hiding the rows.
        QCOMPARE(model->severityChoices(), QStringList({"All severities", "Error", "Information"}));
        // Two entries are loaded and neither is an error. The body follows the rows left after
        // filtering, not the number loaded.
        QCOMPARE(model->body(), AdminActivityScreenModel::Body::Empty);
        model->chooseSeverity(0);
        QVERIFY(!model->severitySelected());
        QCOMPARE(model->body(), AdminActivityScreenModel::Body::List);
        QCOMPARE(rig.asked(), 2); // choosing never loads
    }

    void dateRangePickedStartThenEnd()
    {
        ActivityRig rig;
        json log = json::array();
        // One entry per day at 23:59:59, except day 2, which falls in the first minute of its day.
        // Days 1 and 2 thus sit at the outer edges of the range picked below, where a careless
        // comparison would lose them.
        for (int day = 0; day < 5; ++day)
            log.push_back({{"Id", day}, {"Name", "day " + std::to_string(day)},
                           {"Date", activityServerDate(QDateTime(kActivityNow.date().addDays(-day), QTime(day == 2 ? 0 : 23, day == 2 ? 0 : 59, 59)))}});
        rig.admin.activityLog() = log;
        auto model = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 5, 10000);
        QCOMPARE(model->dateRangeText(), QStringLiteral("Date range"));
        QCOMPARE(model->firstAllowedDate(), QDate(2020, 1, 1));
        QCOMPARE(model->lastAllowedDate(), QDate(2026, 1, 1));

        // Opened on today; the later day picked first, the earlier second: one range.
        ActivityDateRangePicker *picker = model->picker();
        model->openPicker();
        QCOMPARE(picker->highlighted(), kActivityNow.date());
        QVERIFY(!picker->complete());
        // From 10 March, one day back is the 9th, picked first. Seven back and six forward lead to
        // the 8th, picked second. The range still runs from the 8th to the 9th, so the picks are
        // put in order.
        picker->move(-1);
        picker->pick();
        picker->move(-7);
        picker->move(6);
        picker->pick();
        model->applyPicker();
        QVERIFY(model->hasDateRange());
        QCOMPARE(model->rangeFrom(), kActivityNow.date().addDays(-2));
        QCOMPARE(model->rangeTo(), kActivityNow.date().addDays(-1));
        QCOMPARE(model->dateRangeText(), QStringLiteral("3/8 - 3/9"));
        // 23:59:59 of the last day and 00:00:00 of the first are inside.
        QStringList names;
        for (const AdminActivityRow &row : model->rowList().rows())
            if (!row.isHeader)
                names << row.name;
        QCOMPARE(names, QStringList({"day 1", "day 2"}));

        // One day: Select twice on it; reopened on the range set.
        model->openPicker();
        // The picker opens on the start of the range that is set, not on today.
        QCOMPARE(picker->highlighted(), kActivityNow.date().addDays(-2));
        picker->pick();
        // One pick already makes a usable range, with the same day as start and end.
        QVERIFY(picker->complete());
        model->applyPicker();
        QCOMPARE(model->rangeTo(), kActivityNow.date().addDays(-2));
        QCOMPARE(model->rowList().rowCount(), 2); // its header and "day 2"

        // The cursor stops at the allowed ends.
        model->openPicker();
        // A move far past the first allowed date ends on that date. It is shortened, not refused.
        picker->move(-5000);
        QCOMPARE(picker->highlighted(), model->firstAllowedDate());
        // Takes effect at once, with no applyPicker(), though the picker was opened just before.
        // All five entries are back, under three headers.
        model->clearDates();
        QVERIFY(!model->hasDateRange());
        QCOMPARE(model->rowList().rowCount(), 5 + 3);
    }

    void failedFirstPageThenRetry()
    {
        ActivityRig rig;
        rig.admin.activityLog() = screenLogOf(3);
        // The server now insists on a token and the client holds one it does not accept, so the
        // very first page fails.
        rig.fake.server.setRequireAuth(true);
        rig.fake.client->setAccessToken(QStringLiteral("revoked"));
        auto model = rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(model->body(), AdminActivityScreenModel::Body::Failed, 10000);
        // Only the start is compared, as the rest carries the error's own text.
        QVERIFY2(model->errorText().startsWith(QStringLiteral("Failed to load activity log: ")), qPrintable(model->errorText()));
        QVERIFY(!model->severityMenuShown());
        // The token stays as it is and the server stops asking for one, so the retry succeeds
        // through the same client.
        rig.fake.server.setRequireAuth(false);
        model->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(model->body(), AdminActivityScreenModel::Body::List, 10000);
        QCOMPARE(model->errorText(), QString());
    }

    void newLogEntryReloadsFromTheTop()
    {
        ActivityRig rig;
        rig.admin.activityLog() = screenLogOf(45);
        auto model = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 30, 10000);
        model->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 45, 10000);
        // A message of another kind must not reload the log: the count stays at the two pages
        // already read.
        emit rig.socket.events(ServerEventMessage{QStringLiteral("SessionsStart")});
        QCOMPARE(rig.asked(), 2);
        emit rig.socket.events(ServerEventMessage{QStringLiteral("ActivityLogEntry")});
        // The request count is part of the wait because the model is already settled before the
        // reload starts.
        QTRY_VERIFY_WITH_TIMEOUT(rig.asked() == 3 && activitySettled(*model), 10000);
        // Down from 45 to 30: the reload replaces the pages read so far and does not add to them.
        QCOMPARE(model->loadedCount(), 30);
        QCOMPARE(rig.fake.requests(kLogPath, "GET").last().queryValue(QStringLiteral("startIndex")), QStringLiteral("0"));
    }

    void tabsAskTheServersFilter()
    {
        ActivityRig rig;
        rig.admin.activityLog() = screenLogOf(3);
        auto model = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 3, 10000);
        QCOMPARE(model->tabs(), QStringList({"All", "User Activity", "System Events"}));
        model->selectTab(2);
        QCOMPARE(model->filter(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(rig.asked() == 2 && activitySettled(*model), 10000);
        QCOMPARE(rig.fake.requests(kLogPath, "GET").last().queryValue(QStringLiteral("hasUserId")), QStringLiteral("false"));
        // Neither choosing the current tab again nor an index beyond the three tabs asks the
        // server.
        model->selectTab(2);
        model->selectTab(7);
        QCOMPARE(rig.asked(), 2);
    }

    void details_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("shortOverview");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("shownShort");
        // A short overview equal to the overview is left out, so the same text does not appear
        // twice.
        QTest::newRow("same short overview once") << "Error" << "Played it" << int(AdminActivityScreenModel::Tone::Error) << "";
        // "Warn" gets the same tone as "Warning", so both spellings are recognised.
        QTest::newRow("another short overview") << "Warn" << "Short" << int(AdminActivityScreenModel::Tone::Warning) << "Short";
        QTest::newRow("badge is case-sensitive") << "ERROR" << "" << int(AdminActivityScreenModel::Tone::Other) << "";
    }
    void details()
    {
        QFETCH(QString, severity);
        QFETCH(QString, shortOverview);
        QFETCH(int, badge);
        QFETCH(QString, shownShort);
        ActivityRig rig;
        json entry = {{"Id", 1}, {"Name", "Alice played it"}, {"Type", "VideoPlayback"}, {"Overview", "Played it"},
                      {"Date", activityServerDate(QDateTime(QDate(2025, 3, 7), QTime(9, 5)))}, {"Severity", severity.toStdString()}};
        // Left out altogether when the table has none, so that row tests an entry without the key
        // and not one with an empty text.
        if (!shortOverview.isEmpty())
            entry["ShortOverview"] = shortOverview.toStdString();
        rig.admin.activityLog() = json::array({entry});
        auto model = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(activitySettled(*model) && model->loadedCount() == 1, 10000);
        QVERIFY(model->detail(0).isEmpty()); // the header
        // Details are asked by row, headers included, so the single entry is row 1.
        const QVariantMap detail = model->detail(1);
        QCOMPARE(detail.value("title").toString(), QStringLiteral("Alice played it"));
        QCOMPARE(detail.value("badge").toInt(), badge);
        // The full local date and time, unlike the relative time in the list.
        QCOMPARE(detail.value("time").toString(), QStringLiteral("2025-03-07 09:05"));
        QCOMPARE(detail.value("overview").toString(), QStringLiteral("Played it"));
        QCOMPARE(detail.value("shortOverview").toString(), shownShort);
        QCOMPARE(detail.value("type").toString(), QStringLiteral("Type: VideoPlayback"));
    }
};

TARVO_TEST_MAIN(TestActivityScreen)
#include "test_activity_screen.moc"
