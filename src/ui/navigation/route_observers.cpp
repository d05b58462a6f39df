#include "ui/navigation/route_observers.h"

#include <async_support/clock.h>

#include "ui/navigation/destinations.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/navigation_system.h"
#include "util/focus/focus_traversal.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarvo {

// --- PlayerRouteObserver -----------------------------------------------------

PlayerRouteObserver::PlayerRouteObserver(QObject *parent)
    : QObject(parent)
{
}

bool PlayerRouteObserver::isPlayer(const RoutePage *route)
{
    return route && !route->name().isEmpty() && Destinations::isPlayerRoute(route->name());
}

void PlayerRouteObserver::forget(RoutePage *route) { m_players.removeAll(route); }

void PlayerRouteObserver::publish()
{
    const bool active = !m_players.isEmpty();
    if (active == m_active)
        return;
    m_active = active;
    emit playerRouteActiveChanged();
}

void PlayerRouteObserver::didPush(RoutePage *route, RoutePage *)
{
    if (!isPlayer(route))
        return;
    m_players.append(route);
    publish();
}

void PlayerRouteObserver::didPop(RoutePage *route, RoutePage *)
{
    if (!isPlayer(route))
        return;
    forget(route);
    publish();
}

// A go() that drops a player page removes it without a pop; it must not stay
// counted.
void PlayerRouteObserver::didRemove(RoutePage *route, RoutePage *previous) { didPop(route, previous); }

void PlayerRouteObserver::didReplace(RoutePage *newRoute, RoutePage *oldRoute)
{
    if (isPlayer(oldRoute))
        forget(oldRoute);
    if (isPlayer(newRoute))
        m_players.append(newRoute);
    publish();
}

// --- RetroArtworkRouteObserver ----------------------------------------------

RetroArtworkRouteObserver::RetroArtworkRouteObserver(QObject *parent)
    : QObject(parent)
{
}

void RetroArtworkRouteObserver::setGate(std::function<void(bool)> gate)
{
    m_gate = std::move(gate);
    synchronise();
}

void RetroArtworkRouteObserver::didPush(RoutePage *route, RoutePage *)
{
    m_routes.append(route);
    synchronise();
}

void RetroArtworkRouteObserver::didPop(RoutePage *route, RoutePage *)
{
    m_routes.removeAll(route);
    synchronise();
}

void RetroArtworkRouteObserver::didRemove(RoutePage *route, RoutePage *previous) { didPop(route, previous); }

void RetroArtworkRouteObserver::didReplace(RoutePage *newRoute, RoutePage *oldRoute)
{
    const auto index = m_routes.indexOf(oldRoute);
    if (index >= 0)
        m_routes[index] = newRoute;
    else
        m_routes.append(newRoute);
    synchronise();
}

void RetroArtworkRouteObserver::synchronise()
{
    // Every routed page is opaque, so the topmost page is the visible one.
    const RoutePage *top = m_routes.isEmpty() ? nullptr : m_routes.constLast();
    const bool covered = !top || !(top->name().startsWith(QLatin1String("/games/")) ||
                                   top->name().startsWith(QLatin1String("/game/")));
    if (covered != m_covered) {
        m_covered = covered;
        emit coveredChanged();
    }
    if (m_gate)
        m_gate(covered);
}

// --- FocusRouteObserver ------------------------------------------------------

bool FocusRestorer::isMounted(RoutePage *route)
{
    QQuickItem *item = route ? route->item() : nullptr;
    return item && item->window() && !route->isClosed();
}

namespace {

// Whether keys reach a control when the focus rests on `item`: a tab stop, or
// any item but a bare focus scope, which only hands the focus on. List and
// grid views are focus scopes too, yet move their own current item, and so
// is every control (a choice's box, a spin box), which takes its keys itself
// even when it is no tab stop of its own; only the panes among them (a page,
// a frame, a scroll view) are containers.
bool takesKeys(const QQuickItem *item)
{
    return item->activeFocusOnTab() || !(item->flags() & QQuickItem::ItemIsFocusScope)
           || item->inherits("QQuickItemView") || (item->inherits("QQuickControl") && !item->inherits("QQuickPane"));
}

} // namespace

bool FocusRestorer::hasFocusedDescendant(RoutePage *route)
{
    QQuickItem *scope = route->item();
    QQuickItem *focused = scope->window() ? scope->window()->activeFocusItem() : nullptr;
    return focused && focused != scope && scope->isAncestorOf(focused) && takesKeys(focused);
}

bool FocusRestorer::popupHoldsFocus(RoutePage *route)
{
    QQuickItem *scope = route->item();
    QQuickWindow *window = scope ? scope->window() : nullptr;
    return window && FocusTraversal::isInPopup(window->activeFocusItem());
}

void FocusRestorer::focusFirstContent(RoutePage *route, const QList<QQuickItem *> &chromeRoots)
{
    QQuickItem *scope = route->item();
    auto inChrome = [&](QQuickItem *item) {
        for (QQuickItem *root : chromeRoots) {
            if (root && (root == item || root->isAncestorOf(item)))
                return true;
        }
        return false;
    };
    // The page's own choice first: down the focus scopes from the page to
    // the item each of them holds in focus. A list or grid counts once it
    // has rows (it hands the focus to its current row as that row is made);
    // taking the first tab stop instead picked whatever was made first, so
    // a page whose rows were still being laid out lost its list to the
    // buttons under it.
    QQuickItem *declared = scope;
    while (declared->isFocusScope()) {
        if (QQuickItem *held = declared->scopedFocusItem())
            declared = held;
        else if (auto *loaded = declared->inherits("QQuickLoader") ? declared->property("item").value<QQuickItem *>() : nullptr;
                 loaded && loaded->isFocusScope())
            declared = loaded; // a loader hands the focus to the screen it loaded
        else
            break;
    }
    if (declared != scope && declared->isVisible() && declared->isEnabled() && !inChrome(declared) &&
        takesKeys(declared) && !(declared->inherits("QQuickItemView") && declared->property("count").toInt() == 0)) {
        declared->forceActiveFocus(Qt::OtherFocusReason);
        if (declared->hasActiveFocus())
            return;
    }
    QQuickItem *candidate = scope->nextItemInFocusChain(true);
    QQuickItem *first = candidate;
    while (candidate) {
        if (candidate != scope && scope->isAncestorOf(candidate) && candidate->isVisible() &&
            candidate->isEnabled() && !inChrome(candidate)) {
            candidate->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        candidate = candidate->nextItemInFocusChain(true);
        if (candidate == first)
            return;
    }
}

FocusRouteObserver::FocusRouteObserver(const FrameScheduler &frames, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_frames(frames)
    , m_restorer(std::make_unique<FocusRestorer>())
    , m_retry((clock ? clock : Clock::system())->createTimer())
{
}

FocusRouteObserver::~FocusRouteObserver() = default;

bool FocusRouteObserver::retrying() const { return m_retry->isActive(); }

void FocusRouteObserver::setRestorer(std::unique_ptr<FocusRestorer> restorer) { m_restorer = std::move(restorer); }

void FocusRouteObserver::didPush(RoutePage *route, RoutePage *) { schedule(route); }

void FocusRouteObserver::didPop(RoutePage *, RoutePage *previous)
{
    if (previous)
        schedule(previous);
}

void FocusRouteObserver::schedule(RoutePage *route)
{
    if (!m_isTv || !m_isTv())
        return;
    m_retry->stop();
    m_route = route;
    m_attempts = 0;
    const FlowTicket scheduled = m_schedules.start(this);
    m_frames.afterFrame(this, [this, scheduled] {
        if (scheduled)
            attempt(0);
    });
}

void FocusRouteObserver::attempt(int n)
{
    RoutePage *route = m_route.data();
    if (!route || !m_restorer->isMounted(route))
        return;
    ++m_attempts;
    // A dialog opened over the new page (a quick key on its first control)
    // keeps the focus: the page's later attempts take nothing from it.
    if (m_restorer->hasFocusedDescendant(route) || m_restorer->popupHoldsFocus(route))
        return;
    m_restorer->focusFirstContent(route, m_chromeRoots ? m_chromeRoots() : QList<QQuickItem *>());
    if (!m_restorer->hasFocusedDescendant(route) && n + 1 < kMaxAttempts) {
        m_next = n + 1;
        m_retry->start(std::chrono::milliseconds(kRetryMs), false, [this] { attempt(m_next); });
    }
}

// --- HomeRefreshBus ----------------------------------------------------------

HomeRefreshBus::HomeRefreshBus(QObject *parent)
    : QObject(parent)
{
}

void HomeRefreshBus::addListener(QObject *owner)
{
    if (!owner || m_listeners.contains(owner))
        return;
    m_listeners.append(owner);
    connect(owner, &QObject::destroyed, this, [this, owner] { m_listeners.removeAll(owner); });
}

void HomeRefreshBus::removeListener(QObject *owner)
{
    if (m_listeners.removeAll(owner) > 0)
        disconnect(owner, &QObject::destroyed, this, nullptr);
}

void HomeRefreshBus::request()
{
    ++m_counter;
    emit counterChanged();
}

void HomeRefreshBus::requestAfterNavigation()
{
    if (m_pending)
        return;
    m_pending = true;
    emit pendingChanged();
}

void HomeRefreshBus::requestNowOrAfterNavigation()
{
    if (!m_listeners.isEmpty())
        request();
    else
        requestAfterNavigation();
}

bool HomeRefreshBus::consumePending()
{
    if (!m_pending)
        return false;
    m_pending = false;
    emit pendingChanged();
    return true;
}

HomeRefreshListener::HomeRefreshListener(QObject *parent)
    : TakesEngineParts(parent)
{
}

HomeRefreshListener::HomeRefreshListener(HomeRefreshBus &bus, QObject *parent)
    : TakesEngineParts(parent)
{
    listenTo(bus);
}

void HomeRefreshListener::takeFromEngine()
{
    if (NavigationSystem *navigation = NavigationSystem::of(this))
        listenTo(navigation->homeRefresh());
}

void HomeRefreshListener::listenTo(HomeRefreshBus &bus)
{
    m_bus = &bus;
    bus.addListener(this);
    connect(&bus, &HomeRefreshBus::counterChanged, this, &HomeRefreshListener::refreshRequested);
}

HomeRefreshListener::~HomeRefreshListener()
{
    if (m_bus)
        m_bus->removeListener(this);
}

// --- Home reload ---------------------------------------------------------------

HomeReloader::HomeReloader(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_followUp((clock ? clock : Clock::system())->createTimer())
{
}

HomeReloader::~HomeReloader() = default;

bool HomeReloader::followUpScheduled() const { return m_followUp->isActive(); }

void HomeReloader::reloadSoon()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reload)
                m_reload();
        },
        Qt::QueuedConnection);
}

void HomeReloader::refresh(bool followUp)
{
    reloadSoon();
    if (followUp)
        m_followUp->start(std::chrono::milliseconds(kFollowUpMs), false, [this] { reloadSoon(); });
}

FocusRouteObserver *installRouteObservers(AppRouter &router, RetroArtworkRouteObserver &retroArtwork,
                                          PlayerRouteObserver &players)
{
    auto *focus = new FocusRouteObserver(router.frames(), router.clock(), &router);
    focus->setObjectName(QStringLiteral("focusRouteObserver"));
    router.addObserver(focus);
    router.addObserver(&retroArtwork);
    router.addObserver(&players);
    return focus;
}

FocusRouteObserver *focusRouteObserverOf(const AppRouter &router)
{
    return router.findChild<FocusRouteObserver *>(QStringLiteral("focusRouteObserver"), Qt::FindDirectChildrenOnly);
}

// --- Deferred pop --------------------------------------------------------------

void scheduleRoutePop(AppRouter &router, std::function<bool()> stillWanted)
{
    const quint64 revision = router.revision();
    router.frames().afterFrame(&router, [&router, revision, stillWanted = std::move(stillWanted)] {
        if (stillWanted() && router.revision() == revision && router.canPop())
            router.pop();
    });
}

} // namespace tarvo
