/*
 * Holds the search text and the letter, and times the work that follows from them. The setters
 * start nothing themselves: their result tells the caller whether to go on.
 */
#include "data/viewmodels/library_local_search.h"

#include <async_support/clock.h>

namespace tarvo {

// A null clock falls back to the system's; `m_clock` must be set before the timer is created from
// it.
LibraryLocalSearch::LibraryLocalSearch(std::shared_ptr<Clock> clock, std::chrono::milliseconds debounce,
                                       std::chrono::milliseconds letterPoll)
    : m_clock(clock ? std::move(clock) : Clock::system())
    , m_debounce(debounce)
    , m_letterPoll(letterPoll)
    , m_debounceTimer(m_clock->createTimer())
{
}

LibraryLocalSearch::~LibraryLocalSearch() = default;

bool LibraryLocalSearch::setText(const QString &text)
{
    if (text == m_text)
        return false;
    m_text = text;
    return true;
}

bool LibraryLocalSearch::setLetter(const QString &letter)
{
    if (letter == m_letter)
        return false;
    m_letter = letter;
    return true;
}

void LibraryLocalSearch::loadAllLater(std::function<void()> loadAll)
{
    // Each call restarts the wait, so two calls 100 ms apart run just the second `loadAll`; an
    // empty one merely cancels.
    m_debounceTimer->stop();
    if (loadAll)
        m_debounceTimer->start(m_debounce, false, std::move(loadAll));
}

QCoro::Task<void> LibraryLocalSearch::poll() const { return m_clock->after(m_letterPoll); }

} // namespace tarvo
