/*
 * Runs the auto-download checks: triggers arrive directly or through a debounce, runCheck lets one
 * check run at a time, run turns failures into a summary and remembers it, and check walks the
 * subscriptions. For each series checkSeries asks the planner what to do, then deletes and queues
 * accordingly. SharedState carries the effect of one series to the next, so that they draw on the
 * same storage headroom. After an await the lifetime ticket is tested before members are used
 * again, since the service may have gone in between.
 */
#include "data/downloads/auto_download_service.h"

#include "data/downloads/auto_download_planner.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/server_download_service.h"
#include "data/repositories/offline_repository.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>
#include <QSet>

#include <nlohmann/json.hpp>
#include <async_support/co_return_copy.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAutoDownload, "tarvotv.downloads.auto")

using D = PreferenceDeclarations;
using namespace std::chrono_literals;

namespace {

// Library and user data events often come in bursts; this wait gathers them into one check.
constexpr std::chrono::milliseconds kEventDebounce = 30s;
constexpr qint64 kRecentSeconds = 600;

// Used to turn a stored name back into a trigger. A new trigger needs an entry here as well as a
// name below, or it is read back as manual.
const AutoDownloadTrigger kTriggers[] = {AutoDownloadTrigger::serverConnected, AutoDownloadTrigger::appResumed,
                                         AutoDownloadTrigger::libraryChanged,  AutoDownloadTrigger::userDataChanged,
                                         AutoDownloadTrigger::subscribed,      AutoDownloadTrigger::manual,
                                         AutoDownloadTrigger::backgroundRefresh};

} // namespace

// These names are stored in the last run's JSON, so renaming one makes summaries saved earlier
// read back as manual.
QString autoDownloadTriggerName(AutoDownloadTrigger trigger)
{
    switch (trigger) {
    case AutoDownloadTrigger::serverConnected:
        return QStringLiteral("serverConnected");
    case AutoDownloadTrigger::appResumed:
        return QStringLiteral("appResumed");
    case AutoDownloadTrigger::libraryChanged:
        return QStringLiteral("libraryChanged");
    case AutoDownloadTrigger::userDataChanged:
        return QStringLiteral("userDataChanged");
    case AutoDownloadTrigger::subscribed:
        return QStringLiteral("subscribed");
    case AutoDownloadTrigger::manual:
        return QStringLiteral("manual");
    case AutoDownloadTrigger::backgroundRefresh:
        return QStringLiteral("backgroundRefresh");
    }
    return QStringLiteral("manual");
}

QString AutoDownloadRunSummary::toJson() const
{
    // The ordered variant writes the keys in the order they are set here.
    nlohmann::ordered_json out;
    out["at"] = at.toUTC().toString(Qt::ISODateWithMs).toStdString();
    out["trigger"] = autoDownloadTriggerName(trigger).toStdString();
    out["subscriptions"] = subscriptions;
    out["queued"] = queued;
    out["deleted"] = deleted;
    out["storageFull"] = storageFull;
    out["waitingForWifi"] = waitingForWifi;
    out["partial"] = partial;
    // The key is left out when there was no error, and fromJson reads a missing key as none.
    if (error)
        out["error"] = error->toStdString();
    return QString::fromStdString(out.dump());
}

// Only a usable "at" is required, as the recency test depends on it. Other fields that are missing
// or of the wrong type fall back to 0, false, manual or no error.
std::optional<AutoDownloadRunSummary> AutoDownloadRunSummary::fromJson(const QString &text)
{
    if (text.isEmpty() || text.size() > 64 * 1024)
        return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so is refused by the next test.
    const nlohmann::json raw = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!raw.is_object() || !raw.contains("at") || !raw["at"].is_string())
        return std::nullopt;
    AutoDownloadRunSummary summary;
    summary.at = QDateTime::fromString(QString::fromStdString(raw["at"].get<std::string>()), Qt::ISODateWithMs);
    if (!summary.at.isValid())
        return std::nullopt;
    const auto integer = [&raw](const char *key) {
        const auto it = raw.find(key);
        return it != raw.end() && it->is_number_integer() ? int(it->get<std::int64_t>()) : 0;
    };
    const auto flag = [&raw](const char *key) {
        const auto it = raw.find(key);
        return it != raw.end() && it->is_boolean() && it->get<bool>();
    };
    summary.trigger = AutoDownloadTrigger::manual;
    if (const auto it = raw.find("trigger"); it != raw.end() && it->is_string()) {
        const QString name = QString::fromStdString(it->get<std::string>());
        for (AutoDownloadTrigger trigger : kTriggers) {
            if (autoDownloadTriggerName(trigger) == name)
                summary.trigger = trigger;
        }
    }
    summary.subscriptions = integer("subscriptions");
    summary.queued = integer("queued");
    summary.deleted = integer("deleted");
    summary.storageFull = flag("storageFull");
    summary.waitingForWifi = flag("waitingForWifi");
    summary.partial = flag("partial");
    if (const auto it = raw.find("error"); it != raw.end() && it->is_string())
        summary.error = QString::fromStdString(it->get<std::string>());
    return summary;
}

// What one check has loaded, updated as series are handled.
struct AutoDownloadService::SharedState {
    // Item ids of finished downloads, whatever their source.
    QSet<QString> completed;
    // The part of the completed ids that was downloaded automatically; only these may be deleted.
    QSet<QString> completedAuto;
    // Ids that must not be queued again, including those queued earlier in this check.
    QSet<QString> inFlight;
    // Estimated bytes left for the remaining series; none means no known limit.
    std::optional<std::int64_t> headroom;
};

// What one series adds to the summary; it stays at its defaults when the series fails.
struct AutoDownloadService::SeriesResult {
    QList<BlockedEpisode> blocked;
    int deleted = 0;
    int queued = 0;
};

AutoDownloadService::AutoDownloadService(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    // These three are used without further tests. The callbacks for recovery, the playing item and
    // full storage are optional and are tested where they are called.
    if (!m_c.downloads || !m_c.repository || !m_c.preferences)
        throw std::invalid_argument("the auto-download service needs the download service, the offline store and "
                                    "the preferences");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // Restoring the last run lets the recency test work across restarts.
    m_lastRun = AutoDownloadRunSummary::fromJson(m_c.preferences->get(D::autoDownloadLastRun));
}

AutoDownloadService::~AutoDownloadService()
{
    m_lifetime.close();
}

// Forgets a waiting event and keeps new events from being noted. A check already running is not
// cut off at once: it finishes the current series and stops before the next.
void AutoDownloadService::dispose()
{
    m_disposed = true;
    m_debounce.reset();
    m_pendingTrigger.reset();
}

AutoDownloadRunSummary AutoDownloadService::emptySummary(AutoDownloadTrigger trigger, QDateTime at) const
{
    AutoDownloadRunSummary summary;
    summary.at = std::move(at);
    summary.trigger = trigger;
    return summary;
}

void AutoDownloadService::onAppResumed()
{
    runUnlessRecent(AutoDownloadTrigger::appResumed);
}

void AutoDownloadService::onServerConnected()
{
    runUnlessRecent(AutoDownloadTrigger::serverConnected);
}

void AutoDownloadService::runUnlessRecent(AutoDownloadTrigger trigger)
{
    // Counted from the start of the last run: if that was 12:00:00, a resume at 12:09:59 is
    // skipped and one at 12:10:00 starts a check. Library events, user data events and new
    // subscriptions do not pass through this test.
    if (m_lastRun && m_lastRun->at.secsTo(m_c.clock->now()) < kRecentSeconds)
        return;
    runDetached(startCheck(trigger, std::nullopt), lcAutoDownload, "an auto-download check");
}

void AutoDownloadService::onLibraryChanged(int addedItems)
{
    if (addedItems > 0)
        eventArrived(AutoDownloadTrigger::libraryChanged);
}

void AutoDownloadService::onUserDataChanged(const QString &userId)
{
    // Changes of other users do not affect what this user has watched.
    if (userId == m_c.userId)
        eventArrived(AutoDownloadTrigger::userDataChanged);
}

void AutoDownloadService::eventArrived(AutoDownloadTrigger trigger)
{
    if (m_disposed)
        return;
    // The latest event wins: a library change followed by a user data change within the wait is
    // reported as userDataChanged.
    m_pendingTrigger = trigger;
    m_debounce = m_c.clock->singleShot(kEventDebounce, [this] {
        // Taking the trigger out leaves nothing pending, so an event that arrives during the check
        // is noted afresh.
        const std::optional<AutoDownloadTrigger> pending = std::exchange(m_pendingTrigger, std::nullopt);
        if (pending && !m_disposed)
            runDetached(startCheck(*pending, std::nullopt), lcAutoDownload, "an auto-download check");
    });
}

// Drops the summary and sets no deadline, which gives runDetached a task without a result.
QCoro::Task<> AutoDownloadService::startCheck(AutoDownloadTrigger trigger, std::optional<QString> onlySeriesId)
{
    co_await runCheck(trigger, std::nullopt, onlySeriesId);
}

QCoro::Task<AutoDownloadRunSummary> AutoDownloadService::runCheck(AutoDownloadTrigger trigger,
                                                                  std::optional<std::chrono::milliseconds> deadline,
                                                                  std::optional<QString> onlySeriesId)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (m_disposed)
        co_return m_lastRun.value_or(emptySummary(trigger, m_c.clock->now()));
    // One check at a time: the same scope joins it, any other waits its turn.
    while (m_running) {
        // Worked out before the wait, because the running check clears these fields when it ends.
        // A single series does not join a full check, which may have read its subscriptions before
        // that series was added.
        const bool sameScope = onlySeriesId ? (!m_runningAll && m_runningSeries == onlySeriesId) : m_runningAll;
        // The signal is also sent when a check starts, so being woken does not mean that the turn
        // has come; the loop tests again.
        co_await awaitSignalOnce(this, &AutoDownloadService::changed);
        if (!alive)
            co_return emptySummary(trigger, QDateTime::currentDateTimeUtc());
        // If another waiter has already started the next check, m_running is true again and this
        // caller goes on waiting.
        if (sameScope && !m_running && m_endedSummary)
            co_return copyOf(*m_endedSummary);
        if (m_disposed)
            co_return m_lastRun.value_or(emptySummary(trigger, m_c.clock->now()));
    }
    // No await lies between leaving the loop and this line, so two waiters cannot both pass.
    m_running = true;
    m_runningAll = !onlySeriesId;
    m_runningSeries = onlySeriesId;
    emit changed();
    AutoDownloadRunSummary summary = co_await run(trigger, deadline, onlySeriesId);
    if (!alive)
        co_return summary;
    m_running = false;
    m_runningAll = false;
    m_runningSeries.reset();
    // The flags and the summary must be in place before the signal, since the waiters read them
    // when it wakes them.
    m_endedSummary = summary;
    emit changed();
    co_return summary;
}

QCoro::Task<AutoDownloadRunSummary> AutoDownloadService::run(AutoDownloadTrigger trigger,
                                                             std::optional<std::chrono::milliseconds> deadline,
                                                             std::optional<QString> onlySeriesId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QDateTime start = m_c.clock->now();
    // The deadline is a span from the start: 30,000 ms from 12:00:00 ends at 12:00:30.
    const std::optional<QDateTime> end = deadline ? std::optional<QDateTime>(start.addMSecs(deadline->count()))
                                                  : std::nullopt;
    AutoDownloadRunSummary summary;
    try {
        summary = co_await check(trigger, end, onlySeriesId, start);
    } catch (const std::exception &error) {
        // The failed check's partial counts are lost with the exception, so the summary starts
        // from zero and carries only the error.
        summary = emptySummary(trigger, start);
        summary.error = QString::fromUtf8(error.what());
    }
    if (!alive)
        co_return summary;
    // A check of one series does not replace an earlier summary, so it neither hides the last full
    // run nor delays the next one.
    if (!onlySeriesId || !m_lastRun) {
        m_lastRun = summary;
        // A run that had nothing to check is remembered in memory but not stored.
        if (!m_disposed && (summary.subscriptions > 0 || summary.error)) {
            const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
            co_await preferences->set(D::autoDownloadLastRun, summary.toJson());
        }
    }
    co_return summary;
}

QCoro::Task<AutoDownloadRunSummary> AutoDownloadService::check(AutoDownloadTrigger trigger, std::optional<QDateTime> end,
                                                               std::optional<QString> onlySeriesId, QDateTime start)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!m_c.preferences->get(D::autoDownloadEnabled))
        co_return emptySummary(trigger, start);
    // The local copies keep both objects alive while this coroutine is suspended, independently of
    // the service.
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<ServerDownloadService> downloads = m_c.downloads;
    QList<AutoDownloadSubscription> subscriptions = co_await repository->getSubscriptions(m_c.serverId, m_c.userId);
    if (!alive)
        co_return emptySummary(trigger, start);
    if (onlySeriesId)
        subscriptions.removeIf([&](const AutoDownloadSubscription &s) { return s.seriesId != *onlySeriesId; });
    AutoDownloadRunSummary summary = emptySummary(trigger, start);
    if (subscriptions.isEmpty())
        co_return summary;
    // Set before the Wi-Fi test, so that a check that has to wait still counts as one with
    // subscriptions and gets stored.
    summary.subscriptions = int(subscriptions.size());
    if (!downloads->wifiPolicyAllows()) {
        summary.waitingForWifi = true;
        co_return summary;
    }
    if (m_c.recoveryDone) {
        // The rows are read only after this wait, so they include what was changed during it.
        co_await m_c.recoveryDone();
        if (!alive)
            co_return summary;
    }
    auto shared = std::make_shared<SharedState>();
    for (const DownloadedItem &row : co_await repository->getItems(false)) {
        if (row.downloadStatus == OfflineRepository::kCompleted) {
            shared->completed.insert(row.itemId);
            if (row.downloadSource == downloadSourceName(DownloadSource::autoDownload))
                shared->completedAuto.insert(row.itemId);
        } else if (row.downloadStatus == 1) {
            shared->inFlight.insert(row.itemId);
        }
    }
    if (!alive)
        co_return summary;
    // An episode known to either the stored rows or the download service counts as in flight,
    // which prevents queueing it twice.
    shared->inFlight.unite(downloads->inFlightItemIds());
    shared->headroom = co_await downloads->storageHeadroomBytes();
    if (!alive)
        co_return summary;
    const std::optional<QString> playing = m_c.playingItemId ? m_c.playingItemId() : std::nullopt;
    const qint64 keepValue = m_c.preferences->get(D::autoDownloadKeepUnwatched);
    // Zero and negative values mean no limit; 3 means three unwatched episodes per series.
    const std::optional<int> keep = keepValue < 1 ? std::nullopt : std::optional<int>(int(keepValue));
    const qint64 hours = m_c.preferences->get(D::autoDownloadDeleteAfterHours);
    // -1 hours gives none, so nothing is deleted; 0 deletes once watched; 48 becomes 172,800
    // seconds.
    const std::optional<std::chrono::seconds> deleteAfter
        = hours < 0 ? std::nullopt : std::optional<std::chrono::seconds>(std::chrono::hours(hours));

    QList<BlockedEpisode> blocked;
    for (const AutoDownloadSubscription &subscription : std::as_const(subscriptions)) {
        if (m_disposed)
            break;
        // Tested only between series, so a series once begun is completed even if that overruns
        // the deadline.
        if (end && m_c.clock->now() >= *end) {
            summary.partial = true;
            break;
        }
        const DownloadQuality quality = downloadQualityFromName(subscription.qualityPreset);
        // No transfer outlives the process on this platform.
        if (trigger == AutoDownloadTrigger::backgroundRefresh)
            continue;
        SeriesResult result;
        std::optional<QString> error;
        // A failure is kept to its own series and the loop goes on. Each subscription records its
        // own error, while the summary keeps the first.
        try {
            result = co_await checkSeries(subscription, shared, deleteAfter, keep, playing, quality);
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
            qCWarning(lcAutoDownload) << "the auto-download check of" << subscription.seriesId << "failed:" << *error;
            if (!summary.error)
                summary.error = error;
        }
        if (!alive)
            co_return summary;
        // Written after a failure too, then with a queued count of 0 and the error; a success
        // passes no error.
        co_await repository->updateSubscriptionCheck(subscription.seriesId, m_c.serverId, m_c.userId,
                                                     m_c.clock->now(), result.queued, error);
        if (!alive)
            co_return summary;
        summary.queued += result.queued;
        summary.deleted += result.deleted;
        blocked.append(result.blocked);
    }
    // A check of one series knows nothing of the others' blocked episodes, so it must not raise or
    // clear the common notice.
    if (!onlySeriesId && !m_disposed)
        reportBlocked(blocked);
    summary.storageFull = !blocked.isEmpty();
    co_return summary;
}

// Loads the episodes, plans, then carries out the plan: deletions are awaited one by one,
// downloads are handed to the queue. Each step is entered in the shared state, from which the next
// series is planned.
QCoro::Task<AutoDownloadService::SeriesResult>
AutoDownloadService::checkSeries(AutoDownloadSubscription subscription, std::shared_ptr<SharedState> shared,
                                 std::optional<std::chrono::seconds> deleteAfter, std::optional<int> keep,
                                 std::optional<QString> playingId, DownloadQuality quality)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<ServerDownloadService> downloads = m_c.downloads;
    const AggregatedItem owner(subscription.seriesId, m_c.serverId, nlohmann::json::object());
    const QList<AggregatedItem> episodes = co_await downloads->fetchEpisodes(owner, subscription.seriesId, std::nullopt);
    SeriesResult result;
    if (!alive)
        co_return result;
    AutoDownloadPlanInput input;
    input.autoIds = shared->completedAuto;
    input.deleteAfter = deleteAfter;
    input.downloadedIds = shared->completed;
    input.episodes = episodes;
    input.inFlightIds = shared->inFlight;
    input.keep = keep;
    input.notBefore = subscription.createdAt;
    input.now = m_c.clock->now();
    input.playingId = playingId;
    input.sizeOf = [quality](const AggregatedItem &item) { return estimateDownloadSizeBytes(item, quality); };
    // The planner lowers its own copy, so the shared value has to be adjusted again below, with
    // the same size estimate.
    input.storageHeadroomBytes = shared->headroom;
    const AutoDownloadPlan plan = planAutoDownload(input);

    for (const AggregatedItem &episode : plan.toDelete) {
        const bool gone = co_await downloads->deleteDownloadedFiles(episode);
        if (!alive)
            co_return result;
        // A file that was not removed stays in the shared sets and frees no space.
        if (!gone)
            continue;
        shared->completed.remove(episode.id());
        shared->completedAuto.remove(episode.id());
        // The plan is already made, so the space gained here benefits the series that follow, not
        // this one.
        if (shared->headroom)
            *shared->headroom += estimateDownloadSizeBytes(episode, quality);
        ++result.deleted;
    }
    if (!plan.toQueue.isEmpty()) {
        // Queued, not awaited to their end: the queue runs them.
        runDetached(downloads->queueDownloads(plan.toQueue, quality, DownloadSource::autoDownload, std::nullopt),
                    lcAutoDownload, "the auto-downloaded episodes");
        for (const AggregatedItem &episode : plan.toQueue) {
            shared->inFlight.insert(episode.id());
            // With 10 GB left and episodes of 2 and 3 GB queued, the next series is planned with 5
            // GB.
            if (shared->headroom)
                *shared->headroom -= estimateDownloadSizeBytes(episode, quality);
        }
    }
    for (const AggregatedItem &episode : plan.blocked)
        result.blocked.append({episode, estimateDownloadSizeBytes(episode, quality)});
    // Counts the episodes handed to the queue, not those that finished.
    result.queued = int(plan.toQueue.size());
    co_return result;
}

void AutoDownloadService::reportBlocked(const QList<BlockedEpisode> &blocked)
{
    const bool on = !blocked.isEmpty();
    // The stored flag makes the notice appear once per shortage. The first check with blocked
    // episodes reports them, later ones stay quiet, a check without any clears the flag, and the
    // next shortage is reported again.
    if (on == m_c.preferences->get(D::autoDownloadStorageNoticeShown))
        return;
    runDetached(m_c.preferences->set(D::autoDownloadStorageNoticeShown, on), lcAutoDownload,
                "remembering the storage notice");
    if (on && m_c.storageFull)
        m_c.storageFull(blocked);
}

// Stores the subscription and returns; the first check of the series runs detached, so the caller
// does not wait for it.
QCoro::Task<> AutoDownloadService::subscribe(AggregatedItem series, DownloadQuality quality)
{
    const FlowTicket alive = m_lifetime.join(this);
    AutoDownloadSubscriptionsCompanion row;
    row.seriesId = series.id();
    row.serverId = m_c.serverId;
    row.userId = m_c.userId;
    row.seriesName = series.name();
    row.qualityPreset = downloadQualityName(quality);
    // The planner gets this time as its lower limit, so episodes dated before it are not queued.
    row.createdAt = m_c.clock->now();
    row.lastCheckedAt = std::nullopt;
    row.lastQueuedCount = std::int64_t(0);
    row.lastError = std::nullopt;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    co_await repository->upsertSubscription(std::move(row));
    if (!alive)
        co_return;
    runDetached(startCheck(AutoDownloadTrigger::subscribed, series.id()), lcAutoDownload,
                "the new subscription's check");
}

// Only the subscription is removed: no check is started here, and downloads already queued or
// finished are not touched.
QCoro::Task<> AutoDownloadService::unsubscribe(QString seriesId)
{
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    co_await repository->deleteSubscription(seriesId, m_c.serverId, m_c.userId);
}

QCoro::Task<std::optional<AutoDownloadSubscription>> AutoDownloadService::getSubscription(QString seriesId)
{
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    co_return co_await repository->getSubscription(seriesId, m_c.serverId, m_c.userId);
}

} // namespace tarvo
