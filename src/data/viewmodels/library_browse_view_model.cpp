/*
 * Holds the items of one browse page and fills the list from the server page by page. load()
 * empties the list, settles the collection type and fetches the first page; loadMore() appends
 * further pages, and two loops call it until the whole library, or an item for a chosen letter, is
 * there. Both go through fetchPage(), which builds a new list instead of changing the shared one,
 * and notify() then tells the listeners. Coroutines test a ticket after waiting: one kind expires
 * when a newer flow starts, the other only asks whether the object still exists.
 */
#include "data/viewmodels/library_browse_view_model.h"

#include "data/catalogue/alphabet_buckets.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/models/server_item_records.h"
#include "data/repositories/mdblist_repository.h"
#include "data/services/tarvo_browse_dedupe.h"
#include "data/services/tarvo_progress_resolver.h"
#include "data/services/user_data_sync.h"
#include "data/text/error_description.h"
#include "data/tracks/language_utils.h"
#include "l10n/app_localizations.h"
#include "platform/load_metrics.h"
#include "platform/transient_failures.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"

#include <typed_preference_store/preference.h>

#include <QCoroTimer>
#include <QElapsedTimer>
#include <async_support/clock.h>
#include <QLoggingCategory>
#include "server_core/errors.h"
#include <async_support/co_return_copy.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLibraryBrowse, "tarvotv.library")

namespace {

using nlohmann::json;

bool anyMatches(const AggregatedItemList &items, const QString &letter)
{
    for (const AggregatedItem &item : items) {
        if (matchesAlphabetBucket(item, letter))
            return true;
    }
    return false;
}

// Lower-cased because collection types are compared as lower-case names: "TvShows" becomes
// "tvshows". A reply that isn't an object, a missing key and a value that isn't a string all give
// nullopt.
std::optional<QString> lowerText(const json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || !map[key].is_string())
        return std::nullopt;
    return QString::fromStdString(map[key].get<std::string>()).toLower();
}

QString textOf(const json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || !map[key].is_string())
        return {};
    return QString::fromStdString(map[key].get<std::string>());
}

// The server answered that it has no item of that id: the library page shows
// that error instead of asking for the items of a library that isn't there.
bool isUnknownItem(const HttpClientException &failure)
{
    return failure.statusCode() == 404;
}

} // namespace

// The client is moved out of the collaborators into m_client, and the later members are built from
// m_client, not from c.client. Members are initialised in the order the class declares them, so
// m_client and m_preferences must stay declared ahead of the members that take them.
LibraryBrowseViewModel::LibraryBrowseViewModel(LibraryBrowseCollaborators c, LibraryBrowseRoute route, QObject *parent)
    : QObject(parent)
    , m_route(std::move(route))
    , m_client(std::move(c.client))
    , m_preferences(std::move(c.preferences))
    , m_userData(c.userData, this, [this](const UserDataSync &cache) { onUserDataChanged(cache); })
    , m_pages({m_client, std::move(c.parentalFilter), std::move(c.myRatings), std::move(c.myRatingsOffered)})
    , m_search(std::move(c.clock), c.searchDebounce, c.letterJumpPoll)
    , m_items(std::make_shared<const AggregatedItemList>())
    , m_focus(std::move(c.mdbList), m_preferences, m_client)
    , m_display(new LibraryDisplayChoices(m_preferences, m_client, this))
    , m_choices(new LibraryFilterChoices(m_preferences, this))
    , m_notifier(this)
{
    m_kindFacts = new LibraryKindFacts(*this);
    connect(&m_focus, &LibraryFocusedItem::ratingsChanged, this, &LibraryBrowseViewModel::focusedRatingsChanged);
    connect(&m_scope, &LibraryFilterScope::changed, this, [this] {
        notify();
        emit librariesChanged();
    });
    m_kind.genreId = m_route.genreId;
    m_kind.studioName = m_route.studioName;
    if (m_route.includeItemTypes && !m_route.includeItemTypes->isEmpty())
        m_kind.includeItemTypes = m_route.includeItemTypes;
    // Both preference keys are derived from the kind, so the genre, studio and item types must be
    // set before this point, and the keys before readSettings() uses them.
    m_prefKey = libraryPreferenceKey(m_kind, m_route.libraryId);
    m_imagePrefKey = libraryImagePreferenceKey(m_kind, m_route.libraryId);
    readSettings();
    if (m_preferences) {
        m_groupIntoCollections = m_preferences->get(PreferenceDeclarations::groupItemsIntoCollections);
        m_preferences->watch(this, [this] { onPreferencesChanged(); }, PreferenceDeclarations::groupItemsIntoCollections);
    }
    // Remembers the starting list, so a first notify() with that list still in place emits no
    // itemsChanged.
    m_publishedItems = m_items.get();
    m_kindFacts->startNotifier();
    m_display->startNotifier();
    m_choices->startNotifier();
    m_notifier.start();
}

LibraryBrowseViewModel::~LibraryBrowseViewModel() { m_generation.cancel(); }

void LibraryBrowseViewModel::readSettings()
{
    m_display->read(m_imagePrefKey, isPlaylistBrowse());
    m_choices->read(m_prefKey, m_route.favoritesOnly);
    if (!m_preferences)
        return;
    const UserPreferences &p = *m_preferences;
    m_groupBy = p.get(UserPreferences::libraryGroupBy(m_imagePrefKey));
    m_playlists.setInSections(p.get(PreferenceDeclarations::playlistsGroupByType));
}

// Compares the address of the list, not its contents: a replaced list counts as a change even when
// it holds equal items. A method that changes what items() returns without replacing m_items must
// therefore emit itemsChanged itself.
void LibraryBrowseViewModel::notify()
{
    if (m_disposed)
        return;
    m_kindFacts->publish();
    m_display->publish();
    m_choices->publish();
    m_notifier.publish();
    if (m_publishedItems != m_items.get()) {
        m_publishedItems = m_items.get();
        emit itemsChanged();
    }
}

void LibraryBrowseViewModel::setItems(std::shared_ptr<const AggregatedItemList> items) { m_items = std::move(items); }

LibraryQueryInput LibraryBrowseViewModel::queryInput() const
{
    LibraryQueryInput in;
    in.kind = m_kind;
    in.libraryId = m_route.libraryId;
    in.libraryFilterId = m_scope.chosen();
    in.sortBy = m_choices->sortBy();
    in.direction = m_choices->sortDirection();
    in.filters = m_choices->filters();
    in.groupIntoCollections = m_groupIntoCollections;
    in.userId = m_client ? m_client->userId() : std::nullopt;
    return in;
}

// Starting a new generation makes the tickets of earlier flows expire, so an older load or bulk
// fetch that returns late gives up instead of writing its results over this one.
QCoro::Task<void> LibraryBrowseViewModel::load()
{
    const FlowTicket ticket = m_generation.start(this);
    m_state = LibraryBrowseState::loading;
    setItems(std::make_shared<const AggregatedItemList>());
    m_counts.reset();
    m_pages.forgetSources();
    m_playlists.forget();
    m_errorText.clear();
    m_isNetworkError = false;
    notify();

    const std::shared_ptr<MediaServerClient> client = m_client;
    if (!client)
        co_return;
    try {
        if (!m_display->imageTypeSynced()) {
            co_await m_display->syncImageTypeFromServer();
            if (!ticket)
                co_return;
        }
        if (isFilterBrowse()) {
            m_libraryName = m_route.filterTitle.value_or(QString());
            m_scope.startOn(m_route.libraryId);
            if (m_scope.libraries().isEmpty())
                m_scope.loadChoices(client);
            if (!m_route.libraryId.isEmpty()) {
                std::optional<json> library;
                try {
                    library = co_await client->itemsApi().getItem(m_route.libraryId, QString());
                } catch (const HttpClientException &failure) {
                    // A throw from inside a handler isn't caught by the handler beside it. It goes
                    // to the outer catch, which puts the page in its error state, while other
                    // failures are logged and the load carries on without the library's details.
                    if (isUnknownItem(failure))
                        throw;
                    qCDebug(lcLibraryBrowse) << "the genre's library could not be read:" << failure.what();
                } catch (const std::exception &failure) {
                    qCDebug(lcLibraryBrowse) << "the genre's library could not be read:" << failure.what();
                }
                if (!ticket)
                    co_return;
                if (library)
                    m_kind.collectionType = lowerText(*library, "CollectionType");
            }
        } else if (!m_libraryInfoLoaded && !m_route.libraryId.isEmpty()) {
            std::optional<json> library;
            try {
                library = co_await client->itemsApi().getItem(m_route.libraryId, QString());
            } catch (const HttpClientException &failure) {
                if (isUnknownItem(failure))
                    throw;
                qCDebug(lcLibraryBrowse) << "the library item could not be read; the next load tries again:"
                                         << failure.what();
            } catch (const std::exception &failure) {
                qCDebug(lcLibraryBrowse) << "the library item could not be read; the next load tries again:"
                                         << failure.what();
            }
            if (!ticket)
                co_return;
            if (library) {
                m_libraryName = textOf(*library, "Name");
                m_kind.collectionType = lowerText(*library, "CollectionType");
                // Set only after a successful read, so later loads skip the request, whereas a
                // failed read leaves it false and the next load asks again.
                m_libraryInfoLoaded = true;
            }
        }
        // Runs after the library was read, so a type given by the server wins. The first match
        // decides: a route for both Movie and Series becomes "tvshows", because Series stands
        // first.
        if ((!m_kind.collectionType || m_kind.collectionType->isEmpty()) && m_kind.hasTypes()) {
            static const QList<std::pair<const char *, const char *>> inferred{
                {"Series", "tvshows"}, {"Movie", "movies"}, {"MusicVideo", "musicvideos"}, {"Book", "books"}};
            for (const auto &[type, collection] : inferred) {
                if (m_kind.typesHold(QLatin1String(type))) {
                    m_kind.collectionType = QLatin1String(collection);
                    break;
                }
            }
        }
        // Needs the collection type settled above. The fallback applies when the user has stored
        // no order for this library, or when the current one isn't among the orders offered for
        // this kind; a stored order that is offered stays.
        if (m_kind.isFolderyLibrary() && m_preferences) {
            const auto stored = UserPreferences::librarySortBy(m_prefKey);
            const bool isStored = m_preferences->containsPreference(stored);
            if (!isStored || !sortOptions().contains(m_choices->sortBy()))
                m_choices->fallBackToSort(pref::LibrarySortBy::foldersFirst);
        }
        m_display->resolvePosterSize(isPlaylistBrowse());
        const bool applied = co_await fetchPage(0, std::nullopt);
        // Without an applied page the state is left alone, since a newer flow may already own it.
        if (!ticket || !applied)
            co_return;
        m_state = LibraryBrowseState::ready;
    } catch (const std::exception &) {
        // The failure of a superseded load is dropped here, so it can't replace the state or the
        // list of the load that followed.
        if (!ticket)
            co_return;
        const std::exception_ptr error = std::current_exception();
        m_isNetworkError = isNetworkException(error);
        m_errorText = describeError(error, currentAppLocalizations());
        m_state = LibraryBrowseState::error;
    }
    notify();
    // The whole library only for what needs it: the groups, or the letter
    // bar where it shows (its setting on, and an order by name).
    const bool letters = libraryShowsLetterBar(
        m_kind, m_choices->sortBy(), m_preferences && m_preferences->get(PreferenceDeclarations::showAlphabeticalFilters));
    // Not awaited: load() ends with the first page shown and the rest arrives in the background.
    // That call starts its own generation, which is harmless here because this load no longer
    // needs its ticket.
    if (m_state == LibraryBrowseState::ready && (isGrouping() || letters))
        ensureAllItemsLoaded();
}

// Joins the running generation instead of starting one, so the flow that called it stays current.
// Returns false when it gave up without installing a list; publishing the new list is left to the
// caller.
QCoro::Task<bool> LibraryBrowseViewModel::fetchPage(int startIndex, std::optional<int> pageSizeOverride)
{
    const FlowTicket ticket = m_generation.join(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    const int pageSize = pageSizeOverride ? *pageSizeOverride
                                          : startIndex == 0 ? kLibraryFirstPageSize : kLibraryPageSize;
    const LibraryQueryInput input = queryInput();
    const bool playlists = isPlaylistBrowse();
    std::optional<LibraryPage> page =
        co_await m_pages.fetch(ticket, input, startIndex, pageSize, loadedCount(), playlists, isMusicBrowse());
    if (!page)
        co_return false;
    if (playlists)
        m_playlists.learn(page->playlistCategories);
    const AggregatedItemList &built = page->built;
    const AggregatedItemList &kept = page->kept;
    const int answered = page->answered;
    // Reports the items that were filtered out: 50 built and 47 kept means 3 dropped.
    m_counts.drop(int(built.size() - kept.size()));
    AggregatedItemList fresh;
    for (const AggregatedItem &item : kept) {
        // An id already seen is skipped, so an item that the server repeats on a later page isn't
        // listed twice. Playlists bypass this check and aren't recorded in it either.
        if (playlists || m_counts.firstSeen(item.id()))
            fresh.push_back(item);
    }
    const int before = startIndex == 0 ? 0 : loadedCount();
    m_counts.pageAnswered(startIndex, answered, pageSize, page->total, before + int(fresh.size()));
    // The loaded list is shared with its readers and never changed: a page makes a new one, sized once.
    auto list = std::make_shared<AggregatedItemList>();
    list->reserve((startIndex != 0 ? m_items->size() : 0) + fresh.size());
    if (startIndex != 0)
        list->insert(list->end(), m_items->begin(), m_items->end());
    list->insert(list->end(), fresh.begin(), fresh.end());
    if (input.isCombined()) {
        const std::size_t count = list->size();
        // Merges over the whole list, not just the new page, because the two copies of one title
        // can arrive on different pages. If 120 entries shrink to 115, five are reported as
        // dropped.
        AggregatedItemList merged = co_await m_pages.preferLocal(*list);
        if (!ticket)
            co_return false;
        m_counts.drop(int(count - merged.size()));
        *list = std::move(merged);
        m_counts.merged(page->total, int(list->size()));
    }
    // Installed only after the last wait, so a fetch that was superseded on the way leaves the
    // previous list in place.
    setItems(std::move(list));
    TarvoLoadMetrics::record(QStringLiteral("library-page"), stopwatch, answered);
    co_return true;
}

// One run at a time; a second call returns at once. Failures are logged and not thrown, so callers
// have to compare loadedCount() before and after to learn whether anything arrived.
QCoro::Task<void> LibraryBrowseViewModel::loadMore(bool notifyChanges, std::optional<int> pageSizeOverride)
{
    if (m_isLoadingMore || !hasMore() || !m_client)
        co_return;
    m_isLoadingMore = true;
    if (notifyChanges)
        notify();
    // Asks only whether the object still exists. With a generation ticket, a newer flow would make
    // this one return before m_isLoadingMore is reset, and no further page could then be loaded.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const int startCount = loadedCount();
    try {
        // A page can be answered and still add nothing when all its items are filtered out or
        // already known. Up to five pages are then tried in one call, until the list grows or
        // there is nothing more.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (m_disposed)
                break;
            const int start = m_counts.nextStart();
            const bool applied = co_await fetchPage(start, pageSizeOverride);
            if (!alive)
                co_return;
            if (!applied)
                break;
            // The offset didn't move, so asking again would fetch the same page. The count is
            // closed at what is loaded.
            if (m_counts.nextStart() == start) {
                m_counts.ended(loadedCount());
                break;
            }
            if (loadedCount() > startCount || !hasMore())
                break;
        }
    } catch (const std::exception &error) {
        qCDebug(lcLibraryBrowse) << "a further page failed:" << error.what();
    } catch (...) {
        qCDebug(lcLibraryBrowse) << "a further page failed";
    }
    if (!alive)
        co_return;
    m_isLoadingMore = false;
    if (notifyChanges)
        notify();
}

QCoro::Task<void> LibraryBrowseViewModel::ensureAllItemsLoaded()
{
    const FlowTicket ticket = m_generation.start(this);
    while (ticket && !m_disposed && hasMore()) {
        const int count = loadedCount();
        co_await loadMore(true, kLibraryBulkPageSize);
        // The ticket is tested first because m_disposed can't be read once the object is gone. An
        // unchanged count ends the loop, which would otherwise repeat a failing request without
        // end.
        if (!ticket || m_disposed || loadedCount() <= count)
            break;
    }
}

// Takes the letter by value, since the caller's string may be gone before the loading ends. An
// empty letter and "ALL" need no particular item, so they succeed without loading.
QCoro::Task<bool> LibraryBrowseViewModel::ensureItemsLoadedForPrefix(QString letter)
{
    if (letter.isEmpty() || letter == QLatin1String("ALL"))
        co_return true;
    if (anyMatches(*m_items, letter))
        co_return true;
    // Two tickets for two questions: the first tells whether a newer flow took over, the second
    // whether the object still exists and notify() may be called at all.
    const FlowTicket ticket = m_generation.start(this);
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    try {
        while (!anyMatches(*m_items, letter) && hasMore()) {
            if (!ticket) {
                notify();
                co_return false;
            }
            bool superseded = false;
            // loadMore() returns at once while another run is active, which would look like a list
            // that can't grow and end the search too early. So the running one is waited for
            // first.
            while (m_isLoadingMore) {
                co_await m_search.poll();
                if (!ticket) {
                    superseded = true;
                    break;
                }
            }
            if (superseded) {
                if (alive)
                    notify();
                co_return false;
            }
            const int count = loadedCount();
            // Loads without notifying for each page. The listeners hear of the new items once,
            // from the notify() on whichever path leaves this method.
            co_await loadMore(false, kLibraryBulkPageSize);
            if (!alive)
                co_return false;
            if (!ticket) {
                notify();
                co_return false;
            }
            if (loadedCount() <= count)
                break;
        }
    } catch (...) {
        if (alive)
            notify();
        throw;
    }
    if (!alive)
        co_return false;
    notify();
    co_return anyMatches(*m_items, letter);
}

std::shared_ptr<const AggregatedItemList> LibraryBrowseViewModel::items() const
{
    return m_views.searched(m_items, m_search.text());
}

QList<LibraryCategory> LibraryBrowseViewModel::groupedCategories() const
{
    if (!isGrouping())
        return {};
    return m_views.grouped(items(), m_groupBy);
}

// Falls back to the first category when no tab is chosen or when the chosen one no longer exists,
// for example after a search text removed the last item of that group. Without groups it returns
// the whole searched list.
AggregatedItemList LibraryBrowseViewModel::currentCategoryItems() const
{
    const QList<LibraryCategory> categories = groupedCategories();
    if (!isGrouping() || categories.isEmpty())
        return *items();
    if (m_selectedCategoryTab) {
        for (const LibraryCategory &category : categories) {
            if (category.name == *m_selectedCategoryTab)
                return category.items;
        }
    }
    return categories.first().items;
}

void LibraryBrowseViewModel::setSearchQuery(const QString &text)
{
    if (!m_search.setText(text))
        return;
    notify();
    // The search changes what items() returns but not m_items, so notify() doesn't see a new list
    // and the signal has to be sent here.
    emit itemsChanged();
    std::function<void()> loadAll;
    if (!text.trimmed().isEmpty() && hasMore())
        loadAll = [this] {
            // Runs after the debounce, when the page may already have been disposed of.
            if (!m_disposed)
                ensureAllItemsLoaded();
        };
    m_search.loadAllLater(std::move(loadAll));
}

void LibraryBrowseViewModel::setLetterFilter(const QString &letter)
{
    if (!m_search.setLetter(letter))
        return;
    notify();
}

void LibraryBrowseViewModel::setFocusedItem(const std::optional<AggregatedItem> &item)
{
    const bool hadRatings = m_focus.set(item);
    notify();
    // Tells the listeners that the previous item's ratings are gone before the new ones are
    // requested, so they don't stay beside the newly focused item.
    if (hadRatings)
        emit focusedRatingsChanged();
    if (item)
        m_focus.fetchRatings(*item);
}

// The excluded types are tested first because the server may mark them as folders too: a Series
// with the folder flag gives false, a Season with the same flag gives true.
bool LibraryBrowseViewModel::isNavigableFolder(const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    for (std::string_view excluded : {"Series", "BoxSet", "Playlist", "MusicArtist", "MusicAlbum", "AlbumArtist"}) {
        if (type == excluded)
            return false;
    }
    return item.isFolder() || type == "Folder" || type == "CollectionFolder" || type == "UserView";
}

QCoro::Task<void> LibraryBrowseViewModel::setLibraryFilter(std::optional<QString> libraryId)
{
    if (!m_scope.choose(libraryId))
        co_return;
    // Cleared before the read, so if that fails the previous library's type isn't kept; load() can
    // then infer one from the item types.
    m_kind.collectionType.reset();
    emit librariesChanged();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    if (libraryId && m_client) {
        const std::shared_ptr<MediaServerClient> client = m_client;
        std::optional<json> library;
        try {
            library = co_await client->itemsApi().getItem(*libraryId, QString());
        } catch (const std::exception &) {
            qCDebug(lcLibraryBrowse) << "the chosen library could not be read";
        }
        if (!alive || m_disposed)
            co_return;
        if (library)
            m_kind.collectionType = lowerText(*library, "CollectionType");
    }
    if (m_disposed)
        co_return;
    co_await load();
}

QList<pref::LibrarySortBy> LibraryBrowseViewModel::sortOptions() const
{
    return librarySortOptions(m_kind, m_pages.offersMyRatingOrder());
}

// Shows the new choice at once, then waits for it to be stored. A failed store is only logged: the
// list is still reloaded with the choice held in memory.
QCoro::Task<void> LibraryBrowseViewModel::reloadAfter(QCoro::Task<void> persist)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    notify();
    try {
        co_await persist;
    } catch (const std::exception &error) {
        qCWarning(lcLibraryBrowse) << "a library setting was not stored:" << error.what();
    }
    if (!alive)
        co_return;
    co_await load();
}

QCoro::Task<void> LibraryBrowseViewModel::reloadAfter(std::optional<QCoro::Task<void>> persist)
{
    if (persist)
        co_await reloadAfter(std::move(*persist));
}

QCoro::Task<void> LibraryBrowseViewModel::ensureFacetValuesLoaded()
{
    if (m_facetsRequested || !m_client)
        co_return;
    // Set before the request, so a second call during the wait doesn't send another one.
    m_facetsRequested = true;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const std::optional<QString> parent = queryInput().effectiveParent();
    std::optional<QueryFilterValues> values;
    try {
        values = co_await client->itemsApi().getQueryFilters(m_kind.includeItemTypes, parent);
    } catch (const std::exception &) {
        qCDebug(lcLibraryBrowse).noquote() << "filter values unavailable:" << failureReason();
        co_return;
    }
    if (!alive || m_disposed || !values)
        co_return;
    m_facets = *values;
    emit facetValuesChanged();
}

void LibraryBrowseViewModel::setGroupBy(pref::LibraryGroupBy groupBy)
{
    if (groupBy == m_groupBy)
        return;
    m_groupBy = groupBy;
    // Tab names belong to the old grouping and would match nothing, or the wrong group, in the new
    // one.
    m_selectedCategoryTab.reset();
    if (m_preferences)
        m_preferences->set(UserPreferences::libraryGroupBy(m_imagePrefKey), groupBy);
    notify();
    emit itemsChanged();
    if (isGrouping())
        ensureAllItemsLoaded();
}

AggregatedItemList LibraryBrowseViewModel::visiblePlaylists() const
{
    const std::shared_ptr<const AggregatedItemList> list = items();
    if (!isPlaylistBrowse())
        return *list;
    return m_playlists.visible(*list);
}

QList<LibraryCategory> LibraryBrowseViewModel::groupedPlaylists() const
{
    return m_playlists.grouped(visiblePlaylists());
}

void LibraryBrowseViewModel::togglePlaylistTypeFilter(const QString &category)
{
    if (!m_playlists.toggleShown(category))
        return;
    notify();
    emit itemsChanged();
}

void LibraryBrowseViewModel::setGroupByType(bool on)
{
    if (!m_playlists.setInSections(on))
        return;
    if (m_preferences)
        m_preferences->set(PreferenceDeclarations::playlistsGroupByType, on);
    notify();
    emit itemsChanged();
}

void LibraryBrowseViewModel::setSelectedCategoryTab(const std::optional<QString> &name)
{
    if (name == m_selectedCategoryTab)
        return;
    m_selectedCategoryTab = name;
    notify();
    emit itemsChanged();
}

void LibraryBrowseViewModel::onPreferencesChanged()
{
    if (m_disposed || !m_preferences)
        return;
    const bool group = m_preferences->get(PreferenceDeclarations::groupItemsIntoCollections);
    // Reloads only on a real change of the value, because load() empties the list and starts again
    // from the first page.
    if (group == m_groupIntoCollections)
        return;
    m_groupIntoCollections = group;
    load();
}

void LibraryBrowseViewModel::onUserDataChanged(const UserDataSync &cache)
{
    if (m_disposed)
        return;
    const QList<AggregatedItem> current(m_items->begin(), m_items->end());
    bool changed = false;
    const QList<AggregatedItem> applied = cache.applyAll(current, &changed);
    // The list is replaced only when the cache altered an item. Otherwise its address stays the
    // same and no listener is told to rebuild.
    if (changed) {
        setItems(std::make_shared<const AggregatedItemList>(applied.begin(), applied.end()));
        notify();
    }
}

QCoro::Task<void> LibraryBrowseViewModel::syncUserDataIfStale()
{
    if (m_disposed || !m_userData.needsSync() || m_items->empty())
        co_return;
    QStringList ids;
    for (const AggregatedItem &item : *m_items)
        ids << item.id();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const UserDataOverlay::Refreshed refreshed = co_await m_userData.refresh(m_client, ids);
    if (alive)
        m_userData.synced();
    if (refreshed.failure)
        std::rethrow_exception(refreshed.failure);
}

void LibraryBrowseViewModel::dispose()
{
    if (m_disposed)
        return;
    // Set before the teardown steps, so a notify() they cause returns early. Coroutines that hold
    // only an owner ticket test this flag as well, since the object still exists after dispose().
    m_disposed = true;
    m_focus.dispose();
    m_scope.dispose();
    m_search.loadAllLater(nullptr);
    m_generation.cancel();
    if (m_preferences)
        m_preferences->disconnect(this);
    m_userData.stop();
}

// Works from its arguments alone, and holding the client by value keeps it alive during the
// request. A reply without an "Items" array gives an empty list, and entries that aren't objects
// are skipped; a failed request is thrown to the caller.
QCoro::Task<QList<AggregatedItem>> LibraryBrowseViewModel::randomAudio(std::shared_ptr<MediaServerClient> client,
                                                                       std::optional<QString> parentId)
{
    ItemsQuery query;
    query.parentId = std::move(parentId);
    query.includeItemTypes = QStringList{QStringLiteral("Audio")};
    query.recursive = true;
    query.sortBy = QStringLiteral("Random");
    query.limit = 300;
    query.fields = QStringLiteral("Type,UserData,RunTimeTicks,ImageTags,Album,AlbumId,AlbumPrimaryImageTag,AlbumArtist,Artists");
    const json reply = co_await client->itemsApi().getItems(query);
    QList<AggregatedItem> items;
    const auto list = reply.is_object() ? reply.find("Items") : reply.end();
    if (reply.is_object() && list != reply.end() && list->is_array()) {
        for (const json &item : *list) {
            if (item.is_object())
                items.append(AggregatedItem::fromServer(client->baseUrl(), item));
        }
    }
    co_return items;
}

} // namespace tarvo
