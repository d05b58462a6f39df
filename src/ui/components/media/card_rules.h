#pragma once

// Layout and marking rules of the media card and the rows and grids built
// from it: plain functions, so rows can size themselves without laying cards
// out and the rules are testable without a window.

#include "preference/preference_enum_types.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace tarvo::cards {

// Width-to-height ratio of an item type's usual artwork: 16:9 for episodes and
// videos, 1:1 for music and persons, 2:3 otherwise.
double aspectRatioForType(const QString &type);
// Scale of a card expanded by focus: larger on the TV layout.
double focusScale(bool tv);
// Spacing a row leaves between cards so an expanded card never overlaps its
// neighbour.
double focusGap(double cardWidth, bool tv, double minimum = 12);
// Icon-font name standing for an item type.
QString iconForType(const QString &type);
// Font size of the title drawn over a genre tile of that width.
double genreLabelFontSize(double width);
// Height of one label line: the scaled font size (12 when none) times the line
// height factor (1.2 when none), plus 2.
double labelLineHeight(double fontSize, double lineHeightFactor = 0, double textScale = 1);
// Height of a whole card: artwork, gap, title line (one point larger than the
// base style) and, with a subtitle, the subtitle line.
double cardHeight(double width, double aspectRatio, double baseFontSize, bool hasSubtitle, double textScale = 1);
// Width beyond which a card's artwork is not decoded: wide artwork gets more.
int maxDecodeWidth(double aspectRatio);
// Artwork label width: the layout's width, else the card width, else 150.
double labelWidth(double layoutWidth, double cardWidth);

// The mark in the artwork's top-right corner.
enum class CornerMark { None, StatusDot, Watched, Unplayed };
// A request-service status (2 to 5) wins; otherwise the watched-indicator
// preference decides between the check mark and the unplayed-count pill.
CornerMark cornerMark(pref::WatchedIndicatorBehavior behavior, bool played, const QString &itemType,
                      std::optional<std::int64_t> unplayedCount, std::optional<int> seerrStatus);
// "99+" from 100 on.
QString unplayedLabel(std::int64_t count);
// A number handed over from QML: none for undefined, null, text that is not
// a number, and infinities.
std::optional<double> optionalNumber(const QVariant &value);
// The filled share of the progress bar (0 to 1); 0 draws no bar.
double progressFraction(std::optional<double> playedPercentage);

// Which label lines an ordinary or banner card has.
struct LabelLines {
    bool title = false;
    bool subtitle = false;
    // Gap between the artwork (or the title) and a details part.
    double detailsGap = 0;
    // The one line of a banner card: title, "  •  ", subtitle.
    QString bannerText;
    bool operator==(const LabelLines &other) const = default;
};
LabelLines labelLines(const std::optional<QString> &title, const std::optional<QString> &subtitle, bool hasDetails,
                      bool banner);

// Sizes of a titled row of cards.
struct LibraryRowMetrics {
    double focusRoom = 0;
    double contentHeight = 0;
    double gap = 0;
    double topPadding = 0;
    double bodyHeight = 0;
    bool operator==(const LibraryRowMetrics &other) const = default;
};
LibraryRowMetrics libraryRowMetrics(std::optional<double> cardHeight, double scale, bool focusExpansion, bool phone,
                                    bool tv);

// Content scale of a square button tile: the smaller side over 160, kept in 0.8..1.4.
double buttonContentScale(double width, double height);

// Where an arrow press moves a sideways list: the clamped target, or nothing
// when the list cannot move half a pixel that way (the owner's edge action runs).
std::optional<double> arrowScrollTarget(double offset, double maxExtent, double delta);

// The interface scale of a "pref_desktop_ui_scale" value name (1 for unknown names).
double uiScaleFactor(const QString &name);

// Both programme blocks side by side from 600 wide on.
bool nowNextSideBySide(double width);

} // namespace tarvo::cards
