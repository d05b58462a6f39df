#pragma once

// The rules of editing an item's images: which image categories an item
// kind has, the card size of each, the item's current images, the remote
// images the server's providers offer and the filters over them, the
// addresses of both, the content type of an uploaded file, and the two ways
// of learning that the server cannot write into a library's media folders
// (the library options after a failed write, the companion plugin's report).

#include "server_core/json_readers.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AggregatedItem;
struct VirtualFolderInfo;

namespace artwork_editing {

// The categories (the server's image type names) an item of this "Type"
// offers, in their order; case does not matter.
QStringList categoriesFor(const QString &itemType);
// The card size of a category in logical pixels.
QSizeF cardSize(const QString &category, const QString &itemType);
// Folders of the library itself (a genre, a studio, a collection folder):
// no language filter for their images.
bool isLibraryFolder(const QString &itemType);
// Genres have no remote images to ask for.
bool hasRemoteImages(const QString &itemType);

// The item's current images of a category, one tag each; a backdrop is
// addressed by its position in the list.
QStringList currentTags(const AggregatedItem &item, const QString &category);
// The episode's "SeasonName" when it is a text, else empty.
QString seasonNameOf(const AggregatedItem &item);
// The address of a current image (a backdrop also gets its index).
QString currentImageUrl(const QString &baseUrl, const QString &itemId, const QString &category, const QString &tag,
                        int imageIndex);

// One image a metadata provider offers.
struct RemoteArtwork {
    QString url;          // the full-size address
    QString thumbnailUrl; // a smaller one, when the provider has it
    QString providerName;
    QString language;
    std::optional<qint64> width;
    std::optional<qint64> height;
    double communityRating = 0;
    std::optional<qint64> voteCount;
    bool operator==(const RemoteArtwork &other) const = default;
};
// The "Images" of a remote-image answer (entries that are not objects dropped).
QList<RemoteArtwork> remoteArtworkOf(const Json &answer);

// The address at which a remote image is loaded: full-size movie-database
// images at a size that suits the category, server images with a width, any
// other address unchanged. movieDatabaseHost: the database's image host
// ("image.tmdb.org").
QString optimizedRemoteUrl(const QString &url, const QString &category, std::optional<int> targetWidth,
                           const QString &baseUrl, const QString &movieDatabaseHost);

// The resolution filter's keys, in the order of its chips.
inline const QString kResolutionAll = QStringLiteral("All");
inline const QString kResolutionHigh = QStringLiteral("High (1080p+)");
inline const QString kResolutionMedium = QStringLiteral("Medium (720p)");
inline const QString kResolutionLow = QStringLiteral("Low (<720p)");
QStringList resolutionKeys();
// Whether an image of this size passes the key (a missing size counts as 0).
bool passesResolution(const QString &key, std::optional<qint64> width, std::optional<qint64> height);
// Whether an image of this language passes the interface-language filter
// for the interface's language code (lower case).
bool passesLanguage(bool onlyInterfaceLanguage, const QString &imageLanguage, const QString &interfaceLanguage);

// The content type of an uploaded picture, from its file's extension.
QByteArray uploadContentType(const QString &fileName);

// Whether a path lies inside a folder, compared by whole path segments
// ("/media/movies2/x" is not inside "/media/movies").
bool pathIsInside(const QString &path, const QString &folder);
// "SaveLocalMetadata" of the first library holding the path (false when
// none does, or when the option is missing).
bool librarySavesArtworkBeside(const QList<VirtualFolderInfo> &libraries, const QString &itemPath);

// A folder of a library the server reported it cannot write into.
struct WriteAccessFailure {
    QString libraryName;
    QString path;
    bool operator==(const WriteAccessFailure &other) const = default;
};
// The companion plugin's write-access report read for an item's path: the
// first library whose failed paths hold the item. Throws std::runtime_error
// when the report is not a list of library entries.
std::optional<WriteAccessFailure> writeAccessFailureFor(const Json &report, const QString &itemPath);
// The plugin's route of that report.
inline const QString kWriteAccessPath = QStringLiteral("/Velkora/Libraries/CheckWriteAccess");

} // namespace artwork_editing

} // namespace tarvo
