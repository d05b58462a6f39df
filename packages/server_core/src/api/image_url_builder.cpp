/*
 * Turns an item, user or video id into the URL of one of its images. The get methods differ only
 * in the path tail and the query entries they collect. All of them end in urlOf, which has idPath
 * encode the id into a path and then hands path and entries to url. Nothing here sends a request,
 * and an id that cannot become a path segment gives an empty string rather than an exception.
 */
#include "server_core/image_url_builder.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"

namespace tarvo {

namespace {

const QString kQuality90 = QStringLiteral("90");

// Tests only whether the tag is set, so a tag that is set but empty is still written as an entry.
void addTag(ImageUrlBuilder::Entries &entries, const std::optional<QString> &tag)
{
    if (tag)
        entries.append({QStringLiteral("tag"), *tag});
}

// With maxWidth 400, quality on and tag "abc" the entries are maxWidth=400, quality=90, tag=abc,
// in that order.
ImageUrlBuilder::Entries widthEntries(int maxWidth, bool quality, const std::optional<QString> &tag)
{
    ImageUrlBuilder::Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}};
    if (quality)
        e.append({QStringLiteral("quality"), kQuality90});
    addTag(e, tag);
    return e;
}

} // namespace

// Only the id is encoded. The collection and rest go in as they are, so callers must pass fixed
// text or numbers there, never raw input.
std::optional<QString> ImageUrlBuilder::idPath(const char *collection, const QString &id, const QString &rest)
{
    try {
        return QLatin1Char('/') + QLatin1String(collection) + QLatin1Char('/') + api::segment(id) + rest;
    } catch (const ArgumentError &) {
        return std::nullopt;
    }
}

// An empty result means the id was refused by api::segment; url is not called in that case.
QString ImageUrlBuilder::urlOf(const char *collection, const QString &id, const QString &rest, Entries entries) const
{
    const std::optional<QString> path = idPath(collection, id, rest);
    return path ? url(*path, std::move(entries)) : QString();
}

// Each bound is sent only when set, so with neither the image is asked for at quality 90 and no
// size limit.
QString ImageUrlBuilder::getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth, std::optional<int> maxHeight,
                                            const std::optional<QString> &tag) const
{
    Entries e;
    if (maxWidth)
        e.append({QStringLiteral("maxWidth"), QString::number(*maxWidth)});
    if (maxHeight)
        e.append({QStringLiteral("maxHeight"), QString::number(*maxHeight)});
    e.append({QStringLiteral("quality"), kQuality90});
    addTag(e, tag);
    return urlOf("Items", itemId, QStringLiteral("/Images/Primary"), std::move(e));
}

QString ImageUrlBuilder::getBackdropImageUrl(const QString &itemId, int maxWidth, int index, const std::optional<QString> &tag) const
{
    return urlOf("Items", itemId, QStringLiteral("/Images/Backdrop/") + QString::number(index), widthEntries(maxWidth, true, tag));
}

QString ImageUrlBuilder::getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    return urlOf("Items", itemId, QStringLiteral("/Images/Thumb"), widthEntries(maxWidth, true, tag));
}

QString ImageUrlBuilder::getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    return urlOf("Items", itemId, QStringLiteral("/Images/Logo"), widthEntries(maxWidth, false, tag));
}

QString ImageUrlBuilder::getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    return urlOf("Items", itemId, QStringLiteral("/Images/Banner"), widthEntries(maxWidth, false, tag));
}

QString ImageUrlBuilder::getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                                            const std::optional<QString> &tag) const
{
    return urlOf("Items", itemId, QStringLiteral("/Images/Chapter/") + QString::number(chapterIndex),
                 widthEntries(maxWidth, false, tag));
}

QString ImageUrlBuilder::getUserImageUrl(const QString &userId) const
{
    return urlOf("Users", userId, QStringLiteral("/Images/Primary"), {});
}

// The width is a path part, not a query entry: width 320 and tile 4 give /Trickplay/320/4.jpg.
QString ImageUrlBuilder::getTrickplayTileImageUrl(const QString &itemId, int tileIndex, const std::optional<QString> &mediaSourceId,
                                                  int tileWidth) const
{
    Entries e;
    if (mediaSourceId)
        e.append({QStringLiteral("mediaSourceId"), *mediaSourceId});
    return urlOf("Videos", itemId,
                 QStringLiteral("/Trickplay/") + QString::number(tileWidth) + QLatin1Char('/') + QString::number(tileIndex)
                     + QStringLiteral(".jpg"),
                 std::move(e));
}

} // namespace tarvo
