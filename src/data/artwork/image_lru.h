#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

namespace tarvo {

// The decoded-image memory cache: least recently used first out, held under a
// count cap and a byte cap (the device tier's budget). Keys name a source and
// its decode bound. An entry is in use while an image on screen (or anything
// else) still holds a copy of it, and idle once only the cache does; idle
// entries are held under a smaller cap of their own, so what the cache keeps
// beyond the images in use stays small. Safe to use from the decoding threads.
class ImageLru {
public:
    // `maxIdleBytes` below 0: idle entries only count towards `maxBytes`.
    ImageLru(int maxEntries, std::int64_t maxBytes, std::int64_t maxIdleBytes = -1);

    std::optional<QImage> find(const QString &key);
    // Stores the image as the most recent entry and drops the least recent
    // ones until both caps hold. An image larger than the byte cap on its own
    // is not kept.
    void insert(const QString &key, const QImage &image);
    bool remove(const QString &key);
    // Drops every entry whose key begins with `prefix`; returns how many.
    int removeWithPrefix(const QString &prefix);
    void clear();
    void setLimits(int maxEntries, std::int64_t maxBytes);
    void setMaxIdleBytes(std::int64_t maxIdleBytes);
    // Drops idle entries, least recently used first, until the idle ones are
    // under their cap (images let go since the last insert are idle now).
    void releaseIdle();

    int count() const;
    std::int64_t bytes() const;
    int maxEntries() const;
    std::int64_t maxBytes() const;
    std::int64_t maxIdleBytes() const;
    // The bytes of the entries in use, and of the idle ones.
    std::int64_t bytesInUse() const;
    std::int64_t idleBytes() const;

    static std::int64_t imageBytes(const QImage &image);

private:
    struct Entry {
        QString key;
        QImage image;
        std::int64_t bytes = 0;
    };
    void trimLocked();
    void trimIdleLocked();
    std::int64_t idleBytesLocked() const;
    void eraseLocked(std::list<Entry>::iterator it);

    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    int m_maxEntries;
    std::int64_t m_maxBytes;
    std::int64_t m_maxIdleBytes;
    std::int64_t m_bytes = 0;
};

} // namespace tarvo
