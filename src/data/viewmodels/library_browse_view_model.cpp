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

QString idText(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return {};
}

bool isServerFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &failure) {
        return failure.statusCode().value_or(0) >= 500;
    } catch (...) {
        return false;
    }
}

struct PageReply {
    json items = json::array();
    std::optional<qint64> total;
    // An answer kept as its document: its items there instead.
    std::shared_ptr<const AnswerDocument> document;
    std::optional<AnswerValue> documentItems;
};

// The items and total of an answer, the items moved out of reply.
PageReply takeReply(json &reply)
{
    PageReply out;
    if (reply.is_object()) {
        if (auto items = reply.find("Items"); items != reply.end() && items->is_array())
            out.items = std::move(*items);
        if (auto total = reply.find("TotalRecordCount"); total != reply.end() && total->is_number_integer())
            out.total = total->get<qint64>();
    }
    return out;
}

// The same of an answer: of its kept document without building its tree.
PageReply takeReply(HttpResponse &answer)
{
    const std::shared_ptr<const AnswerDocument> &document = answer.document();
    if (!document)
        return takeReply(answer.data());
    PageReply out;
    const AnswerValue root = document->root();
    if (const std::optional<AnswerValue> items = root.member("Items"); items && items->isArray()) {
        out.document = document;
        out.documentItems = *items;
    }
    if (const std::optional<AnswerValue> total = root.member("TotalRecordCount")) {
        if (const json count = total->toJson(); count.is_number_integer())
            out.total = count.get<qint64>();
    }
    return out;
}

// The entries of a page that become rows: items with an id.
bool isListedEntry(const json &entry)
{
    return entry.contains("Id") && !idText(entry["Id"]).isEmpty();
}

// The same for a record made from an entry of a kept document.
bool isListedRecord(const AggregatedItem &record)
{
    const json *id = record.raw("Id");
    return id && !idText(*id).isEmpty();
}

// A page's records, made from the kept document when there is one.
AggregatedItemList pageRecords(const QString &serverId, PageReply &page)
{
    if (page.documentItems)
        return serverItemRecords(serverId, page.document, *page.documentItems, isListedRecord);
    return serverItemRecords(serverId, page.items, isListedEntry);
}

// The items query with its retry in the reduced form after a server failure.
QCoro::Task<HttpResponse> sendItemsQuery(std::shared_ptr<MediaServerClient> client, ItemsQuery query)
{
    std::exception_ptr failure;
    try {
        co_return co_await client->itemsApi().getItemsAnswer(query);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!isServerFailure(failure))
        std::rethrow_exception(failure);
    co_return co_await client->itemsApi().getItemsAnswer(reducedLibraryItemsQuery(std::move(query)));
}

HttpResponse answerOf(json tree)
{
    HttpResponse answer;
    answer.setData(std::move(tree));
    return answer;
}

// The whole list in the order of the user's own ratings; none when the ratings can't be had.
QCoro::Task<std::optional<json>> myRatingPage(std::shared_ptr<MediaServerClient> client, LibraryQueryInput input,
                                              std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> ratings)
{
    const std::optional<QHash<QString, double>> rated = co_await ratings();
    if (!rated)
        co_return std::nullopt;
    const QStringList order = orderByMyRating(*rated, input.direction);
    QHash<QString, json> byId;
    for (qsizetype start = 0; start < order.size(); start += kMyRatingChunkSize) {
        const ItemsQuery chunk = myRatingChunkQuery(input, order.mid(start, kMyRatingChunkSize));
        json reply = co_await client->itemsApi().getItems(chunk);
        for (json &item : takeReply(reply).items) {
            if (item.is_object() && item.contains("Id")) {
                const QString id = idText(item["Id"]);
                if (!id.isEmpty())
                    byId.insert(id, std::move(item));
            }
        }
    }
    json items = json::array();
    for (const QString &id : order) {
        if (auto found = byId.find(id); found != byId.end())
            items.push_back(std::move(*found));
    }
    const auto count = qint64(items.size());
    co_return json{{"Items", std::move(items)}, {"TotalRecordCount", count}};
}

QCoro::Task<HttpResponse> requestPage(std::shared_ptr<MediaServerClient> client, LibraryQueryInput input, int startIndex,
                                      int pageSize, int loadedCount,
                                      std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> ratings)
{
    if (input.usesMyRatingOrder() && ratings) {
        if (startIndex > 0)
            co_return answerOf(json{{"Items", json::array()}, {"TotalRecordCount", loadedCount}});
        std::optional<json> rated = co_await myRatingPage(client, input, ratings);
        if (rated)
            co_return answerOf(std::move(*rated));
    }
    const LibraryPageRequest request = libraryPageRequest(input, startIndex, pageSize);
    switch (request.endpoint) {
    case LibraryPageEndpoint::albumArtists:
        co_return answerOf(co_await client->itemsApi().getAlbumArtists(request.albumArtists));
    case LibraryPageEndpoint::artists:
        co_return answerOf(co_await client->itemsApi().getArtists(request.artists));
    case LibraryPageEndpoint::items:
        break;
    }
    co_return co_await sendItemsQuery(client, request.items);
}

// Playlist browses: the categories of the playlists, and in a music browse
// only those of audio and audiobooks. Other items pass.
QCoro::Task<AggregatedItemList> filterPlaylistCategories(std::shared_ptr<MediaServerClient> client,
                                                         AggregatedItemList items, bool music,
                                                         std::shared_ptr<QHash<QString, QString>> categories)
{
    AggregatedItemList kept;
    for (const AggregatedItem &item : items) {
        if (item.rawType() != "Playlist") {
            kept.push_back(item);
            continue;
        }
        const QString category = co_await resolvePlaylistCategory(*client, item, !music);
        categories->insert(item.id(), category);
        if (!music || category == QLatin1String("Audio") || category == QLatin1String("AudioBook"))
            kept.push_back(item);
    }
    co_return kept;
}

} // namespace

LibraryBrowseViewModel::LibraryBrowseViewModel(LibraryBrowseCollaborators c, LibraryBrowseRoute route, QObject *parent)
    : QObject(parent)
    , m_route(std::move(route))
    , m_client(std::move(c.client))
    , m_preferences(std::move(c.preferences))
    , m_userData(c.userData)
    , m_parentalFilter(std::move(c.parentalFilter))
    , m_myRatings(std::move(c.myRatings))
    , m_myRatingsOffered(std::move(c.myRatingsOffered))
    , m_letterJumpPoll(c.letterJumpPoll)
    , m_searchDebounceMs(c.searchDebounce)
    , m_clock(c.clock ? c.clock : Clock::system())
    , m_items(std::make_shared<const AggregatedItemList>())
    , m_focus(std::move(c.mdbList), m_preferences, m_client)
    , m_display(new LibraryDisplayChoices(m_preferences, m_client, this))
    , m_choices(new LibraryFilterChoices(m_preferences, this))
    , m_notifier(this)
{
    m_kindFacts = new LibraryKindFacts(*this);
    connect(&m_focus, &LibraryFocusedItem::ratingsChanged, this, &LibraryBrowseViewModel::focusedRatingsChanged);
    m_kind.genreId = m_route.genreId;
    m_kind.studioName = m_route.studioName;
    if (m_route.includeItemTypes && !m_route.includeItemTypes->isEmpty())
        m_kind.includeItemTypes = m_route.includeItemTypes;
    m_prefKey = libraryPreferenceKey(m_kind, m_route.libraryId);
    m_imagePrefKey = libraryImagePreferenceKey(m_kind, m_route.libraryId);
    readSettings();
    if (m_preferences) {
        m_groupIntoCollections = m_preferences->get(PreferenceDeclarations::groupItemsIntoCollections);
        m_preferences->watch(this, [this] { onPreferencesChanged(); }, PreferenceDeclarations::groupItemsIntoCollections);
    }
    if (m_userData)
        connect(m_userData, &UserDataSync::changed, this, &LibraryBrowseViewModel::onUserDataChanged);
    m_searchDebounce = m_clock->createTimer();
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
    in.libraryFilterId = m_libraryFilterId;
    in.sortBy = m_choices->sortBy();
    in.direction = m_choices->sortDirection();
    in.filters = m_choices->filters();
    in.groupIntoCollections = m_groupIntoCollections;
    in.userId = m_client ? m_client->userId() : std::nullopt;
    return in;
}

QCoro::Task<void> LibraryBrowseViewModel::load()
{
    const FlowTicket ticket = m_generation.start(this);
    m_state = LibraryBrowseState::loading;
    setItems(std::make_shared<const AggregatedItemList>());
    m_counts.reset();
    if (m_sourceResolver)
        m_sourceResolver->invalidate();
    m_playlists.forget();
    m_error = nullptr;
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
            if (!m_libraryFilterInitialised) {
                m_libraryFilterInitialised = true;
                m_libraryFilterId = m_route.libraryId.isEmpty() ? std::nullopt : std::optional<QString>(m_route.libraryId);
            }
            if (m_libraries.isEmpty())
                loadLibraries();
            if (!m_route.libraryId.isEmpty()) {
                std::optional<json> library;
                try {
                    library = co_await client->itemsApi().getItem(m_route.libraryId, QString());
                } catch (const HttpClientException &failure) {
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
                m_libraryInfoLoaded = true;
            }
        }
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
        if (m_kind.isFolderyLibrary() && m_preferences) {
            const auto stored = UserPreferences::librarySortBy(m_prefKey);
            const bool isStored = m_preferences->containsPreference(stored);
            if (!isStored || !sortOptions().contains(m_choices->sortBy()))
                m_choices->fallBackToSort(pref::LibrarySortBy::foldersFirst);
        }
        m_display->resolvePosterSize(isPlaylistBrowse());
        const bool applied = co_await fetchPage(0, std::nullopt);
        if (!ticket || !applied)
            co_return;
        m_state = LibraryBrowseState::ready;
    } catch (const std::exception &) {
        if (!ticket)
            co_return;
        m_error = std::current_exception();
        m_isNetworkError = isNetworkException(m_error);
        m_errorText = describeError(m_error, currentAppLocalizations());
        m_state = LibraryBrowseState::error;
    }
    notify();
    // The whole library only for what needs it: the groups, or the letter
    // bar where it shows (its setting on, and an order by name).
    const bool letters = libraryShowsLetterBar(
        m_kind, m_choices->sortBy(), m_preferences && m_preferences->get(PreferenceDeclarations::showAlphabeticalFilters));
    if (m_state == LibraryBrowseState::ready && (isGrouping() || letters))
        ensureAllItemsLoaded();
}

QCoro::Task<bool> LibraryBrowseViewModel::fetchPage(int startIndex, std::optional<int> pageSizeOverride)
{
    const FlowTicket ticket = m_generation.join(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    const int pageSize = pageSizeOverride ? *pageSizeOverride
                                          : startIndex == 0 ? kLibraryFirstPageSize : kLibraryPageSize;
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString serverId = client->baseUrl();
    const LibraryQueryInput input = queryInput();
    const bool playlists = isPlaylistBrowse();
    const bool music = isMusicBrowse();
    HttpResponse reply = co_await requestPage(client, input, startIndex, pageSize, loadedCount(), m_myRatings);
    if (!ticket)
        co_return false;
    PageReply page = takeReply(reply);
    const int answered = int(page.documentItems ? page.documentItems->elementCount() : page.items.size());
    const AggregatedItemList built = pageRecords(serverId, page);
    AggregatedItemList kept = built;
    if (m_parentalFilter) {
        if (const auto filter = m_parentalFilter(); filter && filter->isActive())
            kept = withoutBlockedItems(kept, *filter);
    }
    if (playlists) {
        auto categories = std::make_shared<QHash<QString, QString>>();
        kept = co_await filterPlaylistCategories(client, std::move(kept), music, categories);
        if (!ticket)
            co_return false;
        m_playlists.learn(*categories);
    }
    m_counts.drop(int(built.size() - kept.size()));
    AggregatedItemList fresh;
    for (const AggregatedItem &item : kept) {
        if (playlists || m_counts.firstSeen(item.id()))
            fresh.push_back(item);
    }
    const int before = startIndex == 0 ? 0 : loadedCount();
    m_counts.pageAnswered(startIndex, answered, pageSize, page.total, before + int(fresh.size()));
    // The loaded list is shared with its readers and never changed: a page makes a new one, sized once.
    auto list = std::make_shared<AggregatedItemList>();
    list->reserve((startIndex != 0 ? m_items->size() : 0) + fresh.size());
    if (startIndex != 0)
        list->insert(list->end(), m_items->begin(), m_items->end());
    list->insert(list->end(), fresh.begin(), fresh.end());
    if (input.isCombined()) {
        if (!m_sourceResolver) {
            TarvoProgressResolver::Collaborators rc;
            rc.client = client;
            m_sourceResolver = TarvoProgressResolver::create(std::move(rc));
        }
        const std::shared_ptr<TarvoProgressResolver> resolver = m_sourceResolver;
        const BrowseSourceOf sourceOf = [resolver](const AggregatedItem &item) -> QCoro::Task<QString> {
            const ProgressIdentity identity = co_await resolver->describe(item);
            co_return copyOf(identity.kind);
        };
        const std::size_t count = list->size();
        AggregatedItemList merged = co_await preferLocalBrowseItems(*list, sourceOf);
        if (!ticket)
            co_return false;
        m_counts.drop(int(count - merged.size()));
        *list = std::move(merged);
        m_counts.merged(page.total, int(list->size()));
    }
    setItems(std::move(list));
    TarvoLoadMetrics::record(QStringLiteral("library-page"), stopwatch, answered);
    co_return true;
}

QCoro::Task<void> LibraryBrowseViewModel::loadMore(bool notifyChanges, std::optional<int> pageSizeOverride)
{
    if (m_isLoadingMore || !hasMore() || !m_client)
        co_return;
    m_isLoadingMore = true;
    if (notifyChanges)
        notify();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const int startCount = loadedCount();
    try {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (m_disposed)
                break;
            const int start = m_counts.nextStart();
            const bool applied = co_await fetchPage(start, pageSizeOverride);
            if (!alive)
                co_return;
            if (!applied)
                break;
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
        if (!ticket || m_disposed || loadedCount() <= count)
            break;
    }
}

bool LibraryBrowseViewModel::anyLoadedMatches(const QString &letter) const
{
    for (const AggregatedItem &item : *m_items) {
        if (matchesAlphabetBucket(item, letter))
            return true;
    }
    return false;
}

QCoro::Task<bool> LibraryBrowseViewModel::ensureItemsLoadedForPrefix(QString letter)
{
    if (letter.isEmpty() || letter == QLatin1String("ALL"))
        co_return true;
    if (anyLoadedMatches(letter))
        co_return true;
    const FlowTicket ticket = m_generation.start(this);
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    try {
        while (!anyLoadedMatches(letter) && hasMore()) {
            if (!ticket) {
                notify();
                co_return false;
            }
            bool superseded = false;
            while (m_isLoadingMore) {
                co_await m_clock->after(m_letterJumpPoll);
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
    co_return anyLoadedMatches(letter);
}

std::shared_ptr<const AggregatedItemList> LibraryBrowseViewModel::items() const
{
    return m_views.searched(m_items, m_searchQuery);
}

QList<LibraryCategory> LibraryBrowseViewModel::groupedCategories() const
{
    if (!isGrouping())
        return {};
    return m_views.grouped(items(), m_groupBy);
}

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
    if (text == m_searchQuery)
        return;
    m_searchQuery = text;
    notify();
    emit itemsChanged();
    m_searchDebounce->stop();
    if (!text.trimmed().isEmpty() && hasMore())
        m_searchDebounce->start(m_searchDebounceMs, false, [this] {
            if (!m_disposed)
                ensureAllItemsLoaded();
        });
}

void LibraryBrowseViewModel::setLetterFilter(const QString &letter)
{
    if (letter == m_letterFilter)
        return;
    m_letterFilter = letter;
    notify();
}

void LibraryBrowseViewModel::setFocusedItem(const std::optional<AggregatedItem> &item)
{
    const bool hadRatings = m_focus.set(item);
    notify();
    if (hadRatings)
        emit focusedRatingsChanged();
    if (item)
        m_focus.fetchRatings(*item);
}

bool LibraryBrowseViewModel::isNavigableFolder(const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    for (std::string_view excluded : {"Series", "BoxSet", "Playlist", "MusicArtist", "MusicAlbum", "AlbumArtist"}) {
        if (type == excluded)
            return false;
    }
    return item.isFolder() || type == "Folder" || type == "CollectionFolder" || type == "UserView";
}

namespace {

LibraryBrowseViewModel::LibraryChoice libraryChoiceOf(const json &view)
{
    LibraryBrowseViewModel::LibraryChoice choice;
    if (!view.is_object())
        return choice;
    if (const auto id = view.find("Id"); id != view.end() && id->is_string())
        choice.id = QString::fromStdString(id->get<std::string>());
    else if (id != view.end() && id->is_number_integer())
        choice.id = QString::number(id->get<qint64>());
    if (const auto name = view.find("Name"); name != view.end() && name->is_string())
        choice.name = QString::fromStdString(name->get<std::string>());
    return choice;
}

} // namespace

QCoro::Task<void> LibraryBrowseViewModel::loadLibraries()
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    json reply;
    try {
        reply = co_await client->userViewsApi().getUserViews();
    } catch (const std::exception &) {
        qCDebug(lcLibraryBrowse).noquote() << "libraries unavailable:" << failureReason();
        co_return;
    }
    if (!alive || m_disposed)
        co_return;
    QList<LibraryChoice> libraries;
    for (json &view : takeReply(reply).items) {
        const std::optional<QString> type = lowerText(view, "CollectionType");
        if (!type || *type == QLatin1String("movies") || *type == QLatin1String("tvshows"))
            libraries.append(libraryChoiceOf(view));
    }
    m_libraries = libraries;
    notify();
    emit librariesChanged();
}

QCoro::Task<void> LibraryBrowseViewModel::setLibraryFilter(std::optional<QString> libraryId)
{
    if (libraryId == m_libraryFilterId)
        co_return;
    m_libraryFilterId = libraryId;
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
    return librarySortOptions(m_kind, supportsMyRatingSort());
}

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

QString LibraryBrowseViewModel::categoryForPlaylist(const AggregatedItem &item) const
{
    return m_playlists.categoryOf(item);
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
    if (group == m_groupIntoCollections)
        return;
    m_groupIntoCollections = group;
    load();
}

void LibraryBrowseViewModel::onUserDataChanged()
{
    if (m_disposed || !m_userData)
        return;
    const QList<AggregatedItem> current(m_items->begin(), m_items->end());
    bool changed = false;
    const QList<AggregatedItem> applied = m_userData->applyAll(current, &changed);
    if (changed) {
        setItems(std::make_shared<const AggregatedItemList>(applied.begin(), applied.end()));
        notify();
    }
    if (!m_userDataSyncing)
        m_userDataStale = true;
}

QCoro::Task<void> LibraryBrowseViewModel::syncUserDataIfStale()
{
    if (m_disposed || m_userDataSyncing || !m_userDataStale || m_items->empty() || !m_userData)
        co_return;
    m_userDataSyncing = true;
    QStringList ids;
    for (const AggregatedItem &item : *m_items)
        ids << item.id();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::exception_ptr failure;
    try {
        co_await m_userData->refreshFromServer(m_client, ids);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (alive) {
        m_userDataSyncing = false;
        m_userDataStale = false;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void LibraryBrowseViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_focus.dispose();
    m_searchDebounce->stop();
    m_generation.cancel();
    if (m_preferences)
        m_preferences->disconnect(this);
    if (m_userData)
        m_userData->disconnect(this);
}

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
