#pragma once

#include "data/admin/admin_notification_summary.h"
#include "data/admin/admin_realtime.h"
#include "data/admin/admin_task_records.h"
#include "data/admin/cached_query.h"

#include <server_core/models/admin.h>
#include <server_core/models/server_user.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class SocketHandler;

// The administration area's shared server data for one server and user: the
// cached queries, the attention summary derived from three of them, and the
// server events that make them stale. Events are applied only while a shell
// holds the hub open; drop() forgets everything (another server or user).
class AdminDataHub : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        // The active server's client at the moment a fetch runs; null: none.
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        // Its events while the hub is open; none: no realtime refresh.
        SocketHandler *socket = nullptr;
    };

    explicit AdminDataHub(Collaborators collaborators, QObject *parent = nullptr);
    ~AdminDataHub() override;

    CachedQuery<QList<TaskInfo>> &tasks() { return *m_tasks; }
    CachedQueryFamily<TaskInfo> &task() { return m_task; }
    CachedQuery<QList<VirtualFolderInfo>> &libraries() { return *m_libraries; }
    CachedQuery<QList<ServerUser>> &users() { return *m_users; }
    CachedQueryFamily<ServerUser> &user() { return m_user; }
    CachedQuery<QList<RepositoryInfo>> &repositories() { return *m_repositories; }
    CachedQuery<QList<PackageInfo>> &availablePackages() { return *m_packages; }
    CachedQuery<QList<PluginInfo>> &installedPlugins() { return *m_installed; }
    CachedQuery<QList<DeviceInfoDto>> &devices() { return *m_devices; }
    CachedQuery<AdminNotificationSummary> &summary() { return *m_summary; }

    // Every member of a family for the family ids.
    void invalidate(AdminQuery query);

    // A shell that shows the area opens the hub and closes it when it goes.
    void open();
    void close();
    bool isOpen() const { return m_openCount > 0; }

    // One server event: its queries go stale while the hub is open.
    void apply(const ServerWebSocketMessage &message);

    // Forgets every value, failure and fetch under way.
    void drop();

private:
    // What of a task the attention summary depends on.
    struct TaskOutcome {
        QString taskId;
        QString runState;
        std::optional<TaskResult> lastRun;
        bool operator==(const TaskOutcome &) const = default;
    };

    QCoro::Task<AdminNotificationSummary> computeSummary();

    Collaborators m_c;
    std::unique_ptr<CachedQuery<QList<TaskInfo>>> m_tasks;
    CachedQueryFamily<TaskInfo> m_task;
    std::unique_ptr<CachedQuery<QList<VirtualFolderInfo>>> m_libraries;
    std::unique_ptr<CachedQuery<QList<ServerUser>>> m_users;
    CachedQueryFamily<ServerUser> m_user;
    std::unique_ptr<CachedQuery<QList<RepositoryInfo>>> m_repositories;
    std::unique_ptr<CachedQuery<QList<PackageInfo>>> m_packages;
    std::unique_ptr<CachedQuery<QList<PluginInfo>>> m_installed;
    std::unique_ptr<CachedQuery<QList<DeviceInfoDto>>> m_devices;
    std::unique_ptr<CachedQuery<AdminNotificationSummary>> m_summary;
    std::optional<QList<TaskOutcome>> m_taskOutcomes;
    int m_openCount = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
