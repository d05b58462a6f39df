/*
 * Decides which images an item can have and how they are addressed and filtered, using functions
 * that keep no state between calls. Item types are matched without regard to case. Server JSON is
 * mostly read leniently: a value of the wrong type becomes empty, missing or zero, while
 * writeAccessFailureFor throws when its report has the wrong shape. Answers read by
 * remoteArtworkOf supply the sizes and languages that passesResolution and passesLanguage take,
 * and the addresses that optimizedRemoteUrl rewrites. Both library checks rest on pathIsInside.
 */
#include "data/artwork/artwork_editing.h"

#include "data/models/aggregated_item.h"
#include "server_core/models/admin.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>
#include <QUrlQuery>

#include <stdexcept>

namespace tarvo::artwork_editing {

namespace {

// Categories are compared with exact case, unlike item types: "backdrop" would not be taken for a
// backdrop.
const QString kPrimary = QStringLiteral("Primary");
const QString kBackdrop = QStringLiteral("Backdrop");

// A text value, or empty for anything else (server records are read leniently here).
QString looseText(const Json &obj, std::string_view key)
{
    const Json *v = jsonread::find(obj, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

std::optional<qint64> looseInteger(const Json &obj, std::string_view key)
{
    const Json *v = jsonread::find(obj, key);
    // A null or a number written as text counts as missing, so callers can tell an unknown size
    // from a stored 0.
    if (!v || !v->is_number())
        return std::nullopt;
    return jsonread::toInt(v);
}

// Shared by cardSize and optimizedRemoteUrl, so the categories shown on a 200 by 112.5 card are
// also the ones fetched in wide sizes.
bool isWideCategory(const QString &category)
{
    return category == kBackdrop || category == QLatin1String("Thumb") || category == QLatin1String("Screenshot");
}

} // namespace

QStringList categoriesFor(const QString &itemType)
{
    const QString type = itemType.toLower();
    if (type == u"movie")
        return {kPrimary, kBackdrop, "Banner", "Logo", "Thumb", "Art", "Disc"};
    if (type == u"series")
        return {kPrimary, kBackdrop, "Banner", "Logo", "Thumb", "Art"};
    if (type == u"season")
        return {kPrimary, kBackdrop, "Banner"};
    if (type == u"episode" || type == u"audio" || type == u"book" || type == u"audiobook")
        return {kPrimary};
    if (type == u"musicvideo" || type == u"boxset")
        return {kPrimary, kBackdrop, "Banner", "Logo", "Thumb"};
    if (type == u"trailer")
        return {kPrimary, kBackdrop, "Thumb"};
    if (type == u"playlist")
        return {kPrimary, kBackdrop};
    if (type == u"musicartist")
        return {kPrimary, kBackdrop, "Banner", "Logo"};
    if (type == u"musicalbum")
        return {kPrimary, kBackdrop, "Disc"};
    // Here "Thumb" comes ahead of the backdrop, unlike in the other lists.
    if (type == u"folder" || isLibraryFolder(type))
        return {kPrimary, "Thumb", kBackdrop, "Logo"};
    // An unknown or empty type still gets the two common categories, never an empty list.
    return {kPrimary, kBackdrop};
}

QSizeF cardSize(const QString &category, const QString &itemType)
{
    // Primary is the one category whose size depends on the item: an episode gets a 16:9 card,
    // everything else a 2:3 one.
    if (category == kPrimary)
        return itemType.compare(QLatin1String("episode"), Qt::CaseInsensitive) == 0 ? QSizeF(200, 112.5) : QSizeF(100, 150);
    if (isWideCategory(category))
        return {200, 112.5};
    if (category == u"Banner")
        return {240, 48};
    if (category == u"Logo" || category == u"Art")
        return {160, 64};
    if (category == u"Disc")
        return {120, 120};
    return {100, 150};
}

bool isLibraryFolder(const QString &itemType)
{
    // The entries must stay lower case, because only the argument is lowered before the lookup.
    static const QStringList folders = {"collectionfolder", "userview", "folder", "genre", "musicgenre", "studio", "network"};
    return folders.contains(itemType.toLower());
}

bool hasRemoteImages(const QString &itemType)
{
    const QString type = itemType.toLower();
    return type != u"genre" && type != u"musicgenre";
}

QString seasonNameOf(const AggregatedItem &item)
{
    const Json *name = item.raw("SeasonName");
    return name && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString();
}

QStringList currentTags(const AggregatedItem &item, const QString &category)
{
    // Backdrops have a list of tags of their own, while other categories have at most one tag,
    // stored under the category's name in "ImageTags".
    if (category == kBackdrop)
        return jsonread::listOfStrings(item.raw("BackdropImageTags"));
    const Json *tags = item.raw("ImageTags");
    if (!tags || !tags->is_object())
        return {};
    const Json *value = jsonread::find(*tags, category.toStdString());
    return value && value->is_string() ? QStringList{QString::fromStdString(value->get<std::string>())} : QStringList();
}

QString currentImageUrl(const QString &baseUrl, const QString &itemId, const QString &category, const QString &tag,
                        int imageIndex)
{
    // Only the tag is percent-encoded, so a "&" or "=" in it cannot start another parameter. The
    // other parts go in as given, and baseUrl must not end in a slash, since one is added here.
    QString url = baseUrl + QStringLiteral("/Items/") + itemId + QStringLiteral("/Images/") + category
                  + QStringLiteral("?tag=") + QString::fromUtf8(QUrl::toPercentEncoding(tag)) + QStringLiteral("&maxWidth=300");
    if (category == kBackdrop)
        url += QStringLiteral("&imageIndex=") + QString::number(imageIndex);
    return url;
}

QList<RemoteArtwork> remoteArtworkOf(const Json &answer)
{
    QList<RemoteArtwork> out;
    const Json *images = jsonread::find(answer, "Images");
    if (!images || !images->is_array())
        return out;
    for (const Json &entry : *images) {
        if (!entry.is_object())
            continue;
        RemoteArtwork image;
        image.url = looseText(entry, "Url");
        image.thumbnailUrl = looseText(entry, "ThumbnailUrl");
        image.providerName = looseText(entry, "ProviderName");
        image.language = looseText(entry, "Language");
        image.width = looseInteger(entry, "Width");
        image.height = looseInteger(entry, "Height");
        const Json *rating = jsonread::find(entry, "CommunityRating");
        // An unrated image and one rated 0 look the same afterwards, whereas a missing vote count
        // stays distinguishable.
        image.communityRating = rating && rating->is_number() ? rating->get<double>() : 0.0;
        image.voteCount = looseInteger(entry, "VoteCount");
        out.append(image);
    }
    return out;
}

QString optimizedRemoteUrl(const QString &url, const QString &category, std::optional<int> targetWidth,
                           const QString &baseUrl, const QString &movieDatabaseHost)
{
    if (url.isEmpty())
        return url;
    // With an empty host the test would match "/t/p/original/" on any site, hence the first
    // condition.
    if (!movieDatabaseHost.isEmpty() && url.contains(movieDatabaseHost + QStringLiteral("/t/p/original/"))) {
        QString size;
        if (isWideCategory(category))
            size = targetWidth && *targetWidth > 780 ? QStringLiteral("/w1280/") : QStringLiteral("/w780/");
        else if (category == kPrimary)
            size = !targetWidth || *targetWidth <= 342 ? QStringLiteral("/w342/")
                   : *targetWidth > 500               ? QStringLiteral("/w780/")
                                                      : QStringLiteral("/w500/");
        else if (category == u"Logo" || category == u"Art")
            size = !targetWidth || *targetWidth <= 300 ? QStringLiteral("/w300/") : QStringLiteral("/w500/");
        // Categories without a size above, such as "Banner" and "Disc", keep the full-size
        // address.
        if (!size.isEmpty())
            return QString(url).replace(QStringLiteral("/original/"), size);
        return url;
    }
    // Every text starts with an empty one, so an empty baseUrl has to be ruled out before the
    // prefix test.
    const bool serverImage = url.startsWith(u'/') || (!baseUrl.isEmpty() && url.startsWith(baseUrl));
    // An address that already asks for a width keeps it. The match is case-sensitive, so "width="
    // does not find "maxWidth=" and both are tested.
    if (!serverImage || url.contains(QLatin1String("maxWidth=")) || url.contains(QLatin1String("width=")))
        return url;
    const int width = targetWidth ? *targetWidth : (isWideCategory(category) ? 780 : 342);
    return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("maxWidth=") + QString::number(width)
           + QStringLiteral("&quality=80");
}

QStringList resolutionKeys() { return {kResolutionAll, kResolutionHigh, kResolutionMedium, kResolutionLow}; }

// The three bands do not overlap: one large side is enough for High, while Low needs both sides
// small. A 1000 by 1500 poster is High by its height, 1280 by 544 is Medium, and an image of
// unknown size is Low. An unknown key lets everything pass, like "All".
bool passesResolution(const QString &key, std::optional<qint64> width, std::optional<qint64> height)
{
    const qint64 w = width.value_or(0);
    const qint64 h = height.value_or(0);
    if (key == kResolutionHigh)
        return w >= 1920 || h >= 1080;
    if (key == kResolutionMedium)
        return w < 1920 && h < 1080 && (w >= 1280 || h >= 720);
    if (key == kResolutionLow)
        return w < 1280 && h < 720;
    return true;
}

bool passesLanguage(bool onlyInterfaceLanguage, const QString &imageLanguage, const QString &interfaceLanguage)
{
    if (!onlyInterfaceLanguage)
        return true;
    // Images with no language or a neutral code pass as well. The codes must match whole: "pt-br"
    // does not pass for "pt".
    const QString language = imageLanguage.toLower();
    return language.isEmpty() || language == interfaceLanguage || language == u"all" || language == u"none"
           || language == u"mul";
}

QByteArray uploadContentType(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"png")
        return QByteArrayLiteral("image/png");
    if (extension == u"webp")
        return QByteArrayLiteral("image/webp");
    // Any other extension, or none, is sent as JPEG; the file's content is not examined.
    return QByteArrayLiteral("image/jpeg");
}

bool pathIsInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Windows servers write either separator.
    const auto segments = [](const QString &text) {
        QString normalised = text;
        normalised.replace(u'\\', u'/');
        // Dropping empty parts makes doubled and trailing separators irrelevant: "D:\Media\"
        // becomes "D:" and "Media".
        return normalised.split(u'/', Qt::SkipEmptyParts);
    };
    const QStringList inside = segments(path);
    const QStringList outer = segments(folder);
    // A folder of separators alone has no segments and would otherwise hold every path. Equal
    // paths pass this test, so a folder counts as inside itself.
    if (outer.isEmpty() || outer.size() > inside.size())
        return false;
    for (qsizetype i = 0; i < outer.size(); ++i) {
        if (inside.at(i) != outer.at(i))
            return false;
    }
    return true;
}

bool librarySavesArtworkBeside(const QList<VirtualFolderInfo> &libraries, const QString &itemPath)
{
    if (itemPath.isEmpty())
        return false;
    for (const VirtualFolderInfo &library : libraries) {
        for (const QString &location : library.locations) {
            if (!pathIsInside(itemPath, location))
                continue;
            // The first library holding the path decides, so the search ends here even if a later
            // one holds it too.
            if (!library.libraryOptions)
                return false;
            const Json *save = jsonread::find(*library.libraryOptions, "SaveLocalMetadata");
            return save && save->is_boolean() && save->get<bool>();
        }
    }
    return false;
}

std::optional<WriteAccessFailure> writeAccessFailureFor(const Json &report, const QString &itemPath)
{
    if (!report.is_array())
        throw std::runtime_error("the write-access report is not a list");
    // The whole report is checked before any path is compared, so a malformed entry throws even
    // when an earlier one would match or the item has no path. Missing or null failed paths are
    // accepted as no failures.
    for (const Json &entry : report) {
        if (!entry.is_object())
            throw std::runtime_error("a write-access entry is not an object");
        const Json *failed = jsonread::find(entry, "FailedPaths");
        if (failed && !failed->is_null() && !failed->is_array())
            throw std::runtime_error("a write-access entry's failed paths are not a list");
    }
    if (itemPath.isEmpty())
        return std::nullopt;
    for (const Json &entry : report) {
        const Json *failed = jsonread::find(entry, "FailedPaths");
        if (!failed || !failed->is_array())
            continue;
        for (const Json &path : *failed) {
            // Unlike a malformed entry, a failed path that is not a text is just skipped.
            if (!path.is_string())
                continue;
            const QString folder = QString::fromStdString(path.get<std::string>());
            if (!pathIsInside(itemPath, folder))
                continue;
            const Json *name = jsonread::find(entry, "LibraryName");
            // A missing or null name leaves this default, and any other value is shown as its JSON
            // text, so a name of 7 reads "7".
            QString library = QStringLiteral("Library");
            if (name && name->is_string())
                library = QString::fromStdString(name->get<std::string>());
            else if (name && !name->is_null())
                library = QString::fromStdString(name->dump());
            return WriteAccessFailure{library, folder};
        }
    }
    return std::nullopt;
}

} // namespace tarvo::artwork_editing
