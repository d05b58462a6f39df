/*
 * Turns the pull, drag and refresh states written by the view into one refresh request at the end
 * of an armed drag. While a drag lasts, setPull also records the pull separately, and setDragging
 * judges that record on release. Setting a state to the value it has emits nothing.
 */
#include "ui/components/media/pull_refresh.h"

#include <algorithm>

namespace tarvo {

PullRefreshGesture::PullRefreshGesture(QObject *parent) : QObject(parent) {}

void PullRefreshGesture::setPull(double pull)
{
    pull = std::max(0.0, pull);
    if (m_dragging)
        m_dragPull = pull;
    if (pull == m_pull)
        return;
    m_pull = pull;
    emit changed();
}

void PullRefreshGesture::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    if (dragging) {
        m_dragPull = m_pull;
    } else {
        // Decided before m_dragPull is cleared and before handlers of changed() can write new
        // states. A drag let go at 90 asks for a refresh, one at 79 does not.
        const bool letGoArmed = m_enabled && !m_refreshing && m_dragPull >= kArmDistance;
        m_dragPull = 0;
        emit changed();
        if (letGoArmed)
            emit refreshRequested();
        return;
    }
    emit changed();
}

void PullRefreshGesture::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit changed();
}

void PullRefreshGesture::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

double PullRefreshGesture::progress() const
{
    return m_enabled ? std::clamp(m_pull / kArmDistance, 0.0, 1.0) : 0.0;
}

} // namespace tarvo
