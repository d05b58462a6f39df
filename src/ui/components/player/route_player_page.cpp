/*
 * Connects a player screen to the application's router and key filter through the PlayerPage
 * interface. The router, route, key filter and frame context are held as QPointers, since they can
 * be destroyed while the page is still shared, so each call tests them again. A missing router or
 * route makes the page count as the current one.
 */
#include "ui/components/player/route_player_page.h"

#include "ui/components/player/player_services.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/route_page.h"
#include "util/focus/global_key_filter.h"

namespace tarvo {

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
        // Pops until the player's route is on top. The containsPage test stops the loop from
        // emptying the stack when the route is no longer in it, and a refused pop ends it too. The
        // pointers are tested on each round because a pop may destroy what they point to.
        while (m_router && m_route && m_router->containsPage(m_route) && m_router->currentPage() != m_route
               && m_router->pop())
            closed = true;
        return closed;
    }
    void popRoute(const QVariant &result) override
    {
        // While another page lies above the player's route, a pop would close that page instead,
        // so nothing happens.
        if (!m_router || (m_route && m_router->containsPage(m_route) && m_router->currentPage() != m_route))
            return;
        if (m_router->canPop())
            m_router->pop(result);
        else
            m_router->popOrHome();
    }
    std::function<void()> runAfterBackKeyUp(std::function<void()> action) override
    {
        // Without a key filter the action has already run on return, and the returned function is
        // empty: test it before calling it.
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
    // Set from m_router in the constructor, so it must stay declared after it. It tells a router
    // that never existed from one destroyed since.
    bool m_framed;
};

} // namespace

std::shared_ptr<PlayerPage> routePlayerPage(QPointer<AppRouter> router, QPointer<RoutePage> route,
                                            QPointer<GlobalKeyFilter> keys, QObject *frameContext)
{
    return std::make_shared<RoutePlayerPage>(std::move(router), std::move(route), std::move(keys), frameContext);
}

} // namespace tarvo
