/*
 * Keeps players in a list and frees the retired ones on each keep() and after a kept player's
 * mayRetire().
 */
#include "playback/services/retiring_players.h"

namespace tarvo {

RetiringPlayers::~RetiringPlayers() = default;

void RetiringPlayers::keep(std::unique_ptr<RetirablePlayer> player)
{
    prune();
    if (!player || player->retired())
        return;
    // Queued, so prune() runs from the event loop and not inside the signal of the player it may
    // delete.
    connect(player.get(), &RetirablePlayer::mayRetire, this, &RetiringPlayers::prune, Qt::QueuedConnection);
    m_players.push_back(std::move(player));
}

void RetiringPlayers::prune()
{
    std::erase_if(m_players, [](const std::unique_ptr<RetirablePlayer> &p) { return p->retired(); });
}

} // namespace tarvo
