/*
 * Runs one search over several sources side by side and merges their hits into titled groups. Text
 * comes in through searchDebounced or searchImmediate, which cancel the previous search, clear its
 * results and lead through startSearch to executeSearch. That starts the sources, each wrapped in
 * guarded; they store their hits and call publish, which rebuilds the shown groups and emits
 * changed(). Sources work on a shared Run, and its ticket has to be checked after a wait before
 * members are written, because a newer search may own them by then. The channel and game lists
 * outlive a search and are filtered locally by later ones.
 */
#include "data/viewmodels/search_view_model.h"

#include "data/repositories/multi_server_repository.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/api/games_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcSearch, "tarvotv.search")

namespace tarvo {

namespace {

// Case and outer spaces don't matter, so " Studio: abc" matches. Channels, people, the request
// service and games skip such a query; the library sources still receive it.
bool isStudioQuery(const QString &query) { return query.trimmed().toLower().startsWith(QLatin1String("studio:")); }

SeerrSearchHit seerrHitOf(const SeerrDiscoverItem &result)
{
    SeerrSearchHit hit;
    hit.id = QString::number(result.id);
    hit.mediaType = result.mediaType.value_or(QString());
    hit.title = result.title.value_or(QString());
    hit.name = result.name.value_or(QString());
    hit.releaseDate = result.releaseDate.value_or(QString());
    hit.firstAirDate = result.firstAirDate.value_or(QString());
    hit.posterPath = result.posterPath.value_or(QString());
    // Missing media info and a missing status both become 0, which passes the status filter in
    // seerrSource.
    hit.status = int((result.mediaInfo ? result.mediaInfo->status : std::nullopt).value_or(0));
    return hit;
}

// Library hits of one server in a multi-server search, kept under the
// server's number in the order the servers first reported.
struct ServerHits {
    // The next number to hand out. A server takes its number when its search starts, while order
    // records who reported first, so the two can differ.
    int counter = 0;
    QList<int> order;
    QHash<int, AggregatedItemList> lists;
};

} // namespace

// One search: what its sources found, and the ticket that tells whether it
// is still the current one.
struct SearchViewModel::Run {
    FlowTicket ticket;
    QString query;
    SearchSource source = SearchSource::all;
    // The group table taken when the search began. publish copies entries from it and never fills
    // it, so it can run many times for one search.
    QList<SearchResultGroup> groups;
    AggregatedItemList libraryHits;
    AggregatedItemList people;
    AggregatedItemList channels;
    std::exception_ptr failure; // the first source's that failed
};

const QString &SearchViewModel::partialFailureText()
{
    static const QString text = QStringLiteral("Some sources could not be searched. Please retry.");
    return text;
}

// An empty library id is stored as none, so the rest of the code only has to test whether
// m_libraryId is set to choose between the full search and the book search. Without a clock the
// system's is used; without a repository construction throws StateError.
SearchViewModel::SearchViewModel(SearchViewModelCollaborators c, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(c.searchRepository))
    , m_client(std::move(c.client))
    , m_multiServer(std::move(c.multiServer))
    , m_libraryId(c.libraryId && !c.libraryId->isEmpty() ? c.libraryId : std::nullopt)
    , m_clock(c.clock ? std::move(c.clock) : Clock::system())
    , m_debounce(c.debounce)
    , m_peopleLimit(c.peopleLimit)
{
    if (!m_repository)
        throw StateError("The search needs a search repository");
}

// A detached search may still be waiting and holds this object's address. Closing m_searches ends
// its ticket, and the ticket checks after the waits then keep it away from the destroyed members.
SearchViewModel::~SearchViewModel() { m_searches.close(); }

// The order here is the order of the groups on screen, since publish walks the table from top to
// bottom. The item types decide which library hits a group collects; a type listed nowhere is not
// shown. Titles are read from the current localizations at the time of the call.
QList<SearchResultGroup> SearchViewModel::searchGroups()
{
    const AppLocalizations &t = currentAppLocalizations();
    const auto group = [](const QString &title, QStringList types) { return SearchResultGroup{title, std::move(types), {}}; };
    return {
        group(t.books(), {QStringLiteral("Book")}),
        group(t.movies(), {QStringLiteral("Movie")}),
        group(t.series(), {QStringLiteral("Series")}),
        group(t.seasonsLabel(), {QStringLiteral("Season")}),
        group(t.episodesLabel(), {QStringLiteral("Episode")}),
        group(t.videos(), {QStringLiteral("Video")}),
        group(t.musicVideos(), {QStringLiteral("MusicVideo")}),
        group(t.trailers(), {QStringLiteral("Trailer")}),
        group(t.programs(), {QStringLiteral("Program")}),
        group(t.channels(), {QStringLiteral("LiveTvChannel"), QStringLiteral("TvChannel")}),
        group(t.playlists(), {QStringLiteral("Playlist")}),
        group(t.artists(), {QStringLiteral("MusicArtist"), QStringLiteral("AlbumArtist")}),
        group(t.albums(), {QStringLiteral("MusicAlbum")}),
        group(t.songs(), {QStringLiteral("Audio")}),
        group(t.photoAlbums(), {QStringLiteral("PhotoAlbum")}),
        group(t.photos(), {QStringLiteral("Photo")}),
        group(t.collections(), {QStringLiteral("BoxSet")}),
        group(t.people(), {QStringLiteral("Person")}),
        group(t.folders(), {QStringLiteral("Folder"), QStringLiteral("CollectionFolder"), QStringLiteral("UserView")}),
    };
}

// Puts the current localizations' titles on the groups already shown, without searching again. A
// group is recognised by its item types, because its title is the very thing that changes.
// changed() is emitted only if a title really differed.
void SearchViewModel::retitleGroups()
{
    const QList<SearchResultGroup> table = m_libraryId ? bookSearchGroups() : searchGroups();
    bool moved = false;
    for (SearchResultGroup &group : m_groups) {
        for (const SearchResultGroup &fixed : table) {
            if (fixed.itemTypes == group.itemTypes && fixed.title != group.title) {
                group.title = fixed.title;
                moved = true;
            }
        }
    }
    if (moved)
        emit changed();
}

QList<SearchResultGroup> SearchViewModel::bookSearchGroups()
{
    const AppLocalizations &t = currentAppLocalizations();
    return {SearchResultGroup{t.books(), {QStringLiteral("Book")}, {}},
            SearchResultGroup{t.audiobooks(), {QStringLiteral("AudioBook")}, {}}};
}

// Takes the first item of each list, then the second of each, and so on: [a1, a2, a3] and [b1]
// give a1, b1, a2, a3. As publish cuts groups to a limit afterwards, this keeps one server's long
// list from pushing out the others. Duplicates are kept.
AggregatedItemList SearchViewModel::interleave(const QList<AggregatedItemList> &lists)
{
    AggregatedItemList out;
    std::size_t longest = 0;
    for (const AggregatedItemList &list : lists)
        longest = std::max(longest, list.size());
    for (std::size_t i = 0; i < longest; ++i) {
        for (const AggregatedItemList &list : lists) {
            if (i < list.size())
                out.push_back(list[i]);
        }
    }
    return out;
}

// Drops what the last search showed but keeps the query and the fetched channel and game lists,
// which later searches reuse. It emits nothing; the callers do that once their new state is
// complete.
void SearchViewModel::clearResults()
{
    m_errorText.clear();
    m_failureText.clear();
    m_groups.clear();
    m_seerrResults.clear();
    m_gameResults.clear();
}

void SearchViewModel::searchDebounced(const QString &text)
{
    if (m_disposed)
        return;
    const QString trimmed = text.trimmed();
    // Compared after trimming, so a space typed at the end neither clears the results nor restarts
    // the wait.
    if (trimmed == m_query)
        return;
    m_query = trimmed;
    m_searches.cancel();
    clearResults();
    m_isSearching = !trimmed.isEmpty();
    // Must come before the return for empty text, or a timer of the previous text would stay
    // pending after the field was emptied.
    m_debounceTimer.reset();
    if (trimmed.isEmpty()) {
        m_state = SearchState::idle;
        emit changed();
        return;
    }
    // The state is already loading during the debounce wait, before any request has been sent.
    m_state = SearchState::loading;
    emit changed();
    m_debounceTimer = m_clock->singleShot(m_debounce, [this, trimmed] { startSearch(trimmed); });
}

// Unlike searchDebounced this doesn't compare with the last query, so the same text searches
// again; setSource depends on that. Empty text is ignored and leaves the current results in place.
void SearchViewModel::searchImmediate(const QString &text)
{
    if (m_disposed)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_query = trimmed;
    m_searches.cancel();
    clearResults();
    m_isSearching = true;
    // A pending timer may carry this same text. It would pass the comparison in startSearch and
    // start the search a second time.
    m_debounceTimer.reset();
    m_state = SearchState::loading;
    emit changed();
    startSearch(trimmed);
}

// A new source repeats the current query at once. With no query there is nothing to search, so
// only the changed choice is announced.
void SearchViewModel::setSource(SearchSource source)
{
    if (m_disposed || source == m_source)
        return;
    m_source = source;
    if (!m_query.isEmpty())
        searchImmediate(m_query);
    else
        emit changed();
}

// Takes effect with the next search: a running seerrSource holds its own pointer to the repository
// it began with.
void SearchViewModel::setSeerrRepository(std::shared_ptr<SeerrRepository> repository) { m_seerr = std::move(repository); }

// Can be called more than once. Afterwards the search entry points and setSource return at once,
// while the last results stay readable.
void SearchViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_searches.close();
    m_debounceTimer.reset();
}

std::shared_ptr<ImageApi> SearchViewModel::imageApiFor(const AggregatedItem &item) const
{
    if (m_multiServer) {
        if (auto api = m_multiServer->getImageApiForServer(item.serverId()))
            return api;
    }
    if (!m_client)
        return nullptr;
    // Shares ownership of the client while pointing at its image API, so the client lives as long
    // as the caller keeps this pointer.
    return std::shared_ptr<ImageApi>(m_client, &m_client->imageApi());
}

// Repository and library id are copied into the coroutine before the wait, and no member is
// touched after it, so the answer may arrive after the view model is gone.
QCoro::Task<QStringList> SearchViewModel::suggest(QString text)
{
    const std::shared_ptr<SearchRepository> repository = m_repository;
    const std::optional<QString> libraryId = m_libraryId;
    QStringList names = co_await repository->suggest(text, libraryId);
    co_return names;
}

// Names are held only while at least two servers are signed in. With one server this gives
// nothing, and searchItemCard called without a name uses the ordinary subtitle for a person.
std::optional<QString> SearchViewModel::serverNameFor(const AggregatedItem &item) const
{
    const auto it = m_serverNames.constFind(item.serverId());
    if (it == m_serverNames.constEnd())
        return std::nullopt;
    return *it;
}

void SearchViewModel::startSearch(const QString &text)
{
    // A timer of an older text, or a view model that is gone.
    if (m_disposed || text != m_query)
        return;
    runDetached(executeSearch(text), lcSearch, "search");
}

// The text is taken by value because the coroutine runs on after its caller has returned.
QCoro::Task<void> SearchViewModel::executeSearch(QString text)
{
    auto run = std::make_shared<Run>();
    run->ticket = m_searches.start(this);
    run->query = text;
    run->source = m_source;
    run->groups = m_libraryId ? bookSearchGroups() : searchGroups();
    // Which sources run depends on scope first, then on the source choice. With a library id only
    // scopedLibrarySource runs, whatever m_source says. Otherwise "all" starts five sources,
    // "live" only the channels, and any other choice only the library search.
    std::vector<QCoro::Task<bool>> steps;
    if (!m_libraryId) {
        if (run->source != SearchSource::live)
            steps.push_back(guarded(run, m_multiServer ? multiServerLibrarySource(run) : librarySource(run)));
        if (run->source == SearchSource::all || run->source == SearchSource::live)
            steps.push_back(guarded(run, channelSource(run)));
        if (run->source == SearchSource::all) {
            steps.push_back(guarded(run, peopleSource(run)));
            steps.push_back(guarded(run, seerrSource(run)));
            steps.push_back(guarded(run, gameSource(run)));
        }
    } else {
        steps.push_back(guarded(run, scopedLibrarySource(run)));
    }
    co_await settleAll<bool>(std::move(steps));
    if (!run->ticket)
        co_return;
    // Has to be cleared before the closing publish: only then does a search without hits become
    // ready instead of staying in loading.
    m_isSearching = false;
    // Nothing found and a source failed: the search itself failed, and says why.
    const bool found = !run->libraryHits.empty() || !run->people.empty() || !run->channels.empty()
                       || !m_seerrResults.isEmpty() || !m_gameResults.isEmpty();
    // If one source failed but another found something, the hits are shown and only the partial
    // failure text set by guarded remains.
    if (run->failure && !found) {
        const AppLocalizations &l10n = currentAppLocalizations();
        m_failureText = l10n.searchFailedError(describeError(run->failure, l10n));
    }
    publish(*run);
}

// Keeps one source's failure from ending the others: the exception stops here, and the first one
// is stored in the run for executeSearch to report.
QCoro::Task<bool> SearchViewModel::guarded(std::shared_ptr<Run> run, QCoro::Task<void> step)
{
    try {
        co_await std::move(step);
        co_return true;
    } catch (const std::exception &) {
        qCDebug(lcSearch).noquote() << "a search source failed:" << failureReason();
        if (!run->failure)
            run->failure = std::current_exception();
    } catch (...) {
        qCDebug(lcSearch) << "a search source failed";
        if (!run->failure)
            run->failure = std::current_exception();
    }
    // Only the current search may set the text. Nothing is emitted here; it becomes visible with
    // the next publish, at the latest the one that closes executeSearch.
    if (run->ticket)
        m_errorText = partialFailureText();
    co_return false;
}

// Rebuilds the whole group list from the run on each call, so sources can call it in any order and
// as often as they get new hits.
void SearchViewModel::publish(Run &run)
{
    if (!run.ticket)
        return;
    QList<SearchResultGroup> shown;
    for (const SearchResultGroup &group : std::as_const(run.groups)) {
        AggregatedItemList hits;
        // People and channels come from their own sources' lists. Library hits of those types are
        // therefore not shown, which also prevents double entries.
        if (group.itemTypes.contains(QLatin1String("Person"))) {
            hits = run.people;
        } else if (group.itemTypes.contains(QLatin1String("LiveTvChannel"))) {
            hits = run.channels;
        } else {
            for (const AggregatedItem &item : run.libraryHits) {
                if (group.itemTypes.contains(QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()))))
                    hits.push_back(item);
            }
        }
        // The cut applies to each group separately and comes after the servers' hits were
        // interleaved.
        if (hits.size() > std::size_t(kGroupLimit))
            hits.erase(hits.begin() + kGroupLimit, hits.end());
        // A hit of the active server that names no server carries the
        // client's address, as the pages of one server stamp their items.
        if (!m_multiServer && m_client) {
            for (AggregatedItem &hit : hits) {
                if (hit.serverId().isEmpty())
                    hit = AggregatedItem(hit.id(), m_client->baseUrl(), hit.sharedRawData());
            }
        }
        if (!hits.empty())
            shown.append(group.copyWith(std::move(hits)));
    }
    m_groups = std::move(shown);
    const bool found = !m_groups.isEmpty() || !m_seerrResults.isEmpty() || !m_gameResults.isEmpty();
    // A first report without hits keeps the state at loading while other sources still work. A
    // single hit makes it ready even though m_isSearching is still true.
    m_state = found || !m_isSearching ? SearchState::ready : SearchState::loading;
    emit changed();
}

QCoro::Task<void> SearchViewModel::librarySource(std::shared_ptr<Run> run)
{
    const std::shared_ptr<SearchRepository> repository = m_repository;
    const FlowTicket ticket = run->ticket;
    auto isCurrent = [ticket] { return ticket.valid(); };
    // Each report replaces the run's library hits rather than adding to them. Hits reach the page
    // only this way; the value searchLibraries finally returns is not used.
    auto onPartial = [this, run](const AggregatedItemList &hits) {
        if (!run->ticket)
            return;
        run->libraryHits = hits;
        publish(*run);
    };
    co_await repository->searchLibraries(run->query, isCurrent, onPartial, run->source);
}

namespace {

QCoro::Task<AggregatedItemList> searchOneServer(std::shared_ptr<SearchRepository> repository, QString query,
                                                SearchSource source, FlowTicket ticket,
                                                std::function<void(int, const AggregatedItemList &)> report,
                                                std::shared_ptr<ServerHits> hits)
{
    // Taken before the first wait, so all later reports of this server carry the same number and
    // replace its own list.
    const int number = hits->counter++;
    auto isCurrent = [ticket] { return ticket.valid(); };
    auto onPartial = [report, number](const AggregatedItemList &list) { report(number, list); };
    AggregatedItemList last = co_await repository->searchLibraries(query, isCurrent, onPartial, source);
    co_return last;
}

// The repository is a by-value parameter and so lives in the coroutine until the answer comes. The
// lambdas calling this are not coroutines themselves, so nothing reads their captures after they
// are gone.
QCoro::Task<AggregatedItemList> fetchChannelsOf(std::shared_ptr<SearchRepository> repository)
{
    AggregatedItemList channels = co_await repository->fetchLiveTvChannels();
    co_return channels;
}

QCoro::Task<AggregatedItemList> peopleOf(std::shared_ptr<SearchRepository> repository, QString query,
                                         FlowTicket ticket, std::shared_ptr<Clock> clock,
                                         std::chrono::milliseconds limit)
{
    auto isCurrent = [ticket] { return ticket.valid(); };
    QCoro::Task<AggregatedItemList> asked = repository->searchPeople(query, isCurrent);
    // The limit applies to this one request, so in a multi-server search each server has its own
    // time allowance.
    AggregatedItemList people = co_await awaitWithTimeout<AggregatedItemList>(std::move(asked), limit, std::move(clock));
    co_return people;
}

QCoro::Task<void> yieldOnce() { co_return; }

} // namespace

QCoro::Task<void> SearchViewModel::multiServerLibrarySource(std::shared_ptr<Run> run)
{
    const std::shared_ptr<MultiServerRepository> multi = m_multiServer;
    const ServerUserSessions servers = co_await multi->getLoggedInServers();
    if (!run->ticket)
        co_return;
    m_serverNames.clear();
    // With a single server a name would tell nothing, so the map stays empty and serverNameFor
    // returns nothing.
    if (servers && servers->size() >= 2) {
        for (const ServerUserSession &session : *servers)
            m_serverNames.insert(session.server.id, session.server.name);
    }
    auto hits = std::make_shared<ServerHits>();
    auto report = [this, run, hits](int number, const AggregatedItemList &list) {
        if (!run->ticket)
            return;
        // A server keeps the place of its first report. If server 1 reports before server 0 the
        // order is 1, 0, and a second report from server 1 only replaces its list, so the servers'
        // turns in the interleaving don't change.
        if (!hits->order.contains(number))
            hits->order.append(number);
        hits->lists.insert(number, list);
        QList<AggregatedItemList> lists;
        for (int n : std::as_const(hits->order))
            lists.append(hits->lists.value(n));
        run->libraryHits = interleave(lists);
        publish(*run);
    };
    const QString query = run->query;
    const SearchSource source = run->source;
    const FlowTicket ticket = run->ticket;
    MultiServerRepository::SearchFn step = [query, source, ticket, report, hits](std::shared_ptr<SearchRepository> repo) {
        return searchOneServer(std::move(repo), query, source, ticket, report, hits);
    };
    // The returned lists are ignored, as report has already passed the hits on.
    co_await multi->searchEachServer(std::move(step), QStringLiteral("search"));
}

// Asks for the full channel list once, keeps it in m_channels and matches it locally. Later
// searches need no request and publish their channels without waiting.
QCoro::Task<void> SearchViewModel::channelSource(std::shared_ptr<Run> run)
{
    const QString query = run->query.trimmed().toLower();
    if (query.isEmpty() || isStudioQuery(query))
        co_return;
    if (!m_channels) {
        // Filled locally first, so that m_channels is set only from a complete answer that belongs
        // to the current search.
        AggregatedItemList channels;
        try {
            if (m_multiServer) {
                const std::shared_ptr<MultiServerRepository> multi = m_multiServer;
                MultiServerRepository::SearchFn step = [](std::shared_ptr<SearchRepository> repo) {
                    return fetchChannelsOf(std::move(repo));
                };
                std::vector<AggregatedItemList> lists = co_await multi->searchEachServer(std::move(step), QStringLiteral("channels"));
                channels = interleave(QList<AggregatedItemList>(lists.begin(), lists.end()));
            } else {
                const std::shared_ptr<SearchRepository> repository = m_repository;
                channels = co_await repository->fetchLiveTvChannels();
            }
        } catch (...) {
            // Not kept: the next search asks again.
            if (run->ticket)
                m_channels.reset();
            // Passed on so that guarded records the failure and sets the partial failure text.
            throw;
        }
        if (!run->ticket)
            co_return;
        m_channels = std::move(channels);
    }
    run->channels = matchSearchChannels(*m_channels, run->query);
    publish(*run);
}

// Asks one server or each signed-in server for people, interleaves the answers and publishes them
// together. Nothing is shown before the last server has answered or given up.
QCoro::Task<void> SearchViewModel::peopleSource(std::shared_ptr<Run> run)
{
    // The other sources start their requests first.
    co_await yieldOnce();
    if (!run->ticket || isStudioQuery(run->query))
        co_return;
    AggregatedItemList people;
    const QString query = run->query;
    const FlowTicket ticket = run->ticket;
    const std::shared_ptr<Clock> clock = m_clock;
    const std::chrono::milliseconds limit = m_peopleLimit;
    if (m_multiServer) {
        const std::shared_ptr<MultiServerRepository> multi = m_multiServer;
        MultiServerRepository::SearchFn step = [query, ticket, clock, limit](std::shared_ptr<SearchRepository> repo) {
            return peopleOf(std::move(repo), query, ticket, clock, limit);
        };
        std::vector<AggregatedItemList> lists = co_await multi->searchEachServer(std::move(step), QStringLiteral("people search"));
        people = interleave(QList<AggregatedItemList>(lists.begin(), lists.end()));
    } else {
        people = co_await peopleOf(m_repository, query, ticket, clock, limit);
    }
    if (!run->ticket)
        co_return;
    run->people = std::move(people);
    publish(*run);
}

QCoro::Task<void> SearchViewModel::seerrSource(std::shared_ptr<Run> run)
{
    // A local copy, because setSeerrRepository may replace the member while this coroutine waits.
    const std::shared_ptr<SeerrRepository> seerr = m_seerr;
    if (m_libraryId || isStudioQuery(run->query) || !seerr)
        co_return;
    QList<SeerrSearchHit> hits;
    try {
        co_await seerr->ensureInitialized();
        if (!run->ticket || !seerr->isSignedIn())
            co_return;
        const SeerrDiscoverPage page = co_await seerr->search(run->query, kSeerrLimit);
        for (const SeerrDiscoverItem &result : page.results) {
            SeerrSearchHit hit = seerrHitOf(result);
            // Hits with status 6 are left out; one without media info has status 0 and stays.
            if (hit.status != 6)
                hits.append(std::move(hit));
        }
    } catch (const std::exception &) {
        // The request service never fails a search: it just has no hits.
        qCDebug(lcSearch).noquote() << "request service search failed:" << failureReason();
        // Hits gathered before the exception are dropped too. As it is caught here, guarded sees a
        // normal end and sets no failure text.
        hits.clear();
    }
    if (!run->ticket)
        co_return;
    m_seerrResults = std::move(hits);
    publish(*run);
}

namespace {

// Collects the games of all libraries into one list, each with the id of its library. The client
// is held by value because the reference to its games API must stay valid across the waits.
QCoro::Task<QList<GameSearchResult>> fetchAllGames(std::shared_ptr<MediaServerClient> client)
{
    GamesApi &games = client->gamesApi();
    const QList<GameLibrary> libraries = co_await games.getLibraries();
    std::vector<QCoro::Task<QList<GameSummary>>> fetches;
    for (const GameLibrary &library : libraries)
        fetches.push_back(games.getGames(library.id));
    std::vector<Settled<QList<GameSummary>>> settled = co_await settleAll(std::move(fetches));
    std::vector<QList<GameSummary>> perLibrary = valuesOrFirstFailure(std::move(settled));
    QList<GameSearchResult> all;
    // The lists are matched by position: perLibrary[i] holds the games of libraries[i]. With
    // libraries A and B, i = 1 tags its games with B's id, so neither list may be reordered or
    // filtered in between.
    for (std::size_t i = 0; i < perLibrary.size(); ++i) {
        for (const GameSummary &game : perLibrary[i])
            all.append(GameSearchResult{libraries[qsizetype(i)].id, game});
    }
    co_return all;
}

} // namespace

QCoro::Task<void> SearchViewModel::gameSource(std::shared_ptr<Run> run)
{
    const QString query = run->query.trimmed().toLower();
    if (query.isEmpty() || isStudioQuery(query) || !m_client)
        co_return;
    QList<GameSearchResult> hits;
    try {
        // The complete list is fetched once and kept; later searches only filter it. If a newer
        // search started during the fetch, the answer is dropped and that search relies on its
        // own.
        if (!m_allGames) {
            const std::shared_ptr<MediaServerClient> client = m_client;
            QList<GameSearchResult> all = co_await fetchAllGames(client);
            if (!run->ticket)
                co_return;
            m_allGames = std::move(all);
        }
        for (const GameSearchResult &game : std::as_const(*m_allGames)) {
            // A game matches if the query is part of its title or its file name, ignoring case:
            // "tet" finds a file "tetra.zip" whatever its title says.
            if (game.game.title.toLower().contains(query) || game.game.fileName.toLower().contains(query))
                hits.append(game);
            if (hits.size() >= kGameLimit)
                break;
        }
    } catch (const std::exception &) {
        qCDebug(lcSearch).noquote() << "games search failed:" << failureReason();
        if (!run->ticket)
            co_return;
        // Forgetting the list makes the next search fetch again. The failure ends here, so the
        // other sources' hits appear without a failure text.
        m_allGames.reset();
        hits.clear();
    }
    if (!run->ticket)
        co_return;
    m_gameResults = std::move(hits);
    publish(*run);
}

// Asks for one group at a time in table order, books before audiobooks, and publishes after each
// answer. An exception ends the loop: groups already published stay, later ones are not asked for.
// It needs m_libraryId to be set, which executeSearch checks before starting it.
QCoro::Task<void> SearchViewModel::scopedLibrarySource(std::shared_ptr<Run> run)
{
    const std::shared_ptr<SearchRepository> repository = m_repository;
    const QString libraryId = *m_libraryId;
    const QList<SearchResultGroup> groups = run->groups;
    for (const SearchResultGroup &group : groups) {
        if (!run->ticket)
            co_return;
        AggregatedItemList hits = co_await repository->search(run->query, kGroupLimit, libraryId, group.itemTypes);
        if (!run->ticket)
            co_return;
        // Added to the earlier groups' hits, not replacing them, since each answer covers only its
        // own item types.
        for (AggregatedItem &item : hits)
            run->libraryHits.push_back(std::move(item));
        publish(*run);
    }
}

} // namespace tarvo
