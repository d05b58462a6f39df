// The spotlight layout's page: the strip's and the grids' sizes, the cells'
// keys and texts, and the section view a card opens (one at a time, closed
// once, its action run after it has gone) over the loopback fake server.

#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/spotlight/spotlight_detail_page.h"
#include "ui/screens/detail/spotlight/spotlight_layout.h"
#include "ui/screens/detail/spotlight/spotlight_section_view.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tarvo;
using namespace tarvo::test;

namespace {

SpotlightPersonRow spotlightPerson(const QString &id, const QString &name, const QString &role)
{
    SpotlightPersonRow row;
    row.person.id = id;
    row.person.name = name;
    row.person.role = role;
    return row;
}

SpotlightSection spotlightSection(QString id, QString title, bool collapsible, bool expanded, bool focusable)
{
    SpotlightSection s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.collapsible = collapsible;
    s.initiallyExpanded = expanded;
    s.focusable = focusable;
    return s;
}

// A people grid section of `count` people.
SpotlightSection peopleSection(const QString &title, bool collapsible, bool expanded, int count)
{
    SpotlightSection s = spotlightSection({}, title, collapsible, expanded, true);
    s.body = SpotlightBodyKind::peopleGrid;
    for (int i = 0; i < count; ++i)
        s.people.append(spotlightPerson(title + QString::number(i), title + QString::number(i), QStringLiteral("Actor")));
    return s;
}

// A view of three people sections at a body 600 wide (4 across): "Cast",
// foldable and open, of 10; "Crew", fixed, of 3; "Guests", folded, of 2.
std::unique_ptr<SpotlightSectionView> threeGridView()
{
    SpotlightCardSpec card;
    card.id = QStringLiteral("people");
    card.title = QStringLiteral("Cast & crew");
    card.sections = {peopleSection(QStringLiteral("Cast"), true, true, 10),
                     peopleSection(QStringLiteral("Crew"), false, true, 3),
                     peopleSection(QStringLiteral("Guests"), true, false, 2)};
    auto view = std::make_unique<SpotlightSectionView>(card, SpotlightCellInputs{}, nullptr);
    view->setScreen({1920, 1080}, false, false, false);
    view->layOutBody(600);
    return view;
}

// A spotlight page over a screen model of the fake server's item, on a fake clock.
struct SpotlightRig : DetailScreenRig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<SpotlightDetailPage> page = std::make_unique<SpotlightDetailPage>();

    void open(const QString &itemId)
    {
        page->setClock(clock);
        page->setScreenModel(openScreen(itemId));
    }
    int cardIndex(const QString &id) const
    {
        for (int i = 0; i < page->cardSpecs().size(); ++i) {
            if (page->cardSpecs()[i].id == id)
                return i;
        }
        return -1;
    }
};

} // namespace

class SpotlightPageTest : public QObject {
    Q_OBJECT

private slots:
    void stripGeometry_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("4 cards in 1000, 200 high") << 4 << 1000.0 << 900.0 << true << 238.0 << 200.0 << false << false;
        QTest::newRow("one card: at most 16:9") << 1 << 1000.0 << 900.0 << true << 200 * 16 / 9.0 << 200.0 << false
                                                << false;
        QTest::newRow("300 high: 120") << 2 << 1000.0 << 300.0 << true << 120 * 16 / 9.0 << 120.0 << false << false;
        QTest::newRow("500 high: 28 %") << 2 << 1000.0 << 500.0 << true << 140 * 16 / 9.0 << 140.0 << false << false;
        QTest::newRow("too many: never below 0") << 8 << 100.0 << 900.0 << true << 0.0 << 200.0 << false << false;
        QTest::newRow("portrait, one: full width") << 1 << 412.0 << 915.0 << false << 372.0 << 150.0 << true << false;
        QTest::newRow("portrait, two: a list") << 2 << 412.0 << 915.0 << false << 250.0 << 150.0 << false << true;
    }
    void stripGeometry()
    {
        QFETCH(int, cards);
        QFETCH(double, available);
        QFETCH(double, screenHeight);
        QFETCH(bool, landscape);
        const SpotlightStripGeometry g = spotlightStripGeometry(cards, available, screenHeight, landscape, 1.0);
        QTEST(g.cardWidth, "width");
        QTEST(g.cardHeight, "height");
        QTEST(g.fullWidth, "fullWidth");
        QTEST(g.scrolls, "scrolls");
    }

    void heroWidth_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("width");
        QTest::newRow("400") << 400.0 << 450.0;
        QTest::newRow("1000") << 1000.0 << 850.0;
        QTest::newRow("1920") << 1920.0 << 1100.0;
    }
    void heroWidth()
    {
        QFETCH(double, screen);
        QTEST(spotlightHeroWidthFor(screen), "width");
    }

    // The action row's count: -1 every button; 0 five in landscape and four
    // in portrait; a count n shows n and the more control.
    void actionCount_data()
    {
        QTest::addColumn<int>("preference");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("count");
        QTest::newRow("-1: none") << -1 << true << -1;
        QTest::newRow("0 landscape") << 0 << true << 5;
        QTest::newRow("0 portrait") << 0 << false << 4;
        QTest::newRow("3") << 3 << true << 4;
    }
    void actionCount()
    {
        QFETCH(int, preference);
        QFETCH(bool, landscape);
        QTEST(minimalistActionCount(false, preference, landscape).value_or(-1), "count");
    }

    void gridMetrics_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<double>("spacing");
        QTest::newRow("people at 600") << "people" << 600.0 << 4 << 138.0 << 16.0;
        QTest::newRow("people at 300: at least 3") << "people" << 300.0 << 3 << 89.0 << 16.0;
        QTest::newRow("people at 2000: at most 9") << "people" << 2000.0 << 9 << 208.0 << 16.0;
        QTest::newRow("chapters at 500") << "chapters" << 500.0 << 2 << 244.0 << 12.0;
        QTest::newRow("posters capped at 300") << "media" << 200.0 << 2 << 94.0 << 12.0;
    }
    void gridMetrics()
    {
        QFETCH(QString, grid);
        QFETCH(double, width);
        const SpotlightGridMetrics m = grid == u"people"     ? spotlightPeopleGrid(width, false, false)
                                       : grid == u"chapters" ? spotlightChaptersGrid(width, false, false)
                                                             : spotlightMediaGrid(width, false, 2.0 / 3.0, false, false);
        QTEST(m.columns, "columns");
        QTEST(m.cellWidth, "cellWidth");
        QTEST(m.spacing, "spacing");
        QCOMPARE(m.runSpacing, grid == u"chapters" ? 12.0 : 16.0);
    }

    // With focus expansion the gaps leave room for a grown cell, and the
    // cells stay within a row.
    void gridMetricsWithFocusExpansion()
    {
        const SpotlightGridMetrics m = spotlightPeopleGrid(600, true, true);
        QVERIFY(m.spacing > 16);
        QVERIFY(m.runSpacing > 16);
        QVERIFY(m.columns * m.cellWidth + (m.columns - 1) * m.spacing <= 600);
        QCOMPARE(spotlightMediaGrid(5000, true, 16.0 / 9.0, false, false).cellWidth, 300.0);
    }

    void cellKeys()
    {
        QCOMPARE(spotlightCellKeys({"x", "x", "y", "x"}), (QStringList{"x", "x#1", "y", "x#2"}));
        QCOMPARE(spotlightCellKeys({}), QStringList{});
    }

    // A card's title: the longest word on one line and the whole title
    // within two, from the base size down by 1 to 0.72 of it. The measure
    // here is a fixed advance per letter (0.6 of the size), words wrapped
    // greedily and a word wider than the line broken across lines.
    void titleSize_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        QTest::addColumn<QList<double>>("tried");
        QTest::newRow("fits at the base") << "Cast" << 13.0 << 200.0 << 13.0 << QList<double>{13};
        QTest::newRow("empty keeps the base") << "" << 13.0 << 200.0 << 13.0 << QList<double>{};
        // 20 letters: 156 wide at 13, 144 at 12, 132 at 11 in 140.
        QTest::newRow("long word shrinks") << "Supercalifragilistic cast" << 13.0 << 140.0 << 11.0
                                           << QList<double>{13, 12, 11};
        // Six words of 5 in 110: two a line at 11 (three are 112.2 wide), three at 10 (102).
        QTest::newRow("three lines shrink to two") << "aaaaa bbbbb ccccc ddddd eeeee fffff" << 13.0 << 110.0
                                                   << 10.0 << QList<double>{13, 12, 11, 10};
        QTest::newRow("never fits at 13: 9 untested") << QString(60, u'w') << 13.0 << 50.0 << 9.0
                                                      << QList<double>{13, 12, 11, 10};
        QTest::newRow("never fits compact: 8 untested") << QString(60, u'w') << 12.0 << 50.0 << 8.0
                                                        << QList<double>{12, 11, 10, 9};
    }
    void titleSize()
    {
        QFETCH(QString, title);
        QFETCH(double, base);
        QFETCH(double, width);
        QList<double> tried;
        const auto fits = [&](const QString &text, double size, int lines) {
            if (tried.isEmpty() || tried.last() != size)
                tried << size;
            const double letter = 0.6 * size;
            int used = 0;
            double line = 0; // the width taken on the open line; 0: none open
            for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
                const double w = word.size() * letter;
                if (line > 0 && line + letter + w <= width) {
                    line += letter + w;
                    continue;
                }
                used += line > 0 ? 1 : 0;
                const int broken = int(std::ceil(w / width)) - 1;
                used += broken;
                line = w - broken * width;
            }
            used += line > 0 ? 1 : 0;
            return used <= lines;
        };
        QTEST(spotlightTitleSize(title, base, fits), "size");
        QTEST(tried, "tried");
    }
    void longestWord()
    {
        QCOMPARE(spotlightLongestWord(QStringLiteral("ab cd ef")), QStringLiteral("ab"));
        QCOMPARE(spotlightLongestWord(QStringLiteral("a\t\tbbb  cc\nddd")), QStringLiteral("bbb"));
        QCOMPARE(spotlightLongestWord(QStringLiteral("   ")), QString());
    }

    void chapterTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3725 s") << qint64(3725) << "1:02:05";
        QTest::newRow("65 s") << qint64(65) << "01:05";
        QTest::newRow("0") << qint64(0) << "00:00";
    }
    void chapterTime()
    {
        QFETCH(qint64, seconds);
        const Micros at = std::chrono::seconds(seconds);
        QTEST(chapterTimeText(at, true), "text");
    }

    void dedupePeople()
    {
        const QList<SpotlightPersonRow> merged = spotlightDedupePeople(
            {spotlightPerson("p1", "Ann", "Director"), spotlightPerson("p2", "Bob", "Actor"),
             spotlightPerson("p1", "Ann", "Writer"), spotlightPerson("p1", "Ann", "Director"),
             spotlightPerson({}, "Cy", "Grip"), spotlightPerson({}, "Cy", "Gaffer"), spotlightPerson({}, {}, "Nobody")});
        QCOMPARE(merged.size(), 3);
        QCOMPARE(merged[0].person.role, QString::fromUtf8("Director · Writer"));
        QCOMPARE(merged[1].person.name, QStringLiteral("Bob"));
        QCOMPARE(merged[1].person.role, QStringLiteral("Actor"));
        QCOMPARE(merged[2].person.role, QString::fromUtf8("Grip · Gaffer"));

        // The grid's cells: the merged people, a person without an id cannot be opened.
        SpotlightSection people;
        people.body = SpotlightBodyKind::peopleGrid;
        people.action = SpotlightAction::openPerson;
        people.people = {spotlightPerson("p1", "Ann", "Director"), spotlightPerson("p1", "Ann", "Writer"),
                         spotlightPerson({}, "Cy", "Grip")};
        const QList<SpotlightCellRow> cells = spotlightCellsOf(people, {});
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells[0].subtitle, QString::fromUtf8("Director · Writer"));
        QCOMPARE(cells[0].accessibleName, QString::fromUtf8("Ann, Director · Writer"));
        QVERIFY(!cells[1].activatable);
        const AggregatedItem page = detailItem({{"Type", "Movie"}});
        QVERIFY(spotlightCellAction(people, 0, page).route.contains(u"p1"));
        QCOMPARE(spotlightCellAction(people, 1, page).kind, SpotlightCellAction::Kind::none);
        QVERIFY(!cells[0].studio);

        // Studios show as studio tiles (a nameless one not at all), their logo as the picture.
        SpotlightSection studios;
        studios.body = SpotlightBodyKind::studiosGrid;
        studios.action = SpotlightAction::openStudio;
        studios.studios = {{QStringLiteral("Demo Pictures"), QStringLiteral("logo://a")}, {QString(), std::nullopt},
                           {QStringLiteral("Other Films"), std::nullopt}};
        const QList<SpotlightCellRow> tiles = spotlightCellsOf(studios, {});
        QCOMPARE(tiles.size(), 2);
        QVERIFY(tiles[0].studio && tiles[1].studio && !tiles[0].round);
        QCOMPARE(tiles[0].imageUrl, QStringLiteral("logo://a"));
        QCOMPARE(tiles[1].imageUrl, QString());
    }

    void panelGeometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("panelWidth");
        QTest::newRow("599: full screen") << 599.0 << false << false << true << 599.0;
        QTest::newRow("600: centred") << 600.0 << false << false << false << 492.0;
        QTest::newRow("2000: at most 1100") << 2000.0 << false << false << false << 1100.0;
        QTest::newRow("a phone") << 900.0 << false << true << true << 900.0;
        QTest::newRow("a TV is never compact") << 1920.0 << true << true << false << 1100.0;
    }
    void panelGeometry()
    {
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        const SpotlightPanelGeometry g = spotlightPanelGeometry({width, 1000}, tv, phone);
        QTEST(g.compact, "compact");
        QTEST(g.width, "panelWidth");
        QCOMPARE(g.border, !g.compact);
        QCOMPARE(g.closeButton, !tv);
        QCOMPARE(g.height, g.compact ? 1000.0 : 850.0);
    }

    // A not focusable, a collapsed and an open section: the open one takes
    // the first focus; opening the collapsed one moves it there; the gap
    // after a collapsed section is 8, else 24; keys by id, title, place.
    void sectionsOfTheView()
    {
        SpotlightCardSpec card;
        card.id = QStringLiteral("c");
        card.title = QStringLiteral("Card");
        card.sections = {spotlightSection({}, "A", false, true, false), spotlightSection("b", "B", true, false, true),
                         spotlightSection({}, {}, false, true, true)};
        SpotlightSectionView view(card, {}, nullptr);
        const auto rows = [&view] { return view.sectionRows().rows(); };
        QCOMPARE(rows()[0].key, QStringLiteral("A"));
        QCOMPARE(rows()[1].key, QStringLiteral("b"));
        QCOMPARE(rows()[2].key, QStringLiteral("2"));
        QCOMPARE((QList<bool>{rows()[0].firstFocus, rows()[1].firstFocus, rows()[2].firstFocus}),
                 (QList<bool>{false, false, true}));
        QCOMPARE((QList<double>{rows()[0].gapAbove, rows()[1].gapAbove, rows()[2].gapAbove}),
                 (QList<double>{0, 24, 8}));
        view.toggleSection(1);
        QVERIFY(rows()[1].expanded);
        QVERIFY(rows()[1].firstFocus && !rows()[2].firstFocus);
        QCOMPARE(rows()[2].gapAbove, 24.0);
        // A refresh keeps the choice by key.
        card.sections[2].title = QStringLiteral("C");
        view.refresh(card);
        QVERIFY(rows()[1].expanded);
        QCOMPARE(rows()[2].key, QStringLiteral("C"));
        // No rebuild: the card as it was opened stays.
        view.refresh(std::nullopt);
        QCOMPARE(rows().size(), 3);
        // Back held down, the close button and a refused pop close it once.
        QSignalSpy dismissed(&view, &SpotlightSectionView::dismissedChanged);
        QVERIFY(view.dismiss());
        QVERIFY(!view.dismiss());
        QVERIFY(!view.dismiss());
        QCOMPARE(dismissed.size(), 1);
    }

    // The body as lines: each titled section's header, then its grid's
    // rows of as many cells as fit; the gaps between them.
    void bodyLines()
    {
        const std::unique_ptr<SpotlightSectionView> view = threeGridView();
        const QList<SpotlightBodyLine> lines = view->lineRows().rows();
        QCOMPARE(lines.size(), 7);
        const auto shape = [&lines](int i) {
            return QList<int>{lines[i].section, lines[i].header ? -1 : lines[i].first, int(lines[i].cells.size())};
        };
        QCOMPARE(shape(0), (QList<int>{0, -1, 0}));
        QCOMPARE(shape(1), (QList<int>{0, 0, 4}));
        QCOMPARE(shape(2), (QList<int>{0, 4, 4}));
        QCOMPARE(shape(3), (QList<int>{0, 8, 2}));
        QCOMPARE(shape(4), (QList<int>{1, -1, 0}));
        QCOMPARE(shape(5), (QList<int>{1, 0, 3}));
        QCOMPARE(shape(6), (QList<int>{2, -1, 0}));
        QCOMPARE(lines[1].cells[0].title, QStringLiteral("Cast0"));
        QCOMPARE(lines[3].cells[1].title, QStringLiteral("Cast9"));
        QCOMPARE(lines[1].cellWidth, 138.0);
        QCOMPARE(lines[1].spacing, 16.0);
        QCOMPARE((QList<double>{lines[0].top, lines[0].bottom, lines[1].top, lines[2].top, lines[4].top,
                                lines[6].top, lines[6].bottom}),
                 (QList<double>{0, 10, 0, 16, 24, 24, 0}));
        QCOMPARE(view->lineOf(0, 5), 2);
        QCOMPARE(view->lineOf(1, -1), 4);
        QCOMPARE(view->lineOf(2, 0), -1);

        // Opening the folded section adds its row; a narrower body makes more rows.
        view->toggleSection(2);
        QCOMPARE(view->lineRows().rows().size(), 8);
        QCOMPARE(view->lineOf(2, 1), 7);
        view->layOutBody(300);
        QCOMPARE(view->lineOf(0, 9), 4); // 3 across: rows 0-2, 3-5, 6-8, 9
    }

    // Where a direction key moves the focus: sideways along the stops (the
    // close button, foldable headers, cells), up and down a row of a grid
    // and out of it at its ends.
    void focusSteps_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("toSection");
        QTest::addColumn<int>("toCell");
        QTest::newRow("close button, down: first header") << -1 << -1 << true << true << 0 << -1;
        QTest::newRow("header, up: close button") << 0 << -1 << false << true << -1 << -1;
        QTest::newRow("header, down: first cell") << 0 << -1 << true << true << 0 << 0;
        QTest::newRow("down a row") << 0 << 1 << true << true << 0 << 5;
        QTest::newRow("down into the last row") << 0 << 5 << true << true << 0 << 9;
        QTest::newRow("down onto a shorter last row: its last cell") << 0 << 6 << true << true << 0 << 9;
        QTest::newRow("down out of the grid") << 0 << 9 << true << true << 1 << 0;
        QTest::newRow("down from a short last row") << 0 << 8 << true << true << 1 << 0;
        QTest::newRow("up out of the grid: its header") << 0 << 2 << false << true << 0 << -1;
        QTest::newRow("up into the grid above") << 1 << 0 << false << true << 0 << 9;
        QTest::newRow("right along a row's end") << 0 << 3 << true << false << 0 << 4;
        QTest::newRow("right onto a folded header") << 1 << 2 << true << false << 2 << -1;
        QTest::newRow("right at the end: stays") << 2 << -1 << true << false << 2 << -1;
        QTest::newRow("left from the first cell") << 0 << 0 << false << false << 0 << -1;
        QTest::newRow("a stop gone: the first") << 5 << 0 << true << false << -1 << -1;
    }
    void focusSteps()
    {
        QFETCH(int, section);
        QFETCH(int, cell);
        QFETCH(bool, forward);
        QFETCH(bool, rows);
        const std::unique_ptr<SpotlightSectionView> view = threeGridView();
        const SpotlightFocusStop to = view->step({section, cell}, forward, rows);
        QTEST(to.section, "toSection");
        QTEST(to.cell, "toCell");
    }

    // A film's cards: a double activation opens one view; a person of the
    // people card closes the view, the focus goes back to the card, and the
    // person's page opens only a frame after the view has gone.
    void cardActionAfterTheViewIsGone()
    {
        SpotlightRig r;
        r.open(r.rig.first(QStringLiteral("Movie")));
        QTRY_VERIFY_WITH_TIMEOUT(r.cardIndex(QStringLiteral("people")) >= 0, 20000);
        const int people = r.cardIndex(QStringLiteral("people"));
        QVERIFY(!r.page->cardRows().rows()[people].accessibleName.isEmpty());
        QSignalSpy pushed(r.page.get(), &SpotlightDetailPage::sectionViewRequested);
        QVERIFY(r.page->openCard(people));
        QVERIFY(!r.page->openCard(people));
        QVERIFY(!r.page->openCard(0));
        QCOMPARE(pushed.size(), 1);
        SpotlightSectionView *view = r.page->sectionView();
        QVERIFY(view);
        QCOMPARE(view->cardId(), QStringLiteral("people"));
        int grid = -1;
        for (const SpotlightSectionRow &row : view->sectionRows().rows()) {
            if (row.body == int(SpotlightBodyKind::peopleGrid) && grid < 0)
                grid = int(&row - &view->sectionRows().rows()[0]);
        }
        QVERIFY(grid >= 0);
        QVERIFY(view->cellRows(grid)->rowCount() > 0);

        QSignalSpy closing(r.page.get(), &SpotlightDetailPage::sectionViewCloseRequested);
        QSignalSpy focus(r.page.get(), &SpotlightDetailPage::cardFocusRequested);
        QSignalSpy routes(r.page.get(), &SpotlightDetailPage::routeRequested);
        r.page->activateCell(grid, 0);
        r.page->activateCell(grid, 0);
        QCOMPARE(closing.size(), 1);
        QVERIFY(routes.isEmpty());
        r.clock->advance(100);
        QVERIFY(routes.isEmpty()); // the view has not gone yet
        r.page->sectionViewClosed();
        QCOMPARE(r.page->sectionView(), nullptr);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toInt(), people);
        QVERIFY(routes.isEmpty());
        r.clock->advance(16);
        QCOMPARE(routes.size(), 1);
        QVERIFY(routes.first().first().toString().startsWith(u"/item/"));
        // The view can open again.
        QVERIFY(r.page->openCard(people));
    }

    // Back closes the view with nothing to run; an action still waiting
    // when the page goes is dropped.
    void backLeavesThePage()
    {
        SpotlightRig r;
        r.open(r.rig.first(QStringLiteral("Movie")));
        QTRY_VERIFY_WITH_TIMEOUT(r.cardIndex(QStringLiteral("people")) >= 0, 20000);
        const int people = r.cardIndex(QStringLiteral("people"));
        QSignalSpy routes(r.page.get(), &SpotlightDetailPage::routeRequested);
        QVERIFY(r.page->openCard(people));
        QVERIFY(r.page->sectionView()->dismiss());
        r.page->sectionViewClosed();
        r.clock->advance(100);
        QVERIFY(routes.isEmpty());

        QVERIFY(r.page->openCard(people));
        r.page->activateCell(1, 0);
        r.page->activateCell(0, 0);
        r.page->sectionViewClosed();
        r.page.reset();
        r.clock->advance(100); // no crash, nothing run
    }
};

TARVO_TEST_GUILESS_MAIN(SpotlightPageTest)
#include "test_spotlight_page.moc"
