/*
 * Builds the discover page as a list of rows, one per configured type, and fills each from the
 * repository. load() checks the sign-in and the permission for recently added titles, publishes
 * empty placeholder rows, then lets two workers fill them through loadRow; loadMore appends
 * further pages to a paged row. Results go back into m_rows through replaceRow, which drops them
 * once their ticket has ended. Two generations hand out those tickets: m_lifetime covers the
 * object, m_rowSets the current list of rows. Code that resumes after a wait has to test its
 * ticket before it touches a member.
 */
#include "data/viewmodels/seerr_discover_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_helpers.h"
#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "server_core/errors.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include <type_traits>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSeerrDiscover, "tarvotv.seerr.discover")

namespace tarvo {

using pref::SeerrRowType;

namespace {

QString seerrRowTypeText(SeerrRowType type)
{
    // The names are looked up by the enum's numeric value, so the table has to follow the order of
    // SeerrRowType and hold an entry for each type that gets logged.
    static const char *const names[] = {"shortcuts",     "recentRequests", "yourWatchlist", "recentlyAdded", "trending",
                                        "popularMovies", "movieGenres",    "upcomingMovies", "studios",      "popularSeries",
                                        "seriesGenres",  "upcomingSeries", "networks"};
    return QStringLiteral("SeerrRowType.") + QString::fromLatin1(names[int(type)]);
}

bool seerrBlank(const std::optional<QString> &text) { return !text || text->isEmpty(); }

// A recently added title as a discovery entry, its fields as they come.
SeerrDiscoverItem seerrAddedItem(const SeerrMedia &media)
{
    SeerrDiscoverItem item;
    item.id = media.tmdbId.value_or(media.id);
    item.mediaType = media.mediaType;
    item.title = media.title;
    item.name = media.name;
    item.overview = media.overview;
    item.releaseDate = media.releaseDate;
    item.firstAirDate = media.firstAirDate;
    item.posterPath = media.posterPath;
    item.backdropPath = media.backdropPath;
    // item.id holds only one of the two ids, so mediaInfo carries both, along with the status.
    item.mediaInfo = SeerrMediaInfo{.id = media.id, .tmdbId = media.tmdbId, .status = media.status};
    return item;
}

// A request's title as a discovery entry, of the request's kind, the title
// and the name standing in for each other (none without media).
std::optional<SeerrDiscoverItem> seerrRequestItem(const SeerrRequest &request)
{
    if (!request.media)
        return std::nullopt;
    SeerrDiscoverItem item = seerrAddedItem(*request.media);
    // The request's kind replaces the one on the media record; seerrCompletedItem later chooses
    // between series and film details by it.
    item.mediaType = request.type;
    item.title = request.media->title ? request.media->title : request.media->name;
    item.name = request.media->name ? request.media->name : request.media->title;
    return item;
}

// What a title's details add to its entry: a missing title (and a series'
// name), and the artwork, overview and rating the details have.
template <class Details>
void seerrAddDetails(SeerrDiscoverItem &item, const Details &details)
{
    // Artwork and overview work the other way round from the title: a value in the details
    // overwrites the item's, and only a missing one leaves it alone.
    const auto prefer = [](std::optional<QString> &field, const std::optional<QString> &value) {
        if (value)
            field = value;
    };
    if (seerrBlank(item.title))
        item.title = details.title;
    // The branch is decided at compile time, so the film instantiation contains no use of a name.
    if constexpr (std::is_same_v<Details, SeerrTvDetails>) {
        if (seerrBlank(item.name))
            item.name = details.name;
    }
    prefer(item.posterPath, details.posterPath);
    prefer(item.backdropPath, details.backdropPath);
    prefer(item.overview, details.overview);
    if (details.voteAverage)
        item.voteAverage = details.voteAverage;
}

// The item with what its details add. Unchanged when it has a backdrop and a
// rating already, or when the details cannot be read.
QCoro::Task<SeerrDiscoverItem> seerrCompletedItem(std::shared_ptr<SeerrRepository> repository, SeerrDiscoverItem item)
{
    // Both must be present to save the request; an item with a backdrop but no rating is still
    // looked up.
    if (item.backdropPath && item.voteAverage)
        co_return item;
    // The id in mediaInfo goes first, and the item's own id serves when there is none. An id of
    // zero or below is not looked up.
    const qint64 tmdbId = item.mediaInfo && item.mediaInfo->tmdbId ? *item.mediaInfo->tmdbId : item.id;
    if (tmdbId <= 0)
        co_return item;
    try {
        // Every kind other than "tv" is looked up as a film.
        if (item.mediaType == QLatin1String("tv")) {
            const SeerrTvDetails details = co_await repository->getTvDetails(tmdbId);
            seerrAddDetails(item, details);
        } else {
            const SeerrMovieDetails details = co_await repository->getMovieDetails(tmdbId);
            seerrAddDetails(item, details);
        }
    } catch (const std::exception &) {
        // The failure ends here, so one title whose details cannot be read does not cost
        // completeItems the rest of its row.
        qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] an item stays as it came:" << failureReason();
    }
    co_return item;
}

} // namespace

bool SeerrDiscoverRow::isMediaRow() const
{
    // The list names the exceptions, so a newly added type counts as a media row, and loadMore
    // accepts it, unless it is put here.
    return type != SeerrRowType::movieGenres && type != SeerrRowType::seriesGenres && type != SeerrRowType::networks &&
           type != SeerrRowType::studios && type != SeerrRowType::shortcuts;
}

bool SeerrDiscoverViewModel::isNsfw(const SeerrDiscoverItem &item) { return isAdultSeerrTitle(item); }

SeerrDiscoverViewModel::SeerrDiscoverViewModel(std::shared_ptr<SeerrRepository> repository,
                                               std::shared_ptr<SeerrPreferences> preferences,
                                               MovieDatabaseImageSettings images, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_preferences(std::move(preferences)),
      m_images(std::move(images))
{
    // The members are tested because the parameters have already been moved from.
    if (!m_repository)
        throw std::invalid_argument("SeerrDiscoverViewModel needs a SeerrRepository");
    if (!m_preferences)
        throw std::invalid_argument("SeerrDiscoverViewModel needs SeerrPreferences");
}

SeerrDiscoverViewModel::~SeerrDiscoverViewModel() { dispose(); }

void SeerrDiscoverViewModel::dispose()
{
    // The flag silences notifyListeners, and closing both generations ends the tickets that
    // suspended coroutines test when they resume. The destructor comes through here as well, so an
    // earlier explicit call is followed by a second one.
    m_disposed = true;
    m_rowSets.close();
    m_lifetime.close();
}

void SeerrDiscoverViewModel::notifyListeners()
{
    if (!m_disposed)
        emit changed();
}

std::vector<SeerrRowType> SeerrDiscoverViewModel::visibleRows(const QList<SeerrRowType> &active) const
{
    // The configured order is kept; the only type that can drop out is recentlyAdded, by the
    // result of refreshRecentlyAddedGate.
    std::vector<SeerrRowType> out;
    for (const SeerrRowType type : active)
        if (type != SeerrRowType::recentlyAdded || m_recentlyAddedAllowed)
            out.push_back(type);
    return out;
}

QCoro::Task<void> SeerrDiscoverViewModel::refreshRecentlyAddedGate(QList<SeerrRowType> active)
{
    if (!active.contains(SeerrRowType::recentlyAdded)) {
        // With the row not configured, the gate is left open on purpose of a later change: if the
        // user then adds the row, applyRowConfig wants it, finds it missing and refreshes, which
        // runs this check for real.
        m_recentlyAddedAllowed = true;
        co_return;
    }
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    try {
        const SeerrUser user = co_await repository->getCurrentUser();
        if (!alive)
            co_return;
        // A user without a permissions value counts as having none, which closes the gate.
        // Otherwise either of the two bits is enough to open it.
        const qint64 mask = user.permissions.value_or(0);
        m_recentlyAddedAllowed = (mask & seerr_permission::admin) || (mask & kRecentViewPermission);
    } catch (const std::exception &) {
        qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] Recently Added permission check failed:" << failureReason();
        // A failed check keeps the row in the list; if its own request fails too, loadRow leaves
        // it empty.
        if (alive)
            m_recentlyAddedAllowed = true;
    }
}

QCoro::Task<void> SeerrDiscoverViewModel::load()
{
    if (m_isLoading)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    m_isLoading = true;
    // The outcome of an earlier load is cleared and announced before the first wait, so listeners
    // see the loading state without an old error beside it.
    m_errorText.reset();
    m_error = nullptr;
    notifyListeners();
    try {
        co_await repository->ensureInitialized(true);
        if (!alive)
            co_return;
        if (!repository->isSignedIn()) {
            // This path leaves before the common ending, so it has to reset m_isLoading itself;
            // otherwise each later load() would return at once. Being signed out sets a text and
            // leaves m_error null.
            m_isLoading = false;
            m_errorText = repository->isPluginSeerrEnabled() ? QStringLiteral("Sign in to Seerr to see recommendations")
                                                             : QStringLiteral("Seerr is not configured or unavailable");
            notifyListeners();
            co_return;
        }
        const QList<SeerrRowType> active = m_preferences->activeRows();
        // The check has to finish before visibleRows runs below, which reads the flag it sets.
        co_await refreshRecentlyAddedGate(active);
        if (!alive)
            co_return;
        std::vector<SeerrDiscoverRow> rows;
        // Each row starts with isLoading true and no content, so the page can show its full layout
        // before any row has been answered.
        for (const SeerrRowType type : visibleRows(active))
            rows.push_back(SeerrDiscoverRow{.type = type});
        // A new row set starts together with the new list, so results meant for the previous rows
        // are dropped by replaceRow.
        const FlowTicket rowSet = m_rowSets.start(this);
        m_rows = std::move(rows);
        notifyListeners();
        // At most two rows load at once, each worker taking the next row.
        const auto next = std::make_shared<int>(0);
        // A QCoro task starts running when it is called, so the second worker is already under way
        // while the first waits. The two awaits below only wait for both to end.
        QCoro::Task<void> first = rowWorker(rowSet, next);
        QCoro::Task<void> second = rowWorker(rowSet, next);
        co_await std::move(first);
        co_await std::move(second);
    } catch (const std::exception &) {
        qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] Failed to load:" << failureReason();
        if (alive)
            m_error = std::current_exception();
    }
    if (!alive)
        co_return;
    // Success and failure both end here. Only an ended lifetime skips it, since the members may no
    // longer exist then.
    m_isLoading = false;
    notifyListeners();
}

QCoro::Task<void> SeerrDiscoverViewModel::refresh()
{
    // Ending the tickets first means that a row or page still on its way is dropped and not
    // written into a later list.
    m_rowSets.cancel();
    m_rows.clear();
    notifyListeners();
    co_await load();
}

QCoro::Task<void> SeerrDiscoverViewModel::rowWorker(FlowTicket ticket, std::shared_ptr<int> next)
{
    while (ticket && *next < int(m_rows.size())) {
        // The index is taken and advanced with no wait in between, so the workers never get the
        // same one. With three rows they take 0 and 1, whichever finishes first takes 2, and the
        // other stops.
        const int index = (*next)++;
        co_await loadRow(ticket, index);
    }
}

void SeerrDiscoverViewModel::replaceRow(const FlowTicket &ticket, int index, SeerrDiscoverRow row)
{
    if (!ticket)
        return;
    // A reordering moved the row: it is found by its type, never another row.
    if (index < 0 || index >= int(m_rows.size()) || m_rows[std::size_t(index)].type != row.type) {
        // Finding a row by its type relies on each type occurring once in the list. A type that is
        // no longer there means the row was removed, and its result is dropped.
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [&row](const SeerrDiscoverRow &r) { return r.type == row.type; });
        if (found == m_rows.end())
            return;
        index = int(found - m_rows.begin());
    }
    std::vector<SeerrDiscoverRow> rows = m_rows;
    rows[std::size_t(index)] = std::move(row);
    m_rows = std::move(rows);
    notifyListeners();
}

std::vector<SeerrDiscoverItem> SeerrDiscoverViewModel::filterItems(std::vector<SeerrDiscoverItem> items) const
{
    const bool blockNsfw = m_preferences->blockNsfw();
    // Titles are removed after the page has arrived, so a page can add fewer entries than were
    // asked for, or none. Recent requests, the watchlist and recently added titles do not pass
    // through here and keep their available titles.
    std::erase_if(items, [blockNsfw](const SeerrDiscoverItem &item) {
        return item.isAvailable() || (item.mediaInfo && item.mediaInfo->status == 6) || (blockNsfw && isNsfw(item));
    });
    return items;
}

QCoro::Task<std::vector<SeerrDiscoverItem>> SeerrDiscoverViewModel::completeItems(std::vector<SeerrDiscoverItem> items)
{
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    std::vector<QCoro::Task<SeerrDiscoverItem>> completions;
    completions.reserve(items.size());
    // All detail requests start in this loop and run side by side. Awaiting them in the same
    // sequence below keeps the order of the items, whichever answer comes first.
    for (const SeerrDiscoverItem &item : items)
        completions.push_back(seerrCompletedItem(repository, item));
    std::vector<SeerrDiscoverItem> out;
    out.reserve(items.size());
    for (QCoro::Task<SeerrDiscoverItem> &completion : completions)
        out.push_back(co_await std::move(completion));
    co_return out;
}

QCoro::Task<std::optional<SeerrDiscoverPage>> SeerrDiscoverViewModel::loadPage(SeerrRowType type, int page)
{
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const int size = pref::resultCount(m_preferences->fetchLimit());
    // Pages count from 1, so with a result count of 20 page 1 starts at offset 0 and page 3 at 40.
    // The trending and popular calls take this offset; the watchlist and upcoming calls take the
    // page number itself.
    const int offset = size * (page - 1);
    switch (type) {
    case SeerrRowType::trending: co_return co_await repository->getTrending(size, offset);
    case SeerrRowType::popularMovies: co_return co_await repository->getTrendingMovies(size, offset);
    case SeerrRowType::popularSeries: co_return co_await repository->getTrendingTv(size, offset);
    case SeerrRowType::yourWatchlist: co_return co_await repository->getWatchlist(page);
    case SeerrRowType::upcomingMovies: co_return co_await repository->getUpcomingMovies(page);
    case SeerrRowType::upcomingSeries: co_return co_await repository->getUpcomingTv(page);
    // A type without pages gives no page, which both callers take as nothing to change.
    default: break;
    }
    co_return std::nullopt;
}

QCoro::Task<void> SeerrDiscoverViewModel::loadRow(FlowTicket ticket, int index)
{
    if (!ticket || index >= int(m_rows.size()))
        co_return;
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    // The work is done on a copy, because m_rows can be replaced during any wait and a reference
    // into it would dangle.
    SeerrDiscoverRow row = m_rows[std::size_t(index)];
    // Cleared up front so that a failed request also ends the row's loading state when the copy is
    // put back below.
    row.isLoading = false;
    const SeerrRowType type = row.type;
    try {
        switch (type) {
        case SeerrRowType::shortcuts: {
            const SeerrDiscoverPage page = co_await repository->getTrending(kFirstRowSize, 0);
            if (!ticket)
                co_return;
            row.items = filterItems(page.results);
            // A fresh random seed for each load gives the titles a different order every time.
            std::shuffle(row.items.begin(), row.items.end(), std::mt19937(QRandomGenerator::global()->generate()));
            break;
        }
        case SeerrRowType::recentRequests: {
            try {
                const SeerrUser user = co_await repository->getCurrentUser();
                if (!ticket)
                    co_return;
                // The user has to be known first, as the requester passed to getRequests is
                // derived from it.
                const std::optional<qint64> requestedBy = user.listedRequester();
                const SeerrRequestListResponse answer = co_await repository->getRequests(kFirstRowSize, requestedBy);
                if (!ticket)
                    co_return;
                std::vector<SeerrDiscoverItem> items;
                // Requests without media give no entry, so the row can be shorter than the answer.
                for (const SeerrRequest &request : answer.results)
                    if (std::optional<SeerrDiscoverItem> item = seerrRequestItem(request))
                        items.push_back(std::move(*item));
                row.items = co_await completeItems(items);
            } catch (const std::exception &) {
                qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] Failed to load requests:" << failureReason();
            }
            break;
        }
        case SeerrRowType::yourWatchlist: {
            const SeerrDiscoverPage page = co_await repository->getWatchlist(1);
            if (!ticket)
                co_return;
            row.items = co_await completeItems(page.results);
            // loadMore goes by these two numbers. Rows that never set them stay at page 1 of 1, so
            // it returns at once for them.
            row.page = int(page.page);
            row.totalPages = int(page.totalPages);
            break;
        }
        case SeerrRowType::recentlyAdded: {
            const std::vector<SeerrMedia> added = co_await repository->getRecentlyAdded(kFirstRowSize);
            if (!ticket)
                co_return;
            std::vector<SeerrDiscoverItem> items;
            for (const SeerrMedia &media : added)
                items.push_back(seerrAddedItem(media));
            row.items = co_await completeItems(items);
            break;
        }
        case SeerrRowType::movieGenres:
        case SeerrRowType::seriesGenres:
            try {
                if (type == SeerrRowType::movieGenres)
                    row.genres = co_await repository->getGenreSliderMovies();
                else
                    row.genres = co_await repository->getGenreSliderTv();
            } catch (const std::exception &) {
                qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] Failed to load genres:" << failureReason();
            }
            break;
        case SeerrRowType::studios:
            // Studios, like the networks below, come from a built-in list and the image settings,
            // with no request to the service.
            for (const SeerrCompanyFilter &studio : seerrStudios(m_images))
                row.studios.push_back(SeerrStudio{studio.id, studio.name, studio.logoUrl});
            break;
        case SeerrRowType::networks:
            for (const SeerrCompanyFilter &network : seerrNetworks(m_images))
                row.networks.push_back(SeerrNetwork{network.id, network.name, network.logoUrl, std::nullopt});
            break;
        // Trending, popular and upcoming rows share this path. Their failures are caught inside,
        // which lets the log line name the row.
        default:
            try {
                const std::optional<SeerrDiscoverPage> page = co_await loadPage(type, 1);
                if (!ticket)
                    co_return;
                if (page) {
                    row.items = filterItems(page->results);
                    row.page = int(page->page);
                    row.totalPages = int(page->totalPages);
                }
            } catch (const std::exception &) {
                qCDebug(lcSeerrDiscover).noquote()
                    << "[SeerrDiscover] Failed to load row" << seerrRowTypeText(type) << ":" << failureReason();
            }
            break;
        }
    } catch (const std::exception &) {
        qCDebug(lcSeerrDiscover).noquote() << "[SeerrDiscover] a row stays empty:" << failureReason();
    }
    // The page may be gone by now (the service's requests end when it
    // closes): nothing of it is touched then.
    if (!ticket)
        co_return;
    replaceRow(ticket, index, std::move(row));
}

QCoro::Task<void> SeerrDiscoverViewModel::loadMore(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()))
        co_return;
    const SeerrDiscoverRow before = m_rows[std::size_t(rowIndex)];
    // A row at page 3 of 3 has nothing more to load. The isLoading test keeps a second call from
    // fetching the same page twice, as the mark is set before the first wait.
    if (before.page >= before.totalPages || before.isLoading || !before.isMediaRow())
        co_return;
    // The current row set is joined and not started anew, so other rows still loading keep valid
    // tickets.
    const FlowTicket ticket = m_rowSets.join(this);
    SeerrDiscoverRow loading = before;
    loading.isLoading = true;
    replaceRow(ticket, rowIndex, loading);
    // The final row is built from the state before the mark. After a failure it goes back with its
    // old items and page number, so the next call asks for the same page again.
    SeerrDiscoverRow row = before;
    row.isLoading = false;
    try {
        const std::optional<SeerrDiscoverPage> page = co_await loadPage(before.type, before.page + 1);
        if (!ticket)
            co_return;
        if (page) {
            std::vector<SeerrDiscoverItem> added;
            // The same treatment as on the first page: watchlist entries get their details added,
            // the others are filtered.
            if (before.type == SeerrRowType::yourWatchlist)
                added = co_await completeItems(page->results);
            else
                added = filterItems(page->results);
            row.items.insert(row.items.end(), added.begin(), added.end());
            row.page = int(page->page);
            row.totalPages = int(page->totalPages);
        }
    } catch (const std::exception &) {
        qCDebug(lcSeerrDiscover).noquote()
            << "[SeerrDiscover] Failed to load more for" << seerrRowTypeText(before.type) << ":" << failureReason();
    }
    // The row may have moved during the wait; replaceRow tests the ticket and finds the new place
    // by type.
    replaceRow(ticket, rowIndex, std::move(row));
}

QCoro::Task<void> SeerrDiscoverViewModel::applyRowConfig()
{
    if (m_rows.empty())
        co_return;
    // The permission result of the last load is reused here, with no new request.
    const std::vector<SeerrRowType> wanted = visibleRows(m_preferences->activeRows());
    std::vector<SeerrDiscoverRow> reordered;
    for (const SeerrRowType type : wanted) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [type](const SeerrDiscoverRow &r) { return r.type == type; });
        if (found == m_rows.end()) {
            // One wanted type without a row is enough to reload everything, since only load()
            // creates rows. Types no longer wanted are simply not copied over.
            co_await refresh();
            co_return;
        }
        reordered.push_back(*found);
    }
    // Moved rows keep their items and page numbers. The row set is not cancelled, so a page still
    // being fetched lands in its row's new place.
    m_rows = std::move(reordered);
    notifyListeners();
}

} // namespace tarvo
