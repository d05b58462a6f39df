#pragma once

#include "playback_core/external_subtitle.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_play_method.h"
#include "server_core/models/media_stream.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>

namespace tarvo {

// "directPlay", "directStream", "transcode".
QString streamPlayMethodName(StreamPlayMethod method);

// What a transcoded stream delivers, read from its address.
struct DeliveredFormat {
    std::optional<QString> container;
    std::optional<QString> videoCodec;
    std::optional<std::int64_t> videoBitrate;
    std::optional<QString> audioCodec;
    std::optional<std::int64_t> audioBitrate;
    std::optional<std::int64_t> totalBitrate;
    bool operator==(const DeliveredFormat &) const = default;
};

enum class MediaKind { video, audio };

// How one item is played: where its stream is and what it carries.
struct StreamResolutionResult {
    QString streamUrl;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    // Sent with the stream requests (the authorization).
    QMap<QString, QString> headers;
    StreamPlayMethod playMethod = StreamPlayMethod::directPlay;
    std::optional<QString> container;
    MediaKind mediaType = MediaKind::video;
    std::optional<double> normalizationGainDb;
    QList<ExternalSubtitle> externalSubtitles;
    // The streams of the media source, read once from the server's answer.
    MediaStreamList mediaStreams;
    QStringList transcodingReasons;
    std::optional<QString> liveStreamId;
    std::optional<int> defaultAudioStreamIndex;
    std::optional<int> defaultSubtitleStreamIndex;
    bool isLocalFile = false;

    // For a transcoded stream, the format its address asks for; none otherwise.
    std::optional<DeliveredFormat> deliveredFormat() const;
};

// The request of one resolution.
struct StreamRequest {
    nlohmann::json deviceProfile;
    bool enableDirectPlay = true;
    bool enableDirectStream = true;
    bool enableTranscoding = true;
    std::optional<std::int64_t> maxStreamingBitrate;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    std::optional<std::int64_t> startTimeTicks;
    std::optional<QString> mediaSourceId;
};

// Builds the body of the playback-information request for a resolution.
using PlaybackInfoBodyBuilder = std::function<nlohmann::ordered_json(const StreamRequest &)>;

// Finds the stream of an item on its server. Failures propagate: a transport
// failure as the HTTP exception, an answer without a playable source as
// StreamUnavailableError.
class MediaStreamResolver {
public:
    virtual ~MediaStreamResolver() = default;
    virtual QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest request) = 0;

    static QString extractItemId(const QueueEntry &item) { return item.id(); }
    // Video when any stream is video, audio when there are only audio streams;
    // without streams, by the address's file ending.
    static MediaKind detectMediaType(const MediaStreamList &streams, const QString &url);
    // The gain of the first audio stream that carries one.
    static std::optional<double> extractNormalizationGainDb(const MediaStreamList &streams);
};

// The server answered, but with nothing to play: an "ErrorCode", no media
// sources, or a source that allows none of the requested methods.
class StreamUnavailableError : public std::runtime_error {
public:
    explicit StreamUnavailableError(const std::string &message, QString code = {})
        : std::runtime_error(message), m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// A resolved stream the engine did not open: it failed (its own text is the
// detail, for the log), or it did not become ready within the start's limit.
class PlaybackOpenError : public std::runtime_error {
public:
    enum class Reason { engineFailed, timedOut, soundOutputFailed };
    PlaybackOpenError(Reason reason, const std::string &detail) : std::runtime_error(detail), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

struct ProgressState {
    qint64 positionMs = 0;
    bool isPaused = false;
    bool isMuted = false;
    int volume = 100;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
};

// Whose reports a reporter sends: the stored server they go to and the
// signed-in user they count for.
struct ReportAccount {
    QString serverId;
    QString userId;
    bool isKnown() const { return !serverId.isEmpty() && !userId.isEmpty(); }
    bool operator==(const ReportAccount &) const = default;
};

// Reports a playback session to the item's server.
class PlayerService {
public:
    virtual ~PlayerService() = default;
    virtual QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                              std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                              std::optional<int> subtitleStreamIndex) = 0;
    virtual QCoro::Task<void> onPlaybackProgress(QueueEntry item, StreamResolutionResult result,
                                                 ProgressState state) = 0;
    // Releases the result's live stream first (failures ignored) when asked.
    virtual QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs,
                                             bool releaseLiveStream = true) = 0;
    virtual QCoro::Task<void> stopTranscoding(StreamResolutionResult result) = 0;
    virtual QCoro::Task<void> closeLiveStream(QString liveStreamId) = 0;
    // A progress or stop report of the item was queued with this position,
    // before its first try: a reporter that keeps the newest position across
    // runs (a crash, a kill) writes it down now. Nothing by default.
    virtual void notePosition(const QueueEntry &item, const StreamResolutionResult &result, qint64 positionMs)
    {
        Q_UNUSED(item);
        Q_UNUSED(result);
        Q_UNUSED(positionMs);
    }
    // The server and user its reports count for now; unknown by default.
    virtual ReportAccount account() const { return {}; }
};

// The stream resolver and reporter of one server.
struct ServerStreamPair {
    std::shared_ptr<MediaStreamResolver> resolver;
    std::shared_ptr<PlayerService> reporter;
};

// The pair of each server, made once per server by the composition root: a
// start of an item resolves and reports it through its own server's pair.
class StreamPairDirectory {
public:
    virtual ~StreamPairDirectory() = default;
    // The pair of the server with this id; none without a client for it.
    virtual std::optional<ServerStreamPair> pairFor(const QString &serverId) = 0;
};

inline constexpr std::int64_t kTicksPerMs = 10000;

} // namespace tarvo
