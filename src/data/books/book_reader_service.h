#pragma once

// Which file format a book item, a file name, a MIME type or a
// "Content-Disposition" header stands for; which formats the reader opens;
// and from which server addresses, with which headers, a book's file is
// fetched. A format is a file extension in lower case, without the dot.
// Nothing here fails on odd input: missing or non-string fields are skipped.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;
class MediaServerClient;

class BookReaderService {
public:
    BookReaderService() = delete;

    // The whole MIME type, compared in lower case: a type with parameters
    // maps to nothing.
    static std::optional<QString> extensionFromMime(const std::optional<QString> &mime);
    // The extended "filename*=UTF-8''…" form wins over "filename=…".
    static std::optional<QString> extractExtensionFromContentDisposition(const std::optional<QString> &header);
    static std::optional<QString> extractExtensionFromFileName(const QString &fileName);
    // The item's file-name fields, then its container, then each media
    // source's; the first extension found, supported or not.
    static std::optional<QString> detectExtension(const AggregatedItem &item);
    static bool isSupportedExtension(const std::optional<QString> &extension);
    // The book formats the reader knows, in lower case.
    static const QStringList &supportedExtensions();

    // The download, file and static-stream addresses of the item, in that
    // order, without repeats. They carry the access token in their query:
    // never log or show them with it (see withoutQuery).
    static QList<QUrl> buildDownloadUris(const MediaServerClient &client, const AggregatedItem &item);
    // The book's item as the server holds it, under `serverId`.
    static QCoro::Task<AggregatedItem> fetchItem(std::shared_ptr<MediaServerClient> client, QString itemId, QString serverId);
    // Marks the book read or unread on the server (what the reader's
    // explicit toggle sends); fails as the request failed.
    static QCoro::Task<> setReadState(std::shared_ptr<MediaServerClient> client, QString itemId, bool read);
    // "X-Emby-Token" and a short "Authorization"; empty without a token.
    static QMap<QString, QString> buildAuthHeaders(const MediaServerClient &client);

    // An address as it may be logged or shown: without its query.
    static QString withoutQuery(const QUrl &address);
};

} // namespace tarvo
