#pragma once

#include <QObject>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tarvo {

class AppEventRelay;
class Clock;
class AppRouter;
class BackChain;
class ConnectivityListener;
class FocusRouteObserver;
class GlobalKeyFilter;
class GlobalShortcutScope;
class HomeRefreshBus;
class HomeReloader;
class PlayerRouteObserver;
class RetroArtworkRouteObserver;
class TvTextFieldRegistry;

// The application's navigation: the router with its route observers, the back
// order, the global shortcut scope, the home refresh bus and reloader, the
// event relay and the connectivity listener. The composition root builds one
// and hands its parts to the classes that need them; QML gets them through
// provideTo().
class NavigationSystem : public QObject {
    Q_OBJECT

public:
    // The router, its observers, the home reloader and the notices keep time on
    // the clock; the input guards (the thumb buttons') measure on the input
    // clock (each the system's when none is given; the input clock, else the clock).
    explicit NavigationSystem(std::shared_ptr<Clock> clock = {}, std::shared_ptr<Clock> inputClock = {},
                              QObject *parent = nullptr);
    ~NavigationSystem() override;

    AppRouter &router() const { return *m_router; }
    BackChain &backChain() const { return *m_backChain; }
    GlobalShortcutScope &shortcuts() const { return *m_shortcuts; }
    PlayerRouteObserver &playerRoutes() const { return *m_playerRoutes; }
    RetroArtworkRouteObserver &retroArtworkRoutes() const { return *m_retroArtworkRoutes; }
    FocusRouteObserver &focusRoutes() const { return *m_focusRoutes; }
    HomeRefreshBus &homeRefresh() const { return *m_homeRefresh; }
    HomeReloader &homeReloader() const { return *m_homeReloader; }
    AppEventRelay &events() const { return *m_events; }
    ConnectivityListener &connectivity() const { return *m_connectivity; }

    // Connects the navigation to the application's root window: frame timing,
    // the global key and mouse-button handling (with the TV text field
    // keyboards of `keyboards` as the first back stage), application-state forwarding, the
    // event listener, and the router's first location. Call once, after the
    // window exists and after the router's environment and the scope's hooks
    // are set.
    void attachToWindow(QQuickWindow *window, GlobalKeyFilter &keys, TvTextFieldRegistry &keyboards);

    // Makes the parts the engine's QML singletons (AppRouter, PlayerRouteObserver,
    // HomeRefreshBus, GlobalShortcutScope, ConnectivityListener) and this the
    // navigation that items made by the engine use.
    void provideTo(QQmlEngine *engine);

    // The engine's navigation: the one provided, else one made for the engine
    // and owned by it (tests and previews that load QML without the
    // application). Null without an engine.
    static NavigationSystem *of(QQmlEngine *engine);
    // The navigation of the engine that made `item`; null for objects QML did not make.
    static NavigationSystem *of(const QObject *item);

private:
    std::unique_ptr<BackChain> m_backChain;
    std::unique_ptr<HomeRefreshBus> m_homeRefresh;
    std::unique_ptr<HomeReloader> m_homeReloader;
    std::unique_ptr<AppEventRelay> m_events;
    std::unique_ptr<PlayerRouteObserver> m_playerRoutes;
    std::unique_ptr<RetroArtworkRouteObserver> m_retroArtworkRoutes;
    // Goes before the observers it tells of its changes.
    std::unique_ptr<AppRouter> m_router;
    FocusRouteObserver *m_focusRoutes = nullptr;
    std::unique_ptr<ConnectivityListener> m_connectivity;
    std::unique_ptr<GlobalShortcutScope> m_shortcuts;
    int m_keyboardStage = 0;
};

} // namespace tarvo
