#pragma once

// A library grid's own narrowing of what it has loaded: the search text and
// the letter of the letter bar. A search that goes on past what is loaded
// has the rest of the list loaded once its text stood for a moment (300 ms);
// a letter jump waiting for a page in flight looks again every poll (30 ms).
// Both take their time from the grid's clock.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class Timer;

class LibraryLocalSearch {
public:
    LibraryLocalSearch(std::shared_ptr<Clock> clock, std::chrono::milliseconds debounce, std::chrono::milliseconds letterPoll);
    ~LibraryLocalSearch();
    LibraryLocalSearch(const LibraryLocalSearch &) = delete;
    LibraryLocalSearch &operator=(const LibraryLocalSearch &) = delete;

    const QString &text() const { return m_text; }
    const QString &letter() const { return m_letter; }
    // False when it was the text (the letter) already.
    bool setText(const QString &text);
    bool setLetter(const QString &letter);
    // Drops a load still waiting; `loadAll` (unless empty) runs once the text
    // stood for the debounce time.
    void loadAllLater(std::function<void()> loadAll);
    // One poll of a letter jump.
    QCoro::Task<void> poll() const;

private:
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_debounce;
    std::chrono::milliseconds m_letterPoll;
    std::unique_ptr<Timer> m_debounceTimer;
    QString m_text;
    QString m_letter;
};

} // namespace tarvo
