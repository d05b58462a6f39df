#pragma once

// What the devices page shows of the server's devices: the name shown, the
// last-seen text (fixed English) and its tone, the icon of the application,
// the user filter, the search, and which devices "remove all" takes.

#include <server_core/models/admin.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

enum class DeviceLastSeenTone { muted, available, pending };
enum class DeviceIconKind { generic, android, iphone, television, web, computer };

// The custom name, else the name, else the id (an empty text counts).
QString deviceDisplayName(const DeviceInfoDto &device);
// "Never", "Just now", "5m ago", "3h ago", "6d ago", else the local date.
QString deviceLastSeenText(const std::optional<QDateTime> &lastActivity, const QDateTime &now);
DeviceLastSeenTone deviceLastSeenTone(const std::optional<QDateTime> &lastActivity, const QDateTime &now);
DeviceIconKind deviceIcon(const std::optional<QString> &appName);

// The distinct, non-empty last user names in character code order.
QStringList deviceUserNames(const QList<DeviceInfoDto> &devices);
// The devices of the user (when one is chosen) whose display, application
// or last user name holds the trimmed query, in the server's order.
QList<DeviceInfoDto> visibleDevices(const QList<DeviceInfoDto> &devices, const QString &query,
                                    const std::optional<QString> &user);
// Every device but the current one, whatever the filters, in order.
QStringList devicesToRemoveAll(const QList<DeviceInfoDto> &devices, const QString &currentDeviceId);

struct AdminDeviceRow {
    QString id;
    QString name;
    QString application; // name and version, those present, one space apart
    QString lastUser;
    QString lastSeen;
    int tone = 0; // DeviceLastSeenTone
    int icon = 0; // DeviceIconKind
    bool isCurrent = false;

    bool operator==(const AdminDeviceRow &) const = default;
};

AdminDeviceRow adminDeviceRow(const DeviceInfoDto &device, const QString &currentDeviceId, const QDateTime &now);

} // namespace tarvo
