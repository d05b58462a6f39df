/*
 * Builds the slides of the home media bar. loadItems gathers the settings into one shared Load,
 * lets resolveSources fill its source list, starts the time budget and hands over to catalogue,
 * which queries the sources through perSource and fetchItems and falls back to simpler lookups
 * when nothing usable arrives. Cached, early and final candidates alike go through select before
 * slides turns them into slide items. The coroutines can resume after the repository has been
 * destroyed, so a FlowTicket is taken before suspending and tested before a member is used again;
 * it stands before isCurrent in those tests because isCurrent itself reads a member.
 */
#include "data/repositories/media_bar_repository.h"
#include "data/text/error_description.h"

#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"
#include "data/catalogue/parental_filter.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"

#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include "server_core/errors.h"

namespace tarvo {

namespace media_bar_detail {

// Gives a text field in a form fit for comparison: " Movies " becomes "movies". A missing field
// gives an empty string, which supportsMediaBarLibrary treats like an unknown type.
QString normalized(const Json &view, const char *key)
{
    return jsonread::idText(jsonread::find(view, key)).value_or(QString()).trimmed().toLower();
}

// Empty entries are dropped, so "a,,b" gives two ids and an empty setting gives an empty list.
// Entries are not trimmed: a space after a comma stays part of the entry.
QStringList splitSetting(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// An answer without an "Items" array counts as an empty result, not as a failure, so it does not
// by itself trigger the exception-driven fallbacks.
std::vector<Json> itemsOf(const Json &answer)
{
    std::vector<Json> items;
    const Json *list = jsonread::find(answer, "Items");
    if (list && list->is_array())
        items.assign(list->begin(), list->end());
    return items;
}

bool hasBackdrop(const Json &item)
{
    const Json *tags = jsonread::find(item, "BackdropImageTags");
    return tags && tags->is_array() && !tags->empty();
}

bool isBoxSet(const Json &item) { return jsonread::str(jsonread::find(item, "Type")) == QLatin1String("BoxSet"); }

// Genres match exactly, including case. An item without a genre list is never excluded here, and
// one matching genre is enough to exclude an item.
bool hasExcludedGenre(const Json &item, const QSet<QString> &excluded)
{
    if (excluded.isEmpty())
        return false;
    const Json *genres = jsonread::find(item, "Genres");
    if (!genres || !genres->is_array())
        return false;
    for (const Json &genre : *genres)
        if (genre.is_string() && excluded.contains(QString::fromStdString(genre.get<std::string>())))
            return true;
    return false;
}

// What fetchItems does after a failed window query: give up with no items, try the simpler
// queries, or pass the failure on.
enum class FailureAction { empty, fallback, rethrow };

FailureAction actionFor(const std::exception_ptr &error)
{
    // A timeout is tested first because it leads to the fallback whether or not it carries an HTTP
    // status.
    if (isFailureOf<OperationTimeout>(error))
        return FailureAction::fallback;
    const std::optional<int> status = httpFailureStatus(error);
    // The server refused this user, so a simpler query would be pointless; the source just
    // contributes nothing.
    if (status == 401 || status == 403)
        return FailureAction::empty;
    // The server may have stumbled over this particular query, as with 400 or 503, so a simpler
    // one is worth a try. Other statuses, such as 404, and failures without a status are passed
    // on.
    if (status && (*status == 400 || *status >= 500))
        return FailureAction::fallback;
    return FailureAction::rethrow;
}

// An already finished task, for the branch of catalogue's fetch callback that must return a task
// but may not touch the repository.
QCoro::Task<std::vector<Json>> noItems() { co_return std::vector<Json>{}; }

// Takes everything by value because keep does not wait for it: the coroutine owns the cache
// pointer, key and items, and needs neither the repository nor the Load while it writes.
QCoro::Task<void> writeQuietly(std::shared_ptr<MediaBarSelectionCache> cache, QString key, std::vector<Json> items)
{
    try {
        co_await cache->write(std::move(key), std::move(items));
    } catch (const std::exception &) {
        // The cache is a convenience; a failed write costs only the early result.
        qCDebug(lcRepositories).noquote() << "[MediaBar] selection not cached:" << failureReason();
    }
}

} // namespace media_bar_detail

// The settings and progress of one load. It is held by shared_ptr because a source query can
// outlive its time limit and still read from it after loadItems has returned.
struct MediaBarRepository::Load {
    QString mode;
    QString contentType;
    QString sourceType;
    // Stays 5 when plugin sync is off; otherwise loadItems replaces it with the stored count, or
    // with 10 if that is not a number.
    int count = 5;
    QStringList libraryIds;
    QStringList collectionIds;
    QSet<QString> excludedGenres;
    // Read with the other settings when the load starts.
    std::shared_ptr<const ParentalFilter> filter;
    QStringList itemTypes;
    QStringList collectionTypes;
    // Unset when no user id is known; the cache is then neither read nor written.
    std::optional<QString> cacheKey;
    EarlyResult onEarly;
    // Set by the first batch that yields a usable selection, so that later batches give no further
    // early result.
    bool earlyFromBatch = false;
    QStringList sources;
    // Narrower item types for libraries whose collection type is known. Sources without an entry,
    // such as mixed libraries and collections, use itemTypes.
    QHash<QString, QStringList> libraryItemTypes;
    QElapsedTimer budget;
    std::chrono::milliseconds catalogue{0};

    // Two spare items, so that a few can be lost to the filters. Only the fallback queries use
    // this limit; the window and dated queries have fixed sizes of their own.
    int fetchLimit() const { return count + 2; }
    // Time left of the catalogue budget, which covers the fallbacks as well as the main
    // collection. With 10000 ms and 8200 ms elapsed it gives 1800 ms; it turns negative once the
    // budget is overrun, so callers test for zero or less.
    std::chrono::milliseconds remaining() const
    {
        return catalogue - std::chrono::milliseconds(budget.elapsed());
    }
};

bool supportsMediaBarLibrary(const Json &view, const QStringList &allowedCollectionTypes)
{
    const QString name = media_bar_detail::normalized(view, "Name");
    // Names are checked before types, since a view with one of these names could otherwise pass
    // below as having no type.
    if (name == QLatin1String("folders") || name == QLatin1String("recordings"))
        return false;
    const QString type = media_bar_detail::normalized(view, "CollectionType");
    // A view with no clear type may hold movies or series, so it is accepted whatever the allowed
    // types are; the item types in the query do the narrowing.
    if (type.isEmpty() || type == QLatin1String("mixed") || type == QLatin1String("unknown"))
        return true;
    return allowedCollectionTypes.contains(type);
}

// Has to include what select and its filters read from the raw items, such as Genres and
// BackdropImageTags. An item that arrives without backdrop tags is dropped by select.
const QString &MediaBarRepository::itemFields()
{
    static const QString fields = QStringLiteral(
        "Type,Genres,OfficialRating,CommunityRating,CriticRating,RunTimeTicks,ProductionYear,ImageTags,"
        "BackdropImageTags,Overview,ProviderIds");
    return fields;
}

MediaBarRepository::MediaBarRepository(std::shared_ptr<MediaServerClient> client, UserPreferences &preferences,
                                       std::mt19937 random, std::shared_ptr<MediaBarSelectionCache> cache,
                                       std::shared_ptr<Clock> clock)
    : m_client(std::move(client))
    , m_preferences(preferences)
    , m_random(std::move(random))
    , m_cache(std::move(cache))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

// Closing the generation turns the outstanding tickets false, which is how a coroutine that
// resumes later learns that it may not use the members.
MediaBarRepository::~MediaBarRepository() { m_lifetime.close(); }

// With the default timing this is 4000 + 10000 + 2 * 15000 + 2000 = 46000 ms.
std::chrono::milliseconds MediaBarRepository::timeBudget() const
{
    // The views, the progressive catalogue and up to two fallback queries,
    // with a little room for the cache.
    return m_timing.views + m_timing.catalogue + 2 * m_timing.perQuery + std::chrono::milliseconds(2000);
}

// ---- the load ---------------------------------------------------------------------------

QCoro::Task<MediaBarState> MediaBarRepository::loadItems(EarlyResult onEarly)
{
    using P = PreferenceDeclarations;
    if (!isCurrent())
        co_return MediaBarDisabled{};
    // Joined before the first suspension, while the repository certainly exists; joining after a
    // co_await would itself touch a member that may be gone.
    const FlowTicket alive = m_lifetime.join();
    auto load = std::make_shared<Load>();
    load->mode = m_preferences.get(P::mediaBarMode());
    if (!PreferenceTextReaders::isMediaBarModeEnabled(load->mode))
        co_return MediaBarDisabled{};
    load->contentType = m_preferences.get(P::mediaBarContentType);
    load->sourceType = m_preferences.get(P::mediaBarSourceType);
    if (m_preferences.get(P::pluginSyncEnabled)) {
        bool ok = false;
        const int stored = m_preferences.get(P::mediaBarItemCount).toInt(&ok);
        load->count = ok ? stored : 10;
    }
    load->libraryIds = media_bar_detail::splitSetting(m_preferences.get(P::mediaBarLibraryIds));
    load->collectionIds = media_bar_detail::splitSetting(m_preferences.get(P::mediaBarCollectionIds));
    const QStringList genres = media_bar_detail::splitSetting(m_preferences.get(P::mediaBarExcludedGenres));
    load->excludedGenres = QSet<QString>(genres.begin(), genres.end());
    load->filter = parentalFilterOf(m_preferences);
    if (load->contentType == QLatin1String("movies")) {
        load->itemTypes = {QStringLiteral("Movie")};
        load->collectionTypes = {QStringLiteral("movies")};
    } else if (load->contentType == QLatin1String("tvshows")) {
        load->itemTypes = {QStringLiteral("Series")};
        load->collectionTypes = {QStringLiteral("tvshows")};
    } else {
        // Series libraries come first here, and fetchFromFirstSeriesOrMoviesLibrary follows this
        // order when it looks for a library.
        load->itemTypes = {QStringLiteral("Movie"), QStringLiteral("Series")};
        load->collectionTypes = {QStringLiteral("tvshows"), QStringLiteral("movies")};
    }
    const std::optional<QString> userId = m_client->userId();
    if (userId && !userId->isEmpty()) {
        // Works on a copy: the key must not depend on the order of the ids, but the Load keeps the
        // configured order for its sources. "b,a" and "a,b" thus share one cache entry.
        auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        // A QSet has no fixed iteration order, so without sorting the same genres could produce a
        // different key on another run.
        QStringList uniqueGenres(load->excludedGenres.begin(), load->excludedGenres.end());
        auto texts = [](const QStringList &list) {
            Json array = Json::array();
            for (const QString &s : list)
                array.push_back(s.toStdString());
            return array;
        };
        // Server and user are part of the key, so one profile is not shown the selection of
        // another. Writing it as a JSON array keeps the boundaries between the parts clear. The
        // parental filter is not included; cached items go through select again instead.
        const Json key = Json::array({m_client->baseUrl().toStdString(), userId->toStdString(), load->mode.toStdString(),
                                      load->contentType.toStdString(), load->count, load->sourceType.toStdString(),
                                      texts(sorted(load->libraryIds)), texts(sorted(load->collectionIds)),
                                      texts(sorted(uniqueGenres))});
        load->cacheKey = QString::fromStdString(key.dump());
    }
    load->onEarly = std::move(onEarly);
    load->catalogue = m_timing.catalogue;

    // Reading the cache only serves the early result, so it is skipped when nobody asked for one.
    // The load goes on to query the server even after a hit.
    if (load->cacheKey && m_cache && load->onEarly) {
        try {
            const std::optional<std::vector<Json>> cached = co_await m_cache->read(*load->cacheKey);
            if (!alive || !isCurrent())
                co_return MediaBarDisabled{};
            if (cached) {
                // The cached items are filtered anew with the filter of this load, so an item that
                // has been blocked since it was stored does not come back.
                const std::vector<Json> selection = select(*cached, *load);
                if (!selection.empty())
                    load->onEarly(slides(selection));
            }
        } catch (const std::exception &) {
            // No early result.
            qCDebug(lcRepositories).noquote() << "[MediaBar] cached selection unreadable:" << failureReason();
        }
    }

    // Must finish before the budget starts: the lookup of the views has its own time limit and
    // does not count against the catalogue.
    co_await resolveSources(load);
    if (!alive || !isCurrent() || load->sources.isEmpty())
        co_return MediaBarDisabled{};
    load->budget.start();

    std::exception_ptr failure;
    try {
        MediaBarState state = co_await catalogue(load);
        co_return state;
    } catch (const std::exception &) {
        // The failure is stored because C++ does not allow co_await inside a catch handler; the
        // rescue query has to run after it.
        failure = std::current_exception();
    }
    if (!alive)
        co_return MediaBarDisabled{};
    const std::vector<Json> rescued = co_await withinBudget(
        load, fetchFromFirstSeriesOrMoviesLibrary(load->itemTypes, load->fetchLimit(), load->collectionTypes, load->sourceType));
    if (!alive || !isCurrent())
        co_return MediaBarDisabled{};
    const std::vector<Json> selection = select(rescued, *load);
    // Reports the failure that stopped the catalogue, not the fact that the rescue came back
    // empty, since the former is the actual cause.
    if (selection.empty())
        co_return MediaBarError{failure};
    keep(load, selection);
    auto result = slides(selection);
    co_return result;
}

// Expects a non-empty source list and a running budget, both of which loadItems sees to. Tries
// three steps in turn and stops at the first that leaves items after select: the sources together,
// the first source alone, then a library found through the views.
QCoro::Task<MediaBarState> MediaBarRepository::catalogue(std::shared_ptr<Load> load)
{
    const FlowTicket alive = m_lifetime.join();
    std::vector<QString> keys(load->sources.begin(), load->sources.end());
    // Offers a first usable batch before the slower sources are done. Together with a cache hit,
    // onEarly can run twice in one load. The final result is drawn anew, so it may show other
    // items than the early one.
    std::function<void(const std::vector<Json> &)> onBatch = [this, load, alive](const std::vector<Json> &batch) {
        if (!alive || load->earlyFromBatch || !isCurrent())
            return;
        const std::vector<Json> selection = select(batch, *load);
        if (selection.empty())
            return;
        load->earlyFromBatch = true;
        if (load->onEarly)
            load->onEarly(slides(selection));
    };
    // The callback can be invoked after a suspension, so it tests the ticket before calling
    // perSource on the repository.
    auto fetch = [this, load, alive](const QString &source) {
        if (!alive)
            return media_bar_detail::noItems();
        return perSource(load, source);
    };
    QCoro::Task<std::vector<Json>> collecting = collectProgressiveBatches(std::move(keys), fetch, onBatch, m_clock,
                                                                          m_timing.catalogue);
    const std::vector<Json> gathered = co_await std::move(collecting);
    if (!alive || !isCurrent())
        co_return MediaBarDisabled{};
    std::vector<Json> selection = select(gathered, *load);
    if (selection.empty()) {
        const QString first = load->sources.first();
        // Worth repeating because fetchWindow draws a new random window, which may hold backdrops
        // where the last did not, and because this attempt may use the whole remaining budget
        // instead of the limit per source.
        const std::vector<Json> again = co_await withinBudget(
            load, fetchItems(load->libraryItemTypes.value(first, load->itemTypes), load->fetchLimit(), first,
                             load->sourceType));
        if (!alive || !isCurrent())
            co_return MediaBarDisabled{};
        selection = select(again, *load);
    }
    if (selection.empty()) {
        const std::vector<Json> last = co_await withinBudget(
            load, fetchFromFirstSeriesOrMoviesLibrary(load->itemTypes, load->fetchLimit(), load->collectionTypes,
                                                      load->sourceType));
        if (!alive || !isCurrent())
            co_return MediaBarDisabled{};
        selection = select(last, *load);
    }
    if (selection.empty())
        co_return MediaBarError{std::make_exception_ptr(DescribedError(QStringLiteral("No items with backdrop images found")))};
    // What is stored is the filtered and trimmed selection, not everything gathered, so a later
    // cache hit can give at most these items.
    keep(load, selection);
    auto result = slides(selection);
    co_return result;
}

// Fills load->sources and libraryItemTypes. Without a list of views it relies on the configured
// ids alone, and can leave the sources empty, which loadItems answers with a disabled bar.
QCoro::Task<void> MediaBarRepository::resolveSources(std::shared_ptr<Load> load)
{
    const FlowTicket alive = m_lifetime.join();
    bool resolved = false;
    try {
        const Json views = co_await awaitWithTimeout(m_client->userViewsApi().getUserViews(false), m_timing.views, m_clock);
        QStringList allowed;
        for (const Json &view : media_bar_detail::itemsOf(views)) {
            const std::optional<QString> id = jsonread::idText(jsonread::find(view, "Id"));
            if (!id || !supportsMediaBarLibrary(view, load->collectionTypes))
                continue;
            allowed.append(*id);
            const QString type = media_bar_detail::normalized(view, "CollectionType");
            if (type == QLatin1String("movies"))
                load->libraryItemTypes.insert(*id, {QStringLiteral("Movie")});
            else if (type == QLatin1String("tvshows"))
                load->libraryItemTypes.insert(*id, {QStringLiteral("Series")});
        }
        // Configured libraries keep their configured order and must appear among the supported
        // views; ids that do not are dropped silently.
        for (const QString &id : std::as_const(load->libraryIds))
            if (allowed.contains(id))
                load->sources.append(id);
        // Collections are added unchecked, as they are not among the views compared above.
        load->sources.append(load->collectionIds);
        // Applies both when nothing is configured and when nothing configured is left: with
        // library "x" configured, no collections, and "a" and "b" allowed, the sources become "a"
        // and "b".
        if (load->sources.isEmpty())
            load->sources = allowed;
        resolved = true;
    } catch (const std::exception &) {
        // The configured sources, as far as permitted.
        qCDebug(lcRepositories).noquote() << "[MediaBar] views unavailable:" << failureReason();
    }
    // Up to here the code after the wait has used only locals and the Load, so this is the first
    // place where the ticket matters.
    if (resolved || !alive || !isCurrent())
        co_return;
    // An exception may have struck halfway through the views, leaving types for only some
    // libraries; the sources are replaced as a whole below for the same reason.
    load->libraryItemTypes.clear();
    QStringList permitted = load->libraryIds;
    // Without this callback the configured libraries are taken as they are.
    if (m_permitted)
        permitted = co_await m_permitted(load->libraryIds);
    load->sources = permitted;
    load->sources.append(load->collectionIds);
}

// Turns a failure or timeout of one source into an empty list, so that it cannot spoil the results
// of the others. It needs no ticket because after the wait it touches only its own locals.
QCoro::Task<std::vector<Json>> MediaBarRepository::perSource(std::shared_ptr<Load> load, QString sourceId)
{
    if (!isCurrent())
        co_return std::vector<Json>{};
    try {
        std::vector<Json> items = co_await awaitWithTimeout(
            fetchItems(load->libraryItemTypes.value(sourceId, load->itemTypes), load->fetchLimit(), sourceId,
                       load->sourceType),
            m_timing.perSource, m_clock);
        co_return items;
    } catch (const std::exception &) {
        co_return std::vector<Json>{};
    }
}

// QCoro tasks start as soon as they are created, so the fetch is already under way when this runs.
// A spent budget therefore does not prevent the request; it only means that nobody waits for its
// result.
QCoro::Task<std::vector<Json>> MediaBarRepository::withinBudget(std::shared_ptr<Load> load,
                                                                QCoro::Task<std::vector<Json>> fetch)
{
    const std::chrono::milliseconds remaining = load->remaining();
    if (remaining.count() <= 0)
        co_return std::vector<Json>{};
    try {
        std::vector<Json> items = co_await awaitWithTimeout(std::move(fetch), remaining, m_clock);
        co_return items;
    } catch (const std::exception &) {
        co_return std::vector<Json>{};
    }
}

// ---- queries ----------------------------------------------------------------------------

QCoro::Task<Json> MediaBarRepository::query(ItemsQuery request)
{
    Json answer = co_await awaitWithTimeout(m_client->itemsApi().getItems(std::move(request)), m_timing.perQuery, m_clock);
    co_return answer;
}

QCoro::Task<Json> MediaBarRepository::userViews()
{
    Json views = co_await awaitWithTimeout(m_client->userViewsApi().getUserViews(false), m_timing.views, m_clock);
    co_return views;
}

// Picks the query by source type: dated items for the two "recently" settings, a random window for
// anything else. The limit matters only if either ends up in the fallback. A failure classed as
// rethrow leaves this method, and perSource, withinBudget or the library lookup turns it into an
// empty list.
QCoro::Task<std::vector<Json>> MediaBarRepository::fetchItems(QStringList itemTypes, int limit, QString parentId,
                                                              QString sourceType)
{
    if (!isCurrent())
        co_return std::vector<Json>{};
    const FlowTicket alive = m_lifetime.join();
    if (sourceType == QLatin1String("recentlyAdded") || sourceType == QLatin1String("recentlyReleased")) {
        std::vector<Json> dated = co_await fetchDatedItems(sourceType, itemTypes, limit, parentId);
        co_return dated;
    }
    std::exception_ptr failure;
    try {
        std::vector<Json> window = co_await fetchWindow(itemTypes, parentId);
        co_return window;
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return std::vector<Json>{};
    switch (media_bar_detail::actionFor(failure)) {
    case media_bar_detail::FailureAction::empty: co_return std::vector<Json>{};
    case media_bar_detail::FailureAction::rethrow: std::rethrow_exception(failure);
    case media_bar_detail::FailureAction::fallback: break;
    }
    std::vector<Json> fallback = co_await fetchFromFallbackSource(itemTypes, limit, parentId);
    co_return fallback;
}

// Draws random items from a large library without loading it whole: one request learns the total,
// a second fetches a block of consecutive items at a random position.
QCoro::Task<std::vector<Json>> MediaBarRepository::fetchWindow(QStringList itemTypes, QString parentId)
{
    if (!isCurrent())
        co_return std::vector<Json>{};
    const FlowTicket alive = m_lifetime.join();
    ItemsQuery count;
    count.includeItemTypes = itemTypes;
    count.sortBy = QStringLiteral("SortName");
    count.sortOrder = QStringLiteral("Ascending");
    count.recursive = true;
    count.parentId = parentId;
    // Only the total is of interest, so a single item is enough.
    count.limit = 1;
    count.enableTotalRecordCount = true;
    const Json counted = co_await query(count);
    if (!alive || !isCurrent())
        co_return std::vector<Json>{};
    const qint64 total = jsonread::toInt(jsonread::find(counted, "TotalRecordCount")).value_or(0);
    if (total < 1)
        co_return std::vector<Json>{};
    // With 100 items the window holds 40 and starts anywhere from 0 to 60, both included, so it
    // never runs past the end. With 25 items it holds all 25 and starts at 0.
    const qint64 size = std::min<qint64>(total, kWindowSize);
    qint64 start = 0;
    if (total - size >= 1)
        start = std::uniform_int_distribution<qint64>(0, total - size)(m_random);
    // Copied from the count request so that filter and sort order are the same; otherwise the
    // start index could point beyond the items it was computed for.
    ItemsQuery window = count;
    window.startIndex = int(start);
    window.limit = int(size);
    window.fields = itemFields();
    window.enableTotalRecordCount = false;
    window.enableImageTypes = QStringLiteral("Backdrop,Logo");
    const Json answer = co_await query(window);
    if (!alive)
        co_return std::vector<Json>{};
    std::vector<Json> items = media_bar_detail::itemsOf(answer);
    // The window is in name order; shuffling removes the alphabetical neighbourhood before the
    // items are passed on.
    std::shuffle(items.begin(), items.end(), m_random);
    co_return items;
}

// Fetches up to kDatedLimit items for the "recently" settings. The value "recentlyReleased" has
// its own request; anything else is treated as recently added.
QCoro::Task<std::vector<Json>> MediaBarRepository::fetchDatedItems(QString sourceType, QStringList itemTypes, int limit,
                                                                   QString parentId)
{
    if (!isCurrent())
        co_return std::vector<Json>{};
    const FlowTicket alive = m_lifetime.join();
    std::exception_ptr failure;
    try {
        Json answer;
        if (sourceType == QLatin1String("recentlyReleased")) {
            RecentlyReleasedQuery released;
            released.enableImageTypes = QStringLiteral("Backdrop,Logo");
            released.fields = itemFields();
            released.includeItemTypes = itemTypes;
            released.limit = kDatedLimit;
            released.recursive = true;
            released.parentId = parentId;
            answer = co_await awaitWithTimeout(m_client->itemsApi().getRecentlyReleasedItems(std::move(released)),
                                               m_timing.perQuery, m_clock);
        } else {
            LatestQuery latest;
            latest.limit = kDatedLimit;
            latest.includeItemTypes = itemTypes;
            latest.parentId = parentId;
            latest.fields = itemFields();
            latest.enableImageTypes = QStringLiteral("Backdrop,Logo");
            answer = co_await awaitWithTimeout(m_client->itemsApi().getLatestItems(std::move(latest)), m_timing.perQuery, m_clock);
        }
        auto result = media_bar_detail::itemsOf(answer);
        co_return result;
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // Without an HTTP status this is 0 and leads to the fallback, as does 404. This is broader
    // than actionFor, which would pass such failures on; here only a refusal by the server gives
    // up at once.
    const int status = httpFailureStatus(failure).value_or(0);
    if (status == 401 || status == 403 || !alive || !isCurrent())
        co_return std::vector<Json>{};
    std::vector<Json> fallback = co_await fetchFromFallbackSource(itemTypes, limit, parentId);
    co_return fallback;
}

// Two simpler attempts: the latest items, then, only if that request throws, a plain query by
// name. An empty answer to the first is accepted as it is. A failure of the second gives an empty
// list.
QCoro::Task<std::vector<Json>> MediaBarRepository::fetchFromFallbackSource(QStringList itemTypes, int limit,
                                                                           QString parentId)
{
    // A count of 5 asks for 7 items; a count of 30 would ask for 32 and is held to 24.
    const int capped = std::min(limit, kFallbackCap);
    if (!isCurrent())
        co_return std::vector<Json>{};
    const FlowTicket alive = m_lifetime.join();
    try {
        LatestQuery latest;
        latest.limit = capped;
        latest.includeItemTypes = itemTypes;
        latest.parentId = parentId;
        latest.fields = itemFields();
        const Json answer = co_await awaitWithTimeout(m_client->itemsApi().getLatestItems(std::move(latest)),
                                                      m_timing.perQuery, m_clock);
        auto result = media_bar_detail::itemsOf(answer);
        co_return result;
    } catch (const std::exception &) {
        // On to the plain item query.
        qCDebug(lcRepositories).noquote() << "[MediaBar] latest items failed:" << failureReason();
    }
    if (!alive || !isCurrent())
        co_return std::vector<Json>{};
    try {
        ItemsQuery plain;
        plain.includeItemTypes = itemTypes;
        plain.sortBy = QStringLiteral("SortName");
        plain.sortOrder = QStringLiteral("Ascending");
        plain.recursive = true;
        plain.parentId = parentId;
        plain.limit = capped;
        plain.fields = itemFields();
        plain.enableTotalRecordCount = false;
        plain.enableImageTypes = QStringLiteral("Backdrop,Logo");
        const Json answer = co_await query(std::move(plain));
        auto result = media_bar_detail::itemsOf(answer);
        co_return result;
    } catch (const std::exception &) {
        co_return std::vector<Json>{};
    }
}

// Last resort that ignores the configured sources and asks for the views afresh, so it can still
// work when those sources are empty or their lookup failed.
QCoro::Task<std::vector<Json>> MediaBarRepository::fetchFromFirstSeriesOrMoviesLibrary(QStringList itemTypes, int limit,
                                                                                       QStringList collectionTypes,
                                                                                       QString sourceType)
{
    if (!isCurrent())
        co_return std::vector<Json>{};
    const FlowTicket alive = m_lifetime.join();
    try {
        const Json views = co_await userViews();
        const std::vector<Json> list = media_bar_detail::itemsOf(views);
        if (!alive || !isCurrent() || list.empty())
            co_return std::vector<Json>{};
        QString chosen;
        // The types form the outer loop, so their order decides, not that of the views: with
        // "tvshows" before "movies", a series library wins even if a movie library is listed
        // first.
        for (const QString &type : std::as_const(collectionTypes)) {
            for (const Json &view : list) {
                const QString id = jsonread::idText(jsonread::find(view, "Id")).value_or(QString());
                if (!id.isEmpty() && media_bar_detail::normalized(view, "CollectionType") == type) {
                    chosen = id;
                    break;
                }
            }
            if (!chosen.isEmpty())
                break;
        }
        // No view has a wanted type, so the first one that could hold movies or series will do.
        // The requested item types stay unchanged, so a library of the other kind may simply
        // return nothing.
        if (chosen.isEmpty()) {
            for (const Json &view : list) {
                const QString id = jsonread::idText(jsonread::find(view, "Id")).value_or(QString());
                if (!id.isEmpty() && supportsMediaBarLibrary(view, {QStringLiteral("movies"), QStringLiteral("tvshows")})) {
                    chosen = id;
                    break;
                }
            }
        }
        if (chosen.isEmpty())
            co_return std::vector<Json>{};
        std::vector<Json> items = co_await fetchItems(itemTypes, limit, chosen, sourceType);
        co_return items;
    } catch (const std::exception &) {
        co_return std::vector<Json>{};
    }
}

// ---- selection and slides -----------------------------------------------------------------

std::vector<Json> MediaBarRepository::select(const std::vector<Json> &items, const Load &load)
{
    const int count = load.count;
    std::vector<Json> kept;
    for (const Json &item : items) {
        if (!item.is_object() || !media_bar_detail::hasBackdrop(item) || media_bar_detail::isBoxSet(item)
            || media_bar_detail::hasExcludedGenre(item, load.excludedGenres) || load.filter->isBlockedRaw(item))
            continue;
        kept.push_back(item);
    }
    // Shuffled before trimming so that every kept item has the same chance: with 12 kept and a
    // count of 5, any five can remain. Trimming first would always favour the front of the list.
    std::shuffle(kept.begin(), kept.end(), m_random);
    // A stored count of zero or less gives an empty selection, which the callers treat like a lack
    // of suitable items.
    if (int(kept.size()) > std::max(count, 0))
        kept.resize(std::size_t(std::max(count, 0)));
    return kept;
}

MediaBarReady MediaBarRepository::slides(const std::vector<Json> &items) const
{
    MediaBarReady ready;
    const ImageApi &images = m_client->imageApi();
    for (const Json &item : items)
        ready.items.push_back(MediaBarSlideItem::fromItemData(item, images));
    return ready;
}

// Starts the write and does not wait for it, so a slow cache does not delay the slides.
void MediaBarRepository::keep(const std::shared_ptr<Load> &load, const std::vector<Json> &selection)
{
    if (load->cacheKey && m_cache)
        media_bar_detail::writeQuietly(m_cache, *load->cacheKey, selection);
}

// Independent of a load: it uses neither the settings nor select, so blocked genres and items
// without a backdrop can appear, and the order stays newest first.
QCoro::Task<std::vector<MediaBarSlideItem>> MediaBarRepository::fetchPreviewItems()
{
    const FlowTicket alive = m_lifetime.join();
    try {
        ItemsQuery request;
        request.includeItemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
        request.sortBy = QStringLiteral("DateCreated");
        request.sortOrder = QStringLiteral("Descending");
        request.recursive = true;
        request.limit = kPreviewCount;
        request.fields = itemFields();
        const Json answer = co_await query(std::move(request));
        // slides reads the client, so the ticket has to be tested before the answer is converted.
        if (!alive)
            co_return std::vector<MediaBarSlideItem>{};
        auto result = slides(media_bar_detail::itemsOf(answer)).items;
        co_return result;
    } catch (const std::exception &) {
        co_return std::vector<MediaBarSlideItem>{};
    }
}

void MediaBarRepository::precacheImages(const std::vector<MediaBarSlideItem> &slides, const ImageWarmer &warm)
{
    // Calling an empty std::function would throw, so a missing warmer means there is nothing to
    // do.
    if (!warm)
        return;
    // Both bounds are needed, as there may be fewer than two slides. Either image can be missing
    // on its own, hence the separate tests.
    for (std::size_t i = 0; i < slides.size() && i < 2; ++i) {
        if (slides[i].backdropUrl)
            warm(*slides[i].backdropUrl);
        if (slides[i].logoUrl)
            warm(*slides[i].logoUrl);
    }
}

} // namespace tarvo
