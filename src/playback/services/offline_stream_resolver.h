#pragma once

// Playback of downloaded copies. OfflineStreamResolver finds the local file
// of a completed download and its subtitle sidecars; the local-first
// resolver plays that file instead of the server's stream whenever direct
// play is allowed and the wanted media source is the downloaded one (and,
// while the server cannot be reached, fails at once without one); the
// local-aware reporter keeps a local file's position in the download's row
// and tells the server only while it can be reached.

#include <playback_core/stream_resolution.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class ConnectivityService;
class KnownDownloadRoots;
class OfflineRepository;

struct OfflineSubtitle {
    QString path;
    std::optional<QString> title;
    std::optional<QString> language;
    int index = 0;
    // "ass", "vtt", "ttml" or "srt", from the sidecar's extension.
    QString codec;
    bool operator==(const OfflineSubtitle &) const = default;
};

struct OfflineStreamResult {
    QString filePath;
    MediaStreamList mediaStreams;
    QList<OfflineSubtitle> subtitles;
    QString mediaSourceId;
    bool transcoded = false;
};

class OfflineStreamResolver {
public:
    // `roots`, when given, remembers the download folder of each file found.
    explicit OfflineStreamResolver(std::shared_ptr<OfflineRepository> repository,
                                   std::shared_ptr<KnownDownloadRoots> roots = nullptr);

    // None unless a completed download with a local file exists; a file that
    // vanished marks its row failed ("File not found").
    QCoro::Task<std::optional<OfflineStreamResult>> resolve(QString itemId);

private:
    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<KnownDownloadRoots> m_roots;
};

// The stream resolver of the server's kind with downloaded copies first.
class LocalFirstMediaStreamResolver final : public MediaStreamResolver {
public:
    // serverAway, asked when no downloaded copy plays: true while the
    // network or the server is away (checked again, in bounded time).
    // localStart, told when a downloaded copy plays: nothing of that play
    // waits for the server, so whether it is there is asked now.
    LocalFirstMediaStreamResolver(std::shared_ptr<MediaStreamResolver> inner,
                                  std::shared_ptr<OfflineStreamResolver> offline,
                                  std::function<QCoro::Task<bool>()> serverAway,
                                  std::function<void()> localStart = {});
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest request) override;
    QCoro::Task<std::optional<StreamResolutionResult>> tryResolveLocal(QueueEntry item,
                                                                        std::optional<QString> mediaSourceId);
    // The lower-cased extension of the path; none without one.
    static std::optional<QString> containerOf(const QString &path);

private:
    std::shared_ptr<MediaStreamResolver> m_inner;
    std::shared_ptr<OfflineStreamResolver> m_offline;
    std::function<QCoro::Task<bool>()> m_serverAway;
    std::function<void()> m_localStart;
};

// The reporter of the server's kind, local files aware: a local file's
// progress and stop positions are kept in its download's row (to be sent by
// the offline sync); reports reach the server only while `forward` says it
// can be reached, and their failures never reach the player.
class LocalAwarePlayerService final : public PlayerService {
public:
    LocalAwarePlayerService(std::shared_ptr<PlayerService> inner, std::shared_ptr<OfflineRepository> repository,
                            std::function<bool()> forward);
    QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                      std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                      std::optional<int> subtitleStreamIndex) override;
    QCoro::Task<void> onPlaybackProgress(QueueEntry item, StreamResolutionResult result, ProgressState state) override;
    QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs,
                                     bool releaseLiveStream = true) override;
    QCoro::Task<void> stopTranscoding(StreamResolutionResult result) override;
    QCoro::Task<void> closeLiveStream(QString liveStreamId) override;
    // A local file's position is its download row's, not the server's.
    void notePosition(const QueueEntry &item, const StreamResolutionResult &result, qint64 positionMs) override;
    ReportAccount account() const override { return m_inner->account(); }

private:
    QCoro::Task<void> recordLocal(QString itemId, qint64 positionMs);

    std::shared_ptr<PlayerService> m_inner;
    std::shared_ptr<OfflineRepository> m_repository;
    std::function<bool()> m_forward;
};

// The connectivity service's answers for the two above (none in a run
// without one; the run's only while it lasts). serverAwayNow: a server that
// counted as away is checked again, for at most `recheck`, before a stream
// is given up on, so that one just back plays at once. reachableNow: the
// network is up and the server reachable, or there is no service.
std::function<QCoro::Task<bool>()> serverAwayNow(std::weak_ptr<ConnectivityService> connectivity,
                                                 std::chrono::milliseconds recheck);
std::function<bool()> serverReachableNow(std::weak_ptr<ConnectivityService> connectivity);
// checkServerNow: a server that counts as usable is checked at once (as
// recheckNow, without waiting for it); a check under way is enough.
std::function<void()> checkServerNow(std::weak_ptr<ConnectivityService> connectivity);

} // namespace tarvo
