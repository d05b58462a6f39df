// The request service's screens as the whole application reaches them:
// main's wiring against the loopback fake server with the companion plugin's
// request-service proxy mounted. By keys, the navigation bar's request-service
// entry opens discover; Down and Right reach a trending title and Select
// opens its page; back on discover, Up reaches the requests button, whose
// count shows what needs attention, and Select opens the requests hub.
// TARVO_E2E_LAYOUT picks the layout (desktop by default); TARVO_E2E_SHOTS a
// folder for screenshots.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "ui/screens/seerr/seerr_discover_screen_model.h"
#include "ui/screens/seerr/seerr_requests_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

constexpr qint64 kFirst = 880001;
constexpr qint64 kSecond = 880002;

// Every visible item's text below root.
void seerrScreenTexts(QQuickItem *root, QStringList &out)
{
    if (!root || !root->isVisible())
        return;
    const QVariant text = root->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out << text.toString();
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        seerrScreenTexts(child, out);
}

} // namespace

class SeerrScreensEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSeerrService> m_requests;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(Qt::Key k) { QTest::keyClick(m_window, k); }
    QQuickItem *discoverPage() { return visibleOnTop(*m_app, m_window, QStringLiteral("seerrDiscoverScreen")); }
    SeerrRequestsScreenModel *hubModel()
    {
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrRequestsScreen"));
        return page ? qobject_cast<SeerrRequestsScreenModel *>(page->property("screenModel").value<QObject *>()) : nullptr;
    }
    SeerrDiscoverScreenModel *discoverModel()
    {
        QQuickItem *page = discoverPage();
        return page ? qobject_cast<SeerrDiscoverScreenModel *>(page->property("screenModel").value<QObject *>()) : nullptr;
    }
    // The focused row's index on discover, and its focused tile; -1 when no row has focus.
    int focusedRow()
    {
        QQuickItem *item = m_window->activeFocusItem();
        for (QQuickItem *p = item; p; p = p->parentItem())
            if (p->objectName().startsWith(QLatin1String("seerrDiscoverRow_")))
                return p->objectName().mid(QStringLiteral("seerrDiscoverRow_").size()).toInt();
        return -1;
    }
    int focusedTile()
    {
        QQuickItem *item = m_window->activeFocusItem();
        return item && item->objectName().startsWith(QLatin1String("LockedFocusRow:"))
                   ? item->property("focusedIndex").toInt()
                   : -1;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder, QStringLiteral("seerr-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true}};
        m_server->contentPlugin().seerrConfig = {{"enabled", true}, {"userEnabled", true}};
        FakeMediaServer *server = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [server](const FakeRequest &r) { return !server->userForRequest(r).isEmpty(); });
        m_requests->authenticated = true;
        m_requests->envelope = true;
        m_requests->serveMovies({FakeSeerrService::movieDetails(kFirst, "Quiet <b>Harbour</b>", "A film."),
                                 FakeSeerrService::movieDetails(kSecond, "Second Tide", "Another <i>film</i>.")});
        json &trending = m_requests->answers[QStringLiteral("GET discover/trending")]["results"];
        for (json &entry : trending) {
            entry["posterPath"] = "/p" + std::to_string(entry["id"].get<qint64>()) + ".jpg";
            entry["backdropPath"] = "/b" + std::to_string(entry["id"].get<qint64>()) + ".jpg";
        }
        m_requests->answers[QStringLiteral("GET request/count")] = {{"total", 2}, {"pending", 2}};
        // One pending request in the hub; approved, it reads back as approved.
        const json media = {{"id", 9001}, {"tmdbId", kFirst}, {"title", "Quiet <b>Harbour</b>"}, {"status", 2}};
        const json pending = {{"id", 77}, {"status", 1}, {"type", "movie"}, {"media", media},
                              {"requestedBy", FakeSeerrService::user(9, 32)}, {"createdAt", "2024-05-17T10:00:00.000Z"}};
        m_requests->answers[QStringLiteral("GET request")] = {{"results", json::array({pending})}};
        json approved = pending;
        approved["status"] = 2;
        m_requests->answers[QStringLiteral("GET request/77")] = approved;
        m_requests->answers[QStringLiteral("GET issue/count")] = {{"total", 1}, {"open", 1}};
        m_requests->answers[QStringLiteral("GET issue")] = {
            {"results", json::array({{{"id", 40}, {"issueType", 1}, {"status", 1}, {"problemSeason", 1}, {"problemEpisode", 2},
                                      {"media", media}, {"createdBy", FakeSeerrService::user(9, 32)},
                                      {"createdAt", "2024-05-18T10:00:00.000Z"},
                                      {"comments", json::array({{{"id", 1}, {"message", "<b>no</b> sound"}}})}}})}};

        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.dependencies.movieDatabaseImageRoot = m_server->origin() + QStringLiteral("/moviedb");
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        presetClassicDetailLayout(options.dependencies.preferenceFile);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = openAtHomeInLayout(*m_app, m_layout);
        QVERIFY(m_window);
        QTest::mouseMove(m_window, QPoint(-50, -50));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void discoverByKeysOpensATitleAndTheHub()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        if (m_layout == QLatin1String("phone")) {
            // A phone has no toolbar entry to walk to: the route opens the page.
            router().push(QStringLiteral("/seerr/discover"));
        } else {
            // Up into the navigation bar, then along it to the request service's entry.
            for (int i = 0; i < 8 && !focusedName().startsWith(QLatin1String("toolbar_")); ++i) {
                key(Qt::Key_Up);
                (void)QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("toolbar_")); }, 400);
            }
            for (int i = 0; i < 20 && focusedName() != QLatin1String("toolbar_seerr"); ++i) {
                const QString from = focusedName();
                key(Qt::Key_Right);
                (void)QTest::qWaitFor([&] { return focusedName() != from; }, 600);
            }
            QCOMPARE(focusedName(), QStringLiteral("toolbar_seerr"));
            key(Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/discover"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(discoverModel() && discoverModel()->initialRow() >= 0, 30000);
        SeerrDiscoverScreenModel *model = discoverModel();
        // Texts from the service show as plain text.
        QTRY_COMPARE_WITH_TIMEOUT(model->badgeCount(), 3, 20000);
        if (m_layout == QLatin1String("phone")) {
            shot(QStringLiteral("discover"));
            return; // no focus on a phone
        }

        // The first row (the shortcuts) takes the focus; Down goes to the
        // trending row (the empty rows between take no space), Right along it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedRow(), model->initialRow(), 10000);
        int trending = -1;
        for (const SeerrDiscoverRowEntry &row : model->entries())
            if (row.hubKey.endsWith(QLatin1String("_trending")))
                trending = row.index;
        QVERIFY(trending > 0);
        for (int i = 0; i < 4 && focusedRow() != trending; ++i) {
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedRow() == trending; }, 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedRow(), trending, 5000);
        QVERIFY2(focusedTile() == 0, qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedTile(), 1, 5000);
        // The panel follows the focus.
        QTRY_COMPARE_WITH_TIMEOUT(model->selectedKey(), QString::number(kSecond), 5000);
        QQuickItem *title = findNamedItem(discoverPage(), QStringLiteral("seerrInfoTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Second Tide"));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("discover"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/media/%1").arg(kSecond)), 10000);

        // Back on discover, focus returns to the title; Up to the shortcuts,
        // Up again to the requests button, which opens the hub.
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/discover"), 10000);
        for (int i = 0; i < 8 && focusedName() != QLatin1String("seerrRequestsEntry"); ++i) {
            const QString from = focusedName() + QString::number(focusedRow());
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() + QString::number(focusedRow()) != from; }, 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestsEntry"), 5000);
        const int counts = m_requests->count(QStringLiteral("/Api/request/count$"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/requests"), 10000);

        // The hub: down from its tabs through the chips to the pending
        // request's card, Right to Approve, Select sends the approval.
        QTRY_VERIFY_WITH_TIMEOUT(hubModel() && hubModel()->requestCards().size() == 1, 20000);
        const QString card = QStringLiteral("seerrRequestCard_") + QString::fromUtf8("Quiet <b>Harbour</b>");
        for (int i = 0; i < 6 && focusedName() != card; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), card, 5000);
        shot(QStringLiteral("requests"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrApprove"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/request/77/approve$"), "POST"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->requestCards().at(0).actions, int(SeerrCardActions::None), 10000);
        // The Issues tab loads its list when first shown.
        hubModel()->selectTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->issueCards().size(), 1, 10000);
        QCOMPARE(hubModel()->issueCards().at(0).kindLine, QStringLiteral("VIDEO · S1 E2"));
        shot(QStringLiteral("issues"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/discover"), 10000);
        // Coming back from the hub asks for the count again.
        QTRY_VERIFY_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/request/count$")) > counts, 10000);
        QStringList texts;
        seerrScreenTexts(discoverPage(), texts);
        QVERIFY2(texts.contains(QStringLiteral("Requests")), qPrintable(texts.join(u'|')));
    }
};

TARVO_TEST_MAIN(SeerrScreensEndToEndTest)
#include "test_seerr_screens_e2e.moc"
