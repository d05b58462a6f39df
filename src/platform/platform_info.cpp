/*
 * Answers questions about the machine and the build without keeping state of its own. Names are
 * built in layers: platformName is settled at compile time, clientName adds to it, and deviceName
 * falls back on fallbackDeviceName. The two functions ending in From take raw text as arguments,
 * so their trimming and fallback rules do not depend on where the text comes from.
 */
#include "platform/platform_info.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

namespace tarvo {

std::optional<std::int64_t> PlatformInfo::availableDiskSpaceBytes(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    const qint64 bytes = storage.bytesAvailable();
    // A negative count means the size is unknown and must not reach callers as a number of bytes.
    if (bytes < 0)
        return std::nullopt;
    return bytes;
}

// For example " den " and "Debian 12" give "den Debian 12", while a blank product name gives "den"
// with no trailing space.
QString PlatformInfo::deviceNameFrom(const QString &computerName, const QString &productName)
{
    QStringList parts;
    for (const QString &part : {computerName.trimmed(), productName.trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    const QString joined = parts.join(QLatin1Char(' '));
    return joined.isEmpty() ? fallbackDeviceName() : joined;
}

QString PlatformInfo::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

QString PlatformInfo::fallbackDeviceName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#else
    return platformName() + QStringLiteral(" PC");
#endif
}

QString PlatformInfo::clientName() { return QStringLiteral("TarvoTV for ") + platformName(); }

QString PlatformInfo::deviceName()
{
    return deviceNameFrom(QSysInfo::machineHostName(), QSysInfo::prettyProductName());
}

QString PlatformInfo::applicationVersionFrom(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("0.1.0") : trimmed;
}

QString PlatformInfo::applicationVersion()
{
#ifdef TARVO_VERSION
    return applicationVersionFrom(QStringLiteral(TARVO_VERSION));
#else
    // Without a version from the build, the empty string takes the fallback in
    // applicationVersionFrom.
    return applicationVersionFrom(QString());
#endif
}

QString PlatformInfo::applicationIdentifier() { return QStringLiteral("app.tarvotv.desktop"); }

QString PlatformInfo::applicationOrigin() { return QStringLiteral("https://") + applicationIdentifier() + QLatin1Char('/'); }

QString PlatformInfo::applicationSupportDirectory()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath succeeds when the folder already exists, so repeated calls do no harm; its result is
    // not reported to the caller.
    QDir().mkpath(dir);
    return dir;
}

std::optional<std::int64_t> DeviceStorage::freeBytes(const QString &) const { return std::nullopt; }

} // namespace tarvo
