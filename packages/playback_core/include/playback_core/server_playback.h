#pragma once

#include "playback_core/stream_resolution.h"

#include <QString>

#include <memory>

namespace tarvo {

class MediaServerClient;

// What differs between the server kinds in resolving and reporting.
struct ServerPlaybackKind {
    QString authScheme;       // of the "Authorization" header sent with streams
    bool waitForMediaProbe;   // let the server probe a new file before answering
};

// Resolves streams through a server client's playback-information request.
// The stream address carries no token: the authorization travels in the
// result's headers, and tokens in server-made addresses are stripped.
class ServerStreamResolver : public MediaStreamResolver {
public:
    ServerStreamResolver(std::shared_ptr<MediaServerClient> client, ServerPlaybackKind kind,
                         PlaybackInfoBodyBuilder bodyBuilder);
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest request) override;
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

private:
    std::shared_ptr<MediaServerClient> m_client;
    ServerPlaybackKind m_kind;
    PlaybackInfoBodyBuilder m_bodyBuilder;
};

// The playback pieces of one server kind over a signed-in client: its stream
// resolver and its session reporter, with the kind's settings (the
// composition root's table of server kinds holds them).
class ServerPlaybackPlugin {
public:
    ServerPlaybackPlugin(std::shared_ptr<MediaServerClient> client, ServerPlaybackKind kind,
                         PlaybackInfoBodyBuilder bodyBuilder);
    std::shared_ptr<MediaStreamResolver> createStreamResolver() const;
    std::shared_ptr<PlayerService> createPlaySessionService() const;

private:
    std::shared_ptr<MediaServerClient> m_client;
    ServerPlaybackKind m_kind;
    PlaybackInfoBodyBuilder m_bodyBuilder;
};

// Reports start, progress and stop to the item's server.
class ServerPlayerService : public PlayerService {
public:
    explicit ServerPlayerService(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                      std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                      std::optional<int> subtitleStreamIndex) override;
    QCoro::Task<void> onPlaybackProgress(QueueEntry item, StreamResolutionResult result, ProgressState state) override;
    QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs,
                                     bool releaseLiveStream = true) override;
    QCoro::Task<void> stopTranscoding(StreamResolutionResult result) override;
    QCoro::Task<void> closeLiveStream(QString liveStreamId) override;

private:
    std::shared_ptr<MediaServerClient> m_client;
};

} // namespace tarvo
