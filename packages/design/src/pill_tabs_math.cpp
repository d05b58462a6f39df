/*
 * Lays tabs of varying width side by side on one track and works out where a pointer, a drag or a
 * key press leads. indexAt turns a position into a tab, and both drag functions rest on it:
 * dragUpdate follows the pointer, and dragEndTarget takes a DragState and picks the tab to land
 * on. Nothing is stored between calls.
 */
#include "design/pill_tabs_math.h"

#include <algorithm>
#include <cmath>

namespace tarvo::PillTabsMath {

double trackWidth(const QList<double> &widths)
{
    double sum = 0;
    for (double w : widths)
        sum += w;
    return sum;
}

double leftOf(const QList<double> &widths, int index)
{
    double sum = 0;
    for (int i = 0; i < index && i < widths.size(); ++i)
        sum += widths.at(i);
    return sum;
}

int indexAt(const QList<double> &widths, double x)
{
    double right = 0;
    for (int i = 0; i < widths.size(); ++i) {
        right += widths.at(i);
        // A shared edge belongs to the tab on its right: widths {50, 50} and x = 50 give 1.
        if (right > x)
            return i;
    }
    // Positions past the end give the last tab; an empty list gives 0, so callers read the width
    // with value(), which yields 0 there.
    return std::max(0, int(widths.size()) - 1);
}

DragState dragUpdate(const QList<double> &widths, double x)
{
    DragState d;
    d.index = indexAt(widths, x);
    const double w = widths.value(d.index);
    d.left = std::clamp(x - w / 2, 0.0, std::max(0.0, trackWidth(widths) - w));
    return d;
}

int dragEndTarget(const QList<double> &widths, const DragState &drag, double velocityPx)
{
    const double total = trackWidth(widths);
    const double centre = drag.left + widths.value(drag.index) / 2;
    const double v = total == 0 ? 0 : velocityPx / total;
    const int target = indexAt(widths, centre);
    const int last = std::max(0, int(widths.size()) - 1);
    if (v != 0 && std::abs(v) > 0.5) {
        // A flick lands at least one tab further. With three 100-wide tabs, centre 110 and
        // velocity 180, v is 0.6 and the projection 164 is still tab 1, so the result is 2.
        const double projected = std::clamp(centre + total * v * 0.3, 0.0, total);
        const int p = indexAt(widths, projected);
        if (v > 0)
            return p > target ? p : std::min(target + 1, last);
        return p < target ? p : std::max(target - 1, 0);
    }
    return target;
}

KeyDecision onKey(Key key, bool isRepeat, bool rightToLeft, int selected, int count)
{
    KeyDecision d;
    if (key == Key::Left || key == Key::Right) {
        d.handled = true;
        // Right-to-left order mirrors the keys, so Left moves to the next index there and leftEdge
        // is reported at the last tab instead of the first.
        const bool backward = (key == Key::Left) != rightToLeft;
        if (backward) {
            if (selected > 0)
                d.changeTo = selected - 1;
            else if (!rightToLeft)
                d.leftEdge = true;
        } else {
            if (selected < count - 1)
                d.changeTo = selected + 1;
            else if (rightToLeft)
                d.leftEdge = true;
        }
        return d;
    }
    if ((key == Key::Up || key == Key::Down) && !isRepeat)
        d.verticalUp = key == Key::Up;
    return d;
}

} // namespace tarvo::PillTabsMath
