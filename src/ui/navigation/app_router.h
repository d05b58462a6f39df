#pragma once

#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/navigation_environment.h"
#include "ui/navigation/page_registry.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/route_table.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class TarvoWebEntry;

// Told of every change of the router's page stack. `previous` is the page
// below (push, remove) or the page that becomes visible (pop).
class RouteObserver {
public:
    virtual ~RouteObserver() = default;
    virtual void didPush(RoutePage *route, RoutePage *previous) { Q_UNUSED(route) Q_UNUSED(previous) }
    virtual void didPop(RoutePage *route, RoutePage *previous) { Q_UNUSED(route) Q_UNUSED(previous) }
    virtual void didRemove(RoutePage *route, RoutePage *previous) { Q_UNUSED(route) Q_UNUSED(previous) }
    virtual void didReplace(RoutePage *newRoute, RoutePage *oldRoute) { Q_UNUSED(newRoute) Q_UNUSED(oldRoute) }
};

using RedirectFunction = std::function<std::optional<QString>(const QString &location)>;

// The application's one path-based router. `go` replaces the page stack with
// the pages of a location (a parent route's page below its child's; inside
// the shell on top, for a page of that shell, only the shell's pages), `push`
// adds the location's page on top, `replace` swaps the top page, `pop` removes
// it. Every navigation first passes the redirect (at most five in a row; a
// loop or a sixth redirect shows the error page), and a location that matches
// no route shows the error page.
class AppRouter : public QObject {
    Q_OBJECT
    // One navigation moves all of these at once; `changed` is that navigation.
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)
    Q_PROPERTY(tarvo::RoutePage *currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(QList<QObject *> viewSlots READ viewSlots NOTIFY viewSlotsChanged)

public:
    static constexpr int kDefaultRedirectLimit = 5;

    // On the system's clock.
    explicit AppRouter(QObject *parent = nullptr);
    AppRouter(const RouteTable &table, QObject *parent = nullptr);
    // The clock keeps removed pages for their exit and paces the route
    // observers' retries.
    AppRouter(const RouteTable &table, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~AppRouter() override;

    void setEnvironment(NavigationEnvironment environment);
    const NavigationEnvironment &environment() const { return *m_environment; }
    std::shared_ptr<TarvoWebEntry> webEntry() const { return m_webEntry; }
    // Work that waits for the next frame of the window the router shows in.
    FrameScheduler &frames() { return m_frames; }
    const FrameScheduler &frames() const { return m_frames; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    // Replaces the global redirect; an empty function restores it.
    void setRedirect(RedirectFunction redirect);
    void setRedirectLimit(int limit) { m_redirectLimit = limit; }
    PageRegistry &pageRegistry() { return m_registry; }
    const RouteTable &routeTable() const { return m_table; }

    void addObserver(RouteObserver *observer);
    void removeObserver(RouteObserver *observer);

    // Opens the initial location "/" once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE tarvo::RoutePage *push(const QString &location, const QVariant &extra = {});
    // A page of the screen on top, without a route path of its own: the
    // location stays the one below it, so no deep link reaches it.
    Q_INVOKABLE tarvo::RoutePage *pushPage(const QString &screen, const QVariant &extra = {});
    Q_INVOKABLE tarvo::RoutePage *replace(const QString &location, const QVariant &extra = {});
    // Like replace, but a location that shows the top page again (the same
    // route and page key) only gives that page its new location and
    // arguments: the page and what it holds stay.
    Q_INVOKABLE tarvo::RoutePage *relocate(const QString &location, const QVariant &extra = {});
    // False at the root, and when the top page keeps itself (its pop guard).
    Q_INVOKABLE bool pop(const QVariant &result = {});
    Q_INVOKABLE bool canPop() const { return m_stack.size() > 1; }

    // Screen shortcuts: push a top-level destination; pop, or go home at the root.
    Q_INVOKABLE void navigateTopLevel(const QString &location) { push(location); }
    Q_INVOKABLE void popOrHome();

    QString location() const;
    QString path() const;
    RoutePage *currentPage() const { return m_stack.isEmpty() ? nullptr : m_stack.constLast(); }
    int depth() const { return static_cast<int>(m_stack.size()); }
    QList<RoutePage *> pages() const { return m_stack; }
    bool containsPage(const RoutePage *page) const;
    // True when any page on the stack shows `path`.
    bool hasPageAt(const QString &path) const;
    QList<QObject *> viewSlots() const { return m_slots; }
    // Changes with every configuration; lets deferred work tell whether a
    // navigation happened in between.
    quint64 revision() const { return m_revision; }

    struct Resolution {
        QString requested;
        QString location;                 // after redirects
        std::optional<RouteMatch> match;
        std::vector<ScreenBuild> builds;  // one per match level
        QString error;                    // set for the error page
    };
    // Redirect and match without navigating.
    Resolution resolve(const QString &location, const QVariant &extra = {}) const;

signals:
    void changed();
    void viewSlotsChanged();
    // A page (or shell) left was destroyed, with what it showed.
    void retiredPageGone();
    void navigationFailed(const QString &location, const QString &error);

private:
    std::vector<RoutePage::Data> pageData(const Resolution &resolution, const QVariant &extra) const;
    // A go to a page of the shell shown on top replaces only the shell's run
    // of pages: the pages below the shell stay.
    void keepBelowShell(std::vector<RoutePage::Data> &next) const;
    RoutePage::Data errorData(const Resolution &resolution) const;
    RoutePage *makePage(RoutePage::Data data);
    void retire(RoutePage *page, const QVariant &result);
    void finishChange();
    void rebuildSlots();
    std::optional<QString> runRedirect(const QString &location) const;

    const RouteTable &m_table;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<NavigationEnvironment> m_environment;
    std::shared_ptr<TarvoWebEntry> m_webEntry;
    FrameScheduler m_frames;
    RedirectFunction m_redirect;
    int m_redirectLimit = kDefaultRedirectLimit;
    PageRegistry m_registry;
    QList<RoutePage *> m_stack;
    QList<QObject *> m_slots;
    std::vector<RouteObserver *> m_observers;
    quint64 m_revision = 0;
    quint64 m_serial = 0;
    bool m_started = false;
};

} // namespace tarvo
