/*
 * Turns three route query values and a base address into display texts for a QML page. The setters
 * keep the raw values and emit one shared signal, while the getters work out their text on each
 * read, so no derived text is cached. failureKind picks the title and body, targetUrl feeds
 * targetLine, and origin supplies the first runtime row. Labels and messages use the localizations
 * current at the time of the read.
 */
#include "ui/screens/auth/diagnostics/web_diagnostics_view_model.h"

#include "l10n/app_localizations.h"
#include "platform/web_diagnostics.h"
#include "util/net/server_url.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace tarvo {

namespace {

// An absent query value becomes an empty string, so callers need just one emptiness test.
QString webDiagText(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

QVariantMap webDiagLine(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

// Until setBaseUri is called the base is a file address, so origin() gives "null" and the scheme
// row shows "file". applicationDirPath needs the application object to exist before this one is
// built.
WebDiagnosticsViewModel::WebDiagnosticsViewModel(QObject *parent)
    : QObject(parent), m_baseUri(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/')))
{
}

// Emits even when the value is unchanged. The derived properties share this signal, so their
// bindings are read again after each write.
void WebDiagnosticsViewModel::setReason(const QVariant &value)
{
    m_reason = value;
    emit changed();
}

void WebDiagnosticsViewModel::setUrl(const QVariant &value)
{
    m_url = value;
    emit changed();
}

void WebDiagnosticsViewModel::setDetail(const QVariant &value)
{
    m_detail = value;
    emit changed();
}

void WebDiagnosticsViewModel::setBaseUri(const QUrl &uri)
{
    m_baseUri = uri;
    emit changed();
}

WebDiagnosticsViewModel::FailureKind WebDiagnosticsViewModel::failureKind() const
{
    const auto reason = webDiagnosticsFailureReasonFromQuery(webDiagText(m_reason));
    if (!reason)
        return NoFailure;
    // A recognized reason other than Cors ends up as MixedContent; a further reason would need its
    // own branch here.
    return *reason == WebDiagnosticsFailureReason::Cors ? Cors : MixedContent;
}

QString WebDiagnosticsViewModel::failureTitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (failureKind()) {
    case Cors:
        return l10n.webDiagnosticsDetectedCorsPreflightFailure();
    case MixedContent:
        return l10n.webDiagnosticsDetectedMixedContentFailure();
    case NoFailure:
        // NoFailure leaves the switch and yields an empty string. Without a default label,
        // compilers can warn when an enumerator is added.
        break;
    }
    return {};
}

QString WebDiagnosticsViewModel::failureBody() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (failureKind()) {
    case Cors:
        return l10n.webDiagnosticsCorsFailureBody();
    case MixedContent:
        return l10n.webDiagnosticsMixedContentFailureBody();
    case NoFailure:
        break;
    }
    return {};
}

QString WebDiagnosticsViewModel::targetUrl() const
{
    const QString trimmed = webDiagText(m_url).trimmed();
    // Blank input such as "  " trims to nothing and is returned as empty without being normalized.
    return trimmed.isEmpty() ? QString() : normalizeServerBaseUrl(trimmed);
}

QString WebDiagnosticsViewModel::targetLine() const
{
    const QString target = targetUrl();
    return target.isEmpty() ? QString() : currentAppLocalizations().webDiagnosticsTargetUrl(target);
}

QString WebDiagnosticsViewModel::detailLine() const
{
    const QString detail = webDiagText(m_detail).trimmed();
    return detail.isEmpty() ? QString() : currentAppLocalizations().webDiagnosticsDetail(detail);
}

QString WebDiagnosticsViewModel::origin() const
{
    const QString scheme = m_baseUri.scheme().toLower();
    // Dropping path, query, fragment and user info leaves scheme, host and port, the parts that
    // make up a web origin.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return m_baseUri.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString();
    // Browsers report "null" for an origin outside http and https.
    return QStringLiteral("null");
}

QVariantList WebDiagnosticsViewModel::runtimeLines() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QString none = l10n.notConfigured();
    // Rows appear in this order. The first two depend on the base address; the others hold fixed
    // values.
    return {
        webDiagLine(l10n.webDiagnosticsOrigin(), origin()),
        webDiagLine(l10n.webDiagnosticsScheme(), m_baseUri.scheme()),
        webDiagLine(l10n.webDiagnosticsPluginMode(), l10n.disabled()),
        webDiagLine(l10n.webDiagnosticsWebRtcScan(), l10n.enabled()),
        webDiagLine(l10n.webDiagnosticsForcedServerUrl(), none),
        webDiagLine(l10n.webDiagnosticsDefaultServerUrl(), none),
        webDiagLine(l10n.webDiagnosticsDiscoveryProxyUrl(), none),
    };
}

QString WebDiagnosticsViewModel::headerSnippet()
{
    // Adjacent literals join into one string. The Allow-Headers directive spans two of them
    // without a newline between, so it stays one line. Browsers refuse a wildcard origin when
    // credentials are allowed, hence the request's own origin is sent back.
    return QStringLiteral(
        "# Example reverse-proxy headers for Velkora web\n"
        "add_header Access-Control-Allow-Origin \"$http_origin\" always;\n"
        "add_header Access-Control-Allow-Credentials \"true\" always;\n"
        "add_header Access-Control-Allow-Headers \"Authorization, X-Emby-Authorization, X-Emby-Token, Content-Type, "
        "Range, Accept, Origin\" always;\n"
        "add_header Access-Control-Expose-Headers \"Content-Length, Content-Range, Accept-Ranges\" always;\n"
        "add_header Access-Control-Allow-Methods \"GET, POST, PUT, DELETE, OPTIONS\" always;\n"
        "if ($request_method = OPTIONS) { return 204; }");
}

} // namespace tarvo
