// The keeper of playback reports against the loopback fake server, round the
// server's own reporter and on a real offline database: a report that cannot
// reach the server is kept (the newest position of the item) and does not
// fail, one the server refuses is dropped and fails as before; after a
// restart with the server back the offline sync sends the kept report as one
// stop report and empties the table.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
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

QueueEntry trackerEntry(const QString &id, const QString &serverId, const QString &type)
{
    return QueueEntry::item(id, serverId,
                            std::make_shared<const json>(json{{"Id", id.toStdString()}, {"Type", type.toStdString()}}));
}

StreamResolutionResult trackerResult()
{
    StreamResolutionResult result;
    result.mediaSourceId = QStringLiteral("source-1");
    result.playSessionId = QStringLiteral("session-1");
    return result;
}

ProgressState trackerProgress(qint64 positionMs)
{
    ProgressState state;
    state.positionMs = positionMs;
    return state;
}

// Whether the call failed, for a task that must not leave the test.
bool trackerCallFailed(QCoro::Task<void> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace

class TestOfflinePlaybackTracker : public QObject {
    Q_OBJECT

private slots:
    void keptOnlyWhenTheServerCannotBeReached_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("kept");
        QTest::newRow("server stopped") << "stopped" << "Movie" << true;
        QTest::newRow("server error 503") << "503" << "Movie" << true;
        QTest::newRow("refused with 404") << "404" << "Movie" << false;
        QTest::newRow("audiobook, server stopped") << "stopped" << "AudioBook" << false;
    }

    void keptOnlyWhenTheServerCannotBeReached()
    {
        QFETCH(QString, how);
        QFETCH(QString, type);
        QFETCH(bool, kept);
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        QTemporaryDir documents;
        auto repository = std::make_shared<OfflineRepository>(std::make_shared<OfflineDatabase>(documents.path()),
                                                              Clock::system());
        const QString serverId = rig.server.serverId();
        OfflinePlaybackTracker tracker(repository, Clock::system());
        const std::shared_ptr<PlayerService> reporter =
            tracker.track(std::make_shared<ServerPlayerService>(rig.client), rig.client, serverId);
        if (how == QLatin1String("stopped"))
            rig.server.http().stop();
        else
            rig.server.http().addFault("POST", QStringLiteral("/Sessions/Playing/Progress$"),
                                       FakeResponse::empty(how.toInt()), 1);

        const bool failed = trackerCallFailed(
            reporter->onPlaybackProgress(trackerEntry(film, serverId, type), trackerResult(), trackerProgress(20'000)));
        QCOMPARE(failed, !kept);
        const QList<PendingPlaybackReport> rows =
            awaitTask(repository->getPendingReports(serverId, rig.client->userId().value_or(QString())));
        QCOMPARE(rows.size(), kept ? 1 : 0);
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
            auto database = std::make_shared<OfflineDatabase>(documents.path());
            auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
            OfflinePlaybackTracker tracker(repository, Clock::system());
            const std::shared_ptr<PlayerService> reporter =
                tracker.track(std::make_shared<ServerPlayerService>(rig.client), rig.client, serverId);
            const QueueEntry entry = trackerEntry(film, serverId, QStringLiteral("Movie"));
            awaitTask(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(10'000)));
            QCOMPARE(rig.server.playbackReports().size(), 1);

            const quint16 port = rig.server.http().port();
            rig.server.http().stop();
            awaitTask(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(20'000)));
            awaitTask(reporter->onPlaybackProgress(entry, trackerResult(), trackerProgress(30'000)));
            awaitTask(reporter->onPlaybackStop(entry, trackerResult(), 35'000, true));
            const QList<PendingPlaybackReport> rows = awaitTask(repository->getPendingReports(serverId, me));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].itemId, film);
            QCOMPARE(rows[0].positionTicks, 35'000 * kTicksPerMs);
            QCOMPARE(rows[0].mediaSourceId, std::optional<QString>(QStringLiteral("source-1")));
            awaitTask(database->close());
            QVERIFY(rig.server.http().listen(port));
        }

        // The next run, the server back: the offline sync sends what was kept.
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        QList<json> stops;
        for (const FakePlaybackReport &report : rig.server.playbackReports())
            if (report.kind == QLatin1String("stopped"))
                stops.append(json::parse(report.body.toStdString()));
        QCOMPARE(stops.size(), 1);
        QCOMPARE(QString::fromStdString(stops[0]["ItemId"].get<std::string>()), film);
        QCOMPARE(stops[0]["PositionTicks"].get<qint64>(), 35'000 * kTicksPerMs);
        QVERIFY(awaitTask(repository->getPendingReports(serverId, me)).isEmpty());
        awaitTask(database->close());
    }
};

TARVO_TEST_MAIN(TestOfflinePlaybackTracker)
#include "test_offline_playback_tracker.moc"
