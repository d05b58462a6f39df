/*
 * Connects pages, navigation bars and the stored preferences. NavigationChrome holds the shared
 * state: the requested position, and guarded pointers to bars, hooks and items it does not own.
 * Bindings and hooks register with it when installed and withdraw when destroyed, and its focus
 * methods answer by emitting a signal on the registered object. A NavigationLayoutState follows
 * both the chrome's request and the stored position, keeps the two in step through
 * sanitizeNavbarPosition, and turns scroll reports into the collapse of the bottom bar. It has to
 * be started before it follows anything.
 */
#include "ui/components/chrome/navigation_chrome.h"

#include "ui/components/chrome/chrome_prefs.h"
#include "util/focus/focus_traversal.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QQmlEngine>

namespace tarvo {

NavigationChrome::NavigationChrome(const ChromeServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // The TV test goes first, so a device that passes both tests is laid out as a TV.
    m_formFactor = PlatformDetection::isTV() ? Tv : PlatformDetection::useMobileUi() ? Phone : Desktop;
}

NavigationChrome *NavigationChrome::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<NavigationChrome>(
        engine, [engine] { return new NavigationChrome(*qmlSingleton<ChromeServices>(engine)); });
}

int NavigationChrome::storedNavbarPosition() const
{
    // The cast relies on the preference's enum having the same numbering as Position, since the
    // result is compared with Top, Left and Bottom.
    return static_cast<int>(chrome::pref(m_services, UserPreferences::navbarPosition));
}

void NavigationChrome::setFormFactor(int formFactor)
{
    // The range test relies on Tv being the first and Phone the last value of the enum; anything
    // outside, such as 3, is ignored without a signal.
    if (formFactor == m_formFactor || formFactor < Tv || formFactor > Phone)
        return;
    m_formFactor = formFactor;
    emit formFactorChanged();
}

QList<NavigationChrome::Position> NavigationChrome::availableNavbarPositions() const
{
    QList<Position> out{Top, Left};
    if (isPhone())
        out.append(Bottom);
    return out;
}

QVariantList NavigationChrome::availableNavbarPositionsVariant() const
{
    QVariantList out;
    for (Position p : availableNavbarPositions())
        out.append(static_cast<int>(p));
    return out;
}

// Top is the answer for whatever does not fit: Bottom on a desktop and an unknown number such as 7
// both become Top. A sanitised value passes through unchanged as long as the form factor stays the
// same.
int NavigationChrome::sanitizeNavbarPosition(int position) const
{
    if (position == Left)
        return Left;
    if (position == Bottom && isPhone())
        return Bottom;
    return Top;
}

bool NavigationChrome::usesBottomNavbar() const
{
    return sanitizeNavbarPosition(storedNavbarPosition()) == Bottom;
}

std::optional<int> NavigationChrome::positionRequest()
{
    // The preference is read once, on first use; after that only setPositionRequest changes the
    // value.
    if (!m_positionRead) {
        m_positionRead = true;
        m_positionRequest = sanitizeNavbarPosition(storedNavbarPosition());
    }
    return m_positionRequest;
}

void NavigationChrome::setPositionRequest(std::optional<int> position)
{
    // Marked as read even when nothing was read, or the next positionRequest would overwrite this
    // value with the stored one.
    m_positionRead = true;
    if (position == m_positionRequest)
        return;
    m_positionRequest = position;
    emit positionNotified();
}

bool NavigationChrome::focusNavbar()
{
    if (!m_navbar)
        return false;
    // True means that a bar was asked, not that an item took the focus.
    emit m_navbar->focusBarRequested();
    return true;
}

bool NavigationChrome::focusNavbarAvatarOrBar()
{
    if (m_avatar) {
        emit m_avatar->focusAvatarRequested();
        return true;
    }
    return focusNavbar();
}

bool NavigationChrome::focusContentFromNavbar()
{
    if (!m_contentHook)
        return false;
    emit m_contentHook->focusContentRequested();
    return true;
}

void NavigationChrome::setTrailerImmersive(bool immersive)
{
    if (immersive == m_trailerImmersive)
        return;
    m_trailerImmersive = immersive;
    emit trailerImmersiveChanged();
}

void NavigationChrome::setDetailsPlayButton(QQuickItem *item)
{
    m_detailsPlayButton = item;
}

void NavigationChrome::clearDetailsPlayButton(QQuickItem *item)
{
    // If page B publishes its button before page A clears its own, A's call finds B's button here
    // and leaves it.
    if (m_detailsPlayButton == item)
        m_detailsPlayButton = nullptr;
}

bool NavigationChrome::focusDetailsPlayButton()
{
    QQuickItem *button = m_detailsPlayButton;
    // A button without a window is in no scene, so it could not receive active focus.
    if (!button || !button->window())
        return false;
    if (!FocusTraversal::canTakeFocus(button))
        return false;
    button->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void NavigationChrome::addFocusRoot(QQuickItem *root)
{
    if (!root || focusRoots().contains(root))
        return;
    m_focusRoots.append(root);
}

void NavigationChrome::removeFocusRoot(QQuickItem *root)
{
    // Also sweeps out roots that were destroyed without being removed.
    m_focusRoots.removeIf([root](const QPointer<QQuickItem> &p) { return p.isNull() || p == root; });
}

QList<QQuickItem *> NavigationChrome::focusRoots() const
{
    QList<QQuickItem *> out;
    for (const QPointer<QQuickItem> &p : m_focusRoots) {
        if (p)
            out.append(p);
    }
    return out;
}

bool NavigationChrome::isInsideChrome(QQuickItem *item) const
{
    const QList<QQuickItem *> roots = focusRoots();
    // Climbs the visual parents, beginning with the item itself, so a root counts as inside; a
    // null item gives false.
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        if (roots.contains(node))
            return true;
    }
    return false;
}

void NavigationChrome::setToolbarFocused(bool focused)
{
    if (focused == m_toolbarFocused)
        return;
    m_toolbarFocused = focused;
    emit toolbarFocusedChanged();
}

void NavigationChrome::setSidebarFocused(bool focused)
{
    if (focused == m_sidebarFocused)
        return;
    m_sidebarFocused = focused;
    emit sidebarFocusedChanged();
}

// ---- bar focus callbacks -----------------------------------------------------------

void NavigationChrome::activateBar(NavbarFocusBinding *bar)
{
    // Taken out before it is appended, so a bar installed again moves to the end of the list
    // instead of standing in it twice.
    m_bars.removeIf([bar](const QPointer<NavbarFocusBinding> &b) { return b.isNull() || b == bar; });
    m_bars.append(bar);
    const bool changed = m_navbar != bar;
    m_navbar = bar;
    m_avatar = bar;
    if (changed)
        emit navbarChanged();
}

NavbarContentHook *NavigationChrome::installContentHook(NavbarContentHook *hook)
{
    NavbarContentHook *replaced = m_contentHook;
    m_contentHook = hook;
    emit contentHookChanged();
    return replaced;
}

void NavigationChrome::removeContentHook(const NavbarContentHook *hook, NavbarContentHook *previous)
{
    if (m_contentHook != hook)
        return;
    m_contentHook = previous;
    emit contentHookChanged();
}

void NavigationChrome::removeBar(NavbarFocusBinding *bar)
{
    // A bar being destroyed still matches here: its destructor calls this before QObject's own
    // destructor clears the guarded pointers.
    m_bars.removeIf([bar](const QPointer<NavbarFocusBinding> &b) { return b.isNull() || b == bar; });
    // A bar that was not the current one leaves without a change of focus target. A null current
    // bar means it is already gone, so a successor is chosen then too.
    if (m_navbar != bar && !m_navbar.isNull())
        return;
    m_navbar = m_bars.isEmpty() ? nullptr : m_bars.last().data();
    m_avatar = m_navbar;
    emit navbarChanged();
}

NavbarFocusBinding::NavbarFocusBinding(QObject *parent) : TakesEngineParts(parent) {}

NavbarFocusBinding::NavbarFocusBinding(NavigationChrome &chrome, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(&chrome);
}

NavbarFocusBinding::~NavbarFocusBinding()
{
    release();
}

void NavbarFocusBinding::install()
{
    if (!part<NavigationChrome>())
        return;
    // Set only once there is a chrome to register with; reinstall and release do nothing until
    // then.
    m_installed = true;
    part<NavigationChrome>()->activateBar(this);
}

void NavbarFocusBinding::reinstall()
{
    if (!m_installed || !part<NavigationChrome>())
        return;
    part<NavigationChrome>()->activateBar(this);
}

void NavbarFocusBinding::release()
{
    if (!m_installed)
        return;
    m_installed = false;
    if (part<NavigationChrome>())
        part<NavigationChrome>()->removeBar(this);
}

NavbarContentHook::NavbarContentHook(QObject *parent) : TakesEngineParts(parent) {}

NavbarContentHook::NavbarContentHook(NavigationChrome &chrome, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(&chrome);
}

NavbarContentHook::~NavbarContentHook()
{
    if (!m_installed || !part<NavigationChrome>())
        return;
    part<NavigationChrome>()->removeContentHook(this, m_previous);
}

void NavbarContentHook::install()
{
    if (!part<NavigationChrome>())
        return;
    NavbarContentHook *replaced = part<NavigationChrome>()->installContentHook(this);
    // Only the first install keeps the replaced hook. On a repeated call that may be this hook
    // itself, which would then name itself as its predecessor.
    if (!m_installed) {
        m_installed = true;
        m_previous = replaced;
    }
}

// ---- layout state --------------------------------------------------------------------

NavigationLayoutState::NavigationLayoutState(QObject *parent) : TakesEngineParts(parent) {}

NavigationLayoutState::NavigationLayoutState(ChromeServices &services, NavigationChrome &chrome, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(&chrome);
    keepPart(&services);
}

int NavigationLayoutState::storedPosition() const
{
    return static_cast<int>(chrome::pref(*part<ChromeServices>(), UserPreferences::navbarPosition));
}

void NavigationLayoutState::storePosition(int position)
{
    chrome::writePref(*part<ChromeServices>(), UserPreferences::navbarPosition, static_cast<pref::NavbarPosition>(position));
}

NavigationLayoutState::~NavigationLayoutState()
{
    // Cut here, while the members still exist; QObject would drop its connections only after they
    // are destroyed, and the handlers use them.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void NavigationLayoutState::start()
{
    // Runs once. With a part absent it returns before m_started is set, so a later call can still
    // start it.
    if (m_started || !part<NavigationChrome>() || !part<ChromeServices>())
        return;
    m_started = true;
    NavigationChrome &chrome = *part<NavigationChrome>();
    const int stored = storedPosition();
    const int sanitized = chrome.sanitizeNavbarPosition(stored);
    m_position = sanitized;
    // Corrected before the watch below is set up, so this write does not come back to this object
    // as a change.
    if (sanitized != stored)
        storePosition(sanitized);
    m_bottomStyle = static_cast<int>(chrome::pref(*part<ChromeServices>(), UserPreferences::bottomNavbarStyle));

    if (UserPreferences *prefs = part<ChromeServices>()->preferences()) {
        m_connections.append(prefs->watch(this, [this] { onBottomStyleChanged(); }, UserPreferences::bottomNavbarStyle));
        // A position stored from elsewhere (the companion plugin's settings)
        // moves the bar of every page, not only the content.
        m_connections.append(prefs->watch(this, [this] { onStoredPositionChanged(); }, UserPreferences::navbarPosition));
    }
    m_connections.append(connect(&chrome, &NavigationChrome::positionNotified, this,
                                 &NavigationLayoutState::onPositionNotified));
    if (qApp)
        m_connections.append(connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                     &NavigationLayoutState::onApplicationStateChanged));
    // Sent even when the values equal the defaults, so bindings read the state once it is loaded.
    emit positionChanged();
    emit bottomStyleChanged();
}

int NavigationLayoutState::arrangement() const
{
    if (m_position == NavigationChrome::Left)
        return SidebarArrangement;
    // Bottom counts only while the chrome is a phone; otherwise the toolbar is laid out.
    if (m_position == NavigationChrome::Bottom && part<NavigationChrome>() && part<NavigationChrome>()->isPhone())
        return BottomBarArrangement;
    return ToolbarArrangement;
}

void NavigationLayoutState::setPosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

void NavigationLayoutState::onPositionNotified()
{
    NavigationChrome &chrome = *part<NavigationChrome>();
    const std::optional<int> requested = chrome.positionRequest();
    // An empty request is ignored, and one that matches the current position ends the echo of this
    // object's own changes.
    if (!requested || *requested == m_position)
        return;
    const int sanitized = chrome.sanitizeNavbarPosition(*requested);
    // On a desktop at Left, a request for Bottom becomes Top: the nested call stores Top and moves
    // the bar, and the steps below then find nothing left to do. It nests only once, as Top is
    // already sanitised.
    if (sanitized != *requested)
        chrome.setPositionRequest(sanitized); // re-enters with the corrected value
    if (storedPosition() != sanitized)
        storePosition(sanitized);
    setPosition(sanitized);
}

void NavigationLayoutState::onStoredPositionChanged()
{
    const int sanitized = part<NavigationChrome>()->sanitizeNavbarPosition(storedPosition());
    if (sanitized == m_position)
        return;
    // This object hears the request as well and may take the position there; the call below then
    // changes nothing.
    part<NavigationChrome>()->setPositionRequest(sanitized); // the other pages' layouts follow
    setPosition(sanitized);
}

void NavigationLayoutState::refreshPosition()
{
    if (!part<NavigationChrome>() || !part<ChromeServices>())
        return;
    NavigationChrome &chrome = *part<NavigationChrome>();
    const int stored = storedPosition();
    const int sanitized = chrome.sanitizeNavbarPosition(stored);
    // Only a corrected value is written back and announced; a valid one just moves this layout.
    if (sanitized != stored) {
        storePosition(sanitized);
        chrome.setPositionRequest(sanitized);
    }
    setPosition(sanitized);
}

void NavigationLayoutState::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        refreshPosition();
}

void NavigationLayoutState::onBottomStyleChanged()
{
    const int style = static_cast<int>(chrome::pref(*part<ChromeServices>(), UserPreferences::bottomNavbarStyle));
    if (style == m_bottomStyle)
        return;
    // Opened before the style changes, because the scroll handlers ignore styles other than split
    // and would leave a collapsed bar as it is.
    expandBottomBar();
    m_bottomStyle = style;
    emit bottomStyleChanged();
}

void NavigationLayoutState::setBottomInset(double inset)
{
    // Only the step between zero and above counts: insets of 0, 120, 300 and 0 give two signals.
    const bool visible = inset > 0;
    if (visible == m_keyboardVisible)
        return;
    m_keyboardVisible = visible;
    emit keyboardVisibleChanged();
}

void NavigationLayoutState::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    emit bottomBarCollapsedChanged();
}

void NavigationLayoutState::expandBottomBar()
{
    // Old travel is dropped too; with 20 left over, 5 more pixels would collapse the bar again.
    m_scrollAccumulator = 0;
    setCollapsed(false);
}

void NavigationLayoutState::setUserScrolling(bool scrolling)
{
    if (m_bottomStyle != static_cast<int>(pref::BottomNavbarStyle::split))
        return;
    m_userScrolling = scrolling;
    m_scrollAccumulator = 0;
}

void NavigationLayoutState::bottomScrolled(double pixels, double minExtent, double maxExtent, double delta)
{
    if (m_bottomStyle != static_cast<int>(pref::BottomNavbarStyle::split))
        return;
    // Within 8 pixels of the start the bar opens whoever moved the page, so this comes before the
    // test for user scrolling.
    if (pixels <= minExtent + 8) {
        expandBottomBar();
        return;
    }
    // Scrolling by code does not collapse the bar, nor does a page with 120 pixels of travel or
    // less.
    if (!m_userScrolling || maxExtent <= 120)
        return;
    const auto sign = [](double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    // A turn of direction starts the count again, and so does a delta of zero, whose sign matches
    // neither direction.
    if (sign(delta) != sign(m_scrollAccumulator))
        m_scrollAccumulator = 0;
    m_scrollAccumulator += delta;
    // Past 56 pixels, three deltas of 10 add up to 30 and collapse the bar on the third. Two of -9
    // then restart the count, reach -18 and open it. Between -16 and 24 it stays as it is, so
    // small movements do not make it flicker.
    if (m_scrollAccumulator > 24 && pixels > 56)
        setCollapsed(true);
    else if (m_scrollAccumulator < -16)
        setCollapsed(false);
}

void NavigationLayoutState::reportScrollOffset(double pixels)
{
    // Overscroll above the top gives negative values, which count as 0.
    const double offset = std::max(0.0, pixels);
    // Measured from the last reported offset, so slow scrolling still adds up: from 0, an offset
    // of 0.3 is held back and 0.6 is reported.
    if (std::abs(offset - m_toolbarOffset) <= 0.5)
        return;
    m_toolbarOffset = offset;
    emit toolbarOffsetChanged();
}

} // namespace tarvo
