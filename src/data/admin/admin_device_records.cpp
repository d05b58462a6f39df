#include "data/admin/admin_device_records.h"

#include <algorithm>
#include <iterator>

namespace tarvo {

namespace {

qint64 secondsSince(const QDateTime &then, const QDateTime &now) { return then.secsTo(now); }

template <std::size_t N>
bool containsAny(const QString &text, const char *const (&parts)[N])
{
    return std::any_of(std::begin(parts), std::end(parts), [&](const char *p) { return text.contains(QLatin1String(p)); });
}

// Words of an application's name that tell what it runs on.
const char *const kAppleWords[] = {"ios", "iphone", "ipad"};
const char *const kTelevisionWords[] = {"tv", "tizen", "webos", "roku"};
const char *const kBrowserWords[] = {"web", "chrome", "firefox", "safari"};
const char *const kComputerWords[] = {"windows", "linux", "mac"};

} // namespace

QString deviceDisplayName(const DeviceInfoDto &device)
{
    if (device.customName)
        return *device.customName;
    if (device.name)
        return *device.name;
    return device.id;
}

QString deviceLastSeenText(const std::optional<QDateTime> &lastActivity, const QDateTime &now)
{
    if (!lastActivity)
        return QStringLiteral("Never");
    const qint64 seconds = secondsSince(*lastActivity, now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 7 * 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    return lastActivity->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

DeviceLastSeenTone deviceLastSeenTone(const std::optional<QDateTime> &lastActivity, const QDateTime &now)
{
    if (!lastActivity)
        return DeviceLastSeenTone::muted;
    const qint64 seconds = secondsSince(*lastActivity, now);
    if (seconds < 3600)
        return DeviceLastSeenTone::available;
    if (seconds < 86400)
        return DeviceLastSeenTone::pending;
    return DeviceLastSeenTone::muted;
}

DeviceIconKind deviceIcon(const std::optional<QString> &appName)
{
    if (!appName)
        return DeviceIconKind::generic;
    const QString name = appName->toLower();
    if (name.contains(QLatin1String("android")))
        return DeviceIconKind::android;
    if (containsAny(name, kAppleWords))
        return DeviceIconKind::iphone;
    if (containsAny(name, kTelevisionWords))
        return DeviceIconKind::television;
    if (containsAny(name, kBrowserWords))
        return DeviceIconKind::web;
    if (containsAny(name, kComputerWords))
        return DeviceIconKind::computer;
    return DeviceIconKind::generic;
}

QStringList deviceUserNames(const QList<DeviceInfoDto> &devices)
{
    QStringList names;
    for (const DeviceInfoDto &d : devices)
        if (d.lastUserName && !d.lastUserName->isEmpty() && !names.contains(*d.lastUserName))
            names.append(*d.lastUserName);
    std::sort(names.begin(), names.end()); // QString's operator< compares code units
    return names;
}

QList<DeviceInfoDto> visibleDevices(const QList<DeviceInfoDto> &devices, const QString &query,
                                    const std::optional<QString> &user)
{
    const QString wanted = query.trimmed().toLower();
    QList<DeviceInfoDto> out;
    for (const DeviceInfoDto &d : devices) {
        if (user && d.lastUserName.value_or(QString()) != *user)
            continue;
        if (!wanted.isEmpty() && !deviceDisplayName(d).toLower().contains(wanted)
            && !d.appName.value_or(QString()).toLower().contains(wanted)
            && !d.lastUserName.value_or(QString()).toLower().contains(wanted))
            continue;
        out.append(d);
    }
    return out;
}

QStringList devicesToRemoveAll(const QList<DeviceInfoDto> &devices, const QString &currentDeviceId)
{
    QStringList ids;
    for (const DeviceInfoDto &d : devices)
        if (d.id != currentDeviceId)
            ids.append(d.id);
    return ids;
}

AdminDeviceRow adminDeviceRow(const DeviceInfoDto &device, const QString &currentDeviceId, const QDateTime &now)
{
    AdminDeviceRow row;
    row.id = device.id;
    row.name = deviceDisplayName(device);
    QStringList application;
    for (const std::optional<QString> &part : {device.appName, device.appVersion})
        if (part && !part->isEmpty())
            application << *part;
    row.application = application.join(u' ');
    row.lastUser = device.lastUserName.value_or(QString());
    row.lastSeen = deviceLastSeenText(device.dateLastActivity, now);
    row.tone = int(deviceLastSeenTone(device.dateLastActivity, now));
    row.icon = int(deviceIcon(device.appName));
    row.isCurrent = !currentDeviceId.isEmpty() && device.id == currentDeviceId;
    return row;
}

} // namespace tarvo
