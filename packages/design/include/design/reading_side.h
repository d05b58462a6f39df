// Where a box stands along a line read in either direction.
#pragma once

namespace tarvo::ReadingSide {

// The left edge of a box `width` wide that starts `start` from the line's
// start, on a line `span` wide: the same left to right, counted from the
// right end right to left. Turned the other way it gives a left edge's
// offset from the line's start.
constexpr double leftOf(double start, double width, double span, bool rightToLeft)
{
    return rightToLeft ? span - start - width : start;
}

} // namespace tarvo::ReadingSide
