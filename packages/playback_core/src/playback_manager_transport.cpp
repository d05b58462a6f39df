// Stopping, advancing, the transport and the track switches of the playback manager.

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

namespace {

// Finds the entry of the streams array whose "Index" equals index, or null when streams is no
// array or nothing matches. The pointer leads into the caller's array, so that array has to
// outlive it.
const nlohmann::json *streamWithIndex(const nlohmann::json &streams, int index)
{
    if (!streams.is_array())
        return nullptr;
    for (const nlohmann::json &s : streams) {
        // An element that is no object yields its own end(), so the test below skips it like one
        // without "Index".
        const auto it = s.is_object() ? s.find("Index") : s.end();
        // Compared in 64 bits: narrowed to int, an index of 4294967298 would turn into 2 and match
        // the wrong stream.
        if (it != s.end() && it->is_number_integer() && it->get<std::int64_t>() == index)
            return &s;
    }
    return nullptr;
}

// Reads one text field of a stream. A null stream, an absent key and a value that is not a string
// (a JSON null, say) give nullopt, so the result of streamWithIndex can be passed in unchecked.
std::optional<QString> streamText(const nlohmann::json *stream, const char *key)
{
    if (!stream)
        return std::nullopt;
    const auto it = stream->find(key);
    if (it == stream->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

// ---- stopping and advancing ----

QCoro::Task<void> PlaybackManager::stopCurrentItem(bool releaseLiveStream, bool keepPicture, StopThen then)
{
    // A start still waiting for the engine is released as failed, so its coroutine does not stay
    // suspended on an item that is being stopped.
    if (m_waiter)
        m_waiter->finish(false, QStringLiteral("superseded"));
    m_tick.reset();
    // All that describes the item is moved into locals before the first co_await. A second stop
    // that runs while this one waits for its report finds the members empty and cannot report the
    // same session twice.
    const bool held = std::exchange(m_heldEnd, false);
    const std::optional<QueueEntry> entry = std::exchange(m_playing, std::nullopt);
    const std::optional<StreamResolutionResult> result = std::exchange(m_resolution, std::nullopt);
    const quint64 session = std::exchange(m_reportSession, 0);
    const std::shared_ptr<PlayerService> sessionReporter = std::exchange(m_sessionReporter, nullptr);
    const bool wasUp = std::exchange(m_itemUp, false);
    const bool lost = m_lost.has_value();
    setLost(std::nullopt);
    // Read before the engine is stopped, so that the stop report carries the position playback had
    // reached.
    const qint64 position = m_state->positionMs();
    // A held end and a lost stream have already cleared m_playing and m_itemUp while the engine
    // still shows their last picture; held and lost make sure that picture is removed too. With
    // nothing of the kind, the engine is left untouched.
    if (m_backend && (entry || wasUp || held || lost) && !keepPicture)
        m_backend->stop();
    m_state->setPlaying(false);
    m_state->setBuffering(false);
    if (result)
        emit resolutionChanged();
    // Stopped while a lost stream was being opened again: its session ends.
    if (const std::optional<Unstopped> unstopped = std::exchange(m_unstopped, std::nullopt); unstopped && !session) {
        co_await postStop(unstopped->entry, unstopped->result, unstopped->session, unstopped->reporter, position,
                          releaseLiveStream, then);
        co_return;
    }
    // Without both the item and its resolution there is neither a stream to report nor one to
    // close.
    if (!entry || !result)
        co_return;
    if (session && sessionReporter) {
        // Posted before the first suspension: an exit that follows finds it queued.
        co_await postStop(*entry, *result, session, sessionReporter, position, releaseLiveStream, then);
        co_return;
    }
    // No session was reported for this stream, so no stop report will release it; a live stream is
    // closed by a call of its own. A failure is only logged, as the item is already gone locally.
    if (result->liveStreamId && releaseLiveStream && m_reporter) {
        // A local copy keeps the service alive while the call is suspended, even if m_reporter is
        // replaced meanwhile.
        const std::shared_ptr<PlayerService> reporter = m_reporter;
        try {
            co_await reporter->closeLiveStream(*result->liveStreamId);
        } catch (const std::exception &error) {
            qCDebug(lcPlayback) << "closing the live stream failed:" << error.what();
        }
    }
}

// Empties the queue and the player state and tells listeners once: the exchange makes a second
// call emit nothing until a session is active again.
void PlaybackManager::endSession()
{
    m_queue->clear();
    m_state->reset();
    if (std::exchange(m_sessionActive, false))
        emit sessionEnded();
}

// A stop by the viewer is offered to the interceptor first and ends here if it is taken. Otherwise
// running starts and recoveries turn stale, their flags are cleared, the item is stopped and
// reported, and the session ends unless something newer began meanwhile.
QCoro::Task<void> PlaybackManager::stop(bool userInitiated, TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    if (userInitiated) {
        const bool taken = co_await offerTransport(TransportAction::stop, std::nullopt, origin);
        if (taken)
            co_return;
    }
    if (!life)
        co_return;
    // Taken before the recovery wait is ended: reopenLost wakes from that wait, sees its own
    // ticket stale and returns instead of trying the stream again.
    const FlowTicket ticket = m_starts.start();
    if (m_recoveryWait)
        m_recoveryWait->finish(false, QStringLiteral("stopped"));
    if (m_recovering || m_liveStatus)
        diag(QStringLiteral("live recovery abandoned: the viewer stopped playback"));
    m_recovering = false;
    setLiveStatus(std::nullopt);
    m_liveAttempts = 0;
    m_externalDeferred = false;
    m_streamRecovering = false;
    m_reopenedAt.reset();
    setStalled(false);
    co_await stopCurrentItem(true);
    if (!life)
        co_return;
    // A start that began while the stop was being reported (the viewer left
    // the player and chose the next item at once) is not ended by it: the
    // old session ends without telling the new player.
    if (!ticket)
        co_return;
    // Stopped while still preparing: the session flag is cleared directly, so sessionEnded is not
    // emitted for it.
    if (m_bringup.phase == PlaybackBringupPhase::preparing) {
        m_queue->clear();
        m_state->reset();
        m_sessionActive = false;
        co_return;
    }
    endSession();
    if (isInProgress(m_bringup.phase) || m_bringup.phase == PlaybackBringupPhase::ready)
        publish(PlaybackBringupState{});
}

// Stops the item and gives the outbox up to limitMs to deliver its reports; what is left after
// that is handed to keepUnsent.
QCoro::Task<void> PlaybackManager::stopForExit(qint64 limitMs)
{
    m_starts.cancel();
    m_recovering = false;
    setLiveStatus(std::nullopt);
    m_externalDeferred = false;
    // Its stop report is queued before this returns to the caller.
    runDetached(stopCurrentItem(true), lcPlayback, "stop at exit");
    // The manager may be destroyed while the flush is pending. The guarded pointer shows it, and
    // the coroutine then returns without touching a member.
    const QPointer<PlaybackReportOutbox> outbox = m_outbox;
    const bool all = co_await outbox->flush(limitMs);
    if (!outbox)
        co_return;
    if (!all)
        diag(QStringLiteral("leaving with %1 playback reports undelivered").arg(outbox->pendingCount()));
    outbox->keepUnsent();
}

// Decides what the engine's end of stream means: a stream cut short is recovered, a finished item
// is announced and then either held for next-up or followed by the next one. An end that arrives
// while no item is up, as during a stop or a reopen, is ignored.
void PlaybackManager::onCompleted()
{
    if (!m_itemUp || !m_playing)
        return;
    const QueueEntry entry = *m_playing;
    // Where the engine really stopped; the runtime the server knows wins over
    // what the engine read from a file that may be cut short.
    const qint64 reached = std::max<qint64>(0, m_backend ? m_backend->positionMs() : m_state->positionMs());
    // A live stream has no runtime to fall short of, and an unknown runtime counts as 0, which
    // leaves the engine's duration to decide.
    const qint64 runtime = entry.isLive() ? 0 : entry.runTimeTicks().value_or(0) / kTicksPerMs;
    const qint64 duration = std::max(runtime, m_state->durationMs());
    // The share played is compared in percent: 1800000 ms of 3600000 ms is 50, so the stream is
    // recovered if the threshold lies above 50. With no duration known, no end can be called
    // early.
    if (!entry.isPreroll() && !entry.isLive() && duration > 0
        && double(reached) * 100 < double(duration) * kPlayedThresholdPercent) { // a server's runtime may be huge
        diag(QStringLiteral("the stream ended at %1 ms of %2 ms: cut short").arg(reached).arg(duration));
        runDetached(recoverStream(reached, QStringLiteral("the stream ended early")), lcPlayback, "stream recovery");
        return;
    }
    m_reopenedAt.reset();
    // The engine may end slightly before the full duration; the position is moved to the end so
    // that the stop report shows the item as played through.
    if (duration > 0)
        m_state->setPosition(duration);
    if (duration <= 0 || duration - m_state->positionMs() <= 5000)
        emit itemCompleted(entry);
    if (m_nextUpHold && !entry.isPreroll()) {
        diag(QStringLiteral("advance after completion suppressed: next-up prompt holds the queue"));
        // The item is over: report it, keep the index, the session and the
        // last frame until next-up decides.
        m_starts.cancel();
        runDetached(stopCurrentItem(true, true), lcPlayback, "stop after completion");
        // Set after the call, because stopCurrentItem clears m_heldEnd before it first suspends.
        // Set earlier, the flag would be lost and a later stop would not know that the last frame
        // is still on screen.
        m_heldEnd = true;
        return;
    }
    runDetached(advanceAfterCompletion(), lcPlayback, "advance after completion");
}

// Sorts a failure by item: a live stream goes to recoverLive, a pre-roll is ended and skipped, a
// missing sound device fails the item, and anything else is opened again through recoverStream.
void PlaybackManager::onFailedWhilePlaying(const QString &message)
{
    // A start in progress handles its own failures.
    if (!m_itemUp || !m_playing || m_waiter)
        return;
    if (m_playing->isLive()) {
        // A recovery that is already running makes its own further attempts; a second one beside
        // it would use up the shared attempt count.
        if (!m_recovering) {
            diag(QStringLiteral("live stream failed: %1").arg(message));
            runDetached(recoverLive(QStringLiteral("live-stream-lost")), lcPlayback, "live recovery");
        }
        return;
    }
    if (m_playing->isPreroll()) {
        runDetached(endFailedItem(message), lcPlayback, "failed item");
        return;
    }
    // No sound device, found once the item was already up: opening the
    // stream again would play on no sound device either, so the item fails
    // with that said, as a start that meets it does.
    if (m_backend && m_backend->soundOutputFailed()) {
        const QString told = describe(std::make_exception_ptr(
            PlaybackOpenError(PlaybackOpenError::Reason::soundOutputFailed, message.toStdString())));
        runDetached(endFailedItem(message, told), lcPlayback, "failed item");
        return;
    }
    // The engine's own words stay in the log; the item is opened again where it stopped.
    const qint64 reached = std::max<qint64>(0, m_backend ? m_backend->positionMs() : m_state->positionMs());
    runDetached(recoverStream(reached, message), lcPlayback, "stream recovery");
}

// The engine gave up on a pre-roll, or found no sound device, after it was
// up: it is stopped and reported at its last position; after a pre-roll the
// queue moves on (other items are opened again first, recoverStream).
QCoro::Task<void> PlaybackManager::endFailedItem(QString message, QString told)
{
    // Taken before the stop, so that a start the viewer makes while the report is under way wins
    // over both the failure message and the advance.
    const FlowTicket ticket = m_starts.start();
    const bool preroll = m_playing && m_playing->isPreroll();
    const QString text = message.isEmpty() ? QStringLiteral("playback failed") : message;
    diag(QStringLiteral("playback failed while playing: %1").arg(text));
    // Copied before the stop and published after it, so the failure is still told in terms of the
    // item that failed.
    PlaybackBringupState failed = m_bringup;
    failed.phase = PlaybackBringupPhase::failed;
    failed.message = told.isEmpty() ? text : told;
    co_await stopCurrentItem(true);
    if (!ticket)
        co_return;
    // A failed pre-roll is skipped without a message to the viewer: publish is not reached on this
    // path.
    if (preroll) {
        co_await advanceAfterCompletion();
        co_return;
    }
    publish(std::move(failed));
}

// Stops the finished item, then finds the next one in the queue, from the SyncPlay group or from
// the continuation provider, and starts it; if none is found, the session ends. One ticket covers
// the whole way and is checked after each wait, so a newer start or stop ends the advance.
QCoro::Task<void> PlaybackManager::advanceAfterCompletion()
{
    const FlowTicket ticket = m_starts.start();
    const std::optional<QueueEntry> current = m_queue->current();
    const bool preroll = current && current->isPreroll();
    // Decided before the stop, as it tells postStop whether to wait for the report's first
    // attempt. A pre-roll moves on even with m_advanceOnCompletion off, since the item it precedes
    // is still to come.
    const StopThen then = (preroll || m_advanceOnCompletion) && m_queue->hasNext() ? StopThen::nextItem : StopThen::end;

    co_await stopCurrentItem(true, false, then);
    if (!ticket)
        co_return;
    if (!preroll && !m_advanceOnCompletion) {
        endSession();
        co_return;
    }
    if (!preroll && m_c.transport && m_c.transport->engaged()) {
        // Under SyncPlay the group decides what follows.
        const bool taken = co_await offerTransport(TransportAction::next, std::nullopt, TransportOrigin::user);
        if (taken)
            co_return;
        if (!ticket)
            co_return;
    }
    bool moved = m_queue->next();
    // The queue is used up: the provider may add more after the item that just ended. If it
    // throws, more stays empty and the session ends normally.
    if (!moved && current && m_c.continuation) {
        QList<QueueEntry> more;
        try {
            more = co_await m_c.continuation->continuationOf(*current, m_queue->items());
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "next season provider failed:" << error.what();
        }
        // Checked before the queue is touched, so that late results are not added to a queue that
        // a newer start has filled.
        if (!ticket)
            co_return;
        if (!more.isEmpty()) {
            m_queue->addItems(more);
            moved = m_queue->next();
        }
    }
    if (!moved) {
        endSession();
        co_return;
    }
    Start start;
    start.entry = *m_queue->current();
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

// ---- transport ----

QCoro::Task<bool> PlaybackManager::offerTransport(TransportAction action, std::optional<qint64> position,
                                                  TransportOrigin origin)
{
    // A command marked syncPlay is not offered back, or the group's own commands would go round in
    // a circle. The manager also uses this origin for inner calls whose outer command was already
    // offered.
    if (!m_c.transport || !m_c.transport->engaged() || origin == TransportOrigin::syncPlay)
        co_return false;
    try {
        const bool taken = co_await m_c.transport->intercept(action, position, origin);
        co_return taken;
    } catch (const std::exception &error) {
        qCWarning(lcPlayback) << "transport interceptor failed:" << error.what();
        co_return false;
    }
}

QCoro::Task<void> PlaybackManager::pause(TransportOrigin origin)
{
    // Set before the offer and also when the command is taken: onTick does not count buffering as
    // starvation while the viewer has paused.
    m_viewerPaused = true;
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::pause, std::nullopt, origin);
    if (taken || !life)
        co_return;
    if (m_backend)
        m_backend->pause();
}

QCoro::Task<void> PlaybackManager::resume(TransportOrigin origin)
{
    m_viewerPaused = false;
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::resume, std::nullopt, origin);
    if (taken || !life)
        co_return;
    if (m_backend)
        m_backend->play();
}

// Completes when the engine has reached the target, and throws SeekFailed when it reports an
// error, goes away or takes too long. An engine that does not confirm seeks is taken to have
// arrived at once.
QCoro::Task<void> PlaybackManager::seekTo(qint64 positionMs, TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::seek, positionMs, origin);
    if (taken || !life)
        co_return;
    if (!m_backend)
        co_return;
    positionMs = std::max<qint64>(0, positionMs);
    PlayerBackend *backend = m_backend.get();
    if (!backend->confirmsSeeks()) {
        backend->seek(positionMs);
        m_state->setPosition(positionMs);
        // The live stall check in onTick measures from these two; renewed here, the time before
        // the seek does not count as a standstill.
        m_lastPosition = positionMs;
        m_positionSince = m_clock->elapsedMs();
        co_return;
    }
    // Done when the engine has reached the target; deleted later, as its own
    // signal resumes this frame.
    auto *waiter = new ReadyWaiter;
    const std::unique_ptr<ReadyWaiter, void (*)(ReadyWaiter *)> waiterOwner(waiter,
                                                                           [](ReadyWaiter *w) { w->deleteLater(); });
    // Connected before seek is called, as the engine may answer from within that call. The waiter
    // is the context object, so the connections end with it.
    connect(backend, &PlayerBackend::seekFinished, waiter,
            [waiter](const QString &error) { waiter->finish(error.isEmpty(), error); });
    connect(backend, &PlayerBackend::failed, waiter, [waiter](const QString &m) { waiter->finish(false, m); });
    connect(backend, &QObject::destroyed, waiter, [waiter] { waiter->finish(false, QStringLiteral("the player went away")); });
    const std::shared_ptr<void> deadline = m_clock->singleShot(std::chrono::milliseconds(backend->maxSeekLatencyMs()), [waiter] {
        waiter->finish(false, QStringLiteral("the engine did not reach the seek target in time"));
    });
    backend->seek(positionMs);
    m_state->setPosition(positionMs);
    m_lastPosition = positionMs;
    m_positionSince = m_clock->elapsedMs();
    // If the answer has already come, finished will not be emitted again and waiting for it would
    // never end.
    if (!waiter->done)
        co_await qCoro(waiter, &ReadyWaiter::finished);
    if (!life)
        co_return;
    if (!waiter->ok)
        throw SeekFailed(waiter->message.toStdString());
}

// Goes to the next chapter more than a second ahead, or else to the next item. At 60000 ms with
// chapters at 60500 and 120000, it goes to 120000. The first match is taken, so m_chapters has to
// be in ascending order.
QCoro::Task<void> PlaybackManager::next(TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::next, std::nullopt, origin);
    if (taken || !life)
        co_return;
    const qint64 position = m_state->positionMs();
    for (qint64 chapter : m_chapters) {
        if (chapter > position + 1000) {
            co_await seekTo(chapter, TransportOrigin::syncPlay);
            co_return;
        }
    }
    co_await nextInQueue(TransportOrigin::syncPlay);
}

QCoro::Task<void> PlaybackManager::nextInQueue(TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::next, std::nullopt, origin);
    if (taken || !life)
        co_return;
    const FlowTicket ticket = m_starts.start();
    if (!m_queue->hasNext())
        co_return;
    // The queue moves only after the stop: superseded during it, the index still points at the old
    // item.
    co_await stopCurrentItem(true, false, StopThen::nextItem);
    if (!ticket)
        co_return;
    m_chapters.clear();
    if (!m_queue->next())
        co_return;
    Start start;
    start.entry = *m_queue->current();
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

// Goes back to the last chapter that began more than three seconds ago. With a chapter at 60000
// ms, 65000 returns to it, while 62000 goes to the one before, so pressing twice moves on
// backwards.
QCoro::Task<void> PlaybackManager::previous(TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::previous, std::nullopt, origin);
    if (taken || !life)
        co_return;
    const qint64 position = m_state->positionMs();
    for (auto it = m_chapters.crbegin(); it != m_chapters.crend(); ++it) {
        if (*it < position - 3000) {
            co_await seekTo(*it, TransportOrigin::syncPlay);
            co_return;
        }
    }
    // The division drops the rest: at 3999 ms the previous item is chosen, at 4000 the current one
    // starts over, as it also does when nothing precedes it.
    if (position / 1000 > 3 || !m_queue->hasPrevious()) {
        co_await seekTo(0, TransportOrigin::syncPlay);
        co_return;
    }
    const FlowTicket ticket = m_starts.start();
    co_await stopCurrentItem(true, false, StopThen::nextItem);
    if (!ticket)
        co_return;
    m_chapters.clear();
    m_queue->previous();
    Start start;
    start.entry = *m_queue->current();
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

QCoro::Task<void> PlaybackManager::setPlaybackSpeed(double speed)
{
    if (m_backend)
        m_backend->setSpeed(speed);
    // What the engine plays at: it may clamp what was asked.
    m_state->setSpeed(m_backend ? m_backend->speed().value_or(speed) : speed);
    co_return;
}

void PlaybackManager::toggleShuffle() { m_queue->toggleShuffle(QRandomGenerator::global()->generate()); }

void PlaybackManager::toggleRepeat()
{
    const RepeatMode mode = m_queue->cycleRepeat();
    // Repeating a single item is left to the engine; every other mode switches that off again.
    if (m_backend)
        m_backend->setRepeatOne(mode == RepeatMode::repeatOne);
}

// ---- tracks and re-resolves, one at a time ----

QCoro::Task<void> PlaybackManager::lockSwitch()
{
    const QPointer<SwitchGate> gate = m_switchGate;
    // One released signal wakes all who wait; the first to resume takes the lock and the others
    // find it busy and wait again, hence a loop.
    while (m_switchBusy) {
        co_await awaitSignalOnce(gate.data(), &SwitchGate::released);
        if (!gate)
            co_return;
    }
    m_switchBusy = true;
}

void PlaybackManager::unlockSwitch()
{
    // Cleared before the signal, since a waiting switch may resume inside the emit and has to find
    // the lock free.
    m_switchBusy = false;
    emit m_switchGate->released();
}

// Holds the switch lock (and optionally paused progress reports) until the
// switch ends, also when it ends by an exception.
class PlaybackManager::SwitchHold {
public:
    // Does not take the lock itself: lockSwitch must have been awaited first. Copies are forbidden
    // because each would release the same lock.
    SwitchHold(PlaybackManager *manager, FlowTicket life) : m_manager(manager), m_life(std::move(life)) {}
    SwitchHold(const SwitchHold &) = delete;
    SwitchHold &operator=(const SwitchHold &) = delete;
    ~SwitchHold()
    {
        // With the manager gone, m_manager dangles and there is nothing left to release.
        if (!m_life)
            return;
        // Given back before the lock, as the next switch may start running inside unlockSwitch.
        if (m_reportsPaused)
            --m_manager->m_reportsPaused;
        m_manager->unlockSwitch();
    }
    void pauseReports()
    {
        // Counts once per hold however often it is called, to match the single decrement in the
        // destructor.
        if (!std::exchange(m_reportsPaused, true))
            ++m_manager->m_reportsPaused;
    }

private:
    PlaybackManager *m_manager;
    FlowTicket m_life;
    bool m_reportsPaused = false;
};

// Remembers the choice and applies it: a transcoded stream is resolved again with the new index,
// otherwise the engine switches tracks within the stream it has. The hold keeps progress reports
// back until that is done.
QCoro::Task<void> PlaybackManager::changeAudioTrack(int serverIndex)
{
    const FlowTicket life = m_lifetime.join();
    co_await lockSwitch();
    if (!life)
        co_return;
    SwitchHold hold(this, life);
    hold.pauseReports();
    const nlohmann::json streams = m_resolution ? streamsOfType(m_resolution->mediaStreams, "audio") : nlohmann::json::array();
    // Points into streams, which therefore stays a local until the texts are read. An index not in
    // the list gives no language or title, yet is still applied.
    const nlohmann::json *chosen = streamWithIndex(streams, serverIndex);
    m_remembered.audioIndex = serverIndex;
    m_remembered.audioLanguage = streamText(chosen, "Language");
    m_remembered.audioTitle = streamText(chosen, "DisplayTitle");
    if (m_playing && m_trackMemory) {
        try {
            m_trackMemory->audioChosen(*m_playing, streams, serverIndex);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the audio choice failed:" << error.what();
        }
    }
    // Stored before reResolve, which reads the index from this member.
    m_audioIndex = serverIndex;
    if (m_resolution && m_resolution->playMethod == StreamPlayMethod::transcode) {
        co_await reResolve(m_state->positionMs(), false);
    } else if (m_backend) {
        m_backend->setAudioTrack(serverIndex);
    }
}

// Works like changeAudioTrack, except that refreshStreams forces a new resolve even for a stream
// that is not transcoded.
QCoro::Task<void> PlaybackManager::changeSubtitleTrack(int serverIndex, bool refreshStreams)
{
    const FlowTicket life = m_lifetime.join();
    co_await lockSwitch();
    if (!life)
        co_return;
    SwitchHold hold(this, life);
    hold.pauseReports();
    const nlohmann::json streams = m_resolution ? streamsOfType(m_resolution->mediaStreams, "subtitle") : nlohmann::json::array();
    m_remembered.subtitlesOff = false;
    m_remembered.subtitleLanguage = streamText(streamWithIndex(streams, serverIndex), "Language");
    if (m_playing && m_trackMemory) {
        try {
            m_trackMemory->subtitleChosen(*m_playing, streams, serverIndex);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the subtitle choice failed:" << error.what();
        }
    }
    m_subtitleIndex = serverIndex;
    if (refreshStreams || (m_resolution && m_resolution->playMethod == StreamPlayMethod::transcode)) {
        co_await reResolve(m_state->positionMs(), false);
    } else if (m_backend) {
        m_backend->setSubtitleTrack(serverIndex);
    }
}

QCoro::Task<void> PlaybackManager::disableSubtitles()
{
    const FlowTicket life = m_lifetime.join();
    co_await lockSwitch();
    if (!life)
        co_return;
    SwitchHold hold(this, life);
    hold.pauseReports();
    m_remembered.subtitlesOff = true;
    // -1 stands for no subtitles, for the track memory and the engine alike, and is also passed on
    // when the stream is resolved again.
    m_subtitleIndex = -1;
    if (m_playing && m_trackMemory) {
        try {
            m_trackMemory->subtitleChosen(
                *m_playing,
                m_resolution ? streamsOfType(m_resolution->mediaStreams, "subtitle") : nlohmann::json::array(), -1);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the subtitle choice failed:" << error.what();
        }
    }
    if (m_backend)
        m_backend->setSubtitleTrack(-1);
}

QCoro::Task<void> PlaybackManager::changeBitrate(std::optional<double> mbps)
{
    const FlowTicket life = m_lifetime.join();
    co_await lockSwitch();
    if (!life)
        co_return;
    SwitchHold hold(this, life);
    // Kept even with nothing playing; only a playing item is opened again for it.
    m_bitrateMbps = mbps;
    if (m_playing) {
        hold.pauseReports();
        // A given limit rules out direct play and direct stream; nullopt lifts the limit and
        // allows them again.
        co_await reResolve(m_state->positionMs(), mbps.has_value());
    }
}

// Opens the current item again at positionMs with the chosen tracks and the same media source.
// Callers hold the switch lock, so two of these do not overlap.
QCoro::Task<void> PlaybackManager::reResolve(qint64 positionMs, bool forceTranscode)
{
    const std::optional<QueueEntry> entry = m_queue->current();
    if (!entry)
        co_return;
    const FlowTicket ticket = m_starts.start();
    // The session goes on: the old stream is let go without a stop report.
    const std::optional<StreamResolutionResult> old = m_resolution;
    if (old && old->playMethod == StreamPlayMethod::transcode && m_reporter) {
        try {
            co_await m_reporter->stopTranscoding(*old);
        } catch (const std::exception &error) {
            qCDebug(lcPlayback) << "stopping the transcode failed:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    m_tick.reset();
    // Cleared before the engine is stopped: onCompleted and onFailedWhilePlaying ignore signals
    // while no item is up, so this stop is not taken for an end or a failure.
    m_itemUp = false;
    if (m_backend)
        m_backend->stop();
    Start start;
    start.entry = *entry;
    start.positionMs = positionMs;
    start.options.audioStreamIndex = m_audioIndex;
    start.options.subtitleStreamIndex = m_subtitleIndex;
    start.options.mediaSourceId = old ? std::optional<QString>(old->mediaSourceId) : std::nullopt;
    if (forceTranscode) {
        start.options.methods.directPlay = false;
        start.options.methods.directStream = false;
    }
    start.ticket = ticket;
    start.sameItem = true;
    co_await startEntry(std::move(start));
}

} // namespace tarvo
