// The playback manager's progress reports and the recovery of stalled, lost and live streams.

#include "playback_core/playback_manager.h"

#include "manager_start.h"
#include "manager_support.h"
#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"

#include <server_core/http_client_exception.h>

#include <QCoroSignal>
#include <signal_wait/await_signal_once.h>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tarvo {

// ---- progress and live recovery ----

void PlaybackManager::scheduleTick()
{
    m_tick = m_clock->singleShot(std::chrono::milliseconds(kTickMs), [this]() { onTick(); });
}

void PlaybackManager::reportProgress()
{
    if (!m_playing || !m_resolution || !m_reportSession || !m_sessionReporter || m_reportsPaused > 0)
        return;
    m_lastProgressAt = m_clock->elapsedMs();
    PlaybackReport report;
    report.kind = PlaybackReport::Kind::progress;
    report.session = m_reportSession;
    report.item = *m_playing;
    report.result = *m_resolution;
    report.positionMs = m_state->positionMs();
    ProgressState &s = report.progress;
    s.positionMs = m_state->positionMs();
    s.isPaused = !m_state->isPlaying();
    s.isMuted = m_muted;
    s.volume = m_volume;
    s.audioStreamIndex = m_audioIndex;
    s.subtitleStreamIndex = subtitleStreamIndex();
    m_outbox->post(std::move(report), m_sessionReporter);
}

void PlaybackManager::onTick()
{
    if (!m_itemUp || !m_backend)
        return;
    scheduleTick();
    const qint64 now = m_clock->elapsedMs();
    const bool playing = m_backend->isPlaying();
    m_state->setPlaying(playing);
    const qint64 position = m_backend->positionMs();
    if (playing)
        m_state->setPosition(position);

    if (m_playing && m_playing->isLive() && !m_recovering) {
        const bool buffering = m_state->isBuffering();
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
        if (m_bufferingSince >= 0 && now - m_bufferingSince >= kLiveCacheStallMs) {
            runDetached(recoverLive(QStringLiteral("stream-starved")), lcPlayback, "live recovery");
            return;
        }
        if (playing && !buffering && now - m_positionSince >= kLivePositionStallMs) {
            runDetached(recoverLive(QStringLiteral("live-stream-lost")), lcPlayback, "live recovery");
            return;
        }
        if (m_liveAttempts > 0 && m_healthySince >= 0 && now - m_healthySince >= 30000)
            m_liveAttempts = 0;
    } else if (m_playing && !m_playing->isLive() && !m_playing->isPreroll() && !m_streamRecovering) {
        // The engine waits for data while the viewer wants the picture: after
        // a while it is said, and a while later the stream is opened again
        // (a connection that hangs never ends by itself in time).
        const bool starving = m_state->isBuffering() && !m_viewerPaused;
        if (!starving)
            m_bufferingSince = -1;
        else if (m_bufferingSince < 0)
            m_bufferingSince = now;
        if (m_reopenedAt && position >= *m_reopenedAt + kRecoveredProgressMs)
            m_reopenedAt.reset();
        const qint64 starved = m_bufferingSince < 0 ? 0 : now - m_bufferingSince;
        setStalled(starved >= kStreamStallMs);
        if (starved >= kStreamReopenMs) {
            diag(QStringLiteral("no data for %1 ms at %2 ms: the stream is opened again").arg(starved).arg(position));
            runDetached(recoverStream(m_state->positionMs(), QStringLiteral("the stream stalled")), lcPlayback, "stream recovery");
            return;
        }
    }

    if (now - m_lastProgressAt >= kProgressIntervalMs)
        reportProgress();
}

QCoro::Task<void> PlaybackManager::recoverStream(qint64 positionMs, QString reason)
{
    if (m_streamRecovering || !m_playing)
        co_return;
    const FlowTicket life = m_lifetime.join();
    const QueueEntry entry = *m_playing;
    const std::optional<StreamResolutionResult> lost = m_resolution;
    // The report session of the stream that was lost, when its start was reported.
    std::optional<Unstopped> lostSession;
    if (lost && m_reportSession && m_sessionReporter)
        lostSession = Unstopped{entry, *lost, m_reportSession, m_sessionReporter};
    // Ended again right where the last recovery opened it: nothing more comes.
    const bool endsHere = m_reopenedAt && positionMs < *m_reopenedAt + kRecoveredProgressMs;
    const FlowTicket ticket = m_starts.start(); // a stop or another start wins
    m_streamRecovering = true;
    m_tick.reset();
    m_itemUp = false;
    m_bufferingSince = -1;
    m_state->setPlaying(false);
    m_state->setPosition(positionMs);
    diag(QStringLiteral("stream lost at %1 ms (%2)").arg(positionMs).arg(reason));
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
    m_state->setBuffering(true);
    LostStream at{entry, positionMs, lost ? std::optional<QString>(lost->mediaSourceId) : std::nullopt,
                  lost && lost->playMethod == StreamPlayMethod::transcode};
    co_await reopenLost(std::move(at), std::move(reason), ticket);
}

// Opens a lost stream again at its position: while its server cannot be
// reached, again after a wait, for as long as it takes; once the server
// answers and the stream still does not play, the item fails there.
QCoro::Task<void> PlaybackManager::reopenLost(LostStream lost, QString reason, FlowTicket ticket)
{
    const FlowTicket life = m_lifetime.join();
    const std::shared_ptr<Clock> clock = m_clock;
    qint64 wait = kStreamRetryFirstMs;
    for (;;) {
        Start start;
        start.entry = lost.entry;
        start.positionMs = lost.positionMs;
        start.options.audioStreamIndex = m_audioIndex;
        start.options.subtitleStreamIndex = m_subtitleIndex;
        start.options.mediaSourceId = lost.mediaSourceId;
        if (lost.transcoded) {
            start.options.methods.directPlay = false;
            start.options.methods.directStream = false;
        }
        start.ticket = ticket;
        start.sameItem = true;
        start.recovery = true;
        const bool up = co_await startEntry(std::move(start));
        if (!ticket) {
            if (life)
                m_streamRecovering = false;
            co_return;
        }
        if (up) {
            diag(QStringLiteral("stream opened again at %1 ms").arg(lost.positionMs));
            co_return;
        }
        // The server answered and the stream still does not play: it is
        // given up on, until the viewer asks again.
        if (m_lastStartFailure != StartFailure::unreachable)
            break;
        // Away: tried again after a wait (cut short by a retry).
        setStalled(true);
        m_state->setBuffering(true);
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
        wait = std::min(wait * 2, kStreamRetryCapMs);
    }
    m_streamRecovering = false;
    co_await failInterrupted(lost.entry, std::exchange(m_unstopped, std::nullopt), lost.positionMs, reason);
}

void PlaybackManager::setLost(std::optional<LostStream> lost)
{
    const bool was = m_lost.has_value();
    m_lost = std::move(lost);
    if (was != m_lost.has_value())
        emit streamLostChanged(m_lost.has_value());
}

QCoro::Task<void> PlaybackManager::retryLostStream()
{
    if (m_recoveryWait) {
        diag(QStringLiteral("the viewer asked to open the lost stream again now"));
        m_recoveryWait->finish(true, {});
        co_return;
    }
    if (!m_lost)
        co_return;
    const LostStream lost = *m_lost;
    diag(QStringLiteral("the viewer opens the lost stream again at %1 ms").arg(lost.positionMs));
    const FlowTicket ticket = m_starts.start();
    m_sessionActive = true;
    m_streamRecovering = true;
    m_reopenedAt.reset();
    setStalled(true);
    co_await reopenLost(lost, QStringLiteral("the stream could not be opened again"), ticket);
}

// The item fails where its stream stopped: reported there (so it is not
// counted watched), the queue left where it is, the failure said in the
// catalogue's words.
QCoro::Task<void> PlaybackManager::failInterrupted(QueueEntry entry, std::optional<Unstopped> toStop,
                                                   qint64 positionMs, QString reason)
{
    m_starts.cancel(); // a recovery or start still running turns stale
    m_reopenedAt.reset();
    diag(QStringLiteral("playback failed at %1 ms: %2").arg(positionMs).arg(reason));
    PlaybackBringupState failed = m_bringup;
    failed.itemId = entry.id();
    failed.phase = PlaybackBringupPhase::failed;
    failed.message = describe(std::make_exception_ptr(StreamInterrupted(reason.toStdString())));
    // One stop report, for the stream that was playing when it was lost.
    if (m_waiter)
        m_waiter->finish(false, QStringLiteral("superseded"));
    m_tick.reset();
    m_itemUp = false;
    m_heldEnd = false;
    m_playing.reset();
    m_reportSession = 0;
    m_sessionReporter.reset();
    m_unstopped.reset();
    const std::optional<StreamResolutionResult> result = std::exchange(m_resolution, std::nullopt);
    if (result)
        emit resolutionChanged();
    // Its last picture stays under the message until the viewer retries or leaves.
    if (m_backend)
        m_backend->pause();
    LostStream lost{entry, positionMs, std::nullopt, false};
    if (const std::optional<StreamResolutionResult> &known = result ? result : toStop ? std::optional(toStop->result) : std::nullopt) {
        lost.mediaSourceId = known->mediaSourceId;
        lost.transcoded = known->playMethod == StreamPlayMethod::transcode;
    }
    setLost(std::move(lost));
    m_state->setPlaying(false);
    m_state->setPosition(positionMs);
    m_state->setBuffering(false);
    setStalled(false);
    // Said before the report goes: the outbox keeps trying it.
    publish(std::move(failed));
    if (toStop)
        co_await postStop(toStop->entry, toStop->result, toStop->session, toStop->reporter, positionMs, true);
}

QCoro::Task<void> PlaybackManager::postStop(QueueEntry entry, StreamResolutionResult result, quint64 session,
                                            std::shared_ptr<PlayerService> reporter, qint64 positionMs,
                                            bool releaseLiveStream, StopThen then)
{
    // The next item need not wait for the server to hear of this one: the
    // outbox sends one report at a time, oldest first, so this stop still
    // goes before the next start. A live stream let go by the stop is the
    // exception, as the next one may need the tuner it holds.
    const bool wait = then == StopThen::end || (releaseLiveStream && result.liveStreamId);
    PlaybackReport report;
    report.kind = PlaybackReport::Kind::stop;
    report.session = session;
    report.item = std::move(entry);
    report.result = std::move(result);
    report.positionMs = positionMs;
    report.releaseLiveStream = releaseLiveStream;
    const quint64 id = m_outbox->post(std::move(report), std::move(reporter));
    if (!wait)
        co_return;
    const QPointer<PlaybackReportOutbox> outbox = m_outbox;
    co_await outbox->firstAttempt(id);
}

void PlaybackManager::setLiveStatus(std::optional<LiveRecoveryStatus> status)
{
    if (!status && !m_liveStatus)
        return;
    m_liveStatus = status;
    emit liveRecoveryStatusChanged(status);
}

QCoro::Task<void> PlaybackManager::recoverLive(QString code)
{
    const std::optional<QueueEntry> entry = m_queue->current();
    if (!entry)
        co_return;
    const FlowTicket life = m_lifetime.join();
    m_recovering = true;
    m_tick.reset();
    for (;;) {
        ++m_liveAttempts;
        if (m_liveAttempts > kLiveRecoveryBudget) {
            diag(QStringLiteral("live stream given up after %1 recoveries (%2)").arg(kLiveRecoveryBudget).arg(code));
            m_recovering = false;
            setLiveStatus(std::nullopt);
            m_liveAttempts = 0;
            PlaybackBringupState last = m_bringup;
            m_starts.cancel();
            co_await stopCurrentItem(true);
            if (!life)
                co_return;
            last.phase = PlaybackBringupPhase::failed;
            last.message = code;
            publish(std::move(last));
            co_return;
        }
        setLiveStatus(LiveRecoveryStatus{m_liveAttempts, kLiveRecoveryBudget});
        diag(QStringLiteral("live stream stalled (%1): recovery %2 of %3")
                 .arg(code)
                 .arg(m_liveAttempts)
                 .arg(kLiveRecoveryBudget));
        m_itemUp = false;
        if (m_backend)
            m_backend->stop();
        Start start;
        start.entry = *entry;
        start.ticket = m_starts.start();
        start.sameItem = true;
        const FlowTicket ticket = start.ticket;
        const bool up = co_await startEntry(std::move(start));
        if (!ticket) {
            // Stopped or replaced meanwhile.
            if (life)
                m_recovering = false;
            co_return;
        }
        if (up) {
            m_recovering = false;
            m_healthySince = m_clock->elapsedMs();
            setLiveStatus(std::nullopt);
            co_return;
        }
    }
}

} // namespace tarvo
