// The player screen's keys: the desktop bindings with their exceptions, seek
// acceleration, the TV rules and back sequence, the TV Media Pause speed hold,
// pre-roll keys and the keys synthesised from remote-control commands.
#include "screen_rig.h"

#include "ui/screens/playback/player_window_state.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

// Lets the layout travel through the QVariant-based test tables. The macro specialises a template,
// so it has to stand outside any namespace and use the full type name.
Q_DECLARE_METATYPE(tarvo::PlayerLayout)

namespace {

// Passed to rig.key() as the native code, which marks a key as coming from a remote-control
// command. The code for right is written as kRemoteLeft + 1.
constexpr quint32 kRemoteLeft = 0xff00103;
constexpr quint32 kRemoteEscape = 0xff00106;

// The seek targets the manager was asked for, as distances from `from`.
QList<qint64> seekDistances(const QStringList &transport, qint64 from)
{
    // "seek " is five characters long, so mid(5) is the target in milliseconds: "seek 90000" from
    // 60000 gives 30000. Seeks backwards come out negative, and entries such as "pause" are
    // skipped.
    QList<qint64> out;
    for (const QString &t : transport) {
        if (t.startsWith(QLatin1String("seek ")))
            out << t.mid(5).toLongLong() - from;
    }
    return out;
}

} // namespace

// The tests send keys through a rig and compare its `transport` log, a list of strings such as
// "pause" or "seek 90000". The whole list is usually compared, so an extra command fails a test
// just as a missing one does.
class TestPlayerKeys : public QObject {
    Q_OBJECT

private slots:
    // One key on a playing screen at 60 s of 600 s with the display shown.
    void desktopAndPhoneKeys_data()
    {
        QTest::addColumn<PlayerLayout>("layout");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<KeyPhase>("phase");
        // `handled` false means the key is passed on. It is separate from `transport` and `exits`
        // because a key can be consumed without doing anything, as held Escape is.
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QStringList>("transport");
        QTest::addColumn<bool>("exits");

        const auto d = PlayerLayout::desktop;
        const auto down = KeyPhase::Down;
        const auto repeat = KeyPhase::Repeat;
        QTest::newRow("space pauses") << d << int(Qt::Key_Space) << false << down << true << QStringList{"pause"} << false;
        QTest::newRow("shift+space pauses too") << d << int(Qt::Key_Space) << true << down << true << QStringList{"pause"} << false;
        // From 60000 ms the forward length of 30 s gives 90000; the back length of 10 s in the
        // next two rows gives 50000.
        QTest::newRow("right seeks the forward length") << d << int(Qt::Key_Right) << false << down << true << QStringList{"seek 90000"} << false;
        QTest::newRow("j seeks back") << d << int(Qt::Key_J) << false << down << true << QStringList{"seek 50000"} << false;
        QTest::newRow("media rewind skips back") << d << int(Qt::Key_AudioRewind) << false << down << true << QStringList{"seek 50000"} << false;
        QTest::newRow("media next") << d << int(Qt::Key_MediaNext) << false << down << true << QStringList{"next"} << false;
        QTest::newRow("h leaves") << d << int(Qt::Key_H) << false << down << true << QStringList{} << true;
        // The repeat is still consumed, so a held key neither leaves the player nor reaches
        // anything else.
        QTest::newRow("held h leaves only on the key-down") << d << int(Qt::Key_H) << false << repeat << true << QStringList{} << false;
        QTest::newRow("held escape does nothing") << d << int(Qt::Key_Escape) << false << repeat << true << QStringList{} << false;
        QTest::newRow("escape leaves a windowed player") << d << int(Qt::Key_Escape) << false << down << true << QStringList{} << true;
        QTest::newRow("unbound key passes on") << d << int(Qt::Key_Z) << false << down << false << QStringList{} << false;
        QTest::newRow("shift+i without the engine passes on") << d << int(Qt::Key_I) << true << down << false << QStringList{} << false;
        QTest::newRow("enter with the display shown toggles") << d << int(Qt::Key_Return) << false << down << true << QStringList{"pause"} << false;
        // F has a binding on the desktop, where it toggles full screen, but none on the phone.
        QTest::newRow("phone: f passes on") << PlayerLayout::phone << int(Qt::Key_F) << false << down << false << QStringList{} << false;
        QTest::newRow("phone: escape leaves at once") << PlayerLayout::phone << int(Qt::Key_Escape) << false << down << true << QStringList{} << true;
    }
    void desktopAndPhoneKeys()
    {
        QFETCH(PlayerLayout, layout);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(KeyPhase, phase);
        QFETCH(bool, handled);
        QFETCH(QStringList, transport);
        QFETCH(bool, exits);

        ScreenRig rig(layout);
        rig.play();
        VideoPlayerState &state = rig.open();
        const KeyResult result = rig.key(key, phase, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(result == KeyResult::Handled, handled);
        QCOMPARE(rig.transport, transport);
        QCOMPARE(state.exitRequested(), exits);
        // The request to leave and the actual pop must agree: one pop when the key exits, none
        // otherwise.
        QCOMPARE(rig.pops, exits ? 1 : 0);
    }

    // Escape in full screen leaves full screen and stays; a second Escape
    // leaves the player. F toggles on every repeat.
    void escapeLeavesFullScreenFirst()
    {
        ScreenRig rig;
        rig.play();
        VideoPlayerState &state = rig.open();
        QCOMPARE(rig.key(Qt::Key_F), KeyResult::Handled);
        QVERIFY(rig.window.fullscreen);
        // Checks the window and the screen's own record of it, since both have to follow the key.
        QVERIFY(state.window().isFullscreen());
        rig.key(Qt::Key_F, KeyPhase::Repeat);
        QVERIFY(!rig.window.fullscreen);
        // Down, repeat, repeat gives full screen, windowed, full screen. The second repeat also
        // puts the window back where the Escape steps below need it.
        rig.key(Qt::Key_F, KeyPhase::Repeat);
        QVERIFY(rig.window.fullscreen);

        QCOMPARE(rig.key(Qt::Key_Escape), KeyResult::Handled);
        QVERIFY(!rig.window.fullscreen);
        QVERIFY(!state.exitRequested());
        rig.key(Qt::Key_Escape);
        QVERIFY(state.exitRequested());
        QCOMPARE(rig.pops, 1);
    }

    void speedAndVolumeKeys()
    {
        ScreenRig rig;
        // Two below the top, so a single volume step has to stop at 100. It is set before open()
        // so that the screen starts from it.
        rig.setPreference(PreferenceDeclarations::playerVolume, 98.0);
        rig.play();
        VideoPlayerState &state = rig.open();
        rig.key(Qt::Key_Period);
        QCOMPARE(rig.manager->state().speed(), 1.25);
        rig.key(Qt::Key_Comma);
        rig.key(Qt::Key_Comma);
        // Steps of 0.25: one period takes 1.0 to 1.25, then two commas go through 1.0 down to
        // 0.75.
        QCOMPARE(rig.manager->state().speed(), 0.75);
        rig.key(Qt::Key_Up);
        QCOMPARE(state.volume(), 100.0);
        QCOMPARE(rig.backend->volume(), 100);
        QVERIFY(state.volumeIndicatorVisible());
        rig.key(Qt::Key_M);
        // Muting sends 0 to the backend but keeps the level, so the second M brings back 100.
        QCOMPARE(rig.backend->volume(), 0);
        QVERIFY(rig.manager->muted());
        rig.key(Qt::Key_M);
        QCOMPARE(rig.backend->volume(), 100);
    }

    // Holding an arrow: the key-down and repeats 1 to 4 seek one step, 5 to
    // 10 two, 11 to 18 six, from 19 on twelve; a new press starts over.
    void seekAcceleration_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("step");
        QTest::newRow("right, 30 s") << int(Qt::Key_Right) << qint64(30000);
        QTest::newRow("left, 10 s") << int(Qt::Key_Left) << qint64(-10000);
    }
    void seekAcceleration()
    {
        QFETCH(int, key);
        QFETCH(qint64, step);
        ScreenRig rig;
        // Five hours into a ten-hour item. The largest step is 12 × 30 s = 6 minutes, so clamping
        // at either end cannot distort the distances.
        const qint64 middle = 5 * 3600 * 1000;
        rig.play(middle, 2 * middle);
        rig.open();
        rig.key(key);
        // Twenty repeats reach every tier: 1 to 4, 5 to 10, 11 to 18, and two beyond that.
        for (int i = 1; i <= 20; ++i)
            rig.key(key, KeyPhase::Repeat);
        // The key-up ends the hold. The press after it must be back at one step, which the last
        // expected entry checks.
        rig.key(key, KeyPhase::Up);
        rig.key(key);
        QList<qint64> expected{step};
        // The highest limit is tested first, since a repeat above 18 is above 10 and 4 as well.
        // For right this gives 30 s four times, 60 s six times, 180 s eight times and 360 s twice,
        // each measured from the same middle position.
        for (int n = 1; n <= 20; ++n)
            expected << step * (n > 18 ? 12 : n > 10 ? 6 : n > 4 ? 2 : 1);
        expected << step;
        QCOMPARE(seekDistances(rig.transport, middle), expected);
    }

    // Seeks stay within the item.
    void seekClampsToTheItem()
    {
        ScreenRig rig;
        rig.play(4000, 600000);
        VideoPlayerState &state = rig.open();
        // 4000 - 10000 would be -6000 and becomes 0; further down, 590000 + 30000 would be 620000
        // and becomes the duration, 600000.
        state.transport().seekRelative(-10000);
        rig.manager->state().setPosition(590000);
        state.transport().seekRelative(30000);
        QCOMPARE(rig.transport, (QStringList{"seek 0", "seek 600000"}));
    }

    // TV: with the display hidden the arrows act on playback and show the
    // display with the seek bar focused; with it shown they pass on.
    void tvArrows()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        QSignalSpy focus(state.focusPlacement(), &PlayerFocusPlacement::focusRequested);
        // The display is shown after opening, so the arrow is left to focus movement: it is not
        // consumed and no seek is logged.
        QCOMPARE(rig.key(Qt::Key_Right), KeyResult::Ignored);
        QVERIFY(rig.transport.isEmpty());

        // Advancing by the full hide time makes the display go away by itself, which turns the
        // same key into a seek.
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible());
        QCOMPARE(rig.key(Qt::Key_Right), KeyResult::Handled);
        QCOMPARE(rig.transport, QStringList{"seek 90000"});
        QVERIFY(state.controlsVisible());
        // Only the latest focus request counts; earlier ones may have come from opening the screen
        // or showing the display.
        QCOMPARE(focus.constLast().at(0).value<PlayerFocus>(), PlayerFocus::SeekBar);
    }

    // TV back: hides the display; a second press within 500 ms is ignored;
    // a later one leaves. A menu above the player is closed first.
    void tvBackSequence()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        rig.overlayAbove = true;
        rig.key(Qt::Key_Escape);
        // This press is used up by the menu: the display stays shown, and the back sequence only
        // begins with the next press.
        QVERIFY(!rig.overlayAbove);
        QVERIFY(state.controlsVisible());

        rig.key(Qt::Key_Back);
        QVERIFY(!state.controlsVisible());
        // One millisecond short of the 500 ms that follow hiding, so this press must be ignored.
        // Back and Escape are treated alike here.
        rig.clock->advance(499);
        rig.key(Qt::Key_Escape);
        QVERIFY(!state.exitRequested());
        QCOMPARE(rig.key(Qt::Key_Escape, KeyPhase::Up), KeyResult::Handled);
        // Now exactly 500 ms after the display hid. The press ignored at 499 ms did not start the
        // wait again, or the key-down below would be ignored too.
        rig.clock->advance(1);
        // The wait is over, so only the phase can hold this one back: a repeat must never leave
        // the player.
        rig.key(Qt::Key_Escape, KeyPhase::Repeat);
        QVERIFY(!state.exitRequested());
        rig.key(Qt::Key_Escape);
        QVERIFY(state.exitRequested());
        QCOMPARE(rig.pops, 1);
    }

    void tvNextUpTakesBackAndArrows()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        // While the Next Up prompt is visible it comes before the other TV rules: up and down are
        // consumed, and back asks to dismiss it without hiding the display or leaving.
        state.videoPrompts().setNextUpVisible(true);
        QSignalSpy dismiss(&state.videoPrompts(), &VideoPlayerPrompts::nextUpDismissRequested);
        QCOMPARE(rig.key(Qt::Key_Up), KeyResult::Handled);
        QCOMPARE(rig.key(Qt::Key_Down), KeyResult::Handled);
        rig.key(Qt::Key_Escape);
        QCOMPARE(dismiss.count(), 1);
        QVERIFY(state.controlsVisible());
        QVERIFY(!state.exitRequested());
    }

    // TV Media Pause: released within 420 ms it pauses on release; held, the
    // speed is 2.0 until release and then returns.
    void tvMediaPauseHold()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        QCOMPARE(rig.key(Qt::Key_MediaPause), KeyResult::Handled);
        rig.clock->advance(PlayerSpeedHold::kHoldMs - 1);
        // Nothing may be sent while the key is down, because it is not yet known whether this is a
        // tap or a hold.
        QVERIFY(rig.transport.isEmpty());
        QCOMPARE(rig.key(Qt::Key_MediaPause, KeyPhase::Up), KeyResult::Handled);
        QCOMPARE(rig.transport, QStringList{"pause"});
        QCOMPARE(rig.manager->state().speed(), 1.0);

        rig.transport.clear();
        // The tap above asked for a pause, and a hold does not run while paused, so playback is
        // marked as running again before the second half.
        rig.manager->state().setPlaying(true);
        rig.key(Qt::Key_MediaPause);
        // The hold starts exactly at kHoldMs, one millisecond after the longest tap tested above.
        rig.clock->advance(PlayerSpeedHold::kHoldMs);
        QVERIFY(state.keys()->speedHoldActive());
        QCOMPARE(rig.manager->state().speed(), 2.0);
        QCOMPARE(rig.key(Qt::Key_MediaPause, KeyPhase::Repeat), KeyResult::Handled);
        rig.key(Qt::Key_MediaPause, KeyPhase::Up);
        QCOMPARE(rig.manager->state().speed(), 1.0);
        // A release that ends a hold must only restore the speed; a pause here would mean that it
        // was also taken as a tap.
        QVERIFY(rig.transport.isEmpty());
        QVERIFY(!state.keys()->speedHoldActive());
    }

    // Where no hold may run, Media Pause pauses on its key-down.
    void tvMediaPauseWithoutHold_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("paused") << "paused";
        QTest::newRow("in a SyncPlay group") << "syncplay";
        QTest::newRow("casting") << "cast";
        QTest::newRow("pre-roll") << "preroll";
    }
    void tvMediaPauseWithoutHold()
    {
        QFETCH(QString, condition);
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        // The conditions are set before open(), each on its own, so that each row tests a single
        // reason for refusing the hold.
        rig.session->inGroup = condition == QLatin1String("syncplay");
        rig.session->cast = condition == QLatin1String("cast");
        if (condition == QLatin1String("paused"))
            rig.manager->state().setPlaying(false);
        if (condition == QLatin1String("preroll"))
            rig.manager->queue().setQueue({QueueEntry::itemMap({{"Id", "p"}, {"__velkoraIsPreroll", true}})}, 0);
        rig.open();
        QCOMPARE(rig.key(Qt::Key_MediaPause), KeyResult::Handled);
        // Expected in the "paused" row as well: the key asks for a pause even then and does not
        // toggle playback back on.
        QCOMPARE(rig.transport, QStringList{"pause"});
        // The key is still down after the full hold time, so this would catch a hold timer that
        // had been started in spite of the condition.
        rig.clock->advance(PlayerSpeedHold::kHoldMs);
        QCOMPARE(rig.manager->state().speed(), 1.0);
    }

    // During a pre-roll every key-down and repeat is consumed; only the media
    // keys and back act.
    void prerollKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<KeyPhase>("phase");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QStringList>("transport");
        QTest::newRow("right is consumed") << int(Qt::Key_Right) << KeyPhase::Down << true << QStringList{};
        QTest::newRow("f is consumed") << int(Qt::Key_F) << KeyPhase::Down << true << QStringList{};
        // A held key is swallowed without acting, so holding space does not toggle playback over
        // and over; the key-down row below does pause.
        QTest::newRow("held space is consumed") << int(Qt::Key_Space) << KeyPhase::Repeat << true << QStringList{};
        QTest::newRow("fast forward skips it") << int(Qt::Key_AudioForward) << KeyPhase::Down << true << QStringList{"next"};
        // Restarting takes two commands in this order: back to the start, then resume.
        QTest::newRow("rewind restarts it") << int(Qt::Key_AudioRewind) << KeyPhase::Down << true << QStringList{"seek 0", "resume"};
        QTest::newRow("space toggles") << int(Qt::Key_Space) << KeyPhase::Down << true << QStringList{"pause"};
        // Key-ups are the exception to the rule above: an arrow's is passed on, while that of back
        // is still consumed.
        QTest::newRow("key-up of an arrow passes on") << int(Qt::Key_Right) << KeyPhase::Up << false << QStringList{};
        QTest::newRow("key-up of back is consumed") << int(Qt::Key_Escape) << KeyPhase::Up << true << QStringList{};
    }
    void prerollKeys()
    {
        QFETCH(int, key);
        QFETCH(KeyPhase, phase);
        QFETCH(bool, handled);
        QFETCH(QStringList, transport);
        ScreenRig rig;
        // A film follows the pre-roll, so skipping has an entry to move on to.
        rig.manager->queue().setQueue({QueueEntry::itemMap({{"Id", "p"}, {"__velkoraIsPreroll", true}}),
                                       QueueEntry::itemMap({{"Id", "film"}})},
                                      0);
        rig.play(5000, 30000);
        VideoPlayerState &state = rig.open();
        QVERIFY(!state.osd()->osdShown());
        QCOMPARE(rig.key(key, phase) == KeyResult::Handled, handled);
        QCOMPARE(rig.transport, transport);
        // Guards the F row: being consumed is not enough, the window must not have changed either.
        QVERIFY(!rig.window.fullscreen);
        // No key in the table may bring up the display, which stays hidden during a pre-roll.
        QVERIFY(!state.osd()->osdShown());
    }

    // Keys of a remote-control command, told apart by their native codes.
    void remoteCommandKeys()
    {
        ScreenRig rig;
        rig.play();
        VideoPlayerState &state = rig.open();
        QSignalSpy focus(state.focusPlacement(), &PlayerFocusPlacement::focusRequested);
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible());

        QCOMPARE(rig.key(Qt::Key_Left, KeyPhase::Down, {}, kRemoteLeft), KeyResult::Handled);
        QVERIFY(rig.transport.isEmpty()); // not the desktop seek
        QVERIFY(state.controlsVisible());
        // Unlike a TV arrow, which seeks and focuses the seek bar, a remote arrow only shows the
        // display and places focus on the play button.
        QCOMPARE(focus.constLast().at(0).value<PlayerFocus>(), PlayerFocus::PrimaryPlay);

        state.focusPlacement()->setFocusedTarget(PlayerFocus::PrimaryPlay);
        // Once a target has focus, the arrow is passed on so that it can move the focus.
        QCOMPARE(rig.key(Qt::Key_Right, KeyPhase::Down, {}, kRemoteLeft + 1), KeyResult::Ignored);

        state.videoPrompts().setNextUpVisible(true);
        rig.key(Qt::Key_Left, KeyPhase::Down, {}, kRemoteLeft);
        // The visible prompt takes over: the arrow now requests its play button although the main
        // one was recorded as focused.
        QCOMPARE(focus.constLast().at(0).value<PlayerFocus>(), PlayerFocus::NextUpPlay);

        // Back from a remote follows the TV rules: the display hides first.
        state.videoPrompts().setNextUpVisible(false);
        // Without the native code, Escape in a windowed desktop player would leave at once, as the
        // desktop table shows.
        rig.key(Qt::Key_Escape, KeyPhase::Down, {}, kRemoteEscape);
        QVERIFY(!state.controlsVisible());
        QVERIFY(!state.exitRequested());
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlayerKeys)
#include "test_player_keys.moc"
