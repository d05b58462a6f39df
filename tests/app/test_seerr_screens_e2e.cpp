// The request service's screens as the whole application reaches them:
// main's wiring against the loopback fake server with the companion plugin's
// request-service proxy mounted. By keys, the navigation bar's request-service
// entry opens discover; Down and Right reach a trending title and Select
// opens its page; back on discover, Up reaches the requests button, whose
// count shows what needs attention, and Select opens the requests hub.
// TARVO_E2E_LAYOUT picks the layout (desktop by default); TARVO_E2E_SHOTS a
// folder for screenshots.
#include "data/services/plugin_sync_service.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "data/viewmodels/home_view_model.h"
#include "ui/screens/seerr/seerr_browse_screen_model.h"
#include "ui/screens/seerr/seerr_collection_screen_model.h"
#include "ui/screens/seerr/seerr_person_screen_model.h"
#include "ui/screens/seerr/seerr_discover_screen_model.h"
#include "ui/screens/seerr/seerr_requests_screen_model.h"
#include "ui/navigation/destinations.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "screen_sweep_checks.h"
#include "seerr_app_rig.h"
#include "test_registry.h"

#include <cmath>
#include <QGuiApplication>
#include <QScopeGuard>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

constexpr qint64 kFirst = 880001;
constexpr qint64 kSecond = 880002;
constexpr qint64 kBrowseFirst = 990001;
constexpr qint64 kPartFirst = 660001;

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

    SeerrAppRig m_rig;
    QString m_layout;
    FakeSeerrService *m_requests = nullptr;
    TarvoApplication *m_app = nullptr;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_rig.router(); }
    QString focusedName() const { return m_rig.focusedName(); }
    void key(Qt::Key k) { m_rig.key(k); }
    QQuickItem *discoverPage() { return visibleOnTop(*m_app, m_window, QStringLiteral("seerrDiscoverScreen")); }
    SeerrRequestsScreenModel *hubModel() { return m_rig.pageModel<SeerrRequestsScreenModel>(QStringLiteral("seerrRequestsScreen")); }
    SeerrDiscoverScreenModel *discoverModel() { return m_rig.pageModel<SeerrDiscoverScreenModel>(QStringLiteral("seerrDiscoverScreen")); }
    SeerrCollectionScreenModel *collectionModel()
    {
        return m_rig.pageModel<SeerrCollectionScreenModel>(QStringLiteral("seerrCollectionScreen"));
    }
    SeerrPersonScreenModel *personModel() { return m_rig.pageModel<SeerrPersonScreenModel>(QStringLiteral("seerrPersonScreen")); }
    SeerrBrowseScreenModel *browseModel() { return m_rig.pageModel<SeerrBrowseScreenModel>(QStringLiteral("seerrBrowseScreen")); }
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
    void shot(const QString &name) { m_rig.shot(name); }
    // Presses `k` until the focus is on `name` (a press may be swallowed while the page moves).
    bool walkTo(Qt::Key k, const QString &name, int tries = 12)
    {
        for (int i = 0; i < tries && focusedName() != name; ++i) {
            const QString from = focusedName();
            key(k);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 1500);
        }
        return focusedName() == name;
    }
    // Home's row `rowId` by keys, then Right to its tile `index`; Select opens it.
    void openHomeTile(const QString &rowId, int index)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.homeRowIndex(rowId) >= 0, 30000);
        const QString row = QStringLiteral("LockedFocusRow:home_") + rowId;
        for (int i = 0; i < 4 && !focusedName().startsWith(QLatin1String("LockedFocusRow:")); ++i)
            if (!QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); }, 1500))
                key(Qt::Key_Down);
        const int target = m_rig.homeRowIndex(rowId);
        for (int i = 0; i < 20 && focusedName() != row; ++i) {
            const QString from = focusedName();
            const int at = m_rig.homeRowIndex(from.mid(QStringLiteral("LockedFocusRow:home_").size()));
            key(at > target ? Qt::Key_Up : Qt::Key_Down);
            (void)QTest::qWaitFor([this, from] { return focusedName() != from; }, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row, 5000);
        const auto focusedIndex = [this] { return m_window->activeFocusItem()->property("focusedIndex").toInt(); };
        for (int i = 0; i < 8 && focusedIndex() != index; ++i) {
            const int from = focusedIndex();
            key(focusedIndex() < index ? Qt::Key_Right : Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedIndex() != from; }, 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedIndex(), index, 5000);
        const QString from = router().path();
        for (int i = 0; i < 3 && router().path() == from; ++i) {
            key(Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return router().path() != from; }, 5000);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.startServer());
        m_layout = m_rig.layout;
        m_requests = m_rig.requests.get();
        json first = FakeSeerrService::movieDetails(kFirst, "Quiet <b>Harbour</b>", "A film.");
        first["collection"] = {{"id", 10}, {"name", "Harbour Saga"}, {"posterPath", "/c10.jpg"}};
        m_requests->serveMovies({first, FakeSeerrService::movieDetails(kSecond, "Second Tide", "Another <i>film</i>.")});
        // Its collection: one film available, two to request.
        json parts = json::array();
        for (int i = 0; i < 3; ++i) {
            json part = FakeSeerrService::discoverEntry(kPartFirst + i, "movie", "Harbour Part " + std::to_string(i + 1));
            if (i == 0)
                part["mediaInfo"] = {{"id", 5001}, {"tmdbId", kPartFirst}, {"status", 5}};
            parts.push_back(part);
        }
        m_requests->answers[QStringLiteral("GET collection/10")] = {
            {"id", 10}, {"name", "Harbour <b>Saga</b>"}, {"overview", "Three films."}, {"parts", parts}};
        m_requests->answers[QStringLiteral("GET user/7/quota")] = {{"movie", {{"limit", 0}}}};
        m_requests->answers[QStringLiteral("POST request")] = {{"id", 90}, {"status", 1}, {"type", "movie"}};
        // A person with a biography and one appearance in each film.
        m_requests->answers[QStringLiteral("GET person/31")] = {
            {"id", 31}, {"name", "Ada <b>Lane</b>"}, {"biography", "Keeper of the <i>light</i>."},
            {"birthday", "1970-01-05"}, {"placeOfBirth", "Harbour Town"}, {"knownForDepartment", "Acting"}};
        m_requests->answers[QStringLiteral("GET person/31/combined_credits")] = {
            {"cast", json::array({{{"id", kSecond}, {"mediaType", "movie"}, {"title", "Second Tide"},
                                   {"posterPath", "/p2.jpg"}, {"character", "Keeper"}},
                                  {{"id", kFirst}, {"mediaType", "movie"}, {"title", "Quiet Harbour"},
                                   {"posterPath", "/p1.jpg"}, {"character", "Guard"}}})},
            {"crew", json::array()}};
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
        const json issue = {{"id", 40}, {"issueType", 1}, {"status", 1}, {"problemSeason", 1}, {"problemEpisode", 2},
                            {"media", media}, {"createdBy", FakeSeerrService::user(9, 32)},
                            {"createdAt", "2024-05-18T10:00:00.000Z"},
                            {"comments", json::array({{{"id", 1}, {"message", "<b>no</b> sound"}}})}};
        m_requests->answers[QStringLiteral("GET issue")] = {{"results", json::array({issue})}};
        // Fetched again when its thread opens: with a reply.
        json thread = issue;
        thread["comments"].push_back({{"id", 2}, {"user", FakeSeerrService::user(3, 2)}, {"message", "Which <i>file</i>?"}});
        m_requests->answers[QStringLiteral("GET issue/40")] = thread;
        // The browse grid's films (the discover query, with its sort): thirty
        // a page, two pages, markup in a title.
        m_requests->route = [](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
            if (key != QLatin1String("GET discover/movies") || !r.queryValue(QStringLiteral("sortBy")))
                return std::nullopt;
            const int number = r.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
            json results = json::array();
            for (int i = 0; i < 30; ++i) {
                const qint64 id = kBrowseFirst + (number - 1) * 30 + i;
                json entry = FakeSeerrService::discoverEntry(id, "movie", i == 0 ? "Browse <b>One</b>" : "Film " + std::to_string(id));
                entry["posterPath"] = "/p" + std::to_string(id) + ".jpg";
                entry["releaseDate"] = "2021-03-04";
                entry["voteAverage"] = 6.5;
                results.push_back(entry);
            }
            return std::pair<int, json>{200, FakeSeerrService::discoverPage(results, number, 2)};
        };
        QVERIFY(m_rig.start());
        m_app = m_rig.app.get();
        m_window = m_rig.window;
    }

    void cleanupTestCase() { m_rig.stop(); }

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
        // The Issues tab, by keys from the card up to the tabs, loads its list when first shown.
        QVERIFY(walkTo(Qt::Key_Left, card, 2));
        QVERIFY2(walkTo(Qt::Key_Up, QStringLiteral("seerrRequestsTab"), 6), qPrintable(focusedName()));
        QVERIFY(walkTo(Qt::Key_Right, QStringLiteral("seerrIssuesTab"), 2));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->selectedTab(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->issueCards().size(), 1, 10000);
        QCOMPARE(hubModel()->issueCards().at(0).kindLine, QStringLiteral("VIDEO · S1 E2"));
        shot(QStringLiteral("issues"));
        // Select on its card opens the thread; closing it reads the list again.
        const QString issueCard = QStringLiteral("seerrIssueCard_") + QString::fromUtf8("Quiet <b>Harbour</b>");
        QVERIFY2(walkTo(Qt::Key_Down, issueCard, 6), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrThreadComment_0"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/issue/40$"), "GET"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("seerrThreadComment_1")), 10000);
        shot(QStringLiteral("issue-thread"));
        const int lists = m_requests->count(QStringLiteral("/Api/issue$"), "GET");
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), issueCard, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/issue$"), "GET") > lists, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/discover"), 10000);
        // Coming back from the hub asks for the count again.
        QTRY_VERIFY_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/request/count$")) > counts, 10000);
        QStringList texts;
        seerrScreenTexts(discoverPage(), texts);
        QVERIFY2(texts.contains(QStringLiteral("Requests")), qPrintable(texts.join(u'|')));
    }
    // Home's request-service tiles by keys: the Movies shortcut opens the
    // browse grid of all films, whose cards, letters, sort dialog and home
    // button work by keys; a studio tile opens the grid of its films; the
    // Issues shortcut opens the hub on its Issues tab.
    void homeTilesOpenBrowseAndTheIssuesTab()
    {
        using T = pref::HomeSectionType;
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->setHomeSectionsConfig({HomeSectionConfig::builtin(T::seerrShortcuts, true, 0),
                                                      HomeSectionConfig::builtin(T::seerrStudios, true, 1)}));
        router().go(QStringLiteral("/home"));
        const auto home = m_app->registry().get<HomeViewModel>();
        awaitTask(home->load(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.homeRowIndex(QStringLiteral("seerr_shortcuts")) >= 0
                                     && m_rig.homeRowIndex(QStringLiteral("seerr_studios")) >= 0, 30000);
        const auto browseReads = [this] {
            QList<FakeRequest> out;
            for (const FakeRequest &r : m_requests->requests(QStringLiteral("/Api/discover/movies$")))
                if (r.queryValue(QStringLiteral("sortBy")))
                    out << r;
            return out;
        };
        if (m_rig.phone()) {
            // No focus on a phone: the route opens the grid.
            router().push(QStringLiteral("/seerr/browse?filterName=Movies&mediaType=movie"));
            QTRY_VERIFY_WITH_TIMEOUT(browseModel() && browseModel()->itemCount() == 30, 20000);
            QVERIFY(browseModel()->compact());
            shot(QStringLiteral("browse"));
            return;
        }

        openHomeTile(QStringLiteral("seerr_shortcuts"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/browse")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(browseModel() && browseModel()->itemCount() == 30, 20000);
        SeerrBrowseScreenModel *browse = browseModel();
        QCOMPARE(browse->title(), QStringLiteral("Movies"));
        QCOMPARE(browseReads().size(), 1);
        QCOMPARE(browseReads().at(0).queryValue(QStringLiteral("studio")), std::nullopt);
        QCOMPARE(browseReads().at(0).queryValue(QStringLiteral("sortBy")), std::optional(QStringLiteral("popularity.desc")));

        // The home button takes the focus; down through the letters to the first card.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrBrowseHome"), 5000);
        const QString firstCard = QStringLiteral("seerrBrowseCard_%1").arg(kBrowseFirst);
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrBrowseScreen"));
        QVERIFY(page);
        // The grid's first card is built and shown before the walk starts.
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(page, firstCard) && findNamedItem(page, firstCard)->isVisible(), 10000);
        // Down until a card holds the focus (a press that lands while the
        // page still settles is lost; one that lands while the focus still
        // moves can take it a row further: Up brings it back).
        for (int i = 0; i < 8 && !focusedName().startsWith(QLatin1String("seerrBrowseCard_")); ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 3000);
        }
        QVERIFY2(focusedName().startsWith(QLatin1String("seerrBrowseCard_")), qPrintable(focusedName()));
        if (focusedName() != firstCard)
            QVERIFY2(walkTo(Qt::Key_Up, firstCard, 2), qPrintable(focusedName()));
        QQuickItem *hud = findNamedItem(page, QStringLiteral("seerrBrowseHudTitle"));
        QVERIFY(hud);
        QCOMPARE(hud->property("text").toString(), QStringLiteral("Browse <b>One</b>"));
        QCOMPARE(hud->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("browse"));
        // Down to the last row and along it: a card among the last eight loads the next page.
        for (int i = 0; i < 20 && browse->itemCount() == 30; ++i) {
            key(i < 6 ? Qt::Key_Down : Qt::Key_Right);
            (void)QTest::qWaitFor([&] { return browse->itemCount() > 30; }, 800);
        }
        QTRY_COMPARE_WITH_TIMEOUT(browse->itemCount(), 60, 10000);
        QCOMPARE(browseReads().constLast().queryValue(QStringLiteral("page")), std::optional(QStringLiteral("2")));
        // Select opens the focused title's page; back returns to the grid.
        const QString card = focusedName();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/media/") + card.mid(16)), 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/browse")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), card, 5000);

        // Up to the toolbar, Right to sort: the dialog opens on its first row;
        // Down to Title and Select sorts by title and closes it.
        QVERIFY2(walkTo(Qt::Key_Up, QStringLiteral("seerrBrowseHome"), 16), qPrintable(focusedName()));
        QVERIFY(walkTo(Qt::Key_Right, QStringLiteral("seerrBrowseSort"), 2));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrSortRow_Popularity"), 5000);
        shot(QStringLiteral("browse-sort"));
        QQuickItem *runtime = findNamedItem(m_window->contentItem(), QStringLiteral("seerrSortRuntimeHeading"));
        QVERIFY(runtime);
        QCOMPARE(runtime->property("text").toString(), QStringLiteral("Runtime"));
        QVERIFY2(walkTo(Qt::Key_Down, QStringLiteral("seerrSortRow_Title"), 4), qPrintable(focusedName()));
        const int reads = browseReads().size();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(browseReads().size() > reads, 10000);
        QCOMPARE(browseReads().constLast().queryValue(QStringLiteral("sortBy")), std::optional(QStringLiteral("original_title.asc")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrBrowseSort"), 5000);
        // The home button goes home.
        QVERIFY(walkTo(Qt::Key_Left, QStringLiteral("seerrBrowseHome"), 2));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);

        // A studio's tile: the grid of its films.
        openHomeTile(QStringLiteral("seerr_studios"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/browse")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(browseModel() && browseModel()->itemCount() == 30, 20000);
        const HomeRowEntry studios = m_rig.homeModel()->rows()->entries()[size_t(m_rig.homeRowIndex(QStringLiteral("seerr_studios")))];
        QCOMPARE(browseModel()->title(), studios.cards.at(0).title);
        QVERIFY(browseReads().constLast().queryValue(QStringLiteral("studio")).has_value());
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);

        // The Issues shortcut: the hub on its Issues tab.
        openHomeTile(QStringLiteral("seerr_shortcuts"), 4);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/requests"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hubModel() && hubModel()->selectedTab() == 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->issueCards().size(), 1, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A film's collection banner opens its collection; the request sheet
    // chooses the two films still to request and sends one request each.
    void aCollectionRequestsItsMissingFilms()
    {
        const QString page = QStringLiteral("/seerr/collection/10");
        if (m_rig.phone()) {
            router().push(page);
            QTRY_VERIFY_WITH_TIMEOUT(collectionModel() && collectionModel()->partCount() == 3, 20000);
            shot(QStringLiteral("collection"));
            return;
        }
        // The film's page by its link, then Down to its collection banner.
        router().push(Destinations::seerrMedia(QString::number(kFirst), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/media/")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("seerrCollectionBanner")), 20000);
        QVERIFY2(walkTo(Qt::Key_Down, QStringLiteral("seerrCollectionBanner"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), page, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(collectionModel() && collectionModel()->partCount() == 3, 20000);
        SeerrCollectionScreenModel *collection = collectionModel();
        QCOMPARE(collection->summary(), QStringLiteral("3 movies · 1 available"));
        QQuickItem *name = findNamedItem(visibleOnTop(*m_app, m_window, QStringLiteral("seerrCollectionScreen")),
                                         QStringLiteral("seerrCollectionName"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Harbour <b>Saga</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestCollection"), 5000);
        shot(QStringLiteral("collection"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCollectionSelectAll"), 5000);
        shot(QStringLiteral("collection-sheet"));
        QVERIFY2(walkTo(Qt::Key_Down, QStringLiteral("seerrCollectionSubmit"), 10), qPrintable(focusedName()));
        const int before = m_requests->count(QStringLiteral("/Api/request$"), "POST");
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_requests->count(QStringLiteral("/Api/request$"), "POST"), before + 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(collection->lastMessage(), QStringLiteral("Requested 2 movies"), 10000);
        const QList<FakeRequest> sent = m_requests->requests(QStringLiteral("/Api/request$"));
        QVERIFY(sent.at(sent.size() - 2).body.contains(QByteArray::number(kPartFirst + 1)));
        QVERIFY(sent.constLast().body.contains(QByteArray::number(kPartFirst + 2)));
        QTRY_VERIFY_WITH_TIMEOUT(!findNamedItem(m_window->contentItem(), QStringLiteral("seerrCollectionSelectAll")), 5000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != page, 10000);
    }

    // A person's page by its link: the name as plain text, the appearances
    // sorted by title; Down reaches the first card and Select opens its title.
    void aPersonPageOpensItsCredits()
    {
        router().push(Destinations::seerrPerson(QStringLiteral("31")));
        QTRY_VERIFY_WITH_TIMEOUT(personModel() && personModel()->hasPerson(), 20000);
        SeerrPersonScreenModel *person = personModel();
        QCOMPARE(person->castCount(), 2);
        QCOMPARE(person->castCards().at(0).title, QStringLiteral("Quiet Harbour"));
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrPersonScreen"));
        QQuickItem *name = findNamedItem(page, QStringLiteral("seerrPersonName"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Ada <b>Lane</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        if (m_rig.phone()) {
            shot(QStringLiteral("person"));
            return;
        }
        const QString first = QStringLiteral("seerrPersonCast_%1").arg(kFirst);
        QVERIFY2(walkTo(Qt::Key_Down, first, 4), qPrintable(focusedName()));
        shot(QStringLiteral("person"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/seerr/media/%1").arg(kFirst)), 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/person/31"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), first, 5000);
    }

    // Discover's rows keep the room at their start in either direction: in
    // Hebrew at the right, where the rows and their headings begin.
    void discoverRowsKeepTheirStartInset_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("he") << "he";
    }
    void discoverRowsKeepTheirStartInset()
    {
        QFETCH(QString, language);
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = languageForThisScope(*preferences, language);
        const bool rightToLeft = language == QLatin1String("he");
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, 10000);
        router().push(QStringLiteral("/seerr/discover"));
        QTRY_VERIFY_WITH_TIMEOUT(discoverModel() && discoverModel()->initialRow() >= 0, 30000);
        const double inset = discoverModel()->contentLeftInset();
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = findVisibleNamedItem(discoverPage(), QStringLiteral("seerrDiscoverRow_%1").arg(discoverModel()->initialRow())))
                                     && !row->childItems().isEmpty(),
                                 10000);
        QQuickItem *section = row->childItems().first();
        const QRectF box = row->mapRectFromItem(section, QRectF(0, 0, section->width(), section->height()));
        const double start = rightToLeft ? row->width() - box.right() : box.left();
        const double end = rightToLeft ? box.left() : row->width() - box.right();
        QVERIFY2(qAbs(start - inset) < 1 && qAbs(end) < 1,
                 qPrintable(QStringLiteral("%1 at the start, %2 at the end, %3 wanted").arg(start).arg(end).arg(inset)));
        shot(QStringLiteral("discover-") + language);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/seerr/discover"), 10000);
    }

    // The browse grid's status line holds the filter at the start and the
    // count at the end, in either direction, never one over the other.
    void browseFilterAndCountStandApart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void browseFilterAndCountStandApart()
    {
        QFETCH(QString, language);
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = languageForThisScope(*preferences, language);
        const bool rightToLeft = language == QLatin1String("ar");
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, 10000);
        router().push(QStringLiteral("/seerr/browse?filterName=Movies&mediaType=movie"));
        QTRY_VERIFY_WITH_TIMEOUT(browseModel() && browseModel()->itemCount() == 30, 20000);
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrBrowseScreen"));
        QVERIFY(page);
        QQuickItem *filter = nullptr;
        QQuickItem *count = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((filter = findVisibleNamedItem(page, QStringLiteral("seerrBrowseFilter")))
                                     && (count = findVisibleNamedItem(page, QStringLiteral("seerrBrowseCount"))),
                                 10000);
        QVERIFY(!filter->property("text").toString().isEmpty() && !count->property("text").toString().isEmpty());
        const QStringList overlaps = overlappingTexts(page);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
        const QRectF filterBox = drawnTextBox(filter);
        const QRectF countBox = drawnTextBox(count);
        QVERIFY2(rightToLeft ? countBox.right() < filterBox.left() : filterBox.right() < countBox.left(),
                 qPrintable(QStringLiteral("the filter at x %1, the count at x %2").arg(filterBox.left()).arg(countBox.left())));
        shot(QStringLiteral("browse-status-") + language);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!router().path().startsWith(QLatin1String("/seerr/browse")), 10000);
    }

    // A request card's date is written as the language writes its dates: the
    // month's short name in that language, day and year in its order and
    // digits; the hub's tabs start at the language's reading side.
    void aRequestDateReadsInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("date");
        QTest::newRow("de") << "de" << QStringLiteral("17. Mai 2024");
        QTest::newRow("ar") << "ar" << QString::fromUtf8("\u0661\u0667 \u0645\u0627\u064a\u0648 \u0662\u0660\u0662\u0664");
        QTest::newRow("en") << "en" << QStringLiteral("May 17, 2024");
    }
    void aRequestDateReadsInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        router().push(QStringLiteral("/seerr/requests"));
        QTRY_VERIFY_WITH_TIMEOUT(hubModel() && hubModel()->requestCards().size() == 1, 20000);
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrRequestsScreen"));
        const QString card = QStringLiteral("seerrRequestCard_") + QString::fromUtf8("Quiet <b>Harbour</b>");
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(page, card), 10000);
        QStringList texts;
        QTRY_VERIFY2_WITH_TIMEOUT((texts.clear(), seerrScreenTexts(findNamedItem(page, card), texts), texts.contains(date)),
                                  qPrintable(texts.join(u'|')), 10000);
        // The tabs start at the reading side: from the right in Arabic, at
        // the mirror of their left-to-right inset.
        QQuickItem *tabs = findNamedItem(page, QStringLiteral("seerrRequestsTab"))->parentItem();
        const auto startGap = [&] {
            const QRectF row = tabs->mapRectToItem(page, QRectF(0, 0, tabs->width(), tabs->height()));
            return language == QLatin1String("ar") ? page->width() - row.right() : row.left();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(startGap() - hubModel()->tabsLeft()) < 2,
                                  qPrintable(QStringLiteral("tabs %1 px from the start edge, not %2").arg(startGap()).arg(hubModel()->tabsLeft())),
                                  10000);
        shot(QStringLiteral("request-date-") + language);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/seerr/requests"), 10000);
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
    }

    // The hub's lists pulled down past their top read their first page
    // again, the cards standing meanwhile; the cards have faded in. A TV has
    // nothing to pull with.
    void pullingAHubListRefreshesIt()
    {
        if (m_layout == QLatin1String("tv"))
            QSKIP("no touch or pointer drag on a TV");
        router().push(QStringLiteral("/seerr/requests"));
        QTRY_VERIFY_WITH_TIMEOUT(hubModel() && hubModel()->requestCards().size() == 1, 20000);
        QQuickItem *page = visibleOnTop(*m_app, m_window, QStringLiteral("seerrRequestsScreen"));
        const QString card = QStringLiteral("seerrRequestCard_") + QString::fromUtf8("Quiet <b>Harbour</b>");
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(page, card), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(findNamedItem(page, card)->parentItem()->property("opacity").toDouble(), 1.0, 5000);
        shot(QStringLiteral("requests-tab"));
        const int requestReads = m_requests->count(QStringLiteral("/Api/request$"), "GET");
        QVERIFY(pullUntil(findNamedItem(page, QStringLiteral("seerrRequestList")), [&] {
            return m_requests->count(QStringLiteral("/Api/request$"), "GET") > requestReads;
        }, QStringLiteral("requests-pull")));
        QTRY_VERIFY_WITH_TIMEOUT(!hubModel()->requestsRefreshing(), 10000);
        QCOMPARE(hubModel()->requestCards().size(), 1);

        // The Issues tab by a tap; its list pulled the same way.
        QQuickItem *tab = findNamedItem(page, QStringLiteral("seerrIssuesTab"));
        QVERIFY(tab);
        // The pulled list springs back first: a press while it still moves
        // only stops it, as under a finger.
        QQuickItem *requestList = findNamedItem(page, QStringLiteral("seerrRequestList"));
        QTRY_VERIFY_WITH_TIMEOUT(!requestList->property("moving").toBool(), 5000);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->selectedTab(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(hubModel()->issueCards().size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!hubModel()->issuesLoading(), 10000);
        shot(QStringLiteral("issues-tab"));
        const int issueReads = m_requests->count(QStringLiteral("/Api/issue$"), "GET");
        QVERIFY(pullUntil(findNamedItem(page, QStringLiteral("seerrIssueList")), [&] {
            return m_requests->count(QStringLiteral("/Api/issue$"), "GET") > issueReads;
        }));
        QTRY_VERIFY_WITH_TIMEOUT(!hubModel()->issuesRefreshing(), 10000);
        QCOMPARE(hubModel()->issueCards().size(), 1);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/seerr/requests"), 10000);
    }

private:
    // Pulls `list` down until `done` holds, up to three times: a pull that
    // lands while the page still slides in or the list still moves is lost.
    bool pullUntil(QQuickItem *list, const std::function<bool()> &done, const QString &shotName = {})
    {
        if (!list)
            return false;
        for (int i = 0; i < 3 && !done(); ++i) {
            (void)QTest::qWaitFor([list] { return !list->property("moving").toBool(); }, 3000);
            pullDown(list, i == 0 ? shotName : QString());
            (void)QTest::qWaitFor(done, 5000);
        }
        return done();
    }
    // Drags `list` down with the pointer from near its top, as a finger
    // pulls it; the screenshot `shotName`, when given, before letting go.
    void pullDown(QQuickItem *list, const QString &shotName = {})
    {
        QVERIFY(list);
        const QPoint from = list->mapToScene(QPointF(list->width() / 2, 40)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int moved = 10; moved <= 300; moved += 10)
            QTest::mouseMove(m_window, from + QPoint(0, moved), 16);
        if (!shotName.isEmpty())
            shot(shotName);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from + QPoint(0, 300), 16);
    }
};

TARVO_TEST_MAIN(SeerrScreensEndToEndTest)
#include "test_seerr_screens_e2e.moc"
