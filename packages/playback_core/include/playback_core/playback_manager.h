#pragma once

#include <async_support/flow_guard.h>
#include <stdexcept>

#include "playback_core/play_choices.h"
#include "playback_core/play_start_cancelled.h"
#include "playback_core/playback_collaborators.h"
#include "playback_core/playback_arbiter.h"
#include "playback_core/playback_reports.h"
#include "playback_core/queue_service.h"
#include "playback_core/stream_resolution.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvo {

class Clock;
class PlayerBackend;
class PlayerState;
class EntryBringup;
class StreamRecovery;
class TrackSwitches;

enum class PlaybackBringupPhase {
    idle,
    preparing,
    stoppingPrevious,
    resolving,
    opening,
    waitingForReady,
    seekingResume,
    ready,
    failed
};
// True for the six phases between idle and ready or failed.
bool isInProgress(PlaybackBringupPhase phase);
QString bringupPhaseName(PlaybackBringupPhase phase);

// Where a start stands: one value per step, published on bringupStateChanged.
struct PlaybackBringupState {
    PlaybackBringupPhase phase = PlaybackBringupPhase::idle;
    // The number of the start it belongs to, one higher per start.
    std::optional<int> attempt;
    QString itemId;
    QString backendName;
    // "directPlay", "directStream" or "transcode" once a stream was resolved.
    QString playMethod;
    // The failure text or code.
    QString message;
    // A failed start the viewer gave up on (the transcode retry declined):
    // nothing to tell.
    bool cancelled = false;
    // At stoppingPrevious: an item that played (or was being opened) is
    // being stopped; false when nothing played or once it has stopped.
    bool stopsPlayback = false;
    bool operator==(const PlaybackBringupState &) const = default;
};

// A live stream being recovered after a stall.
struct LiveRecoveryStatus {
    int attempt = 1;
    int budget = 3;
};

enum class PlaybackStartupRecoveryDecision { retryWithTranscode, abortPlayback };
struct PlaybackStartupFailureContext {
    QueueEntry item;
    StreamResolutionResult result;
    QString message;
};

// The stream of the item playing ended before the item did (the server went
// away, the file is cut short) and could not be opened again; described to the
// viewer in the manager's failure words.
class StreamInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};


// Raised out of seekTo when the engine gave the seek up (refused it, the
// item ended or stopped) or did not reach the target in time.
class SeekFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The viewer's choices for one entry of a queue, applied when that entry
// starts (a film after its pre-rolls).
struct EntryChoices {
    QString itemId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    std::optional<QString> mediaSourceId;
    bool operator==(const EntryChoices &) const = default;
};

// The caller's choices (the track and version choices are the start
// entry's), and what only the manager's own callers set. With the external
// player the queue is set for it and its page starts it
// (startQueuedPlayback); nothing plays here.
struct PlayOptions : PlayChoices {
    bool autoPlay = true;
    // This start's answer when its stream did not become ready and a
    // transcode may still be tried, asked until the queue's start item is up
    // (after any pre-rolls); none: it is retried as a transcode.
    std::function<QCoro::Task<PlaybackStartupRecoveryDecision>(PlaybackStartupFailureContext)> startupFailure;
    // The choices of a later entry of the queue (none: the start entry's
    // choices are the ones above).
    std::optional<EntryChoices> laterEntryChoices;
    // How long the start waits, once what played before has stopped, before
    // the stream of its first entry is asked for (a stop or another start
    // meanwhile ends it).
    std::chrono::milliseconds startDelay{0};
};

// The viewer's explicit track choices while the current list of items plays.
struct RememberedTracks {
    std::optional<QString> audioLanguage;
    std::optional<int> audioIndex;
    std::optional<QString> audioTitle;
    std::optional<QString> subtitleLanguage;
    bool subtitlesOff = false;
};

// The single playback engine of the process: plays a queue through the
// active stream resolver, player backend and session reporter, and keeps the
// observable player state. UI thread only. It holds the queue, the item on
// the engine and its reports, and the transport; the bring-up of one entry,
// the recovery of a failed stream and the track switches are parts of their
// own over the same item.
//
// Large by design: the facade of playback, every caller's one entry point;
// the work itself is in its parts.
class PlaybackManager : public QObject {
    Q_OBJECT
public:
    // What the application decides for the manager and where its
    // diagnostics go, each made once by the composition root. Each may be
    // empty; one that throws is logged and taken as empty.
    struct Collaborators {
        std::shared_ptr<Clock> clock;
        // Each server's resolver and reporter, taken for an item of that
        // server when it starts (none: the pair set last plays everything).
        std::shared_ptr<StreamPairDirectory> streams;
        std::shared_ptr<PlaybackDiagnosticsSink> diagnostics;
        std::shared_ptr<ResumePositionPolicy> resumePosition;
        std::shared_ptr<BandwidthMeter> bandwidth;
        std::shared_ptr<QueueContinuation> continuation;
        std::shared_ptr<PlaybackFailureWords> failureWords;
        std::shared_ptr<OfflineMetadataSource> offlineMetadata;
        // Offered every transport action not SyncPlay's own (none: the
        // manager acts on each itself).
        std::shared_ptr<TransportInterceptor> transport;
    };

    explicit PlaybackManager(Collaborators collaborators, QObject *parent = nullptr);
    explicit PlaybackManager(std::shared_ptr<Clock> clock, std::shared_ptr<StreamPairDirectory> streams = {},
                             QObject *parent = nullptr);
    ~PlaybackManager() override;

    // The viewer's track choices (none: the server's default streams, and a
    // pick is remembered only while the list plays) and the content gate
    // (none: nothing is refused). A collaborator that throws is logged and
    // its answer taken as none.
    void setTrackMemory(std::shared_ptr<TrackChoiceMemory> memory) { m_trackMemory = std::move(memory); }
    void setContentGate(std::shared_ptr<PlaybackContentGate> gate) { m_contentGate = std::move(gate); }
    void setBackend(std::shared_ptr<PlayerBackend> backend);
    PlayerBackend *backend() const { return m_backend.get(); }
    // The pair of a signed-in session (the reporter also tells the report
    // outbox of the sign-in).
    void setStreamResolver(std::shared_ptr<MediaStreamResolver> resolver, std::shared_ptr<PlayerService> reporter);
    MediaStreamResolver *streamResolver() const { return m_resolver.get(); }
    PlayerService *playerService() const { return m_reporter.get(); }
    // Registers the manager as the main playback's audio owner.
    void setAudioArbiter(std::shared_ptr<PlaybackArbiter> arbiter);
    // The start, progress and stop reports on their way to the servers.
    PlaybackReportOutbox &reportOutbox() { return *m_outbox; }

    QueueService &queue() { return *m_queue; }
    const QueueService &queue() const { return *m_queue; }
    PlayerState &state() { return *m_state; }
    const PlayerState &state() const { return *m_state; }
    const PlaybackBringupState &bringupState() const { return m_bringup; }
    const std::optional<StreamResolutionResult> &currentResolution() const { return m_resolution; }
    std::optional<QueueEntry> currentItem() const { return m_queue->current(); }
    std::optional<QueueEntry> lastStartedItem() const { return m_lastStarted; }
    std::optional<nlohmann::json> currentOfflineMetadata() const;
    std::optional<LiveRecoveryStatus> liveRecoveryStatus() const;

    // Starts the entry at the start index; completes when that start ended
    // ready or failed (or was refused). Raises PlayStartCancelled when the
    // startup-failure hook gave the start up.
    QCoro::Task<void> playItems(QList<QueueEntry> items, PlayOptions options = {});
    QCoro::Task<void> playFromQueue(int index);
    // The current entry's start failed: it starts again as that start would
    // have (its position, tracks, version and stream methods); an entry whose
    // start did not fail starts from its beginning.
    QCoro::Task<void> retryFailedStart();
    // Starts the queue's current entry after an external start was deferred.
    QCoro::Task<void> startQueuedPlayback(qint64 startPositionMs);
    // The item's own server's stream pair from now on; false when the item
    // names a server that has none (it is never asked of another server).
    QCoro::Task<bool> configureResolverForItem(QueueEntry item);

    QCoro::Task<void> pause(TransportOrigin origin = TransportOrigin::user);
    QCoro::Task<void> resume(TransportOrigin origin = TransportOrigin::user);
    QCoro::Task<void> seekTo(qint64 positionMs, TransportOrigin origin = TransportOrigin::user);
    // Where a seek step of the viewer starts: the player's position, or the
    // newest target a seek taken over is still on its way to.
    qint64 seekStepBaseMs() const;
    QCoro::Task<void> next(TransportOrigin origin = TransportOrigin::user);
    QCoro::Task<void> nextInQueue(TransportOrigin origin = TransportOrigin::user);
    QCoro::Task<void> previous(TransportOrigin origin = TransportOrigin::user);
    // User-initiated stops are offered to the transport interceptor first.
    QCoro::Task<void> stop(bool userInitiated = true, TransportOrigin origin = TransportOrigin::user);
    // The application leaves: the current item is stopped and its stop
    // reported at the position it reached, and the reports still on their way
    // get up to limitMs to arrive; what is left then goes to the outbox's
    // unsent store. Nothing is reported after it.
    QCoro::Task<void> stopForExit(qint64 limitMs);
    static constexpr qint64 kExitReportLimitMs = 3000;
    QCoro::Task<void> setPlaybackSpeed(double speed);
    void toggleShuffle();
    void toggleRepeat();
    void setChapterStarts(QList<qint64> startsMs) { m_chapters = std::move(startsMs); }
    const QList<qint64> &chapterStarts() const { return m_chapters; }

    QCoro::Task<void> changeAudioTrack(int serverIndex);
    QCoro::Task<void> changeSubtitleTrack(int serverIndex, bool refreshStreams = false);
    QCoro::Task<void> disableSubtitles();
    // A cap in Mbps, or none for automatic: the stream is resolved again at
    // the current position, as a transcode when capped.
    QCoro::Task<void> changeBitrate(std::optional<double> mbps);
    std::optional<double> bitrateMbps() const { return m_bitrateMbps; }
    // The cap the next start asks for (none: automatic); the stream playing
    // now stays as it is.
    void setBitrateCap(std::optional<double> mbps) { m_bitrateMbps = mbps; }
    std::optional<int> audioStreamIndex() const { return m_audioIndex; }
    // The chosen subtitle index, else the engine's mapped one; -1 when off.
    std::optional<int> subtitleStreamIndex() const;
    const RememberedTracks &rememberedTracks() const;

    // Owner of the volume (0 to 100).
    void reportVolumeState(bool muted, int volume, bool reportImmediately = false);
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }

    void beginPlaybackPreparation();
    void cancelPlaybackPreparation();
    // A queue waits for the external player (PlayChoices::player),
    // to start at this position.
    bool externalStartDeferred() const { return m_externalDeferred; }
    qint64 deferredStartPositionMs() const { return m_deferredStartMs; }

    void setAdvanceOnCompletion(bool advance) { m_advanceOnCompletion = advance; }
    bool advanceOnCompletion() const { return m_advanceOnCompletion; }
    // While set, the end of an item waits for the next-up prompt.
    void setNextUpHold(bool hold) { m_nextUpHold = hold; }
    bool nextUpHold() const { return m_nextUpHold; }
    // The item ended while next-up held the queue: it is reported, its last
    // frame stays on the engine and the session goes on until next-up decides.
    bool heldAtEnd() const { return m_heldEnd; }
    // Next-up went away without playing on: an end already held closes the
    // session (sessionEnded); before the end the item ends as usual.
    void releaseNextUpHold();

    // Seconds; the engine's delays of the item playing. Each new item starts
    // at 0 (a new stream of the same item keeps them).
    void setAudioDelay(double seconds);
    void setSubtitleDelay(double seconds);
    double audioDelay() const { return m_audioDelay; }
    double subtitleDelay() const { return m_subtitleDelay; }

    // The stream of the item playing stalled or was lost and is being opened
    // again at its position (while its server cannot be reached, until it
    // answers).
    bool streamStalled() const;
    // A lost stream was given up on (its server answered and it still does
    // not play): its stop is reported, its last picture stays, and
    // retryLostStream opens it again where it stopped.
    bool streamLost() const;
    // Opens the lost stream again at its position now; while it is being
    // opened again by itself, the wait before the next try is cut short.
    QCoro::Task<void> retryLostStream();

    // The last resolution's streams of an item are out of date (a subtitle
    // was added on the server) until the item is resolved again.
    void markStreamsOutdated(const QString &itemId) { m_outdatedStreams = itemId; }
    bool streamsOutdatedFor(const QString &itemId) const { return !itemId.isEmpty() && m_outdatedStreams == itemId; }

    static constexpr qint64 kProgressIntervalMs = 5000;
    // How long an opened stream may take to become ready.
    static constexpr qint64 kOpenLimitMs = 30000;
    static constexpr qint64 kTickMs = 200;
    static constexpr qint64 kLiveCacheStallMs = 8000;
    static constexpr qint64 kLivePositionStallMs = 10000;
    // Buffering this long while playing shows the stall; this long opens the
    // stream again at the position.
    static constexpr qint64 kStreamStallMs = 4000;
    static constexpr qint64 kStreamReopenMs = 12000;
    // A lost stream is opened again for as long as the server cannot be
    // reached, the waits between tries doubling up to the cap.
    static constexpr qint64 kStreamRetryCapMs = 5000;

signals:
    void bringupStateChanged(const tarvo::PlaybackBringupState &state);
    // An item played to within 5 s of its end.
    void itemCompleted(const tarvo::QueueEntry &entry);
    void backendChanged(tarvo::PlayerBackend *backend);
    // A playback session ended: the queue ran out or playback was stopped.
    void sessionEnded();
    void volumeChanged(int volume);
    void resolutionChanged();
    void liveRecoveryStatusChanged(std::optional<tarvo::LiveRecoveryStatus> status);
    void delaysChanged();
    void streamStalledChanged(bool stalled);
    void streamLostChanged(bool lost);

private:
    struct Start;
    class ArbiterOwner;
    // What the track switches reach of the item playing (TrackSwitchSession).
    class SwitchSession;
    // The parts the manager is made of, each over the item playing.
    friend class EntryBringup;
    friend class StreamRecovery;

    QCoro::Task<bool> startEntry(Start start);
    // Stops what plays, then starts the queue's entry at `index` (-1: the
    // current one), as the failed start of that entry would have when asked.
    QCoro::Task<void> startQueued(int index, bool asFailedStart);
    // keepPicture: the engine keeps the item's last frame (an end held by next-up).
    // The stop report is posted without waiting for the server (the outbox
    // sends it, and before any later item's start), unless it lets a live
    // stream go.
    QCoro::Task<void> stopCurrentItem(bool releaseLiveStream, bool keepPicture = false);
    QCoro::Task<bool> offerTransport(TransportAction action, std::optional<qint64> position, TransportOrigin origin);
    QCoro::Task<void> advanceAfterCompletion();
    QCoro::Task<void> postStop(QueueEntry entry, StreamResolutionResult result, quint64 session,
                               std::shared_ptr<PlayerService> reporter, qint64 positionMs, bool releaseLiveStream);
    void resetDelays();
    void reportProgress();

    void publish(PlaybackBringupState state);
    void endSession();
    void scheduleTick();
    void onTick();
    void onCompleted();
    void diag(const QString &text);
    QString describe(std::exception_ptr error) const;
    StreamRequest baseRequest(const QueueEntry &entry) const;

    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QueueService> m_queue;
    std::unique_ptr<PlayerState> m_state;
    std::shared_ptr<PlayerBackend> m_backend;
    std::shared_ptr<MediaStreamResolver> m_resolver;
    std::shared_ptr<PlayerService> m_reporter;
    std::shared_ptr<PlaybackArbiter> m_arbiter;
    std::shared_ptr<ArbiterOwner> m_arbiterOwner;
    Collaborators m_c;
    std::shared_ptr<TrackChoiceMemory> m_trackMemory;
    std::shared_ptr<PlaybackContentGate> m_contentGate;

    PlaybackBringupState m_bringup;
    // Starts, recoveries and stops: a newer one makes the one under way stale.
    FlowGeneration m_starts;
    std::optional<QueueEntry> m_lastStarted;
    // The last start of an item (not a pre-roll) as it was asked for: a retry
    // of its failure starts the same way.
    struct Attempt {
        QueueEntry entry;
        qint64 positionMs = 0;
        PlayOptions options;
    };
    std::optional<Attempt> m_lastAttempt;
    // The item on the engine and its resolution; once it is up, the session
    // number of its reports and the reporter of its server.
    std::optional<QueueEntry> m_playing;
    std::optional<StreamResolutionResult> m_resolution;
    quint64 m_reportSession = 0;
    quint64 m_lastReportSession = 0;
    std::shared_ptr<PlayerService> m_sessionReporter;
    PlaybackReportOutbox *m_outbox = nullptr;
    bool m_itemUp = false;
    bool m_sessionActive = false;
    bool m_viewerPaused = false;

    std::optional<int> m_audioIndex;
    std::optional<int> m_subtitleIndex;
    std::optional<EntryChoices> m_pending;
    std::optional<double> m_bitrateMbps;
    QList<qint64> m_chapters;
    QString m_outdatedStreams;

    int m_volume = 100;
    bool m_muted = false;
    double m_audioDelay = 0;
    double m_subtitleDelay = 0;

    bool m_externalDeferred = false;
    qint64 m_deferredStartMs = 0;
    bool m_advanceOnCompletion = true;
    bool m_nextUpHold = false;
    bool m_heldEnd = false;

    std::shared_ptr<void> m_tick;
    qint64 m_lastProgressAt = 0;

    FlowGeneration m_lifetime;
    std::unique_ptr<EntryBringup> m_entryStart;
    std::unique_ptr<StreamRecovery> m_recovery;
    std::unique_ptr<TrackSwitches> m_tracks;
};

} // namespace tarvo
