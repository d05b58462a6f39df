/*
 * Asks the server for items, people, live TV channels and name suggestions, and runs one search
 * across the user's libraries. For that, searchLibraries reads the library list through a cache
 * shared by concurrent callers, orders it, and starts a few workers that draw from one
 * LibrarySearch and call search() per library. Each public request first checks that this
 * repository is still the registered one and otherwise answers with an empty list. Library and
 * people searches also take a caller's isCurrent check, so an outdated search stops retrying.
 */
#include "data/repositories/search_repository.h"

#include "data/repositories/repository_support.h"
#include "data/catalogue/parental_filter.h"

#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <async_support/clock.h>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace search_detail {

// The prefix is matched in any case and is seven characters long; search() cuts off the same
// seven.
bool isStudioQuery(const QString &query) { return query.toLower().startsWith(QLatin1String("studio:")); }

bool isTransient(const std::exception_ptr &error)
{
    // Rethrowing is the way to look inside an exception_ptr; the pointer must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        using Kind = HttpClientException::Kind;
        if (e.kind() == Kind::connectionTimeout || e.kind() == Kind::receiveTimeout || e.kind() == Kind::connectionError)
            return true;
        const std::optional<int> status = e.statusCode();
        // An answer that did arrive counts as transient only with one of these statuses: 503 is
        // retried, 404 and 500 are not.
        return status && (*status == 408 || *status == 502 || *status == 503 || *status == 504);
    } catch (...) {
        return false;
    }
}

// One retry after the delay for a transient failure, while the search is current.
template <class T>
QCoro::Task<T> retryTransient(std::function<QCoro::Task<T>()> request, SearchRepository::IsCurrent isCurrent,
                              std::shared_ptr<Clock> clock, std::chrono::milliseconds delay)
{
    // Kept outside the handler because co_await is not allowed inside a catch block, and the delay
    // has to be awaited.
    std::exception_ptr first;
    try {
        T value = co_await request();
        co_return value;
    } catch (const std::exception &) {
        first = std::current_exception();
    }
    if (!isTransient(first) || !isCurrent())
        std::rethrow_exception(first);
    co_await clock->after(delay);
    // The search may have been replaced during the delay; the first failure is then raised without
    // a second request.
    if (!isCurrent())
        std::rethrow_exception(first);
    // A failure of this second attempt goes straight to the caller.
    T again = co_await request();
    co_return again;
}

struct Library {
    QString id;
    bool vod = false;
};

std::vector<Library> librariesFor(const Json &answer, SearchSource source)
{
    std::vector<Library> ordinary, vod;
    // An answer without an "Items" array gives no libraries, so the search ends with an empty
    // result and no error.
    const Json *items = jsonread::find(answer, "Items");
    if (!items || !items->is_array())
        return {};
    for (const Json &view : *items) {
        if (!view.is_object())
            continue;
        // A library without an id is skipped, as there would be no parentId to limit its search.
        const std::optional<QString> id = jsonread::idText(jsonread::find(view, "Id"));
        if (!id)
            continue;
        // Live TV views are left out here; channels are read by fetchLiveTvChannels().
        if (jsonread::str(jsonread::find(view, "CollectionType")) == QLatin1String("livetv"))
            continue;
        const bool isVod = isVodLibrary(jsonread::str(jsonread::find(view, "Name")));
        const bool wanted = source == SearchSource::all || (source == SearchSource::vod && isVod)
                            || (source == SearchSource::local && !isVod);
        if (!wanted)
            continue;
        (isVod ? vod : ordinary).push_back(Library{*id, isVod});
    }
    // VOD libraries go last, so workers take the others first. Views A (VOD), B, C (VOD) become B,
    // A, C.
    ordinary.insert(ordinary.end(), vod.begin(), vod.end());
    return ordinary;
}

// Returns copies whose raw data carries "TarvoSource"; the items passed in stay unchanged.
AggregatedItemList tagged(const AggregatedItemList &items, bool vod)
{
    AggregatedItemList out;
    out.reserve(items.size());
    for (const AggregatedItem &item : items) {
        Json raw = item.rawData();
        raw["TarvoSource"] = vod ? "vod" : "local";
        out.push_back(item.withRawData(std::move(raw)));
    }
    return out;
}

} // namespace search_detail

// The state shared by the workers of one searchLibraries() call, held by shared_ptr so it lives
// until the last of them ends. Its methods contain no suspension point, so workers resumed on one
// thread cannot interleave inside them.
struct SearchRepository::LibrarySearch {
    QString query;
    IsCurrent isCurrent;
    OnPartial onPartial;
    std::vector<search_detail::Library> libraries;
    std::size_t cursor = 0;
    AggregatedItemList results;
    int failures = 0;
    std::exception_ptr firstFailure;
    // Workers not yet finished, plus one held by searchLibraries() while it starts them.
    int running = 0;
    CompletionNotifier done;

    std::optional<search_detail::Library> take()
    {
        // An outdated search looks like an exhausted list, so workers need just one stop
        // condition.
        if (cursor >= libraries.size() || !isCurrent())
            return std::nullopt;
        return libraries[cursor++];
    }
    void add(const AggregatedItemList &items, bool vod)
    {
        const AggregatedItemList tagged = search_detail::tagged(items, vod);
        // The callback gets everything found so far, not just this library's items, so a receiver
        // can replace its list each time.
        results.insert(results.end(), tagged.begin(), tagged.end());
        if (onPartial)
            onPartial(preferLocalSearchResults(results));
    }
    void finishWorker()
    {
        if (--running == 0)
            done.fire();
    }
    AggregatedItemList finish() const
    {
        // One failed library makes the whole search raise, even if others gave results, which
        // onPartial has already delivered. With 5 libraries and 1 failure the StateError below is
        // thrown; with 5 failures the first failure is. An outdated search raises nothing here.
        if (failures > 0 && isCurrent()) {
            // Every library failed: the failure itself says why.
            if (results.empty() && firstFailure && std::size_t(failures) == libraries.size())
                std::rethrow_exception(firstFailure);
            throw StateError("Some libraries could not be searched. Retry the search.");
        }
        return preferLocalSearchResults(results);
    }
};

const QString &SearchRepository::itemFields()
{
    static const QString fields = QStringLiteral(
        "Type,UserData,ProductionYear,SeriesName,ParentIndexNumber,IndexNumber,AlbumArtist,Album,ImageTags,"
        "BackdropImageTags,ParentBackdropItemId,ParentBackdropImageTags,SeriesId,SeriesPrimaryImageTag,ProviderIds,"
        "OfficialRating");
    return fields;
}

// A null clock falls back to the system clock, so m_clock can be used without a check.
SearchRepository::SearchRepository(std::shared_ptr<MediaServerClient> client, ParentalFilterSource filter,
                                   QString serverId, std::shared_ptr<Clock> clock)
    : m_client(std::move(client)), m_filter(std::move(filter)), m_serverId(std::move(serverId)),
      m_clock(clock ? std::move(clock) : Clock::system())
{
}

SearchRepository::~SearchRepository() = default;

AggregatedItemList SearchRepository::resultItems(const Json &answer, const char *defaultType) const
{
    AggregatedItemList items;
    const Json *list = jsonread::find(answer, "Items");
    // A missing or null "Items" is an empty answer; any other value that is not an array is a
    // format error.
    if (!list || list->is_null())
        return items;
    if (!list->is_array())
        throw FormatError("Items is not a list");
    for (const Json &entry : *list) {
        // One malformed entry rejects the whole answer, unlike librariesFor(), which skips such
        // entries.
        if (!entry.is_object())
            throw FormatError("A result is not an object");
        Json raw = entry;
        // Fills in the type only when it is absent or null; a type the server sent is kept.
        if (defaultType && (!raw.contains("Type") || raw["Type"].is_null()))
            raw["Type"] = defaultType;
        const QString id = jsonread::idText(jsonread::find(raw, "Id")).value_or(QString());
        // The repository's own server id wins; the entry's "ServerId" is used only when that is
        // empty. Both ids are read before raw is moved into the item.
        const QString serverId = !m_serverId.isEmpty() ? m_serverId : jsonread::str(jsonread::find(raw, "ServerId"));
        items.emplace_back(id, serverId, std::move(raw));
    }
    return items;
}

QCoro::Task<AggregatedItemList> SearchRepository::search(QString query, int limit, std::optional<QString> parentId,
                                                         std::optional<QStringList> includeItemTypes)
{
    if (!isCurrentInstance())
        co_return AggregatedItemList{};
    ItemsQuery request;
    // "studio:A24" searches for the studio "A24" and sets no search term.
    if (search_detail::isStudioQuery(query))
        request.studios = QStringList{query.mid(7)};
    else
        request.searchTerm = query;
    request.parentId = parentId;
    request.includeItemTypes = includeItemTypes;
    request.limit = limit;
    request.recursive = true;
    request.fields = itemFields();
    request.enableTotalRecordCount = false;
    request.collapseBoxSetItems = false;
    const Json answer = co_await m_client->itemsApi().getItems(std::move(request));
    // The filter is fetched after the answer arrives, so a change made during the request counts.
    // Blocked items are removed after the limit was applied, so the list can be shorter than the
    // limit.
    auto result = withoutBlockedItems(resultItems(answer), *m_filter());
    co_return result;
}

QCoro::Task<AggregatedItemList> SearchRepository::searchPeople(QString query, IsCurrent isCurrent)
{
    const QString trimmed = query.trimmed();
    // People have no studio search, so such a query, like a blank one, ends here without a
    // request.
    if (trimmed.isEmpty() || search_detail::isStudioQuery(trimmed) || !isCurrentInstance())
        co_return AggregatedItemList{};
    std::shared_ptr<MediaServerClient> client = m_client;
    // Builds a new query on each call, because the retry may call it twice and each query is moved
    // into its request.
    std::function<QCoro::Task<Json>()> request = [client, trimmed]() {
        PersonsQuery persons;
        persons.fields = QStringLiteral("PrimaryImageAspectRatio");
        persons.limit = kPeopleLimit;
        persons.searchTerm = trimmed;
        persons.enableImageTypes = QStringLiteral("Primary");
        return client->itemsApi().getPersons(std::move(persons));
    };
    const Json answer = co_await search_detail::retryTransient<Json>(std::move(request), std::move(isCurrent), m_clock,
                                                                           m_retryDelay);
    // Entries without a type are marked as "Person".
    auto result = resultItems(answer, "Person");
    co_return result;
}

QCoro::Task<AggregatedItemList> SearchRepository::fetchLiveTvChannels()
{
    if (!isCurrentInstance())
        co_return AggregatedItemList{};
    ChannelsQuery query;
    query.fields = QStringLiteral("ImageTags,ChannelNumber,CurrentProgram");
    query.enableTotalRecordCount = false;
    query.userId = m_client->userId();
    const Json answer = co_await m_client->liveTvApi().getChannels(std::move(query));
    auto result = resultItems(answer, "TvChannel");
    co_return result;
}

QCoro::Task<AggregatedItemList> SearchRepository::searchLibraries(QString query, IsCurrent isCurrent,
                                                                  OnPartial onPartial, SearchSource source)
{
    if (!isCurrentInstance())
        co_return AggregatedItemList{};
    // Joins the repository's own check with the caller's; a caller that gives no check counts as
    // current.
    auto current = [isCurrent, this] { return isCurrentInstance() && (!isCurrent || isCurrent()); };
    // A failed read is dropped from the cache before its waiters learn of it, so the retry sends a
    // new request instead of getting the same failure again.
    std::function<QCoro::Task<Json>()> read = [this] { return userLibraries(); };
    const Json libraries = co_await search_detail::retryTransient<Json>(std::move(read), current, m_clock, m_retryDelay);
    if (!current())
        co_return AggregatedItemList{};
    auto state = std::make_shared<LibrarySearch>();
    state->query = query;
    state->isCurrent = current;
    state->onPartial = std::move(onPartial);
    state->libraries = search_detail::librariesFor(libraries, source);
    // Never more workers than libraries; with none, no worker starts and finish() returns an empty
    // list.
    const int workers = int(std::min<std::size_t>(state->libraries.size(), kLibraryConcurrency));
    // The extra one keeps workers that finish during the loop from firing done before anyone waits
    // for it. With 2 workers the count starts at 3; if both end at once it is 1, the decrement
    // below makes it 0 and the wait is skipped.
    state->running = workers + 1;
    // The returned tasks are not kept: each worker runs on by itself and reports through the
    // shared state.
    for (int i = 0; i < workers; ++i)
        libraryWorker(this, state);
    state->running -= 1;
    // Waits only while a worker is still running, since a signal fired earlier would be missed.
    if (state->running > 0)
        co_await qCoro(&state->done, &CompletionNotifier::fired);
    auto result = state->finish();
    co_return result;
}

// Takes one library after another until take() gives none. A failed library is counted and the
// worker goes on with the next.
QCoro::Task<void> SearchRepository::libraryWorker(SearchRepository *self, std::shared_ptr<LibrarySearch> state)
{
    for (;;) {
        const std::optional<search_detail::Library> library = state->take();
        if (!library)
            break;
        const QString query = state->query;
        const QString parentId = library->id;
        std::function<QCoro::Task<AggregatedItemList>()> request = [self, query, parentId] {
            return self->search(query, kLibraryResultLimit, parentId);
        };
        bool failed = false;
        AggregatedItemList found;
        try {
            found = co_await search_detail::retryTransient<AggregatedItemList>(std::move(request), state->isCurrent,
                                                                               self->m_clock, self->m_retryDelay);
        } catch (const std::exception &) {
            failed = true;
            // Only the earliest failure is kept, for finish() to raise when every library failed.
            if (!state->firstFailure)
                state->firstFailure = std::current_exception();
        }
        if (failed) {
            state->failures += 1;
            continue;
        }
        // An answer that arrives after the search became outdated is dropped, so onPartial is not
        // called for it.
        if (!state->isCurrent())
            break;
        state->add(found, library->vod);
    }
    // Both ways out of the loop lead here; searchLibraries() counts on one call per worker to end
    // its wait.
    state->finishWorker();
}

QCoro::Task<QStringList> SearchRepository::suggest(QString query, std::optional<QString> libraryId)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || search_detail::isStudioQuery(trimmed) || !isCurrentInstance())
        co_return QStringList{};
    // Taken before the request, unlike in search(), because the request size depends on it; the
    // same filter then checks the answer.
    const std::shared_ptr<const ParentalFilter> filter = m_filter();
    ItemsQuery request;
    request.searchTerm = trimmed;
    request.parentId = libraryId;
    request.includeItemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series"), QStringLiteral("Person")};
    // An active filter removes names after the answer, so the request size differs from the number
    // of names wanted.
    request.limit = filter->isActive() ? kFilteredSuggestionRequest : kSuggestionCount;
    request.recursive = true;
    request.fields = QStringLiteral("Type,OfficialRating");
    request.enableTotalRecordCount = false;
    request.collapseBoxSetItems = false;
    const Json answer = co_await m_client->itemsApi().getItems(std::move(request));

    QStringList names;
    QSet<QString> taken;
    const QString lowered = trimmed.toLower();
    const Json *items = jsonread::find(answer, "Items");
    if (!items || !items->is_array())
        co_return names;
    for (const Json &item : *items) {
        if (filter->isBlockedRaw(item))
            continue;
        const QString name = jsonread::str(jsonread::find(item, "Name")).trimmed();
        // Compared in lower case: typing "alien" does not suggest "Alien", and of "Heat" and
        // "HEAT" only the first in the server's order is kept.
        if (name.isEmpty() || name.toLower() == lowered || taken.contains(name.toLower()))
            continue;
        taken.insert(name.toLower());
        names.append(name);
        if (names.size() >= kSuggestionCount)
            break;
    }
    co_return names;
}

// ---- the user's libraries ------------------------------------------------------------

QCoro::Task<Json> SearchRepository::userLibraries()
{
    const std::optional<QString> user = m_client->userId();
    const qint64 now = m_clock->elapsedMs();
    // Another user or a passed expiry discards the cached list. The lifetime counts from the start
    // of the request, not from its answer.
    if (user != m_librariesUser || now > m_librariesExpiry) {
        m_libraries.reset();
        m_librariesUser = user;
        m_librariesExpiry = now + kLibrariesLifetime.count();
    }
    // A local reference, so this caller keeps waiting on the same outcome even if m_libraries is
    // reset meanwhile.
    std::shared_ptr<SharedOutcome<Json>> outcome = m_libraries;
    if (!outcome) {
        outcome = std::make_shared<SharedOutcome<Json>>();
        // Stored before the request starts, because the coroutine runs at once and could fail
        // before returning. finishLibraries() must find this outcome in m_libraries to remove it.
        m_libraries = outcome;
        runLibraries(this, m_lifetime.join(), m_client, outcome);
    }
    // Callers that arrive while the request runs wait for the same outcome instead of sending
    // their own.
    Json answer = co_await SharedOutcome<Json>::wait(outcome);
    co_return answer;
}

// Holds the client and outcome itself, so it can finish and settle the waiters without the
// repository; self is used only after alive tests true.
QCoro::Task<void> SearchRepository::runLibraries(SearchRepository *self, FlowTicket alive,
                                                 std::shared_ptr<MediaServerClient> client,
                                                 std::shared_ptr<SharedOutcome<Json>> outcome)
{
    try {
        Json answer = co_await client->userViewsApi().getUserViews(false);
        outcome->setValue(std::move(answer));
    } catch (const std::exception &) {
        // Clears the cache before setError() wakes the waiters, so one that retries starts a new
        // request.
        if (alive)
            self->finishLibraries(outcome, true);
        outcome->setError(std::current_exception());
    }
}

void SearchRepository::finishLibraries(const std::shared_ptr<SharedOutcome<Json>> &outcome, bool failed)
{
    // The comparison protects a newer outcome, such as one started for another user while this
    // request was running. A successful outcome stays cached until it expires or the user changes.
    if (failed && m_libraries == outcome)
        m_libraries.reset();
}

} // namespace tarvo
