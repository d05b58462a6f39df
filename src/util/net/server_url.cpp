/*
 * Reduces typed server addresses to comparable text and lists the variants to probe. All three
 * public functions parse through parseAddress(), which lends a scheme to text without one.
 * normalizeServerBaseUrl() then rebuilds the address from host, port and path alone, so user info,
 * query and fragment drop out. serverAddressCandidates() expects such normalised text and passes
 * each variant through the same function again. serverEndpointIdentity() shares the host and path
 * rules but leaves out the scheme and always writes the port separator.
 */
#include "util/net/server_url.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace tarvo {

namespace {

bool hasScheme(const QString &text)
{
    // The "://" is required, so the host in "myhost:8096" is not mistaken for a scheme.
    static const QRegularExpression schemeRegex(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*://"));
    return schemeRegex.match(text).hasMatch();
}

QUrl parseAddress(const QString &text, bool withScheme)
{
    // Without a scheme QUrl would read "myhost/path" as a relative path with no host, so https is
    // lent for parsing. StrictMode makes malformed text invalid instead of quietly repairing it.
    return QUrl(withScheme ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
}

// Splitting and dropping empty segments collapses repeated slashes: "/media//Web/" becomes
// "/media". Only one trailing match is removed, so "/web/web" keeps "/web", and an "index.html"
// without "web" before it stays.
QString normalizedPath(const QUrl &url)
{
    QStringList segments;
    for (const QString &segment : url.path(QUrl::FullyDecoded).split(QLatin1Char('/')))
        if (!segment.isEmpty())
            segments.append(segment);
    const qsizetype n = segments.size();
    if (n >= 2 && segments[n - 2].toLower() == QLatin1String("web")
        && segments[n - 1].toLower() == QLatin1String("index.html")) {
        segments.removeLast();
        segments.removeLast();
    } else if (n >= 1 && segments[n - 1].toLower() == QLatin1String("web")) {
        segments.removeLast();
    }
    return segments.isEmpty() ? QString() : QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString normalizedHost(const QUrl &url)
{
    // FullyEncoded gives the ASCII (punycode) form of an internationalised name.
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // QUrl returns an IPv6 host without brackets. They are put back so that a port can follow:
    // "::1" becomes "[::1]", then "[::1]:8096".
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

QString portSuffix(const QUrl &url)
{
    const int port = url.port();
    if (port < 0 || port == 80 || port == 443)
        return {};
    return QLatin1Char(':') + QString::number(port);
}

QString dropOneTrailingSlash(QString text)
{
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

QString normalizeServerBaseUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    const bool withScheme = hasScheme(trimmed);
    const QUrl url = parseAddress(trimmed, withScheme);
    // Text that cannot be parsed is handed back nearly as typed, so an empty result means blank
    // input.
    if (!url.isValid())
        return dropOneTrailingSlash(trimmed);
    const QString host = normalizedHost(url);
    QString result;
    if (withScheme)
        result = url.scheme().toLower() + QStringLiteral("://") + host + portSuffix(url) + normalizedPath(url);
    else if (!host.isEmpty())
        result = host + portSuffix(url) + normalizedPath(url);
    else
        result = trimmed;
    return dropOneTrailingSlash(result);
}

QStringList serverAddressCandidates(const QString &normalizedAddress)
{
    // These prefixes are case-sensitive and rely on the lower-case scheme that normalising leaves.
    const bool explicitScheme = normalizedAddress.startsWith(QLatin1String("http://"))
        || normalizedAddress.startsWith(QLatin1String("https://"));
    const QUrl url = parseAddress(normalizedAddress, explicitScheme);
    if (!url.isValid() || url.host().isEmpty())
        return {normalizedAddress};

    const QString primary = explicitScheme && url.scheme() == QLatin1String("http") ? QStringLiteral("http")
                                                                                     : QStringLiteral("https");
    const QString secondary = primary == QLatin1String("http") ? QStringLiteral("https") : QStringLiteral("http");
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString path = url.path(QUrl::FullyDecoded);

    QList<std::pair<QString, int>> plan;
    if (url.port() >= 0) {
        plan = {{primary, url.port()}, {secondary, url.port()}};
    } else {
        plan = {{primary, -1}, {secondary, -1}, {primary, 8096}, {primary, 8920}, {secondary, 8096}, {secondary, 8920}};
    }
    // An address typed with https is never tried over plain http.
    if (explicitScheme && primary == QLatin1String("https"))
        plan.removeIf([](const std::pair<QString, int> &step) { return step.first == QLatin1String("http"); });
    QStringList out;
    for (const auto &[scheme, port] : plan) {
        const QString candidate = normalizeServerBaseUrl(
            scheme + QStringLiteral("://") + host + (port >= 0 ? QLatin1Char(':') + QString::number(port) : QString())
            + path);
        if (!candidate.isEmpty() && !out.contains(candidate))
            out.append(candidate);
    }
    return out;
}

QString serverEndpointIdentity(const QString &address)
{
    const QString trimmed = address.trimmed();
    const bool withScheme = hasScheme(trimmed);
    const QUrl url = parseAddress(trimmed, withScheme);
    if (!url.isValid())
        return trimmed.toLower();
    int port = url.port();
    QString portText;
    if (port >= 0)
        portText = QString::number(port);
    else if (url.scheme() == QLatin1String("http"))
        portText = QStringLiteral("80");
    else if (url.scheme() == QLatin1String("https"))
        portText = QStringLiteral("443");
    return normalizedHost(url) + QLatin1Char(':') + portText + normalizedPath(url);
}

} // namespace tarvo
