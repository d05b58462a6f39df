/*
 * Turns an available width into a grid: the column count first, then the gaps, then the card size.
 * Under focus expansion the gap depends on the card size and the card size on the gap, so each
 * function estimates a card with 12 px gaps, asks cards::focusGap, and sizes the real card once
 * from the answer.
 */
#include "ui/screens/detail/modern/modern_grids.h"

#include "l10n/app_localizations.h"
#include "ui/components/media/card_rules.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

ModernGrid modernMediaGrid(double width, bool landscape, bool focusExpansion, bool tv, double desktopScale)
{
    ModernGrid grid;
    const double w = std::max(0.0, width);
    // Landscape at 1000 px: 6.25 gives 6 columns, and with 12 px gaps (1000 - 60) / 6 is floored
    // to a 156 px card, 234 high.
    grid.columns = std::clamp(int(std::floor(w / (landscape ? 160 : 130))), 3, landscape ? 10 : 6);
    const double maxWidth = 260 * (desktopScale > 0 ? desktopScale : 1);
    const auto cardFor = [&](double gap) {
        return std::clamp(std::floor((w - gap * (grid.columns - 1)) / grid.columns), 0.0, maxWidth);
    };
    grid.horizontalGap = focusExpansion ? std::max(12.0, cards::focusGap(cardFor(12), tv)) : 12;
    grid.cardWidth = cardFor(grid.horizontalGap);
    grid.cardHeight = grid.cardWidth * 1.5;
    grid.verticalGap = focusExpansion ? std::max(16.0, cards::focusGap(grid.cardHeight, tv, 16)) : 16;
    return grid;
}

ModernGrid modernItemGrid(double width, double aspectRatio, bool focusExpansion, bool tv)
{
    ModernGrid grid;
    const double w = std::max(0.0, width);
    const double ratio = aspectRatio > 0 ? aspectRatio : 2.0 / 3.0;
    // At 150 px a card, n cards and their n - 1 gaps of 12 take 162n - 12 px, hence the added 12.
    grid.columns = std::clamp(int(std::floor((w + 12) / 162)), 2, 8);
    grid.horizontalGap =
        focusExpansion ? std::max(12.0, cards::focusGap((w - 12.0 * (grid.columns - 1)) / grid.columns, tv)) : 12;
    grid.cardWidth = (w - grid.horizontalGap * (grid.columns - 1)) / grid.columns;
    grid.cardHeight = grid.cardWidth / ratio + 44;
    grid.verticalGap = focusExpansion ? std::max(12.0, cards::focusGap(grid.cardHeight, tv)) : 12;
    return grid;
}

QString collectionSortLabel(CollectionSortOption option, const AppLocalizations &l10n)
{
    switch (option) {
    case CollectionSortOption::alphabetical:
        return l10n.sortAlphabetical();
    case CollectionSortOption::releaseAscending:
        return l10n.sortReleaseAscending();
    case CollectionSortOption::releaseDescending:
        return l10n.sortReleaseDescending();
    case CollectionSortOption::custom:
        return l10n.sortCustomDragDrop();
    }
    return {};
}

} // namespace tarvo
