#pragma once

// The downloads screens' lists as values: the tabs the completed downloads
// make, their groups (a show of one series' episodes, or one item), the
// search filter and the orders, the rows' subtitles, a show's seasons, and
// the storage strip's bytes per kind with its usage text and bar.

#include "data/database/offline_rows.h"
#include "data/downloads/download_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace tarvo {

class AppLocalizations;

struct SavedGroup {
    // "series:<series id>" for a show, "item:<item id>" for one item.
    QString key;
    QString title;
    // Set for a show only.
    std::optional<QString> seriesId;
    // A show's in episode order (season, episode, name; missing numbers last).
    QList<DownloadedItem> items;

    bool isShow() const { return seriesId.has_value(); }
    std::int64_t totalBytes() const;
    QStringList itemIds() const;
};

enum class SavedTab { all, movies, tvShows, episodes, music, books, activeDownloads };
enum class SavedMediaSort { size, name, dateAdded };

// The tabs the rows make, in their fixed order; All and the active
// downloads are always there.
QList<SavedTab> savedTabs(const QList<DownloadedItem> &rows);
// A tab's groups in the rows' order (the active downloads' tab has none).
QList<SavedGroup> savedGroupsFor(SavedTab tab, const QList<DownloadedItem> &rows);
// Groups whose title, or a row's name or series name, holds the query
// (accents and case folded); every group for an empty query.
QList<SavedGroup> filterSavedGroups(const QList<SavedGroup> &groups, const QString &query);
void sortSavedGroups(QList<SavedGroup> &groups, SavedMediaSort sort);
// A show's first episode without a stored position, else its first.
const DownloadedItem &nextUnwatched(const SavedGroup &group);

// Every row but a book's plays.
bool savedMediaIsPlayable(const DownloadedItem &row);
// "ProductionYear" of the stored item: integers, truncated reals, numeric text.
std::optional<std::int64_t> savedProductionYear(const DownloadedItem &row);
// "S1 E2", "E2", "S1", or none.
std::optional<QString> savedEpisodeLabel(const DownloadedItem &row);
// The catalogue's word for a stored item type ("Movie", "AudioBook", ...); any other type as stored.
QString savedTypeName(const AppLocalizations &l10n, const QString &type);
// Year, rating and type word; inside a show the episode label and the quality;
// else the series name and the episode label; joined by " • ".
QString savedMediaSubtitle(const AppLocalizations &l10n, const DownloadedItem &row, bool insideShow = false);
QString savedShowSubtitle(const AppLocalizations &l10n, const SavedGroup &group);

struct SavedSeason {
    std::optional<std::int64_t> number;
    QString label;
    QList<DownloadedItem> episodes;
    std::int64_t totalBytes() const;
};
// The episodes by season number (season 0 first, a missing number last),
// each keeping the episodes' order.
QList<SavedSeason> savedSeasons(const AppLocalizations &l10n, const QList<DownloadedItem> &episodes);

enum class StorageBucket { movies, tvShows, music, books, videos, images, database };
constexpr int kStorageBucketCount = 7;
using StorageBreakdown = std::array<std::int64_t, kStorageBucketCount>;

// Blocking (run it on a worker): the rows' stored sizes by kind, every file
// below the image folder and the database file. Throws when the image
// folder cannot be listed.
StorageBreakdown computeStorageBreakdown(const QList<DownloadedItem> &rows, const QString &imageFolder,
                                         const QString &databaseFile);
QString storageBucketLabel(const AppLocalizations &l10n, StorageBucket bucket);
// "<n items> • <used>" or "<n items> • <used> of <limit>".
QString storageUsageText(const AppLocalizations &l10n, std::int64_t usedBytes, std::int64_t limitMb, int itemCount);

struct StorageSegment {
    // None for the free part or the empty track.
    std::optional<StorageBucket> bucket;
    double weight = 0;
    bool operator==(const StorageSegment &) const = default;
};
// The bar's parts: the shown buckets in order, then what is left of the
// limit; an empty track when nothing is counted and no limit is left.
QList<StorageSegment> storageSegments(const std::optional<StorageBreakdown> &breakdown, std::int64_t limitMb);

// The active downloads' tab: running entries, then the first ten queued.
struct ActiveDownloadTile {
    QString itemId;
    QString title;
    // The transfer line (bytes, speed, time left) or a transcode's time left.
    QString statusLine;
    // A running automatic transcode's note.
    QString noteLine;
    // 0..1, or negative for an indeterminate bar.
    double bar = 0;
    bool finalizing = false;
    bool queued = false;
    bool operator==(const ActiveDownloadTile &) const = default;
};
struct ActiveDownloadsView {
    // "Download" or "Download (2/5)".
    QString header;
    QList<ActiveDownloadTile> tiles;
    // "4 more queued", or empty.
    QString more;
};
ActiveDownloadsView activeDownloadsView(const AppLocalizations &l10n, const DownloadService::Overview &overview);
// The bytes, speed and time left of a running entry; empty for a queued or finalising one.
QString transferStatusLine(const AppLocalizations &l10n, const DownloadProgress &entry);

// The one-line strip under the pages: the first running entry, else the first queued.
struct DownloadStripView {
    bool visible = false;
    QString title;
    QString subtitle;
    // "Finalizing…", "Queued", "50%" or empty.
    QString label;
    double bar = 0; // negative: indeterminate
    bool operator==(const DownloadStripView &) const = default;
};
DownloadStripView downloadStripView(const AppLocalizations &l10n, const DownloadService::Overview &overview);

} // namespace tarvo
