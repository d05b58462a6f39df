/*
 * Runs the bottom bar's rules in layers, starting with plain functions that turn gates, pins and a
 * location into bar items, hub tiles and an active index. Above them it drives the controller, the
 * per-bar state and the theme through a ChromeFixture, whose preferences and fake sources are
 * changed in place to see what gets announced. Results are flattened into strings or counted as
 * signals, so a lost item and a needless notification both fail. Library loads are asynchronous,
 * so tests wait for the first one before they attach counters. The last active item outlives a
 * BottomNavBarState, which is why tests that depend on it reset it first.
 */
#include "chrome_fixture.h"

#include "ui/components/bottom_nav/bottom_nav_controller.h"
#include "ui/components/bottom_nav/bottom_nav_model.h"

#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using pref::BottomNavTab;

namespace {

// Gates shared by the resolver tests. Genres is on although an automatic bar has no room left for
// it, so it has to turn up among the hub tiles instead.
BottomNavTabGates defaultGates()
{
    BottomNavTabGates g;
    g.showLibraries = true;
    g.showFavorites = true;
    g.showGenres = true;
    return g;
}

// Prints the slot stored in each item, not its position in the list. That makes a gap visible:
// "search:1 favorites:3" means slot 2 was kept free.
QString describe(const QList<BottomNavBarItem> &items)
{
    QStringList parts;
    for (const auto &item : items)
        parts.append(item.id() + QLatin1Char(':') + QString::number(item.slot));
    return parts.join(QLatin1Char(' '));
}

// Counts every change a model reports to its views.
struct ModelChanges {
    // Each signal counts once, however many rows it covers. The lambdas capture this, so a counter
    // has to stay where it was built; its QObject member already rules out copying.
    explicit ModelChanges(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::modelReset, &context, [this] { ++count; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context, [this] { ++count; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context, [this] { ++count; });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &context, [this] { ++count; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context, [this] { ++count; });
    }
    // Receiver of the connections above. Qt drops them when it is destroyed, so a model that
    // outlives the counter no longer calls into it.
    QObject context;
    int count = 0;
};

// Joins the names in list order, so an exact comparison also checks the order of the tiles, while
// a substring search is enough to show that one is absent.
QString describe(const QList<BottomNavHubTile> &tiles)
{
    QStringList parts;
    for (const auto &tile : tiles)
        parts.append(tile.name());
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs every private slot as a test and feeds the rows of a slot ending in _data to the
// slot of the same name without that ending.
class TestBottomNav : public QObject {
    Q_OBJECT

private slots:
    void barItems_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("librariesAvailable");
        QTest::addColumn<bool>("liveTv");
        QTest::addColumn<QString>("expected");

        // Three places lie between home and you. Search, libraries and favorites fill them, which
        // leaves genres out even though its gate is open.
        QTest::newRow("automatic") << "" << false << true << false << "home:0 search:1 libraries:2 favorites:3 you:4";
        // Search takes one of the three places before the split layout removes it. Genres does not
        // move up to replace it, and the remaining slots close ranks to 1, 2 and 3.
        QTest::newRow("automatic, split drops search after choosing")
            << "" << true << true << false << "home:0 libraries:1 favorites:2 you:3";
        // Being unavailable differs from being gated off: libraries passes its gate, so slot 2
        // stays empty and favorites remains at 3.
        QTest::newRow("unavailable libraries keep their slot")
            << "search,libraries,favorites" << false << false << false << "home:0 search:1 favorites:3 you:4";
        // The picks are genres, search and folders: the second genres and bogus do not count, and
        // favorites comes fourth and is cut. Folders then fails its gate and leaves no gap, so you
        // follows at slot 3.
        QTest::newRow("pins trimmed, case-insensitive, repeats and unknowns skipped, at most three")
            << " Genres,search,genres,bogus,folders,favorites" << false << true << false
            << "home:0 genres:1 search:2 you:3";
        // A pin whose gate is closed takes no slot, so favorites moves up to 1 here, where the
        // next row has it at 2.
        QTest::newRow("pinned live tv without its button is not offered")
            << "liveTv,favorites" << false << true << false << "home:0 favorites:1 you:2";
        QTest::newRow("live tv offered")
            << "liveTv,favorites" << false << true << true << "home:0 liveTv:1 favorites:2 you:3";
    }

    void barItems()
    {
        QFETCH(QString, pins);
        QFETCH(bool, split);
        QFETCH(bool, librariesAvailable);
        QFETCH(bool, liveTv);
        QFETCH(QString, expected);
        BottomNavTabGates gates = defaultGates();
        gates.showLiveTv = liveTv;
        // Availability is asked per tab through this callback. Only libraries can be refused here,
        // so a row's librariesAvailable flag cannot affect another tab.
        const auto items = resolveBarItems(gates, pins, split, [&](BottomNavTab tab) {
            return tab != BottomNavTab::libraries || librariesAvailable;
        });
        QCOMPARE(describe(items), expected);
    }

    void hubTiles()
    {
        BottomNavTabGates gates = defaultGates();
        gates.folderView = true;
        // Empty pins give the automatic bar: home, search, libraries, favorites and you. What it
        // already shows is not repeated in the hub, which explains the missing search, libraries
        // and favorites tiles below.
        const auto bar = resolveBarItems(gates, QString(), false);
        HubTileOffers offers;
        offers.saved = true;
        offers.shuffle = true;
        offers.quickConnect = true;
        // The list also fixes the order of the tiles. remoteControl appears although no offer asks
        // for it.
        QCOMPARE(describe(resolveHubTiles({}, bar, gates, {}, offers)),
                 QStringLiteral("saved genres folders shuffle quickConnect remoteControl"));

        // Split: search is never a tile; with nothing else the hub holds the remote control only.
        BottomNavTabGates none;
        none.kidsMode = true;
        const auto splitBar = resolveBarItems(none, QStringLiteral("search"), true);
        // The only pin is search and split removes it, so the bar shrinks to its two fixed ends.
        QCOMPARE(describe(splitBar), QStringLiteral("home:0 you:1"));
        // Search is passed in explicitly as a hub tab and still yields no tile, so the rule holds
        // even when the caller asks for it.
        QCOMPARE(describe(resolveHubTiles({BottomNavTab::search}, splitBar, none, {}, {})), QStringLiteral("remoteControl"));
    }

    void activeItem_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("hubOpen");
        QTest::addColumn<int>("expected");
        // Expected values are indices into the automatic bar: home 0, search 1, libraries 2,
        // favorites 3, you 4. A row with -1 means no item is active.
        QTest::newRow("home") << "/home" << false << 0;
        QTest::newRow("library view below") << "/library-view/abc" << false << 2;
        // Guards against bare prefix matching: "/library-view/abc" belongs to libraries, but
        // "/library-viewer" merely starts with the same letters.
        QTest::newRow("library-view with letters") << "/library-viewer" << false << -1;
        QTest::newRow("music") << "/music/1" << false << 2;
        QTest::newRow("favorites") << "/favorites" << false << 3;
        QTest::newRow("no match") << "/settings" << false << -1;
        // An open hub wins over the route: the location is still "/home", yet index 4, the you
        // item, is active.
        QTest::newRow("hub open") << "/home" << true << 4;
    }

    void activeItem()
    {
        QFETCH(QString, location);
        QFETCH(bool, hubOpen);
        QFETCH(int, expected);
        const auto items = resolveBarItems(defaultGates(), QString(), false);
        const auto index = activeBarIndex(items, location, hubOpen);
        // The function returns an optional. Mapping an empty one to -1 lets a single int column
        // describe both outcomes.
        QCOMPARE(index ? *index : -1, expected);
        // Search is matched more strictly than libraries: a path below "/search" does not count as
        // search, while a path below "/library-view" does count as libraries.
        QVERIFY(bottomNavTabMatchesRoute(BottomNavTab::folders, QStringLiteral("/folder")));
        QVERIFY(!bottomNavTabMatchesRoute(BottomNavTab::search, QStringLiteral("/search/x")));
    }

    void metricsAndColours()
    {
        QCOMPARE(BottomNavMetrics::heightFor(pref::BottomNavbarStyle::dock, false, 0), 76.0);
        QCOMPARE(BottomNavMetrics::heightFor(pref::BottomNavbarStyle::split, true, 20), 148.0);
        QCOMPARE(BottomNavMetrics::heightFor(pref::BottomNavbarStyle::strip, true, 0), 116.0);
        // The input is a percentage held to its range: 100 gives 0.97, 0 gives 0.78, and 250 gives
        // the same 0.97 as 100.
        QCOMPARE(BottomNavTheme::tintOpacity(100), 0.97);
        QCOMPARE(BottomNavTheme::tintOpacity(0), 0.78);
        QCOMPARE(BottomNavTheme::tintOpacity(250), 0.97);

        const QColor white(Qt::white);
        const QColor accent(QStringLiteral("#ff0000"));
        // The empty third member means no colour per slot, so the active item takes the first
        // colour, white, and the indicator takes the accent whatever the slot.
        BottomNavColors plain{white, accent, {}};
        QCOMPARE(plain.activeColor(3, false), white);
        // QColor keeps alpha in 16 bits, so 0.55 comes back slightly rounded. QCOMPARE compares
        // floats fuzzily and absorbs that.
        QCOMPARE(plain.inactiveColor(1, 0.55).alphaF(), 0.55f);
        QCOMPARE(plain.indicatorColor(2), accent);
        QList<QColor> cycle{QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
        // The callback reads cycle by reference, so the list has to outlive cycled. Slots wrap
        // modulo 3: slot 4 gives index 1, green, and slot 3 gives index 0, red.
        BottomNavColors cycled{white, accent, [&](int slot) { return std::optional<QColor>(cycle.at(slot % 3)); }};
        QCOMPARE(cycled.indicatorColor(4), QColor(Qt::green));
        // With a slot colour present the alpha is 0.75, not the 0.2 passed in. Without one, as in
        // plain, the passed opacity is used.
        QCOMPARE(cycled.inactiveColor(3, 0.2).alphaF(), 0.75f);
        // rgb() leaves alpha out, so this checks the hue alone; the opacity was checked just
        // before.
        QCOMPARE(cycled.inactiveColor(3, 0.2).rgb(), QColor(Qt::red).rgb());
    }

    void controllerRules()
    {
        ChromeFixture f(NavigationChrome::Phone);
        f.libraries->libraries = {library(QStringLiteral("m")), library(QStringLiteral("tv"), QStringLiteral("LiveTV"))};
        BottomNavController controller(f.services, f.chrome);
        // Checks the model's signals and indices on each change and reports a violation as a test
        // failure, not just a log line.
        QAbstractItemModelTester tester(controller.navLibrariesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Constructing the controller starts the load, but the answer arrives through the event
        // loop, so the test has to wait before it looks at the sheet.
        QTRY_COMPARE(controller.libraries().size(), 2);
        // Live TV keeps its library in the sheet while its button is off.
        QCOMPARE(controller.navLibraries().size(), 2);
        f.set(UserPreferences::showLiveTvButton, true);
        // Once live TV has its own button, its library leaves the sheet and only "m" remains, so
        // it is not offered in two places.
        QCOMPARE(controller.navLibraries().size(), 1);
        QVERIFY(controller.isAvailable(BottomNavTab::liveTv));

        // Kids mode: no libraries, live TV or discover anywhere, no SyncPlay tile.
        f.plugin->seerr = true;
        f.set(UserPreferences::syncPlayEnabled, true);
        f.set(UserPreferences::showSyncPlayButton, true);
        f.set(UserPreferences::kidsModeEnabled, true);
        const QString hub = describe(controller.hubTiles());
        QVERIFY2(!hub.contains(QLatin1String("libraries")) && !hub.contains(QLatin1String("liveTv"))
                     && !hub.contains(QLatin1String("discover")) && !hub.contains(QLatin1String("syncPlay")),
                 qPrintable(hub));
        QCOMPARE(controller.navLibraries().size(), 1);

        // Quick Connect only on Jellyfin.
        QVERIFY(hub.contains(QLatin1String("quickConnect")));
        // No signal follows this change, so the next hubTiles() call has to read the server kind
        // afresh; a cached list would still hold the tile.
        f.session->kind = ChromeServerKind::Emby;
        QVERIFY(!describe(controller.hubTiles()).contains(QLatin1String("quickConnect")));
        QCOMPARE(controller.serverName(), QStringLiteral("Home Server"));
    }

    void controllerFiltersPreferencesAndDebouncesLibraries()
    {
        ChromeFixture f(NavigationChrome::Phone);
        f.libraries->libraries = {library(QStringLiteral("m"))};
        BottomNavController controller(f.services, f.chrome);
        QAbstractItemModelTester barTester(controller.barItemsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester hubTester(controller.hubTilesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first load must be over before the counters are attached, or its rows would be
        // counted as changes caused by a preference.
        QTRY_COMPARE(controller.libraryLoads(), 1);
        QTRY_COMPARE(controller.libraries().size(), 1);
        ModelChanges bar(controller.barItemsModel());
        ModelChanges hub(controller.hubTilesModel());
        ModelChanges sheet(controller.navLibrariesModel());
        QSignalSpy items(&controller, &BottomNavController::barItemsChanged);
        QSignalSpy style(&controller, &BottomNavController::styleChanged);
        f.set(UserPreferences::use24HourClock, true);
        // One sum covers the three models and the item signal, so a preference the bar does not
        // show has to leave all of them quiet.
        QCOMPARE(bar.count + hub.count + sheet.count + items.count(), 0);
        // A shown preference moves the hub's tiles only: the bar, its style and
        // the libraries sheet stay as they were.
        f.set(UserPreferences::showGenresButton, false);
        // Only a lower bound: how many model signals one tile's removal takes is left open, as
        // long as the hub says something.
        QVERIFY(hub.count > 0);
        QCOMPARE(bar.count + sheet.count + items.count() + style.count(), 0);
        f.set(UserPreferences::bottomNavbarStyle, pref::BottomNavbarStyle::split);
        QCOMPARE(style.count(), 1);

        // A burst of view changes reloads once.
        emit f.libraries->changed();
        emit f.libraries->changed();
        emit f.libraries->changed();
        // Expects two loads: the first one plus one for the whole burst. The long timeout leaves
        // room for the delay that gathers the three signals.
        QTRY_COMPARE_WITH_TIMEOUT(controller.libraryLoads(), 2, 10000);
        // Nothing may still be pending, or a third load could arrive later and disturb the checks
        // that follow.
        QVERIFY(!controller.libraryReloadScheduled());

        // A failed load keeps the list; the same ids do not notify.
        f.libraries->libraries = {library(QStringLiteral("a"))};
        controller.loadLibraries();
        QTRY_COMPARE(controller.libraries().value(0).id, QStringLiteral("a"));
        QSignalSpy changed(&controller, &BottomNavController::librariesChanged);
        // Same id, new name. Libraries are compared by id alone when deciding whether to notify,
        // so this answer must not raise librariesChanged.
        f.libraries->libraries = {{QStringLiteral("a"), QStringLiteral("renamed"), QStringLiteral("movies"), {}}};
        const int answered = f.libraries->answered;
        controller.loadLibraries();
        // There is no signal to wait for when nothing should change, so the test waits until the
        // source has answered and then checks the spy.
        QTRY_COMPARE(f.libraries->answered, answered + 1);
        QCOMPARE(changed.count(), 0);
        f.libraries->fail = true;
        const int loads = f.libraries->loads;
        controller.loadLibraries();
        // Waits for the request to be counted. The earlier entry must survive the failed load,
        // because an empty list would clear the sheet on a passing error.
        QTRY_COMPARE(f.libraries->loads, loads + 1);
        QCOMPARE(controller.libraries().size(), 1);
    }

    void libraryLoadsLeaveOnlyTheNewestAnswer()
    {
        ChromeFixture f(NavigationChrome::Phone);
        // Has to be set before the controller exists, since its constructor already asks for
        // libraries and that first request must be parked too.
        f.libraries->hold = true;
        f.libraries->libraries = {library(QStringLiteral("old"))};
        BottomNavController controller(f.services, f.chrome); // first load, held
        f.libraries->libraries = {library(QStringLiteral("new"))};
        controller.loadLibraries();
        QCOMPARE(f.libraries->held.size(), size_t(2));

        // The newer load answers first, the older one last: the newer result stays.
        f.libraries->release(1);
        // release() takes the position of the request, not the order of answering: 1 is the second
        // load, made after the list changed to "new".
        QTRY_COMPARE(controller.libraries().value(0).id, QStringLiteral("new"));
        QSignalSpy changed(&controller, &BottomNavController::librariesChanged);
        // The first load answers last. It must neither overwrite the newer list nor announce a
        // change.
        f.libraries->release(0);
        QTRY_COMPARE(f.libraries->answered, 2);
        QCOMPARE(controller.libraries().value(0).id, QStringLiteral("new"));
        QCOMPARE(changed.count(), 0);

        // Disposed while a load waits: its answer writes nothing.
        f.libraries->libraries = {library(QStringLiteral("late"))};
        controller.loadLibraries();
        controller.dispose();
        // Positions stay put after an answer, so the third load is still 2 although two have
        // already been released.
        f.libraries->release(2);
        QTRY_COMPARE(f.libraries->answered, 3);
        QCOMPARE(controller.libraries().value(0).id, QStringLiteral("new"));

        // Destroyed while its load waits: the answer finds nobody and nothing breaks.
        auto *doomed = new BottomNavController(f.services, f.chrome);
        delete doomed;
        f.libraries->release(3);
        QTRY_COMPARE(f.libraries->answered, 4);
    }

    void barStateSlidesFromThePreviousItemAndResolvesTaps()
    {
        ChromeFixture f(NavigationChrome::Phone);
        // The last active id is static and survives from test to test; without a reset the
        // starting item would depend on the order in which they run.
        BottomNavBarState::resetLastActiveId();
        {
            BottomNavBarState home(f.services, f.chrome);
            home.setLocation(QStringLiteral("/home"));
            QCOMPARE(home.selectedIndex(), 0);
        }
        BottomNavBarState favorites(f.services, f.chrome);
        QSignalSpy selection(&favorites, &BottomNavBarState::selectionChanged);
        favorites.setLocation(QStringLiteral("/favorites"));
        // The first frame shows home, then slides to favorites.
        QCOMPARE(favorites.selectedIndex(), 0);
        // The bar here is home, search, favorites and you, so favorites has index 2. The move
        // comes through the event loop, hence the wait.
        QTRY_COMPARE(favorites.selectedIndex(), 2);

        QSignalSpy routes(&favorites, &BottomNavBarState::routeRequested);
        QSignalSpy home(&favorites, &BottomNavBarState::homeRequested);
        QSignalSpy hub(&favorites, &BottomNavBarState::hubRequested);
        favorites.tap(2); // already there
        QCOMPARE(routes.count(), 0);
        // Search asks for a route, home has its own signal with a bool, and you asks for the hub,
        // so three spies are needed to tell the taps apart.
        favorites.tap(1);
        QCOMPARE(routes.value(0).value(0).toString(), QStringLiteral("/search"));
        favorites.tap(0);
        QCOMPARE(home.value(0).value(0).toBool(), false);
        favorites.tap(3);
        QCOMPARE(hub.count(), 1);

        favorites.controller()->setHubOpen(true);
        // Opening the hub selects you at once; the direct comparison leaves no time for a slide.
        QCOMPARE(favorites.selectedIndex(), 3);
    }

    void barNotifiesOnlyWhatMoved()
    {
        ChromeFixture f(NavigationChrome::Phone);
        BottomNavBarState::resetLastActiveId();
        BottomNavBarState state(f.services, f.chrome);
        BottomNavController &controller = *state.controller();
        state.setLocation(QStringLiteral("/home"));
        // With no remembered item there is nothing to slide from, so the index is right
        // immediately.
        QCOMPARE(state.selectedIndex(), 0);
        QCOMPARE(state.selectedItem().value(QStringLiteral("kind")).toString(), QStringLiteral("home"));
        QSignalSpy selection(&state, &BottomNavBarState::selectionChanged);
        QSignalSpy unread(&controller, &BottomNavController::unreadMessagesChanged);
        QSignalSpy friends(&controller, &BottomNavController::friendsBadgeChanged);
        QSignalSpy kids(&controller, &BottomNavController::kidsModeChanged);
        ModelChanges bar(controller.barItemsModel());

        // A shown preference that leaves the bar alone keeps the selection quiet.
        f.set(UserPreferences::showShuffleButton, false);
        QCOMPARE(selection.count(), 0);
        QCOMPARE(bar.count, 0);

        // An unread message changes the "you" badge and the unread count, nothing else.
        f.set(UserPreferences::showServerMessagesButton, true);
        ChromeServerMessage message;
        message.id = QStringLiteral("m1");
        message.title = QStringLiteral("Maintenance");
        f.messages->list = {message};
        emit f.messages->changed();
        QCOMPARE(unread.count(), 1);
        QCOMPARE(controller.unreadMessages(), 1);
        QCOMPARE(friends.count() + kids.count() + selection.count(), 0);
        // The count also covers switching the message button on before the message arrived, so
        // that step must not have changed the bar on its own.
        QCOMPARE(bar.count, 1);
        // The you item is the last row whatever the pins are, so its row comes from the row count
        // and not from a fixed number.
        const int you = controller.barItemsModel()->rowCount() - 1;
        QCOMPARE(controller.barItemsModel()->get(you).value(QStringLiteral("badge")).toInt(), 1);
        emit f.messages->changed(); // the same state again: no signal
        QCOMPARE(unread.count(), 1);
        QCOMPARE(bar.count, 1);

        // Opening the hub and switching the user each say so once, and only that.
        QSignalSpy hub(&controller, &BottomNavController::hubOpenChanged);
        QSignalSpy user(&controller, &BottomNavController::userChanged);
        unread.clear();
        controller.setHubOpen(true);
        controller.setHubOpen(true);
        QCOMPARE(hub.count(), 1);
        QCOMPARE(user.count() + unread.count() + friends.count() + kids.count(), 0);
        f.session->userName = QStringLiteral("Grace");
        // Announced twice with the same name: the controller compares the new state with the old
        // one and passes on only the first.
        emit f.session->currentUserChanged();
        emit f.session->currentUserChanged();
        QCOMPARE(user.count(), 1);
        QCOMPARE(controller.userName(), QStringLiteral("Grace"));
        QCOMPARE(hub.count(), 1);
        QCOMPARE(unread.count() + friends.count() + kids.count(), 0);
        // Closed again because an open hub keeps you selected, which would hide the favorites
        // selection tested next.
        controller.setHubOpen(false);

        // The selected item's slot moves with the bar; the selection says so.
        f.set(UserPreferences::bottomNavbarTabs, QStringLiteral("favorites"));
        state.setLocation(QStringLiteral("/favorites"));
        QTRY_COMPARE(state.selectedIndex(), 1);
        // Drops the signals of the slide to favorites, so the final count belongs to the pin
        // change alone.
        selection.clear();
        // Adding search ahead of favorites pushes the selected item from index 1 to 2. The item is
        // the same, but its position is part of the selection, so one signal is due.
        f.set(UserPreferences::bottomNavbarTabs, QStringLiteral("search,favorites"));
        QCOMPARE(state.selectedIndex(), 2);
        QCOMPARE(state.selectedItem().value(QStringLiteral("slot")).toInt(), 2);
        QCOMPARE(selection.count(), 1);
    }

    void themeNotifiesPerValueAndStandsAloneWithoutServices()
    {
        // Made outside an engine and never attached: defaults, no crash.
        BottomNavTheme alone;
        // Called by hand in place of the QML engine, which calls it before setting properties. The
        // colours still have to be valid with no services attached.
        alone.classBegin();
        QVERIFY(alone.surface().isValid());
        QVERIFY(alone.foreground().isValid());
        QVERIFY(alone.activeColor(1).isValid());

        ChromeFixture f(NavigationChrome::Phone);
        ThemeRegistry themes;
        InterfaceLook look;
        // Takes the registry and the look by reference, so both are declared first and outlive the
        // theme.
        BottomNavTheme theme(f.services, themes, look);
        QSignalSpy surface(&theme, &BottomNavTheme::surfaceChanged);
        QSignalSpy accent(&theme, &BottomNavTheme::accentChanged);
        QSignalSpy pixel(&theme, &BottomNavTheme::pixelChanged);
        const QColor before = theme.surface();
        f.set(UserPreferences::navbarColor, QStringLiteral("black"));
        QCOMPARE(surface.count(), 1);
        QVERIFY(theme.surface() != before);
        // Each value has its own signal; a new surface colour must not make bindings on the accent
        // or the pixel look run again.
        QCOMPARE(accent.count() + pixel.count(), 0);
        f.set(UserPreferences::navbarColor, QStringLiteral("black"));
        QCOMPARE(surface.count(), 1);
        QSignalSpy preview(&theme, &BottomNavTheme::previewChanged);
        theme.setPreview(true);
        theme.setPreview(true);
        QCOMPARE(preview.count(), 1);
        QVERIFY(!theme.glass());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp: its
// meta-object code has to be compiled into this same unit.
TARVO_TEST_MAIN(TestBottomNav)
#include "test_bottom_nav.moc"
