/*
 * Works out how the window opens from its saved state and the screens' work areas. Usable saved
 * bounds are fitted onto one area, otherwise a default size is taken, and full screen is only
 * flagged for later. Nothing here touches a window, and without work areas the sizes stay
 * unbounded.
 */
#include "util/window/window_geometry.h"

#include <algorithm>

namespace tarvo {

QRectF fitBoundsToWorkAreas(const QRectF &bounds, const QList<QRectF> &workAreas)
{
    if (workAreas.isEmpty())
        return bounds;
    qsizetype best = 0;
    // Starting below zero lets the first area win even without overlap, and the strict comparison
    // keeps the earlier one on a tie.
    double bestOverlap = -1;
    for (qsizetype i = 0; i < workAreas.size(); ++i) {
        const QRectF overlap = workAreas[i].intersected(bounds);
        const double area = overlap.isValid() ? std::max(0.0, overlap.width() * overlap.height()) : 0.0;
        if (area > bestOverlap) {
            bestOverlap = area;
            best = i;
        }
    }
    const QRectF &area = workAreas[best];
    const double width = std::min(bounds.width(), area.width());
    const double height = std::min(bounds.height(), area.height());
    // In an area from 0 to 1920, a window 800 wide saved at 1800 moves to 1120. The inner max
    // keeps the upper limit from falling below the lower, which std::clamp requires.
    const double left = std::clamp(bounds.left(), area.left(), std::max(area.left(), area.right() - width));
    const double top = std::clamp(bounds.top(), area.top(), std::max(area.top(), area.bottom() - height));
    return QRectF(left, top, width, height);
}

WindowRestorePlan planWindowRestore(const SavedWindowGeometry &saved, const QList<QRectF> &workAreas)
{
    WindowRestorePlan plan;
    if (!workAreas.isEmpty()) {
        const QSizeF area = workAreas.first().size();
        plan.minimumSize = plan.minimumSize.boundedTo(area);
    }
    plan.maximize = saved.maximized && !saved.fullscreen;
    const bool usable = saved.width >= WindowRestorePlan::kMinWidth && saved.height >= WindowRestorePlan::kMinHeight;
    if (usable) {
        const QRectF fitted = fitBoundsToWorkAreas(QRectF(saved.x, saved.y, saved.width, saved.height), workAreas);
        plan.size = fitted.size();
        plan.position = fitted.topLeft();
        plan.centered = false;
    } else {
        // A 412 x 860 work area cuts this to 412 x 720.
        plan.size = QSizeF(1280, 720);
        if (!workAreas.isEmpty())
            plan.size = plan.size.boundedTo(workAreas.first().size());
        plan.centered = !plan.maximize;
    }
    plan.fullscreenAfterFirstFrame = saved.fullscreen;
    return plan;
}

} // namespace tarvo
