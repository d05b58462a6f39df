/*
 * Keeps a navigation bar's clock, user, libraries, entries and remembered focus current, and tells
 * bindings through signals. Collaborators come from the engine or a subclass constructor and meet
 * in attach(); start() then takes the first values and connects the sources. Source changes end in
 * refreshEntries(), which rebuilds the entries from preferences, services and the cached library
 * list, while library reloads pass through the loader and come back in applyLibraries(). Focus is
 * a separate path: the scope's window reports its focus item, and trackFocus() keeps the last
 * usable one outside the bar.
 */
#include "ui/components/chrome/nav_bar_state.h"

#include <async_support/clock.h>
#include "design/app_color_scheme.h"
#include "design/theme_registry.h"
#include "design/theme_spec.h"
#include "design/theme_tokens.h"
#include "l10n/l10n_qml.h"
#include "preference/preference_enums.h"
#include "ui/components/chrome/chrome_focus_search.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/chrome_prefs.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/now_playing_state.h"
#include "util/focus/focus_traversal.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChrome, "tarvotv.chrome")

namespace tarvo {

NavBarState::NavBarState(QObject *parent)
    : TakesEngineParts(parent)
    , m_entries(new NavEntriesModel(this))
    , m_navLibraries(new NavLibraryModel(this))
{
}

void NavBarState::takeFromEngine(ThemeTokens *tokens, L10n *l10n, ChromeServices *services, NavigationChrome *chrome)
{
    if (tokens && !m_themes) {
        m_themes = &tokens->registry();
        // The entries take the colours of the look chosen while the bar shows.
        connect(m_themes, &ThemeRegistry::activeChanged, this, &NavBarState::refreshEntries);
    }
    if (l10n) {
        m_l10n = l10n;
        connect(l10n, &L10n::catalogueChanged, this, &NavBarState::refreshEntries);
    }
    // Collaborators passed to a constructor win over the engine's, and the return keeps a second
    // loader from being made. Theme and catalogue are taken above it, so such a bar still gets
    // both.
    if (m_services)
        return;
    attach(*services, *chrome);
}

// Sets both pointers together, so a check of m_services elsewhere also covers m_chrome. The loader
// exists before attached() runs, so a subclass can rely on it there; nothing is loaded until
// start().
void NavBarState::attach(ChromeServices &services, NavigationChrome &chrome)
{
    m_services = &services;
    m_chrome = &chrome;
    m_libraryLoader = new NavLibraryLoader(services, this);
    connect(m_libraryLoader, &NavLibraryLoader::loaded, this, &NavBarState::applyLibraries);
    attached();
}

NavBarState::~NavBarState()
{
    // The QObject base would drop these links only after the members are destroyed; cutting them
    // first keeps a late signal from reaching a half-destroyed bar.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

bool NavBarState::tvLayout() const
{
    return m_chrome && m_chrome->isTV();
}

Clock &NavBarState::timers() const { return m_services ? m_services->timers() : *Clock::system(); }

Timer &NavBarState::timerIn(std::unique_ptr<Timer> &slot) const
{
    if (!slot)
        slot = timers().createTimer();
    return *slot;
}

void NavBarState::start()
{
    // Without services m_started stays false, so a later call can still do the work; once it has
    // run, further calls would only double the connections.
    if (m_started || !m_services)
        return;
    m_started = true;
    ChromeServices &services = *m_services;
    // Made before updateClock(), which arms the timer only if it exists; the other way round the
    // clock would show one time and stop.
    m_clockTimer = services.timers().createTimer(TimerAccuracy::precise);
    updateClock();
    loadUserImage();
    m_connections.append(connect(&services.session(), &ChromeAccountSession::currentUserChanged, this,
                                 &NavBarState::loadUserImage));
    if (UserPreferences *prefs = services.preferences()) {
        using UP = UserPreferences;
        // clockShown has no signal of its own and notifies through entriesChanged, so a change of
        // clock behaviour must emit it here.
        m_connections.append(prefs->watch(this, [this] { updateClock(); emit entriesChanged(); },
                                          UP::use24HourClock, UP::clockBehavior));
        m_connections.append(prefs->watch(this, [this] { scheduleLibrariesReload(); }, UP::enableMultiServerLibraries));
        // Beside the keys that decide the entries, these feed the bar's colours, scale and
        // expansion, whose properties also notify through entriesChanged. A new preference-backed
        // property with that signal needs its key here.
        QSet<QString> shown = NavEntryInputs::preferenceKeys();
        shown.unite({UP::navbarAlwaysExpanded.key(), UP::navbarColor.key(), UP::navbarOpacity.key(),
                     UP::focusColor.key(), UP::desktopUiScale.key()});
        m_connections.append(prefs->watchKeys(this, shown, [this] { refreshEntries(); }));
    }
    m_connections.append(connect(&services.plugin(), &ChromePluginSource::changed, this, &NavBarState::onPluginChanged));
    m_connections.append(connect(&services.libraries(), &ChromeLibrarySource::changed, this,
                                 &NavBarState::scheduleLibrariesReload));
    m_connections.append(connect(&services.social(), &ChromeSocialSource::changed, this, &NavBarState::onSocialChanged));
    m_connections.append(connect(&services.messages(), &ChromeMessagesSource::changed, this, &NavBarState::refreshEntries));
    m_connections.append(connect(&services.savedMedia(), &ChromeSavedMediaSource::changed, this,
                                 &NavBarState::refreshEntries));
    // Must precede refreshEntries(), which takes the friends flag from this member.
    m_friendsAvailable = NavSlots::friendsAvailable(services);
    // The last known list fills the bar at once, without waiting for the load below. It is
    // assigned directly, as the refresh that follows builds the entries anyway.
    if (const auto known = services.libraries().lastLoaded(chrome::pref(services, UserPreferences::enableMultiServerLibraries)))
        m_libraries = *known;
    refreshEntries();
    loadLibraries();
}

bool NavBarState::clockShown() const
{
    if (!m_services || m_chrome->isPhone())
        return false;
    return chrome::pref(*m_services, UserPreferences::clockBehavior) != pref::ClockBehavior::never;
}

QString NavBarState::userInitial() const
{
    return ChromeFormat::initialOf(m_userName);
}

QColor NavBarState::surfaceColor() const
{
    const ThemeSpecPtr spec = m_themes ? m_themes->active() : nullptr;
    if (spec && spec->transparentNavbarSurface)
        return QColor(Qt::transparent);
    QColor color = OverlayColorPalette::resolveColor(chrome::pref(*m_services, UserPreferences::navbarColor));
    // The preference is a percentage: 85 gives an alpha of 0.85, and values outside 0 to 100 are
    // clamped to fully transparent or opaque.
    color.setAlphaF(float(std::clamp(double(chrome::pref(*m_services, UserPreferences::navbarOpacity)) / 100.0, 0.0, 1.0)));
    return color;
}

QColor NavBarState::focusColor() const
{
    return QColor::fromRgba(pref::color(chrome::pref(*m_services, UserPreferences::focusColor)));
}

double NavBarState::uiScale() const
{
    return pref::scaleFactor(chrome::pref(*m_services, UserPreferences::desktopUiScale));
}

bool NavBarState::kidsMode() const
{
    return chrome::pref(*m_services, UserPreferences::kidsModeEnabled);
}

bool NavBarState::navbarAlwaysExpanded() const
{
    return chrome::pref(*m_services, UserPreferences::navbarAlwaysExpanded);
}

void NavBarState::setCurrentRoute(const QString &route)
{
    if (route == m_currentRoute)
        return;
    m_currentRoute = route;
    // The remembered item belongs to the page being left. Routes are compared as written, so going
    // from "/search" to "/search/" also clears it, although isActive() treats the two as equal.
    m_previousFocus = nullptr;
    emit currentRouteChanged();
}

void NavBarState::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    if (m_scope) {
        // The scope may have no window yet or move to another, so the window is looked up again on
        // each change. The unique connection keeps a scope that is set a second time from being
        // connected twice.
        connect(m_scope, &QQuickItem::windowChanged, this, &NavBarState::onFocusItemChanged, Qt::UniqueConnection);
        onFocusItemChanged();
    }
}

void NavBarState::onFocusItemChanged()
{
    QQuickWindow *window = m_scope ? m_scope->window() : nullptr;
    if (window != m_window) {
        // Only this object's link to the old window is cut, so focus changes there no longer count
        // as the bar's.
        if (m_window)
            disconnect(m_window, &QQuickWindow::activeFocusItemChanged, this, nullptr);
        m_window = window;
        if (m_window) {
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                    [this] { trackFocus(m_window ? m_window->activeFocusItem() : nullptr); });
        }
    }
}

// At 12:00:42.250 this gives 60000 - 42250 = 17750 ms. On the exact minute it gives 60000, so the
// result is never zero and the clock's timer cannot spin.
std::chrono::milliseconds NavBarState::untilNextMinute(const QDateTime &now)
{
    const QTime time = now.time();
    return std::chrono::milliseconds(60000 - (time.second() * 1000 + time.msec()));
}

void NavBarState::updateClock()
{
    if (!m_services)
        return;
    const QDateTime now = m_services->now();
    // A timer that fired a little early waits out the rest of the minute.
    if (m_clockTimer)
        m_clockTimer->start(untilNextMinute(now), false, [this] { updateClock(); });
    const QString text = ChromeFormat::formatClockTime(now.time(), chrome::pref(*m_services, UserPreferences::use24HourClock));
    // The timer is already armed again at this point, so an unchanged text skips only the signal.
    // A wake-up at 11:59:59.990 ends here and the next follows 10 ms later.
    if (text == m_currentTime)
        return;
    m_currentTime = text;
    emit currentTimeChanged();
}

void NavBarState::scheduleLibrariesReload()
{
    if (m_libraryLoader)
        m_libraryLoader->scheduleReload();
}

void NavBarState::loadLibraries()
{
    if (m_libraryLoader)
        m_libraryLoader->load();
}

int NavBarState::libraryLoads() const { return m_libraryLoader ? m_libraryLoader->loads() : 0; }

void NavBarState::applyLibraries(const QList<NavLibrary> &libraries)
{
    // An answer with the ids already held, such as the first load confirming the remembered list,
    // rebuilds nothing and emits nothing.
    if (sameLibraryIds(libraries, m_libraries))
        return;
    m_libraries = libraries;
    refreshEntries();
    emit librariesChanged();
}

void NavBarState::loadUserImage()
{
    if (!m_services)
        return;
    const ChromeAccountSession &session = m_services->session();
    // Without a current user both values become empty, so a sign-out clears the name and picture
    // together with one signal.
    const QString name = session.currentUserId().isEmpty() ? QString() : session.currentUserName();
    const QString url = session.currentUserId().isEmpty() ? QString() : session.currentUserImageUrl();
    if (name == m_userName && url == m_avatarUrl)
        return;
    m_userName = name;
    m_avatarUrl = url;
    emit userChanged();
}

void NavBarState::onPluginChanged()
{
    // The entries are rebuilt now with the libraries at hand; the delayed reload rebuilds them
    // again only if the ids differ.
    scheduleLibrariesReload();
    refreshEntries();
}

void NavBarState::onSocialChanged()
{
    m_friendsAvailable = NavSlots::friendsAvailable(*m_services);
    refreshEntries();
}

void NavBarState::refreshEntries()
{
    if (!m_services)
        return;
    NavEntryInputs in = NavEntryInputs::current(*m_services, tvLayout(), m_libraries);
    // Replaces the value current() has just read with the one cached at start() and in
    // onSocialChanged().
    in.friendsAvailable = m_friendsAvailable;
    in.theme = m_themes ? m_themes->active() : nullptr;
    const QList<NavLibrary> nav = in.navLibraries();
    if (!sameLibraryIds(nav, m_navLibraries->libraries()))
        m_navLibraries->setLibraries(nav);
    QList<NavEntry> entries = buildNavEntries(in);
    const AppLocalizations catalogue = m_l10n ? m_l10n->catalogue() : currentAppLocalizations();
    // buildNavEntries() leaves the titles empty, so they are filled in before the model receives
    // the list.
    for (NavEntry &entry : entries)
        entry.title = navEntryTitle(entry, catalogue);
    m_entries->setEntries(entries);
    // Emitted even when the entries are equal, because the clock's visibility, colours and scale
    // are bound to this signal as well.
    emit entriesChanged();
}

QString NavBarState::navEntryTitle(const NavEntry &entry, const AppLocalizations &catalogue)
{
    if (!entry.labelText.isEmpty())
        return entry.labelText;
    const int id = AppLocalizations::messageId(entry.labelKey);
    // A message with arguments cannot be formatted without their values, so the key stands in for
    // it, as it does for an unknown key.
    if (id < 0 || !AppLocalizations::messageArgumentNames(id).isEmpty())
        return entry.labelKey;
    const QString text = catalogue.formatById(id, {});
    return text.isEmpty() ? entry.labelKey : text;
}

// Walks up the visual parents. A null item gives false, and so does an unset scope, since the loop
// never compares a null node.
bool NavBarState::isInsideBar(QQuickItem *item) const
{
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        if (node == m_scope)
            return true;
    }
    return false;
}

void NavBarState::trackFocus(QQuickItem *item)
{
    // Containers of the bar (the window's root, the frame) are no place to return to.
    if (!item || chrome::skippedByTraversal(item) || isInsideBar(item) || chrome::isAncestorOf(item, m_scope))
        return;
    m_previousFocus = item;
}

// Removes one trailing slash: "/genres/" becomes "/genres", while the root "/" is kept because it
// has a single character.
QString NavBarState::normalizedPath(const QString &path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.chopped(1);
    return path;
}

bool NavBarState::isActive(const QString &path) const
{
    // Action entries have an empty route; without the first test they would count as active while
    // no route is set.
    return !path.isEmpty() && normalizedPath(m_currentRoute) == normalizedPath(path);
}

void NavBarState::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    emit focusedChanged();
}


} // namespace tarvo
