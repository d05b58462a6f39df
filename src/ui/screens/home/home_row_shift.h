#pragma once

// How a home row is drawn while the list scrolls under a pinned band (the
// row-information header, or the band of full-screen rows): taken off the
// stage, passed through by the pointer, faded, lifted and clipped at its top.
// Pure functions of a few numbers, computed per row and frame.

#include <QtGlobal>

#include <cstddef>

namespace tarvo::home {

struct HomeRowShift {
    bool offstage = false;
    bool ignorePointer = false;
    double opacity = 1;
    double translateY = 0;
    double clipTop = 0;

    bool operator==(const HomeRowShift &other) const = default;

    static HomeRowShift unchanged() { return {}; }
    static HomeRowShift hidden() { return {false, true, 0, 0, 0}; }
    static HomeRowShift removed() { return {true, true, 0, 0, 0}; }
};

size_t qHash(const HomeRowShift &shift, size_t seed = 0);

struct RowShiftInput {
    bool classicBand = false;    // classic style, no full-screen rows
    bool fullScreenBand = false; // modern style with full-screen rows
    bool headerRevealed = false;
    bool focusedRow = false;
    int distance = 0; // from the focused row
    double clipTop = 0;
    double bandTop = 0;
    double extent = 0;
    double rowTop = 0; // in viewport coordinates
    double viewportHeight = 0;
};

HomeRowShift homeRowShiftFor(const RowShiftInput &in);
// How far a row passing under the band edge is pushed up.
double homeRowOverlayShift(double bandTop, double extent, double rowTop);
// 0 while the row's top is 20 or more below the band edge, 1 once 20 above it.
double overlayProgress(double rowTop, double bandTop);
// A classic row under the header is cut at the band edge unless it has focus.
double classicHomeRowOverlayClipTop(bool rowHasFocus, double bandTop, double extent, double rowTop);

} // namespace tarvo::home
