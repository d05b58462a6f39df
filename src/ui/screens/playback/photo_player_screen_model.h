#pragma once

#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/playback/photo_viewer_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AppRouter;
class Clock;
class MediaServerClientFactory;

// What the photo viewer of an engine is made with: the composition root
// fills it before QML loads. An engine given none gets an empty one, and its
// viewer stays loading.
class PhotoViewerServices : public QmlServices<PhotoViewerServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // The client of the photo's own server (the active one without a server id).
    std::shared_ptr<MediaServerClientFactory> clients;
    std::shared_ptr<Clock> clock;
    AppRouter *router = nullptr;
};

// "/player/photo/:itemId" (query "serverId"): the viewer's state, made once
// the page is known, and the page's immersive claim while it lives.
class PhotoPlayerScreenModel : public ServicesScreenModel<PhotoViewerServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::PhotoViewerState *state READ state NOTIFY stateChanged)

public:
    explicit PhotoPlayerScreenModel(QObject *parent = nullptr);
    ~PhotoPlayerScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    PhotoViewerState *state() const { return m_state.get(); }

    // The overlay's back: closes the page when the router can go back.
    Q_INVOKABLE void close();

signals:
    void routeChanged();
    void stateChanged();

private:
    void build();

    QPointer<RoutePage> m_route;
    std::unique_ptr<PhotoViewerState> m_state;
    bool m_complete = false;
};

} // namespace tarvo
