/*
 * Keeps closures in one ordered list and, on a press, runs them until one reports that it took it.
 * An empty function in that list marks where the timed hold is checked.
 */
#include "ui/components/player/player_back_sequence.h"

#include <async_support/clock.h>

namespace tarvo {

PlayerBackSequence::PlayerBackSequence(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

void PlayerBackSequence::add(Step step)
{
    // press() would read an empty step as the hold marker.
    Q_ASSERT(step);
    m_steps.push_back(std::move(step));
}

void PlayerBackSequence::addWhen(std::function<bool()> shows, std::function<void()> close)
{
    add([shows = std::move(shows), close = std::move(close)] {
        if (!shows())
            return false;
        close();
        return true;
    });
}

void PlayerBackSequence::addHold() { m_steps.emplace_back(); }

// A later call replaces the deadline, even with an earlier one.
void PlayerBackSequence::hold(qint64 ms) { m_heldUntil = m_clock->elapsedMs() + ms; }

bool PlayerBackSequence::held() const { return m_heldUntil && m_clock->elapsedMs() < *m_heldUntil; }

bool PlayerBackSequence::press()
{
    for (const Step &step : m_steps) {
        if (!step) {
            if (held())
                return true;
        } else if (step()) {
            return true;
        }
    }
    return false;
}

} // namespace tarvo
