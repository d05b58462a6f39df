// The offline database in the application as main starts it, against the
// loopback fake server: an "offline.db" of the first schema left in the
// documents folder, with a downloaded film whose position never reached the
// server and a playback report kept for the guest. Once the guest signs in by
// keys the file is upgraded in place, both positions reach the server as stop
// reports, and the exit closes the database.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "data/database/database_connection.h"
#include "data/database/offline_database.h"
#include "data/database/offline_schema.h"
#include "data/repositories/offline_repository.h"
#include "platform/app_exit.h"
#include "preference/secret_store.h"
#include "util/net/server_url.h"
#include "util/services/service_registry.h"

#include "../offline_db/offline_files.h"
#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The demo library's guest, the user the test signs in.
const QString kGuestId = QStringLiteral("23ecf49980d35cca513728a80e461c9d");
// The application's id of the server, kept from an earlier run.
const QString kServerId = QStringLiteral("home-server");

// The server as an earlier run saved it, under the id the rows carry.
void saveServer(const QString &preferenceFile, const FakeMediaServer &fake)
{
    PreferenceStore preferences(preferenceFile);
    preferences.initBlocking();
    AuthenticationStore store(preferences, std::make_shared<CredentialStoreImpl>(std::make_shared<MemorySecretStore>()));
    awaitTask(store.init());
    Server server;
    server.id = kServerId;
    server.name = fake.serverName();
    server.address = normalizeServerBaseUrl(fake.baseUrl());
    server.serverType = ServerType::jellyfin;
    server.dateAdded = QDateTime::currentDateTime();
    server.dateLastAccessed = server.dateAdded;
    awaitTask(store.putServer(server));
    preferences.flushBlocking();
}

QStringList stoppedItems(const FakeMediaServer &server)
{
    QStringList ids;
    for (const FakePlaybackReport &report : server.playbackReports())
        if (report.kind == QLatin1String("stopped") && report.userId == kGuestId)
            ids.append(QString::fromStdString(json::parse(report.body.toStdString()).value("ItemId", std::string())));
    return ids;
}

} // namespace

class OfflineEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_documents;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_downloaded;
    QString m_reported;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_documents.isValid());
        AppExit::resetForTesting();
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QStringList films = m_server->itemIds(QStringLiteral("Movie"));
        QVERIFY(films.size() >= 2);
        m_downloaded = films[0];
        m_reported = films[1];
        // The server's position is behind both local ones.
        for (const QString &id : {m_downloaded, m_reported}) {
            json item = m_server->storedItem(id);
            item["UserData"] = {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}};
            m_server->putItems(json::array({item}));
        }
        const QString serverId = kServerId;
        const QString downloaded = m_downloaded;
        const QString reported = m_reported;
        writeFile(m_documents, [&](sqlite::Connection &db) {
            db.execute(QString::fromLatin1(kVersionOneItems));
            db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, "
                                      "download_status, playback_position_ticks, progress_synced, downloaded_at) "
                                      "VALUES (?, ?, 'Movie', 'Film', '{}', 2, 5000000000, 0, 1700000000)"),
                       {downloaded, serverId});
            db.execute(offline_schema::createStatement(offline_schema::pendingPlaybackReports()));
            db.execute(QStringLiteral("INSERT INTO pending_playback_reports (item_id, server_id, user_id, "
                                      "position_ticks, media_source_id, recorded_at) VALUES (?, ?, ?, 6000000000, "
                                      "NULL, ?)"),
                       {reported, serverId, kGuestId, std::int64_t(QDateTime::currentSecsSinceEpoch())});
            db.setUserVersion(1);
        });

        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        saveServer(preferenceFile, *m_server);
        ApplicationOptions options;
        options.dependencies.preferenceFile = preferenceFile;
        options.dependencies.documentsFolder = m_documents.path();
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        AppExit::resetForTesting();
    }

    void signInReplaysWhatTheUpgradedFileKept()
    {
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(stoppedItems(*m_server).size(), 2, 20000);
        QCOMPARE(stoppedItems(*m_server), (QStringList{m_reported, m_downloaded}));

        auto database = m_app->registry().get<OfflineDatabase>();
        QCOMPARE(QDir::cleanPath(database->filePath()), QDir::cleanPath(OfflineDatabase::filePathIn(m_documents.path())));
        auto repository = m_app->registry().get<OfflineRepository>();
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(repository->getUnsyncedProgress()).isEmpty(), 10000);
        QCOMPARE(query(*database, QStringLiteral("PRAGMA user_version"))[0][0], sqlite::Value(std::int64_t(2)));
        const std::optional<DownloadedItem> row = awaitTask(repository->getItem(m_downloaded));
        QVERIFY(row);
        QCOMPARE(row->downloadSource, QStringLiteral("manual"));
        QCOMPARE(row->playbackPositionTicks, 5'000'000'000LL);
        QCOMPARE(row->downloadedAt, QDateTime::fromSecsSinceEpoch(1700000000));
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(repository->getPendingReports(kServerId, kGuestId)).isEmpty(),
                                 10000);
    }

    // The exit closes the database: later statements are refused, and the
    // file stays as the run left it.
    void exitClosesTheDatabase()
    {
        auto database = m_app->registry().get<OfflineDatabase>();
        QVERIFY(!database->connection().closed());
        awaitTask(AppExit::prepareForExit());
        QVERIFY(database->connection().closed());
        QVERIFY_THROWS_EXCEPTION(DatabaseClosedError,
                                 awaitTask(m_app->registry().get<OfflineRepository>()->getItems()));
        sqlite::Connection file = sqlite::Connection::open(database->filePath());
        QCOMPARE(file.userVersion(), 2);
    }
};

TARVO_TEST_MAIN(OfflineEndToEndTest)
#include "test_offline_e2e.moc"
