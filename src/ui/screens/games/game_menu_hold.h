#pragma once

// The start-and-select hold that opens a game's in-game menu: both buttons
// held, while no menu shows, for the hold's length.

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Timer;

class GameMenuHold {
public:
    explicit GameMenuHold(std::chrono::milliseconds length);
    ~GameMenuHold();
    // The timer the hold runs on; until it is given the hold never lasts.
    void setTimer(std::unique_ptr<Timer> timer);

    // Start (true) or select (false) went down or up.
    void press(bool start, bool pressed);
    bool bothHeld() const { return m_start && m_select; }
    // The hold runs while both are held and no menu shows: `lasted` runs once
    // it has lasted; otherwise it stops.
    void update(bool menuShown, std::function<void()> lasted);
    void stop();

private:
    std::chrono::milliseconds m_length;
    std::unique_ptr<Timer> m_timer;
    bool m_start = false;
    bool m_select = false;
};

} // namespace tarvo
