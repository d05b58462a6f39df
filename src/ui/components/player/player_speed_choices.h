#pragma once

#include <QList>

#include <optional>

namespace tarvo {

// The speeds a player's speed picker offers, in rising order: the row a speed
// marks as current (equal within a tolerance), the speed of a row, and the
// step up or down from a speed. The video and the music players offer their
// own lists.
class PlayerSpeedChoices {
public:
    PlayerSpeedChoices(QList<double> speeds, double tolerance);

    // 0.5 to 2 in quarter steps (and 1.75).
    static const PlayerSpeedChoices &video();
    // 0.5, 0.75, 1, 1.25, 1.5 and 2.
    static const PlayerSpeedChoices &music();

    const QList<double> &speeds() const { return m_speeds; }
    // The row of the speed, none when no row holds it.
    std::optional<int> indexOf(double speed) const;
    // None for a row outside the list.
    std::optional<double> at(int index) const;
    // The nearest row (ties to the lower) moved by direction, within the list.
    double stepped(double current, int direction) const;

private:
    QList<double> m_speeds;
    double m_tolerance;
};

} // namespace tarvo
