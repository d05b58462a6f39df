#pragma once

// The state behind a library grid: one library of a server, the titles of one
// genre or of one studio. It loads the grid in pages from one server client,
// keeps the paging counters honest while it drops blocked, duplicate and
// out-of-category items, loads the rest in the background when grouping, the
// letter bar or a local search need the whole list, jumps to a letter by
// loading ahead, filters the loaded items by a local search text, overlays
// user-data changes made anywhere, and fetches external ratings of the focused
// item. The sort, filter, grouping and display choices are kept per library in
// the preferences; what a page asks of the server is library_query.h. Where
// the pages come from (`LibraryPageSource`), the paging counters
// (`LibraryPageCounts`), the searched and grouped views of the list
// (`LibraryItemViews`), the search text and letter (`LibraryLocalSearch`),
// the playlist categories (`LibraryPlaylistCategories`), the display choices
// (`LibraryDisplayChoices`), the sort and filters (`LibraryFilterChoices`),
// the library a genre or studio grid is restricted to (`LibraryFilterScope`),
// the user-data overlay (`UserDataOverlay`) and the focused item with its
// ratings (`LibraryFocusedItem`) are objects of their own that it composes.

#include "data/models/aggregated_item.h"
#include "data/services/user_data_overlay.h"
#include "data/viewmodels/library_display_choices.h"
#include "data/viewmodels/library_filter_choices.h"
#include "data/viewmodels/library_filter_scope.h"
#include "data/viewmodels/library_focused_item.h"
#include "data/viewmodels/library_item_views.h"
#include "data/viewmodels/library_kind_facts.h"
#include "data/viewmodels/library_local_search.h"
#include "data/viewmodels/library_page_counts.h"
#include "data/viewmodels/library_page_source.h"
#include "data/viewmodels/library_playlist_categories.h"
#include "data/viewmodels/library_query.h"
#include "server_core/models/query_filter_values.h"
#include "async_support/flow_guard.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>


namespace tarvo {

class Clock;
class MdbListRepository;
class Timer;
class MediaServerClient;
class ParentalFilter;
class TarvoProgressResolver;
class UserDataSync;
class UserPreferences;

enum class LibraryBrowseState { loading, ready, error };

struct LibraryBrowseCollaborators {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<UserPreferences> preferences;
    UserDataSync *userData = nullptr;                     // none: no overlay
    std::shared_ptr<MdbListRepository> mdbList;           // none: no external ratings
    std::function<std::shared_ptr<const ParentalFilter>()> parentalFilter; // none: nothing blocked
    // The user's own ratings from the companion plugin (item id to rating);
    // none when they can't be had. Absent: the my-rating order is not offered.
    std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> myRatings;
    // Whether the ratings' source is there now (the companion plugin answered);
    // absent: whenever myRatings is given.
    std::function<bool()> myRatingsOffered;
    // Polling interval of a letter jump waiting for a page in flight.
    std::chrono::milliseconds letterJumpPoll{30};
    std::chrono::milliseconds searchDebounce{300};
    // What the search debounce and the letter jump's wait take their time
    // from (the system's when none).
    std::shared_ptr<Clock> clock;
};

struct LibraryBrowseRoute {
    QString libraryId;                           // empty for a studio, or a genre without parent
    std::optional<QString> genreId;
    std::optional<QString> studioName;
    std::optional<QString> filterTitle;          // the genre or studio name
    std::optional<QStringList> includeItemTypes;
    bool favoritesOnly = false;
};

// A library, genre or studio grid: loads it in pages from one server and keeps it filtered, sorted and current.
class LibraryBrowseViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ stateEnum NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool isNetworkError READ isNetworkError NOTIFY errorTextChanged)
    Q_PROPERTY(QString libraryName READ libraryName NOTIFY libraryNameChanged)
    Q_PROPERTY(QString collectionType READ collectionTypeText NOTIFY kindChanged)
    // What the views ask of the kind of list: music, songs, books, playlists, series, ...
    Q_PROPERTY(tarvo::LibraryKindFacts *libraryKind READ kindFacts CONSTANT)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly CONSTANT)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    // Its own signal: notify() tells itemsChanged once when the list moved,
    // and the count moving with it must not tell it a second time.
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY loadedCountChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY totalCountChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString letterFilter READ letterFilter NOTIFY letterFilterChanged)
    // The sort and filters, and how the grid draws its items: objects of their own.
    Q_PROPERTY(tarvo::LibraryFilterChoices *choices READ choices CONSTANT)
    Q_PROPERTY(tarvo::LibraryDisplayChoices *display READ display CONSTANT)
    Q_PROPERTY(int groupBy READ groupByValue NOTIFY groupingChanged)
    Q_PROPERTY(bool isGrouping READ isGrouping NOTIFY groupingChanged)
    Q_PROPERTY(QString selectedCategoryTab READ selectedCategoryTabText NOTIFY groupingChanged)
    Q_PROPERTY(QString focusedItemId READ focusedItemId NOTIFY focusedItemChanged)
    // Playlist browses: shown in sections by category, and the categories shown.
    Q_PROPERTY(bool groupByType READ groupByType NOTIFY groupingChanged)
    Q_PROPERTY(QStringList playlistTypeFilter READ playlistTypeFilter NOTIFY groupingChanged)

public:
    // What QML compares the load state with, each value the one of the C++
    // enum it stands for.
    enum class State {
        Loading = int(LibraryBrowseState::loading),
        Ready = int(LibraryBrowseState::ready),
        Error = int(LibraryBrowseState::error),
    };
    Q_ENUM(State)

    LibraryBrowseViewModel(LibraryBrowseCollaborators collaborators, LibraryBrowseRoute route, QObject *parent = nullptr);
    ~LibraryBrowseViewModel() override;

    // ---- loading and paging ----
    // A complete reload from the first page.
    QCoro::Task<void> load();
    // Appends the next page; does nothing while one loads or when nothing more is to be had.
    QCoro::Task<void> loadMore(bool notify = true, std::optional<int> pageSizeOverride = std::nullopt);
    // Loads the rest of the list in pages of 300.
    QCoro::Task<void> ensureAllItemsLoaded();
    // Loads ahead until an item of the letter's bucket is loaded; true when one is.
    QCoro::Task<bool> ensureItemsLoadedForPrefix(QString letter);
    QCoro::Task<void> syncUserDataIfStale();
    void dispose();

    LibraryBrowseState state() const { return m_state; }
    State stateEnum() const { return State(m_state); }
    QString errorText() const { return m_errorText; }
    bool isNetworkError() const { return m_isNetworkError; }
    QString libraryName() const { return m_libraryName; }
    const std::optional<QString> &collectionType() const { return m_kind.collectionType; }
    QString collectionTypeText() const { return m_kind.collectionType.value_or(QString()); }
    int totalCount() const { return m_counts.total(); }
    int loadedCount() const { return int(m_items->size()); }
    int droppedCount() const { return m_counts.dropped(); }
    bool hasMore() const { return m_counts.hasMore(loadedCount()); }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }
    // Up to 300 tracks under the parent (the whole server when none), in
    // random order: what the music library's shuffle plays. Failures reach the
    // caller.
    static QCoro::Task<QList<AggregatedItem>> randomAudio(std::shared_ptr<MediaServerClient> client,
                                                          std::optional<QString> parentId);

    // All loaded items, in display order.
    const AggregatedItemList &loadedItems() const { return *m_items; }
    // The loaded items filtered by the search text (the same list object while nothing changed).
    std::shared_ptr<const AggregatedItemList> items() const;
    // Grouped categories of items(), or the items themselves when not grouping.
    QList<LibraryCategory> groupedCategories() const;
    AggregatedItemList currentCategoryItems() const;

    // ---- the kind of browse ----
    const LibraryKind &kind() const { return m_kind; }
    LibraryKindFacts *kindFacts() const { return m_kindFacts; }
    const LibraryBrowseRoute &route() const { return m_route; }
    bool isMusicBrowse() const { return m_kind.isMusicBrowse(); }
    bool isSongsBrowse() const { return m_kind.isSongsBrowse(); }
    bool isPlaylistBrowse() const { return m_kind.isPlaylistBrowse(); }
    bool isFilterBrowse() const { return m_kind.isFilterBrowse(); }
    bool favoritesOnly() const { return m_route.favoritesOnly; }
    static bool isNavigableFolder(const AggregatedItem &item);

    // ---- the library a genre or studio browse is restricted to ----
    const LibraryFilterScope &libraryScope() const { return m_scope; }
    // Restricts the browse to one library (none: the whole server) and reloads.
    QCoro::Task<void> setLibraryFilter(std::optional<QString> libraryId);

    // ---- local search, letters, focus ----
    QString searchQuery() const { return m_search.text(); }
    void setSearchQuery(const QString &text);
    QString letterFilter() const { return m_search.letter(); }
    void setLetterFilter(const QString &letter);
    QString focusedItemId() const { return m_focus.item() ? m_focus.item()->id() : QString(); }
    const std::optional<AggregatedItem> &focusedItem() const { return m_focus.item(); }
    const QMap<QString, double> &focusedRatings() const { return m_focus.ratings(); }
    void setFocusedItem(const std::optional<AggregatedItem> &item);

    // ---- sort and filters: each change of the choices persists and reloads ----
    LibraryFilterChoices *choices() const { return m_choices; }
    QList<pref::LibrarySortBy> sortOptions() const;
    // Awaits the write a change of the choices returned, then reloads
    // (nothing when the change was none: the choice was the current one).
    QCoro::Task<void> reloadAfter(QCoro::Task<void> persist);
    QCoro::Task<void> reloadAfter(std::optional<QCoro::Task<void>> persist);

    const QueryFilterValues &facetValues() const { return m_facets; }
    QCoro::Task<void> ensureFacetValuesLoaded();

    // ---- grouping and display: each persists and notifies, without reloading ----
    pref::LibraryGroupBy groupBy() const { return m_groupBy; }
    int groupByValue() const { return int(m_groupBy); }
    bool isGrouping() const { return m_groupBy != pref::LibraryGroupBy::none && m_kind.isMovieOrSeriesLibrary(); }
    const std::optional<QString> &selectedCategoryTab() const { return m_selectedCategoryTab; }
    QString selectedCategoryTabText() const { return m_selectedCategoryTab.value_or(QString()); }
    void setGroupBy(pref::LibraryGroupBy groupBy);
    void setSelectedCategoryTab(const std::optional<QString> &name);

    // ---- playlists: categories, shown by category, filtered by category ----
    // items() without the playlists of a category not shown (every item outside a playlist browse).
    AggregatedItemList visiblePlaylists() const;
    // The visible items by category, in the fixed category order; empty categories left out.
    QList<LibraryCategory> groupedPlaylists() const;
    bool groupByType() const { return m_playlists.inSections(); }
    QStringList playlistTypeFilter() const { return m_playlists.shown(); }
    // Hides a shown category (never the last one) or shows a hidden one.
    void togglePlaylistTypeFilter(const QString &category);
    void setGroupByType(bool on);

    // The image type, poster size and scroll direction, each kept and told at once.
    LibraryDisplayChoices *display() const { return m_display; }

    // The query the next page is built from.
    LibraryQueryInput queryInput() const;

signals:
    void stateChanged();
    void errorTextChanged();
    void libraryNameChanged();
    void kindChanged();
    void totalCountChanged();
    void isLoadingMoreChanged();
    void searchQueryChanged();
    void letterFilterChanged();
    void groupingChanged();
    void focusedItemChanged();
    // The loaded or the search-filtered list is another object.
    void itemsChanged();
    void loadedCountChanged();
    void focusedRatingsChanged();
    void facetValuesChanged();
    // The library choices arrived, or another library filter was chosen.
    void librariesChanged();

private:
    void notify();
    void readSettings();
    QCoro::Task<bool> fetchPage(int startIndex, std::optional<int> pageSizeOverride);
    void setItems(std::shared_ptr<const AggregatedItemList> items);
    void onPreferencesChanged();
    void onUserDataChanged(const UserDataSync &cache);

    LibraryBrowseRoute m_route;
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    UserDataOverlay m_userData;
    LibraryPageSource m_pages;
    LibraryLocalSearch m_search;

    LibraryKind m_kind;
    QString m_prefKey;
    QString m_imagePrefKey;

    LibraryBrowseState m_state = LibraryBrowseState::loading;
    std::shared_ptr<const AggregatedItemList> m_items;
    LibraryPageCounts m_counts;
    bool m_isLoadingMore = false;
    QString m_libraryName;
    LibraryFilterScope m_scope;
    QString m_errorText;
    bool m_isNetworkError = false;
    LibraryFocusedItem m_focus;
    FlowGeneration m_generation;
    bool m_disposed = false;
    bool m_libraryInfoLoaded = false;
    bool m_groupIntoCollections = false;

    QueryFilterValues m_facets;
    bool m_facetsRequested = false;
    LibraryDisplayChoices *m_display = nullptr; // a child
    LibraryFilterChoices *m_choices = nullptr;  // a child
    pref::LibraryGroupBy m_groupBy = pref::LibraryGroupBy::none;
    std::optional<QString> m_selectedCategoryTab;
    LibraryPlaylistCategories m_playlists;
    LibraryItemViews m_views;
    const void *m_publishedItems = nullptr;

    LibraryKindFacts *m_kindFacts = nullptr; // a child
    PropertyNotifier m_notifier;
};

} // namespace tarvo
