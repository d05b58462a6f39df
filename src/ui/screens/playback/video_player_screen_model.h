#pragma once

#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/playback/video_player_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AppRouter;
class GlobalKeyFilter;
class PlayerPage;
class RoutePage;

// What the video player screens of an engine are made with: the composition
// root fills it and provides it to the engine before QML loads. An engine
// given none gets an empty one, and its player screens stay inert.
class VideoPlayerServices : public QmlServices<VideoPlayerServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default constructor: QML takes the engine's object through create().
    using QmlServices::QmlServices;

    VideoPlayerCollaborators collaborators;
    AppRouter *router = nullptr;
    GlobalKeyFilter *keys = nullptr;
};

// The player screen's state for QML: made once the screen's page is known,
// with the page's route hooks over the router.
class VideoPlayerScreenModel : public ServicesScreenModel<VideoPlayerServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::VideoPlayerState *state READ state NOTIFY stateChanged)
    // The engine's picture for the video item; null while the engine has none.
    Q_PROPERTY(QObject *videoOutput READ videoOutput NOTIFY videoOutputChanged)

public:
    explicit VideoPlayerScreenModel(QObject *parent = nullptr);
    ~VideoPlayerScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    VideoPlayerState *state() const { return m_state.get(); }
    QObject *videoOutput() const;

signals:
    void routeChanged();
    void stateChanged();
    void videoOutputChanged();

private:
    void build();

    QPointer<RoutePage> m_route;
    std::unique_ptr<VideoPlayerState> m_state;
    bool m_complete = false;
};

} // namespace tarvo
