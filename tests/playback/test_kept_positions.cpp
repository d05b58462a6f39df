// A play's reports while its server goes away and comes back, with the
// application's keeper of positions round the real reporter, a real offline
// database and the offline sync that runs when the server answers again:
// progress that failed stays with the report outbox, which tries it again in
// order; the sync on the server's return sends no stop for the item still
// playing, the server's positions never go back, and the one stop report
// goes when the viewer stops, after which the kept row is gone.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
#include "data/services/live_playback_reports.h"
#include "data/services/offline_sync_source.h"
#include "data/services/sync_service.h"
#include "playback/services/offline_playback_tracker.h"
#include "playback_core/playback_reports.h"
#include "playback_core/player_state.h"

#include "fakes/await_task.h"
#include "playback_rig.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class TestKeptPositions : public QObject {
    Q_OBJECT


    static qint64 ticksOf(const FakePlaybackReport &report)
    {
        return json::parse(report.body.toStdString()).value("PositionTicks", qint64(-1));
    }

private slots:
    void serverBackWhilePlaying_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }
    void serverBackWhilePlaying()
    {
        QFETCH(FakeFlavour, flavour);
        Rig rig(flavour);
        QTemporaryDir documents;
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, rig.clock);
        auto live = std::make_shared<LivePlaybackReports>();
        OfflinePlaybackTracker tracker(repository, rig.clock, live);
        const QString serverId = QStringLiteral("record-1");
        const QString me = rig.client->userId().value_or(QString());
        auto [resolver, reporter] = createServerPlaybackPair(rig.client);
        rig.manager->setStreamResolver(resolver, tracker.track(reporter, rig.client, serverId));
        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr, rig.clock, live);

        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        QVERIFY(advanceReportsUntil(rig, [&] { return rig.reports("progress").size() == 1; }, PlaybackManager::kProgressIntervalMs * 2));

        // The server goes away for two progress reports.
        const quint16 port = rig.server.http().port();
        rig.server.http().stop();
        int failed = 0;
        QObject::connect(&rig.manager->reportOutbox(), &PlaybackReportOutbox::attempted, this,
                         [&failed](PlaybackReport::Kind kind, bool delivered) {
                             failed += kind == PlaybackReport::Kind::progress && !delivered ? 1 : 0;
                         });
        QVERIFY(advanceReportsUntil(rig, [&] { return failed >= 2; }, PlaybackManager::kProgressIntervalMs * 3));
        // The newest position is written down meanwhile.
        const qint64 reached = rig.manager->state().positionMs();
        QVERIFY(Rig::waitFor([&] {
            const QList<PendingPlaybackReport> rows = awaitTask(repository->getPendingReports(serverId, me));
            return rows.size() == 1 && rows[0].positionTicks >= (reached - PlaybackManager::kProgressIntervalMs) * kTicksPerMs;
        }));

        // Back while the film plays: the replay on its return leaves the play alone.
        QVERIFY(rig.server.http().listen(port));
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        QCOMPARE(rig.reports("stopped").size(), 0);
        QVERIFY(advanceReportsUntil(rig, [&] { return rig.reports("progress").size() >= 3; }, PlaybackReportOutbox::kMaxRetryMs * 2));
        QVERIFY(rig.manager->state().isPlaying());
        QCOMPARE(rig.reports("stopped").size(), 0);

        awaitTask(rig.manager->stop());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        // The server's log never goes back.
        qint64 last = -1;
        for (const FakePlaybackReport &report : rig.server.playbackReports()) {
            const qint64 ticks = ticksOf(report);
            QVERIFY2(ticks >= last, qPrintable(QStringLiteral("%1 after %2 (%3)").arg(ticks).arg(last).arg(report.kind)));
            last = ticks;
        }
        QCOMPARE(rig.server.playbackReports().last().kind, QStringLiteral("stopped"));
        QVERIFY(Rig::waitFor([&] { return awaitTask(repository->getPendingReports(serverId, me)).isEmpty(); }));
        QVERIFY(!live->owns(QString::fromLatin1(kMovie), serverId, me));
        // And nothing more follows: a later replay has nothing to send.
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        QCOMPARE(rig.reports("stopped").size(), 1);
        awaitTask(database->close());
    }
};

TARVO_TEST_GUILESS_MAIN(TestKeptPositions)
#include "test_kept_positions.moc"
