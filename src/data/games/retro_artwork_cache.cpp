/*
 * Gives artwork a stable name and keeps recently used bytes in memory. The key's parts are hashed
 * as they stand, so the server identity has to be normalised beforehand. The memory cache is a
 * list ordered by use with a running byte total, and each change to the list must adjust that
 * total. There is no locking, so callers must not use one cache from several threads at once.
 */
#include "data/games/retro_artwork_cache.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace tarvo::games {

QString normalizeRetroArtworkServerIdentity(const QString &baseUrl)
{
    const QUrl url(baseUrl);
    const QString scheme = url.scheme().toLower();
    QString path = url.path();
    // A path of just "/" becomes empty, so an address with and without the root slash gets one
    // identity.
    static const QRegularExpression trailing(QStringLiteral("/+$"));
    path.remove(trailing);
    QUrl out;
    out.setScheme(scheme);
    out.setHost(url.host().toLower());
    const int port = url.port();
    // port() is -1 when none is given. Port 443 is dropped for https but kept for http.
    const bool defaultPort = (scheme == QLatin1String("http") && port == 80) || (scheme == QLatin1String("https") && port == 443);
    if (port >= 0 && !defaultPort)
        out.setPort(port);
    out.setPath(path);
    return out.toString();
}

QString RetroArtworkCacheKey::storageKey() const
{
    QStringList parts;
    // The length prefix keeps different parts from joining to the same text: "a|","b" gives
    // "2:a||1:b", while "a","|b" gives "1:a|2:|b".
    for (const QString *part : {&serverIdentity, &libraryId, &gameId, &role, &revision})
        parts << QString::number(part->toUtf8().size()) + QLatin1Char(':') + *part;
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

RetroArtworkByteLruCache::RetroArtworkByteLruCache(qint64 maxBytes)
    : m_max(maxBytes)
{
    if (maxBytes <= 0)
        throw std::invalid_argument("maxBytes: Must be positive");
}

std::optional<QByteArray> RetroArtworkByteLruCache::get(const RetroArtworkCacheKey &key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            // splice moves the node to the most recent end without copying it, so back() is the
            // hit.
            m_entries.splice(m_entries.end(), m_entries, it);
            return m_entries.back().second;
        }
    }
    return std::nullopt;
}

bool RetroArtworkByteLruCache::put(const RetroArtworkCacheKey &key, const QByteArray &bytes)
{
    // Removing first avoids counting a replaced key twice, and drops the old bytes even when the
    // new ones are refused.
    remove(key);
    if (bytes.size() > m_max)
        return false;
    m_entries.emplace_back(key, bytes);
    m_bytes += bytes.size();
    // With a limit of 100 and 60, 30 held, adding 40 makes 130; dropping the 60 leaves 70. The new
    // entry fits alone, so it is never dropped here.
    while (m_bytes > m_max && !m_entries.empty()) {
        m_bytes -= m_entries.front().second.size();
        m_entries.pop_front();
    }
    return true;
}

std::optional<QByteArray> RetroArtworkByteLruCache::remove(const RetroArtworkCacheKey &key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            QByteArray bytes = it->second;
            m_bytes -= bytes.size();
            m_entries.erase(it);
            return bytes;
        }
    }
    return std::nullopt;
}

void RetroArtworkByteLruCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

} // namespace tarvo::games
