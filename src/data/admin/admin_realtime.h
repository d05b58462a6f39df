#pragma once

#include <server_core/models/server_websocket_message.h>

#include <QList>

namespace tarvo {

// The administration area's shared queries, by what they hold.
enum class AdminQuery {
    tasks,
    task, // family by task id
    libraries,
    users,
    user, // family by user id
    repositories,
    availablePackages,
    installedPlugins,
    devices,
    summary,
};

// Which queries a server event makes stale, in the order they are to be
// invalidated; none for any other message or event type. Pure.
QList<AdminQuery> adminQueriesInvalidatedBy(const ServerWebSocketMessage &message);

} // namespace tarvo
