/*
 * Prepares the texts of a diagnostics page from two sources. The reason, url and detail values
 * choose the failure texts and the target and detail lines, which are worked out on each read. The
 * base URI feeds the runtime lines, which are stored rows and change only when
 * refreshRuntimeLines() runs.
 */
#include "ui/screens/auth/diagnostics/web_diagnostics_screen_model.h"

#include "l10n/app_localizations.h"
#include "platform/web_diagnostics.h"
#include "util/net/server_url.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace tarvo {

namespace {

// The three inputs are QVariants and may be null; null reads as an empty text, which the callers
// treat as not given.
QString webDiagText(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

// The base defaults to the application's directory as a file URL, so origin() starts as "null"
// until setBaseUri() gives an http or https one. The row model must exist before the body fills
// it.
WebDiagnosticsScreenModel::WebDiagnosticsScreenModel(QObject *parent)
    : QObject(parent)
    , m_baseUri(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/')))
    , m_runtimeLines(new RecordListModel<WebDiagnosticsLine>(
          {RecordListModel<WebDiagnosticsLine>::field("label", &WebDiagnosticsLine::label),
           RecordListModel<WebDiagnosticsLine>::field("value", &WebDiagnosticsLine::value)},
          this))
{
    refreshRuntimeLines();
}

void WebDiagnosticsScreenModel::setReason(const QVariant &value)
{
    // QVariant equality can hold across numeric types: 1 and 1.0 compare equal. The type check
    // makes such a switch count as a change.
    if (value == m_reason && value.typeId() == m_reason.typeId())
        return;
    m_reason = value;
    emit reasonChanged();
}

void WebDiagnosticsScreenModel::setUrl(const QVariant &value)
{
    if (value == m_url && value.typeId() == m_url.typeId())
        return;
    m_url = value;
    emit urlChanged();
}

void WebDiagnosticsScreenModel::setDetail(const QVariant &value)
{
    if (value == m_detail && value.typeId() == m_detail.typeId())
        return;
    m_detail = value;
    emit detailChanged();
}

void WebDiagnosticsScreenModel::setBaseUri(const QUrl &uri)
{
    m_baseUri = uri;
    // Needed because the origin and scheme rows are copies of what the old URI gave.
    refreshRuntimeLines();
}

WebDiagnosticsScreenModel::FailureKind WebDiagnosticsScreenModel::failureKind() const
{
    const auto reason = webDiagnosticsFailureReasonFromQuery(webDiagText(m_reason));
    // A missing or unrecognised reason is no failure, which leaves title and body empty.
    if (!reason)
        return NoFailure;
    // Any recognised reason other than Cors comes out as MixedContent, so a reason added to the
    // enum needs a case of its own here.
    return *reason == WebDiagnosticsFailureReason::Cors ? Cors : MixedContent;
}

QString WebDiagnosticsScreenModel::failureTitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (failureKind()) {
    case Cors:
        return l10n.webDiagnosticsDetectedCorsPreflightFailure();
    case MixedContent:
        return l10n.webDiagnosticsDetectedMixedContentFailure();
    case NoFailure:
        break;
    }
    return {};
}

QString WebDiagnosticsScreenModel::failureBody() const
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

QString WebDiagnosticsScreenModel::targetUrl() const
{
    const QString trimmed = webDiagText(m_url).trimmed();
    // Blank input stops here, so targetLine() is empty too and shows no label without a URL.
    return trimmed.isEmpty() ? QString() : normalizeServerBaseUrl(trimmed);
}

QString WebDiagnosticsScreenModel::targetLine() const
{
    const QString target = targetUrl();
    return target.isEmpty() ? QString() : currentAppLocalizations().webDiagnosticsTargetUrl(target);
}

QString WebDiagnosticsScreenModel::detailLine() const
{
    const QString detail = webDiagText(m_detail).trimmed();
    return detail.isEmpty() ? QString() : currentAppLocalizations().webDiagnosticsDetail(detail);
}

QString WebDiagnosticsScreenModel::origin() const
{
    const QString scheme = m_baseUri.scheme().toLower();
    // The port is kept: an https URI with user info, port 8443, a path and a query is cut down to
    // scheme, host and 8443.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return m_baseUri.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString();
    // Browsers report "null" for an origin outside http and https.
    return QStringLiteral("null");
}

void WebDiagnosticsScreenModel::refreshRuntimeLines()
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QString none = l10n.notConfigured();
    // Labels are translated here and stored as plain text, so they keep the language of this call
    // until the next refresh. Only the first two values depend on the base URI; the others are
    // fixed.
    m_runtimeLines->setRows({
        {l10n.webDiagnosticsOrigin(), origin()},
        {l10n.webDiagnosticsScheme(), m_baseUri.scheme()},
        {l10n.webDiagnosticsPluginMode(), l10n.disabled()},
        {l10n.webDiagnosticsWebRtcScan(), l10n.enabled()},
        {l10n.webDiagnosticsForcedServerUrl(), none},
        {l10n.webDiagnosticsDefaultServerUrl(), none},
        {l10n.webDiagnosticsDiscoveryProxyUrl(), none},
    });
}

QString WebDiagnosticsScreenModel::headerSnippet()
{
    // The request's origin is echoed because browsers refuse a "*" origin together with
    // credentials. The last line answers the preflight OPTIONS request with 204. The allowed
    // headers span two literals with no line break between them, since they form one directive.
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
