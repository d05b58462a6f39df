/*
 * Does the arithmetic for a row of equally wide buttons with equal gaps in free functions that
 * hold no state, which the QML class at the end forwards to.
 */
#include "ui/screens/detail/action_row_scroll.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace action_row_scroll {

int visibleCount(double width, double spacing, double buttonWidth, int count)
{
    // Buttons number n take n widths but only n - 1 gaps, so one spacing is added before dividing.
    // Width 400, spacing 10 and buttons of 80 give (400 - 28 + 10) / 90 = 4.24, so 4 fit.
    const int fit = int(std::floor((width - 2 * kPadding + spacing) / (buttonWidth + spacing)));
    return std::clamp(fit, 1, std::max(1, count));
}

double rowWidth(int visible, double buttonWidth, double spacing)
{
    return visible * buttonWidth + (visible - 1) * spacing + 2 * kPadding;
}

int chevronStep(int visible) { return visible < 3 ? 1 : visible <= 4 ? 2 : 3; }

double scrollByButtons(double offset, int steps, double buttonWidth, double spacing, double maxExtent)
{
    const double unit = buttonWidth + spacing;
    if (unit <= 0)
        return offset;
    // Rounded up so that the row can reach its very end. With a unit of 90 and maxExtent 200, last
    // is 3: one step from 180 gives 270, which the final clamp cuts to 200.
    const double last = std::ceil(std::max(0.0, maxExtent) / unit);
    const double index = std::clamp(std::round((offset + steps * unit) / unit), 0.0, last);
    return std::clamp(index * unit, 0.0, std::max(0.0, maxExtent));
}

std::optional<double> scrollToIndex(int index, double offset, double buttonWidth, double spacing, int visible,
                                    double maxExtent)
{
    const double start = index * (buttonWidth + spacing);
    const double viewEnd = offset + visible * buttonWidth + (visible - 1) * spacing;
    if (start >= offset - 1 && start + buttonWidth <= viewEnd + 1)
        return std::nullopt;
    // A button beyond the end becomes the last visible one: index 5 with 3 visible and a unit of
    // 90 gives 3 * 90 = 270, showing buttons 3 to 5.
    const double target = start + buttonWidth > viewEnd ? (index - visible + 1) * (buttonWidth + spacing) : start;
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

} // namespace action_row_scroll

int ActionRowScroll::visibleCount(double width, double spacing, double buttonWidth, int count) const
{
    return action_row_scroll::visibleCount(width, spacing, buttonWidth, count);
}

double ActionRowScroll::rowWidth(int visible, double buttonWidth, double spacing) const
{
    return action_row_scroll::rowWidth(visible, buttonWidth, spacing);
}

int ActionRowScroll::chevronStep(int visible) const { return action_row_scroll::chevronStep(visible); }

double ActionRowScroll::scrollByButtons(double offset, int steps, double buttonWidth, double spacing,
                                        double maxExtent) const
{
    return action_row_scroll::scrollByButtons(offset, steps, buttonWidth, spacing, maxExtent);
}

double ActionRowScroll::scrollToIndex(int index, double offset, double buttonWidth, double spacing, int visible,
                                      double maxExtent) const
{
    // Real offsets are clamped to 0 or more, so -1 can't be mistaken for one.
    return action_row_scroll::scrollToIndex(index, offset, buttonWidth, spacing, visible, maxExtent).value_or(-1);
}

} // namespace tarvo
