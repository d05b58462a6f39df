/*
 * Carries the group's unpause, pause, seek and stop commands over to the local player and corrects
 * its drift while the group plays. Unpause and seek set the sync point, a position paired with a
 * server time, from which the correction policy works out where the player should be. A one-shot
 * timer runs performDriftCorrection, which applies the policy's decision and, unless correcting
 * has ended, arranges the next check. Player calls run detached, and the timer callbacks test a
 * lifetime ticket before they touch the object.
 */
#include "playback/syncplay/syncplay_alignment.h"

#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/time_sync_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/api/syncplay_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdlib>

Q_DECLARE_LOGGING_CATEGORY(lcSyncPlay)

namespace tarvo {

SyncPlayAlignment::SyncPlayAlignment(Collaborators collaborators, SyncPlayState &state, SyncPlayMembership &membership)
    : m_c(std::move(collaborators)), m_state(state), m_membership(membership)
{
}

// Ends the tickets that the timer callbacks hold, so one that still fires returns before using
// this object.
SyncPlayAlignment::~SyncPlayAlignment() { m_lifetime.close(); }

qint64 SyncPlayAlignment::nowMs() const { return m_c.clock->now().toMSecsSinceEpoch(); }

// Zero stands for no time sync and is no usable time, so handleUnpause and performDriftCorrection
// test m_timeSync themselves.
qint64 SyncPlayAlignment::serverNowMs() const { return m_timeSync ? m_timeSync->getServerTimeNow() : 0; }

std::unique_ptr<Timer> SyncPlayAlignment::preciseTimer() const { return m_c.clock->createTimer(TimerAccuracy::precise); }

void SyncPlayAlignment::startTimeSync(const std::shared_ptr<MediaServerClient> &client)
{
    stopTimeSync();
    // Held weakly so that the time sync does not keep the client alive. Each request locks it anew
    // and holds it until its answer is in; a client that has gone ends the request with an
    // exception.
    const std::weak_ptr<MediaServerClient> weak = client;
    m_timeSync = std::make_unique<TimeSyncManager>(
        [weak]() -> QCoro::Task<UtcTimeResponse> {
            const std::shared_ptr<MediaServerClient> held = weak.lock();
            SyncPlayApi *const binding = held ? held->syncPlayApi() : nullptr;
            if (!binding)
                throw std::runtime_error("the server client went away");
            co_return co_await binding->getUtcTime();
        },
        m_c.clock);
    m_timeSync->startSync();
}

void SyncPlayAlignment::stopTimeSync()
{
    if (m_timeSync)
        m_timeSync->stopSync();
    m_timeSync.reset();
}

void SyncPlayAlignment::groupStateChanged()
{
    if (m_pendingResumeOnPlaying && m_state.groupState == SyncPlayGroupState::playing) {
        // Cleared before reconciling, so one pending resume is acted on once.
        m_pendingResumeOnPlaying = false;
        reconcileLocalPlayback();
    }
}

void SyncPlayAlignment::stopScheduled()
{
    // Drops only the scheduled resume and the drift check; a running speed change or wait is ended
    // by clearLocalCorrections.
    m_scheduledActionTimer.reset();
    m_driftCorrectionTimer.reset();
}

void SyncPlayAlignment::observePosition(bool buffering, bool playing, qint64 positionMs)
{
    m_policy.observe(buffering, playing, nowMs(), positionMs);
}

bool SyncPlayAlignment::advancedCorrectionEnabled() const
{
    // Without preferences this counts as switched on, as does the sync correction below.
    return !m_c.preferences || m_c.preferences->get(PreferenceDeclarations::syncPlayAdvancedCorrectionEnabled);
}

bool SyncPlayAlignment::syncCorrectionEnabled() const
{
    // Drift checks need both preferences, while the catch-up for late commands in handleUnpause
    // and handleSeek needs only the advanced one.
    return advancedCorrectionEnabled()
           && (!m_c.preferences || m_c.preferences->get(PreferenceDeclarations::syncPlayEnableSyncCorrection));
}

qint64 SyncPlayAlignment::maxSeekLatencyMs() const
{
    const PlayerBackend *backend = m_c.playback->backend();
    return backend ? backend->maxSeekLatencyMs() : 8000;
}

SyncCorrectionSettings SyncPlayAlignment::correctionSettings() const
{
    SyncCorrectionSettings s;
    const PlayerBackend *backend = m_c.playback->backend();
    if (const UserPreferences *p = m_c.preferences.get()) {
        s.useSkipToSync = p->get(PreferenceDeclarations::syncPlayUseSkipToSync);
        s.useSpeedToSync = p->get(PreferenceDeclarations::syncPlayUseSpeedToSync);
        s.minDelaySkipToSync = qint64(p->get(PreferenceDeclarations::syncPlayMinDelaySkipToSync));
        s.minDelaySpeedToSync = qint64(p->get(PreferenceDeclarations::syncPlayMinDelaySpeedToSync));
        s.maxDelaySpeedToSync = qint64(p->get(PreferenceDeclarations::syncPlayMaxDelaySpeedToSync));
        s.speedToSyncDuration = qint64(p->get(PreferenceDeclarations::syncPlaySpeedToSyncDuration));
        s.extraTimeOffset = qint64(p->get(PreferenceDeclarations::syncPlayExtraTimeOffset));
    }
    if (s.useSpeedToSync && backend)
        s.useSpeedToSync = backend->canChangeSpeed().value_or(true);
    s.typicalSeekLatencyMs = backend ? backend->typicalSeekLatencyMs() : 1500;
    s.maxSeekLatencyMs = maxSeekLatencyMs();
    return s;
}

qint64 SyncPlayAlignment::clampedPositionMs(qint64 ms) const
{
    const qint64 duration = m_c.playback->state().durationMs();
    // While the duration is unknown, a fixed cap takes its place; clamping to a duration of 0
    // would send every target to the start.
    return std::clamp<qint64>(ms, 0, duration <= 0 ? syncplay_timing::kUnknownDurationCapMs : duration);
}

// Differences up to 250 ms are left alone: at 10000, a target of 10250 needs no seek and 10251
// does.
bool SyncPlayAlignment::needsSeek(qint64 ms) const { return std::abs(m_c.playback->state().positionMs() - ms) > 250; }


bool SyncPlayAlignment::performSeek(qint64 ms)
{
    const bool sought = needsSeek(ms);
    if (sought)
        seekPlayer(ms);
    // The drift check is arranged even when no seek was needed, but only if the group state
    // already says playing at this moment.
    if (syncCorrectionEnabled() && m_state.groupState == SyncPlayGroupState::playing)
        scheduleDriftCorrection();
    return sought;
}

// The guarded actions carry SyncPlay as their origin, so the interceptor
// lets them through.
void SyncPlayAlignment::applyLocalPause()
{
    // Comes first because a wait left running would resume the player when it ends.
    clearLocalCorrections();
    runDetached(m_c.playback->pause(TransportOrigin::syncPlay), lcSyncPlay, "group pause");
}

void SyncPlayAlignment::applyLocalResume()
{
    // Armed before the call, so buffering that the resume itself causes falls inside the window.
    armBufferingSuppression();
    runDetached(m_c.playback->resume(TransportOrigin::syncPlay), lcSyncPlay, "group resume");
}

void SyncPlayAlignment::seekPlayer(qint64 ms)
{
    armBufferingSuppression(true);
    // The lambda captures nothing: the player and target are parameters, which the coroutine keeps
    // in its own frame, so the task stays valid after the lambda is gone.
    QCoro::Task<void> task = [](std::shared_ptr<PlaybackManager> playback, qint64 target) -> QCoro::Task<void> {
        try {
            co_await playback->seekTo(target, TransportOrigin::syncPlay);
        } catch (const std::exception &failure) {
            qCDebug(lcSyncPlay) << "group seek failed:" << failure.what();
        }
    }(m_c.playback, ms);
    runDetached(std::move(task), lcSyncPlay, "group seek");
}

void SyncPlayAlignment::restorePlaybackRate()
{
    // Normal speed is set only if a correction changed it, and the flag is cleared with the test,
    // so a second call does nothing.
    if (!std::exchange(m_playbackRateChanged, false))
        return;
    runDetached(m_c.playback->setPlaybackSpeed(1.0), lcSyncPlay, "normal speed");
}

void SyncPlayAlignment::clearLocalCorrections()
{
    m_rateRestoreTimer.reset();
    restorePlaybackRate();
    m_syncWaitTimer.reset();
}

void SyncPlayAlignment::reconcileLocalPlayback()
{
    const bool playing = m_c.playback->state().isPlaying();
    switch (m_state.groupState) {
    case SyncPlayGroupState::idle:
    case SyncPlayGroupState::waiting:
        break;
    case SyncPlayGroupState::paused:
        if (playing)
            applyLocalPause();
        break;
    case SyncPlayGroupState::playing:
        // A player paused by a wait correction is meant to stand still; resuming it here would
        // undo the wait.
        if (!playing && !(m_syncWaitTimer && m_syncWaitTimer->isActive()))
            applyLocalResume();
        break;
    }
}

void SyncPlayAlignment::openSyncPoint(qint64 target, qint64 positionBefore, bool sought)
{
    // After a seek the policy must watch for the landing, from the position before it. Without
    // one, the attempt starts as landed where the player stands.
    if (sought)
        m_policy.openSyncPoint(nowMs(), positionBefore, correctionSettings(), target);
    else
        m_policy.onSyncPointResumed(nowMs(), m_c.playback->state().positionMs(), correctionSettings());
}

void SyncPlayAlignment::forgetSyncPoint()
{
    m_syncPointPositionMs = 0;
    // Zero also means that there is no sync point, which stops performDriftCorrection.
    m_syncPointServerTimeMs = 0;
    m_lastGroupSeekTargetMs = 0;
    m_lastGroupSeekLocalMs = 0;
    // Drops the learned latency and the skip count too, so the next item starts afresh.
    m_policy.reset();
}

void SyncPlayAlignment::handleUnpause(const SyncPlayCommand &command)
{
    m_membership.stopReadyHandshake();
    const qint64 delay = m_timeSync ? command.when - serverNowMs() : 0;
    const qint64 position = clampedPositionMs(command.positionTicks / kTicksPerMs);
    // A repeat of the command already applied only brings the player into line; going on would
    // open a new sync point and clear the policy's failures. The position is compared after
    // clamping, as it was stored.
    if (m_state.groupState == SyncPlayGroupState::playing && command.when == m_syncPointServerTimeMs
        && position == m_syncPointPositionMs) {
        reconcileLocalPlayback();
        return;
    }
    m_syncPointPositionMs = position;
    m_syncPointServerTimeMs = command.when;
    const bool advanced = advancedCorrectionEnabled();
    const qint64 ahead = advanced ? 120 : 0;
    // With advanced correction, a start 500 ms away is put on a timer and one 100 ms away happens
    // now. One 200 ms late resumes at the plain position, while one 1000 ms late adds 1000 ms or
    // the catch-up cap, whichever is smaller.
    if (delay > ahead) {
        m_scheduledActionTimer = preciseTimer();
        const FlowTicket alive = m_lifetime.join();
        m_scheduledActionTimer->start(std::chrono::milliseconds(delay), false, [this, alive, position] {
            if (alive)
                performResume(position);
        });
    } else if (advanced && delay < -300) {
        performResume(clampedPositionMs(position + std::min(-delay, syncplay_timing::kMaxLateCatchUpMs)));
    } else {
        performResume(position);
    }
    // Set even while the timer is still waiting, so a repeat of the command is recognised above.
    m_state.groupState = SyncPlayGroupState::playing;
    m_membership.groupChanged();
}

void SyncPlayAlignment::performResume(qint64 positionMs)
{
    clearLocalCorrections();
    m_pendingResumeOnPlaying = false;
    // Read before the seek, since the policy compares later positions with it to tell whether the
    // player has moved.
    const qint64 before = m_c.playback->state().positionMs();
    const bool sought = performSeek(positionMs);
    if (!m_c.playback->state().isPlaying())
        applyLocalResume();
    openSyncPoint(positionMs, before, sought);
}

void SyncPlayAlignment::handlePause(const SyncPlayCommand &command)
{
    m_membership.stopReadyHandshake();
    applyLocalPause();
    const qint64 position = clampedPositionMs(command.positionTicks / kTicksPerMs);
    // Uses seekPlayer and not performSeek, so no drift check is arranged for a group that is
    // pausing.
    if (needsSeek(position))
        seekPlayer(position);
    m_state.groupState = SyncPlayGroupState::paused;
    m_membership.groupChanged();
}

void SyncPlayAlignment::handleSeek(const SyncPlayCommand &command)
{
    const qint64 serverNow = serverNowMs();
    const qint64 late = serverNow - command.when;
    const qint64 position = command.positionTicks / kTicksPerMs;
    qint64 target = position;
    // A playing group has moved on since a late seek was sent: a command for 60000 that is 1000 ms
    // late aims at 61000, or less if the cap is smaller.
    if (advancedCorrectionEnabled() && late > 300 && m_state.groupState == SyncPlayGroupState::playing)
        target = position + std::min(late, syncplay_timing::kMaxLateCatchUpMs);
    m_syncPointPositionMs = clampedPositionMs(target);
    // Paired with the time of arrival and not command.when, because the lateness is already in the
    // position; using both would count it twice.
    m_syncPointServerTimeMs = serverNow;
    // Keeps the position as commanded, without the catch-up, for isEchoOfGroupSeek to compare
    // with.
    m_lastGroupSeekTargetMs = clampedPositionMs(position);
    m_lastGroupSeekLocalMs = nowMs();
    clearLocalCorrections();
    // The player is paused for the seek, and the ready handshake is started last, after the seek
    // has been issued.
    if (m_c.playback->state().isPlaying())
        applyLocalPause();
    const qint64 before = m_c.playback->state().positionMs();
    const bool sought = performSeek(m_syncPointPositionMs);
    openSyncPoint(m_syncPointPositionMs, before, sought);
    m_membership.startReadyHandshake(true);
}

void SyncPlayAlignment::handleStop()
{
    m_membership.stopReadyHandshake();
    runDetached(m_c.playback->stop(false, TransportOrigin::syncPlay), lcSyncPlay, "group stop");
    clearLocalCorrections();
    m_scheduledActionTimer.reset();
    m_driftCorrectionTimer.reset();
    m_state.groupState = SyncPlayGroupState::idle;
    // The sync point belongs to the stopped item and would give a false drift for the next one.
    forgetSyncPoint();
    m_membership.groupChanged();
}

void SyncPlayAlignment::scheduleDriftCorrection()
{
    if (!syncCorrectionEnabled() || m_state.groupState != SyncPlayGroupState::playing)
        return;
    // One timer serves check after check; once stopScheduled or handleStop has dropped it, the
    // next call creates another.
    if (!m_driftCorrectionTimer)
        m_driftCorrectionTimer = preciseTimer();
    const FlowTicket alive = m_lifetime.join();
    m_driftCorrectionTimer->start(std::chrono::milliseconds(syncplay_timing::kDriftCheckMs), false, [this, alive] {
        if (alive)
            performDriftCorrection();
    });
}

void SyncPlayAlignment::performDriftCorrection()
{
    // Leaving here arranges no further check, so the chain ends until something schedules it
    // again. For an active wait, its own callback does that.
    if (!m_timeSync || m_state.groupState != SyncPlayGroupState::playing || m_syncPointServerTimeMs == 0 || m_membership.watchingAlone()
        || m_policy.gaveUp() || (m_syncWaitTimer && m_syncWaitTimer->isActive()))
        return;
    const PlayerState &player = m_c.playback->state();
    SyncCorrectionInputs in;
    in.offsetSpreadMs = m_timeSync->offsetSpreadMs();
    in.positionMs = player.positionMs();
    in.buffering = player.isBuffering() || m_membership.localBuffering();
    in.playing = player.isPlaying();
    in.syncPointPositionMs = m_syncPointPositionMs;
    in.syncPointServerTimeMs = m_syncPointServerTimeMs;
    in.nowMs = nowMs();
    in.serverNowMs = serverNowMs();
    const SyncCorrectionDecision decision = m_policy.evaluate(in, correctionSettings());
    const FlowTicket alive = m_lifetime.join();
    switch (decision.action) {
    case SyncCorrectionAction::hold:
        // The player is close enough or no correction is allowed, so a speed change or wait still
        // in force is ended. A defer leaves them as they are.
        clearLocalCorrections();
        scheduleDriftCorrection();
        break;
    case SyncCorrectionAction::defer:
        scheduleDriftCorrection();
        break;
    case SyncCorrectionAction::skip:
        clearLocalCorrections();
        // After clamping to the item, the target may lie within 250 ms of the player. No seek is
        // made then, and the policy must take the skip back or it would wait for a landing and
        // count it.
        if (!performSeek(clampedPositionMs(decision.targetPositionMs)))
            m_policy.onSkipDropped();
        scheduleDriftCorrection();
        break;
    case SyncCorrectionAction::speed: {
        // Set before the speed is asked for, so that whatever ends the correction knows to restore
        // normal speed.
        m_playbackRateChanged = true;
        // Setting the speed does not suspend: the player state holds the
        // engine's speed when it returns.
        runDetached(m_c.playback->setPlaybackSpeed(decision.rate), lcSyncPlay, "speed correction");
        // The engine may clamp the speed asked for: the correction lasts as
        // long as the speed it really plays at needs to make up the drift.
        const double change = std::abs(m_c.playback->state().speed() - 1.0);
        if (change < 0.01) { // it plays on at normal speed
            restorePlaybackRate();
            scheduleDriftCorrection();
            break;
        }
        // If the engine took the asked speed, the policy's duration holds. Otherwise it is worked
        // out again: a drift of 1000 planned at 0.2 for 5000 ms takes 10000 ms at a real change of
        // 0.1.
        const qint64 durationMs = std::abs(std::abs(decision.rate - 1.0) - change) < 1e-9
                                      ? decision.durationMs
                                      : qRound64(double(std::abs(decision.driftMs)) / change);
        m_rateRestoreTimer = preciseTimer();
        m_rateRestoreTimer->start(std::chrono::milliseconds(durationMs), false, [this, alive] {
            if (!alive)
                return;
            // Normal speed comes back before the next check is arranged, so that check judges the
            // player without the correction.
            restorePlaybackRate();
            scheduleDriftCorrection();
        });
        break;
    }
    case SyncCorrectionAction::wait:
        // Must come before the timer is created: applyLocalPause clears m_syncWaitTimer and would
        // drop the new wait, leaving the player paused.
        applyLocalPause();
        m_syncWaitTimer = preciseTimer();
        m_syncWaitTimer->start(std::chrono::milliseconds(decision.waitMs), false, [this, alive] {
            if (!alive)
                return;
            m_syncWaitTimer.reset();
            // The group may have paused or stopped during the wait, and then the player must stay
            // as it is.
            if (m_state.groupState == SyncPlayGroupState::playing)
                applyLocalResume();
            scheduleDriftCorrection();
        });
        break;
    case SyncCorrectionAction::giveUp:
        // No further check is arranged. A new sync point lifts the policy's given-up state.
        restorePlaybackRate();
        qCWarning(lcSyncPlay).noquote()
            << QStringLiteral("SyncPlay: sync correction disabled for this item after %1 skips failed to converge, "
                              "leaving the client %2ms from the group (latency allowance %3ms)")
                   .arg(m_policy.skipCount())
                   .arg(decision.driftMs)
                   .arg(m_policy.learnedSeekLatencyMs().value_or(0));
        break;
    }
}

void SyncPlayAlignment::armBufferingSuppression(bool forSeek)
{
    // A seek gets the longer of the usual window and the engine's maximum seek latency, since its
    // buffering can last that long.
    m_bufferingSuppressedUntilMs =
        nowMs() + (forSeek ? std::max(syncplay_timing::kBufferingSuppressionMs, maxSeekLatencyMs()) : syncplay_timing::kBufferingSuppressionMs);
}

// True for a position that merely repeats the last group seek: recent enough, within 250 ms of its
// target, and with the player not more than 250 ms past it. For a target of 60000 and a report of
// 60200, a player at 60400 passes and one at 61000 does not. A local time of zero means no group
// seek is remembered.
bool SyncPlayAlignment::isEchoOfGroupSeek(qint64 positionMs) const
{
    return m_lastGroupSeekLocalMs != 0 && nowMs() - m_lastGroupSeekLocalMs <= maxSeekLatencyMs()
           && std::abs(positionMs - m_lastGroupSeekTargetMs) <= 250
           && m_c.playback->state().positionMs() <= positionMs + 250;
}

} // namespace tarvo
