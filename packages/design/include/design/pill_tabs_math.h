// Geometry and input decisions of the sliding pill tab bar.
#pragma once

#include <QList>

#include <optional>

namespace tarvo::PillTabsMath {

double trackWidth(const QList<double> &widths);
double leftOf(const QList<double> &widths, int index);
// First tab whose right edge is beyond x, else the last tab.
int indexAt(const QList<double> &widths, double x);

struct DragState { int index = 0; double left = 0; };
DragState dragUpdate(const QList<double> &widths, double x);
// Tab the thumb settles on after a drag released with velocityPx (pixels per second).
int dragEndTarget(const QList<double> &widths, const DragState &drag, double velocityPx);

enum class Key { Left, Right, Up, Down, Other };
struct KeyDecision
{
    bool handled = false;
    std::optional<int> changeTo;
    bool leftEdge = false;
    std::optional<bool> verticalUp; // ask the vertical-key action; handled is its answer
};
KeyDecision onKey(Key key, bool isRepeat, bool rightToLeft, int selected, int count);

} // namespace tarvo::PillTabsMath
