/*
 * Builds and owns one set of navigation objects, wires them to each other, and connects them to a
 * window or a QML engine. The router sits in the middle: the observers are installed on it, while
 * the connectivity listener and the shortcut scope hold on to it. An engine finds its system
 * through the QML singleton store, which makes one on demand.
 */
#include "ui/navigation/navigation_system.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/back_handling.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/route_observers.h"

#include <async_support/clock.h>
#include <custom_tv_text_field/tv_text_field_state.h>
#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tarvo {

NavigationSystem::NavigationSystem(std::shared_ptr<Clock> clock, std::shared_ptr<Clock> inputClock, QObject *parent)
    : QObject(parent)
    , m_backChain(std::make_unique<BackChain>())
    , m_homeRefresh(std::make_unique<HomeRefreshBus>())
    , m_homeReloader(std::make_unique<HomeReloader>(clock))
    , m_events(std::make_unique<AppEventRelay>())
    , m_playerRoutes(std::make_unique<PlayerRouteObserver>())
    , m_retroArtworkRoutes(std::make_unique<RetroArtworkRouteObserver>())
    , m_router(std::make_unique<AppRouter>(RouteTable::standard(), clock))
{
    // Runs in the body because it needs the router and both observers to exist already.
    m_focusRoutes = installRouteObservers(*m_router, *m_retroArtworkRoutes, *m_playerRoutes);
    // The listener, and the scope when it has no input clock, take the router's clock rather than
    // the argument, so they share the one the router actually uses.
    m_connectivity = std::make_unique<ConnectivityListener>(*m_router, *m_events, *m_homeRefresh, m_router->clock());
    m_shortcuts = std::make_unique<GlobalShortcutScope>(*m_router, *m_backChain,
                                                        inputClock ? std::move(inputClock) : m_router->clock());
}

NavigationSystem::~NavigationSystem()
{
    // The scope keeps references to the router and the back chain, so it goes before both.
    m_shortcuts.reset();
    m_connectivity.reset();
    m_router.reset();
}

void NavigationSystem::attachToWindow(QQuickWindow *window, GlobalKeyFilter &keys, TvTextFieldRegistry &keyboards)
{
    m_router->frames().setWindow(window);
    m_shortcuts->install(window, keys);
    // Zero means no stage has been added yet; a second attachment replaces the earlier stage
    // instead of stacking another.
    if (m_keyboardStage)
        m_backChain->remove(m_keyboardStage);
    // The callback holds a guarded pointer, so it passes the request on once the registry is gone.
    QPointer<TvTextFieldRegistry> open = &keyboards;
    m_keyboardStage = m_backChain->add(BackChain::Stage::OnScreenKeyboard, [open](const BackRequest &) {
        return open && open->closeTopKeyboard() ? BackAnswer::Handled : BackAnswer::Pass;
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, m_shortcuts.get(),
                &GlobalShortcutScope::handleApplicationState, Qt::UniqueConnection);
        connect(app, &QGuiApplication::applicationStateChanged, m_connectivity.get(),
                &ConnectivityListener::handleApplicationState, Qt::UniqueConnection);
    }
    // Started after the state signals are connected; the router comes last, when window, input and
    // listener are in place.
    m_connectivity->start();
    m_router->start();
}

void NavigationSystem::provideTo(QQmlEngine *engine)
{
    QmlSingletons::provide(engine, this, staticMetaObject);
    provideQmlSingleton(engine, m_router.get());
    provideQmlSingleton(engine, m_playerRoutes.get());
    provideQmlSingleton(engine, m_homeRefresh.get());
    provideQmlSingleton(engine, m_shortcuts.get());
    provideQmlSingleton(engine, m_connectivity.get());
}

NavigationSystem *NavigationSystem::of(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    // The engine is the parent of a system made here and deletes it. The cast relies on the entry
    // under this meta-object being a NavigationSystem, as provideTo stores it.
    return static_cast<NavigationSystem *>(QmlSingletons::resolve(engine, staticMetaObject, [engine]() -> QObject * {
        auto *made = new NavigationSystem(Clock::system(), Clock::system(), engine);
        made->provideTo(engine);
        return made;
    }));
}

NavigationSystem *NavigationSystem::of(const QObject *item)
{
    return item ? of(qmlEngine(item)) : nullptr;
}

} // namespace tarvo
