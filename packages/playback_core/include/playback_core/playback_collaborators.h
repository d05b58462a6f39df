#pragma once

#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>

namespace tarvo {

enum class TransportAction { resume, pause, seek, stop, next, previous };
// Who asked for a transport action (itemEnd: the item played to its end and
// the queue would go on).
enum class TransportOrigin { user, syncPlay, castHandoff, remote, itemEnd };

// Who may take the player's transport over (a group watching together, while
// the viewer is in one): offered each action before the manager acts on it.
class TransportInterceptor {
public:
    virtual ~TransportInterceptor() = default;
    // Something takes actions over now.
    virtual bool engaged() const = 0;
    // True takes the action over; false lets the manager act as it would
    // without a taker (after an item's end: go on in its queue or end).
    virtual QCoro::Task<bool> intercept(TransportAction action, std::optional<qint64> position,
                                        TransportOrigin origin) = 0;
    // The newest seek target taken over that the player has not been moved
    // to yet: a seek step starts there instead of at the player's position.
    virtual std::optional<qint64> awaitedSeekTarget() const { return std::nullopt; }
};

// The viewer's track choices as the playback manager asks them: the streams a
// start begins with, and what a pick of the viewer is remembered as.
class TrackChoiceMemory {
public:
    virtual ~TrackChoiceMemory() = default;
    // The audio and subtitle stream to start with (of the item's streams of
    // that type); -1 turns subtitles off, none leaves the server's default.
    virtual std::optional<int> defaultAudioStream(const MediaStreamList &audioStreams,
                                                  std::optional<int> explicitIndex) = 0;
    virtual std::optional<int> defaultSubtitleStream(const MediaStreamList &subtitleStreams,
                                                     const MediaStreamList &audioStreams,
                                                     std::optional<int> explicitIndex) = 0;
    // The viewer picked a track of the current item (its streams of that type).
    virtual void audioChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) = 0;
    virtual void subtitleChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) = 0;
};

// Whether an entry may play (the parental gate).
class PlaybackContentGate {
public:
    virtual ~PlaybackContentGate() = default;
    // Before an item other than a pre-roll starts; true refuses it.
    virtual QCoro::Task<bool> refuses(QueueEntry entry) = 0;
    // When a queue is handed over, from what is known at once; true drops
    // the entry.
    virtual bool refusesNow(const QueueEntry &entry) = 0;
};

// What a start decided once its stream was resolved, for diagnostics.
struct PlaybackDecisionContext {
    QueueEntry item;
    StreamResolutionResult result;
    QString backendName;
    std::optional<qint64> maxStreamingBitrate;
    nlohmann::json deviceProfile;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
};

// Where the manager's diagnostics go: its messages, and each start's decision
// once its stream was resolved and its tracks chosen (it opens next).
class PlaybackDiagnosticsSink {
public:
    virtual ~PlaybackDiagnosticsSink() = default;
    virtual void message(const QString &text) = 0;
    virtual void decisionMade(const PlaybackDecisionContext &context) = 0;
};

// Where a positive start position really starts (the viewer's step back on
// resume).
class ResumePositionPolicy {
public:
    virtual ~ResumePositionPolicy() = default;
    virtual qint64 startPositionMs(const QueueEntry &entry, qint64 positionMs) = 0;
};

// Bits per second measured towards the server of an entry (none: not measured).
class BandwidthMeter {
public:
    virtual ~BandwidthMeter() = default;
    virtual std::optional<qint64> measuredBps(const QueueEntry &entry) = 0;
};

// The entries that carry an episode queue on when it runs out (the next
// season's), none to end it.
class QueueContinuation {
public:
    virtual ~QueueContinuation() = default;
    virtual QCoro::Task<QList<QueueEntry>> continuationOf(QueueEntry current, QList<QueueEntry> queue) = 0;
};

// The sentence the viewer reads for a failed start or a lost stream.
class PlaybackFailureWords {
public:
    virtual ~PlaybackFailureWords() = default;
    virtual QString describe(std::exception_ptr error) = 0;
};

// The stored metadata of a downloaded item, none when it has none.
class OfflineMetadataSource {
public:
    virtual ~OfflineMetadataSource() = default;
    virtual std::optional<nlohmann::json> metadataOf(const QString &itemId) = 0;
};

} // namespace tarvo
