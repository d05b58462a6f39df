#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvo {

// Facts about this machine and build that several services read.
namespace PlatformInfo {

// Bytes available to this process on the volume holding `path`; none when the
// path or its volume cannot be read.
std::optional<std::int64_t> availableDiskSpaceBytes(const QString &path);

// Computer name and operating-system product name, each trimmed and joined by
// one space, empty parts left out; the fallback device name when both are
// empty.
QString deviceName();
QString deviceNameFrom(const QString &computerName, const QString &productName);

// The operating system the client runs on: "Linux", "Windows" or "macOS".
QString platformName();
// "Linux PC" on Linux ("Windows PC", "Mac" elsewhere).
QString fallbackDeviceName();
// How the client names itself to servers: "TarvoTV for Linux" on Linux.
QString clientName();

// The application's version, trimmed; "0.1.0" when empty.
QString applicationVersion();
QString applicationVersionFrom(const QString &raw);

// Application-support folder (created on demand).
QString applicationSupportDirectory();

// The application's reverse-domain identifier, "app.tarvotv.desktop", and the
// origin it names ("https://app.tarvotv.desktop/"): what embedded pages are
// told they are framed by. A name the application owns, never a real host.
QString applicationIdentifier();
QString applicationOrigin();

} // namespace PlatformInfo

// Free space as reported by a native storage helper of other platforms; there
// is none here, so the answer is always none.
class DeviceStorage {
public:
    std::optional<std::int64_t> freeBytes(const QString &path) const;
};

} // namespace tarvo
