#include "playback/services/offline_playback_tracker.h"

#include "data/repositories/offline_repository.h"

#include <async_support/clock.h>
#include <server_core/http_client_exception.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOfflineReports, "tarvotv.playback.offline-reports")

namespace tarvo {

namespace {

class TrackingPlayerService final : public PlayerService {
public:
    TrackingPlayerService(std::shared_ptr<PlayerService> inner, std::shared_ptr<MediaServerClient> client,
                          QString serverId, std::shared_ptr<OfflineRepository> repository,
                          std::shared_ptr<Clock> clock)
        : m_inner(std::move(inner))
        , m_client(std::move(client))
        , m_serverId(std::move(serverId))
        , m_repository(std::move(repository))
        , m_clock(std::move(clock))
    {
    }

    QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                      std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                      std::optional<int> subtitleStreamIndex) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        co_await inner->onPlaybackStart(std::move(item), std::move(result), audioStreamIndex, startTicks,
                                        subtitleStreamIndex);
    }

    QCoro::Task<void> onPlaybackProgress(QueueEntry item, StreamResolutionResult result, ProgressState state) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        std::exception_ptr failure;
        try {
            co_await inner->onPlaybackProgress(item, result, state);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_await keepOrRethrow(failure, item, result, state.positionMs);
    }

    QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs,
                                     bool releaseLiveStream) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        std::exception_ptr failure;
        try {
            co_await inner->onPlaybackStop(item, result, positionMs, releaseLiveStream);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_await keepOrRethrow(failure, item, result, positionMs);
    }

    QCoro::Task<void> stopTranscoding(StreamResolutionResult result) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        co_await inner->stopTranscoding(std::move(result));
    }

    QCoro::Task<void> closeLiveStream(QString liveStreamId) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        co_await inner->closeLiveStream(std::move(liveStreamId));
    }

private:
    // Keeps the report when the server could not be reached, else fails as
    // the server's reporter failed. The put replaces the item's older report.
    QCoro::Task<void> keepOrRethrow(std::exception_ptr failure, QueueEntry item, StreamResolutionResult result,
                                    qint64 positionMs)
    {
        const QString userId = m_client ? m_client->userId().value_or(QString()) : QString();
        const bool keepable = HttpClientException::isTransient(failure) && !userId.isEmpty() && !m_serverId.isEmpty()
            && item.kind() != QueueEntry::Kind::offlineId && !item.id().isEmpty() && !item.isAudiobook();
        if (!keepable)
            std::rethrow_exception(failure);
        PendingPlaybackReport report;
        report.itemId = item.id();
        report.serverId = m_serverId;
        report.userId = userId;
        report.positionTicks = std::max<qint64>(0, positionMs) * kTicksPerMs;
        if (!result.mediaSourceId.isEmpty())
            report.mediaSourceId = result.mediaSourceId;
        report.recordedAt = m_clock->now();
        const std::shared_ptr<OfflineRepository> repository = m_repository;
        try {
            co_await repository->putPendingReport(std::move(report));
        } catch (const std::exception &error) {
            qCWarning(lcOfflineReports) << "a playback report could not be kept:" << error.what();
            std::rethrow_exception(failure);
        }
        qCDebug(lcOfflineReports).noquote() << "kept the playback report of" << item.id() << "for the server's return";
    }

    std::shared_ptr<PlayerService> m_inner;
    std::shared_ptr<MediaServerClient> m_client;
    QString m_serverId;
    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<Clock> m_clock;
};

} // namespace

OfflinePlaybackTracker::OfflinePlaybackTracker(std::shared_ptr<OfflineRepository> repository,
                                               std::shared_ptr<Clock> clock)
    : m_repository(std::move(repository))
    , m_clock(std::move(clock))
{
    if (!m_repository || !m_clock)
        throw std::invalid_argument("the offline playback tracker needs the offline repository and a clock");
}

std::shared_ptr<PlayerService> OfflinePlaybackTracker::track(std::shared_ptr<PlayerService> inner,
                                                             std::shared_ptr<MediaServerClient> client,
                                                             QString serverId) const
{
    if (!inner)
        return inner;
    return std::make_shared<TrackingPlayerService>(std::move(inner), std::move(client), std::move(serverId),
                                                   m_repository, m_clock);
}

} // namespace tarvo
