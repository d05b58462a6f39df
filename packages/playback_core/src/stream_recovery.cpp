// The recovery of stalled, lost and live streams.

#include "stream_recovery.h"

#include "entry_bringup.h"
#include "manager_start.h"
#include "manager_support.h"
#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"

#include <QCoroSignal>

#include <algorithm>

namespace tarvo {

bool StreamRecovery::watch(qint64 now, bool playing, qint64 position)
{
    if (m.m_playing && m.m_playing->isLive() && !m_recovering) {
        const bool buffering = m.m_state->isBuffering();
        if (buffering) {
            if (m_bufferingSince < 0)
                m_bufferingSince = now;
        } else {
            m_bufferingSince = -1;
        }
        if (position != m_lastPosition || !playing) {
            m_lastPosition = position;
            m_positionSince = now;
        }
        if (m_bufferingSince >= 0 && now - m_bufferingSince >= PlaybackManager::kLiveCacheStallMs) {
            runDetached(recoverLive(QStringLiteral("stream-starved")), lcPlayback, "live recovery");
            return true;
        }
        if (playing && !buffering && now - m_positionSince >= PlaybackManager::kLivePositionStallMs) {
            runDetached(recoverLive(QStringLiteral("live-stream-lost")), lcPlayback, "live recovery");
            return true;
        }
        if (m_liveAttempts > 0 && m_healthySince >= 0 && now - m_healthySince >= 30000)
            m_liveAttempts = 0;
    } else if (m.m_playing && !m.m_playing->isLive() && !m.m_playing->isPreroll() && !m_streamRecovering) {
        // The engine waits for data while the viewer wants the picture: after
        // a while it is said, and a while later the stream is opened again
        // (a connection that hangs never ends by itself in time).
        const bool starving = m.m_state->isBuffering() && !m.m_viewerPaused;
        if (!starving)
            m_bufferingSince = -1;
        else if (m_bufferingSince < 0)
            m_bufferingSince = now;
        if (m_reopenedAt && position >= *m_reopenedAt + kRecoveredProgressMs)
            m_reopenedAt.reset();
        const qint64 starved = m_bufferingSince < 0 ? 0 : now - m_bufferingSince;
        setStalled(starved >= PlaybackManager::kStreamStallMs);
        if (starved >= PlaybackManager::kStreamReopenMs) {
            m.diag(QStringLiteral("no data for %1 ms at %2 ms: the stream is opened again").arg(starved).arg(position));
            runDetached(recoverStream(m.m_state->positionMs(), QStringLiteral("the stream stalled")), lcPlayback,
                        "stream recovery");
            return true;
        }
    }
    return false;
}

void StreamRecovery::startBegins(bool sameItem)
{
    setLost(std::nullopt);
    m_lastStartFailure = StartFailure::none;
    if (!sameItem)
        m_unstopped.reset();
}

void StreamRecovery::streamUp(qint64 positionMs, qint64 now, bool recovery)
{
    m_lastPosition = positionMs;
    m_positionSince = now;
    m_bufferingSince = -1;
    if (recovery) {
        // Up again: from here on a new cut is a cut of this stream.
        m_streamRecovering = false;
        m_reopenedAt = positionMs;
        setStalled(false);
    }
}

void StreamRecovery::positionMoved(qint64 positionMs, qint64 now)
{
    m_lastPosition = positionMs;
    m_positionSince = now;
}

bool StreamRecovery::takeLost()
{
    const bool was = m_lost.has_value();
    setLost(std::nullopt);
    return was;
}

void StreamRecovery::resetLive()
{
    setLiveStatus(std::nullopt);
    m_liveAttempts = 0;
}

void StreamRecovery::abandon()
{
    if (m_recoveryWait)
        m_recoveryWait->finish(false, QStringLiteral("stopped"));
    if (m_recovering || m_liveStatus)
        m.diag(QStringLiteral("live recovery abandoned: the viewer stopped playback"));
    m_recovering = false;
    resetLive();
    m_streamRecovering = false;
    m_reopenedAt.reset();
    setStalled(false);
}

void StreamRecovery::endLive()
{
    m_recovering = false;
    setLiveStatus(std::nullopt);
}

void StreamRecovery::endWait(const QString &why)
{
    if (m_recoveryWait)
        m_recoveryWait->finish(false, why);
}

void StreamRecovery::setStalled(bool stalled)
{
    if (stalled == m_stalled)
        return;
    m_stalled = stalled;
    emit m.streamStalledChanged(stalled);
}

void StreamRecovery::failedWhilePlaying(const QString &message)
{
    // A start in progress handles its own failures.
    if (!m.m_itemUp || !m.m_playing || m.m_entryStart->opening())
        return;
    if (m.m_playing->isLive()) {
        if (!m_recovering) {
            m.diag(QStringLiteral("live stream failed: %1").arg(message));
            runDetached(recoverLive(QStringLiteral("live-stream-lost")), lcPlayback, "live recovery");
        }
        return;
    }
    if (m.m_playing->isPreroll()) {
        runDetached(endFailedItem(message), lcPlayback, "failed item");
        return;
    }
    // No sound device, found once the item was already up: opening the
    // stream again would play on no sound device either, so the item fails
    // with that said, as a start that meets it does.
    if (m.m_backend && m.m_backend->soundOutputFailed()) {
        const QString told = m.describe(std::make_exception_ptr(
            PlaybackOpenError(PlaybackOpenError::Reason::soundOutputFailed, message.toStdString())));
        runDetached(endFailedItem(message, told), lcPlayback, "failed item");
        return;
    }
    // The engine's own words stay in the log; the item is opened again where it stopped.
    const qint64 reached = std::max<qint64>(0, m.m_backend ? m.m_backend->positionMs() : m.m_state->positionMs());
    runDetached(recoverStream(reached, message), lcPlayback, "stream recovery");
}

// The engine gave up on a pre-roll, or found no sound device, after it was
// up: it is stopped and reported at its last position; after a pre-roll the
// queue moves on (other items are opened again first, recoverStream).
QCoro::Task<void> StreamRecovery::endFailedItem(QString message, QString told)
{
    const FlowTicket ticket = m.m_starts.start();
    const bool preroll = m.m_playing && m.m_playing->isPreroll();
    const QString text = message.isEmpty() ? QStringLiteral("playback failed") : message;
    m.diag(QStringLiteral("playback failed while playing: %1").arg(text));
    PlaybackBringupState failed = m.m_bringup;
    failed.phase = PlaybackBringupPhase::failed;
    failed.message = told.isEmpty() ? text : told;
    co_await m.stopCurrentItem(true);
    if (!ticket)
        co_return;
    if (preroll) {
        co_await m.advanceAfterCompletion();
        co_return;
    }
    m.publish(std::move(failed));
}

QCoro::Task<void> StreamRecovery::recoverStream(qint64 positionMs, QString reason)
{
    if (m_streamRecovering || !m.m_playing)
        co_return;
    const FlowTicket life = m.m_lifetime.join();
    const QueueEntry entry = *m.m_playing;
    const std::optional<StreamResolutionResult> lost = m.m_resolution;
    // The report session of the stream that was lost, when its start was reported.
    std::optional<Unstopped> lostSession;
    if (lost && m.m_reportSession && m.m_sessionReporter)
        lostSession = Unstopped{entry, *lost, m.m_reportSession, m.m_sessionReporter};
    // Ended again right where the last recovery opened it: nothing more comes.
    const bool endsHere = m_reopenedAt && positionMs < *m_reopenedAt + kRecoveredProgressMs;
    const FlowTicket ticket = m.m_starts.start(); // a stop or another start wins
    m_streamRecovering = true;
    m.m_tick.reset();
    m.m_itemUp = false;
    m_bufferingSince = -1;
    m.m_state->setPlaying(false);
    m.m_state->setPosition(positionMs);
    m.diag(QStringLiteral("stream lost at %1 ms (%2)").arg(positionMs).arg(reason));
    if (endsHere) {
        m_streamRecovering = false;
        co_await failInterrupted(entry, lostSession, positionMs, reason);
        co_return;
    }
    // Reopened, the stream gets a session of its own; until then the lost
    // one's stop is owed.
    if (lostSession)
        m_unstopped = lostSession;
    setStalled(true);
    m.m_state->setBuffering(true);
    LostStream at{entry, positionMs, lost ? std::optional<QString>(lost->mediaSourceId) : std::nullopt,
                  lost && lost->playMethod == StreamPlayMethod::transcode};
    co_await reopenLost(std::move(at), std::move(reason), ticket);
}

// Opens a lost stream again at its position: while its server cannot be
// reached, again after a wait, for as long as it takes; once the server
// answers and the stream still does not play, the item fails there.
QCoro::Task<void> StreamRecovery::reopenLost(LostStream lost, QString reason, FlowTicket ticket)
{
    const FlowTicket life = m.m_lifetime.join();
    const std::shared_ptr<Clock> clock = m.m_clock;
    qint64 wait = kStreamRetryFirstMs;
    for (;;) {
        PlaybackManager::Start start;
        start.entry = lost.entry;
        start.positionMs = lost.positionMs;
        start.options.audioStreamIndex = m.m_audioIndex;
        start.options.subtitleStreamIndex = m.m_subtitleIndex;
        start.options.mediaSourceId = lost.mediaSourceId;
        if (lost.transcoded) {
            start.options.methods.directPlay = false;
            start.options.methods.directStream = false;
        }
        start.ticket = ticket;
        start.sameItem = true;
        start.recovery = true;
        const bool up = co_await m.startEntry(std::move(start));
        if (!ticket) {
            if (life)
                m_streamRecovering = false;
            co_return;
        }
        if (up) {
            m.diag(QStringLiteral("stream opened again at %1 ms").arg(lost.positionMs));
            co_return;
        }
        // The server answered and the stream still does not play: it is
        // given up on, until the viewer asks again.
        if (m_lastStartFailure != StartFailure::unreachable)
            break;
        // Away: tried again after a wait (cut short by a retry).
        setStalled(true);
        m.m_state->setBuffering(true);
        ReadyWaiter waiter;
        m_recoveryWait = &waiter;
        const std::shared_ptr<void> timer =
            clock->singleShot(std::chrono::milliseconds(wait), [&waiter] { waiter.finish(true, {}); });
        co_await qCoro(&waiter, &ReadyWaiter::finished);
        if (!life)
            co_return;
        m_recoveryWait = nullptr;
        if (!ticket) {
            m_streamRecovering = false;
            co_return;
        }
        wait = std::min(wait * 2, PlaybackManager::kStreamRetryCapMs);
    }
    m_streamRecovering = false;
    co_await failInterrupted(lost.entry, std::exchange(m_unstopped, std::nullopt), lost.positionMs, reason);
}

void StreamRecovery::setLost(std::optional<LostStream> lost)
{
    const bool was = m_lost.has_value();
    m_lost = std::move(lost);
    if (was != m_lost.has_value())
        emit m.streamLostChanged(m_lost.has_value());
}

QCoro::Task<void> StreamRecovery::retryLostStream()
{
    if (m_recoveryWait) {
        m.diag(QStringLiteral("the viewer asked to open the lost stream again now"));
        m_recoveryWait->finish(true, {});
        co_return;
    }
    if (!m_lost)
        co_return;
    const LostStream lost = *m_lost;
    m.diag(QStringLiteral("the viewer opens the lost stream again at %1 ms").arg(lost.positionMs));
    const FlowTicket ticket = m.m_starts.start();
    m.m_sessionActive = true;
    m_streamRecovering = true;
    m_reopenedAt.reset();
    setStalled(true);
    co_await reopenLost(lost, QStringLiteral("the stream could not be opened again"), ticket);
}

// The item fails where its stream stopped: reported there (so it is not
// counted watched), the queue left where it is, the failure said in the
// catalogue's words.
QCoro::Task<void> StreamRecovery::failInterrupted(QueueEntry entry, std::optional<Unstopped> toStop,
                                                  qint64 positionMs, QString reason)
{
    m.m_starts.cancel(); // a recovery or start still running turns stale
    m_reopenedAt.reset();
    m.diag(QStringLiteral("playback failed at %1 ms: %2").arg(positionMs).arg(reason));
    PlaybackBringupState failed = m.m_bringup;
    failed.itemId = entry.id();
    failed.phase = PlaybackBringupPhase::failed;
    failed.message = m.describe(std::make_exception_ptr(StreamInterrupted(reason.toStdString())));
    // One stop report, for the stream that was playing when it was lost.
    m.m_entryStart->supersede(QStringLiteral("superseded"));
    m.m_tick.reset();
    m.m_itemUp = false;
    m.m_heldEnd = false;
    m.m_playing.reset();
    m.m_reportSession = 0;
    m.m_sessionReporter.reset();
    m_unstopped.reset();
    const std::optional<StreamResolutionResult> result = std::exchange(m.m_resolution, std::nullopt);
    if (result)
        emit m.resolutionChanged();
    // Its last picture stays under the message until the viewer retries or leaves.
    if (m.m_backend)
        m.m_backend->pause();
    LostStream lost{entry, positionMs, std::nullopt, false};
    if (const std::optional<StreamResolutionResult> &known = result ? result : toStop ? std::optional(toStop->result) : std::nullopt) {
        lost.mediaSourceId = known->mediaSourceId;
        lost.transcoded = known->playMethod == StreamPlayMethod::transcode;
    }
    setLost(std::move(lost));
    m.m_state->setPlaying(false);
    m.m_state->setPosition(positionMs);
    m.m_state->setBuffering(false);
    setStalled(false);
    // Said before the report goes: the outbox keeps trying it.
    m.publish(std::move(failed));
    if (toStop)
        co_await m.postStop(toStop->entry, toStop->result, toStop->session, toStop->reporter, positionMs, true);
}

void StreamRecovery::setLiveStatus(std::optional<LiveRecoveryStatus> status)
{
    if (!status && !m_liveStatus)
        return;
    m_liveStatus = status;
    emit m.liveRecoveryStatusChanged(status);
}

QCoro::Task<void> StreamRecovery::recoverLive(QString code)
{
    const std::optional<QueueEntry> entry = m.m_queue->current();
    if (!entry)
        co_return;
    const FlowTicket life = m.m_lifetime.join();
    m_recovering = true;
    m.m_tick.reset();
    for (;;) {
        ++m_liveAttempts;
        if (m_liveAttempts > kLiveRecoveryBudget) {
            m.diag(QStringLiteral("live stream given up after %1 recoveries (%2)")
                       .arg(kLiveRecoveryBudget)
                       .arg(code));
            m_recovering = false;
            setLiveStatus(std::nullopt);
            m_liveAttempts = 0;
            PlaybackBringupState last = m.m_bringup;
            m.m_starts.cancel();
            co_await m.stopCurrentItem(true);
            if (!life)
                co_return;
            last.phase = PlaybackBringupPhase::failed;
            last.message = code;
            m.publish(std::move(last));
            co_return;
        }
        setLiveStatus(LiveRecoveryStatus{m_liveAttempts, kLiveRecoveryBudget});
        m.diag(QStringLiteral("live stream stalled (%1): recovery %2 of %3")
                   .arg(code)
                   .arg(m_liveAttempts)
                   .arg(kLiveRecoveryBudget));
        m.m_itemUp = false;
        if (m.m_backend)
            m.m_backend->stop();
        PlaybackManager::Start start;
        start.entry = *entry;
        start.ticket = m.m_starts.start();
        start.sameItem = true;
        const FlowTicket ticket = start.ticket;
        const bool up = co_await m.startEntry(std::move(start));
        if (!ticket) {
            // Stopped or replaced meanwhile.
            if (life)
                m_recovering = false;
            co_return;
        }
        if (up) {
            m_recovering = false;
            m_healthySince = m.m_clock->elapsedMs();
            setLiveStatus(std::nullopt);
            co_return;
        }
    }
}

} // namespace tarvo
