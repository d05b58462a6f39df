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
// its decode bound. Safe to use from the decoding threads.
class ImageLru {
public:
    ImageLru(int maxEntries, std::int64_t maxBytes);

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

    int count() const;
    std::int64_t bytes() const;
    int maxEntries() const;
    std::int64_t maxBytes() const;

    static std::int64_t imageBytes(const QImage &image);

private:
    struct Entry {
        QString key;
        QImage image;
        std::int64_t bytes = 0;
    };
    void trimLocked();
    void eraseLocked(std::list<Entry>::iterator it);

    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    int m_maxEntries;
    std::int64_t m_maxBytes;
    std::int64_t m_bytes = 0;
};

} // namespace tarvo
