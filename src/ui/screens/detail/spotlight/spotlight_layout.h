#pragma once

// The spotlight layout's sizes and keys, pure: the hero column's width, the
// card strip's card size, the section view's panel and section gaps, and
// the grids inside it (their columns and cell width, the cells' keys, a
// people list merged per person).

#include "ui/screens/detail/spotlight/spotlight_cards.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

namespace tarvo {

// 85 % of the screen's width, within 450..1100.
double spotlightHeroWidthFor(double screenWidth);

// How the strip lays its cards out.
struct SpotlightStripGeometry {
    double cardWidth = 0;
    double cardHeight = 0;
    bool fullWidth = false; // portrait with one card: the card across the page
    bool scrolls = false;   // portrait with several: a sideways list
    double spacing = 16;
    double sidePadding = 0;
    bool operator==(const SpotlightStripGeometry &) const = default;
};
// `available` is the strip's width, `screenHeight` the window's.
SpotlightStripGeometry spotlightStripGeometry(int cardCount, double available, double screenHeight, bool landscape,
                                              double desktopScale);

// The cells of a section view's grid: their width, how many fit on a row,
// and the gaps (wider with card-focus expansion, so that a grown cell does
// not overlap its neighbours).
struct SpotlightGridOptions {
    double aspectRatio = 2.0 / 3.0;
    bool focusExpansion = false;
    double maxCellWidth = std::numeric_limits<double>::infinity();
    double minRunSpacing = 16;
    double minSpacing = 12;
    bool tv = false; // the focus scale
};
struct SpotlightGridMetrics {
    double cellWidth = 0;
    int columns = 0;
    double runSpacing = 0; // between rows
    double spacing = 0;    // between cells of a row
    bool operator==(const SpotlightGridMetrics &) const = default;
};
SpotlightGridMetrics spotlightGridMetrics(int maxColumns, int minColumns, double targetCellWidth,
                                          double availableWidth, const SpotlightGridOptions &options = {});
// The grids the view shows, at the width inside the view's insets.
SpotlightGridMetrics spotlightPeopleGrid(double width, bool focusExpansion, bool tv);
SpotlightGridMetrics spotlightChaptersGrid(double width, bool focusExpansion, bool tv);
SpotlightGridMetrics spotlightMediaGrid(double width, bool landscapeCells, double aspectRatio, bool focusExpansion,
                                        bool tv);

// Unique keys for grid cells: a repeated text gets "#1", "#2", ...
QStringList spotlightCellKeys(const QStringList &texts);
// One entry per person (by id, else by name; neither: left out), the
// roles of every repeat gathered in order and joined by " · ".
QList<SpotlightPersonRow> spotlightDedupePeople(const QList<SpotlightPersonRow> &people);

// The section view: full screen (compact) on a phone that is not a TV or
// under 600 px wide; else a centred panel.
struct SpotlightPanelGeometry {
    bool compact = false;
    double width = 0;
    double height = 0;
    double radius = 20;
    bool border = true;
    bool scrollbar = true;
    bool closeButton = true;
    bool operator==(const SpotlightPanelGeometry &) const = default;
};
SpotlightPanelGeometry spotlightPanelGeometry(QSizeF screen, bool tv, bool phone);

// A section's remembered key: its id, else its title, else its place.
QString spotlightSectionKey(const SpotlightSection &section, int index);
// Where the view's first focus goes: the first focusable expanded section.
std::optional<int> spotlightFirstFocusSection(const QList<SpotlightSection> &sections, const QList<bool> &expanded);
// The gap above section `index`: 8 after a collapsed collapsible section,
// else 24; none above the first.
double spotlightSectionGap(const QList<SpotlightSection> &sections, const QList<bool> &expanded, int index);

// A summary card's title, fitted to two lines: the longest word (split at
// runs of white space; the earlier of equal ones) must stay on one line and
// the whole title within two. From `baseSize` down by 1 while it does not
// fit and the size is above 0.72 x `baseSize`; the first size at or below
// that minimum is taken untested. `fits(text, size, lines)` says whether
// `text` at `size` takes at most `lines` lines of the title's width.
using SpotlightTitleFits = std::function<bool(const QString &text, double size, int lines)>;
QString spotlightLongestWord(const QString &title);
double spotlightTitleSize(const QString &title, double baseSize, const SpotlightTitleFits &fits);

} // namespace tarvo
