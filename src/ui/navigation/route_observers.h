#pragma once

#include <qml_singletons/engine_parts.h>
#include "ui/navigation/app_router.h"

#include <async_support/flow_guard.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQuickItem;

namespace tarvo {
class Clock;
class Timer;
}

namespace tarvo {

// Tells whether a player page is on the stack. The media bar stops its
// trailer previews while `playerRouteActive` is true.
class PlayerRouteObserver : public QObject, public RouteObserver {
    Q_OBJECT
    Q_PROPERTY(bool playerRouteActive READ playerRouteActive NOTIFY playerRouteActiveChanged)

public:
    explicit PlayerRouteObserver(QObject *parent = nullptr);

    bool playerRouteActive() const { return m_active; }

    void didPush(RoutePage *route, RoutePage *previous) override;
    void didPop(RoutePage *route, RoutePage *previous) override;
    void didRemove(RoutePage *route, RoutePage *previous) override;
    void didReplace(RoutePage *newRoute, RoutePage *oldRoute) override;

signals:
    void playerRouteActiveChanged();

private:
    static bool isPlayer(const RoutePage *route);
    void forget(RoutePage *route);
    void publish();

    QList<RoutePage *> m_players;
    bool m_active = false;
};

// Game artwork may load only while a game library, system or detail page is
// the topmost page; reports that to the artwork gate once one is registered.
class RetroArtworkRouteObserver : public QObject, public RouteObserver {
    Q_OBJECT
    Q_PROPERTY(bool covered READ covered NOTIFY coveredChanged)

public:
    explicit RetroArtworkRouteObserver(QObject *parent = nullptr);

    // The artwork gate's setRouteCovered; unset until the games library registers one.
    void setGate(std::function<void(bool covered)> gate);
    bool covered() const { return m_covered; }

    void didPush(RoutePage *route, RoutePage *previous) override;
    void didPop(RoutePage *route, RoutePage *previous) override;
    void didRemove(RoutePage *route, RoutePage *previous) override;
    void didReplace(RoutePage *newRoute, RoutePage *oldRoute) override;

signals:
    void coveredChanged();

private:
    void synchronise();

    QList<RoutePage *> m_routes;
    std::function<void(bool)> m_gate;
    bool m_covered = true;
};

// What the TV focus restoration needs of the focus system. The default works
// on the page's item: a focused descendant is an item below it that takes
// focus by tab; the first content is the item the page's focus scopes hold
// in focus, else the first such item in tab order that is not part of the
// navigation chrome.
class FocusRestorer {
public:
    virtual ~FocusRestorer() = default;
    virtual bool isMounted(RoutePage *route);
    virtual bool hasFocusedDescendant(RoutePage *route);
    // A dialog or sheet (a popup over the pages) holds the focus: the page
    // leaves it there.
    virtual bool popupHoldsFocus(RoutePage *route);
    virtual void focusFirstContent(RoutePage *route, const QList<QQuickItem *> &chromeRoots);
};

// On the TV layout, gives the focus to the first content control of the page
// that becomes visible after a push or pop, retrying while the page builds.
class FocusRouteObserver : public QObject, public RouteObserver {
    Q_OBJECT

public:
    static constexpr int kMaxAttempts = 8;
    static constexpr int kRetryMs = 50;

    // Focus moves after the frames that `frames` waits for.
    // Focus moves after the frames that `frames` waits for; retries wait on the clock.
    FocusRouteObserver(const FrameScheduler &frames, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~FocusRouteObserver() override;

    void setIsTv(std::function<bool()> isTv) { m_isTv = std::move(isTv); }
    // The navigation chrome's focus roots (toolbar, sidebar, bottom bar).
    void setChromeFocusRoots(std::function<QList<QQuickItem *>()> roots) { m_chromeRoots = std::move(roots); }
    void setRestorer(std::unique_ptr<FocusRestorer> restorer);

    void didPush(RoutePage *route, RoutePage *previous) override;
    void didPop(RoutePage *route, RoutePage *previous) override;

    int attemptsMade() const { return m_attempts; }
    // Another attempt waits for its turn.
    bool retrying() const;

private:
    void schedule(RoutePage *route);
    void attempt(int n);

    const FrameScheduler &m_frames;
    std::function<bool()> m_isTv;
    std::function<QList<QQuickItem *>()> m_chromeRoots;
    std::unique_ptr<FocusRestorer> m_restorer;
    QPointer<RoutePage> m_route;
    std::unique_ptr<Timer> m_retry;
    int m_next = 0;
    int m_attempts = 0;
    FlowGeneration m_schedules; // only the latest schedule's frame attempts
};

// Asks the home screen to reload. Home screens listen to `counter` (or use a
// HomeRefreshListener) and register as listeners so a request can tell whether
// one is shown.
class HomeRefreshBus : public QObject {
    Q_OBJECT
    Q_PROPERTY(int counter READ counter NOTIFY counterChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    explicit HomeRefreshBus(QObject *parent = nullptr);

    int counter() const { return m_counter; }
    bool pending() const { return m_pending; }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    // The owner counts as a listener until it is destroyed or removed.
    Q_INVOKABLE void addListener(QObject *owner);
    Q_INVOKABLE void removeListener(QObject *owner);

    Q_INVOKABLE void request();
    Q_INVOKABLE void requestAfterNavigation();
    Q_INVOKABLE void requestNowOrAfterNavigation();
    Q_INVOKABLE bool consumePending();

signals:
    void counterChanged();
    void pendingChanged();

private:
    int m_counter = 0;
    bool m_pending = false;
    QList<QObject *> m_listeners;
};

// A listener of the engine's bus for QML: emits refreshRequested on every request.
class HomeRefreshListener : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    explicit HomeRefreshListener(QObject *parent = nullptr);
    HomeRefreshListener(HomeRefreshBus &bus, QObject *parent = nullptr);
    ~HomeRefreshListener() override;


signals:
    void refreshRequested();

private:
    void takeFromEngine() override;

    void listenTo(HomeRefreshBus &bus);

    QPointer<HomeRefreshBus> m_bus;
};

// Reloads the home rows now and, with followUp, once more later (a newer
// follow-up replaces a pending one). Does nothing until the home view model
// registers its reload.
class HomeReloader : public QObject {
    Q_OBJECT

public:
    static constexpr int kFollowUpMs = 2500;

    explicit HomeReloader(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~HomeReloader() override;

    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }
    void refresh(bool followUp);
    bool followUpScheduled() const;

private:
    void reloadSoon();

    std::function<void()> m_reload;
    std::unique_ptr<Timer> m_followUp;
};

// Adds the root observers in their order: a new FocusRouteObserver (owned by
// the router and returned), then `retroArtwork` and `players`, which must
// outlive the router. Screens hear being covered or uncovered through their
// page's `active` property.
FocusRouteObserver *installRouteObservers(AppRouter &router, RetroArtworkRouteObserver &retroArtwork,
                                          PlayerRouteObserver &players);
FocusRouteObserver *focusRouteObserverOf(const AppRouter &router);

// Pops the router after the current frame when `stillWanted` holds then and no
// navigation happened in between.
void scheduleRoutePop(AppRouter &router, std::function<bool()> stillWanted);

} // namespace tarvo
