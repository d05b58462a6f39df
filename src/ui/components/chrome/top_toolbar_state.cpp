/*
 * Computes the toolbar's height from the form factor and the music bar, and moves the focus
 * sideways inside the toolbar or down from it into the page. Heights are worked out on each read,
 * and layoutChanged tells bindings to read them again. Leaving downwards is a chain of attempts,
 * each tried when the one before left the focus without a usable place. Checks that must wait for
 * a focus change to settle are queued to the event loop and hold the object through a QPointer, so
 * they do nothing once it is destroyed.
 */
#include "ui/components/chrome/top_toolbar_state.h"

#include "design/app_color_scheme.h"
#include "design/theme_registry.h"
#include "design/theme_spec.h"
#include "preference/preference_enums.h"
#include "ui/components/chrome/chrome_focus_search.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/chrome_prefs.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/now_playing_state.h"
#include "util/focus/focus_traversal.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>

namespace tarvo {

TopToolbarState::TopToolbarState(QObject *parent) : NavBarState(parent) {}

TopToolbarState::TopToolbarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent)
    : NavBarState(parent)
{
    attach(services, chrome);
}

// The heights are not cached, so whatever can change them is relayed to their common notify signal
// here. Needs the services and the chrome to be set already.
void TopToolbarState::attached()
{
    auto &playback = m_services->playback();
    connect(&playback, &ChromePlaybackSource::queueChanged, this, &TopToolbarState::layoutChanged);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &TopToolbarState::layoutChanged);
    connect(m_chrome, &NavigationChrome::formFactorChanged, this, &TopToolbarState::layoutChanged);
}

TopToolbarState::~TopToolbarState()
{
    // Takes back the focus flag that setScopeFocused gave the chrome, which may outlive this
    // object.
    if (m_focused && m_chrome)
        m_chrome->setToolbarFocused(false);
}

bool TopToolbarState::tvLayout() const
{
    // Without a chrome the answer is false, so this can be asked before attaching, unlike the
    // height getters, which dereference the chrome.
    return m_chrome && m_chrome->isTV();
}

double TopToolbarState::baseHeightFor(int formFactor)
{
    switch (formFactor) {
    case NavigationChrome::Tv: return 95;
    case NavigationChrome::Phone: return 60;
    default: return 80;
    }
}

double TopToolbarState::heightFor(int formFactor) const
{
    return baseHeightFor(formFactor) + NowPlayingState::musicBarExtraHeight(*m_services, formFactor == NavigationChrome::Tv);
}

double TopToolbarState::baseHeight() const
{
    return baseHeightFor(m_chrome->formFactor());
}

double TopToolbarState::height() const
{
    return heightFor(m_chrome->formFactor());
}

double TopToolbarState::musicBarExtraHeight() const
{
    return NowPlayingState::musicBarExtraHeight(*m_services, m_chrome->isTV());
}

void TopToolbarState::setScopeFocused(bool focused)
{
    setFocused(focused);
    m_chrome->setToolbarFocused(focused);
}

static bool toolbarInMusicBar(QQuickItem *item)
{
    // Starts at the item itself, so the music bar's own root counts as inside it.
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        if (node->objectName() == QLatin1String("TopMusicBar"))
            return true;
    }
    return false;
}

bool TopToolbarState::moveWithinToolbar(bool right, QQuickItem *from)
{
    // Without a given start the window's active focus item is used; if that is missing or outside
    // the bar, the move is refused.
    if (!from && m_scope && m_scope->window())
        from = m_scope->window()->activeFocusItem();
    if (!from || !isInsideBar(from) || !m_scope)
        return false;
    QList<QQuickItem *> all;
    chrome::collectFocusables(m_scope, all);
    const bool fromMusic = toolbarInMusicBar(from);
    QList<QPair<double, QQuickItem *>> candidates;
    for (QQuickItem *item : std::as_const(all)) {
        if (toolbarInMusicBar(item) != fromMusic)
            continue;
        const double x = item->mapToScene(QPointF(0, 0)).x();
        // Items whose left edge is at or before the scene's left edge are no candidates, neither
        // as a target nor as the starting point.
        if (x > 0)
            candidates.append({x, item});
    }
    // Stable, so items with the same x keep the order in which they were collected.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // The focused item may be inside a focusable button.
    qsizetype at = -1;
    for (qsizetype i = 0; i < candidates.size() && at < 0; ++i) {
        for (QQuickItem *node = from; node; node = node->parentItem()) {
            if (node == candidates.at(i).second) {
                at = i;
                break;
            }
        }
    }
    if (at < 0)
        return false;
    // With candidates at x 40, 120 and 200 and the focus in the one at 120, at is 1: right goes to
    // 200, left to 40. From 200 the target would be 3, equal to the size, and the result is false;
    // there is no wrapping.
    const qsizetype target = right ? at + 1 : at - 1;
    if (target < 0 || target >= candidates.size())
        return false;
    candidates.at(target).second->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool TopToolbarState::usableOutside(QQuickItem *item) const
{
    // Ancestors of the toolbar's scope are refused as well as items inside the bar, and so is an
    // item without a window or with an empty area.
    return item && item->window() && !chrome::skippedByTraversal(item) && !isInsideBar(item) && !chrome::isAncestorOf(item, m_scope)
           && FocusTraversal::canTakeFocus(item) && item->width() > 0 && item->height() > 0;
}

void TopToolbarState::restoreFocusBelowToolbar()
{
    NavigationChrome &chrome = *m_chrome;
    if (chrome.focusDetailsPlayButton())
        return;
    QPointer<TopToolbarState> self = this;
    auto focusNow = [self]() -> QQuickItem * {
        return self && self->m_scope && self->m_scope->window() ? self->m_scope->window()->activeFocusItem() : nullptr;
    };
    auto fallback = [self, focusNow] {
        if (!self)
            return;
        if (self->usableOutside(self->m_previousFocus)) {
            self->m_previousFocus->forceActiveFocus(Qt::OtherFocusReason);
            // The remembered item may lose the focus again right after taking it. One event loop
            // turn later the focus is looked at afresh, and if it is not on a usable item outside
            // the bar, the item is forgotten and the downward search starts.
            QMetaObject::invokeMethod(self, [self, focusNow] {
                if (self && !self->usableOutside(focusNow())) {
                    self->m_previousFocus = nullptr;
                    self->moveFocusDown(0);
                }
            }, Qt::QueuedConnection);
            return;
        }
        self->m_previousFocus = nullptr;
        self->moveFocusDown(0);
    };
    if (chrome.hasContentHook() && normalizedPath(m_currentRoute) == QLatin1String("/home")) {
        chrome.focusContentFromNavbar();
        // The content hook gives no result here, so success is judged one turn later by where the
        // focus is: nowhere or still in the bar means the fallback runs.
        QMetaObject::invokeMethod(this, [self, focusNow, fallback] {
            if (!self)
                return;
            QQuickItem *focus = focusNow();
            if (!focus || self->isInsideBar(focus))
                fallback();
        }, Qt::QueuedConnection);
        return;
    }
    fallback();
}

// Tries a move down from the current focus, then the first focusable item of the content. Attempts
// count from 0 to 3, so there are at most four, each retry queued to give the page time to create
// its items.
void TopToolbarState::moveFocusDown(int attempt)
{
    QQuickWindow *window = m_scope ? m_scope->window() : nullptr;
    if (!window)
        return;
    if (QQuickItem *focus = window->activeFocusItem()) {
        // A successful move may still end on another item of the toolbar, hence the second test of
        // where the focus landed.
        if (FocusTraversal::moveFocusFrom(focus, FocusTraversal::Down) && usableOutside(window->activeFocusItem()))
            return;
    }
    if (m_contentItem) {
        if (QQuickItem *first = FocusTraversal::firstFocusable(m_contentItem)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            if (usableOutside(window->activeFocusItem()))
                return;
        }
    }
    if (attempt < 3) {
        QPointer<TopToolbarState> self = this;
        QMetaObject::invokeMethod(this, [self, attempt] {
            if (self)
                self->moveFocusDown(attempt + 1);
        }, Qt::QueuedConnection);
    }
}


} // namespace tarvo
