#pragma once

// The fixed rules of a download, without state: which addresses an item is
// fetched from at a quality and with which headers, where its file goes in
// the offline folder tree and under which name, whether a stored file is what
// it claims to be, and how a failure reads to the user. The download service
// applies them; tests check them one by one.

#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace tarvo::download_rules {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// ---- classes of items ----
// "Type" is "Movie", "Episode", "MusicVideo" or "Video".
bool isTranscodable(const AggregatedItem &item);
// "Type" "Audio" or "AudioBook", or "MediaType" "Audio".
bool usesAudioEndpoint(const AggregatedItem &item);
bool isBook(const AggregatedItem &item);
// A preset other than original for a transcodable item.
bool isTranscodedDownload(const AggregatedItem &item, DownloadQuality quality);
// The "Id" of the first media source, as text.
std::optional<QString> primaryMediaSourceId(const AggregatedItem &item);

// ---- addresses and headers ----
// What the addresses are built from: the server's base address, the
// signed-in token (none when empty) and the device id sent with transcodes.
struct DownloadOrigin {
    QString baseUrl;
    std::optional<QString> token;
    QString deviceId;
};

QString encodeQuery(const QList<std::pair<QString, QString>> &query);
QString directItemDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item);
QString directItemFileUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item);
QString staticVideoStreamUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item);
QString audioDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item);
QString primaryDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item,
                           DownloadQuality quality, const std::optional<QString> &playSessionId);
// Further addresses, in order, none equal to the primary one or to each other;
// a book's are the book reader's download addresses (bookUris).
QStringList fallbackDownloadUrls(const DownloadOrigin &origin, const AggregatedItem &item, const QString &primary,
                                 const QList<QUrl> &bookUris);
// Whether an HTTP failure of the primary address may go on to the further ones.
bool shouldRetryWithFallback(const AggregatedItem &item, DownloadQuality quality, bool cancelled,
                             std::optional<int> status);
// Media transfers and the transcode poll.
Headers downloadRequestHeaders(const std::optional<QString> &token, const QString &userAgent);
// Artwork and subtitles: the token only (empty without one).
Headers authHeaders(const std::optional<QString> &token);
// An address as it may be logged or shown: without its query.
QString withoutQuery(const QString &url);

// ---- folder tree and names ----
// Characters no file system takes become "_", white space is trimmed; a
// part that is then empty, "." or ".." becomes "_" so that it never names
// the folder itself or its parent.
QString sanitizePath(const QString &text);
// The folder under the offline root ("Movies/Night Train (1999)").
QString subFolder(const AggregatedItem &item);
QString containerOf(const AggregatedItem &item, DownloadQuality quality);
QString fileName(const AggregatedItem &item, DownloadQuality quality);
// The file name without its last extension ("S01E02 - The Crossing").
QString baseName(const QString &fileName);
// The item's file in the folder under every preset, each once, in preset order.
QStringList candidateSavePaths(const QString &folder, const AggregatedItem &item);
// The extension a book's answer names when it differs from the path's and the
// reader knows it; the path renamed to it, else none.
std::optional<QString> correctedBookPath(const QString &path, const std::optional<QString> &contentDisposition,
                                         const std::optional<QString> &contentType);
// An id that may name a folder: [A-Za-z0-9-]{1,64}.
bool isSafeId(const QString &id);
// Whether the path lies strictly below the root (after resolving "." and "..").
bool isStrictlyInside(const QString &path, const QString &root);
// The lower-cased text after the last "." of the path; empty without one.
QString extensionOf(const QString &path);

// ---- validation ----
bool looksLikeTextPayload(const QByteArray &prefix);
bool hasMp4Signature(const QByteArray &prefix);
bool signatureMatchesExtension(const QByteArray &prefix, const QString &extension);
// The finding that makes the stored file unusable, or none. headers: the final
// answer's headers (absent when the engine reports none); counted: the bytes
// the transfer counted (0 when it does not count).
std::optional<QString> validateDownloadedFile(const QString &path, DownloadQuality quality,
                                              const AggregatedItem &item, qint64 counted,
                                              const std::optional<Headers> &headers);

// ---- failure texts ----
// The disk-full sentence for a message that reads as a full disk, else the
// message ("Download failed" without one).
QString friendlyDownloadFailure(const std::optional<QString> &message);
// The sentences of 401, 403 and 404; else the failure's own text.
QString friendlyHttpError(std::optional<int> status, const QString &message);

} // namespace tarvo::download_rules
