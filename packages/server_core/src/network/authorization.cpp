/*
 * Builds the client identification headers: a quoted authorization header made from device data
 * and an optional token, and a user agent whose version word is kept in one process-wide string.
 * Quoted values go through the same cleaning step first. The version word set last shows up in
 * each user agent built afterwards, image headers included.
 */
#include "server_core/authorization.h"

#include "server_core/device_info.h"

#include <QRegularExpression>

namespace tarvo {

namespace {

// Default word of the user agent's version token: letters only, no version.
const QString kDefaultVersionWord = QStringLiteral("TarvoTV");

QString &versionToken()
{
    static QString token = kDefaultVersionWord;
    return token;
}

} // namespace

// Non-ASCII and control characters and commas turn into spaces, while quotes and backslashes
// vanish, so the result can't end its quoted field early. For example, Bob's "TV", 2 gives Bob's
// TV 2.
QString sanitizeHeaderValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7E) {
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            continue;
        } else if (c == QLatin1Char(',')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    out = out.simplified();
    return out.isEmpty() ? QStringLiteral("Unknown") : out;
}

QString buildServerAuthorizationHeader(const DeviceInfo &device, const QString &scheme,
                                       const std::optional<QString> &accessToken)
{
    auto pair = [](const char *key, const QString &value) {
        return QString::fromLatin1(key) + QStringLiteral("=\"") + sanitizeHeaderValue(value) + QLatin1Char('"');
    };
    QString header = scheme + QLatin1Char(' ') + pair("Client", device.clientName) + QStringLiteral(", ")
        + pair("Device", device.deviceName) + QStringLiteral(", ") + pair("DeviceId", device.deviceId)
        + QStringLiteral(", ") + pair("Version", device.version);
    // An empty token must be left out here, since cleaning would turn it into Token="Unknown".
    if (accessToken && !accessToken->isEmpty())
        header += QStringLiteral(", ") + pair("Token", *accessToken);
    return header;
}

void setServerUserAgentVersion(const QString &version)
{
    // Anchored at the start only, so a valid prefix is enough: "1.2.3 beta" gives "1.2.3".
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9.\\-+_]{1,32}"));
    const QRegularExpressionMatch match = pattern.match(version.trimmed());
    versionToken() = match.hasMatch() && !match.captured(0).isEmpty() ? match.captured(0) : kDefaultVersionWord;
}

QString serverUserAgent() { return QStringLiteral("Mozilla/5.0 (compatible; Velkora/") + versionToken() + QLatin1Char(')'); }

QMap<QString, QString> serverImageHeaders() { return {{QStringLiteral("User-Agent"), serverUserAgent()}}; }

} // namespace tarvo
