#include "ui/screens/admin/dashboard/admin_dashboard_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/dashboard_activity.h"
#include "data/admin/dashboard_figures.h"
#include "data/admin/dashboard_sessions.h"
#include "data/admin/dashboard_tasks.h"
#include "data/admin/media_analytics.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_services.h"
#include "ui/screens/admin/dashboard/admin_session_sheet_model.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QVariantMap>

#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcDashboard, "tarvotv.ui.admin.dashboard")

enum Action { restart, shutdown, scan };

QVariantMap pathRow(const QString &label, const QString &path, const std::optional<FolderStorageInfo> &folder)
{
    const std::optional<double> fill = dashboard::folderFill(folder);
    QVariantMap row{{QStringLiteral("label"), label},
                    {QStringLiteral("path"), path},
                    {QStringLiteral("known"), fill.has_value()},
                    {QStringLiteral("fraction"), fill.value_or(0)},
                    {QStringLiteral("level"), int(dashboard::fillLevelOf(fill))}};
    if (fill) {
        row.insert(QStringLiteral("percentText"),
                   currentAppLocalizations().adminPercentUsed(int(std::lround(*fill * 100))));
        row.insert(QStringLiteral("bytesText"), dashboard::formatBytes(folder->usedSpace) + QStringLiteral(" / ")
                                                    + dashboard::formatBytes(folder->usedSpace + folder->freeSpace));
    }
    return row;
}

} // namespace

AdminDashboardModel::AdminDashboardModel(QObject *parent) : AdminScreenModel(parent) {}

AdminDashboardModel::~AdminDashboardModel()
{
    m_lifetime.close();
    m_loads.close();
    m_mediaLoads.close();
    if (m_hub)
        m_hub->summary().unwatch();
}

void AdminDashboardModel::attached() { m_hub = dataHub(); }

void AdminDashboardModel::completed()
{
    if (m_started || !m_services.dashboard)
        return;
    m_started = true;
    m_sessions = std::make_unique<SessionsPoller>(
        SessionsPoller::Collaborators{m_services.dashboard->activeClient, m_services.dashboard->clock.get(), m_services.dashboard->socket});
    connect(m_sessions.get(), &SessionsPoller::changed, this, &AdminDashboardModel::sessionsChanged);
    m_sessions->start();
    if (m_hub && m_services.dashboard->clock) {
        m_tasks = std::make_unique<RunningTasksPoller>(*m_hub, *m_services.dashboard->clock);
        connect(&m_hub->tasks(), &CachedQueryBase::changed, this, &AdminDashboardModel::tasksChanged);
        connect(&m_hub->summary(), &CachedQueryBase::changed, this, &AdminDashboardModel::tasksChanged);
        m_hub->summary().watch();
        m_tasks->start();
    }
    reload();
    reloadMedia();
}

void AdminDashboardModel::reload() { runDetached(load(), lcDashboard, "dashboard load"); }

void AdminDashboardModel::reloadSessions()
{
    if (m_sessions)
        m_sessions->load();
}

void AdminDashboardModel::reloadMedia() { runDetached(loadMedia(), lcDashboard, "media overview"); }

QCoro::Task<void> AdminDashboardModel::load()
{
    if (!m_services.dashboard)
        co_return;
    const FlowTicket ticket = m_loads.start(this);
    m_loading = true;
    m_errorText.clear();
    emit changed();
    try {
        DashboardSnapshot snapshot = co_await loadDashboard(m_services.dashboard->activeClient());
        if (!ticket)
            co_return;
        m_snapshot = std::move(snapshot);
    } catch (...) {
        if (!ticket)
            co_return;
        m_errorText = describeError(std::current_exception(), currentAppLocalizations());
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<void> AdminDashboardModel::loadMedia()
{
    if (!m_services.dashboard)
        co_return;
    const FlowTicket ticket = m_mediaLoads.start(this);
    m_mediaState = MediaState::Loading;
    emit mediaChanged();
    try {
        MediaCountSummary summary = co_await MediaAnalyticsScanner::loadSummary(m_services.dashboard->activeClient());
        if (!ticket)
            co_return;
        m_media = std::make_unique<MediaCountSummary>(std::move(summary));
        m_mediaState = MediaState::Ready;
    } catch (...) {
        qCWarning(lcDashboard) << "the media counts could not be read:" << failureReason();
        if (!ticket)
            co_return;
        m_mediaState = MediaState::Failed;
    }
    emit mediaChanged();
}

QString AdminDashboardModel::operatingSystem() const
{
    const QString os = m_snapshot.server.operatingSystem;
    return os.isEmpty() ? currentAppLocalizations().unknown() : os;
}

int AdminDashboardModel::sessionCount() const { return m_sessions ? int(m_sessions->sessions().size()) : 0; }
int AdminDashboardModel::errorCount() const { return activity::alertCountsOf(m_snapshot.activity.items).errors; }
int AdminDashboardModel::warningCount() const { return activity::alertCountsOf(m_snapshot.activity.items).warnings; }
QString AdminDashboardModel::diskText() const
{
    return dashboard::diskFigureText(dashboard::worstStorageFill(m_snapshot.storage));
}
int AdminDashboardModel::diskLevel() const
{
    return int(dashboard::fillLevelOf(dashboard::worstStorageFill(m_snapshot.storage)));
}

QVariantList AdminDashboardModel::paths() const
{
    QVariantList rows;
    if (!m_snapshot.storage)
        return rows;
    const StorageInfo &s = *m_snapshot.storage;
    const AppLocalizations tr = currentAppLocalizations();
    const QList<std::tuple<QString, QString, const std::optional<FolderStorageInfo> *>> table{
        {tr.adminServerPathData(), s.programDataPath, &s.programDataFolder},
        {tr.adminServerPathImageCache(), s.imageCacheFolder ? s.imageCacheFolder->path : QString(), &s.imageCacheFolder},
        {tr.adminServerPathCache(), s.cachePath, &s.cacheFolder},
        {tr.adminServerPathLogs(), s.logPath, &s.logFolder},
        {tr.adminServerPathMetadata(), s.internalMetadataPath, &s.internalMetadataFolder},
        {tr.adminServerPathTranscode(), s.transcodingTempPath, &s.transcodingTempFolder},
        {tr.adminServerPathWeb(), s.webFolder ? s.webFolder->path : QString(), &s.webFolder}};
    for (const auto &[label, path, folder] : table)
        if (!path.trimmed().isEmpty())
            rows.append(pathRow(label, path, *folder));
    return rows;
}

QVariantList AdminDashboardModel::activity() const
{
    QVariantList rows;
    const AppLocalizations tr = currentAppLocalizations();
    const QDateTime now = m_services.dashboard && m_services.dashboard->clock ? m_services.dashboard->clock->now() : QDateTime::currentDateTime();
    const QList<ActivityLogEntry> &entries = m_snapshot.activity.items;
    for (const activity::ListItem &item : activity::buildListItems(entries, now, tr)) {
        if (item.isHeader()) {
            rows.append(QVariantMap{{QStringLiteral("header"), item.header.toUpper()}});
            continue;
        }
        const ActivityLogEntry &entry = entries.at(item.entry);
        rows.append(QVariantMap{{QStringLiteral("header"), QString()},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("overview"), entry.shortOverview.value_or(QString()).trimmed()},
                                {QStringLiteral("time"), activity::timeAgo(entry.date, now, tr)},
                                {QStringLiteral("severity"), int(activity::indicatorSeverity(entry.severity))}});
    }
    return rows;
}

static_assert(int(AdminDashboardModel::PlayBadge::Direct) == int(dashboard::PlayBadge::direct)
              && int(AdminDashboardModel::PlayBadge::Transcoding) == int(dashboard::PlayBadge::transcoding));

QVariantList AdminDashboardModel::sessions() const
{
    QVariantList rows;
    if (!m_sessions)
        return rows;
    const AppLocalizations tr = currentAppLocalizations();
    for (const RemoteSession &s : m_sessions->sessions()) {
        const std::optional<double> progress = dashboard::sessionProgress(s);
        const QString subtitle = s.playing ? (s.playing->name.isEmpty() ? tr.unknown() : s.playing->name)
                                           : s.client + QStringLiteral(" \u00b7 ") + s.deviceName;
        rows.append(QVariantMap{{QStringLiteral("userName"), s.userName.isEmpty() ? tr.unknown() : s.userName},
                                {QStringLiteral("initial"), dashboard::avatarInitial(s.userName)},
                                {QStringLiteral("subtitle"), subtitle},
                                {QStringLiteral("badge"), dashboard::playBadgeText(s, tr)},
                                {QStringLiteral("badgeKind"), int(dashboard::playBadgeOf(s))},
                                {QStringLiteral("platform"), int(dashboard::clientPlatformOf(s.client))},
                                {QStringLiteral("progress"), progress.value_or(-1)}});
    }
    return rows;
}

bool AdminDashboardModel::sessionsLoading() const { return !m_sessions || m_sessions->isLoading(); }
bool AdminDashboardModel::sessionsFailed() const { return m_sessions && m_sessions->failed(); }

QVariantList AdminDashboardModel::runningTasks() const
{
    QVariantList rows;
    if (!m_hub || !m_hub->tasks().value())
        return rows;
    const AppLocalizations tr = currentAppLocalizations();
    for (const TaskInfo &task : runningTasksOf(*m_hub->tasks().value())) {
        const bool cancelling = task.runState == QLatin1String("Cancelling");
        rows.append(QVariantMap{{QStringLiteral("taskId"), task.taskId},
                                {QStringLiteral("title"), task.title},
                                {QStringLiteral("status"), runningTaskStatus(task, tr)},
                                {QStringLiteral("progress"), task.progress && !cancelling ? *task.progress / 100 : -1.0},
                                {QStringLiteral("cancelling"), cancelling}});
    }
    return rows;
}

QStringList AdminDashboardModel::attentionLines() const
{
    QStringList lines;
    if (!m_hub || !m_hub->summary().value() || m_hub->summary().value()->count() == 0)
        return lines;
    const AdminNotificationSummary &s = *m_hub->summary().value();
    const AppLocalizations tr = currentAppLocalizations();
    if (s.pluginUpdateCount > 0)
        lines << tr.adminPluginUpdatesAvailable(s.pluginUpdateCount);
    if (s.restartPendingCount > 0)
        lines << tr.adminPluginsRequiringRestart(s.restartPendingCount);
    if (!s.restartPendingNames.isEmpty())
        lines << s.restartPendingNames.mid(0, 3).join(QStringLiteral(", "));
    if (s.failedTaskCount > 0)
        lines << tr.adminFailedScheduledTasks(s.failedTaskCount);
    if (s.alertCount > 0)
        lines << tr.adminRecentAlertEntries(s.alertCount);
    if (s.latestAlert && !s.latestAlert->isEmpty())
        lines << QStringLiteral("Latest alert: ") + *s.latestAlert;
    return lines;
}

QVariantList AdminDashboardModel::mediaTiles() const
{
    QVariantList tiles;
    if (!m_media)
        return tiles;
    static const QStringList shown{"movies", "series", "episodes", "albums", "songs", "books", "collections"};
    const AppLocalizations tr = currentAppLocalizations();
    for (const MediaMetric &metric : mediaMetrics())
        if (shown.contains(metric.key))
            tiles.append(QVariantMap{{QStringLiteral("key"), metric.key},
                                     {QStringLiteral("label"), mediaMetricLabel(metric.key, tr)},
                                     {QStringLiteral("count"), dashboard::formatAdminCount(m_media->countFor(metric.key))},
                                     {QStringLiteral("icon"), mediaMetricIcon(metric.key)}});
    return tiles;
}

void AdminDashboardModel::restartServer() { runDetached(runAction(restart), lcDashboard, "server restart"); }
void AdminDashboardModel::shutdownServer() { runDetached(runAction(shutdown), lcDashboard, "server shutdown"); }
void AdminDashboardModel::scanLibraries() { runDetached(runAction(scan), lcDashboard, "library scan"); }

QCoro::Task<void> AdminDashboardModel::runAction(int action)
{
    if (!m_services.dashboard || m_busy)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    m_busy = true;
    emit changed();
    const std::shared_ptr<MediaServerClient> client = m_services.dashboard->activeClient();
    std::exception_ptr failure;
    try {
        if (action == restart)
            co_await tarvo::restartServer(client);
        else if (action == shutdown)
            co_await tarvo::shutdownServer(client);
        else
            co_await scanAllLibraries(client);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    m_busy = false;
    emit changed();
    const AppLocalizations tr = currentAppLocalizations();
    if (failure) {
        emit notice(tr.errorGeneric(describeError(failure, tr)));
        co_return;
    }
    if (action == restart)
        emit restartStarted();
    if (action == scan) {
        emit notice(tr.adminLibraryScanStarted());
        reload();
    }
}

void AdminDashboardModel::stopTask(const QString &taskId)
{
    runDetached(runStop(taskId), lcDashboard, "task stop");
}

QCoro::Task<void> AdminDashboardModel::runStop(QString taskId)
{
    if (!m_services.dashboard || taskId.isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    std::exception_ptr failure;
    try {
        co_await stopRunningTask(m_services.dashboard->activeClient(), taskId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (failure) {
        const AppLocalizations tr = currentAppLocalizations();
        emit notice(tr.adminTaskStopFailed(describeError(failure, tr)));
    }
    if (m_hub)
        m_hub->tasks().invalidate();
}

AdminSessionSheetModel *AdminDashboardModel::openSession(int index)
{
    closeSession();
    if (!m_sessions || index < 0 || index >= m_sessions->sessions().size())
        return nullptr;
    auto remote = std::make_unique<SessionRemote>(SessionRemote::Collaborators{m_services.dashboard->activeClient, m_services.dashboard->clock.get()},
                                                  m_sessions->sessions().at(index));
    m_sheet = new AdminSessionSheetModel(std::move(remote), this);
    QQmlEngine::setObjectOwnership(m_sheet, QQmlEngine::CppOwnership);
    return m_sheet;
}

void AdminDashboardModel::closeSession()
{
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = nullptr;
}

} // namespace tarvo
