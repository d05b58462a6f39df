/*
 * Wraps a player service so that the position of a running play is also kept in the offline
 * database. Noting a position writes a row, remembers the value in a shared hash and claims the
 * item in the live registry. A stop goes to the wrapped service first; its outcome then decides
 * whether row, hash entry and claim are cleared. The other reports pass straight through. Database
 * work runs detached, so playback does not wait for it, and a failed stop is passed on after the
 * clearing has been decided.
 */
#include "playback/services/offline_playback_tracker.h"

#include <playback_core/playback_reports.h>

#include "data/repositories/offline_repository.h"
#include "data/services/live_playback_reports.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/http_client_exception.h>
#include <server_core/media_server_client.h>

#include <QHash>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOfflineReports, "tarvotv.playback.offline-reports")

namespace tarvo {

namespace {

// Run detached, so it can outlast the service that started it; the repository taken by value stays
// alive until the write has ended.
QCoro::Task<void> keepPosition(std::shared_ptr<OfflineRepository> repository, PendingPlaybackReport report)
{
    co_await repository->putPendingReport(std::move(report));
}

// The row is found by item, server and user together, the same three that notePosition puts into
// the report.
QCoro::Task<void> forgetPosition(std::shared_ptr<OfflineRepository> repository, QString itemId, QString serverId,
                                 QString userId)
{
    co_await repository->removePendingReport(std::move(itemId), std::move(serverId), std::move(userId));
}

// A decorator over the reporter of one server. Each coroutine copies the shared pointers it needs
// into locals before its first await, so that a call still under way reads no member of an object
// that has meanwhile been destroyed.
class TrackingPlayerService final : public PlayerService {
public:
    TrackingPlayerService(std::shared_ptr<PlayerService> inner, std::shared_ptr<MediaServerClient> client,
                          QString serverId, std::shared_ptr<OfflineRepository> repository,
                          std::shared_ptr<Clock> clock, std::shared_ptr<LivePlaybackReports> live)
        : m_inner(std::move(inner))
        , m_client(std::move(client))
        , m_serverId(std::move(serverId))
        , m_repository(std::move(repository))
        , m_clock(std::move(clock))
        , m_live(std::move(live))
        , m_noted(std::make_shared<QHash<QString, qint64>>())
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
        co_await inner->onPlaybackProgress(std::move(item), std::move(result), state);
    }

    QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs,
                                     bool releaseLiveStream) override
    {
        const std::shared_ptr<PlayerService> inner = m_inner;
        const std::shared_ptr<QHash<QString, qint64>> noted = m_noted;
        const std::shared_ptr<LivePlaybackReports> live = m_live;
        const std::shared_ptr<OfflineRepository> repository = m_repository;
        const QString serverId = m_serverId;
        // Read before the await: the row belongs to the user signed in when the stop began, even
        // if the account changes while the request is under way.
        const QString userId = keptUserId(item);
        std::exception_ptr failure;
        try {
            // The item is copied, not moved, because its id is needed again below.
            co_await inner->onPlaybackStop(item, std::move(result), positionMs, releaseLiveStream);
        } catch (...) {
            // Held instead of passed on at once, so that a delivered stop and a refused one share
            // the same clearing; it is rethrown unchanged at the end.
            failure = std::current_exception();
        }
        // Taken, or refused for good: the row has no more use. A stop tried
        // again, or waiting for the user's next sign-in, keeps it for a run
        // that ends first.
        const bool keep = failure && (HttpClientException::isTransient(failure) || isSessionEndedReportFailure(failure));
        if (!userId.isEmpty() && !keep) {
            // A later play of the item noted a newer position meanwhile: that
            // row stays for its own stop.
            const auto it = noted->constFind(item.id());
            // Say the stop carries 60000 and a new play notes 5000 before the answer arrives: 5000
            // is not 60000, so row, claim and hash entry all stay. An item without a noted
            // position has nothing to clear either.
            if (it != noted->cend() && *it == positionMs) {
                // With the entry gone, a repeated stop at the same position finds no match and
                // clears nothing a second time.
                noted->remove(item.id());
                live->release(item.id(), serverId, userId);
                runDetached(forgetPosition(repository, item.id(), serverId, userId), lcOfflineReports,
                            "forgetting a delivered position");
            }
        }
        if (failure)
            std::rethrow_exception(failure);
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

    // Returns without waiting for the write. The hash and the claim are set at once, so a stop
    // that follows directly already finds the position.
    void notePosition(const QueueEntry &item, const StreamResolutionResult &result, qint64 positionMs) override
    {
        const QString userId = keptUserId(item);
        if (userId.isEmpty())
            return;
        PendingPlaybackReport report;
        report.itemId = item.id();
        report.serverId = m_serverId;
        report.userId = userId;
        // Only the row is held at zero or above. The hash keeps the milliseconds as they were
        // given, because a stop is matched by its own unchanged milliseconds.
        report.positionTicks = std::max<qint64>(0, positionMs) * kTicksPerMs;
        if (!result.mediaSourceId.isEmpty())
            report.mediaSourceId = result.mediaSourceId;
        report.recordedAt = m_clock->now();
        // Replaces the item's earlier value: after notes at 1000 and 2000, only a stop at 2000
        // clears the row.
        m_noted->insert(item.id(), positionMs);
        m_live->claim(item.id(), m_serverId, userId);
        // The database's one worker runs its statements in order: a later
        // note or the removal after the stop lands after this one.
        runDetached(keepPosition(m_repository, std::move(report)), lcOfflineReports, "keeping a playback position");
    }

    // The user id is empty when there is no client or nobody is signed in.
    ReportAccount account() const override
    {
        return ReportAccount{m_serverId, m_client ? m_client->userId().value_or(QString()) : QString()};
    }

private:
    // The user whose position of the item is kept; empty for what is never kept.
    QString keptUserId(const QueueEntry &item) const
    {
        const QString userId = m_client ? m_client->userId().value_or(QString()) : QString();
        // User, server and item id form the key by which the row is removed later, so a row with
        // one of them empty must not be written.
        const bool keepable = !userId.isEmpty() && !m_serverId.isEmpty() && item.kind() != QueueEntry::Kind::offlineId
            && !item.id().isEmpty() && !item.isAudiobook();
        return keepable ? userId : QString();
    }

    std::shared_ptr<PlayerService> m_inner;
    // May be null: then no position is kept and the account has no user.
    std::shared_ptr<MediaServerClient> m_client;
    QString m_serverId;
    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<LivePlaybackReports> m_live;
    // The position last noted per item, shared with the stops on their way.
    std::shared_ptr<QHash<QString, qint64>> m_noted;
};

} // namespace

OfflinePlaybackTracker::OfflinePlaybackTracker(std::shared_ptr<OfflineRepository> repository,
                                               std::shared_ptr<Clock> clock,
                                               std::shared_ptr<LivePlaybackReports> live)
    : m_repository(std::move(repository))
    , m_clock(std::move(clock))
    , m_live(std::move(live))
{
    // Checked once here, so that the services made by track can use all three without testing
    // them.
    if (!m_repository || !m_clock || !m_live)
        throw std::invalid_argument(
            "the offline playback tracker needs the offline repository, a clock and the live reports' registry");
}

// Each call makes a service with a hash of its own, while repository, clock and registry are
// shared by all of them.
std::shared_ptr<PlayerService> OfflinePlaybackTracker::track(std::shared_ptr<PlayerService> inner,
                                                             std::shared_ptr<MediaServerClient> client,
                                                             QString serverId) const
{
    // A missing reporter stays missing, so the caller's own null test still works and no wrapper
    // around nothing is made.
    if (!inner)
        return inner;
    return std::make_shared<TrackingPlayerService>(std::move(inner), std::move(client), std::move(serverId),
                                                   m_repository, m_clock, m_live);
}

} // namespace tarvo
