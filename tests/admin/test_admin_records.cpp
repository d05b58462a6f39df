// The pure parts of the administration data: plugin versions, the task
// records and their trigger format, and the attention summary.

#include "data/admin/admin_notification_summary.h"
#include "data/admin/admin_plugin_version.h"
#include "data/admin/admin_task_records.h"

#include <server_core/errors.h>
#include <server_core/models/admin.h>

#include <nlohmann/json.hpp>

#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using json = nlohmann::json;

// Checks the pure functions of the administration data with hand-built records: no server, no
// files. The small builders below fill just the fields a check looks at, and most checks are
// tables, where a slot ending in _data writes the rows and the slot of the same name fetches and
// compares them. Versions are tested first as text, then as a choice among releases, and the
// summary rows at the end combine plugins, packages, tasks and log entries. The metatype
// declarations let these record types travel through the table columns, which hold their values as
// QVariant.
Q_DECLARE_METATYPE(QList<tarvo::PluginInfo>)
Q_DECLARE_METATYPE(QList<tarvo::PackageInfo>)
Q_DECLARE_METATYPE(QList<tarvo::TaskInfo>)
Q_DECLARE_METATYPE(QList<tarvo::ActivityLogEntry>)
Q_DECLARE_METATYPE(tarvo::AdminNotificationSummary)

namespace {

VersionInfo release(const QString &version)
{
    VersionInfo v;
    v.version = version;
    return v;
}

// Order and duplicates are kept, so an index into the strings is also the index of the record. The
// "record" column of latestVersion_data counts on that.
QList<VersionInfo> releases(const QStringList &versions)
{
    QList<VersionInfo> out;
    for (const QString &v : versions)
        out.append(release(v));
    return out;
}

// The name is derived from the id, so plugin("r", …) is called "Plugin r". The restart rows below
// expect exactly that text.
PluginInfo plugin(const QString &id, const QString &version, PluginStatus status = PluginStatus::active)
{
    PluginInfo p;
    p.id = id;
    p.name = QStringLiteral("Plugin ") + id;
    p.version = version;
    p.status = status;
    return p;
}

// The guid is what the summary matches against a plugin's id. Version strings go in untouched,
// blanks and all.
PackageInfo package(const QString &guid, const QStringList &versions)
{
    PackageInfo p;
    p.guid = guid;
    p.versions = releases(versions);
    return p;
}

ActivityLogEntry activity(const QString &name, const QString &severity)
{
    ActivityLogEntry e;
    e.name = name;
    e.severity = severity;
    return e;
}

// The outcome is stored letter for letter, without the parser, and the run's times stay at their
// defaults. Rows can thus use spellings such as "failed".
TaskInfo taskWithOutcome(const QString &outcome)
{
    TaskInfo t;
    TaskResult r;
    r.outcome = outcome;
    t.lastRun = r;
    return t;
}

} // namespace

// QtTest runs the private slots and pairs each table with its check by name alone, so renaming a
// slot means renaming its _data partner too.
class TestAdminRecords : public QObject {
    Q_OBJECT

private slots:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing numbers are 0") << "1.2" << "1.2.0.0" << 0;
        QTest::newRow("numbers not characters") << "10.10.0.0" << "10.9.0.0" << 1;
        QTest::newRow("older") << "10.9.0.0" << "10.10.0.0" << -1;
        QTest::newRow("leading zeros") << "1.01" << "1.1" << 0;
        QTest::newRow("leading v") << "v1.2" << "1.2" << 0;
        QTest::newRow("suffix without digits") << "1.2.3-beta" << "1.2.3" << 0;
        QTest::newRow("suffix with a number") << "1.2.3-rc4" << "1.2.3" << 1;
        QTest::newRow("no digits") << "latest" << "0.0" << 0;
        QTest::newRow("empty against a number") << "" << "0.1" << -1;
        // The second run has 20 digits and exceeds 9223372036854775807. It counts as 0 instead of
        // wrapping round or saturating, so the result is equality with "1.0".
        QTest::newRow("run too long for 64 bits") << "1.99999999999999999999" << "1.0" << 0;
        QTest::newRow("largest 64-bit run") << "9223372036854775807" << "9223372036854775806" << 1;
        // U+0663 is the Arabic-Indic digit three, which QChar::isDigit accepts. Read as a digit it
        // would make 1.3 and the result 1; only ASCII digits may form numbers.
        QTest::newRow("unicode digits are separators") << QString::fromUtf8("1.\u0663") << "1" << 0;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(compareVersionStrings(a, b), expected);
        // Swapping the arguments must flip the sign. As plain ints are compared, the function has
        // to return exactly -1, 0 or 1, not just any negative or positive number.
        QCOMPARE(compareVersionStrings(b, a), -expected);
    }

    void latestVersion_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::addColumn<int>("record");        // index of the record, -1: none
        QTest::newRow("no releases") << "1.0" << QStringList{} << "" << -1;
        // An offered version must be strictly newer. "2.0.0" equals "2.0" after zero filling, so
        // it is no update.
        QTest::newRow("all older or equal") << "2.0" << QStringList{"1.0", "2.0.0", "1.9"} << "" << -1;
        QTest::newRow("blank versions never chosen") << "1.0" << QStringList{"", "   "} << "" << -1;
        // Among equal versions the first one offered stays, which shows in the text returned:
        // "2.0" here, "2.0.0" in the reversed row.
        QTest::newRow("first of equal ones") << "1.0" << QStringList{"2.0", "2.0.0"} << "2.0" << 0;
        QTest::newRow("first of equal ones, reversed") << "1.0" << QStringList{"2.0.0", "2.0"} << "2.0.0" << 0;
        QTest::newRow("newest in any order") << "1.0" << QStringList{"1.5", "3.1", "2.0"} << "3.1" << 1;
        // The two functions differ here: the text comes back trimmed as "2.0", while the record is
        // returned as it was offered, still holding " 2.0 ".
        QTest::newRow("trimmed text, same record") << "1.0" << QStringList{"1.1", " 2.0 "} << "2.0" << 1;
        // An empty current version compares as 0. "0.0" is therefore not newer and "0.1", at index
        // 1, is chosen.
        QTest::newRow("empty current") << "" << QStringList{"0.0", "0.1"} << "0.1" << 1;
    }
    void latestVersion()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, offered);
        QFETCH(QString, expected);
        QFETCH(int, record);
        const QList<VersionInfo> list = releases(offered);
        // No result is read as an empty string, matching the "expected" column. Presence itself is
        // checked on the record below.
        QCOMPARE(latestVersionAfter(current, list).value_or(QString()), expected);
        const std::optional<VersionInfo> info = latestVersionInfoAfter(current, list);
        // QCOMPARE leaves the slot on a mismatch, so list.at(record) below is never reached with
        // -1.
        QCOMPARE(info.has_value(), record >= 0);
        if (info)
            QCOMPARE(info->version, list.at(record).version);
    }

    // Absent fields take their defaults; a wrong kind or a last run without
    // its times fails the whole task.
    void taskFromJson()
    {
        const TaskInfo bare = TaskInfo::fromJson(json{{"Id", "t1"}, {"Name", "Scan"}});
        QCOMPARE(bare.runState, QStringLiteral("Idle"));
        QVERIFY(bare.triggerList.isEmpty());
        QVERIFY(!bare.lastRun && !bare.progress && !bare.details);

        const TaskInfo full = TaskInfo::fromJson(json::parse(R"({
            "Id": "t2", "Name": "Refresh", "Description": "All", "Category": "Library", "State": "Running",
            "CurrentProgressPercentage": 42,
            "LastExecutionResult": {"StartTimeUtc": "2024-05-01T03:00:00Z", "EndTimeUtc": "2024-05-01T03:10:00Z",
                                    "Status": "Failed", "ErrorMessage": "disk"},
            "Triggers": [{"Type": "IntervalTrigger", "IntervalTicks": 36000000000}]})"));
        QCOMPARE(full.runState, QStringLiteral("Running"));
        // The fallback of -1 cannot pass for the expected 42, so a lost progress value fails here.
        // The JSON integer is read as a floating-point number.
        QCOMPARE(full.progress.value_or(-1), 42.0);
        QVERIFY(full.lastRun && full.lastRun->failed());
        QCOMPARE(full.lastRun->endedAt, QDateTime(QDate(2024, 5, 1), QTime(3, 10), Qt::UTC));
        QCOMPARE(full.triggerList.size(), 1);
        // One second is 10'000'000 ticks, so this interval is 3600 seconds, or one hour. The value
        // does not fit 32 bits.
        QCOMPARE(full.triggerList.first().interval.value_or(0), 36'000'000'000LL);

        QVERIFY_THROWS_EXCEPTION(FormatError, TaskInfo::fromJson(json{{"Name", 7}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, TaskInfo::fromJson(json::parse(
                                                  R"({"LastExecutionResult": {"EndTimeUtc": "2024-05-01T03:10:00Z"}})")));
        // The first task is valid, but the second has a number where a trigger object belongs. One
        // bad task fails the whole list; it is not skipped.
        QVERIFY_THROWS_EXCEPTION(FormatError, tasksFromJson({json{{"Id", "a"}}, json{{"Triggers", json::array({1})}}}));
    }

    // A trigger writes "Type" and then only the fields it has, in order.
    void triggerRoundTrip()
    {
        TaskTriggerInfo daily;
        daily.kind = QStringLiteral("DailyTrigger");
        // 3 hours are 10800 seconds, times 10'000'000 ticks gives the 108000000000 expected in the
        // text below.
        daily.timeOfDay = 3 * 3600 * kTicksPerSecond;
        const json written = daily.toJson();
        // nlohmann::json keeps object keys sorted, so the dump shows "TimeOfDayTicks" before
        // "Type" in whatever order they were set.
        QCOMPARE(QString::fromStdString(written.dump()), QStringLiteral(R"({"TimeOfDayTicks":108000000000,"Type":"DailyTrigger"})"));
        // Unset fields must leave no key behind, not even one holding null.
        QCOMPARE(written.size(), size_t(2));
        QCOMPARE(TaskTriggerInfo::fromJson(written), daily);

        TaskTriggerInfo weekly;
        weekly.kind = QStringLiteral("WeeklyTrigger");
        // Midnight is a real time of day. If 0 were taken for "not set", the value would be lost
        // on the way out and the comparison below would fail.
        weekly.timeOfDay = 0;
        weekly.weekday = QStringLiteral("Sunday");
        weekly.maxRuntime = 600'000'000;
        QCOMPARE(TaskTriggerInfo::fromJson(weekly.toJson()), weekly);
    }

    void summary_data()
    {
        QTest::addColumn<QList<PluginInfo>>("installed");
        QTest::addColumn<QList<PackageInfo>>("packages");
        QTest::addColumn<QList<TaskInfo>>("tasks");
        QTest::addColumn<QList<ActivityLogEntry>>("entries");
        QTest::addColumn<AdminNotificationSummary>("expected");

        // One update in all: "a" goes from 1.0 to 1.1, "b" already has 2.0, and "c" has no
        // package. The package with an empty guid must match no plugin, in spite of its 9.0.
        AdminNotificationSummary updates;
        updates.pluginUpdateCount = 1;
        QTest::newRow("updates matched by guid")
            << QList<PluginInfo>{plugin("a", "1.0"), plugin("b", "2.0"), plugin("c", "1.0")}
            << QList<PackageInfo>{package("a", {"0.9", "1.1"}), package("b", {"2.0"}), package("", {"9.0"})}
            << QList<TaskInfo>{} << QList<ActivityLogEntry>{} << updates;
        QTest::newRow("never for an empty installed version")
            << QList<PluginInfo>{plugin("a", "")} << QList<PackageInfo>{package("a", {"5.0"})}
            << QList<TaskInfo>{} << QList<ActivityLogEntry>{} << AdminNotificationSummary{};
        // The second package replaces the first, leaving only 1.0 to compare with the installed
        // 1.0. If the first one counted, 2.0 would be an update.
        QTest::newRow("a later package of the guid wins")
            << QList<PluginInfo>{plugin("a", "1.0")} << QList<PackageInfo>{package("a", {"2.0"}), package("a", {"1.0"})}
            << QList<TaskInfo>{} << QList<ActivityLogEntry>{} << AdminNotificationSummary{};

        AdminNotificationSummary pending;
        pending.restartPendingCount = 2;
        // Names follow the order of the installed list, and deleted plugins count beside those
        // awaiting a restart. The disabled "x" is passed over.
        pending.restartPendingNames = QStringList{"Plugin r", "Plugin d"};
        QTest::newRow("restart and deleted pending")
            << QList<PluginInfo>{plugin("r", "1", PluginStatus::restart), plugin("x", "1", PluginStatus::disabled),
                                 plugin("d", "1", PluginStatus::deleted)}
            << QList<PackageInfo>{} << QList<TaskInfo>{} << QList<ActivityLogEntry>{} << pending;

        AdminNotificationSummary failed;
        // The outcome must be "Failed" in exactly this case. "Completed", the lowercase "failed"
        // and the task that has no last run add nothing.
        failed.failedTaskCount = 2;
        QTest::newRow("failed tasks counted")
            << QList<PluginInfo>{} << QList<PackageInfo>{}
            << QList<TaskInfo>{taskWithOutcome("Failed"), taskWithOutcome("Completed"), TaskInfo{}, taskWithOutcome("Failed"),
                               taskWithOutcome("failed")}
            << QList<ActivityLogEntry>{} << failed;

        AdminNotificationSummary alerts;
        // "second", "fourth" and "sixth" count: "Error" in either case and "Warn", but neither
        // spelling of "warning". The latest alert is the first match in list order, so the list is
        // taken to run newest first.
        alerts.alertCount = 3;
        alerts.latestAlert = QStringLiteral("second");
        QTest::newRow("Warn an alert, warning not")
            << QList<PluginInfo>{} << QList<PackageInfo>{} << QList<TaskInfo>{}
            << QList<ActivityLogEntry>{activity("first", "warning"), activity("second", "Warn"), activity("third", "Information"),
                                       activity("fourth", "Error"), activity("fifth", "Warning"), activity("sixth", "error")}
            << alerts;

        QList<ActivityLogEntry> many;
        for (int i = 0; i < 25; ++i)
            many.append(activity(QStringLiteral("e%1").arg(i), QStringLiteral("Error")));
        AdminNotificationSummary capped;
        // 25 errors go in and the count stops at 20. The latest alert is still "e0", the first in
        // the list.
        capped.alertCount = 20;
        capped.latestAlert = QStringLiteral("e0");
        QTest::newRow("at most 20") << QList<PluginInfo>{} << QList<PackageInfo>{} << QList<TaskInfo>{} << many << capped;
    }
    void summary()
    {
        QFETCH(QList<PluginInfo>, installed);
        QFETCH(QList<PackageInfo>, packages);
        QFETCH(QList<TaskInfo>, tasks);
        QFETCH(QList<ActivityLogEntry>, entries);
        QFETCH(AdminNotificationSummary, expected);
        const AdminNotificationSummary got = buildNotificationSummary(installed, packages, tasks, entries);
        QCOMPARE(got.pluginUpdateCount, expected.pluginUpdateCount);
        QCOMPARE(got.restartPendingNames, expected.restartPendingNames);
        QCOMPARE(got.restartPendingCount, expected.restartPendingCount);
        QCOMPARE(got.failedTaskCount, expected.failedTaskCount);
        QCOMPARE(got.alertCount, expected.alertCount);
        QCOMPARE(got.latestAlert, expected.latestAlert);
        QCOMPARE(got.count(), expected.count());
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it, as the next line does.
TARVO_TEST_GUILESS_MAIN(TestAdminRecords)
#include "test_admin_records.moc"
