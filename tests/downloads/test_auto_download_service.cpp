// The auto-download service against the loopback fake server on temporary
// folders: subscribing fetches the series' next episodes with the source
// "auto" and records the check on the subscription; Wi-Fi only without
// Wi-Fi waits and fetches nothing; the last run's summary survives as JSON,
// and text that is not one reads as none.

#include "download_rig.h"

#include "data/downloads/auto_download_service.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using nlohmann::json;

namespace {

// The series id has to stay equal to that of the series AutoRig registers, because the episodes
// belong to the subscription through it.
json newEpisode(const std::string &id, int number)
{
    // Added after any subscription made today.
    return json{{"Id", id},          {"Name", "Tide " + std::to_string(number)}, {"Type", "Episode"},
                {"SeriesId", "s-auto"}, {"SeriesName", "Tides"},               {"SeasonId", "s-auto-1"},
                {"ParentIndexNumber", 1}, {"IndexNumber", number},             {"DateCreated", "2099-01-01T00:00:00Z"},
                {"RunTimeTicks", 600000000}};
}

struct AutoRig {
    // Declared before the service, so it is destroyed after it. The auto-download service is given
    // the rig's download service and repository, and must be gone before the rig shuts those down.
    DownloadRig rig;
    std::unique_ptr<AutoDownloadService> service;
    AutoRig()
    {
        // A series has no media file, so it goes to the server directly and not through put.
        rig.server.putItems(json::array({{{"Id", "s-auto"}, {"Name", "Tides"}, {"Type", "Series"}}}));
        // Registered from last to first, so taking episodes in the order they were added would
        // give 5, 4, 3 and fail the test.
        for (int n = 5; n >= 1; --n)
            rig.put(newEpisode("auto-ep-" + std::to_string(n), n));
        AutoDownloadService::Collaborators c;
        c.downloads = rig.service;
        c.repository = rig.repository;
        c.preferences = rig.preferences;
        // A subscription row written by hand has to carry this same server id and user id, as the
        // one in wifiOnlyWaits does.
        c.serverId = rig.server.serverId();
        c.userId = rig.server.demoUserId();
        service = std::make_unique<AutoDownloadService>(std::move(c));
    }
    // Built locally without asking the server, so its fields have to be kept in step with the item
    // registered in the constructor.
    AggregatedItem series() const { return AggregatedItem(QStringLiteral("s-auto"), rig.server.serverId(), json{{"Id", "s-auto"}, {"Name", "Tides"}, {"Type", "Series"}}); }
};

} // namespace

class TestAutoDownloadService : public QObject {
    Q_OBJECT

private slots:
    void subscribingFetchesTheNextEpisodes()
    {
        AutoRig a;
        // Attached before subscribing, so signals sent during the call are counted as well.
        QSignalSpy changed(a.service.get(), &AutoDownloadService::changed);
        // The await ends with the subscription, while the check it sets off may still be running;
        // hence the polling that follows.
        awaitTask(a.service->subscribe(a.series(), DownloadQuality::original));
        // Keep 3 by default: the first three in aired order, as automatic downloads.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 2 && !a.service->checking(), 10000);
        // The row may not exist yet, so its presence is tested before its status is read. Each
        // poll asks the database again.
        for (const char *id : {"auto-ep-1", "auto-ep-2", "auto-ep-3"})
            QTRY_VERIFY_WITH_TIMEOUT(a.rig.row(QString::fromLatin1(id))
                                         && a.rig.row(QString::fromLatin1(id))->downloadStatus == OfflineRepository::kCompleted,
                                     20000);
        // Waiting for idle first gives the next line its force: with transfers still under way, a
        // missing fourth row would prove little.
        QTRY_VERIFY_WITH_TIMEOUT(a.rig.service->isIdle(), 20000);
        QVERIFY(!a.rig.row(QStringLiteral("auto-ep-4")));
        TARVO_COMPARE_EQ(a.rig.row(QStringLiteral("auto-ep-2"))->downloadSource, QStringLiteral("auto"));
        const std::optional<AutoDownloadSubscription> row = awaitTask(a.service->getSubscription(QStringLiteral("s-auto")));
        QVERIFY(row);
        // Counts what that one check queued: five episodes on offer, none held, three to keep.
        TARVO_COMPARE_EQ(row->lastQueuedCount, std::int64_t(3));
        QVERIFY(row->lastCheckedAt);
        QVERIFY(!row->lastError);
        // A check of every series now holds three: nothing more.
        const AutoDownloadRunSummary summary = awaitTask(a.service->runCheck(AutoDownloadTrigger::manual));
        TARVO_COMPARE_EQ(summary.subscriptions, 1);
        TARVO_COMPARE_EQ(summary.queued, 0);
        // The rig's device reports no free space figure, so no storage limit comes into play.
        QVERIFY(!summary.storageFull);
        // The full check's summary is kept for the next run.
        const std::optional<AutoDownloadRunSummary> stored
            = AutoDownloadRunSummary::fromJson(a.rig.preferences->get(D::autoDownloadLastRun));
        // Read back from the preferences rather than from the service, which shows that the run
        // wrote it there. The trigger then tells this run from the check started by subscribing.
        QVERIFY(stored);
        TARVO_COMPARE_EQ(stored->trigger, AutoDownloadTrigger::manual);
        TARVO_COMPARE_EQ(stored->subscriptions, 1);
    }

    void wifiOnlyWaits()
    {
        AutoRig a;
        // Has to be in place before runCheck, which decides on the network at that time.
        awaitTask(a.rig.preferences->set(D::downloadWifiOnly, true));
        // Already the rig's default, but spelled out because the test rests on it: a wired
        // connection does not satisfy the Wi-Fi only setting.
        a.rig.network->kinds = {ConnectionKind::ethernet};
        // Written straight to the repository because subscribe would start a check of its own, and
        // the run below is meant to be the only one.
        awaitTask(a.rig.repository->upsertSubscription([&] {
            AutoDownloadSubscriptionsCompanion row;
            row.seriesId = QStringLiteral("s-auto");
            row.serverId = a.rig.server.serverId();
            row.userId = a.rig.server.demoUserId();
            row.seriesName = QStringLiteral("Tides");
            row.qualityPreset = QStringLiteral("original");
            row.createdAt = QDateTime::currentDateTimeUtc();
            return row;
        }()));
        const AutoDownloadRunSummary summary = awaitTask(a.service->runCheck(AutoDownloadTrigger::manual));
        QVERIFY(summary.waitingForWifi);
        TARVO_COMPARE_EQ(summary.queued, 0);
        // The run was awaited to its end, so these can be checked at once: no transfer is active
        // and no row was created.
        QVERIFY(a.rig.service->isIdle());
        QVERIFY(!a.rig.row(QStringLiteral("auto-ep-1")));
    }

    void summaryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("trigger");
        // In the unreadable rows the trigger of 0 is a filler; the test returns before comparing
        // it.
        QTest::newRow("empty") << QString() << false << 0;
        QTest::newRow("not json") << "{oops" << false << 0;
        // Well-formed JSON is not enough: without the time of the run the text reads as none.
        QTest::newRow("no at") << R"({"queued": 2})" << false << 0;
        QTest::newRow("unknown trigger reads manual") << R"({"at": "2026-01-02T03:04:05Z", "trigger": "nope"})" << true
                                                      << int(AutoDownloadTrigger::manual);
        // Uses a trigger other than manual, so the fallback of the row above cannot make this one
        // pass.
        QTest::newRow("known") << R"({"at": "2026-01-02T03:04:05Z", "trigger": "libraryChanged", "queued": 2})" << true
                               << int(AutoDownloadTrigger::libraryChanged);
    }

    void summaryText()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(int, trigger);
        const std::optional<AutoDownloadRunSummary> summary = AutoDownloadRunSummary::fromJson(text);
        QCOMPARE(summary.has_value(), readable);
        // An unreadable text ends here, once has_value has matched the row.
        if (!summary)
            return;
        TARVO_COMPARE_EQ(int(summary->trigger), trigger);
        // Writing and reading again must keep the values. They are compared with the first
        // reading, since a row may leave "queued" out of its text.
        const std::optional<AutoDownloadRunSummary> again = AutoDownloadRunSummary::fromJson(summary->toJson());
        QVERIFY(again);
        TARVO_COMPARE_EQ(again->queued, summary->queued);
        TARVO_COMPARE_EQ(again->at, summary->at);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAutoDownloadService)
#include "test_auto_download_service.moc"
