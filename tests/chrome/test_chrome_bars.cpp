/*
 * Checks navigation chrome state objects against the fakes in ChromeFixture, with no window or QML
 * scene. A test sets preferences, the form factor or fake service data, builds a state object on
 * f.services and f.chrome, calls what a view would call, then reads getters and signal spies.
 * Where time matters, a FakeClock goes into the services before the object under test is built, so
 * delays elapse only when the test moves the clock. Work that is posted or loaded asynchronously
 * is awaited with the QTRY macros, which keep the event loop running.
 */
#include "chrome_fixture.h"

#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/left_sidebar_state.h"
#include "ui/components/chrome/top_toolbar_state.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/quick_return_state.h"
#include "ui/navigation/back_handling.h"

#include "fakes/fake_clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Keeps model order, so comparing the result with a QStringList checks the sequence as well as the
// set. Hidden entries stay in the model with visible set to false, which is why they are filtered
// here.
QStringList visibleKeys(const NavEntriesModel &model)
{
    QStringList keys;
    for (const NavEntry &e : model.entries()) {
        if (e.visible)
            keys.append(e.key);
    }
    return keys;
}

} // namespace

// Qt Test runs the private slots as test functions and pairs a slot with the one named like it
// plus _data. Renaming one of a pair without the other leaves the test without its rows. As the
// class is declared in a .cpp with Q_OBJECT, the generated .moc must be included after it.
class TestChromeBars : public QObject {
    Q_OBJECT

private slots:
    // The numbers are position values: 0 is top, 1 is left and 2 is bottom. Bottom is kept on a
    // phone and falls back to top on desktop and TV, so a stored 2 is laid out as 0 there.
    void positionIsSanitisedPerFormFactor_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("laidOut");
        QTest::newRow("desktop corrects bottom") << int(NavigationChrome::Desktop) << 2 << 0;
        QTest::newRow("tv corrects bottom") << int(NavigationChrome::Tv) << 2 << 0;
        QTest::newRow("phone keeps bottom") << int(NavigationChrome::Phone) << 2 << 2;
        QTest::newRow("left stays") << int(NavigationChrome::Tv) << 1 << 1;
    }

    // The correction has to reach both the layout and the stored preference. With the row "tv
    // corrects bottom", 2 is stored, start() lays out 0, and reading the preference back gives 0
    // too.
    void positionIsSanitisedPerFormFactor()
    {
        QFETCH(int, formFactor);
        QFETCH(int, stored);
        QFETCH(int, laidOut);
        ChromeFixture f(formFactor);
        // Stored before the layout exists, so start() meets the bad value the way it would after a
        // preference was carried over from another form factor.
        f.set(UserPreferences::navbarPosition, static_cast<pref::NavbarPosition>(stored));
        NavigationLayoutState layout(f.services, f.chrome);
        layout.start();
        QCOMPARE(layout.position(), laidOut);
        QCOMPARE(int(f.prefs->get(UserPreferences::navbarPosition)), laidOut);
        const QVariantList available = f.chrome.availableNavbarPositionsVariant();
        // The choices offered must agree with the correction above: a phone offers three
        // positions, the others two, as bottom is missing there.
        QCOMPARE(available.size(), formFactor == NavigationChrome::Phone ? 3 : 2);
    }

    // A request goes through the same rule as a stored value. Bottom on TV is turned into top, and
    // the request itself reads back as top, so a caller sees what was really applied.
    void requestedPositionOnTvBecomesTop()
    {
        ChromeFixture f(NavigationChrome::Tv);
        f.set(UserPreferences::navbarPosition, pref::NavbarPosition::left);
        NavigationLayoutState layout(f.services, f.chrome);
        layout.start();
        QSignalSpy moved(&layout, &NavigationLayoutState::positionChanged);
        NavigationChrome &chrome = f.chrome;
        chrome.setPositionRequest(int(NavigationChrome::Bottom));
        QCOMPARE(chrome.positionRequest().value_or(-1), int(NavigationChrome::Top));
        QCOMPARE(layout.position(), int(NavigationChrome::Top));
        QCOMPARE(f.prefs->get(UserPreferences::navbarPosition), pref::NavbarPosition::top);
        // One move from left to top gives one signal. A second one would mean that bottom had been
        // laid out for a moment before it was corrected.
        QCOMPARE(moved.count(), 1);
        // The shown position or nothing changes nothing.
        chrome.setPositionRequest(int(NavigationChrome::Top));
        chrome.setPositionRequest(std::nullopt);
        QCOMPARE(moved.count(), 1);
        // Behind the layout's back, picked up on resume.
        f.set(UserPreferences::navbarPosition, pref::NavbarPosition::left);
        layout.refreshPosition();
        QCOMPARE(layout.position(), int(NavigationChrome::Left));
    }

    // Follows the split bottom bar through one scrolling session. The arguments of bottomScrolled
    // are the scroll position, the start and end of the scroll range, and the change since the
    // last call, where a negative change means scrolling back up. The calls build on each other,
    // so their order matters.
    void splitBarCollapsesOnScroll()
    {
        ChromeFixture f(NavigationChrome::Phone);
        f.set(UserPreferences::bottomNavbarStyle, pref::BottomNavbarStyle::split);
        NavigationLayoutState layout(f.services, f.chrome);
        layout.start();
        // Reported before the scroll calls, as the test stands for a drag by the viewer and not
        // for a jump made by the program.
        layout.setUserScrolling(true);
        layout.bottomScrolled(200, 0, 100, 40); // short page
        QVERIFY(!layout.bottomBarCollapsed());
        layout.bottomScrolled(50, 0, 500, 30); // not beyond 56
        QVERIFY(!layout.bottomBarCollapsed());
        // Position 80 is past 56, so even a small step of 5 downwards collapses the bar.
        layout.bottomScrolled(80, 0, 500, 5);
        QVERIFY(layout.bottomBarCollapsed());
        // Upward travel adds up before the bar returns: the first 10 is too little, and the
        // second, making 20, expands it. Without that slack a small wobble of the finger would
        // flip the bar.
        layout.bottomScrolled(70, 0, 500, -10);
        QVERIFY(layout.bottomBarCollapsed());
        layout.bottomScrolled(60, 0, 500, -10);
        QVERIFY(!layout.bottomBarCollapsed());
        layout.bottomScrolled(400, 0, 500, 30);
        QVERIFY(layout.bottomBarCollapsed());
        // Back at position 5 after a long upward move the bar must be shown again, whatever was
        // collapsed at 400.
        layout.bottomScrolled(5, 0, 500, -300);
        QVERIFY(!layout.bottomBarCollapsed());
        // Only a style change expands, other preferences do nothing.
        layout.bottomScrolled(400, 0, 500, 30);
        f.set(UserPreferences::use24HourClock, true);
        QVERIFY(layout.bottomBarCollapsed());
        f.set(UserPreferences::bottomNavbarStyle, pref::BottomNavbarStyle::dock);
        QVERIFY(!layout.bottomBarCollapsed());
        // An inset of 0 means no keyboard, and half a pixel is already enough to count as one.
        layout.setBottomInset(0);
        QVERIFY(!layout.keyboardVisible());
        layout.setBottomInset(0.5);
        QVERIFY(layout.keyboardVisible());
        // An offset below the reporting step is dropped: 0.4 leaves the toolbar at 0, while 30 is
        // passed on unchanged.
        layout.reportScrollOffset(0.4);
        QCOMPARE(layout.toolbarOffset(), 0.0);
        layout.reportScrollOffset(30);
        QCOMPARE(layout.toolbarOffset(), 30.0);
    }

    // The focus notifier has one holder at a time, the binding that installed itself last. Calls
    // return false when nobody holds it, which lets a caller try something else.
    void barCallbacksFollowTheTopPage()
    {
        ChromeFixture f;
        NavigationChrome &chrome = f.chrome;
        QVERIFY(!chrome.focusNavbar());
        auto lower = std::make_unique<NavbarFocusBinding>(f.chrome);
        lower->install();
        QSignalSpy lowerFocus(lower.get(), &NavbarFocusBinding::focusBarRequested);
        {
            // The inner block ends the life of the upper binding while the lower one lives on,
            // which is the order in which a page pushed on top goes away.
            NavbarFocusBinding upper(f.chrome);
            upper.install();
            QSignalSpy upperFocus(&upper, &NavbarFocusBinding::focusBarRequested);
            QVERIFY(chrome.focusNavbar());
            QCOMPARE(upperFocus.count(), 1);
            lower->reinstall(); // the page above popped... then the upper goes away
        }
        // The upper one no longer held the notifier, so the lower keeps it.
        QVERIFY(chrome.focusNavbar());
        // A count of 1 after two successful focusNavbar calls also shows that the first call, made
        // while upper held the notifier, did not reach the lower binding.
        QCOMPARE(lowerFocus.count(), 1);
        QSignalSpy avatar(lower.get(), &NavbarFocusBinding::focusAvatarRequested);
        QVERIFY(chrome.focusNavbarAvatarOrBar());
        QCOMPARE(avatar.count(), 1);
        // Destroying the last holder must leave the notifier empty. A callback kept past this
        // point would refer to a deleted object.
        lower.reset();
        QVERIFY(!chrome.focusNavbar());
        QVERIFY(!chrome.focusDetailsPlayButton());
    }

    // Pages replaced together (a new home over a stack that is going away): a
    // page being removed may take the bar for a moment after the new page has,
    // and go after the page it was opened over. The new page keeps the bar.
    void barCallbacksOutliveAnyOrderOfRemoval()
    {
        ChromeFixture f;
        NavigationChrome &chrome = f.chrome;
        auto oldHome = std::make_unique<NavbarFocusBinding>(f.chrome);
        oldHome->install();
        auto library = std::make_unique<NavbarFocusBinding>(f.chrome);
        library->install();
        // The page underneath goes first, so library can no longer fall back to the binding it was
        // installed over.
        oldHome.reset();
        NavbarFocusBinding newHome(f.chrome);
        newHome.install();
        QSignalSpy homeFocus(&newHome, &NavbarFocusBinding::focusBarRequested);
        library->reinstall(); // the going page is on top for a moment
        // The holder disappears here, and the notifier has to go back to a binding that is still
        // alive. Of the three, that is newHome, although it was not the last to install.
        library.reset();
        QVERIFY(chrome.focusNavbar());
        QCOMPARE(homeFocus.count(), 1);
        QSignalSpy homeAvatar(&newHome, &NavbarFocusBinding::focusAvatarRequested);
        QVERIFY(chrome.focusNavbarAvatarOrBar());
        QCOMPARE(homeAvatar.count(), 1);
    }

    // Walks one sidebar through its whole focus cycle. The steps share state (the gate, the
    // expansion and the away flag), so moving a block changes what the later ones start from.
    void sidebarFocusGate()
    {
        ChromeFixture f(NavigationChrome::Desktop);
        const auto clock = std::make_shared<FakeClock>();
        // Set before the sidebar is built, so its gate and label delays run on the fake clock and
        // the checks one millisecond before the limit are exact.
        f.services.setClock(clock);
        LeftSidebarState sidebar(f.services, f.chrome);
        sidebar.start();
        QSignalSpy home(&sidebar, &LeftSidebarState::focusHomeRequested);
        // A page placing its first focus in the sidebar does not open it at once.
        sidebar.scopeFocusChanged(true);
        QVERIFY(!sidebar.expanded());
        QVERIFY(f.chrome.sidebarFocused());
        // The gate stays shut up to the last millisecond. When it opens with the focus still
        // inside, the sidebar expands without a new focus event.
        clock->advance(LeftSidebarState::kGateMs - 1);
        QVERIFY(!sidebar.gateOpen());
        clock->advance(1);
        QVERIFY(sidebar.gateOpen());
        QVERIFY(sidebar.expanded());
        // The labels follow the widening bar.
        QVERIFY(sidebar.labelsPending() && !sidebar.labelsShown());
        clock->advance(LeftSidebarState::kLabelsMs);
        QVERIFY(sidebar.labelsShown());
        // Leaving collapses and closes the libraries group.
        sidebar.setLibrariesOpen(true);
        sidebar.scopeFocusChanged(false);
        QVERIFY(!sidebar.expanded() && !sidebar.labelsShown() && !sidebar.librariesOpen());
        // Entering after the gate opened expands and sends focus home.
        sidebar.scopeFocusChanged(true);
        QVERIFY(sidebar.expanded());
        // The request for home is deferred by a zero delay, so it is not there until advance(0)
        // runs what is due. The 0 also shows that the expansion by the gate asked for nothing: the
        // page had already placed the focus then.
        QCOMPARE(home.count(), 0);
        clock->advance(0);
        QCOMPARE(home.count(), 1);
        // Expanding and collapsing within the label delay shows no labels.
        sidebar.collapse();
        sidebar.expand();
        // Collapsing must also cancel the label delay that expand() started, or labels would
        // appear later on a narrow bar.
        sidebar.collapse();
        QVERIFY(!sidebar.labelsPending());
        QVERIFY(!sidebar.labelsShown());
        // Coming back after an entry navigated: sent on to the content, not expanded.
        sidebar.scopeFocusChanged(false);
        sidebar.setNavigationAway(true);
        sidebar.scopeFocusChanged(true);
        QVERIFY(!sidebar.expanded());
        // The away flag is used up by the first return. If it stayed set, the sidebar would send
        // the viewer away again on the next deliberate visit.
        QVERIFY(!sidebar.navigationAway());
        // A return that put the focus elsewhere: the viewer's next key on the
        // page ends the wait, and moving into the bar then opens it (a key
        // inside the bar changes nothing).
        sidebar.scopeFocusChanged(false);
        sidebar.setNavigationAway(true);
        sidebar.keyPressedOnPage();
        QVERIFY(!sidebar.navigationAway());
        sidebar.scopeFocusChanged(true);
        QVERIFY(sidebar.expanded());
        sidebar.setNavigationAway(true);
        sidebar.keyPressedOnPage();
        QVERIFY(sidebar.navigationAway());
    }

    // The same two calls act differently per form factor: on a phone the sidebar ignores
    // focusNavbar, on TV focusAvatar goes to the profile entry, and on desktop it expands the bar
    // and goes home.
    void sidebarCallbacksPerFormFactor()
    {
        ChromeFixture f(NavigationChrome::Phone);
        {
            // Scoped, so the phone sidebar is gone before the form factor changes.
            LeftSidebarState sidebar(f.services, f.chrome);
            sidebar.focusNavbar();
            QVERIFY(!sidebar.expanded());
        }
        f.chrome.setFormFactor(NavigationChrome::Tv);
        LeftSidebarState tv(f.services, f.chrome);
        QSignalSpy profile(&tv, &LeftSidebarState::focusProfileRequested);
        tv.focusNavbar();
        QVERIFY(tv.expanded());
        tv.focusAvatar();
        // The profile request arrives during the call itself, while the home request on desktop
        // comes later and is therefore awaited.
        QCOMPARE(profile.count(), 1);
        f.chrome.setFormFactor(NavigationChrome::Desktop);
        LeftSidebarState desktop(f.services, f.chrome);
        QSignalSpy home(&desktop, &LeftSidebarState::focusHomeRequested);
        desktop.focusAvatar();
        QVERIFY(desktop.expanded());
        QTRY_COMPARE(home.count(), 1);
    }

    // Midnight and noon are the cases where a 12-hour clock goes wrong: 0:05 must read 12:05 AM
    // and not 0:05, and 12:00 must be PM. The 24-hour form pads the hour (09:05), the 12-hour form
    // does not (1:30 PM).
    void toolbarHeightsAndClock()
    {
        QCOMPARE(TopToolbarState::baseHeightFor(NavigationChrome::Tv), 95.0);
        QCOMPARE(TopToolbarState::baseHeightFor(NavigationChrome::Phone), 60.0);
        QCOMPARE(TopToolbarState::baseHeightFor(NavigationChrome::Desktop), 80.0);
        QCOMPARE(ChromeFormat::formatClockTime(QTime(9, 5), true), QStringLiteral("09:05"));
        QCOMPARE(ChromeFormat::formatClockTime(QTime(0, 5), false), QStringLiteral("12:05 AM"));
        QCOMPARE(ChromeFormat::formatClockTime(QTime(0, 5), true), QStringLiteral("00:05"));
        QCOMPARE(ChromeFormat::formatClockTime(QTime(12, 0), false), QStringLiteral("12:00 PM"));
        QCOMPARE(ChromeFormat::formatClockTime(QTime(13, 30), false), QStringLiteral("1:30 PM"));

        ChromeFixture f(NavigationChrome::Tv);
        f.playback->item = NowPlayingItem{QStringLiteral("t"), {}, QStringLiteral("Song"), QStringLiteral("Audio")};
        TopToolbarState toolbar(f.services, f.chrome);
        // An audio item adds 64 for the player row to the TV height: 95 + 64 = 159.
        QCOMPARE(toolbar.height(), 95.0 + 64.0);
        // Changed in place with no signal, so height() has to look at the playing item when it is
        // called. A movie gets no row, and the height is 95 again.
        f.playback->item->type = QStringLiteral("Movie");
        QCOMPARE(toolbar.height(), 95.0);
    }

    // The clock waits for the next minute of the wall clock, whenever it was
    // started, and a timer that fires early waits out the rest of the minute.
    void clockTicksOnTheMinute_data()
    {
        // The first wait is what is left of the minute. Started at 31.250 s, that is 60000 - 31250
        // = 28750 ms; exactly on the minute it is a full 60000 and not 0, which would fire at
        // once.
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("firstWaitMs");
        QTest::addColumn<QString>("shownAtStart");
        QTest::newRow("on the minute") << QTime(9, 5, 0, 0) << 60000 << QStringLiteral("9:05 AM");
        QTest::newRow("mid-minute") << QTime(9, 5, 31, 250) << 28750 << QStringLiteral("9:05 AM");
        QTest::newRow("just before") << QTime(23, 59, 59, 999) << 1 << QStringLiteral("11:59 PM");
    }

    void clockTicksOnTheMinute()
    {
        QFETCH(QTime, start);
        QFETCH(int, firstWaitMs);
        QFETCH(QString, shownAtStart);
        ChromeFixture f(NavigationChrome::Tv);
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 12, 27), start));
        f.services.setClock(clock);
        TopToolbarState toolbar(f.services, f.chrome);
        toolbar.start();
        QCOMPARE(toolbar.currentTime(), shownAtStart);
        FakeTimer *minute = nullptr;
        // Finds the toolbar's timer by its expected wait, which checks the first interval too. The
        // pointer is used through the rest of the test, so the toolbar must restart this same
        // timer and not make a new one.
        for (FakeTimer *t : clock->timers()) {
            if (t->isActive() && t->interval() == std::chrono::milliseconds(firstWaitMs))
                minute = t;
        }
        QVERIFY2(minute, "no timer waits for the next minute");
        QSignalSpy changed(&toolbar, &NavBarState::currentTimeChanged);

        // The wall clock moves by hand and the timer fires when the test says.
        const auto fireAt = [&](qint64 later) {
            // The time moves before the timer fires, because the handler works out the text and
            // the next wait from the current time.
            clock->setNow(clock->now().addMSecs(later));
            return minute->fire();
        };
        // Fired 2 ms early: the same text, and a wait for the 2 ms left.
        QVERIFY(fireAt(firstWaitMs - 2));
        QCOMPARE(changed.count(), 0);
        QVERIFY(minute->isActive());
        QCOMPARE(minute->interval(), std::chrono::milliseconds(2));
        // On the minute: the new text, then a whole minute's wait.
        QVERIFY(fireAt(2));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(toolbar.currentTime(), ChromeFormat::formatClockTime(clock->now().time(), false));
        QCOMPARE(minute->interval(), std::chrono::milliseconds(60000));
        // Late by 300 ms: the next wait ends on the following minute.
        QVERIFY(fireAt(60300));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(minute->interval(), std::chrono::milliseconds(59700));
    }

    // Several reasons to reload that come close together are joined into one load, and a load that
    // fails leaves the earlier list in place.
    void toolbarLibrariesReloadOnceAndKeepOnFailure()
    {
        ChromeFixture f;
        f.libraries->libraries = {library(QStringLiteral("a")), library(QStringLiteral("b"))};
        TopToolbarState toolbar(f.services, f.chrome);
        toolbar.start();
        QTRY_COMPARE(toolbar.allLibraries().size(), 2);
        QSignalSpy changed(&toolbar, &NavBarState::librariesChanged);
        // Counted from here, so the loads made by start() do not matter, only the difference.
        const int loads = f.libraries->loads;
        // The setting first: its write is awaited, which on a loaded machine
        // can outlast the 300 ms between the other two.
        f.set(UserPreferences::showGenresButton, false);
        emit f.libraries->changed();
        emit f.plugin->changed();
        QTRY_COMPARE_WITH_TIMEOUT(f.libraries->loads, loads + 1, 10000);
        // The load count alone would pass with another reload still waiting, so this rules out a
        // second one to come.
        QVERIFY(!toolbar.libraryReloadScheduled());
        QCOMPARE(changed.count(), 0); // same ids

        f.libraries->fail = true;
        toolbar.loadLibraries();
        QTRY_COMPARE(f.libraries->loads, loads + 2);
        QCOMPARE(toolbar.allLibraries().size(), 2);
        f.libraries->fail = false;
        f.libraries->libraries = {library(QStringLiteral("a"))};
        toolbar.loadLibraries();
        // One signal in total: the failed load in between announced nothing, and going from ids a
        // and b to a alone is a real change.
        QTRY_COMPARE(changed.count(), 1);
    }

    // Answers may arrive in another order than the loads were started. The fake holds them, and
    // release(n) lets the one with that index go, counted from 0.
    void toolbarLibraryLoadsLeaveOnlyTheNewestAnswer()
    {
        ChromeFixture f;
        f.libraries->hold = true;
        f.libraries->libraries = {library(QStringLiteral("old"))};
        auto toolbar = std::make_unique<TopToolbarState>(f.services, f.chrome);
        toolbar->start(); // first load, held
        f.libraries->libraries = {library(QStringLiteral("new")), library(QStringLiteral("more"))};
        toolbar->loadLibraries();

        // The second load answers first, then the first one. Its late answer must be thrown away,
        // or the list would fall back to the single library "old".
        f.libraries->release(1);
        QTRY_COMPARE(toolbar->allLibraries().size(), 2);
        f.libraries->release(0);
        // Waits until the late answer has been delivered. Checked any earlier, the list would be
        // right without proving anything.
        QTRY_COMPARE(f.libraries->answered, 2);
        QCOMPARE(toolbar->allLibraries().value(0).id, QStringLiteral("new"));
        QCOMPARE(toolbar->libraries()->rowCount(), 2);

        // Destroyed while its load waits: no crash, no write.
        toolbar->loadLibraries();
        toolbar.reset();
        f.libraries->release(2);
        QTRY_COMPARE(f.libraries->answered, 3);
    }

    // A bar made after another loaded the libraries starts with them, so it
    // builds its entries once; a change of the user views forgets them, and a
    // load that started before the change is not kept.
    void laterBarsStartWithTheLoadedLibraries()
    {
        ChromeFixture f;
        f.libraries->libraries = {library(QStringLiteral("m"))};
        // Tells whether a new bar has the libraries entry straight after start(). The load is held
        // meanwhile, so an entry can only come from what an earlier bar left behind. It returns a
        // bool because QVERIFY needs a function returning void.
        const auto librariesShownAtStart = [&f] {
            TopToolbarState toolbar(f.services, f.chrome);
            f.libraries->hold = true;
            toolbar.start();
            const bool shown = toolbar.entries()->indexOf(QStringLiteral("libraries")) >= 0;
            f.libraries->hold = false;
            // Lets the newest held load go, so no load is left waiting for the next use of the
            // lambda.
            f.libraries->release(f.libraries->held.size() - 1);
            return shown;
        };
        QVERIFY(!librariesShownAtStart()); // nothing loaded yet
        {
            // This bar loads normally and stays until its entry appears, which is the point where
            // the result is kept for later bars.
            TopToolbarState first(f.services, f.chrome);
            first.start();
            QTRY_VERIFY(first.entries()->indexOf(QStringLiteral("libraries")) >= 0);
        }
        QVERIFY(librariesShownAtStart());

        // A load under way while the views change is not kept.
        f.libraries->hold = true;
        TopToolbarState loading(f.services, f.chrome);
        loading.loadLibraries();
        emit f.libraries->changed();
        f.libraries->hold = false;
        f.libraries->release(f.libraries->held.size() - 1);
        // The bar that asked still gets its library, although the result is too old to be handed
        // to the next bar.
        QTRY_COMPARE(loading.allLibraries().size(), 1);
        QVERIFY(!librariesShownAtStart());
    }

    // The entries depend on the form factor, preferences, the kids mode and the contents of the
    // services. The test changes one of these at a time and expects the same toolbar to follow.
    void entriesFollowPreferencesAndSlots()
    {
        ChromeFixture f(NavigationChrome::Tv);
        f.libraries->libraries = {library(QStringLiteral("m")), library(QStringLiteral("live"), QStringLiteral("livetv"))};
        f.set(UserPreferences::showDownloadsButton, true);
        f.set(UserPreferences::showServerMessagesButton, true);
        f.saved->isSaved = true;
        TopToolbarState toolbar(f.services, f.chrome);
        QAbstractItemModelTester entriesTester(toolbar.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester librariesTester(toolbar.libraries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        toolbar.start();
        QTRY_COMPARE(toolbar.allLibraries().size(), 2);
        // TV: never downloads; messages hidden without messages.
        QCOMPARE(visibleKeys(*toolbar.entries()),
                 QStringList({"home", "search", "shuffle", "genres", "favorites", "libraries", "settings"}));
        // With no Live TV button the livetv view is listed among the libraries. Once the button is
        // shown the view moves there and the count drops from 2 to 1, so it is not offered twice.
        QCOMPARE(toolbar.libraries()->count(), 2);

        f.set(UserPreferences::showLiveTvButton, true);
        QVERIFY(visibleKeys(*toolbar.entries()).contains(QLatin1String("liveTv")));
        QCOMPARE(toolbar.libraries()->count(), 1);

        f.messages->list = {{QStringLiteral("1"), QStringLiteral("Hi")}, {QStringLiteral("2"), QStringLiteral("Yo")}};
        emit f.messages->changed();
        // Taken after the messages changed. The index from indexOf counts hidden entries too, so
        // it fits this list but not the one from visibleKeys.
        const auto &entries = toolbar.entries()->entries();
        const int messages = toolbar.entries()->indexOf(QStringLiteral("messages"));
        QVERIFY(messages >= 0);
        QCOMPARE(entries.at(messages).badge, 2);

        f.set(UserPreferences::kidsModeEnabled, true);
        const QStringList kids = visibleKeys(*toolbar.entries());
        // Kids mode wins over showLiveTvButton, which is still on at this point.
        QVERIFY(!kids.contains(QLatin1String("liveTv")) && !kids.contains(QLatin1String("libraries")));

        QCOMPARE(ChromeFormat::badgeText(0), QString());
        QCOMPARE(ChromeFormat::badgeText(9), QStringLiteral("9"));
        // The badge has room for one digit, so 9 is the last number written out.
        QCOMPARE(ChromeFormat::badgeText(10), QStringLiteral("9+"));
        QCOMPARE(ChromeFormat::badgeText(250), QStringLiteral("9+"));
    }

    // The width needed is the home button plus, for each other button, 40 and one gap. With the
    // label and six buttons that is 110 + 5 x 40 = 310 before gaps. Narrowing the gaps is tried
    // before the label is given up.
    void pillFitsItsButtons_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("homeLabel");
        // Buttons 40 wide, home 110 with its label, gaps 8 down to 2.
        QTest::newRow("everything fits") << 500.0 << 6 << 8.0 << true;
        // 330 - 310 leaves 20 for five gaps, so 4 each.
        QTest::newRow("narrower gaps keep the label") << 330.0 << 6 << 4.0 << true;
        // Even gaps of 2 would need 320 with the label. Without it the buttons take 240, and full
        // gaps of 8 make 280, which fits.
        QTest::newRow("home drops its label") << 300.0 << 6 << 8.0 << false;
        // 255 - 240 leaves 15 for five gaps, so 3 each.
        QTest::newRow("label off and gaps narrowed") << 255.0 << 6 << 3.0 << false;
        // Nine bare buttons take 360 and cannot fit, so the gap stops at its minimum of 2 instead
        // of shrinking to nothing or below.
        QTest::newRow("too many: the rest scrolls") << 300.0 << 9 << 2.0 << false;
        // With a single button there is no gap to narrow, and it keeps its label even in a width
        // of 10.
        QTest::newRow("one button") << 10.0 << 1 << 8.0 << true;
    }
    void pillFitsItsButtons()
    {
        QFETCH(double, available);
        QFETCH(int, count);
        QFETCH(double, gap);
        QFETCH(bool, homeLabel);
        const QVariantMap layout = ChromeFormat::pillLayout(available, count, 40, 110, 8, 2);
        QCOMPARE(layout.value(QStringLiteral("gap")).toDouble(), gap);
        QCOMPARE(layout.value(QStringLiteral("firstExpanded")).toBool(), homeLabel);
        // Checks the result against the sum itself. Rows at the minimum gap are left out since
        // their content is meant to overflow and scroll, and so is the single button.
        if (count > 1 && gap > 2) {
            const double width = (homeLabel ? 110 : 40) + (count - 1) * (40 + gap);
            QVERIFY2(width <= available, qPrintable(QString::number(width)));
        }
    }

    // The Back hook exists only while three things hold: the form factor is TV, the page is
    // scrolled past 20, and its route is current. The test drops one condition at a time and runs
    // the chain to see who answers.
    void quickReturnHookOnlyOnTvWhileAway()
    {
        ChromeFixture f(NavigationChrome::Desktop);
        BackChain chain;
        {
            QuickReturnState desktop(f.chrome, chain);
            desktop.setOffset(500);
            // Scrolling away is tracked on desktop as well; it is just the hook that is missing.
            QVERIFY(desktop.scrolledAway());
            QVERIFY(!desktop.hookRegistered());
        }

        f.chrome.setFormFactor(NavigationChrome::Tv);
        QuickReturnState tv(f.chrome, chain);
        QSignalSpy returned(&tv, &QuickReturnState::returnRequested);
        tv.setOffset(20);
        QVERIFY(!tv.scrolledAway());
        // The limit is exclusive: 20 is still at the top, 20.5 is away.
        tv.setOffset(20.5);
        QVERIFY(tv.hookRegistered());
        tv.setRouteCurrent(false);
        QVERIFY(!tv.hookRegistered());
        tv.setRouteCurrent(true);
        BackRequest request;
        QCOMPARE(chain.run(BackChain::Stage::Inline, request), BackAnswer::Handled);
        QCOMPARE(returned.count(), 1);
        // A dialog open over the page takes the press.
        const int dialog = chain.add(BackChain::Stage::Popup, [](const BackRequest &) { return BackAnswer::Handled; });
        // Pass and not Handled: running the Inline stage does not call the dialog's own hook, but
        // its presence in the Popup stage makes the quick return stand back.
        QCOMPARE(chain.run(BackChain::Stage::Inline, request), BackAnswer::Pass);
        QCOMPARE(returned.count(), 1);
        chain.remove(dialog);
        tv.setOffset(0);
        QVERIFY(!tv.hookRegistered());
        QCOMPARE(chain.run(BackChain::Stage::Inline, request), BackAnswer::Pass);
        // A part of the page that took the focus (and its Back) before the
        // page scrolled away answers first: the wrapper's hook came earlier.
        int inner = 0;
        const int body = chain.add(BackChain::Stage::Inline, [&inner](const BackRequest &) {
            ++inner;
            return BackAnswer::Handled;
        });
        // The hook is registered again here, after body was added, and body must still be asked
        // first.
        tv.setOffset(500);
        QCOMPARE(chain.run(BackChain::Stage::Inline, request), BackAnswer::Handled);
        QCOMPARE(inner, 1);
        QCOMPARE(returned.count(), 1);
        chain.remove(body);
        QCOMPARE(chain.run(BackChain::Stage::Inline, request), BackAnswer::Handled);
        // With body gone the next press reaches the quick return, so its hook had been in place
        // behind body.
        QCOMPARE(returned.count(), 2);
    }
};

TARVO_TEST_MAIN(TestChromeBars)
#include "test_chrome_bars.moc"
