/*
 * Tracks the two buttons and runs a timer while both are held and no menu shows. press only
 * records a button's state, so update must follow it for the timer to start or stop.
 */
#include "ui/screens/games/game_menu_hold.h"

#include <async_support/clock.h>

namespace tarvo {

GameMenuHold::GameMenuHold(std::chrono::milliseconds length) : m_length(length) {}

void GameMenuHold::setTimer(std::unique_ptr<Timer> timer) { m_timer = std::move(timer); }

GameMenuHold::~GameMenuHold() { stop(); }

void GameMenuHold::press(bool start, bool pressed) { (start ? m_start : m_select) = pressed; }

void GameMenuHold::update(bool menuShown, std::function<void()> lasted)
{
    if (!m_timer)
        return;
    if (bothHeld() && !menuShown) {
        // A running timer is left alone, so repeated updates don't prolong the hold; the callback
        // passed then goes unused.
        if (!m_timer->isActive())
            m_timer->start(m_length, false, std::move(lasted));
        return;
    }
    m_timer->stop();
}

void GameMenuHold::stop()
{
    if (m_timer)
        m_timer->stop();
}

} // namespace tarvo
