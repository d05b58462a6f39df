// Where the home list puts focus over time and where it scrolls, without a
// window: a scripted screen answers the placement's questions, a scripted
// view carries its requests out (or does not), and the test's clock moves
// the retries along.

#include "ui/screens/home/home_focus_placement.h"

#include "home_samples.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::home;
using namespace std::chrono_literals;

namespace {

struct ScriptedScreen final : FocusPlacementSource {
    bool isTv = true;
    bool isLoading = false;
    int rows = 3;
    std::optional<int> active;
    bool barIncluded = true;
    double insets = 100;
    // Each row rests 300 further down, within the scroll range.
    double restingOffset(int row, double maxScroll) const override { return std::min(300.0 * row, maxScroll); }
    FocusTarget initial = FocusTarget::toRow(0);
    FocusTarget lost = FocusTarget::toRow(0);
    std::optional<FocusTarget> back = FocusTarget::none();
    FocusTarget fromNavbar = FocusTarget::toRow(0);
    FocusTarget left;
    FocusTarget vertical;
    int leftHomeCalls = 0;

    bool tv() const override { return isTv; }
    bool loading() const override { return isLoading; }
    int rowCount() const override { return rows; }
    std::optional<int> activeRow() const override { return active; }
    bool mediaBarIncluded() const override { return barIncluded; }
    double listInsets() const override { return insets; }
    FocusTarget initialTarget() const override { return initial; }
    FocusTarget lostFocusTarget() const override { return lost; }
    std::optional<FocusTarget> returnTarget() override { return back; }
    FocusTarget navbarEntryTarget() const override { return fromNavbar; }
    FocusTarget leftEdgeTarget() const override { return left; }
    FocusTarget verticalMove(int, bool) override { return vertical; }
    void noteLeavingHome(bool) override { ++leftHomeCalls; }
};

// The view: it records each request and carries it out as far as it can.
struct ScriptedView {
    ScriptedScreen &screen;
    HomeFocusPlacement &placement;
    bool rowsBuilt = true;      // a focused row takes focus
    bool barTakesFocus = true;
    int chromeTakesAfter = 0;   // focus requests before the chrome holds focus (-1: never)
    QStringList log;
    int navbarAsks = 0;

    ScriptedView(ScriptedScreen &s, HomeFocusPlacement &p) : screen(s), placement(p)
    {
        QObject::connect(&p, &HomeFocusPlacement::scrollRequested, &p, [this](double offset, HomeFocusPlacement::ScrollMode mode) {
            static const char *const modes[] = {"jump", "animate", "follow"};
            log << QStringLiteral("scroll %1 %2").arg(offset).arg(QLatin1String(modes[int(mode)]));
        });
        QObject::connect(&p, &HomeFocusPlacement::scrollToTopRequested, &p, [this] { log << QStringLiteral("top"); });
        QObject::connect(&p, &HomeFocusPlacement::focusRowRequested, &p, [this](int row, int index) {
            log << QStringLiteral("row %1 %2").arg(row).arg(index);
            if (rowsBuilt) {
                screen.active = row;
                placement.rowFocused(row);
            }
        });
        QObject::connect(&p, &HomeFocusPlacement::focusMediaBarRequested, &p, [this] {
            log << QStringLiteral("bar");
            if (barTakesFocus) {
                screen.active.reset();
                placement.setMediaBarFocused(true);
            }
        });
        QObject::connect(&p, &HomeFocusPlacement::focusNavbarRequested, &p, [this] {
            log << QStringLiteral("navbar");
            if (chromeTakesAfter >= 0 && navbarAsks++ >= chromeTakesAfter)
                placement.setFocusInChrome(true);
        });
    }
    // What was asked, and nothing since.
    QStringList take() { return std::exchange(log, {}); }
};

struct Rig {
    ScriptedScreen screen;
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    HomeFocusPlacement placement{screen, clock};
    ScriptedView view{screen, placement};
    Rig()
    {
        placement.setShown(true);
        placement.setContentHeight(2000);
        placement.setViewHeight(700);
    }
};

} // namespace

class TestHomePlacement : public QObject {
    Q_OBJECT

private slots:
    // The list's origin comes from a built row, else its top; the scroll
    // range from the content, the margins and the view.
    void scrollArithmetic_data()
    {
        QTest::addColumn<double>("anchorOffset");
        QTest::addColumn<int>("anchorRow");
        QTest::addColumn<double>("anchorY");
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("view");
        QTest::addColumn<double>("maxScroll");
        QTest::newRow("built row") << 900.0 << 2 << 180.0 << -720.0 << 2000.0 << 700.0 << 1400.0;
        QTest::newRow("no row built: the top") << 0.0 << -1 << 55.0 << -56.0 << 2000.0 << 700.0 << 1400.0;
        QTest::newRow("short list scrolls not") << 0.0 << 0 << 0.0 << 0.0 << 300.0 << 700.0 << 0.0;
    }
    void scrollArithmetic()
    {
        QFETCH(double, anchorOffset);
        QFETCH(int, anchorRow);
        QFETCH(double, anchorY);
        QFETCH(double, origin);
        QFETCH(double, content);
        QFETCH(double, view);
        QFETCH(double, maxScroll);
        QCOMPARE(listOrigin(anchorOffset, anchorRow, anchorY, -56), origin);
        Rig rig;
        rig.placement.setContentHeight(content);
        rig.placement.setViewHeight(view);
        QCOMPARE(rig.placement.maxScroll(), maxScroll);
        // A row's resting place stays within the range.
        QCOMPARE(rig.placement.restingOffset(2), std::min(600.0, maxScroll));
    }

    // A header that changes size brings a list back to its top only when it
    // rests there by the moves and the user; the positions the list passes
    // through while its header grows never decide it (a list once stranded
    // 424 pixels down that way, below the bar it was to show).
    void headerResize_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("backToTop");
        QTest::newRow("untouched") << QStringList{} << true;
        QTest::newRow("passing positions while the header grows") << QStringList{"list 636", "list 424"} << true;
        QTest::newRow("moved down to a row") << QStringList{"move 1"} << false;
        QTest::newRow("moved back up to the bar") << QStringList{"move 1", "bar"} << true;
        QTest::newRow("dragged down") << QStringList{"user 200"} << false;
        QTest::newRow("dragged back to the top") << QStringList{"user 200", "user 0"} << true;
        QTest::newRow("a row is active") << QStringList{"active"} << false;
        QTest::newRow("while an animation runs") << QStringList{"animating"} << false;
    }
    void headerResize()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, backToTop);
        Rig rig;
        rig.view.rowsBuilt = false;
        bool animating = false;
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts[0] == QLatin1String("list"))
                rig.placement.scrolled(parts[1].toDouble(), false);
            else if (parts[0] == QLatin1String("user"))
                rig.placement.scrolled(parts[1].toDouble(), true);
            else if (parts[0] == QLatin1String("move"))
                rig.placement.carryOut(FocusTarget::toRow(parts[1].toInt()));
            else if (parts[0] == QLatin1String("bar"))
                rig.placement.carryOut(FocusTarget::mediaBar());
            else if (parts[0] == QLatin1String("active"))
                rig.screen.active = 0;
            else if (parts[0] == QLatin1String("animating"))
                animating = true;
        }
        rig.view.take();
        rig.placement.headerResized(animating);
        QCOMPARE(rig.view.take(), backToTop ? QStringList{"top"} : QStringList{});
    }

    // First focus on the TV layout: the target the screen names, retried
    // every 50 ms while the rows build; nothing off TV or while home is not
    // the page shown; the navigation bar once loading ends with nothing to focus.
    void initialFocus_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("rowsBuilt");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("done");
        QTest::newRow("first row") << true << true << "row" << true << false
                                   << QStringList{"scroll 0 animate", "row 0 -1"} << true;
        QTest::newRow("the media bar") << true << true << "bar" << true << false
                                       << QStringList{"scroll 0 animate", "bar"} << true;
        QTest::newRow("off TV") << false << true << "row" << true << false << QStringList{} << false;
        QTest::newRow("home not shown") << true << false << "row" << true << false << QStringList{} << false;
        QTest::newRow("nothing focusable after loading") << true << true << "navbar" << true << false
                                                         << QStringList{"scroll 0 animate", "navbar"} << false;
        QTest::newRow("nothing focusable while loading") << true << true << "navbar" << true << true
                                                         << QStringList{} << false;
        QTest::newRow("bar still loading") << true << true << "none" << true << false << QStringList{} << false;
    }
    void initialFocus()
    {
        QFETCH(bool, tv);
        QFETCH(bool, shown);
        QFETCH(QString, target);
        QFETCH(bool, rowsBuilt);
        QFETCH(bool, loading);
        QFETCH(QStringList, requests);
        QFETCH(bool, done);
        Rig rig;
        rig.screen.isTv = tv;
        rig.screen.isLoading = loading;
        rig.placement.setShown(shown);
        rig.view.rowsBuilt = rowsBuilt;
        rig.screen.initial = target == QLatin1String("row")      ? FocusTarget::toRow(0)
                             : target == QLatin1String("bar")    ? FocusTarget::mediaBar()
                             : target == QLatin1String("navbar") ? FocusTarget::navbar()
                                                                 : FocusTarget::none();
        rig.placement.placeInitialFocus();
        QVERIFY(rig.view.take().isEmpty()); // the first try comes 50 ms later
        rig.clock->advance(50ms);
        QCOMPARE(rig.view.take(), requests);
        QCOMPARE(rig.placement.initialFocusDone(), done);
        // Placed once: later tries ask nothing more.
        rig.clock->advance(500ms);
        if (done)
            QCOMPARE(rig.view.take(), QStringList{});
    }

    // Rows that are not built yet are tried again; after 40 tries (2 s) the
    // placement gives up. Rows arriving later start it again.
    void initialFocusRetriesWhileRowsBuild()
    {
        Rig rig;
        rig.view.rowsBuilt = false;
        rig.placement.placeInitialFocus();
        rig.clock->advance(50ms * 3);
        QCOMPARE(rig.view.take().count(QStringLiteral("row 0 -1")), 3);
        rig.view.rowsBuilt = true;
        rig.clock->advance(50ms);
        QVERIFY(rig.placement.initialFocusDone());
        rig.view.take();
        // Given up after 40 tries without a row to focus.
        Rig idle;
        idle.view.rowsBuilt = false;
        idle.placement.placeInitialFocus();
        idle.clock->advance(5s);
        QCOMPARE(idle.view.take().count(QStringLiteral("row 0 -1")), HomeFocusPlacement::kInitialTries);
        QVERIFY(!idle.placement.initialFocusDone());
        idle.placement.placeInitialFocus();
        idle.clock->advance(50ms);
        QCOMPARE(idle.view.take().count(QStringLiteral("row 0 -1")), 1);
    }

    // The rows still loading, the first focus waits in the navigation bar; a
    // key the viewer presses there, or in rows that already hold the focus,
    // ends it, and the media bar's first focus later takes nothing back. A
    // key before anything of home holds the focus leaves it waiting.
    void keyInTheBarEndsTheFirstFocus_data()
    {
        QTest::addColumn<bool>("inChrome");
        QTest::addColumn<bool>("inRows");
        QTest::addColumn<bool>("takenByRows");
        QTest::newRow("key in the bar") << true << false << false;
        QTest::newRow("key in the rows") << false << true << false;
        QTest::newRow("key before the bar holds the focus") << false << false << true;
    }
    void keyInTheBarEndsTheFirstFocus()
    {
        QFETCH(bool, inChrome);
        QFETCH(bool, inRows);
        QFETCH(bool, takenByRows);
        Rig rig;
        rig.screen.isLoading = true;
        rig.screen.initial = FocusTarget::navbar();
        rig.placement.placeInitialFocus();
        rig.clock->advance(50ms);
        rig.placement.setFocusInChrome(inChrome);
        rig.placement.setContentFocused(inRows);
        rig.placement.viewerPressedKey();
        QCOMPARE(rig.placement.initialFocusDone(), !takenByRows);
        // The rows arrive.
        rig.screen.isLoading = false;
        rig.screen.initial = FocusTarget::mediaBar();
        rig.view.take();
        rig.placement.placeInitialFocus();
        rig.clock->advance(100ms);
        QCOMPARE(rig.view.take().contains(QStringLiteral("bar")), takenByRows);
    }

    // The navigation bar holds focus at once, after a few tries, or never
    // (the content takes it back after four tries).
    void navbarHandOver_data()
    {
        QTest::addColumn<int>("chromeTakesAfter");
        QTest::addColumn<int>("asks");
        QTest::addColumn<bool>("takenBack");
        QTest::newRow("at once") << 0 << 1 << false;
        QTest::newRow("on the third ask") << 2 << 3 << false;
        QTest::newRow("never") << -1 << HomeFocusPlacement::kNavbarTries << true;
    }
    void navbarHandOver()
    {
        QFETCH(int, chromeTakesAfter);
        QFETCH(int, asks);
        QFETCH(bool, takenBack);
        Rig rig;
        rig.view.chromeTakesAfter = chromeTakesAfter;
        rig.screen.lost = FocusTarget::toRow(1);
        rig.placement.focusNavbar(true);
        rig.clock->advance(1s);
        const QStringList log = rig.view.take();
        QCOMPARE(log.count(QStringLiteral("navbar")), asks);
        QCOMPARE(log.contains(QStringLiteral("row 1 -1")), takenBack);
        QVERIFY(!log.contains(QStringLiteral("scroll 0 animate"))); // kept where it was
    }

    // Back from the sidebar to the row that was active when it took focus,
    // when the sidebar handed focus to another row (or to none); a row the
    // user moved on to afterwards keeps it.
    void sidebarReturn_data()
    {
        QTest::addColumn<int>("landed");    // the first row that took focus after the sidebar (-1: none)
        QTest::addColumn<int>("activeNow"); // the active row when the sidebar's hand-out is over
        QTest::addColumn<bool>("inChrome"); // focus stays in the chrome meanwhile
        QTest::addColumn<bool>("returned");
        QTest::newRow("focus went nowhere") << -1 << 1 << false << true;
        QTest::newRow("focus reached its row") << 1 << 1 << false << false;
        QTest::newRow("handed to another row") << 2 << 2 << false << true;
        QTest::newRow("the user moved on from there") << 2 << 0 << false << false;
        QTest::newRow("the chrome keeps it") << -1 << 1 << true << false;
    }
    void sidebarReturn()
    {
        QFETCH(int, landed);
        QFETCH(int, activeNow);
        QFETCH(bool, inChrome);
        QFETCH(bool, returned);
        Rig rig;
        rig.screen.active = 1;
        rig.placement.sidebarFocusChanged(true);
        rig.placement.setFocusInChrome(inChrome);
        rig.placement.sidebarFocusChanged(false);
        if (landed >= 0)
            rig.placement.rowFocused(landed);
        rig.screen.active = activeNow;
        rig.clock->advance(1s);
        QCOMPARE(rig.view.take().contains(QStringLiteral("row 1 -1")), returned);
    }

    // Back from a page above home: the remembered place as soon as the
    // screen names it, else after 12 tries (600 ms) wherever lost focus goes;
    // nothing when home remembers no place (the focus stays where the return
    // put it, in its bar); off TV the list only realigns with the active row.
    void returnFromPage_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("back");
        QTest::addColumn<bool>("coveredAgain");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("remembered row") << true << "row" << false << QStringList{"scroll 300 jump", "row 1 4"};
        QTest::newRow("row gone") << true << "gone" << false << QStringList{"scroll 0 animate", "row 0 -1"};
        QTest::newRow("nothing remembered") << true << "nothing" << false << QStringList{};
        QTest::newRow("desktop realigns") << false << "row" << false << QStringList{"scroll 600 jump"};
        // Another page opened at once over home: the focus is that page's.
        QTest::newRow("covered again at once") << true << "row" << true << QStringList{};
        // The rows not ready yet, the viewer's keys already move in them:
        // the remembered place does not take the focus back from there. A
        // key pressed before home's rows hold the focus (the Back that
        // returned) leaves the return as it is.
        QTest::newRow("viewer moved on first") << true << "moved" << false << QStringList{};
        QTest::newRow("key before the rows held the focus") << true << "key outside" << false
                                                           << QStringList{"scroll 300 jump", "row 1 4"};
        // Up from home before its rows took the place went into the bar:
        // the focus stays there.
        QTest::newRow("key took the focus into the bar") << true << "into the bar" << false << QStringList{};
    }
    void returnFromPage()
    {
        QFETCH(bool, tv);
        QFETCH(QString, back);
        QFETCH(bool, coveredAgain);
        QFETCH(QStringList, requests);
        Rig rig;
        rig.screen.isTv = tv;
        rig.screen.active = 2;
        rig.placement.routeActiveChanged(false);
        QCOMPARE(rig.screen.leftHomeCalls, 1);
        rig.placement.routeActiveChanged(true);
        if (coveredAgain) {
            rig.placement.routeActiveChanged(false);
            QCOMPARE(rig.screen.leftHomeCalls, 1); // where it was stays remembered
        }
        if (back == QLatin1String("row"))
            rig.screen.back = FocusTarget::toRow(1, 4);
        else if (back == QLatin1String("nothing"))
            rig.screen.back = std::nullopt;
        if (back == QLatin1String("moved") || back == QLatin1String("key outside") || back == QLatin1String("into the bar")) {
            rig.screen.back = FocusTarget::none();
            rig.clock->advance(50ms);
            rig.placement.setContentFocused(back == QLatin1String("moved"));
            rig.placement.viewerPressedKey();
            if (back == QLatin1String("into the bar"))
                rig.placement.setFocusInChrome(true);
            rig.screen.back = FocusTarget::toRow(1, 4);
            rig.view.take();
        }
        rig.clock->advance(49ms);
        if (tv)
            QVERIFY(rig.view.take().isEmpty());
        rig.clock->advance(1s);
        QCOMPARE(rig.view.take(), requests);
    }

    // A dialog opened over home holds the focus: none of home's own
    // placements (first focus, return, refresh on return, the navigation
    // bar's and the sidebar's retries) takes it from there, while keys still
    // move. A first focus the dialog held back is placed when it closes.
    void dialogKeepsFocus_data()
    {
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QStringList>("afterClose");
        QTest::newRow("first focus") << "initial" << QStringList{"scroll 0 animate", "row 0 -1"};
        QTest::newRow("return from a page") << "return" << QStringList{};
        QTest::newRow("refresh on return") << "refresh" << QStringList{};
        QTest::newRow("navigation bar retry") << "navbar" << QStringList{};
        QTest::newRow("sidebar return") << "sidebar" << QStringList{};
    }
    void dialogKeepsFocus()
    {
        QFETCH(QString, placement);
        QFETCH(QStringList, afterClose);
        Rig rig;
        rig.view.chromeTakesAfter = -1;
        rig.screen.back = FocusTarget::toRow(1, 4);
        if (placement == QLatin1String("initial")) {
            rig.placement.placeInitialFocus();
        } else {
            // The first focus was placed before.
            rig.placement.placeInitialFocus();
            rig.clock->advance(50ms);
            QVERIFY(rig.placement.initialFocusDone());
            rig.view.take();
        }
        if (placement == QLatin1String("return")) {
            rig.placement.routeActiveChanged(false);
            rig.placement.routeActiveChanged(true);
        } else if (placement == QLatin1String("navbar")) {
            rig.placement.focusNavbar(true);
            rig.view.take();
        } else if (placement == QLatin1String("sidebar")) {
            rig.screen.active = 1;
            rig.placement.sidebarFocusChanged(true);
            rig.placement.sidebarFocusChanged(false);
        }
        rig.placement.setFocusInDialog(true);
        if (placement == QLatin1String("refresh"))
            rig.placement.returnRefreshDone();
        rig.clock->advance(5s);
        QCOMPARE(rig.view.take(), QStringList{});
        // Keys inside home still move (the dialog gone, say, by a tap).
        rig.screen.vertical = FocusTarget::toRow(2);
        rig.placement.moveVertically(1, false);
        QCOMPARE(rig.view.take(), (QStringList{"scroll 600 animate", "row 2 -1"}));
        rig.screen.active.reset();
        rig.placement.setFocusInDialog(false);
        rig.clock->advance(1s);
        QCOMPARE(rig.view.take(), afterClose);
    }

    // Keys: a row's Up and Down go where the screen says; the bar's Down
    // enters the rows; Up on the list itself goes to the bar, or without a
    // bar from the first row to the navigation bar; the left edge reaches a
    // bar on the left only, keeping the list where it is.
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("barIncluded");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("down a row") << "vertical" << true << QStringList{"scroll 600 animate", "row 2 -1"};
        QTest::newRow("up on the list to the bar") << "upFromList" << true << QStringList{"scroll 0 animate", "bar"};
        QTest::newRow("up on the list without a bar") << "upFromList" << false << QStringList{"scroll 0 animate", "navbar"};
        QTest::newRow("left edge, bar on the left") << "leftNavbar" << true << QStringList{"navbar"};
        QTest::newRow("left edge, bar on top") << "leftNone" << true << QStringList{};
        QTest::newRow("debounced") << "debounced" << true << QStringList{};
        QTest::newRow("bar asked for without a bar") << "toBar" << false << QStringList{"scroll 0 animate", "navbar"};
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(bool, barIncluded);
        QFETCH(QStringList, requests);
        Rig rig;
        rig.screen.barIncluded = barIncluded;
        rig.screen.active = 0;
        rig.screen.vertical = key == QLatin1String("debounced") ? FocusTarget::none() : FocusTarget::toRow(2);
        if (key == QLatin1String("vertical") || key == QLatin1String("debounced"))
            rig.placement.moveVertically(0, false);
        else if (key == QLatin1String("upFromList"))
            rig.placement.upFromList();
        else if (key == QLatin1String("toBar"))
            rig.placement.carryOut(FocusTarget::mediaBar());
        else {
            rig.screen.left = key == QLatin1String("leftNavbar") ? FocusTarget::navbar() : FocusTarget::none();
            rig.placement.leftEdge();
        }
        QCOMPARE(rig.view.take(), requests);
    }

    // Rows that move realign the focused row, heading on with an animation
    // under way; nothing without an active row or focus in the content.
    void realignOnOffsets()
    {
        Rig rig;
        rig.placement.offsetsChanged();
        QVERIFY(rig.view.take().isEmpty());
        rig.screen.active = 1;
        rig.placement.offsetsChanged();
        QVERIFY(rig.view.take().isEmpty());
        rig.placement.setContentFocused(true);
        rig.placement.offsetsChanged();
        QCOMPARE(rig.view.take(), QStringList{"scroll 300 follow"});
    }
};

TARVO_TEST_GUILESS_MAIN(TestHomePlacement)
#include "test_home_placement.moc"
