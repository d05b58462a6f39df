/*
 * Moves a value toward a target as a damped spring, with step doing the integration. setTarget
 * wakes the spring and keeps its current velocity, so a change in mid-flight continues smoothly;
 * snap jumps to a value and stops. Once settled, step returns early until the target changes.
 */
#include "spring_value.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

SpringValue::SpringValue(QObject *parent)
    : QObject(parent)
{
}

void SpringValue::setTarget(double target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
    setSettled(false);
}

void SpringValue::step(double seconds)
{
    if (m_settled || seconds <= 0)
        return;
    const double period = std::max(m_duration, 1.0) / 1000.0;
    // For mass 1 the damping ratio comes out as 1 - bounce. The defaults, 350 ms and 0.15, give a
    // stiffness of about 322, a damping of about 30.5 and a ratio of 0.85.
    const double stiffness = std::pow(2 * std::numbers::pi / period, 2);
    const double damping = 4 * std::numbers::pi * (1 - std::clamp(m_bounce, 0.0, 0.99)) / period;
    // A long pause counts as at most 0.1 s, which also bounds the loop to about 24 substeps.
    double remaining = std::min(seconds, 0.1);
    while (remaining > 0) {
        const double dt = std::min(remaining, 1.0 / 240);
        const double accel = -stiffness * (m_value - m_target) - damping * m_velocity;
        // Velocity is updated first and the new one moves the value; this order keeps the
        // oscillation steadier than using the old velocity.
        m_velocity += accel * dt;
        m_value += m_velocity * dt;
        remaining -= dt;
    }
    // Both limits are needed: a spring racing through its target is close to it but not at rest.
    if (std::abs(m_value - m_target) < 0.01 && std::abs(m_velocity) < 0.5) {
        m_value = m_target;
        m_velocity = 0;
        emit valueChanged();
        setSettled(true);
        return;
    }
    emit valueChanged();
}

void SpringValue::snap(double value)
{
    m_target = value;
    m_value = value;
    m_velocity = 0;
    emit targetChanged();
    emit valueChanged();
    setSettled(true);
}

void SpringValue::setSettled(bool settled)
{
    if (settled == m_settled)
        return;
    m_settled = settled;
    emit settledChanged();
}

} // namespace tarvo
