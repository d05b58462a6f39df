#include "data/services/remote_playback_stand_in.h"

#include <stdexcept>

namespace tarvo {

QCoro::Task<void> RemotePlaybackStandIn::playToTarget(CastRequest request)
{
    m_casts.append(request);
    if (!m_castFailure.isEmpty())
        throw std::runtime_error(m_castFailure.toStdString());
    co_return;
}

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

void RemotePlaybackStandIn::setCastTargets(QList<CastTarget> targets)
{
    m_targets = std::move(targets);
    emit changed();
}

void RemotePlaybackStandIn::setCastActive(bool active)
{
    if (active == m_castActive)
        return;
    m_castActive = active;
    emit changed();
}

} // namespace tarvo
