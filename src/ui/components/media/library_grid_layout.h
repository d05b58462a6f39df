#pragma once

// The arithmetic of the library grid's layouts: card sizes and ratios, the
// columns of the vertical grid, the rows of the horizontal grid, the height
// of a grouped row, where to scroll to keep a row or a letter in view; and
// the texts and artwork a card shows.

#include "data/models/aggregated_item.h"
#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class ImageApi;

inline constexpr double kPosterRatio = 2.0 / 3.0;
inline constexpr double kThumbRatio = 16.0 / 9.0;
inline constexpr double kBannerRatio = 200.0 / 37.0;
inline constexpr double kBannerCardWidth = 594.5945945945946; // a banner 110 high

struct LibraryCardInputs {
    bool squareCards = false;   // a music or playlist browse
    pref::ImageType imageType = pref::ImageType::poster;
    pref::PosterSize posterSize = pref::PosterSize::medium;
    double scale = 1.0;          // the desktop scale
};

double imageTypeRatio(pref::ImageType type);
// The nominal card width.
double libraryCardWidth(const LibraryCardInputs &in);
// The ratio that sizes the cells.
double libraryGridBaseRatio(const LibraryCardInputs &in);
// Room a card of this width needs beside it to grow on focus.
double libraryFocusGap(double cardWidth, bool tv);

struct LibraryLayoutContext {
    bool compact = false;
    bool tv = false;
    bool focusExpansion = false;
    bool hasSubtitles = false;
    double textScale = 1.0;
};

// One layout pass of a grid: what the focus moves and letter jumps scroll by.
struct LibraryGridGeometry {
    double sidePadding = 0;     // left and right (vertical), or left and right of the scroll (horizontal)
    double crossPadding = 0;    // top of the vertical grid's first row; top and bottom of the horizontal grid
    double gap = 0;             // between columns (vertical) or rows (horizontal)
    int count = 1;              // columns (vertical) or rows (horizontal)
    double cellWidth = 0;
    double cellHeight = 0;
    double leadingPadding = 0;  // before the first row (vertical) or column (horizontal)
    double mainSpacing = 0;     // between rows (vertical) or columns (horizontal)
    double headroom = 0;        // room above a row for the focus growth

    double cellExtent(bool vertical) const { return vertical ? cellHeight : cellWidth; }
    bool operator==(const LibraryGridGeometry &) const = default;
};

LibraryGridGeometry verticalLibraryGrid(double width, double cardWidth, double baseRatio, bool bannerType,
                                        const LibraryLayoutContext &context);
LibraryGridGeometry horizontalLibraryGrid(double height, double cardWidth, double baseRatio,
                                          const LibraryLayoutContext &context);
// The height of one row of the grouped horizontal layout.
double groupedRowHeight(double cardWidth, double baseRatio, const LibraryLayoutContext &context);

// The scroll offset that keeps the row of the card at `position` in view;
// the current offset when it already is.
double scrollOffsetForRow(const LibraryGridGeometry &geometry, int position, double offset, double viewport);
// The scroll offset of a letter jump to the card at `index`.
double letterJumpOffset(const LibraryGridGeometry &geometry, int index, bool songs);

struct LibraryCardTextInputs {
    bool navigableFolder = false;
    bool playlistBrowse = false;
    bool detailedSubHeadings = false;
    QString folderLabel;         // the catalogue's word for a folder
};

// The line under a card's title; none when it has none.
std::optional<QString> libraryCardSubtitle(const AggregatedItem &item, const LibraryCardTextInputs &in);
// The progress a card shows: the played percentage, or a sliver for a started item.
std::optional<double> libraryCardProgress(const AggregatedItem &item);
// The ratio of one card's artwork.
double libraryItemRatio(const AggregatedItem &item, const LibraryCardInputs &in, bool filterBrowse, bool navigableFolder);

struct LibraryArtworkInputs {
    pref::ImageType imageType = pref::ImageType::poster;
    bool navigableFolder = false;
    bool playlistBrowse = false;
    bool filterBrowse = false;
    int posterWidth = 300;      // request width of portrait artwork
    int landscapeWidth = 600;   // request width of landscape artwork
};

// The artwork address of a card; empty when the item has none.
QString libraryCardImageUrl(const AggregatedItem &item, const LibraryArtworkInputs &in, const ImageApi &images);

// Where a key on a card of the library's grids leads: nowhere (the grid's
// own keys act), nowhere but consumed, up out of the grid, a further page,
// or another card (`section`, `position`).
struct LibraryKeyMove {
    enum class Kind { none, stay, up, loadMore, card };
    Kind kind = Kind::none;
    int section = -1;
    int position = -1;
    bool operator==(const LibraryKeyMove &) const = default;
};
// Card `index` of `count` in a grid of `columns`: Right at a row's end
// stays; on TV Up from the first row leaves the grid; Down from the last row
// asks for a further page while there is more.
LibraryKeyMove libraryGridKey(int key, int index, int columns, int count, bool tv, bool more);
// The card at `position` of section `section` of sections holding `counts`
// cards in `columns`: Up and Down cross into the neighbouring sections at
// the same column (the last card of a shorter row); Up from the first leaves.
LibraryKeyMove librarySectionKey(int key, int section, int position, int columns, const QList<int> &counts);
// Card `position` of `count` in a grouped row.
LibraryKeyMove libraryRowKey(int key, int position, int count, bool tv);
// The scroll position that keeps a focused card (its top and height in the
// content) in view with 24 pixels above and 52 below it.
double libraryRevealScroll(double top, double height, double contentY, double viewHeight, double originY);
// Where the horizontal grid's arrow buttons move it: `delta` from `contentX`,
// held between its start (the origin less the leading margin) and its end
// (the content and trailing margin less the view's width; never before the start).
double libraryNudgeScroll(double contentX, double delta, double originX, double leadingMargin, double contentWidth,
                          double trailingMargin, double viewWidth);

} // namespace tarvo
