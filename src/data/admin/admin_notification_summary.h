#pragma once

#include "data/admin/admin_task_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

struct ActivityLogEntry;
struct PackageInfo;
struct PluginInfo;

// What needs an administrator's attention, for the dashboard.
struct AdminNotificationSummary {
    int pluginUpdateCount = 0;
    int restartPendingCount = 0;
    QStringList restartPendingNames;
    int failedTaskCount = 0;
    int alertCount = 0;
    std::optional<QString> latestAlert;

    // How many of the four counts are above 0 (0 to 4).
    int count() const;
    bool operator==(const AdminNotificationSummary &) const = default;
};

// How many newest activity entries the summary looks at.
inline constexpr int kAdminSummaryActivityLimit = 20;

// The summary of the installed plugins, the package catalogue, the tasks and
// the newest activity entries (newest first). Pure.
AdminNotificationSummary buildNotificationSummary(const QList<PluginInfo> &installed,
                                                  const QList<PackageInfo> &packages, const QList<TaskInfo> &tasks,
                                                  const QList<ActivityLogEntry> &activity);

} // namespace tarvo
