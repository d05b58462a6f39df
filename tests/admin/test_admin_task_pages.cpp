// The scheduled task pages: how a last run, a duration and a trigger read,
// the sections by category, what the add-trigger dialog answers; against
// the loopback fake on a fake clock the list and one task each ask once per
// 5 s, never twice at once and not after closing; a trigger added or
// removed (asked first) writes the whole list back, and a refused change
// keeps the page as it was.

#include "data/admin/admin_task_texts.h"
#include "ui/screens/admin/tasks/admin_task_detail_screen_model.h"
#include "ui/screens/admin/tasks/admin_tasks_screen_model.h"
#include "ui/screens/admin/tasks/admin_trigger_draft.h"

#include "admin_fixtures.h"
#include "admin_maintenance_rig.h"

#include <nlohmann/json.hpp>

#include <QAbstractItemModelTester>
#include <QTest>
#include <QTimeZone>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A fixed present in UTC that the tests of texts measure from, so "3h ago" reads the same whenever
// and wherever they run.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// A task with just a title and a category. An absent category leaves group unset, which is a
// different input from an empty string; sectionsByCategory passes both.
TaskInfo taskIn(const char *name, std::optional<QString> category)
{
    TaskInfo t;
    t.title = QString::fromLatin1(name);
    t.group = std::move(category);
    return t;
}

// Both halves are needed: a query may hold a value from an earlier fetch while the next one is
// under way, and the polling test must not move the clock then.
bool taskSettled(const CachedQueryBase &q) { return q.status() == CachedQueryBase::Status::value && !q.isLoading(); }

} // namespace

// The first tests feed plain structs to the text functions and compare whole strings. The later
// ones build a MaintenanceRig each, whose fake server, clock and snack bars belong to that test
// alone, so counts of requests start from zero. There the rig's clock stands still until advance
// is called, while the network runs in real time; that is why a step of the clock is followed by a
// wait for its effect.
class TestAdminTaskPages : public QObject {
    Q_OBJECT

private slots:
    void resultText_data()
    {
        // Times are given as seconds back from kNow. 5400 s reads 1h 30m and 125 s reads 2m 5s; an
        // exact hour keeps its zero minutes but shows no seconds. An end 30 s ago and one 60 s
        // ahead of the clock both read "just now", so a server clock running ahead gives no
        // negative age.
        QTest::addColumn<qint64>("ranSeconds");
        QTest::addColumn<qint64>("endedAgoSeconds");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("completed hours ago") << 5400LL << 3 * 3600LL << "Completed" << "" << "Completed 3h ago (1h 30m)";
        QTest::newRow("failed just now") << 45LL << 30LL << "Failed" << "Disk full" << "Failed just now (45s) \u2014 Disk full";
        QTest::newRow("failed without a message") << 45LL << 30LL << "Failed" << "" << "Failed just now (45s)";
        QTest::newRow("minutes and seconds") << 125LL << 600LL << "Cancelled" << "" << "Cancelled 10m ago (2m 5s)";
        QTest::newRow("one hour exactly") << 3600LL << 2 * 86400LL << "Aborted" << "" << "Aborted 2d ago (1h 0m)";
        QTest::newRow("ended in the future") << 10LL << -60LL << "Completed" << "" << "Completed just now (10s)";
    }
    void resultText()
    {
        QFETCH(qint64, ranSeconds);
        QFETCH(qint64, endedAgoSeconds);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        TaskResult r;
        // The start is derived from the end, so the length is exactly ranSeconds whatever the age.
        // A negative age puts the end after kNow: -60 gives 12:01.
        r.endedAt = kNow.addSecs(-endedAgoSeconds);
        r.startedAt = r.endedAt.addSecs(-ranSeconds);
        r.outcome = status;
        // An empty column leaves failureText unset, the case in which the text must end without a
        // dash.
        if (!error.isEmpty())
            r.failureText = error;
        QCOMPARE(taskResultText(r, kNow), expected);
    }

    void rowOfATask()
    {
        TaskInfo running = taskIn("Scan", QStringLiteral("Library"));
        running.runState = QStringLiteral("Running");
        // The text rounds to a whole percent while the bar gets the unrounded fraction: 42.6 gives
        // "43%" and 0.426.
        running.progress = 42.6;
        AdminTaskRow row = adminTaskRow(running, kNow);
        QCOMPARE(row.statusText, QStringLiteral("43%"));
        QCOMPARE(row.progress, 0.426);
        // With no percentage reported the row falls back to the plain running text, and -1 stands
        // for an unknown progress, so it cannot be mistaken for 0 %.
        running.progress.reset();
        QCOMPARE(adminTaskRow(running, kNow).statusText, englishTexts().adminTaskRunning());
        QCOMPARE(adminTaskRow(running, kNow).progress, -1.0);
        running.runState = QStringLiteral("Cancelling");
        row = adminTaskRow(running, kNow);
        // A cancelling task still counts as running; code that tests running alone will also meet
        // tasks on their way to a stop.
        QVERIFY(row.cancelling && row.running);
        QCOMPARE(row.statusText, englishTexts().adminTaskCancelling());
        const TaskInfo never = taskIn("Never", std::nullopt);
        QCOMPARE(adminTaskRow(never, kNow).statusText, englishTexts().adminTaskNeverRun());
        QCOMPARE(adminTaskRow(never, kNow).category, QStringLiteral("Other"));
        // This function takes milliseconds, unlike the seconds in the table above: 7384 s times
        // 1000. It shows hours, minutes and seconds together.
        QCOMPARE(taskCardDuration((2 * 3600 + 3 * 60 + 4) * 1000LL), QStringLiteral("2h 3m 4s"));
    }

    void sectionsByCategory()
    {
        // The input is out of order on purpose: the sections must come out sorted by name, while
        // "a" and "e" keep their given order inside Maintenance.
        const QList<TaskSection> sections =
            taskSections({taskIn("a", QStringLiteral("Maintenance")), taskIn("b", std::nullopt), taskIn("c", QStringLiteral("Application")),
                          taskIn("d", QStringLiteral("Live TV")), taskIn("e", QStringLiteral("Maintenance")), taskIn("f", QString())});
        QStringList names;
        for (const TaskSection &s : sections)
            names << s.category;
        QCOMPARE(names, (QStringList{"Application", "Live TV", "Maintenance", "Other"}));
        QCOMPARE(sections.at(2).tasks.at(0).title, QStringLiteral("a"));
        QCOMPARE(sections.at(2).tasks.at(1).title, QStringLiteral("e"));
        // "b" has no category and "f" an empty one; both land in the same Other section instead of
        // making a nameless one.
        QCOMPARE(sections.at(3).tasks.size(), 2);
    }

    void triggerText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("expected");
        // A tick is 100 ns, ten million to the second. The literal 45'000'000'000 is thus 4500 s,
        // or 1:15, and serves as a check that does not lean on the constants.
        const qint64 h = kTicksPerHour, m = kTicksPerMinute;
        // The escapes around the time are the Unicode left-to-right isolate and its end, which
        // keep "12:00 AM" in order inside right-to-left text. They are part of the result, so a
        // comparison without them fails.
        QTest::newRow("midnight") << "DailyTrigger" << 0LL << "" << "Daily at \u206612:00 AM\u2069";
        QTest::newRow("1:15") << "DailyTrigger" << 45'000'000'000LL << "" << "Daily at \u20661:15 AM\u2069";
        QTest::newRow("noon") << "DailyTrigger" << 12 * h << "" << "Daily at \u206612:00 PM\u2069";
        QTest::newRow("13:30") << "DailyTrigger" << 13 * h + 30 * m << "" << "Daily at \u20661:30 PM\u2069";
        QTest::newRow("weekly") << "WeeklyTrigger" << 3 * h << "Friday" << "Every Friday at \u20663:00 AM\u2069";
        QTest::newRow("weekly without a day") << "WeeklyTrigger" << 3 * h << "" << "Every Unknown at \u20663:00 AM\u2069";
        // Intervals leave out a zero part, 24h and not "24h 0m", except that a zero interval still
        // reads 0m and not an empty text. A whole day stays in hours.
        QTest::newRow("interval 0") << "IntervalTrigger" << 0LL << "" << "Every 0m";
        QTest::newRow("interval 45m") << "IntervalTrigger" << 45 * m << "" << "Every 45m";
        QTest::newRow("interval 24h") << "IntervalTrigger" << 24 * h << "" << "Every 24h";
        QTest::newRow("interval 1h 30m") << "IntervalTrigger" << 90 * m << "" << "Every 1h 30m";
        QTest::newRow("interval 2h 30m") << "IntervalTrigger" << 150 * m << "" << "Every 2h 30m";
        QTest::newRow("startup") << "StartupTrigger" << 0LL << "" << "On application startup";
        // A kind the code does not know is shown under its raw name, so a trigger type new to the
        // client still appears in the list.
        QTest::newRow("unknown kind") << "OddTrigger" << 0LL << "" << "OddTrigger";
    }
    void triggerText()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, ticks);
        QFETCH(QString, day);
        QFETCH(QString, expected);
        TaskTriggerInfo t;
        t.kind = kind;
        // Interval triggers carry their ticks in another field than the timed ones. Startup and
        // unknown kinds get a zero timeOfDay here, which their text does not show.
        if (kind == QLatin1String("IntervalTrigger"))
            t.interval = ticks;
        else
            t.timeOfDay = ticks;
        if (!day.isEmpty())
            t.weekday = day;
        QCOMPARE(triggerDescription(t, englishTexts()), expected);
        // The limit is told in whole hours: half an hour reads "0 hours", not 1, and exactly one
        // hour takes the singular. Both are checked for each row, since the limit does not depend
        // on the kind.
        t.maxRuntime = 30 * kTicksPerMinute;
        QCOMPARE(triggerLimitText(t, englishTexts()), QStringLiteral("Time limit: 0 hours"));
        t.maxRuntime = kTicksPerHour;
        QCOMPARE(triggerLimitText(t, englishTexts()), QStringLiteral("Time limit: 1 hour"));
    }

    // What the dialog answers, as JSON, after the choices of each row.
    void dialogAnswer_data()
    {
        // The numbers are the dialog's choices: 0 daily, 1 weekly, 2 interval, 3 startup. An empty
        // list leaves the dialog as it opens, which is an interval of 864,000,000,000 ticks, or 24
        // h.
        QTest::addColumn<QList<int>>("kinds"); // chosen in turn
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("untouched") << QList<int>{} << 0 << R"([{"IntervalTicks":864000000000,"Type":"IntervalTrigger"}])";
        QTest::newRow("daily at 03:00") << QList<int>{0} << 0 << R"([{"TimeOfDayTicks":108000000000,"Type":"DailyTrigger"}])";
        QTest::newRow("weekly") << QList<int>{1} << 0
                                << R"([{"DayOfWeek":"Sunday","TimeOfDayTicks":108000000000,"Type":"WeeklyTrigger"}])";
        // Going through weekly first must leave no DayOfWeek or TimeOfDayTicks behind: the answer
        // holds just the fields of the kind chosen last.
        QTest::newRow("weekly then interval") << QList<int>{1, 2} << 0
                                              << R"([{"IntervalTicks":864000000000,"Type":"IntervalTrigger"}])";
        // Limit choice 2 gives 2 × 36,000,000,000 ticks. Choice 0 in the other rows leaves the
        // MaxRuntimeTicks key out altogether.
        QTest::newRow("startup with 2 h") << QList<int>{3} << 2
                                          << R"([{"MaxRuntimeTicks":72000000000,"Type":"StartupTrigger"}])";
    }
    void dialogAnswer()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        AdminTriggerDraft draft;
        for (int k : kinds)
            draft.setKind(k);
        draft.setLimitChoice(limit);
        // nlohmann::json keeps object keys sorted, so the dumped text is stable and can be
        // compared as a string. That is also why Type comes last in each expected row.
        const json answer = json::array({draft.draft().trigger().toJson()});
        QCOMPARE(QString::fromStdString(answer.dump()), expected);
        // A reset must undo the choices of every row, so the next opening of the dialog starts
        // from the interval kind without a limit.
        draft.reset();
        QCOMPARE(draft.kind(), 2);
        QCOMPARE(draft.limitChoice(), 0);
    }

    // Over 60 s the list and one task each ask once per 5 s, never twice
    // at once; nothing after their pages close.
    void pollsEveryFiveSeconds()
    {
        MaintenanceRig rig;
        const QString id = rig.taskId(0);
        // The anchors keep the two counts apart: without the closing $ the list pattern would also
        // match the requests for one task.
        const QString listPath = QStringLiteral("^/ScheduledTasks$");
        const QString onePath = QStringLiteral("^/ScheduledTasks/") + id + u'$';
        {
            // Both models live in this inner block, so its end closes the two pages while the rig
            // and its server go on.
            WithAdminServices<AdminTasksScreenModel> list(rig.parts(), &rig.snackBars);
            WithAdminServices<AdminTaskDetailScreenModel> detail(rig.parts(), &rig.snackBars);
            detail.setTaskId(id);
            QAbstractItemModelTester tester(list.tasks());
            CachedQuery<TaskInfo> &one = rig.hub->task().at(id);
            // The first fetch starts by itself, without a step of the clock. Both queries must be
            // settled before the counts and the rows are read.
            QTRY_VERIFY_WITH_TIMEOUT(taskSettled(rig.hub->tasks()) && taskSettled(one), 10000);
            QCOMPARE(rig.fake.count(listPath, "GET"), 1);
            QCOMPARE(rig.fake.count(onePath, "GET"), 1);
            QCOMPARE(list.rows().count(), 3);
            QCOMPARE(list.categories(), (QStringList{"Library", "Live TV", "Maintenance"}));
            QCOMPARE(list.rows().at(0).statusText, QStringLiteral("Completed 3h ago (1h 30m)"));
            QCOMPARE(detail.name(), QStringLiteral("Scan Media Library"));
            // One round per poll. At second 5 the count must be 1 + 1 = 2, at second 60 it is 1 +
            // 12 = 13; the equality also catches a second request for the same step.
            for (int second = 5; second <= 60; second += 5) {
                rig.clock->advance(5000);
                QTRY_VERIFY_WITH_TIMEOUT(rig.fake.count(listPath, "GET") == 1 + second / 5
                                             && rig.fake.count(onePath, "GET") == 1 + second / 5,
                                         10000);
                // The request reaching the server is not yet the answer taken in. Moving the clock
                // before the query settles could let the next poll meet one still under way.
                QTRY_VERIFY_WITH_TIMEOUT(taskSettled(rig.hub->tasks()) && taskSettled(one), 10000);
            }
            // The same total seen from the client: 13 fetches started for 13 requests received, so
            // none was started and lost.
            QCOMPARE(rig.hub->tasks().fetchesStarted(), 13);
            QCOMPARE(one.fetchesStarted(), 13);
            // A category chosen narrows the list; the same one again shows all.
            list.chooseCategory(QStringLiteral("Live TV"));
            QCOMPARE(list.rows().count(), 1);
            list.chooseCategory(QStringLiteral("Live TV"));
            QCOMPARE(list.rows().count(), 3);
            // A category that no task has is accepted and gives an empty list, with the text for a
            // filter without matches.
            list.chooseCategory(QStringLiteral("Gone"));
            QCOMPARE(list.emptyText(), englishTexts().adminTasksNoFilterMatch());
        }
        // Taken once the models are gone. The 30 s that follow would be worth six polls, and the
        // real wait gives a stray request time to arrive.
        const int list = rig.fake.count(listPath, "GET");
        const int one = rig.fake.count(onePath, "GET");
        rig.clock->advance(30'000);
        QTest::qWait(200);
        QCOMPARE(rig.fake.count(listPath, "GET"), list);
        QCOMPARE(rig.fake.count(onePath, "GET"), one);
        // Nothing is left waiting on the clock either, so the polls were cancelled and not merely
        // ignored.
        QCOMPARE(rig.clock->pending(), 0);
    }

    // A daily trigger added to one there already: the whole list goes back;
    // the only trigger removed after a yes posts []; Cancel sends nothing;
    // a refused change says why and keeps the triggers shown.
    void triggersWrittenWhole()
    {
        MaintenanceRig rig;
        const QString id = rig.taskId(0);
        WithAdminServices<AdminTaskDetailScreenModel> detail(rig.parts(), &rig.snackBars);
        detail.setTaskId(id);
        QTRY_COMPARE_WITH_TIMEOUT(detail.triggerRows().count(), 1, 10000);
        QCOMPARE(detail.triggerRows().at(0).description, QStringLiteral("Every 12h"));
        const QString path = QStringLiteral("^/ScheduledTasks/") + id + QStringLiteral("/Triggers$");

        // Kind 0 at 1:15 gives 4500 s, the 45,000,000,000 ticks expected below. Nothing is sent
        // until addDraftTrigger.
        detail.draft()->setKind(0);
        detail.draft()->setTime(1, 15);
        detail.addDraftTrigger();
        QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(path, "POST"), 1, 10000);
        // The trigger that was there goes first and the new one last. 432,000,000,000 ticks are
        // the "Every 12h" shown above, sent back unchanged.
        QCOMPARE(QString::fromStdString(rig.fake.requests(path, "POST").last().json().dump()),
                 QStringLiteral(R"([{"IntervalTicks":432000000000,"Type":"IntervalTrigger"},)"
                                R"({"TimeOfDayTicks":45000000000,"Type":"DailyTrigger"}])"));
        QTRY_COMPARE_WITH_TIMEOUT(detail.triggerRows().count(), 2, 10000);
        QCOMPARE(detail.triggerRows().at(1).description, QStringLiteral("Daily at \u20661:15 AM\u2069"));

        // Asking opens the question and nothing more; a POST may follow only from
        // confirmRemoveTrigger.
        detail.requestRemoveTrigger(0);
        QVERIFY(detail.confirmingRemoval());
        QVERIFY(detail.removalMessage().contains(QStringLiteral("Every 12h")));
        detail.cancelRemoveTrigger();
        detail.confirmRemoveTrigger(); // no question open: nothing
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(path, "POST"), 1);

        // The fault answers a single POST, so the removal further down goes through. Clearing the
        // snack bar makes sure the text awaited belongs to this refusal.
        rig.fake.server.http().addFault("POST", path, FakeResponse::text("Triggers are locked", 400), 1);
        detail.requestRemoveTrigger(0);
        rig.snackBars.clear();
        detail.confirmRemoveTrigger();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to remove trigger: Triggers are locked"), 10000);
        QCOMPARE(detail.triggerRows().count(), 2);

        // The server's task is changed behind the page's back, and retry fetches it again, which
        // leaves one trigger to remove.
        json &task = rig.admin.tasks()[0];
        task["Triggers"] = json::array({{{"Type", "StartupTrigger"}}});
        detail.retry();
        QTRY_COMPARE_WITH_TIMEOUT(detail.triggerRows().count(), 1, 10000);
        detail.requestRemoveTrigger(0);
        detail.confirmRemoveTrigger();
        // Three in all: the added trigger, the refused removal, which the fake counts too, and
        // this one.
        QTRY_COMPARE_WITH_TIMEOUT(rig.fake.requests(path, "POST").size(), 3, 10000);
        QCOMPARE(QString::fromStdString(rig.fake.requests(path, "POST").last().json().dump()), QStringLiteral("[]"));
        QTRY_COMPARE_WITH_TIMEOUT(detail.triggerRows().count(), 0, 10000);
    }

    // Run and Stop from the page; a cancelling task cannot be stopped again.
    void startAndStop()
    {
        MaintenanceRig rig;
        const QString id = rig.taskId(1);
        WithAdminServices<AdminTaskDetailScreenModel> detail(rig.parts(), &rig.snackBars);
        detail.setTaskId(id);
        QTRY_VERIFY_WITH_TIMEOUT(!detail.loading(), 10000);
        const QString running = QStringLiteral("^/ScheduledTasks/Running/") + id + u'$';
        detail.start();
        QTRY_COMPARE_WITH_TIMEOUT(detail.runState(), AdminTaskDetailScreenModel::RunState::Running, 10000);
        QCOMPARE(rig.fake.count(running, "POST"), 1);
        // The state is set on the server and reaches the page with the next poll, hence the 5 s
        // step. 12.25 lies halfway between two tenths and shows as the upper one; the page keeps a
        // decimal that the list row drops.
        rig.admin.tasks()[1]["CurrentProgressPercentage"] = 12.25;
        rig.clock->advance(5000);
        QTRY_COMPARE_WITH_TIMEOUT(detail.progressText(), QStringLiteral("12.3%"), 10000);
        rig.admin.tasks()[1]["State"] = "Cancelling";
        rig.clock->advance(5000);
        QTRY_COMPARE_WITH_TIMEOUT(detail.runState(), AdminTaskDetailScreenModel::RunState::Cancelling, 10000);
        detail.stop();
        // A stop would be a DELETE on the same path that start posts to. Its absence cannot be
        // awaited, so the test gives it 100 ms to turn up.
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(running, "DELETE"), 0);
        // Set up after the first start was answered, so the refusal meets the second one. The task
        // must be seen as idle again before start is called.
        rig.fake.server.http().addFault("POST", running, FakeResponse::text("Busy", 409), 1);
        rig.admin.tasks()[1]["State"] = "Idle";
        rig.clock->advance(5000);
        QTRY_COMPARE_WITH_TIMEOUT(detail.runState(), AdminTaskDetailScreenModel::RunState::Idle, 10000);
        detail.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QStringLiteral("Failed to start task: ")), 10000);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminTaskPages)
#include "test_admin_task_pages.moc"
