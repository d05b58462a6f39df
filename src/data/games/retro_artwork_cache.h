#pragma once

// The names of retro artwork in the caches: one revision of one role of one
// game in one library of one server (its identity normalised), its storage
// key, and the memory cache in front of the disk.

#include <QByteArray>
#include <QString>

#include <list>
#include <optional>

namespace tarvo::games {

// Scheme and host in lower case, the path without trailing slashes, the port
// only when it is not the scheme's default; no user, query or fragment.
QString normalizeRetroArtworkServerIdentity(const QString &baseUrl);

struct RetroArtworkCacheKey {
    QString serverIdentity;
    QString libraryId;
    QString gameId;
    QString role;
    QString revision;
    bool operator==(const RetroArtworkCacheKey &) const = default;
    // SHA-256 (lower-case hex) of the parts as "<utf-8 length>:<part>" joined by "|".
    QString storageKey() const;
};

// Least recently used first; holds at most maxBytes of bytes.
class RetroArtworkByteLruCache {
public:
    // maxBytes must be positive (std::invalid_argument otherwise).
    explicit RetroArtworkByteLruCache(qint64 maxBytes);

    std::optional<QByteArray> get(const RetroArtworkCacheKey &key);
    // False when the bytes alone exceed the limit (nothing is then held for the key).
    bool put(const RetroArtworkCacheKey &key, const QByteArray &bytes);
    std::optional<QByteArray> remove(const RetroArtworkCacheKey &key);
    void clear();
    qint64 currentBytes() const { return m_bytes; }
    int count() const { return int(m_entries.size()); }

private:
    qint64 m_max;
    qint64 m_bytes = 0;
    std::list<std::pair<RetroArtworkCacheKey, QByteArray>> m_entries;
};

} // namespace tarvo::games
