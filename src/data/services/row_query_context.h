#pragma once

// What the row loaders share: the server's client, the preferences, the
// libraries in view, the clock, the scored lists, and the queries with their
// fallbacks and the parsing every row is built with.

#include "data/models/shared_models.h"

#include <async_support/clock.h>

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class ImageApi;
class LibraryScopeService;
class MediaServerClient;
class ParentalFilter;
class RecommendationCache;
class UserPreferences;
class UserViewsRepository;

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

// The query context of one server's rows. Always held by a shared pointer
// (through the row data source, which is one): a loader keeps it alive while
// it runs.
class RowQueryContext : public std::enable_shared_from_this<RowQueryContext> {
public:
    static constexpr int kPageSize = 15;
    static constexpr int kPagingCap = 100;
    static constexpr std::chrono::milliseconds kFirstDeadline{8000};
    static constexpr std::chrono::milliseconds kSecondDeadline{6000};

    RowQueryContext(const RowQueryContext &) = delete;
    RowQueryContext &operator=(const RowQueryContext &) = delete;

    ImageApi &imageApi() const;
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }
    // Absent: every setting has its default.
    const std::shared_ptr<UserPreferences> &preferences() const { return m_preferences; }
    // Absent: the client's own views.
    const std::shared_ptr<UserViewsRepository> &userViews() const { return m_userViews; }
    // Absent: no scoping.
    const std::shared_ptr<LibraryScopeService> &libraryScope() const { return m_libraryScope; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    const std::shared_ptr<RecommendationCache> &recommendationCache() const { return m_recommendations; }

    // A parent the server refused (401 or 403) is answered empty from then on.
    bool isAccessDenied(const std::optional<QString> &parentId) const;
    void recordIfAccessDenied(int status, const std::optional<QString> &parentId);
    std::shared_ptr<const ParentalFilter> parentalFilter() const;
    // The "pref_audio_sort_option" value.
    QString audioSortOption() const;

    // The scored list behind a since-you-watched row, read by its paging.
    void setRecommendationList(const QString &rowId, AggregatedItemList items);
    // Empties the scored lists and the cached candidate searches.
    void clearRecommendationCache();

    // ---- The queries with their fallbacks ----------------------------------------------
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

protected:
    // clock none: the system's; recommendations none: a cache of its own.
    RowQueryContext(std::shared_ptr<MediaServerClient> client, std::shared_ptr<UserPreferences> preferences,
                    std::shared_ptr<UserViewsRepository> userViews, std::shared_ptr<LibraryScopeService> libraryScope,
                    std::shared_ptr<Clock> clock, std::shared_ptr<RecommendationCache> recommendations);
    ~RowQueryContext();

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<UserViewsRepository> m_userViews;
    std::shared_ptr<LibraryScopeService> m_libraryScope;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<RecommendationCache> m_recommendations;

private:
    QSet<QString> m_accessDeniedParentIds;
};

} // namespace tarvo
