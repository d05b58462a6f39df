#pragma once

// The media bar's pure rules: the genre glow colours, the run-time text, the
// dot windows of the gallery and the banner, the bookshelf's spine titles,
// and which artwork each prefetch loads at which width.

#include "data/models/shared_models.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace tarvo::mediabar {

// The colour of the first genre the table knows (whole name, else the first
// key the name contains); 0xFF4A5A78 when none does.
QColor glowColorForGenres(const QStringList &genres);
inline constexpr QRgb kDefaultGlow = 0xFF4A5A78;

// The rotation period for the stored "mediaBarIntervalMs": one second to one hour.
qint64 rotationIntervalMs(qint64 stored);

// "45m", "2h 5m"; empty without a run time.
QString formatRuntime(const std::optional<std::chrono::microseconds> &runtime);

// The dots a row of at most `limit` shows: the first slide shown and how many.
struct DotWindow {
    int first = 0;
    int shown = 0;
    bool operator==(const DotWindow &) const = default;
};
DotWindow dotWindow(int count, int index, int limit = 7);

// The groups of the gallery: the panels of the group holding `index` (five).
struct GalleryGroup {
    int first = 0;
    int size = 0;
    int active = 0;
    bool operator==(const GalleryGroup &) const = default;
};
GalleryGroup galleryGroup(int count, int index);

// The spine title shortened to whole words that fit `maxWidth` as measured,
// followed by "..."; the first word with "..." when nothing shorter fits.
QString truncateTitleToLastWord(const QString &title, double maxWidth, const std::function<double(const QString &)> &measure);

// One image to load ahead: its address and decode width.
struct PrefetchImage {
    QString url;
    int width = 0;
    bool operator==(const PrefetchImage &) const = default;
};
struct PrefetchWidths {
    int backdrop = 1280;
    int logo = 560;
    int cover = 400;
    int gallery = 1280;
};
// Two slides after and two before the index: covers in the bookshelf, else
// backdrops and logos.
std::vector<PrefetchImage> prefetchAround(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf,
                                          const PrefetchWidths &widths);
// The gallery backdrops of the ten slides from the index rounded down to a
// multiple of five.
std::vector<PrefetchImage> prefetchGalleryWindow(const std::vector<MediaBarSlideItem> &slides, int index,
                                                 const PrefetchWidths &widths);
// The slow pass: the slides four to ten places after the index, one slide
// (its images) per entry.
std::vector<std::vector<PrefetchImage>> prefetchBackground(const std::vector<MediaBarSlideItem> &slides, int index,
                                                           bool bookshelf, const PrefetchWidths &widths);

// The decode widths of the bar for a screen: backdrops by the screen width
// (640..1280), logos for a 280-wide box, bookshelf covers by the bar height.
PrefetchWidths prefetchWidths(double screenWidth, double barHeight, double devicePixelRatio, bool phone);

} // namespace tarvo::mediabar
