#include "ui/screens/playback/photo_player_screen_model.h"

#include "auth/services/media_server_client_factory.h"
#include "ui/navigation/app_router.h"
#include "util/window/system_ui.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPhotoScreen, "tarvotv.ui.photo")

PhotoPlayerScreenModel::PhotoPlayerScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

PhotoPlayerScreenModel::~PhotoPlayerScreenModel()
{
    if (m_state)
        SystemUi::release(this);
}

void PhotoPlayerScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void PhotoPlayerScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

void PhotoPlayerScreenModel::close()
{
    AppRouter *router = services() ? services()->router : nullptr;
    if (router && router->canPop())
        router->pop();
}

void PhotoPlayerScreenModel::build()
{
    if (m_state || !m_complete || !m_route || !services())
        return;
    const QVariantMap args = m_route->args();
    const QString itemId = args.value(QStringLiteral("itemId")).toString();
    const QVariant serverId = args.value(QStringLiteral("serverId"));
    std::shared_ptr<MediaServerClient> client;
    if (services()->clients) {
        try {
            client = services()->clients->clientForServerOrActive(serverId.isNull() ? QString() : serverId.toString());
        } catch (const std::exception &error) {
            qCWarning(lcPhotoScreen) << "no server for the photo; the viewer stays loading:" << error.what();
        }
    }
    m_state = std::make_unique<PhotoViewerState>(client, services()->clock);
    SystemUi::hold(this);
    m_state->start();
    emit stateChanged();
    runDetached(m_state->load(itemId), lcPhotoScreen, "photo load");
}

} // namespace tarvo
