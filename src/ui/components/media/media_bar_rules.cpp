/*
 * Turns slide lists, indices, sizes and titles into plain values. No function depends on an
 * earlier call: the only lasting data are the constant colour table and the compiled patterns. For
 * loading ahead, the caller first gets decode widths from prefetchWidths, then passes them to one
 * of the prefetch functions, which picks slides near an index and pairs each address it finds with
 * a width. Slide indices past either end are clamped or skipped before a slide is read, and an
 * empty list yields an empty result.
 */
#include "ui/components/media/media_bar_rules.h"

#include "data/text/time_labels.h"

#include "data/artwork/artwork_rules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvo::mediabar {

namespace {

struct GlowEntry {
    const char *key;
    QRgb colour;
};

// Row order matters when a genre only contains keys: "action comedy" takes the comedy colour,
// because that row comes before action.
constexpr GlowEntry kGlowTable[] = {
    {"horror", 0xFF8A0F1A},      {"thriller", 0xFF2E6FB0},  {"mystery", 0xFF3B4E8C},  {"crime", 0xFF5A2B2B},
    {"sci-fi", 0xFFE0B23A},      {"science fiction", 0xFFE0B23A}, {"fantasy", 0xFF6A3FB0}, {"romance", 0xFFC85C8E},
    {"comedy", 0xFFE08A2E},      {"animation", 0xFF2FA8A0}, {"family", 0xFF3FA85C},   {"documentary", 0xFF6E7A52},
    {"drama", 0xFF7A5230},       {"action", 0xFFC0451E},    {"adventure", 0xFFB07A2E}, {"war", 0xFF5C5A3E},
    {"western", 0xFF9A5A22},     {"music", 0xFFB03F8A},     {"history", 0xFF8A6A3A},  {"kids", 0xFF3FA0C8},
    {"reality", 0xFFB0903A},
};

QString withoutTrailingPunctuation(QString word)
{
    static const QRegularExpression trailing(QStringLiteral("[^a-zA-Z0-9]+$"));
    return word.remove(trailing);
}

} // namespace

qint64 rotationIntervalMs(qint64 stored) { return std::clamp<qint64>(stored, 1000, 3600000); }

QColor glowColorForGenres(const QStringList &genres)
{
    // The order of the genres outranks the quality of the match: "Crime drama" followed by
    // "Comedy" gives the crime colour, though only the second is a whole key.
    for (const QString &raw : genres) {
        const QString genre = raw.trimmed().toLower();
        if (genre.isEmpty())
            continue;
        for (const GlowEntry &entry : kGlowTable) {
            if (genre == QLatin1String(entry.key))
                return QColor::fromRgba(entry.colour);
        }
        for (const GlowEntry &entry : kGlowTable) {
            if (genre.contains(QLatin1String(entry.key)))
                return QColor::fromRgba(entry.colour);
        }
    }
    return QColor::fromRgba(kDefaultGlow);
}

QString formatRuntime(const std::optional<std::chrono::microseconds> &runtime)
{
    if (!runtime)
        return {};
    // Only a missing run time gives empty text; a run time of zero is still formatted.
    return formatRuntimeShort(*runtime, ZeroMinutes::Show);
}

DotWindow dotWindow(int count, int index, int limit)
{
    if (count <= 0)
        return {};
    const int shown = std::min(count, limit);
    // Centres the index, then holds the window inside the row. With 20 slides and 7 dots, index 10
    // starts at 7, index 1 at 0 and index 19 at 13.
    const int first = std::max(0, std::min(index - shown / 2, count - shown));
    return {first, shown};
}

GalleryGroup galleryGroup(int count, int index)
{
    if (count <= 0)
        return {};
    // Needs the count check above, since clamp requires its upper bound not to lie below the
    // lower. With 12 slides, index 11 gives first 10, size 2, active 1.
    const int selected = std::clamp(index, 0, count - 1);
    const int first = selected / 5 * 5;
    return {first, std::min(5, count - first), selected % 5};
}

QString truncateTitleToLastWord(const QString &title, double maxWidth, const std::function<double(const QString &)> &measure)
{
    if (measure(title) <= maxWidth)
        return title;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = title.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("...");
    // Starts one word short of the full title, which was already too wide. A one-word title skips
    // the loop and gets its dots below, even if the result exceeds maxWidth.
    for (int k = int(words.size()) - 1; k >= 1; --k) {
        QStringList kept = words.mid(0, k);
        // Strips the end of the last kept word so the dots don't follow punctuation, and drops
        // words that vanish: "Tom & Jerry" cut to two words becomes "Tom...".
        while (!kept.isEmpty()) {
            const QString last = withoutTrailingPunctuation(kept.last());
            if (!last.isEmpty()) {
                kept.last() = last;
                break;
            }
            kept.removeLast();
        }
        if (kept.isEmpty())
            continue;
        const QString candidate = kept.join(QLatin1Char(' ')) + QStringLiteral("...");
        if (measure(candidate) <= maxWidth)
            return candidate;
    }
    const QString first = withoutTrailingPunctuation(words.first());
    return first.isEmpty() ? QStringLiteral("...") : first + QStringLiteral("...");
}

namespace {

void addSlideImages(std::vector<PrefetchImage> &out, const MediaBarSlideItem &slide, bool bookshelf,
                    const PrefetchWidths &widths)
{
    if (bookshelf) {
        if (slide.posterUrl && !slide.posterUrl->isEmpty())
            out.push_back({*slide.posterUrl, widths.cover});
        // A bookshelf slide without a poster adds nothing; its backdrop and logo are not used
        // instead.
        return;
    }
    if (slide.backdropUrl && !slide.backdropUrl->isEmpty())
        out.push_back({*slide.backdropUrl, widths.backdrop});
    if (slide.logoUrl && !slide.logoUrl->isEmpty())
        out.push_back({*slide.logoUrl, widths.logo});
}

} // namespace

std::vector<PrefetchImage> prefetchAround(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf,
                                          const PrefetchWidths &widths)
{
    std::vector<PrefetchImage> out;
    const int count = int(slides.size());
    // The order is kept in the result: slides ahead come before those behind, nearest first. The
    // ends do not wrap, so index 0 yields only slides 1 and 2.
    for (const int i : {index + 1, index + 2, index - 1, index - 2}) {
        if (i >= 0 && i < count)
            addSlideImages(out, slides[size_t(i)], bookshelf, widths);
    }
    return out;
}

std::vector<PrefetchImage> prefetchGalleryWindow(const std::vector<MediaBarSlideItem> &slides, int index,
                                                 const PrefetchWidths &widths)
{
    std::vector<PrefetchImage> out;
    const int count = int(slides.size());
    // Index 7 starts at 5 and covers slides 5 to 14, so the group on show and the next one are
    // both included.
    const int start = std::max(0, index) / 5 * 5;
    for (int i = start; i < std::min(count, start + 10); ++i) {
        const auto &url = slides[size_t(i)].backdropUrl;
        if (url && !url->isEmpty())
            out.push_back({*url, widths.gallery});
    }
    return out;
}

std::vector<std::vector<PrefetchImage>> prefetchBackground(const std::vector<MediaBarSlideItem> &slides, int index,
                                                           bool bookshelf, const PrefetchWidths &widths)
{
    std::vector<std::vector<PrefetchImage>> out;
    const int count = int(slides.size());
    const int from = std::clamp(index - 2, 0, count);
    const int to = std::clamp(index + 11, 0, count);
    for (int i = from; i < to; ++i) {
        if (i >= index - 2 && i <= index + 3)
            continue;
        std::vector<PrefetchImage> images;
        addSlideImages(images, slides[size_t(i)], bookshelf, widths);
        // Slides without images leave no entry, so a position in the result does not map to a
        // slide index.
        if (!images.empty())
            out.push_back(std::move(images));
    }
    return out;
}

PrefetchWidths prefetchWidths(double screenWidth, double barHeight, double devicePixelRatio, bool phone)
{
    PrefetchWidths w;
    DecodeWidthOptions backdrop;
    backdrop.minWidth = 640;
    backdrop.maxWidth = 1280;
    w.backdrop = artworkDecodeWidth(screenWidth, devicePixelRatio, backdrop);
    w.logo = artworkDecodeWidth(280, devicePixelRatio);
    const double usable = phone ? barHeight - 108 : barHeight;
    // A bar height of 600 at ratio 1 gives 319, or 262 on a phone, where 108 is taken off first;
    // at ratio 2 the upper bound of 400 applies.
    w.cover = std::clamp(int(std::lround(usable * 0.84 * 0.72 * 0.88 * devicePixelRatio)), 150, 400);
    w.gallery = 1280;
    return w;
}

} // namespace tarvo::mediabar
