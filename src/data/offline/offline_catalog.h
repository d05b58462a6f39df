#pragma once

// Every completed download in memory: its downloaded_items row with the
// item's JSON as the server sent it, patched with the locally recorded
// playback position. Follows the table: 400 ms after the last write of a
// burst it rebuilds on a worker (decoded texts are kept per item, server,
// text and position, so an unchanged row is not decoded again) and swaps the
// list and the index on the UI thread in one step. Entries are shared and
// read-only.

#include "data/database/offline_rows.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class OfflineRepository;
class Timer;

struct OfflineEntry {
    DownloadedItem row;
    // A JSON object; always holds a "UserData" object.
    std::shared_ptr<const nlohmann::json> rawData;
    // Case-folded sortName(), and the name case- and accent-folded for searching.
    QString sortKey;
    QString searchName;

    const nlohmann::json &raw() const { return *rawData; }
    const QString &id() const { return row.itemId; }
    const QString &type() const { return row.type; }
    // The text elements of "Genres".
    QStringList genres() const;
    std::optional<std::int64_t> runTimeTicks() const;
    // "UserData" when it is an object.
    const nlohmann::json *userData() const;
    // "SortName" when non-empty, else "Name" when present, else the row's name.
    QString sortName() const;
    bool isFavorite() const;
    bool isPlayed() const;
};

using OfflineEntryPtr = std::shared_ptr<const OfflineEntry>;

class OfflineCatalog final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRebuildDelayMs = 400;

    OfflineCatalog(std::shared_ptr<OfflineRepository> repository, std::shared_ptr<Clock> clock);
    ~OfflineCatalog() override;

    // Builds the catalogue; the first call also starts following the table.
    QCoro::Task<> warm();

    // The entry of an item id, or null; of two servers' rows the later one.
    OfflineEntryPtr byId(const QString &itemId) const { return m_index.value(itemId); }
    // In the order the query returned the rows.
    const std::vector<OfflineEntryPtr> &entries() const { return m_entries; }

    // The item JSON of a row after the live-position merge; the three-key
    // fallback when metadata_json is no JSON object.
    static nlohmann::json decodeRow(const DownloadedItem &row);
    // From this many rows on a rebuild decodes on two threads.
    static constexpr std::size_t kParallelDecodeRows = 512;

signals:
    // After each rebuild a table change caused.
    void changed();

private:
    struct DecodeKey {
        QString itemId;
        QString serverId;
        size_t textHash = 0;
        std::int64_t position = 0;
        bool operator==(const DecodeKey &) const = default;
    };
    friend size_t qHash(const DecodeKey &key, size_t seed) noexcept;
    struct Built;

    QCoro::Task<> rebuild();
    QCoro::Task<> follow();
    void scheduleRebuild();
    QCoro::Task<> rebuildAndAnnounce();

    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<Clock> m_clock;
    std::vector<OfflineEntryPtr> m_entries;
    QHash<QString, OfflineEntryPtr> m_index;
    QHash<DecodeKey, std::shared_ptr<const nlohmann::json>> m_decoded;
    std::unique_ptr<Timer> m_debounce;
    bool m_following = false;
    FlowGeneration m_rebuilds;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
