/*
 * Records the stop the view reports and asks the view for moves by signal. requestWithRetry starts
 * place, which waits for a frame, asks, and sets a timer to try again until the view reports the
 * target, the move is no longer wanted or the tries run out. A changed stop cancels m_moves, which
 * makes earlier marks stale, and movedSince reads that as a move by the viewer.
 */
#include "ui/screens/playback/player_focus_placement.h"

#include "ui/components/player/player_services.h"

#include <async_support/clock.h>

namespace tarvo {

PlayerFocusPlacement::PlayerFocusPlacement(std::shared_ptr<PlayerPage> page, std::shared_ptr<Clock> clock,
                                           QObject *parent)
    : QObject(parent), m_page(std::move(page)), m_clock(std::move(clock))
{
}

// The retry callback captures this without a lifetime ticket, so its handle is dropped here.
PlayerFocusPlacement::~PlayerFocusPlacement() { m_retryTimer.reset(); }

void PlayerFocusPlacement::setFocusedTarget(PlayerFocus target, int button)
{
    // A stray index on another stop becomes -1, so equal stops compare equal and no false move is
    // recorded.
    const PlayerFocusStop stop{target, target == PlayerFocus::SecondaryButton ? button : -1};
    if (stop == m_focused)
        return;
    m_focused = stop;
    m_moves.cancel();
    emit focusedTargetChanged();
}

void PlayerFocusPlacement::request(PlayerFocus target, int button) { emit focusRequested(target, button); }

void PlayerFocusPlacement::requestWithRetry(PlayerFocus target, std::function<bool()> stillWanted)
{
    place(target, std::move(stillWanted), 0, mark());
}

void PlayerFocusPlacement::place(PlayerFocus target, std::function<bool()> stillWanted, int attempt, FlowTicket mark)
{
    // The target may not exist before the frame that draws it.
    const FlowTicket life = m_lifetime.join();
    m_page->afterFrame([this, life, target, stillWanted = std::move(stillWanted), attempt, mark] {
        if (!life || !stillWanted() || movedSince(mark))
            return;
        request(target);
        // Attempts count from 0, so with kRetries at 8 the focus is asked for at most nine times.
        if (m_focused.target == target || attempt >= kRetries)
            return;
        // The new mark is taken after the request, so a focus change the request itself caused
        // does not count as the viewer's. It needs this-> because the captured mark hides the
        // method.
        m_retryTimer = m_clock->singleShot(std::chrono::milliseconds(kRetryMs),
                                           [this, target, stillWanted, attempt, afterTry = this->mark()] {
                                               m_retryTimer.reset();
                                               place(target, stillWanted, attempt + 1, afterTry);
                                           });
    });
}

bool PlayerFocusPlacement::movedSince(const FlowTicket &mark) const
{
    return !mark && m_focused.target != PlayerFocus::Screen && m_focused.target != PlayerFocus::None;
}

} // namespace tarvo
