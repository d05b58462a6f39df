#pragma once

// The state behind the favourites page: the signed-in user's favourites of
// the active server, either one list per item type (nine types asked at
// once, pages of 30) or one grid of every favourite (75, then pages of 48).
// Its sort, direction, image type, poster size and view style are kept in
// the preferences. A server error of 500 or more is asked once more without
// the total; a server that leaves the total out pages while full pages
// come. A newer load makes every page of an older one stale, so an older
// answer never replaces a newer one.

#include "data/catalogue/parental_filter.h"
#include "data/models/aggregated_item.h"
#include "preference/preference_enum_types.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class MdbListRepository;
class MediaServerClient;
class UserDataSync;
class UserPreferences;

enum class FavoritesState { loading, ready, error };

struct FavoritesCollaborators {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<MdbListRepository> ratings; // none: no external ratings
    UserDataSync *userData = nullptr;            // none: no overlay
    ParentalFilterSource parentalFilter;         // none: nothing blocked
};

class FavoritesViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kTypePage = 30;
    static constexpr int kFirstGridPage = 75;
    static constexpr int kGridPage = 48;
    static const QString &libraryKey(); // "favorites"
    // The server item types of the per-type view, in their fixed order.
    static const QStringList &typeOrder();
    static const QString &fields();

    explicit FavoritesViewModel(FavoritesCollaborators collaborators, QObject *parent = nullptr);
    ~FavoritesViewModel() override;

    QCoro::Task<void> load();
    QCoro::Task<void> loadMoreForType(QString itemType);
    QCoro::Task<void> loadMoreGrid();
    void setFocusedItem(std::optional<AggregatedItem> item);
    QCoro::Task<void> setSortBy(pref::LibrarySortBy sortBy);
    QCoro::Task<void> setSortDirection(pref::SortDirection direction);
    QCoro::Task<void> toggleSortDirection();
    QCoro::Task<void> setImageType(pref::ImageType type);
    QCoro::Task<void> setPosterSize(pref::PosterSize size);
    QCoro::Task<void> setViewStyle(pref::FavoritesViewStyle style);
    void dispose();

    FavoritesState state() const { return m_state; }
    std::exception_ptr error() const { return m_error; }
    bool isNetworkError() const { return m_isNetworkError; }
    // Per-type view: the types with at least one item, in the fixed order.
    QStringList visibleTypes() const;
    AggregatedItemList rowItems(const QString &itemType) const { return m_rowItems.value(itemType); }
    qint64 rowTotal(const QString &itemType) const { return m_rowTotals.value(itemType); }
    const AggregatedItemList &gridItems() const { return m_gridItems; }
    qint64 gridTotal() const { return m_gridTotal; }
    qint64 gridLoaded() const { return m_gridLoaded; }
    bool isLoadingMore() const { return m_loadingMore; }
    // The header's number: the loaded items per type, or the grid's total.
    qint64 totalCount() const;
    pref::LibrarySortBy sortBy() const { return m_sortBy; }
    pref::SortDirection sortDirection() const { return m_sortDirection; }
    pref::ImageType imageType() const { return m_imageType; }
    pref::PosterSize posterSize() const { return m_posterSize; }
    pref::FavoritesViewStyle viewStyle() const { return m_viewStyle; }
    const std::optional<AggregatedItem> &focusedItem() const { return m_focused; }
    const QHash<QString, double> &focusedRatings() const { return m_focusedRatings; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

signals:
    // The lists, the state and the settings: a load, a page or a setting
    // moves them together.
    void changed();

private:
    struct Page {
        AggregatedItemList items;
        int received = 0;
        std::optional<qint64> total;
    };
    QCoro::Task<Page> fetch(std::optional<QString> itemType, int startIndex, int limit);
    QCoro::Task<std::pair<AggregatedItemList, qint64>> fetchRow(QString itemType, int startIndex, FlowTicket ticket);
    QCoro::Task<void> fetchGrid(int startIndex, FlowTicket ticket);
    QCoro::Task<void> fetchRatings(AggregatedItem item);
    void onUserDataChanged();
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MdbListRepository> m_ratings;
    UserDataSync *m_userData;
    ParentalFilterSource m_parentalFilter;
    FavoritesState m_state = FavoritesState::loading;
    std::exception_ptr m_error;
    bool m_isNetworkError = false;
    QHash<QString, AggregatedItemList> m_rowItems;
    QHash<QString, qint64> m_rowTotals;
    QHash<QString, qint64> m_rowLoaded;
    QSet<QString> m_rowsLoadingMore;
    AggregatedItemList m_gridItems;
    qint64 m_gridTotal = 0;
    qint64 m_gridLoaded = 0;
    bool m_loadingMore = false;
    pref::LibrarySortBy m_sortBy;
    pref::SortDirection m_sortDirection;
    pref::ImageType m_imageType;
    pref::PosterSize m_posterSize;
    pref::FavoritesViewStyle m_viewStyle;
    std::optional<AggregatedItem> m_focused;
    QHash<QString, double> m_focusedRatings;
    bool m_disposed = false;
    FlowGeneration m_loads;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
