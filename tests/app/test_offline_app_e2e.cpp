// The application as main composes it, with two films in its offline
// database, against the loopback fake server that then goes away: the
// synthetic films library and a film's page are answered from the downloads,
// (a download named with markup among them).
// With TARVO_E2E_SHOTS=<folder> the offline screens are saved as PNGs.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/database/offline_database.h"
#include "data/offline/connectivity_aware_client.h"
#include "data/offline/offline_catalog.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "di/app_state_providers.h"
#include "auth/services/media_server_client_factory.h"
#include "ui/navigation/app_router.h"
#include <playback_core/stream_resolution.h>
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Image.Ready of an image element's status.
constexpr int kImageReady = 1;

const QString kHostileDownloadName = QStringLiteral("<img src=http://127.0.0.1:1/x>Evil");

class SteadyOfflineNetwork : public NetworkMonitor {
public:
    QList<ConnectionKind> current() override { return {ConnectionKind::ethernet}; }
};

void collectOfflineTexts(QQuickItem *item, const QString &needle, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if ((item->inherits("QQuickText") || item->inherits("tarvo::DrawnItem"))
        && item->property("text").toString().contains(needle))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectOfflineTexts(child, needle, out);
}

// Where the hostile name shows: as that literal text, in plain text (a text
// item or a drawn one that says its text format).
QString offlineHostileShownAs(const QList<QQuickItem *> &shown)
{
    if (shown.isEmpty())
        return QStringLiteral("not shown");
    for (QQuickItem *item : shown) {
        const QVariant format = item->property("textFormat");
        if (format.isValid() && format.toInt() != 0)
            return QStringLiteral("not plain text: ") + QString::fromLatin1(item->metaObject()->className());
    }
    return QStringLiteral("plain");
}

} // namespace

class OfflineAppEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    QList<QQuickItem *> texts(const QString &needle)
    {
        QList<QQuickItem *> out;
        collectOfflineTexts(m_window->contentItem(), needle, out);
        return out;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(1500); // for the screenshot only: the page's transition and first frame
        m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        {
            // Two completed downloads, written before the application starts.
            auto database = std::make_shared<OfflineDatabase>(m_dir.path());
            OfflineRepository repository(database, Clock::system());
            int n = 0;
            for (const QString &name : {kHostileDownloadName, QStringLiteral("Quiet Harbour")}) {
                const QString id = QStringLiteral("offline-film-%1").arg(++n);
                DownloadedItemsCompanion row;
                row.itemId = id;
                row.serverId = m_server->serverId();
                row.type = QStringLiteral("Movie");
                row.name = name;
                nlohmann::json metadata = {{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "Movie"},
                                           {"ServerId", m_server->serverId().toStdString()}, {"RunTimeTicks", 60'000'000}};
                if (n == 2) {
                    // The second film's title logo was downloaded with it.
                    const QString folder = m_dir.filePath(QStringLiteral("Downloads/images/") + id);
                    QVERIFY(QDir().mkpath(folder));
                    QImage logo(200, 60, QImage::Format_ARGB32);
                    logo.fill(Qt::white);
                    QVERIFY(logo.save(folder + QStringLiteral("/logo.png")));
                    row.logoPath = folder + QStringLiteral("/logo.png");
                    metadata["ImageTags"] = {{"Logo", "downloaded"}};
                }
                row.metadataJson = QByteArray::fromStdString(metadata.dump());
                row.downloadStatus = OfflineRepository::kCompleted;
                row.fileSizeBytes = 1000;
                awaitTask(repository.upsertItem(row));
            }
            awaitTask(database->close());
        }
        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        options.dependencies.documentsFolder = m_dir.path();
        options.dependencies.networkMonitor = std::make_shared<SteadyOfflineNetwork>();
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        // TARVO_E2E_LAYOUT=tv|desktop|phone (ctest runs each).
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        // The session's client is the one that answers from the downloads
        // (an application library built without its wiring fails here, not
        // later as a screen that never fills).
        QVERIFY(dynamic_cast<ConnectivityAwareMediaServerClient *>(
            m_app->registry().get<MediaServerClient>().get()));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void downloadsAnswerWhileTheServerIsAway()
    {
        m_server->http().stop();
        awaitTask(m_app->registry().get<ConnectivityService>()->probe(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!AppStateProviders::instance()->activeServerReachable(), 30000);
        if (m_layout == u"tv") {
            // The TV layout never switches to the downloads: it shows the
            // server's absence on the rows it has.
            auto *client = dynamic_cast<ConnectivityAwareMediaServerClient *>(
                m_app->registry().get<MediaServerClient>().get());
            QVERIFY(client && !client->offline());
            shot(QStringLiteral("tv-server-down"));
            QSKIP("the TV layout stays online");
        }
        // Home's rows come from the downloads: the markup of a download's
        // name is shown as text.
        QTRY_COMPARE_WITH_TIMEOUT(offlineHostileShownAs(texts(kHostileDownloadName)), QStringLiteral("plain"), 30000);
        shot(QStringLiteral("offline-home"));

        router().go(QStringLiteral("/library/offline-view-movies"));
        QTRY_VERIFY_WITH_TIMEOUT(!texts(QStringLiteral("Movies")).isEmpty(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(offlineHostileShownAs(texts(kHostileDownloadName)), QStringLiteral("plain"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!texts(QStringLiteral("Quiet Harbour")).isEmpty(), 15000);
        shot(QStringLiteral("offline-library"));

        router().go(QStringLiteral("/item/offline-film-1"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/offline-film-1"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(offlineHostileShownAs(texts(kHostileDownloadName)), QStringLiteral("plain"), 15000);
        shot(QStringLiteral("offline-detail"));
    }

    // The page's favourite button: the change needs the server, so the page
    // says so and the button stays as it was.
    void favouriteSaysNotAvailableOffline()
    {
        if (m_layout == u"tv")
            QSKIP("the TV layout stays online");
        QCOMPARE(router().path(), QStringLiteral("/item/offline-film-1"));
        const auto focusedName = [this] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused ? focused->objectName() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!focusedName().isEmpty(), 15000);
        for (int i = 0; i < 12 && focusedName() != u"detailAction_favorite"; ++i)
            QTest::keyClick(m_window, Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_favorite"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!texts(QStringLiteral("Not available offline")).isEmpty(), 15000);
        shot(QStringLiteral("offline-favourite"));
        const OfflineEntryPtr film = m_app->registry().get<OfflineCatalog>()->byId(QStringLiteral("offline-film-1"));
        QVERIFY(film && !film->isFavorite());
    }

    // The session's reporter keeps the position of a stop the absent server cannot take.
    void aReportTheServerCannotTakeIsKept()
    {
        ServiceRegistry &registry = m_app->registry();
        const std::shared_ptr<MediaServerClient> client = registry.get<MediaServerClient>();
        const QString userId = client->userId().value_or(QString());
        // Kept under the signed-in server's id, as the offline sync reads them.
        const QString serverId = registry.get<MediaServerClientFactory>()->serverIdOf(*client);
        const QString film = QStringLiteral("offline-film-2");
        const QueueEntry entry = QueueEntry::item(
            film, m_server->serverId(), std::make_shared<const nlohmann::json>(nlohmann::json{{"Type", "Movie"}}));
        // The outbox shows the reporter each position it queues, then tries
        // the stop, which fails back to it for another try.
        const std::shared_ptr<PlayerService> reporter = registry.get<PlayerService>();
        reporter->notePosition(entry, StreamResolutionResult{}, 12'000);
        bool failed = false;
        try {
            awaitTask(reporter->onPlaybackStop(entry, StreamResolutionResult{}, 12'000, false));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        const QList<PendingPlaybackReport> kept =
            awaitTask(registry.get<OfflineRepository>()->getPendingReports(serverId, userId));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].itemId, film);
        QCOMPARE(kept[0].positionTicks, 12'000 * kTicksPerMs);
    }

    // A film's page shows the title logo downloaded with it, from its file.
    void pageShowsTheDownloadedLogo()
    {
        if (m_layout == u"tv")
            QSKIP("the TV layout stays online");
        router().go(QStringLiteral("/item/offline-film-2"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/offline-film-2"), 15000);
        QQuickItem *logo = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((logo = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("modernLogo"))),
                                 15000);
        QTRY_COMPARE_WITH_TIMEOUT(logo->property("status").toInt(), kImageReady, 15000);
        shot(QStringLiteral("offline-logo"));
    }
};

TARVO_TEST_MAIN(OfflineAppEndToEndTest)
#include "test_offline_app_e2e.moc"
