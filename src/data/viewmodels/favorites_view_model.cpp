/*
 * Loads the user's favourites and holds them in one of two forms: a row per item type for the home
 * style, or a single paged grid. load() empties everything and fetches first pages, while
 * loadMoreForType() and loadMoreGrid() append to them, all by way of fetch(). Tickets guard what
 * happens after each wait: those of m_loads expire when a newer load() starts, those of m_lifetime
 * only when the model closes. The setters change their member first, then save the preference, and
 * finally reload or just notify.
 */
#include "data/viewmodels/favorites_view_model.h"

#include "data/repositories/mdblist_repository.h"
#include "data/repositories/repository_support.h"
#include "data/services/user_data_sync.h"
#include "platform/transient_failures.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcFavorites, "tarvotv.favorites")

namespace tarvo {

// Sort order, direction and image type are stored under this key; with another key the saved
// values would no longer be found.
const QString &FavoritesViewModel::libraryKey()
{
    static const QString key = QStringLiteral("favorites");
    return key;
}

// Gives the order of the rows on the page, and load() also uses the position in this list to match
// results to types.
const QStringList &FavoritesViewModel::typeOrder()
{
    static const QStringList types{QStringLiteral("Movie"),       QStringLiteral("Series"),     QStringLiteral("Episode"),
                                   QStringLiteral("BoxSet"),      QStringLiteral("Person"),     QStringLiteral("MusicVideo"),
                                   QStringLiteral("MusicArtist"), QStringLiteral("MusicAlbum"), QStringLiteral("Audio")};
    return types;
}

const QString &FavoritesViewModel::fields()
{
    static const QString f = QStringLiteral("Type,UserData,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,Status,"
                                            "ImageTags,BackdropImageTags,ParentBackdropItemId,ParentBackdropImageTags,"
                                            "CriticRating,MediaStreams");
    return f;
}

// The later initialisers read m_preferences, since c.preferences has been moved from by then. It
// must therefore be non-null and be declared before the members that use it.
FavoritesViewModel::FavoritesViewModel(FavoritesCollaborators c, QObject *parent)
    : QObject(parent)
    , m_client(std::move(c.client))
    , m_preferences(std::move(c.preferences))
    , m_ratings(std::move(c.ratings))
    , m_userData(c.userData)
    , m_parentalFilter(std::move(c.parentalFilter))
    , m_sortBy(m_preferences->get(UserPreferences::librarySortBy(libraryKey())))
    , m_sortDirection(m_preferences->get(UserPreferences::librarySortDirection(libraryKey())))
    , m_imageType(m_preferences->get(UserPreferences::libraryImageType(libraryKey())))
    , m_posterSize(m_preferences->derived().resolveLibraryPosterSize())
    , m_viewStyle(m_preferences->get(PreferenceDeclarations::favoritesViewStyle))
{
    if (m_userData)
        connect(m_userData, &UserDataSync::changed, this, &FavoritesViewModel::onUserDataChanged);
}

FavoritesViewModel::~FavoritesViewModel()
{
    // Coroutines that are still waiting see their tickets expire and return without touching the
    // destroyed object.
    m_loads.close();
    m_lifetime.close();
}

// Stops the model while the object still exists: pending results are dropped, notify() goes silent
// and user data changes no longer arrive.
void FavoritesViewModel::dispose()
{
    m_disposed = true;
    m_loads.close();
    m_lifetime.close();
    if (m_userData)
        disconnect(m_userData, nullptr, this, nullptr);
}

void FavoritesViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

QStringList FavoritesViewModel::visibleTypes() const
{
    QStringList out;
    // Walks the fixed type order, because the hash of rows has no order of its own. Types without
    // items are left out.
    for (const QString &type : typeOrder())
        if (!m_rowItems.value(type).empty())
            out << type;
    return out;
}

qint64 FavoritesViewModel::totalCount() const
{
    // The two styles count differently. The grid reports the total of the whole query, loaded or
    // not, while the rows add up only what is loaded: a row showing 20 of 50 counts as 20.
    if (m_viewStyle == pref::FavoritesViewStyle::library)
        return m_gridTotal;
    qint64 sum = 0;
    for (const AggregatedItemList &list : m_rowItems)
        sum += qint64(list.size());
    return sum;
}

QCoro::Task<FavoritesViewModel::Page> FavoritesViewModel::fetch(std::optional<QString> itemType, int startIndex, int limit)
{
    // The client and the parental filter are copied to locals, so nothing after the first await
    // touches the model. It may be gone by then; the callers check their tickets before they store
    // the page.
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString sort = pref::serverSortKey(m_sortBy);
    ItemsQuery q;
    q.sortBy = sort;
    q.sortOrder = m_sortDirection == pref::SortDirection::ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending");
    q.startIndex = startIndex;
    q.limit = limit;
    q.recursive = true;
    q.isFavorite = true;
    if (itemType)
        q.includeItemTypes = QStringList{*itemType};
    q.fields = fields();
    const ParentalFilterSource parental = m_parentalFilter;
    Json answer;
    // A coroutine cannot await inside a catch block, so the handler only sets this flag and the
    // second request follows outside.
    bool retry = false;
    try {
        answer = co_await client->itemsApi().getItems(q);
    } catch (const HttpClientException &error) {
        // Only a server error of 500 or above earns a second attempt. A failure without a status,
        // or a lower one, goes straight to the caller.
        if (!error.statusCode() || *error.statusCode() < 500)
            throw;
        retry = true;
    }
    if (retry) {
        // The second attempt asks for less: a sort key containing "isfolder" in any letter case is
        // replaced by the plain name, and the total count is switched off. If this fails too, the
        // exception reaches the caller.
        if (sort.toLower().contains(QLatin1String("isfolder")))
            q.sortBy = QStringLiteral("SortName");
        q.enableTotalRecordCount = false;
        answer = co_await client->itemsApi().getItems(q);
    }
    Page page;
    const std::vector<Json> raw = jsonread::listOfMaps(jsonread::find(answer, "Items"));
    // Counted before the parental filter, because the next start index must follow the server's
    // positions. With 50 entries received and 3 blocked, 47 are shown but the next page starts at
    // 50.
    page.received = int(raw.size());
    for (const Json &item : raw)
        page.items.push_back(AggregatedItem(jsonread::idText(jsonread::find(item, "Id")).value_or(QString()), client->baseUrl(), item));
    if (parental) {
        if (const auto filter = parental())
            page.items = withoutBlockedItems(page.items, *filter);
    }
    // Stays unset when the reply has no numeric total, as may happen after the second attempt; the
    // callers then derive one.
    if (const Json *total = jsonread::find(answer, "TotalRecordCount"); total && total->is_number())
        page.total = jsonread::toInt(total);
    co_return page;
}

// Any failure gives no items and total 0.
QCoro::Task<std::pair<AggregatedItemList, qint64>> FavoritesViewModel::fetchRow(QString itemType, int startIndex, FlowTicket ticket)
{
    try {
        Page page = co_await fetch(itemType, startIndex, kTypePage);
        // Checked before m_rowLoaded is written, so a page from an older load cannot move the
        // position of a newer one.
        if (!ticket)
            co_return {};
        m_rowLoaded[itemType] = startIndex + page.received;
        const qint64 total = page.total.value_or(qint64(page.items.size()));
        co_return std::make_pair(std::move(page.items), total);
    } catch (const std::exception &error) {
        // Caught here so that one failing type does not take the other rows down with it.
        qCDebug(lcFavorites) << "a favourites type failed:" << error.what();
    }
    co_return {};
}

QCoro::Task<void> FavoritesViewModel::fetchGrid(int startIndex, FlowTicket ticket)
{
    const int limit = startIndex == 0 ? kFirstGridPage : kGridPage;
    Page page = co_await fetch(std::nullopt, startIndex, limit);
    if (!ticket)
        co_return;
    // Without a total, a full page is taken as a sign of more: with a limit of 100, a first page
    // of 100 gives 101 and keeps loadMoreGrid() going, while a page of 30 gives 30 and ends it.
    m_gridTotal = page.total.value_or(startIndex + page.received + (page.received == limit ? 1 : 0));
    m_gridLoaded = startIndex + page.received;
    // The first page replaces the grid; later ones are appended.
    if (startIndex == 0) {
        m_gridItems = std::move(page.items);
    } else {
        AggregatedItemList joined = m_gridItems;
        for (AggregatedItem &item : page.items)
            joined.push_back(std::move(item));
        m_gridItems = std::move(joined);
    }
}

QCoro::Task<void> FavoritesViewModel::load()
{
    // Starting a new ticket makes those of earlier loads and their further pages expire.
    const FlowTicket ticket = m_loads.start(this);
    if (!ticket)
        co_return;
    m_state = FavoritesState::loading;
    m_rowItems.clear();
    m_rowTotals.clear();
    m_rowLoaded.clear();
    // This and m_loadingMore must be reset here: a further page dropped by this load returns
    // without clearing its own mark, which would otherwise block paging for good.
    m_rowsLoadingMore.clear();
    m_gridItems = {};
    m_gridTotal = 0;
    m_gridLoaded = 0;
    m_loadingMore = false;
    notify();
    try {
        if (m_viewStyle == pref::FavoritesViewStyle::home) {
            std::vector<QCoro::Task<std::pair<AggregatedItemList, qint64>>> rows;
            // Each call starts its request, so the types load side by side instead of one after
            // another.
            for (const QString &type : typeOrder())
                rows.push_back(fetchRow(type, 0, ticket));
            std::vector<Settled<std::pair<AggregatedItemList, qint64>>> settled = co_await settleAll(std::move(rows));
            if (!ticket)
                co_return;
            QHash<QString, AggregatedItemList> items;
            for (std::size_t i = 0; i < settled.size(); ++i) {
                // A failed or empty type gets no entry, so visibleTypes() leaves it out. The index
                // i still matches typeOrder(), as the tasks were added in that order.
                if (!settled[i].value || settled[i].value->first.empty())
                    continue;
                items.insert(typeOrder()[qsizetype(i)], settled[i].value->first);
                m_rowTotals.insert(typeOrder()[qsizetype(i)], settled[i].value->second);
            }
            m_rowItems = std::move(items);
        } else {
            co_await fetchGrid(0, ticket);
            if (!ticket)
                co_return;
        }
        m_error = nullptr;
        m_isNetworkError = false;
        m_state = FavoritesState::ready;
    } catch (...) {
        // The failure of a replaced load must not overwrite the state of the newer one.
        if (!ticket)
            co_return;
        m_error = std::current_exception();
        m_isNetworkError = isNetworkException(m_error);
        m_state = FavoritesState::error;
    }
    notify();
}

QCoro::Task<void> FavoritesViewModel::loadMoreForType(QString itemType)
{
    const AggregatedItemList current = m_rowItems.value(itemType);
    // A row that never got items has nothing to continue, and a row that is already loading must
    // not fetch the same page twice.
    if (current.empty() || m_rowsLoadingMore.contains(itemType))
        co_return;
    // The position counts blocked entries too, so it can exceed the number of items shown.
    const qint64 loaded = m_rowLoaded.value(itemType, qint64(current.size()));
    if (loaded >= m_rowTotals.value(itemType, 0))
        co_return;
    // A page of an older load never lands in a newer one.
    const FlowTicket ticket = m_loads.join(this);
    // Marked before the await, so calls that arrive while the page is pending return at the check
    // above.
    m_rowsLoadingMore.insert(itemType);
    std::pair<AggregatedItemList, qint64> page = co_await fetchRow(itemType, int(loaded), ticket);
    if (!ticket)
        co_return;
    m_rowTotals[itemType] = page.second;
    if (!page.first.empty()) {
        AggregatedItemList joined = m_rowItems.value(itemType);
        for (AggregatedItem &item : page.first)
            joined.push_back(std::move(item));
        m_rowItems[itemType] = std::move(joined);
        notify();
    } else {
        // An empty page ends the row. The total drops to the number of items shown, which the
        // loaded position has already reached, so later calls return early until the next load().
        m_rowTotals[itemType] = qint64(m_rowItems.value(itemType).size());
    }
    m_rowsLoadingMore.remove(itemType);
}

QCoro::Task<void> FavoritesViewModel::loadMoreGrid()
{
    if (m_loadingMore || m_gridLoaded >= m_gridTotal)
        co_return;
    const FlowTicket ticket = m_loads.join(this);
    m_loadingMore = true;
    notify();
    const qint64 before = m_gridLoaded;
    try {
        co_await fetchGrid(int(before), ticket);
        // A newer load() has already reset m_loadingMore, so a dropped page leaves it alone.
        if (!ticket)
            co_return;
        // Without progress the total is cut to what is loaded. If the server announced 120 but
        // sends nothing after 100, the total becomes 100; otherwise each scroll would ask again
        // for the same empty page.
        if (m_gridLoaded <= before)
            m_gridTotal = m_gridLoaded;
    } catch (const std::exception &error) {
        // Asked again by the next scroll.
        qCDebug(lcFavorites) << "a further favourites page failed:" << error.what();
        if (!ticket)
            co_return;
    }
    m_loadingMore = false;
    notify();
}

void FavoritesViewModel::onUserDataChanged()
{
    if (!m_userData)
        return;
    bool any = false;
    // Applies the synced user data to one list and hands back the original when nothing changed.
    // `any` collects the result over all rows and the grid, so one signal covers the whole pass.
    const auto overlay = [this, &any](const AggregatedItemList &items) {
        bool changed = false;
        const QList<AggregatedItem> applied = m_userData->applyAll(QList<AggregatedItem>(items.begin(), items.end()), &changed);
        any = any || changed;
        return changed ? AggregatedItemList(applied.begin(), applied.end()) : items;
    };
    for (auto it = m_rowItems.begin(); it != m_rowItems.end(); ++it)
        it.value() = overlay(it.value());
    m_gridItems = overlay(m_gridItems);
    if (any)
        notify();
}

void FavoritesViewModel::setFocusedItem(std::optional<AggregatedItem> item)
{
    m_focused = item;
    // Cleared before the signal, so the new item is not shown with the ratings of the previous
    // one. A second signal follows if ratings arrive.
    m_focusedRatings.clear();
    notify();
    if (item && m_ratings && m_preferences->get(PreferenceDeclarations::enableAdditionalRatings))
        runDetached(fetchRatings(*item), lcFavorites, "focused item's ratings");
}

QCoro::Task<void> FavoritesViewModel::fetchRatings(AggregatedItem item)
{
    // Uses the lifetime ticket and not one of m_loads, so reloading the list does not cancel the
    // ratings of the focused item.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MdbListRepository> ratings = m_ratings;
    const bool episodes = m_preferences->derived().canFetchEpisodeRatings();
    const std::optional<RatingMap> answer = co_await ratings->getRatingsForItem(item, episodes);
    // The focus may have moved during the wait. Comparing ids drops an answer that belongs to an
    // item no longer focused.
    if (!alive || !answer || answer->isEmpty() || !m_focused || m_focused->id() != item.id())
        co_return;
    QHash<QString, double> shown;
    for (auto it = answer->cbegin(); it != answer->cend(); ++it)
        shown.insert(it.key(), it.value());
    m_focusedRatings = std::move(shown);
    notify();
}

QCoro::Task<void> FavoritesViewModel::setSortBy(pref::LibrarySortBy sortBy)
{
    if (sortBy == m_sortBy)
        co_return;
    // Set before the save is awaited, so a repeated call with the same value returns early and the
    // reload below already sorts by it.
    m_sortBy = sortBy;
    // The local pointer keeps the preferences alive during the save even if the model goes away;
    // in that case only the reload is skipped.
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const FlowTicket alive = m_lifetime.join(this);
    co_await preferences->set(UserPreferences::librarySortBy(libraryKey()), sortBy);
    if (alive)
        co_await load();
}

QCoro::Task<void> FavoritesViewModel::setSortDirection(pref::SortDirection direction)
{
    if (direction == m_sortDirection)
        co_return;
    // Like the sort key, the direction is part of the query in fetch(), so a change needs a full
    // reload and paging starts over.
    m_sortDirection = direction;
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const FlowTicket alive = m_lifetime.join(this);
    co_await preferences->set(UserPreferences::librarySortDirection(libraryKey()), direction);
    if (alive)
        co_await load();
}

QCoro::Task<void> FavoritesViewModel::toggleSortDirection()
{
    return setSortDirection(m_sortDirection == pref::SortDirection::ascending ? pref::SortDirection::descending
                                                                              : pref::SortDirection::ascending);
}

QCoro::Task<void> FavoritesViewModel::setImageType(pref::ImageType type)
{
    if (type == m_imageType)
        co_return;
    m_imageType = type;
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const FlowTicket alive = m_lifetime.join(this);
    co_await preferences->set(UserPreferences::libraryImageType(libraryKey()), type);
    // The query does not depend on the image type, so the loaded items stay and the page is only
    // told to redraw.
    if (alive)
        notify();
}

QCoro::Task<void> FavoritesViewModel::setPosterSize(pref::PosterSize size)
{
    if (size == m_posterSize)
        co_return;
    m_posterSize = size;
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const FlowTicket alive = m_lifetime.join(this);
    // Unlike the image type, this preference takes no library key, so the value is not stored for
    // favourites alone.
    co_await preferences->set(PreferenceDeclarations::libraryPosterSize, size);
    if (alive)
        notify();
}

QCoro::Task<void> FavoritesViewModel::setViewStyle(pref::FavoritesViewStyle style)
{
    if (style == m_viewStyle)
        co_return;
    m_viewStyle = style;
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const FlowTicket alive = m_lifetime.join(this);
    co_await preferences->set(PreferenceDeclarations::favoritesViewStyle, style);
    // Rows and grid are filled by different requests, so the new style has nothing to show until
    // load() has run.
    if (alive)
        co_await load();
}

} // namespace tarvo
