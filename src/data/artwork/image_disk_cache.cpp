/*
 * Turns an image URL into the path of a local file, using the network only when the index has no
 * fresh entry whose file exists. A load passes from file(), which joins callers of one key, to
 * fetch(), which checks index and disk, asks the file service, writes the body on a worker and
 * only then adds the entry. freshFile() is the shortcut without a wait and needs an index that is
 * already open. Both paths share the set of keys seen this run, which limits how often an entry is
 * touched.
 */
#include "data/artwork/image_disk_cache.h"

#include <async_support/flow_guard.h>
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_file_service.h"

#include <server_core/http_client_exception.h>
#include <server_core/secret_masking.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

Q_LOGGING_CATEGORY(lcImageDisk, "tarvotv.artwork.disk")

namespace tarvo {

namespace {

// Parameters and letter case of the content type are ignored: "Image/JPEG; q=1" gives "jpg". The
// tests run in order and either argument can match, so a body detected as jpeg but sent as
// image/png also gives "jpg". Other formats use their own name, for example "bmp".
QString extensionFor(const QString &contentType, const QByteArray &format)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (type == QLatin1String("image/jpeg") || format == "jpeg")
        return QStringLiteral("jpg");
    if (type == QLatin1String("image/png") || format == "png")
        return QStringLiteral("png");
    if (type == QLatin1String("image/webp") || format == "webp")
        return QStringLiteral("webp");
    if (type == QLatin1String("image/gif") || format == "gif")
        return QStringLiteral("gif");
    return format.isEmpty() ? QStringLiteral("img") : QString::fromLatin1(format);
}

// The image format the body holds, empty when it is not an image we can read.
QByteArray imageFormatOf(const QByteArray &body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead() does not decode the whole picture, so a body that was cut short can pass here and
    // still fail to decode later; discard() exists for that case.
    return reader.canRead() ? reader.format() : QByteArray();
}

// QSaveFile writes to a temporary file and renames it on commit(), so a short or failed write
// never leaves half an image under the final name.
bool writeFile(const QString &path, const QByteArray &body)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
}

} // namespace

ImageDiskCache::ImageDiskCache(std::optional<QString> folder, ImageCacheIndex *index, ImageFileService *files,
                               std::shared_ptr<Clock> clock, Options options, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_index(index)
    , m_files(files)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_options(options)
{
}

ImageDiskCache::~ImageDiskCache() = default;

QString ImageDiskCache::pathOf(const QString &relativePath) const
{
    return m_folder ? QDir(*m_folder).filePath(relativePath) : QString();
}

// The path comes from the index alone, without a look at the disk. An entry whose time is exactly
// now already counts as stale.
std::optional<QString> ImageDiskCache::freshFile(const QString &url)
{
    if (!m_folder || !m_index->isOpen())
        return std::nullopt;
    const auto entry = m_index->get(stripSecretsFromUrl(url));
    if (!entry || entry->validUntilMs <= nowMs())
        return std::nullopt;
    const QString path = pathOf(entry->relativePath);
    // Later hits in the same run skip this, so an image asked for 100 times costs one index
    // update.
    if (!m_seenThisRun.contains(entry->key)) {
        m_seenThisRun.insert(entry->key);
        m_index->update(*entry); // touched: recently used
    }
    return path;
}

void ImageDiskCache::discard(const QString &url, const QString &path)
{
    if (!m_index->isOpen())
        return;
    if (const auto entry = m_index->get(stripSecretsFromUrl(url)); entry && pathOf(entry->relativePath) == path)
        m_index->remove(*entry->id);
}

QCoro::Task<QString> ImageDiskCache::file(QString url, ImageHeaders headers, std::shared_ptr<ArtworkCancel> cancel)
{
    // URLs that differ only in their secrets get the same key and so share one download, which is
    // made with the URL and headers of the caller that started it.
    const QString key = stripSecretsFromUrl(url);
    // The download goes on while any of its callers still wants it.
    const auto start = [this, key, url, headers](std::shared_ptr<ArtworkCancel> merged) {
        return fetch(key, url, headers, std::move(merged));
    };
    QString path = co_await m_inFlight.run(key, std::move(cancel), start);
    co_return path;
}

QCoro::Task<QString> ImageDiskCache::fetch(QString key, QString url, ImageHeaders headers,
                                           std::shared_ptr<ArtworkCancel> cancel)
{
    // The cache and its index may go (a signed-out session, a closed window)
    // while this download waits: each wait is followed by a look at both.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ImageCacheIndex> index(m_index);
    const auto stillOpen = [&alive, &index, &url] {
        if (!alive || !index)
            throw HttpClientException(HttpClientException::Kind::cancel,
                                      QStringLiteral("The image cache closed before %1 was stored").arg(maskSecretsInUrl(url)));
    };
    co_await index->open();
    stillOpen();
    std::optional<ImageCacheEntry> entry = index->get(key);
    bool onDisk = false;
    if (entry && m_folder) {
        const QString looked = entry->relativePath;
        artwork::Latch<bool> found;
        // The existence check runs on a worker because a slow disk would otherwise hold up the UI
        // thread.
        artwork::runOffThread(
            this, [path = pathOf(looked)] { return QFileInfo::exists(path); },
            [found](bool exists) mutable { found.set(exists); });
        onDisk = co_await found;
        stillOpen();
        // The index may have changed meanwhile.
        entry = index->get(key);
        onDisk = onDisk && entry && entry->relativePath == looked;
    }
    if (entry && m_folder) {
        if (!onDisk) {
            // Swept or removed behind the index's back: fetch it again.
            index->remove(*entry->id);
            entry.reset();
        } else {
            if (!m_seenThisRun.contains(key)) {
                m_seenThisRun.insert(key);
                index->update(*entry); // touched: recently used
            }
            if (entry->validUntilMs > nowMs())
                co_return pathOf(entry->relativePath);
            // Sent only when the old file is known to be there: a 304 has no body, so without that
            // file there would be nothing to return.
            if (entry->eTag)
                headers.insert(QStringLiteral("If-None-Match"), *entry->eTag);
        }
    } else {
        entry.reset();
    }
    // The entry this download may replace; one stored by another download
    // while this one ran is kept (see below).
    const std::optional<std::int64_t> replaces = entry ? entry->id : std::nullopt;

    const QString masked = maskSecretsInUrl(url);
    const ImageDownload download = co_await m_files->get(url, headers, cancel);
    stillOpen();
    // Taken after the answer arrived, so the default lifetime does not lose the time spent waiting
    // for a slot or downloading.
    const std::int64_t now = nowMs();
    // A 304 without an entry falls through to the status check below and is an error. When the
    // answer gives no freshness, the entry is good for another 604,800,000 ms, which is 7 days.
    if (download.status == 304 && entry) {
        entry->validUntilMs = download.validUntilMs.value_or(now + kDefaultMaxAgeMs);
        if (download.eTag)
            entry->eTag = download.eTag;
        index->update(*entry);
        co_return pathOf(entry->relativePath);
    }
    if (download.status != 200)
        throw HttpClientException(HttpClientException::Kind::badResponse,
                                  QStringLiteral("Image %1 answered %2").arg(masked).arg(download.status),
                                  download.status);
    if (download.body.isEmpty())
        throw HttpClientException(HttpClientException::Kind::badResponse,
                                  QStringLiteral("Empty image at %1").arg(masked), download.status);
    const QByteArray format = imageFormatOf(download.body);
    if (format.isEmpty())
        throw HttpClientException(HttpClientException::Kind::badResponse,
                                  QStringLiteral("Image %1 is not an image").arg(masked), download.status);

    ImageCacheEntry stored;
    // The stripped URL is stored, not the one requested, because the index is written to disk as
    // plain JSON.
    stored.url = key;
    stored.key = key;
    // A new random name for each download means a file that someone is still reading is never
    // overwritten, and lets discard() tell an old file from its replacement by path.
    stored.relativePath = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
                          + extensionFor(download.contentType, format);
    stored.validUntilMs = download.validUntilMs.value_or(now + kDefaultMaxAgeMs);
    stored.eTag = download.eTag;
    stored.length = download.body.size();

    if (!m_folder) {
        // No folder: nothing is kept on disk; a temporary file would leak.
        throw HttpClientException(HttpClientException::Kind::unknown,
                                  QStringLiteral("No image cache folder for %1").arg(masked));
    }
    const QString path = pathOf(stored.relativePath);
    const QString folder = *m_folder;
    artwork::Latch<bool> written;
    artwork::runOffThread(
        this,
        [folder, path, body = download.body] {
            QDir().mkpath(folder);
            return writeFile(path, body);
        },
        [written](bool ok) mutable { written.set(ok); });
    const bool savedToDisk = co_await written;
    stillOpen();
    if (!savedToDisk)
        throw HttpClientException(HttpClientException::Kind::unknown,
                                  QStringLiteral("Image %1 could not be stored").arg(masked));
    // Say this download set out to replace entry 7. If the index now holds a fresh entry 9, that
    // one wins and the new copy is deleted. If it still holds 7, or 9 has expired, the old entry
    // goes and the new one is inserted.
    if (const auto old = index->get(key); old && old->relativePath != stored.relativePath) {
        // Another download of this image (one whose callers had all
        // cancelled while it stored its file, say) finished first: its file
        // is in use already, handed to its callers, and stays; this copy goes.
        if (old->id != replaces && old->validUntilMs > now) {
            QFile::remove(path);
            co_return pathOf(old->relativePath);
        }
        // A new download of a known key replaces the old file.
        index->remove(*old->id);
    }
    // The entry is added only after the file was written, so the index never names a file that is
    // still being stored.
    index->insert(stored);
    m_seenThisRun.insert(key);
    // The task is not awaited: evict() starts at once and has no wait of its own, so it has
    // finished when this call returns.
    evict();
    co_return path;
}

QCoro::Task<> ImageDiskCache::evict()
{
    if (m_evicting)
        co_return;
    m_evicting = true;
    // Ids are collected first and removed together. An entry that is both over capacity and too
    // old is listed twice.
    QList<std::int64_t> ids;
    for (const auto &entry : m_index->overCapacity(m_options.maxObjects))
        ids.append(*entry.id);
    for (const auto &entry : m_index->olderThan(m_options.stalePeriodMs))
        ids.append(*entry.id);
    m_index->removeAll(ids);
    m_evicting = false;
    co_return;
}

QCoro::Task<> ImageDiskCache::clear()
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ImageCacheIndex> index(m_index);
    co_await index->open();
    if (!alive || !index)
        co_return;
    QList<std::int64_t> ids;
    for (const auto &entry : index->allEntries())
        ids.append(*entry.id);
    index->removeAll(ids);
    // Without this, an image downloaded before the clear would still count as touched in this run.
    m_seenThisRun.clear();
    // Writes the emptied index now instead of leaving it to the flush delay.
    co_await index->flush();
}

} // namespace tarvo
