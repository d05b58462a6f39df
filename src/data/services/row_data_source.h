#pragma once

// The loader behind the rows of the home screen and of the music and book
// library screens, one instance per server client.

#include "data/models/shared_models.h"
#include "data/services/row_query_context.h"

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

// A companion-plugin row's stable id, parsed.
struct ParsedStableId {
    QString source; // "collections", "genres", "playlists" or "custom"
    QString itemId;
    bool operator==(const ParsedStableId &) const = default;
};

// The rows of one server: the standard rows here, the others its parts',
// each asked for itself (`rows.libraries()`, `rows.paging()`,
// `rows.recommendations()`, `rows.sections()`), all on the query context the
// source is.
class RowDataSource final : public RowQueryContext {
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

    static std::shared_ptr<RowDataSource> create(Collaborators collaborators);
    ~RowDataSource();

    // The library, collection, favourite, audio, book and live TV rows.
    LibraryRowLoader &libraries() const { return *m_libraryRows; }
    // The genre and studio rows, and the next page of every single-server row.
    RowPaging &paging() const { return *m_paging; }
    // Recommendations, the since-you-watched and rewatch rows.
    RecommendationRowLoader &recommendations() const { return *m_recommendationRows; }
    // The companion plugin's sections.
    SectionRowLoader &sections() const { return *m_sectionRows; }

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

    static constexpr std::size_t kSectionItemCap = 200;

    // (sortBy, sortOrder) of an audio row for the "pref_audio_sort_option" value and an item type or "Favorites".
    static std::pair<QString, QString> resolveAudioSort(const QString &option, const QString &kind);
    static std::optional<ParsedStableId> parseStableId(const QString &rowId);
    using ItemComparator = std::function<bool(const AggregatedItem &, const AggregatedItem &)>;

private:
    explicit RowDataSource(Collaborators collaborators);

    std::unique_ptr<LibraryRowLoader> m_libraryRows;
    std::unique_ptr<RowPaging> m_paging;
    std::unique_ptr<RecommendationRowLoader> m_recommendationRows;
    std::unique_ptr<SectionRowLoader> m_sectionRows;
};

} // namespace tarvo
