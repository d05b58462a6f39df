#pragma once

#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/playback/external_handoff_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// What the hand-off page of an engine is made with: the composition root
// fills it before QML loads. An engine given none gets an empty one, whose
// page only shows its start.
class ExternalHandoffServices : public QmlServices<ExternalHandoffServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // The host of one page.
    std::function<std::unique_ptr<ExternalHandoffHost>(RoutePage *page)> makeHost;
};

// "/player/external": the hand-off state over its host, run after the first
// frame; the back action is refused while the page shows.
class ExternalPlayerHostScreenModel : public ServicesScreenModel<ExternalHandoffServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::ExternalHandoffState *state READ state NOTIFY stateChanged)

public:
    explicit ExternalPlayerHostScreenModel(QObject *parent = nullptr);
    ~ExternalPlayerHostScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    ExternalHandoffState *state() const { return m_state.get(); }
    // The first frame is on screen.
    Q_INVOKABLE void shown();

signals:
    void routeChanged();
    void stateChanged();

private:
    void build();

    QPointer<RoutePage> m_route;
    std::unique_ptr<ExternalHandoffHost> m_host;
    std::unique_ptr<ExternalHandoffState> m_state;
    bool m_complete = false;
};

} // namespace tarvo
