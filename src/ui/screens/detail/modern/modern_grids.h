#pragma once

// The card grids of the modern layout's tab bodies: the media grid (similar
// titles, a collection's titles; columns of 160 px, 130 in portrait) and the
// item grid (albums, appearances; columns of 162 px). With card focus
// expansion the gaps widen by the growth of a focused card. Pure.

#include "data/viewmodels/detail_collections.h"

#include <QString>

namespace tarvo {

class AppLocalizations;

struct ModernGrid {
    int columns = 0;
    double cardWidth = 0;
    double cardHeight = 0; // the item grid's cell: the image and 44 px of title
    double horizontalGap = 12;
    double verticalGap = 16;
    bool operator==(const ModernGrid &) const = default;
};

// Columns of w / 160 (landscape, 3 to 10) or w / 130 (portrait, 3 to 6);
// cards of 2:3 at most 260 × scale wide.
ModernGrid modernMediaGrid(double width, bool landscape, bool focusExpansion, bool tv, double desktopScale);
// Columns of (w + 12) / 162, 2 to 8; cells of `aspectRatio` plus 44 px.
ModernGrid modernItemGrid(double width, double aspectRatio, bool focusExpansion, bool tv);

// The collection play list's sort as its dialog and header name it.
QString collectionSortLabel(CollectionSortOption option, const AppLocalizations &l10n);

} // namespace tarvo
