/*
 * Gathers what the dashboard shows in one pass and forwards its server actions to the admin API.
 * loadDashboard() starts four coroutines and folds their results into one snapshot; the tolerant
 * helpers turn an exception into an empty value, while the system information helper hands its
 * exception back through a pointer so that the load can raise it at the end. The action functions
 * check for a client first, then await a single call and let its exception through.
 */
#include "data/admin/dashboard_load.h"

#include "data/admin/cached_query.h"
#include "data/admin/dashboard_figures.h"

#include <server_core/api/admin_library_api.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/api/admin_tasks_api.h>
#include <server_core/api/system_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// The co_await has to stand inside the try: returning the inner task unawaited would let its
// exception get past the catch. The client is taken by value, so the coroutine frame keeps it
// alive while the request is out.
QCoro::Task<std::optional<StorageInfo>> tolerantStorage(std::shared_ptr<MediaServerClient> client)
{
    try {
        co_return co_await client->adminSystemApi().getStorageInfo();
    } catch (...) {
        qCDebug(lcAdminData) << "the dashboard's storage could not be read:" << failureReason();
        co_return std::nullopt;
    }
}

// The snapshot carries no mark of a failed read: it gets a default-made result, and only the debug
// line tells of the failure.
QCoro::Task<ActivityLogResult> tolerantActivity(std::shared_ptr<MediaServerClient> client)
{
    try {
        co_return co_await client->adminSystemApi().getActivityLog(kDashboardActivityLimit);
    } catch (...) {
        qCDebug(lcAdminData) << "the dashboard's activity could not be read:" << failureReason();
        co_return ActivityLogResult{};
    }
}

QCoro::Task<QList<RemoteSession>> tolerantSessions(std::shared_ptr<MediaServerClient> client)
{
    try {
        co_return co_await fetchRemoteSessions(client, std::nullopt);
    } catch (...) {
        qCDebug(lcAdminData) << "the dashboard's sessions could not be read:" << failureReason();
        co_return QList<RemoteSession>{};
    }
}

// The pointer must stay valid until this coroutine ends. loadDashboard() points it at a local of
// its own frame and awaits the task before reading it.
QCoro::Task<std::optional<nlohmann::json>> systemInfoOrFailure(std::shared_ptr<MediaServerClient> client,
                                                               std::exception_ptr *failure)
{
    try {
        co_return co_await client->systemApi().getSystemInfo();
    } catch (...) {
        *failure = std::current_exception();
        co_return std::nullopt;
    }
}

} // namespace

// The guess of the operating system uses the storage, so loadDashboard() calls this once the
// storage has been awaited; it is nullopt when that read failed.
DashboardServerInfo dashboardServerInfoOf(const nlohmann::json &systemInfo, const std::optional<StorageInfo> &storage)
{
    const nlohmann::json info = dashboard::withGuessedOs(systemInfo, storage);
    DashboardServerInfo out;
    out.serverName = dashboard::systemText(info, "ServerName");
    out.version = dashboard::systemText(info, "Version");
    out.operatingSystem = dashboard::operatingSystemOf(info, QString());
    out.hasPendingRestart = dashboard::systemFlag(info, "HasPendingRestart");
    out.canSelfRestart = dashboard::systemFlag(info, "CanSelfRestart");
    return out;
}

QCoro::Task<DashboardSnapshot> loadDashboard(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        throw StateError("No active server clients");
    // Tasks start at once: the four requests are out together before the first await.
    std::exception_ptr systemFailure;
    auto system = systemInfoOrFailure(client, &systemFailure);
    auto storage = tolerantStorage(client);
    auto activity = tolerantActivity(client);
    auto sessions = tolerantSessions(client);
    DashboardSnapshot snapshot;
    const std::optional<nlohmann::json> info = co_await std::move(system);
    snapshot.storage = co_await std::move(storage);
    snapshot.activity = co_await std::move(activity);
    snapshot.sessions = co_await std::move(sessions);
    // Raised after all four awaits, so none of the requests is still out when the caller gets the
    // exception. Past this check info holds a value, since systemInfoOrFailure() returns nullopt
    // only together with a failure.
    if (systemFailure)
        std::rethrow_exception(systemFailure);
    snapshot.server = dashboardServerInfoOf(*info, snapshot.storage);
    co_return snapshot;
}

QCoro::Task<void> restartServer(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        throw StateError("No active server clients");
    co_await client->adminSystemApi().restartServer();
}

QCoro::Task<void> shutdownServer(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        throw StateError("No active server clients");
    co_await client->adminSystemApi().shutdownServer();
}

QCoro::Task<void> scanAllLibraries(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        throw StateError("No active server clients");
    co_await client->adminLibraryApi().refreshLibrary();
}

QCoro::Task<void> stopRunningTask(std::shared_ptr<MediaServerClient> client, QString taskId)
{
    if (!client)
        throw StateError("No active server clients");
    co_await client->adminTasksApi().stopTask(std::move(taskId));
}

} // namespace tarvo
