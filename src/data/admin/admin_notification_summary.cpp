/*
 * Boils the plugin, package, task and activity lists down to the counts behind the dashboard's
 * notices. Installed plugins are matched to packages by guid, and a plugin, task or entry adds at
 * most one to any single count. Nothing is kept between calls.
 */
#include "data/admin/admin_notification_summary.h"

#include "data/admin/admin_plugin_version.h"

#include <server_core/models/admin.h>

#include <QHash>

namespace tarvo {

int AdminNotificationSummary::count() const
{
    // Each comparison gives 0 or 1, so this counts kinds of notice, not notices: 3 updates, 0
    // restarts, 2 failed tasks and 5 alerts give 3.
    return int(pluginUpdateCount > 0) + int(restartPendingCount > 0) + int(failedTaskCount > 0) + int(alertCount > 0);
}

AdminNotificationSummary buildNotificationSummary(const QList<PluginInfo> &installed,
                                                  const QList<PackageInfo> &packages, const QList<TaskInfo> &tasks,
                                                  const QList<ActivityLogEntry> &activity)
{
    // Points into the caller's list instead of copying packages, so it must not outlive this call.
    QHash<QString, const PackageInfo *> byGuid;
    for (const PackageInfo &package : packages)
        if (!package.guid.isEmpty())
            byGuid.insert(package.guid, &package);

    AdminNotificationSummary summary;
    for (const PluginInfo &plugin : installed) {
        const PackageInfo *package = byGuid.value(plugin.id);
        if (package && !plugin.version.isEmpty()) {
            for (const VersionInfo &offered : package->versions) {
                if (!offered.version.isEmpty() && compareVersionStrings(offered.version, plugin.version) > 0) {
                    ++summary.pluginUpdateCount;
                    // One newer release is enough; without the break a plugin with several would
                    // count more than once.
                    break;
                }
            }
        }
        if (plugin.status == PluginStatus::restart || plugin.status == PluginStatus::deleted)
            summary.restartPendingNames.append(plugin.name);
    }
    summary.restartPendingCount = int(summary.restartPendingNames.size());

    for (const TaskInfo &task : tasks)
        if (task.lastRun && task.lastRun->outcome == QLatin1String("Failed"))
            ++summary.failedTaskCount;

    // Only the newest entries count, whatever the caller handed in.
    for (qsizetype i = 0; i < activity.size() && i < kAdminSummaryActivityLimit; ++i) {
        const QString &severity = activity.at(i).severity;
        if (severity == QLatin1String("Error") || severity == QLatin1String("Warning") ||
            severity == QLatin1String("Warn")) {
            // Entries come newest first, so the first hit is the latest alert and later ones must
            // not replace it.
            if (!summary.latestAlert)
                summary.latestAlert = activity.at(i).name;
            ++summary.alertCount;
        }
    }
    return summary;
}

} // namespace tarvo
