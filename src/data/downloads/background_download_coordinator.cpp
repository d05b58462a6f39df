/*
 * Starts the background downloader once and routes its signals to the services that queued the
 * work. An update outside the media group is ignored; one for a claimed task goes to the claim's
 * callbacks, and the rest go to the attached owner. Status updates with neither are kept in a list
 * that attach() empties. Methods that need a configured downloader await the shared start first.
 * The routing tables have no lock: the downloader's signals run the routing on the downloader's
 * thread, so owners must call in from that thread too.
 */
#include "data/downloads/background_download_coordinator.h"

#include "data/downloads/storage_path_service.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>
#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloadCoordinator, "tarvotv.downloads")

using D = PreferenceDeclarations;

namespace coordinator_detail {

// The one initialisation: its end is announced by the object's signal.
class InitState : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr failure;
signals:
    void finished();
};

} // namespace coordinator_detail

BackgroundDownloadCoordinator::BackgroundDownloadCoordinator(std::shared_ptr<BackgroundDownloader> downloader,
                                                             std::shared_ptr<UserPreferences> preferences,
                                                             std::shared_ptr<StoragePathService> storage)
    : m_downloader(std::move(downloader)), m_preferences(std::move(preferences)), m_storage(std::move(storage))
{
    // Tests the members because the parameters have already been moved from and are null here.
    if (!m_downloader || !m_preferences || !m_storage)
        throw std::invalid_argument("the background download coordinator needs its downloader, the preferences "
                                    "and the storage paths");
}

BackgroundDownloadCoordinator::~BackgroundDownloadCoordinator()
{
    // The downloader is shared and may outlive this object, while both lambdas capture this; they
    // must be cut off here.
    QObject::disconnect(m_statusConnection);
    QObject::disconnect(m_progressConnection);
}

int BackgroundDownloadCoordinator::effectiveConcurrency(const UserPreferences &preferences)
{
    // Clamped as 64-bit before narrowing, so a huge stored value cannot wrap in the cast: 0 gives
    // 1, 12 gives 8.
    return int(std::clamp<qint64>(preferences.get(D::downloadConcurrentCount), 1, 8));
}

QCoro::Task<> BackgroundDownloadCoordinator::ensureInitialized()
{
    std::shared_ptr<Init> init = m_init;
    if (!init) {
        init = std::make_shared<Init>();
        // Stored before the start runs, so a call arriving while it is suspended joins it. It is
        // never reset, which makes a failure permanent for this object.
        m_init = init;
        runDetached(initialize(init), lcDownloadCoordinator, "the background downloader's start");
    }
    // The signal comes only once, so waiting after it would never end; a start that finishes
    // without suspending has already emitted it.
    if (!init->done)
        co_await awaitSignalOnce(init.get(), &Init::finished);
    if (init->failure)
        std::rethrow_exception(init->failure);
}

QCoro::Task<> BackgroundDownloadCoordinator::initialize(std::shared_ptr<Init> init)
{
    try {
        const int concurrency = effectiveConcurrency(*m_preferences);
        QString staging;
        try {
            const std::shared_ptr<StoragePathService> storage = m_storage;
            staging = co_await storage->getStagingDir();
        } catch (const std::exception &error) {
            // A missing folder does not fail the start: configure() ignores an empty name, and the
            // downloader refuses new tasks until applyStagingDirectory() supplies one.
            qCWarning(lcDownloadCoordinator) << "no staging folder for background downloads:" << error.what();
        }
        m_downloader->configure(concurrency, staging);
        m_configured = concurrency;
        BackgroundDownloader *downloader = m_downloader.get();
        // Connected before start(), so no update emitted from then on is missed.
        m_statusConnection = QObject::connect(downloader, &BackgroundDownloader::statusChanged, downloader,
                                              [this](const BackgroundStatusUpdate &update) { route(update); });
        m_progressConnection = QObject::connect(downloader, &BackgroundDownloader::progressChanged, downloader,
                                                [this](const BackgroundProgressUpdate &update) { routeProgress(update); });
        const std::shared_ptr<BackgroundDownloader> held = m_downloader;
        co_await held->start();
    } catch (...) {
        init->failure = std::current_exception();
    }
    // Reached on failure too, or waiters would hang. Set before the signal, so whoever it resumes
    // finds the outcome complete.
    init->done = true;
    emit init->finished();
}

void BackgroundDownloadCoordinator::route(const BackgroundStatusUpdate &update)
{
    if (update.task.group != QLatin1String(kGroup))
        return;
    if (const auto claimed = m_claims.constFind(update.task.taskId); claimed != m_claims.constEnd()) {
        // A copy, because removing the claim destroys the stored callback, and the callback may
        // itself change the claims.
        const StatusCallback status = claimed->status;
        const bool final = update.status == BackgroundTaskStatus::complete
                           || update.status == BackgroundTaskStatus::notFound
                           || update.status == BackgroundTaskStatus::failed
                           || update.status == BackgroundTaskStatus::canceled;
        // Removed before the call, so a callback can claim the same id again without losing the
        // new claim. waitingToRetry and paused are not final and keep it.
        if (final)
            m_claims.remove(update.task.taskId);
        status(update);
        return;
    }
    if (m_status) {
        const StatusCallback status = m_status;
        status(update);
        return;
    }
    m_pending.append(update);
}

void BackgroundDownloadCoordinator::routeProgress(const BackgroundProgressUpdate &update)
{
    if (update.task.group != QLatin1String(kGroup))
        return;
    if (const auto claimed = m_claims.constFind(update.task.taskId); claimed != m_claims.constEnd()) {
        const ProgressCallback progress = claimed->progress;
        progress(update);
        return;
    }
    if (!m_progress)
        return;
    const ProgressCallback progress = m_progress;
    progress(update);
}

void BackgroundDownloadCoordinator::attach(const void *owner, ProgressCallback progress, StatusCallback status)
{
    m_owner = owner;
    m_progress = std::move(progress);
    m_status = std::move(status);
    if (m_pending.isEmpty() || !m_status)
        return;
    // Emptied before delivery, so a callback that attaches again does not replay the same updates.
    // The copied callback receives the whole list even if the owner changes midway.
    const QList<BackgroundStatusUpdate> pending = std::exchange(m_pending, {});
    const StatusCallback deliver = m_status;
    for (const BackgroundStatusUpdate &update : pending)
        deliver(update);
}

void BackgroundDownloadCoordinator::detach(const void *owner)
{
    // A replaced service that detaches late must not remove its successor. Claims stay; forget()
    // drops those as well.
    if (owner != m_owner)
        return;
    m_owner = nullptr;
    m_progress = nullptr;
    m_status = nullptr;
}

void BackgroundDownloadCoordinator::claim(const QString &taskId, const void *owner, ProgressCallback progress,
                                          StatusCallback status)
{
    // A second claim on the same id replaces the first.
    m_claims.insert(taskId, Claim{owner, std::move(progress), std::move(status)});
}

void BackgroundDownloadCoordinator::forget(const void *owner)
{
    for (auto it = m_claims.begin(); it != m_claims.end();) {
        if (it->owner == owner)
            it = m_claims.erase(it);
        else
            ++it;
    }
    detach(owner);
}

QCoro::Task<> BackgroundDownloadCoordinator::configureMaximumConcurrentDownloads()
{
    co_await ensureInitialized();
    const int concurrency = effectiveConcurrency(*m_preferences);
    // Read after the wait, so the latest preference counts. With 8 configured, a change from 8 to
    // 12 still clamps to 8 and does nothing.
    if (m_configured == concurrency)
        co_return;
    // The empty folder name leaves the current staging folder in place.
    m_downloader->configure(concurrency, {});
    m_configured = concurrency;
}

QCoro::Task<> BackgroundDownloadCoordinator::applyStagingDirectory()
{
    // Before the first start there is nothing to update: initialize() asks for the folder itself.
    if (!m_init)
        co_return;
    co_await ensureInitialized();
    const std::shared_ptr<StoragePathService> storage = m_storage;
    const QString staging = co_await storage->getStagingDir();
    // Passes the count already configured, so a changed preference is not applied as a side
    // effect.
    if (!staging.isEmpty())
        m_downloader->configure(m_configured.value_or(effectiveConcurrency(*m_preferences)), staging);
}

void BackgroundDownloadCoordinator::rescheduleKilledTasks()
{
    const std::shared_ptr<BackgroundDownloader> downloader = m_downloader;
    // The downloader awaits its own start() in there, but queued tasks begin only once configure()
    // has given it a staging folder.
    runDetached(downloader->rescheduleKilledTasks(), lcDownloadCoordinator, "rescheduling killed downloads");
}

QSet<QString> BackgroundDownloadCoordinator::nativeTasks() const
{
    // Includes tasks waiting for a slot or a retry; records left by an earlier run count only
    // after rescheduling.
    return m_downloader->heldTaskIds();
}

} // namespace tarvo

#include "background_download_coordinator.moc"
