// The item page in kids mode, which always shows the minimalist layout, as
// main composes it against the loopback fake server, by keys only: a series
// opened from home shows its name, at most four action buttons and the
// season tabs over the episode rail; Down reaches the tabs, Right switches
// the season, Down enters the rail, Select opens an episode, and Back
// returns with the focus on that episode's card. A film and an episode show
// their own pages, a season its rail without tabs; names with markup show as
// typed.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_card_walk.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/detail/minimalist/minimalist_detail_page.h"
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

const QString kSeries = QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48"); // Deep Field
const QString kMarkupName = QStringLiteral("<b>Bloopers</b> & <i>more</i>");

} // namespace

class DetailMinimalistEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_guest.app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *content()
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findNamedItem(page, QStringLiteral("minimalistDetailContent")) : nullptr;
    }
    MinimalistDetailPage *pageModel()
    {
        QQuickItem *c = content();
        return c ? qobject_cast<MinimalistDetailPage *>(c->property("page").value<QObject *>()) : nullptr;
    }
    MinimalistEpisodeRail *rail()
    {
        MinimalistDetailPage *page = pageModel();
        return page ? page->episodes() : nullptr;
    }
    QQuickItem *railRow() { return content() ? findNamedItem(content(), QStringLiteral("minimalistEpisodeRail")) : nullptr; }
    bool focusInside(const QString &name) const
    {
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }
    void waitForPage(const QString &itemId)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == itemId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return !inStackTransition(currentDetailScreen(router())); }, 5000);
        saveSettledShot(m_window, folder, QStringLiteral("minimalist-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // A second special whose name looks like markup, and which has no picture of its own.
        m_server->putItems(json::array({{{"Id", "5e1ec1a1e0e0e0e0e0e0e0e0e0e0d0e2"},
                                         {"Name", kMarkupName.toStdString()},
                                         {"ServerId", "da074547db3b3c828ab4957282944b5e"},
                                         {"Type", "Episode"},
                                         {"MediaType", "Video"},
                                         {"ParentId", "5e1ec1a15e1ec1a15e1ec1a15e1ec1a1"},
                                         {"SeasonId", "5e1ec1a15e1ec1a15e1ec1a15e1ec1a1"},
                                         {"SeriesId", kSeries.toStdString()},
                                         {"SeriesName", "Deep Field"},
                                         {"SeriesPrimaryImageTag", "9324dc4ad5b5"},
                                         {"IndexNumber", 2},
                                         {"ParentIndexNumber", 0},
                                         {"RunTimeTicks", 6000000000LL}}}));
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        QVERIFY(m_guest.start(m_server->origin(), m_layout));
        m_window = m_guest.window;
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        QVERIFY(preferences);
        awaitTask(preferences->set(UserPreferences::kidsModeEnabled, true));
    }

    void cleanupTestCase() { m_guest.stop(); }

    void seriesSeasonsAndBackToTheCard()
    {
        walkHomeToCard(m_window, router(), kSeries);
        if (QTest::currentTestFailed())
            return;
        waitForPage(kSeries);
        if (QTest::currentTestFailed())
            return;
        MinimalistDetailPage *page = pageModel();
        QCOMPARE(page->brandingTitle(), QStringLiteral("Deep Field"));
        QCOMPARE(page->maxActions(), 4);
        QObject *row = findNamedItem(content(), QStringLiteral("detailActions"));
        QVERIFY(row);
        QObject *rowModel = row->property("rowModel").value<QObject *>();
        QTRY_VERIFY(rowModel->property("firstRow").value<QAbstractItemModel *>()->rowCount() > 0);
        const int controls = rowModel->property("firstRow").value<QAbstractItemModel *>()->rowCount()
                             + (rowModel->property("hasMore").toBool() ? 1 : 0);
        QVERIFY2(controls <= 4, qPrintable(QString::number(controls)));

        // The tabs: Specials first and selected on the series page.
        QTRY_VERIFY_WITH_TIMEOUT(rail()->tabsShown(), 20000);
        QCOMPARE(rail()->seasonLabels(), (QStringList{"Specials", "Season 1", "Season 2"}));
        QCOMPARE(rail()->selectedTab(), 0);
        // The markup name as typed, in plain text.
        QTRY_COMPARE(rail()->cards().rowCount(), 2);
        QCOMPARE(rail()->cards().at(1).title, kMarkupName);
        QTRY_VERIFY(findNamedItem(content(), QStringLiteral("minimalistEpisodeCard_1")));
        QQuickItem *markupName = findNamedItem(findNamedItem(content(), QStringLiteral("minimalistEpisodeCard_1")),
                                               QStringLiteral("minimalistEpisodeName"));
        QVERIFY(markupName);
        QCOMPARE(markupName->property("text").toString(), kMarkupName);
        QCOMPARE(markupName->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("series"));

        // Down from the buttons reaches the tabs; Right picks Season 1.
        for (int i = 0; i < 6 && focusedName() != u"minimalistSeasonTabs"; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 2000);
        }
        QCOMPARE(focusedName(), QStringLiteral("minimalistSeasonTabs"));
        key(Qt::Key_Right);
        QTRY_COMPARE(rail()->selectedTab(), 1);
        QTRY_COMPARE(rail()->cards().rowCount(), 3);
        // Down enters the rail at its first card; Right moves to the second.
        key(Qt::Key_Down);
        QTRY_VERIFY2(focusedName() == u"minimalistEpisodeRail", qPrintable(focusedName()));
        QTRY_COMPARE(railRow()->property("focusedIndex").toInt(), 0);
        key(Qt::Key_Right);
        QTRY_COMPARE(railRow()->property("focusedIndex").toInt(), 1);
        const QString episode = rail()->cards().at(1).itemId;
        // Up goes back to the tabs, Down to the card it left.
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("minimalistSeasonTabs"));
        key(Qt::Key_Down);
        QTRY_COMPARE(railRow()->property("focusedIndex").toInt(), 0);
        key(Qt::Key_Right);
        QTRY_COMPARE(railRow()->property("focusedIndex").toInt(), 1);

        // Select opens the episode's page: the series' name over its own.
        key(Qt::Key_Return);
        waitForPage(episode);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pageModel()->brandingTitle(), QStringLiteral("Deep Field"));
        QCOMPARE(pageModel()->episodeName(), QStringLiteral("Episode 2"));
        QTRY_COMPARE_WITH_TIMEOUT(rail()->selectedTab(), 1, 20000);
        shot(QStringLiteral("episode"));

        // Back: the series' page, the focus on that episode's card.
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + kSeries, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == u"minimalistEpisodeRail", 20000);
        QCOMPARE(rail()->selectedTab(), 1);
        QCOMPARE(rail()->cards().at(railRow()->property("focusedIndex").toInt()).itemId, episode);

        // The menu key opens the card's context menu; Back closes it and
        // the card has the focus again.
        key(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("detailContextMenu")), 5000);
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedName(), QStringLiteral("minimalistEpisodeRail"));
        QCOMPARE(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + kSeries);
    }

    // A season's page: its own episodes without tabs; Down from the buttons
    // lands on the rail and Up returns to the play button.
    void seasonRailWithoutTabs()
    {
        const QString season = QStringLiteral("9de1e1408e6ec3850e59cd7678d5366c"); // Deep Field, Season 1
        m_guest.app->openLink(QStringLiteral("tarvotv://open?id=") + season);
        waitForPage(season);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pageModel()->brandingTitle(), QStringLiteral("Deep Field"));
        QTRY_COMPARE_WITH_TIMEOUT(rail()->cards().rowCount(), 3, 20000);
        QVERIFY(!rail()->tabsShown());
        for (int i = 0; i < 6 && focusedName() != u"minimalistEpisodeRail"; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 2000);
        }
        QCOMPARE(focusedName(), QStringLiteral("minimalistEpisodeRail"));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
    }

    // A film: its name (or logo) and buttons, no rail.
    void film()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        m_guest.app->openLink(QStringLiteral("tarvotv://open?id=") + film);
        waitForPage(film);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!pageModel()->hasEpisodes());
        QVERIFY(!findNamedItem(content(), QStringLiteral("minimalistEpisodeRail"))->isVisible());
        shot(QStringLiteral("film"));
    }
};

TARVO_TEST_MAIN(DetailMinimalistEndToEndTest)
#include "test_detail_minimalist_e2e.moc"
