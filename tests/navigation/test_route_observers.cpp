/*
 * Checks what the route observers conclude from the router's go, push, pop and replace calls,
 * together with the home refresh bus, the home reloader and the deferred pop. Time moves only when
 * a test advances the FakeClock, and endFrame completes a frame, so delays can be tested to the
 * millisecond. Polling macros and sendPostedEvents let queued work run. Each observer is attached
 * before the first navigation it has to judge.
 */
#include "ui/navigation/app_router.h"
#include "ui/navigation/route_observers.h"

#include "fakes/fake_clock.h"

#include <QSignalSpy>
#include "frame_end.h"
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::endFrame;
using tarvo::test::FakeClock;

namespace {

// Plays the content of a page for FocusRouteObserver. Focus counts as held once focusCalls reaches
// succeedOnCall: with 3, two calls change nothing and the third succeeds.
class ScriptedRestorer : public FocusRestorer {
public:
    int focusCalls = 0;
    int succeedOnCall = -1; // the focus call after which a descendant holds focus
    bool mounted = true;

    bool isMounted(RoutePage *) override { return mounted; }
    // A negative succeedOnCall means that focus is never gained. Setting focusCalls at or above
    // the threshold beforehand imitates a page that already holds it.
    bool hasFocusedDescendant(RoutePage *) override { return succeedOnCall >= 0 && focusCalls >= succeedOnCall; }
    bool popup = false;
    bool popupHoldsFocus(RoutePage *) override { return popup; }
    void focusFirstContent(RoutePage *, const QList<QQuickItem *> &) override { ++focusCalls; }
};

} // namespace

class TestRouteObservers : public QObject {
    Q_OBJECT

private slots:
    void playerRouteActive()
    {
        AppRouter router;
        PlayerRouteObserver observer;
        router.addObserver(&observer);
        router.go("/home");
        QVERIFY(!observer.playerRouteActive());
        router.push("/player/video");
        QVERIFY(observer.playerRouteActive());
        router.push("/settings");
        router.pop();
        // Closing the settings page brings the video page back on top, and the answer must be true
        // again without a new push.
        QVERIFY(observer.playerRouteActive());
        router.pop();
        QVERIFY(!observer.playerRouteActive());

        router.push("/live-tv/player");
        // Replacing one player route with another must not leave the answer false, though one
        // player goes as the other comes.
        router.replace("/player/audio");
        QVERIFY(observer.playerRouteActive());
        router.replace("/settings");
        QVERIFY(!observer.playerRouteActive());

        router.push("/player/video");
        router.go("/home"); // dropped without a pop
        QVERIFY(!observer.playerRouteActive());
    }

    // The artwork counts as covered unless a games page is on top: /games/L1 and /game/L1/G1
    // uncover it, while home, an item and the running game cover it.
    void retroArtworkCover()
    {
        AppRouter router;
        RetroArtworkRouteObserver observer;
        QList<bool> reports;
        // Installed before the observer is attached, so that reports from the first navigation on
        // are collected.
        observer.setGate([&](bool covered) { reports << covered; });
        router.addObserver(&observer);
        router.go("/home");
        QVERIFY(observer.covered());
        router.push("/games/L1");
        QVERIFY(!observer.covered());
        router.push("/item/1");
        QVERIFY(observer.covered());
        router.pop();
        QVERIFY(!observer.covered());
        router.push("/game-player/L1/G1");
        QVERIFY(observer.covered());
        router.replace("/game/L1/G1");
        QVERIFY(!observer.covered());
        QCOMPARE(reports.last(), false);
        // Six navigations were made, each expecting the opposite cover state to the one before;
        // the lower bound also admits repeated reports.
        QVERIFY(reports.size() >= 6);
    }

    // A request goes out at once if somebody listens; otherwise it is kept as pending for the next
    // consumer. consumePending also clears it, so a second call answers false.
    void homeRefreshBus()
    {
        HomeRefreshBus bus;
        QSignalSpy requests(&bus, &HomeRefreshBus::counterChanged);
        bus.requestNowOrAfterNavigation();
        QCOMPARE(requests.count(), 0);
        QVERIFY(bus.pending());
        QVERIFY(bus.consumePending());
        QVERIFY(!bus.consumePending());

        auto *home = new QObject;
        bus.addListener(home);
        bus.requestNowOrAfterNavigation();
        QCOMPARE(requests.count(), 1);
        QCOMPARE(bus.counter(), 1);
        QVERIFY(!bus.pending());
        // Deleting the object is enough to unregister it. The next request then finds no listener
        // and becomes pending again.
        delete home;
        QCOMPARE(bus.listenerCount(), 0);
        bus.requestNowOrAfterNavigation();
        QVERIFY(bus.pending());

        HomeRefreshBus shared;
        {
            // The listener registers with the bus for its own lifetime, so the count falls back to
            // 0 at the end of the block.
            HomeRefreshListener listener(shared);
            QSignalSpy heard(&listener, &HomeRefreshListener::refreshRequested);
            QCOMPARE(shared.listenerCount(), 1);
            shared.requestNowOrAfterNavigation();
            QCOMPARE(heard.count(), 1);
        }
        QCOMPARE(shared.listenerCount(), 0);
    }

    // One refresh causes two reloads: one straight away and a follow-up kFollowUpMs later.
    void homeReloadFollowUp()
    {
        const auto clock = std::make_shared<FakeClock>();
        HomeReloader reloader(clock);
        int reloads = 0;
        reloader.setReload([&] { ++reloads; });
        reloader.refresh(true);
        QTRY_COMPARE(reloads, 1);
        QVERIFY(reloader.followUpScheduled());
        // A second refresh before the follow-up: one follow-up, after the last.
        clock->advance(HomeReloader::kFollowUpMs - 100);
        reloader.refresh(true);
        QTRY_COMPARE(reloads, 2);
        // One millisecond short of the delay counted from the second refresh. The first refresh's
        // follow-up would have come due 100 ms after that refresh; a count still at 2 shows that
        // it was replaced.
        clock->advance(HomeReloader::kFollowUpMs - 1);
        // Flushes queued work, so that the unchanged count proves no reload is waiting to run.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(reloads, 2);
        QVERIFY(reloader.followUpScheduled());
        clock->advance(1);
        QTRY_COMPARE(reloads, 3);
        QVERIFY(!reloader.followUpScheduled());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(reloads, 3);

        HomeReloader idle(clock);
        idle.refresh(false); // nothing registered: nothing happens
        QCoreApplication::sendPostedEvents();
        QVERIFY(!idle.followUpScheduled());
    }

    void deferredPop()
    {
        AppRouter router;
        router.go("/home");
        router.push("/item/1");
        bool wanted = true;
        scheduleRoutePop(router, [&] { return wanted; });
        // The pop is queued, not immediate: the page is still there right after the call and goes
        // once the event loop runs.
        QCOMPARE(router.depth(), 2);
        QTRY_COMPARE(router.depth(), 1);

        router.push("/item/1");
        scheduleRoutePop(router, [&] { return wanted; });
        router.replace("/item/2"); // a navigation in the same frame wins
        endFrame(router);
        QCOMPARE(router.path(), QStringLiteral("/item/2"));

        // The condition answers false, so the page stays: depth 2 is /home with /item/2 on it.
        scheduleRoutePop(router, [&] { return false; });
        endFrame(router);
        QCOMPARE(router.depth(), 2);
    }

    void focusRestorationRetries()
    {
        const auto clock = std::make_shared<FakeClock>();
        AppRouter router(RouteTable::standard(), clock);
        // The observer shares the router's frame source and clock, so endFrame and advance drive
        // both together.
        FocusRouteObserver observer(router.frames(), clock);
        auto restorer = std::make_unique<ScriptedRestorer>();
        // Ownership moves to the observer two lines down; this raw pointer only lets the test go
        // on adjusting the script.
        ScriptedRestorer *script = restorer.get();
        observer.setRestorer(std::move(restorer));
        router.addObserver(&observer);

        // Desktop: nothing.
        observer.setIsTv([] { return false; });
        router.go("/home");
        endFrame(router);
        QCOMPARE(observer.attemptsMade(), 0);

        // A page without focusable content: eight attempts, then it stops.
        observer.setIsTv([] { return true; });
        router.push("/item/1");
        endFrame(router); // the first attempt follows the frame
        QCOMPARE(observer.attemptsMade(), 1);
        QVERIFY(observer.retrying());
        clock->advance(FocusRouteObserver::kRetryMs - 1);
        QCOMPARE(observer.attemptsMade(), 1);
        clock->advance(1);
        QCOMPARE(observer.attemptsMade(), 2);
        // This is more time than the remaining attempts need, so a retry without a cap would push
        // the count above the maximum.
        clock->advance(FocusRouteObserver::kRetryMs * FocusRouteObserver::kMaxAttempts);
        QCOMPARE(observer.attemptsMade(), FocusRouteObserver::kMaxAttempts);
        QVERIFY(!observer.retrying());

        // A page that builds its controls late gets the focus on a retry.
        script->focusCalls = 0;
        // The navigation that follows restarts the attempt count. Two attempts find no focus, the
        // third succeeds, and the rest of the time brings no more.
        script->succeedOnCall = 3;
        router.pop();
        endFrame(router);
        clock->advance(FocusRouteObserver::kRetryMs * FocusRouteObserver::kMaxAttempts);
        QCOMPARE(script->focusCalls, 3);
        QVERIFY(!observer.retrying());
        QCOMPARE(observer.attemptsMade(), 3);

        // A page whose control still holds the focus is left alone.
        script->focusCalls = 5;
        router.push("/item/2");
        // Five calls are past the threshold of 3, so focus is already held: the one attempt looks,
        // leaves it alone and makes no sixth call.
        QTRY_COMPARE(observer.attemptsMade(), 1);
        QCOMPARE(script->focusCalls, 5);
        // A dialog opened over a page that has not taken the focus yet keeps
        // it: no attempt moves it to the page.
        script->focusCalls = 0;
        script->succeedOnCall = -1;
        script->popup = true;
        router.push("/item/3");
        // An open popup ends the attempts as well: one is counted, no retry is scheduled and the
        // page is never asked to take focus.
        QTRY_COMPARE(observer.attemptsMade(), 1);
        QVERIFY(!observer.retrying());
        QCOMPARE(script->focusCalls, 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRouteObservers)
#include "test_route_observers.moc"
