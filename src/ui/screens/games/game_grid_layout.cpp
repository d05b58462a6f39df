/*
 * Turns the width, scales and form factor into column counts, card sizes and spacing for two
 * grids, and picks the games near a row for artwork. Both layouts estimate a gap from a nominal
 * card width, fit the columns with it, then divide the real width among them. Room for a focused
 * card's growth goes into the spacing and top padding. The functions keep no state.
 */
#include "ui/screens/games/game_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace tarvo::games {

namespace {
// The fraction of a card's size kept free for its growth on focus; 0 leaves the plain gaps.
double expansionOf(const GameGridInputs &in, bool allowed)
{
    if (!in.focusExpansion || !allowed)
        return 0;
    return in.tv ? 0.12 : 0.05;
}
} // namespace

GameGridLayout systemGridLayout(const GameGridInputs &in, double nominalCardWidth)
{
    GameGridLayout g;
    g.compact = (in.phone && !in.tv) || in.width < 600;
    g.sidePadding = g.compact ? 16 : 60 * in.scale;
    const double e = expansionOf(in, !in.phone);
    const double n = nominalCardWidth * in.scale;
    const double gap = e > 0 ? 12 + n * e / 2 : 12;
    const double inner = in.width - 2 * g.sidePadding;
    // The gap is added to the width because a row has one gap fewer than cards. Rounding down
    // keeps cards at least nominal size until a clamp applies: width 1280, scale 1, nominal 160
    // and no expansion give 1172 / 172 = 6.8, so 6 columns of 183.3.
    g.columns = std::clamp(int(std::floor((inner + gap) / (n + gap))), 2, 20);
    g.itemWidth = (inner - gap * (g.columns - 1)) / g.columns;
    // Taken anew from the real item width, so it can differ from gap; tileWidth below uses this
    // value so that the row still fits.
    g.crossSpacing = e > 0 ? 12 + g.itemWidth * e / 2 : 12;
    g.posterHeight = 1.34 * g.itemWidth;
    g.itemHeight = 6 + g.posterHeight + 42 * in.textScale;
    g.mainSpacing = 14 + g.posterHeight * e;
    g.topPadding = g.posterHeight * e + 8;
    g.bottomPadding = 32;
    g.tileWidth = (inner - g.crossSpacing * (g.columns - 1)) / g.columns;
    g.tileHeight = g.tileWidth * g.itemHeight / g.itemWidth;
    return g;
}

GameGridLayout libraryGridLayout(const GameGridInputs &in)
{
    GameGridLayout g;
    g.compact = in.width < 600;
    const double s = g.compact ? 1 : in.scale;
    g.sidePadding = g.compact ? 16 : 48 * s;
    g.itemHeight = (g.compact ? 116 : 126) * s + (in.textScale > 1 ? 96 * (in.textScale - 1) : 0);
    const double e = expansionOf(in, !g.compact && !in.phone);
    const double m = (g.compact ? 360 : 320) * s;
    const double gap = e > 0 ? 18 * s + m * e / 2 : 18 * s;
    // Rounds up, so m is the widest a card gets before the clamp: width 1280 at scale 1 without
    // expansion gives 1202 / 338 = 3.6, so 4 columns of 282.5.
    g.columns = std::clamp(int(std::ceil((in.width - 2 * g.sidePadding + gap) / (m + gap))), 1, 20);
    g.crossSpacing = gap;
    g.mainSpacing = gap;
    g.itemWidth = (in.width - 2 * g.sidePadding - gap * (g.columns - 1)) / g.columns;
    g.topPadding = 20 * s + g.itemHeight * e / 2;
    g.bottomPadding = 32 * s;
    g.tileWidth = g.itemWidth;
    g.tileHeight = g.itemHeight;
    return g;
}

QStringList artworkPriorityBand(const QStringList &gameIds, int index, int columns)
{
    if (gameIds.isEmpty() || columns < 1)
        return {};
    index = std::clamp(index, 0, int(gameIds.size()) - 1);
    QStringList band{gameIds.at(index)};
    const int from = std::max(0, index - 4 * columns);
    // The end is exclusive: index 22 of 100 with 5 columns takes 2 to 41.
    const int to = std::min(int(gameIds.size()), index + 4 * columns);
    for (int i = from; i < to; ++i) {
        if (i != index)
            band << gameIds.at(i);
    }
    return band;
}

int artworkCentredIndex(int count, int columns, double viewportCentre, double rowExtent)
{
    if (count <= 0 || columns <= 0)
        return 0;
    const int lastRow = (count - 1) / columns;
    const int row = rowExtent > 0 ? std::clamp(int(std::floor(viewportCentre / rowExtent)), 0, lastRow) : 0;
    // A short last row may lack the middle column: 11 games in 5 columns give 5 * 2 + 2 = 12 on
    // row 2, clamped to 10.
    return std::clamp(columns * row + columns / 2, 0, count - 1);
}

} // namespace tarvo::games
