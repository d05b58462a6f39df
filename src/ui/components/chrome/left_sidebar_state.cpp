/*
 * Turns focus entering and leaving the sidebar into its expanded, label and library states, and
 * hands focus back to the page. Focus changes arrive in scopeFocusChanged, which weighs them
 * against two flags: a timed gate that start() arms, and the navigation-away flag. Expansion has
 * two stages, the bar first and its labels after a delay, while collapse undoes both at once.
 * Leaving through exitToContent collapses the bar, then tries a series of focus targets in order.
 */
#include "ui/components/chrome/left_sidebar_state.h"

#include <async_support/clock.h>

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

LeftSidebarState::LeftSidebarState(QObject *parent) : NavBarState(parent) {}

LeftSidebarState::LeftSidebarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent)
    : LeftSidebarState(parent)
{
    attach(services, chrome);
}

// Takes back the focused flag, which the chrome would otherwise keep after a focused bar is gone.
LeftSidebarState::~LeftSidebarState()
{
    if (m_focused && m_chrome)
        m_chrome->setSidebarFocused(false);
}

bool LeftSidebarState::tvLayout() const
{
    return m_chrome && m_chrome->isTV();
}

// A second call returns early, so it can't close a gate that is already open.
void LeftSidebarState::start()
{
    if (m_started)
        return;
    NavBarState::start();
    armFocusGate();
}

void LeftSidebarState::setLibrariesOpen(bool open)
{
    if (open == m_librariesOpen)
        return;
    m_librariesOpen = open;
    emit expansionChanged();
}

void LeftSidebarState::setNavigationAway(bool away)
{
    if (away == m_navigationAway)
        return;
    m_navigationAway = away;
    emit gateChanged();
}

// While the gate is closed, focus entering the bar is recorded but doesn't expand it. If the bar
// still has focus and is collapsed when the timer fires, the callback expands it then.
void LeftSidebarState::armFocusGate()
{
    if (m_gateOpen) {
        m_gateOpen = false;
        emit gateChanged();
    }
    timerIn(m_gateTimer).start(std::chrono::milliseconds(kGateMs), false, [this] {
        m_gateOpen = true;
        emit gateChanged();
        if (m_focused && !m_expanded)
            expand();
    });
}

void LeftSidebarState::expand()
{
    if (m_expanded)
        return;
    m_expanded = true;
    emit expansionChanged();
    timerIn(m_labelsTimer).start(std::chrono::milliseconds(tvLayout() ? kLabelsTvMs : kLabelsMs), false, [this] {
        if (m_expanded && !m_labelsShown) {
            m_labelsShown = true;
            emit expansionChanged();
        }
    });
}

// The label timer is stopped and all three flags are cleared before the one signal, so listeners
// never see labels or libraries open on a collapsed bar.
void LeftSidebarState::collapse()
{
    if (!m_expanded)
        return;
    if (m_labelsTimer)
        m_labelsTimer->stop();
    m_expanded = false;
    m_labelsShown = false;
    m_librariesOpen = false;
    emit expansionChanged();
}

void LeftSidebarState::scopeFocusChanged(bool inside)
{
    if (inside && !m_focused) {
        // The first focus to enter after a navigation is sent back to the page; clearing the flag
        // here lets the next one stay.
        if (m_navigationAway) {
            setNavigationAway(false);
            if (m_focusInTimer)
                m_focusInTimer->stop();
            QPointer<LeftSidebarState> self = this;
            // Queued so that focus moves only after this call has recorded the entry below.
            QMetaObject::invokeMethod(this, [self] {
                if (self)
                    self->exitToContent();
            }, Qt::QueuedConnection);
        } else if (m_gateOpen) {
            expand();
            // Once the focus has settled.
            timerIn(m_focusInTimer).start(std::chrono::milliseconds(0), false, [this] {
                // Only focus that rests on the bar itself, on none of its entries, goes
                // to the home entry; focus that already left the bar stays where it went.
                QQuickItem *focus = m_scope && m_scope->window() ? m_scope->window()->activeFocusItem() : nullptr;
                // A null `focus`, from a missing window or no active item, still leads to the home
                // request.
                if (focus && focus != m_scope)
                    return;
                emit focusHomeRequested();
            });
        }
    } else if (!inside && m_focused && m_gateOpen) {
        collapse();
    }
    // Recorded last, because the branches above compare `inside` with the previous value.
    setFocused(inside);
    m_chrome->setSidebarFocused(inside);
}

void LeftSidebarState::exitToContent()
{
    collapse();
    restoreFocusOutside();
}

bool LeftSidebarState::laidOut(QQuickItem *item) const
{
    return item && item->window() && FocusTraversal::canTakeFocus(item) && item->width() > 0 && item->height() > 0;
}

void LeftSidebarState::restoreFocusOutside()
{
    if (m_chrome->focusDetailsPlayButton())
        return;
    // An ancestor of the bar is refused as well, since a focus scope could pass the focus straight
    // back into the bar.
    if (laidOut(m_previousFocus) && !isInsideBar(m_previousFocus) && !chrome::isAncestorOf(m_previousFocus, m_scope)) {
        m_previousFocus->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_contentItem && m_contentItem->window() && m_contentItem->width() > 0) {
        QQuickItem *first = FocusTraversal::firstFocusable(m_contentItem);
        (first ? first : m_contentItem.data())->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_scope && m_scope->window()) {
        // Last resort: step forward in the tab chain from whatever holds focus now.
        if (QQuickItem *focus = m_scope->window()->activeFocusItem()) {
            if (QQuickItem *next = focus->nextItemInFocusChain(true))
                next->forceActiveFocus(Qt::TabFocusReason);
        }
    }
}

void LeftSidebarState::focusNavbar()
{
    if (!m_chrome->isPhone())
        expand();
    emit focusHomeRequested();
}

void LeftSidebarState::focusAvatar()
{
    if (tvLayout()) {
        emit focusProfileRequested();
        return;
    }
    // The profile entry takes focus only on TV.
    expand();
    QPointer<LeftSidebarState> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            emit self->focusHomeRequested();
    }, Qt::QueuedConnection);
}

// A key press while focus is outside the bar ends the away state, so the next focus to enter is
// not sent back.
void LeftSidebarState::keyPressedOnPage()
{
    if (!m_focused)
        setNavigationAway(false);
}

void LeftSidebarState::entryChosen()
{
    if (m_chrome->isPhone())
        collapse();
}


} // namespace tarvo
