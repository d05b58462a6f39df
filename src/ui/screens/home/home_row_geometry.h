#pragma once

// Sizes of the home screen's row list: card and tile sizes by row kind and
// style, row heights, spacings, the list's insets, the media bar's height,
// and the offsets and focus targets the vertical scrolling rests rows at.
// Pure functions of the settings one build reads, so they are tested as
// tables and computed per row without a window.

#include "data/models/shared_models.h"
#include "preference/home_section_config.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tarvo::home {

enum class Layout { tv, desktop, phone };

// Portrait (P) and landscape (L) card heights of a poster size.
struct PosterHeights {
    double portrait = 150;
    double landscape = 110;
};
PosterHeights posterHeights(pref::PosterSize size);
double uiScaleFactor(pref::DesktopUiScale scale);
// In the modern style the size is small until the user stored one.
pref::PosterSize posterSizeInUse(bool modernStyle, bool stored, pref::PosterSize preference);

// What one build of the list reads from the preferences and the window.
struct Settings {
    Layout layout = Layout::desktop;
    double uiScale = 1.0; // F
    PosterHeights poster;
    bool modernStyle = false; // the V2 style
    bool fullScreenRowsPreference = false;
    bool infoOverlayPreference = false;
    pref::NavbarPosition navbar = pref::NavbarPosition::top;
    bool cardFocusExpansion = true;
    int classicPadding = 30;
    int modernPadding = 460;
    bool additionalRatings = false;
    bool modernCardsOnMyMedia = true;
    QString mediaBarMode = QStringLiteral("velkora"); // normalised
    bool universalImageOverride = false;
    pref::ImageType universalImageType = pref::ImageType::thumb;
    // The image type stored for a section type; poster when absent.
    std::function<pref::ImageType(pref::HomeSectionType)> sectionImageType;
    QList<HomeSectionConfig> sections;
    double topInset = 0;
    double rightInset = 0;
    double screenWidth = 1280;
    double screenHeight = 720;

    bool tv() const { return layout == Layout::tv; }
    bool phone() const { return layout == Layout::phone; }
    bool navTop() const { return navbar == pref::NavbarPosition::top; }
};

// ---- style tests ----------------------------------------------------------------
bool isSeerrFilterRow(const HomeRow &row);
bool isWideArtworkRow(const HomeRow &row);
bool isRowModern(const HomeRow &row, const Settings &s);
bool isLibraryTileRow(const HomeRow &row);
bool isModernMyMediaStatic(const HomeRow &row, const Settings &s);
bool isLatestMusicRow(const HomeRow &row);
bool fullScreenRows(const Settings &s);
bool showInfoOverlay(const Settings &s);
bool mediaBarEnabledByMode(const Settings &s);
bool isBannerMode(const Settings &s);
bool isQuastelMode(const Settings &s);
bool isBookshelfMode(const Settings &s);

// ---- measures ---------------------------------------------------------------------
double rowPlatformScale(const HomeRow &row, const Settings &s);
double squareTileSide(const Settings &s);
double rowItemSpacing(const Settings &s, double cardWidth);
double focusHeadroom(const Settings &s, double cardHeight);
double classicRowPadding(const HomeRow &row, const Settings &s);
double modernTextAllowance(const HomeRow &row, const Settings &s);

std::optional<pref::HomeSectionType> sectionTypeForRow(const HomeRow &row, const Settings &s);
pref::ImageType rowImageType(const HomeRow &row, const Settings &s);
double aspectRatioForRowItem(const AggregatedItem &item, const HomeRow &row, pref::ImageType type);

struct CardSize {
    double height = 0;
    double width = 0;
    double aspectRatio = 1;
};
// A classic row's card: L x s high for landscape artwork, else P x s.
CardSize classicCardSize(const AggregatedItem &item, const HomeRow &row, const Settings &s);

struct ModernCardSizes {
    double height = 0; // H
    double collapsedWidth = 0;
    double expandedWidth = 0;
    double maxExtendedWidth = 0; // M
    double firstCardWidth = 0;
};
ModernCardSizes modernCardSizes(const HomeRow &row, const Settings &s);

// The first card's width: the focus row's estimated item width.
double firstCardWidth(const HomeRow &row, const Settings &s);
double cardHeight(const HomeRow &row, const Settings &s);

double rowContentHeight(const HomeRow &row, const Settings &s);
double staticRowHeight(const HomeRow &row, const Settings &s, bool hasSubtitle);

// ---- the list ------------------------------------------------------------------------
double mediaBarHeight(const Settings &s);
// Where the media bar's own content starts: below the top toolbar, which the
// bar runs under, when the navigation bar is on top; else at 0.
double mediaBarContentTop(const Settings &s);
// The room the navigation bar takes at the top of the rows (N).
double navigationAllowance(const Settings &s);
double listTopInset(const Settings &s, bool mediaBarIncluded);
double rowLeftInset(const Settings &s);
double headerTop(const Settings &s);
double topSpacerHeight(const Settings &s, bool mediaBarIncluded, bool infoRevealed);
double listBottomInset(const Settings &s, double overlayBandTop, double lastRowExtent, double bottomNavInset);

// ---- texts -----------------------------------------------------------------------------
// "" under one whole minute, else "1m", "2h", "1h 5m".
QString formatRuntime(const std::optional<Micros> &duration);
QString modernMetadataLine(const AggregatedItem &item);
// The line under a row's title; empty when none.
QString rowSubtitle(const HomeRow &row, const Settings &s, const QString &seerrRowsText, const QString &seasonalText);

// ---- V2 card expansion ---------------------------------------------------------------
struct ExpansionKeys {
    QString tapped;
    QString hovered;
    QString focused;
};
bool effectiveModernExpanded(const Settings &s, bool delayExpansion, bool focusedMark, bool modernRow,
                             bool tapExpansion, const QString &cardKey, const ExpansionKeys &keys);

// ---- offsets and focus targets ---------------------------------------------------------
double estimatedRowExtent(const HomeRow &row, const Settings &s, double staticHeight);

struct RowOffsets {
    std::vector<double> offsets;
    std::vector<double> extents;
    double overlayBandTop = 0;
    double listTop = 0;
};
// The top of each row in the scroll content. On the TV layout without
// full-screen rows or header the active row is 40 taller.
RowOffsets computeRowOffsets(const std::vector<double> &extents, const Settings &s, bool mediaBarIncluded,
                             bool infoRevealed, std::optional<int> activeRow);

// Where a focused row's top rests below the viewport top (no full-screen rows).
double rowFocusTargetTop(const Settings &s, double overlayBandTop, double viewportExtent);
// The same with full-screen rows: modern rows centred, others just below the band.
double fullScreenTargetTop(const HomeRow *row, const Settings &s, double overlayBandTop, double boxHeight,
                           double staticHeight);
double clampScroll(double offset, double maxExtent);

// The candidate nearest to the offset; ties go to the earlier one.
std::optional<int> nearestCandidate(const std::vector<double> &targets, double offset);

} // namespace tarvo::home
