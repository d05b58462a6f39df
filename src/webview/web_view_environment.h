#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;
#include <QQuickWebEngineProfile>
#include <QWebEngineCertificateError>

namespace tarvo {

class WebViewRequestGuard;

// The one browser profile every embedded web view uses: its data in
// "WebViewData" beside the application's other files, the player's name
// added to the user agent, and the request guard.
class WebViewEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    // The game player's profile: its data in "GameWebViewData", the
    // application's name in the user agent, the same request guard.
    Q_PROPERTY(QQuickWebEngineProfile *gameProfile READ gameProfile CONSTANT)

public:
    explicit WebViewEnvironment(QObject *parent);
    ~WebViewEnvironment() override;
    static WebViewEnvironment *create(QQmlEngine *engine, QJSEngine *);

    QQuickWebEngineProfile *profile() const { return m_profile; }
    QQuickWebEngineProfile *gameProfile() const { return m_gameProfile; }
    // The DER bytes of the certificate a page's certificate error names (its
    // chain's first), empty when there is none.
    Q_INVOKABLE QByteArray leafCertificate(const QWebEngineCertificateError &error) const;

private:
    QQuickWebEngineProfile *m_profile = nullptr;
    QQuickWebEngineProfile *m_gameProfile = nullptr;
    std::unique_ptr<WebViewRequestGuard> m_guard;
};

} // namespace tarvo
