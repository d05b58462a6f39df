/*
 * Runs PlayerLaunch against a real AppRouter and a hand-written playback target, to check how the
 * player page, the start coroutine and the target's state depend on each other. LaunchFixture
 * bundles one of each, and its gate holds a start suspended so that a test can close the page or
 * fail the start in between. Most tests launch, wait until the start is counted, act on the
 * router, open the gate and then wait for the outcome. The fake's preparing flag links the two
 * sides: the launch sets it and a start clears it once playback counts as running.
 */
#include "playback/services/detail_play_launcher.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/router_player_pages.h"

#include <QSignalSpy>
#include "test_registry.h"

#include <qcorosignal.h>

using namespace tarvo;

namespace launch_test {

// Stands in for the player. After a start answers true, preparing is what separates real playback
// from a start that merely claimed success, so each start in these tests must clear it to count as
// playing.
class FakeManager : public PlaybackLaunchTarget {
public:
    bool preparing = false;
    bool externalPending = false;
    // Cancel and stop both clear preparing, so the flag alone cannot tell which one ran; the
    // counters can.
    int stops = 0;
    int cancels = 0;
    int begins = 0;

    void beginPlaybackPreparation() override { ++begins; preparing = true; }
    void cancelPlaybackPreparation() override { ++cancels; preparing = false; }
    bool isPreparing() const override { return preparing; }
    bool isExternalPlaybackPending() const override { return externalPending; }
    void stop(bool userInitiated) override
    {
        // On failure QVERIFY returns from this method only, so the stop is then neither counted
        // nor applied to the flag.
        QVERIFY(userInitiated);
        ++stops;
        preparing = false;
    }
};

// Lets a test decide when a start answers.
class Gate : public QObject {
    Q_OBJECT
public:
    // The signal is not remembered. Opened before a start awaits it, the answer is lost and the
    // start stays suspended, which is why tests wait for the starts counter first.
    void open(bool answer) { emit opened(answer); }
signals:
    void opened(bool answer);
};

// A start's step that gives up once its launch is no longer wanted.
void throwUnlessWanted(const FlowTicket &wanted)
{
    // The exception unwinds the start from wherever it stands. The tests expect the launch to turn
    // it into an ordinary result, with no error reaching the caller.
    if (!wanted)
        throw PlayStartCancelled();
}

// An exception sets done but leaves result false, so error must be read as well to tell a quiet
// refusal from a failure.
struct Outcome {
    bool done = false;
    bool result = false;
    QString error;
};

// The callbacks keep a reference to out, so it must outlive the task; tests wait for done before
// their Outcome leaves scope. A launch that finishes without suspending has already filled out
// when this returns.
void watch(QCoro::Task<bool> task, Outcome &out)
{
    task.then([&out](bool r) { out.done = true; out.result = r; },
              [&out](const std::exception &e) { out.done = true; out.error = QString::fromLatin1(e.what()); });
}

// Member order matters: the launcher's initialiser uses the router and the manager, so both come
// before it, and destruction in reverse order removes the launcher first.
struct LaunchFixture {
    AppRouter router;
    FakeManager manager;
    // The manager is a plain member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the default one would delete memory it does not own.
    PlayerLaunch launcher{std::make_shared<RouterPlayerPages>(router, nullptr),
                          std::shared_ptr<PlaybackLaunchTarget>(&manager, [](PlaybackLaunchTarget *) {})};
    RoutePage *detail = nullptr;
    Gate gate;
    int starts = 0;

    LaunchFixture()
    {
        router.setEnvironment(NavigationEnvironment{});
        router.go("/item/1");
        // This page is the context of the launches and sits at depth 1, so an open player makes
        // depth 2. Tests compare the current page with it to see that the player has gone.
        detail = router.currentPage();
    }

    // A start that waits for the gate, then plays (the manager leaves preparing).
    PlayerLaunch::Start gatedStart(bool leavePreparing = true)
    {
        // Lambda captures live in the closure and not in the coroutine frame, so the Start object
        // has to exist until the coroutine has ended, and the fixture likewise.
        return [this, leavePreparing](FlowTicket wanted) -> QCoro::Task<bool> {
            // Nothing suspends between this count and the await, so a test that sees the new count
            // knows the gate is being listened to.
            ++starts;
            const bool answer = co_await qCoro(&gate, &Gate::opened);
            // Checked after the wait because the ticket can lapse while the start is suspended. It
            // comes before the flag is touched, so an unwanted start cannot look like playback.
            throwUnlessWanted(wanted);
            // With leavePreparing false the start answers true while the manager is still
            // preparing, the case successWithoutStartingIsAFailure needs.
            if (answer && leavePreparing)
                manager.preparing = false;
            co_return answer;
        };
    }
};

} // namespace launch_test

using namespace launch_test;

class TestPlaybackLaunch : public QObject {
    Q_OBJECT

    std::unique_ptr<LaunchFixture> m_fixture;

    const PlayerLaunch &launcher() const { return m_fixture->launcher; }

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so counters
    // begin at zero everywhere.
    void init() { m_fixture = std::make_unique<LaunchFixture>(); }

    // Every launch, whatever its outcome, leaves no current launch behind.
    void cleanup()
    {
        // Polls because a launch may finish on a later turn of the event loop, and does so before
        // the reset, since launcher() reads through the fixture.
        QTRY_VERIFY(!launcher().hasLaunch());
        m_fixture.reset();
    }

    // A launch has two waits: for the start's answer, then for the page to close. The caller gets
    // true only after the second, and closing a player that has started is not a cancel.
    void successKeepsThePlayerUntilItCloses()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), out);
        QCOMPARE(f.router.path(), QStringLiteral("/player/video")); // the page opens at once
        QVERIFY(f.manager.preparing);
        QTRY_COMPARE(f.starts, 1);
        f.gate.open(true);
        QTRY_VERIFY(launcher().launchStarted());
        QVERIFY(!out.done); // waits for the player to close
        f.router.pop();
        QTRY_VERIFY(out.done);
        QVERIFY(out.result);
        QCOMPARE(f.manager.cancels, 0);
    }

    // The second launch is refused without suspending, so its outcome is there before the event
    // loop runs. Depth 2 and one start show that it opened no page and ran nothing.
    void secondPressIsIgnored()
    {
        LaunchFixture &f = *m_fixture;
        Outcome first, second;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), first);
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), second);
        QVERIFY(second.done);
        QVERIFY(!second.result);
        QCOMPARE(f.router.depth(), 2);
        QTRY_COMPARE(f.starts, 1);
        f.gate.open(true);
        f.router.pop();
        QTRY_VERIFY(first.done);
        QCOMPARE(f.starts, 1);
    }

    void closingThePlayerWhileResolvingCancels()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), out);
        QTRY_COMPARE(f.starts, 1);
        f.router.pop(); // the user leaves before the stream resolved
        // Checked without polling: the cancel and the end of the launch happen inside pop itself,
        // while the start is still suspended at the gate.
        QCOMPARE(f.manager.cancels, 1);
        QVERIFY(!launcher().hasLaunch());
        f.gate.open(true); // the start's next guarded step gives up
        QTRY_VERIFY(out.done);
        QVERIFY(!out.result);
        QVERIFY(out.error.isEmpty()); // a cancelled start ends quietly
        QCOMPARE(f.router.currentPage(), f.detail);
        QCOMPARE(f.manager.stops, 0);
    }

    void supersededStartEndsQuietly()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        PlayerLaunch::Start start = [&](FlowTicket wanted) -> QCoro::Task<bool> {
            ++f.starts;
            co_await qCoro(&f.gate, &Gate::opened);
            throwUnlessWanted(wanted);
            co_return true;
        };
        watch(f.launcher.launch(f.detail, StartPage::video, start), out);
        QTRY_COMPARE(f.starts, 1);
        f.router.pop();
        f.gate.open(true);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.result);
        QVERIFY(out.error.isEmpty());
        // A lower bound, so repeated cancels pass here; the previous test pins the count to
        // exactly 1 right after the pop.
        QVERIFY(f.manager.cancels >= 1);
    }

    // A false answer is an ordinary result, not an exception. The guard is installed before the
    // answer arrives, so the return to the detail page shows that the launch can close a player
    // which handles back itself.
    void failedStartClosesThePlayer()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), out);
        QTRY_COMPARE(f.starts, 1);
        // The player reads back presses itself; the launch still closes it.
        f.router.currentPage()->setPopGuard([] { return false; });
        f.gate.open(false);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.result);
        QCOMPARE(f.router.currentPage(), f.detail);
        // After a false answer the start leaves the flag alone, and stops stays 0, so only a
        // cancel can have cleared it.
        QVERIFY(!f.manager.preparing);
        QCOMPARE(f.manager.stops, 0);
    }

    void successWithoutStartingIsAFailure()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        // Has to be registered before the launch can log it. Qt Test also fails the function if
        // the expected message does not arrive.
        QTest::ignoreMessage(QtWarningMsg,
                             "Bringup: start reported success without starting playback, closing the player");
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart(false)), out);
        QTRY_COMPARE(f.starts, 1);
        f.gate.open(true);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.result);
        QCOMPARE(f.manager.stops, 1);
        QCOMPARE(f.router.currentPage(), f.detail);
    }

    // Playback that got going after its player page was closed is stopped.
    void startThatOutlivesItsPageIsStopped()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        // This start ignores its ticket, so the pop does not hold it back: it runs to the end and
        // reports playback with no page left. The launch must then stop it and answer false.
        PlayerLaunch::Start start = [&](FlowTicket) -> QCoro::Task<bool> {
            ++f.starts;
            co_await qCoro(&f.gate, &Gate::opened);
            f.manager.preparing = false;
            co_return true;
        };
        watch(f.launcher.launch(f.detail, StartPage::video, start), out);
        QTRY_COMPARE(f.starts, 1);
        f.router.pop();
        f.gate.open(true);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.result);
        QCOMPARE(f.manager.stops, 1);
    }

    // Playback under way when the user left the player, the start answering
    // only afterwards (its last steps still running, or given up as no longer
    // wanted): the launch played, so the page catches up; nothing is stopped
    // twice. A page closed while still preparing stays a cancel.
    void closingWhilePlayingBeforeTheAnswer_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("checksWanted");
        // The flag is already clear when the page closes, so the launch counts as played: true,
        // with no stop.
        QTest::newRow("answers after the close") << true << false;
        // The start throws after the close, yet the result is still true, because what counts is
        // that playback ran before the user left.
        QTest::newRow("gives up after the close") << true << true;
        // Here the flag clears only after the close, as in startThatOutlivesItsPageIsStopped:
        // false, with one stop.
        QTest::newRow("still preparing at the close") << false << false;
    }
    void closingWhilePlayingBeforeTheAnswer()
    {
        QFETCH(bool, playing);
        QFETCH(bool, checksWanted);
        LaunchFixture &f = *m_fixture;
        Outcome out;
        PlayerLaunch::Start start = [&](FlowTicket wanted) -> QCoro::Task<bool> {
            ++f.starts;
            if (playing)
                f.manager.preparing = false; // the first frames are out
            co_await qCoro(&f.gate, &Gate::opened);
            if (checksWanted)
                throwUnlessWanted(wanted);
            f.manager.preparing = false;
            co_return true;
        };
        watch(f.launcher.launch(f.detail, StartPage::video, start), out);
        QTRY_COMPARE(f.starts, 1);
        f.router.pop(); // the user leaves the player
        f.gate.open(true);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error.isEmpty());
        QCOMPARE(out.result, playing);
        QCOMPARE(f.manager.stops, playing ? 0 : 1);
        QCOMPARE(f.router.currentPage(), f.detail);
    }

    void externalPlayerTakesOver()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        f.manager.externalPending = true;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), out);
        QTRY_COMPARE(f.starts, 1);
        f.gate.open(true);
        QTRY_COMPARE(f.router.path(), QStringLiteral("/player/external"));
        // Depth 2 shows that the external page took the video page's place; pushed on top of it,
        // the depth would be 3.
        QCOMPARE(f.router.depth(), 2);
        QVERIFY(!out.done); // the external page was pushed by the launch, which now waits for it
        f.router.pop();
        QTRY_VERIFY(out.done);
        QVERIFY(out.result);
    }

    void otherRoutesStartFirst()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        PlayerLaunch::Start start = [&](FlowTicket wanted) -> QCoro::Task<bool> {
            // QVERIFY expands to a plain return, which a coroutine may not contain, so it sits in
            // a lambda of its own that returns void.
            [&] { QVERIFY(wanted.valid()); }(); // no page waits for it
            ++f.starts;
            const bool answer = co_await qCoro(&f.gate, &Gate::opened);
            co_return answer;
        };
        watch(f.launcher.launch(f.detail, StartPage::audio, start), out);
        QTRY_COMPARE(f.starts, 1);
        QCOMPARE(f.router.depth(), 1); // nothing opens before the start succeeded
        f.gate.open(true);
        QTRY_COMPARE(f.router.path(), QStringLiteral("/player/audio"));
        // Unlike the video route, this one does not put the manager into preparation.
        QCOMPARE(f.manager.begins, 0);
        f.router.pop();
        QTRY_VERIFY(out.done);
        QVERIFY(out.result);

        Outcome failed;
        watch(f.launcher.launch(f.detail, StartPage::audio, start), failed);
        QTRY_COMPARE(f.starts, 2);
        // Nothing was opened before the answer, so a failed start has no page to close and the
        // depth stays at 1.
        f.gate.open(false);
        QTRY_VERIFY(failed.done);
        QVERIFY(!failed.result);
        QCOMPARE(f.router.depth(), 1);
    }

    // Each window's launcher keeps its own current launch: one in another window neither
    // refuses nor supersedes this one.
    void routersKeepTheirOwnLaunch()
    {
        LaunchFixture &f = *m_fixture;
        LaunchFixture other;
        Outcome mine, theirs;
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), mine);
        // If launches were shared, this one would be refused like a second press and other.starts
        // would stay at 0.
        watch(other.launcher.launch(other.detail, StartPage::video, other.gatedStart()),
              theirs);
        QTRY_COMPARE(f.starts, 1);
        QTRY_COMPARE(other.starts, 1);
        QVERIFY(launcher().launchWanted());
        QVERIFY(other.launcher.launchWanted());
        other.gate.open(false);
        QTRY_VERIFY(theirs.done);
        // The other launch has failed and ended by now; this one must still be wanted, or its
        // start would give up at the gate.
        QVERIFY(launcher().launchWanted());
        f.gate.open(true);
        QTRY_VERIFY(launcher().launchStarted());
        f.router.pop();
        QTRY_VERIFY(mine.done);
        QVERIFY(mine.result);
    }

    void unmountedContextDoesNothing()
    {
        LaunchFixture &f = *m_fixture;
        Outcome out;
        f.router.go("/home"); // the detail page is gone
        watch(f.launcher.launch(f.detail, StartPage::video, f.gatedStart()), out);
        // Checked without polling: the launch sees that its page has gone and returns before it
        // opens anything or runs the start.
        QVERIFY(out.done);
        QVERIFY(!out.result);
        QCOMPARE(f.starts, 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlaybackLaunch)
#include "test_playback_launch.moc"
