/*
 * Maps a web socket message to the admin queries it makes stale. The typed messages are told apart
 * by their variant alternative, and the general event message goes on to a file-local lookup by
 * its type string. Nothing is kept between calls, so the answer depends on the message alone.
 */
#include "data/admin/admin_realtime.h"

namespace tarvo {

namespace {

QList<AdminQuery> forServerEvent(const QString &type)
{
    using Q = AdminQuery;
    if (type == QLatin1String("SessionsStart") || type == QLatin1String("SessionsStop") ||
        type == QLatin1String("ActivityLogEntry"))
        return {Q::summary};
    if (type == QLatin1String("ScheduledTasksInfoStart") || type == QLatin1String("ScheduledTasksInfoStop"))
        return {Q::tasks, Q::summary};
    if (type == QLatin1String("PackageInstallationCompleted") || type == QLatin1String("PackageInstallationFailed") ||
        type == QLatin1String("PluginInstalled") || type == QLatin1String("PluginUninstalled"))
        return {Q::installedPlugins, Q::availablePackages, Q::repositories, Q::summary};
    if (type == QLatin1String("UserCreated") || type == QLatin1String("UserDeleted") ||
        type == QLatin1String("UserUpdated"))
        return {Q::users};
    // The comparisons above are exact and case-sensitive, so a type spelled in any other way ends
    // here and invalidates nothing.
    return {};
}

} // namespace

QList<AdminQuery> adminQueriesInvalidatedBy(const ServerWebSocketMessage &message)
{
    if (std::holds_alternative<LibraryChangedMessage>(message))
        return {AdminQuery::libraries};
    if (std::holds_alternative<SessionEndedMessage>(message))
        return {AdminQuery::summary};
    if (std::holds_alternative<ScheduledTaskEndedMessage>(message))
        return {AdminQuery::tasks, AdminQuery::summary};
    if (const auto *event = std::get_if<ServerEventMessage>(&message))
        return forServerEvent(event->type);
    return {};
}

} // namespace tarvo
