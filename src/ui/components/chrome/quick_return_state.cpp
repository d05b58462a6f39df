#include "ui/components/chrome/quick_return_state.h"

#include "ui/navigation/back_handling.h"
#include "ui/components/chrome/navigation_chrome.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

QuickReturnState::QuickReturnState(QObject *parent) : TakesEngineParts(parent) {}

QuickReturnState::QuickReturnState(NavigationChrome &chrome, BackChain &chain, QObject *parent)
    : TakesEngineParts(parent)
    , m_backChain(&chain)
{
    attach(chrome);
}

void QuickReturnState::takeFromEngine(NavigationChrome *chrome)
{
    if (!m_chrome)
        attach(*chrome);
}

void QuickReturnState::attach(NavigationChrome &chrome)
{
    m_chrome = &chrome;
    connect(&chrome, &NavigationChrome::formFactorChanged, this, &QuickReturnState::syncHook);
    syncHook();
}

QuickReturnState::~QuickReturnState()
{
    if (m_hookId && m_backChain)
        m_backChain->remove(m_hookId);
}

void QuickReturnState::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void QuickReturnState::setAtStart(int atStart)
{
    if (atStart == m_atStart)
        return;
    m_atStart = atStart;
    update();
}

void QuickReturnState::setRouteCurrent(bool current)
{
    if (current == m_routeCurrent)
        return;
    m_routeCurrent = current;
    syncHook();
    emit stateChanged();
}

void QuickReturnState::setReturnFocusItem(QQuickItem *item)
{
    if (item == m_returnFocus)
        return;
    m_returnFocus = item;
    emit stateChanged();
}

void QuickReturnState::update()
{
    const bool away = m_atStart >= 0 ? m_atStart == 0 : m_offset > kThreshold;
    if (away != m_scrolledAway)
        m_scrolledAway = away;
    syncHook();
    emit stateChanged();
}

void QuickReturnState::syncHook()
{
    // On TV the hook stands in the back order from the start, so that the
    // page's own interceptors, added later as their parts take the focus
    // (a tab body's Back to its tab), come before it; it takes a press only
    // while the page is scrolled away and shown.
    const bool wanted = m_chrome && m_chrome->isTV();
    if (wanted && !m_hookId) {
        if (!m_backChain)
            m_backChain = BackChain::of(this);
        if (!m_backChain)
            return;
        QPointer<QuickReturnState> self = this;
        m_hookId = m_backChain->add(BackChain::Stage::Inline, [self](const BackRequest &) {
            return self && self->takesBack() && self->returnFromBack() ? BackAnswer::Handled : BackAnswer::Pass;
        });
    } else if (!wanted && m_hookId) {
        if (m_backChain)
            m_backChain->remove(m_hookId);
        m_hookId = 0;
    }
}

bool QuickReturnState::returnFromBack()
{
    // A dialog open over the page stands above it as another route would:
    // the press is the dialog's.
    if (m_backChain && m_backChain->has(BackChain::Stage::Popup))
        return false;
    if (m_returnFocus && m_returnFocus->hasActiveFocus())
        return false;
    returnToStart();
    return true;
}

void QuickReturnState::returnToStart()
{
    emit returnRequested();
    if (m_returnFocus)
        m_returnFocus->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace tarvo
