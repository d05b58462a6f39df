#pragma once

// The detail page's collections: a box set's children in pages, its play
// order over ids (sorting, a custom order, removal), the titles of its
// request-service collection the server lacks, and the box sets holding the
// page's item. Part of ItemDetailViewModel, whose item and load they follow.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/detail_collections.h"
#include "async_support/flow_guard.h"
#include "data/viewmodels/item_detail_page_links.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class ItemDetailViewModel;
class SeerrRepository;
class UserDataSync;

// A box set that holds the page's item, with its children in release order.
struct ParentCollection {
    QString id;
    QString name;
    AggregatedItem item;
    QList<AggregatedItem> items;
    QList<AggregatedItem> missingItems;
};

class ItemDetailCollections {
public:
    static constexpr int kCollectionPageSize = 50;
    static constexpr int kPlaylistPageSize = 50;
    static constexpr int kPlaylistIndexLimit = 2000;

    ItemDetailCollections(ItemDetailViewModel &page, ItemDetailPageLinks links) : m_page(page), m_links(std::move(links)) {}
    ItemDetailCollections(const ItemDetailCollections &) = delete;
    ItemDetailCollections &operator=(const ItemDetailCollections &) = delete;

    // A box set's children and missing titles.
    const QList<AggregatedItem> &collectionItems() const { return m_collectionItems; }
    const QList<AggregatedItem> &missingCollectionItems() const { return m_missingCollectionItems; }
    bool collectionHasMore() const { return m_collectionHasMore; }
    bool isLoadingMoreCollection() const { return m_isLoadingMoreCollection; }
    int collectionTotalCount() const { return m_collectionTotalCount; }
    int collectionStartIndex() const { return m_collectionStartIndex; }
    // The user wants missing titles and the request service can tell them.
    bool showMissingCollectionItems() const;

    // A box set's play order and its loaded entries.
    bool isBuildingPlaylistIndex() const { return m_isBuildingPlaylistIndex; }
    const QList<AggregatedItem> &playlistItems() const { return m_playlistItems; }
    bool playlistHasMore() const { return m_playlistHasMore; }
    bool isLoadingMorePlaylist() const { return m_isLoadingMorePlaylist; }
    // Why the last page of the play list failed to load; none after a page came.
    std::exception_ptr playlistPageFailure() const { return m_playlistPageFailure; }
    int playlistOffset() const { return m_playlistOffset; }
    const std::optional<QStringList> &flattenedIds() const { return m_flattenedIds; }
    CollectionSortOption collectionSort() const { return m_collectionSort; }

    // The box sets holding the page's item.
    const QList<ParentCollection> &parentCollections() const { return m_parentCollections; }

    QCoro::Task<void> loadMoreCollectionItems();
    QCoro::Task<void> loadMorePlaylistItems();
    QCoro::Task<void> setCollectionSort(CollectionSortOption option);
    QCoro::Task<void> reorderCollectionPlaylistItem(int from, int to);
    QCoro::Task<void> refreshCollectionItems();
    QCoro::Task<void> refreshPlaylistItems();
    // Raises the server's failure after restoring every list and count.
    QCoro::Task<void> removeFromCollection(AggregatedItem child);

    // The loads the page's sections start with the page's load ticket: a box
    // set's first page of children, its missing titles and its play order,
    // and the box sets holding the item.
    QCoro::Task<void> loadBoxSet(FlowTicket ticket);
    QCoro::Task<void> loadParentCollection(FlowTicket ticket);
    // The page's calls: what a former load found is forgotten, and the
    // cache's user data laid over the lists (true when any item changed).
    void reset();
    bool applyUserData(const UserDataSync &cache);

private:

    // Runs one page fetch with its loading flag raised around it.
    QCoro::Task<void> loadFlaggedPage(bool ItemDetailCollections::*loading,
                                      QCoro::Task<void> (ItemDetailCollections::*fetch)(FlowTicket));
    QCoro::Task<void> loadCollectionItems(FlowTicket ticket);
    QCoro::Task<void> fetchCollectionPage(FlowTicket ticket);
    QCoro::Task<void> buildPlaylistIndex(FlowTicket ticket);
    QCoro::Task<void> ensurePlaylistIndexEntries(FlowTicket ticket);
    void rebuildFlattenedIds();
    void resetPlaylistPaging();
    QCoro::Task<void> fetchPlaylistPage(FlowTicket ticket);
    QCoro::Task<QHash<QString, AggregatedItem>> refetchItemsById(QStringList ids);
    // The items re-read from the server, each kept where none came back; none
    // when nothing came back or the reading failed.
    QCoro::Task<std::optional<QList<AggregatedItem>>> refreshedInPlace(QList<AggregatedItem> items);
    void resolveNextUp();
    QCoro::Task<void> loadMissingParentCollectionItems(FlowTicket ticket, QList<ParentCollection> collections,
                                                       FlowTicket latest);
    QCoro::Task<void> loadBoxSetSeerrItems(FlowTicket ticket);
    QCoro::Task<std::optional<qint64>> resolveSeerrCollectionId(std::shared_ptr<SeerrRepository> repository,
                                                                std::optional<QString> ownTmdbId,
                                                                QList<AggregatedItem> children);
    QCoro::Task<QList<AggregatedItem>> fetchMissingCollectionItems(std::shared_ptr<SeerrRepository> repository,
                                                                   qint64 collectionId, QList<AggregatedItem> children);

    ItemDetailViewModel &m_page;
    ItemDetailPageLinks m_links;
    QList<AggregatedItem> m_collectionItems;
    QList<AggregatedItem> m_missingCollectionItems;
    int m_collectionStartIndex = 0;
    int m_collectionTotalCount = 0;
    bool m_collectionHasMore = false;
    bool m_isLoadingMoreCollection = false;
    bool m_isBuildingPlaylistIndex = false;
    std::optional<std::vector<PlaylistItemIndexEntry>> m_playlistIndexEntries;
    std::optional<QStringList> m_flattenedIds;
    std::optional<QStringList> m_customOrderIds;
    int m_playlistOffset = 0;
    bool m_playlistHasMore = false;
    bool m_isLoadingMorePlaylist = false;
    std::exception_ptr m_playlistPageFailure;
    QList<AggregatedItem> m_playlistItems;
    CollectionSortOption m_collectionSort = CollectionSortOption::releaseAscending;
    QList<ParentCollection> m_parentCollections;
    FlowGeneration m_parentCollectionLoads; // the latest parent-collection fill; an older one changes nothing
};

} // namespace tarvo
