// The player screen's parts on their own, without a screen: the volume
// (clamped, sent to the engine and the manager, muted and back, a remote
// change taken over, written to the setting only once it rested and at once
// when it closes, its indicator), the window state (toggles, and leaving
// gives back only what the screen changed), the display's HDR switching
// (on for HDR content in full screen as the setting asks, off again, and
// given back at the end), the TV next-up prompt's arrows in either
// layout direction, and the back sequence's hold (the steps before it run
// while it holds, those after it wait until it ran out).
#include "screen_rig.h"

#include "data/tracks/auto_hdr_switcher.h"
#include "playback/hdr/native_hdr.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/screens/playback/player_hdr_switching.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/player_window_state.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A display helper that answers at once and records the switches.
class SwitchRecordingDisplay final : public HdrDisplayChannel {
public:
    // The state the helper reports. It starts off and follows the switches, so a later getHdrState
    // sees what the last switch left behind.
    bool enabled = false;
    QStringList switches;

    // Any method other than getHdrState counts as a switch request, and its argument is the wanted
    // state. Both branches finish without suspending, so a switch is recorded as soon as the call
    // runs.
    QCoro::Task<Json> invokeMethod(QString method, Json argument) override
    {
        if (method == QLatin1String("getHdrState")) {
            Json state = Json::object();
            state["supported"] = true;
            state["enabled"] = enabled;
            co_return state;
        }
        // The type is checked first because get<bool>() throws on a value that is not a boolean.
        // Such an argument is recorded as "off".
        enabled = argument.is_boolean() && argument.get<bool>();
        switches << (enabled ? QStringLiteral("on") : QStringLiteral("off"));
        co_return Json(true);
    }
};

} // namespace

// Qt Test runs the private slots as test functions and pairs volume_data with volume, calling the
// latter once per row. The rows share no objects: the test bodies build their own rig, window or
// clock, so a failing row leaves no state for the next one.
class TestPlayerScreenParts : public QObject {
    Q_OBJECT

private slots:
    void volume_data()
    {
        QTest::addColumn<QString>("steps"); // set:N, mute, remote:N
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("managerMuted");
        QTest::newRow("clamped above") << "set:150" << 100.0 << 100 << false;
        // Reaching zero counts as muted for the manager, even though mute was not pressed.
        QTest::newRow("clamped below") << "set:-5" << 0.0 << 0 << true;
        QTest::newRow("muted") << "set:60,mute" << 0.0 << 0 << true;
        // The level to return to is the 60 set just before the mute, not the 40 stored at the
        // start.
        QTest::newRow("unmuted to the level it left") << "set:60,mute,mute" << 60.0 << 60 << false;
        // At zero there is no level to go back to, so the toggle goes to 100. It does not fall
        // back to the stored 40 either.
        QTest::newRow("unmuted from zero to full") << "set:0,mute" << 100.0 << 100 << false;
        QTest::newRow("a remote change is taken over") << "set:30,remote:70" << 70.0 << 70 << false;
    }

    void volume()
    {
        QFETCH(QString, steps);
        QFETCH(double, volume);
        QFETCH(int, engine);
        QFETCH(bool, managerMuted);
        ScreenRig rig;
        // The preference has to be in place before PlayerVolume is built, because the constructor
        // reads it and passes it to the engine. The two checks after it prove that 40 arrived
        // without a call to set().
        rig.setPreference(PreferenceDeclarations::playerVolume, 40.0);
        PlayerVolume v(*rig.manager, rig.prefs, rig.clock);
        TARVO_COMPARE_EQ(v.volume(), 40.0); // the stored level
        TARVO_COMPARE_EQ(rig.backend->volume(), 40);
        for (const QString &step : steps.split(u',')) {
            // The number is what follows the colon: "set:-5" gives -5. "mute" has no colon and
            // yields 0, which its branch ignores.
            const double value = step.section(u':', 1).toDouble();
            if (step.startsWith(u"set"))
                v.set(value);
            else if (step == u"mute")
                v.toggleMute();
            else
                rig.manager->reportVolumeState(value <= 0, int(value), true);
        }
        // The screen keeps a double while the engine and the manager hold whole numbers. All three
        // must agree after the last step, whichever side the change came from.
        TARVO_COMPARE_EQ(v.volume(), volume);
        TARVO_COMPARE_EQ(rig.backend->volume(), engine);
        TARVO_COMPARE_EQ(rig.manager->volume(), engine);
        TARVO_COMPARE_EQ(rig.manager->muted(), managerMuted);
    }

    // The fake clock drives both timers, so the waits are exact to the millisecond. The inner
    // block ends the life of PlayerVolume while the rig and its preferences live on, which lets
    // the last check see what closing wrote.
    void volumeIsWrittenOnceItRested()
    {
        ScreenRig rig;
        {
            PlayerVolume v(*rig.manager, rig.prefs, rig.clock);
            QSignalSpy indicator(&v, &PlayerVolume::indicatorVisibleChanged);
            v.setWithIndicator(20);
            QVERIFY(v.indicatorVisible());
            rig.clock->advance(PlayerVolume::kPersistMs - 1);
            // By the next check almost twice kPersistMs has passed since 20 was set, but only
            // kPersistMs - 1 since 25. A wait that did not start again would already have written.
            v.set(25); // the wait starts again
            rig.clock->advance(PlayerVolume::kPersistMs - 1);
            // 100 is what the preference reads while nothing has been written. The 20 must not
            // turn up here, nor at any later point.
            TARVO_COMPARE_EQ(rig.prefs->get(PreferenceDeclarations::playerVolume), 100.0);
            rig.clock->advance(1);
            // The comparison is retried while events are processed, as the write may complete
            // after advance() has returned.
            QTRY_COMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 25.0);
            rig.clock->advance(PlayerVolume::kIndicatorMs);
            QVERIFY(!v.indicatorVisible());
            // One signal for showing and one for hiding. The plain set(25) in between must not add
            // another.
            TARVO_COMPARE_EQ(int(indicator.count()), 2);
            // The clock is not advanced after this, so the wait cannot run out. If 35 reaches the
            // preference, it was written by the destructor.
            v.set(35); // still waiting when the screen closes
        }
        QTRY_COMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 35.0);
    }

    void windowState_data()
    {
        QTest::addColumn<bool>("fullscreenAtEntry");
        QTest::addColumn<bool>("onTopAtEntry");
        QTest::addColumn<bool>("toggle"); // the viewer toggles both
        QTest::addColumn<bool>("fullscreenAtExit");
        QTest::addColumn<bool>("onTopAtExit");
        // Leaving gives back only what the screen changed.
        QTest::newRow("turned on here") << false << false << true << false << false;
        QTest::newRow("full screen from before") << true << false << false << true << false;
        QTest::newRow("on top from before") << false << true << false << false << true;
        // The restore is one-sided: a mode the viewer switched off here stays off, although it was
        // on at entry. What is undone is a mode switched on here.
        QTest::newRow("turned off here") << true << true << true << false << false;
    }

    void windowState()
    {
        QFETCH(bool, fullscreenAtEntry);
        QFETCH(bool, onTopAtEntry);
        QFETCH(bool, toggle);
        QFETCH(bool, fullscreenAtExit);
        QFETCH(bool, onTopAtExit);
        FakePlayerWindow window;
        window.fullscreen = fullscreenAtEntry;
        window.onTop = onTopAtEntry;
        PlayerWindowState state(&window);
        TARVO_COMPARE_EQ(state.isFullscreen(), fullscreenAtEntry);
        TARVO_COMPARE_EQ(state.isAlwaysOnTop(), onTopAtEntry);
        // The spies are attached after construction, so the counts below cover the toggles alone:
        // one signal per toggle.
        QSignalSpy fullscreen(&state, &PlayerWindowState::fullscreenChanged);
        QSignalSpy onTop(&state, &PlayerWindowState::alwaysOnTopChanged);
        if (toggle) {
            state.toggleFullscreen();
            state.toggleAlwaysOnTop();
            TARVO_COMPARE_EQ(window.fullscreen, !fullscreenAtEntry);
            TARVO_COMPARE_EQ(window.onTop, !onTopAtEntry);
            TARVO_COMPARE_EQ(state.isFullscreen(), !fullscreenAtEntry);
            TARVO_COMPARE_EQ(int(fullscreen.count()), 1);
            TARVO_COMPARE_EQ(int(onTop.count()), 1);
        }
        // The explicit way out, checked while the state object still exists. The route through the
        // destructor has its own test below.
        state.restoreForExit();
        TARVO_COMPARE_EQ(window.fullscreen, fullscreenAtExit);
        TARVO_COMPARE_EQ(window.onTop, onTopAtExit);
    }

    // The window's own controls leave full screen: the state follows.
    void windowControlsAreFollowed()
    {
        // The window is declared before the state that points to it, so it is destroyed after it
        // and is still there for the state's teardown.
        FakePlayerWindow window;
        PlayerWindowState state(&window);
        state.toggleFullscreen();
        QVERIFY(state.isFullscreen());
        // This goes straight to the window, past PlayerWindowState. The state must learn of it
        // from the window, or its next toggle would start from a stale value.
        window.setFullscreen(false);
        QVERIFY(!state.isFullscreen());
        QVERIFY(!state.windowIsFullscreen());
    }

    void noWindowChangesNothing()
    {
        // Without a window the toggles must have no effect at all. Flipping a flag of their own
        // would report a full screen that does not exist.
        PlayerWindowState state(nullptr);
        state.toggleFullscreen();
        state.toggleAlwaysOnTop();
        QVERIFY(!state.isFullscreen());
        QVERIFY(!state.isAlwaysOnTop());
        QVERIFY(!state.windowIsFullscreen());
    }

    void alwaysOnTopIsGivenBackWhenTheScreenCloses()
    {
        // restoreForExit() is not called here: the end of the inner block alone has to take
        // always-on-top off again.
        FakePlayerWindow window;
        {
            PlayerWindowState state(&window);
            state.toggleAlwaysOnTop();
            QVERIFY(window.onTop);
        }
        QVERIFY(!window.onTop);
    }

    void hdrSwitching_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QStringList>("switches");
        QTest::newRow("always") << int(pref::AutoHdrSwitchingBehavior::always) << false << QStringList{"on", "off"};
        QTest::newRow("full screen only, windowed")
            << int(pref::AutoHdrSwitchingBehavior::whenFullscreen) << false << QStringList{};
        QTest::newRow("full screen only, full screen")
            << int(pref::AutoHdrSwitchingBehavior::whenFullscreen) << true << QStringList{"on", "off"};
        QTest::newRow("never") << int(pref::AutoHdrSwitchingBehavior::disabled) << true << QStringList{};
    }

    // HDR content switches the display on as the setting asks; the end
    // switches off what was switched on.
    void hdrSwitching()
    {
        QFETCH(int, behavior);
        QFETCH(bool, fullscreen);
        QFETCH(QStringList, switches);
        ScreenRig rig;
        rig.setPreference(PreferenceDeclarations::autoHdrSwitchingBehavior, pref::AutoHdrSwitchingBehavior(behavior));
        const auto display = std::make_shared<SwitchRecordingDisplay>();
        // One queue entry with a single video stream marked HDR10, which is what makes
        // isHdrContent() true below. It is made current before PlayerHdrSwitching is built.
        nlohmann::json item{{"Id", "f1"},
                            {"MediaStreams", nlohmann::json::array({{{"Type", "Video"}, {"VideoRangeType", "HDR10"}}})}};
        rig.manager->queue().setQueue({QueueEntry::itemMap(std::move(item))}, 0);
        {
            PlayerHdrSwitching::Parts parts;
            parts.manager = rig.manager.get();
            parts.preferences = rig.prefs;
            parts.display = display;
            PlayerHdrSwitching hdr(std::move(parts));
            QVERIFY(hdr.isHdrContent());
            hdr.setFullscreen(fullscreen);
            // Switching is asynchronous, so the list is compared once the work has settled.
            // Without this wait the rows that expect no switch would pass too early.
            QTRY_VERIFY(hdr.idle());
            // Before the end only the first expected entry may be there: "on" for {"on", "off"},
            // and nothing for an empty list.
            TARVO_COMPARE_EQ(display->switches, switches.mid(0, switches.isEmpty() ? 0 : 1));
            hdr.finish();
            hdr.sync(); // nothing is switched after the end
        }
        // Retried because the "off" may arrive after the block has ended. The test's own shared
        // pointer keeps the display alive for it.
        QTRY_COMPARE(display->switches, switches);
    }

    // The next-up prompt's two buttons as the screen shows them: play at the
    // left, or at the right in a right-to-left layout.
    void backSequenceHold_data()
    {
        QTest::addColumn<QString>("shown"); // of the order: early, (hold), late
        QTest::addColumn<qint64>("holdMs");
        QTest::addColumn<qint64>("waitMs");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("closed");
        QTest::newRow("nothing shows") << "" << qint64(0) << qint64(0) << false << "";
        QTest::newRow("late step, no hold") << "late" << qint64(0) << qint64(0) << true << "late";
        // One millisecond short of the hold, the press is reported as taken although nothing
        // closes. At 500 of 500, in the next row, the hold is over and the step runs.
        QTest::newRow("late step, held: swallowed") << "late" << qint64(500) << qint64(499) << true << "";
        QTest::newRow("late step, hold ran out") << "late" << qint64(500) << qint64(500) << true << "late";
        QTest::newRow("early step runs while held") << "early,late" << qint64(500) << qint64(0) << true << "early";
        QTest::newRow("held with nothing to close") << "" << qint64(500) << qint64(0) << true << "";
    }
    void backSequenceHold()
    {
        QFETCH(QString, shown);
        QFETCH(qint64, holdMs);
        QFETCH(qint64, waitMs);
        QFETCH(bool, taken);
        QFETCH(QString, closed);
        const QStringList showing = shown.split(QLatin1Char(','), Qt::SkipEmptyParts);
        auto clock = std::make_shared<FakeClock>();
        PlayerBackSequence back(clock);
        QStringList closes;
        // Registration order is the order of the sequence: "early" first, then the hold, then
        // "late". Moving addHold() would change which steps a hold can block.
        for (const QString &name : {QStringLiteral("early"), QStringLiteral("late")}) {
            if (name == QLatin1String("late"))
                back.addHold();
            // The name is captured by value because the callbacks outlive the loop pass. The two
            // lists are captured by reference and must outlive the press.
            back.addWhen([&showing, name] { return showing.contains(name); }, [&closes, name] { closes << name; });
        }
        if (holdMs > 0)
            back.hold(holdMs);
        clock->advance(waitMs);
        QCOMPARE(back.press(), taken);
        QCOMPARE(closes.join(QLatin1Char(',')), closed);
    }

    void tvNextUpArrowsFollowTheScreen_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<PlayerFocus>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<PlayerFocus>("expected"); // None: no move
        QTest::newRow("ltr: right to dismiss") << false << PlayerFocus::NextUpPlay << int(Qt::Key_Right)
                                               << PlayerFocus::NextUpDismiss;
        QTest::newRow("ltr: left back to play") << false << PlayerFocus::NextUpDismiss << int(Qt::Key_Left)
                                                << PlayerFocus::NextUpPlay;
        // The arrows do not wrap: pressing outwards from the button at the edge leaves the focus
        // where it is.
        QTest::newRow("ltr: left of play") << false << PlayerFocus::NextUpPlay << int(Qt::Key_Left) << PlayerFocus::None;
        QTest::newRow("rtl: left to dismiss") << true << PlayerFocus::NextUpPlay << int(Qt::Key_Left)
                                              << PlayerFocus::NextUpDismiss;
        QTest::newRow("rtl: right back to play") << true << PlayerFocus::NextUpDismiss << int(Qt::Key_Right)
                                                 << PlayerFocus::NextUpPlay;
        QTest::newRow("rtl: right of play") << true << PlayerFocus::NextUpPlay << int(Qt::Key_Right) << PlayerFocus::None;
    }
    void tvNextUpArrowsFollowTheScreen()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(PlayerFocus, from);
        QFETCH(int, key);
        QFETCH(PlayerFocus, expected);
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // The layout direction belongs to the whole application, so it would leak into later
        // tests. The guard also runs when a failed check returns early.
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        state.videoPrompts().setNextUpVisible(true);
        state.focusPlacement()->setFocusedTarget(from);
        // Attached after the starting focus is set, so the requests counted are those that follow
        // it.
        QSignalSpy focus(state.focusPlacement(), &PlayerFocusPlacement::focusRequested);
        // The key counts as handled at the edge too, where no focus move is requested.
        QCOMPARE(rig.key(key), KeyResult::Handled);
        if (expected == PlayerFocus::None) {
            QVERIFY(focus.isEmpty());
        } else {
            QCOMPARE(focus.size(), 1);
            QCOMPARE(focus.constLast().at(0).value<PlayerFocus>(), expected);
        }
    }
};

TARVO_TEST_MAIN(TestPlayerScreenParts)
#include "test_player_screen_parts.moc"
