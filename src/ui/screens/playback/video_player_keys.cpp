/*
 * Turns keys and wheel movement into playback commands, focus moves and changes of the on-screen
 * controls. handleKey() asks in a fixed order: pre-roll, failed start, lost stream, key release,
 * speed hold on the TV layout, then the handler for the layout and the kind of key. A handler that
 * returns Handled ends the matter, while Ignored becomes false for QML, which leaves the key to
 * the focused control. Between events the class keeps the key and count behind accelerated
 * seeking, the wheel stepper and the speed hold. Presses and releases therefore belong together: a
 * Pause press taken by the speed hold is settled by its release.
 */
#include "ui/screens/playback/video_player_keys.h"

#include "ui/screens/playback/video_player_state.h"
#include "ui/screens/playback/player_focus_placement.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_window_state.h"

#include "async_support/detached_task.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/input/player_key_bindings.h"
#include "platform/scroll_sensitivity.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/qml_key_input.h"

#include <QGuiApplication>
#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerKeys, "tarvotv.player")

constexpr quint32 kRemoteKeyFirst = 0xff00101;
constexpr quint32 kRemoteKeyLast = 0xff00107;

// Goes by the scan code, both ends included, and not by the Qt key. A left arrow with a scan code
// in this range counts as a remote's, while the same Qt::Key_Left with another scan code is
// treated as a keyboard's.
bool isRemoteCommandKey(const DpadKeyInput &input)
{
    return input.scanCode >= kRemoteKeyFirst && input.scanCode <= kRemoteKeyLast;
}

// Select and Enter of a keyboard, remote or gamepad; Space has rules of its own.
bool isSelectOrEnter(int key) { return key != Qt::Key_Space && DpadKeys::isSelectKey(key); }

} // namespace

// The screen and the manager are not owned and must outlive this object. The speed hold gets a
// callback, not a value, so canUseSpeedHold() is judged at the moment it is asked.
VideoPlayerKeys::VideoPlayerKeys(VideoPlayerState &screen, PlaybackManager &manager,
                                 std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                                 std::shared_ptr<MpvPlayerBackend> mpvBackend, QObject *parent)
    : QObject(parent), m_screen(screen), m_manager(&manager), m_preferences(std::move(preferences)),
      m_mpvBackend(std::move(mpvBackend)),
      m_speedHold(manager, std::move(clock), [this] { return canUseSpeedHold(); })
{
}

// The highest threshold is tested first, since a large count passes the lower ones as well. With a
// step of 10,000 ms, counts up to 4 give 10,000, 5 to 10 give 20,000, 11 to 18 give 60,000, and
// from 19 on 120,000.
qint64 VideoPlayerKeys::acceleratedStep(qint64 stepMs, int repeatCount)
{
    if (repeatCount > 18)
        return stepMs * 12;
    if (repeatCount > 10)
        return stepMs * 6;
    if (repeatCount > 4)
        return stepMs * 2;
    return stepMs;
}

bool VideoPlayerKeys::handleKeyEvent(QObject *keyEvent, bool released)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, released);
    // An event that cannot be converted gives false, just as an ignored key does.
    return input && handleKey(*input) == KeyResult::Handled;
}

KeyResult VideoPlayerKeys::handleKey(const DpadKeyInput &input)
{
    // Comes before the failure checks, so during a pre-roll neither the retry keys below nor the
    // layout's key bindings are reached.
    if (m_screen.isCurrentPreroll())
        return handlePrerollKey(input);
    // A failed start: Back and Escape leave the player, the confirming keys try again.
    if (m_screen.startFailure()->shown() && input.phase == KeyPhase::Down) {
        // Reached on the first press; repeats and the release of the same key go on to the code
        // below.
        if (input.key == Qt::Key_Escape || input.key == Qt::Key_Back) {
            m_screen.exitPlayback();
            return KeyResult::Handled;
        }
        if (isSelectOrEnter(input.key) || input.key == Qt::Key_MediaPlay || input.key == Qt::Key_MediaTogglePlayPause) {
            m_screen.startFailure()->retry();
            return KeyResult::Handled;
        }
    }
    // A lost stream: the confirming and play keys retry it.
    if (m_screen.streamLoss()->shown() && input.phase == KeyPhase::Down
        && (isSelectOrEnter(input.key) || input.key == Qt::Key_Space || input.key == Qt::Key_MediaPlay
            || input.key == Qt::Key_MediaTogglePlayPause)) {
        m_screen.streamLoss()->retry();
        return KeyResult::Handled;
    }
    // Releases end here, so the handlers below deal with presses and repeats and need no case for
    // Up.
    if (input.phase == KeyPhase::Up)
        return handleKeyUp(input);
    const bool tv = m_screen.layout() == PlayerLayout::tv;
    // Must come before handleTvKey(), which would pause at once on the Pause key and leave no time
    // to tell a hold from a short press.
    if (tv && handleSpeedHoldDownOrRepeat(input) == KeyResult::Handled)
        return KeyResult::Handled;
    const bool remote = isRemoteCommandKey(input);
    if (!tv && remote && (DpadKeys::isDirectional(input.key) || input.key == Qt::Key_Select))
        return handleRemoteKey(input);
    if (!tv && !remote)
        return handleDesktopKey(input);
    // Also reached outside the TV layout, by a remote's keys other than the directions and Select,
    // such as its media keys.
    return handleTvKey(input);
}

KeyResult VideoPlayerKeys::handlePrerollKey(const DpadKeyInput &input)
{
    if (input.phase == KeyPhase::Up)
        return DpadKeys::isBackKey(input.key) ? KeyResult::Handled : KeyResult::Ignored;
    // Repeats are consumed without effect, so a held key acts once on the pre-roll.
    if (input.phase != KeyPhase::Down)
        return KeyResult::Handled;
    const int key = input.key;
    if (DpadKeys::isBackKey(key)) {
        // While the back sequence is held, the press is consumed but does not leave the player.
        if (!m_screen.backSequence().held())
            m_screen.exitPlayback();
    } else if (key == Qt::Key_MediaPlay) {
        runDetached(m_screen.transport().resumeWithConfiguredRewind(), lcPlayerKeys, "resume");
    } else if (key == Qt::Key_MediaPause) {
        runDetached(m_manager->pause(), lcPlayerKeys, "pause");
    } else if (key == Qt::Key_MediaTogglePlayPause || key == Qt::Key_Space || isSelectOrEnter(key)) {
        m_screen.transport().togglePlayPause();
    } else if (key == Qt::Key_AudioForward) {
        // Skips the pre-roll.
        runDetached(m_manager->next(), lcPlayerKeys, "next");
    } else if (key == Qt::Key_AudioRewind) {
        // Starts the pre-roll over.
        runDetached(m_manager->seekTo(0), lcPlayerKeys, "seek");
        // A seek alone would leave a paused pre-roll paused, so playback is resumed as well. The
        // two calls are started one after the other without waiting for the first to finish.
        runDetached(m_manager->resume(), lcPlayerKeys, "resume");
    }
    // Keys without a meaning here are consumed too, so they reach nothing behind the pre-roll.
    return KeyResult::Handled;
}

// Serves the directions and Select of a remote outside the TV layout. The next-up prompt takes
// them first, then visible controls that have the focus; otherwise the press just brings the
// controls up and asks for the focus on the play button.
KeyResult VideoPlayerKeys::handleRemoteKey(const DpadKeyInput &input)
{
    const int key = input.key;
    const PlayerFocus focused = m_screen.focusPlacement()->focusedTarget();
    const bool onNextUp = focused == PlayerFocus::NextUpPlay || focused == PlayerFocus::NextUpDismiss;
    if (m_screen.videoPrompts().nextUpVisible()) {
        // The prompt's buttons as the screen shows them: play first, at the
        // right in a right-to-left layout.
        const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        if (mirrored ? DpadKeys::isLeftKey(key) : DpadKeys::isRightKey(key)) {
            m_screen.focusPlacement()->request(PlayerFocus::NextUpDismiss);
        } else if (mirrored ? DpadKeys::isRightKey(key) : DpadKeys::isLeftKey(key)) {
            m_screen.focusPlacement()->request(PlayerFocus::NextUpPlay);
        } else if (onNextUp) {
            // The focused button acts on Select.
            if (key == Qt::Key_Select)
                return KeyResult::Ignored;
        } else {
            // With the focus elsewhere, Up, Down and Select just bring it to the play button, so a
            // Select cannot start the next entry before the viewer sees the button focused.
            m_screen.focusPlacement()->request(PlayerFocus::NextUpPlay);
        }
        return KeyResult::Handled;
    }
    if (m_screen.osd()->controlsVisible() && m_screen.focusPlacement()->focusedTarget() != PlayerFocus::Screen) {
        // The key is left to the focused control, but it still counts as activity for hiding the
        // controls.
        m_screen.osd()->scheduleHide();
        return KeyResult::Ignored;
    }
    m_screen.showControls();
    // The focus is asked for a frame later, and by then the controls may have hidden, the prompt
    // opened, another route come up or the focus moved. Each is checked again; the mark is taken
    // now, before the wait, so that a move in between shows.
    m_screen.afterFrame([this, mark = m_screen.focusPlacement()->mark()] {
        if (m_screen.osd()->controlsVisible() && !m_screen.videoPrompts().nextUpVisible() && m_screen.isCurrentRoute()
            && !m_screen.focusPlacement()->movedSince(mark))
            m_screen.focusPlacement()->request(PlayerFocus::PrimaryPlay);
    });
    return KeyResult::Handled;
}

KeyResult VideoPlayerKeys::handleDesktopKey(const DpadKeyInput &input)
{
    const std::optional<PlayerAction> action
        = PlayerKeyBindings::actionFor(input.key, input.modifiers.testFlag(Qt::ShiftModifier));
    if (!action)
        return KeyResult::Ignored;
    // Actions that test this act once per press. Those that don't, such as volume and seeking, run
    // again on repeats while the key is held.
    const bool down = input.phase == KeyPhase::Down;
    const bool phone = m_screen.layout() == PlayerLayout::phone;
    switch (*action) {
    case PlayerAction::playPause:
        m_screen.transport().togglePlayPause();
        m_screen.showControls();
        break;
    case PlayerAction::play:
        runDetached(m_screen.transport().resumeWithConfiguredRewind(), lcPlayerKeys, "resume");
        m_screen.showControls();
        break;
    case PlayerAction::pause:
        runDetached(m_manager->pause(), lcPlayerKeys, "pause");
        m_screen.showControls();
        break;
    case PlayerAction::stop:
        if (down)
            m_screen.exitPlayback();
        break;
    case PlayerAction::next: runDetached(m_manager->next(), lcPlayerKeys, "next"); break;
    case PlayerAction::previous: runDetached(m_manager->previous(), lcPlayerKeys, "previous"); break;
    case PlayerAction::seekBack: m_screen.transport().seekRelative(-accelerateSeekStep(m_screen.transport().shared().skipBackMs(), input)); break;
    case PlayerAction::seekForward: m_screen.transport().seekRelative(accelerateSeekStep(m_screen.transport().shared().skipForwardMs(), input)); break;
    // The skip actions keep the plain step on repeats, whereas the two seek actions above let it
    // grow through accelerateSeekStep().
    case PlayerAction::skipBack: m_screen.transport().skipBy(-m_screen.transport().shared().skipBackMs()); break;
    case PlayerAction::skipForward: m_screen.transport().skipBy(m_screen.transport().shared().skipForwardMs()); break;
    case PlayerAction::volumeUp:
        m_screen.transport().changeVolumeBy(0.05);
        m_screen.showControls();
        break;
    case PlayerAction::volumeDown:
        m_screen.transport().changeVolumeBy(-0.05);
        m_screen.showControls();
        break;
    case PlayerAction::mute:
        m_screen.transport().toggleMute();
        m_screen.showControls();
        break;
    case PlayerAction::toggleSubtitles: m_screen.transport().toggleSubtitlesQuick(); break;
    case PlayerAction::slowDown: m_screen.transport().stepPlaybackSpeed(-1); break;
    case PlayerAction::speedUp: m_screen.transport().stepPlaybackSpeed(1); break;
    case PlayerAction::playbackInfo:
        emit m_screen.streamInfoRequested();
        m_screen.showControls();
        break;
    case PlayerAction::mpvStats:
        // Without this backend the key is left for others. With it, repeats are consumed but do
        // not toggle the display again.
        if (!m_mpvBackend)
            return KeyResult::Ignored;
        if (down)
            m_mpvBackend->toggleMpvStats();
        break;
    case PlayerAction::toggleFullscreen:
        if (phone)
            return KeyResult::Ignored;
        m_screen.window().toggleFullscreen();
        break;
    case PlayerAction::escape:
        if (!down)
            break;
        // The phone layout ignores the full-screen action above, so here Escape leaves playback
        // directly instead of trying full screen first.
        if (phone)
            m_screen.exitPlayback();
        else
            runDetached(m_screen.leaveFullscreenOrPlayback(), lcPlayerKeys, "leave full screen");
        break;
    case PlayerAction::showControlsOrPlayPause:
        if (m_screen.osd()->controlsVisible())
            m_screen.transport().togglePlayPause();
        else
            m_screen.showControls();
        break;
    }
    return KeyResult::Handled;
}

// The order of the cases matters: the next-up prompt, the edges of the button row, Back, then
// seeking and showing the controls, and the media keys last. Handled keeps the focus where this
// method put it; Ignored lets the focused control or the normal focus movement have the key.
KeyResult VideoPlayerKeys::handleTvKey(const DpadKeyInput &input)
{
    const int key = input.key;
    const bool left = DpadKeys::isLeftKey(key);
    const bool right = DpadKeys::isRightKey(key);
    // Focus moves follow the screen: a right-to-left layout mirrors the
    // bottom row and the prompts, "previous" at the right edge and "next"
    // beside the secondary row. `towardEnd` points from the transport along
    // the row to the prompts, `towardStart` back.
    const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const bool towardEnd = mirrored ? left : right;
    const bool towardStart = mirrored ? right : left;
    const PlayerFocus innerEdge = PlayerFocus::TransportLast;
    const PlayerFocus outerEdge = PlayerFocus::TransportFirst;
    // The key is consumed even when the focus is on neither button, so that while the prompt
    // shows, a sideways key cannot seek or move the focus behind it.
    if (m_screen.videoPrompts().nextUpVisible() && towardStart) {
        if (m_screen.focusPlacement()->focusedTarget() == PlayerFocus::NextUpDismiss)
            m_screen.focusPlacement()->request(PlayerFocus::NextUpPlay);
        return KeyResult::Handled;
    }
    if (m_screen.videoPrompts().nextUpVisible() && towardEnd) {
        if (m_screen.focusPlacement()->focusedTarget() == PlayerFocus::NextUpPlay)
            m_screen.focusPlacement()->request(PlayerFocus::NextUpDismiss);
        return KeyResult::Handled;
    }
    if (m_screen.videoPrompts().nextUpVisible() && (DpadKeys::isUpKey(key) || DpadKeys::isDownKey(key)))
        return KeyResult::Handled;
    // Has to precede the next test, which matches the same focus and direction but would only show
    // the controls and never reach the skip button.
    if (towardEnd && m_screen.focusPlacement()->focusedTarget() == innerEdge && m_screen.videoPrompts().skipPromptShown()) {
        m_screen.focusPlacement()->request(PlayerFocus::SkipSegment);
        return KeyResult::Handled;
    }
    if (towardEnd
        && (m_screen.focusPlacement()->focusedTarget() == innerEdge
            || m_screen.focusPlacement()->focusedTarget() == PlayerFocus::SkipSegment)) {
        // Nothing lies further along the row, so the key is consumed to keep the focus in place,
        // and the controls are shown again.
        m_screen.showControls();
        return KeyResult::Handled;
    }
    if (towardStart && m_screen.focusPlacement()->focusedTarget() == PlayerFocus::SkipSegment) {
        // The way back leads to the seek bar and not to the last transport button, from which the
        // skip button was reached.
        m_screen.focusPlacement()->request(PlayerFocus::SeekBar);
        return KeyResult::Handled;
    }
    if (towardStart
        && (m_screen.focusPlacement()->focusedTarget() == outerEdge
            || m_screen.controls()->isFirstOfRow(m_screen.focusPlacement()->focused()))) {
        m_screen.showControls();
        return KeyResult::Handled;
    }
    if (DpadKeys::isBackKey(key)) {
        // Repeats are consumed without running the sequence, so holding Back takes one step and
        // not several.
        if (input.phase == KeyPhase::Down)
            m_screen.runBackSequence();
        return KeyResult::Handled;
    }
    if (left || right) {
        // With the controls showing, the arrows belong to the focused control; the seek below
        // applies while they are hidden.
        if (m_screen.osd()->controlsVisible())
            return KeyResult::Ignored;
        const qint64 step = accelerateSeekStep(left ? m_screen.transport().shared().skipBackMs() : m_screen.transport().shared().skipForwardMs(), input);
        m_screen.transport().seekRelative(left ? -step : step, false);
        m_screen.showControls(true);
        return KeyResult::Handled;
    }
    if (DpadKeys::isUpKey(key) || DpadKeys::isDownKey(key)) {
        if (m_screen.osd()->controlsVisible())
            return KeyResult::Ignored;
        m_screen.showControls(true);
        return KeyResult::Handled;
    }
    if (isSelectOrEnter(key)) {
        // A visible prompt or control has a focused button that Select should press, so play and
        // pause are toggled just when neither shows.
        if (m_screen.videoPrompts().nextUpVisible() || m_screen.osd()->controlsVisible())
            return KeyResult::Ignored;
        m_screen.transport().togglePlayPause();
        m_screen.showControls(true);
        return KeyResult::Handled;
    }
    switch (key) {
    case Qt::Key_MediaPlay:
        runDetached(m_screen.transport().resumeWithConfiguredRewind(), lcPlayerKeys, "resume");
        m_screen.revealControlsAfterTransport();
        return KeyResult::Handled;
    // On the TV layout a press gets here when the speed hold has refused it, and pauses at once;
    // on the other layouts the speed hold is not asked.
    case Qt::Key_MediaPause:
        runDetached(m_manager->pause(), lcPlayerKeys, "pause");
        m_screen.revealControlsAfterTransport();
        return KeyResult::Handled;
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_Space:
        m_screen.transport().togglePlayPause();
        m_screen.revealControlsAfterTransport();
        return KeyResult::Handled;
    case Qt::Key_MediaStop: m_screen.exitPlayback(); return KeyResult::Handled;
    case Qt::Key_MediaNext: runDetached(m_manager->next(), lcPlayerKeys, "next"); return KeyResult::Handled;
    case Qt::Key_MediaPrevious: runDetached(m_manager->previous(), lcPlayerKeys, "previous"); return KeyResult::Handled;
    case Qt::Key_AudioForward: m_screen.transport().skipBy(m_screen.transport().shared().skipForwardMs()); return KeyResult::Handled;
    case Qt::Key_AudioRewind: m_screen.transport().skipBy(-m_screen.transport().shared().skipBackMs()); return KeyResult::Handled;
    default: return KeyResult::Ignored;
    }
}

KeyResult VideoPlayerKeys::handleKeyUp(const DpadKeyInput &input)
{
    // Asked whatever the layout is now, so a hold begun on the TV layout still gets its release if
    // the layout has changed since.
    if (handleSpeedHoldUp(input) == KeyResult::Handled)
        return KeyResult::Handled;
    // Back acts on the press, so its release is consumed to keep it from being taken for a second
    // Back.
    if (DpadKeys::isBackKey(input.key))
        return KeyResult::Handled;
    if (m_screen.layout() == PlayerLayout::tv && m_screen.osd()->controlsVisible() && !m_screen.osd()->controlsLocked())
        m_screen.osd()->scheduleHide();
    if (DpadKeys::isLeftKey(input.key) || DpadKeys::isRightKey(input.key)) {
        resetSeekAcceleration();
        // Steps taken on the TV bar land on release, unless the scrub holds
        // playback paused until the viewer confirms.
        if (!m_screen.seekBar()->pauseDuringScrub())
            m_screen.seekBar()->commitPendingScrub();
    }
    // Even after a scrub was committed the release is passed on, so the focused control can see it
    // too.
    return KeyResult::Ignored;
}

KeyResult VideoPlayerKeys::handleSpeedHoldDownOrRepeat(const DpadKeyInput &input)
{
    if (input.key != Qt::Key_MediaPause)
        return KeyResult::Ignored;
    // Repeats are consumed even if the press was refused; otherwise handleTvKey() would send a
    // pause for each one.
    if (input.phase == KeyPhase::Repeat)
        return KeyResult::Handled;
    return m_speedHold.press() ? KeyResult::Handled : KeyResult::Ignored;
}

// When one of these conditions fails and the press is refused, the Pause key falls back to a plain
// pause in handleTvKey().
bool VideoPlayerKeys::canUseSpeedHold() const
{
    return m_screen.layout() == PlayerLayout::tv && !m_screen.castActive() && !m_screen.isCurrentPreroll()
        && !m_screen.osd()->controlsLocked() && m_screen.isPlaying()
        && !m_screen.syncPlayInGroup();
}

KeyResult VideoPlayerKeys::handleSpeedHoldUp(const DpadKeyInput &input)
{
    if (input.key != Qt::Key_MediaPause)
        return KeyResult::Ignored;
    // With none, no press was pending and the release goes on through handleKeyUp(). After held,
    // the release has done its work. A press means the key was let go early, and since its Down
    // was consumed, the pause has to be sent now.
    switch (m_speedHold.release()) {
    case PlayerSpeedHold::Release::none: return KeyResult::Ignored;
    case PlayerSpeedHold::Release::held: break;
    case PlayerSpeedHold::Release::press:
        // Released within the hold time: a plain pause.
        runDetached(m_manager->pause(), lcPlayerKeys, "pause");
        m_screen.showControls();
        m_screen.focusTvPrimaryButton();
        break;
    }
    return KeyResult::Handled;
}

// The count grows on repeats of the key that began the run, and the first repeat counts as 1. With
// a step of 10,000 ms, the press and its first four repeats give 10,000 and the fifth gives
// 20,000.
qint64 VideoPlayerKeys::accelerateSeekStep(qint64 stepMs, const DpadKeyInput &input)
{
    if (input.phase == KeyPhase::Repeat && m_seekAccelerationKey == input.key)
        return acceleratedStep(stepMs, ++m_seekAccelerationCount);
    // A fresh press or a different key starts a new run, so going from Left to Right does not
    // carry the larger step over, even if no release came between.
    m_seekAccelerationKey = input.key;
    m_seekAccelerationCount = 0;
    return stepMs;
}

void VideoPlayerKeys::resetSeekAcceleration()
{
    m_seekAccelerationKey.reset();
    m_seekAccelerationCount = 0;
}

bool VideoPlayerKeys::handleWheel(double angleDeltaY, double pixelDeltaY)
{
    if (m_screen.layout() != PlayerLayout::desktop)
        return false;
    const pref::DesktopScrollWheelAction action = m_preferences->get(PreferenceDeclarations::desktopScrollWheelAction);
    if (action == pref::DesktopScrollWheelAction::off)
        return false;
    // A pixel delta is preferred when there is one, as touchpads report; the sensitivity setting
    // goes into the wheel path alone.
    const std::optional<WheelStepper::Step> step = pixelDeltaY != 0
        ? m_wheel.addTouchpad(pixelDeltaY)
        : m_wheel.addWheel(angleDeltaY, ScrollSensitivityBinding::current());
    // A small movement may not complete a step. The event is then reported as not used, although
    // the stepper has already been given its delta.
    if (!step)
        return false;
    const bool up = *step == WheelStepper::Step::up;
    if (action == pref::DesktopScrollWheelAction::volume) {
        m_screen.transport().changeVolumeBy(up ? 0.05 : -0.05);
        m_screen.showControls();
    } else {
        // Up seeks forward and down seeks back, by the plain skip lengths without acceleration.
        m_screen.transport().seekRelative(up ? m_screen.transport().shared().skipForwardMs() : -m_screen.transport().shared().skipBackMs());
    }
    return true;
}
} // namespace tarvo
