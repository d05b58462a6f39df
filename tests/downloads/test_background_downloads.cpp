// Downloads through the background downloader on temporary folders against
// the loopback fake: the task it is given, resuming with Range and If-Range
// after a drop (a 200 or a 416 to the ranged request starts again from 0),
// unreadable records, updates held while no service listens, a transfer
// whose process was killed, resumed by the next run's recovery, checkpoints
// behind the disk, a full write queue and a write the disk refuses.

#include "download_rig.h"

#include "compare_eq.h"
#include "test_registry.h"

#include "data/database/sqlite_handle.h"
#include "data/downloads/download_rules.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QScopeGuard>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

json backgroundFilm(const char *id, const char *name)
{
    return json{{"Id", id}, {"Name", name}, {"Type", "Movie"}, {"ProductionYear", 2003}};
}

const QString kMediaRoutes = QStringLiteral("^/(emby/)?(Items|Videos|Audio)/%1/(Download|File|stream)");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<FakeRequest> mediaRequests(DownloadRig &rig, const QString &id)
{
    QList<FakeRequest> out;
    const QRegularExpression routes(kMediaRoutes.arg(id));
    for (const FakeRequest &r : rig.server.http().requests()) {
        if (routes.match(r.path).hasMatch())
            out << r;
    }
    return out;
}

// What the downloader announced, in order.
struct StatusLog {
    QList<BackgroundStatusUpdate> updates;
    QStringList names() const
    {
        QStringList out;
        for (const BackgroundStatusUpdate &u : updates)
            out << backgroundTaskStatusName(u.status);
        return out;
    }
};

const char kChildEnv[] = "TARVO_BACKGROUND_CHILD";

// A background downloader of the rig's records and staging folder, outside
// any download service, with one task for the rig's film `id`.
struct DirectDownload {
    DirectDownload(DownloadRig &rig, const QString &id, BackgroundDownloader::Options options)
        : staging(rig.root() + QStringLiteral("/.incoming")), downloader(withRecords(std::move(options), rig))
    {
        QDir().mkpath(staging);
        downloader.configure(1, staging);
        awaitTask(downloader.start());
        task.taskId = id + QStringLiteral("::1700000000000000");
        task.url = rig.server.baseUrl() + QStringLiteral("/Items/") + id + QStringLiteral("/Download");
        task.directory = rig.root() + QStringLiteral("/Movies");
        task.filename = id + QStringLiteral(".mkv");
        task.group = QStringLiteral("velkoraMedia");
        task.retries = 3;
        task.allowPause = true;
        credentials.headers = download_rules::authHeaders(*rig.client->accessToken());
        QObject::connect(&downloader, &BackgroundDownloader::statusChanged, &downloader,
                         [this](const BackgroundStatusUpdate &u) { log.updates << u; });
    }
    ~DirectDownload() { awaitTask(downloader.close()); }

    static BackgroundDownloader::Options withRecords(BackgroundDownloader::Options options, DownloadRig &rig)
    {
        options.databasePath = rig.tasksDatabase();
        return options;
    }
    bool enqueue() { return awaitTask(downloader.enqueue(task, credentials)); }
    QString partial() const { return staging + QLatin1Char('/') + BackgroundDownloader::stagingFileName(task.taskId); }
    bool ended() const
    {
        const QStringList names = log.names();
        return names.contains(QStringLiteral("complete")) || names.contains(QStringLiteral("failed"));
    }

    QString staging;
    BackgroundDownloader downloader;
    BackgroundTask task;
    BackgroundTaskCredentials credentials;
    StatusLog log;
};

} // namespace

class TestBackgroundDownloads : public QObject {
    Q_OBJECT

private slots:
    // The task the service builds: its id, group and metadata, and no
    // credentials in what the records keep; the file arrives whole.
    void taskOfADownload()
    {
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 700 * 1024);
        const AggregatedItem item = rig.put(backgroundFilm("film-b1", "Quiet Harbour"), QStringLiteral("mkv"), content);
        StatusLog log;
        QObject::connect(&rig.coordinator->downloader(), &BackgroundDownloader::statusChanged, rig.service.get(),
                         [&log](const BackgroundStatusUpdate &u) { log.updates << u; });
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b1")), 20000);
        QVERIFY2(rig.progress(QStringLiteral("film-b1")).complete,
                 qPrintable(rig.progress(QStringLiteral("film-b1")).error.value_or(QString())));
        const QString path = rig.root() + QStringLiteral("/Movies/Quiet Harbour (2003)/Quiet Harbour.mkv");
        QCOMPARE(fileBytes(path), content);
        QCOMPARE(rig.row(QStringLiteral("film-b1"))->downloadStatus, 2);
        QCOMPARE(log.names(), (QStringList{"enqueued", "running", "complete"}));
        const BackgroundTask &task = log.updates.first().task;
        QVERIFY2(QRegularExpression(QStringLiteral("^film-b1::\\d{16}$")).match(task.taskId).hasMatch(),
                 qPrintable(task.taskId));
        QCOMPARE(task.group, QStringLiteral("velkoraMedia"));
        TARVO_COMPARE_EQ(task.metaData, QStringLiteral("{\"itemId\":\"film-b1\",\"quality\":\"original\",\"savePath\":\"")
                                            + path + QStringLiteral("\"}"));
        QCOMPARE(task.retries, 3);
        QVERIFY(task.allowPause);
        const QString token = *rig.client->accessToken();
        QVERIFY(!task.url.contains(token));
        for (const auto &[name, value] : task.headers)
            QVERIFY2(!value.contains(token.toUtf8()), name.constData());
        // The records' file holds no token either, and not the offline database's file.
        QVERIFY(!fileBytes(rig.tasksDatabase()).contains(token.toUtf8()));
        QVERIFY(QFileInfo::exists(rig.tasksDatabase()));
        // The transfer carried the credentials all the same.
        const QList<FakeRequest> media = mediaRequests(rig, QStringLiteral("film-b1"));
        QCOMPARE(media.size(), 1);
        QVERIFY(!media.first().header("Authorization").isEmpty());
        // Nothing is left in the staging folder.
        QCOMPARE(QDir(rig.root() + QStringLiteral("/.incoming")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The downloader's own rate and time left reach the progress record:
    // megabytes per second and microseconds, as bytes per second and whole
    // seconds.
    void theDownloadersRateReachesTheRecord()
    {
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 400 * 1024);
        const AggregatedItem item = rig.put(backgroundFilm("film-b8", "Slow Current"), QStringLiteral("mkv"), content);
        const std::shared_ptr<FakeHold> held = rig.server.http().hold("GET", kMediaRoutes.arg(QStringLiteral("film-b8")), 1);
        StatusLog log;
        QObject::connect(&rig.coordinator->downloader(), &BackgroundDownloader::statusChanged, rig.service.get(),
                         [&log](const BackgroundStatusUpdate &u) { log.updates << u; });
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() == 1 && log.names().contains(QStringLiteral("running")), 20000);
        BackgroundProgressUpdate update;
        update.task = log.updates.first().task;
        update.progress = 0.5;
        update.expectedFileSize = content.size();
        update.networkSpeed = 2.5;
        update.timeRemainingUs = 7'900'000;
        emit rig.coordinator->downloader().progressChanged(update);
        QTRY_COMPARE_WITH_TIMEOUT(rig.progress(QStringLiteral("film-b8")).bytesPerSecond, std::optional<qint64>(2'500'000),
                                  5000);
        QCOMPARE(rig.progress(QStringLiteral("film-b8")).etaSeconds, std::optional<qint64>(7));
        QCOMPARE(rig.progress(QStringLiteral("film-b8")).bytesReceived, qint64(content.size() / 2));
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b8")), 20000);
        QVERIFY(rig.progress(QStringLiteral("film-b8")).complete);
    }

    // A transcode never pauses nor retries: one failed answer fails the item.
    void transcodeIsNeverRetried()
    {
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const AggregatedItem item = rig.put(backgroundFilm("film-b2", "Low Tide"));
        rig.server.http().addFault("GET", kMediaRoutes.arg(QStringLiteral("film-b2")), FakeResponse::text("no", 503));
        StatusLog log;
        QObject::connect(&rig.coordinator->downloader(), &BackgroundDownloader::statusChanged, rig.service.get(),
                         [&log](const BackgroundStatusUpdate &u) { log.updates << u; });
        rig.service->downloadItem(item, DownloadQuality::low480p);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b2")), 20000);
        QVERIFY(rig.progress(QStringLiteral("film-b2")).error);
        QCOMPARE(log.names(), (QStringList{"enqueued", "running", "failed"}));
        QCOMPARE(log.updates.first().task.retries, 0);
        QVERIFY(!log.updates.first().task.allowPause);
        QCOMPARE(rig.row(QStringLiteral("film-b2"))->downloadStatus, 3);
    }

    // The connection drops mid-body; the retry asks for the rest with Range
    // and If-Range. The server's answer to it decides what is kept.
    void resumesAfterADrop_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("appended");
        QTest::newRow("206 appends") << "206" << true;
        QTest::newRow("200 starts again") << "200" << false;
        QTest::newRow("416 starts again") << "416" << false;
    }

    void resumesAfterADrop()
    {
        QFETCH(QString, answer);
        QFETCH(bool, appended);
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 600 * 1024);
        const AggregatedItem item = rig.put(backgroundFilm("film-b3", "Undertow"), QStringLiteral("mkv"), content);
        const QString routes = kMediaRoutes.arg(QStringLiteral("film-b3"));
        const QString source = rig.mediaFolder() + QStringLiteral("/film-b3.mkv");
        // First the cut answer, then what the ranged request gets.
        if (answer == u"200")
            rig.server.http().addFault("GET", routes, FakeResponse::file(source, 0, content.size(), 200, "video/x-matroska"), 1);
        else if (answer == u"416")
            rig.server.http().addFault("GET", routes, FakeResponse::empty(416), 1);
        FakeResponse cut = FakeResponse::file(source, 0, content.size(), 200, "video/x-matroska");
        cut.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        cut.headers.append(std::pair<QByteArray, QByteArray>("ETag", "\"v1\""));
        cut.closeAfterBytes = 200 * 1024;
        rig.server.http().addFault("GET", routes, cut, 1);
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b3")), 20000);
        QVERIFY2(rig.progress(QStringLiteral("film-b3")).complete,
                 qPrintable(rig.progress(QStringLiteral("film-b3")).error.value_or(QString())));
        QCOMPARE(fileBytes(rig.root() + QStringLiteral("/Movies/Undertow (2003)/Undertow.mkv")), content);
        const QList<FakeRequest> media = mediaRequests(rig, QStringLiteral("film-b3"));
        QVERIFY(media.size() >= 2);
        QCOMPARE(media.at(0).header("Range"), QByteArray());
        const QByteArray range = media.at(1).header("Range");
        QVERIFY2(range.startsWith("bytes=") && range.endsWith("-") && range != "bytes=0-", range.constData());
        QCOMPARE(media.at(1).header("If-Range"), QByteArray("\"v1\""));
        if (appended) {
            QCOMPARE(media.size(), 2);
        } else if (answer == u"416") {
            // Asked again without a range.
            QCOMPARE(media.size(), 3);
            QCOMPARE(media.at(2).header("Range"), QByteArray());
        }
    }

    // A task that fails on the TLS handshake moves its item to the worker
    // engine with the same URL, and the server is recorded once: its later
    // downloads skip the background downloader.
    void tlsFailureMovesToTheWorkerEngine()
    {
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 300 * 1024);
        const AggregatedItem first = rig.put(backgroundFilm("film-b6", "Shoal"), QStringLiteral("mkv"), content);
        const AggregatedItem second = rig.put(backgroundFilm("film-b7", "Reef"), QStringLiteral("mkv"), content);
        const std::shared_ptr<FakeHold> held
            = rig.server.http().hold("GET", kMediaRoutes.arg(QStringLiteral("film-b6")), 1);
        StatusLog log;
        BackgroundDownloader &downloader = rig.coordinator->downloader();
        QObject::connect(&downloader, &BackgroundDownloader::statusChanged, rig.service.get(),
                         [&log](const BackgroundStatusUpdate &u) { log.updates << u; });
        rig.service->downloadItem(first, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() == 1, 20000);
        QCOMPARE(log.names(), (QStringList{"enqueued", "running"}));
        // What the downloader says of a refused handshake.
        BackgroundStatusUpdate refused;
        refused.task = log.updates.last().task;
        refused.status = BackgroundTaskStatus::failed;
        refused.exception = BackgroundTaskFailure{QStringLiteral("The SSL handshake failed: certificate untrusted"), -1};
        emit downloader.statusChanged(refused);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b6")), 20000);
        QVERIFY(rig.progress(QStringLiteral("film-b6")).complete);
        QCOMPARE(fileBytes(rig.root() + QStringLiteral("/Movies/Shoal (2003)/Shoal.mkv")), content);
        const QString list = QStringLiteral("[\"") + rig.client->baseUrl() + QStringLiteral("\"]");
        QTRY_COMPARE(rig.preferences->get(PreferenceDeclarations::legacyDownloadEngineServers), list);
        // The next item of that server goes on the worker engine at once.
        log.updates.clear();
        rig.service->downloadItem(second, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-b7")), 20000);
        QVERIFY(rig.progress(QStringLiteral("film-b7")).complete);
        QCOMPARE(log.names(), QStringList());
        QCOMPARE(rig.preferences->get(PreferenceDeclarations::legacyDownloadEngineServers), list);
        held->releaseAll();
    }

    // A record that cannot be read is dropped; the others stay.
    void unreadableRecordIsDropped()
    {
        DownloadRig rig;
        const QString path = rig.tasksDatabase();
        {
            QDir().mkpath(QFileInfo(path).absolutePath());
            sqlite::Connection db = sqlite::Connection::open(path);
            db.execute(QStringLiteral("CREATE TABLE tasks (task_id TEXT PRIMARY KEY, grp TEXT NOT NULL, task TEXT NOT NULL, "
                                      "status TEXT NOT NULL, progress REAL NOT NULL DEFAULT 0, expected_size INTEGER NOT "
                                      "NULL DEFAULT -1, failure TEXT, validator TEXT, ranges INTEGER NOT NULL DEFAULT 0, "
                                      "committed INTEGER NOT NULL DEFAULT 0, updated INTEGER NOT NULL DEFAULT 0)"));
            db.execute(QStringLiteral("INSERT INTO tasks (task_id, grp, task, status) VALUES ('bad::1', 'velkoraMedia', "
                                      "'{not json', 'running')"));
            const QString good = QStringLiteral("{\"taskId\":\"good::2\",\"url\":\"http://127.0.0.1:9/x\",\"directory\":\"/tmp\","
                                                "\"filename\":\"x.mkv\",\"group\":\"velkoraMedia\",\"metaData\":\"{}\"}");
            db.execute(QStringLiteral("INSERT INTO tasks (task_id, grp, task, status, updated) VALUES ('good::2', "
                                      "'velkoraMedia', ?, 'complete', ?)"),
                       {good, std::int64_t(QDateTime::currentMSecsSinceEpoch())});
            // A final record of long ago is the downloader's own to clean up.
            db.execute(QStringLiteral("INSERT INTO tasks (task_id, grp, task, status, updated) VALUES ('old::4', "
                                      "'velkoraMedia', ?, 'failed', 1)"),
                       {QString(good).replace(QStringLiteral("good::2"), QStringLiteral("old::4"))});
            db.execute(QStringLiteral("INSERT INTO tasks (task_id, grp, task, status) VALUES ('odd::3', 'velkoraMedia', ?, "
                                      "'sideways')"),
                       {QString(good).replace(QStringLiteral("good::2"), QStringLiteral("odd::3"))});
        }
        std::shared_ptr<BackgroundDownloadCoordinator> coordinator = rig.makeCoordinator();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped the download task record.*bad::1")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped the download task record.*odd::3")));
        awaitTask(coordinator->ensureInitialized());
        const QList<BackgroundTaskRecord> records
            = awaitTask(coordinator->downloader().allRecords(QStringLiteral("velkoraMedia")));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().task.taskId, QStringLiteral("good::2"));
        QCOMPARE(records.first().status, BackgroundTaskStatus::complete);
        awaitTask(coordinator->downloader().close());
        sqlite::Connection db = sqlite::Connection::open(path);
        QCOMPARE(db.query(QStringLiteral("SELECT task_id FROM tasks")).size(), size_t(1));
    }

    // Status updates while no service is attached wait and reach the next
    // one in order; progress then is lost. A detach by another owner leaves
    // the attached one.
    void updatesBeforeAServiceAttached()
    {
        DownloadRig rig;
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 3 * 1024 * 1024);
        rig.put(backgroundFilm("film-b4", "Breakwater"), QStringLiteral("mkv"), content);
        std::shared_ptr<BackgroundDownloadCoordinator> coordinator = rig.makeCoordinator();
        awaitTask(coordinator->ensureInitialized());
        BackgroundTask task;
        task.taskId = QStringLiteral("film-b4::1");
        task.url = rig.server.baseUrl() + QStringLiteral("/Items/film-b4/Download");
        task.directory = rig.root();
        task.filename = QStringLiteral("b4.mkv");
        task.group = QStringLiteral("velkoraMedia");
        task.metaData = ServerDownloadService::taskMetadata(QStringLiteral("film-b4"), DownloadQuality::original,
                                                            rig.root() + QStringLiteral("/b4.mkv"));
        BackgroundTask other = task;
        other.taskId = QStringLiteral("other::1");
        other.group = QStringLiteral("elsewhere");
        other.filename = QStringLiteral("other.mkv");
        const std::optional<BackgroundTaskCredentials> credentials
            = ServerDownloadService::credentialsFor(*rig.client, task.url);
        QVERIFY(credentials);
        QSignalSpy done(&coordinator->downloader(), &BackgroundDownloader::statusChanged);
        QVERIFY(awaitTask(coordinator->downloader().enqueue(task, *credentials)));
        QVERIFY(awaitTask(coordinator->downloader().enqueue(other, *credentials)));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 6, 20000);
        QStringList heard;
        int progress = 0;
        int a = 0;
        coordinator->attach(
            &a, [&progress](const BackgroundProgressUpdate &) { ++progress; },
            [&heard](const BackgroundStatusUpdate &u) { heard << backgroundTaskStatusName(u.status); });
        QCOMPARE(heard, (QStringList{"enqueued", "running", "complete"}));
        QCOMPARE(progress, 0);
        int b = 0;
        coordinator->detach(&b);
        QVERIFY(coordinator->isAttached(&a));
        coordinator->detach(&a);
        QVERIFY(!coordinator->isAttached(&a));
        QCOMPARE(fileBytes(rig.root() + QStringLiteral("/b4.mkv")), content);
        awaitTask(coordinator->downloader().close());
    }

    // The concurrency preference reconfigures the holding queue only when it changed.
    void concurrencyFollowsThePreference()
    {
        DownloadRig rig;
        std::shared_ptr<BackgroundDownloadCoordinator> coordinator = rig.makeCoordinator();
        awaitTask(coordinator->ensureInitialized());
        QCOMPARE(coordinator->downloader().maxConcurrent(), 2);
        QCOMPARE(coordinator->downloader().stagingFolder(), rig.root() + QStringLiteral("/.incoming"));
        const qint64 four = 4;
        const qint64 forty = 40;
        awaitTask(rig.preferences->set(PreferenceDeclarations::downloadConcurrentCount, four));
        awaitTask(coordinator->configureMaximumConcurrentDownloads());
        QCOMPARE(coordinator->downloader().maxConcurrent(), 4);
        awaitTask(rig.preferences->set(PreferenceDeclarations::downloadConcurrentCount, forty));
        awaitTask(coordinator->configureMaximumConcurrentDownloads());
        QCOMPARE(coordinator->downloader().maxConcurrent(), 8);
        awaitTask(coordinator->downloader().close());
    }

    // While a transfer stalls in the middle of its body, its record's
    // checkpoint catches up with what arrived, and never counts more than
    // the staging file holds: a resume after a crash keeps what it counts.
    // Less than the writer gathers before it writes still reaches the disk.
    void checkpointsFollowTheStagingFile_data()
    {
        QTest::addColumn<qint64>("silentFrom");
        QTest::newRow("after a MiB") << qint64(1024 * 1024);
        QTest::newRow("after less than one write") << qint64(300 * 1024);
    }

    void checkpointsFollowTheStagingFile()
    {
        QFETCH(qint64, silentFrom);
        DownloadRig rig;
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 2 * 1024 * 1024);
        rig.put(backgroundFilm("film-b6", "Slack Water"), QStringLiteral("mkv"), content);
        rig.server.playerMedia().silentFromByte.insert(QStringLiteral("film-b6"), silentFrom);
        BackgroundDownloader::Options options;
        options.checkpointBytes = 64 * 1024;
        DirectDownload download(rig, QStringLiteral("film-b6"), options);
        QVERIFY(download.enqueue());
        const QString partial = download.partial();
        const auto committed = [&rig] {
            sqlite::Connection db = sqlite::Connection::open(rig.tasksDatabase());
            qint64 bytes = -1;
            db.forEachRow(QStringLiteral("SELECT committed FROM tasks"), {}, [&bytes](std::vector<sqlite::Value> &row) {
                if (std::holds_alternative<std::int64_t>(row[0]))
                    bytes = std::get<std::int64_t>(row[0]);
            });
            return bytes;
        };
        QTRY_VERIFY_WITH_TIMEOUT(committed() >= silentFrom - 64 * 1024, 30000);
        QVERIFY(committed() <= QFileInfo(partial).size());
        QVERIFY(!QFileInfo::exists(download.task.filePath()));
    }

    // What waits between the connection and the disk is bounded: when the
    // writer's queue is full the transfer stops reading until it drains,
    // however small the queue, and the whole file arrives.
    void aFullWriteQueueHoldsTheTransfer_data()
    {
        QTest::addColumn<qint64>("queueBytes");
        QTest::newRow("one chunk at a time") << qint64(0);
        QTest::newRow("a quarter MiB") << qint64(256 * 1024);
    }

    void aFullWriteQueueHoldsTheTransfer()
    {
        QFETCH(qint64, queueBytes);
        DownloadRig rig;
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 6 * 1024 * 1024 + 123);
        rig.put(backgroundFilm("film-b9", "Neap Tide"), QStringLiteral("mkv"), content);
        BackgroundDownloader::Options options;
        options.checkpointBytes = 512 * 1024;
        options.writeQueueBytes = queueBytes;
        DirectDownload download(rig, QStringLiteral("film-b9"), options);
        QVERIFY(download.enqueue());
        QTRY_VERIFY_WITH_TIMEOUT(download.ended(), 30000);
        QCOMPARE(download.log.names(), (QStringList{"enqueued", "running", "complete"}));
        QCOMPARE(fileBytes(download.task.filePath()), content);
        QVERIFY(!QFileInfo::exists(download.partial()));
    }

    // A write the disk refuses (here: past the process's file-size limit)
    // fails the task with the system's reason; nothing is put in place and
    // the staging file goes.
    void aRefusedWriteFailsTheTask()
    {
        DownloadRig rig;
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 3 * 1024 * 1024);
        rig.put(backgroundFilm("film-b10", "Slack Tide"), QStringLiteral("mkv"), content);
        DirectDownload download(rig, QStringLiteral("film-b10"), {});
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldHandler);
        });
        rlimit small = before;
        small.rlim_cur = 1024 * 1024;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        QVERIFY(download.enqueue());
        QTRY_VERIFY_WITH_TIMEOUT(download.ended(), 30000);
        QCOMPARE(download.log.names(), (QStringList{"enqueued", "running", "failed"}));
        const std::optional<BackgroundTaskFailure> failure = download.log.updates.last().exception;
        QVERIFY(failure);
        QVERIFY2(failure->description.startsWith(QStringLiteral("Cannot write ")), qPrintable(failure->description));
        QVERIFY2(failure->description.endsWith(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(failure->description));
        QVERIFY(!QFileInfo::exists(download.task.filePath()));
        QVERIFY(!QFileInfo::exists(download.partial()));
    }

    // The child of killedTransferResumes: a background download of the
    // parent's server that runs until it is killed.
    void childTransfer()
    {
        if (qEnvironmentVariableIsEmpty(kChildEnv))
            QSKIP("runs as the child of killedTransferResumes only");
        const QStringList args = qEnvironmentVariable(kChildEnv).split(QLatin1Char('\n'));
        QCOMPARE(args.size(), 6);
        BackgroundDownloader::Options options;
        options.databasePath = args[0];
        options.checkpointBytes = 64 * 1024;
        BackgroundDownloader downloader(options);
        downloader.configure(2, args[1]);
        awaitTask(downloader.start());
        BackgroundTask task;
        task.taskId = args[3];
        task.url = args[2];
        task.directory = QFileInfo(args[4]).absolutePath();
        task.filename = QFileInfo(args[4]).fileName();
        task.group = QStringLiteral("velkoraMedia");
        task.retries = 3;
        task.allowPause = true;
        task.metaData = ServerDownloadService::taskMetadata(args[5], DownloadQuality::original, args[4]);
        BackgroundTaskCredentials credentials;
        credentials.headers = download_rules::authHeaders(qEnvironmentVariable("TARVO_BACKGROUND_TOKEN"));
        QVERIFY(awaitTask(downloader.enqueue(task, credentials)));
        // Runs until the parent kills it, or gives up after ten minutes.
        QTest::qWait(600000);
    }

    // SIGKILL in the middle of a transfer; the next run's recovery adopts
    // the task, reschedules it and resumes it by Range: the row is completed
    // and the file is byte for byte the server's.
    void killedTransferResumes()
    {
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, true);
        const QByteArray content = mediaBytes(QStringLiteral("mkv"), 2 * 1024 * 1024);
        const AggregatedItem item = rig.put(backgroundFilm("film-b5", "Riptide"), QStringLiteral("mkv"), content);
        rig.server.playerMedia().silentFromByte.insert(QStringLiteral("film-b5"), 1024 * 1024);
        const QString savePath = rig.root() + QStringLiteral("/Movies/Riptide (2003)/Riptide.mkv");
        const QString staging = rig.root() + QStringLiteral("/.incoming");
        QVERIFY(QDir().mkpath(staging));
        // The row of the download under way, as the pipeline writes it.
        DownloadedItemsCompanion row;
        row.itemId = QStringLiteral("film-b5");
        row.serverId = rig.server.serverId();
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Riptide");
        row.metadataJson = QByteArray::fromStdString(item.rawData().dump());
        row.downloadStatus = std::int64_t(1);
        row.qualityPreset = QStringLiteral("original");
        awaitTask(rig.repository->upsertItem(std::move(row)));
        // The service's own coordinator is not started yet; the child writes the records first.
        const QString taskId = QStringLiteral("film-b5::1700000000000000");
        const QString url = rig.server.baseUrl() + QStringLiteral("/Items/film-b5/Download");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildEnv), QStringList{rig.tasksDatabase(), staging, url, taskId, savePath,
                                                               QStringLiteral("film-b5")}
                                                       .join(QLatin1Char('\n')));
        env.insert(QStringLiteral("TARVO_BACKGROUND_TOKEN"), *rig.client->accessToken());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestBackgroundDownloads"), QStringLiteral("childTransfer")});
        QVERIFY(child.waitForStarted());
        const QString partial = staging + QLatin1Char('/') + BackgroundDownloader::stagingFileName(taskId);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial).size() >= 1024 * 1024, 30000);
        // The answer's validator and range support reach the record after its
        // head, on the records' own thread: killed before that, the child
        // leaves nothing a resume could be asked with (and the parent starts
        // again from 0, as it should).
        const auto resumable = [&rig, &taskId] {
            sqlite::Connection db = sqlite::Connection::open(rig.tasksDatabase());
            bool known = false;
            db.forEachRow(QStringLiteral("SELECT validator, ranges FROM tasks WHERE task_id = ?"), {taskId},
                          [&known](std::vector<sqlite::Value> &row) {
                              known = std::holds_alternative<QString>(row[0]) && !std::get<QString>(row[0]).isEmpty()
                                      && std::holds_alternative<std::int64_t>(row[1]) && std::get<std::int64_t>(row[1]) != 0;
                          });
            return known;
        };
        QTRY_VERIFY_WITH_TIMEOUT(resumable(), 30000);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QFileInfo(partial).size(), qint64(1024 * 1024));
        rig.server.playerMedia().silentFromByte.remove(QStringLiteral("film-b5"));
        rig.server.http().clearRequests();

        awaitTask(rig.service->recoverIncompleteDownloads({}));
        // Adopted at once, so the row does not go back to "not downloaded".
        QVERIFY(rig.service->activeDownloads().contains(QStringLiteral("film-b5")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(QStringLiteral("film-b5"))->downloadStatus == 2, 30000);
        QCOMPARE(fileBytes(savePath), content);
        QTRY_VERIFY(rig.settled(QStringLiteral("film-b5")));
        QVERIFY(rig.progress(QStringLiteral("film-b5")).complete);
        const QList<FakeRequest> media = mediaRequests(rig, QStringLiteral("film-b5"));
        QCOMPARE(media.size(), 1);
        QCOMPARE(media.first().header("Range"), QByteArray("bytes=1048576-"));
        QVERIFY(!media.first().header("If-Range").isEmpty());
        QVERIFY(!QFileInfo::exists(partial));
        const QList<BackgroundTaskRecord> records
            = awaitTask(rig.coordinator->downloader().allRecords(QStringLiteral("velkoraMedia")));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().status, BackgroundTaskStatus::complete);
    }
};

TARVO_TEST_MAIN(TestBackgroundDownloads)
#include "test_background_downloads.moc"
