#pragma once

// The loader behind the rows of the home screen and of the music and book
// library screens, one instance per server client.

#include "data/models/shared_models.h"

#include <async_support/clock.h>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class CustomExternalListsService;
class LibraryRowLoader;
class RecommendationRowLoader;
class RowPaging;
class SectionRowLoader;
class HttpClient;
class ImageApi;
class LibraryScopeService;
class MediaServerClient;
class ParentalFilter;
class RecommendationCache;
class SeerrPreferences;
class SeerrRepository;
class UserPreferences;
class UserViewsRepository;
struct GenresQuery;

namespace pref {
enum class HomeSectionPluginSource;
}

// The item fields every row request names. The token is a hash of the five
// lists; the home rows cache key ends with it, so rows cached under other
// lists are not reused.
struct RowFields {
    static const QString &standard();
    static const QString &fallback();
    static const QString &minimal();
    static const QString &music();
    static const QString &musicFallback();
    // Playlist rows only; not part of the token.
    static const QString &playlist();
    static const QString &imageTypes(); // "Primary,Backdrop,Thumb,Banner"
    static const QString &shapeToken();
    // 32-bit FNV-1a over the UTF-16 code units, in lower-case hex.
    static QString fnv1aHex(const QString &text);
};

// Arguments of the item query with fallback; absent members add nothing.
struct RowItemsRequest {
    int limit = 15;
    bool recursive = true;
    std::optional<QString> parentId;
    std::optional<QStringList> includeItemTypes;
    std::optional<QStringList> excludeItemTypes;
    std::optional<QStringList> genreIds;
    std::optional<QStringList> filters;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<int> startIndex;
    std::optional<bool> isFavorite;
    std::optional<QString> fields;
};

// A companion-plugin row's stable id, parsed.
struct ParsedStableId {
    QString source; // "collections", "genres", "playlists" or "custom"
    QString itemId;
    bool operator==(const ParsedStableId &) const = default;
};

// The shared row operations (the queries with their fallbacks, the parsing,
// the standard rows); the other rows are its parts' (LibraryRowLoader,
// RowPaging, RecommendationRowLoader, SectionRowLoader), asked through the
// same calls here.
class RowDataSource : public std::enable_shared_from_this<RowDataSource> {
public:
    struct Collaborators {
        std::shared_ptr<MediaServerClient> client;
        // Each absent one falls back to the defaults (settings), to the
        // client's own views (libraries) or to no scoping.
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<UserViewsRepository> userViews;
        std::shared_ptr<LibraryScopeService> libraryScope;
        std::shared_ptr<Clock> clock;
        // Shared by every row loader of the process; one of its own when absent.
        std::shared_ptr<RecommendationCache> recommendations;
        // The request service, created on first use; absent leaves it out of
        // the online recommendations.
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr;
        // Whether adult titles are hidden; hidden when absent.
        std::shared_ptr<SeerrPreferences> seerrPreferences;
        // The movie database's API host root; its paths begin with "/3/".
        QString movieDatabaseRoot = QStringLiteral("https://api.themoviedb.org");
        // The companion plugin's similar items for an item (its answer with
        // "Items"), or none while the plugin offers no recommendations.
        std::function<QCoro::Task<std::optional<Json>>(QString itemId, int limit)> pluginSimilarItems;
        // The companion plugin's order of a collection's items, or none.
        std::function<QCoro::Task<std::optional<QStringList>>(QString collectionId)> pluginCollectionOrder;
        // The external list rows; raises or answers none while none is registered.
        std::function<std::shared_ptr<CustomExternalListsService>()> customLists;
    };

    static constexpr int kPageSize = 15;
    static constexpr int kPagingCap = 100;
    static constexpr std::chrono::milliseconds kFirstDeadline{8000};
    static constexpr std::chrono::milliseconds kSecondDeadline{6000};

    // Always held by a shared pointer: loaders keep their instance alive while they run.
    static std::shared_ptr<RowDataSource> create(Collaborators collaborators);
    ~RowDataSource();
    RowDataSource(const RowDataSource &) = delete;
    RowDataSource &operator=(const RowDataSource &) = delete;

    ImageApi &imageApi() const;
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }
    bool isAccessDenied(const std::optional<QString> &parentId) const;

    // ---- Standard rows -----------------------------------------------------------
    QCoro::Task<HomeRow> loadResume(QString serverId, std::optional<int> startIndex = std::nullopt);
    QCoro::Task<HomeRow> loadResumeAudio(QString serverId);
    QCoro::Task<HomeRow> loadNextUp(QString serverId, std::optional<int> startIndex = std::nullopt);
    QCoro::Task<HomeRow> loadLatestMedia(QString libraryId, QString libraryName, QString serverId,
                                         std::optional<QString> collectionType = std::nullopt);
    QCoro::Task<HomeRow> loadRecentlyReleased(QString libraryId, QString libraryName, QString serverId,
                                              QString collectionType);
    QCoro::Task<AggregatedItemList> loadLatestByType(QString serverId, QStringList itemTypes);
    QCoro::Task<AggregatedItemList> loadRecentlyReleasedByType(QString serverId, QStringList itemTypes);

    // ---- Library, collection, favourite, audio and live TV rows ----------------------
    QCoro::Task<HomeRow> loadLibraryTiles(QString serverId, HomeRowType rowType);
    QCoro::Task<HomeRow> loadFavorites(QString serverId, std::optional<QStringList> itemTypes, QString rowId,
                                       QString sortBy, QString sortOrder, QString title);
    QCoro::Task<HomeRow> loadCollections(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadAudioAlbums(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadAudioArtists(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadPlaylists(QString serverId, std::optional<QString> sortBy = std::nullopt,
                                       std::optional<QString> sortOrder = std::nullopt,
                                       std::optional<QString> mediaType = std::nullopt);
    QCoro::Task<HomeRow> loadAudioPlaylists(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<bool> hasLiveTvChannels();
    QCoro::Task<HomeRow> loadOnNow(QString serverId);
    QCoro::Task<HomeRow> loadFavoritesChannels(QString serverId);
    // The recordings the server is making now.
    QCoro::Task<HomeRow> loadActiveRecordings(QString serverId);

    // ---- Per-library rows of the music and book screens --------------------------------
    QCoro::Task<HomeRow> loadLibraryCollections(QString libraryId, QString serverId);
    QCoro::Task<HomeRow> loadLibraryFavorites(QString libraryId, QString serverId, QStringList itemTypes,
                                              QString sortBy = QStringLiteral("SortName"),
                                              QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadLibraryLastPlayed(QString libraryId, QString serverId, QStringList itemTypes);
    QCoro::Task<HomeRow> loadLibraryItemsByType(QString libraryId, QString serverId, QStringList itemTypes,
                                                QString sortBy, QString title,
                                                QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadBookAuthors(QString libraryId, QString serverId);
    QCoro::Task<HomeRow> loadBookResume(QString libraryId, QString serverId, QStringList itemTypes, QString title);

    // ---- Genres and studios ---------------------------------------------------------
    QCoro::Task<HomeRow> loadGenres(QString serverId, QStringList itemTypes, std::optional<QString> parentId = std::nullopt,
                                    QString sortBy = QStringLiteral("SortName"),
                                    QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadStudios(QString serverId, QString chosenIds, QString sortBy, QString sortOrder,
                                     QString title);

    // ---- Recommendations --------------------------------------------------------------
    // Items like the source: local scoring over the visible libraries, or the
    // request service and the movie database (online). Never fails.
    QCoro::Task<AggregatedItemList> getRecommendations(AggregatedItem source, bool local, int limit, QString serverId,
                                                       std::optional<QStringList> candidateItemTypes = std::nullopt,
                                                       std::optional<bool> includeWatched = std::nullopt);
    // Row n (1 to 5) of the rows named after an item the user watched.
    QCoro::Task<HomeRow> loadSinceYouWatchedRow(QString serverId, int n);
    // Finished films, series and collections.
    QCoro::Task<HomeRow> loadRewatchRow(QString serverId);

    // ---- Companion-plugin sections -------------------------------------------------------
    // One row of a companion-plugin section: a collection, a genre, a playlist
    // or an external list, its items stamped with sectionServerId ("seerr" for
    // external list entries). Never fails: any error gives the section's empty row.
    QCoro::Task<HomeRow> loadDynamicSection(std::optional<QString> additionalData, bool forceRefresh,
                                            pref::HomeSectionPluginSource source, QString rowId, QString sectionId,
                                            QString sectionServerId, QString title);
    // sortBy none: the server's default order.
    QCoro::Task<HomeRow> loadCollectionRow(QString serverId, QString collectionId, QString rowId, bool showEpisodes,
                                           QString sortBy, QString sortOrder, QString title, bool useCustomOrder);
    QCoro::Task<HomeRow> loadGenreRow(QString serverId, QString genreId, std::optional<QStringList> itemTypes,
                                      QString rowId, QString sortBy, QString sortOrder, QString title);
    QCoro::Task<HomeRow> loadPlaylistRow(QString serverId, QString playlistId, QString rowId, bool showEpisodes,
                                         QString sortBy, QString sortOrder, QString title, bool usePlaylistOrder);
    // Each series once, at the place of its first item or episode; episodes
    // become series cards.
    static AggregatedItemList collapseEpisodesToSeries(const AggregatedItemList &items, const QString &serverId);
    static constexpr std::size_t kSectionItemCap = 200;

    // ---- Paging ---------------------------------------------------------------------
    // The row's new items and total after the page from startIndex.
    QCoro::Task<std::pair<AggregatedItemList, qint64>> loadMore(int startIndex, HomeRow row, QString serverId);

    // The scored list behind a since-you-watched row, read by its paging.
    void setRecommendationList(const QString &rowId, AggregatedItemList items);
    // Empties the scored lists and the cached candidate searches.
    void clearRecommendationCache();

    // ---- The shared operations --------------------------------------------------------
    QCoro::Task<Json> getItemsWithFallback(RowItemsRequest request);
    QCoro::Task<Json> getResumeItemsWithFallback(std::optional<QStringList> includeItemTypes,
                                                 std::optional<QString> mediaTypes, std::optional<QString> parentId,
                                                 std::optional<int> startIndex);
    QCoro::Task<Json> getNextUpWithFallback(std::optional<int> startIndex);
    QCoro::Task<Json> getLatestItemsWithFallback(int limit, QString parentId);
    QCoro::Task<Json> getRecentlyReleasedItemsWithFallback(std::optional<QStringList> includeItemTypes, int limit,
                                                           QString parentId, bool recursive);

    // The records of an answer's items; each item is moved out of the answer
    // (its other members stay), as MultiServerRepository::parseItems does.
    AggregatedItemList parseItems(Json &response, const QString &serverId) const;
    HomeRow buildRow(QString id, Json response, HomeRowType rowType, const QString &serverId,
                     QString title) const;

    static bool wantsMusicFields(const std::optional<QStringList> &itemTypes, const std::optional<QString> &mediaTypes);
    // (sortBy, sortOrder) of an audio row for the "pref_audio_sort_option" value and an item type or "Favorites".
    static std::pair<QString, QString> resolveAudioSort(const QString &option, const QString &kind);
    static std::optional<ParsedStableId> parseStableId(const QString &rowId);
    // Orders merged items by the first key of a sort; none for keys without a client order.
    using ItemComparator = std::function<bool(const AggregatedItem &, const AggregatedItem &)>;
    static std::optional<ItemComparator> mergeComparatorFor(const QString &sortBy, const QString &sortOrder);
    // Live TV channel numbers: part by part as integers, channels without a number last.
    static int compareChannelNumbers(const QString &a, const QString &b);

private:
    friend class LibraryRowLoader;
    friend class RowPaging;
    friend class RecommendationRowLoader;
    friend class SectionRowLoader;

    explicit RowDataSource(Collaborators collaborators);

    void recordIfAccessDenied(int status, const std::optional<QString> &parentId);
    using LibraryFetch = std::function<QCoro::Task<Json>(std::optional<QString>)>;
    std::shared_ptr<const ParentalFilter> parentalFilter() const;
    QString audioSortOption() const;

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<UserViewsRepository> m_userViews;
    std::shared_ptr<LibraryScopeService> m_libraryScope;
    std::shared_ptr<Clock> m_clock;
    QSet<QString> m_accessDeniedParentIds;
    std::shared_ptr<RecommendationCache> m_recommendations;
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> m_seerr;
    std::shared_ptr<SeerrPreferences> m_seerrPreferences;
    QString m_movieDatabaseRoot;
    std::function<QCoro::Task<std::optional<Json>>(QString, int)> m_pluginSimilarItems;
    std::function<QCoro::Task<std::optional<QStringList>>(QString)> m_pluginCollectionOrder;
    std::function<std::shared_ptr<CustomExternalListsService>()> m_customLists;
    std::shared_ptr<HttpClient> m_movieDatabaseHttp; // made on first use
    std::unique_ptr<LibraryRowLoader> m_libraryRows;
    std::unique_ptr<RowPaging> m_paging;
    std::unique_ptr<RecommendationRowLoader> m_recommendationRows;
    std::unique_ptr<SectionRowLoader> m_sectionRows;
};

} // namespace tarvo
