/*
 * Stores the group-watching facts and emits changed() after a setter brings a different value, so
 * slots already read the new state.
 */
#include "data/services/remote_playback_stand_in.h"

namespace tarvo {

void RemotePlaybackStandIn::setSyncPlayAvailable(bool available)
{
    if (available == m_syncPlayAvailable)
        return;
    m_syncPlayAvailable = available;
    emit changed();
}

void RemotePlaybackStandIn::setGroup(std::optional<QString> name)
{
    if (name == m_group)
        return;
    m_group = std::move(name);
    emit changed();
}

} // namespace tarvo
