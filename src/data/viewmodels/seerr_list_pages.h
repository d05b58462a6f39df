#pragma once

// What the request service's paged lists (requests, issues) share: their
// state besides the entries, when a further page exists, further pages
// without repeats, the counts, and the titles and posters of entries whose
// media record arrives without them (SeerrPagedList).

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"
#include "data/viewmodels/seerr_view_state.h"

#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QString>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// Further pages exist while fewer than the service's total are held, or,
// without page information, after a full page.
bool seerrListHasMore(const std::optional<SeerrPageInfo> &pageInfo, std::size_t held, std::size_t returned,
                      std::size_t pageSize);

// The key a title's summary is kept under: "<kind>:<TMDB id>".
QString seerrSummaryKey(const QString &kind, qint64 tmdbId);

// A media record with a TMDB id that lacks a display name or a poster.
bool seerrMediaNeedsSummary(const SeerrMedia &media);

struct SeerrSummaryWanted {
    QString key;
    qint64 tmdbId = 0;
    QString kind; // "movie" or "tv"
};

// Asks for every wanted summary at once and waits for all; the ones the
// repository could not fetch are left out.
QCoro::Task<QHash<QString, SeerrMediaSummary>> fetchSeerrSummaries(std::shared_ptr<SeerrRepository> repository,
                                                                   std::vector<SeerrSummaryWanted> wanted);

// What a paged list's state holds besides its entries and its choices.
struct SeerrListState {
    bool isLoading = false;    // a first page loads with an emptied list
    bool isRefreshing = false; // a first page loads while the old list stays
    bool isLoadingMore = false;
    bool hasMore = false;
    std::exception_ptr error; // the last load's failure
    std::optional<SeerrUser> currentUser;
    QHash<QString, SeerrMediaSummary> summaries; // "<type>:<tmdb id>"
};

// The debug lines of a paged list, before the failure's reason.
struct SeerrListWords {
    const char *failedToLoad; // "issues failed to load:"
    const char *noFurther;    // "no further issues:"
    const char *noCounts;     // "no issue counts:"
    const char *lookingUp;    // what the title look-up is, should it fail
};

// The paged list of a view model Owner (a QObject with a changed() signal,
// deriving from this class and befriending it) whose State derives from
// SeerrListState and holds the optional counts. Owner gives:
//   kEntries, kWords, log                 the state's list, the debug lines, their category
//   pageAt(offset)                        a page of the state's choices
//   visible(results)                      what of a page is listed
//   summaryKind(entry)                    the kind a title's summary is asked under
//   firstPage(ticket)                     the state of a first page, for the user, of the state's choices
//   seesAll(user), fetchCounts(repository)   whether the counts are read, and how
//   afterPage()                           after a page showed, or the first failed
template <class Owner, class State, class Page>
class SeerrPagedList : public SeerrViewState<Owner, State> {
    using Base = SeerrViewState<Owner, State>;

public:
    using Entry = typename decltype(Page::results)::value_type;
    static constexpr int kPageSize = 20;

    // The first page; completes once the counts are in. Never fails.
    QCoro::Task<void> load(bool isRefresh = false);
    QCoro::Task<void> refresh() { return load(true); }
    // The next page, without the entries already listed; its failure ends the list.
    QCoro::Task<void> loadMore();

protected:
    SeerrPagedList(std::shared_ptr<SeerrRepository> repository, const char *owner) : Base(std::move(repository), owner) {}

    using Base::m_disposed;
    using Base::m_lifetime;
    using Base::m_loads;
    using Base::m_repository;
    using Base::m_state;
    using Base::setState;

    static std::vector<Entry> &entries(State &state) { return state.*Owner::kEntries; }
    Owner &owner() { return static_cast<Owner &>(*this); }
    const Owner &owner() const { return static_cast<const Owner &>(*this); }

    // The state of a first page for the user: its listed entries, the counts
    // and titles known kept, the choices left to the owner.
    State firstPageState(const SeerrUser &user, const Page &page, std::vector<Entry> listed) const
    {
        State next;
        entries(next) = std::move(listed);
        next.hasMore = seerrListHasMore(page.pageInfo, page.results.size(), page.results.size(), kPageSize);
        next.currentUser = user;
        next.counts = m_state.counts;
        next.summaries = m_state.summaries;
        return next;
    }
    // Takes a new choice (a filter, an order) and empties the list, without
    // a notification (the load that follows gives one): false when the
    // choice is already taken.
    template <class Choice>
    bool takeChoice(Choice State::*choice, Choice value)
    {
        if (m_state.*choice == value)
            return false;
        State next = m_state;
        next.*choice = std::move(value);
        entries(next).clear();
        next.error = nullptr;
        m_state = std::move(next);
        return true;
    }
    // Reads the counts when the user may see everyone's entries.
    QCoro::Task<void> readCounts();
    // Looks up, in the background, the titles the entries' media records lack.
    void lookUpSummariesOf(std::vector<Entry> shown)
    {
        runDetached(lookUpSummaries(std::move(shown)), Owner::log, Owner::kWords.lookingUp);
    }

private:
    QCoro::Task<void> lookUpSummaries(std::vector<Entry> shown);
};

template <class Owner, class State, class Page>
QCoro::Task<void> SeerrPagedList<Owner, State, Page>::load(bool isRefresh)
{
    const FlowTicket ticket = m_loads.start(&owner());
    {
        State next = m_state;
        next.isLoading = !isRefresh;
        next.isRefreshing = isRefresh;
        if (!isRefresh)
            entries(next).clear();
        next.error = nullptr;
        setState(std::move(next));
    }
    std::exception_ptr failure;
    try {
        State next = co_await owner().firstPage(ticket);
        if (!ticket)
            co_return;
        std::vector<Entry> shown = entries(next);
        setState(std::move(next));
        owner().afterPage();
        lookUpSummariesOf(std::move(shown));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (failure) {
        qCDebug(Owner::log).noquote() << Owner::kWords.failedToLoad << failureReason(failure);
        State next = m_state;
        next.isLoading = false;
        next.isRefreshing = false;
        next.error = failure;
        setState(std::move(next));
        owner().afterPage();
        co_return;
    }
    co_await readCounts();
}

template <class Owner, class State, class Page>
QCoro::Task<void> SeerrPagedList<Owner, State, Page>::loadMore()
{
    if (m_state.isLoading || m_state.isLoadingMore || !m_state.hasMore || !m_state.currentUser)
        co_return;
    const FlowTicket ticket = m_loads.join(&owner());
    {
        State next = m_state;
        next.isLoadingMore = true;
        next.error = nullptr;
        setState(std::move(next));
    }
    std::optional<Page> page;
    try {
        page = co_await owner().pageAt(int(entries(m_state).size()));
    } catch (const std::exception &) {
        qCDebug(Owner::log).noquote() << Owner::kWords.noFurther << failureReason();
    }
    if (!ticket)
        co_return;
    State next = m_state;
    next.isLoadingMore = false;
    next.error = nullptr;
    if (!page) {
        next.hasMore = false;
        setState(std::move(next));
        co_return;
    }
    std::vector<Entry> &listed = entries(next);
    QSet<qint64> held;
    for (const Entry &entry : listed)
        held.insert(entry.id);
    for (Entry &entry : owner().visible(page->results)) {
        if (!held.contains(entry.id)) {
            held.insert(entry.id);
            listed.push_back(std::move(entry));
        }
    }
    next.hasMore = !page->results.empty() && seerrListHasMore(page->pageInfo, listed.size(), page->results.size(), kPageSize);
    setState(std::move(next));
    lookUpSummariesOf(page->results);
    owner().afterPage();
}

template <class Owner, class State, class Page>
QCoro::Task<void> SeerrPagedList<Owner, State, Page>::readCounts()
{
    if (!m_state.currentUser || !Owner::seesAll(*m_state.currentUser))
        co_return;
    const FlowTicket alive = m_lifetime.join(&owner());
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    try {
        auto counts = co_await Owner::fetchCounts(*repository);
        if (!alive)
            co_return;
        State next = m_state;
        next.counts = std::move(counts);
        next.error = nullptr;
        setState(std::move(next));
    } catch (const std::exception &) {
        qCDebug(Owner::log).noquote() << Owner::kWords.noCounts << failureReason();
    }
}

template <class Owner, class State, class Page>
QCoro::Task<void> SeerrPagedList<Owner, State, Page>::lookUpSummaries(std::vector<Entry> shown)
{
    const FlowTicket alive = m_lifetime.join(&owner());
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    std::vector<SeerrSummaryWanted> wanted;
    QSet<QString> keys;
    for (const Entry &entry : shown) {
        if (!entry.media || !seerrMediaNeedsSummary(*entry.media))
            continue;
        const QString kind = Owner::summaryKind(entry);
        const QString key = seerrSummaryKey(kind, *entry.media->tmdbId);
        if (m_state.summaries.contains(key) || keys.contains(key))
            continue;
        keys.insert(key);
        wanted.push_back({key, *entry.media->tmdbId, kind});
    }
    if (wanted.empty())
        co_return;
    QCoro::Task<QHash<QString, SeerrMediaSummary>> lookup = fetchSeerrSummaries(repository, std::move(wanted));
    const QHash<QString, SeerrMediaSummary> found = co_await std::move(lookup);
    if (!alive || found.isEmpty())
        co_return;
    State next = m_state;
    const qsizetype before = next.summaries.size();
    next.summaries.insert(found);
    if (next.summaries.size() == before)
        co_return;
    setState(std::move(next));
}

} // namespace tarvo
