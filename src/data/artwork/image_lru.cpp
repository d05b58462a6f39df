/*
 * Keeps the images in a list ordered by last use and maps each key to its place in that list, so a
 * lookup, a move to the front or an erase by key needs no search. Both structures and the byte
 * total change together under one mutex. The helpers ending in Locked expect that mutex to be held
 * already and must not call a public method that takes it, because it is not recursive.
 */
#include "data/artwork/image_lru.h"

namespace tarvo {

namespace {

// Only the cache holds the image's pixels: a copy elsewhere (an image
// element's texture, a response on its way) shares them.
bool idle(const QImage &image)
{
    return image.isDetached();
}

} // namespace

ImageLru::ImageLru(int maxEntries, std::int64_t maxBytes, std::int64_t maxIdleBytes)
    : m_maxEntries(maxEntries)
    , m_maxBytes(maxBytes)
    , m_maxIdleBytes(maxIdleBytes)
{
}

std::int64_t ImageLru::imageBytes(const QImage &image)
{
    return std::int64_t(image.sizeInBytes());
}

std::optional<QImage> ImageLru::find(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto hit = m_index.constFind(key);
    if (hit == m_index.constEnd())
        return std::nullopt;
    // Moving the node keeps its iterator valid, so m_index needs no update. The copy returned
    // below shares the pixels and puts the entry in use until the caller lets go.
    m_entries.splice(m_entries.begin(), m_entries, *hit);
    return m_entries.front().image;
}

void ImageLru::insert(const QString &key, const QImage &image)
{
    const std::int64_t size = imageBytes(image);
    std::lock_guard lock(m_mutex);
    if (const auto old = m_index.constFind(key); old != m_index.constEnd())
        eraseLocked(*old);
    // The old entry is already gone, so a null or oversized image under a known key simply removes
    // that key.
    if (image.isNull() || m_maxEntries <= 0 || size > m_maxBytes)
        return;
    m_entries.push_front(Entry{key, image, size});
    m_index.insert(key, m_entries.begin());
    m_bytes += size;
    // The new entry fits both caps alone and sits in front, so trimming from the back stops before
    // it. The caller's copy keeps it from counting as idle.
    trimLocked();
}

bool ImageLru::remove(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return false;
    eraseLocked(*it);
    return true;
}

int ImageLru::removeWithPrefix(const QString &prefix)
{
    std::lock_guard lock(m_mutex);
    int removed = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Taken before the erase, which invalidates the current iterator.
        auto next = std::next(it);
        if (it->key.startsWith(prefix)) {
            eraseLocked(it);
            ++removed;
        }
        it = next;
    }
    return removed;
}

void ImageLru::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void ImageLru::setLimits(int maxEntries, std::int64_t maxBytes)
{
    std::lock_guard lock(m_mutex);
    m_maxEntries = maxEntries;
    m_maxBytes = maxBytes;
    trimLocked();
}

int ImageLru::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_index.size());
}

std::int64_t ImageLru::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

int ImageLru::maxEntries() const
{
    std::lock_guard lock(m_mutex);
    return m_maxEntries;
}

std::int64_t ImageLru::maxBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_maxBytes;
}

std::int64_t ImageLru::maxIdleBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_maxIdleBytes;
}

void ImageLru::setMaxIdleBytes(std::int64_t maxIdleBytes)
{
    std::lock_guard lock(m_mutex);
    m_maxIdleBytes = maxIdleBytes;
    trimIdleLocked();
}

void ImageLru::releaseIdle()
{
    std::lock_guard lock(m_mutex);
    trimIdleLocked();
}

std::int64_t ImageLru::bytesInUse() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes - idleBytesLocked();
}

std::int64_t ImageLru::idleBytes() const
{
    std::lock_guard lock(m_mutex);
    return idleBytesLocked();
}

std::int64_t ImageLru::idleBytesLocked() const
{
    std::int64_t sum = 0;
    for (const Entry &entry : m_entries) {
        if (idle(entry.image))
            sum += entry.bytes;
    }
    return sum;
}

// A copy is only made from an image one already holds or through find(),
// under the lock: an entry seen idle here stays idle until it is erased.
void ImageLru::trimIdleLocked()
{
    if (m_maxIdleBytes < 0)
        return;
    std::int64_t idleSum = idleBytesLocked();
    // Walks from the least recent end and skips entries in use. With a cap of 50 and idle entries
    // of 30 and 40 bytes from the back, the sum of 70 drops the 30 and stops at 40.
    for (auto it = m_entries.end(); idleSum > m_maxIdleBytes && it != m_entries.begin();) {
        --it;
        if (!idle(it->image))
            continue;
        idleSum -= it->bytes;
        const auto doomed = it++;
        eraseLocked(doomed);
    }
}

void ImageLru::trimLocked()
{
    // Entries in use go too; their holders keep the pixels. With a byte cap of 100, a new 60
    // beside an old 50 makes 110, so the 50 goes.
    while (!m_entries.empty() && (int(m_entries.size()) > m_maxEntries || m_bytes > m_maxBytes))
        eraseLocked(std::prev(m_entries.end()));
    trimIdleLocked();
}

// Takes the iterator by value because callers pass the one stored in m_index, which is removed
// here. The key is read before its node is freed.
void ImageLru::eraseLocked(std::list<Entry>::iterator it)
{
    m_bytes -= it->bytes;
    m_index.remove(it->key);
    m_entries.erase(it);
}

} // namespace tarvo
