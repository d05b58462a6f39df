#include "data/requests/seerr_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

TARVO_SEERR_FIELDS(SeerrExternalIds)
{
    v("tvdbId", r.tvdbId);
    v("tmdbId", r.tmdbId);
    v("imdbId", r.imdbId);
}

TARVO_SEERR_FIELDS(SeerrDownloadingItem)
{
    v("size", r.size);
    v("sizeLeft", r.sizeLeft);
}

TARVO_SEERR_FIELDS(SeerrSeasonAvailability)
{
    v("seasonNumber", r.seasonNumber);
    v("status", r.status);
    v("status4k", r.status4k);
}

TARVO_SEERR_FIELDS(SeerrMediaInfo)
{
    v("id", r.id);
    v("tmdbId", r.tmdbId);
    v("tvdbId", r.tvdbId);
    v("status", r.status);
    v("status4k", r.status4k);
    v("downloadStatus", r.downloadStatus);
    v("downloadStatus4k", r.downloadStatus4k);
    v("requests", r.requests);
    v("seasons", r.seasons);
    v("jellyfinMediaId", r.jellyfinMediaId);
    v("jellyfinMediaId4k", r.jellyfinMediaId4k);
}

TARVO_SEERR_FIELDS(SeerrMedia)
{
    v("id", r.id);
    v("mediaType", r.mediaType);
    v("tmdbId", r.tmdbId);
    v("tvdbId", r.tvdbId);
    v("imdbId", r.imdbId);
    v("status", r.status);
    v("status4k", r.status4k);
    v("downloadStatus", r.downloadStatus);
    v("downloadStatus4k", r.downloadStatus4k);
    v("mediaAddedAt", r.mediaAddedAt);
    v("serviceId", r.serviceId);
    v("serviceId4k", r.serviceId4k);
    v("externalServiceId", r.externalServiceId);
    v("externalServiceId4k", r.externalServiceId4k);
    v("externalServiceSlug", r.externalServiceSlug);
    v("externalServiceSlug4k", r.externalServiceSlug4k);
    v("ratingKey", r.ratingKey);
    v("ratingKey4k", r.ratingKey4k);
    v("title", r.title);
    v("name", r.name);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
    v("overview", r.overview);
    v("releaseDate", r.releaseDate);
    v("firstAirDate", r.firstAirDate);
    v("originalLanguage", r.originalLanguage);
    v("genreIds", r.genreIds);
    v("voteAverage", r.voteAverage);
    v("externalIds", r.externalIds);
    v("requests", r.requests);
}

TARVO_SEERR_FIELDS(SeerrUser)
{
    v("id", r.id);
    v("displayName", r.displayName);
    v("username", r.username);
    v("email", r.email);
    v("avatar", r.avatar);
    v("apiKey", r.apiKey);
    v("permissions", r.permissions);
}

TARVO_SEERR_FIELDS(SeerrSeasonRequest)
{
    v("id", r.id);
    v("seasonNumber", r.seasonNumber);
    v("status", r.status);
    v("createdAt", r.createdAt);
    v("updatedAt", r.updatedAt);
}

TARVO_SEERR_FIELDS(SeerrRequest)
{
    v("id", r.id);
    v("status", r.status);
    v("createdAt", r.createdAt);
    v("updatedAt", r.updatedAt);
    v("type", r.type);
    v("media", r.media);
    v("requestedBy", r.requestedBy);
    v("modifiedBy", r.modifiedBy);
    v("seasonCount", r.seasonCount);
    v("externalId", r.externalId);
    v("is4k", r.is4k);
    v("seasons", r.seasons);
}

TARVO_SEERR_FIELDS(SeerrPageInfo)
{
    v("pages", r.pages);
    v("pageSize", r.pageSize);
    v("results", r.results);
    v("page", r.page);
}

TARVO_SEERR_FIELDS(SeerrRequestListResponse)
{
    v("pageInfo", r.pageInfo);
    v("results", r.results);
}

TARVO_SEERR_FIELDS(SeerrIssueListResponse)
{
    v("pageInfo", r.pageInfo);
    v("results", r.results);
}

TARVO_SEERR_FIELDS(SeerrRequestCounts)
{
    v("total", r.total, 0);
    v("movie", r.movie, 0);
    v("tv", r.tv, 0);
    v("pending", r.pending, 0);
    v("approved", r.approved, 0);
    v("declined", r.declined, 0);
    v("processing", r.processing, 0);
    v("available", r.available, 0);
    v("completed", r.completed, 0);
}

TARVO_SEERR_FIELDS(SeerrIssueCounts)
{
    v("total", r.total, 0);
    v("video", r.video, 0);
    v("audio", r.audio, 0);
    v("subtitles", r.subtitles, 0);
    v("others", r.others, 0);
    v("open", r.open, 0);
    v("closed", r.closed, 0);
}

TARVO_SEERR_FIELDS(SeerrIssue)
{
    v("id", r.id);
    v("issueType", r.issueType);
    v("status", r.status);
    v("problemSeason", r.problemSeason, 0);
    v("problemEpisode", r.problemEpisode, 0);
    v("media", r.media);
    v("createdBy", r.createdBy);
    v("modifiedBy", r.modifiedBy);
    v("comments", r.comments);
    v("createdAt", r.createdAt);
    v("updatedAt", r.updatedAt);
}

TARVO_SEERR_FIELDS(SeerrIssueComment)
{
    v("id", r.id);
    v("user", r.user);
    v("message", r.message);
    v("createdAt", r.createdAt);
    v("updatedAt", r.updatedAt);
}

TARVO_SEERR_FIELDS(SeerrQuota)
{
    v("movie", r.movie);
    v("tv", r.tv);
}

TARVO_SEERR_FIELDS(SeerrQuotaDetail)
{
    v("days", r.days);
    v("limit", r.limit);
    v("used", r.used, 0);
    v("remaining", r.remaining);
    v("restricted", r.restricted);
}

} // namespace

bool SeerrUser::holdsAny(std::initializer_list<qint64> bits) const
{
    const qint64 mask = permissions.value_or(0);
    if (mask & seerr_permission::admin)
        return true;
    for (const qint64 bit : bits)
        if (mask & bit)
            return true;
    return false;
}

bool SeerrUser::canViewAllRequests() const
{
    return holdsAny({seerr_permission::manageRequests, seerr_permission::viewRequests});
}
std::optional<qint64> SeerrUser::listedRequester() const
{
    return canViewAllRequests() ? std::nullopt : std::optional<qint64>(id);
}
bool SeerrUser::hasAdvancedRequestPermission() const
{
    return holdsAny({seerr_permission::advancedRequest, seerr_permission::manageRequests});
}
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
TARVO_SEERR_RECORD_IO(SeerrRequestCounts)
TARVO_SEERR_RECORD_IO(SeerrIssueCounts)
TARVO_SEERR_RECORD_IO(SeerrIssue)
TARVO_SEERR_RECORD_IO(SeerrIssueComment)
TARVO_SEERR_RECORD_IO(SeerrQuota)
TARVO_SEERR_RECORD_IO(SeerrQuotaDetail)

} // namespace tarvo
