// The application started as main starts it over an offline database an
// earlier run left damaged or that cannot be opened: the window opens each
// time and tells the user once, in words. A damaged file (cut short, or
// random bytes) is set aside under a name with the day, the downloads list
// starts empty, a file downloaded earlier stays on disk after the sign-in's
// recovery, and a new download completes. A file that cannot be opened (a
// folder in its place: the tests run as root, which reads a file of mode
// 000, so that case is covered by the unit tests only when not root) is kept
// as it is, and a download then fails with the same sentence.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/database/offline_database.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/repositories/offline_repository.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

QByteArray matroskaPayload(int size)
{
    QByteArray out = QByteArray::fromHex("1A45DFA3");
    while (out.size() < size)
        out.append(char(out.size() * 31 % 251));
    return out;
}

// A real database of an earlier run, then cut to half its length.
void writeTruncatedDatabase(const QString &path)
{
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        OfflineDatabase::migrate(db);
        for (int i = 0; i < 200; ++i)
            db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, "
                                      "download_status) VALUES (?, 's', 'Movie', 'n', ?, 2)"),
                       {QStringLiteral("old-%1").arg(i), QString(2000, QLatin1Char('m'))});
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() / 2))
        qFatal("cannot cut the database short");
}

} // namespace

class OfflineDatabaseEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void startsOverADamagedOrUnopenableDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("random bytes") << "random" << true;
        QTest::newRow("a folder in its place") << "folder" << false;
    }

    void startsOverADamagedOrUnopenableDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(bool, setAside);
        QTemporaryDir dir;
        const QString media = dir.filePath(QStringLiteral("media"));
        QDir().mkpath(media);
        FakeMediaServer server(FakeMediaServerOptions{FakeFlavour::jellyfin, false, media});
        QVERIFY(server.start());

        const QString documents = dir.filePath(QStringLiteral("documents"));
        const QString path = OfflineDatabase::filePathIn(documents);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QByteArray content;
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            if (kind == u"truncated") {
                writeTruncatedDatabase(path);
            } else {
                for (int i = 0; i < 16384; ++i)
                    content.append(char((i * 7919 + 5) % 253));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            content = file.readAll();
        }

        ApplicationOptions options = applicationOptions(dir, server.origin());
        options.dependencies.documentsFolder = documents;
        TarvoApplication app(options);
        QQuickWindow *window = startApplicationWindow(app);
        QVERIFY(window);

        // Told once, in words naming the file.
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = window->findChild<QObject *>(QStringLiteral("alertDialog"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("opened").toBool(), 20000);
        const QString title = alert->property("title").toString();
        const QString message = alert->property("message").toString();
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("database disk image")) && !message.contains(QLatin1String("sqlite"))
                     && !message.contains(QLatin1String("unable to open")),
                 qPrintable(message));
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("offline.db.damaged-*")}, QDir::Files);
        if (setAside) {
            QCOMPARE(title, QStringLiteral("The downloads list was reset"));
            QCOMPARE(aside.size(), 1);
            const QString asidePath = QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first();
            QVERIFY2(message.contains(asidePath), qPrintable(message));
            QFile kept(asidePath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        } else {
            QCOMPARE(title, QStringLiteral("Offline features are off"));
            QVERIFY(aside.isEmpty());
            QVERIFY(QFileInfo(path).isDir());
        }
        QMetaObject::invokeMethod(alert, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!alert->property("opened").toBool(), 10000);

        // A file an earlier run downloaded, which the list no longer names.
        const QString root = awaitTask(app.registry().get<StoragePathService>()->getOfflineRoot());
        const QString earlier = root + QStringLiteral("/Movies/Earlier (2001)/Earlier.mkv");
        QVERIFY(QDir().mkpath(QFileInfo(earlier).absolutePath()));
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(matroskaPayload(4096));
        }

        window->requestActivate();
        QVERIFY(signInGuestAtHome(app, window));

        // A download made now.
        const int size = 96 * 1024;
        json item{{"Id", "after-reset"}, {"Name", "After The Reset"}, {"Type", "Movie"},
                  {"MediaSources", json::array({{{"Id", "ms-after"}, {"Container", "mkv"}, {"Size", size}}})}};
        server.putItems(json::array({item}));
        {
            QFile file(media + QStringLiteral("/after-reset.mkv"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(matroskaPayload(size));
        }
        const std::shared_ptr<ActiveDownloadService> downloads = app.registry().get<ActiveDownloadService>();
        QSignalSpy failures(downloads.get(), &DownloadService::downloadFailed);
        downloads->downloadItem(AggregatedItem(QStringLiteral("after-reset"), server.serverId(), item),
                                DownloadQuality::original);
        if (setAside) {
            const std::shared_ptr<OfflineRepository> repository = app.registry().get<OfflineRepository>();
            QTRY_VERIFY_WITH_TIMEOUT(downloads->hasDownloadedFiles(QStringLiteral("after-reset")), 30000);
            const std::optional<DownloadedItem> row = awaitTask(repository->getItem(QStringLiteral("after-reset")));
            QVERIFY(row && row->localFilePath);
            QCOMPARE(QFileInfo(*row->localFilePath).size(), qint64(size));
            QVERIFY(failures.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 30000);
            const QString line = failures.first().first().toString();
            QVERIFY2(line.contains(path) && !line.contains(QLatin1String("unable to open")), qPrintable(line));
            QVERIFY(QFileInfo(path).isDir());
        }
        QVERIFY(QFileInfo::exists(earlier));
        app.shutdown();
    }
};

TARVO_TEST_MAIN(OfflineDatabaseEndToEndTest)
#include "test_offline_database_e2e.moc"
