/*
 * Loads the contents of a collection page and keeps them in step with the server: the children in
 * pages, a flattened play order, the other collections that hold an item, and the titles those
 * collections lack. loadBoxSet drives the first part, fetching children and then building the id
 * order from which playlist pages are cut. The id order, the offset and the loaded items describe
 * one list between them, so sorting, reordering and removal adjust them together. Nearly all of
 * this is coroutines, so a FlowTicket is tested after an await before members are written, and a
 * stale one ends the work quietly. State changes are announced through m_links.changed().
 */
#include "data/viewmodels/item_detail_collections.h"

#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/item_detail_internal.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QHash>
#include <QSet>

#include "data/catalogue/detail_page_rules.h"
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// Shared by playlist pages and by id refetches, so an entry refreshed in place comes back with the
// same fields as one loaded by a playlist page.
const QString kPageFields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo,People,Overview");

QList<AggregatedItem> withoutId(const QList<AggregatedItem> &items, const QString &id)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : items)
        if (item.id() != id)
            out.append(item);
    return out;
}

// Turns text into an id that can be looked up, or nothing: "603" gives 603, while "0", "-5", "abc"
// and a missing text all give nullopt. Callers can therefore treat any value they get as a real
// id.
std::optional<qint64> positiveId(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

} // namespace

// Without a preferences object the setting counts as on. The plugin callback and the lookup are
// still required, which is why callers may call the seerr lookup straight after this returns true.
bool ItemDetailCollections::showMissingCollectionItems() const
{
    const bool wanted = !m_links.collaborators.preferences || m_links.collaborators.preferences->get(UserPreferences::seerrShowMissingCollectionItems);
    return wanted && m_links.collaborators.plugin.seerrAvailable && m_links.collaborators.plugin.seerrAvailable() && m_links.collaborators.seerr;
}

// Clears lists, cursors and flags as one set. The three optionals must go back to empty rather
// than to empty lists: buildPlaylistIndex skips the release order when m_flattenedIds holds a
// value, and ensurePlaylistIndexEntries returns at once when entries exist, so leftovers would
// carry the previous item's order over.
void ItemDetailCollections::reset()
{
    m_collectionItems = {};
    m_missingCollectionItems = {};
    m_parentCollections = {};
    m_playlistItems = {};
    m_flattenedIds.reset();
    m_customOrderIds.reset();
    m_playlistIndexEntries.reset();
    m_collectionStartIndex = 0;
    m_collectionTotalCount = 0;
    m_playlistOffset = 0;
    m_collectionHasMore = false;
    m_isLoadingMoreCollection = false;
    m_isBuildingPlaylistIndex = false;
    m_playlistHasMore = false;
    m_isLoadingMorePlaylist = false;
}

// The children are awaited first, then the play order. A failed first page does not stop the rest,
// because loadCollectionItems handles the error itself.
QCoro::Task<void> ItemDetailCollections::loadBoxSet(FlowTicket ticket)
{
    co_await loadCollectionItems(ticket);
    if (!ticket)
        co_return;
    // Not awaited: the task starts at once and runs alongside the play order, so a slow lookup
    // does not hold up the playlist. It handles its own std::exception errors, since nobody here
    // would receive them.
    loadBoxSetSeerrItems(ticket);
    co_await buildPlaylistIndex(ticket);
}

// Replays cached user data over the children, the playlist and the items inside each parent
// collection. Returns whether anything differed and does not announce the change itself, which is
// left to the caller.
bool ItemDetailCollections::applyUserData(const UserDataSync &cache)
{
    bool any = false;
    // Each list is replaced only when the cache reports a difference, so untouched lists keep
    // their existing data.
    for (QList<AggregatedItem> *list : {&m_collectionItems, &m_playlistItems}) {
        bool changed = false;
        QList<AggregatedItem> next = cache.applyAll(*list, &changed);
        if (changed) {
            *list = std::move(next);
            any = true;
        }
    }
    bool parentsChanged = false;
    // Edited as a copy and put back only if some parent changed.
    QList<ParentCollection> parents = m_parentCollections;
    for (ParentCollection &parent : parents) {
        bool changed = false;
        QList<AggregatedItem> next = cache.applyAll(parent.items, &changed);
        if (changed) {
            parent.items = std::move(next);
            parentsChanged = true;
        }
    }
    if (parentsChanged)
        m_parentCollections = std::move(parents);
    return any || parentsChanged;
}

// ---- box-set children ----------------------------------------------------

QCoro::Task<void> ItemDetailCollections::fetchCollectionPage(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    ItemsQuery query;
    query.parentId = m_page.itemId();
    query.startIndex = m_collectionStartIndex;
    query.limit = kCollectionPageSize;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo,People");
    const Json answer = co_await client->itemsApi().getItems(query);
    if (!ticket)
        co_return;
    const QList<AggregatedItem> page = m_links.records.items(answer);
    const std::optional<std::int64_t> total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
    if (total)
        m_collectionTotalCount = int(*total);
    // Advances by the number of records received, not by the page size, so a short page leaves the
    // index at the true end of what is loaded.
    m_collectionStartIndex += int(page.size());
    // With a total, more remains while the index is below it: 50 loaded of 120 gives true, 120 of
    // 120 gives false. Without one, a full page is taken to mean there may be more; if the list
    // ends exactly there, the next request returns an empty page and that ends the paging.
    m_collectionHasMore = total ? m_collectionStartIndex < m_collectionTotalCount : page.size() == kCollectionPageSize;
    m_collectionItems = m_collectionItems + page;
    m_links.changed();
}

// Logs a failure instead of passing it on, so loadBoxSet can still build the play order when the
// child page could not be read.
QCoro::Task<void> ItemDetailCollections::loadCollectionItems(FlowTicket ticket)
{
    try {
        co_await fetchCollectionPage(ticket);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] collection page failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// Common frame for loading a further page: raise the given flag, run the given fetch, lower the
// flag, announcing both changes. The flag and the fetch are member pointers so that collection and
// playlist paging share the same error handling. The caller checks the flag beforehand, which
// keeps two loads of one list from overlapping.
QCoro::Task<void> ItemDetailCollections::loadFlaggedPage(bool ItemDetailCollections::*loading,
                                                       QCoro::Task<void> (ItemDetailCollections::*fetch)(FlowTicket))
{
    const FlowTicket ticket = m_links.loadTicket();
    this->*loading = true;
    m_links.changed();
    const bool playlist = fetch == &ItemDetailCollections::fetchPlaylistPage;
    try {
        co_await (this->*fetch)(ticket);
        // Only playlist pages record their outcome in m_playlistPageFailure: success clears an
        // earlier failure, an exception stores the new one. Collection page failures are just
        // logged.
        if (playlist && ticket)
            m_playlistPageFailure = nullptr;
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section load failed:" << item_detail::failureText(std::current_exception());
        if (playlist && ticket)
            m_playlistPageFailure = std::current_exception();
    }
    // With a stale ticket the flag is left alone, because by now it may belong to a newer load;
    // reset() clears it as well.
    if (!ticket)
        co_return;
    this->*loading = false;
    m_links.changed();
}

QCoro::Task<void> ItemDetailCollections::loadMoreCollectionItems()
{
    if (m_isLoadingMoreCollection || !m_collectionHasMore)
        co_return;
    co_await loadFlaggedPage(&ItemDetailCollections::m_isLoadingMoreCollection, &ItemDetailCollections::fetchCollectionPage);
}

// Refetches the given items and returns them in the same order and number. Returns nullopt when
// there is nothing to ask for, when nothing came back or when the request failed, which tells
// callers to keep what they have.
QCoro::Task<std::optional<QList<AggregatedItem>>> ItemDetailCollections::refreshedInPlace(QList<AggregatedItem> items)
{
    QStringList ids;
    for (const AggregatedItem &item : items)
        if (!item.id().isEmpty())
            ids.append(item.id());
    if (ids.isEmpty())
        co_return std::nullopt;
    try {
        const QHash<QString, AggregatedItem> fresh = co_await refetchItemsById(ids);
        if (fresh.isEmpty())
            co_return std::nullopt;
        QList<AggregatedItem> next;
        // An item the answer lacks keeps its old copy. With [a, b, c] loaded and only a and c
        // returned, the result is new a, old b, new c, so positions and paging offsets still hold.
        for (const AggregatedItem &item : items)
            next.append(fresh.value(item.id(), item));
        co_return next;
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] lookup failed:" << item_detail::failureText(std::current_exception());
        co_return std::nullopt;
    }
}

QCoro::Task<void> ItemDetailCollections::refreshCollectionItems()
{
    const FlowTicket ticket = m_links.loadTicket();
    const auto fresh = co_await refreshedInPlace(m_collectionItems);
    if (!ticket || !fresh)
        co_return;
    m_collectionItems = *fresh;
    m_links.changed();
}

// ---- play order ------------------------------------------------------------

QCoro::Task<void> ItemDetailCollections::buildPlaylistIndex(FlowTicket ticket)
{
    m_isBuildingPlaylistIndex = true;
    m_links.changed();
    const DetailPluginAccess plugin = m_links.collaborators.plugin;
    const QString id = m_page.itemId();
    try {
        if (plugin.available && plugin.available() && plugin.collectionOrder) {
            try {
                // Has its own try block so that a failing plugin falls through to the release
                // order instead of ending the build.
                const std::optional<QStringList> order = co_await plugin.collectionOrder(id);
                if (!ticket)
                    co_return;
                // An empty order is treated like none at all, since adopting it would leave the
                // playlist with no ids and block the fallback below.
                if (order && !order->isEmpty()) {
                    m_customOrderIds = *order;
                    m_flattenedIds = *order;
                    m_collectionSort = CollectionSortOption::custom;
                }
            } catch (const std::exception &) {
                item_detail::logSectionFailure();
                if (!ticket)
                    co_return;
            }
        }
        if (!m_flattenedIds) {
            co_await ensurePlaylistIndexEntries(ticket);
            if (!ticket)
                co_return;
            m_collectionSort = CollectionSortOption::releaseAscending;
            rebuildFlattenedIds();
        }
        // Must follow the choice of order, because it derives m_playlistHasMore from
        // m_flattenedIds.
        resetPlaylistPaging();
    } catch (const std::exception &) {
        if (!ticket)
            co_return;
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] play order failed:" << item_detail::failureText(std::current_exception());
    }
    // Lowered before the page load below, because loadMorePlaylistItems returns at once while the
    // index is being built. This point is also reached after a logged failure, so the flag does
    // not stay up.
    m_isBuildingPlaylistIndex = false;
    m_links.changed();
    co_await loadMorePlaylistItems();
}

// Builds the sortable index once and keeps it for later sort changes. If listing the children
// fails, m_playlistIndexEntries stays empty and the next call tries again. The limit applies to
// direct children, not to the episodes a series expands to.
QCoro::Task<void> ItemDetailCollections::ensurePlaylistIndexEntries(FlowTicket ticket)
{
    if (m_playlistIndexEntries)
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    ItemsQuery query;
    query.parentId = m_page.itemId();
    query.limit = kPlaylistIndexLimit;
    query.fields = QStringLiteral("BasicSyncInfo");
    const std::optional<QString> boxSetRating = m_page.pageRating();
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        const auto total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
        if (total && *total > kPlaylistIndexLimit)
            qCInfo(lcItemDetail) << "[ItemDetailViewModel] play order cut to the first" << kPlaylistIndexLimit << "of"
                                 << *total << "children";
        const QList<AggregatedItem> children = m_links.records.items(answer);
        QList<AggregatedItem> leaves;
        QStringList series;
        for (const AggregatedItem &child : children) {
            // A series is replaced by its episodes further down, and these four playable types go
            // in directly. Children of other types are left out of the play order.
            const std::string_view type = child.rawType();
            if (type == "Series")
                series.append(child.id());
            else if (type == "Movie" || type == "Audio" || type == "Video" || type == "MusicVideo")
                leaves.append(child);
        }
        // Series are expanded eight at a time to bound the number of simultaneous requests: 20
        // series make batches of 8, 8 and 4, each awaited before the next begins.
        for (qsizetype start = 0; start < series.size(); start += 8) {
            const QStringList batch = series.mid(start, 8);
            // Sized before the tasks are made, because each task holds a pointer to its own slot
            // and growing the vector would invalidate it. The slots also keep the episodes in
            // series order, whichever request finishes first.
            std::vector<QList<AggregatedItem>> episodes(std::size_t(batch.size()));
            std::vector<std::function<QCoro::Task<void>()>> fetches;
            for (qsizetype i = 0; i < batch.size(); ++i) {
                fetches.push_back([this, ticket, client, seriesId = batch.at(i), slot = &episodes[std::size_t(i)],
                                   boxSetRating]() -> QCoro::Task<void> {
                    // Caught per series, so one failure leaves an empty slot and the remaining
                    // series still enter the index.
                    try {
                        const Json answer = co_await client->itemsApi().getEpisodes(seriesId);
                        if (ticket)
                            *slot = m_links.records.items(answer, boxSetRating);
                    } catch (const std::exception &) {
                        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] episodes of a series in the set failed:" << item_detail::failureText(std::current_exception());
                    }
                });
            }
            co_await item_detail::runTogether(std::move(fetches));
            if (!ticket)
                co_return;
            for (const QList<AggregatedItem> &list : episodes)
                leaves += list;
        }
        std::vector<PlaylistItemIndexEntry> entries;
        for (const AggregatedItem &leaf : leaves)
            entries.push_back(PlaylistItemIndexEntry::fromItem(leaf));
        // Assigned only once all batches are in, so a load abandoned halfway leaves no partial
        // index that a later call would take as complete.
        m_playlistIndexEntries = std::move(entries);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] play order children failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// Derives m_flattenedIds from the current sort option. When the source is missing, meaning no
// custom order or an empty index, the previous order is left standing rather than cleared. Callers
// follow up with resetPlaylistPaging, since the old offset means nothing in a new order.
void ItemDetailCollections::rebuildFlattenedIds()
{
    if (m_collectionSort == CollectionSortOption::custom) {
        if (m_customOrderIds)
            m_flattenedIds = *m_customOrderIds;
        return;
    }
    if (!m_playlistIndexEntries || m_playlistIndexEntries->empty())
        return;
    m_flattenedIds = sortPlaylistIndex(*m_playlistIndexEntries, m_collectionSort);
}

// Starts the playlist over from the current m_flattenedIds, dropping loaded items and any
// remembered page failure. It neither loads nor announces anything; callers do both.
void ItemDetailCollections::resetPlaylistPaging()
{
    m_playlistItems = {};
    m_playlistOffset = 0;
    m_playlistPageFailure = nullptr;
    m_playlistHasMore = m_flattenedIds && !m_flattenedIds->isEmpty();
}

// Does nothing while a page is loading, while the index is being built or when no ids remain, so
// it may be called repeatedly, for instance from scrolling.
QCoro::Task<void> ItemDetailCollections::loadMorePlaylistItems()
{
    if (m_isLoadingMorePlaylist || !m_playlistHasMore || m_isBuildingPlaylistIndex)
        co_return;
    co_await loadFlaggedPage(&ItemDetailCollections::m_isLoadingMorePlaylist, &ItemDetailCollections::fetchPlaylistPage);
}

// Loads the next slice of m_flattenedIds as full items and appends it in play order. Throws on a
// failed request, with the offset unmoved, so the same slice is requested next time.
QCoro::Task<void> ItemDetailCollections::fetchPlaylistPage(FlowTicket ticket)
{
    if (!m_flattenedIds || m_playlistOffset >= m_flattenedIds->size())
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QStringList page = m_flattenedIds->mid(m_playlistOffset, kPlaylistPageSize);
    ItemsQuery query;
    query.ids = page;
    query.fields = kPageFields;
    const Json answer = co_await client->itemsApi().getItems(query);
    if (!ticket)
        co_return;
    QList<AggregatedItem> items = m_links.records.items(answer);
    // Puts the answer back into the order of the requested ids. For ids [c, a, b] and an answer
    // [a, b, c] the ranks are 1, 2 and 0, giving c, a, b. An item that was not asked for ranks
    // past the end and goes last.
    std::stable_sort(items.begin(), items.end(), [&page](const AggregatedItem &a, const AggregatedItem &b) {
        auto rank = [&page](const QString &id) {
            const qsizetype at = page.indexOf(id);
            return at < 0 ? page.size() : at;
        };
        return rank(a.id()) < rank(b.id());
    });
    // Counts the ids requested, not the items returned. If 50 ids yield 48 items, the offset still
    // moves by 50; moving by 48 would fetch the last two ids again and show them twice.
    m_playlistOffset += int(page.size());
    m_playlistHasMore = m_playlistOffset < m_flattenedIds->size();
    m_playlistItems = m_playlistItems + items;
    // Has to come after m_playlistHasMore and m_playlistItems are updated, as it reads both.
    resolveNextUp();
    m_links.changed();
}

QCoro::Task<void> ItemDetailCollections::refreshPlaylistItems()
{
    const FlowTicket ticket = m_links.loadTicket();
    const auto fresh = co_await refreshedInPlace(m_playlistItems);
    if (!ticket || !fresh)
        co_return;
    m_playlistItems = *fresh;
    resolveNextUp();
    m_links.changed();
}

// Fetches items by id in chunks of the playlist page size and returns them keyed by id; ids the
// server does not return are simply absent. If the ticket expires midway, the result holds the
// chunks read so far. Request errors go to the caller.
QCoro::Task<QHash<QString, AggregatedItem>> ItemDetailCollections::refetchItemsById(QStringList ids)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const FlowTicket ticket = m_links.lifetimeTicket();
    QHash<QString, AggregatedItem> out;
    for (qsizetype start = 0; start < ids.size(); start += kPlaylistPageSize) {
        ItemsQuery query;
        query.ids = ids.mid(start, kPlaylistPageSize);
        query.fields = kPageFields;
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return out;
        for (const AggregatedItem &item : m_links.records.items(answer))
            out.insert(item.id(), item);
    }
    co_return out;
}

// Picks the first loaded item not marked as played. If all loaded items are played and more pages
// remain, the current choice stays until a later page decides; once nothing remains, it wraps
// round to the first item. An empty playlist clears it.
void ItemDetailCollections::resolveNextUp()
{
    if (m_playlistItems.isEmpty()) {
        m_page.sections().setNextUp(std::nullopt);
        return;
    }
    for (const AggregatedItem &item : m_playlistItems) {
        if (!jsonread::isTrue(jsonread::find(jsonread::find(item.rawData(), "UserData"), "Played"))) {
            m_page.sections().setNextUp(item);
            return;
        }
    }
    if (!m_playlistHasMore)
        m_page.sections().setNextUp(m_playlistItems.first());
}

// Switches the play order and reloads the playlist from its start. Choosing the current option
// again does nothing.
QCoro::Task<void> ItemDetailCollections::setCollectionSort(CollectionSortOption option)
{
    if (option == m_collectionSort)
        co_return;
    const FlowTicket ticket = m_links.loadTicket();
    m_collectionSort = option;
    // The index may not exist yet, because a plugin order makes buildPlaylistIndex skip it. The
    // custom order needs no index.
    if (option != CollectionSortOption::custom) {
        co_await ensurePlaylistIndexEntries(ticket);
        if (!ticket)
            co_return;
    }
    rebuildFlattenedIds();
    resetPlaylistPaging();
    m_links.changed();
    co_await loadMorePlaylistItems();
}

// Moves an item within the loaded part of the playlist and makes the result the custom order.
// Indexes outside the loaded items are ignored. The new order shows at once, and a failed save to
// the plugin is logged without undoing it.
QCoro::Task<void> ItemDetailCollections::reorderCollectionPlaylistItem(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_playlistItems.size() || to >= m_playlistItems.size())
        co_return;
    QList<AggregatedItem> moved = m_playlistItems;
    moved.move(from, to);
    m_playlistItems = moved;
    m_collectionSort = CollectionSortOption::custom;
    // The user sees only the loaded items, so their new order comes first and the ids not yet
    // loaded follow in their former order. With a, b, c loaded out of a, b, c, d, e, moving index
    // 2 to 0 gives c, a, b, d, e.
    if (m_flattenedIds) {
        QStringList order;
        QSet<QString> loaded;
        for (const AggregatedItem &item : moved) {
            order.append(item.id());
            loaded.insert(item.id());
        }
        for (const QString &id : *m_flattenedIds)
            if (!loaded.contains(id))
                order.append(id);
        m_flattenedIds = order;
        m_customOrderIds = order;
    }
    m_links.changed();
    // Copied before the await, so the callback stays alive while the save is running.
    const DetailPluginAccess plugin = m_links.collaborators.plugin;
    if (plugin.available && plugin.available() && plugin.saveCollectionOrder && m_customOrderIds) {
        try {
            co_await plugin.saveCollectionOrder(m_page.itemId(), *m_customOrderIds);
        } catch (const std::exception &) {
            qCInfo(lcItemDetail).noquote() << "[ItemDetailViewModel] collection order not saved to the plugin:" << item_detail::failureText(std::current_exception());
        }
    }
}

// Removes the child locally first, so the page reacts at once, then asks the server. On failure
// the saved state is put back and the exception rethrown, so the caller must handle it. Pages
// other than a BoxSet are ignored.
QCoro::Task<void> ItemDetailCollections::removeFromCollection(AggregatedItem child)
{
    if (m_page.itemType() != QLatin1String("BoxSet"))
        co_return;
    const FlowTicket ticket = m_links.lifetimeTicket();
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const DetailPluginAccess plugin = m_links.collaborators.plugin;
    const QString collectionId = m_page.itemId();
    const QString id = child.id();

    // Snapshot for the rollback. It must list all the members changed below, since restoring some
    // without the others would leave offsets that do not match their lists.
    const auto savedCollection = m_collectionItems;
    const auto savedPlaylist = m_playlistItems;
    const auto savedFlattened = m_flattenedIds;
    const auto savedCustom = m_customOrderIds;
    const auto savedEntries = m_playlistIndexEntries;
    const int savedOffset = m_playlistOffset;
    const int savedStart = m_collectionStartIndex;
    const int savedTotal = m_collectionTotalCount;
    const bool savedHasMore = m_playlistHasMore;

    const bool inCollection = std::any_of(m_collectionItems.begin(), m_collectionItems.end(),
                                          [&id](const AggregatedItem &i) { return i.id() == id; });
    // Must be worked out before the id is removed below, as afterwards its position can no longer
    // be found.
    const bool inLoadedOrder = m_flattenedIds && m_flattenedIds->mid(0, m_playlistOffset).contains(id);
    m_collectionItems = withoutId(m_collectionItems, id);
    m_playlistItems = withoutId(m_playlistItems, id);
    if (m_flattenedIds)
        m_flattenedIds->removeAll(id);
    if (m_customOrderIds)
        m_customOrderIds->removeAll(id);
    if (m_playlistIndexEntries)
        std::erase_if(*m_playlistIndexEntries, [&id](const PlaylistItemIndexEntry &e) { return e.id == id; });
    // Keeps the next page starting at the right id. With order a, b, c, d and offset 2, removing b
    // leaves a, c, d; offset 1 points to c, while 2 would skip it. Removing d, beyond the offset,
    // changes nothing here.
    if (inLoadedOrder)
        --m_playlistOffset;
    // The same correction for the server's child list, which becomes one shorter ahead of the next
    // page.
    if (inCollection && m_collectionStartIndex > 0)
        --m_collectionStartIndex;
    if (m_collectionTotalCount > 0)
        --m_collectionTotalCount;
    if (m_flattenedIds)
        m_playlistHasMore = m_playlistOffset < m_flattenedIds->size();
    m_links.changed();

    try {
        const QStringList ids(id);
        co_await client->itemsApi().removeFromCollection(collectionId, ids);
        // The ticket is tested first because m_customOrderIds is a member and may only be read
        // while the ticket holds.
        if (ticket && plugin.available && plugin.available() && plugin.saveCollectionOrder && m_customOrderIds)
            co_await plugin.saveCollectionOrder(collectionId, *m_customOrderIds);
    } catch (...) {
        // With an expired ticket the members are left untouched, but the caller still learns of
        // the failure.
        if (!ticket)
            throw;
        m_collectionItems = savedCollection;
        m_playlistItems = savedPlaylist;
        m_flattenedIds = savedFlattened;
        m_customOrderIds = savedCustom;
        m_playlistIndexEntries = savedEntries;
        m_playlistOffset = savedOffset;
        m_collectionStartIndex = savedStart;
        m_collectionTotalCount = savedTotal;
        m_playlistHasMore = savedHasMore;
        m_links.changed();
        throw;
    }
}

// ---- collections holding the item -------------------------------------------

QCoro::Task<void> ItemDetailCollections::loadParentCollection(FlowTicket ticket)
{
    if (!m_page.item()) {
        m_parentCollections = {};
        m_links.changed();
        co_return;
    }
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QString id = m_page.item()->id();
    const QString serverId = m_page.effectiveServerId();
    try {
        const Json ancestors = co_await client->itemsApi().getAncestors(id);
        if (!ticket)
            co_return;
        struct Candidate {
            QString id;
            QString name;
            Json raw;
        };
        std::vector<Candidate> kept;
        QSet<QString> seen;
        for (const Json &ancestor : jsonread::listOfMaps(&ancestors)) {
            // Being listed as an ancestor is not taken as proof of membership: each BoxSet's
            // children are fetched and searched for the item's id. Entries without a usable id or
            // name, and collections already accepted, are skipped before that request.
            if (jsonread::strView(jsonread::find(ancestor, "Type")) != "BoxSet")
                continue;
            const QString collectionId = jsonread::idText(jsonread::find(ancestor, "Id")).value_or(QString());
            const Json *name = jsonread::find(ancestor, "Name");
            if (collectionId.isEmpty() || !jsonread::isString(name) || seen.contains(collectionId))
                continue;
            bool contains = false;
            try {
                ItemsQuery query;
                query.parentId = collectionId;
                query.fields = QStringLiteral("BasicSyncInfo");
                const Json children = co_await client->itemsApi().getItems(query);
                for (const Json &child : jsonread::listOfMaps(jsonread::find(children, "Items")))
                    contains = contains || jsonread::idText(jsonread::find(child, "Id")) == id;
            } catch (const std::exception &) {
                // A failed check leaves contains false, so the collection is dropped and the
                // others are still examined.
                qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] collection membership unknown:" << item_detail::failureText(std::current_exception());
            }
            if (!ticket)
                co_return;
            if (!contains)
                continue;
            seen.insert(collectionId);
            kept.push_back({collectionId, jsonread::str(name), ancestor});
        }
        if (kept.empty()) {
            m_parentCollections = {};
            m_links.changed();
            co_return;
        }
        // One slot per kept collection, sized in advance so the pointers held by the tasks remain
        // valid and children[i] always belongs to kept[i].
        std::vector<QList<AggregatedItem>> children(kept.size());
        std::vector<std::function<QCoro::Task<void>()>> fetches;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            fetches.push_back([this, ticket, client, collectionId = kept[i].id, slot = &children[i]]() -> QCoro::Task<void> {
                ItemsQuery query;
                query.parentId = collectionId;
                query.sortBy = QStringLiteral("PremiereDate,SortName");
                query.sortOrder = QStringLiteral("Ascending");
                query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo,ProviderIds");
                const Json answer = co_await client->itemsApi().getItems(query);
                if (ticket)
                    *slot = sortCollectionByReleaseOrder(m_links.records.items(answer));
            });
        }
        co_await item_detail::runTogether(std::move(fetches));
        if (!ticket)
            co_return;
        QList<ParentCollection> result;
        for (std::size_t i = 0; i < kept.size(); ++i)
            result.append({kept[i].id, kept[i].name, AggregatedItem(kept[i].id, serverId, kept[i].raw), children[i], {}});
        m_parentCollections = result;
        m_links.changed();
        // Runs on without being awaited, once the collections are already on show. The extra
        // ticket marks this as the latest such load, so an older one still running cannot write
        // its results over it.
        loadMissingParentCollectionItems(ticket, result, m_parentCollectionLoads.start(&m_page));
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] parent collections failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// Finds the collection's numeric id for the seerr lookups. The collection's own id is used if it
// has a valid one; otherwise it is inferred from its movies, and nullopt means that none of those
// examined named a collection.
QCoro::Task<std::optional<qint64>> ItemDetailCollections::resolveSeerrCollectionId(
    std::shared_ptr<SeerrRepository> repository, std::optional<QString> ownTmdbId, QList<AggregatedItem> children)
{
    if (const auto own = positiveId(ownTmdbId))
        co_return own;
    std::vector<qint64> movies;
    for (const AggregatedItem &child : children) {
        if (child.rawType() != "Movie")
            continue;
        if (const auto tmdb = positiveId(child.tmdbId()))
            movies.push_back(*tmdb);
        // At most eight movies with a valid id are consulted, which caps the requests for a large
        // collection.
        if (movies.size() == 8)
            break;
    }
    // Asks in groups of four and stops at the first group that yields a collection. With six
    // movies the groups are 4 and 2, and the second is not requested if the first succeeds.
    for (std::size_t start = 0; start < movies.size(); start += 4) {
        const std::vector<qint64> group(movies.begin() + qsizetype(start),
                                        movies.begin() + qsizetype(std::min(movies.size(), start + 4)));
        auto fetch = [repository](const qint64 &movieId) -> QCoro::Task<std::optional<SeerrMovieDetails>> {
            // A failed lookup counts as a movie without a collection, so the others in the group
            // can still supply the answer.
            try {
                co_return co_await repository->getMovieDetails(movieId);
            } catch (const std::exception &) {
                qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] collection lookup failed:" << item_detail::failureText(std::current_exception());
                co_return std::nullopt;
            }
        };
        const std::vector<std::optional<SeerrMovieDetails>> details = co_await mapBounded(group, 4, fetch);
        for (const std::optional<SeerrMovieDetails> &movie : details) {
            if (movie && movie->collection && movie->collection->id > 0)
                co_return copyOf(movie->collection->id);
        }
    }
    co_return std::nullopt;
}

// Returns the parts of the seerr collection that the children do not cover, or an empty list if
// the two do not seem to be the same collection. Request errors go to the caller.
QCoro::Task<QList<AggregatedItem>> ItemDetailCollections::fetchMissingCollectionItems(
    std::shared_ptr<SeerrRepository> repository, qint64 collectionId, QList<AggregatedItem> children)
{
    // Blocking is on when no callback is set.
    const bool blockNsfw = !m_links.collaborators.blockNsfw || m_links.collaborators.blockNsfw();
    const SeerrCollection collection = co_await repository->getCollectionDetails(collectionId);
    QSet<QString> owned;
    int movies = 0;
    for (const AggregatedItem &child : children) {
        if (const auto tmdb = child.tmdbId())
            owned.insert(*tmdb);
        movies += child.rawType() == "Movie" ? 1 : 0;
    }
    int matched = 0;
    for (const SeerrDiscoverItem &part : collection.parts)
        matched += owned.contains(QString::number(part.id)) ? 1 : 0;
    // Guards against an id inferred from an unrelated movie. At least one part must be owned, and
    // at least two when there are several movies: five movies with one match give nothing, while a
    // single movie with one match is accepted.
    if (matched == 0 || (movies > 1 && matched < 2))
        co_return QList<AggregatedItem>{};
    co_return seerrMissingCollectionItems(blockNsfw, owned, collection.parts);
}

// Fills in missingItems for one collection after another, announcing each as it arrives. The
// parameters are taken by value because the task outlives the call that started it. An exception
// ends the loop but keeps the collections already filled.
QCoro::Task<void> ItemDetailCollections::loadMissingParentCollectionItems(FlowTicket ticket,
                                                                        QList<ParentCollection> collections,
                                                                        FlowTicket latest)
{
    if (collections.isEmpty() || !showMissingCollectionItems())
        co_return;
    const auto lookup = m_links.collaborators.seerr;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await lookup();
        if (!ticket)
            co_return;
        co_await repository->ensureInitialized();
        for (const ParentCollection &parent : collections) {
            if (!ticket)
                co_return;
            const auto collectionId = co_await resolveSeerrCollectionId(repository, parent.item.tmdbId(), parent.items);
            if (!ticket)
                co_return;
            if (!collectionId)
                continue;
            const QList<AggregatedItem> missing = co_await fetchMissingCollectionItems(repository, *collectionId, parent.items);
            if (missing.isEmpty())
                continue;
            // Both tickets must hold before writing: the first covers the page load, the second
            // gives way to a newer parent collection load.
            if (!ticket || !latest)
                co_return;
            // Starts from the current member, not from the collections parameter, so missing items
            // written in earlier rounds are kept. Entries are matched by id, and one that is no
            // longer there is simply not updated.
            QList<ParentCollection> next = m_parentCollections;
            for (ParentCollection &entry : next)
                if (entry.id == parent.id)
                    entry.missingItems = missing;
            m_parentCollections = next;
            m_links.changed();
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] missing collection items failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// The counterpart for the page's own box set, with its result in m_missingCollectionItems. It runs
// beside the rest of loadBoxSet, so it copies the ids it needs before the first await.
QCoro::Task<void> ItemDetailCollections::loadBoxSetSeerrItems(FlowTicket ticket)
{
    if (!m_page.item() || m_page.item()->rawType() != "BoxSet" || !showMissingCollectionItems())
        co_return;
    const auto lookup = m_links.collaborators.seerr;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QString collectionId = m_page.item()->id();
    const std::optional<QString> ownTmdb = m_page.item()->tmdbId();
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await lookup();
        if (!ticket)
            co_return;
        co_await repository->ensureInitialized();
        // Reads the children again instead of using m_collectionItems, which holds only the pages
        // loaded so far and was requested without ProviderIds. With a partial list, owned titles
        // would be reported as missing.
        ItemsQuery query;
        query.parentId = collectionId;
        query.fields = QStringLiteral("ProviderIds");
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        const QList<AggregatedItem> children = m_links.records.items(answer);
        const auto resolved = co_await resolveSeerrCollectionId(repository, ownTmdb, children);
        if (!ticket || !resolved)
            co_return;
        const QList<AggregatedItem> missing = co_await fetchMissingCollectionItems(repository, *resolved, children);
        // Besides the ticket, the page must still show the collection the lookup began with, or
        // the result would appear under another item.
        if (!ticket || !m_page.item() || m_page.item()->id() != collectionId)
            co_return;
        m_missingCollectionItems = missing;
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] missing box-set items failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

} // namespace tarvo
