/*
 * Decides whether a hover counts by asking the engine's input tracker whether the pointer is live;
 * update() stores the answer and listens for changes, and counts() reads it.
 */
#include "ui/components/focus/live_hover.h"

#include "util/focus/input_mode_tracker.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>
#include <QQuickItem>

namespace tarvo {

LiveHover::~LiveHover() { unwatch(); }

void LiveHover::unwatch()
{
    if (m_watch)
        QObject::disconnect(m_watch);
    m_watch = {};
}

void LiveHover::update(QQuickItem *item, bool hovered, const std::function<void()> &recheck)
{
    if (!hovered) {
        m_byPointer = false;
        unwatch();
        return;
    }
    if (!m_input) {
        if (QQmlEngine *engine = qmlEngine(item))
            m_input = qmlSingleton<InputModeTracker>(engine);
    }
    // While hovered, each change of the input in use counts the hover again.
    m_byPointer = m_input && m_input->pointerIsLive();
    // A further update() during the same hover finds m_watch set and adds no second connection;
    // the end of the hover clears it.
    if (m_input && !m_watch)
        m_watch = QObject::connect(m_input, &InputModeTracker::pointerIsLiveChanged, item, recheck);
}

bool LiveHover::counts(bool hovered) const
{
    return hovered && (m_byPointer || !m_input || !m_input->isAttached());
}

} // namespace tarvo
