#pragma once

// The one process-wide owner of the background downloader: configures it
// once (holding queue from "download_concurrent_count", 1 to 8; the staging
// folder), and hands the status and progress updates of the media group to
// the download service of the moment. Status updates that arrive while no
// service is attached wait and are replayed, in order, to the next one;
// progress updates then are dropped.

#include "data/downloads/background_downloader.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class StoragePathService;
class UserPreferences;
namespace coordinator_detail {
class InitState;
}

class BackgroundDownloadCoordinator {
public:
    static constexpr const char *kGroup = "velkoraMedia";

    using StatusCallback = std::function<void(const BackgroundStatusUpdate &)>;
    using ProgressCallback = std::function<void(const BackgroundProgressUpdate &)>;

    BackgroundDownloadCoordinator(std::shared_ptr<BackgroundDownloader> downloader,
                                  std::shared_ptr<UserPreferences> preferences,
                                  std::shared_ptr<StoragePathService> storage);
    ~BackgroundDownloadCoordinator();
    BackgroundDownloadCoordinator(const BackgroundDownloadCoordinator &) = delete;
    BackgroundDownloadCoordinator &operator=(const BackgroundDownloadCoordinator &) = delete;

    // Starts the initialisation once; every call awaits the same one and
    // fails as it failed.
    QCoro::Task<> ensureInitialized();
    // The owner names the attached service: detach() by another leaves it.
    // Updates of a task no service claimed go to the attached one.
    void attach(const void *owner, ProgressCallback progress, StatusCallback status);
    void detach(const void *owner);
    bool isAttached(const void *owner) const { return m_owner == owner && owner; }
    // The task's updates go to the owner that started it until its final
    // status, also after another service was attached: a replaced service
    // finishes what it started. forget() lets go of an owner's claims.
    void claim(const QString &taskId, const void *owner, ProgressCallback progress, StatusCallback status);
    void forget(const void *owner);
    QCoro::Task<> configureMaximumConcurrentDownloads();
    QCoro::Task<> applyStagingDirectory();
    void rescheduleKilledTasks();
    QSet<QString> nativeTasks() const;
    std::optional<int> configuredConcurrency() const { return m_configured; }
    BackgroundDownloader &downloader() const { return *m_downloader; }

    // "download_concurrent_count" clamped to 1..8.
    static int effectiveConcurrency(const UserPreferences &preferences);

private:
    using Init = coordinator_detail::InitState;
    QCoro::Task<> initialize(std::shared_ptr<Init> init);
    void route(const BackgroundStatusUpdate &update);
    void routeProgress(const BackgroundProgressUpdate &update);

    std::shared_ptr<BackgroundDownloader> m_downloader;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<StoragePathService> m_storage;
    std::shared_ptr<Init> m_init;
    std::optional<int> m_configured;
    const void *m_owner = nullptr;
    ProgressCallback m_progress;
    StatusCallback m_status;
    QList<BackgroundStatusUpdate> m_pending;
    struct Claim {
        const void *owner = nullptr;
        ProgressCallback progress;
        StatusCallback status;
    };
    QHash<QString, Claim> m_claims;
    QMetaObject::Connection m_statusConnection;
    QMetaObject::Connection m_progressConnection;
};

} // namespace tarvo
