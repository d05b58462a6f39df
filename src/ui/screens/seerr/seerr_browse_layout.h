#pragma once

// The arithmetic of the request service's browse grid and its dialogs, apart
// from any window: when the page is compact, the grid's columns, gaps and
// cell sizes, a card's subtitle and the header's facts line, and what a tap
// on a sort row chooses.

#include "data/requests/seerr_title_records.h"
#include "data/viewmodels/seerr_browse_view_model.h"

#include <QString>

#include <optional>

namespace tarvo {
class AppLocalizations;
}

namespace tarvo::seerr_browse {

// Never on TV, always on a phone, else below 600 pixels of width.
bool isCompact(bool tv, bool phone, double windowWidth);

struct Grid {
    double inset = 60;   // left and right of the grid
    double gap = 12;     // between cards across
    double usable = 0;   // width between the insets
    int columns = 2;
    double cellWidth = 0;    // a card's width
    double posterHeight = 0; // a card's artwork height
    double labelHeight = 24; // the label lines under it
    double headroom = 0;     // room a focused card grows into
    double aspect() const { return cellWidth / (labelHeight + posterHeight); }
};
// `posterWidth` from the poster size; `anySubtitle` whether a loaded card has one.
Grid grid(double width, bool compact, double posterWidth, bool expansion, bool tv, bool anySubtitle,
          double textScale = 1);

// Year, "★ 7.3" and the requested or available status, two spaces apart;
// empty when none applies. Without a catalogue the English words.
QString cardSubtitle(const SeerrDiscoverItem &item, const AppLocalizations *l10n = nullptr);

// The header's status badge: requested (2, 3) or available (4, 5).
enum class Badge { None, Requested, Available };
Badge badgeOf(const SeerrDiscoverItem &item);

// Window width less 32, within 280 .. 380.
double dialogWidth(double windowWidth);

// A sort row is the current one when its field (the text before the first
// dot) is the current key's.
bool sortSelected(const SeerrSortOption &current, const SeerrSortOption &row);
// What tapping a row sets: the selected row flips its direction, another
// row comes with its own.
SeerrSortOption sortAfterTap(const SeerrSortOption &current, const SeerrSortOption &row);

} // namespace tarvo::seerr_browse
