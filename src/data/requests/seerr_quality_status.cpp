/*
 * Works out how one title stands in one quality, regular or 4K, from the request service's media
 * record. SeerrQualityStatus::of copies the values for that quality, and the other methods derive
 * seasons, cancelable requests and activity from them without changing anything. Download
 * summaries narrow from a request to its media and then to its items, and any of these steps can
 * end without a summary. Request statuses and media statuses are separate number scales, so equal
 * numbers do not mean the same state.
 */
#include "data/requests/seerr_quality_status.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

// Rounds to the nearest whole number, so 0.996 already gives 100 while bytes are still left.
int SeerrDownloadSummary::percent() const { return int(std::lround(progress * 100)); }

std::optional<SeerrDownloadSummary> SeerrDownloadSummary::forRequest(const SeerrRequest &request)
{
    if (request.status == 3 || request.status == 4 || !request.media)
        return std::nullopt;
    const SeerrMedia &media = *request.media;
    return request.is4k ? forMedia(media.downloadStatus4k, media.status4k) : forMedia(media.downloadStatus, media.status);
}

std::optional<SeerrDownloadSummary> SeerrDownloadSummary::forMedia(
    const std::optional<std::vector<SeerrDownloadingItem>> &items, std::optional<qint64> mediaStatus)
{
    // An empty optional differs from both numbers, so a missing status gives no summary either.
    if (mediaStatus != 3 && mediaStatus != 4)
        return std::nullopt;
    return fromItems(items);
}

std::optional<SeerrDownloadSummary> SeerrDownloadSummary::fromItems(
    const std::optional<std::vector<SeerrDownloadingItem>> &items)
{
    if (!items || items->empty())
        return std::nullopt;
    qint64 total = 0;
    qint64 left = 0;
    for (const SeerrDownloadingItem &item : *items) {
        // Items without a positive size are left out of both sums and do not affect the progress.
        if (!item.size || *item.size <= 0)
            continue;
        // Clamping keeps each remainder between 0 and the item's size. A missing remainder counts
        // as 0, that is, as fully downloaded.
        left += std::clamp<qint64>(item.sizeLeft.value_or(0), 0, *item.size);
        total += *item.size;
    }
    // Reached with 0 when every item was skipped; returning here avoids a division by zero.
    if (total <= 0)
        return std::nullopt;
    SeerrDownloadSummary summary;
    // Weighted by size: 25 left of 100 and 75 left of 300 give (400 - 100) / 400 = 0.75.
    summary.progress = std::clamp(double(total - left) / double(total), 0.0, 1.0);
    summary.importing = left < 1;
    summary.totalBytes = total;
    summary.downloadedBytes = total - left;
    return summary;
}

SeerrQualityStatus SeerrQualityStatus::of(const std::optional<SeerrMediaInfo> &mediaInfo, bool is4k,
                                          bool canManageRequests, std::optional<qint64> userId)
{
    SeerrQualityStatus quality;
    quality.is4k = is4k;
    quality.canManageRequests = canManageRequests;
    quality.userId = userId;
    if (!mediaInfo)
        return quality;
    quality.status = (is4k ? mediaInfo->status4k : mediaInfo->status).value_or(0);
    for (const SeerrRequest &request : mediaInfo->requests.value_or(std::vector<SeerrRequest>())) {
        if (request.is4k != is4k)
            continue;
        quality.requests.push_back(request);
        // activeRequests is the part of requests with status 1 or 2, in the same order.
        if (request.status == 1 || request.status == 2)
            quality.activeRequests.push_back(request);
    }
    // Needs quality.status to be set already, since only media status 3 or 4 yields a download.
    quality.download = SeerrDownloadSummary::forMedia(is4k ? mediaInfo->downloadStatus4k : mediaInfo->downloadStatus,
                                                      quality.status);
    quality.seasons = mediaInfo->seasons.value_or(std::vector<SeerrSeasonAvailability>());
    return quality;
}

bool SeerrQualityStatus::isInFlight() const
{
    if (status == 2 || status == 3 || download)
        return true;
    // One season at 2 or 3 is enough, whatever the status of the whole title.
    return std::any_of(seasons.begin(), seasons.end(), [this](const SeerrSeasonAvailability &season) {
        const auto value = seasonValue(season);
        return value == 2 || value == 3;
    });
}

std::vector<SeerrRequest> SeerrQualityStatus::cancelableRequests() const
{
    // Managers may cancel requests of status 1 and 2 from anyone. Other users get only their own
    // with status 1, and none when the user id is unknown.
    if (canManageRequests)
        return activeRequests;
    std::vector<SeerrRequest> out;
    if (!userId)
        return out;
    for (const SeerrRequest &request : activeRequests)
        if (request.status == 1 && request.requestedBy && request.requestedBy->id == *userId)
            out.push_back(request);
    return out;
}

std::set<qint64> SeerrQualityStatus::availableSeasons() const
{
    std::set<qint64> out;
    for (const SeerrSeasonAvailability &season : seasons) {
        const auto value = seasonValue(season);
        if (value == 4 || value == 5)
            out.insert(season.seasonNumber);
    }
    return out;
}

std::set<qint64> SeerrQualityStatus::requestedSeasons() const
{
    std::set<qint64> out;
    for (const SeerrRequest &request : requests) {
        // Requests of status 5 are skipped here, though seasonStatus still maps them.
        if (request.status == 3 || request.status == 4 || request.status == 5)
            continue;
        for (const SeerrSeasonRequest &season : request.seasons.value_or(std::vector<SeerrSeasonRequest>()))
            out.insert(season.seasonNumber);
    }
    return out;
}

std::set<qint64> SeerrQualityStatus::unavailableOrRequestedSeasons() const
{
    std::set<qint64> out = requestedSeasons();
    const std::set<qint64> available = availableSeasons();
    out.insert(available.begin(), available.end());
    return out;
}

std::map<qint64, qint64> SeerrQualityStatus::seasonStatus() const
{
    std::map<qint64, qint64> out;
    for (const SeerrSeasonAvailability &season : seasons) {
        const qint64 value = seasonValue(season).value_or(0);
        // Values 0 and 1 are not recorded, which leaves the season open for a request to fill
        // below.
        if (value > 1)
            out[season.seasonNumber] = value;
    }
    for (const SeerrRequest &request : requests) {
        if (request.status == 3 || request.status == 4)
            continue;
        // Translates a request status into a season value: 2 becomes 3, 5 stays 5, and the rest
        // become 2. try_emplace never overwrites, so a season recorded as 4 stays 4, and among
        // several requests for one season the first wins.
        const qint64 mapped = request.status == 2 ? 3 : request.status == 5 ? 5 : 2;
        for (const SeerrSeasonRequest &season : request.seasons.value_or(std::vector<SeerrSeasonRequest>()))
            out.try_emplace(season.seasonNumber, mapped);
    }
    return out;
}

} // namespace tarvo
