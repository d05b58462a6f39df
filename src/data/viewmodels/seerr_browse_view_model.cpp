/*
 * Browses the request service's films or series page by page under a sort order and filters. Some
 * filters travel with the query, put together by discoverFilters(), while the status and letter
 * filters are applied here to each answer, so one load may read several pages to gather enough
 * titles. A setter stores the changed state and starts load() over from page 1; loadMore()
 * continues after the last page read. Both first wait for ensureRequestLookup(), whose two tables
 * let titles without requests of their own show who asked for them. Tickets taken before a wait
 * are tested after it, so that an outdated flow publishes nothing.
 */
#include "data/viewmodels/seerr_browse_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSeerrBrowse, "tarvotv.seerr.browse")

namespace tarvo {

namespace {

// None stands both for a title without media information and for information without a status.
std::optional<qint64> seerrBrowseStatus(const SeerrDiscoverItem &item)
{
    return item.mediaInfo ? item.mediaInfo->status : std::nullopt;
}

// First and last year of a release window, both included; a missing one leaves that side open.
struct SeerrYears {
    std::optional<int> first;
    std::optional<int> last;
};

SeerrYears seerrReleaseYears(SeerrReleaseWindow window)
{
    switch (window) {
    case SeerrReleaseWindow::any: return {};
    case SeerrReleaseWindow::twenties: return {2020, std::nullopt};
    case SeerrReleaseWindow::tens: return {2010, 2019};
    case SeerrReleaseWindow::aughts: return {2000, 2009};
    case SeerrReleaseWindow::nineties: return {1990, 1999};
    case SeerrReleaseWindow::eighties: return {1980, 1989};
    case SeerrReleaseWindow::older: return {std::nullopt, 1979};
    }
    return {};
}

} // namespace

// The first entry is the order a new view model starts with, so neither list may be empty. Series
// and films differ in the keys for date and title, and any type other than "tv" gets the film
// list.
QList<SeerrSortOption> getSortOptionsFor(const QString &mediaType)
{
    if (mediaType == QLatin1String("tv"))
        return {{QStringLiteral("Popularity"), QStringLiteral("popularity.desc")},
                {QStringLiteral("Rating"), QStringLiteral("vote_average.desc")},
                {QStringLiteral("Release Date"), QStringLiteral("first_air_date.desc")},
                {QStringLiteral("Title"), QStringLiteral("name.asc")}};
    return {{QStringLiteral("Popularity"), QStringLiteral("popularity.desc")},
            {QStringLiteral("Rating"), QStringLiteral("vote_average.desc")},
            {QStringLiteral("Release Date"), QStringLiteral("primary_release_date.desc")},
            {QStringLiteral("Title"), QStringLiteral("original_title.asc")},
            {QStringLiteral("Revenue"), QStringLiteral("revenue.desc")}};
}

// The enumerator's own number goes into the query, so renumbering the enum would change what is
// asked for.
int seerrTvStatusId(SeerrTvStatus status) { return int(status); }

QString seerrTvStatusLabel(SeerrTvStatus status)
{
    switch (status) {
    case SeerrTvStatus::returningSeries: return QStringLiteral("Returning");
    case SeerrTvStatus::planned: return QStringLiteral("Planned");
    case SeerrTvStatus::inProduction: return QStringLiteral("In Production");
    case SeerrTvStatus::ended: return QStringLiteral("Ended");
    case SeerrTvStatus::canceled: return QStringLiteral("Canceled");
    case SeerrTvStatus::pilot: return QStringLiteral("Pilot");
    }
    return {};
}

std::optional<int> seerrMinRatingValue(SeerrMinRating rating)
{
    // The threshold is worked out from the enumerator's number: one numbered 2 gives 6. Reordering
    // the enum would therefore shift the thresholds.
    return rating == SeerrMinRating::any ? std::nullopt : std::optional<int>(4 + int(rating));
}

std::optional<int> seerrMinVotesValue(SeerrMinVotes votes)
{
    // Indexed by the enumerator's number, so the table must keep the enum's order and length; an
    // enumerator numbered 3 gives 250.
    static const int values[] = {0, 50, 100, 250, 500, 1000};
    return votes == SeerrMinVotes::any ? std::nullopt : std::optional<int>(values[int(votes)]);
}

// Bounds are in minutes, and neighbouring ranges share one: 60 is the upper end of halfToFullHour
// and the lower end of oneToTwoHours. A range that is open below, or no filter, gives none.
std::optional<int> seerrRuntimeLower(SeerrRuntimeFilter runtime)
{
    switch (runtime) {
    case SeerrRuntimeFilter::halfToFullHour: return 30;
    case SeerrRuntimeFilter::oneToTwoHours: return 60;
    case SeerrRuntimeFilter::overTwoHours: return 120;
    default: return std::nullopt;
    }
}

std::optional<int> seerrRuntimeUpper(SeerrRuntimeFilter runtime)
{
    switch (runtime) {
    case SeerrRuntimeFilter::underHalfHour: return 30;
    case SeerrRuntimeFilter::halfToFullHour: return 60;
    case SeerrRuntimeFilter::oneToTwoHours: return 120;
    default: return std::nullopt;
    }
}

QString seerrRuntimeLabel(SeerrRuntimeFilter runtime)
{
    switch (runtime) {
    case SeerrRuntimeFilter::any: return QStringLiteral("Any");
    case SeerrRuntimeFilter::underHalfHour: return QStringLiteral("Under 30m");
    case SeerrRuntimeFilter::halfToFullHour: return QStringLiteral("30m to 1h");
    case SeerrRuntimeFilter::oneToTwoHours: return QStringLiteral("1h to 2h");
    case SeerrRuntimeFilter::overTwoHours: return QStringLiteral("Over 2h");
    }
    return {};
}

// Turns the first year into the first day of the window: tens gives "2010-01-01", while older has
// no first year and gives none.
std::optional<QString> seerrReleaseDateGte(SeerrReleaseWindow window)
{
    const SeerrYears years = seerrReleaseYears(window);
    return years.first ? std::optional<QString>(QStringLiteral("%1-01-01").arg(*years.first)) : std::nullopt;
}

// The counterpart for the last day: tens gives "2019-12-31", and twenties stays open at the end.
std::optional<QString> seerrReleaseDateLte(SeerrReleaseWindow window)
{
    const SeerrYears years = seerrReleaseYears(window);
    return years.last ? std::optional<QString>(QStringLiteral("%1-12-31").arg(*years.last)) : std::nullopt;
}

QString seerrReleaseLabel(SeerrReleaseWindow window)
{
    switch (window) {
    case SeerrReleaseWindow::any: return QStringLiteral("Any");
    case SeerrReleaseWindow::twenties: return QStringLiteral("2020s");
    case SeerrReleaseWindow::tens: return QStringLiteral("2010s");
    case SeerrReleaseWindow::aughts: return QStringLiteral("2000s");
    case SeerrReleaseWindow::nineties: return QStringLiteral("1990s");
    case SeerrReleaseWindow::eighties: return QStringLiteral("1980s");
    case SeerrReleaseWindow::older: return QStringLiteral("Before 1980");
    }
    return {};
}

// Decides on this side whether an answered title is shown. The letter is expected in upper case,
// or "#" for everything outside A to Z.
bool seerrBrowseKeeps(const SeerrDiscoverItem &item, SeerrBrowseFilter filter, const QString &letterFilter)
{
    const std::optional<qint64> status = seerrBrowseStatus(item);
    // Status 6 (blocklisted) is dropped whatever the filter. An empty optional equals no number,
    // so a title without a status passes here but fails both filters below.
    if (status == 6)
        return false;
    if (filter == SeerrBrowseFilter::available && status != 4 && status != 5)
        return false;
    if (filter == SeerrBrowseFilter::requested && status != 2 && status != 3)
        return false;
    if (letterFilter.isEmpty())
        return true;
    const QString text = (item.title ? *item.title : item.name.value_or(QString())).trimmed();
    // A title without any text matches no letter, not even "#".
    if (text.isEmpty())
        return false;
    // Only the first character counts: "the wire" falls under T, while "2012" and "Élan" fall
    // under "#".
    const QChar first = text.at(0).toUpper();
    const bool latin = first >= QLatin1Char('A') && first <= QLatin1Char('Z');
    if (letterFilter == QLatin1String("#"))
        return !latin;
    return QString(first) == letterFilter;
}

// Covers the filters that go into the query. The sort order and the status and letter filters are
// left out, matching what clearDiscoverFilters() resets; a new query filter has to be added in
// both places.
bool SeerrBrowseState::hasDiscoverFilters() const
{
    return !genreIds.isEmpty() || !tvStatuses.isEmpty() || !languageCode.isEmpty() || minRating != SeerrMinRating::any ||
           minVotes != SeerrMinVotes::any || runtime != SeerrRuntimeFilter::any || released != SeerrReleaseWindow::any;
}

SeerrBrowseViewModel::SeerrBrowseViewModel(std::shared_ptr<SeerrRepository> repository, std::optional<QString> filterId,
                                           std::optional<QString> filterType, QString mediaType, QObject *parent)
    : QObject(parent), SeerrViewState(std::move(repository), "SeerrBrowseViewModel"),
      m_filterType(std::move(filterType)), m_mediaType(std::move(mediaType))
{
    if (filterId) {
        // An id that is not a decimal number leaves m_filterId unset, and discoverFilters() then
        // ignores the filter type as well.
        bool ok = false;
        const qint64 id = filterId->toLongLong(&ok, 10);
        if (ok)
            m_filterId = id;
    }
    // Reads the member, as the parameter has been moved from. Nothing is fetched until load() is
    // called.
    m_state.sortBy = getSortOptionsFor(m_mediaType).constFirst();
}

SeerrBrowseViewModel::~SeerrBrowseViewModel() { closeFlows(); }

SeerrDiscoverFilters SeerrBrowseViewModel::discoverFilters() const
{
    const bool series = m_mediaType == QLatin1String("tv");
    SeerrDiscoverFilters f;
    QList<qint64> genres;
    if (m_filterId && m_filterType == QLatin1String("genre"))
        genres << *m_filterId;
    // The genre the page was opened with comes first, and a chosen genre equal to it is not
    // repeated: opened with 18 and with 35 and 18 chosen, the query holds "18,35".
    for (const qint64 id : m_state.genreIds)
        if (!genres.contains(id))
            genres << id;
    if (!genres.isEmpty()) {
        QStringList texts;
        for (const qint64 id : genres)
            texts << QString::number(id);
        f.genreIds = texts.join(QLatin1Char(','));
    }
    if (m_filterId && m_filterType == QLatin1String("keyword"))
        f.keywordId = QString::number(*m_filterId);
    // The company id means a network for series and a studio for films; an opening filter of the
    // other kind is not sent.
    if (m_filterId && m_filterType == QLatin1String(series ? "network" : "studio"))
        f.companyId = QString::number(*m_filterId);
    if (!m_state.languageCode.isEmpty())
        f.language = m_state.languageCode;
    // Statuses apply to series only and are joined with a bar, unlike the genres' comma: codes 0
    // and 3 give "0|3".
    if (series && !m_state.tvStatuses.isEmpty()) {
        QStringList codes;
        for (const SeerrTvStatus status : m_state.tvStatuses)
            codes << QString::number(seerrTvStatusId(status));
        f.seriesStatuses = codes.join(QLatin1Char('|'));
    }
    if (const std::optional<int> rating = seerrMinRatingValue(m_state.minRating))
        f.voteAverageGte = double(*rating);
    // A filter left at "any" gives none here, so its bound stays unset in the query.
    f.voteCountGte = seerrMinVotesValue(m_state.minVotes);
    f.runtimeGte = seerrRuntimeLower(m_state.runtime);
    f.runtimeLte = seerrRuntimeUpper(m_state.runtime);
    f.dateGte = seerrReleaseDateGte(m_state.released);
    f.dateLte = seerrReleaseDateLte(m_state.released);
    return f;
}

QCoro::Task<SeerrDiscoverPage> SeerrBrowseViewModel::fetchPage(int page)
{
    // Sort order and filters are taken from the state before the wait, so a change made while the
    // page is on its way does not alter this query.
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const QString sort = m_state.sortBy.value;
    const SeerrDiscoverFilters filters = discoverFilters();
    if (m_mediaType == QLatin1String("tv"))
        co_return co_await repository->discoverTv(page, sort, filters);
    co_return co_await repository->discoverMovies(page, sort, filters);
}

QCoro::Task<void> SeerrBrowseViewModel::ensureRequestLookup()
{
    if (m_lookupBuilt)
        co_return;
    // Set before the first wait, so the requests are asked for once at most. A second caller goes
    // on without waiting for them, and a failure is not tried again.
    m_lookupBuilt = true;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    try {
        const SeerrUser user = co_await repository->getCurrentUser();
        if (!alive)
            co_return;
        const std::optional<qint64> requestedBy = user.listedRequester();
        // Reads one page after another up to kLookupLimit requests; a page that is not full is the
        // last one and ends the loop early.
        for (int offset = 0; offset < kLookupLimit; offset += kLookupPageSize) {
            const std::optional<QString> noFilter;
            const std::optional<QString> noSort;
            const SeerrRequestListResponse page =
                co_await repository->getRequests(kLookupPageSize, requestedBy, noFilter, noSort, offset);
            if (!alive)
                co_return;
            for (const SeerrRequest &request : page.results) {
                // This is the request's own status, a different number from the media status that
                // attachRequesters() tests. Requests without media have no key to be stored under.
                if ((request.status != 1 && request.status != 2) || !request.media)
                    continue;
                // Stored under both ids, because a browsed title may lack the media id and can
                // then still be found by its TMDB id.
                m_requestsByMediaId[request.media->id].push_back(request);
                if (request.media->tmdbId)
                    m_requestsByTmdbId[*request.media->tmdbId].push_back(request);
            }
            if (int(page.results.size()) < kLookupPageSize)
                break;
        }
    } catch (const std::exception &) {
        // A failure is only logged, so that browsing goes on. Requests stored from earlier pages
        // stay in use.
        qCDebug(lcSeerrBrowse).noquote() << "titles show without their requesters:" << failureReason();
    }
}

SeerrDiscoverItem SeerrBrowseViewModel::attachRequesters(SeerrDiscoverItem item) const
{
    const std::optional<qint64> status = seerrBrowseStatus(item);
    // Only statuses 2 and 3 are completed, and requests the service sent along are kept. A status
    // of 2 or 3 implies that mediaInfo is there, which makes the dereferences here and below
    // valid.
    if ((status != 2 && status != 3) || (item.mediaInfo->requests && !item.mediaInfo->requests->empty()))
        return item;
    const SeerrMediaInfo &info = *item.mediaInfo;
    std::vector<SeerrRequest> found;
    if (info.id)
        found = m_requestsByMediaId.value(*info.id);
    // The media id is tried first, the TMDB id second; when the media information has no TMDB id,
    // the title's own id takes its place.
    if (found.empty())
        found = m_requestsByTmdbId.value(info.tmdbId.value_or(item.id));
    if (found.empty())
        return item;
    // Built as a separate record because info refers into item.mediaInfo: the assignment below
    // overwrites what it points to, so info must not be read after that.
    SeerrMediaInfo attached;
    attached.id = info.id;
    attached.tmdbId = info.tmdbId;
    attached.tvdbId = info.tvdbId;
    attached.status = info.status;
    attached.status4k = info.status4k;
    attached.requests = std::move(found);
    item.mediaInfo = std::move(attached);
    return item;
}

// Collects kept titles from the pages following the given one. Pages are taken whole, so the
// result can exceed kWantedTitles, and it can be short or empty when the filters drop much.
QCoro::Task<SeerrBrowseViewModel::Gathered> SeerrBrowseViewModel::gather(int after)
{
    Gathered out;
    out.currentPage = after;
    out.totalPages = m_state.totalPages;
    // With both tables empty no title can gain a requester, so the lookup for each title is
    // skipped.
    const bool attach = !m_requestsByMediaId.isEmpty() || !m_requestsByTmdbId.isEmpty();
    // Stops at whichever limit comes first: after page 3 it reads page 4 at the earliest and page
    // 3 + kPagesPerLoad at the latest.
    for (int page = after + 1; page <= after + kPagesPerLoad && int(out.items.size()) < kWantedTitles; ++page) {
        const SeerrDiscoverPage answer = co_await fetchPage(page);
        for (const SeerrDiscoverItem &result : answer.results) {
            SeerrDiscoverItem item = attach ? attachRequesters(result) : result;
            if (seerrBrowseKeeps(item, m_state.filter, m_state.letterFilter))
                out.items.push_back(std::move(item));
        }
        // The page reported by the service is recorded, and the next loadMore() continues from it.
        out.currentPage = int(answer.page);
        out.totalPages = int(answer.totalPages);
        if (answer.page >= answer.totalPages || answer.results.empty())
            break;
    }
    co_return out;
}

QCoro::Task<void> SeerrBrowseViewModel::load()
{
    // Starts a new round of m_loads, which makes the tickets of earlier loads and of a running
    // loadMore() stale.
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    {
        SeerrBrowseState next = m_state;
        next.isLoading = true;
        // Cleared here because a loadMore() that has become stale returns without resetting its
        // flag, and the flag would block later calls.
        next.isLoadingMore = false;
        next.items.clear();
        // Page 0 of 1 means nothing read yet. After a failed load these values remain, so
        // loadMore() passes its first test and begins with page 1.
        next.currentPage = 0;
        next.totalPages = 1;
        next.error = nullptr;
        setState(std::move(next));
    }
    std::exception_ptr failure;
    try {
        // The repository has to be ready before the lookup and the pages are requested from it.
        co_await repository->ensureInitialized();
        if (!ticket)
            co_return;
        co_await ensureRequestLookup();
        if (!ticket)
            co_return;
        Gathered gathered = co_await gather(0);
        if (!ticket)
            co_return;
        SeerrBrowseState next = m_state;
        next.isLoading = false;
        next.items = std::move(gathered.items);
        next.currentPage = gathered.currentPage;
        next.totalPages = gathered.totalPages;
        next.error = nullptr;
        setState(std::move(next));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure of an outdated load is dropped; only the current one puts its error into the
    // state, where the list is still empty.
    if (!ticket || !failure)
        co_return;
    qCDebug(lcSeerrBrowse).noquote() << "browse failed:" << failureReason(failure);
    SeerrBrowseState next = m_state;
    next.isLoading = false;
    next.error = failure;
    setState(std::move(next));
}

QCoro::Task<void> SeerrBrowseViewModel::loadMore()
{
    // Does nothing once the last page is read or while either kind of load runs. The flag is set
    // before the first wait, so a second call in the meantime ends here.
    if (m_state.currentPage >= m_state.totalPages || m_state.isLoadingMore || m_state.isLoading)
        co_return;
    // Joins the current round instead of starting one, so this flow becomes stale as soon as
    // load() runs again.
    const FlowTicket ticket = m_loads.join(this);
    // The state is moved, not copied (setState stores it back at once): the
    // items loaded so far are not copied for each page.
    {
        SeerrBrowseState next = std::move(m_state);
        next.isLoadingMore = true;
        next.error = nullptr;
        setState(std::move(next));
    }
    // Read only after setState() has put the state back, as m_state is moved from in between.
    const int after = m_state.currentPage;
    std::optional<Gathered> gathered;
    try {
        co_await ensureRequestLookup();
        if (!ticket)
            co_return;
        // Titles reach the state only if the whole gathering succeeds. If its second page fails,
        // the first is discarded too and currentPage stays put, so the next call reads both again
        // without gaps or doubles.
        gathered = co_await gather(after);
    } catch (const std::exception &) {
        qCDebug(lcSeerrBrowse).noquote() << "no further titles:" << failureReason();
    }
    if (!ticket)
        co_return;
    // No wait may come between this move and the setState() below, or others would see an emptied
    // state.
    SeerrBrowseState next = std::move(m_state);
    next.isLoadingMore = false;
    next.error = nullptr;
    if (gathered) {
        next.items.insert(next.items.end(), gathered->items.begin(), gathered->items.end());
        next.currentPage = gathered->currentPage;
        next.totalPages = gathered->totalPages;
    }
    setState(std::move(next));
}

QCoro::Task<void> SeerrBrowseViewModel::ensureFilterOptionsLoaded()
{
    if (m_optionsAsked)
        co_return;
    // Set before the wait, so the options are asked for once, also when the request fails.
    m_optionsAsked = true;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    try {
        QCoro::Task<std::vector<SeerrGenre>> genres =
            m_mediaType == QLatin1String("tv") ? repository->getGenreSliderTv() : repository->getGenreSliderMovies();
        // Both requests are already running when the first is awaited, as QCoro tasks start on
        // creation.
        QCoro::Task<std::vector<SeerrLanguage>> languages = repository->getLanguages();
        std::vector<SeerrGenre> genreList = co_await std::move(genres);
        std::vector<SeerrLanguage> languageList = co_await std::move(languages);
        if (!alive)
            co_return;
        std::sort(languageList.begin(), languageList.end(),
                  [](const SeerrLanguage &a, const SeerrLanguage &b) { return a.languageName < b.languageName; });
        // The lists are stored only after both answers arrived, so a failure of either leaves both
        // untouched. Genres keep the service's order; languages are sorted by name.
        m_genres = std::move(genreList);
        m_languages = std::move(languageList);
        if (!m_disposed)
            emit changed();
    } catch (const std::exception &) {
        qCDebug(lcSeerrBrowse).noquote() << "no filter options:" << failureReason();
    }
}

// Stores the state without announcing it: load() runs up to its first wait at once and publishes
// the new filters together with the emptied list.
void SeerrBrowseViewModel::changeAndReload(SeerrBrowseState state)
{
    m_state = std::move(state);
    runDetached(load(), lcSeerrBrowse, "browsing the request service");
}

// Generates the setters that replace one field. Setting the value already held returns early, so
// it neither empties the list nor asks the service again.
#define TARVO_BROWSE_SETTER(Setter, Type, field)                                                                       \
    void SeerrBrowseViewModel::Setter(Type value)                                                                      \
    {                                                                                                                  \
        if (m_state.field == value)                                                                                    \
            return;                                                                                                    \
        SeerrBrowseState next = m_state;                                                                               \
        next.field = value;                                                                                            \
        changeAndReload(std::move(next));                                                                              \
    }

TARVO_BROWSE_SETTER(setFilter, SeerrBrowseFilter, filter)
TARVO_BROWSE_SETTER(setLetterFilter, const QString &, letterFilter)
TARVO_BROWSE_SETTER(setLanguage, const QString &, languageCode)
TARVO_BROWSE_SETTER(setMinRating, SeerrMinRating, minRating)
TARVO_BROWSE_SETTER(setMinVotes, SeerrMinVotes, minVotes)
TARVO_BROWSE_SETTER(setRuntime, SeerrRuntimeFilter, runtime)
TARVO_BROWSE_SETTER(setReleased, SeerrReleaseWindow, released)

#undef TARVO_BROWSE_SETTER

void SeerrBrowseViewModel::setSortBy(const SeerrSortOption &sort)
{
    // Only the query value is compared, so an option that differs in its label alone causes no
    // reload.
    if (m_state.sortBy.value == sort.value)
        return;
    SeerrBrowseState next = m_state;
    next.sortBy = sort;
    changeAndReload(std::move(next));
}

void SeerrBrowseViewModel::toggleGenre(qint64 genreId)
{
    SeerrBrowseState next = m_state;
    // removeOne() returns false when the genre was not chosen, and it is then added, which keeps
    // the list free of doubles. From 18 and 35, toggling 18 leaves 35; toggling it again gives 35,
    // 18, which is also the order in the query.
    if (!next.genreIds.removeOne(genreId))
        next.genreIds.append(genreId);
    changeAndReload(std::move(next));
}

void SeerrBrowseViewModel::toggleTvStatus(SeerrTvStatus status)
{
    SeerrBrowseState next = m_state;
    // Works like toggleGenre(): a chosen status is removed, any other is appended.
    if (!next.tvStatuses.removeOne(status))
        next.tvStatuses.append(status);
    changeAndReload(std::move(next));
}

void SeerrBrowseViewModel::clearDiscoverFilters()
{
    // With nothing to clear, the loaded titles stay and no request is made.
    if (!m_state.hasDiscoverFilters())
        return;
    SeerrBrowseState next = m_state;
    next.genreIds.clear();
    next.tvStatuses.clear();
    next.languageCode.clear();
    next.minRating = SeerrMinRating::any;
    next.minVotes = SeerrMinVotes::any;
    next.runtime = SeerrRuntimeFilter::any;
    next.released = SeerrReleaseWindow::any;
    // One reload covers all the fields, where calling the setters one by one would start a load
    // for each change.
    changeAndReload(std::move(next));
}

} // namespace tarvo
