#include "ui/screens/playback/video_player_screen_model.h"

#include "ui/screens/playback/player_services.h"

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
    if (!m_state || !m_services || !m_services->collaborators.mpvBackend)
        return nullptr;
    return m_services->collaborators.mpvBackend->videoOutput();
}

namespace {

// The route the player is shown on, in the application's router.
class RoutePlayerPage final : public PlayerPage {
public:
    RoutePlayerPage(QPointer<AppRouter> router, QPointer<RoutePage> route, QPointer<GlobalKeyFilter> keys,
                    QObject *frameContext)
        : m_router(std::move(router)), m_route(std::move(route)), m_keys(std::move(keys)), m_frameContext(frameContext),
          m_framed(!m_router.isNull())
    {
    }

    bool isCurrentRoute() const override { return !m_router || !m_route || m_router->currentPage() == m_route; }
    bool dismissTopOverlay() override
    {
        bool closed = false;
        while (m_router && m_route && m_router->containsPage(m_route) && m_router->currentPage() != m_route
               && m_router->pop())
            closed = true;
        return closed;
    }
    void popRoute() override
    {
        if (!m_router || (m_route && m_router->containsPage(m_route) && m_router->currentPage() != m_route))
            return;
        if (m_router->canPop())
            m_router->pop();
        else
            m_router->popOrHome();
    }
    std::function<void()> runAfterBackKeyUp(std::function<void()> action) override
    {
        if (!m_keys) {
            action();
            return {};
        }
        return m_keys->runAfterBackKeyUp(std::move(action));
    }
    // Without a router from the start the work runs at once; once the
    // router is gone it does not run.
    void afterFrame(std::function<void()> work) override
    {
        if (!m_framed)
            work();
        else if (m_router && m_frameContext)
            m_router->frames().afterFrame(m_frameContext, std::move(work));
    }

private:
    QPointer<AppRouter> m_router;
    QPointer<RoutePage> m_route;
    QPointer<GlobalKeyFilter> m_keys;
    QPointer<QObject> m_frameContext;
    bool m_framed;
};

} // namespace

std::shared_ptr<PlayerPage> routePlayerPage(QPointer<AppRouter> router, QPointer<RoutePage> route,
                                            QPointer<GlobalKeyFilter> keys, QObject *frameContext)
{
    return std::make_shared<RoutePlayerPage>(std::move(router), std::move(route), std::move(keys), frameContext);
}

void VideoPlayerScreenModel::build()
{
    if (m_state || !m_complete || !m_services || !m_services->collaborators.manager)
        return;
    const VideoPlayerCollaborators &c = m_services->collaborators;
    if (!c.preferences || !c.clock)
        return;
    QPointer<AppRouter> router = m_services->router;
    std::shared_ptr<PlayerPage> page = routePlayerPage(router, m_route, m_services->keys, this);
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
