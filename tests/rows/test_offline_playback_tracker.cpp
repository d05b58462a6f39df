// The keeper of playback positions against the loopback fake server, round
// the server's own reporter and on a real offline database: every position
// queued is written down for the signed-in user, a failure reaches the
// caller as the server gave it (the outbox tries again), the row goes once
// the server took the stop or refused it, and stays while the stop cannot
// reach the server; the offline sync leaves a row alone while a play of the
// run owns it, and after a restart with the server back sends it as one stop
// report and empties the table.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
#include "data/services/live_playback_reports.h"
#include "data/services/offline_sync_source.h"
#include "data/services/sync_service.h"
#include "playback/services/offline_playback_tracker.h"

#include "fakes/await_task.h"
#include "signed_in_server.h"

#include "test_registry.h"

#include <playback_core/server_playback.h>

#include <QTemporaryDir>
#include <QTest>

#include <async_support/clock.h>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The item JSON carries just an id and a type. The type matters most: with "AudioBook" the tests
// expect no row in the database at all, with "Movie" one.
QueueEntry trackerEntry(const QString &id, const QString &serverId, const QString &type)
{
    return QueueEntry::item(id, serverId,
                            std::make_shared<const json>(json{{"Id", id.toStdString()}, {"Type", type.toStdString()}}));
}

// Fixed ids, so that a test can recognise them later: "source-1" has to come back as the media
// source of the row kept in the database.
StreamResolutionResult trackerResult()
{
    StreamResolutionResult result;
    result.mediaSourceId = QStringLiteral("source-1");
    result.playSessionId = QStringLiteral("session-1");
    return result;
}

// Sets the position alone, in milliseconds, and leaves the rest of the state at its defaults. Rows
// and reports hold ticks, so the checks multiply by kTicksPerMs.
ProgressState trackerProgress(qint64 positionMs)
{
    ProgressState state;
    state.positionMs = positionMs;
    return state;
}

// Whether the call failed, for a task that must not leave the test.
bool trackerCallFailed(QCoro::Task<void> task)
{
    // The await runs the task to its end here and rethrows what it threw. Only exceptions derived
    // from std::exception count as a failed call; another kind would pass through to the test.
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace

// Each test wraps the server's reporter with tracker.track() and then drives the wrapper as
// playback would: notePosition() first, which writes the row, then onPlaybackProgress() or
// onPlaybackStop(), which talk to the server. The outcome is read from three places: the rows of
// the repository, the ownership in LivePlaybackReports and the reports the fake server received.
class TestOfflinePlaybackTracker : public QObject {
    Q_OBJECT

private slots:
    // The last two columns differ in one case. With 404 the caller still sees the stop fail, yet
    // the row goes, because trying again would meet the same refusal; with 503 or no server it
    // stays. The audiobook row expects a stop that does not fail even with the server gone, and no
    // row to keep.
    void positionKeptUntilTheStopIsTaken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("stopFails");
        QTest::addColumn<bool>("keptAfterStop");
        QTest::newRow("stop answered") << "answered" << "Movie" << false << false;
        QTest::newRow("server stopped") << "stopped" << "Movie" << true << true;
        QTest::newRow("server error 503") << "503" << "Movie" << true << true;
        QTest::newRow("stop refused with 404") << "404" << "Movie" << true << false;
        QTest::newRow("audiobook, server stopped") << "stopped" << "AudioBook" << false << false;
    }

    void positionKeptUntilTheStopIsTaken()
    {
        QFETCH(QString, how);
        QFETCH(QString, type);
        QFETCH(bool, stopFails);
        QFETCH(bool, keptAfterStop);
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        QTemporaryDir documents;
        auto repository = std::make_shared<OfflineRepository>(std::make_shared<OfflineDatabase>(documents.path()),
                                                              Clock::system());
        const QString serverId = rig.server.serverId();
        const QString me = rig.client->userId().value_or(QString());
        // Shared with the tracker, so the test can ask owns() about the same record of running
        // plays that the tracker fills.
        auto live = std::make_shared<LivePlaybackReports>();
        OfflinePlaybackTracker tracker(repository, Clock::system(), live);
        const std::shared_ptr<PlayerService> reporter =
            tracker.track(std::make_shared<ServerPlayerService>(rig.client), rig.client, serverId);
        const QueueEntry entry = trackerEntry(film, serverId, type);
        const bool book = type == QLatin1String("AudioBook");

        reporter->notePosition(entry, trackerResult(), 20'000);
        // notePosition() gives nothing to await, so the row is polled for. For an audiobook the
        // expected count is 0, which holds at the first look; the read after the stop checks it
        // once more.
        QVERIFY(QTest::qWaitFor([&] { return awaitTask(repository->getPendingReports(serverId, me)).size() == (book ? 0 : 1); }, 10000));
        QCOMPARE(live->owns(film, serverId, me), !book);
        // "stopped" closes the listener, so calls find no server. A number becomes the status of
        // the answer: "503".toInt() gives 503. The fault has to outlast one request, since both
        // the progress and the stop below must meet it.
        if (how == QLatin1String("stopped"))
            rig.server.http().stop();
        else if (how != QLatin1String("answered"))
            rig.server.http().addFault("POST", QStringLiteral("/Sessions/Playing/(Progress|Stopped)$"),
                                       FakeResponse::empty(how.toInt()), -1);
        // A failed progress reaches the caller: the outbox tries it again.
        QCOMPARE(trackerCallFailed(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(20'000))),
                 how != QLatin1String("answered"));

        // A second position for the same item and user replaces the first instead of adding a row:
        // afterwards there is one row at 25'000 ms or none, and not one at 20'000.
        reporter->notePosition(entry, trackerResult(), 25'000);
        QCOMPARE(trackerCallFailed(reporter->onPlaybackStop(entry, trackerResult(), 25'000, true)),
                 stopFails);
        // The database's worker runs in order: a read now sees every write before it.
        const QList<PendingPlaybackReport> rows = awaitTask(repository->getPendingReports(serverId, me));
        QCOMPARE(rows.size(), keptAfterStop ? 1 : 0);
        // The guard keeps rows[0] from being read on an empty list in the cases where the stop
        // removed the row.
        if (keptAfterStop)
            QCOMPARE(rows[0].positionTicks, 25'000 * kTicksPerMs);
        // Ownership lasts exactly as long as the row here. If it outlived the row, a later sync
        // would skip an item that no play looks after; if it ended sooner, the sync and the play
        // could both report it.
        QCOMPARE(live->owns(film, serverId, me), keptAfterStop);
    }

    // While a play of this run owns the row, the offline sync on the
    // server's return sends nothing for it; a later run's sync sends it.
    void ownedRowIsLeftToThePlay()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        const QString serverId = rig.server.serverId();
        const QString me = rig.client->userId().value_or(QString());
        QTemporaryDir documents;
        auto repository = std::make_shared<OfflineRepository>(std::make_shared<OfflineDatabase>(documents.path()),
                                                              Clock::system());
        // One object for the tracker and for thisRun below: through it the sync learns which rows
        // belong to a running play.
        auto live = std::make_shared<LivePlaybackReports>();
        OfflinePlaybackTracker tracker(repository, Clock::system(), live);
        const std::shared_ptr<PlayerService> reporter =
            tracker.track(std::make_shared<ServerPlayerService>(rig.client), rig.client, serverId);
        reporter->notePosition(trackerEntry(film, serverId, QStringLiteral("Movie")), trackerResult(), 30'000);
        // Read without polling: the database works in order, so this read comes after the write
        // that notePosition() queued.
        QCOMPARE(awaitTask(repository->getPendingReports(serverId, me)).size(), 1);

        SyncService thisRun(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr, Clock::system(), live);
        awaitTask(thisRun.syncPendingReports(rig.client, serverId));
        QCOMPARE(rig.server.playbackReports().size(), 0);
        QCOMPARE(awaitTask(repository->getPendingReports(serverId, me)).size(), 1);

        // A fresh LivePlaybackReports stands for a restart, as it owns nothing. The repository and
        // its row are the same as before, so ownership is the sole difference between the two
        // syncs.
        SyncService nextRun(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr, Clock::system(),
                            std::make_shared<LivePlaybackReports>());
        awaitTask(nextRun.syncPendingReports(rig.client, serverId));
        // The play itself sent nothing, since only notePosition() was called. The one report
        // therefore comes from the second sync.
        QCOMPARE(rig.server.playbackReports().size(), 1);
        QCOMPARE(rig.server.playbackReports().first().kind, QStringLiteral("stopped"));
        QVERIFY(awaitTask(repository->getPendingReports(serverId, me)).isEmpty());
    }

    void serverStoppedMidFilmThenBackAfterARestart()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        const QString serverId = rig.server.serverId();
        const QString me = rig.client->userId().value_or(QString());
        QTemporaryDir documents;
        {
            // The inner scope is the first run: tracker, repository and database end with it. The
            // folder is declared outside, so the database file outlives them and the second run
            // can open it.
            auto database = std::make_shared<OfflineDatabase>(documents.path());
            auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
            OfflinePlaybackTracker tracker(repository, Clock::system(), std::make_shared<LivePlaybackReports>());
            const std::shared_ptr<PlayerService> reporter =
                tracker.track(std::make_shared<ServerPlayerService>(rig.client), rig.client, serverId);
            const QueueEntry entry = trackerEntry(film, serverId, QStringLiteral("Movie"));
            reporter->notePosition(entry, trackerResult(), 10'000);
            awaitTask(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(10'000)));
            QCOMPARE(rig.server.playbackReports().size(), 1);

            // Kept because the server must come back on the same port: the signed-in client is
            // used again after the restart and still calls the old address.
            const quint16 port = rig.server.http().port();
            rig.server.http().stop();
            for (const qint64 at : {20'000, 30'000}) {
                reporter->notePosition(entry, trackerResult(), at);
                QVERIFY(trackerCallFailed(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(at))));
            }
            reporter->notePosition(entry, trackerResult(), 35'000);
            QVERIFY(trackerCallFailed(reporter->onPlaybackStop(entry, trackerResult(), 35'000, true)));
            const QList<PendingPlaybackReport> rows = awaitTask(repository->getPendingReports(serverId, me));
            // Four positions were noted, at 10, 20, 30 and 35 seconds, and one row is left with
            // the last of them. The answered progress at 10 seconds did not remove the row; only
            // the end of a stop does.
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].itemId, film);
            QCOMPARE(rows[0].positionTicks, 35'000 * kTicksPerMs);
            QCOMPARE(rows[0].mediaSourceId, std::optional<QString>(QStringLiteral("source-1")));
            // Closed and awaited before the scope ends, so that the second run opens a file no
            // longer in use by the first.
            awaitTask(database->close());
            QVERIFY(rig.server.http().listen(port));
        }

        // The next run, the server back: the offline sync sends what was kept.
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
        // Made without a LivePlaybackReports of the first run, so no row counts as owned and the
        // sync may send it.
        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        // Only stops are collected, because the server still holds the progress report it answered
        // at 10 seconds. The failed stop of the first run did not arrive, so the single stop
        // expected is the one sent by the sync.
        QList<json> stops;
        for (const FakePlaybackReport &report : rig.server.playbackReports())
            if (report.kind == QLatin1String("stopped"))
                stops.append(json::parse(report.body.toStdString()));
        QCOMPARE(stops.size(), 1);
        QCOMPARE(QString::fromStdString(stops[0]["ItemId"].get<std::string>()), film);
        QCOMPARE(stops[0]["PositionTicks"].get<qint64>(), 35'000 * kTicksPerMs);
        QVERIFY(awaitTask(repository->getPendingReports(serverId, me)).isEmpty());
        // Closed while the temporary folder still exists; the folder is deleted when the test
        // returns.
        awaitTask(database->close());
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TARVO_TEST_MAIN(TestOfflinePlaybackTracker)
#include "test_offline_playback_tracker.moc"
