#pragma once

// The one access path to the offline database's tables: typed reads, watched
// queries, inserts, updates and deletes. Every call is made on the UI thread
// and returns at once; the statements run on the database's worker. Database
// failures are not caught: the task fails with them. Holds nothing but the
// database.

#include "data/database/offline_rows.h"

#include <QObject>
#include <QStringList>

#include <QCoroAsyncGenerator>
#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;

class Clock;
class OfflineDatabase;

struct DownloadRef {
    QString downloadSource;
    std::int64_t downloadStatus = 0;
    QString itemId;
    bool operator==(const DownloadRef &) const = default;
};

class OfflineRepository {
public:
    static constexpr std::int64_t kCompleted = 2;

    // clock: the wall clock that stamps completions.
    OfflineRepository(std::shared_ptr<OfflineDatabase> database, std::shared_ptr<Clock> clock);

    // downloaded_items: rows with the id, failed before completed before
    // downloading, then the latest completion first.
    QCoro::Task<std::optional<DownloadedItem>> getItem(QString itemId);
    QCoro::AsyncGenerator<std::optional<DownloadedItem>> watchItem(QString itemId);
    QCoro::Task<bool> isAvailableOffline(QString itemId);
    QCoro::Task<QList<DownloadedItem>> getItems(bool onlyCompleted = false);
    QCoro::AsyncGenerator<QList<DownloadedItem>> watchItems(bool onlyCompleted = false);
    QCoro::Task<QList<DownloadedItem>> getSeriesEpisodes(QString seriesId);
    QCoro::AsyncGenerator<QList<DownloadedItem>> watchSeriesEpisodes(QString seriesId);
    QCoro::Task<QList<DownloadedItem>> getSeasonEpisodes(QString seasonId);
    QCoro::Task<QList<DownloadedItem>> getUnsyncedProgress();
    QCoro::Task<QList<DownloadRef>> getDownloadRefs();
    QCoro::Task<std::int64_t> getTotalStorageUsed();
    QCoro::AsyncGenerator<std::int64_t> watchTotalStorageUsed();
    // The row's item JSON; throws when it is not a JSON object.
    static nlohmann::json rowToRawData(const DownloadedItem &row);
    // The row's stored item; throws when its JSON is not an object.
    static AggregatedItem rowToItem(const DownloadedItem &row);
    // The row's item with only its id and type, for a row whose stored item
    // cannot be read.
    static AggregatedItem bareItemOf(const DownloadedItem &row);

    // Replaces every row of the companion's item id by the companion's row, in
    // one transaction: absent columns take their defaults.
    QCoro::Task<> upsertItem(DownloadedItemsCompanion companion);
    QCoro::Task<> updateDownloadStatus(QString itemId, std::int64_t status, std::optional<double> progress = {},
                                       std::optional<QString> error = {});
    QCoro::Task<> setLocalFilePath(QString itemId, std::optional<QString> path, std::int64_t fileSizeBytes);
    struct ImagePaths {
        std::optional<QString> backdrop;
        std::optional<QString> logo;
        std::optional<QString> poster;
        std::optional<QString> thumb;
    };
    // Sets the paths given; the others keep their value.
    QCoro::Task<> setImagePaths(QString itemId, ImagePaths paths);
    QCoro::Task<> updatePlaybackPosition(QString itemId, std::int64_t positionTicks);
    QCoro::Task<> setSyncedPlaybackPosition(QString itemId, std::int64_t positionTicks, QString metadataJson);
    QCoro::Task<> markProgressSynced(QString itemId);
    // The server's item JSON and position, as the offline sync refreshes them;
    // whether the position is synced stays as it was.
    QCoro::Task<> setMetadata(QString itemId, std::int64_t positionTicks, QString metadataJson);
    // Merges the patch into the stored "UserData": a null value removes its key.
    QCoro::Task<> patchUserData(QString itemId, nlohmann::json patch);
    QCoro::Task<> deleteItem(QString itemId);
    QCoro::Task<> deleteSeriesItems(QString seriesId);
    QCoro::Task<> deleteSeasonItems(QString seasonId);
    QCoro::Task<> deleteAllItems();

    // auto_download_subscriptions.
    QCoro::Task<QList<AutoDownloadSubscription>> getSubscriptions(QString serverId, QString userId);
    QCoro::AsyncGenerator<QList<AutoDownloadSubscription>> watchSubscriptions(QString serverId, QString userId);
    QCoro::Task<std::optional<AutoDownloadSubscription>> getSubscription(QString seriesId, QString serverId,
                                                                         QString userId);
    QCoro::AsyncGenerator<std::optional<AutoDownloadSubscription>> watchSubscription(QString seriesId,
                                                                                     QString serverId, QString userId);
    QCoro::Task<> upsertSubscription(AutoDownloadSubscriptionsCompanion companion);
    QCoro::Task<> deleteSubscription(QString seriesId, QString serverId, QString userId);
    QCoro::Task<> updateSubscriptionCheck(QString seriesId, QString serverId, QString userId, QDateTime checkedAt,
                                          std::int64_t queuedCount, std::optional<QString> error);

    // Playback reports the server did not take: one per item, server and
    // user; a newer put replaces the older.
    QCoro::Task<> putPendingReport(PendingPlaybackReport report);
    QCoro::Task<QList<PendingPlaybackReport>> getPendingReports(QString serverId, QString userId);
    QCoro::Task<> removePendingReport(QString itemId, QString serverId, QString userId);

private:
    std::shared_ptr<OfflineDatabase> m_database;
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
