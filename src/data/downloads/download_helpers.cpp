/*
 * Computes sizes, labels, paths and groupings for downloads from the values it is given, without
 * network or file access. The size functions build on one another: the estimate uses the runtime
 * and the quality's bit rate, and falls back to the size of the item's first media source. The
 * grouping collects episodes under their series and orders the groups by total size. The layout
 * and permission checks come in pairs, where the overload that takes preferences reads the current
 * values and passes them to the plain one.
 */
#include "data/downloads/download_helpers.h"

#include "l10n/message_format.h"

#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Returns a pointer into the item's JSON, so the result must not outlive the item. A missing,
// empty or malformed list gives null, which the callers treat as unknown.
const Json *firstSource(const AggregatedItem &item)
{
    const Json *sources = item.raw("MediaSources");
    if (!sources || !sources->is_array() || sources->empty())
        return nullptr;
    const Json &first = sources->front();
    return first.is_object() ? &first : nullptr;
}

// Floats and numeric strings are not converted: 12.0 or "12" gives the fallback.
std::int64_t integerOnly(const Json *v, std::int64_t fallback)
{
    if (v && v->is_number_integer())
        return v->get<std::int64_t>();
    return fallback;
}

} // namespace

std::int64_t DownloadGroupInfo::totalBytes() const
{
    std::int64_t sum = 0;
    for (const auto &r : rows)
        sum += r.fileSizeBytes;
    return sum;
}

std::optional<std::chrono::microseconds> runtimeForEstimate(const AggregatedItem &item)
{
    // A runtime below 1000 microseconds counts as unknown, because the estimate works in whole
    // milliseconds and would come out as zero.
    if (auto runtime = item.runtime(); runtime && runtime->count() >= 1000)
        return runtime;
    if (const Json *source = firstSource(item)) {
        const std::int64_t ticks = integerOnly(jsonread::find(*source, "RunTimeTicks"), 0);
        // Ticks are 100 nanoseconds long, so ten make a microsecond: 600,000,000 ticks become
        // 60,000,000 microseconds, one minute.
        if (ticks > 0)
            return std::chrono::microseconds(ticks / 10);
    }
    return std::nullopt;
}

// Zero means that the size is unknown, not that the file is empty.
std::int64_t sourceSizeBytes(const AggregatedItem &item)
{
    const Json *source = firstSource(item);
    return source ? integerOnly(jsonread::find(*source, "Size"), 0) : 0;
}

std::optional<std::int64_t> estimateTranscodedSizeBytes(const AggregatedItem &item, DownloadQuality quality)
{
    if (quality == DownloadQuality::original)
        return std::nullopt;
    const auto runtime = runtimeForEstimate(item);
    const auto total = downloadQualityTotalBitRate(quality);
    if (!runtime || !total || *total <= 0)
        return std::nullopt;
    const std::int64_t ms = runtime->count() / 1000;
    // Milliseconds times bits per second, divided by 8 and by 1000, gives bytes; 3 percent is
    // added on top. One minute at 8,000,000 bit/s is 60,000 * 8,000,000 / 8000 = 60,000,000 bytes,
    // and 61,800,000 with the addition.
    const double bytes = double(ms) * double(*total) / 8000.0 * 1.03;
    return std::llround(bytes);
}

// A transcode that cannot be estimated falls back to the source's size, so the result can be 0
// when neither is known.
std::int64_t estimateDownloadSizeBytes(const AggregatedItem &item, DownloadQuality quality)
{
    if (quality != DownloadQuality::original)
        if (auto estimate = estimateTranscodedSizeBytes(item, quality))
            return *estimate;
    return sourceSizeBytes(item);
}

// The units step by 1024 and the limit is tested before rounding: 1536 gives "1.5 KB", while
// 1,048,575 still gives "1024.0 KB".
QString formatBytes(std::int64_t bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1'048'576)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    if (bytes < 1'073'741'824LL)
        return QStringLiteral("%1 MB").arg(double(bytes) / 1'048'576.0, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / 1'073'741'824.0, 0, 'f', 1);
}

QString formatBytesInText(std::int64_t bytes) { return leftToRightIsolate(formatBytes(bytes)); }

// The smaller unit is padded to two digits, and seconds are dropped from one hour up: 45 gives
// "45s", 65 gives "1m 05s" and 3725 gives "1h 02m".
QString formatEta(std::int64_t seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (seconds < 60)
        return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Works on the text alone, without looking at the disk. "C:/a/../b/f.mkv" gives the directory
// "C:\b" and the file name "f.mkv".
DownloadPathSplit splitDownloadPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Keep a drive or UNC prefix apart from the components.
    QString prefix;
    // The double backslash must be tested before the single one, which would match it too.
    if (p.startsWith(QLatin1String("\\\\"))) {
        prefix = QStringLiteral("\\\\");
        p = p.mid(2);
    } else if (p.size() >= 2 && p[1] == QLatin1Char(':')) {
        prefix = p.left(2);
        p = p.mid(2);
        // "C:x" keeps the prefix "C:" without a backslash, since on Windows it is relative to that
        // drive's current folder.
        if (p.startsWith(QLatin1Char('\\'))) {
            prefix += QLatin1Char('\\');
            p = p.mid(1);
        }
    } else if (p.startsWith(QLatin1Char('\\'))) {
        prefix = QStringLiteral("\\");
        p = p.mid(1);
    }
    QStringList parts;
    for (const QString &part : p.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // ".." removes the component before it. With nothing left to remove it is dropped
            // under a prefix, as a root has no parent, and kept in a relative path such as
            // "../../a".
            if (!parts.isEmpty() && parts.back() != QLatin1String(".."))
                parts.pop_back();
            else if (prefix.isEmpty())
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    DownloadPathSplit split;
    // A path that ends in a separator has no file name; its last component stays in the directory.
    if (!parts.isEmpty() && !p.endsWith(QLatin1Char('\\')))
        split.fileName = parts.takeLast();
    split.directory = prefix + parts.join(QLatin1Char('\\'));
    if (split.directory.isEmpty())
        split.directory = QStringLiteral(".");
    return split;
}

bool showsTvDownloadActions(bool isTvLayout, bool tvOfflineDownloads) { return isTvLayout ? tvOfflineDownloads : true; }

// An absent permission counts as a refusal.
bool userCanDownload(bool showsTvActions, std::optional<bool> currentUserCanDownload)
{
    return showsTvActions && currentUserCanDownload.value_or(false);
}

// Makes the groups in order of first appearance, sorts the episodes inside each series, then sorts
// the groups by size. Episodes without a series id form groups of their own, like films.
std::vector<DownloadGroupInfo> groupDownloads(const std::vector<DownloadRowInfo> &rows)
{
    std::vector<DownloadGroupInfo> groups;
    QHash<QString, std::size_t> byKey;
    for (const auto &row : rows) {
        const bool series = row.type == QLatin1String("Episode") && row.seriesId && !row.seriesId->isEmpty();
        // The prefixes keep a series and an item with equal ids in separate groups.
        const QString key = series ? QStringLiteral("series:") + *row.seriesId : QStringLiteral("item:") + row.itemId;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // The hash holds positions rather than pointers, because growing the vector moves its
            // elements.
            it = byKey.insert(key, groups.size());
            DownloadGroupInfo g;
            g.key = key;
            if (series)
                g.seriesId = *row.seriesId;
            groups.push_back(std::move(g));
        }
        groups[it.value()].rows.push_back(row);
    }
    // Stands in for an absent season or episode number, so that such rows sort after the numbered
    // ones.
    static constexpr std::int64_t missing = 1'073'741'824LL;
    for (auto &g : groups) {
        if (g.seriesId) {
            std::stable_sort(g.rows.begin(), g.rows.end(), [](const DownloadRowInfo &a, const DownloadRowInfo &b) {
                const auto sa = a.parentIndexNumber.value_or(missing), sb = b.parentIndexNumber.value_or(missing);
                if (sa != sb)
                    return sa < sb;
                const auto ea = a.indexNumber.value_or(missing), eb = b.indexNumber.value_or(missing);
                if (ea != eb)
                    return ea < eb;
                return a.name < b.name;
            });
            // Read after the sort, so the title comes from the earliest episode and falls back to
            // that episode's name.
            const auto &first = g.rows.front();
            g.title = first.seriesName.value_or(first.name);
        } else {
            g.title = g.rows.front().name;
        }
    }
    // Largest first; the stable sort leaves groups of equal size in the order in which they first
    // appeared.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DownloadGroupInfo &a, const DownloadGroupInfo &b) { return a.totalBytes() > b.totalBytes(); });
    return groups;
}

std::optional<QString> episodeNumberLabel(const DownloadRowInfo &row)
{
    const auto &s = row.parentIndexNumber;
    const auto &e = row.indexNumber;
    if (!s && !e)
        return std::nullopt;
    if (!s)
        return QStringLiteral("E%1").arg(*e);
    if (!e)
        return QStringLiteral("S%1").arg(*s);
    return QStringLiteral("S%1 E%2").arg(*s).arg(*e);
}

// Series, season and episode must all be there, as in "Show S1E2"; otherwise the plain name is
// used. Season 0 counts as present, and a series name of blanks does not.
QString downloadNotificationLabel(std::optional<std::int64_t> episode, const QString &name, std::optional<std::int64_t> season,
                                  const std::optional<QString> &seriesName)
{
    const QString series = seriesName.value_or(QString()).trimmed();
    if (!series.isEmpty() && season && episode)
        return QStringLiteral("%1 S%2E%3").arg(series).arg(*season).arg(*episode);
    return name;
}

bool showsTvDownloadActions(const UserPreferences &preferences)
{
    return showsTvDownloadActions(PlatformDetection::isTV(), preferences.get(UserPreferences::tvOfflineDownloads));
}

bool userCanDownload(const UserPreferences &preferences, std::optional<bool> currentUserCanDownload)
{
    return userCanDownload(showsTvDownloadActions(preferences), currentUserCanDownload);
}

} // namespace tarvo
