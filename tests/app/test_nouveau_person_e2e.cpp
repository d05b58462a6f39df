// A person's page in the nouveau style, as main composes it against the
// loopback fake server with the request service on, by keys only: from a
// film's people rail Select opens the person (portrait, name, dates and
// biography as plain text, the focus on the favourite pill); Down reaches
// the tab strip (films first), Down the rail, Up the strip again; Right
// along the strip switches the rail to the series and on to the request
// service's crew credits and appearances; Select on an appearance opens
// the service's page of that title, Back returns to the person with the
// focus where it was, and Back again to the film. A person the service
// does not know shows only the server's tabs; the favourite pill marks the
// person.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_card_walk.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "ui/screens/detail/nouveau/nouveau_people.h"
#include "ui/screens/detail/nouveau/nouveau_person.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const QString kPersonLead = QStringLiteral("f4f38caa9523b89acf72665a85f25426");   // Alex Demo, in every film
const QString kPersonSecond = QStringLiteral("325856b3edc1e886aa5a66c7ae2e9858"); // Sam Example, unknown to the service

} // namespace

class NouveauPersonEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSeerrService> m_requests;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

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
    NouveauPersonPage *person() { return pageModel() ? pageModel()->person() : nullptr; }
    QQuickItem *named(const QString &name) { return content() ? findNamedItem(content(), name) : nullptr; }
    int selectedTab() { return person() ? person()->selectedTab() : -1; }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return !inStackTransition(currentDetailScreen(router())); }, 5000);
        QTest::qWait(600); // artwork
        saveSettledShot(m_window, folder, QStringLiteral("nouveau-person-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }
    // Down, a press at a time, until the named part has the focus.
    void downTo(const QString &name)
    {
        for (int i = 0; i < 10 && focusedName() != name; ++i) {
            const QString before = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QCOMPARE(focusedName(), name);
    }
    // From home by keys to the film's page, then along its people rail to
    // the person and into the person's page.
    void openPersonFromFilm(const QString &personId)
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        // From home, unless the film's page is open already.
        if (router().path().section(u'?', 0, 0) != QStringLiteral("/item/") + film) {
            walkHomeToCard(m_window, router(), film);
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->itemId() == film, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == u"detailPlayButton" || focusedName() == u"nouveauPeopleRail", 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->people()->count() > 0, 10000);
        downTo(QStringLiteral("nouveauPeopleRail"));
        if (QTest::currentTestFailed())
            return;
        // The rail from its first portrait.
        for (int i = 0; i < 20 && m_window->activeFocusItem()->property("focusedIndex").toInt() > 0; ++i)
            key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 0, 5000);
        if (QTest::currentTestFailed())
            return;
        const QList<DetailCard> people = pageModel()->people()->cards().rows();
        int index = -1;
        for (int i = 0; i < people.size() && index < 0; ++i)
            if (people.at(i).id == personId)
                index = i;
        QVERIFY2(index >= 0, qPrintable(personId));
        for (int i = 0; i < index; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), index, 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + personId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(person() && person()->shown() && pageModel()->itemId() == personId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonFavorite"), 20000);
    }
    void backTo(const QString &path)
    {
        for (int i = 0; i < 6 && router().path().section(u'?', 0, 0) != path; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path().section(u'?', 0, 0) == path; }, 3000);
        }
        QCOMPARE(router().path().section(u'?', 0, 0), path);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        // The companion plugin with the request service, mounted on the server.
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true}};
        m_server->contentPlugin().seerrConfig = {{"enabled", true}, {"userEnabled", true}};
        FakeMediaServer *host = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [host](const FakeRequest &r) { return !host->userForRequest(r).isEmpty(); });
        m_requests->authenticated = true;
        m_requests->envelope = true;
        // The lead as a person of the server, known to the request service,
        // and playing in a series too; the second person only in the films.
        json series = m_server->storedItem(m_server->itemIds(QStringLiteral("Series")).value(0));
        series["People"].push_back({{"Id", kPersonLead.toStdString()}, {"Name", "Alex Demo"}, {"Type", "Actor"}});
        const std::string biography =
            "Alex Demo grew up by the harbour, worked the night ferries for ten years and came to acting late, in a "
            "travelling company that played squares and church halls. The first film role, a keeper with four lines, "
            "became the lead once the director rewrote the script around it. Since then Alex has played sailors, "
            "surveyors and a clockmaker, and narrates a documentary about the deep field.";
        json lead = {{"Id", kPersonLead.toStdString()}, {"Name", "Alex <b>Demo</b>"}, {"Type", "Person"},
                     {"Overview", biography}, {"PremiereDate", "1980-06-15T00:00:00.0000000Z"},
                     {"ProductionLocations", json::array({"Lisbon, Portugal"})}, {"ProviderIds", {{"Tmdb", "5"}}}};
        json second = {{"Id", kPersonSecond.toStdString()}, {"Name", "Sam Example"}, {"Type", "Person"},
                       {"Overview", "Sam appears in the films."}};
        json added = json::array();
        added.push_back(series);
        added.push_back(lead);
        added.push_back(second);
        m_server->putItems(added);
        const auto credit = [](qint64 id, const char *title, const json &extra) {
            json c = {{"id", id}, {"mediaType", "movie"}, {"title", title}, {"posterPath", "/c.jpg"}};
            c.update(extra);
            return c;
        };
        m_requests->answers[QStringLiteral("GET person/5/combined_credits")] = {
            {"id", 5},
            {"cast", json::array({credit(801, "Second <i>Sight</i>", {{"character", "Ada"}}),
                                  credit(802, "Tide Tables", {{"character", "Pilot"}})})},
            {"crew", json::array({credit(803, "Harbour Nights", {{"job", "Writer"}})})}};
        m_requests->answers[QStringLiteral("GET movie/801")] =
            FakeSeerrService::movieDetails(801, "Second <i>Sight</i>", "A film the library does not have.");
        m_requests->answers[QStringLiteral("GET movie/801/recommendations")] = FakeSeerrService::discoverPage(json::array());
        m_requests->answers[QStringLiteral("GET movie/801/similar")] = FakeSeerrService::discoverPage(json::array());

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
        const auto plugin = m_guest.registry().get<PluginSyncService>();
        QVERIFY(plugin);
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
    }

    void cleanupTestCase() { m_guest.stop(); }

    void personTabsAndRequestCredits()
    {
        openPersonFromFilm(kPersonLead);
        if (QTest::currentTestFailed())
            return;
        // The hero: the name as typed, the dates, the place; a clamped biography.
        QQuickItem *name = named(QStringLiteral("nouveauPersonName"));
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->property("text").toString(), QStringLiteral("Alex <b>Demo</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(named(QStringLiteral("nouveauPersonDates"))->property("text").toString().startsWith(u"Born 15.06.1980"));
        QCOMPARE(named(QStringLiteral("nouveauPersonPlace"))->property("text").toString(), QStringLiteral("Lisbon, Portugal"));
        QQuickItem *favorite = m_window->activeFocusItem();
        // As a screen reader does when it starts: the controls tell it.
        QAccessible::setActive(true);
        QAccessibleInterface *reads = QAccessible::queryAccessibleInterface(favorite);
        QVERIFY(reads);
        QCOMPARE(reads->role(), QAccessible::Button);
        QCOMPARE(reads->text(QAccessible::Name), person()->favorite() ? QStringLiteral("Favorited") : QStringLiteral("Favorite"));

        // The biography is longer than its lines: Up from the pill reaches it,
        // Select shows it whole, Back closes that, Down returns to the pill.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nouveauPersonOverview"))->property("overflows").toBool(), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonOverview"), 5000);
        key(Qt::Key_Return);
        QQuickItem *whole = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((whole = visibleOnTop(*m_guest.app, m_window, QStringLiteral("nouveauFullText"))), 5000);
        QCOMPARE(whole->property("text").toString(), person()->biography());
        QCOMPARE(whole->property("textFormat").toInt(), int(Qt::PlainText));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleOnTop(*m_guest.app, m_window, QStringLiteral("nouveauFullText")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonOverview"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonFavorite"), 5000);

        // The server's films and series, then the request service's crew and appearances.
        using T = NouveauPersonPage::Tab;
        const QVariantList expected{int(T::Movies), int(T::Series), int(T::Crew), int(T::Appearances)};
        QTRY_COMPARE_WITH_TIMEOUT(person()->tabs(), expected, 20000);
        // The first tab that had works when the page opened stays selected
        // (the request service may answer before the server's films come).
        const int opened = selectedTab();
        QVERIFY(opened >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(person()->count() > 0, 10000);
        shot(QStringLiteral("hero"));

        // Down: the strip on the selected segment; Left along it to the
        // films; Down: the rail; Up: the strip.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSegment_%1").arg(opened), 5000);
        for (int i = 0; i < 4 && selectedTab() != int(T::Movies); ++i) {
            key(Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return selectedTab() == int(T::Movies); }, 1000);
        }
        QVERIFY2(selectedTab() == int(T::Movies), qPrintable(focusedName() + QStringLiteral(" opened %1").arg(opened)));
        QCOMPARE(focusedName(), QStringLiteral("nouveauSegment_%1").arg(int(T::Movies)));
        QTRY_VERIFY_WITH_TIMEOUT(person()->count() >= 8, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauFilmographyRail"), 5000);
        // The rail makes its cards as it lays itself out, a frame after it took the focus.
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = named(QStringLiteral("nouveauFilmographyCard_0"))), 5000);
        QTRY_VERIFY(card->property("focused").toBool());
        QAccessibleInterface *cardReads = QAccessible::queryAccessibleInterface(card);
        QVERIFY(cardReads);
        QCOMPARE(cardReads->role(), QAccessible::Button);
        QCOMPARE(cardReads->text(QAccessible::Name).section(u',', 0, 0), person()->cards().rows().value(0).title);
        QVERIFY(card->width() > 60);
        shot(QStringLiteral("rail"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSegment_%1").arg(int(T::Movies)), 5000);
        // Right along the strip switches the rail at once.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(selectedTab(), int(T::Series), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(person()->count(), 1, 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(selectedTab(), int(T::Crew), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(person()->cards().rows().value(0).subtitle, QStringLiteral("Writer"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(selectedTab(), int(T::Appearances), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(person()->count(), 2, 5000);
        key(Qt::Key_Right); // the last segment keeps the focus
        QCOMPARE(selectedTab(), int(T::Appearances));
        QCOMPARE(focusedName(), QStringLiteral("nouveauSegment_%1").arg(int(T::Appearances)));
        shot(QStringLiteral("seerr"));

        // An appearance opens the service's page of its title; Back returns.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauFilmographyRail"), 5000);
        const QString route = person()->cards().rows().value(0).route;
        QCOMPARE(route, QStringLiteral("/seerr/media/801?mediaType=movie"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/seerr/media/801"), 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + kPersonLead, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauFilmographyRail"), 10000);
        QCOMPARE(selectedTab(), int(T::Appearances));

        // Up twice: the strip, then the hero's favourite pill, which marks the person.
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"nouveauSegment_"), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonFavorite"), 5000);
        const bool before = person()->favorite();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(person()->favorite(), !before, 10000);
        QCOMPARE(favorite->property("label").toString(), before ? QStringLiteral("Favorite") : QStringLiteral("Favorited"));
        // Back to the film, on its people rail (the next test goes on from there).
        backTo(QStringLiteral("/item/") + m_server->itemIds(QStringLiteral("Movie")).value(0));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPeopleRail"), 10000);
    }

    // A person the request service does not know: the server's films only;
    // Up from the pill goes to the navigation bar (the biography fits).
    void personWithoutRequestCredits()
    {
        openPersonFromFilm(kPersonSecond);
        if (QTest::currentTestFailed())
            return;
        using T = NouveauPersonPage::Tab;
        QTRY_COMPARE_WITH_TIMEOUT(person()->tabs(), QVariantList{int(T::Movies)}, 20000);
        QQuickItem *biography = named(QStringLiteral("nouveauPersonOverview"));
        QVERIFY(biography && biography->isVisible());
        QVERIFY(!biography->property("overflows").toBool());
        shot(QStringLiteral("plain"));
        // The pointer moving over the display pill takes the focus there.
        QQuickItem *display = named(QStringLiteral("nouveauPersonDisplay"));
        QVERIFY(display);
        const QPoint centre = display->mapToScene(QPointF(display->width() / 2, display->height() / 2)).toPoint();
        QTest::mouseMove(m_window, centre - QPoint(6, 0));
        QTest::mouseMove(m_window, centre);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonDisplay"), 5000);
        QTest::mouseMove(m_window, QPoint(-50, -50));
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPersonFavorite"), 5000);
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != u"nouveauPersonFavorite", 5000);
        QVERIFY(focusedName() != u"nouveauPersonOverview");
        backTo(QStringLiteral("/home"));
    }
};

TARVO_TEST_MAIN(NouveauPersonEndToEndTest)
#include "test_nouveau_person_e2e.moc"
