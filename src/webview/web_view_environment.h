#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;
#include <QQuickWebEngineProfile>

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

public:
    explicit WebViewEnvironment(QObject *parent);
    ~WebViewEnvironment() override;
    static WebViewEnvironment *create(QQmlEngine *engine, QJSEngine *);

    QQuickWebEngineProfile *profile() const { return m_profile; }

private:
    QQuickWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<WebViewRequestGuard> m_guard;
};

} // namespace tarvo
