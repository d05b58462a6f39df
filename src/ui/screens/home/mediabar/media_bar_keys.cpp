#include "ui/screens/home/mediabar/media_bar_keys.h"

#include <async_support/clock.h>

#include <QtCore/qnamespace.h>

namespace tarvo {

namespace {

bool isSelectKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select; }

} // namespace

void MediaBarKeys::focusGained() { m_focusGained = m_clock->elapsedMs(); }

MediaBarKeys::Action MediaBarKeys::key(int key, bool pressed, bool autoRepeat, const Bar &bar)
{
    const qint64 now = m_clock->elapsedMs();
    if (!bar.ready) {
        if (!pressed || autoRepeat)
            return Action::ignored;
        switch (key) {
        case Qt::Key_Up:
            return Action::leaveUp;
        case Qt::Key_Down:
            return Action::leaveDown;
        case Qt::Key_Left:
            return bar.rightToLeft ? Action::handled : Action::leaveLeft;
        case Qt::Key_Right:
            return bar.rightToLeft ? Action::leaveLeft : Action::handled;
        default:
            return isSelectKey(key) && bar.failed ? Action::retry : Action::ignored;
        }
    }
    if (isSelectKey(key)) {
        if (pressed) {
            if (!m_pressStart)
                m_pressStart = now;
            return Action::handled;
        }
        if (autoRepeat)
            return Action::handled;
        const std::optional<qint64> start = m_pressStart;
        m_pressStart.reset();
        if (!start) {
            if (!bar.banner && m_focusGained && now - *m_focusGained < kFocusGuardMs)
                return Action::handled;
            return Action::open;
        }
        if (now - *start < kLongPressMs)
            return Action::open;
        return bar.launches ? Action::launch : Action::play;
    }
    if (!pressed || autoRepeat)
        return Action::ignored;
    switch (key) {
    case Qt::Key_Right:
        return bar.rightToLeft ? Action::previousOrLeaveLeft : Action::next;
    case Qt::Key_Left:
        return bar.rightToLeft ? Action::next : Action::previousOrLeaveLeft;
    case Qt::Key_Down:
        return Action::leaveDown;
    case Qt::Key_Up:
        return Action::leaveUp;
    default:
        return Action::ignored;
    }
}

} // namespace tarvo
