#pragma once

// The request service's answers about requests, issues, media entries and
// users, as typed records. Every record of the request service (here and in
// seerr_title_records.h, seerr_service_records.h) is a plain value: fromJson
// reads it from a JSON object (strictly, see seerr_record_io.h) and fails with
// SeerrRecordError, toJson writes every field in the service's key order, and
// designated initialisers build one with the reader's defaults.
//
// Codes carried by the records:
//   media status    1 unknown, 2 pending, 3 processing, 4 partially available,
//                   5 available, 6 blocklisted, 7 deleted
//   request status  1 pending approval, 2 approved, 3 declined, 4 failed, 5 completed
//   issue type      1 video, 2 audio, 3 subtitles, anything else other
//   issue status    1 open, anything else resolved

#include "server_core/errors.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvo {

// A request-service answer that does not read as its record: a required key
// missing or null, or a value of the wrong JSON type.
class SeerrRecordError : public FormatError {
public:
    using FormatError::FormatError;
};

// A record's reader and writer, declared in its struct; the record's source
// lists its keys once (TARVO_SEERR_KEYS) and defines both from that list
// (TARVO_SEERR_RECORD_IO, seerr_record_io.h).
#define TARVO_SEERR_RECORD(Record)                                                                                 \
    static Record fromJson(const nlohmann::json &json);                                                            \
    nlohmann::ordered_json toJson() const

struct SeerrRequest;

struct SeerrExternalIds {
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    std::optional<QString> imdbId;
    TARVO_SEERR_RECORD(SeerrExternalIds);
};

// One running download of a title.
struct SeerrDownloadingItem {
    std::optional<qint64> size;
    std::optional<qint64> sizeLeft;
    TARVO_SEERR_RECORD(SeerrDownloadingItem);
};

struct SeerrSeasonAvailability {
    qint64 seasonNumber = 0;
    std::optional<qint64> status;
    std::optional<qint64> status4k;
    TARVO_SEERR_RECORD(SeerrSeasonAvailability);
};

// The request service's entry for a title, under discovery entries and details.
struct SeerrMediaInfo {
    std::optional<qint64> id;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
    std::optional<qint64> status;
    std::optional<qint64> status4k;
    std::optional<std::vector<SeerrDownloadingItem>> downloadStatus;
    std::optional<std::vector<SeerrDownloadingItem>> downloadStatus4k;
    std::optional<std::vector<SeerrRequest>> requests;
    std::optional<std::vector<SeerrSeasonAvailability>> seasons;
    std::optional<QString> jellyfinMediaId;
    std::optional<QString> jellyfinMediaId4k;
    TARVO_SEERR_RECORD(SeerrMediaInfo);
};

// The entry for a title inside a request or an issue, and in the recently added list.
struct SeerrMedia {
    qint64 id = 0;
    std::optional<QString> mediaType;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
    std::optional<QString> imdbId;
    std::optional<qint64> status;
    std::optional<qint64> status4k;
    std::optional<std::vector<SeerrDownloadingItem>> downloadStatus;
    std::optional<std::vector<SeerrDownloadingItem>> downloadStatus4k;
    std::optional<QString> mediaAddedAt;
    std::optional<qint64> serviceId;
    std::optional<qint64> serviceId4k;
    std::optional<qint64> externalServiceId;
    std::optional<qint64> externalServiceId4k;
    std::optional<QString> externalServiceSlug;
    std::optional<QString> externalServiceSlug4k;
    std::optional<QString> ratingKey;
    std::optional<QString> ratingKey4k;
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QString> overview;
    std::optional<QString> releaseDate;
    std::optional<QString> firstAirDate;
    std::optional<QString> originalLanguage;
    std::optional<std::vector<qint64>> genreIds;
    std::optional<double> voteAverage;
    std::optional<SeerrExternalIds> externalIds;
    std::optional<std::vector<SeerrRequest>> requests;
    TARVO_SEERR_RECORD(SeerrMedia);
};

// Bits of SeerrUser::permissions.
namespace seerr_permission {
inline constexpr qint64 admin = 2;
inline constexpr qint64 manageRequests = 16;
inline constexpr qint64 request = 32;
inline constexpr qint64 request4k = 1024;
inline constexpr qint64 request4kMovies = 2048;
inline constexpr qint64 request4kTv = 4096;
inline constexpr qint64 advancedRequest = 8192;
inline constexpr qint64 viewRequests = 16384;
inline constexpr qint64 requestMovies = 262144;
inline constexpr qint64 requestTv = 524288;
inline constexpr qint64 manageIssues = 1048576;
inline constexpr qint64 viewIssues = 2097152;
inline constexpr qint64 createIssues = 4194304;
} // namespace seerr_permission

struct SeerrUser {
    qint64 id = 0;
    std::optional<QString> displayName;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<QString> avatar;
    std::optional<QString> apiKey;
    std::optional<qint64> permissions;

    // Whether the mask holds any of the bits, the administrator bit counting
    // for all; a mask of none holds nothing.
    bool holdsAny(std::initializer_list<qint64> bits) const;
    bool canViewAllRequests() const;
    // Whose requests the user lists: everyone's (none) when they may view
    // all requests, else only their own (their id).
    std::optional<qint64> listedRequester() const;
    bool hasAdvancedRequestPermission() const;
    bool canRequest4kMovies() const;
    bool canRequest4kTv() const;
    bool canManageIssues() const;
    bool canViewAllIssues() const;
    bool canCreateIssues() const;
    TARVO_SEERR_RECORD(SeerrUser);
};

struct SeerrSeasonRequest {
    qint64 id = 0;
    qint64 seasonNumber = 0;
    qint64 status = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    TARVO_SEERR_RECORD(SeerrSeasonRequest);
};

struct SeerrRequest {
    qint64 id = 0;
    qint64 status = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString type; // "movie" or "tv"
    std::optional<SeerrMedia> media;
    std::optional<SeerrUser> requestedBy;
    std::optional<SeerrUser> modifiedBy;
    std::optional<qint64> seasonCount;
    std::optional<QString> externalId;
    bool is4k = false;
    std::optional<std::vector<SeerrSeasonRequest>> seasons;
    TARVO_SEERR_RECORD(SeerrRequest);
};

struct SeerrPageInfo {
    qint64 pages = 0;
    qint64 pageSize = 0;
    qint64 results = 0;
    qint64 page = 0;
    TARVO_SEERR_RECORD(SeerrPageInfo);
};

struct SeerrRequestListResponse {
    std::optional<SeerrPageInfo> pageInfo;
    std::vector<SeerrRequest> results;
    TARVO_SEERR_RECORD(SeerrRequestListResponse);
};

struct SeerrRequestCounts {
    qint64 total = 0;
    qint64 movie = 0;
    qint64 tv = 0;
    qint64 pending = 0;
    qint64 approved = 0;
    qint64 declined = 0;
    qint64 processing = 0;
    qint64 available = 0;
    qint64 completed = 0;
    TARVO_SEERR_RECORD(SeerrRequestCounts);
};

struct SeerrIssueCounts {
    qint64 total = 0;
    qint64 video = 0;
    qint64 audio = 0;
    qint64 subtitles = 0;
    qint64 others = 0;
    qint64 open = 0;
    qint64 closed = 0;
    TARVO_SEERR_RECORD(SeerrIssueCounts);
};

struct SeerrIssueComment {
    qint64 id = 0;
    std::optional<SeerrUser> user;
    std::optional<QString> message;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    TARVO_SEERR_RECORD(SeerrIssueComment);
};

struct SeerrIssue {
    qint64 id = 0;
    qint64 issueType = 0;
    qint64 status = 0;
    qint64 problemSeason = 0;  // 0: no particular season
    qint64 problemEpisode = 0; // 0: no particular episode
    std::optional<SeerrMedia> media;
    std::optional<SeerrUser> createdBy;
    std::optional<SeerrUser> modifiedBy;
    std::vector<SeerrIssueComment> comments;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    TARVO_SEERR_RECORD(SeerrIssue);
};

struct SeerrIssueListResponse {
    std::optional<SeerrPageInfo> pageInfo;
    std::vector<SeerrIssue> results;
    TARVO_SEERR_RECORD(SeerrIssueListResponse);
};

struct SeerrQuotaDetail {
    std::optional<qint64> days;
    std::optional<qint64> limit; // none or 0: no limit
    qint64 used = 0;
    std::optional<qint64> remaining;
    bool restricted = false;
    TARVO_SEERR_RECORD(SeerrQuotaDetail);
};

struct SeerrQuota {
    std::optional<SeerrQuotaDetail> movie;
    std::optional<SeerrQuotaDetail> tv;
    TARVO_SEERR_RECORD(SeerrQuota);
};

} // namespace tarvo
