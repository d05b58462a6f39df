// Where focus goes between the navigation bar, the media bar and the rows,
// the vertical-move debounce, the return target, the flags that follow from
// where focus is, the row list's keyed changes, and the key moves over the
// rows as the list shows them.

#include "home_samples.h"
#include "test_registry.h"
#include "ui/screens/home/home_focus_graph.h"
#include "ui/screens/home/home_key_moves.h"
#include "ui/screens/home/home_list_layout.h"
#include "ui/screens/home/home_row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::home;
using namespace tarvo::test;

// These two stand at global scope, ahead of the tests, because the data tables carry the types
// through QVariant: QTest::addColumn and QFETCH compile only for types declared as metatypes.
Q_DECLARE_METATYPE(tarvo::home::FocusTarget)
Q_DECLARE_METATYPE(tarvo::home::FocusPlace)

namespace {

// Builds a row whose title is its id and whose card keys are the id plus an index: entry("a", 3)
// holds a0, a1 and a2. The same arguments give the same content, which the equal-list check in
// rowListKeepsRowsByIdentity relies on. The focusable flag stays at its default, so a test that
// needs it sets it itself.
HomeRowEntry entry(const QString &id, int cards = 1)
{
    HomeRowEntry e;
    e.id = id;
    e.title = id;
    for (int i = 0; i < cards; ++i) {
        HomeCard card;
        card.key = id + QString::number(i);
        e.cards.append(card);
    }
    return e;
}

// Rows a, b and c on the TV layout without a media bar; b has nothing to focus.
struct KeyMovesRig {
    HomeRowListModel rows;
    HomeListLayout layout;
    bool failed = false;
    int leftUpward = 0;
    // Declared last because members are initialised in declaration order: it takes rows and
    // layout, and the callbacks from facts() use failed and leftUpward. Those callbacks hold this,
    // so a rig must stay where it was built and not be copied.
    HomeKeyMoves moves{rows, layout, facts()};

    // The key moves are already built when this body runs, so they learn the rows and the TV
    // layout only through the two objects they were given.
    KeyMovesRig()
    {
        std::vector<HomeRowEntry> entries{entry(QStringLiteral("a")), entry(QStringLiteral("b")),
                                          entry(QStringLiteral("c"))};
        entries[0].focusable = entries[2].focusable = true;
        rows.setEntries(std::move(entries));
        Settings settings;
        settings.layout = Layout::tv;
        layout.setSettings(settings);
    }
    // The callbacks read the rig when they are called, not when they are made, so a test can set
    // failed after construction and see it take effect. This runs while members are still being
    // initialised, and only captures this.
    HomeKeyMoves::Facts facts()
    {
        HomeKeyMoves::Facts f;
        f.loading = [] { return false; };
        f.failed = [this] { return failed; };
        f.rows = [] { return std::vector<HomeFocusGraph::RowView>(); };
        f.selectedItemId = [] { return std::optional<QString>(); };
        f.leftRowsUpward = [this] { ++leftUpward; };
        return f;
    }
};

// Reads the ids through data() and IdRole, as a view would, so the order compared is the one the
// list shows.
QStringList ids(const HomeRowListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.count(); ++i)
        out << model.data(model.index(i), HomeRowListModel::IdRole).toString();
    return out;
}

} // namespace

class TestHomeFocus : public QObject {
    Q_OBJECT

private slots:
    void verticalMoves_data()
    {
        QTest::addColumn<std::vector<bool>>("focusable");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("mediaBar");
        QTest::addColumn<FocusTarget>("target");
        // Row 1 is the gap: stepping down from 0 passes it and lands on row 2, and stepping up
        // from 2 passes it and lands on row 0, both at card 0.
        const std::vector<bool> rows = {true, false, true, true};
        QTest::newRow("down skips a loading row") << rows << 0 << 1 << true << FocusTarget::toRow(2, 0);
        QTest::newRow("down on the last row stays") << rows << 3 << 1 << true << FocusTarget::none();
        QTest::newRow("up skips an empty row") << rows << 2 << -1 << true << FocusTarget::toRow(0, 0);
        QTest::newRow("up from row 0 to the media bar") << rows << 0 << -1 << true << FocusTarget::mediaBar();
        QTest::newRow("up from row 0 to the bar") << rows << 0 << -1 << false << FocusTarget::navbar();
        // Rows 1 and 0 are both passed over, and with no media bar the move ends on the navigation
        // bar.
        QTest::newRow("up over empty rows to the bar")
            << std::vector<bool>{false, false, true} << 2 << -1 << false << FocusTarget::navbar();
        // A start of -1 stands for the media bar, so one step down first tries row 0, which cannot
        // take focus here, and then lands on row 1.
        QTest::newRow("down from the media bar") << std::vector<bool>{false, true} << -1 << 1 << true
                                                 << FocusTarget::toRow(1, 0);
    }
    void verticalMoves()
    {
        QFETCH(std::vector<bool>, focusable);
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(bool, mediaBar);
        QFETCH(FocusTarget, target);
        QCOMPARE(HomeFocusGraph::adjacentRow(focusable, from, step, mediaBar), target);
    }

    void focusableRowsAndEdges()
    {
        // The row does have two films, so it is the loading flag alone that keeps focus off it.
        // The live TV row below is the opposite case: it counts as focusable though it is given no
        // items.
        HomeRow loading = homeRow(QStringLiteral("l"), HomeRowType::latestMedia, movies(2));
        loading.isLoading = true;
        QVERIFY(!rowHasFocusableItems(loading));
        QVERIFY(rowHasFocusableItems(homeRow(QStringLiteral("tv"), HomeRowType::liveTv)));
        QVERIFY(!rowHasFocusableItems(homeRow(QStringLiteral("e"), HomeRowType::latestMedia)));
        QCOMPARE(HomeFocusGraph::leftEdge(pref::NavbarPosition::left), FocusTarget::navbar());
        QCOMPARE(HomeFocusGraph::leftEdge(pref::NavbarPosition::top), FocusTarget::none());
        QCOMPARE(HomeFocusGraph::leftEdge(pref::NavbarPosition::bottom), FocusTarget::none());
    }

    void initialAndRepairTargets()
    {
        // Row 0 cannot take focus, so a target of row 1 shows that the search went on past it.
        const std::vector<bool> rows = {false, true};
        QCOMPARE(HomeFocusGraph::initialFocus(Layout::tv, true, rows), FocusTarget::mediaBar());
        QCOMPARE(HomeFocusGraph::initialFocus(Layout::tv, false, rows), FocusTarget::toRow(1));
        QCOMPARE(HomeFocusGraph::initialFocus(Layout::tv, false, {false}), FocusTarget::navbar());
        // On the desktop layout nothing takes the first focus, even with a media bar and a
        // focusable row there.
        QCOMPARE(HomeFocusGraph::initialFocus(Layout::desktop, true, rows), FocusTarget::none());
        // Coming from the navigation bar, the media bar wins over the remembered row 1. Repairing
        // a lost focus ranks them the other way round: the row first, and the media bar only when
        // no row is known.
        QCOMPARE(HomeFocusGraph::fromNavbar(true, 1, rows), FocusTarget::mediaBar());
        QCOMPARE(HomeFocusGraph::fromNavbar(false, 1, rows), FocusTarget::toRow(1));
        QCOMPARE(HomeFocusGraph::fromNavbar(false, std::nullopt, rows), FocusTarget::toRow(1, 0));
        QCOMPARE(HomeFocusGraph::repairLostFocus(1, true, rows), FocusTarget::toRow(1));
        QCOMPARE(HomeFocusGraph::repairLostFocus(std::nullopt, true, rows), FocusTarget::mediaBar());
        QCOMPARE(HomeFocusGraph::repairLostFocus(std::nullopt, false, {false}), FocusTarget::navbar());
    }

    void verticalDebounce()
    {
        // The time is passed in, so the test needs no waiting. The move at 1000 ms is taken, the
        // one at 1139 is refused and the one at 1140 is taken.
        std::chrono::milliseconds now{1000};
        HomeFocusGraph graph;
        QVERIFY(graph.allowVerticalNavAt(now));
        now += std::chrono::milliseconds(139);
        QVERIFY(!graph.allowVerticalNavAt(now));
        // A swallowed repeat does not push the window on.
        now += std::chrono::milliseconds(1);
        QVERIFY(graph.allowVerticalNavAt(now));
        // The move just taken opened a new window, so a second one at the same instant is refused.
        QVERIFY(!graph.allowVerticalNavAt(now));
    }

    void returnTargets()
    {
        using RowView = HomeFocusGraph::RowView;
        const std::vector<RowView> rows = {{QStringLiteral("a"), true, {QStringLiteral("x")}},
                                           {QStringLiteral("b"), true, {QStringLiteral("y"), QStringLiteral("z")}}};
        HomeFocusGraph graph;
        // No row had focus yet: nothing to go back to.
        QCOMPARE(graph.returnTarget(rows, true, std::nullopt), std::nullopt);
        // A row has to be noted as focused before there is anything to return to; leaving then
        // records the row to realign and whether focus was on the media bar.
        graph.noteRowFocused(QStringLiteral("b"));
        graph.noteLeavingHome(false, QStringLiteral("b"));
        QCOMPARE(graph.returnRealignRowId(), std::optional<QString>(QStringLiteral("b")));
        // At the selected item's card, else at the row's remembered card.
        QCOMPARE(graph.returnTarget(rows, true, QStringLiteral("z")), std::optional(FocusTarget::toRow(1, 1)));
        QCOMPARE(graph.returnTarget(rows, true, QStringLiteral("gone")), std::optional(FocusTarget::toRow(1, -1)));
        // The row moved: found by its id.
        const std::vector<RowView> moved = {rows[1], rows[0]};
        // Row b now stands at index 0 and y is its first card, hence row 0, card 0.
        QCOMPARE(graph.returnTarget(moved, true, QStringLiteral("y")), std::optional(FocusTarget::toRow(0, 0)));
        // The row is gone: nothing yet (the caller retries, then falls back).
        QCOMPARE(graph.returnTarget({rows[0]}, true, std::nullopt), std::optional(FocusTarget::none()));
        // Left from the media bar: back to it on every return while it is included.
        graph.noteLeavingHome(true, QStringLiteral("b"));
        // Leaving from the media bar leaves no row to realign, even though a row id was passed
        // along.
        QCOMPARE(graph.returnRealignRowId(), std::nullopt);
        QCOMPARE(graph.returnTarget(rows, true, std::nullopt), std::optional(FocusTarget::mediaBar()));
        QCOMPARE(graph.returnTarget(rows, true, std::nullopt), std::optional(FocusTarget::mediaBar()));
        // With the media bar no longer included, the return falls back to row b at its remembered
        // card. It also drops the note that home was left from the media bar, as the next check
        // shows.
        QCOMPARE(graph.returnTarget(rows, false, std::nullopt), std::optional(FocusTarget::toRow(1, -1)));
        QVERIFY(!graph.leftHomeFromMediaBar());
    }

    void focusFlags_data()
    {
        QTest::addColumn<FocusPlace>("place");
        QTest::addColumn<bool>("chromeFocus");
        QTest::addColumn<bool>("chromeAudio");
        QTest::addColumn<bool>("mediaBarVisible");
        FocusPlace toolbar;
        toolbar.onToolbar = true;
        FocusPlace sidebar;
        sidebar.onSidebar = true;
        FocusPlace sidebarFromBar = sidebar;
        sidebarFromBar.sidebarEnteredFromMediaBar = true;
        FocusPlace row;
        row.hasActiveRow = true;
        FocusPlace bar;
        bar.onMediaBar = true;
        // Starts from the active-row place, so the difference between the last row of the table
        // and "row" comes from the open panel alone: both chrome flags turn on.
        FocusPlace settings = row;
        settings.settingsOpen = true;
        QTest::newRow("toolbar") << toolbar << true << false << true;
        QTest::newRow("sidebar") << sidebar << false << true << false;
        QTest::newRow("sidebar from the media bar") << sidebarFromBar << false << true << true;
        QTest::newRow("row") << row << false << false << false;
        QTest::newRow("media bar") << bar << false << false << true;
        QTest::newRow("settings panel") << settings << true << true << false;
    }
    void focusFlags()
    {
        QFETCH(FocusPlace, place);
        const FocusFlags flags = evaluateFocusFlags(place, Settings{}, true, true);
        QTEST(flags.chromeFocus, "chromeFocus");
        QTEST(flags.chromeAudio, "chromeAudio");
        QTEST(flags.mediaBarVisible, "mediaBarVisible");
    }

    void rowListKeepsRowsByIdentity()
    {
        HomeRowListModel model;
        // Attached while the model is still empty, so it checks the consistency of the signals for
        // each later change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries({entry("a"), entry("b"), entry("c")});
        HomeCardListModel *cardsOfC = model.cardsOf(QStringLiteral("c"));
        QVERIFY(cardsOfC);
        // The spies are created after the first fill, so they count only what the second
        // setEntries emits.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // c moves to the front, b goes, d arrives, a changes its cards.
        model.setEntries({entry("c"), entry("a", 3), entry("d")});
        QCOMPARE(ids(model), (QStringList{"c", "a", "d"}));
        // A reset would make a view rebuild its delegates, so the change from a, b, c to c, a, d
        // must come as one move, one removal, one insertion and one data change.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
        // The moved row keeps its cards' model (and so its delegate's state).
        QCOMPARE(model.cardsOf(QStringLiteral("c")), cardsOfC);
        QCOMPARE(model.cardsOf(QStringLiteral("a"))->count(), 3);
        QCOMPARE(model.cardsOf(QStringLiteral("b")), nullptr);

        // An equal list says nothing; a duplicate id keeps the first.
        const int before = moved.count() + inserted.count() + removed.count() + changed.count();
        // The second d has five cards. Had it replaced the first, the row would have changed and
        // the sum of signals would have grown.
        model.setEntries({entry("c"), entry("a", 3), entry("d"), entry("d", 5)});
        QCOMPARE(moved.count() + inserted.count() + removed.count() + changed.count(), before);
        QCOMPARE(model.get(1).value(QStringLiteral("hubKey")).toString(), QStringLiteral("home_a"));
        model.setEntries({});
        QCOMPARE(model.count(), 0);
    }

    // A vertical move is paced by the screen's clock (none before it has
    // one), and only a move out of the rows upwards tells the screen.
    void keyMovesLeaveTheRowsUpward_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<FocusTarget>("target");
        QTest::addColumn<int>("leaves");
        QTest::newRow("down over a row without cards") << 0 << false << FocusTarget::toRow(2, 0) << 0;
        QTest::newRow("up over a row without cards") << 2 << true << FocusTarget::toRow(0, 0) << 0;
        QTest::newRow("up from the first row") << 0 << true << FocusTarget::navbar() << 1;
        QTest::newRow("down from the last row") << 2 << false << FocusTarget::none() << 0;
    }
    void keyMovesLeaveTheRowsUpward()
    {
        QFETCH(int, from);
        QFETCH(bool, up);
        QFETCH(FocusTarget, target);
        QFETCH(int, leaves);
        KeyMovesRig rig;
        // Without a clock the move is refused, and it must not count as leaving the rows either:
        // leftUpward is compared with a single move's worth further down.
        QCOMPARE(rig.moves.verticalMove(from, up), FocusTarget::none());
        auto clock = std::make_shared<FakeClock>();
        clock->advance(1000);
        rig.moves.setClock(clock);
        QCOMPARE(rig.moves.verticalMove(from, up), target);
        QCOMPARE(rig.leftUpward, leaves);
        // 100 ms after the accepted move is still inside the debounce window. The next 50 ms bring
        // it to 150, which passes because the refused move did not restart the window.
        clock->advance(100);
        QCOMPARE(rig.moves.verticalMove(from, up), FocusTarget::none());
        clock->advance(50);
        QCOMPARE(rig.moves.verticalMove(from, up), target);
        // Two moves were accepted and two refused, and only the accepted ones reached the
        // callback.
        QCOMPARE(rig.leftUpward, 2 * leaves);
    }

    // Home's failed state holds the keys on its Retry: neither the first
    // focus nor a lost focus goes to the rows.
    void keyMovesKeepOffTheRowsWhenFailed()
    {
        KeyMovesRig rig;
        // Checked first in the working state, so the later none() results can only come from the
        // failed flag.
        QCOMPARE(rig.moves.initialTarget(), FocusTarget::toRow(0));
        QCOMPARE(rig.moves.lostFocusTarget(), FocusTarget::toRow(0));
        rig.failed = true;
        QCOMPARE(rig.moves.initialTarget(), FocusTarget::none());
        QCOMPARE(rig.moves.lostFocusTarget(), FocusTarget::none());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included below, after
// the class definition.
TARVO_TEST_GUILESS_MAIN(TestHomeFocus)
#include "test_home_focus.moc"
