/*
 * Turns a burst of selections into one applied change. select() only re-arms the debounce timer;
 * when that fires, apply() stores the item, raises the recent flag and passes the item to the
 * optional backdrop and theme callbacks. Each timer is stopped before it is armed again, and
 * dispose() stops all three.
 */
#include "ui/screens/home/home_selection.h"

#include <async_support/clock.h>

namespace tarvo {

HomeSelection::HomeSelection(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    if (!m_c.timers)
        m_c.timers = Clock::system();
    m_debounce = m_c.timers->createTimer(TimerAccuracy::precise);
    m_backdrop = m_c.timers->createTimer(TimerAccuracy::precise);
    m_recentTimer = m_c.timers->createTimer(TimerAccuracy::precise);
}

HomeSelection::~HomeSelection() { dispose(); }

void HomeSelection::dispose()
{
    for (const auto *timer : {&m_debounce, &m_backdrop, &m_recentTimer}) {
        if (*timer)
            (*timer)->stop();
    }
}

void HomeSelection::select(const std::optional<AggregatedItem> &item, bool preserveBackground)
{
    m_debounce->stop();
    m_debounce->start(kDebounce, false, [this, item, preserveBackground] { apply(item, preserveBackground); });
}

void HomeSelection::apply(const std::optional<AggregatedItem> &item, bool preserveBackground)
{
    // The first test guards the other two: once it is false, a set item means m_selected is set as
    // well, so it can be dereferenced.
    const bool changed = item.has_value() != m_selected.has_value() || (item && !item->isSameItem(*m_selected))
                         || (item && !item->sameRawData(*m_selected));
    m_selected = item;
    if (changed)
        emit selectedChanged();
    setRecent(true);
    m_recentTimer->stop();
    m_recentTimer->start(kRecentFor, false, [this] { setRecent(false); });
    // Stopped even when the background is to stay, or a backdrop pending from the previous
    // selection would still replace it.
    m_backdrop->stop();
    if (!preserveBackground) {
        m_backdrop->start(kBackdropDelay, false, [this, item] {
            if (m_c.setBackground)
                m_c.setBackground(item);
        });
    }
    if (m_c.themeMusic)
        m_c.themeMusic(item);
}

void HomeSelection::setRecent(bool recent)
{
    if (recent == m_recent)
        return;
    m_recent = recent;
    emit recentSelectionChanged();
}

} // namespace tarvo
