#include "data/admin/admin_data_hub.h"

#include "auth/services/socket_handler.h"

#include <server_core/api/admin_devices_api.h>
#include <server_core/api/admin_library_api.h>
#include <server_core/api/admin_plugins_api.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/api/admin_tasks_api.h>
#include <server_core/api/admin_users_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

namespace tarvo {

namespace {

using Client = std::function<std::shared_ptr<MediaServerClient>()>;

std::shared_ptr<MediaServerClient> clientOf(const Client &activeClient)
{
    std::shared_ptr<MediaServerClient> client = activeClient ? activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// One request of the active client's administration interfaces; the client
// stays alive while it runs.
template <class Call>
auto askActive(Client activeClient, Call call) -> decltype(call(std::declval<MediaServerClient &>()))
{
    const std::shared_ptr<MediaServerClient> client = clientOf(activeClient);
    co_return co_await call(*client);
}

QCoro::Task<QList<TaskInfo>> fetchTasks(Client activeClient)
{
    const std::shared_ptr<MediaServerClient> client = clientOf(activeClient);
    const QList<nlohmann::json> objects = co_await client->adminTasksApi().getTasks();
    co_return tasksFromJson(objects);
}

QCoro::Task<TaskInfo> fetchTask(Client activeClient, QString id)
{
    const std::shared_ptr<MediaServerClient> client = clientOf(activeClient);
    const nlohmann::json object = co_await client->adminTasksApi().getTask(id);
    co_return TaskInfo::fromJson(object);
}

} // namespace

AdminDataHub::AdminDataHub(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_task([c = m_c.activeClient](QString id) { return fetchTask(c, std::move(id)); })
    , m_user([c = m_c.activeClient](QString id) {
        return askActive(c, [id](MediaServerClient &s) { return s.adminUsersApi().getUserById(id); });
    })
{
    const Client c = m_c.activeClient;
    using S = MediaServerClient;
    m_tasks = std::make_unique<CachedQuery<QList<TaskInfo>>>([c] { return fetchTasks(c); });
    m_libraries = std::make_unique<CachedQuery<QList<VirtualFolderInfo>>>(
        [c] { return askActive(c, [](S &s) { return s.adminLibraryApi().getVirtualFolders(); }); });
    m_users = std::make_unique<CachedQuery<QList<ServerUser>>>(
        [c] { return askActive(c, [](S &s) { return s.adminUsersApi().getUsers(); }); });
    m_repositories = std::make_unique<CachedQuery<QList<RepositoryInfo>>>(
        [c] { return askActive(c, [](S &s) { return s.adminPluginsApi().getRepositories(); }); });
    m_packages = std::make_unique<CachedQuery<QList<PackageInfo>>>(
        [c] { return askActive(c, [](S &s) { return s.adminPluginsApi().getAvailablePackages(); }); });
    m_installed = std::make_unique<CachedQuery<QList<PluginInfo>>>(
        [c] { return askActive(c, [](S &s) { return s.adminPluginsApi().getInstalledPlugins(); }); });
    m_devices = std::make_unique<CachedQuery<QList<DeviceInfoDto>>>(
        [c] { return askActive(c, [](S &s) { return s.adminDevicesApi().getDevices(); }); });
    m_summary = std::make_unique<CachedQuery<AdminNotificationSummary>>([this] { return computeSummary(); });

    // The summary is made of three of them: it goes stale with either plugin
    // list, and with the task list only once a task's state or last run
    // changed (the task list is read again every two seconds while the
    // dashboard shows; the summary's activity read need not follow).
    CachedQuery<AdminNotificationSummary> *summary = m_summary.get();
    for (CachedQueryBase *source : {static_cast<CachedQueryBase *>(m_installed.get()),
                                    static_cast<CachedQueryBase *>(m_packages.get())})
        connect(source, &CachedQueryBase::invalidated, summary, [summary] { summary->invalidate(); });
    connect(m_tasks.get(), &CachedQueryBase::changed, summary, [this, summary] {
        if (!m_tasks->value())
            return;
        QList<TaskOutcome> outcomes;
        for (const TaskInfo &task : *m_tasks->value())
            outcomes.append(TaskOutcome{task.taskId, task.runState, task.lastRun});
        const bool seenBefore = m_taskOutcomes.has_value();
        if (seenBefore && *m_taskOutcomes == outcomes)
            return;
        m_taskOutcomes = outcomes;
        if (seenBefore)
            summary->invalidate();
    });

    if (m_c.socket)
        connect(m_c.socket, &SocketHandler::events, this, &AdminDataHub::apply);
}

AdminDataHub::~AdminDataHub() { m_lifetime.close(); }

void AdminDataHub::invalidate(AdminQuery query)
{
    switch (query) {
    case AdminQuery::tasks: m_tasks->invalidate(); return;
    case AdminQuery::task: m_task.invalidateAll(); return;
    case AdminQuery::libraries: m_libraries->invalidate(); return;
    case AdminQuery::users: m_users->invalidate(); return;
    case AdminQuery::user: m_user.invalidateAll(); return;
    case AdminQuery::repositories: m_repositories->invalidate(); return;
    case AdminQuery::availablePackages: m_packages->invalidate(); return;
    case AdminQuery::installedPlugins: m_installed->invalidate(); return;
    case AdminQuery::devices: m_devices->invalidate(); return;
    case AdminQuery::summary: m_summary->invalidate(); return;
    }
}

void AdminDataHub::open() { ++m_openCount; }

void AdminDataHub::close()
{
    if (m_openCount > 0)
        --m_openCount;
}

void AdminDataHub::apply(const ServerWebSocketMessage &message)
{
    if (!isOpen())
        return;
    for (const AdminQuery query : adminQueriesInvalidatedBy(message))
        invalidate(query);
}

void AdminDataHub::drop()
{
    // The summary first: its fetch awaits the others.
    m_summary->reset();
    m_taskOutcomes.reset();
    m_tasks->reset();
    m_task.resetAll();
    m_libraries->reset();
    m_users->reset();
    m_user.resetAll();
    m_repositories->reset();
    m_packages->reset();
    m_installed->reset();
    m_devices->reset();
}

QCoro::Task<AdminNotificationSummary> AdminDataHub::computeSummary()
{
    const FlowTicket alive = m_lifetime.join(this);
    const Client activeClient = m_c.activeClient;
    CachedQuery<QList<PluginInfo>> *installedQuery = m_installed.get();
    CachedQuery<QList<PackageInfo>> *packagesQuery = m_packages.get();
    CachedQuery<QList<TaskInfo>> *tasksQuery = m_tasks.get();
    try {
        const std::shared_ptr<MediaServerClient> client = clientOf(activeClient);
        const QList<PluginInfo> installed = co_await installedQuery->settled();
        if (!alive)
            co_return AdminNotificationSummary{};
        const QList<PackageInfo> packages = co_await packagesQuery->settled();
        if (!alive)
            co_return AdminNotificationSummary{};
        const QList<TaskInfo> tasks = co_await tasksQuery->settled();
        if (!alive)
            co_return AdminNotificationSummary{};
        const ActivityLogResult log = co_await client->adminSystemApi().getActivityLog(kAdminSummaryActivityLimit);
        co_return buildNotificationSummary(installed, packages, tasks, log.items);
    } catch (...) {
        // No attention card rather than an error.
        qCDebug(lcAdminData) << "attention summary left empty:" << failureReason();
        co_return AdminNotificationSummary{};
    }
}

} // namespace tarvo
