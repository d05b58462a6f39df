#include "data/downloads/download_rules.h"

#include "data/books/book_reader_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace tarvo::download_rules {

namespace {

std::optional<QString> text(const AggregatedItem &item, std::string_view key)
{
    const Json *value = item.raw(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

QString textOr(const AggregatedItem &item, std::string_view key, const QString &fallback)
{
    const std::optional<QString> value = text(item, key);
    return value && !value->isEmpty() ? *value : fallback;
}

// An integer as it is, another number truncated, a decimal text parsed.
std::optional<std::int64_t> integer(const AggregatedItem &item, std::string_view key)
{
    const Json *value = item.raw(key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return std::int64_t(std::trunc(d));
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<QString> firstArtist(const AggregatedItem &item)
{
    const Json *artists = item.raw("Artists");
    if (!artists || !artists->is_array())
        return std::nullopt;
    for (const Json &artist : *artists) {
        if (artist.is_string())
            return QString::fromStdString(artist.get<std::string>());
    }
    return std::nullopt;
}

QString artistOr(const AggregatedItem &item, const QString &fallback)
{
    if (const std::optional<QString> albumArtist = text(item, "AlbumArtist"))
        return *albumArtist;
    if (const std::optional<QString> artist = firstArtist(item))
        return *artist;
    return fallback;
}

QString padded(std::int64_t number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

QString type(const AggregatedItem &item)
{
    return QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
}

QList<std::pair<QString, QString>> baseParams(const DownloadOrigin &origin, const AggregatedItem &item,
                                             bool includeMediaSourceId, bool isStatic)
{
    QList<std::pair<QString, QString>> query;
    if (isStatic)
        query.append({QStringLiteral("Static"), QStringLiteral("true")});
    if (includeMediaSourceId) {
        if (const std::optional<QString> source = primaryMediaSourceId(item))
            query.append({QStringLiteral("MediaSourceId"), *source});
    }
    if (origin.token && !origin.token->isEmpty())
        query.append({QStringLiteral("ApiKey"), *origin.token});
    return query;
}

QString joined(const QString &base, const QString &path, const QString &query, bool alwaysMark)
{
    QString url = base + path;
    if (!query.isEmpty() || alwaysMark)
        url += QLatin1Char('?') + query;
    return url;
}

std::optional<QByteArray> headerOf(const Headers &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool startsWith(const QByteArray &prefix, std::initializer_list<unsigned char> bytes)
{
    if (prefix.size() < qsizetype(bytes.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : bytes) {
        if (static_cast<unsigned char>(prefix[i++]) != b)
            return false;
    }
    return true;
}

} // namespace

bool isTranscodable(const AggregatedItem &item)
{
    const std::string_view t = item.rawType();
    return t == "Movie" || t == "Episode" || t == "MusicVideo" || t == "Video";
}

bool usesAudioEndpoint(const AggregatedItem &item)
{
    const std::string_view t = item.rawType();
    return t == "Audio" || t == "AudioBook" || text(item, "MediaType") == QStringLiteral("Audio");
}

bool isBook(const AggregatedItem &item)
{
    return item.rawType() == "Book";
}

bool isTranscodedDownload(const AggregatedItem &item, DownloadQuality quality)
{
    return quality != DownloadQuality::original && isTranscodable(item);
}

std::optional<QString> primaryMediaSourceId(const AggregatedItem &item)
{
    const Json *sources = item.raw("MediaSources");
    if (!sources || !sources->is_array() || sources->empty())
        return std::nullopt;
    const Json &first = sources->front();
    if (!first.is_object() || !first.contains("Id"))
        return std::nullopt;
    const Json &id = first["Id"];
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    if (id.is_number_integer())
        return QString::number(id.get<std::int64_t>());
    return std::nullopt;
}

QString encodeQuery(const QList<std::pair<QString, QString>> &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                     + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return parts.join(QLatin1Char('&'));
}

QString directItemDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item)
{
    return joined(origin.baseUrl, QStringLiteral("/Items/") + itemId + QStringLiteral("/Download"),
                  encodeQuery(baseParams(origin, item, false, false)), false);
}

QString directItemFileUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item)
{
    return joined(origin.baseUrl, QStringLiteral("/Items/") + itemId + QStringLiteral("/File"),
                  encodeQuery(baseParams(origin, item, true, false)), false);
}

QString staticVideoStreamUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item)
{
    return joined(origin.baseUrl, QStringLiteral("/Videos/") + itemId + QStringLiteral("/stream"),
                  encodeQuery(baseParams(origin, item, true, true)), true);
}

QString audioDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item)
{
    return joined(origin.baseUrl, QStringLiteral("/Audio/") + itemId + QStringLiteral("/stream"),
                  encodeQuery(baseParams(origin, item, true, true)), true);
}

QString primaryDownloadUrl(const DownloadOrigin &origin, const QString &itemId, const AggregatedItem &item,
                           DownloadQuality quality, const std::optional<QString> &playSessionId)
{
    if (!isTranscodedDownload(item, quality))
        return directItemDownloadUrl(origin, itemId, item);
    QList<std::pair<QString, QString>> query = baseParams(origin, item, true, false);
    query.append({QStringLiteral("Static"), QStringLiteral("false")});
    query.append({QStringLiteral("videoCodec"), QStringLiteral("hevc")});
    query.append({QStringLiteral("audioCodec"), QStringLiteral("aac")});
    query.append({QStringLiteral("videoBitRate"), QString::number(downloadQualityVideoBitRate(quality).value_or(0))});
    query.append({QStringLiteral("audioBitRate"), QString::number(downloadQualityAudioBitRate(quality).value_or(0))});
    query.append({QStringLiteral("maxWidth"), QString::number(downloadQualityMaxWidth(quality).value_or(0))});
    query.append({QStringLiteral("container"), QStringLiteral("mp4")});
    query.append({QStringLiteral("audioChannels"), QStringLiteral("2")});
    if (playSessionId) {
        query.append({QStringLiteral("PlaySessionId"), *playSessionId});
        query.append({QStringLiteral("DeviceId"), origin.deviceId});
    }
    return joined(origin.baseUrl, QStringLiteral("/Videos/") + itemId + QStringLiteral("/stream"), encodeQuery(query),
                  true);
}

QStringList fallbackDownloadUrls(const DownloadOrigin &origin, const AggregatedItem &item, const QString &primary,
                                 const QList<QUrl> &bookUris)
{
    QStringList candidates;
    if (isBook(item)) {
        for (const QUrl &uri : bookUris)
            candidates << uri.toString(QUrl::FullyEncoded);
    } else {
        const QString id = item.id();
        if (usesAudioEndpoint(item))
            candidates << audioDownloadUrl(origin, id, item);
        candidates << directItemDownloadUrl(origin, id, item) << directItemFileUrl(origin, id, item)
                   << staticVideoStreamUrl(origin, id, item);
    }
    const auto normal = [](const QString &url) { return QUrl(url).toString(QUrl::FullyEncoded); };
    const QString first = normal(primary);
    QStringList out;
    for (const QString &candidate : candidates) {
        const QString each = normal(candidate);
        if (each != first && !out.contains(each))
            out << each;
    }
    return out;
}

bool shouldRetryWithFallback(const AggregatedItem &item, DownloadQuality quality, bool cancelled,
                             std::optional<int> status)
{
    if (cancelled)
        return false;
    if (status && *status >= 500)
        return false;
    return isBook(item) || quality == DownloadQuality::original;
}

Headers downloadRequestHeaders(const std::optional<QString> &token, const QString &userAgent)
{
    Headers headers{{"Accept", "application/octet-stream"}, {"User-Agent", userAgent.toUtf8()}};
    for (auto &pair : authHeaders(token))
        headers.append(std::move(pair));
    return headers;
}

Headers authHeaders(const std::optional<QString> &token)
{
    if (!token || token->isEmpty())
        return {};
    return {{"X-Emby-Token", token->toUtf8()}, {"Authorization", "MediaBrowser Token=\"" + token->toUtf8() + '"'}};
}

QString withoutQuery(const QString &url)
{
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    return mark < 0 ? url : url.left(mark);
}

QString sanitizePath(const QString &text)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/\\\\|?*]"));
    QString out = text;
    out.replace(forbidden, QStringLiteral("_"));
    out = out.trimmed();
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString subFolder(const AggregatedItem &item)
{
    const QString t = type(item);
    const QString name = sanitizePath(textOr(item, "Name", QString()));
    if (t == u"Movie") {
        if (const std::optional<std::int64_t> year = integer(item, "ProductionYear"))
            return QStringLiteral("Movies/") + name + QStringLiteral(" (") + QString::number(*year) + QLatin1Char(')');
        return QStringLiteral("Movies/") + name;
    }
    if (t == u"Audio")
        return QStringLiteral("Music/") + sanitizePath(artistOr(item, QStringLiteral("Unknown Artist"))) + QLatin1Char('/')
               + sanitizePath(textOr(item, "Album", QStringLiteral("Singles")));
    if (t == u"AudioBook")
        return QStringLiteral("Audiobooks/") + sanitizePath(artistOr(item, QStringLiteral("Unknown Author")))
               + QLatin1Char('/') + sanitizePath(textOr(item, "Album", textOr(item, "Name", QString())));
    if (t == u"Book")
        return QStringLiteral("Books/") + name;
    if (t == u"Episode") {
        const std::optional<std::int64_t> season = integer(item, "ParentIndexNumber");
        return QStringLiteral("TV/") + sanitizePath(textOr(item, "SeriesName", QStringLiteral("Unknown Series")))
               + QLatin1Char('/') + (season ? QStringLiteral("Season ") + padded(*season) : QStringLiteral("Specials"));
    }
    if (t == u"MusicVideo")
        return QStringLiteral("Music Videos/") + sanitizePath(artistOr(item, textOr(item, "Name", QString())));
    return QStringLiteral("Other/") + name;
}

QString containerOf(const AggregatedItem &item, DownloadQuality quality)
{
    if (isBook(item)) {
        if (const std::optional<QString> extension = BookReaderService::detectExtension(item))
            return extension->toLower();
    }
    if (isTranscodedDownload(item, quality))
        return QStringLiteral("mp4");
    const Json *sources = item.raw("MediaSources");
    if (sources && sources->is_array() && !sources->empty() && sources->front().is_object()) {
        const Json &container = sources->front().value("Container", Json());
        if (container.is_string() && !container.get<std::string>().empty())
            return QString::fromStdString(container.get<std::string>()).toLower();
    }
    return QStringLiteral("mkv");
}

QString fileName(const AggregatedItem &item, DownloadQuality quality)
{
    const QString t = type(item);
    QString prefix;
    if (t == u"Audio" || t == u"AudioBook") {
        if (const std::optional<std::int64_t> track = integer(item, "IndexNumber"))
            prefix = padded(*track) + QStringLiteral(" - ");
    } else if (t == u"Episode") {
        const std::optional<std::int64_t> season = integer(item, "ParentIndexNumber");
        const std::optional<std::int64_t> episode = integer(item, "IndexNumber");
        if (season && episode)
            prefix = QLatin1Char('S') + padded(*season) + QLatin1Char('E') + padded(*episode) + QStringLiteral(" - ");
    }
    return prefix + sanitizePath(textOr(item, "Name", QString())) + QLatin1Char('.') + containerOf(item, quality);
}

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? fileName : fileName.left(dot);
}

QStringList candidateSavePaths(const QString &folder, const AggregatedItem &item)
{
    QStringList out;
    for (DownloadQuality quality : {DownloadQuality::original, DownloadQuality::high1080p, DownloadQuality::medium720p,
                                    DownloadQuality::low480p, DownloadQuality::mobile360p}) {
        const QString path = folder + QLatin1Char('/') + fileName(item, quality);
        if (!out.contains(path))
            out << path;
    }
    return out;
}

std::optional<QString> correctedBookPath(const QString &path, const std::optional<QString> &contentDisposition,
                                         const std::optional<QString> &contentType)
{
    const QString current = extensionOf(path);
    std::optional<QString> detected = BookReaderService::extractExtensionFromContentDisposition(contentDisposition);
    if (!detected && contentType) {
        // The media type without its parameters.
        detected = BookReaderService::extensionFromMime(contentType->section(QLatin1Char(';'), 0, 0).trimmed());
    }
    static const QStringList known{QStringLiteral("azw"), QStringLiteral("azw3"), QStringLiteral("cb7"),
                                   QStringLiteral("cbr"),  QStringLiteral("cbt"),  QStringLiteral("cbz"),
                                   QStringLiteral("epub"), QStringLiteral("mobi"), QStringLiteral("pdf"),
                                   QStringLiteral("zip")};
    if (!detected || *detected == current || !known.contains(*detected))
        return std::nullopt;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString renamed = dot > slash ? path.left(dot) + QLatin1Char('.') + *detected
                                        : path + QLatin1Char('.') + *detected;
    if (renamed == path)
        return std::nullopt;
    return renamed;
}

bool isSafeId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return form.match(id).hasMatch();
}

bool isStrictlyInside(const QString &path, const QString &root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString cleanPath = QDir::cleanPath(QDir(cleanRoot).absoluteFilePath(path));
    return cleanPath.startsWith(cleanRoot + QLatin1Char('/')) && cleanPath.size() > cleanRoot.size() + 1;
}

QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

bool looksLikeTextPayload(const QByteArray &prefix)
{
    if (prefix.isEmpty())
        return false;
    const QString lower = QString::fromLatin1(prefix).toLower();
    for (const char *marker : {"<html", "<!doctype", "cloudflare", "nginx", "forbidden", "unauthorized", "{\"error\""}) {
        if (lower.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

bool hasMp4Signature(const QByteArray &prefix)
{
    if (prefix.size() < 12)
        return false;
    for (qsizetype offset = 0; offset <= 31 && offset + 4 <= prefix.size(); ++offset) {
        if (prefix.mid(offset, 4) == "ftyp")
            return true;
    }
    return false;
}

bool signatureMatchesExtension(const QByteArray &prefix, const QString &extension)
{
    const QString e = extension.toLower();
    if (e == u"mp4" || e == u"m4v" || e == u"m4a")
        return hasMp4Signature(prefix);
    if (e == u"mkv" || e == u"webm")
        return startsWith(prefix, {0x1A, 0x45, 0xDF, 0xA3});
    if (e == u"mp3")
        return startsWith(prefix, {0x49, 0x44, 0x33})
               || (prefix.size() >= 2 && static_cast<unsigned char>(prefix[0]) == 0xFF
                   && (static_cast<unsigned char>(prefix[1]) & 0xE0) == 0xE0);
    if (e == u"flac")
        return startsWith(prefix, {0x66, 0x4C, 0x61, 0x43});
    if (e == u"ogg" || e == u"opus")
        return startsWith(prefix, {0x4F, 0x67, 0x67, 0x53});
    if (e == u"wav")
        return prefix.size() >= 12 && startsWith(prefix, {0x52, 0x49, 0x46, 0x46}) && prefix.mid(8, 4) == "WAVE";
    if (e == u"pdf")
        return startsWith(prefix, {0x25, 0x50, 0x44, 0x46, 0x2D});
    if (e == u"epub" || e == u"cbz" || e == u"zip")
        return startsWith(prefix, {0x50, 0x4B, 0x03, 0x04});
    if (e == u"cbr")
        return prefix.size() >= 7 && startsWith(prefix, {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07});
    return true;
}

std::optional<QString> validateDownloadedFile(const QString &path, DownloadQuality quality,
                                              const AggregatedItem &item, qint64 counted,
                                              const std::optional<Headers> &headers)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QStringLiteral("Downloaded file is missing on disk");
    if (info.size() < 1)
        return QStringLiteral("Downloaded file is empty (0 bytes)");
    if (headers) {
        if (const std::optional<QByteArray> type = headerOf(*headers, "content-type")) {
            const QString lower = QString::fromLatin1(*type).toLower();
            if (lower.startsWith(QLatin1String("text/")) || lower.contains(QLatin1String("application/json"))
                || lower.contains(QLatin1String("text/html")))
                return QStringLiteral("Download returned non-media content-type: ") + lower;
        }
        if (const std::optional<QByteArray> length = headerOf(*headers, "content-length")) {
            bool ok = false;
            const qint64 expected = length->trimmed().toLongLong(&ok);
            if (ok && expected >= 1 && counted >= 1 && counted != expected)
                return QStringLiteral("Downloaded bytes do not match Content-Length (received=%1 expected=%2)")
                    .arg(counted)
                    .arg(QString::fromLatin1(length->trimmed()));
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read the downloaded file: ") + file.errorString();
    const QByteArray prefix = file.read(512);
    if (looksLikeTextPayload(prefix))
        return QStringLiteral("Downloaded content appears to be an HTML/text error payload");
    const QString extension = extensionOf(path);
    if (!extension.isEmpty() && !signatureMatchesExtension(prefix, extension))
        return QStringLiteral("Downloaded file signature does not match extension .") + extension;
    if (isTranscodedDownload(item, quality) && !hasMp4Signature(prefix))
        return QStringLiteral("Transcoded file signature does not match expected container mp4");
    return std::nullopt;
}

QString friendlyDownloadFailure(const std::optional<QString> &message)
{
    const QString text = message ? *message : QStringLiteral("Download failed");
    static const QRegularExpression errno_(QStringLiteral("errno = (28|69|112|122)\\b"));
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("no space left on device")) || lower.contains(QLatin1String("disk quota exceeded"))
        || errno_.match(text).hasMatch())
        return QStringLiteral("The download disk is full. Free up space in the download location and retry.");
    return text;
}

QString friendlyHttpError(std::optional<int> status, const QString &message)
{
    if (status == 403)
        return QStringLiteral("Download forbidden (403). Retried alternate endpoints but access was denied.");
    if (status == 401)
        return QStringLiteral("Download unauthorized (401). Please re-login and try again.");
    if (status == 404)
        return QStringLiteral("Download source not found (404). The file may no longer be available.");
    return friendlyDownloadFailure(message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

} // namespace tarvo::download_rules
