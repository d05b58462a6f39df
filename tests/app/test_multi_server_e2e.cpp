// Two demo servers signed in at once, as main composes the application: a
// Jellyfin one and an Emby one whose library differs (two films under other
// names and ids, one film of its own). Turning multi-server libraries on
// rebuilds home's rows with the films of both servers, and a card opens its
// item page from its own server, also after a restart, when only the active
// server has been signed in to again; there Play, the reports, the bitrate
// test and the images go to the item's own server only.

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/route_page.h"

#include "application_start.h"
#include "compare_eq.h"
#include "demo/demo_identity.h"
#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "home_card_walk.h"
#include "test_clips.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

QString demoFilmIdNamed(const FakeMediaServer &server, const char *name)
{
    for (const nlohmann::json &item : server.library().value("Items", nlohmann::json::array())) {
        if (item.value("Type", "") == "Movie" && item.value("Name", "") == name)
            return QString::fromStdString(item.value("Id", ""));
    }
    return {};
}

// The paths of the requests a server had that name the item, its images too.
QStringList requestsNaming(FakeMediaServer &server, const QString &itemId)
{
    QStringList paths;
    for (const FakeRequest &request : server.http().requests()) {
        if (request.path.contains(itemId))
            paths << request.path;
    }
    return paths;
}

int requestsTo(FakeMediaServer &server, const QString &path)
{
    int n = 0;
    for (const FakeRequest &request : server.http().requests())
        n += request.path == path ? 1 : 0;
    return n;
}

} // namespace

class MultiServerEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_jellyfin;
    std::unique_ptr<FakeMediaServer> m_emby;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_jellyfinOnlyId;
    // The Emby server's id as the application stores it.
    QString m_embyServerId;

    AppRouter &router() { return m_app->navigation().router(); }

    // Against the Jellyfin server's address, or (empty) resuming the stored session.
    void startApplication(const QString &serverAddress)
    {
        ApplicationOptions options = applicationOptions(m_dir, serverAddress);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, QStringLiteral("desktop")));
    }
    void stopApplication()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_window = nullptr;
    }
    std::shared_ptr<SessionRepository> sessions() { return m_app->registry().get<SessionRepository>(); }

    // The model of the home page on top of the router.
    HomeScreenModel *topHome()
    {
        QQuickItem *page = findNamedItem(topPageItem(*m_app), QStringLiteral("homeScreen"));
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }

    // The home row holding cards of both items; -1 while none does.
    int rowHoldingBoth(const QString &first, const QString &second)
    {
        HomeScreenModel *home = topHome();
        if (!home)
            return -1;
        const auto &entries = home->rows()->entries();
        for (std::size_t row = 0; row < entries.size(); ++row) {
            bool a = false;
            bool b = false;
            for (const HomeCard &card : entries[row].cards) {
                a = a || card.itemId == first;
                b = b || card.itemId == second;
            }
            if (a && b)
                return int(row);
        }
        return -1;
    }

    // The rows as "title: card (server), ...", for a failure's message.
    QString homeRowsText()
    {
        HomeScreenModel *home = topHome();
        QStringList rows;
        for (const HomeRowEntry &entry : home ? home->rows()->entries() : std::vector<HomeRowEntry>{}) {
            QStringList cards;
            for (const HomeCard &card : entry.cards)
                cards << card.title + QStringLiteral(" (") + card.serverId + u')';
            rows << entry.title + QStringLiteral(": ") + cards.join(QStringLiteral(", "));
        }
        return rows.join(u'\n');
    }

    // From home by keys to the card, Select, and the item's page loaded
    // with its name; the item's own server answered for it, the other one
    // was never asked.
    void openOnItsOwnServer(const QString &itemId, const QString &name, FakeMediaServer &own, FakeMediaServer &other)
    {
        own.http().clearRequests();
        other.http().clearRequests();
        walkHomeToCard(m_window, router(), itemId);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(detailViewModelOf(currentDetailScreen(router()))
                                     && detailViewModelOf(currentDetailScreen(router()))->itemName() == name,
                                 20000);
        QVERIFY(!requestsNaming(own, itemId).isEmpty());
        TARVO_COMPARE_EQ(requestsNaming(other, itemId), QStringList());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        FakeMediaServerOptions jellyfin;
        jellyfin.serverId = demoServerId(FakeFlavour::jellyfin, m_dir.path());
        jellyfin.mediaDir = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(jellyfin.mediaDir));
        m_jellyfin = std::make_unique<FakeMediaServer>(jellyfin);
        FakeMediaServerOptions emby;
        emby.flavour = FakeFlavour::emby;
        emby.serverId = demoServerId(FakeFlavour::emby, m_dir.path());
        m_emby = std::make_unique<FakeMediaServer>(emby);
        giveEmbyDemoItsOwnTitles(*m_emby);
        QVERIFY(m_jellyfin->start());
        QVERIFY(m_emby->start());
        m_jellyfinOnlyId = demoFilmIdNamed(*m_jellyfin, "Night Train to Lisbon");
        QVERIFY(!m_jellyfinOnlyId.isEmpty());
        QVERIFY(makeVideoClip(m_dir.filePath(QStringLiteral("media/") + m_jellyfinOnlyId + QStringLiteral(".mp4")), 320,
                              180, 60));
        // The film runs as long as its clip.
        nlohmann::json film = m_jellyfin->storedItem(m_jellyfinOnlyId);
        film["RunTimeTicks"] = qint64(60) * 10'000'000;
        m_jellyfin->putItems(nlohmann::json::array({film}));
        QVERIFY(demoFilmIdNamed(*m_emby, "Night Train to Lisbon").isEmpty());
        QCOMPARE(demoFilmIdNamed(*m_emby, "Tidewater"), QString::fromLatin1(kEmbyDemoOwnFilmId));

        startApplication(m_jellyfin->origin());
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }
    void cleanupTestCase() { stopApplication(); }

    // The Emby server added beside the Jellyfin one and its guest signed in
    // by keys; turning multi-server libraries and merged recent rows on while
    // home shows rebuilds it: one of its rows holds the film only the Emby
    // server has and one only the Jellyfin server has.
    void mergedRowsHoldTheItemsOfBothServers()
    {
        const std::shared_ptr<ServerRepository> servers = m_app->registry().get<ServerRepository>();
        const std::optional<Server> added = awaitTask(servers->addServer(m_emby->baseUrl()));
        QVERIFY(added);
        m_embyServerId = added->id;
        router().go(QStringLiteral("/server?serverId=") + added->id);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_VERIFY_WITH_TIMEOUT(sessions()->currentServerId() == m_embyServerId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(topHome() && !topHome()->rows()->entries().empty(), 30000);
        QCOMPARE(rowHoldingBoth(QString::fromLatin1(kEmbyDemoOwnFilmId), m_jellyfinOnlyId), -1);

        const auto preferences = m_app->registry().get<UserPreferences>();
        // Recently added rows of one kind of library merged across the servers.
        awaitTask(preferences->set(UserPreferences::mergeRecentRowsByType, true));
        awaitTask(preferences->set(UserPreferences::enableMultiServerLibraries, true));
        QCOMPARE(router().path(), QStringLiteral("/home"));
        QTRY_VERIFY2_WITH_TIMEOUT(rowHoldingBoth(QString::fromLatin1(kEmbyDemoOwnFilmId), m_jellyfinOnlyId) >= 0,
                                  qPrintable(homeRowsText()), 30000);
        saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("multi-server-home"));
    }

    void eachItemOpensOnItsOwnServer_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("signed in to both") << false;
        // Only the active server's session is resumed at start.
        QTest::newRow("after a restart") << true;
    }
    void eachItemOpensOnItsOwnServer()
    {
        QFETCH(bool, restart);
        if (restart) {
            stopApplication();
            startApplication(QString());
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 30000);
            QCOMPARE(sessions()->currentServerId(), std::optional<QString>(m_embyServerId));
        }
        openOnItsOwnServer(QString::fromLatin1(kEmbyDemoOwnFilmId), QStringLiteral("Tidewater"), *m_emby, *m_jellyfin);
        if (QTest::currentTestFailed())
            return;
        if (!restart && !qEnvironmentVariableIsEmpty("TARVO_E2E_SHOTS")) {
            saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("multi-server-emby-item"));
            // Back on home, the focus on the merged row's card.
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
            saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("multi-server-row"));
        }
        openOnItsOwnServer(m_jellyfinOnlyId, QStringLiteral("Night Train to Lisbon"), *m_jellyfin, *m_emby);
        if (!restart && !QTest::currentTestFailed())
            saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("multi-server-jellyfin-item"));
    }

    // After the restart the Emby server is the active one; Play on the
    // Jellyfin film's page (left open above) plays it from the Jellyfin
    // server: its playback information, stream, start report and the
    // bitrate test go there, and the Emby server is asked nothing of it.
    void playsOnItsOwnServerAfterARestart()
    {
        QCOMPARE(sessions()->currentServerId(), std::optional<QString>(m_embyServerId));
        QCOMPARE(router().path(), QStringLiteral("/item/") + m_jellyfinOnlyId);
        m_jellyfin->http().clearRequests();
        m_emby->http().clearRequests();
        const auto playFocused = [this] {
            RoutePage *page = router().currentPage();
            QQuickItem *focused = m_window->activeFocusItem();
            return page && page->item() && focused && focused->objectName() == u"detailPlayButton"
                   && page->item()->isAncestorOf(focused);
        };
        QTRY_VERIFY_WITH_TIMEOUT(playFocused(), 30000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        const std::shared_ptr<PlaybackManager> manager = m_app->registry().get<PlaybackManager>();
        QTRY_VERIFY_WITH_TIMEOUT(manager->currentItem(), 20000);
        QCOMPARE(manager->currentItem()->id(), m_jellyfinOnlyId);
        const QString item = QStringLiteral("/Items/") + m_jellyfinOnlyId;
        const QString stream = QStringLiteral("/Videos/") + m_jellyfinOnlyId + QStringLiteral("/stream");
        const auto reached = [&] {
            return requestsNaming(*m_jellyfin, m_jellyfinOnlyId).join(u' ') + QStringLiteral(" | ")
                   + requestsNaming(*m_emby, m_jellyfinOnlyId).join(u' ');
        };
        QTRY_VERIFY2_WITH_TIMEOUT(requestsTo(*m_jellyfin, item + QStringLiteral("/PlaybackInfo")) > 0
                                      && requestsTo(*m_jellyfin, stream) > 0,
                                  qPrintable(reached()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(*m_jellyfin, QStringLiteral("/Sessions/Playing")) > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(*m_jellyfin, QStringLiteral("/Playback/BitrateTest")) > 0, 20000);
        saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("multi-server-other-server-playing"));
        TARVO_COMPARE_EQ(requestsNaming(*m_emby, m_jellyfinOnlyId), QStringList());
        QCOMPARE(requestsTo(*m_emby, QStringLiteral("/Playback/BitrateTest")), 0);
        QCOMPARE(requestsTo(*m_emby, QStringLiteral("/Sessions/Playing")), 0);
    }
};

TARVO_TEST_MAIN(MultiServerEndToEndTest)
#include "test_multi_server_e2e.moc"
