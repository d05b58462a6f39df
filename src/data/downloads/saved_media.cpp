/*
 * Turns downloaded rows and the download service's overview into plain values ready for display.
 * For the lists, savedGroupsFor builds groups that hold copies of the rows, and filterSavedGroups
 * and sortSavedGroups then work on those groups without needing the rows again. Subtitles and
 * years come from the JSON stored with a row, parsed on demand. The storage functions go from
 * bytes per bucket to weighted bar segments, and computeStorageBreakdown is the one that reads the
 * file system. The progress views share a few predicates on an entry's state, so the tab and the
 * strip agree on what is queued, running or finalising. No state is kept between calls.
 */
#include "data/downloads/saved_media.h"

#include "data/downloads/download_helpers.h"
#include "data/tracks/language_utils.h"
#include "l10n/app_localizations.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvo {

namespace {

const QString kSeparator = QStringLiteral(" • ");

// Carries over the fields that groupDownloads and episodeNumberLabel are given; a further field
// they come to depend on has to be copied here too.
DownloadRowInfo rowInfo(const DownloadedItem &row)
{
    DownloadRowInfo info;
    info.itemId = row.itemId;
    info.type = row.type;
    info.name = row.name;
    info.seriesId = row.seriesId;
    info.seriesName = row.seriesName;
    info.indexNumber = row.indexNumber;
    info.parentIndexNumber = row.parentIndexNumber;
    info.fileSizeBytes = row.fileSizeBytes;
    return info;
}

// groupDownloads over the rows, carried back to the rows themselves.
QList<SavedGroup> groupRows(const QList<DownloadedItem> &rows)
{
    std::vector<DownloadRowInfo> infos;
    infos.reserve(std::size_t(rows.size()));
    // The pointers refer to elements of `rows`, which stays unchanged for the whole call. If two
    // rows share an id, the later one replaces the earlier in the map, and each grouped entry with
    // that id then resolves to the later row.
    QHash<QString, const DownloadedItem *> byId;
    for (const DownloadedItem &row : rows) {
        infos.push_back(rowInfo(row));
        byId.insert(row.itemId, &row);
    }
    QList<SavedGroup> out;
    for (const DownloadGroupInfo &info : groupDownloads(infos)) {
        SavedGroup group{info.key, info.title, info.seriesId, {}};
        for (const DownloadRowInfo &r : info.rows) {
            // An id without a row gives a null pointer and is left out of the group.
            if (const DownloadedItem *row = byId.value(r.itemId))
                group.items.append(*row);
        }
        out.append(std::move(group));
    }
    return out;
}

// Makes one group per matching row, in the rows' order. The empty series id is what makes isShow()
// false for it, even when the row is an episode of a known series.
QList<SavedGroup> singleItems(const QList<DownloadedItem> &rows, const QStringList &types)
{
    QList<SavedGroup> out;
    for (const DownloadedItem &row : rows) {
        if (types.contains(row.type))
            out.append(SavedGroup{QStringLiteral("item:") + row.itemId, row.name, std::nullopt, {row}});
    }
    return out;
}

// With needsSeries a row counts only if it also has a non-empty series id.
bool hasType(const QList<DownloadedItem> &rows, const QStringList &types, bool needsSeries = false)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&](const DownloadedItem &row) {
        return types.contains(row.type) && (!needsSeries || (row.seriesId && !row.seriesId->isEmpty()));
    });
}

std::optional<nlohmann::json> metadataOf(const DownloadedItem &row)
{
    if (row.metadataJson.isEmpty())
        return std::nullopt;
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // not an object, so it ends as none just as an array or a bare number does. Callers can
    // therefore look up keys directly on what they get.
    nlohmann::json raw = nlohmann::json::parse(row.metadataJson.cbegin(), row.metadataJson.cend(), nullptr, false);
    if (!raw.is_object())
        return std::nullopt;
    return raw;
}

// The newest valid download time in the group, in milliseconds since the epoch. Rows at 1000 and
// 3000 make 3000; a group without a valid date gives 0 and so sorts behind the dated ones.
qint64 latestDownload(const SavedGroup &group)
{
    qint64 latest = 0;
    for (const DownloadedItem &row : group.items) {
        if (row.downloadedAt && row.downloadedAt->isValid())
            latest = std::max(latest, row.downloadedAt->toMSecsSinceEpoch());
    }
    return latest;
}

} // namespace

std::int64_t SavedGroup::totalBytes() const
{
    std::int64_t total = 0;
    for (const DownloadedItem &row : items)
        total += row.fileSizeBytes;
    return total;
}

QStringList SavedGroup::itemIds() const
{
    QStringList ids;
    for (const DownloadedItem &row : items)
        ids.append(row.itemId);
    return ids;
}

// An episode with a series id brings up both the shows tab and the episodes tab, one without it
// only the latter. Types not tested here, such as "MusicVideo" or "Video", add no tab and are
// reached through the first one.
QList<SavedTab> savedTabs(const QList<DownloadedItem> &rows)
{
    QList<SavedTab> tabs{SavedTab::all};
    if (hasType(rows, {QStringLiteral("Movie")}))
        tabs.append(SavedTab::movies);
    if (hasType(rows, {QStringLiteral("Episode")}, true))
        tabs.append(SavedTab::tvShows);
    if (hasType(rows, {QStringLiteral("Episode")}))
        tabs.append(SavedTab::episodes);
    if (hasType(rows, {QStringLiteral("Audio"), QStringLiteral("AudioBook")}))
        tabs.append(SavedTab::music);
    if (hasType(rows, {QStringLiteral("Book")}))
        tabs.append(SavedTab::books);
    tabs.append(SavedTab::activeDownloads);
    return tabs;
}

QList<SavedGroup> savedGroupsFor(SavedTab tab, const QList<DownloadedItem> &rows)
{
    switch (tab) {
    case SavedTab::all:
        return groupRows(rows);
    case SavedTab::movies:
        return singleItems(rows, {QStringLiteral("Movie")});
    // Narrowing to episodes before grouping keeps rows of other types out of the shows. Groups
    // that still come back without a series id are then dropped, so those episodes appear under
    // the episodes tab instead.
    case SavedTab::tvShows: {
        QList<DownloadedItem> episodes;
        for (const DownloadedItem &row : rows) {
            if (row.type == QLatin1String("Episode"))
                episodes.append(row);
        }
        QList<SavedGroup> shows = groupRows(episodes);
        shows.removeIf([](const SavedGroup &group) { return !group.isShow(); });
        return shows;
    }
    case SavedTab::episodes:
        return singleItems(rows, {QStringLiteral("Episode")});
    case SavedTab::music:
        return singleItems(rows, {QStringLiteral("Audio"), QStringLiteral("AudioBook")});
    case SavedTab::books:
        return singleItems(rows, {QStringLiteral("Book")});
    case SavedTab::activeDownloads:
        break;
    }
    return {};
}

QList<SavedGroup> filterSavedGroups(const QList<SavedGroup> &groups, const QString &query)
{
    // Trimming first makes a query of blanks count as empty, which returns every group. The same
    // folding is applied to the query and to the texts, otherwise the comparison would miss.
    const QString folded = foldForSearch(query.trimmed());
    if (folded.isEmpty())
        return groups;
    QList<SavedGroup> out;
    for (const SavedGroup &group : groups) {
        bool match = foldForSearch(group.title).contains(folded);
        // The loop is skipped when the title already matched and stops at the first matching row.
        // A match keeps the whole group, including its rows that do not hold the query.
        for (qsizetype i = 0; !match && i < group.items.size(); ++i) {
            const DownloadedItem &row = group.items.at(i);
            match = foldForSearch(row.name).contains(folded)
                    || foldForSearch(row.seriesName.value_or(QString())).contains(folded);
        }
        if (match)
            out.append(group);
    }
    return out;
}

// Sorts in place, sizes and dates descending, names ascending. The sorts are stable, so groups
// that compare equal keep the order they came in.
void sortSavedGroups(QList<SavedGroup> &groups, SavedMediaSort sort)
{
    switch (sort) {
    case SavedMediaSort::size:
        std::stable_sort(groups.begin(), groups.end(),
                         [](const SavedGroup &a, const SavedGroup &b) { return a.totalBytes() > b.totalBytes(); });
        break;
    case SavedMediaSort::name:
        std::stable_sort(groups.begin(), groups.end(), [](const SavedGroup &a, const SavedGroup &b) {
            // Lower-casing ignores case, but the comparison goes by character code and not by
            // locale: a title starting with "é" lands after one starting with "z".
            return a.title.toLower() < b.title.toLower();
        });
        break;
    case SavedMediaSort::dateAdded:
        std::stable_sort(groups.begin(), groups.end(), [](const SavedGroup &a, const SavedGroup &b) {
            return latestDownload(a) > latestDownload(b);
        });
        break;
    }
}

// The result refers into group.items, so the group must outlive it and must not be a temporary.
// The group must also hold at least one item, since the fallback takes the first.
const DownloadedItem &nextUnwatched(const SavedGroup &group)
{
    for (const DownloadedItem &row : group.items) {
        if (row.playbackPositionTicks == 0)
            return row;
    }
    return group.items.first();
}

bool savedMediaIsPlayable(const DownloadedItem &row)
{
    return row.type != QLatin1String("Book");
}

std::optional<std::int64_t> savedProductionYear(const DownloadedItem &row)
{
    const std::optional<nlohmann::json> raw = metadataOf(row);
    if (!raw || !raw->contains("ProductionYear"))
        return std::nullopt;
    const nlohmann::json &year = (*raw)["ProductionYear"];
    // True for signed and unsigned JSON integers alike, so the branch below sees only reals.
    if (year.is_number_integer())
        return year.get<std::int64_t>();
    if (year.is_number_float()) {
        const double value = year.get<double>();
        // Converting a double that does not fit into int64 is undefined, so infinities, NaN and
        // huge values are turned away first. 1999.9 becomes 1999.
        if (std::isfinite(value) && std::abs(value) < 1e15)
            return std::int64_t(std::trunc(value));
        return std::nullopt;
    }
    if (year.is_string()) {
        bool ok = false;
        // The whole trimmed text has to be an integer: " 2004 " gives 2004, while "2004.5" or
        // "2004a" leaves ok false and ends as none.
        const qint64 parsed = QString::fromStdString(year.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<QString> savedEpisodeLabel(const DownloadedItem &row)
{
    return episodeNumberLabel(rowInfo(row));
}

// Types without a branch, "Episode" among them, come back untranslated.
QString savedTypeName(const AppLocalizations &l10n, const QString &type)
{
    if (type == u"Movie")
        return l10n.movie();
    if (type == u"Audio")
        return l10n.audioLabel();
    if (type == u"AudioBook")
        return l10n.playlistTypeAudiobook();
    if (type == u"Book")
        return l10n.playlistTypeBook();
    if (type == u"MusicVideo")
        return l10n.playlistTypeMusicVideo();
    if (type == u"Video")
        return l10n.playlistTypeVideo();
    return type;
}

QString savedMediaSubtitle(const AppLocalizations &l10n, const DownloadedItem &row, bool insideShow)
{
    // Parts are collected first and joined at the end, so a missing one leaves no stray separator.
    // A film with all three reads "1999 • PG-13 • Movie", one without a year "PG-13 • Movie", with
    // the last word taken from the catalogue.
    QStringList parts;
    if (row.type != QLatin1String("Episode")) {
        if (const std::optional<std::int64_t> year = savedProductionYear(row))
            parts << QString::number(*year);
        if (const std::optional<nlohmann::json> raw = metadataOf(row)) {
            const auto rating = raw->find("OfficialRating");
            // The type test has to come before get<std::string>(), which throws on a null or a
            // number.
            if (rating != raw->end() && rating->is_string() && !rating->get<std::string>().empty())
                parts << QString::fromStdString(rating->get<std::string>());
        }
        if (!row.type.isEmpty())
            parts << savedTypeName(l10n, row.type);
    } else if (insideShow) {
        if (const std::optional<QString> label = savedEpisodeLabel(row))
            parts << *label;
        if (!row.qualityPreset.isEmpty())
            parts << row.qualityPreset;
    } else {
        if (row.seriesName && !row.seriesName->isEmpty())
            parts << *row.seriesName;
        if (const std::optional<QString> label = savedEpisodeLabel(row))
            parts << *label;
    }
    return parts.join(kSeparator);
}

QString savedShowSubtitle(const AppLocalizations &l10n, const SavedGroup &group)
{
    QStringList parts;
    // The year is the one stored with the first listed item, so the order of the group's items
    // decides which episode supplies it. An empty group still gets its count of 0.
    if (!group.items.isEmpty()) {
        if (const std::optional<std::int64_t> year = savedProductionYear(group.items.first()))
            parts << QString::number(*year);
    }
    parts << l10n.episodeCount(int(group.items.size()));
    return parts.join(kSeparator);
}

std::int64_t SavedSeason::totalBytes() const
{
    std::int64_t total = 0;
    for (const DownloadedItem &row : episodes)
        total += row.fileSizeBytes;
    return total;
}

QList<SavedSeason> savedSeasons(const AppLocalizations &l10n, const QList<DownloadedItem> &episodes)
{
    QList<SavedSeason> seasons;
    for (const DownloadedItem &row : episodes) {
        // Two empty optionals compare equal, so all episodes without a season number gather in one
        // season.
        auto it = std::find_if(seasons.begin(), seasons.end(),
                               [&](const SavedSeason &s) { return s.number == row.parentIndexNumber; });
        if (it == seasons.end()) {
            seasons.append(SavedSeason{row.parentIndexNumber, {}, {}});
            // append may move the list's storage and invalidate `it`, so the iterator is taken
            // anew from the end.
            it = seasons.end() - 1;
        }
        it->episodes.append(row);
    }
    // Stands in for a missing number while sorting, which puts that season behind every season
    // numbered below it.
    static constexpr std::int64_t kMissing = 1'073'741'824LL;
    std::stable_sort(seasons.begin(), seasons.end(), [](const SavedSeason &a, const SavedSeason &b) {
        return a.number.value_or(kMissing) < b.number.value_or(kMissing);
    });
    for (SavedSeason &season : seasons) {
        if (!season.number) {
            // A season is only created together with an episode, so first() has an element here.
            // Its stored season name serves as the label when there is no number to build one
            // from.
            const std::optional<QString> &name = season.episodes.first().seasonName;
            season.label = name && !name->isEmpty() ? *name : l10n.seasonsHeading();
        } else if (*season.number == 0) {
            season.label = l10n.specials();
        } else {
            season.label = l10n.seasonNumber(int(*season.number));
        }
    }
    return seasons;
}

StorageBreakdown computeStorageBreakdown(const QList<DownloadedItem> &rows, const QString &imageFolder,
                                         const QString &databaseFile)
{
    // The empty braces set every bucket to 0; without them the sums would start from indeterminate
    // values.
    StorageBreakdown out{};
    const auto add = [&out](StorageBucket bucket, std::int64_t bytes) { out[std::size_t(bucket)] += bytes; };
    for (const DownloadedItem &row : rows) {
        // The sizes are those stored in the rows, not measured on disk. A type that matches no
        // branch is counted in no bucket, so the total can be lower than the sum over all rows.
        const QString &type = row.type;
        if (type == QLatin1String("Movie"))
            add(StorageBucket::movies, row.fileSizeBytes);
        else if (type == QLatin1String("Episode"))
            add(StorageBucket::tvShows, row.fileSizeBytes);
        else if (type == QLatin1String("Audio") || type == QLatin1String("AudioBook"))
            add(StorageBucket::music, row.fileSizeBytes);
        else if (type == QLatin1String("Book"))
            add(StorageBucket::books, row.fileSizeBytes);
        else if (type == QLatin1String("MusicVideo") || type == QLatin1String("Video"))
            add(StorageBucket::videos, row.fileSizeBytes);
    }
    // An empty path or a folder that does not exist simply adds nothing, whereas a folder that
    // exists but cannot be read throws, so that it is not reported as 0 bytes of images.
    if (!imageFolder.isEmpty() && QFileInfo(imageFolder).isDir()) {
        if (!QFileInfo(imageFolder).isReadable())
            throw std::runtime_error("the image folder cannot be listed");
        // Hidden files count and symbolic links do not, so a linked file is not added on top of
        // its target.
        QDirIterator files(imageFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // The iterator starts before the first entry; next() must run before fileInfo()
            // describes a file.
            files.next();
            add(StorageBucket::images, files.fileInfo().size());
        }
    }
    const QFileInfo database(databaseFile);
    if (!databaseFile.isEmpty() && database.isFile())
        add(StorageBucket::database, database.size());
    return out;
}

QString storageBucketLabel(const AppLocalizations &l10n, StorageBucket bucket)
{
    switch (bucket) {
    case StorageBucket::movies:
        return l10n.movies();
    case StorageBucket::tvShows:
        return l10n.tvShows();
    case StorageBucket::music:
        return l10n.musicAndAudiobooks();
    case StorageBucket::books:
        return l10n.books();
    case StorageBucket::videos:
        return l10n.videos();
    case StorageBucket::images:
        return l10n.adminMetadataImages();
    case StorageBucket::database:
        return l10n.database();
    }
    return {};
}

QString storageUsageText(const AppLocalizations &l10n, std::int64_t usedBytes, std::int64_t limitMb, int itemCount)
{
    // A limit of 0 or less makes the product less than 1, which selects the text without a limit.
    // 500 MB becomes 524288000 bytes.
    const std::int64_t limit = limitMb * 1024 * 1024;
    QString text =
        limit < 1 ? formatBytesInText(usedBytes) : l10n.savedMediaOfLimit(formatBytesInText(usedBytes), formatBytesInText(limit));
    // The count goes in front only when it is not 0, so an empty store shows just the usage.
    if (itemCount != 0)
        text = l10n.savedMediaCount(itemCount) + kSeparator + text;
    return text;
}

QList<StorageSegment> storageSegments(const std::optional<StorageBreakdown> &breakdown, std::int64_t limitMb)
{
    QList<StorageSegment> out;
    std::int64_t total = 0;
    if (breakdown) {
        // The array index is cast straight to the bucket, so the enum's order, the array's size
        // and kStorageBucketCount have to change together. Empty buckets get no segment.
        for (int i = 0; i < kStorageBucketCount; ++i) {
            const std::int64_t bytes = (*breakdown)[std::size_t(i)];
            if (bytes > 0) {
                out.append(StorageSegment{StorageBucket(i), double(bytes)});
                total += bytes;
            }
        }
    }
    const std::int64_t limit = limitMb * 1024 * 1024;
    // With a limit of 1 MB and 400000 bytes counted, 648576 are free. At or over the limit, or
    // without one, this is 0 and no free part is added.
    const std::int64_t free = total < limit ? limit - total : 0;
    // A single segment of weight 1 gives the bar something to divide by when there is nothing to
    // show. A missing breakdown with no limit ends here as well.
    if (total == 0 && free == 0)
        return {StorageSegment{std::nullopt, 1}};
    if (free > 0)
        out.append(StorageSegment{std::nullopt, double(free)});
    return out;
}

namespace {

// Among active entries, running and queued exclude each other, and inactive ones are neither.
// Finalising is a separate test that starts at 0.99, so it can hold alongside either; an unknown,
// negative progress never reaches it.
bool isRunning(const DownloadProgress &e) { return e.active() && !e.queued; }
bool isQueuedEntry(const DownloadProgress &e) { return e.active() && e.queued; }
bool isFinalizing(const DownloadProgress &e) { return e.active() && e.progress >= 0.99; }
bool isTranscoded(const DownloadProgress &e) { return e.quality != DownloadQuality::original; }

QString transcodeTimeLine(const AppLocalizations &l10n, const DownloadProgress &e)
{
    return e.etaSeconds ? l10n.timeRemaining(formatEta(*e.etaSeconds)) : l10n.transcodingTimeRemainingUnavailable();
}

} // namespace

QString transferStatusLine(const AppLocalizations &l10n, const DownloadProgress &entry)
{
    if (isQueuedEntry(entry) || isFinalizing(entry))
        return {};
    QStringList parts;
    // Needs both a known total and some received bytes; otherwise the line starts with the speed
    // or the time left, whichever is known.
    if (entry.totalBytes > 0 && entry.bytesReceived > 0)
        parts << l10n.downloadBytesOfTotal(formatBytesInText(entry.bytesReceived), formatBytesInText(entry.totalBytes));
    if (entry.bytesPerSecond)
        parts << l10n.downloadSpeed(formatBytesInText(*entry.bytesPerSecond));
    if (entry.etaSeconds)
        parts << l10n.timeRemaining(formatEta(*entry.etaSeconds));
    return parts.join(kSeparator);
}

ActiveDownloadsView activeDownloadsView(const AppLocalizations &l10n, const DownloadService::Overview &overview)
{
    QList<DownloadProgress> running;
    QList<DownloadProgress> queued;
    // Entries that are no longer active fall through both tests and get no tile.
    for (const DownloadProgress &entry : overview.entries) {
        if (isRunning(entry))
            running.append(entry);
        else if (isQueuedEntry(entry))
            queued.append(entry);
    }
    ActiveDownloadsView view;
    if (running.isEmpty() && queued.isEmpty())
        return view;
    view.header = l10n.download();
    // The counter shows finished downloads, so 2 of 5 reads " (2/5)", and it disappears once the
    // batch is complete.
    if (overview.batchTotal > 0 && overview.batchFinished < overview.batchTotal)
        view.header += QStringLiteral(" (%1/%2)").arg(overview.batchFinished).arg(overview.batchTotal);
    QList<DownloadProgress> shown = running;
    // Running entries are all shown, and only the queue is cut to ten. With 2 running and 14
    // queued, 12 tiles are made and `more` below comes to 4.
    shown.append(queued.mid(0, 10));
    for (const DownloadProgress &entry : std::as_const(shown)) {
        ActiveDownloadTile tile;
        tile.itemId = entry.itemId;
        tile.title = entry.itemName;
        tile.queued = entry.queued;
        tile.finalizing = isFinalizing(entry);
        // A running transcode gets only its time left, since this branch skips the byte counts. A
        // queued entry goes through transferStatusLine whatever its quality and gets an empty line
        // there.
        if (!isTranscoded(entry) || entry.queued)
            tile.statusLine = transferStatusLine(l10n, entry);
        else
            tile.statusLine = transcodeTimeLine(l10n, entry);
        // An id with no recorded source counts as manual, so the note appears only for downloads
        // known to be automatic.
        if (isTranscoded(entry) && !entry.queued
            && overview.sources.value(entry.itemId, DownloadSource::manual) == DownloadSource::autoDownload)
            tile.noteLine = l10n.autoDownloadTranscodedRunningNote();
        // Queued entries show an empty bar; finalising ones and those with unknown progress get
        // -1, the indeterminate bar.
        tile.bar = entry.queued ? 0 : tile.finalizing ? -1 : entry.progress >= 0 ? entry.progress : -1;
        view.tiles.append(tile);
    }
    const qsizetype more = running.size() + queued.size() - shown.size();
    if (more > 0)
        view.more = l10n.queuedMoreCount(int(more));
    return view;
}

DownloadStripView downloadStripView(const AppLocalizations &l10n, const DownloadService::Overview &overview)
{
    // Points into overview.entries and is used only within this call. The second loop runs only if
    // no entry is running, so a queued entry listed earlier never hides a running one.
    const DownloadProgress *chosen = nullptr;
    for (const DownloadProgress &entry : overview.entries) {
        if (isRunning(entry)) {
            chosen = &entry;
            break;
        }
    }
    for (qsizetype i = 0; !chosen && i < overview.entries.size(); ++i) {
        if (isQueuedEntry(overview.entries.at(i)))
            chosen = &overview.entries.at(i);
    }
    DownloadStripView view;
    if (!chosen)
        return view;
    view.visible = true;
    // The title counts the current download rather than the finished ones: with 1 of 5 finished it
    // says 2, where the tab's header says 1.
    const bool batch = overview.batchTotal >= 1 && overview.batchFinished < overview.batchTotal;
    const bool finalizing = isFinalizing(*chosen);
    view.title = batch ? l10n.downloadingBatchProgress(overview.batchFinished + 1, overview.batchTotal, chosen->itemName)
                       : l10n.downloadingFile(chosen->itemName);
    if (isTranscoded(*chosen) && !chosen->queued)
        view.subtitle = transcodeTimeLine(l10n, *chosen);
    // Unlike the tab's tiles, a queued entry keeps its own progress here instead of being set to
    // 0.
    view.bar = finalizing ? -1 : chosen->progress >= 0 ? chosen->progress : -1;
    // Finalising is tested first and takes over from 0.99, and the percentage is truncated, so
    // 0.987 reads "98%" and neither 99 nor 100 appears. Unknown progress leaves the label empty.
    if (finalizing)
        view.label = l10n.finalizingDownload();
    else if (chosen->queued)
        view.label = l10n.queuedDownload();
    else if (chosen->progress >= 0)
        view.label = QString::number(int(chosen->progress * 100)) + QLatin1Char('%');
    return view;
}

} // namespace tarvo
