#include "webview/web_view_environment.h"

#include "platform/platform_info.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace tarvo {

Q_LOGGING_CATEGORY(lcWebView, "tarvotv.webview")

namespace {
// The player's name, added to the browser engine's user agent.
const QString kUserAgentSuffix = QStringLiteral("TarvoTV-YouTubePlayer/1.0");
} // namespace

// Requests to the application's own origin (a name it owns, never a real
// host) go nowhere; the site's embed requests are noted.
class WebViewRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.host().compare(QUrl(PlatformInfo::applicationOrigin()).host(), Qt::CaseInsensitive) == 0) {
            info.block(true);
            return;
        }
        if (url.scheme() == QLatin1String("https") && url.path().startsWith(QLatin1String("/embed/")))
            qCDebug(lcWebView) << "embed request from" << info.initiator().toString();
    }
};

WebViewEnvironment::WebViewEnvironment(QObject *parent)
    : QObject(parent), m_guard(std::make_unique<WebViewRequestGuard>())
{
    m_profile = new QQuickWebEngineProfile(this);
    m_profile->setStorageName(QStringLiteral("WebViewData"));
    const QString folder = PlatformInfo::applicationSupportDirectory() + QStringLiteral("/WebViewData");
    QDir().mkpath(folder);
    m_profile->setPersistentStoragePath(folder);
    m_profile->setCachePath(folder + QStringLiteral("/cache"));
    m_profile->setHttpUserAgent(m_profile->httpUserAgent() + QLatin1Char(' ') + kUserAgentSuffix);
    m_profile->setUrlRequestInterceptor(m_guard.get());
}

WebViewEnvironment::~WebViewEnvironment()
{
    if (m_profile)
        m_profile->setUrlRequestInterceptor(nullptr);
}

WebViewEnvironment *WebViewEnvironment::create(QQmlEngine *engine, QJSEngine *)
{
    return new WebViewEnvironment(engine);
}

} // namespace tarvo
