/*
 * Stateless rules that decide how an image is asked for, sized, read from disk and logged. A
 * priority leaves artworkFetchHeaders() as an entry in the header map and is taken out again by
 * takeImageFetchPriority(), so the two must agree on the key and on what a missing entry means.
 * Sizes pass through artworkPhysicalPixels() and are then rounded up to a step, so that nearly
 * equal sizes give the same number. Local sources are first told apart from network ones and then
 * checked against a list of folders.
 */
#include "data/artwork/artwork_rules.h"

#include <QDir>

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Products such as 0.1 * 3 land a hair above the whole number they stand for.
int ceilToInt(double value)
{
    // 100 * 1.1 gives 110.00000000000001, which a bare ceil would turn into 111.
    return int(std::ceil(value - 1e-9));
}

int roundUpToMultiple(int value, int step)
{
    if (value <= 0)
        return 0;
    // Integer division drops the remainder: with step 140, 281 becomes 420 / 140 * 140 = 420,
    // while 280 stays 280.
    return (value + step - 1) / step * step;
}

} // namespace

QString imageFetchPriorityName(ImageFetchPriority priority)
{
    switch (priority) {
    case ImageFetchPriority::High:
        return QStringLiteral("high");
    case ImageFetchPriority::Normal:
        return QStringLiteral("normal");
    case ImageFetchPriority::Low:
        return QStringLiteral("low");
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when one is added.
    return QStringLiteral("normal");
}

std::optional<ImageFetchPriority> parseImageFetchPriority(const QString &name)
{
    if (name == QLatin1String("high"))
        return ImageFetchPriority::High;
    if (name == QLatin1String("normal"))
        return ImageFetchPriority::Normal;
    if (name == QLatin1String("low"))
        return ImageFetchPriority::Low;
    return std::nullopt;
}

std::optional<ImageHeaders> artworkFetchHeaders(const QString &url, ImageFetchPriority priority,
                                                const std::optional<ImageHeaders> &headers,
                                                const ArtworkPromotionHook &promote)
{
    // A repeated prefetch must not move its waiting request forward, so low is left out. The hook
    // is tested because calling an empty std::function throws.
    if (priority != ImageFetchPriority::Low && promote)
        promote(url, priority);
    if (priority == ImageFetchPriority::Normal)
        return headers;
    ImageHeaders out = headers.value_or(ImageHeaders{});
    // Replaces an entry the caller already had under this key; the caller's own map is untouched
    // because `out` is a copy.
    out.insert(QString::fromLatin1(kImagePriorityHeader), imageFetchPriorityName(priority));
    return out;
}

ImageFetchPriority takeImageFetchPriority(ImageHeaders &headers)
{
    // take() yields an empty string for a missing key, which matches no name and so ends as
    // normal.
    const QString value = headers.take(QString::fromLatin1(kImagePriorityHeader));
    return parseImageFetchPriority(value).value_or(ImageFetchPriority::Normal);
}

int artworkShapeStep(ArtworkShape shape)
{
    return shape == ArtworkShape::Poster ? 140 : 240;
}

int artworkPhysicalPixels(double logical, double devicePixelRatio)
{
    // The finite check comes first because clamp lets NaN through, and NaN has no defined
    // conversion to int. A ratio of 3 counts as 2, and 0.5 as 1.
    const double ratio = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, 2.0) : 1.0;
    return ceilToInt(logical * ratio);
}

int artworkRequestWidth(ArtworkShape shape, double logicalWidth, double devicePixelRatio)
{
    const int step = artworkShapeStep(shape);
    const int physical = artworkPhysicalPixels(logicalWidth, devicePixelRatio);
    if (physical <= 0)
        return step;
    // A poster 150 wide at ratio 1.5 is 225 physical pixels and asks for 280.
    return roundUpToMultiple(physical, step);
}

std::optional<QString> imageContentTypeForFileName(const QString &fileName)
{
    // Only the text after the last dot counts, in any case: "a.b.PNG" is a PNG, while a name
    // without a dot or ending in one has no type. The file's content is not looked at.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (extension == QLatin1String("bmp"))
        return QStringLiteral("image/bmp");
    return std::nullopt;
}

bool isLocalImagePath(const QString &source)
{
    return !source.isEmpty() && !source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool mayReadLocalImage(const QString &source, const QStringList &ownFolders)
{
    // Resources are decided here alone and never compared with ownFolders.
    if (source.startsWith(QLatin1String("qrc:/")) || source.startsWith(QLatin1String(":/")))
        return !source.contains(QLatin1String("/../"));
    QString path = source;
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(source);
        if (!url.isLocalFile())
            return false;
        path = url.toLocalFile();
    }
    // A relative path would depend on the working directory. A colon anywhere refuses the path,
    // which keeps out text with another scheme, but also a file whose name contains one.
    if (!QDir::isAbsolutePath(path) || path.contains(QLatin1Char(':')))
        return false;
    // Resolves ".." before the comparison: "/cache/../etc/x" becomes "/etc/x" and no longer starts
    // with "/cache/".
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : ownFolders) {
        // An empty folder would give the root "/", which every absolute Unix path starts with.
        if (folder.isEmpty())
            continue;
        // The closing slash keeps "/cache" from matching "/cache-old/x".
        const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
        if (clean.startsWith(root))
            return true;
    }
    return false;
}

int artworkDecodeWidth(double displayWidth, double devicePixelRatio, const DecodeWidthOptions &options)
{
    double width = displayWidth;
    // A box 300 high with a source aspect of 1.5 needs 450 pixels of width to be covered, even if
    // it is only 400 wide.
    if (options.layoutHeight && std::isfinite(*options.layoutHeight) && options.sourceAspectRatio
        && *options.sourceAspectRatio > 0)
        width = std::max(width, *options.layoutHeight * *options.sourceAspectRatio);
    const int physical = artworkPhysicalPixels(width * options.scale, devicePixelRatio);
    // The clamp comes last, so a limit wins over the step: 30 physical pixels round to 40 and end
    // at the default minimum of 64. minWidth must not exceed maxWidth.
    return std::clamp(roundUpToMultiple(physical, 20), options.minWidth, options.maxWidth);
}

int artworkDecodeHeight(double displayHeight, double devicePixelRatio, double scale, int minimum, int maximum)
{
    const int physical = artworkPhysicalPixels(displayHeight * scale, devicePixelRatio);
    return std::clamp(roundUpToMultiple(physical, 20), minimum, maximum);
}

QSize boundedDecodeSize(QSize sourceSize, std::optional<int> maxWidth, std::optional<int> maxHeight)
{
    if (!sourceSize.isValid() || sourceSize.isEmpty())
        return {};
    // A bound equal to or above the source size doesn't count, which is what rules out enlarging.
    const bool widthBound = maxWidth && *maxWidth > 0 && *maxWidth < sourceSize.width();
    const bool heightBound = maxHeight && *maxHeight > 0 && *maxHeight < sourceSize.height();
    if (!widthBound && !heightBound)
        return {};
    // The tighter bound wins: 1000 x 500 bounded to 300 x 100 has factors 0.3 and 0.2 and becomes
    // 200 x 100.
    double factor = 1.0;
    if (widthBound)
        factor = double(*maxWidth) / sourceSize.width();
    if (heightBound)
        factor = std::min(factor, double(*maxHeight) / sourceSize.height());
    // A very flat image could round to zero on one side: 4000 x 2 bounded to width 100 gives a
    // height of 0.05, kept at 1.
    return QSize(std::max(1, int(std::lround(sourceSize.width() * factor))),
                 std::max(1, int(std::lround(sourceSize.height() * factor))));
}

QString loggableArtworkUrl(const QString &text)
{
    // Strict mode rejects malformed text, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    if (url.scheme().isEmpty()) {
        const int slash = text.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? text : text.mid(slash + 1);
    }
    // Entries are picked by name, so a query key that is new to this code stays out of the log;
    // host and user info drop out because only path() is used.
    QStringList kept;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        if (key == QLatin1String("maxWidth") || key == QLatin1String("maxHeight"))
            kept.append(key + QLatin1Char('=') + value);
    }
    const QString path = url.path();
    return kept.isEmpty() ? path : path + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}

} // namespace tarvo
