#pragma once

// The two caches that let the home screen paint at once after a start: the
// last home rows in one JSON file, and the media bar's last selection in one
// preference entry.

#include "data/models/shared_models.h"
#include "data/repositories/media_bar_repository.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class PreferenceStore;

// The home rows file: {"key", "savedAt", "rows": [{"id", "title", "rowType",
// "totalCount", "items": [{"id", "serverId", "rawData"}]}]}, keys in that order.
QByteArray encodeHomeRows(const QString &key, qint64 savedAt, const std::vector<HomeRow> &rows);
// The rows of a file for exactly this key, or none: wrong key, older than
// 72 h or saved in the future, not a cache file, or no usable row. Progress
// rows (resume, next up, on now) are never returned.
std::optional<std::vector<HomeRow>> decodeHomeRows(const QByteArray &text, const QString &key, qint64 nowMs);
// Whether a row is kept in the file: not loading, not empty, not a progress row.
bool isCacheableHomeRow(const HomeRow &row);

// Keeps the last home rows in one file (owner-readable only, written to a
// temporary file and renamed). Encoding, decoding and the disk work run on a
// worker; writes and clears run one after another in call order. Nothing
// ever fails: a failed read is an empty cache, a failed write leaves the
// previous file.
class HomeRowCacheStore {
public:
    static constexpr qint64 kMaxAgeMs = 259'200'000; // 72 h
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // Saves are stamped and aged with the clock's wall time (the system's when none is given).
    explicit HomeRowCacheStore(QString filePath, std::shared_ptr<Clock> clock = {});
    ~HomeRowCacheStore();
    HomeRowCacheStore(const HomeRowCacheStore &) = delete;
    HomeRowCacheStore &operator=(const HomeRowCacheStore &) = delete;

    // "home_rows_cache.json" in the application's data folder.
    static QString defaultFilePath();
    const QString &filePath() const { return m_filePath; }

    // Completes when this write (or the clear it turns into when no row is
    // kept) has finished.
    QCoro::Task<void> write(QString key, std::vector<HomeRow> rows);
    QCoro::Task<std::optional<std::vector<HomeRow>>> read(QString key);

    struct Link;

private:
    QString m_filePath;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Link> m_tail;
};

// The media bar's last selection under the preference key
// "tarvotv_spotlight_v1": at most 30 items of 14 keys, at most 262,144
// characters of JSON, used for 6 h.
class SpotlightCacheStore final : public MediaBarSelectionCache {
public:
    static constexpr int kMaxItems = 30;
    static constexpr qsizetype kMaxCharacters = 262'144;
    static constexpr qint64 kMaxAgeMs = 21'600'000; // 6 h
    static const QString &preferenceKey();
    static const std::vector<std::string> &keptKeys();

    explicit SpotlightCacheStore(PreferenceStore &store, std::shared_ptr<Clock> clock = {});

    QCoro::Task<std::optional<std::vector<Json>>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::vector<Json> items) override;

private:
    PreferenceStore &m_store;
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
