/*
 * Turns the records into and out of JSON and answers what a user's permission mask allows. A key
 * list becomes a fieldsOf overload for its record; fromJson runs it with a Reader, toJson with a
 * Writer, and nested records go through their own pair. The lists therefore stand before the
 * definitions that call them. The permission questions rest on holdsAny.
 */
#include "data/requests/seerr_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

// A member left out of its list is neither read nor written. All three ids are optional, so {}
// reads as three nones and writes back as three nulls.
TARVO_SEERR_KEYS(SeerrExternalIds, tvdbId, tmdbId, imdbId)

TARVO_SEERR_KEYS(SeerrDownloadingItem, size, sizeLeft)

TARVO_SEERR_KEYS(SeerrSeasonAvailability, seasonNumber, status, status4k)

TARVO_SEERR_KEYS(SeerrMediaInfo, id, tmdbId, tvdbId, status, status4k, downloadStatus, downloadStatus4k, requests,
    seasons, jellyfinMediaId, jellyfinMediaId4k)

TARVO_SEERR_KEYS(SeerrMedia, id, mediaType, tmdbId, tvdbId, imdbId, status, status4k, downloadStatus, downloadStatus4k,
    mediaAddedAt, serviceId, serviceId4k, externalServiceId, externalServiceId4k, externalServiceSlug,
    externalServiceSlug4k, ratingKey, ratingKey4k, title, name, posterPath, backdropPath, overview, releaseDate,
    firstAirDate, originalLanguage, genreIds, voteAverage, externalIds, requests)

TARVO_SEERR_KEYS(SeerrUser, id, displayName, username, email, avatar, apiKey, permissions)

TARVO_SEERR_KEYS(SeerrSeasonRequest, id, seasonNumber, status, createdAt, updatedAt)

TARVO_SEERR_KEYS(SeerrRequest, id, status, createdAt, updatedAt, type, media, requestedBy, modifiedBy, seasonCount,
    externalId, is4k, seasons)

TARVO_SEERR_KEYS(SeerrPageInfo, pages, pageSize, results, page)

TARVO_SEERR_KEYS(SeerrRequestListResponse, pageInfo, results)

TARVO_SEERR_KEYS(SeerrIssueListResponse, pageInfo, results)

TARVO_SEERR_KEYS(SeerrRequestCounts, total, movie, tv, pending, approved, declined, processing, available, completed)

TARVO_SEERR_KEYS(SeerrIssueCounts, total, video, audio, subtitles, others, open, closed)

TARVO_SEERR_KEYS(SeerrIssue, id, issueType, status, problemSeason, problemEpisode, media, createdBy, modifiedBy,
    comments, createdAt, updatedAt)

TARVO_SEERR_KEYS(SeerrIssueComment, id, user, message, createdAt, updatedAt)

TARVO_SEERR_KEYS(SeerrQuota, movie, tv)

TARVO_SEERR_KEYS(SeerrQuotaDetail, days, limit, used, remaining, restricted)

} // namespace

// The administrator bit is tested before the list, so mask 2 passes even with an empty list.
bool SeerrUser::holdsAny(std::initializer_list<qint64> bits) const
{
    const qint64 mask = permissions.value_or(0);
    if (mask & seerr_permission::admin)
        return true;
    // One shared bit is enough: mask 48 (32 + 16) passes against 16 and 16384, while mask 32
    // fails.
    for (const qint64 bit : bits)
        if (mask & bit)
            return true;
    return false;
}

bool SeerrUser::canViewAllRequests() const
{
    return holdsAny({seerr_permission::manageRequests, seerr_permission::viewRequests});
}
// None means no restriction, not an unknown user. With id 7, mask 32 gives 7 and mask 16416 (16384
// + 32) gives none.
std::optional<qint64> SeerrUser::listedRequester() const
{
    return canViewAllRequests() ? std::nullopt : std::optional<qint64>(id);
}
bool SeerrUser::hasAdvancedRequestPermission() const
{
    return holdsAny({seerr_permission::advancedRequest, seerr_permission::manageRequests});
}
// Bit 1024 grants 4K for both movies and shows, 2048 for movies alone; the plain request bit 32
// does not count.
bool SeerrUser::canRequest4kMovies() const
{
    return holdsAny({seerr_permission::request4k, seerr_permission::request4kMovies});
}
bool SeerrUser::canRequest4kTv() const
{
    return holdsAny({seerr_permission::request4k, seerr_permission::request4kTv});
}
bool SeerrUser::canManageIssues() const { return holdsAny({seerr_permission::manageIssues}); }
bool SeerrUser::canViewAllIssues() const
{
    return holdsAny({seerr_permission::manageIssues, seerr_permission::viewIssues});
}
bool SeerrUser::canCreateIssues() const
{
    return holdsAny({seerr_permission::createIssues, seerr_permission::manageIssues});
}

// Quoted keys must match the list's spelling, or a missing one fails as required. {"total": 12}
// reads as request counts of 12 and eight zeros, while page info without pages fails.
TARVO_SEERR_RECORD_IO(SeerrExternalIds)
TARVO_SEERR_RECORD_IO(SeerrDownloadingItem)
TARVO_SEERR_RECORD_IO(SeerrSeasonAvailability)
TARVO_SEERR_RECORD_IO(SeerrMediaInfo)
TARVO_SEERR_RECORD_IO(SeerrMedia)
TARVO_SEERR_RECORD_IO(SeerrUser)
TARVO_SEERR_RECORD_IO(SeerrSeasonRequest)
TARVO_SEERR_RECORD_IO(SeerrRequest)
TARVO_SEERR_RECORD_IO(SeerrPageInfo)
TARVO_SEERR_RECORD_IO(SeerrRequestListResponse)
TARVO_SEERR_RECORD_IO(SeerrIssueListResponse)
TARVO_SEERR_RECORD_IO(SeerrRequestCounts, "total", "movie", "tv", "pending", "approved", "declined", "processing",
    "available", "completed")
TARVO_SEERR_RECORD_IO(SeerrIssueCounts, "total", "video", "audio", "subtitles", "others", "open", "closed")
TARVO_SEERR_RECORD_IO(SeerrIssue, "problemSeason", "problemEpisode")
TARVO_SEERR_RECORD_IO(SeerrIssueComment)
TARVO_SEERR_RECORD_IO(SeerrQuota)
TARVO_SEERR_RECORD_IO(SeerrQuotaDetail, "used")

} // namespace tarvo
