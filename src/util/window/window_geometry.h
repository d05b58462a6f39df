#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tarvo {

// Saved window state as kept in the preferences.
struct SavedWindowGeometry {
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
    bool maximized = false;
    bool fullscreen = false;
};

// How the window is shown at start: size, optional position, centring,
// maximising, and whether full screen follows after the first frame. The
// size and the minimum size never exceed the screen the window opens on, so
// a screen smaller than the default window (a phone-sized one) shows the
// whole window.
struct WindowRestorePlan {
    QSizeF size;
    QSizeF minimumSize{kMinWidth, kMinHeight};
    std::optional<QPointF> position;
    bool centered = false;
    bool maximize = false;
    bool fullscreenAfterFirstFrame = false;
    static constexpr double kMinWidth = 800;
    static constexpr double kMinHeight = 500;
};

// Fits saved bounds onto the screens that exist now: onto the work area they
// overlap most (the first one when none), shrunk to fit and moved inside.
QRectF fitBoundsToWorkAreas(const QRectF &bounds, const QList<QRectF> &workAreas);

// Without usable saved bounds the window opens at the default size, shrunk to
// the first work area (the primary screen's), centred on it.
WindowRestorePlan planWindowRestore(const SavedWindowGeometry &saved, const QList<QRectF> &workAreas);

} // namespace tarvo
