/*
 * Looks up playback speeds in a fixed list, by value within a tolerance or by row. stepped()
 * relies on the list being in rising order and not empty.
 */
#include "ui/components/player/player_speed_choices.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

PlayerSpeedChoices::PlayerSpeedChoices(QList<double> speeds, double tolerance)
    : m_speeds(std::move(speeds)), m_tolerance(tolerance)
{
    Q_ASSERT(!m_speeds.isEmpty());
}

const PlayerSpeedChoices &PlayerSpeedChoices::video()
{
    static const PlayerSpeedChoices choices({0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}, 0.001);
    return choices;
}

const PlayerSpeedChoices &PlayerSpeedChoices::music()
{
    static const PlayerSpeedChoices choices({0.5, 0.75, 1.0, 1.25, 1.5, 2.0}, 0.01);
    return choices;
}

std::optional<int> PlayerSpeedChoices::indexOf(double speed) const
{
    // The tolerance lets a speed that comes back slightly off, such as 1.2504 in the video list,
    // still mark its row.
    for (int i = 0; i < m_speeds.size(); ++i)
        if (std::abs(m_speeds.at(i) - speed) < m_tolerance)
            return i;
    return std::nullopt;
}

std::optional<double> PlayerSpeedChoices::at(int index) const
{
    if (index < 0 || index >= m_speeds.size())
        return std::nullopt;
    return m_speeds.at(index);
}

double PlayerSpeedChoices::stepped(double current, int direction) const
{
    int nearest = 0;
    for (int i = 1; i < m_speeds.size(); ++i) {
        // Strictly less, so a tie keeps the lower row: 1.125 counts as 1.0, and one step up gives
        // 1.25.
        if (std::abs(m_speeds.at(i) - current) < std::abs(m_speeds.at(nearest) - current))
            nearest = i;
    }
    // At either end the step stays put: 2.0 moved up remains 2.0.
    return m_speeds.at(std::clamp(nearest + direction, 0, int(m_speeds.size()) - 1));
}

} // namespace tarvo
