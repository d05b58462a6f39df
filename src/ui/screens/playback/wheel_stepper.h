#pragma once

#include <cmath>
#include <optional>

namespace tarvo {

// Turns wheel and touchpad scrolling into single steps: distance adds up in
// one direction (a change of direction starts over), and each crossing of the
// threshold makes one step and drops the rest, however far one event went.
class WheelStepper {
public:
    static constexpr double kThreshold = 40;
    // Scroll units of one mouse-wheel notch (120 in angle units).
    static constexpr double kUnitsPerNotch = 40;

    enum class Step { up, down };

    // A mouse wheel's angle delta (positive away from the viewer); the
    // application's wheel multiplier already scaled it, so the threshold
    // grows by it too.
    std::optional<Step> addWheel(double angleDeltaY, double multiplier)
    {
        return add(-angleDeltaY / 120 * kUnitsPerNotch, kThreshold * multiplier);
    }
    // A touchpad's pixel delta, unscaled.
    std::optional<Step> addTouchpad(double pixelDeltaY) { return add(-pixelDeltaY, kThreshold); }

    // dy in scroll units, negative upwards.
    std::optional<Step> add(double dy, double threshold)
    {
        if (dy == 0 || !std::isfinite(dy))
            return std::nullopt;
        if ((dy < 0) != (m_accumulated < 0) && m_accumulated != 0)
            m_accumulated = 0;
        m_accumulated += dy;
        if (std::abs(m_accumulated) < threshold)
            return std::nullopt;
        const Step step = m_accumulated < 0 ? Step::up : Step::down;
        m_accumulated = 0;
        return step;
    }

    double accumulated() const { return m_accumulated; }

private:
    double m_accumulated = 0;
};

} // namespace tarvo
