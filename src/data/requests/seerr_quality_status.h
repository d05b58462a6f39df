#pragma once

// The request status of one quality (HD or 4K) of a title, and the download
// progress the service reports for it.

#include "data/requests/seerr_records.h"

#include <map>
#include <set>

namespace tarvo {

// Download progress of one quality of a title, built only from downloading
// items of a known size above 0.
struct SeerrDownloadSummary {
    double progress = 0;   // share of the bytes fetched, 0 to 1
    bool importing = false; // nothing is left to fetch
    qint64 totalBytes = 0;
    qint64 downloadedBytes = 0;

    // The progress in whole percent, halves away from zero.
    int percent() const;

    // The summary of the request's own quality; none for a declined (3) or
    // failed (4) request, or one without media.
    static std::optional<SeerrDownloadSummary> forRequest(const SeerrRequest &request);
    // The summary of the items while the media status is 3 or 4; none otherwise.
    static std::optional<SeerrDownloadSummary> forMedia(const std::optional<std::vector<SeerrDownloadingItem>> &items,
                                                        std::optional<qint64> mediaStatus);
    static std::optional<SeerrDownloadSummary> fromItems(const std::optional<std::vector<SeerrDownloadingItem>> &items);
};

// The status of one quality of one title, from its media entry.
struct SeerrQualityStatus {
    bool is4k = false;
    qint64 status = 0; // the quality's media status; 0 without a media entry
    std::vector<SeerrRequest> requests;       // the requests of this quality, whatever their status
    std::vector<SeerrRequest> activeRequests; // those pending approval (1) or approved (2)
    std::optional<SeerrDownloadSummary> download;
    bool canManageRequests = false;
    std::optional<qint64> userId; // the current user's id on the request service
    std::vector<SeerrSeasonAvailability> seasons;

    static SeerrQualityStatus of(const std::optional<SeerrMediaInfo> &mediaInfo, bool is4k, bool canManageRequests,
                                 std::optional<qint64> userId);

    bool hasAnyState() const { return status > 1 || !requests.empty(); }
    bool hasExistingRequest() const { return !activeRequests.empty(); }
    bool isAvailable() const { return status == 4 || status == 5; }
    bool isInFlight() const;
    // What the current user may cancel: every active request for a manager,
    // else their own requests still pending approval.
    std::vector<SeerrRequest> cancelableRequests() const;
    // Seasons this quality holds (status 4 or 5).
    std::set<qint64> availableSeasons() const;
    // Seasons named by requests that are not declined, failed or completed.
    std::set<qint64> requestedSeasons() const;
    std::set<qint64> unavailableOrRequestedSeasons() const;
    // Season number to media status: the service's availability first, then
    // what the requests imply (1 -> 2, 2 -> 3, 5 -> 5, declined and failed
    // skipped, anything else 2) for seasons not set yet.
    std::map<qint64, qint64> seasonStatus() const;

private:
    std::optional<qint64> seasonValue(const SeerrSeasonAvailability &season) const
    {
        return is4k ? season.status4k : season.status;
    }
};

} // namespace tarvo
