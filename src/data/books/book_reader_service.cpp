/*
 * Works out a book's file extension from item metadata, a content type or a file name, and
 * prepares the addresses and headers needed to fetch it. Metadata texts are normalized, cut at a
 * query or fragment and then split at the last dot, while container fields are first tried as a
 * content type or a bare extension. The remaining methods build the ordered download candidates
 * and call the server's library API for an item and its read state. Nothing is remembered between
 * calls except constant tables and patterns, so results depend on the arguments alone and on what
 * the server client returns.
 */
#include "data/books/book_reader_service.h"

#include "data/models/aggregated_item.h"
#include "data/repositories/repository_support.h"

#include <kindle_unpack/book_document_service.h>
#include <server_core/api/user_library_api.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QUrlQuery>


#include <array>

namespace tarvo {

namespace {

// The key must match exactly, so the caller lower-cases the type and removes parameters first.
// Several archive types map to the comic book extension of the same packing, for example
// application/vnd.rar to "cbr".
std::optional<QString> mimeToExtension(const QString &lowerMime)
{
    static const QMap<QString, QString> table{
        {QStringLiteral("application/epub+zip"), QStringLiteral("epub")},
        {QStringLiteral("application/pdf"), QStringLiteral("pdf")},
        {QStringLiteral("application/x-cbr"), QStringLiteral("cbr")},
        {QStringLiteral("application/x-cbz"), QStringLiteral("cbz")},
        {QStringLiteral("application/x-cb7"), QStringLiteral("cb7")},
        {QStringLiteral("application/x-cbt"), QStringLiteral("cbt")},
        {QStringLiteral("application/vnd.comicbook+zip"), QStringLiteral("cbz")},
        {QStringLiteral("application/vnd.comicbook-rar"), QStringLiteral("cbr")},
        {QStringLiteral("application/x-rar-compressed"), QStringLiteral("cbr")},
        {QStringLiteral("application/vnd.rar"), QStringLiteral("cbr")},
        {QStringLiteral("application/x-7z-compressed"), QStringLiteral("cb7")},
        {QStringLiteral("application/x-tar"), QStringLiteral("cbt")},
        {QStringLiteral("application/x-compressed-tar"), QStringLiteral("cbt")},
        {QStringLiteral("application/x-mobipocket-ebook"), QStringLiteral("mobi")},
    };
    const auto found = table.constFind(lowerMime);
    if (found == table.cend())
        return std::nullopt;
    return *found;
}

// The text before the first "?" or "#".
QString stripUriSuffix(const QString &text)
{
    const qsizetype query = text.indexOf(u'?');
    const qsizetype fragment = text.indexOf(u'#');
    qsizetype end = text.size();
    if (query >= 0)
        end = query;
    // Whichever mark comes first wins. In "a.epub#x?y" the query mark is at 8 and the fragment
    // mark at 6, so the text is cut at 6 and "a.epub" is left.
    if (fragment >= 0 && fragment < end)
        end = fragment;
    return text.left(end);
}

// A text trimmed and lower-cased; none when that leaves it empty.
std::optional<QString> normalize(const QString &text)
{
    QString normalized = text.trimmed().toLower();
    if (normalized.isEmpty())
        return std::nullopt;
    return normalized;
}

// The same of a string value; none for another type.
std::optional<QString> normalize(const Json *value)
{
    // A null pointer is what field() gives for an absent key, so absent, JSON null and numeric
    // values all end here, before get<std::string>() could throw on a wrong type.
    if (!value || !value->is_string())
        return std::nullopt;
    return normalize(QString::fromStdString(value->get<std::string>()));
}

// Returns what follows the last dot without checking that it is a known format: "a.tar.gz" gives
// "gz", while "book" and "book." give none.
std::optional<QString> extensionAfterLastDot(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0 || dot == text.size() - 1)
        return std::nullopt;
    return text.mid(dot + 1);
}

// The extension of the last "/"-separated part of a normalized text;
// backslashes are no separators.
std::optional<QString> extractExtension(const std::optional<QString> &normalized)
{
    if (!normalized)
        return std::nullopt;
    const QString stripped = stripUriSuffix(*normalized);
    // Only the last path part may supply the dot: "/lib/v1.2/book" gives none, not "2/book".
    // Without a slash, lastIndexOf() is -1 and the whole text is used.
    return extensionAfterLastDot(stripped.mid(stripped.lastIndexOf(u'/') + 1));
}

std::optional<QString> extractExtension(const Json *value) { return extractExtension(normalize(value)); }

// Accepts three spellings: a content type ("application/epub+zip" gives "epub"), a bare extension
// ("cbz" stays as it is) and a file name ("book.pdf" gives "pdf"). The bare form needs the
// supported list, because without a dot the last step would find nothing. That last step can also
// return an unsupported extension.
std::optional<QString> fromContainer(const Json *value)
{
    const std::optional<QString> text = normalize(value);
    if (!text)
        return std::nullopt;
    const QString mapped = mimeToExtension(*text).value_or(*text);
    if (BookReaderService::supportedExtensions().contains(mapped))
        return mapped;
    return extractExtension(std::optional<QString>(mapped));
}

// The pointer refers into map, so it is valid only while that JSON lives and is not changed.
const Json *field(const Json &map, const char *key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// Takes the first usable id, not necessarily that of the first source: entries whose Id is absent,
// not a string or empty are passed over.
std::optional<QString> firstMediaSourceId(const AggregatedItem &item)
{
    const Json *sources = field(item.rawData(), "MediaSources");
    if (!sources || !sources->is_array())
        return std::nullopt;
    for (const Json &source : *sources) {
        const Json *id = field(source, "Id");
        if (id && id->is_string() && !id->get<std::string>().empty())
            return QString::fromStdString(id->get<std::string>());
    }
    return std::nullopt;
}

} // namespace

// Only the case is adjusted here. A type with parameters, such as "application/pdf;
// charset=binary", is not found, which is why BookFetcher::probeExtension() trims it beforehand.
std::optional<QString> BookReaderService::extensionFromMime(const std::optional<QString> &mime)
{
    if (!mime || mime->isEmpty())
        return std::nullopt;
    return mimeToExtension(mime->toLower());
}

std::optional<QString> BookReaderService::extractExtensionFromContentDisposition(const std::optional<QString> &header)
{
    if (!header || header->isEmpty())
        return std::nullopt;
    // The capture is still percent-encoded and runs to the next semicolon:
    // "filename*=UTF-8''My%20Book.epub" yields "My%20Book.epub", which is decoded to "My
    // Book.epub" before the extension is taken.
    static const QRegularExpression extended(QStringLiteral("filename\\*=UTF-8''([^;]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Cannot match the extended form by accident, since the "*" there stands between "filename"
    // and "=". The quotes are optional and stay outside the capture.
    static const QRegularExpression plain(QStringLiteral("filename=\"?([^\";]+)\"?"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch wide = extended.match(*header);
    if (wide.hasMatch()) {
        if (const std::optional<QString> name = kindle::decodeUriComponent(wide.captured(1))) {
            if (std::optional<QString> extension = extractExtensionFromFileName(*name))
                return extension;
        }
    }
    // Reached also when the extended name was present but could not be decoded or had no
    // extension, so the plain name serves as a fallback.
    const QRegularExpressionMatch narrow = plain.match(*header);
    if (!narrow.hasMatch())
        return std::nullopt;
    return extractExtensionFromFileName(narrow.captured(1));
}

// Unlike extractExtension(), this does not split at slashes, so callers should pass a single name.
// The result is lower-case: "Dune.EPUB" gives "epub".
std::optional<QString> BookReaderService::extractExtensionFromFileName(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return extensionAfterLastDot(stripUriSuffix(name.toLower()));
}

// Returns the first extension found, from the most specific source to the least: the item's own
// fields, its name, its container, then each media source in turn. The result need not be
// supported: a Path ending in ".txt" gives "txt" and the container is never consulted, so check it
// with isSupportedExtension().
std::optional<QString> BookReaderService::detectExtension(const AggregatedItem &item)
{
    const Json &raw = item.rawData();
    for (const char *key : {"Path", "FileName", "FilePath", "Name"}) {
        if (std::optional<QString> found = extractExtension(field(raw, key)))
            return found;
    }
    if (std::optional<QString> found = extractExtension(normalize(item.name())))
        return found;
    if (std::optional<QString> found = fromContainer(field(raw, "Container")))
        return found;
    const Json *sources = field(raw, "MediaSources");
    if (sources && sources->is_array()) {
        for (const Json &source : *sources) {
            // A malformed entry is skipped, so the sources after it still get their chance.
            if (!source.is_object())
                continue;
            for (const char *key : {"Path", "Name", "FileName", "FilePath"}) {
                if (std::optional<QString> found = extractExtension(field(source, key)))
                    return found;
            }
            if (std::optional<QString> found = fromContainer(field(source, "Container")))
                return found;
        }
    }
    return std::nullopt;
}

const QStringList &BookReaderService::supportedExtensions()
{
    static const QStringList supported{
        QStringLiteral("azw"), QStringLiteral("azw3"), QStringLiteral("cb7"),  QStringLiteral("cbr"),
        QStringLiteral("cbt"), QStringLiteral("cbz"),  QStringLiteral("epub"), QStringLiteral("mobi"),
        QStringLiteral("pdf"), QStringLiteral("zip")};
    return supported;
}

// The comparison is case-sensitive and expects no dot, which the extractors above already ensure;
// "EPUB" or ".epub" from elsewhere would be rejected.
bool BookReaderService::isSupportedExtension(const std::optional<QString> &extension)
{
    return extension && supportedExtensions().contains(*extension);
}

// The order of the result matters, because BookFetcher tries the addresses from first to last: the
// download address, then the file address, then the static stream.
QList<QUrl> BookReaderService::buildDownloadUris(const MediaServerClient &client, const AggregatedItem &item)
{
    // Encoded as one path segment: an id "a/b" becomes "a%2Fb" and cannot add a path level.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(item.id()));
    QList<std::pair<QString, QString>> query;
    if (const std::optional<QString> source = firstMediaSourceId(item))
        query.append({QStringLiteral("MediaSourceId"), *source});
    const std::optional<QString> token = client.accessToken();
    // The token becomes part of the address text, under a key the server's capabilities supply.
    // Any message that shows such an address should therefore go through withoutQuery().
    if (token && !token->isEmpty())
        query.append({client.capabilities().tokenQueryKey, *token});
    // Copied before "Static" is added, so only the stream address carries that parameter.
    QList<std::pair<QString, QString>> stream = query;
    stream.append({QStringLiteral("Static"), QStringLiteral("true")});

    // Key and value are encoded separately, so a "&" or "=" inside a value cannot split the query:
    // "a&b" becomes "a%26b". With no parameters the question mark is left out.
    const auto address = [&client](const QString &path, const QList<std::pair<QString, QString>> &items) {
        QString text = client.baseUrl() + path;
        QStringList parts;
        for (const auto &[key, value] : items)
            parts << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
        if (!parts.isEmpty())
            text += u'?' + parts.join(u'&');
        return text;
    };
    const std::array<QString, 3> texts{address(QStringLiteral("/Items/") + id + QStringLiteral("/Download"), query),
                                       address(QStringLiteral("/Items/") + id + QStringLiteral("/File"), query),
                                       address(QStringLiteral("/Videos/") + id + QStringLiteral("/stream"), stream)};
    QStringList seen;
    QList<QUrl> out;
    for (const QString &text : texts) {
        if (seen.contains(text))
            continue;
        seen << text;
        // The text is already percent-encoded, so strict parsing takes it as it is instead of
        // trying to repair it.
        out << QUrl(text, QUrl::StrictMode);
    }
    return out;
}

// The client and both ids are taken by value, so they live in the coroutine frame: the shared
// pointer keeps the client alive across the await, and the ids are still needed afterwards to
// build the item.
QCoro::Task<AggregatedItem> BookReaderService::fetchItem(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                         QString serverId)
{
    const nlohmann::json raw = co_await client->userLibraryApi().getItem(itemId);
    co_return AggregatedItem(itemId, serverId, raw);
}

// Sends one request, chosen by the wanted state. An exception from it passes to the awaiting
// caller.
QCoro::Task<> BookReaderService::setReadState(std::shared_ptr<MediaServerClient> client, QString itemId, bool read)
{
    if (read)
        co_await client->userLibraryApi().markPlayed(itemId);
    else
        co_await client->userLibraryApi().unmarkPlayed(itemId);
}

// Without a token the map is empty, so a request built from it carries no authentication headers
// at all. Otherwise the same token is used for both headers.
QMap<QString, QString> BookReaderService::buildAuthHeaders(const MediaServerClient &client)
{
    const std::optional<QString> token = client.accessToken();
    if (!token || token->isEmpty())
        return {};
    return {{QStringLiteral("X-Emby-Token"), *token},
            {QStringLiteral("Authorization"), QString::fromUtf8(pluginAuthorizationHeader(client.deviceInfo(), *token))}};
}

// Used for error texts: buildDownloadUris() puts the access token into the query, and dropping
// that part keeps the token out of messages while the path still tells which candidate failed.
QString BookReaderService::withoutQuery(const QUrl &address)
{
    return address.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace tarvo
