/*
 * Moves a ScreensaverController through fake time and checks when it shows, what holds it off,
 * which key events it consumes and what it tells the wake lock. Each test builds its own
 * ScreensaverRig, writes any starting preferences, then calls rig.make() and works on the
 * controller it returns. Idle minutes pass through rig.clock->advance(), so the tests can stop one
 * millisecond before a deadline. Results are read from the controller's getters and from
 * rig.wakeLock->calls, whose last entry is the state most recently sent.
 */
#include "screensaver_rig.h"

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::awaitTask;
using tarvo::test::ScreensaverRig;
using D = tarvo::PreferenceDeclarations;
using Phase = ScreensaverController::KeyPhase;

namespace {
// In milliseconds, the unit the fake clock is advanced by: 5 * kMinute - 1 is 299999, the last
// moment before the default timeout.
constexpr qint64 kMinute = 60 * 1000;
}

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two names must stay in step.
class ScreensaverControllerTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsShowAfterFiveIdleMinutes()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        QSignalSpy shown(&c, &ScreensaverController::visibleChanged);
        QVERIFY(c.counting());
        rig.clock->advance(5 * kMinute - 1);
        QVERIFY(!c.isVisible());
        // A key-down restarts the count; its key-up and repeats do not.
        QVERIFY(!c.handleKeyEvent(Qt::Key_Down, Phase::Down));
        // The key-down came at 299999 ms. Four minutes later the repeat and key-up arrive, and
        // 59999 ms after that the count stands at 299999 again, so one more millisecond shows the
        // screensaver. Had the repeat or key-up restarted the count, it would stand at only 60000
        // there.
        rig.clock->advance(4 * kMinute);
        QVERIFY(!c.handleKeyEvent(Qt::Key_Down, Phase::Repeat));
        QVERIFY(!c.handleKeyEvent(Qt::Key_Down, Phase::Up));
        rig.clock->advance(kMinute - 1);
        QVERIFY(!c.isVisible());
        rig.clock->advance(1);
        QVERIFY(c.isVisible());
        // One signal for the whole run: the key events while hidden must not announce a change of
        // visibility.
        QCOMPARE(shown.count(), 1);
        QVERIFY(!c.counting()); // no timer while it shows
    }

    void timeoutValues_data()
    {
        // The expected minutes are spelled out beside the enum value, so the test does not depend
        // on how the enum is numbered.
        QTest::addColumn<pref::ScreensaverTimeout>("timeout");
        QTest::addColumn<int>("minutes");
        QTest::newRow("m1") << pref::ScreensaverTimeout::m1 << 1;
        QTest::newRow("m2") << pref::ScreensaverTimeout::m2 << 2;
        QTest::newRow("m3") << pref::ScreensaverTimeout::m3 << 3;
        QTest::newRow("m5") << pref::ScreensaverTimeout::m5 << 5;
        QTest::newRow("m10") << pref::ScreensaverTimeout::m10 << 10;
        QTest::newRow("m15") << pref::ScreensaverTimeout::m15 << 15;
        QTest::newRow("m30") << pref::ScreensaverTimeout::m30 << 30;
    }
    void timeoutValues()
    {
        QFETCH(pref::ScreensaverTimeout, timeout);
        QFETCH(int, minutes);
        ScreensaverRig rig;
        // Stored before make(), so this covers the timeout read at start; preferenceChanges()
        // covers a change while counting.
        awaitTask(rig.preferences->set(D::screensaverTimeout, timeout));
        ScreensaverController &c = rig.make();
        rig.clock->advance(minutes * kMinute - 1);
        QVERIFY(!c.isVisible());
        rig.clock->advance(1);
        QVERIFY(c.isVisible());
    }

    void preferenceChanges()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        rig.clock->advance(4 * kMinute);
        // An unrelated preference leaves the count alone.
        awaitTask(rig.preferences->set(D::use24HourClock, true));
        // 4 + 1 minutes reach the default five only if the unrelated change did not restart the
        // count.
        rig.clock->advance(kMinute);
        QVERIFY(c.isVisible());
        // Dismissing also starts a new count, which the next step needs in order to be four
        // minutes in when the timeout changes.
        QVERIFY(c.dismissIfVisible());

        // A new timeout restarts the count with its length.
        rig.clock->advance(4 * kMinute);
        awaitTask(rig.preferences->set(D::screensaverTimeout, pref::ScreensaverTimeout::m2));
        // Four idle minutes had already passed, more than the new two. The screensaver must still
        // wait two minutes from the change and not show at once for time already spent.
        rig.clock->advance(2 * kMinute - 1);
        QVERIFY(!c.isVisible());
        rig.clock->advance(1);
        QVERIFY(c.isVisible());

        // Disabling while it shows hides it at once and lets the display sleep.
        QCOMPARE(rig.wakeLock->calls.last(), true);
        awaitTask(rig.preferences->set(D::screensaverEnabled, false));
        QVERIFY(!c.isVisible());
        QVERIFY(!c.counting());
        QCOMPARE(rig.wakeLock->calls.last(), false);
        // An hour exceeds the longest timeout of 30 minutes, so a timer left running would show up
        // here.
        rig.clock->advance(60 * kMinute);
        QVERIFY(!c.isVisible());
    }

    void otherLayoutsNeverShow_data()
    {
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::newRow("desktop") << InterfaceLayout::desktop;
        QTest::newRow("phone") << InterfaceLayout::phone;
    }
    void otherLayoutsNeverShow()
    {
        QFETCH(InterfaceLayout, layout);
        ScreensaverRig rig(layout);
        ScreensaverController &c = rig.make();
        QVERIFY(!c.counting());
        rig.clock->advance(60 * kMinute);
        QVERIFY(!c.isVisible());
        // On TV this restarts the count; in the other layouts it must not start one.
        c.notifyInteraction();
        QVERIFY(!c.counting());
        QVERIFY(!c.handleKeyEvent(Qt::Key_Return, Phase::Down));
        // The playback core's flag is not followed off TV (music holds nothing).
        c.setPlaying(true);
        QVERIFY(!c.wakeLockApplied());
    }

    // Each flag alone holds the screensaver off; the end of the last one
    // starts a full new count.
    void flags_data()
    {
        // The number selects the setter in the switch of flags(); 3 takes the default branch. A
        // new row needs a case of its own there.
        QTest::addColumn<int>("flag");
        QTest::newRow("player screen") << 0;
        QTest::newRow("playing") << 1;
        QTest::newRow("media-bar trailer") << 2;
        QTest::newRow("window hidden") << 3;
    }
    void flags()
    {
        QFETCH(int, flag);
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        const auto set = [&](bool on) {
            switch (flag) {
            case 0: c.setPlaybackActive(on); break;
            case 1: c.setPlaying(on); break;
            case 2: c.setMediaBarTrailerActive(on); break;
            default: c.setActivityPaused(on); break;
            }
        };
        // Let it show first, so that raising the flag has to hide a visible screensaver as well as
        // stop a new count.
        rig.clock->advance(5 * kMinute);
        QVERIFY(c.isVisible());
        set(true);
        QVERIFY(!c.isVisible());
        QVERIFY(!c.counting());
        QVERIFY(!c.armed());
        rig.clock->advance(60 * kMinute);
        QVERIFY(!c.isVisible());
        // Media holds the display; a hidden window releases it.
        QCOMPARE(c.wakeLockApplied(), flag != 3);
        set(false);
        QVERIFY(c.counting());
        // The hour spent under the flag earns nothing: a full five minutes must pass from the
        // moment the flag is cleared.
        rig.clock->advance(5 * kMinute - 1);
        QVERIFY(!c.isVisible());
        rig.clock->advance(1);
        QVERIFY(c.isVisible());
    }

    void playbackHoldsAreCounted()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        // Two holds need two releases: after the first release one hold remains and counting stays
        // off, and the second brings it to none and starts the count. A plain on/off flag would
        // fail at the first release.
        c.setPlaybackActive(true);
        c.setPlaybackActive(true);
        c.setPlaybackActive(false);
        QVERIFY(!c.counting());
        c.setPlaybackActive(false);
        QVERIFY(c.counting());
    }

    void wakeKeyIsConsumedWithItsKeyUp()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        // Held before the screensaver came up: its key-up is not consumed.
        QVERIFY(!c.handleKeyEvent(Qt::Key_Left, Phase::Down));
        // The key-down restarted the count at time zero, so exactly five minutes later the
        // screensaver shows with the key still held.
        rig.clock->advance(5 * kMinute);
        QVERIFY(c.isVisible());
        // This key-up belongs to a press the page already received. It is passed on, and it does
        // not dismiss the screensaver either.
        QVERIFY(!c.handleKeyEvent(Qt::Key_Left, Phase::Up));
        QVERIFY(c.isVisible());

        // True means consumed: the press that wakes the screen must not also activate something on
        // the page behind it.
        QVERIFY(c.handleKeyEvent(Qt::Key_Return, Phase::Down));
        QVERIFY(!c.isVisible());
        QVERIFY(c.counting());
        // Repeats of the held key after the screensaver went reach the page.
        QVERIFY(!c.handleKeyEvent(Qt::Key_Return, Phase::Repeat));
        // The key-up that belongs to the waking press is consumed once. The second key-up returns
        // false, which shows that the remembered key is forgotten after its first use.
        QVERIFY(c.handleKeyEvent(Qt::Key_Return, Phase::Up));
        QVERIFY(!c.handleKeyEvent(Qt::Key_Return, Phase::Up));

        // A repeat while it shows dismisses it too.
        rig.clock->advance(5 * kMinute);
        // No key-down for this key was sent beforehand, so the repeat alone has to be enough to
        // dismiss.
        QVERIFY(c.handleKeyEvent(Qt::Key_Right, Phase::Repeat));
        QVERIFY(!c.isVisible());
    }

    void dismissIfVisible()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        rig.clock->advance(4 * kMinute);
        // While hidden the call returns false and must not count as activity, otherwise the single
        // minute below would not complete the five.
        QVERIFY(!c.dismissIfVisible());
        rig.clock->advance(kMinute); // the count was left untouched
        QVERIFY(c.isVisible());
        QVERIFY(c.dismissIfVisible());
        QVERIFY(!c.isVisible());
        QVERIFY(c.counting());
        // Pointer presses restart the count while hidden.
        rig.clock->advance(4 * kMinute);
        c.notifyInteraction();
        // Eight minutes have passed since the dismissal but only four since the interaction, so it
        // stays hidden.
        rig.clock->advance(4 * kMinute);
        QVERIFY(!c.isVisible());
    }

    // The wake-lock rule: what each layout holds with the flags.
    void wakeLockRule_data()
    {
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("trailer");
        QTest::addColumn<bool>("paused");
        // The expected result. The rows fit one rule: the lock is held when the window is not
        // paused and there is playback, a trailer, or a TV layout with the screensaver enabled. A
        // paused window wins over everything else, as in "desktop playing hidden".
        QTest::addColumn<bool>("held");
        QTest::newRow("tv enabled idle") << InterfaceLayout::tv << true << false << false << false << true;
        QTest::newRow("tv disabled idle") << InterfaceLayout::tv << false << false << false << false << false;
        QTest::newRow("tv disabled playing") << InterfaceLayout::tv << false << true << false << false << true;
        QTest::newRow("tv enabled hidden") << InterfaceLayout::tv << true << false << false << true << false;
        QTest::newRow("desktop idle") << InterfaceLayout::desktop << true << false << false << false << false;
        QTest::newRow("desktop playing") << InterfaceLayout::desktop << true << true << false << false << true;
        QTest::newRow("desktop trailer") << InterfaceLayout::desktop << true << false << true << false << true;
        QTest::newRow("desktop playing hidden") << InterfaceLayout::desktop << true << true << false << true << false;
        QTest::newRow("phone trailer") << InterfaceLayout::phone << false << false << true << false << true;
    }
    void wakeLockRule()
    {
        QFETCH(InterfaceLayout, layout);
        QFETCH(bool, enabled);
        QFETCH(bool, playback);
        QFETCH(bool, trailer);
        QFETCH(bool, paused);
        QFETCH(bool, held);
        ScreensaverRig rig(layout);
        awaitTask(rig.preferences->set(D::screensaverEnabled, enabled));
        ScreensaverController &c = rig.make();
        // The three setters run one after another, so states in between may send calls of their
        // own. That is why only the last call is compared below.
        c.setPlaybackActive(playback);
        c.setMediaBarTrailerActive(trailer);
        c.setActivityPaused(paused);
        QCOMPARE(c.wakeLockApplied(), held);
        // A lock that was never needed may have sent nothing at all, so an empty list is accepted
        // only when held is false.
        QVERIFY(!rig.wakeLock->calls.isEmpty() || !held);
        if (!rig.wakeLock->calls.isEmpty())
            QCOMPARE(rig.wakeLock->calls.last(), held);
        // Only changes are sent, unless asked again.
        const qsizetype sent = rig.wakeLock->calls.size();
        c.setActivityPaused(paused);
        QCOMPARE(rig.wakeLock->calls.size(), sent);
        // Repeats the current state although nothing changed, adding exactly one call with the
        // same value.
        c.refreshWakeLock();
        QCOMPARE(rig.wakeLock->calls.size(), sent + 1);
        QCOMPARE(rig.wakeLock->calls.last(), held);
    }

    void disposeReleases()
    {
        ScreensaverRig rig;
        ScreensaverController &c = rig.make();
        rig.clock->advance(5 * kMinute);
        QVERIFY(c.isVisible());
        // Disposed while showing, the case with most to undo: it has to hide, release the lock and
        // leave nothing pending on the clock.
        c.dispose();
        QVERIFY(!c.isVisible());
        QCOMPARE(rig.wakeLock->calls.last(), false);
        QVERIFY(!c.wakeLockApplied());
        QCOMPARE(rig.clock->pending(), 0);
        // Before disposal a new timeout would restart the count. Nothing pending afterwards shows
        // that the controller no longer reacts to preferences.
        awaitTask(rig.preferences->set(D::screensaverTimeout, pref::ScreensaverTimeout::m1));
        QCOMPARE(rig.clock->pending(), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after the
// class, as done below.
TARVO_TEST_GUILESS_MAIN(ScreensaverControllerTest)
#include "test_screensaver_controller.moc"
