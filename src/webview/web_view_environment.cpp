/*
 * Sets up two browser profiles, one for the player and one for games, each with its own storage
 * folder and user agent suffix. Both share one request guard, which the environment owns while the
 * profiles hold only a plain pointer to it. That makes the order of teardown matter. QML gets the
 * environment as a singleton through its factory function.
 */
#include "webview/web_view_environment.h"

#include "platform/platform_info.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSslCertificate>
#include <QWebEngineUrlRequestInterceptor>

namespace tarvo {

Q_LOGGING_CATEGORY(lcWebView, "tarvotv.webview")

namespace {
// The player's name, added to the browser engine's user agent.
const QString kUserAgentSuffix = QStringLiteral("TarvoTV-YouTubePlayer/1.0");
// The application's name, added to the game player's user agent.
const QString kGameUserAgentSuffix = QStringLiteral("TarvoTV/1.0");

QQuickWebEngineProfile *namedProfile(QObject *parent, const QString &name, const QString &agentSuffix,
                                     QWebEngineUrlRequestInterceptor *guard)
{
    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setStorageName(name);
    const QString folder = PlatformInfo::applicationSupportDirectory() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    // Appended to the engine's own user agent, so sites still see which browser engine is asking.
    profile->setHttpUserAgent(profile->httpUserAgent() + QLatin1Char(' ') + agentSuffix);
    profile->setUrlRequestInterceptor(guard);
    return profile;
}
} // namespace

// Requests to the application's own origin (a name it owns, never a real
// host) go nowhere; the site's embed requests are noted.
class WebViewRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // Only the host is compared, so scheme, port and path make no difference. Blocked requests
        // return before the embed note below, which logs and lets the request through.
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
    m_profile = namedProfile(this, QStringLiteral("WebViewData"), kUserAgentSuffix, m_guard.get());
    m_gameProfile = namedProfile(this, QStringLiteral("GameWebViewData"), kGameUserAgentSuffix, m_guard.get());
}

WebViewEnvironment::~WebViewEnvironment()
{
    // The profiles are children of this object and are deleted by the QObject base destructor,
    // after m_guard has already been destroyed. Detaching the guard first keeps them from holding
    // a dangling pointer in between.
    if (m_profile)
        m_profile->setUrlRequestInterceptor(nullptr);
    if (m_gameProfile)
        m_gameProfile->setUrlRequestInterceptor(nullptr);
}

QByteArray WebViewEnvironment::leafCertificate(const QWebEngineCertificateError &error) const
{
    const QList<QSslCertificate> chain = error.certificateChain();
    // Calling first() on an empty list is not allowed, hence the check.
    return chain.isEmpty() ? QByteArray() : chain.first().toDer();
}

WebViewEnvironment *WebViewEnvironment::create(QQmlEngine *engine, QJSEngine *)
{
    // The constructor requires a parent, so QML cannot build the singleton by default; parenting
    // it to the engine ties its lifetime to that engine.
    return new WebViewEnvironment(engine);
}

} // namespace tarvo
