#pragma once

// The dashboard's one load: the system information, storage, the ten newest
// activity entries and the sessions, asked together. Only the system
// information can fail it; the others degrade to nothing.

#include "data/remote/remote_sessions.h"

#include <server_core/models/admin.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// What the server information card shows of "/System/Info".
struct DashboardServerInfo {
    QString serverName;
    QString version;
    QString operatingSystem; // empty: unknown
    bool hasPendingRestart = false;
    bool canSelfRestart = false;
    bool operator==(const DashboardServerInfo &) const = default;
};

struct DashboardSnapshot {
    DashboardServerInfo server;
    std::optional<StorageInfo> storage;
    ActivityLogResult activity;
    QList<RemoteSession> sessions;
};

inline constexpr qint64 kDashboardActivityLimit = 10;

// The server card's reading of the system information, the OS guessed from
// the storage paths when the server names none.
DashboardServerInfo dashboardServerInfoOf(const nlohmann::json &systemInfo, const std::optional<StorageInfo> &storage);

QCoro::Task<DashboardSnapshot> loadDashboard(std::shared_ptr<MediaServerClient> client);

} // namespace tarvo
