#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PreferenceStore;
class Timer;
class Clock;
class LivePlaybackReports;

// One rating change made while the server could not be reached.
struct PendingRating {
    QString serverId;
    QString itemId;
    std::optional<bool> likes;
    std::optional<double> rating;
    bool clear = false;

    QString toJsonText() const;
    static std::optional<PendingRating> fromJsonText(const QString &text);
    bool operator==(const PendingRating &) const = default;
};

// The queue of offline rating changes ("pending_ratings_v1"), one entry per
// server and item, in order of the last change. Every change re-reads and
// rewrites the whole list at once, so entries added during a replay survive.
class PendingRatingStore {
public:
    static constexpr const char *kKey = "pending_ratings_v1";

    explicit PendingRatingStore(PreferenceStore &store);

    QList<PendingRating> all() const;
    QCoro::Task<void> put(PendingRating rating);
    QCoro::Task<void> remove(QString serverId, QString itemId);
    void dispose() {}

private:
    PreferenceStore &store() const { return m_store; }
    PreferenceStore &m_store;
};

// A downloaded item as the replay reads and writes it.
struct OfflineSyncRow {
    QString itemId;
    QString serverId; // older rows hold the server address
    QString metadataJson;
    qint64 playbackPositionTicks = 0;
    bool progressSynced = true;
    bool completed = true;
};

// A playback report the server did not take, kept until the next replay.
struct OfflinePendingReport {
    QString itemId;
    QString serverId;
    QString userId;
    qint64 positionTicks = 0;
    QString mediaSourceId; // empty: the item's own id
    QDateTime recordedAt;
    bool operator==(const OfflinePendingReport &) const = default;
};

// What the replay needs of the offline database: the offline store's
// repository (DatabaseOfflineSyncRepository), or the in-memory one.
class OfflineSyncRepository {
public:
    virtual ~OfflineSyncRepository() = default;
    virtual QCoro::Task<QList<OfflineSyncRow>> getUnsyncedProgress() = 0;
    virtual QCoro::Task<QList<OfflineSyncRow>> getItems(bool onlyCompleted) = 0;
    virtual QCoro::Task<std::optional<OfflineSyncRow>> getItem(QString itemId) = 0;
    virtual QCoro::Task<void> setSyncedPlaybackPosition(QString itemId, qint64 ticks, QString metadataJson) = 0;
    virtual QCoro::Task<void> markProgressSynced(QString itemId) = 0;
    virtual QCoro::Task<void> refreshMetadata(OfflineSyncRow row) = 0;
    // The kept reports of one user of one server.
    virtual QCoro::Task<QList<OfflinePendingReport>> getPendingReports(QString serverId, QString userId) = 0;
    virtual QCoro::Task<void> removePendingReport(QString itemId, QString serverId, QString userId) = 0;
};

class MemoryOfflineSyncRepository : public OfflineSyncRepository {
public:
    QCoro::Task<QList<OfflineSyncRow>> getUnsyncedProgress() override;
    QCoro::Task<QList<OfflineSyncRow>> getItems(bool onlyCompleted) override;
    QCoro::Task<std::optional<OfflineSyncRow>> getItem(QString itemId) override;
    QCoro::Task<void> setSyncedPlaybackPosition(QString itemId, qint64 ticks, QString metadataJson) override;
    QCoro::Task<void> markProgressSynced(QString itemId) override;
    QCoro::Task<void> refreshMetadata(OfflineSyncRow row) override;
    QCoro::Task<QList<OfflinePendingReport>> getPendingReports(QString serverId, QString userId) override;
    QCoro::Task<void> removePendingReport(QString itemId, QString serverId, QString userId) override;

    QList<OfflineSyncRow> rows;
    QList<OfflinePendingReport> reports;
};

enum class SyncState { idle, syncing, done, error };

// Replays what changed offline when the server answers again: queued ratings,
// then kept playback reports, then playback positions of downloaded items,
// then their metadata.
class SyncService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDoneReset{5000};

    // offline: required. live: the kept reports a play of this run still
    // owns (none when not given).
    SyncService(std::shared_ptr<OfflineSyncRepository> offline, std::shared_ptr<PendingRatingStore> ratings,
                std::shared_ptr<Clock> timers = {}, std::shared_ptr<const LivePlaybackReports> live = {},
                QObject *parent = nullptr);
    ~SyncService() override;

    SyncState state() const { return m_state; }

    QCoro::Task<void> syncPendingRatings(std::shared_ptr<MediaServerClient> client, QString serverId);
    // The kept reports of the client's own user on that server, each sent as
    // a stop report and then removed; one recorded before the server's last
    // play of the item is removed unsent, and one a play of this run still
    // owns is left to that play's reports.
    QCoro::Task<void> syncPendingReports(std::shared_ptr<MediaServerClient> client, QString serverId);
    QCoro::Task<void> syncPlaybackProgress(std::shared_ptr<MediaServerClient> client, QString serverId);
    QCoro::Task<void> refreshMetadata(std::shared_ptr<MediaServerClient> client, QString serverId);
    void dispose();

    // Whether a download's row is of the server: the row names the server's
    // own id (`serverOwnId`, its system information's "Id"), the record id the
    // application keeps it under (`serverId`) when its item did not say, or,
    // in rows of old, its address.
    static bool isFromServer(const OfflineSyncRow &row, const MediaServerClient &client, const QString &serverId,
                             const QString &serverOwnId = {});

signals:
    void stateChanged(tarvo::SyncState state);

private:
    QCoro::Task<bool> pushRating(std::shared_ptr<MediaServerClient> client, PendingRating rating);
    QCoro::Task<void> sendOneReport(std::shared_ptr<MediaServerClient> client, OfflinePendingReport report,
                                    std::optional<nlohmann::json> serverUserData);
    QCoro::Task<bool> syncOneProgress(std::shared_ptr<MediaServerClient> client, OfflineSyncRow row,
                                      std::optional<nlohmann::json> serverUserData);
    QCoro::Task<void> refreshOne(std::shared_ptr<MediaServerClient> client, QString itemId);
    QCoro::Task<void> runProgress(std::shared_ptr<MediaServerClient> client, QList<OfflineSyncRow> rows);
    void setState(SyncState state);
    void startDoneReset();
    void finishProgress(int synced, int failed);

    std::shared_ptr<OfflineSyncRepository> m_offline;
    std::shared_ptr<PendingRatingStore> m_ratings;
    std::shared_ptr<Clock> m_timers;
    std::shared_ptr<const LivePlaybackReports> m_live;
    std::unique_ptr<Timer> m_doneReset;
    SyncState m_state = SyncState::idle;
    int m_synced = 0;
    int m_failed = 0;
};

} // namespace tarvo
