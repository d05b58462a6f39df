// The player screen's state without keys: the bring-up overlay and failed
// starts, the display's auto-hide, speed steps, the resume rewind, volume,
// zoom, one player change at a time, the window given back as found, and the
// background.
#include "screen_rig.h"
#include "ui/screens/playback/player_change_runner.h"

#include "ui/screens/playback/player_window_state.h"

#include "ui/screens/playback/player_background_exit.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_volume.h"

#include "fakes/fake_stream_services.h"

#include <qcorosignal.h>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

QueueEntry film(const char *id)
{
    return QueueEntry::item(QString::fromLatin1(id), QStringLiteral("s1"),
                            std::make_shared<const nlohmann::json>(nlohmann::json{{"Id", id}, {"Name", "A film"}}));
}

// Runs a start to its end, failed or not.
QCoro::Task<void> finishInto(QCoro::Task<void> task, bool *done)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        qDebug() << "the start failed:" << error.what();
    }
    *done = true;
}

// A player change that finishes when the test says so.
class HeldChange : public QObject {
    Q_OBJECT
public:
    QCoro::Task<void> run()
    {
        ++started;
        co_await qCoro(this, &HeldChange::released);
    }
    int started = 0;
signals:
    void released();
};

} // namespace

class TestPlayerScreenState : public QObject {
    Q_OBJECT

private slots:
    // The overlay follows the start: each phase's text, gone at ready.
    void bringupOverlayFollowsTheStart()
    {
        ScreenRig rig;
        rig.manager->setStreamResolver(std::make_shared<FixedStreamResolver>(), std::make_shared<SilentPlayerService>());
        rig.manager->beginPlaybackPreparation();
        VideoPlayerState &state = rig.open();
        QVERIFY(state.loading()->bringupVisible());
        QCOMPARE(state.loading()->bringupText(), QStringLiteral("Loading Stream..."));

        QStringList texts;
        // Gone before the list and the rig: the rig's teardown stops playback.
        QObject watcher;
        connect(state.loading(), &PlayerLoadingState::bringupTextChanged, &watcher, [&] { texts << state.loading()->bringupText(); });
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        bool done = false;
        finishInto(rig.manager->playItems({film("f1")}, PlayOptions{{.startPositionMs = 60000}}), &done);
        QTRY_COMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::waitingForReady);
        QVERIFY(state.loading()->bringupVisible());
        QCOMPARE(state.titles()->name(), QStringLiteral("A film"));
        rig.backend->finishLoading();
        QTRY_VERIFY(done);
        QVERIFY(!state.loading()->bringupVisible());
        QCOMPARE(texts.constLast(), QString());
    }

    // "Stopping previous playback..." only while a playback is being
    // stopped: not at a first start, nor after a start that failed, nor
    // during the start delay that follows the stop.
    void bringupTexts_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QStringList>("stopping");
        const QString loading = QStringLiteral("stoppingPrevious=Loading Stream...");
        const QString stops = QStringLiteral("stoppingPrevious=Stopping previous playback...");
        QTest::newRow("nothing played") << QStringLiteral("nothing") << 0 << QStringList{loading};
        QTest::newRow("after a failed start") << QStringLiteral("failed") << 0 << QStringList{loading};
        QTest::newRow("a film being opened") << QStringLiteral("opening") << 0 << QStringList{stops};
        QTest::newRow("a film playing") << QStringLiteral("playing") << 0 << QStringList{stops};
        QTest::newRow("a film playing, then a start delay") << QStringLiteral("playing") << 1500 << QStringList{stops, loading};
    }
    void bringupTexts()
    {
        QFETCH(QString, before);
        QFETCH(int, delayMs);
        QFETCH(QStringList, stopping);
        ScreenRig rig;
        rig.manager->setStreamResolver(std::make_shared<FixedStreamResolver>(), std::make_shared<SilentPlayerService>());
        VideoPlayerState &state = rig.open();
        bool firstDone = false;
        if (before == QLatin1String("failed")) {
            // The manager may try a start more than once.
            for (int i = 0; i < 12; ++i)
                rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("stream-starved"));
            finishInto(rig.manager->playItems({film("f1")}), &firstDone);
            QTRY_VERIFY(firstDone);
            QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::failed);
        } else if (before == QLatin1String("opening")) {
            rig.backend->script(FakePlayerBackend::Outcome::hold);
            rig.manager->playItems({film("f1")});
            QTRY_COMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::waitingForReady);
        } else if (before == QLatin1String("playing")) {
            rig.backend->script(FakePlayerBackend::Outcome::loadAtOnce);
            finishInto(rig.manager->playItems({film("f1")}), &firstDone);
            QTRY_VERIFY(firstDone);
            QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        }
        QStringList seen;
        // Gone before the list and the rig: the rig's teardown stops playback.
        QObject watcher;
        connect(rig.manager.get(), &PlaybackManager::bringupStateChanged, &watcher, [&](const PlaybackBringupState &s) {
            seen << bringupPhaseName(s.phase) + QLatin1Char('=') + state.loading()->bringupText();
        });
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        PlayOptions options;
        options.startDelay = std::chrono::milliseconds(delayMs);
        rig.manager->playItems({film("f2")}, options);
        if (delayMs > 0) {
            QTRY_COMPARE(seen.size(), int(stopping.size()));
            QTRY_VERIFY(rig.clock->pending() > 0);
            QCOMPARE(state.loading()->bringupText(), QStringLiteral("Loading Stream..."));
            rig.clock->advance(delayMs);
        }
        QTRY_VERIFY(seen.contains(QStringLiteral("resolving=Loading Stream...")));
        QStringList stopped;
        for (const QString &text : std::as_const(seen)) {
            if (text.startsWith(QLatin1String("stoppingPrevious=")))
                stopped << text;
        }
        QCOMPARE(stopped, stopping);
    }

    // A failed start: the message once per 3 s, the stream-lost codes as
    // the catalogue's sentence; the screen and the queue stay.
    void failedStartMessages()
    {
        ScreenRig rig;
        rig.manager->setStreamResolver(std::make_shared<FixedStreamResolver>(), std::make_shared<SilentPlayerService>());
        VideoPlayerState &state = rig.open();
        QSignalSpy messages(&state, &VideoPlayerState::transientMessage);
        // The manager may try a start more than once.
        for (int i = 0; i < 12; ++i)
            rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("stream-starved"));
        const auto startOnce = [&] {
            bool done = false;
            finishInto(rig.manager->playItems({film("f1")}), &done);
            QTRY_VERIFY(done);
        };
        startOnce();
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::failed);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Playback stopped and could not be recovered."));
        startOnce();
        QCOMPARE(messages.count(), 1);
        rig.clock->advance(PlayerFailureNotice::kErrorThrottleMs);
        startOnce();
        QCOMPARE(messages.count(), 2);
        QVERIFY(!state.exitRequested());
        QCOMPARE(rig.manager->queue().size(), 1);
        QVERIFY(!state.loading()->bringupVisible());
    }

    void throttledErrors()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        QSignalSpy messages(&state, &VideoPlayerState::transientMessage);
        state.failures().showThrottled(QStringLiteral("  Gone  "));
        state.failures().showThrottled(QStringLiteral("Gone"));
        state.failures().showThrottled(QStringLiteral("   "));
        state.failures().showThrottled(QStringLiteral("Other"));
        rig.clock->advance(2999);
        state.failures().showThrottled(QStringLiteral("Other"));
        rig.clock->advance(1);
        state.failures().showThrottled(QStringLiteral("Other"));
        QStringList shown;
        for (const QList<QVariant> &m : messages)
            shown << m.at(0).toString();
        QCOMPARE(shown, (QStringList{"Gone", "Other", "Other"}));
    }

    // The display hides 5 s after it was shown, only while playing, and not
    // while a page covers the player.
    void displayAutoHide()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        QVERIFY(state.controlsVisible());
        rig.clock->advance(60000);
        QVERIFY(state.controlsVisible()); // paused: stays

        rig.manager->state().setPlaying(true);
        rig.clock->advance(PlayerOsdVisibility::kHideMs - 1);
        QVERIFY(state.controlsVisible());
        rig.clock->advance(1);
        QVERIFY(!state.controlsVisible());

        rig.overlayAbove = true;
        state.showControls();
        rig.clock->advance(3 * PlayerOsdVisibility::kHideMs);
        QVERIFY(state.controlsVisible());
        rig.overlayAbove = false;
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible());

        // A tap toggles, the pointer shows a hidden display.
        state.osd()->pointerMoved();
        QVERIFY(state.controlsVisible());
        state.osd()->toggleControls();
        QVERIFY(!state.controlsVisible());
    }

    // A pre-roll becoming current hides the display and keeps it hidden.
    void prerollHidesTheDisplay()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        QVERIFY(state.osd()->osdShown());
        rig.manager->queue().setQueue({QueueEntry::itemMap({{"Id", "p"}, {"__velkoraIsPreroll", true}})}, 0);
        QVERIFY(!state.controlsVisible());
        QVERIFY(state.prerollPlaying());
        state.showControls();
        QVERIFY(!state.osd()->osdShown());
    }

    void speedSteps_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.125 up: the tie goes to 1.0") << 1.125 << 1 << 1.25;
        QTest::newRow("1.125 down") << 1.125 << -1 << 0.75;
        QTest::newRow("1.1 up") << 1.1 << 1 << 1.25;
        QTest::newRow("1.1 down") << 1.1 << -1 << 0.75;
        QTest::newRow("2.0 up stays") << 2.0 << 1 << 2.0;
        QTest::newRow("0.5 down stays") << 0.5 << -1 << 0.5;
        QTest::newRow("3.0 down") << 3.0 << -1 << 1.75;
    }
    void speedSteps()
    {
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, expected);
        ScreenRig rig;
        rig.play();
        rig.manager->state().setSpeed(current);
        VideoPlayerState &state = rig.open();
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible());
        state.transport().stepPlaybackSpeed(direction);
        QCOMPARE(rig.manager->state().speed(), expected);
        // At the end of the list nothing happens, the display included.
        QCOMPARE(state.controlsVisible(), expected != current);
    }

    // One change at a time: a second is refused without running while the
    // first runs, and back is ignored for 1 s meanwhile.
    void singlePlayerChange()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        HeldChange first;
        HeldChange second;
        QVERIFY(state.changes().run([&] { return first.run(); }));
        QVERIFY(!state.changes().run([&] { return second.run(); }));
        QCOMPARE(second.started, 0);
        rig.key(Qt::Key_Escape);
        QVERIFY(state.controlsVisible());
        emit first.released();
        QTRY_VERIFY(!state.changes().running());
        rig.clock->advance(PlayerChangeRunner::kMutationBackMs);
        rig.key(Qt::Key_Escape);
        QVERIFY(!state.controlsVisible());
    }

    void unpauseRewind_data()
    {
        QTest::addColumn<qint64>("rewind");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QStringList>("transport");
        QTest::newRow("rewind past the start") << qint64(5000) << qint64(3000) << QStringList{"seek 0", "resume"};
        QTest::newRow("rewind 5 s at 60 s") << qint64(5000) << qint64(60000) << QStringList{"seek 55000", "resume"};
        QTest::newRow("no rewind") << qint64(0) << qint64(60000) << QStringList{"resume"};
    }
    void unpauseRewind()
    {
        QFETCH(qint64, rewind);
        QFETCH(qint64, position);
        QFETCH(QStringList, transport);
        ScreenRig rig;
        rig.setPreference(PreferenceDeclarations::unpauseRewindDuration, rewind);
        rig.manager->state().setDuration(600000);
        rig.manager->state().setPosition(position);
        VideoPlayerState &state = rig.open();
        state.transport().togglePlayPause();
        QTRY_COMPARE(rig.transport, transport);
    }

    void volumeFromPreferences_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("muted");
        QTest::newRow("150 starts at 100") << 150.0 << 100.0 << false;
        QTest::newRow("negative starts muted at 0") << -20.0 << 0.0 << true;
        QTest::newRow("40") << 40.0 << 40.0 << false;
    }
    void volumeFromPreferences()
    {
        QFETCH(double, stored);
        QFETCH(double, volume);
        QFETCH(bool, muted);
        ScreenRig rig;
        rig.setPreference(PreferenceDeclarations::playerVolume, stored);
        VideoPlayerState &state = rig.open();
        QCOMPARE(state.volume(), volume);
        QCOMPARE(rig.backend->volume(), int(volume));
        QCOMPARE(rig.manager->volume(), int(volume));
        QCOMPARE(rig.manager->muted(), muted);
    }

    // Volume steps clamp; the preference is written once, 400 ms after the
    // last change; the manager repeating the screen's value writes nothing;
    // the indicator stays until 800 ms after the last change.
    void volumeStepsAndWrites()
    {
        ScreenRig rig;
        rig.setPreference(PreferenceDeclarations::playerVolume, 3.0);
        VideoPlayerState &state = rig.open();
        QSignalSpy writes(rig.prefs.get(), &UserPreferences::changed);
        state.transport().changeVolumeBy(-0.05);
        QCOMPARE(state.volume(), 0.0);
        rig.clock->advance(300);
        state.transport().changeVolumeBy(0.05);
        state.transport().changeVolumeBy(0.05);
        QCOMPARE(state.volume(), 10.0);
        rig.clock->advance(399);
        QCOMPARE(writes.count(), 0);
        QVERIFY(state.volumeIndicatorVisible());
        rig.clock->advance(1);
        QTRY_COMPARE(writes.count(), 1);
        QCOMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 10.0);
        rig.clock->advance(400);
        QVERIFY(!state.volumeIndicatorVisible());

        rig.manager->reportVolumeState(false, 10);
        rig.clock->advance(1000);
        QCOMPARE(writes.count(), 1);
        // Another source moving the volume is followed and remembered.
        rig.manager->reportVolumeState(false, 60);
        QCOMPARE(state.volume(), 60.0);
        rig.clock->advance(PlayerVolume::kPersistMs);
        QTRY_COMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 60.0);
    }

    // Three cycles come back to fit, each stored; two quick cycles show one
    // toast, replaced, gone 3 s after the last.
    void zoomCycle()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        QStringList stored;
        for (int i = 0; i < 3; ++i) {
            state.zoom()->cycle();
            stored << enumName(rig.prefs->get(PreferenceDeclarations::playerZoomMode));
            rig.clock->advance(1000);
        }
        QCOMPARE(stored, (QStringList{"autoCrop", "stretch", "fit"}));
        QCOMPARE(state.zoom()->mode(), pref::ZoomMode::fit);
        QCOMPARE(state.zoom()->toast(), QStringLiteral("Player Zoom Mode: Fit"));
        rig.clock->advance(1999);
        QVERIFY(!state.zoom()->toast().isEmpty());
        rig.clock->advance(1);
        QVERIFY(state.zoom()->toast().isEmpty());

        state.zoom()->cycle();
        QCOMPARE(state.zoom()->toast(), QStringLiteral("Player Zoom Mode: Auto Crop"));
        QCOMPARE(PlayerZoom::label(pref::ZoomMode::stretch), QStringLiteral("Stretch"));
    }

    // The window is given back as the player found it.
    void windowGivenBack_data()
    {
        QTest::addColumn<bool>("fullscreenAtEntry");
        QTest::addColumn<bool>("onTopAtEntry");
        QTest::newRow("windowed, not on top") << false << false;
        QTest::newRow("full screen and on top before") << true << true;
    }
    void windowGivenBack()
    {
        QFETCH(bool, fullscreenAtEntry);
        QFETCH(bool, onTopAtEntry);
        ScreenRig rig;
        rig.window.fullscreen = fullscreenAtEntry;
        rig.window.onTop = onTopAtEntry;
        VideoPlayerState &state = rig.open();
        if (!fullscreenAtEntry)
            state.window().toggleFullscreen();
        if (!onTopAtEntry)
            state.window().toggleAlwaysOnTop();
        QVERIFY(rig.window.fullscreen);
        QVERIFY(rig.window.onTop);
        QVERIFY(state.window().isAlwaysOnTop());
        emit rig.manager->sessionEnded();
        QVERIFY(state.exitRequested());
        QCOMPARE(rig.window.fullscreen, fullscreenAtEntry);
        QCOMPARE(rig.window.onTop, onTopAtEntry);
        QCOMPARE(rig.pops, 1);
    }

    // Leaving without exitPlayback (the screen torn down by other
    // navigation) still restores always-on-top and stops playback.
    void teardownGivesBackAndStops()
    {
        ScreenRig rig;
        rig.play();
        VideoPlayerState &state = rig.open();
        state.window().toggleAlwaysOnTop();
        QVERIFY(rig.window.onTop);
        rig.manager->setAdvanceOnCompletion(false);
        rig.state.reset();
        QVERIFY(!rig.window.onTop);
        QVERIFY(rig.manager->advanceOnCompletion());
        QTRY_VERIFY(!rig.manager->state().isPlaying());
    }

    void windowStateFollowsOutsideChanges()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        rig.window.setFullscreen(true);
        QVERIFY(state.window().isFullscreen());
        rig.window.setFullscreen(false);
        QVERIFY(!state.window().isFullscreen());
    }

    // TV and phone: the window calls do nothing.
    void windowIgnoredOutsideDesktop()
    {
        ScreenRig rig(PlayerLayout::tv);
        VideoPlayerState &state = rig.open();
        state.window().toggleFullscreen();
        state.window().toggleAlwaysOnTop();
        QVERIFY(!rig.window.fullscreen);
        QVERIFY(!rig.window.onTop);
    }

    // Only a minimised or hidden window pauses: focus moving elsewhere does
    // nothing. On TV the player leaves after 2 s in the background.
    void background()
    {
        ScreenRig rig;
        rig.play();
        VideoPlayerState &state = rig.open();
        emit rig.window.focusGained();
        QVERIFY(rig.transport.isEmpty());
        rig.window.goToBackground(true);
        QCOMPARE(rig.transport, QStringList{"pause"});
        rig.window.goToBackground(false);
        QCOMPARE(rig.transport, QStringList{"pause"});
        rig.clock->advance(10000);
        QVERIFY(!state.exitRequested());
    }

    void tvBackgroundExit()
    {
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        rig.window.goToBackground(true);
        rig.clock->advance(1999);
        rig.window.goToBackground(false);
        rig.clock->advance(5000);
        QVERIFY(!state.exitRequested());

        rig.manager->state().setPlaying(true);
        rig.window.goToBackground(true);
        rig.clock->advance(PlayerBackgroundExit::kTvBackgroundExitMs);
        QVERIFY(state.exitRequested());
    }

    // Ending with the back key held pops the route only on its release; a
    // second exit does nothing.
    void exitWaitsForTheBackKeyRelease()
    {
        ScreenRig rig;
        std::function<void()> pending;
        VideoPlayerCollaborators c;
        c.manager = rig.manager;
        c.preferences = rig.prefs;
        c.clock = rig.clock;
        // The back key stays held until the test releases it.
        struct HeldBackPage final : PlayerPage {
            HeldBackPage(int &pops, std::function<void()> &pending) : pops(pops), pending(pending) {}
            void popRoute(const QVariant &) override { ++pops; }
            std::function<void()> runAfterBackKeyUp(std::function<void()> action) override
            {
                pending = std::move(action);
                return [this] { pending = nullptr; };
            }
            int &pops;
            std::function<void()> &pending;
        };
        VideoPlayerState state(c, std::make_shared<HeldBackPage>(rig.pops, pending));
        state.exitPlayback();
        state.exitPlayback();
        QCOMPARE(rig.pops, 0);
        QVERIFY(pending);
        pending();
        QCOMPARE(rig.pops, 1);
    }

    // TV focus moves are retried every 50 ms, at most 8 times, until the
    // target takes the focus, and only while the target is still wanted and
    // the viewer has not moved the focus to a control meanwhile (Down from
    // the seek bar before the frame that shows the display, say).
    void tvFocusRetries_data()
    {
        QTest::addColumn<int>("takesOnRequest"); // 0: never
        QTest::addColumn<bool>("hideMeanwhile");
        QTest::addColumn<int>("viewerMovesAtMs"); // -1: never; 0: before the first frame
        QTest::addColumn<int>("expectedRequests");
        QTest::newRow("never taken: the first try and 8 retries") << 0 << false << -1 << 9;
        QTest::newRow("taken on the third request") << 3 << false << -1 << 3;
        QTest::newRow("the display hid") << 0 << true << -1 << 1;
        QTest::newRow("the viewer moved before the frame") << 0 << false << 0 << 0;
        QTest::newRow("the viewer moved between tries") << 0 << false << 70 << 2;
    }
    void tvFocusRetries()
    {
        QFETCH(int, takesOnRequest);
        QFETCH(bool, hideMeanwhile);
        QFETCH(int, viewerMovesAtMs);
        QFETCH(int, expectedRequests);
        ScreenRig rig(PlayerLayout::tv);
        rig.play();
        VideoPlayerState &state = rig.open();
        rig.clock->advance(PlayerFocusPlacement::kRetryMs * 20); // the opening's own tries end
        state.focusPlacement()->setFocusedTarget(PlayerFocus::SeekBar);
        rig.holdFrames = true;
        int requests = 0;
        QObject watcher;
        connect(state.focusPlacement(), &PlayerFocusPlacement::focusRequested, &watcher, [&](PlayerFocus target) {
            QCOMPARE(target, PlayerFocus::SeekBar);
            // Not drawn yet, the bar leaves the focus with the screen.
            state.focusPlacement()->setFocusedTarget(++requests == takesOnRequest ? target : PlayerFocus::Screen);
        });
        state.showControls(true);
        if (hideMeanwhile) {
            rig.drawFrame();
            state.requestBack();
        }
        if (viewerMovesAtMs == 0)
            state.focusPlacement()->setFocusedTarget(PlayerFocus::PrimaryPlay);
        for (int ms = 0; ms <= PlayerFocusPlacement::kRetryMs * 20; ms += 10) {
            if (ms == viewerMovesAtMs && ms > 0)
                state.focusPlacement()->setFocusedTarget(PlayerFocus::PrimaryPlay);
            rig.drawFrame();
            rig.clock->advance(10);
        }
        QCOMPARE(requests, expectedRequests);
        if (viewerMovesAtMs >= 0)
            QCOMPARE(state.focusPlacement()->focusedTarget(), PlayerFocus::PrimaryPlay);
    }

    // Phone lock mode: the lock hides the display; a tap arms the unlock
    // pill for the auto-hide time, a long press within it unlocks.
    void phoneLockMode()
    {
        ScreenRig rig(PlayerLayout::phone);
        VideoPlayerState &state = rig.open();
        QVERIFY(!state.osd()->lockButtonShown()); // off by default
        state.osd()->lockControls();
        QVERIFY(!state.controlsLocked());
        rig.setPreference(PreferenceDeclarations::osdLockEnabled, true);
        QVERIFY(state.osd()->lockButtonShown());

        rig.play();
        state.osd()->lockControls();
        QVERIFY(state.osd()->lockedOverlayShown());
        QVERIFY(!state.controlsVisible());
        QVERIFY(!state.osd()->unlockControls()); // not armed
        state.showControls();             // the tap
        QVERIFY(state.controlsVisible());
        QVERIFY(!state.osd()->osdShown()); // still locked
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.osd()->unlockControls()); // the arming ran out
        state.showControls();
        QVERIFY(state.osd()->unlockControls());
        QVERIFY(state.osd()->osdShown());
        QVERIFY(!state.osd()->lockedOverlayShown());
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible()); // auto-hide runs again

        // A pre-roll takes the lock off.
        state.osd()->lockControls();
        rig.manager->queue().setQueue({QueueEntry::itemMap({{"Id", "p"}, {"__velkoraIsPreroll", true}})}, 0);
        QVERIFY(!state.controlsLocked());
        QVERIFY(!state.osd()->lockedOverlayShown());

        ScreenRig desktop;
        desktop.setPreference(PreferenceDeclarations::osdLockEnabled, true);
        QVERIFY(!desktop.open().osd()->lockButtonShown());
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlayerScreenState)
#include "test_player_screen_state.moc"
