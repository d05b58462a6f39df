#pragma once

#include "playback_core/stream_resolution.h"

#include <QString>

namespace tarvo::test {

// Resolves every item to one address (or, without one, to an address that
// names the item on a closed loopback port).
class FixedStreamResolver final : public MediaStreamResolver {
public:
    explicit FixedStreamResolver(QString url = {}) : m_url(std::move(url)) {}
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest) override
    {
        StreamResolutionResult r;
        r.streamUrl = m_url.isEmpty() ? QStringLiteral("http://127.0.0.1:1/") + item.id() : m_url;
        r.mediaSourceId = item.id();
        co_return r;
    }

private:
    QString m_url;
};

// Reports nothing anywhere.
class SilentPlayerService final : public PlayerService {
public:
    QCoro::Task<void> onPlaybackStart(QueueEntry, StreamResolutionResult, std::optional<int>, std::int64_t,
                                      std::optional<int>) override
    {
        co_return;
    }
    QCoro::Task<void> onPlaybackProgress(QueueEntry, StreamResolutionResult, ProgressState) override { co_return; }
    QCoro::Task<void> onPlaybackStop(QueueEntry, StreamResolutionResult, qint64, bool) override { co_return; }
    QCoro::Task<void> stopTranscoding(StreamResolutionResult) override { co_return; }
    QCoro::Task<void> closeLiveStream(QString) override { co_return; }
};

} // namespace tarvo::test
