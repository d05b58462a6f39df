#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tarvo {

struct DeviceInfo;

inline constexpr const char *kJellyfinAuthScheme = "MediaBrowser";
inline constexpr const char *kEmbyAuthScheme = "Emby";

// The "Authorization" header value: scheme, then Client, Device, DeviceId,
// Version and, when a non-empty token is given, Token, each value sanitised.
// The value carries the token: never log it.
QString buildServerAuthorizationHeader(const DeviceInfo &device, const QString &scheme,
                                       const std::optional<QString> &accessToken = std::nullopt);

// Printable ASCII only, no quotes, backslashes or commas, whitespace runs
// collapsed and trimmed; "Unknown" when nothing is left.
QString sanitizeHeaderValue(const QString &value);

// Sets the version token of the user agent from the application version (the
// leading run of up to 32 of [A-Za-z0-9.-+_] after trimming; the default word
// when there is none).
void setServerUserAgentVersion(const QString &version);
// "Mozilla/5.0 (compatible; Velkora/" + version token + ")".
QString serverUserAgent();
// A new map each call with the single entry "User-Agent".
QMap<QString, QString> serverImageHeaders();

} // namespace tarvo
