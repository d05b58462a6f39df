/*
 * Turns elapsed time into a position that is reflected at the edges of a box. The sign of each
 * velocity is the direction of travel, so a bounce off a side is also what flips movingLeft.
 */
#include "ui/components/playback/bouncing_motion.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

BouncingMotion::BouncingMotion(QObject *parent) : QObject(parent) {}

double BouncingMotion::speedFactor(const QString &speed)
{
    if (speed == QLatin1String("slow"))
        return 0.45;
    if (speed == QLatin1String("moderate"))
        return 0.7;
    if (speed == QLatin1String("ultra"))
        return 1.6;
    return 1.0;
}

void BouncingMotion::setSpeed(const QString &speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    emit speedChanged();
}

void BouncingMotion::tick(double elapsedSeconds)
{
    // The first tick only sets the baseline, as there is no earlier time to measure from.
    if (!m_lastElapsed) {
        m_lastElapsed = elapsedSeconds;
        return;
    }
    const double dt = elapsedSeconds - *m_lastElapsed;
    m_lastElapsed = elapsedSeconds;
    if (dt <= 0)
        return;
    // The cap comes before the factor: a 2 s stall at "ultra" moves x by 0.42 * 0.05 * 1.6 =
    // 0.0336.
    const double step = std::min(dt, kMaxStep) * speedFactor(m_speed);
    const bool wasLeft = movingLeft();
    m_x += m_vx * step;
    m_y += m_vy * step;
    if (m_x >= 1) {
        m_x = 1;
        m_vx = -std::abs(m_vx);
    } else if (m_x <= -1) {
        m_x = -1;
        m_vx = std::abs(m_vx);
    }
    if (m_y >= 1) {
        m_y = 1;
        m_vy = -std::abs(m_vy);
    } else if (m_y <= -1) {
        m_y = -1;
        m_vy = std::abs(m_vy);
    }
    emit moved();
    if (movingLeft() != wasLeft)
        emit movingLeftChanged();
}

} // namespace tarvo
