/*
 * Declares the queries and awaitable calls through which a server's item library is read and
 * edited. A caller fills a query struct, passes it by value and awaits JSON; getQueryFilters
 * answers a typed value and getItemsAnswer a whole response instead. The query structs hold data
 * only and check nothing, so ranges and combinations are left to the code that turns them into
 * requests. Edits answer nothing or a small JSON result, so a list read before an edit keeps its
 * old content until it is read again.
 */
#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "server_core/http_types.h"

#include <optional>

namespace tarvo {

// A forward declaration is enough to declare getQueryFilters; code that awaits its result needs
// the full struct, just as reading an answer needs the full JSON header behind json_fwd.hpp.
struct QueryFilterValues;

// Arguments of getItems; absent members add no query key.
struct ItemsQuery {
    std::optional<QString> parentId;
    // A given but empty list differs from an absent one: api::addListIf sends a key for it and
    // api::addNonEmptyList does not, so the helper chosen for a list decides what an empty
    // selection asks for.
    std::optional<QStringList> ids;
    std::optional<QStringList> includeItemTypes;
    std::optional<QStringList> excludeItemTypes;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    // Paging counts from 0: startIndex 100 with limit 50 asks for the third page, entries 100 to
    // 149.
    std::optional<int> startIndex;
    std::optional<int> limit;
    // The optional flags have three states. Testing the member itself tells whether a value was
    // given, not whether it is true: an optional holding false still tests as true.
    std::optional<bool> recursive;
    std::optional<QString> searchTerm;
    std::optional<QString> fields;
    std::optional<QStringList> personIds;
    std::optional<QStringList> artistIds;
    std::optional<QStringList> filters;
    std::optional<QStringList> seriesStatus;
    std::optional<QString> nameStartsWith;
    std::optional<QString> nameLessThan;
    std::optional<QStringList> genreIds;
    std::optional<QStringList> genres;
    std::optional<QStringList> officialRatings;
    std::optional<QList<int>> years;
    std::optional<QStringList> videoTypes;
    std::optional<QStringList> audioLanguages;
    std::optional<QStringList> subtitleLanguages;
    std::optional<bool> hasSubtitles;
    std::optional<bool> hasTrailer;
    std::optional<bool> hasSpecialFeature;
    std::optional<bool> hasThemeSong;
    std::optional<bool> hasThemeVideo;
    std::optional<bool> isHd;
    std::optional<bool> is4K;
    std::optional<bool> is3D;
    std::optional<bool> isFavorite;
    std::optional<bool> collapseBoxSetItems;
    std::optional<bool> enableTotalRecordCount;
    std::optional<QString> enableImageTypes;
    std::optional<int> imageTypeLimit;
    std::optional<QStringList> tags;
    std::optional<QStringList> studios;
    std::optional<QString> maxOfficialRating;
    std::optional<bool> hasParentalRating;
    std::optional<QString> anyProviderIdEquals;
    bool serverWide = false; // "/Items" without a user
};

// The limit is a plain int here, so it cannot be left out as in ItemsQuery; a caller that does not
// set it passes 0.
struct NextUpQuery {
    int limit = 0;
    std::optional<QString> enableImageTypes;
    std::optional<bool> enableResumable;
    std::optional<QString> fields;
    std::optional<int> imageTypeLimit;
    // Setting this does not guarantee that it is sent: ItemsApiBase::nextUpQuery takes a flag that
    // decides whether the cutoff goes out.
    std::optional<QDateTime> nextUpDateCutoff;
    std::optional<QString> parentId; // accepted, never sent
    std::optional<QString> seriesId;
    std::optional<int> startIndex;
};

struct ResumeQuery {
    int limit = 0;
    std::optional<QString> enableImageTypes;
    std::optional<QString> fields;
    std::optional<int> imageTypeLimit;
    std::optional<QStringList> includeItemTypes;
    std::optional<QString> mediaTypes;
    std::optional<QString> parentId;
    std::optional<int> startIndex;
};

// There is no start index, so this list cannot be paged; a caller wanting more entries has to
// raise the limit.
struct LatestQuery {
    int limit = 0;
    std::optional<QString> enableImageTypes;
    std::optional<QString> fields;
    std::optional<int> imageTypeLimit;
    std::optional<QStringList> includeItemTypes;
    std::optional<QString> parentId;
};

// The limit comes fourth here but first in LatestQuery, so a positional initialiser written for
// one does not fit the other.
struct RecentlyReleasedQuery {
    std::optional<QString> enableImageTypes;
    std::optional<QString> fields;
    std::optional<QStringList> includeItemTypes;
    int limit = 0;
    bool recursive = false;
    std::optional<int> imageTypeLimit;
    std::optional<QString> parentId;
};

// Every member is optional, so a default-made query sets no limit. The user is a member as well,
// whereas ItemsQuery has none and offers only serverWide.
struct GenresQuery {
    std::optional<QString> fields;
    std::optional<QStringList> includeItemTypes;
    std::optional<int> limit;
    std::optional<QString> parentId;
    std::optional<bool> recursive;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<int> startIndex;
    std::optional<QString> userId;
};

struct StudiosQuery {
    bool recursive = true; // always sent as true
    std::optional<QString> userId;
    std::optional<QString> fields;
    std::optional<QStringList> includeItemTypes;
    std::optional<int> limit;
    std::optional<QString> parentId; // not sent
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<int> startIndex;
};

// The search term is a plain string, so "no term" and "empty term" look the same to the code that
// builds the request.
struct PersonsQuery {
    QString fields;
    int limit = 0;
    QString searchTerm;
    std::optional<QString> enableImageTypes;
};

// Sort key and order are plain strings and recursive starts as true; in AlbumArtistsQuery all
// three are optional and start absent, so moving a query from one struct to the other changes its
// defaults.
struct ArtistsQuery {
    QString fields; // not used: the fields are fixed
    int limit = 0;
    std::optional<QString> parentId;
    bool recursive = true;
    QString sortBy;
    QString sortOrder;
    std::optional<QString> userId;
    std::optional<bool> isFavorite;
    std::optional<int> startIndex;
};

struct AlbumArtistsQuery {
    QString fields;
    std::optional<int> limit;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<bool> isFavorite;
    std::optional<QString> nameLessThan;
    std::optional<QString> nameStartsWith;
    std::optional<QString> parentId;
    std::optional<bool> recursive;
    std::optional<int> startIndex;
    std::optional<QString> userId;
};

// Every read of a server's item library and the edits of playlists,
// collections, subtitles and items. Answers are the server's JSON as it came
// ("Items", "TotalRecordCount", ...); lists of items are JSON arrays of objects.
class ItemsApi {
public:
    // Virtual so that deleting an implementation through an ItemsApi pointer also releases what
    // the derived class holds, such as its share of the HTTP client.
    virtual ~ItemsApi() = default;

    // The query is taken by value because a coroutine can outlive the caller's statement; a
    // reference to a temporary would dangle after the first suspension.
    virtual QCoro::Task<nlohmann::json> getItems(ItemsQuery query) = 0;
    // The same answer with its parsed document kept (HttpResponse::document())
    // where the parser reads it as the tree would be, so that a long list's
    // items become records without a tree each; else (and by default) with
    // getItems' tree as its data().
    virtual QCoro::Task<HttpResponse> getItemsAnswer(ItemsQuery query);

    virtual QCoro::Task<nlohmann::json> getItem(QString itemId, std::optional<QString> fields = std::nullopt,
                                                std::optional<QString> mediaSourceId = std::nullopt) = 0;
    virtual QCoro::Task<nlohmann::json> getSeasons(QString seriesId, std::optional<QString> fields = std::nullopt) = 0;
    // Fields come before the season, and both are optional strings, so a swap compiles unnoticed:
    // getEpisodes(series, season) passes the season id as the fields. Pass std::nullopt second to
    // give only a season.
    virtual QCoro::Task<nlohmann::json> getEpisodes(QString seriesId, std::optional<QString> fields = std::nullopt,
                                                    std::optional<QString> seasonId = std::nullopt) = 0;
    virtual QCoro::Task<nlohmann::json> getNextUp(NextUpQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getResumeItems(ResumeQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getLatestItems(LatestQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getRecentlyReleasedItems(RecentlyReleasedQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getSimilarItems(QString itemId, int limit,
                                                        std::optional<QString> bypass = std::nullopt) = 0;
    virtual QCoro::Task<nlohmann::json> getPlaylists() = 0;
    // Limit comes before start index, the reverse of their order in ItemsQuery:
    // getPlaylistItems(id, 50, 100) asks for 50 entries from index 100.
    virtual QCoro::Task<nlohmann::json> getPlaylistItems(QString playlistId, std::optional<int> limit = std::nullopt,
                                                         std::optional<int> startIndex = std::nullopt) = 0;

    virtual QCoro::Task<nlohmann::json> getGenres(GenresQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getStudios(StudiosQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getPersons(PersonsQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getArtists(ArtistsQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getAlbumArtists(AlbumArtistsQuery query) = 0;

    virtual QCoro::Task<nlohmann::json> getAncestors(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getLocalTrailers(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getSpecialFeatures(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getIntros(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getThemeMedia(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getLyrics(QString itemId) = 0;
    virtual QCoro::Task<nlohmann::json> getMediaSegments(QString itemId) = 0;

    // The ids come first and the name second, while renamePlaylist takes its name after a single
    // playlist id.
    virtual QCoro::Task<nlohmann::json> createPlaylist(QStringList itemIds, QString name) = 0;
    virtual QCoro::Task<void> renamePlaylist(QString playlistId, QString name) = 0;
    virtual QCoro::Task<void> addToPlaylist(QString playlistId, QStringList itemIds) = 0;
    // Takes entry ids, not the item ids given to addToPlaylist: an item id could not tell two
    // entries of the same item apart. movePlaylistItem names its entry the same way, but
    // removeFromCollection works with item ids.
    virtual QCoro::Task<void> removeFromPlaylist(QString playlistId, QStringList entryIds) = 0;
    virtual QCoro::Task<void> movePlaylistItem(QString playlistId, QString entryId, int newIndex) = 0;
    virtual QCoro::Task<nlohmann::json> createCollection(QString name) = 0;
    virtual QCoro::Task<void> addToCollection(QString collectionId, QStringList itemIds) = 0;
    virtual QCoro::Task<void> removeFromCollection(QString collectionId, QStringList itemIds) = 0;
    virtual QCoro::Task<nlohmann::json> searchRemoteSubtitles(QString itemId, QString language) = 0;
    // The subtitle id comes from an entry in the answer of searchRemoteSubtitles, so a search for
    // the same item has to come first.
    virtual QCoro::Task<void> downloadRemoteSubtitle(QString itemId, QString subtitleId) = 0;
    virtual QCoro::Task<void> deleteItem(QString itemId) = 0;

    virtual QCoro::Task<QueryFilterValues> getQueryFilters(std::optional<QStringList> itemTypes,
                                                           std::optional<QString> parentId) = 0;
};

} // namespace tarvo
