/*
 * Loads the channel lineup and the programmes of a time window, and keeps the sort order, filters
 * and load states a guide shows. load() fetches channels through a lineup cache shared by the
 * guides of one client, sets the window, then fetches programmes in batches of channels. Requests
 * for channels already being fetched wait on the running batch. Coroutines hold a ticket and test
 * it after an await, since the object, window or user may have changed meanwhile. notify() must
 * follow a change of channels, programmes or filters, because it drops the cached filtered list
 * before it signals.
 */
#include "data/livetv/live_tv_guide_view_model.h"

#include "data/repositories/item_mutation_repository.h"
#include "data/services/session_request_cache.h"
#include "platform/load_metrics.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcGuide, "tarvotv.livetv")

namespace tarvo {

using LineupCache = SessionRequestCache<Json>;

// One running programme request, shared through m_pendingLoads by the channels it covers. Whoever
// finishes it sets done and error before emitting, because waiters read both when they wake.
struct LiveTvGuideViewModel::BatchFlight {
    SessionRequestDone signal;
    bool done = false;
    std::exception_ptr error;
};

// Passes the first lineup page from pageLineup() to the waiting fetchChannels(), so channels can
// show while later pages still load.
struct LiveTvGuideViewModel::FirstPage {
    SessionRequestDone signal;
    bool done = false;
    std::exception_ptr error;
    Json lineup;
    void settle(Json doc, std::exception_ptr failure)
    {
        // The first outcome stands. Later calls, such as an error on page three, must not replace
        // a page that was already handed over.
        if (done)
            return;
        done = true;
        lineup = std::move(doc);
        error = failure;
        emit signal.done();
    }
};

namespace {

// One lineup cache per client object, gone with the client.
std::shared_ptr<LineupCache> lineupCacheFor(const std::shared_ptr<MediaServerClient> &client,
                                            const std::shared_ptr<Clock> &clock)
{
    // The client is held weakly so that this static table does not keep a client alive.
    struct Entry {
        std::weak_ptr<MediaServerClient> client;
        std::shared_ptr<LineupCache> cache;
    };
    static std::vector<Entry> caches;
    // Entries of destroyed clients are dropped on the next call, before the search, so the table
    // does not grow with old sessions.
    caches.erase(std::remove_if(caches.begin(), caches.end(), [](const Entry &e) { return e.client.expired(); }),
                 caches.end());
    for (const Entry &e : caches)
        if (e.client.lock() == client)
            return e.cache;
    caches.push_back({client, std::make_shared<LineupCache>(clock)});
    return caches.back().cache;
}

QCoro::Task<void> waitFlight(std::shared_ptr<LiveTvGuideViewModel::BatchFlight> flight);

// Wraps the items in the shape of a server answer, so applyChannels() reads paged and cached
// lineups the same way.
Json lineupDocumentOf(Json items)
{
    Json doc = Json::object();
    doc["Items"] = std::move(items);
    return doc;
}

bool facetContains(const QStringList &values, const QString &wanted)
{
    return std::any_of(values.begin(), values.end(),
                       [&wanted](const QString &v) { return v.compare(wanted, Qt::CaseInsensitive) == 0; });
}

// Exact match on the option's label, unlike facetContains(), which ignores case.
bool inFacetOptions(const std::vector<ChannelFilterOption> &options, const QString &value)
{
    return std::any_of(options.begin(), options.end(), [&value](const ChannelFilterOption &o) { return o.label == value; });
}

} // namespace

// Decides whether loadProgramsWithRetry() tries again: timeouts, connection errors and status 500
// or above count, so 503 is retried and 404 is not. The pointer must hold an exception, since
// rethrowing an empty one is undefined.
bool isTransientGuideError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        using K = HttpClientException::Kind;
        if (e.kind() == K::receiveTimeout || e.kind() == K::connectionTimeout || e.kind() == K::sendTimeout
            || e.kind() == K::connectionError)
            return true;
        return e.statusCode() && *e.statusCode() >= 500;
    } catch (...) {
        return false;
    }
}

LiveTvGuideViewModel::LiveTvGuideViewModel(LiveTvGuideCollaborators c, QObject *parent)
    : QObject(parent)
    , m_client(std::move(c.client))
    , m_mutations(std::move(c.mutations))
    , m_clock(c.clock ? std::move(c.clock) : Clock::system())
    , m_sortBy(c.initialSortBy.value_or(ChannelSortBy::number))
{
    if (!m_client)
        throw StateError("The guide needs a server client");
    // The window has no length until computeWindowOnLoad() sets it.
    m_selectedDate = m_windowStart = m_windowEnd = m_clock->now();
}

LiveTvGuideViewModel::~LiveTvGuideViewModel()
{
    // Coroutines that are still suspended test tickets from these two before they touch members
    // again, so both are closed before the members go.
    m_loads.close();
    m_lifetime.close();
    m_disposed = true;
}

// Ends the guide while the object still exists: later notify() calls stay silent, and fetches that
// finish afterwards find m_disposed set and drop their answers.
void LiveTvGuideViewModel::dispose()
{
    m_disposed = true;
    cancelBoundaryRefresh();
}

QDateTime LiveTvGuideViewModel::now() const { return m_clock->now(); }

void LiveTvGuideViewModel::notify()
{
    // Reset before the signal, because listeners may call filteredChannels() from their handlers
    // and must not get the old list.
    m_filtered.reset();
    if (!m_disposed)
        emit changed();
}

// Lineups are kept per user, with an empty key when no user is set. Callers compare the key again
// after an await to notice that the user changed.
QString LiveTvGuideViewModel::cacheKey() const { return m_client->userId().value_or(QString()); }

void LiveTvGuideViewModel::startBackground(QCoro::Task<void> task, const char *what)
{
    runDetached(std::move(task), lcGuide, what);
}

// ---- load ----

QCoro::Task<void> LiveTvGuideViewModel::load(LoadOptions options)
{
    // A newer load (Now pressed while one runs) leaves only its own result.
    const FlowTicket alive = m_loads.start(this);
    // At least one hour, so that the window computed below is not empty or reversed.
    if (options.windowHours)
        m_windowHours = std::max(1, *options.windowHours);
    m_state = GuideState::loading;
    notify();
    std::exception_ptr failure;
    try {
        co_await fetchChannels(options.forceRefresh);
        if (!alive)
            co_return;
        computeWindowOnLoad(options.windowStart);
        // Set before the state turns ready, so a loadMorePrograms() call triggered by that signal
        // returns instead of fetching the same first batch.
        m_loadingPrograms = true;
        // Ready already at this point: the channels can be shown while their programmes are still
        // on the way.
        m_state = GuideState::ready;
        notify();
        if (!options.initialChannelIds) {
            co_await loadInitialPrograms();
        } else {
            m_programs.clear();
            co_await ensureProgramsForChannels(*options.initialChannelIds);
        }
        if (!alive)
            co_return;
        m_state = GuideState::ready;
    } catch (...) {
        failure = std::current_exception();
        qCWarning(lcGuide) << "guide load failed:" << failureReason(failure);
    }
    // A load that was replaced must leave the error, state and flag alone, as they now belong to
    // the newer one.
    if (!alive)
        co_return;
    m_error = failure;
    if (failure)
        m_state = GuideState::error;
    m_loadingPrograms = false;
    notify();
}

// Returns the lineup with all its pages, from the cache or the server, where fetchChannels() may
// return after the first page. An ended guide gives an empty list.
QCoro::Task<QList<GuideChannel>> LiveTvGuideViewModel::loadWholeLineup()
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString key = cacheKey();
    const std::shared_ptr<LineupCache> cache = lineupCacheFor(m_client, m_clock);
    LiveTvGuideViewModel *const self = this;
    std::shared_ptr<MediaServerClient> client = m_client;
    // Named: a temporary handed to the cache's coroutine would be destroyed twice by g++ 12.
    const LineupCache::Loader loader = [alive, self, client, key] { return pageLineup(alive, self, client, key, nullptr); };
    const std::chrono::milliseconds ttl = std::chrono::seconds(kLineupReuseSeconds);
    const Json lineup = co_await cache->load(key, loader, false, ttl);
    if (!alive || m_disposed)
        co_return {};
    applyChannels(lineup, true);
    co_return copyOf(m_channels);
}

// Fills the channels in one of three ways. A cached lineup is applied at once and refreshed in the
// background. An empty guide waits for page one while the rest follows. Otherwise the full lineup
// is awaited and the channels on screen stay until it arrives.
QCoro::Task<void> LiveTvGuideViewModel::fetchChannels(bool forceRefresh)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString key = cacheKey();
    const std::shared_ptr<LineupCache> cache = lineupCacheFor(m_client, m_clock);
    const bool firstFill = m_channels.isEmpty();
    if (!forceRefresh) {
        const std::optional<Json> cached = cache->peek(key, std::chrono::seconds(kLineupReuseSeconds));
        if (cached) {
            applyChannels(*cached, true);
            // The cached copy may be out of date, so it is shown now and replaced when the refresh
            // ends.
            startBackground(refreshInBackground(alive, this, key), "lineup refresh");
            co_return;
        }
    }
    if (firstFill) {
        auto first = std::make_shared<FirstPage>();
        startBackground(completeFirstFill(alive, this, key, forceRefresh, first), "lineup fetch");
        // The background task may have settled already, before it returned here. Waiting then
        // would hang, since the signal is not emitted twice.
        if (!first->done)
            co_await qCoro(&first->signal, &SessionRequestDone::done);
        if (first->error)
            std::rethrow_exception(first->error);
        if (!alive || m_disposed || cacheKey() != key)
            co_return;
        // One page is not the whole lineup, so the chosen facets are not checked against it;
        // completeFirstFill() does that with the full list.
        applyChannels(first->lineup, false);
        co_return;
    }
    // The loader is only used when no load of the key runs already.
    LiveTvGuideViewModel *const self = this;
    std::shared_ptr<MediaServerClient> client = m_client;
    // Named: a temporary handed to the cache's coroutine would be destroyed twice by g++ 12.
    const LineupCache::Loader loader = [alive, self, client, key] { return pageLineup(alive, self, client, key, nullptr); };
    const Json lineup = co_await cache->load(key, loader, forceRefresh);
    if (!alive || m_disposed || cacheKey() != key)
        co_return;
    applyChannels(lineup, true);
}

// Runs the full load behind fetchChannels() and settles `first` on success and on failure, since
// fetchChannels() waits for it without a time limit. The ticket and pointers are parameters so
// that they live in the coroutine's own frame.
QCoro::Task<void> LiveTvGuideViewModel::completeFirstFill(FlowTicket alive, LiveTvGuideViewModel *self, QString key, bool force,
                                                          std::shared_ptr<FirstPage> first)
{
    if (!alive)
        co_return;
    const std::shared_ptr<MediaServerClient> client = self->m_client;
    const std::shared_ptr<LineupCache> cache = lineupCacheFor(client, self->m_clock);
    // Joining a load another guide started gives its whole result at once.
    const bool joined = cache->isLoading(key);
    try {
        const LineupCache::Loader loader = [alive, self, client, key, first] { return pageLineup(alive, self, client, key, first); };
        const Json lineup = co_await cache->load(key, loader, force);
        // A joined load does not run this loader, so no page settles `first`. The same holds when
        // the cache answers without loading, or when the loop in pageLineup() stops before its
        // first settle.
        if (joined || !first->done)
            first->settle(lineup, nullptr);
        if (!alive || self->m_disposed || self->cacheKey() != key)
            co_return;
        self->applyChannels(lineup, true);
        self->notify();
    } catch (...) {
        // Does nothing if page one was already delivered: the guide then keeps the pages it has
        // and the error is just logged.
        first->settle(Json(), std::current_exception());
        if (alive)
            qCDebug(lcGuide) << "lineup fetch ended:" << failureReason(std::current_exception());
    }
}

QCoro::Task<void> LiveTvGuideViewModel::refreshInBackground(FlowTicket alive, LiveTvGuideViewModel *self, QString key)
{
    if (!alive)
        co_return;
    const std::shared_ptr<MediaServerClient> client = self->m_client;
    const std::shared_ptr<LineupCache> cache = lineupCacheFor(client, self->m_clock);
    try {
        const LineupCache::Loader loader = [alive, self, client, key] { return pageLineup(alive, self, client, key, nullptr); };
        // Uses a different reuse time from the load that shows cached channels, so that this
        // refresh has its own limit on how old a lineup may be.
        const std::chrono::milliseconds ttl = std::chrono::seconds(kLineupRefreshSeconds);
        const Json lineup = co_await cache->load(key, loader, false, ttl);
        if (!alive || self->m_disposed || self->cacheKey() != key)
            co_return;
        self->applyChannels(lineup, true);
        self->notify();
    } catch (...) {
        // The cached lineup is still on screen, so a failure here does not put the guide in the
        // error state.
        qCDebug(lcGuide) << "background lineup refresh failed:" << failureReason(std::current_exception());
    }
}

// Fetches pages until one comes back short and returns their items as one document. With `first`
// given it also publishes progress: page one through settle(), later pages straight into the
// guide.
QCoro::Task<Json> LiveTvGuideViewModel::pageLineup(FlowTicket alive, LiveTvGuideViewModel *self,
                                                   std::shared_ptr<MediaServerClient> client, QString key,
                                                   std::shared_ptr<FirstPage> first)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    Json items = Json::array();
    QSet<QString> seen;
    int index = 0;
    bool firstPage = true;
    try {
        for (;;) {
            // Tested before each request. It throws instead of returning, so that a partial list
            // is not taken for the whole lineup, nor one user's pages stored under another's key.
            if (!alive || self->m_disposed || client->userId().value_or(QString()) != key)
                throw StateError("Lineup load cancelled");
            ChannelsQuery query;
            query.startIndex = index;
            query.limit = kLineupPage;
            query.sortBy = QStringLiteral("SortName");
            query.sortOrder = QStringLiteral("Ascending");
            query.fields = QStringLiteral("ImageTags,UserData,Tags,Genres");
            // No total is requested; the end shows by a page with fewer than kLineupPage entries.
            // A lineup that fills its last page exactly costs one more request, which comes back
            // empty.
            query.enableTotalRecordCount = false;
            query.userId = client->userId();
            const Json page = co_await client->liveTvApi().getChannels(query);
            const Json *list = jsonread::find(page, "Items");
            int pageCount = 0;
            int kept = 0;
            if (list && list->is_array()) {
                // Counts the entries as sent, skipped and repeated ones included, so that a full
                // page with duplicates is not mistaken for the last one.
                pageCount = int(list->size());
                for (const Json &item : *list) {
                    if (!item.is_object())
                        continue;
                    const QString id = jsonread::idText(jsonread::find(item, "Id")).value_or(QString());
                    // Keeps one channel per id. Items without an id share the empty text, so just
                    // the first of them is kept.
                    if (seen.contains(id))
                        continue;
                    seen.insert(id);
                    items.push_back(item);
                    ++kept;
                }
            }
            if (pageCount > 0 && kept == 0)
                break; // a server that ignores the start index repeats its page
            if (first) {
                if (firstPage) {
                    // Copies the items gathered so far, because the loop goes on appending to
                    // them.
                    first->settle(lineupDocumentOf(items), nullptr);
                    TarvoLoadMetrics::record(QStringLiteral("lineup-first-page"), stopwatch, int(items.size()));
                } else if (alive && !self->m_disposed) {
                    // Replaces the shown channels with the longer list so far, and leaves the
                    // facet choices alone while the list is incomplete.
                    self->applyChannels(lineupDocumentOf(items), false);
                    self->notify();
                }
            }
            firstPage = false;
            // Advances by the page size, not by the number kept, as the server counts its own
            // entries.
            index += kLineupPage;
            if (pageCount < kLineupPage)
                break;
        }
    } catch (...) {
        // Wakes the waiting fetchChannels() with the error; without this a failed first page would
        // leave it suspended.
        if (first)
            first->settle(Json(), std::current_exception());
        throw;
    }
    TarvoLoadMetrics::record(QStringLiteral("lineup-complete"), stopwatch, int(items.size()));
    co_return lineupDocumentOf(std::move(items));
}

// The one place that changes order or length of m_channels. The index must be rebuilt with it,
// since lookups by id use the stored positions without a search.
void LiveTvGuideViewModel::installChannels(QList<GuideChannel> channels)
{
    m_channels = std::move(channels);
    m_indexById.clear();
    for (int i = 0; i < m_channels.size(); ++i)
        m_indexById.insert(m_channels.at(i).id, i);
}

// Rebuilds channels, facets and filter options from a lineup document. It does not drop the cached
// filtered list or signal; notify() does both. Programmes are stored by channel id and survive the
// change.
void LiveTvGuideViewModel::applyChannels(const Json &lineup, bool checkSelections)
{
    QList<GuideChannel> channels;
    if (const Json *list = jsonread::find(lineup, "Items"); list && list->is_array()) {
        channels.reserve(qsizetype(list->size()));
        for (const Json &item : *list)
            if (item.is_object())
                channels.append(GuideChannel::fromRawItem(std::make_shared<const Json>(item)));
    }
    sortChannels(channels, m_sortBy);
    installChannels(std::move(channels));
    m_facets.clear();
    std::vector<QStringList> countries, packages, tags;
    countries.reserve(std::size_t(m_channels.size()));
    for (const GuideChannel &c : m_channels) {
        // Dereferencing rawData is fine here, because GuideChannel::fromRawItem() leaves it
        // non-null.
        const ChannelFacets f = ChannelFacets::fromChannel(c.name, *c.rawData);
        countries.push_back(f.countries);
        packages.push_back(f.packages);
        tags.push_back(f.tags);
        m_facets.insert(c.id, f);
    }
    m_countryOptions = channelFilterOptions(countries);
    m_packageOptions = channelFilterOptions(packages);
    m_tagOptions = channelFilterOptions(tags);
    // With the whole lineup known, a chosen facet that no longer exists is cleared; otherwise it
    // would hide every channel while being absent from the options.
    if (checkSelections) {
        if (!m_countryFilter.isEmpty() && !inFacetOptions(m_countryOptions, m_countryFilter))
            m_countryFilter.clear();
        if (!m_packageFilter.isEmpty() && !inFacetOptions(m_packageOptions, m_packageFilter))
            m_packageFilter.clear();
        if (!m_tagFilter.isEmpty() && !inFacetOptions(m_tagOptions, m_tagFilter))
            m_tagFilter.clear();
    }
}

// ---- channels ----

const QList<GuideChannel> &LiveTvGuideViewModel::filteredChannels() const
{
    // Computed on first use after a notify(), then shared by further calls until the next one. The
    // reference is valid until that reset.
    if (!m_filtered)
        m_filtered = computeFiltered();
    return *m_filtered;
}

// Facets and search text narrow the list first and must all match; the main filter is applied to
// what is left. Except for recently watched, the order of m_channels is kept.
QList<GuideChannel> LiveTvGuideViewModel::computeFiltered() const
{
    QList<GuideChannel> kept;
    for (const GuideChannel &c : m_channels) {
        const auto facets = m_facets.constFind(c.id);
        const bool hasFacets = facets != m_facets.constEnd();
        if (!m_countryFilter.isEmpty() && (!hasFacets || !facetContains(facets->countries, m_countryFilter)))
            continue;
        if (!m_packageFilter.isEmpty() && (!hasFacets || !facetContains(facets->packages, m_packageFilter)))
            continue;
        if (!m_tagFilter.isEmpty() && (!hasFacets || !facetContains(facets->tags, m_tagFilter)))
            continue;
        if (!m_channelQuery.isEmpty()) {
            // m_channelQuery is stored trimmed and in lower case, so just the channel's side is
            // lowered here. Name, number and tags are searched.
            bool match = c.name.toLower().contains(m_channelQuery)
                         || (c.channelNumber && c.channelNumber->toLower().contains(m_channelQuery));
            if (!match && hasFacets)
                match = std::any_of(facets->tags.begin(), facets->tags.end(),
                                    [this](const QString &t) { return t.toLower().contains(m_channelQuery); });
            if (!match)
                continue;
        }
        kept.append(c);
    }
    switch (m_filter) {
    case GuideFilter::all: return kept;
    case GuideFilter::favorites: {
        QList<GuideChannel> out;
        for (const GuideChannel &c : kept)
            if (c.isFavorite)
                out.append(c);
        return out;
    }
    case GuideFilter::recentlyWatched: {
        QList<GuideChannel> out;
        // Walks the recent ids, not the channels, so the result follows the order of that list.
        // Ids that are gone or filtered out are skipped.
        for (const QString &id : m_recentChannelIds) {
            const auto it = std::find_if(kept.begin(), kept.end(), [&id](const GuideChannel &c) { return c.id == id; });
            if (it != kept.end())
                out.append(*it);
        }
        return out;
    }
    // Category filters look at the programmes loaded for the window, so a channel whose programmes
    // have not arrived is left out until they do.
    default: {
        QList<GuideChannel> out;
        for (const GuideChannel &c : kept) {
            const QList<GuideProgram> programs = m_programs.value(c.id);
            if (std::any_of(programs.begin(), programs.end(), [this](const GuideProgram &p) { return p.matches(m_filter); }))
                out.append(c);
        }
        return out;
    }
    }
}

// Each facet in use counts one, and so does a main filter other than "all": a country plus the
// sports filter gives 2. The search text is not counted.
int LiveTvGuideViewModel::activeChannelFilterCount() const
{
    return int(!m_countryFilter.isEmpty()) + int(!m_packageFilter.isEmpty()) + int(!m_tagFilter.isEmpty())
           + int(m_filter != GuideFilter::all);
}

std::optional<GuideChannel> LiveTvGuideViewModel::channelForId(const QString &id) const
{
    const auto it = m_indexById.constFind(id);
    if (it == m_indexById.constEnd())
        return std::nullopt;
    return m_channels.at(*it);
}

std::optional<GuideChannel> LiveTvGuideViewModel::channelForNumber(const QString &number) const
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // Compares the text as it stands, so "05" does not find channel "5". With duplicate numbers
    // the first in the current order wins.
    for (const GuideChannel &c : m_channels)
        if (c.channelNumber && *c.channelNumber == wanted)
            return c;
    return std::nullopt;
}

int LiveTvGuideViewModel::indexOfFiltered(const QString &channelId) const
{
    const QList<GuideChannel> &list = filteredChannels();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).id == channelId)
            return i;
    return -1;
}

void LiveTvGuideViewModel::setSortBy(ChannelSortBy order)
{
    if (order == m_sortBy)
        return;
    m_sortBy = order;
    QList<GuideChannel> sorted = m_channels;
    sortChannels(sorted, order);
    installChannels(std::move(sorted));
    // Batches run by position, and the positions have changed, so paging starts over.
    // loadNextBatch() skips channels that are loaded, so their programmes are not fetched again.
    m_nextBatchIndex = 0;
    notify();
    startBackground(loadMorePrograms(), "programmes after a sort change");
}

namespace {
// Collects the first `most` ids; a negative limit takes them all.
QStringList channelIdsOf(const QList<GuideChannel> &channels, int most)
{
    QStringList ids;
    for (const GuideChannel &c : channels) {
        if (most >= 0 && ids.size() >= most)
            break;
        ids.append(c.id);
    }
    return ids;
}
} // namespace

void LiveTvGuideViewModel::setFilter(GuideFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    notify();
    // These two filters can pick channels from far down the lineup that the batches have not
    // reached, so their programmes are requested directly.
    if (filter == GuideFilter::favorites || filter == GuideFilter::recentlyWatched)
    {
        const QStringList ids = channelIdsOf(filteredChannels(), -1);
        startBackground(ensureProgramsForChannels(ids), "programmes of a filter");
    }
}

// Typing just blanks or another letter case leaves the stored query equal, so it neither signals
// nor fetches.
void LiveTvGuideViewModel::setChannelQuery(const QString &text)
{
    const QString query = text.trimmed().toLower();
    if (query == m_channelQuery)
        return;
    m_channelQuery = query;
    notify();
    // Taken after notify(), which dropped the old filtered list. The limit of 24 keeps a broad
    // search from requesting the whole lineup.
    const QStringList ids = channelIdsOf(filteredChannels(), 24);
    startBackground(ensureProgramsForChannels(ids), "programmes of a search");
}

// An absent argument keeps that facet as it is, while an empty text clears it.
void LiveTvGuideViewModel::setChannelFilters(std::optional<QString> country, std::optional<QString> package,
                                             std::optional<QString> tag)
{
    if (country)
        m_countryFilter = *country;
    if (package)
        m_packageFilter = *package;
    if (tag)
        m_tagFilter = *tag;
    notify();
    const QStringList ids = channelIdsOf(filteredChannels(), 24);
    startBackground(ensureProgramsForChannels(ids), "programmes of a facet");
}

void LiveTvGuideViewModel::clearBrowseFilters()
{
    m_filter = GuideFilter::all;
    clearChannelFilters();
}

void LiveTvGuideViewModel::setRecentChannels(const QStringList &ids)
{
    if (ids == m_recentChannelIds)
        return;
    m_recentChannelIds = ids;
    notify();
}

// Shows the new state at once, then asks the server, and puts the old record back if that fails.
// The failure is rethrown so that the caller can report it.
QCoro::Task<void> LiveTvGuideViewModel::toggleChannelFavorite(QString channelId)
{
    const FlowTicket alive = m_lifetime.join(this);
    // A second press is ignored while the first is unanswered, so that two opposite requests for
    // one channel do not overlap.
    if (m_pendingFavorites.contains(channelId) || !m_indexById.contains(channelId))
        co_return;
    m_pendingFavorites.insert(channelId);
    const GuideChannel previous = m_channels.at(m_indexById.value(channelId));
    const bool favorite = !previous.isFavorite;
    QList<GuideChannel> flipped = m_channels;
    // Replaced in place, so m_indexById stays valid. The list is not sorted again, so with
    // favourites first the channel keeps its place for now.
    flipped[m_indexById.value(channelId)] = previous.withFavorite(favorite);
    m_channels = std::move(flipped);
    notify();
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so that a missing repository takes the same way back as a failed
        // request.
        if (!m_mutations)
            throw StateError("Favourites cannot be changed here");
        co_await m_mutations->setFavorite(channelId, favorite);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    m_pendingFavorites.remove(channelId);
    if (failure) {
        // Looked up anew, because a sort or a new lineup may have moved or removed the channel
        // during the request.
        if (const auto it = m_indexById.constFind(channelId); it != m_indexById.constEnd() && *it < m_channels.size()
                                                               && m_channels.at(*it).id == channelId) {
            QList<GuideChannel> restored = m_channels;
            restored[*it] = previous;
            m_channels = std::move(restored);
        }
        notify();
        std::rethrow_exception(failure);
    }
}

// ---- window and programmes ----

void LiveTvGuideViewModel::resetProgramState()
{
    m_programs.clear();
    m_loadedIds.clear();
    m_failedIds.clear();
    // Forgets the running requests, so that new ones do not wait for them. Those made for another
    // window drop their answers in fetchProgramsBatch().
    m_pendingLoads.clear();
    m_nextBatchIndex = 0;
}

void LiveTvGuideViewModel::computeWindowOnLoad(const std::optional<QDateTime> &windowStart)
{
    if (windowStart) {
        m_windowStart = *windowStart;
    } else {
        const QDateTime now = m_clock->now().toLocalTime();
        // The current full hour on the selected day: at 14:25 with three hours the window is 14:00
        // to 17:00, and for another date the same hours of that day.
        m_windowStart = QDateTime(m_selectedDate.toLocalTime().date(), QTime(now.time().hour(), 0));
    }
    m_windowEnd = m_windowStart.addSecs(qint64(m_windowHours) * 3600);
    resetProgramState();
}

QCoro::Task<void> LiveTvGuideViewModel::loadInitialPrograms()
{
    resetProgramState();
    co_await loadNextBatch();
}

// Loads the next batch for a scrolling view. It returns at once while another load runs or when
// the lineup is exhausted, so it may be called repeatedly.
QCoro::Task<void> LiveTvGuideViewModel::loadMorePrograms()
{
    const FlowTicket alive = m_lifetime.join(this);
    if (m_loadingPrograms || m_nextBatchIndex >= m_channels.size())
        co_return;
    m_loadingPrograms = true;
    std::exception_ptr failure;
    try {
        co_await loadNextBatch();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // Cleared before the rethrow; if it stayed set, no later call would get past the guard above.
    m_loadingPrograms = false;
    if (failure)
        std::rethrow_exception(failure);
    notify();
}

// Loads given channels out of turn, without moving the batch position. Repeated and loaded ids are
// dropped first, and when none remain it returns without a signal.
QCoro::Task<void> LiveTvGuideViewModel::ensureProgramsForChannels(QStringList ids)
{
    const FlowTicket alive = m_lifetime.join(this);
    QStringList wanted;
    for (const QString &id : ids)
        if (!m_loadedIds.contains(id) && !wanted.contains(id))
            wanted.append(id);
    if (wanted.isEmpty())
        co_return;
    for (qsizetype from = 0; from < wanted.size(); from += kBatchSize) {
        if (!alive)
            co_return;
        QList<GuideChannel> slice;
        // Ids that are not in the lineup are skipped; a slice left empty sends no request.
        for (const QString &id : wanted.mid(from, kBatchSize))
            if (const auto it = m_indexById.constFind(id); it != m_indexById.constEnd())
                slice.append(m_channels.at(*it));
        co_await loadProgramsBatch(slice);
    }
    if (!alive)
        co_return;
    notify();
}

QCoro::Task<void> LiveTvGuideViewModel::loadNextBatch()
{
    const FlowTicket alive = m_lifetime.join(this);
    if (m_nextBatchIndex >= m_channels.size())
        co_return;
    const int end = std::min<int>(m_nextBatchIndex + kBatchSize, int(m_channels.size()));
    QList<GuideChannel> batch;
    // Channels loaded earlier through ensureProgramsForChannels() are left out, so a batch may be
    // smaller than kBatchSize or empty.
    for (int i = m_nextBatchIndex; i < end; ++i)
        if (!m_loadedIds.contains(m_channels.at(i).id))
            batch.append(m_channels.at(i));
    co_await loadProgramsBatch(batch);
    if (!alive)
        co_return;
    // Moved after the await, so that a batch that threw is tried again by the next call.
    m_nextBatchIndex = end;
}

namespace {
QCoro::Task<void> waitFlight(std::shared_ptr<LiveTvGuideViewModel::BatchFlight> flight)
{
    // The flag is checked first, since a signal emitted before this point would not come again.
    if (!flight->done)
        co_await qCoro(&flight->signal, &SessionRequestDone::done);
    if (flight->error)
        std::rethrow_exception(flight->error);
}
} // namespace

// Splits the channels into those another request already covers and those to fetch here. It
// returns when both groups are finished and rethrows the first failure.
QCoro::Task<void> LiveTvGuideViewModel::loadProgramsBatch(QList<GuideChannel> channels)
{
    const FlowTicket alive = m_lifetime.join(this);
    QList<std::shared_ptr<BatchFlight>> others;
    QList<GuideChannel> fetch;
    for (const GuideChannel &c : channels) {
        if (const auto running = m_pendingLoads.value(c.id)) {
            // One request may cover several of these channels, and it needs to be awaited just
            // once.
            if (!others.contains(running))
                others.append(running);
        } else if (!m_loadedIds.contains(c.id)) {
            fetch.append(c);
        }
    }
    std::exception_ptr failure;
    if (!fetch.isEmpty()) {
        auto flight = std::make_shared<BatchFlight>();
        for (const GuideChannel &c : fetch)
            m_pendingLoads.insert(c.id, flight);
        try {
            co_await loadProgramsWithRetry(fetch);
        } catch (...) {
            failure = std::current_exception();
        }
        // Runs after success and failure alike, even when the guide is gone, because waiters would
        // otherwise stay suspended. The flight is held by a shared pointer, so this touches no
        // member.
        flight->done = true;
        flight->error = failure;
        emit flight->signal.done();
        if (alive) {
            // A reset may have cleared the table and a newer request taken the same channel, so an
            // entry is removed just when it is still this flight.
            for (const GuideChannel &c : fetch)
                if (m_pendingLoads.value(c.id) == flight)
                    m_pendingLoads.remove(c.id);
        }
    }
    for (const std::shared_ptr<BatchFlight> &other : others) {
        // Caught one by one, so that a failed request does not stop the wait for the others.
        try {
            co_await waitFlight(other);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Makes up to two attempts, the second at once. After two transient failures it marks the channels
// as failed and returns normally, so one bad batch does not put the whole guide in the error
// state.
QCoro::Task<void> LiveTvGuideViewModel::loadProgramsWithRetry(QList<GuideChannel> channels)
{
    const FlowTicket alive = m_lifetime.join(this);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await fetchProgramsBatch(channels);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive)
            co_return; // the guide went away: neither a retry nor a mark
        // Other errors would fail again in the same way, so they go to the caller after the first
        // attempt, without a mark.
        if (!isTransientGuideError(failure))
            std::rethrow_exception(failure);
        qCInfo(lcGuide) << "guide batch failed, attempt" << attempt + 1 << failureReason(failure);
    }
    if (!alive)
        co_return;
    // Marked channels are not added to m_loadedIds, so a later ensureProgramsForChannels() asks
    // for them again.
    for (const GuideChannel &c : channels)
        m_failedIds.insert(c.id);
}

QCoro::Task<void> LiveTvGuideViewModel::fetchProgramsBatch(QList<GuideChannel> channels)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (channels.isEmpty())
        co_return;
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Copied, because the members may change during the request and the answer belongs to the
    // window asked for.
    const QDateTime start = m_windowStart;
    const QDateTime end = m_windowEnd;
    GuideQuery query;
    for (const GuideChannel &c : channels)
        query.channelIds.append(c.id);
    query.windowStart = start;
    query.windowEnd = end;
    query.fields = QStringLiteral("Overview");
    query.userId = m_client->userId();
    query.enableImages = false;
    query.enableUserData = false;
    const std::shared_ptr<MediaServerClient> client = m_client;
    const Json answer = co_await client->liveTvApi().getGuide(query);
    // An answer for a window that has since moved is dropped; storing it would mix two windows and
    // mark the channels as loaded.
    if (!alive || m_disposed || m_windowStart != start || m_windowEnd != end)
        co_return;
    // Old programmes are removed just now, with the new ones at hand, so the rows do not go blank
    // during the request.
    for (const QString &id : query.channelIds)
        m_programs.remove(id);
    QSet<QString> touched;
    if (const Json *items = jsonread::find(answer, "Items"); items && items->is_array()) {
        for (const Json &item : *items) {
            if (!item.is_object() || jsonread::isNullish(jsonread::find(item, "ChannelId")))
                continue;
            const Json *name = jsonread::find(item, "Name");
            // Entries with a missing or placeholder title are left out, so the guide has a gap
            // there instead of a cell without information.
            if (!hasGuideTitle(jsonread::isNullish(name) ? std::nullopt : std::optional<QString>(jsonread::textForm(*name))))
                continue;
            std::optional<GuideProgram> program = GuideProgram::fromRawItem(item);
            if (!program)
                continue;
            // Must come before the move in the next statement, which empties the programme.
            touched.insert(program->channelId);
            m_programs[program->channelId].append(std::move(*program));
        }
    }
    for (const QString &id : touched) {
        QList<GuideProgram> &list = m_programs[id];
        // nowNextForChannel() relies on this order by start time.
        std::stable_sort(list.begin(), list.end(),
                         [](const GuideProgram &a, const GuideProgram &b) { return a.startDate < b.startDate; });
    }
    // Runs over the requested ids, not those answered, so a channel without programmes counts as
    // loaded and is not requested again.
    for (const QString &id : query.channelIds) {
        m_loadedIds.insert(id);
        m_failedIds.remove(id);
    }
    TarvoLoadMetrics::record(QStringLiteral("guide-batch"), stopwatch, int(query.channelIds.size()));
    if (!m_disposed)
        emit programsChanged(query.channelIds);
}

// Fetches the programmes again after the window moved or a recording changed, down to the depth
// that was loaded before. Errors end in m_error and the state, and are not thrown to the caller.
QCoro::Task<void> LiveTvGuideViewModel::reloadPrograms()
{
    const FlowTicket alive = m_lifetime.join(this);
    // With channels on screen the state stays ready, so the grid is not replaced by a loading
    // view.
    m_state = m_channels.isEmpty() ? GuideState::loading : GuideState::ready;
    notify();
    // Read before the reset below sets the position to 0.
    const int previous = m_nextBatchIndex;
    try {
        QHash<QString, QList<GuideProgram>> kept;
        for (auto it = m_programs.cbegin(); it != m_programs.cend(); ++it) {
            QList<GuideProgram> inside;
            // Programmes that overlap the new window stay visible until their channel is fetched
            // again. One that ends exactly at the window's start does not overlap.
            for (const GuideProgram &p : it.value())
                if (p.endDate > m_windowStart && p.startDate < m_windowEnd)
                    inside.append(p);
            if (!inside.isEmpty())
                kept.insert(it.key(), inside);
        }
        resetProgramState();
        m_programs = kept;
        // Loads at least one batch and otherwise as far as before, bounded by the lineup. The
        // ticket is part of the test because loadNextBatch() does not advance once it has ended.
        while (alive && m_nextBatchIndex < std::max(previous, kBatchSize) && m_nextBatchIndex < m_channels.size())
            co_await loadNextBatch();
        if (!alive)
            co_return;
        m_state = GuideState::ready;
        m_error = nullptr;
    } catch (...) {
        if (!alive)
            co_return;
        m_error = std::current_exception();
        qCWarning(lcGuide) << "guide programmes reload failed:" << failureReason(m_error);
        m_state = GuideState::error;
    }
    notify();
}

QCoro::Task<void> LiveTvGuideViewModel::setDate(QDate date)
{
    m_selectedDate = QDateTime(date, m_selectedDate.toLocalTime().time());
    // Keeps the hour of the present window and cuts the minutes: a window from 18:30 moves to
    // 18:00 on the new date.
    m_windowStart = QDateTime(date, QTime(m_windowStart.toLocalTime().time().hour(), 0));
    m_windowEnd = m_windowStart.addSecs(qint64(m_windowHours) * 3600);
    co_await reloadPrograms();
}

QCoro::Task<void> LiveTvGuideViewModel::shiftWindow(int hours)
{
    m_windowStart = m_windowStart.addSecs(qint64(hours) * 3600);
    m_windowEnd = m_windowStart.addSecs(qint64(m_windowHours) * 3600);
    // The selected date follows the window, so moving past midnight also changes the day.
    m_selectedDate = m_windowStart;
    co_await reloadPrograms();
}

QCoro::Task<void> LiveTvGuideViewModel::setWindowHours(int hours)
{
    if (hours == m_windowHours)
        co_return;
    m_windowHours = hours;
    m_windowEnd = m_windowStart.addSecs(qint64(hours) * 3600);
    co_await reloadPrograms();
}

QCoro::Task<void> LiveTvGuideViewModel::goToNow()
{
    // Set before load(), because computeWindowOnLoad() takes the day from it; a date chosen
    // earlier would otherwise remain.
    m_selectedDate = m_clock->now();
    LoadOptions options;
    options.windowHours = m_windowHours;
    options.forceRefresh = true;
    co_await load(options);
}

void LiveTvGuideViewModel::cancelBoundaryRefresh() { m_refreshTimer.reset(); }

QCoro::Task<void> LiveTvGuideViewModel::refreshCarouselPrograms(QStringList ids)
{
    if (m_disposed)
        co_return;
    // Also clears the loaded marks, so that the ids below are really requested. The window starts
    // at the current half hour, not the full hour as in load().
    computeWindowOnLoad(floorToHalfHour(m_clock->now()));
    notify();
    co_await ensureProgramsForChannels(std::move(ids));
}

// Sets one timer for the moment the next programme ends, when now and next change. A timer already
// set is replaced, so repeated calls do not pile up.
void LiveTvGuideViewModel::scheduleBoundaryRefresh()
{
    cancelBoundaryRefresh();
    if (m_disposed || m_state != GuideState::ready)
        return;
    const QDateTime now = m_clock->now();
    std::optional<QDateTime> earliest;
    // The earliest end still ahead: at 20:10, with ends at 20:30 and 21:00, the timer runs for 20
    // minutes. Programmes that are over are skipped.
    for (const QList<GuideProgram> &list : std::as_const(m_programs))
        for (const GuideProgram &p : list)
            if (p.endDate > now && (!earliest || p.endDate < *earliest))
                earliest = p.endDate;
    if (!earliest)
        return;
    // The timer may fire after the guide is destroyed, so the callback holds a guarded pointer
    // instead of `this`.
    QPointer<LiveTvGuideViewModel> self(this);
    m_refreshTimer = m_clock->singleShot(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(*earliest))), [self] {
        if (!self)
            return;
        runDetached(refreshAtBoundary(self->m_lifetime.join(self), self), lcGuide, "boundary refresh");
    });
}

QCoro::Task<void> LiveTvGuideViewModel::refreshAtBoundary(FlowTicket alive, LiveTvGuideViewModel *self)
{
    if (!alive)
        co_return;
    co_await self->reloadPrograms();
    // Sets the next timer from the fresh programmes. After a failed reload the state is not ready,
    // so scheduleBoundaryRefresh() returns and the chain stops there.
    if (alive && !self->m_disposed)
        self->scheduleBoundaryRefresh();
}

QList<GuideProgram> LiveTvGuideViewModel::unfilteredProgramsForChannel(const QString &channelId) const
{
    return m_programs.value(channelId);
}

QList<GuideProgram> LiveTvGuideViewModel::programsForChannel(const QString &channelId) const
{
    const QList<GuideProgram> all = m_programs.value(channelId);
    // These filters choose channels, so the rows they leave show their full programme.
    if (m_filter == GuideFilter::all || m_filter == GuideFilter::favorites || m_filter == GuideFilter::recentlyWatched)
        return all;
    QList<GuideProgram> out;
    for (const GuideProgram &p : all)
        if (p.matches(m_filter))
            out.append(p);
    return out;
}

GuideChannelLoadState LiveTvGuideViewModel::loadStateFor(const QString &channelId) const
{
    // Loaded is tested first. A channel with neither mark counts as loading, even before its
    // request has started.
    if (m_loadedIds.contains(channelId))
        return GuideChannelLoadState::loaded;
    return m_failedIds.contains(channelId) ? GuideChannelLoadState::failed : GuideChannelLoadState::loading;
}

LiveTvGuideViewModel::NowNext LiveTvGuideViewModel::nowNextForChannel(const QString &channelId, bool ignoreGenreFilter) const
{
    const QList<GuideProgram> programs = ignoreGenreFilter ? unfilteredProgramsForChannel(channelId) : programsForChannel(channelId);
    const QDateTime now = m_clock->now();
    NowNext out;
    for (const GuideProgram &p : programs) {
        // The start belongs to a programme and the end does not: at 20:00 exactly, one that ends
        // at 20:00 is over and one that starts then is on. If two overlap, the later start wins.
        if (p.startDate <= now && p.endDate > now)
            out.now = p;
        else if (p.startDate > now && !out.next)
            out.next = p;
    }
    return out;
}

// Cancels the timer when there is one, otherwise creates it. A server error goes to the caller and
// the guide stays as it was.
QCoro::Task<void> LiveTvGuideViewModel::toggleProgramRecording(GuideProgram program)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (program.hasTimer) {
        // hasTimer just says the key held a value; an empty id is refused here before a request is
        // made.
        const QString timerId = program.timerId();
        if (timerId.isEmpty())
            throw StateError(("TimerId missing for scheduled program " + program.id).toStdString());
        co_await client->liveTvApi().cancelTimer(timerId);
    } else {
        co_await client->liveTvApi().createTimer(program.id);
    }
    if (!alive)
        co_return;
    // The timer flags and ids come from the server's items, so the programmes are fetched again
    // instead of being changed here.
    co_await reloadPrograms();
}

// The same flow as for a single programme, but with the series timer's own id and calls.
QCoro::Task<void> LiveTvGuideViewModel::toggleSeriesRecording(GuideProgram program)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (program.hasSeriesTimer) {
        const QString timerId = program.seriesTimerId();
        if (timerId.isEmpty())
            throw StateError(("SeriesTimerId missing for scheduled series " + program.id).toStdString());
        co_await client->liveTvApi().cancelSeriesTimer(timerId);
    } else {
        co_await client->liveTvApi().createSeriesTimer(program.id);
    }
    if (!alive)
        co_return;
    co_await reloadPrograms();
}

} // namespace tarvo
