/*
 * Turns player state into the numbers and texts of the bar, and pointer or arrow input into a
 * scrub. Input moves a target, commitPendingScrub sends it as one seek, and endCommit hands the
 * bar back to the real position and resumes playback if the scrub had paused it. Two things are
 * shared by these steps: the ticket of m_scrubs, which tells a running commit that it has been
 * overtaken, and m_wasPlayingBeforeScrub, which carries the wish to resume until one path uses it
 * up.
 */
#include "ui/screens/playback/seek_bar_state.h"

#include "data/models/media_segment.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include <async_support/clock.h>
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/qml_key_input.h"
#include "ui/screens/playback/video_player_state.h"
#include "async_support/detached_task.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSeekBar, "tarvotv.player.seekbar")

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Above left, centre, right; below left, centre, right.
const std::array<const Preference<PlaybackTimeSlot> *, 6> &slotPreferences()
{
    // slotText indexes this list with the fixed numbers 0 to 5 that the property getters pass, so
    // reordering it would swap texts on the screen.
    static const std::array<const Preference<PlaybackTimeSlot> *, 6> slotList{
        &PreferenceDeclarations::playbackTimeAboveLeft,  &PreferenceDeclarations::playbackTimeAboveCenter,
        &PreferenceDeclarations::playbackTimeAboveRight, &PreferenceDeclarations::playbackTimeBelowLeft,
        &PreferenceDeclarations::playbackTimeBelowCenter, &PreferenceDeclarations::playbackTimeBelowRight};
    return slotList;
}

// Rounds to the nearest millisecond, 1499.6 to 1500. NaN and infinity become 0, since llround has
// no defined result for them.
qint64 wholeMs(double ms) { return std::isfinite(ms) ? qint64(std::llround(ms)) : 0; }

} // namespace

SeekBarState::SeekBarState(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                           std::shared_ptr<Clock> clock, PlayerLayout layout, QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_clock(std::move(clock)),
      m_layout(layout)
{
    PlayerState &state = m_manager.state();
    // Position, buffer and speed only need a publish; duration and queue changes also move the
    // chapter marks, and updateChapterMarks publishes at its end.
    connect(&state, &PlayerState::positionChanged, this, &SeekBarState::publish);
    connect(&state, &PlayerState::durationChanged, this, &SeekBarState::updateChapterMarks);
    connect(&state, &PlayerState::bufferedPositionChanged, this, &SeekBarState::publish);
    connect(&state, &PlayerState::speedChanged, this, &SeekBarState::publish);
    connect(&m_manager.queue(), &QueueService::queueChanged, this, &SeekBarState::updateChapterMarks);
    m_preferences->watch(this, [this] { updateChapterMarks(); }, PreferenceDeclarations::playbackTimeAboveLeft,
                         PreferenceDeclarations::playbackTimeAboveCenter, PreferenceDeclarations::playbackTimeAboveRight,
                         PreferenceDeclarations::playbackTimeBelowLeft, PreferenceDeclarations::playbackTimeBelowCenter,
                         PreferenceDeclarations::playbackTimeBelowRight, PreferenceDeclarations::use24HourClock,
                         PreferenceDeclarations::showChapterMarkers, PreferenceDeclarations::trickPlayMode);
    updateChapterMarks();
    refreshClockSlots();
    m_notifier.start();
}

SeekBarState::~SeekBarState()
{
    // The timer callbacks hold a plain this, so their handles are released before the members go.
    m_clockTimer.reset();
    m_arrivalTimer.reset();
    disconnect(m_arrivalWatch);
}

PlayerLayout SeekBarState::layout() const { return m_layout; }

// The clock slots (ends at, the time) move with the wall clock while paused too.
void SeekBarState::refreshClockSlots()
{
    publish();
    // A single shot that arms itself again on each run, so the texts are refreshed every 1000 ms
    // until the destructor drops the handle.
    m_clockTimer = m_clock->singleShot(std::chrono::milliseconds(kClockRefreshMs), [this] { refreshClockSlots(); });
}

// ---- values ---------------------------------------------------------------------

qint64 SeekBarState::durationMs() const { return std::max<qint64>(0, m_manager.state().durationMs()); }

// durationMs is never negative, which keeps the bounds in the order std::clamp requires. While the
// duration is unknown (0), every position becomes 0.
qint64 SeekBarState::clampToDuration(qint64 ms) const { return std::clamp<qint64>(ms, 0, durationMs()); }

// At least 1, so the slider has a range even before a duration is known.
double SeekBarState::maximum() const { return double(std::max<qint64>(durationMs(), 1)); }

double SeekBarState::value() const
{
    // Clamped again on reading, because the duration may have shrunk since the target was set.
    if (m_isScrubbing)
        return std::clamp(m_scrubPositionMs, 0.0, maximum());
    return double(clampToDuration(m_manager.state().positionMs()));
}

double SeekBarState::buffered() const { return double(clampToDuration(m_manager.state().bufferedPositionMs())); }

qint64 SeekBarState::displayPositionMs() const
{
    return m_isScrubbing ? wholeMs(m_scrubPositionMs) : m_manager.state().positionMs();
}

QString SeekBarState::timeSlotLabel(pref::PlaybackTimeSlot slot, qint64 durationMs, qint64 positionMs, bool use24Hour,
                                    double speed, const QDateTime &now)
{
    return formatPlaybackTimeSlot(currentAppLocalizations(), microseconds(milliseconds(durationMs)),
                                  microseconds(milliseconds(positionMs)), slot, use24Hour, speed, now);
}

QString SeekBarState::slotText(int index) const
{
    const PlaybackTimeSlot slot = m_preferences->get(*slotPreferences().at(index));
    if (slot == PlaybackTimeSlot::none)
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    return timeSlotLabel(slot, durationMs(), displayPositionMs(), m_preferences->get(PreferenceDeclarations::use24HourClock),
                         m_manager.state().speed(), now);
}

bool SeekBarState::aboveShown() const
{
    return !aboveLeft().isEmpty() || !aboveCenter().isEmpty() || !aboveRight().isEmpty();
}

// Read again only when the item, its duration or the preference moves, not
// on every position report.
void SeekBarState::updateChapterMarks()
{
    // Cleared first, so no item, no duration or a switched-off preference leaves no marks. The
    // duration check below also keeps the division from zero: a start at 600000 of 2400000 gives
    // 0.25.
    m_chapterMarks.clear();
    const qint64 duration = durationMs();
    const std::optional<QueueEntry> current = m_manager.queue().current();
    if (current && duration > 0 && m_preferences->get(PreferenceDeclarations::showChapterMarkers))
        for (std::int64_t start : chapterMarkerPositions(chaptersForItem(playing::recordOf(*current)), duration))
            m_chapterMarks.append(std::clamp(double(start) / double(duration), 0.0, 1.0));
    publish();
}

qint64 SeekBarState::previewPositionMs() const
{
    if (m_isScrubbing)
        return wholeMs(m_scrubPositionMs);
    // A scrub has answered above whatever the mode is; hovering counts only on the desktop, and
    // not in the disabled or full mode.
    const pref::TrickplayMode mode = m_preferences->get(PreferenceDeclarations::trickPlayMode);
    if (layout() == PlayerLayout::desktop && m_hoverPosition && mode != pref::TrickplayMode::disabled
        && mode != pref::TrickplayMode::full)
        return *m_hoverPosition;
    return -1;
}

void SeekBarState::setTrickplayInfo(std::optional<TrickplayInfo> info)
{
    m_trickplay = std::move(info);
    publish();
}

bool SeekBarState::hasTrickplayPreview() const
{
    return m_preferences->get(PreferenceDeclarations::trickPlayMode) != pref::TrickplayMode::disabled && m_trickplay
        && m_trickplay->isValid();
}

bool SeekBarState::pauseDuringScrub() const
{
    return hasTrickplayPreview() && m_preferences->get(PreferenceDeclarations::trickPlayPauseWhileScrubbing);
}

// ---- pointer ------------------------------------------------------------------------

qint64 SeekBarState::durationForTrackX(qint64 durationMs, double x, double width)
{
    // The inset is taken off both ends. With a width of 414 the usable track is 400, so x = 107 is
    // a quarter of the way, 900000 ms of 3600000. Tracks narrower than 15 use 1 to avoid dividing
    // by zero or less.
    const double usable = std::max(width - 2 * kThumbInset, 1.0);
    const double fraction = std::clamp((x - kThumbInset) / usable, 0.0, 1.0);
    return wholeMs(fraction * double(durationMs));
}

void SeekBarState::hoverAt(double x, double width)
{
    const qint64 duration = durationMs();
    if (m_isScrubbing || duration <= 0)
        return;
    const qint64 position = durationForTrackX(duration, x, width);
    // Mouse moves that fall on the same millisecond publish nothing.
    if (m_hoverPosition == position)
        return;
    m_hoverPosition = position;
    publish();
}

void SeekBarState::clearHover()
{
    if (!m_hoverPosition)
        return;
    m_hoverPosition.reset();
    publish();
}

void SeekBarState::dragStarted(double valueMs)
{
    // Arrow steps not yet committed are dropped. The drag shows its position through
    // m_scrubPositionMs and gets a pending target only in dragEnded.
    m_pendingTarget.reset();
    beginScrub();
    m_isScrubbing = true;
    m_scrubPositionMs = std::clamp(valueMs, 0.0, maximum());
    publish();
    // The display stays up while the thumb is held.
    emit hideHeld();
}

void SeekBarState::dragMoved(double valueMs)
{
    // Moves that arrive after abandonScrub has ended the scrub are ignored.
    if (!m_isScrubbing)
        return;
    m_scrubPositionMs = std::clamp(valueMs, 0.0, maximum());
    publish();
}

void SeekBarState::dragEnded(double valueMs)
{
    // The pending target is still empty here, so this calls beginScrub a second time; the check on
    // m_wasPlayingBeforeScrub there keeps the answer from the drag's start.
    accumulateScrub(wholeMs(valueMs), false);
    commitPendingScrub();
    emit hideWanted();
}

bool SeekBarState::handleTvKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && handleTvKey(*input) == KeyResult::Handled;
}

KeyResult SeekBarState::handleTvKey(const DpadKeyInput &input)
{
    if (layout() != PlayerLayout::tv || input.phase == KeyPhase::Up)
        return KeyResult::Ignored;
    const int key = input.key;
    if (DpadKeys::isLeftKey(key)) {
        // Left and right, repeats included, only move the pending target; the seek goes out with
        // commitPendingScrub.
        seekRelativeAccumulate(-m_preferences->get(PreferenceDeclarations::skipBackLength));
    } else if (DpadKeys::isRightKey(key)) {
        seekRelativeAccumulate(m_preferences->get(PreferenceDeclarations::skipForwardLength));
    } else if (DpadKeys::isUpKey(key)) {
        // The bar is the top row.
    } else if (DpadKeys::isDownKey(key)) {
        emit focusWanted(PlayerFocus::PrimaryPlay);
    } else if (key != Qt::Key_Space && DpadKeys::isSelectKey(key)) {
        // Space does not get here: the condition turns it away and it ends as Ignored.
        emit playPauseWanted();
        emit controlsWanted(true);
    } else {
        return KeyResult::Ignored;
    }
    return KeyResult::Handled;
}

// ---- scrub --------------------------------------------------------------------------

void SeekBarState::beginScrub()
{
    m_hoverPosition.reset();
    // A commit still waiting for its seek or its arrival is now stale and can no longer end the
    // scrub that starts here.
    m_scrubs.cancel();
    publish();
    // Without thumbnails playback never pauses for a scrub.
    if (!pauseDuringScrub())
        return;
    m_pausedForScrub = true;
    // Asked only while the flag is unset. A scrub that starts before the last commit has landed
    // finds playback paused by the earlier one; asking again would read not playing and lose the
    // resume.
    if (!m_wasPlayingBeforeScrub) {
        m_wasPlayingBeforeScrub = m_manager.state().isPlaying();
        if (m_wasPlayingBeforeScrub)
            runDetached(m_manager.pause(), lcSeekBar, "pause for scrub");
    }
}

void SeekBarState::accumulateScrub(qint64 targetMs, bool showControls)
{
    const qint64 target = clampToDuration(targetMs);
    // Only the first step begins a scrub; later ones just move the target.
    if (!m_pendingTarget)
        beginScrub();
    m_pendingTarget = target;
    m_isScrubbing = true;
    m_scrubPositionMs = double(target);
    publish();
    if (showControls)
        emit controlsWanted(false);
}

void SeekBarState::seekRelativeAccumulate(qint64 deltaMs)
{
    // Steps add to the pending target, or to the last committed one while the bar still waits for
    // it. With steps of 10000 from 60000, two presses give 80000; a third after the commit, but
    // before arrival, gives 90000 even if the reported position is still 60000.
    qint64 base = m_manager.seekStepBaseMs();
    if (m_pendingTarget)
        base = *m_pendingTarget;
    else if (m_isScrubbing && m_lastTarget)
        base = *m_lastTarget;
    accumulateScrub(base + deltaMs);
}

void SeekBarState::commitPendingScrub()
{
    m_pausedForScrub = false;
    if (!m_pendingTarget)
        return;
    const qint64 target = *m_pendingTarget;
    // Cleared before the seek starts, so a second call commits nothing; the value lives on in
    // m_lastTarget for further steps.
    m_pendingTarget.reset();
    m_lastTarget = target;
    runDetached(commitScrubSeek(target), lcSeekBar, "scrub commit");
}

void SeekBarState::commitAndResume()
{
    // endCommit resumes when this flag is set, so setting it asks for playback even if the scrub
    // began while paused.
    m_wasPlayingBeforeScrub = true;
    commitPendingScrub();
}

QCoro::Task<void> SeekBarState::commitScrubSeek(qint64 targetMs)
{
    // Starting a ticket makes those of earlier commits stale.
    const FlowTicket scrub = m_scrubs.start(this);
    const FlowTicket life = m_lifetime.join();
    PlaybackManager *manager = &m_manager;
    bool seeked = true;
    try {
        co_await manager->seekTo(targetMs);
    } catch (const std::exception &error) {
        qCDebug(lcSeekBar) << "scrub seek failed:" << error.what();
        // Only noted here, because members may be touched only after the tickets have been
        // checked.
        seeked = false;
    }
    // During the wait this object may have been destroyed or a newer scrub may have begun, so
    // nothing of it is used before this check.
    if (!life || !scrub)
        co_return;
    if (!seeked) {
        endCommit(scrub);
        co_return;
    }
    emit seekIssued();
    // The bar stays on the target until a position near it arrives, a newer
    // generation takes over, or 2 s pass.
    const auto arrived = [this, targetMs, scrub] {
        // A stale ticket also counts as arrived, which lets an overtaken wait clean up after
        // itself. For a target of 60000, positions from 59200 to 60800 are near enough.
        return !scrub || std::abs(m_manager.state().positionMs() - targetMs) <= kArrivalToleranceMs;
    };
    // Checked at once, since the position may already be there and no further change need follow.
    if (arrived()) {
        endCommit(scrub);
        co_return;
    }
    // Overwriting a connection handle does not disconnect it, so the earlier watch is removed
    // first.
    disconnect(m_arrivalWatch);
    m_arrivalWatch = connect(&m_manager.state(), &PlayerState::positionChanged, this, [this, arrived, scrub] {
        if (arrived())
            endCommit(scrub);
    });
    // Frees the bar if the position settles further from the target than the tolerance.
    m_arrivalTimer = m_clock->singleShot(std::chrono::milliseconds(kCommitArrivalMs), [this, scrub] { endCommit(scrub); });
}

void SeekBarState::endCommit(const FlowTicket &scrub)
{
    disconnect(m_arrivalWatch);
    m_arrivalTimer.reset();
    if (!scrub)
        return;
    // The flag is cleared before resuming, so one scrub resumes playback once.
    if (m_wasPlayingBeforeScrub) {
        m_wasPlayingBeforeScrub = false;
        runDetached(m_manager.resume(), lcSeekBar, "resume after scrub");
    }
    m_isScrubbing = false;
    publish();
}

void SeekBarState::abandonScrub()
{
    // Covers a drag or a commit under way, steps not yet committed, and a hold taken by beginScrub
    // alone.
    if (!m_isScrubbing && !m_pendingTarget && !m_pausedForScrub)
        return;
    // A commit waiting in seekTo finds its ticket stale when it returns and leaves the state set
    // below alone.
    m_scrubs.cancel();
    disconnect(m_arrivalWatch);
    m_arrivalTimer.reset();
    m_pendingTarget.reset();
    m_pausedForScrub = false;
    if (m_wasPlayingBeforeScrub) {
        m_wasPlayingBeforeScrub = false;
        runDetached(m_manager.resume(), lcSeekBar, "resume after abandoned scrub");
    }
    m_isScrubbing = false;
    publish();
}

} // namespace tarvo
