#pragma once

#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/playback/trailer_player_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class TrailerStreamPool;

class AppRouter;

// What the trailer page of an engine is made with: the composition root
// fills it before QML loads. An engine given none gets an empty one, whose
// page has no player and shows its failure.
class TrailerPlayerServices : public QmlServices<TrailerPlayerServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    TrailerPlayerCollaborators collaborators;
    AppRouter *router = nullptr;
    // The pages' players, held for the services' lifetime.
    std::shared_ptr<TrailerStreamPool> players;
};

// "/player/trailer" (query "videoId" and "url", extra "closeOnFailure"): the
// page's state, made once the page is known; its close pops the page with
// the route's result.
class TrailerPlayerScreenModel : public ServicesScreenModel<TrailerPlayerServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::TrailerPlayerState *state READ state NOTIFY stateChanged)

public:
    explicit TrailerPlayerScreenModel(QObject *parent = nullptr);
    ~TrailerPlayerScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    TrailerPlayerState *state() const { return m_state.get(); }

signals:
    void routeChanged();
    void stateChanged();

private:
    void build();

    QPointer<RoutePage> m_route;
    std::unique_ptr<TrailerPlayerState> m_state;
    bool m_complete = false;
};

} // namespace tarvo
