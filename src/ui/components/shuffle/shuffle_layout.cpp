/*
 * Derives the shuffle cards' sizes, image addresses and info texts from a form factor, an area and
 * an item. No state is kept here, so callers do their own caching, with the image key as the cache
 * key. The row layout solves for a card width that fits both the width and the height. The image
 * and text functions try sources in a fixed order and take the first that is present.
 */
#include "ui/components/shuffle/shuffle_layout.h"

#include "data/text/time_labels.h"

#include "data/models/aggregated_item.h"
#include "util/device/platform_detection.h"

#include <server_core/api/image_api.h>

#include <algorithm>
#include <cmath>

namespace tarvo::shuffle {

FormFactor currentFormFactor()
{
    if (PlatformDetection::isTV())
        return FormFactor::tv;
    return PlatformDetection::useMobileUi() ? FormFactor::phone : FormFactor::desktop;
}

CardRow desktopRow(FormFactor form, double width, double height, int n)
{
    const bool tv = form == FormFactor::tv;
    const double s = tv ? 1.34 : 1.18;
    const double g = tv ? 18 : 14;
    const double minWidth = tv ? 130 : 112;
    const double maxWidth = tv ? 250 : 220;
    // The gap grows with the card: half of the selected card's growth falls on each side, plus
    // 0.05. That makes 0.14 of a card on desktop and 0.22 on TV.
    const double k = (s - 1) / 2 + 0.05;
    const double m = std::max(n - 1, 0);
    // Solves n * card + m * (g + k * card) = width - 4 for the card. Five desktop cards in a width
    // of 1204 give (1200 - 56) / 5.56, about 205.8, with a spacing of about 42.8.
    const double fromRow = std::clamp(((width - 4) - g * m) / (std::max(n, 0) + m * k), minWidth, maxWidth);
    const double r = tv ? 64 : 26;
    const double e = tv ? 8 : 6;
    // The height must hold the card at its selected scale; two thirds turns that height into the
    // width of a 2:3 poster.
    const double fromHeight = (height - r - e) / s * 2.0 / 3.0;
    // The floor here is 80, lower than the row's own minimum, so a low area can shrink cards
    // further than a narrow one.
    const double card = std::clamp(std::min(fromRow, fromHeight), 80.0, maxWidth);
    return CardRow{card, g + k * card, s};
}

double phoneCardWidth(double width) { return std::clamp(width * 0.56, 128.0, 220.0); }


QString cardImageKey(const AggregatedItem &item, double cardWidth, double aspectRatio)
{
    // Rounding lets nearly equal widths share an entry: 199.6 and 200.2 both give 200, and an
    // aspect ratio of 2/3 is written 0.67.
    return item.serverId() + QLatin1Char(':') + item.id() + QLatin1Char(':') + QString::number(std::lround(cardWidth))
         + QLatin1Char(':') + QString::number(aspectRatio, 'f', 2);
}

QString cardImageUrl(const AggregatedItem &item, const ImageApi &images, FormFactor form, double cardWidth,
                     double aspectRatio)
{
    const double scale = form == FormFactor::tv ? 2.4 : form == FormFactor::phone ? 1.8 : 1.6;
    int p = int(std::lround(cardWidth * scale));
    if (form == FormFactor::tv)
        p = std::max(p, 360);
    // A 200 wide desktop card asks for 320 pixels, and at 2/3 for a height of 480. The floor of
    // 0.01 keeps a zero ratio from dividing.
    const int q = int(std::lround(p / std::max(aspectRatio, 0.01)));
    // Wide cards prefer landscape art, the item's own before its parent's. When none is found they
    // fall through to the primary images below.
    if (aspectRatio > 1.2) {
        if (const auto tag = item.thumbImageTag())
            return images.getThumbImageUrl(item.id(), p, tag);
        if (const QStringList tags = item.backdropImageTags(); !tags.isEmpty())
            return images.getBackdropImageUrl(item.id(), p, 0, tags.first());
        const auto thumbParent = item.parentThumbItemId();
        const auto thumbTag = item.parentThumbImageTag();
        // The tag belongs to the parent's image, so the parent's id and tag are used together or
        // not at all.
        if (thumbParent && thumbTag)
            return images.getThumbImageUrl(*thumbParent, p, thumbTag);
        const auto backdropParent = item.parentBackdropItemId();
        const QStringList parentTags = item.parentBackdropImageTags();
        if (backdropParent && !parentTags.isEmpty())
            return images.getBackdropImageUrl(*backdropParent, p, 0, parentTags.first());
    }
    if (const auto tag = item.primaryImageTag())
        return images.getPrimaryImageUrl(item.id(), p, q, tag);
    const auto primaryItem = item.primaryImageItemId();
    const auto primaryTag = item.primaryImageTagField();
    if (primaryItem && primaryTag)
        return images.getPrimaryImageUrl(*primaryItem, p, q, primaryTag);
    const auto parentItem = item.parentPrimaryImageItemId();
    const auto parentTag = item.parentPrimaryImageTag();
    if (parentItem && parentTag)
        return images.getPrimaryImageUrl(*parentItem, p, q, parentTag);
    return {};
}

QString formatRuntime(std::chrono::microseconds runtime)
{
    return formatRuntimeShort(runtime, ZeroMinutes::Show);
}

QString description(const AggregatedItem &item)
{
    const QString overview = item.overview().value_or(QString()).trimmed();
    if (!overview.isEmpty())
        return overview;
    const QString subtitle = item.subtitle().value_or(QString()).trimmed();
    if (!subtitle.isEmpty())
        return subtitle;
    // The size is passed explicitly, so the conversion does not depend on a terminating null.
    // "Movie" ends up as "movie" in the sentence.
    const QString type = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size())).toLower();
    return QStringLiteral("Discover a random %1 from your library.").arg(type.isEmpty() ? QStringLiteral("item") : type);
}

} // namespace tarvo::shuffle
