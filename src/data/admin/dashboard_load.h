#pragma once

// The dashboard's one load: the system information, storage, the ten newest
// activity entries and the sessions, asked together. Only the system
// information can fail it; the others degrade to nothing.

#include "data/remote/remote_sessions.h"

#include <server_core/models/admin.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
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

// The server actions; each raises what the server raises.
QCoro::Task<void> restartServer(std::shared_ptr<MediaServerClient> client);
QCoro::Task<void> shutdownServer(std::shared_ptr<MediaServerClient> client);
QCoro::Task<void> scanAllLibraries(std::shared_ptr<MediaServerClient> client);
// Stops a running scheduled task.
QCoro::Task<void> stopRunningTask(std::shared_ptr<MediaServerClient> client, QString taskId);

class Clock;
class SocketHandler;
class MediaAnalyticsScanner;

// What the dashboard's screens are made with; the composition root fills it.
struct AdminDashboardSource {
    // The active server's client at the moment a request goes out; null: none.
    std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    std::shared_ptr<Clock> clock;
    // Session events; none: the timers alone.
    SocketHandler *socket = nullptr;
    // The signed-in user's content analytics, made again for every session.
    std::function<std::shared_ptr<MediaAnalyticsScanner>()> analytics;
};

} // namespace tarvo
