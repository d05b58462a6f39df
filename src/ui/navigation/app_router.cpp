/*
 * Turns location strings into a stack of pages and lists the slots the view shows for it.
 * resolve() follows redirects, matches the route table and builds the screens; pageData() or
 * errorData() makes page data from that; go(), push(), replace() and pop() then edit m_stack, hand
 * leaving pages to retire() and tell the observers. A stack change ends in finishChange(), which
 * refreshes the active flags and the slots before it emits changed. Identity strings decide which
 * pages go() keeps, and a growing serial number keeps pushed pages distinct.
 */
#include "ui/navigation/app_router.h"

#include "ui/navigation/global_redirect.h"
#include "ui/navigation/location_encoding.h"
#include "ui/navigation/navigation_log.h"
#include "ui/navigation/route_observers.h"

#include <async_support/clock.h>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcNavigation, "tarvotv.navigation")

namespace {
// Removed pages stay alive this long so an outgoing page transition can still
// read them.
constexpr int kRetiredPageLifetimeMs = 2000;
} // namespace

AppRouter::AppRouter(QObject *parent)
    : AppRouter(RouteTable::standard(), Clock::system(), parent)
{
}

AppRouter::AppRouter(const RouteTable &table, QObject *parent)
    : AppRouter(table, Clock::system(), parent)
{
}

// A null clock falls back to the system clock, so retire() and rebuildSlots() use m_clock without
// a check.
AppRouter::AppRouter(const RouteTable &table, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_environment(std::make_shared<NavigationEnvironment>())
    , m_webEntry(std::make_shared<TarvoWebEntry>())
{
}

AppRouter::~AppRouter() = default;

void AppRouter::setEnvironment(NavigationEnvironment environment)
{
    // The global redirect holds the same object, so assign in place.
    *m_environment = std::move(environment);
}

void AppRouter::setRedirect(RedirectFunction redirect) { m_redirect = std::move(redirect); }

void AppRouter::addObserver(RouteObserver *observer)
{
    // Null and repeated observers are ignored, so one observer hears a change once. Observers are
    // called without a check and must be removed before they die.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void AppRouter::removeObserver(RouteObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::optional<QString> AppRouter::runRedirect(const QString &location) const
{
    // A function given to setRedirect() takes the place of the global redirect; the two are not
    // chained.
    if (m_redirect)
        return m_redirect(location);
    return GlobalRedirect(m_environment, m_webEntry)(location);
}

AppRouter::Resolution AppRouter::resolve(const QString &location, const QVariant &extra) const
{
    Resolution out;
    out.requested = location;
    QString current = location;
    QStringList seen{current};
    int redirects = 0;
    for (;;) {
        // No answer, or the current location again, ends the walk. This test comes before the loop
        // test, so a redirect to itself counts as arrival, not as an error.
        const auto next = runRedirect(current);
        if (!next || *next == current)
            break;
        // With A to B and B back to A, the second round finds A in seen and reports "A → B → A",
        // with B as the location reached.
        if (seen.contains(*next)) {
            out.location = current;
            out.error = QStringLiteral("Redirect loop detected: %1 → %2").arg(seen.join(QStringLiteral(" → ")), *next);
            return out;
        }
        // The count rises before the comparison: with a limit of 5, five redirects are followed
        // and the sixth fails.
        if (++redirects > m_redirectLimit) {
            out.location = current;
            out.error = QStringLiteral("Too many redirects: %1 → %2").arg(seen.join(QStringLiteral(" → ")), *next);
            return out;
        }
        seen << *next;
        current = *next;
    }
    out.location = current;
    out.match = m_table.match(current);
    if (!out.match) {
        out.error = QStringLiteral("Page not found: %1").arg(locations::normalisedPath(current));
        return out;
    }
    const RouteInput input = out.match->input(extra);
    // All levels are built before a page exists, so one failing level drops the whole result. On
    // success builds[i] belongs to levels[i], which pageData() relies on.
    for (const RouteMatchLevel &level : out.match->levels) {
        ScreenBuild build = level.route->build(input, *m_environment);
        if (!build.error.isEmpty()) {
            out.error = build.error;
            out.builds.clear();
            return out;
        }
        out.builds.push_back(std::move(build));
    }
    return out;
}

// Needs a resolution without error: it dereferences the match and indexes the builds by level. The
// result runs from the outermost level to the leaf, which push() and replace() take with back().
std::vector<RoutePage::Data> AppRouter::pageData(const Resolution &resolution, const QVariant &extra) const
{
    std::vector<RoutePage::Data> out;
    const RouteMatch &match = *resolution.match;
    const auto split = locations::splitLocation(resolution.location);
    const QString querySuffix = split.hasQuery && !split.query.isEmpty() ? QLatin1Char('?') + split.query : QString();
    QVariantMap query;
    // A key that occurs twice keeps the value inserted last.
    for (const auto &[key, value] : match.query)
        query.insert(key, value);
    for (size_t i = 0; i < match.levels.size(); ++i) {
        const RouteMatchLevel &level = match.levels[i];
        const ScreenBuild &build = resolution.builds[i];
        const bool leaf = i + 1 == match.levels.size();
        RoutePage::Data d;
        d.screen = build.screen;
        d.pattern = level.route->pattern;
        d.path = leaf ? match.path : level.matchedPath;
        d.location = d.path + querySuffix;
        d.args = build.args;
        d.params = match.pathParams;
        d.query = query;
        d.extra = extra;
        d.shell = level.route->shell;
        d.fullScreen = level.route->fullScreen;
        d.component = m_registry.componentFor(d.pattern, d.screen);
        // Query, args and extra are not part of the identity themselves, so go() can update a page
        // in place when only they differ. A screen that must be rebuilt for other input has to say
        // so through build.key.
        d.identity = d.pattern + QLatin1Char('|') + level.matchedPath + QLatin1Char('|') + d.screen +
                     QLatin1Char('|') + build.key;
        out.push_back(std::move(d));
    }
    return out;
}

RoutePage::Data AppRouter::errorData(const Resolution &resolution) const
{
    RoutePage::Data d;
    d.screen = QStringLiteral("ErrorPage");
    d.path = locations::normalisedPath(resolution.requested);
    d.location = resolution.requested;
    d.args = {{QStringLiteral("error"), resolution.error}, {QStringLiteral("location"), resolution.requested}};
    d.component = PageRegistry::errorPage();
    d.error = resolution.error;
    // Uses the requested location, not the one redirects led to, so the error page shows what the
    // caller asked for.
    d.identity = QStringLiteral("error|") + resolution.requested;
    return d;
}

RoutePage *AppRouter::makePage(RoutePage::Data data)
{
    return new RoutePage(std::move(data), this);
}

// Call it after the page has left m_stack. The page is marked closed at once, but deleted only
// after the lifetime above; retiredPageGone follows from the event loop.
void AppRouter::retire(RoutePage *page, const QVariant &result)
{
    page->markClosed(result);
    connect(page, &QObject::destroyed, this, &AppRouter::retiredPageGone, Qt::QueuedConnection);
    m_clock->singleShot(std::chrono::milliseconds(kRetiredPageLifetimeMs), page, [page] { page->deleteLater(); });
}

void AppRouter::start()
{
    // go(), push() and pushPage() also set the flag, so a link opened before start() is not
    // overwritten by "/".
    if (m_started)
        return;
    m_started = true;
    // The desktop base address carries no fragment, so nothing is remembered.
    m_webEntry->capture(QString());
    go(QStringLiteral("/"));
}

// Makes the stack equal to the target's levels while reusing what it can. From A, B, C to A, B, D,
// the first two pages stay, C is retired and D is pushed. A failed resolution leads to a stack of
// one error page.
void AppRouter::go(const QString &location, const QVariant &extra)
{
    m_started = true;
    const Resolution resolution = resolve(location, extra);
    std::vector<RoutePage::Data> next;
    if (!resolution.error.isEmpty()) {
        qCWarning(lcNavigation) << "navigation to" << location << "failed:" << resolution.error;
        emit navigationFailed(location, resolution.error);
        RoutePage::Data error = errorData(resolution);
        // Without the number, a second failure at the same location would match the error page
        // already shown and keep it.
        error.identity += QLatin1Char('#') + QString::number(++m_serial);
        next.push_back(std::move(error));
    } else {
        next = pageData(resolution, extra);
        keepBelowShell(next);
    }

    qsizetype keep = 0;
    while (keep < m_stack.size() && keep < static_cast<qsizetype>(next.size()) &&
           m_stack.at(keep)->identity() == next[keep].identity)
        ++keep;

    // Removes from the top down, so each observer call names the page that lies directly below at
    // that moment.
    for (qsizetype i = m_stack.size() - 1; i >= keep; --i) {
        RoutePage *removed = m_stack.takeLast();
        RoutePage *below = m_stack.isEmpty() ? nullptr : m_stack.constLast();
        retire(removed, {});
        for (RouteObserver *o : m_observers)
            o->didRemove(removed, below);
    }
    // Kept pages have the same identity but may carry new data; they are updated only when one of
    // these four values differs. Moving d is fine because the push loop starts at keep.
    for (qsizetype i = 0; i < keep; ++i) {
        RoutePage *page = m_stack.at(i);
        RoutePage::Data &d = next[i];
        if (page->location() != d.location || page->args() != d.args || page->extra() != d.extra ||
            page->component() != d.component)
            page->update(std::move(d));
    }
    for (size_t i = keep; i < next.size(); ++i) {
        RoutePage *below = m_stack.isEmpty() ? nullptr : m_stack.constLast();
        RoutePage *page = makePage(std::move(next[i]));
        m_stack.append(page);
        for (RouteObserver *o : m_observers)
            o->didPush(page, below);
    }
    qCDebug(lcNavigation) << "go" << location << "->" << this->location();
    finishChange();
}

// When the current top and the target share a shell, replaces the target's parent levels with the
// pages now below that shell. With Home under two pages of shell S, a target in S gives base 1 and
// the list Home, target leaf. The copied data keeps its identity, so go() finds those pages
// unchanged.
void AppRouter::keepBelowShell(std::vector<RoutePage::Data> &next) const
{
    if (next.empty() || next.back().shell.isEmpty() || m_stack.isEmpty() ||
        m_stack.constLast()->shell() != next.back().shell)
        return;
    qsizetype base = m_stack.size();
    while (base > 0 && m_stack.at(base - 1)->shell() == next.back().shell)
        --base;
    std::vector<RoutePage::Data> kept;
    kept.reserve(size_t(base) + 1);
    for (qsizetype i = 0; i < base; ++i)
        kept.push_back(m_stack.at(i)->data());
    kept.push_back(std::move(next.back()));
    next = std::move(kept);
}

// Adds only the leaf of the matched route, not its parents. A failed location still adds a page,
// the error page, so the caller gets a page either way. The router is its parent and deletes it
// some time after it leaves the stack.
RoutePage *AppRouter::push(const QString &location, const QVariant &extra)
{
    m_started = true;
    const Resolution resolution = resolve(location, extra);
    RoutePage::Data data;
    if (!resolution.error.isEmpty()) {
        qCWarning(lcNavigation) << "push of" << location << "failed:" << resolution.error;
        emit navigationFailed(location, resolution.error);
        data = errorData(resolution);
    } else {
        auto all = pageData(resolution, extra);
        data = std::move(all.back());
    }
    // The number lets the same location be pushed twice as two separate pages.
    data.identity += QStringLiteral("#push") + QString::number(++m_serial);
    RoutePage *below = currentPage();
    RoutePage *page = makePage(std::move(data));
    m_stack.append(page);
    for (RouteObserver *o : m_observers)
        o->didPush(page, below);
    qCDebug(lcNavigation) << "push" << location << "->" << this->location();
    finishChange();
    return page;
}

// Shows a screen without redirects or the route table. It borrows path, location and query from
// the page below, so location() reads the same as before; on an empty stack they stay empty.
RoutePage *AppRouter::pushPage(const QString &screen, const QVariant &extra)
{
    m_started = true;
    RoutePage *below = currentPage();
    RoutePage::Data data;
    data.screen = screen;
    if (below) {
        data.path = below->path();
        data.location = below->location();
        data.query = below->query();
    }
    data.extra = extra;
    data.component = m_registry.componentFor(QString(), screen);
    data.identity = QStringLiteral("page|") + screen + QStringLiteral("#push") + QString::number(++m_serial);
    RoutePage *page = makePage(std::move(data));
    m_stack.append(page);
    for (RouteObserver *o : m_observers)
        o->didPush(page, below);
    qCDebug(lcNavigation) << "push page" << screen << "over" << location();
    finishChange();
    return page;
}

// Swaps only the top page; those below stay. Observers get one didReplace instead of a removal and
// a push.
RoutePage *AppRouter::replace(const QString &location, const QVariant &extra)
{
    if (m_stack.isEmpty())
        return push(location, extra);
    const Resolution resolution = resolve(location, extra);
    RoutePage::Data data;
    if (!resolution.error.isEmpty()) {
        emit navigationFailed(location, resolution.error);
        data = errorData(resolution);
    } else {
        auto all = pageData(resolution, extra);
        data = std::move(all.back());
    }
    data.identity += QStringLiteral("#replace") + QString::number(++m_serial);
    RoutePage *old = m_stack.takeLast();
    RoutePage *page = makePage(std::move(data));
    m_stack.append(page);
    retire(old, {});
    for (RouteObserver *o : m_observers)
        o->didReplace(page, old);
    finishChange();
    return page;
}

// Updates the top page in place if the location resolves to that same page, else falls back to
// replace(), which resolves again and reports a failure. The "#" in the prefix test matters: an
// identity ending in "|1" must not match one ending in "|10#push3".
RoutePage *AppRouter::relocate(const QString &location, const QVariant &extra)
{
    RoutePage *top = currentPage();
    const Resolution resolution = resolve(location, extra);
    if (top && resolution.error.isEmpty()) {
        auto all = pageData(resolution, extra);
        RoutePage::Data data = std::move(all.back());
        // A pushed page's identity carries its number; one that go() made
        // (a link's) has none.
        if (top->identity() == data.identity || top->identity().startsWith(data.identity + QLatin1Char('#'))) {
            top->update(std::move(data));
            qCDebug(lcNavigation) << "relocate ->" << this->location();
            finishChange();
            return top;
        }
    }
    return replace(location, extra);
}

bool AppRouter::pop(const QVariant &result)
{
    // canPop() has to guarantee a page beneath, since constLast() is read right after the top is
    // taken. A refusal by the page changes nothing and returns false.
    if (!canPop() || !m_stack.constLast()->allowsPop())
        return false;
    RoutePage *popped = m_stack.takeLast();
    RoutePage *visible = m_stack.constLast();
    retire(popped, result);
    for (RouteObserver *o : m_observers)
        o->didPop(popped, visible);
    qCDebug(lcNavigation) << "pop ->" << location();
    finishChange();
    return true;
}

void AppRouter::popOrHome()
{
    // A page that keeps itself on a pop has handled the back: no going home.
    if (canPop())
        pop();
    else
        go(QStringLiteral("/home"));
}

QString AppRouter::location() const
{
    return m_stack.isEmpty() ? QString() : m_stack.constLast()->location();
}

QString AppRouter::path() const
{
    return m_stack.isEmpty() ? QString() : m_stack.constLast()->path();
}

bool AppRouter::containsPage(const RoutePage *page) const
{
    // Compares pointers only and never reads the page.
    return page && std::find(m_stack.cbegin(), m_stack.cend(), page) != m_stack.cend();
}

bool AppRouter::hasPageAt(const QString &path) const
{
    // Compares paths without the query; a page from pushPage() counts under the path it borrowed.
    return std::any_of(m_stack.cbegin(), m_stack.cend(), [&](const RoutePage *p) { return p->path() == path; });
}

// Has to run after m_stack is final: handlers of changed then read a matching revision, active
// page and slot list.
void AppRouter::finishChange()
{
    ++m_revision;
    for (qsizetype i = 0; i < m_stack.size(); ++i)
        m_stack.at(i)->setActive(i == m_stack.size() - 1);
    rebuildSlots();
    emit changed();
}

// Gives one slot to each page without a shell and one to each run of neighbours with the same
// shell. A, B in S, C in S, D becomes A, a shell holding B and C, D. Two runs of S with another
// page between them get two shells.
void AppRouter::rebuildSlots()
{
    QList<QObject *> next;
    qsizetype i = 0;
    while (i < m_stack.size()) {
        RoutePage *page = m_stack.at(i);
        if (page->shell().isEmpty()) {
            next << page;
            ++i;
            continue;
        }
        QList<RoutePage *> run;
        while (i < m_stack.size() && m_stack.at(i)->shell() == page->shell())
            run << m_stack.at(i++);
        RouteShell *shell = nullptr;
        const qsizetype index = next.size();
        // A shell object is reused only if the old list has one of the same name at the same
        // index; if the index shifts, a new one is made.
        if (index < m_slots.size()) {
            auto *old = qobject_cast<RouteShell *>(m_slots.at(index));
            if (old && old->shell() == page->shell() && !next.contains(old))
                shell = old;
        }
        if (!shell)
            shell = new RouteShell(page->shell(), m_registry.shellComponent(page->shell()), this);
        shell->setPages(run);
        next << shell;
    }
    for (QObject *old : std::as_const(m_slots)) {
        auto *shell = qobject_cast<RouteShell *>(old);
        // Only dropped shells are retired here; dropped pages already went through retire().
        if (shell && !next.contains(shell)) {
            connect(shell, &QObject::destroyed, this, &AppRouter::retiredPageGone, Qt::QueuedConnection);
            m_clock->singleShot(std::chrono::milliseconds(kRetiredPageLifetimeMs), shell, [shell] { shell->deleteLater(); });
        }
    }
    // A change inside a reused shell leaves the list equal and reaches it through setPages()
    // alone, without viewSlotsChanged.
    if (next != m_slots) {
        m_slots = next;
        emit viewSlotsChanged();
    }
}

} // namespace tarvo
