#pragma once

// What a library grid asks its server for, as pure functions of the grid's
// kind, its sort and filter choices and the collections preference: the page
// query of each kind of library, the reduced retry after a server failure, the
// all-at-once order of the user's own ratings, the sort options a library
// offers, the keys its settings are stored under, and the client-side
// grouping into categories.

#include "data/models/aggregated_item.h"
#include "preference/preference_enum_types.h"
#include "server_core/api/items_api.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// Which kind of grid a browse is, from the library's collection type, the
// item types the route asked for and the genre or studio it shows.
struct LibraryKind {
    std::optional<QString> collectionType; // lower case
    std::optional<QStringList> includeItemTypes;
    std::optional<QString> genreId;
    std::optional<QString> studioName;

    bool isFilterBrowse() const { return genreId.has_value() || studioName.has_value(); }
    bool isGenreBrowse() const { return genreId.has_value(); }
    bool isStudioBrowse() const { return studioName.has_value(); }
    bool isMovieOrSeriesLibrary() const;
    bool isSeriesLibrary() const;
    bool isMusicBrowse() const;
    bool isSongsBrowse() const;
    bool isBookLibrary() const;
    bool isPlaylistBrowse() const;
    // The video filters (played, features, quality, ...) apply: not music, books or playlists.
    bool supportsVideoFilters() const { return !isMusicBrowse() && !isBookLibrary() && !isPlaylistBrowse(); }
    bool isHomeVideosLibrary() const;
    bool isMixedContentLibrary() const;
    bool isFolderyLibrary() const { return isHomeVideosLibrary() || isMixedContentLibrary(); }
    bool isAlbumArtistBrowse() const;
    bool isArtistBrowse() const;
    bool hasTypes() const { return includeItemTypes && !includeItemTypes->isEmpty(); }
    bool typesHold(const QString &type) const { return includeItemTypes && includeItemTypes->contains(type); }
};

// The nine set-valued filters, in the order the filter dialog lists them.
enum class LibraryFilterGroup { features, quality, source, genres, ratings, tags, years, audioLanguages, subtitleLanguages };

struct LibraryFilterState {
    pref::PlayedStatusFilter played = pref::PlayedStatusFilter::all;
    pref::LikedStatusFilter liked = pref::LikedStatusFilter::all;
    pref::SeriesStatusFilter series = pref::SeriesStatusFilter::all;
    bool favorite = false;
    QList<pref::LibraryFeatureFilter> features;
    QList<pref::LibraryVideoQualityFilter> qualities;
    QList<pref::LibraryVideoSourceFilter> sources;
    QStringList genres;
    QStringList officialRatings;
    QStringList tags;
    QStringList years;
    QStringList audioLanguages;
    QStringList subtitleLanguages;

    bool groupIsEmpty(LibraryFilterGroup group) const;
    // Any filter set; a favourite filter the route forces does not count.
    bool hasActive(bool favoritesForced) const;
    bool operator==(const LibraryFilterState &) const = default;
};

struct LibraryQueryInput {
    LibraryKind kind;
    QString libraryId;                       // empty for a studio, or a genre without parent
    std::optional<QString> libraryFilterId;  // the library a genre or studio browse is restricted to
    pref::LibrarySortBy sortBy = pref::LibrarySortBy::name;
    pref::SortDirection direction = pref::SortDirection::ascending;
    LibraryFilterState filters;
    bool groupIntoCollections = false;
    std::optional<QString> userId;

    // The library the query is restricted to; none spans the whole server.
    std::optional<QString> effectiveParent() const;
    // Spans all libraries of the server (duplicate copies are merged).
    bool isCombined() const { return !effectiveParent() && !kind.isPlaylistBrowse(); }
    // The whole list arrives at once, in the order of the user's own ratings.
    bool usesMyRatingOrder() const;
};

enum class LibraryPageEndpoint { items, albumArtists, artists };

struct LibraryPageRequest {
    LibraryPageEndpoint endpoint = LibraryPageEndpoint::items;
    ItemsQuery items;
    AlbumArtistsQuery albumArtists;
    ArtistsQuery artists;
};

inline constexpr int kLibraryFirstPageSize = 75;
inline constexpr int kLibraryPageSize = 48;
inline constexpr int kLibraryBulkPageSize = 300;
inline constexpr int kMyRatingChunkSize = 100;

extern const char *const kLibraryItemFields;

// The request for one page of the browse.
LibraryPageRequest libraryPageRequest(const LibraryQueryInput &input, int startIndex, int pageSize);
// The second attempt after a server failure (status 500 or more): no total
// count, and a folders-first order replaced by the name order.
ItemsQuery reducedLibraryItemsQuery(ItemsQuery query);
// The item ids of the user's ratings in rating order; equal ratings by id.
QStringList orderByMyRating(const QHash<QString, double> &ratings, pref::SortDirection direction);
// The query for one chunk of rated ids: the page's filters, no paging or sort.
ItemsQuery myRatingChunkQuery(const LibraryQueryInput &input, const QStringList &ids);

// What the sort menu of this kind of library offers, in menu order.
QList<pref::LibrarySortBy> librarySortOptions(const LibraryKind &kind, bool supportsMyRating);

// The suffix of the per-library settings ("library_sort_by_<suffix>"): the
// genre id, else the studio name, else the library id, followed by the
// route's item types.
QString libraryPreferenceKey(const LibraryKind &kind, const QString &libraryId);
// The suffix of the display settings: the library of a genre browse within one.
QString libraryImagePreferenceKey(const LibraryKind &kind, const QString &libraryId);

// The letter bar is offered in this browse with this sort.
bool libraryShowsLetterBar(const LibraryKind &kind, pref::LibrarySortBy sortBy, bool preferenceOn);

struct LibraryCategory {
    QString name;
    AggregatedItemList items;
};

// The loaded items put into categories by the grouping, in display order:
// "Other", "Unknown" and "Unrated" last.
QList<LibraryCategory> groupLibraryItems(const AggregatedItemList &items, pref::LibraryGroupBy groupBy);

// "1h 5m", "59m".
QString libraryRuntimeText(qint64 totalMinutes);

} // namespace tarvo
