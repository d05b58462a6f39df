#pragma once

// Auto-download subscriptions of one server and user: a check asks the
// planner, for each subscribed series, which episodes to fetch next and
// which watched automatic downloads to delete, queues the first with the
// source "auto", deletes the second, records the outcome on the
// subscription, keeps the last run's summary in "auto_download_last_run",
// and reports once when episodes were left out for lack of space. Checks
// never overlap: one asked for while another runs joins it (the same scope)
// or follows it. Server events start one check 30 s after the last of a
// burst. This desktop platform builds the service but never registers it.

#include "data/database/offline_rows.h"
#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"

#include <async_support/flow_guard.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class OfflineRepository;
class ServerDownloadService;
class Timer;
class UserPreferences;

enum class AutoDownloadTrigger { serverConnected, appResumed, libraryChanged, userDataChanged, subscribed, manual, backgroundRefresh };

QString autoDownloadTriggerName(AutoDownloadTrigger trigger);

struct AutoDownloadRunSummary {
    QDateTime at;
    AutoDownloadTrigger trigger = AutoDownloadTrigger::manual;
    int subscriptions = 0;
    int queued = 0;
    int deleted = 0;
    bool storageFull = false;
    bool waitingForWifi = false;
    bool partial = false;
    std::optional<QString> error;

    QString toJson() const;
    // None for empty text, text that does not parse or lacks a readable "at".
    static std::optional<AutoDownloadRunSummary> fromJson(const QString &text);
};

// An episode left out for lack of space, with its estimated size.
struct BlockedEpisode {
    AggregatedItem episode;
    std::int64_t bytes = 0;
};

class AutoDownloadService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        std::shared_ptr<ServerDownloadService> downloads;
        std::shared_ptr<OfflineRepository> repository;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        QString serverId;
        QString userId;
        // Whether the restart recovery has finished; every check waits for it.
        std::function<QCoro::Task<>()> recoveryDone;
        // The item playing now, never deleted.
        std::function<std::optional<QString>()> playingItemId;
        // Shows the storage-full notice.
        std::function<void(const QList<BlockedEpisode> &)> storageFull;
    };
    explicit AutoDownloadService(Collaborators collaborators, QObject *parent = nullptr);
    ~AutoDownloadService() override;

    QCoro::Task<AutoDownloadRunSummary> runCheck(AutoDownloadTrigger trigger,
                                                 std::optional<std::chrono::milliseconds> deadline = std::nullopt,
                                                 std::optional<QString> onlySeriesId = std::nullopt);
    // A check unless one started less than 10 minutes ago.
    void onAppResumed();
    void onServerConnected();
    // Server events: one check 30 s after the last of a burst.
    void onLibraryChanged(int addedItems);
    void onUserDataChanged(const QString &userId);

    QCoro::Task<> subscribe(AggregatedItem series, DownloadQuality quality);
    QCoro::Task<> unsubscribe(QString seriesId);
    QCoro::Task<std::optional<AutoDownloadSubscription>> getSubscription(QString seriesId);

    const std::optional<AutoDownloadRunSummary> &lastRun() const { return m_lastRun; }
    bool checking() const { return m_running; }
    void dispose();

signals:
    // A check started or ended.
    void changed();

private:
    struct SharedState;
    struct SeriesResult;

    void runUnlessRecent(AutoDownloadTrigger trigger);
    // A check nobody waits for.
    QCoro::Task<> startCheck(AutoDownloadTrigger trigger, std::optional<QString> onlySeriesId);
    void eventArrived(AutoDownloadTrigger trigger);
    QCoro::Task<AutoDownloadRunSummary> run(AutoDownloadTrigger trigger,
                                            std::optional<std::chrono::milliseconds> deadline,
                                            std::optional<QString> onlySeriesId);
    QCoro::Task<AutoDownloadRunSummary> check(AutoDownloadTrigger trigger, std::optional<QDateTime> end,
                                              std::optional<QString> onlySeriesId, QDateTime start);
    QCoro::Task<SeriesResult> checkSeries(AutoDownloadSubscription subscription, std::shared_ptr<SharedState> shared,
                                          std::optional<std::chrono::seconds> deleteAfter, std::optional<int> keep,
                                          std::optional<QString> playingId, DownloadQuality quality);
    void reportBlocked(const QList<BlockedEpisode> &blocked);
    AutoDownloadRunSummary emptySummary(AutoDownloadTrigger trigger, QDateTime at) const;

    Collaborators m_c;
    std::optional<AutoDownloadRunSummary> m_lastRun;
    // The summary of the check that ended last, for those that joined it.
    std::optional<AutoDownloadRunSummary> m_endedSummary;
    bool m_running = false;
    bool m_runningAll = false;
    std::optional<QString> m_runningSeries;
    std::unique_ptr<Timer> m_debounce;
    std::optional<AutoDownloadTrigger> m_pendingTrigger;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
