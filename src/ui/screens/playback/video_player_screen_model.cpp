#include "ui/screens/playback/video_player_screen_model.h"

#include "ui/components/player/player_services.h"
#include "ui/components/player/route_player_page.h"

#include "playback/backend/mpv_player_backend.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/route_page.h"
#include "util/focus/global_key_filter.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

VideoPlayerScreenModel::VideoPlayerScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

VideoPlayerScreenModel::~VideoPlayerScreenModel()
{
    if (m_route)
        m_route->setPopGuard({});
}

void VideoPlayerScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void VideoPlayerScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

QObject *VideoPlayerScreenModel::videoOutput() const
{
    if (!m_state || !services() || !services()->collaborators.mpvBackend)
        return nullptr;
    return services()->collaborators.mpvBackend->videoOutput();
}

void VideoPlayerScreenModel::build()
{
    if (m_state || !m_complete || !services() || !services()->collaborators.manager)
        return;
    const VideoPlayerCollaborators &c = services()->collaborators;
    if (!c.preferences || !c.clock)
        return;
    QPointer<AppRouter> router = services()->router;
    std::shared_ptr<PlayerPage> page = routePlayerPage(router, m_route, services()->keys, this);
    // The engine is made with the screen, so that the picture exists before
    // the stream is opened.
    if (c.mpvBackend)
        c.mpvBackend->core();
    m_state = std::make_unique<VideoPlayerState>(c, std::move(page));
    emit stateChanged();
    emit videoOutputChanged();
    VideoPlayerState *state = m_state.get();
    // Back from the route stack (a remote's back, a pop from elsewhere) runs
    // the screen's back sequence; only a leaving screen lets the route go.
    if (m_route) {
        QPointer<VideoPlayerState> guarded(state);
        m_route->setPopGuard([guarded] {
            if (!guarded || guarded->popAllowed())
                return true;
            guarded->requestBack();
            return false;
        });
    }
    if (router)
        router->frames().afterFrame(state, [state] { state->firstFrameShown(); });
    else
        state->firstFrameShown();
}

} // namespace tarvo
