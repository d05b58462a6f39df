/*
 * Turns plain values about a media item and its card into layout numbers, mark choices and label
 * texts. The functions keep no state beyond constant lookup tables, so they can be called in any
 * order. A few build on others: the focus enlargement feeds the gap and the row metrics, and the
 * label line height feeds the card height. Unknown types and names, and many missing or unusable
 * numbers, fall back to a default.
 */
#include "ui/components/media/card_rules.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvo::cards {

double aspectRatioForType(const QString &type)
{
    static const QStringList wide = {QStringLiteral("Episode"), QStringLiteral("Program"), QStringLiteral("Recording"),
                                     QStringLiteral("Video"), QStringLiteral("MusicVideo")};
    static const QStringList square = {QStringLiteral("MusicAlbum"), QStringLiteral("Audio"),
                                       QStringLiteral("MusicArtist"), QStringLiteral("Playlist"),
                                       QStringLiteral("Person")};
    if (wide.contains(type))
        return 16.0 / 9.0;
    if (square.contains(type))
        return 1.0;
    return 2.0 / 3.0;
}

double focusScale(bool tv)
{
    return tv ? 1.12 : 1.05;
}

// Half of the card's growth is added to the minimum, the share that falls on one side: a 200 wide
// card on a TV with a minimum of 12 gets 12 + 200 * 0.12 / 2 = 24.
double focusGap(double cardWidth, bool tv, double minimum)
{
    return minimum + cardWidth * (focusScale(tv) - 1) / 2;
}

QString iconForType(const QString &type)
{
    struct Entry {
        const char *type;
        const char *icon;
    };
    static const Entry table[] = {
        {"Folder", "folder"}, {"CollectionFolder", "folder"}, {"UserView", "folder"},
        {"Series", "tv"}, {"Season", "format_list_numbered"}, {"Movie", "movie"},
        {"Episode", "play_circle_outline"}, {"Video", "play_circle_outline"}, {"MusicVideo", "play_circle_outline"},
        {"Audio", "music_note"}, {"MusicAlbum", "album"}, {"MusicArtist", "person"}, {"Person", "person"},
        {"Photo", "photo"}, {"PhotoAlbum", "photo_library"}, {"BoxSet", "collections_bookmark"},
        {"BookSeries", "collections_bookmark"}, {"Playlist", "playlist_play"}, {"Book", "book"},
        {"AudioBook", "headphones"},
    };
    for (const Entry &entry : table) {
        if (type == QLatin1String(entry.type))
            return QString::fromLatin1(entry.icon);
    }
    return QStringLiteral("movie");
}

double genreLabelFontSize(double width)
{
    return std::clamp(width * 0.07, 14.0, 24.0);
}

double labelLineHeight(double fontSize, double lineHeightFactor, double textScale)
{
    const double size = fontSize > 0 ? fontSize : 12;
    const double factor = lineHeightFactor > 0 ? lineHeightFactor : 1.2;
    // The 2 is added after scaling, so it stays the same at every text scale: size 12 at scale 1
    // gives 12 * 1.2 + 2 = 16.4.
    return size * textScale * factor + 2;
}

double cardHeight(double width, double aspectRatio, double baseFontSize, bool hasSubtitle, double textScale)
{
    const double base = baseFontSize > 0 ? baseFontSize : 12;
    // The 0 selects the default line height factor. Width 150 at ratio 2/3 with base 12, scale 1
    // and a subtitle gives 225 + 6 + 17.6 + 16.4 = 265. The ratio divides, so it must be above
    // zero.
    double height = width / aspectRatio + 6 + labelLineHeight(base + 1, 0, textScale);
    if (hasSubtitle)
        height += labelLineHeight(base, 0, textScale);
    return height;
}

int maxDecodeWidth(double aspectRatio)
{
    return aspectRatio > 1.2 ? 960 : 640;
}

double labelWidth(double layoutWidth, double cardWidth)
{
    // An infinite or NaN width fails the test and the next candidate is tried.
    if (std::isfinite(layoutWidth) && layoutWidth > 0)
        return layoutWidth;
    if (std::isfinite(cardWidth) && cardWidth > 0)
        return cardWidth;
    return 150;
}

CornerMark cornerMark(pref::WatchedIndicatorBehavior behavior, bool played, const QString &itemType,
                      std::optional<std::int64_t> unplayedCount, std::optional<int> seerrStatus)
{
    // A status from 2 to 5 wins over everything below, even when the behaviour is `never`.
    if (seerrStatus && *seerrStatus >= 2 && *seerrStatus <= 5)
        return CornerMark::StatusDot;
    const bool marked = played || unplayedCount.value_or(0) > 0;
    bool shown = false;
    switch (behavior) {
    case pref::WatchedIndicatorBehavior::always: shown = marked; break;
    // An unplayed count alone shows nothing here.
    case pref::WatchedIndicatorBehavior::hideUnwatched: shown = played; break;
    case pref::WatchedIndicatorBehavior::episodesOnly: shown = itemType == QLatin1String("Episode") && marked; break;
    case pref::WatchedIndicatorBehavior::never: shown = false; break;
    }
    if (!shown)
        return CornerMark::None;
    // Played is tested first, so a played item with a count left gets the check, not the number.
    if (played)
        return CornerMark::Watched;
    return unplayedCount.value_or(0) > 0 ? CornerMark::Unplayed : CornerMark::None;
}

QString unplayedLabel(std::int64_t count)
{
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

std::optional<double> optionalNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A text such as "nan" can convert successfully, hence the second test.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double progressFraction(std::optional<double> playedPercentage)
{
    if (!playedPercentage || !std::isfinite(*playedPercentage) || *playedPercentage <= 0)
        return 0;
    return std::min(*playedPercentage, 100.0) / 100.0;
}

LabelLines labelLines(const std::optional<QString> &title, const std::optional<QString> &subtitle, bool hasDetails,
                      bool banner)
{
    LabelLines lines;
    lines.title = title.has_value();
    // Details take the subtitle's place, in a banner too.
    const bool subtitleText = subtitle && !subtitle->isEmpty() && !hasDetails;
    if (banner) {
        // Without a title the banner text stays unset, even if there is a subtitle.
        if (title)
            lines.bannerText = subtitleText ? *title + QStringLiteral("  •  ") + *subtitle : *title;
    } else {
        lines.subtitle = subtitleText;
    }
    lines.detailsGap = hasDetails ? (title ? 2 : 6) : 0;
    return lines;
}

LibraryRowMetrics libraryRowMetrics(std::optional<double> cardHeight, double scale, bool focusExpansion, bool phone,
                                    bool tv)
{
    LibraryRowMetrics m;
    const double height = cardHeight.value_or(220);
    // The room is not multiplied by `scale`. With no height given, on a TV, it is (220 - 45) *
    // 0.12 = 21; at scale 1 the content is then 241 high and the body 251.
    if (focusExpansion && !phone)
        m.focusRoom = std::clamp(height - 45, 60.0, 400.0) * (focusScale(tv) - 1);
    m.contentHeight = height * scale + m.focusRoom;
    m.gap = m.focusRoom > 0 ? focusGap(130 * scale, tv, 12 * scale) : 12 * scale;
    m.topPadding = 5 * scale + m.focusRoom;
    m.bodyHeight = m.contentHeight + 10 * scale;
    return m;
}

double buttonContentScale(double width, double height)
{
    return std::clamp(std::min(width, height) / 160, 0.8, 1.4);
}

std::optional<double> arrowScrollTarget(double offset, double maxExtent, double delta)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const double target = std::clamp(offset + delta, 0.0, std::max(0.0, maxExtent));
    // A move under half a unit counts as none: at offset 1000 of 1000, a delta of 300 returns
    // nothing, while from 980 it returns 1000.
    if (std::abs(target - offset) >= 0.5)
        return target;
    return std::nullopt;
}

double uiScaleFactor(const QString &name)
{
    static const QHash<QString, double> factors = {
        {QStringLiteral("small"), 0.9},         {QStringLiteral("medium"), 1.0},
        {QStringLiteral("large"), 1.15},        {QStringLiteral("extraLarge"), 1.3},
        {QStringLiteral("grandparents"), 1.45}, {QStringLiteral("greatGrandparents"), 1.6}};
    return factors.value(name, 1.0);
}

bool nowNextSideBySide(double width)
{
    return width >= 600;
}

} // namespace tarvo::cards
