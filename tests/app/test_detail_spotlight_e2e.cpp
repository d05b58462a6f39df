// The item page in the spotlight style, as main composes it against the
// loopback fake server, by keys only: a series opened from home shows its
// hero over the strip of summary cards; Down reaches the strip, Right and
// Left walk it, Select opens a card's section view (a page of its own), a
// season chosen there opens after the view has gone, its episodes card
// opens its view, an episode opens and plays; a series' and a film's people
// cards open a person's page, and Back walks out to home.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "home_card_walk.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/spotlight/spotlight_detail_page.h"
#include "ui/screens/detail/spotlight/spotlight_section_view.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "screen_sweep_checks.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <utility>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kSpotlightSeries = QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48"); // Deep Field
const QString kSpotlightFilm = QStringLiteral("7f1d9e8d71032caa3e17b410dfda7071"); // Atlas of Clouds: logo, tagline

// What a viewer sees of a part: a text's letters, a logo's picture as it
// is fitted in its box, else the part's box; in the window.
QRectF seenBox(QQuickItem *item)
{
    if (item->inherits("QQuickText"))
        return drawnTextBox(item);
    for (QQuickItem *child : item->childItems()) {
        if (!child->inherits("QQuickImage"))
            continue;
        const qreal painted = child->property("paintedWidth").toReal();
        const int alignment = child->property("horizontalAlignment").toInt();
        const qreal x = alignment & Qt::AlignRight ? child->width() - painted
                        : alignment & Qt::AlignHCenter ? (child->width() - painted) / 2 : 0;
        return child->mapRectToScene(QRectF(x, 0, painted, child->height()));
    }
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class DetailSpotlightEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QStringList m_paths;
    QPointer<SpotlightDetailPage> m_opener; // the page whose view is open

    AppRouter &router() { return m_guest.app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *content()
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findNamedItem(page, QStringLiteral("spotlightDetailContent")) : nullptr;
    }
    SpotlightDetailPage *pageModel()
    {
        QQuickItem *c = content();
        return c ? qobject_cast<SpotlightDetailPage *>(c->property("page").value<QObject *>()) : nullptr;
    }
    bool sectionViewShown() { return router().currentPage() && router().currentPage()->screen() == u"SpotlightSectionScreen"; }
    void waitForPage(const QString &itemId)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!sectionViewShown() && content() != nullptr && pageModel()
                                     && pageModel()->itemId() == itemId,
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    // Down from the play button onto the strip, then Right or Left (the
    // strip's order) until the card `id` has the focus.
    void reachCard(const QString &id)
    {
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->cardRows().rowCount() > 0, 20000);
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"spotlightCard_"), 10000);
        const auto indexOf = [this](const QString &card) {
            const QList<SpotlightCardSpec> &specs = pageModel()->cardSpecs();
            for (int i = 0; i < int(specs.size()); ++i)
                if (specs[i].id == card)
                    return i;
            return -1;
        };
        // The strip's cards come in as their sections load (the seasons after
        // the page): the walk starts once the wanted one is there.
        QTRY_VERIFY2_WITH_TIMEOUT(indexOf(id) >= 0, qPrintable(id), 20000);
        for (int i = 0; i < 12 && focusedName() != QStringLiteral("spotlightCard_") + id; ++i) {
            const QString from = focusedName();
            key(indexOf(from.mid(int(qstrlen("spotlightCard_")))) > indexOf(id) ? Qt::Key_Left : Qt::Key_Right);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 1000);
        }
        QCOMPARE(focusedName(), QStringLiteral("spotlightCard_") + id);
    }
    // Select on the focused card: its view opens; Down gives the first cell
    // the focus outside TV (on TV it has it at once).
    void openFocusedCard()
    {
        m_opener = pageModel();
        QVERIFY(m_opener);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sectionViewShown(), 10000);
        QVERIFY(m_opener->sectionView());
        QCOMPARE(router().pages().size() - 1, router().pages().indexOf(router().currentPage()));
        if (m_layout != u"tv")
            key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"spotlightCell_"), 10000);
        int views = 0;
        for (RoutePage *page : router().pages())
            views += page->screen() == u"SpotlightSectionScreen";
        QCOMPARE(views, 1);
    }
    // The card `id` reached by keys and its view opened.
    void openCard(const QString &id)
    {
        reachCard(id);
        if (!QTest::currentTestFailed())
            openFocusedCard();
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(600); // artwork
        saveSettledShot(m_window, folder, QStringLiteral("spotlight-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        QVERIFY(m_guest.start(m_server->origin(), m_layout));
        m_window = m_guest.window;
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        QVERIFY(preferences);
        awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::spotlight));
        connect(&router(), &AppRouter::changed, this, [this] { m_paths << router().path(); });
    }

    void cleanupTestCase() { m_guest.stop(); }

    void seriesSeasonEpisodesAndPlay()
    {
        walkHomeToCard(m_window, router(), kSpotlightSeries);
        if (QTest::currentTestFailed())
            return;
        waitForPage(kSpotlightSeries);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->cardSpecs().size() >= 1, 20000);
        shot(QStringLiteral("series"));

        // The strip: Down from the play button, Up returns to it.
        reachCard(QStringLiteral("seasons"));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        reachCard(QStringLiteral("seasons"));
        shot(QStringLiteral("series-card-focus"));

        // The seasons view.
        openFocusedCard();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_opener->sectionView()->cardId(), QStringLiteral("seasons"));
        shot(QStringLiteral("seasons-view"));
        // Back closes the view and leaves the page, the focus on the card.
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sectionViewShown(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("spotlightCard_seasons"), 10000);
        QCOMPARE(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + kSpotlightSeries);

        // A season chosen in the view opens once the view has gone.
        openFocusedCard();
        if (QTest::currentTestFailed())
            return;
        const QString season = m_opener->sectionView()->card().sections.first().items.first().id();
        key(Qt::Key_Return);
        waitForPage(season);
        if (QTest::currentTestFailed())
            return;

        // The season's episodes card, an episode, and its play button.
        openCard(QStringLiteral("episodes"));
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("episodes-view"));
        const QString episode = m_opener->sectionView()->card().sections.first().items.first().id();
        key(Qt::Key_Return);
        waitForPage(episode);
        if (QTest::currentTestFailed())
            return;
        m_paths.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/video")), 20000);
        for (int i = 0; i < 5 && router().path().section(u'?', 0, 0) != QStringLiteral("/item/") + episode; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path().section(u'?', 0, 0) == QStringLiteral("/item/") + episode; },
                                  3000);
        }
        QCOMPARE(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + episode);
        // Back out to home: episode, season, series.
        for (int i = 0; i < 6 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }

    // A series' people card: cast and crew, a crew member of two jobs once,
    // and a person's page opened after the view has gone.
    void seriesPeopleAndAPerson()
    {
        m_server->putItems(nlohmann::json::array({{{"Id", "d470a97d923520cb805cf811a95dc98b"},
                                                   {"Name", "Robin Sample"},
                                                   {"Type", "Person"},
                                                   {"Overview", "An actor of the demo series."}}}));
        walkHomeToCard(m_window, router(), kSpotlightSeries);
        if (QTest::currentTestFailed())
            return;
        waitForPage(kSpotlightSeries);
        if (QTest::currentTestFailed())
            return;
        openCard(QStringLiteral("people"));
        if (QTest::currentTestFailed())
            return;
        // The cells shown: every person once, a crew member's jobs merged.
        const SpotlightSectionView *view = m_opener->sectionView();
        QStringList cells;
        for (int i = 0; i < int(view->card().sections.size()); ++i)
            if (const RecordListModel<SpotlightCellRow> *rows = view->cellRows(i))
                for (const SpotlightCellRow &cell : rows->rows())
                    cells << cell.title + u'|' + cell.subtitle;
        QVERIFY2(cells.contains(QStringLiteral("Robin Sample|Captain Ines Vega")), qPrintable(cells.join(u',')));
        QVERIFY2(cells.contains(QString::fromUtf8("Noor Fixture|Director · Writer"), Qt::CaseInsensitive),
                 qPrintable(cells.join(u',')));
        QCOMPARE(cells.filter(QStringLiteral("Noor Fixture")).size(), 1);
        QVERIFY(cells.contains(QStringLiteral("Kai Placeholder|The Pilot")));
        const SpotlightPersonRow first = view->card().sections.first().people.first();
        QCOMPARE(first.person.name, QStringLiteral("Robin Sample"));
        shot(QStringLiteral("series-people-view"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!sectionViewShown(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(pageModel() && pageModel()->itemType() == u"Person" && pageModel()->itemId() == first.person.id,
                                  qPrintable(router().path()), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->hero()->title(), QStringLiteral("Robin Sample"), 20000);
        for (int i = 0; i < 4 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }

    // A film's people card opens a person's page after its view has gone.
    void filmPeopleAndAPerson()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        // The first actor of every demo film, as a library person (a name
        // with markup shows as typed).
        m_server->putItems(nlohmann::json::array({{{"Id", "f4f38caa9523b89acf72665a85f25426"},
                                                   {"Name", "Alex <b>Demo</b>"},
                                                   {"Type", "Person"},
                                                   {"Overview", "An actor of the demo films."},
                                                   {"PremiereDate", "1980-04-02T00:00:00.0000000Z"}}}));
        router().push(QStringLiteral("/item/") + film);
        waitForPage(film);
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("film"));
        openCard(QStringLiteral("people"));
        if (QTest::currentTestFailed())
            return;
        // The studios show as the modern layout's studio tiles.
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("spotlightStudioTile")), 10000);
        QVERIFY(findNamedItem(m_window->contentItem(), QStringLiteral("spotlightStudioTile"))->isVisible());
        shot(QStringLiteral("people-view"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!sectionViewShown(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(pageModel() && pageModel()->itemType() == u"Person", qPrintable(router().path()), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->hero()->title(), QStringLiteral("Alex <b>Demo</b>"), 20000);
        QQuickItem *title = findNamedItem(content(), QStringLiteral("spotlightTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        // The person's round portrait, the biography as the expandable text.
        QQuickItem *portrait = findNamedItem(content(), QStringLiteral("spotlightPortrait"));
        QVERIFY(portrait && portrait->isVisible());
        QCOMPARE(portrait->width(), 126.0);
        QQuickItem *overview = findNamedItem(content(), QStringLiteral("spotlightOverview"));
        QVERIFY(overview && overview->isVisible());
        QVERIFY(overview->property("overflows").isValid());
        shot(QStringLiteral("person"));
        for (int i = 0; i < 4 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }

    // A film whose row folds buttons away: More reads "More Actions" and
    // opens them in a dialog (never a second row) with one tile per folded
    // button in the row's order, the first focused; Down walks the tiles,
    // Select on Favourite closes the dialog, the focus is back on More and
    // the film is a favourite; Back closes it choosing nothing.
    void moreActionsDialogByKeys()
    {
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        const qint64 few = 2;
        awaitTask(preferences->set(UserPreferences::detailButtonsMaxVisible, few));
        const auto restore = qScopeGuard([&preferences] {
            const qint64 automatic = 0;
            awaitTask(preferences->set(UserPreferences::detailButtonsMaxVisible, automatic));
        });
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(1);
        QVERIFY(!film.isEmpty());
        router().push(QStringLiteral("/item/") + film);
        waitForPage(film);
        if (QTest::currentTestFailed())
            return;
        DetailRowWalk walk(m_window, router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.keysOf("overflow").contains(QStringLiteral("favorite")), 20000);
        const QStringList folded = walk.keysOf("overflow");
        for (int i = 0; i < 8 && focusedName() != u"detailMoreButton"; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Right);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 2000);
        }
        QCOMPARE(focusedName(), QStringLiteral("detailMoreButton"));
        QCOMPARE(m_window->activeFocusItem()->property("label").toString(), QStringLiteral("More Actions"));

        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailOverflowMenu_") + folded.first(), 5000);
        QVERIFY(!walk.rowModel()->property("expanded").toBool());
        shot(QStringLiteral("more-actions"));
        // The tiles, in the row's order, by Down; Down on the last stays.
        QStringList tiles{focusedName()};
        for (int i = 1; i < int(folded.size()) + 1; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            if (QTest::qWaitFor([&] { return focusedName() != from; }, 1000))
                tiles << focusedName();
        }
        QStringList expected;
        for (const QString &k : folded)
            expected << QStringLiteral("detailOverflowMenu_") + k;
        QCOMPARE(tiles, expected);
        // Back closes it choosing nothing: the focus returns to More.
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailMoreButton"), 5000);

        // By the pointer, with the keys on another button: a click on More
        // opens the dialog, the tile under the pointer looks apart from the
        // focused one and keeps the keys where they are, and Back returns
        // them to More, the button that opened it.
        for (int i = 0; i < 8 && focusedName() == u"detailMoreButton"; ++i) {
            key(Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedName() != u"detailMoreButton"; }, 2000);
        }
        QVERIFY(focusedName() != u"detailMoreButton");
        QVERIFY(tapWhenStill(m_window, findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailMoreButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailOverflowMenu_") + folded.first(), 5000);
        if (folded.size() > 1) {
            const auto face = [this](const QString &key) {
                QQuickItem *tile = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailOverflowMenu_") + key);
                return tile ? findNamedItem(tile, QStringLiteral("detailOverflowMenuFace")) : nullptr;
            };
            QQuickItem *under = face(folded[1]);
            QVERIFY(under && face(folded.first()));
            const auto centre = [under] { return under->mapToScene(QPointF(under->width() / 2, under->height() / 2)).toPoint(); };
            QVERIFY(waitUntilHeldStill(m_window, centre, [] { return true; }));
            QTest::mouseMove(m_window, centre());
            const auto fill = [](QQuickItem *item) { return item->property("color").value<QColor>().rgba(); };
            const auto edge = [](QQuickItem *item) {
                return item->property("border").value<QObject *>()->property("color").value<QColor>().rgba();
            };
            QQuickItem *lit = face(folded.first());
            // Shown, and settled: the colours ease in over a few frames.
            QRgb seen = 0;
            int polls = 0;
            QTRY_VERIFY_WITH_TIMEOUT(qAlpha(fill(under)) > 0 && (std::exchange(seen, fill(under)) == fill(under) ? ++polls : (polls = 0)) >= 3, 5000);
            QTRY_VERIFY2_WITH_TIMEOUT(fill(under) != fill(lit) && edge(under) != edge(lit),
                                      qPrintable(QColor::fromRgba(fill(under)).name(QColor::HexArgb)), 5000);
            QCOMPARE(focusedName(), QStringLiteral("detailOverflowMenu_") + folded.first());
            shot(QStringLiteral("more-actions-hover"));
        }
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailMoreButton"), 5000);

        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailOverflowMenu_") + folded.first(), 5000);
        for (int i = 0; i < folded.indexOf(QStringLiteral("favorite")); ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            QTRY_VERIFY(focusedName() != from);
        }
        QCOMPARE(focusedName(), QStringLiteral("detailOverflowMenu_favorite"));
        const auto favourites = [this, &film] {
            int n = 0;
            for (const FakeRequest &r : m_server->http().requests())
                n += r.method == "POST" && r.path.contains(QStringLiteral("FavoriteItems/") + film);
            return n;
        };
        const int before = favourites();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(favourites(), before + 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailMoreButton"), 5000);
        QVERIFY(!walk.rowModel()->property("expanded").toBool());
        for (int i = 0; i < 4 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
    }

    // A season of 60 episodes: its episodes view makes only the rows in and
    // near view; Down walks the grid a row at a time, into rows not made
    // yet, to the last row, Right along it to the last episode, and Up walks
    // back to the first row.
    void longSeasonWalkedByRows()
    {
        const std::string series = "b1000000000000000000000000000001";
        const std::string season = "b2000000000000000000000000000001";
        nlohmann::json items = nlohmann::json::array();
        items.push_back({{"Id", series}, {"Name", "Long Tide"}, {"Type", "Series"}, {"IsFolder", true}, {"ChildCount", 1}});
        items.push_back({{"Id", season}, {"Name", "Season 1"}, {"Type", "Season"}, {"IsFolder", true},
                         {"ParentId", series}, {"SeriesId", series}, {"SeriesName", "Long Tide"}, {"IndexNumber", 1},
                         {"ChildCount", 60}});
        for (int e = 1; e <= 60; ++e) {
            items.push_back({{"Id", QStringLiteral("b3%1").arg(e, 30, 10, QLatin1Char('0')).toStdString()},
                             {"Name", "Tide " + std::to_string(e)}, {"Type", "Episode"}, {"MediaType", "Video"},
                             {"ParentId", season}, {"SeasonId", season}, {"SeriesId", series},
                             {"SeriesName", "Long Tide"}, {"ParentIndexNumber", 1}, {"IndexNumber", e}});
        }
        m_server->putItems(items);
        const QString seasonId = QString::fromStdString(season);
        router().push(QStringLiteral("/item/") + seasonId);
        waitForPage(seasonId);
        if (QTest::currentTestFailed())
            return;
        openCard(QStringLiteral("episodes"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(focusedName(), QStringLiteral("spotlightCell_0_0"));
        int made = 0;
        const std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
            made += item->objectName().startsWith(u"spotlightCell_0_");
            for (QQuickItem *child : item->childItems())
                count(child);
        };
        count(m_window->contentItem());
        QVERIFY2(made > 0 && made < 60, qPrintable(QString::number(made)));

        const auto walk = [this](int k) {
            const QString from = focusedName();
            key(k);
            (void)QTest::qWaitFor([&] { return focusedName() != from; }, 3000);
            return focusedName();
        };
        // Down to the last row (it stays there), then Right to its end.
        for (const int k : {Qt::Key_Down, Qt::Key_Right}) {
            QString last;
            for (int i = 0; i < 40 && focusedName() != last; ++i) {
                last = focusedName();
                QVERIFY2(walk(k).startsWith(u"spotlightCell_0_"), qPrintable(focusedName()));
            }
        }
        QCOMPARE(focusedName(), QStringLiteral("spotlightCell_0_59"));
        QString lastCell;
        for (int i = 0; i < 40 && focusedName().startsWith(u"spotlightCell_0_"); ++i) {
            lastCell = focusedName();
            if (walk(Qt::Key_Up) == lastCell)
                break;
        }
        QVERIFY2(lastCell.mid(int(qstrlen("spotlightCell_0_"))).toInt() < 10, qPrintable(lastCell));

        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sectionViewShown(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("spotlightCard_episodes"), 10000);
        for (int i = 0; i < 4 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }

    // A film's page in Hebrew stands as the mirror of its English page: the
    // tagline, the logo's picture, the overview, the play button, the hero
    // and the strip of cards are as far from the right as they were from
    // the left; the logo stands in place of the text title.
    void filmPageMirrorsInRightToLeft()
    {
        const auto language = [this](const QString &name) {
            awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::languageOverride, name));
        };
        const auto english = qScopeGuard([&] {
            language(QString());
            (void)QTest::qWaitFor([] { return QGuiApplication::layoutDirection() == Qt::LeftToRight; }, 10000);
        });
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
        router().push(Destinations::item(kSpotlightFilm));
        waitForPage(kSpotlightFilm);
        if (QTest::currentTestFailed())
            return;
        const QStringList parts{QStringLiteral("spotlightTagline"), QStringLiteral("spotlightLogo"),
                                QStringLiteral("spotlightOverview"), QStringLiteral("detailPlayButton"),
                                QStringLiteral("spotlightHero"), QStringLiteral("spotlightStrip"),
                                QStringLiteral("spotlightCard_") + pageModel()->cardSpecs().value(0).id};
        const auto boxes = [&] {
            QHash<QString, QRectF> out;
            QQuickItem *c = content();
            for (const QString &name : parts) {
                QQuickItem *item = c ? findVisibleNamedItem(c, name) : nullptr;
                if (item && item->width() > 0)
                    out.insert(name, seenBox(item));
            }
            return out;
        };
        const auto logoShown = [&] {
            QQuickItem *logo = content() ? findVisibleNamedItem(content(), QStringLiteral("spotlightLogo")) : nullptr;
            return logo && logo->property("status").toInt() == 1; // Image.Ready
        };
        QTRY_VERIFY_WITH_TIMEOUT(logoShown() && boxes().size() == parts.size(), 20000);
        QVERIFY(!findVisibleNamedItem(content(), QStringLiteral("spotlightTitle")));
        settleFrames(m_window);
        const QHash<QString, QRectF> leftToRight = boxes();
        QVERIFY(leftToRight.value(QStringLiteral("spotlightTagline")).left() < m_window->width() / 4.0);
        shot(QStringLiteral("film-ltr"));

        language(QStringLiteral("he"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        const double width = m_window->width();
        const auto placed = [&](const QString &part, QString &why) {
            const QRectF ltr = leftToRight.value(part);
            const QRectF rtl = boxes().value(part);
            why = QStringLiteral("%1 at %2..%3, its mirror at %4..%5")
                      .arg(part)
                      .arg(rtl.left())
                      .arg(rtl.right())
                      .arg(width - ltr.right())
                      .arg(width - ltr.left());
            // Its start edge as far from the right as it stood from the left.
            return !rtl.isEmpty() && std::abs(rtl.right() - (width - ltr.left())) <= 2
                   && std::abs(rtl.top() - ltr.top()) <= 2;
        };
        for (const QString &part : parts) {
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT(placed(part, why), qPrintable(why), 10000);
        }
        shot(QStringLiteral("film-rtl"));
        for (int i = 0; i < 4 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
    }
};

TARVO_TEST_MAIN(DetailSpotlightEndToEndTest)
#include "test_detail_spotlight_e2e.moc"
