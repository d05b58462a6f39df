// The playback manager: its collaborators, the starts of a queue, the reports
// of the item playing, stopping and advancing, and the transport. The
// bring-up of one entry, the recovery of failed streams and the track
// switches are parts of their own (entry_bringup.h, stream_recovery.h,
// track_switches.h).

#include "playback_core/playback_manager.h"

#include "manager_start.h"
#include "entry_bringup.h"
#include "manager_support.h"
#include "stream_recovery.h"
#include "track_switches.h"
#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"

#include <QCoroSignal>
#include <signal_wait/await_signal_once.h>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tarvo {

// An end before this share of the runtime is a cut stream, not the end of
// the item (the servers count an item watched from 90 %).
constexpr int kPlayedPercent = 90;

// The manager as the main playback's audio owner: a revocation pauses it.
class PlaybackManager::ArbiterOwner : public AudioOwnable {
public:
    explicit ArbiterOwner(PlaybackManager *manager) : m_manager(manager) {}
    AudioProducer audioProducerId() const override { return AudioProducer::mainPlayback; }
    QCoro::Task<void> onAudioRevoked(RevokeReason) override
    {
        if (m_manager && m_manager->m_backend && m_manager->m_state->isPlaying())
            m_manager->m_backend->pause();
        co_return;
    }
    // Set to null by the manager's destructor. The arbiter holds a strong reference while it
    // revokes, so this owner can outlive the manager for a moment and must then do nothing.
    PlaybackManager *m_manager;
};

// The window on the manager that the track switches work through. The setters only store a choice;
// it takes effect when reopen copies the stored track indexes into a new start, or when
// baseRequest reads the bitrate.
class PlaybackManager::SwitchSession final : public TrackSwitchSession {
public:
    explicit SwitchSession(PlaybackManager &manager) : m(manager) {}

    FlowTicket lifetime() override { return m.m_lifetime.join(); }
    const std::optional<QueueEntry> &playing() const override { return m.m_playing; }
    const std::optional<StreamResolutionResult> &resolution() const override { return m.m_resolution; }
    TrackChoiceMemory *trackMemory() const override { return m.m_trackMemory.get(); }
    PlayerBackend *backend() const override { return m.m_backend.get(); }
    qint64 positionMs() const override { return m.m_state->positionMs(); }
    void setAudioIndex(int serverIndex) override { m.m_audioIndex = serverIndex; }
    void setSubtitleIndex(int serverIndex) override { m.m_subtitleIndex = serverIndex; }
    void setBitrate(std::optional<double> mbps) override { m.m_bitrateMbps = mbps; }
    QCoro::Task<void> reopen(qint64 positionMs, bool forceTranscode) override;

private:
    PlaybackManager &m;
};

// Opens the current entry again at the given position with the stored track choices. The new
// ticket makes any start still under way stale, and the wait for the server is the one place
// before the open where this reopen can itself be overtaken.
QCoro::Task<void> PlaybackManager::SwitchSession::reopen(qint64 positionMs, bool forceTranscode)
{
    const std::optional<QueueEntry> entry = m.m_queue->current();
    if (!entry)
        co_return;
    const FlowTicket ticket = m.m_starts.start();
    // The session goes on: the old stream is let go without a stop report.
    const std::optional<StreamResolutionResult> old = m.m_resolution;
    // A transcode is ended on the server by an explicit call, since no stop report goes out here.
    // A failure of that call is only logged, and the reopen goes on.
    if (old && old->playMethod == StreamPlayMethod::transcode && m.m_reporter) {
        try {
            co_await m.m_reporter->stopTranscoding(*old);
        } catch (const std::exception &error) {
            qCDebug(lcPlayback) << "stopping the transcode failed:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    // The tick and the item-up flag go before the engine is stopped. Signals sent by that stop
    // then find the item down, so onCompleted does not take them for the end of the item and
    // advance the queue.
    m.m_tick.reset();
    m.m_itemUp = false;
    if (m.m_backend)
        m.m_backend->stop();
    Start start;
    start.entry = *entry;
    start.positionMs = positionMs;
    start.options.audioStreamIndex = m.m_audioIndex;
    start.options.subtitleStreamIndex = m.m_subtitleIndex;
    // Stays with the media source that was playing, so that the stored stream indexes still refer
    // to the same set of tracks.
    start.options.mediaSourceId = old ? std::optional<QString>(old->mediaSourceId) : std::nullopt;
    if (forceTranscode) {
        start.options.methods.directPlay = false;
        start.options.methods.directStream = false;
    }
    start.ticket = ticket;
    start.sameItem = true;
    co_await m.startEntry(std::move(start));
}


PlaybackManager::PlaybackManager(std::shared_ptr<Clock> clock, std::shared_ptr<StreamPairDirectory> streams,
                                 QObject *parent)
    : PlaybackManager(Collaborators{.clock = std::move(clock), .streams = std::move(streams)}, parent)
{
}

PlaybackManager::PlaybackManager(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_clock(collaborators.clock ? collaborators.clock : Clock::system())
    , m_queue(std::make_unique<QueueService>())
    , m_state(std::make_unique<PlayerState>())
    , m_c(std::move(collaborators))
    , m_entryStart(std::make_unique<EntryBringup>(*this))
    , m_recovery(std::make_unique<StreamRecovery>(*this))
    , m_tracks(std::make_unique<TrackSwitches>(std::make_unique<SwitchSession>(*this), *this))
{
    m_outbox = new PlaybackReportOutbox(m_clock, this);
    m_outbox->setDiagnostics([this](const QString &text) { diag(text); });
}

PlaybackManager::~PlaybackManager()
{
    // The tickets are closed first. The calls below that end an open or a recovery wait can resume
    // suspended coroutines, and these must find their tickets stale before they touch members that
    // are about to go.
    m_lifetime.close();
    m_starts.close();
    // The parts go before the backend: what it still says is not heard.
    if (m_backend)
        m_backend->disconnect(this);
    if (m_arbiterOwner)
        m_arbiterOwner->m_manager = nullptr;
    m_entryStart->supersede(QStringLiteral("manager destroyed"));
    m_recovery->endWait(QStringLiteral("manager destroyed"));
    // Its failures reach the hooks, which go with the members.
    delete std::exchange(m_outbox, nullptr);
}

// Logs the text and offers it to the diagnostics hook. An exception from the hook ends here, so
// callers can report from the middle of a start or a stop without guarding the call.
void PlaybackManager::diag(const QString &text)
{
    qCDebug(lcPlayback) << text;
    if (m_c.diagnostics) {
        try {
            m_c.diagnostics->message(text);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "diagnostics hook failed:" << error.what();
        }
    }
}

// Turns a caught exception into text for people: the hook's wording first, then the exception's
// own what(), and a fixed phrase for something not derived from std::exception. A hook that throws
// falls through to the second way.
QString PlaybackManager::describe(std::exception_ptr error) const
{
    if (m_c.failureWords) {
        try {
            return m_c.failureWords->describe(error);
        } catch (const std::exception &e) {
            qCWarning(lcPlayback) << "error description hook failed:" << e.what();
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Swaps the engine. The old one is disconnected before it is let go, so nothing it still emits
// reaches the manager, and the new one is given the volume and delays already chosen. Setting the
// same engine again does nothing, which avoids connecting its signals twice.
void PlaybackManager::setBackend(std::shared_ptr<PlayerBackend> backend)
{
    if (backend == m_backend)
        return;
    if (m_backend)
        m_backend->disconnect(this);
    m_backend = std::move(backend);
    if (m_backend) {
        PlayerBackend *b = m_backend.get();
        connect(b, &PlayerBackend::playingChanged, this, [this](bool playing) {
            // Most of these handlers wait for the item to be up: what the engine says while it
            // opens, or after a stop, does not describe an item playing and would disturb the
            // state the start has set.
            if (m_itemUp)
                m_state->setPlaying(playing);
        });
        connect(b, &PlayerBackend::durationChanged, this, [this](qint64 ms) {
            if (m_itemUp && !(m_playing && m_playing->isLive()))
                m_state->setDuration(ms);
        });
        connect(b, &PlayerBackend::bufferingChanged, this, [this](bool buffering) {
            // Before the item is up the start owns the flag.
            if (m_itemUp)
                m_state->setBuffering(buffering);
        });
        connect(b, &PlayerBackend::bufferedPositionChanged, this, [this](qint64 ms) {
            if (m_itemUp)
                m_state->setBufferedPosition(ms);
        });
        // Not filtered here, as onCompleted makes its own check that an item is up.
        connect(b, &PlayerBackend::completed, this, &PlaybackManager::onCompleted);
        connect(b, &PlayerBackend::failed, this, [this](const QString &message) { m_recovery->failedWhilePlaying(message); });
        b->setVolume(m_volume);
        b->setAudioDelay(m_audioDelay);
        b->setSubtitleDelay(m_subtitleDelay);
    }
    emit backendChanged(m_backend.get());
}

void PlaybackManager::setStreamResolver(std::shared_ptr<MediaStreamResolver> resolver,
                                        std::shared_ptr<PlayerService> reporter)
{
    m_resolver = std::move(resolver);
    m_reporter = std::move(reporter);
    // A session's pair is set once it is signed in: reports of its server
    // and user that waited for it go now.
    if (m_outbox)
        m_outbox->reporterSignedIn(m_reporter);
}

void PlaybackManager::setAudioArbiter(std::shared_ptr<PlaybackArbiter> arbiter)
{
    // The manager keeps the owner object for its whole life and moves it from one arbiter to the
    // next. The arbiter holds it only weakly, so m_arbiterOwner is what keeps the registration
    // alive. A null arbiter simply leaves the manager unregistered.
    if (m_arbiter && m_arbiterOwner)
        m_arbiter->unregisterOwner(m_arbiterOwner);
    m_arbiter = std::move(arbiter);
    if (!m_arbiterOwner)
        m_arbiterOwner = std::make_shared<ArbiterOwner>(this);
    if (m_arbiter)
        m_arbiter->registerOwner(m_arbiterOwner);
}

std::optional<nlohmann::json> PlaybackManager::currentOfflineMetadata() const
{
    const std::optional<QueueEntry> entry = m_queue->current();
    // Metadata exists only for a downloaded copy that is the current entry. Any other entry, an
    // empty queue, no hook, or a hook that throws gives the same answer: nothing.
    if (!entry || entry->kind() != QueueEntry::Kind::offlineId || !m_c.offlineMetadata)
        return std::nullopt;
    try {
        return m_c.offlineMetadata->metadataOf(entry->id());
    } catch (const std::exception &error) {
        qCWarning(lcPlayback) << "offline metadata hook failed:" << error.what();
        return std::nullopt;
    }
}

void PlaybackManager::publish(PlaybackBringupState state)
{
    // An equal state is dropped, so listeners hear of changes only. The member is set before the
    // signal, and a slot that reads the manager back finds the new state.
    if (state == m_bringup)
        return;
    m_bringup = std::move(state);
    emit bringupStateChanged(m_bringup);
}

void PlaybackManager::beginPlaybackPreparation()
{
    publish(PlaybackBringupState{PlaybackBringupPhase::preparing, std::nullopt, {}, {}, {}, {}});
}

void PlaybackManager::cancelPlaybackPreparation()
{
    // Only a bare preparation is withdrawn. Once a start has published a later phase, that phase
    // belongs to the start and stays.
    if (m_bringup.phase == PlaybackBringupPhase::preparing)
        publish(PlaybackBringupState{});
}

void PlaybackManager::reportVolumeState(bool muted, int volume, bool reportImmediately)
{
    m_muted = muted;
    // Out-of-range values are brought to the nearest end, so 130 becomes 100. The engine and the
    // signal hear of it only when the result differs from the last volume, while the muted flag is
    // just stored for the next progress report.
    volume = std::clamp(volume, 0, 100);
    if (volume != m_volume) {
        m_volume = volume;
        if (m_backend)
            m_backend->setVolume(volume);
        emit volumeChanged(volume);
    }
    if (reportImmediately)
        reportProgress();
}

void PlaybackManager::setAudioDelay(double seconds)
{
    // NaN or an infinite value is ignored, and the delay in force stays.
    if (!std::isfinite(seconds))
        return;
    m_audioDelay = seconds;
    if (m_backend)
        m_backend->setAudioDelay(seconds);
    emit delaysChanged();
}

void PlaybackManager::setSubtitleDelay(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_subtitleDelay = seconds;
    if (m_backend)
        m_backend->setSubtitleDelay(seconds);
    emit delaysChanged();
}

void PlaybackManager::resetDelays()
{
    // The engine keeps its delays from one file to the next: each item starts at 0.
    const bool changed = m_audioDelay != 0 || m_subtitleDelay != 0;
    m_audioDelay = 0;
    m_subtitleDelay = 0;
    // The engine is told even when both values were 0 already, as it may still hold a delay of its
    // own; only the signal depends on a change.
    if (m_backend) {
        m_backend->setAudioDelay(0);
        m_backend->setSubtitleDelay(0);
    }
    if (changed)
        emit delaysChanged();
}

// Lifts the next-up prompt's hold on the queue. While the item still plays, this only lowers the
// flag, and the end of the item advances as usual. If the end has already come and is being held,
// the prompt's dismissal is the decision it waited for, so the session is closed here.
void PlaybackManager::releaseNextUpHold()
{
    m_nextUpHold = false;
    if (!m_heldEnd)
        return;
    // The item is over and reported; nothing follows it.
    diag(QStringLiteral("next-up dismissed after the end: the session ends"));
    m_starts.cancel();
    m_heldEnd = false;
    // onCompleted left the last frame standing when it held the end, so the engine has to be
    // stopped now.
    if (m_backend)
        m_backend->stop();
    endSession();
    if (isInProgress(m_bringup.phase) || m_bringup.phase == PlaybackBringupPhase::ready)
        publish(PlaybackBringupState{});
}

std::optional<int> PlaybackManager::subtitleStreamIndex() const
{
    // The order matters: subtitles switched off give -1 even if an index is still stored, then
    // comes the stored choice, then whatever the engine shows by itself. No value at all means
    // that nobody knows, which is different from off.
    if (m_tracks->remembered().subtitlesOff)
        return -1;
    if (m_subtitleIndex)
        return m_subtitleIndex;
    if (m_backend)
        return m_backend->activeSubtitleServerIndex();
    return std::nullopt;
}

// Builds the part of a stream request that does not depend on the chosen tracks: what the engine
// can play and how much bandwidth may be used. Without an engine, or with one that gives no
// profile, the profile stays an empty object.
StreamRequest PlaybackManager::baseRequest(const QueueEntry &entry) const
{
    StreamRequest r;
    r.deviceProfile = nlohmann::json::object();
    if (m_backend) {
        if (auto profile = m_backend->deviceProfile())
            r.deviceProfile = std::move(*profile);
    }
    // A limit set by the viewer wins over the measured bandwidth, and the hook is then not asked.
    // It is held in megabits per second: 4.5 becomes 4,500,000. If neither gives a value, the
    // request keeps its default.
    if (m_bitrateMbps) {
        r.maxStreamingBitrate = qint64(*m_bitrateMbps * 1'000'000);
    } else if (m_c.bandwidth) {
        try {
            r.maxStreamingBitrate = m_c.bandwidth->measuredBps(entry);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "bandwidth hook failed:" << error.what();
        }
    }
    return r;
}

// ---- starting ----

QCoro::Task<void> PlaybackManager::playItems(QList<QueueEntry> items, PlayOptions options)
{
    // Before the first suspension: a new list forgets the old one's choices.
    m_pending.reset();
    // Choices meant for a later entry are kept only if they name an item. The id is stored
    // trimmed, and an empty media source becomes no media source, so later comparisons need not
    // deal with blanks.
    if (options.laterEntryChoices && !options.laterEntryChoices->itemId.trimmed().isEmpty()) {
        m_pending = options.laterEntryChoices;
        m_pending->itemId = m_pending->itemId.trimmed();
        if (m_pending->mediaSourceId && m_pending->mediaSourceId->isEmpty())
            m_pending->mediaSourceId.reset();
    }
    m_tracks->forget();
    m_audioIndex.reset();
    m_subtitleIndex.reset();
    // The chapters belong to the item of the old list: Next on a song must not
    // seek to a chapter time of the film played before.
    m_chapters.clear();
    m_externalDeferred = false;
    m_entryStart->armStartupAnswer(options.startupFailure);
    m_recovery->resetLive();
    if (m_state->speed() != 1.0) {
        if (m_backend)
            m_backend->setSpeed(1.0);
        m_state->setSpeed(1.0);
    }
    // Taken before the list is looked at, and ahead of the first suspension: from here on an older
    // start that wakes up finds itself stale.
    const FlowTicket ticket = m_starts.start();

    if (items.isEmpty())
        co_return;
    // The index is forced into the list: with three items, 7 becomes 2 and -1 becomes 0. The check
    // for an empty list has to come first, as there is no valid range without items.
    int startIndex = std::clamp(options.startIndex, 0, int(items.size()) - 1);

    // Items refused by the content gate leave the list; a refused start item cancels the start.
    if (m_contentGate) {
        // The start index has to follow the items that remain. With A, B, C, a start at C and B
        // refused, kept ends as A, C and newStart as 1. newStart cannot stay at -1, because a
        // refused start item leaves the function.
        QList<QueueEntry> kept;
        int newStart = -1;
        for (int i = 0; i < items.size(); ++i) {
            bool refused = false;
            if (!items[i].isPreroll()) {
                try {
                    refused = m_contentGate->refusesNow(items[i]);
                } catch (const std::exception &error) {
                    qCWarning(lcPlayback) << "the content gate failed:" << error.what();
                }
            }
            if (refused) {
                if (i == startIndex) {
                    diag(QStringLiteral("start item refused by the content gate"));
                    co_return;
                }
                continue;
            }
            if (i == startIndex)
                newStart = int(kept.size());
            kept.append(items[i]);
        }
        items = kept;
        startIndex = newStart;
    }

    // For an external player only the queue is filled and the start position noted; the engine is
    // not touched. startQueuedPlayback clears these notes when the entry is to be opened here
    // after all.
    if (options.player == PlayerChoice::external) {
        m_queue->setQueue(items, startIndex);
        m_externalDeferred = true;
        m_deferredStartMs = options.startPositionMs;
        co_return;
    }

    PlaybackBringupState stopping{PlaybackBringupPhase::stoppingPrevious, std::nullopt, items[startIndex].id(),
                                  m_backend ? m_backend->name() : QString(), {}, {}};
    // Only an item that plays, or is being opened, has a playback to stop.
    stopping.stopsPlayback = m_playing.has_value() || m_itemUp || m_heldEnd;
    publish(stopping);
    // stopCurrentItem clears the members that stopsPlayback was worked out from, which is why the
    // phase is composed and published before this call.
    co_await stopCurrentItem(true);
    if (!ticket)
        co_return;
    if (options.startDelay > std::chrono::milliseconds::zero()) {
        // The wait that follows stops nothing.
        if (stopping.stopsPlayback) {
            stopping.stopsPlayback = false;
            publish(stopping);
        }
        co_await m_clock->after(options.startDelay);
        if (!ticket)
            co_return;
    }

    // The queue is replaced only after the stop and the delay have been waited for. A start that
    // went stale in either wait has returned by now and leaves the queue to the newer one.
    m_queue->setQueue(items, startIndex);
    m_sessionActive = true;
    Start start;
    start.entry = *m_queue->current();
    start.positionMs = options.startPositionMs;
    start.options = options;
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

QCoro::Task<void> PlaybackManager::playFromQueue(int index)
{
    // Checked before a ticket is taken, so an index outside the queue disturbs neither the item
    // playing nor a start under way.
    if (index < 0 || index >= m_queue->size())
        co_return;
    co_await startQueued(index, false);
}

QCoro::Task<void> PlaybackManager::retryFailedStart()
{
    if (!m_queue->current())
        co_return;
    // The index -1 keeps the queue where it is. The phase is read here, before startQueued stops
    // anything, and only a start that really failed gets its old position and options back.
    co_await startQueued(-1, m_bringup.phase == PlaybackBringupPhase::failed);
}

QCoro::Task<void> PlaybackManager::startQueued(int index, bool asFailedStart)
{
    const FlowTicket ticket = m_starts.start();
    co_await stopCurrentItem(true);
    if (!ticket)
        co_return;
    if (index >= 0)
        m_queue->setCurrentIndex(index);
    // Read after the stop has been waited for, since the queue may have changed meanwhile; an
    // empty queue ends the start here.
    const std::optional<QueueEntry> current = m_queue->current();
    if (!current)
        co_return;
    Start start;
    start.entry = *current;
    start.ticket = ticket;
    // The last attempt is reused only if it was for this very entry. Otherwise the entry starts
    // from 0 with default options, as it does when it is chosen from the queue.
    if (asFailedStart && m_lastAttempt && m_lastAttempt->entry.isSameEntry(*current)) {
        start.positionMs = m_lastAttempt->positionMs;
        start.options = m_lastAttempt->options;
    }
    m_sessionActive = true;
    co_await startEntry(std::move(start));
}

QCoro::Task<void> PlaybackManager::startQueuedPlayback(qint64 startPositionMs)
{
    // The deferral is over. The stored position is cleared rather than read: the caller passes the
    // position to start from.
    m_externalDeferred = false;
    m_deferredStartMs = 0;
    const std::optional<QueueEntry> current = m_queue->current();
    if (!current)
        co_return;
    Start start;
    start.entry = *current;
    start.positionMs = startPositionMs;
    start.ticket = m_starts.start();
    m_sessionActive = true;
    co_await startEntry(std::move(start));
}

QCoro::Task<bool> PlaybackManager::configureResolverForItem(QueueEntry item)
{
    // A downloaded copy by its id, or an item naming no server, plays through
    // the pair set last.
    if (!m_c.streams || item.kind() == QueueEntry::Kind::offlineId || item.serverId().isEmpty())
        co_return true;
    std::optional<ServerStreamPair> pair;
    try {
        pair = m_c.streams->pairFor(item.serverId());
    } catch (const std::exception &error) {
        qCWarning(lcPlayback) << "the stream pair of the item's server failed:" << error.what();
    }
    // All three parts are needed, as a stream resolved by one server has to be reported to the
    // same one. On false the entry has no usable pair, and the pair set before stays in place.
    if (!pair || !pair->resolver || !pair->reporter) {
        qCWarning(lcPlayback) << "no stream pair for the server of" << item.id() << "(" << item.serverId() << ")";
        co_return false;
    }
    // Setting a pair also tells the outbox that its reporter is signed in, so it is done only when
    // the resolver really changes, not for each entry of the same server.
    if (pair->resolver != m_resolver)
        setStreamResolver(pair->resolver, pair->reporter);
    co_return true;
}

QCoro::Task<bool> PlaybackManager::startEntry(Start start) { return m_entryStart->run(std::move(start)); }

// ---- progress and live recovery ----

void PlaybackManager::scheduleTick()
{
    // A single shot that onTick arms again as long as the item is up. Stopping or reopening drops
    // the handle, which ends the chain.
    m_tick = m_clock->singleShot(std::chrono::milliseconds(kTickMs), [this]() { onTick(); });
}

void PlaybackManager::reportProgress()
{
    // Without an open report session there is nothing the progress could belong to, so the call
    // does nothing. It is also silent while the track switches pause reports. That makes it
    // harmless to call from reportVolumeState at any time.
    if (!m_playing || !m_resolution || !m_reportSession || !m_sessionReporter || m_tracks->reportsPaused())
        return;
    // A report asked for at once restarts the interval too, so the next regular one follows a full
    // interval after it.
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
    // Goes to the reporter the session was opened with. m_reporter may by now be the one of
    // another server, as configureResolverForItem replaces it per item.
    m_outbox->post(std::move(report), m_sessionReporter);
}

void PlaybackManager::onTick()
{
    if (!m_itemUp || !m_backend)
        return;
    // Armed before the work below, so that a stop reached from there drops this new tick as well
    // instead of being followed by it.
    scheduleTick();
    const qint64 now = m_clock->elapsedMs();
    const bool playing = m_backend->isPlaying();
    m_state->setPlaying(playing);
    const qint64 position = m_backend->positionMs();
    // While paused the last known position stays, for example the target that seekTo has just set.
    if (playing)
        m_state->setPosition(position);

    // When the recovery's watch answers true, this tick is finished and no regular progress report
    // follows.
    if (m_recovery->watch(now, playing, position))
        return;

    if (now - m_lastProgressAt >= kProgressIntervalMs)
        reportProgress();
}

QCoro::Task<void> PlaybackManager::postStop(QueueEntry entry, StreamResolutionResult result, quint64 session,
                                            std::shared_ptr<PlayerService> reporter, qint64 positionMs,
                                            bool releaseLiveStream)
{
    // Neither the end of the session nor the next item waits for the server
    // to hear of this one (a server that takes the connection and never
    // answers would hold them for its whole time-out, and so would a report
    // still on its way before this one): the outbox sends one report at a
    // time, oldest first, so this stop still goes before the next start. A
    // live stream let go by the stop is the exception, as the next one may
    // need the tuner it holds.
    const bool wait = releaseLiveStream && result.liveStreamId;
    // Whether to wait had to be decided before this point, because result is moved into the
    // report. The arguments come by value for a similar reason: the manager's members are already
    // cleared and may be filled by the next start while this waits.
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

// ---- stopping and advancing ----

QCoro::Task<void> PlaybackManager::stopCurrentItem(bool releaseLiveStream, bool keepPicture)
{
    // An open still waiting for the engine is ended first, so its start does not go on waiting for
    // a stream that is being taken away.
    m_entryStart->supersede(QStringLiteral("superseded"));
    m_tick.reset();
    const bool held = std::exchange(m_heldEnd, false);
    // What describes the session is taken out of the members before anything can suspend. A second
    // stop arriving during the wait finds nothing left, so the item is not reported as stopped
    // twice, and a new start can fill the members freely.
    const std::optional<QueueEntry> entry = std::exchange(m_playing, std::nullopt);
    const std::optional<StreamResolutionResult> result = std::exchange(m_resolution, std::nullopt);
    const quint64 session = std::exchange(m_reportSession, 0);
    const std::shared_ptr<PlayerService> sessionReporter = std::exchange(m_sessionReporter, nullptr);
    const bool wasUp = std::exchange(m_itemUp, false);
    const bool lost = m_recovery->takeLost();
    // Read now, because endSession resets the player state; the stop report needs the place where
    // the item was left.
    const qint64 position = m_state->positionMs();
    // The engine is stopped only if it had something to stop: an item, a held last frame or a lost
    // stream. keepPicture leaves the last frame on screen while the next-up prompt decides.
    if (m_backend && (entry || wasUp || held || lost) && !keepPicture)
        m_backend->stop();
    m_state->setPlaying(false);
    m_state->setBuffering(false);
    if (result)
        emit resolutionChanged();
    // Stopped while a lost stream was being opened again: its session ends.
    if (const std::optional<StreamRecovery::Unstopped> unstopped = m_recovery->takeUnstopped(); unstopped && !session) {
        co_await postStop(unstopped->entry, unstopped->result, unstopped->session, unstopped->reporter, position,
                          releaseLiveStream);
        co_return;
    }
    if (!entry || !result)
        co_return;
    // A session number of 0 means that no report session is open, and then there is nothing to
    // report as stopped. The report goes to the reporter that opened the session.
    if (session && sessionReporter) {
        // Posted before the first suspension: an exit that follows finds it queued.
        co_await postStop(*entry, *result, session, sessionReporter, position, releaseLiveStream);
        co_return;
    }
    // The item was resolved but has no report session, so no stop report will let its live stream
    // go. It is closed directly, which frees what it holds on the server. The local copy keeps the
    // reporter alive even if another pair is set during the wait.
    if (result->liveStreamId && releaseLiveStream && m_reporter) {
        const std::shared_ptr<PlayerService> reporter = m_reporter;
        try {
            co_await reporter->closeLiveStream(*result->liveStreamId);
        } catch (const std::exception &error) {
            qCDebug(lcPlayback) << "closing the live stream failed:" << error.what();
        }
    }
}

void PlaybackManager::endSession()
{
    m_queue->clear();
    m_state->reset();
    // The flag is lowered before the signal, so a slot that ends the session again does not cause
    // a second one. Listeners find the queue and the state already empty.
    if (std::exchange(m_sessionActive, false))
        emit sessionEnded();
}

QCoro::Task<void> PlaybackManager::stop(bool userInitiated, TransportOrigin origin)
{
    // Two tickets guard different things. This one only tells whether the manager still exists
    // after a wait; the one taken from m_starts further down also goes stale when a newer start
    // comes.
    const FlowTicket life = m_lifetime.join();
    if (userInitiated) {
        // Only a stop by the viewer is offered to the group. If the group takes it, nothing has
        // been changed here yet, and a start under way goes on.
        const bool taken = co_await offerTransport(TransportAction::stop, std::nullopt, origin);
        if (taken)
            co_return;
    }
    if (!life)
        co_return;
    const FlowTicket ticket = m_starts.start();
    m_recovery->abandon();
    m_externalDeferred = false;
    co_await stopCurrentItem(true);
    if (!life)
        co_return;
    // A start that began while the stop waited (for the server to take the
    // stop that lets a live stream go: the viewer left the player and chose
    // the next item at once) is not ended by it: the old session ends
    // without telling the new player.
    if (!ticket)
        co_return;
    // Something new is already being prepared. The old session is dropped quietly, without
    // sessionEnded, and the preparing phase stays published, as it belongs to what comes next.
    if (m_bringup.phase == PlaybackBringupPhase::preparing) {
        m_queue->clear();
        m_state->reset();
        m_sessionActive = false;
        co_return;
    }
    endSession();
    // A failed phase is left as it is, so the failure can still be shown and retryFailedStart
    // still recognises it.
    if (isInProgress(m_bringup.phase) || m_bringup.phase == PlaybackBringupPhase::ready)
        publish(PlaybackBringupState{});
}

// Ends playback when the application leaves. It does not ask the group, as stop does, and waits at
// most limitMs for the outbox to deliver its reports; what is left is then handed to keepUnsent.
QCoro::Task<void> PlaybackManager::stopForExit(qint64 limitMs)
{
    m_starts.cancel();
    m_recovery->endLive();
    m_externalDeferred = false;
    // Its stop report is queued before this returns to the caller.
    runDetached(stopCurrentItem(true), lcPlayback, "stop at exit");
    // The manager, and the outbox with it, may be destroyed while the flush is awaited. The
    // guarded pointer is null then, and nothing more is touched.
    const QPointer<PlaybackReportOutbox> outbox = m_outbox;
    const bool all = co_await outbox->flush(limitMs);
    if (!outbox)
        co_return;
    if (!all)
        diag(QStringLiteral("leaving with %1 playback reports undelivered").arg(outbox->pendingCount()));
    outbox->keepUnsent();
}

void PlaybackManager::onCompleted()
{
    // An end signalled by a stop or a reopen comes with the item already down and is ignored here.
    // What passes is sorted three ways: a stream cut short goes to the recovery, a held end waits
    // for the next-up prompt, and the rest advances.
    if (!m_itemUp || !m_playing)
        return;
    const QueueEntry entry = *m_playing;
    // Where the engine really stopped; the runtime the server knows wins over
    // what the engine read from a file that may be cut short.
    const qint64 reached = std::max<qint64>(0, m_backend ? m_backend->positionMs() : m_state->positionMs());
    // Live entries have no runtime of their own, and a missing one counts as 0. The larger of
    // runtime and known duration is then used, so a truncated file cannot make its own short
    // length look like the end.
    const qint64 runtime = entry.isLive() ? 0 : entry.runTimeTicks().value_or(0) / kTicksPerMs;
    const qint64 duration = std::max(runtime, m_state->durationMs());
    // For an item of 5,400,000 ms the line lies at 4,860,000 ms: an end at 4,800,000 is treated as
    // a cut and recovered from there, one at 4,900,000 as the real end. Prerolls, live entries and
    // items of unknown length are exempt, as there is nothing reliable to measure them against.
    if (!entry.isPreroll() && !entry.isLive() && duration > 0
        && double(reached) * 100 < double(duration) * kPlayedPercent) { // a server's runtime may be huge
        diag(QStringLiteral("the stream ended at %1 ms of %2 ms: cut short").arg(reached).arg(duration));
        runDetached(m_recovery->recoverStream(reached, QStringLiteral("the stream ended early")), lcPlayback, "stream recovery");
        return;
    }
    m_recovery->forgetReopen();
    // The stop report takes its position from the state. An engine that finished at 5,390,000 of
    // 5,400,000 ms is therefore reported as having reached the full length.
    if (duration > 0)
        m_state->setPosition(duration);
    if (duration <= 0 || duration - m_state->positionMs() <= 5000)
        emit itemCompleted(entry);
    // A group watching together decides what follows the item's end: the
    // end is offered to it at once, whatever the next-up prompt shows.
    const bool groupDecides = m_c.transport && m_c.transport->engaged();
    if (m_nextUpHold && !entry.isPreroll() && !groupDecides) {
        diag(QStringLiteral("advance after completion suppressed: next-up prompt holds the queue"));
        // The item is over: report it, keep the index, the session and the
        // last frame until next-up decides.
        m_starts.cancel();
        runDetached(stopCurrentItem(true, true), lcPlayback, "stop after completion");
        // Set after the stop has been launched, because the first part of stopCurrentItem runs at
        // once and clears this flag. Set before it, the held end would be lost and
        // releaseNextUpHold would find nothing to close.
        m_heldEnd = true;
        return;
    }
    runDetached(advanceAfterCompletion(), lcPlayback, "advance after completion");
}

QCoro::Task<void> PlaybackManager::advanceAfterCompletion()
{
    const FlowTicket ticket = m_starts.start();
    // Remembered before the stop: the entry is needed later to tell a preroll from an item and to
    // ask for a continuation.
    const std::optional<QueueEntry> current = m_queue->current();
    const bool preroll = current && current->isPreroll();

    co_await stopCurrentItem(true);
    if (!ticket)
        co_return;
    // A preroll leads on to what follows it even when automatic advance is off; for other entries
    // the session ends here.
    if (!preroll && !m_advanceOnCompletion) {
        endSession();
        co_return;
    }
    if (!preroll && m_c.transport && m_c.transport->engaged()) {
        // Under SyncPlay the group decides what follows; a group whose queue
        // ends here lets this player end as a lone item does.
        const bool taken = co_await offerTransport(TransportAction::next, std::nullopt, TransportOrigin::itemEnd);
        if (taken)
            co_return;
        if (!ticket)
            co_return;
    }
    bool moved = m_queue->next();
    // Asked only when the queue has no next entry. The provider gets the last entry and the whole
    // queue, and an exception from it counts as nothing more to play.
    if (!moved && current && m_c.continuation) {
        QList<QueueEntry> more;
        try {
            more = co_await m_c.continuation->continuationOf(*current, m_queue->items());
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "next season provider failed:" << error.what();
        }
        if (!ticket)
            co_return;
        if (!more.isEmpty()) {
            // next() failed just before because the queue had ended. With the new entries appended
            // it can move on, to the first of them.
            m_queue->addItems(more);
            moved = m_queue->next();
        }
    }
    if (!moved) {
        endSession();
        co_return;
    }
    // The next entry starts at position 0 with default options; the options of the list's first
    // start are not carried over.
    Start start;
    start.entry = *m_queue->current();
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

// ---- transport ----

QCoro::Task<bool> PlaybackManager::offerTransport(TransportAction action, std::optional<qint64> position,
                                                  TransportOrigin origin)
{
    // False means that the caller carries out the action itself. Commands with the syncPlay origin
    // are not offered, since they come from the group or were offered already, and offering them
    // again would send them in a circle.
    if (!m_c.transport || !m_c.transport->engaged() || origin == TransportOrigin::syncPlay)
        co_return false;
    try {
        const bool taken = co_await m_c.transport->intercept(action, position, origin);
        co_return taken;
    } catch (const std::exception &error) {
        // An interceptor that throws counts as one that declined, so the viewer's command still
        // works on this player.
        qCWarning(lcPlayback) << "transport interceptor failed:" << error.what();
        co_return false;
    }
}

QCoro::Task<void> PlaybackManager::pause(TransportOrigin origin)
{
    // Noted before the offer: it records what the viewer wants, whether the group or this player
    // carries it out.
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

qint64 PlaybackManager::seekStepBaseMs() const
{
    // Steps pressed in quick succession should add up. If the group has yet to carry out a seek to
    // 70,000 ms while the state still says 60,000, a further step of 10,000 counts from 70,000 and
    // aims at 80,000.
    if (m_c.transport && m_c.transport->engaged())
        if (const std::optional<qint64> awaited = m_c.transport->awaitedSeekTarget())
            return *awaited;
    return m_state->positionMs();
}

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
    // An engine that does not confirm seeks gives nothing to wait for. The target is taken as
    // reached at once, and the recovery is told of the jump along with its time.
    if (!backend->confirmsSeeks()) {
        backend->seek(positionMs);
        m_state->setPosition(positionMs);
        m_recovery->positionMoved(positionMs, m_clock->elapsedMs());
        co_return;
    }
    // Done when the engine has reached the target; deleted later, as its own
    // signal resumes this frame.
    auto *waiter = new ReadyWaiter;
    const std::unique_ptr<ReadyWaiter, void (*)(ReadyWaiter *)> waiterOwner(waiter,
                                                                           [](ReadyWaiter *w) { w->deleteLater(); });
    // Connected before the seek is issued, because an engine may answer from within that call.
    // Success, failure, the engine's destruction and the deadline all end in finish, where the
    // first one decides.
    connect(backend, &PlayerBackend::seekFinished, waiter,
            [waiter](const QString &error) { waiter->finish(error.isEmpty(), error); });
    connect(backend, &PlayerBackend::failed, waiter, [waiter](const QString &m) { waiter->finish(false, m); });
    connect(backend, &QObject::destroyed, waiter, [waiter] { waiter->finish(false, QStringLiteral("the player went away")); });
    // The limit is the engine's own figure. The handle lives in this frame, so the deadline goes
    // when the function is left, before the waiter does.
    const std::shared_ptr<void> deadline = m_clock->singleShot(std::chrono::milliseconds(backend->maxSeekLatencyMs()), [waiter] {
        waiter->finish(false, QStringLiteral("the engine did not reach the seek target in time"));
    });
    backend->seek(positionMs);
    m_state->setPosition(positionMs);
    m_recovery->positionMoved(positionMs, m_clock->elapsedMs());
    // If the answer came during the seek call, finished has already been emitted, and waiting for
    // it now would not end.
    if (!waiter->done)
        co_await qCoro(waiter, &ReadyWaiter::finished);
    if (!life)
        co_return;
    // A failed or late seek reaches the caller as an exception, so code that awaits seekTo has to
    // expect SeekFailed.
    if (!waiter->ok)
        throw SeekFailed(waiter->message.toStdString());
}

QCoro::Task<void> PlaybackManager::next(TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::next, std::nullopt, origin);
    if (taken || !life)
        co_return;
    const qint64 position = m_state->positionMs();
    for (qint64 chapter : m_chapters) {
        // Relies on chapters in ascending order. The margin of 1000 ms skips a chapter that is
        // about to begin: at 59,500 with chapters at 60,000 and 120,000, the first is not beyond
        // 60,500 and the jump goes to 120,000.
        if (chapter > position + 1000) {
            // The action was offered to the group above. The syncPlay origin keeps the nested call
            // from offering it a second time.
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
    // Taken only once the group has declined, so a command it takes over leaves a local start
    // alone.
    const FlowTicket ticket = m_starts.start();
    if (!m_queue->hasNext())
        co_return;
    co_await stopCurrentItem(true);
    if (!ticket)
        co_return;
    // The chapter times belong to the item just left. They are cleared after the ticket check, so
    // that a stale call cannot wipe those of a newer item.
    m_chapters.clear();
    if (!m_queue->next())
        co_return;
    Start start;
    start.entry = *m_queue->current();
    start.ticket = ticket;
    co_await startEntry(std::move(start));
}

QCoro::Task<void> PlaybackManager::previous(TransportOrigin origin)
{
    const FlowTicket life = m_lifetime.join();
    const bool taken = co_await offerTransport(TransportAction::previous, std::nullopt, origin);
    if (taken || !life)
        co_return;
    const qint64 position = m_state->positionMs();
    for (auto it = m_chapters.crbegin(); it != m_chapters.crend(); ++it) {
        // Searched from the last chapter backwards with a margin of 3000 ms. At 65,000 the chapter
        // at 60,000 qualifies and restarts; at 62,000 it does not, and the one before it is taken.
        // Pressing twice in a row therefore goes back a further chapter.
        if (*it < position - 3000) {
            co_await seekTo(*it, TransportOrigin::syncPlay);
            co_return;
        }
    }
    // Reached when no chapter qualified. Whole seconds are compared, so 3,999 ms still goes to the
    // previous entry, while 4,000 ms restarts the item. The first entry of the queue restarts too,
    // as nothing comes before it.
    if (position / 1000 > 3 || !m_queue->hasPrevious()) {
        co_await seekTo(0, TransportOrigin::syncPlay);
        co_return;
    }
    const FlowTicket ticket = m_starts.start();
    co_await stopCurrentItem(true);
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
    // Only repeat-one concerns the engine. The other modes are passed to it as false, which also
    // clears the setting when the cycle moves on.
    const RepeatMode mode = m_queue->cycleRepeat();
    if (m_backend)
        m_backend->setRepeatOne(mode == RepeatMode::repeatOne);
}

// ---- the parts ----

bool PlaybackManager::streamStalled() const { return m_recovery->stalled(); }

bool PlaybackManager::streamLost() const { return m_recovery->lost(); }

std::optional<LiveRecoveryStatus> PlaybackManager::liveRecoveryStatus() const { return m_recovery->liveStatus(); }

// Like the calls below, this hands back the part's own task; no coroutine frame of the manager is
// added, and exceptions reach the caller unchanged.
QCoro::Task<void> PlaybackManager::retryLostStream() { return m_recovery->retryLostStream(); }

const RememberedTracks &PlaybackManager::rememberedTracks() const { return m_tracks->remembered(); }

QCoro::Task<void> PlaybackManager::changeAudioTrack(int serverIndex) { return m_tracks->changeAudioTrack(serverIndex); }

QCoro::Task<void> PlaybackManager::changeSubtitleTrack(int serverIndex, bool refreshStreams)
{
    return m_tracks->changeSubtitleTrack(serverIndex, refreshStreams);
}

QCoro::Task<void> PlaybackManager::disableSubtitles() { return m_tracks->disableSubtitles(); }

QCoro::Task<void> PlaybackManager::changeBitrate(std::optional<double> mbps) { return m_tracks->changeBitrate(mbps); }

} // namespace tarvo
