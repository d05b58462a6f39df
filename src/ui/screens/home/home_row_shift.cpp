/*
 * Turns a row's place against a pinned band into the way the row is drawn. homeRowShiftFor() tests
 * its cases in order and the first that fits decides, so the focused row is settled before any
 * distance is looked at. Rows still passing the edge take both fade and lift from
 * overlayProgress().
 */
#include "ui/screens/home/home_row_shift.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace tarvo::home {

size_t qHash(const HomeRowShift &shift, size_t seed)
{
    return qHashMulti(seed, shift.offstage, shift.ignorePointer, shift.opacity, shift.translateY, shift.clipTop);
}

double overlayProgress(double rowTop, double bandTop) { return std::clamp((bandTop + 20 - rowTop) / 40, 0.0, 1.0); }

double homeRowOverlayShift(double bandTop, double extent, double rowTop)
{
    if (rowTop >= bandTop + 20)
        return 0;
    // With the band at 200, a row 300 tall whose top is also 200 has progress 0.5, eased to 0.125,
    // so it rises by (300 + 200 + 10) * 0.125 * 1.5 = 95.625.
    const double t = overlayProgress(rowTop, bandTop);
    const double easeIn = t * t * t; // the cubic ease-in curve
    return std::max(extent + rowTop + 10, 0.0) * easeIn * 1.5;
}

double classicHomeRowOverlayClipTop(bool rowHasFocus, double bandTop, double extent, double rowTop)
{
    if (rowHasFocus)
        return 0;
    return std::clamp(bandTop - rowTop, 0.0, std::max(0.0, extent));
}

HomeRowShift homeRowShiftFor(const RowShiftInput &in)
{
    if (!in.headerRevealed && !in.fullScreenBand)
        return HomeRowShift::unchanged();
    if (in.classicBand) {
        if (in.clipTop > 0 || std::isnan(in.clipTop)) {
            HomeRowShift shift;
            shift.clipTop = in.clipTop;
            return shift;
        }
        return HomeRowShift::unchanged();
    }
    const double rowBottom = in.rowTop + in.extent;
    const bool visible = rowBottom > 0 && in.rowTop < in.viewportHeight;
    if (in.focusedRow)
        return HomeRowShift::unchanged();
    if (in.distance == 1)
        return HomeRowShift::hidden();
    if (in.distance >= 2 && !visible)
        return HomeRowShift::removed();
    if (rowBottom <= in.bandTop + 8)
        return HomeRowShift::hidden();
    const double lift = homeRowOverlayShift(in.bandTop, in.extent, in.rowTop);
    // NaN fails the comparison, so it is tested apart; without that the row would count as
    // unchanged.
    if (lift > 0 || std::isnan(lift)) {
        HomeRowShift shift;
        shift.opacity = std::clamp(1 - 1.4 * overlayProgress(in.rowTop, in.bandTop), 0.0, 1.0);
        shift.translateY = lift;
        return shift;
    }
    return HomeRowShift::unchanged();
}

} // namespace tarvo::home
