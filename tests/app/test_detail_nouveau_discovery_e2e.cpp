// A film's discovery rails on the nouveau item page, as main composes the
// application against the loopback fake server with the companion plugin
// and the request service on, by keys only: Down from the hero reaches the
// Similar rail (the server's titles, then the service's, each once) with
// the focus shown on its first poster; while the service's answer is held
// the Recommendations rail shows placeholder posters, then its titles with
// the service's badge; Down and Up walk between the rails, Left on a first
// poster stays there with the bar on top, Select on a recommendation opens
// the service's page of it, and Back returns to the film.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_card_walk.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/detail/nouveau/nouveau_discovery.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class DetailNouveauDiscoveryEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<FakeSeerrService> m_requests;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_film;
    QString m_filmName;
    qint64 m_tmdb = 0;

    AppRouter &router() { return m_guest.app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *content()
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findNamedItem(page, QStringLiteral("nouveauDetailContent")) : nullptr;
    }
    NouveauPageModel *pageModel()
    {
        QQuickItem *c = content();
        return c ? qobject_cast<NouveauPageModel *>(c->property("page").value<QObject *>()) : nullptr;
    }
    QQuickItem *named(const QString &name) { return content() ? findNamedItem(content(), name) : nullptr; }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return !inStackTransition(currentDetailScreen(router())); }, 5000);
        QTest::qWait(600); // artwork and the fades
        saveSettledShot(m_window, folder, QStringLiteral("nouveau-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }
    // The poster at `index` of a rail ("nouveauSimilar", "nouveauRecommendations").
    QQuickItem *card(const QString &rail, int index) { return named(rail + QStringLiteral("Card_%1").arg(index)); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The plugin with the request service linked, mounted on the server.
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true}};
        m_server->contentPlugin().seerrConfig = {{"enabled", true}, {"userEnabled", true}};
        FakeMediaServer *host = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [host](const FakeRequest &r) { return !host->userForRequest(r).isEmpty(); });
        m_requests->authenticated = true;
        m_requests->envelope = true;
        m_requests->answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
        // A film of the library with its id at the movie database.
        for (const json &item : m_server->library().value("Items", json::array())) {
            if (item.value("Type", std::string()) != "Movie" || !item.contains("ProviderIds"))
                continue;
            m_tmdb = QString::fromStdString(item["ProviderIds"].value("Tmdb", std::string())).toLongLong();
            if (m_tmdb <= 0)
                continue;
            m_film = QString::fromStdString(item.value("Id", std::string()));
            m_filmName = QString::fromStdString(item.value("Name", std::string()));
            break;
        }
        QVERIFY(!m_film.isEmpty());
        const QString path = QStringLiteral("GET movie/%1").arg(m_tmdb);
        m_requests->answers[path] = FakeSeerrService::movieDetails(m_tmdb, m_filmName.toStdString(), "", 5);
        m_requests->answers[path + QStringLiteral("/similar")] =
            FakeSeerrService::discoverPage(json::array({FakeSeerrService::discoverEntry(9001, "movie", "Far Shore")}));
        m_requests->answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(9002, "movie", "Lanterns"),
                         FakeSeerrService::discoverEntry(9003, "movie", "The Last Tram")}));
        m_requests->answers[QStringLiteral("GET movie/9002")] = FakeSeerrService::movieDetails(9002, "Lanterns", "Lights.");
        m_requests->answers[QStringLiteral("GET movie/9002/similar")] = FakeSeerrService::discoverPage(json::array());
        m_requests->answers[QStringLiteral("GET movie/9002/recommendations")] = FakeSeerrService::discoverPage(json::array());

        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        const QString origin = m_server->origin();
        m_guest.adjustOptions = [origin](ApplicationOptions &options) {
            options.dependencies.movieDatabaseImageRoot = origin + QStringLiteral("/moviedb");
        };
        QVERIFY(m_guest.start(m_server->origin(), m_layout));
        m_window = m_guest.window;
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        QVERIFY(preferences);
        awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
    }

    void cleanupTestCase() { m_guest.stop(); }

    void railsByKeys()
    {
        // The service's recommendations held back: the rail waits.
        const auto held = m_server->http().hold("GET", QStringLiteral("/movie/%1/recommendations").arg(m_tmdb));
        walkHomeToCard(m_window, router(), m_film);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + m_film, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->itemId() == m_film, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        NouveauDiscoveryModel *section = pageModel()->discovery();
        QTRY_VERIFY_WITH_TIMEOUT(section->related()->count() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(section->recommendations()->skeleton(), 10000);

        // Down, a press at a time, to the Similar rail: its first poster
        // shows the focus and reads as a button named by its title.
        for (int i = 0; i < 10 && focusedName() != u"nouveauSimilarRow"; ++i) {
            const QString before = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QCOMPARE(focusedName(), QStringLiteral("nouveauSimilarRow"));
        // The rail's posters are made as it comes into view, which on a
        // loaded machine can be after its row took the focus.
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = card(QStringLiteral("nouveauSimilar"), 0)) != nullptr, 10000);
        QTRY_VERIFY(first->property("focused").toBool());
        QVERIFY(first->isVisible() && first->width() > 100);
        QAccessible::setActive(true);
        QAccessibleInterface *reads = QAccessible::queryAccessibleInterface(first);
        QVERIFY(reads);
        QCOMPARE(reads->role(), QAccessible::Button);
        QCOMPARE(reads->text(QAccessible::Name), section->related()->cards().rows().first().title);
        QQuickItem *placeholders = named(QStringLiteral("nouveauRecommendationsSkeleton"));
        QVERIFY(placeholders && placeholders->isVisible());
        shot(QStringLiteral("discovery-loading"));

        // The service answers: its similar title follows the server's, its
        // recommendations replace the placeholders.
        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(section->recommendations()->count(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(section->related()->cards().rows().last().id == u"9001", 10000);
        QVERIFY(!section->recommendations()->skeleton());
        QCOMPARE(section->recommendations()->opacity(), 1.0);
        // Left on the first poster with the bar elsewhere than on the left:
        // the focus stays.
        if (!pageModel()->navbarLeft()) {
            key(Qt::Key_Left);
            QTest::qWait(200);
            QCOMPARE(focusedName(), QStringLiteral("nouveauSimilarRow"));
            QCOMPARE(m_window->activeFocusItem()->property("focusedIndex").toInt(), 0);
        }
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1, 5000);

        // Down to the recommendations, its posters badged as the service's.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauRecommendationsRow"), 5000);
        QQuickItem *recommended = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((recommended = card(QStringLiteral("nouveauRecommendations"), 0)) != nullptr, 10000);
        QTRY_VERIFY(recommended->property("focused").toBool());
        QVERIFY(findNamedItem(recommended, QStringLiteral("nouveauSeerrBadge")));
        shot(QStringLiteral("discovery"));
        // Up comes back to the poster last focused in Similar.
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSimilarRow"), 5000);
        QCOMPARE(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauRecommendationsRow"), 5000);

        // Select opens the service's page of the title; Back returns.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/seerr/media/9002"), 20000);
        for (int i = 0; i < 4 && router().path().section(u'?', 0, 0) != QStringLiteral("/item/") + m_film; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path().section(u'?', 0, 0) == QStringLiteral("/item/") + m_film; },
                                  3000);
        }
        QCOMPARE(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + m_film);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->discovery()->recommendations()->count() == 2, 20000);
    }
};

TARVO_TEST_MAIN(DetailNouveauDiscoveryEndToEndTest)
#include "test_detail_nouveau_discovery_e2e.moc"
