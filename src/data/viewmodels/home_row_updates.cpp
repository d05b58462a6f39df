// The progress row (continue watching and next up), paging of any row, the
// user-data overlay and the reload of favourites and watch-list sections.

#include "data/viewmodels/home_row_updates.h"
#include "data/viewmodels/home_sections.h"
#include "data/viewmodels/home_external_rows.h"
#include "data/viewmodels/home_view_model_support.h"

#include "data/async/bounded_concurrency.h"
#include <async_support/flow_guard.h>
#include "data/repositories/aggregated_sort.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/multi_server_home_rows.h"
#include "data/repositories/multi_server_paging.h"
#include "data/services/progress_cache_store.h"
#include "data/services/row_cache_stores.h"
#include "data/services/row_data_source.h"
#include "data/services/library_row_loader.h"
#include "data/services/row_paging.h"
#include "data/services/tarvo_progress_resolver.h"
#include "data/services/user_data_sync.h"

#include <server_core/media_server_client.h>

#include <QDebug>
#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <typeinfo>
#include <QLoggingCategory>

// Fills the home screen's resume row and keeps it and the other rows up to date in place. With
// live progress on, TarvoProgressFeed reads the resume and next-up sources in passes, merges and
// resolves them, and HomeRowUpdates sorts the cards and puts them in the row; otherwise both
// sources are loaded once and merged by item id. Rows are shared objects that are replaced by
// changed copies, and setRows publishes the new list. Every wait can outlast the state it began
// with, so the code checks its owner ticket, generation or cache key afterwards and looks the
// row's index up again. Running flags and gates keep two refreshes of the same kind from
// overlapping.
Q_LOGGING_CATEGORY(lcHomeProgress, "tarvotv.home.progress")

namespace tarvo {

using D = PreferenceDeclarations;
using pref::HomeSectionType;
using namespace home_detail;

namespace {

// Reads the mark that taggedWithSource leaves in the raw data. A card without the mark counts as a
// resume card.
bool isNextUpCard(const AggregatedItem &item)
{
    return jsonread::str(item.rawData(), "TarvoProgressFeed") == QLatin1String("nextUp");
}

// Next-up cards first in their feed order, then resume cards latest played first.
void sortByProgressFeed(AggregatedItemList &items)
{
    std::stable_sort(items.begin(), items.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        const bool na = isNextUpCard(a);
        const bool nb = isNextUpCard(b);
        // Two next-up cards compare as equal, so the stable sort leaves them in feed order.
        // Returning just na would make each of them come before the other, which is not a valid
        // ordering for std::stable_sort.
        if (na || nb)
            return na && !nb;
        return compareByLastPlayed(a, b) < 0;
    });
}

// The source is written into a copy of the raw data, so it travels with the card through the
// resolver and is still there when sortByProgressFeed needs it.
AggregatedItem taggedWithSource(const AggregatedItem &item, bool nextUp)
{
    Json raw = item.rawData();
    raw["TarvoProgressFeed"] = nextUp ? "nextUp" : "resume";
    return item.withRawData(std::move(raw));
}

} // namespace

// ---- the progress feed ----------------------------------------------------------------

TarvoProgressFeed::TarvoProgressFeed(Resolve resolve, Loader loadResume, Loader loadNextUp, Filter filterContinueWatching,
                                     Filter filterNextUp, std::shared_ptr<Clock> clock)
    : m_resolve(std::move(resolve))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_loaders{std::move(loadResume), std::move(loadNextUp)}
    , m_filters{std::move(filterContinueWatching), std::move(filterNextUp)}
{
}

namespace {

// The rows with those `belongs` picks replaced by `incoming`, at the place of
// the first of them (at the end when none stood there).
template <class Belongs>
HomeRowList replacedRows(const HomeRowList &rows, Belongs belongs, const HomeRowList &incoming)
{
    HomeRowList out;
    // The position is counted in the output list, which holds only the rows kept so far. Rows A,
    // F1, B, F2 with F1 and F2 picked give an output of A, B and an insert position of 1, so
    // incoming X lands as A, X, B.
    int insertAt = -1;
    for (const HomeRowPtr &row : rows) {
        if (belongs(*row)) {
            if (insertAt < 0)
                insertAt = int(out.size());
            continue;
        }
        out.push_back(row);
    }
    if (insertAt < 0)
        insertAt = int(out.size());
    out.insert(out.begin() + insertAt, incoming.begin(), incoming.end());
    return out;
}

// State shared by the two reads of one pass; index 0 is resume and index 1 is next up, as in the
// loaders and filters. It is held by shared pointer because the reads are started without being
// awaited and load waits only for the gate.
struct FeedPass {
    std::optional<HomeRow> reads[2];
    bool readDone[2] = {false, false};
    // Sources read but not merged yet, in the order their reads returned.
    std::deque<int> pending;
    // Set while one of the two reads is working through pending. The other read then only queues
    // its index and leaves the merging to it.
    bool merging = false;
    // The failure of a source that was left out.
    std::exception_ptr failure;
    // Opened once both sources are marked as read and no merge is running. load continues from
    // here.
    Gate done;
};

// The merge steps of one pass run strictly one after the other, in the order
// the reads return: the resolver waits on the server, and two merges running
// at once would each resolve a different collection and the later-started
// one could land first.
QCoro::Task<void> readFeedSource(TarvoProgressFeed::Loader loader, int startIndex, std::shared_ptr<FeedPass> pass, int index,
                                 std::function<QCoro::Task<void>(int)> merge, std::shared_ptr<Clock> clock)
{
    // Only the read and its time limit are covered here. A source that fails or takes too long
    // leaves reads[index] empty, so the other source's cards can still be merged and shown.
    try {
        HomeRow row = co_await awaitWithTimeout(loader(startIndex), TarvoProgressFeed::kSourceTimeLimit, clock);
        pass->reads[index] = std::move(row);
    } catch (const std::exception &error) {
        pass->failure = std::current_exception();
        qDebug().noquote() << "[TarvoProgress] A source was left out of this pass:" << error.what();
    }
    // Set after success and after failure alike, because the gate needs both flags and a failed
    // source must not hold up the pass.
    pass->readDone[index] = true;
    if (pass->reads[index]) {
        pass->pending.push_back(index);
        if (!pass->merging) {
            pass->merging = true;
            // If next up returns first, it merges index 1. If resume returns during that merge, it
            // queues 0, finds merging set and ends without opening the gate; this loop then takes
            // 0 as well, and the first read opens the gate afterwards.
            while (!pass->pending.empty()) {
                const int next = pass->pending.front();
                pass->pending.pop_front();
                co_await merge(next);
            }
            pass->merging = false;
        }
    }
    if (pass->readDone[0] && pass->readDone[1] && !pass->merging)
        pass->done.open();
}

} // namespace

// Returns all cards resolved so far, not just the new ones. With refresh it starts from nothing;
// without, it goes on from the stored offsets. The result is empty when a newer generation took
// over or when a pass got no read at all; in the second case m_failure holds the reason.
QCoro::Task<std::optional<TarvoProgressFeed::Result>> TarvoProgressFeed::load(Partial onPartial, bool refresh)
{
    if (refresh) {
        // Comes before the generation is read below, so that this call's own reset is not mistaken
        // for a newer one.
        invalidate();
        m_collected.clear();
        m_resolved.clear();
        m_offsets[0] = m_offsets[1] = 0;
        m_exhausted[0] = m_exhausted[1] = false;
    }
    const std::shared_ptr<quint64> generationOf = m_generation;
    const quint64 generation = *generationOf;
    // The page target is measured from the cards already there, so a call that pages further asks
    // for kPageTarget more of them rather than stopping at once.
    const std::size_t startCount = m_resolved.size();
    m_failure = nullptr;
    bool complete = true;
    // One pass may yield few cards, since filters and the resolver can drop or join items. Passes
    // go on until enough cards were gained, both sources have run out, or kMaxPasses is reached.
    for (int passNo = 0; passNo < kMaxPasses; ++passNo) {
        if (m_resolved.size() >= startCount + kPageTarget || (m_exhausted[0] && m_exhausted[1]))
            break;
        auto pass = std::make_shared<FeedPass>();
        bool skipped[2] = {m_exhausted[0], m_exhausted[1]};
        // A plain function that returns mergeRead's task, not a coroutine itself. The items and
        // the other arguments are copied into mergeRead's own frame, so nothing there depends on
        // how long this lambda lives.
        const auto merge = [this, pass, generationOf, generation, onPartial](int index) -> QCoro::Task<void> {
            return mergeRead(pass->reads[index]->items, index == 1, generationOf, generation, onPartial);
        };
        // Sources that have run out are marked as read before any read starts. A read that
        // finished at once would otherwise see the other flag unset and leave the gate closed,
        // with nobody left to open it.
        for (int i = 0; i < 2; ++i) {
            if (skipped[i])
                pass->readDone[i] = true;
        }
        for (int i = 0; i < 2; ++i) {
            // Not awaited, so that both sources are read at the same time. The frames keep the
            // pass alive through their own shared pointers.
            if (!skipped[i])
                readFeedSource(m_loaders[i], m_offsets[i], pass, i, merge, m_clock);
        }
        // Both reads may have finished while they were being started. The signal has then already
        // fired, and waiting for it would not end.
        if (!pass->done.done)
            co_await awaitSignalOnce(&pass->done.notifier, &CompletionNotifier::fired);
        if (*generationOf != generation)
            co_return std::nullopt;
        // A source skipped as exhausted has no read either. If resume has run out and next up
        // fails, the call therefore ends here with the failure instead of a partial result.
        if (!pass->reads[0] && !pass->reads[1]) {
            m_failure = pass->failure;
            co_return std::nullopt;
        }
        bool stop = false;
        for (int i = 0; i < 2; ++i) {
            if (skipped[i])
                continue;
            if (const std::optional<HomeRow> &row = pass->reads[i]) {
                // The offset moves by what the server returned, before filters and merging,
                // because it is a position in the server's list. A failed source keeps its offset,
                // so a later call without refresh asks for the same page again.
                m_offsets[i] += int(row->items.size());
                if (row->items.empty())
                    m_exhausted[i] = true;
                else if (row->totalCount >= 1)
                    m_exhausted[i] = m_offsets[i] >= row->totalCount;
                else
                    m_exhausted[i] = int(row->items.size()) < kPageTarget;
            } else {
                complete = false;
                // Further passes would let one source run ahead while the other is failing, so the
                // load ends with what it has and reports itself as not complete.
                stop = true;
            }
        }
        if (stop)
            break;
    }
    Result result;
    result.complete = complete;
    result.hasMore = !(m_exhausted[0] && m_exhausted[1]);
    result.items = m_resolved;
    co_return result;
}

// Adds one source's page to the collected cards and resolves the whole collection again. Items
// come by value because the coroutine may wait on the resolver while the caller's data changes.
QCoro::Task<void> TarvoProgressFeed::mergeRead(AggregatedItemList items, bool nextUp, std::shared_ptr<quint64> generationOf,
                                               quint64 generation, Partial onPartial)
{
    // Checked before anything is touched: a newer refresh has emptied m_collected, and a late page
    // must not be added to its cards.
    if (*generationOf != generation)
        co_return;
    const AggregatedItemList filtered = m_filters[nextUp ? 1 : 0] ? m_filters[nextUp ? 1 : 0](items) : items;
    for (const AggregatedItem &item : filtered) {
        // The server id is part of the key, so equal item ids on two servers remain two cards.
        const QString key = item.serverId() + QLatin1Char(':') + item.id();
        auto at = std::find_if(m_collected.begin(), m_collected.end(), [&](const auto &entry) { return entry.first == key; });
        if (at != m_collected.end()) {
            // A resume entry wins over a next-up entry for the same item, whichever was read
            // first: next up gives way to what is there, and resume overwrites the entry while
            // keeping its position.
            if (nextUp)
                continue;
            at->second = taggedWithSource(item, false); // resume replaces in place
            continue;
        }
        m_collected.emplace_back(key, taggedWithSource(item, nextUp));
    }
    AggregatedItemList collected;
    for (const auto &entry : m_collected)
        collected.push_back(entry.second);
    AggregatedItemList resolved = collected;
    // The full collection is passed rather than the new page, so cards from different pages and
    // sources are resolved together. Without a resolver the collected cards are used as they are.
    if (m_resolve)
        resolved = co_await m_resolve(collected);
    // The resolver may have waited a long time, and a result from an older generation would
    // overwrite the newer one.
    if (*generationOf != generation)
        co_return;
    m_resolved = std::move(resolved);
    // The first of the two sources can fill the row before the second has answered. An empty
    // result is not reported, because applying it would remove the row while more cards may
    // follow.
    if (!m_resolved.empty() && onPartial)
        onPartial(m_resolved, true);
}

// Created on first use and then kept, so feed and cache invalidation work on the same resolver.
std::shared_ptr<TarvoProgressResolver> HomeRowUpdates::progressResolver()
{
    if (!m_progressResolver) {
        m_progressResolver = TarvoProgressResolver::create({m_vm.collaborators().client, m_vm.clock()});
    }
    return m_progressResolver;
}

std::shared_ptr<TarvoProgressFeed> HomeRowUpdates::progressFeed()
{
    if (!m_progressFeed) {
        const std::shared_ptr<RowDataSource> rows = m_vm.collaborators().rows;
        const std::shared_ptr<UserPreferences> preferences = m_vm.collaborators().preferences;
        const QString server = m_vm.serverId();
        const std::shared_ptr<TarvoProgressResolver> resolver = progressResolver();
        // The callbacks hold shared pointers instead of this, so a running read keeps what it
        // needs. Their order matters: resume stands before next up in the loaders and in the
        // filters, matching index 0 and 1 in the feed.
        m_progressFeed = std::make_shared<TarvoProgressFeed>(
            [resolver](AggregatedItemList items) { return resolver->resolve(std::move(items)); },
            [rows, server](int start) { return rows->loadResume(server, start); },
            [rows, server](int start) { return rows->loadNextUp(server, start); },
            [preferences](const AggregatedItemList &items) { return filterContinueWatching(*preferences, items); },
            [preferences](const AggregatedItemList &items) { return filterNextUp(*preferences, items); }, m_vm.clock());
    }
    return m_progressFeed;
}

// ---- when the feed drives the row ------------------------------------------------------

bool HomeRowUpdates::liveProgressEnabled() const
{
    // Checked again after waits, not only at the start, because the user, the preferences or the
    // sections may change while a load is running.
    if (!m_vm.tarvoProgressEnabled() || m_vm.isDisposed() || m_vm.userId().isEmpty() || m_vm.isStale())
        return false;
    if (!m_vm.collaborators().preferences->get(D::mergeContinueWatchingNextUp))
        return false;
    const QList<HomeSectionConfig> active = m_vm.activeSections();
    // An empty section list does not rule the row out; only a list that has sections but no
    // built-in resume among them does.
    if (active.isEmpty())
        return true;
    for (const HomeSectionConfig &config : active) {
        if (config.kind == pref::HomeSectionKind::builtin && config.type == HomeSectionType::resume)
            return true;
    }
    return false;
}

// Loads the combined row through the live feed when that is enabled, and otherwise by one read of
// both sources. The flag lets a second call of the plain path return at once while the first is
// running.
QCoro::Task<void> HomeRowUpdates::loadResumeAndNextUpInBackground()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (liveProgressEnabled()) {
        co_await refreshTarvoProgress();
        co_return;
    }
    if (m_mergedProgressLoading)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    m_mergedProgressLoading = true;
    try {
        const bool many = m_vm.multiServerEnabled();
        const std::shared_ptr<MultiServerRepository> multi = m_vm.collaborators().multiServer;
        const std::shared_ptr<RowDataSource> rows = m_vm.collaborators().rows;
        // Shared by both loads, so it ends up holding the failure recorded last. It is used only
        // when neither source gave a row; one missing source still leaves a row worth showing.
        const QString server = m_vm.serverId();
        // Both start before either is awaited.
        const auto failure = std::make_shared<std::exception_ptr>();
        QCoro::Task<std::optional<HomeRow>> resumeTask = loadRowOrNull(
            many ? multi->homeRows().getAggregatedResume() : rows->loadResume(server), QStringLiteral("resume"), failure);
        QCoro::Task<std::optional<HomeRow>> nextUpTask = loadRowOrNull(
            many ? multi->homeRows().getAggregatedNextUp() : rows->loadNextUp(server), QStringLiteral("next up"), failure);
        const std::optional<HomeRow> resume = co_await std::move(resumeTask);
        const std::optional<HomeRow> nextUp = co_await std::move(nextUpTask);
        if (!alive)
            co_return;
        if (!resume && !nextUp && *failure)
            m_vm.markRowFailed(QStringLiteral("resume"), *failure);
        applyMergedResumeRows(resume, nextUp);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Home] Merged resume and next up load failed:" << error.what();
    }
    if (alive)
        m_mergedProgressLoading = false;
}

// Turns a failed load into an empty result, so the caller can go on with the other source. The
// failure is also handed over through the pointer if one was given; paging gives none and leaves
// it at the log line.
QCoro::Task<std::optional<HomeRow>> HomeRowUpdates::loadRowOrNull(QCoro::Task<HomeRow> task, QString label,
                                                                  std::shared_ptr<std::exception_ptr> failure)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    try {
        HomeRow row = co_await std::move(task);
        co_return row;
    } catch (const std::exception &error) {
        if (failure)
            *failure = std::current_exception();
        qDebug().noquote() << "[Home] Failed to load" << label << "for the merged row:" << error.what();
    }
    co_return std::nullopt;
}

// Merges by item id with resume first. A next-up item that is already there is skipped, and a
// repeated resume item replaces the earlier one in its place. With both sources missing, the row
// is left as it is.
void HomeRowUpdates::applyMergedResumeRows(const std::optional<HomeRow> &resume, const std::optional<HomeRow> &nextUp)
{
    if (!resume && !nextUp)
        return;
    AggregatedItemList merged;
    QHash<QString, std::size_t> at;
    if (resume) {
        for (const AggregatedItem &item : filterContinueWatching(*m_vm.collaborators().preferences, resume->items)) {
            // The map holds each id's position in merged. These positions are valid only until the
            // sort below, after which the map is no longer used.
            if (auto it = at.find(item.id()); it != at.end()) {
                merged[*it] = item;
                continue;
            }
            at.insert(item.id(), merged.size());
            merged.push_back(item);
        }
    }
    if (nextUp) {
        for (const AggregatedItem &item : filterNextUp(*m_vm.collaborators().preferences, nextUp->items)) {
            if (at.contains(item.id()))
                continue;
            at.insert(item.id(), merged.size());
            merged.push_back(item);
        }
    }
    sortByLastPlayed(merged);
    const int current = m_vm.indexOfRow(QStringLiteral("resume"));
    // A user who has paged the row further must not lose cards to a first-page reload. With 60
    // cards shown and 35 merged here, the row and its paging offset stay untouched.
    if (current >= 0 && m_expandedRowIds.contains(QStringLiteral("resume")) && m_vm.rows()[current]->items.size() > merged.size())
        return;
    // Both sources have just been read from the start, so the next page begins one page size in,
    // however many cards are left after merging.
    m_rowPageOffsets.insert(QStringLiteral("resume"), HomeViewModel::kPageSize);
    const std::int64_t total = (resume ? resume->totalCount : 0) + (nextUp ? nextUp->totalCount : 0);
    applyMergedResumeResult(merged, total);
}

// Puts the cards into the row, creates the row when the live feed has cards but no row exists, and
// removes it when there are none. Outside live mode a missing row is not created.
void HomeRowUpdates::applyMergedResumeResult(const AggregatedItemList &items, std::int64_t totalCount)
{
    HomeRowList rows = m_vm.rows();
    int index = m_vm.indexOfRow(QStringLiteral("resume"));
    if (index < 0) {
        if (!liveProgressEnabled() || items.empty())
            return;
        const QList<HomeSectionConfig> active = m_vm.activeSections();
        int resumeAt = -1;
        for (int i = 0; i < active.size(); ++i) {
            if (active[i].kind == pref::HomeSectionKind::builtin && active[i].type == HomeSectionType::resume) {
                resumeAt = i;
                break;
            }
        }
        // The new row goes before the first row of the nearest later section that has one. With
        // sections latest, resume, live TV and rows latest, live TV it is inserted at 1. If no
        // later section has a row, it goes to the end.
        int insertAt = int(rows.size());
        bool found = false;
        for (int i = resumeAt + 1; i < active.size() && !found; ++i) {
            for (int r = 0; r < int(rows.size()); ++r) {
                if (m_vm.sections().rowBelongsToConfig(*rows[r], active[i])) {
                    insertAt = r;
                    found = true;
                    break;
                }
            }
        }
        HomeRow row;
        row.id = QStringLiteral("resume");
        row.title = QStringLiteral("Continue Watching & Next Up");
        row.rowType = HomeRowType::resume;
        rows.insert(rows.begin() + insertAt, share(std::move(row)));
        index = insertAt;
    }
    if (items.empty()) {
        // Index is valid here: without a row, an empty list has already returned above.
        rows.erase(rows.begin() + index);
    } else {
        HomeRow::Changes changes;
        changes.items = items;
        changes.isLoading = false;
        changes.totalCount = totalCount;
        rows[index] = share(rows[index]->copyWith(changes));
    }
    m_vm.setRows(std::move(rows));
    m_vm.saveRowCache();
}

// ---- the feed's refresh ------------------------------------------------------------------

QCoro::Task<void> HomeRowUpdates::refreshTarvoProgress()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (m_progressRefreshRunning) {
        // One refresh at a time: this caller waits for the running one, which runs once more.
        m_progressRefreshAgain = true;
        // A copy of the pointer, because the running refresh resets the member before it opens the
        // gate.
        const std::shared_ptr<Gate> running = m_progressRefreshRunning;
        if (!running->done)
            co_await awaitSignalOnce(&running->notifier, &CompletionNotifier::fired);
        co_return;
    }
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const auto running = std::make_shared<Gate>();
    m_progressRefreshRunning = running;
    try {
        do {
            // Cleared before the load, so that a request arriving while it runs stays set and
            // causes another round. Clearing it afterwards would lose that request.
            m_progressRefreshAgain = false;
            co_await loadTarvoProgress(true);
            if (!alive)
                break;
        } while (m_progressRefreshAgain && liveProgressEnabled());
    } catch (const std::exception &error) {
        qDebug().noquote() << "[TarvoProgress] Refresh failed (" + QString::fromLatin1(typeid(error).name()) + ")";
    }
    // Reset before the gate opens: a waiting caller may resume at once and ask for a new refresh,
    // and it must not find the finished one still registered.
    if (alive)
        m_progressRefreshRunning.reset();
    // Reached after a failure and after the owner has gone as well, since waiting callers would
    // otherwise stay suspended.
    running->open();
}

// Runs the feed once and puts its cards in the row, showing partial results on the way when
// nothing finished is on screen. With refresh false it continues from the feed's offsets, which is
// how the row is paged.
QCoro::Task<void> HomeRowUpdates::loadTarvoProgress(bool refresh)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (!liveProgressEnabled())
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    QElapsedTimer stopwatch;
    stopwatch.start();
    const FlowTicket progress = m_progressLoads.join(&m_vm); // stale once the cached progress is invalidated
    const QString key = m_vm.progressCacheKey();
    const int existing = m_vm.indexOfRow(QStringLiteral("resume"));
    // A row that already shows cards is not replaced by partial results, which could briefly
    // shrink it to one source's cards. Only the final result replaces it.
    const bool finishedShown = existing >= 0 && !m_vm.rows()[existing]->isLoading && !m_vm.rows()[existing]->items.empty();
    // A result counts only while its ticket is valid, live mode is on and the cache key is the one
    // it started with. A change of any of them means the cards may belong to another state.
    const auto current = [this, progress, key]() {
        return progress && liveProgressEnabled() && m_vm.progressCacheKey() == key;
    };
    TarvoProgressFeed::Partial onPartial = [this, finishedShown, current](const AggregatedItemList &items, bool partial) {
        if (finishedShown || !current())
            return;
        AggregatedItemList sorted = HomeViewModel::filterEmptyElements(items);
        sortByProgressFeed(sorted);
        // One more than the cards shown while more may follow, so 12 partial cards are given a
        // total of 13. The same is done with the final result when the feed has more.
        applyMergedResumeResult(sorted, std::int64_t(sorted.size()) + (partial ? 1 : 0));
    };
    const std::shared_ptr<TarvoProgressFeed> feed = progressFeed();
    std::optional<TarvoProgressFeed::Result> result = co_await feed->load(onPartial, refresh);
    if (!alive)
        co_return;
    // All the passes of a load can end without a card although the sources go on. The feed is then
    // asked again without refresh, which moves on from its offsets, with a pause of 100 ms between
    // rounds.
    while (!m_vm.isDisposed() && result && result->items.empty() && result->hasMore) {
        co_await m_vm.clock()->after(std::chrono::milliseconds(100));
        if (!alive || !current())
            co_return;
        result = co_await feed->load(onPartial, false);
        if (!alive)
            co_return;
    }
    // A superseded load also comes back empty but has no failure of its own, so the row is marked
    // as failed only when the feed recorded one and this load is still current.
    if (!result && current() && feed->failure())
        m_vm.markRowFailed(QStringLiteral("resume"), feed->failure());
    if (!result || !current()) {
        qDebug().noquote() << "[TarvoProgress] Refresh unavailable or superseded";
        co_return;
    }
    const int now = m_vm.indexOfRow(QStringLiteral("resume"));
    // A refresh that lost one source would drop that source's cards from a row already loaded, so
    // the old row stays. A missing or still loading row takes the partial result.
    if (refresh && !result->complete && now >= 0 && !m_vm.rows()[now]->isLoading)
        co_return;
    AggregatedItemList sorted = HomeViewModel::filterEmptyElements(result->items);
    sortByProgressFeed(sorted);
    qDebug().noquote() << "[TarvoProgress] Refresh " + QString::fromLatin1(result->complete ? "complete" : "partial") + ": "
            + QString::number(sorted.size()) + " cards in " + QString::number(stopwatch.elapsed()) + " ms";
    // No snapshot of the row is kept: nothing reads one back at start, and
    // the feed's own answers are what the row shows.
    applyMergedResumeResult(sorted, std::int64_t(sorted.size()) + (result->hasMore ? 1 : 0));
}

// Makes running loads stale and drops what is cached; it starts no load itself. The resolver's
// identities are dropped only on request.
void HomeRowUpdates::invalidateProgressCache(bool refreshIdentities)
{
    if (!liveProgressEnabled())
        return;
    m_progressLoads.cancel();
    // The running refresh loses its result through the lines around this one. The flag makes its
    // loop load once more, so its waiting callers still get fresh cards.
    if (m_progressRefreshRunning)
        m_progressRefreshAgain = true;
    if (refreshIdentities && m_progressResolver)
        m_progressResolver->invalidate();
    if (m_progressFeed)
        m_progressFeed->invalidate();
    if (m_vm.collaborators().progressCache)
        m_vm.collaborators().progressCache->invalidate(m_vm.progressCacheKey());
}

// Takes one of three ways: the live feed, the merged row, or separate rows refreshed in place. The
// last two are skipped while the home screen is loading.
QCoro::Task<void> HomeRowUpdates::refreshResumeAndNextUp()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (liveProgressEnabled()) {
        co_await loadResumeAndNextUpInBackground();
        co_return;
    }
    if (m_vm.isLoading())
        co_return;
    if (m_vm.mergesProgressRows()) {
        co_await loadResumeAndNextUpInBackground();
        co_return;
    }
    if (m_inPlaceRefreshRunning)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    m_inPlaceRefreshRunning = true;
    try {
        // The three tasks start as they are created and run side by side; the awaits below only
        // collect them. The cache is saved once, after all three have finished.
        QCoro::Task<void> resume = refreshRowInPlace(QStringLiteral("resume"), HomeSectionType::resume);
        QCoro::Task<void> nextUp = refreshRowInPlace(QStringLiteral("nextUp"), HomeSectionType::nextUp);
        QCoro::Task<void> audio = refreshRowInPlace(QStringLiteral("resumeAudio"), HomeSectionType::resumeAudio);
        co_await std::move(resume);
        co_await std::move(nextUp);
        co_await std::move(audio);
    } catch (...) {
        // Without this reset before the rethrow, later in-place refreshes would return at the
        // check above.
        if (alive)
            m_inPlaceRefreshRunning = false;
        throw;
    }
    if (!alive)
        co_return;
    m_inPlaceRefreshRunning = false;
    co_await m_vm.saveRowCache();
}

// Reloads one row where it stands. A row that is not on screen is not created, a failed load
// leaves the old cards, and an empty answer removes the row.
QCoro::Task<void> HomeRowUpdates::refreshRowInPlace(QString rowId, HomeSectionType type)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (m_vm.indexOfRow(rowId) < 0)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    HomeRow loaded;
    try {
        loaded = co_await m_vm.sections().loadProgressSection(type);
    } catch (const std::exception &error) {
        qCDebug(lcHomeProgress) << "progress section not loaded:" << error.what();
        co_return;
    }
    if (!alive)
        co_return;
    // Looked up again because rows may have been added, removed or moved during the load.
    const int index = m_vm.indexOfRow(rowId);
    if (index < 0)
        co_return;
    // Resume and resumeAudio share the continue-watching filter; only nextUp has its own.
    AggregatedItemList items = type == HomeSectionType::nextUp ? filterNextUp(*m_vm.collaborators().preferences, loaded.items)
                                                               : filterContinueWatching(*m_vm.collaborators().preferences, loaded.items);
    items = HomeViewModel::filterEmptyElements(items);
    HomeRowList rows = m_vm.rows();
    if (items.empty()) {
        rows.erase(rows.begin() + index);
    } else {
        HomeRow::Changes changes;
        changes.items = std::move(items);
        changes.isLoading = false;
        rows[index] = share(rows[index]->copyWith(changes));
    }
    m_vm.setRows(std::move(rows));
}

// ---- user data ------------------------------------------------------------------------------

void HomeRowUpdates::applyUserDataChanges()
{
    HomeRowList rows = m_vm.rows();
    if (!overlayUserData(rows))
        return;
    m_vm.setRows(std::move(rows));
}

// Lays known user data over the cards of the given list and reports whether anything changed. Only
// changed rows get a new object; the others keep their pointer, and rows shared with other lists
// are not modified.
bool HomeRowUpdates::overlayUserData(HomeRowList &rows) const
{
    if (!m_vm.collaborators().userData)
        return false;
    bool any = false;
    for (HomeRowPtr &row : rows) {
        bool changed = false;
        const QList<AggregatedItem> after = m_vm.collaborators().userData->applyAll(toQList(row->items), &changed);
        if (!changed)
            continue;
        HomeRow::Changes changes;
        changes.items = fromQList(after);
        row = share(row->copyWith(changes));
        any = true;
    }
    return any;
}

// Cards already shown keep their order and place, so the row does not shift under the user. Only
// the new ones are sorted, and they go at the end: A, B with incoming B, D, C becomes A, B, C, D
// if C sorts before D.
AggregatedItemList HomeRowUpdates::appendNewArrivals(const AggregatedItemList &existing, const AggregatedItemList &incoming)
{
    AggregatedItemList out = existing;
    QSet<QString> seen;
    for (const AggregatedItem &item : existing)
        seen.insert(item.id());
    AggregatedItemList arrivals;
    for (const AggregatedItem &item : incoming) {
        if (seen.contains(item.id()))
            continue;
        seen.insert(item.id());
        arrivals.push_back(item);
    }
    sortByLastPlayed(arrivals);
    out.insert(out.end(), arrivals.begin(), arrivals.end());
    return out;
}

// ---- paging ------------------------------------------------------------------------------------

QCoro::Task<void> HomeRowUpdates::loadMoreForRow(int rowIndex)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (rowIndex < 0 || rowIndex >= int(m_vm.rows().size()))
        co_return;
    const HomeRowPtr row = m_vm.rows()[rowIndex];
    // Repeated requests while a page is loading are dropped, for otherwise the same offset would
    // be read twice.
    if (!row->hasMore() || m_rowsLoadingMore.contains(row->id))
        co_return;
    const QString id = row->id;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    m_rowsLoadingMore.insert(id);
    // Marks the row as paged by the user, which keeps applyMergedResumeRows from replacing it with
    // a shorter one.
    m_expandedRowIds.insert(id);
    try {
        // External rows page through their own service. The merged resume row needs both sources
        // read, but only with a single server; with several, it takes the general way like other
        // rows.
        if (const std::optional<HomeSectionType> seerr = m_vm.externalRows().seerrSectionTypeForRowId(id)) {
            co_await m_vm.externalRows().loadMoreSeerrRow(id, *seerr);
        } else if (id == QLatin1String("resume") && !m_vm.multiServerEnabled() && m_vm.mergesProgressRows()) {
            co_await loadMoreMergedResume(id);
        } else {
            co_await loadMoreRow(id);
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Home] Paging" << id << "failed:" << error.what();
    }
    // Cleared after a failure too, so the row can be paged again.
    if (alive)
        m_rowsLoadingMore.remove(id);
}

QCoro::Task<void> HomeRowUpdates::loadMoreRow(QString rowId)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const int index = m_vm.indexOfRow(rowId);
    if (index < 0)
        co_return;
    // A copy, since the list in the view model may change while the page is loading.
    const HomeRow row = *m_vm.rows()[index];
    // Without a stored offset, paging starts after the cards shown. Later offsets move by whole
    // pages, because the card count falls behind once empty elements are filtered out.
    const qint64 offset = m_rowPageOffsets.value(rowId, qint64(row.items.size()));
    std::pair<AggregatedItemList, qint64> page;
    if (m_vm.multiServerEnabled() && !rowId.startsWith(QLatin1String("pluginDynamic:"))) {
        const std::shared_ptr<MultiServerRepository> multi = m_vm.collaborators().multiServer;
        page = co_await multi->paging().loadMore(row);
    } else {
        const std::shared_ptr<RowDataSource> rows = m_vm.collaborators().rows;
        page = co_await rows->paging().loadMore(int(offset), row, m_vm.serverId());
    }
    if (!alive)
        co_return;
    m_rowPageOffsets.insert(rowId, offset + HomeViewModel::kPageSize);
    const AggregatedItemList items = HomeViewModel::filterEmptyElements(page.first);
    const std::size_t removed = page.first.size() - items.size();
    const bool grew = page.first.size() > row.items.size();
    // The page replaces the row's cards, so it is compared with the old count. From 20 cards to 40
    // of a total of 50, with 2 filtered out, the row has 38 cards and a total of 48. If it did not
    // grow, the total becomes the card count.
    const std::int64_t total = grew ? std::int64_t(page.second) - std::int64_t(removed) : std::int64_t(items.size());
    const int now = m_vm.indexOfRow(rowId);
    if (now < 0)
        co_return;
    HomeRowList rows = m_vm.rows();
    HomeRow::Changes changes;
    changes.items = items;
    changes.totalCount = total;
    rows[now] = share(rows[now]->copyWith(changes));
    m_vm.setRows(std::move(rows));
}

QCoro::Task<void> HomeRowUpdates::loadMoreMergedResume(QString rowId)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (m_vm.tarvoProgressEnabled()) {
        // A running refresh resets the feed's offsets and cards, so paging does not start beside
        // it. This request is dropped, not queued.
        if (!m_progressRefreshRunning)
            co_await loadTarvoProgress(false);
        co_return;
    }
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const int index = m_vm.indexOfRow(rowId);
    if (index < 0)
        co_return;
    const qint64 offset = m_rowPageOffsets.value(rowId, qint64(m_vm.rows()[index]->items.size()));
    const std::shared_ptr<RowDataSource> rows = m_vm.collaborators().rows;
    const QString server = m_vm.serverId();
    // Both sources are read from the same offset, as one stored number serves the merged row. If
    // one fails, the page is built from the other; if both fail, the offset stays and the page can
    // be asked for again.
    QCoro::Task<std::optional<HomeRow>> resumeTask = loadRowOrNull(rows->loadResume(server, int(offset)), QStringLiteral("resume"));
    QCoro::Task<std::optional<HomeRow>> nextUpTask = loadRowOrNull(rows->loadNextUp(server, int(offset)), QStringLiteral("next up"));
    const std::optional<HomeRow> resume = co_await std::move(resumeTask);
    const std::optional<HomeRow> nextUp = co_await std::move(nextUpTask);
    if (!alive || (!resume && !nextUp))
        co_return;
    m_rowPageOffsets.insert(rowId, offset + HomeViewModel::kPageSize);
    AggregatedItemList incoming;
    if (resume) {
        const AggregatedItemList kept = filterContinueWatching(*m_vm.collaborators().preferences, resume->items);
        incoming.insert(incoming.end(), kept.begin(), kept.end());
    }
    if (nextUp) {
        const AggregatedItemList kept = filterNextUp(*m_vm.collaborators().preferences, nextUp->items);
        incoming.insert(incoming.end(), kept.begin(), kept.end());
    }
    const int now = m_vm.indexOfRow(rowId);
    if (now < 0)
        co_return;
    const AggregatedItemList before = m_vm.rows()[now]->items;
    const AggregatedItemList merged = HomeViewModel::filterEmptyElements(appendNewArrivals(before, incoming));
    HomeRowList next = m_vm.rows();
    HomeRow::Changes changes;
    changes.items = merged;
    // Nothing new was added, so the total is set to the card count. While the row still grows, its
    // earlier total is kept.
    if (merged.size() == before.size())
        changes.totalCount = std::int64_t(merged.size());
    next[now] = share(next[now]->copyWith(changes));
    m_vm.setRows(std::move(next));
}

// ---- favourites and the watch list --------------------------------------------------------

void HomeRowUpdates::onMemberListChanged(const MemberListChange &change)
{
    // Changes for another client are ignored, and so are those that arrive while several servers
    // are shown or the view model is stale or disposed.
    if (m_vm.isDisposed() || !m_vm.collaborators().client || !change.belongsTo(*m_vm.collaborators().client) || m_vm.isStale() || m_vm.multiServerEnabled())
        return;
    if (change.kind == MemberListKind::favorite) {
        const QString server = m_vm.serverId();
        HomeRowList rows;
        rows.reserve(m_vm.rows().size());
        for (const HomeRowPtr &row : m_vm.rows()) {
            bool touched = false;
            AggregatedItemList items = row->items;
            // The favourite flag is set at once on all matching cards in all rows, before the
            // sections are reloaded. The item id alone is not enough; the server must match as
            // well.
            for (AggregatedItem &item : items) {
                if (item.id() != change.itemId || item.serverId() != server)
                    continue;
                Json raw = item.rawData();
                // A card may have come without user data. The object is created first, so that the
                // flag has a place to go.
                if (!raw.contains("UserData") || !raw["UserData"].is_object())
                    raw["UserData"] = Json::object();
                raw["UserData"]["IsFavorite"] = change.added;
                item = item.withRawData(std::move(raw));
                touched = true;
            }
            if (touched) {
                HomeRow::Changes changes;
                changes.items = std::move(items);
                rows.push_back(share(row->copyWith(changes)));
            } else {
                rows.push_back(row);
            }
        }
        m_vm.setRows(std::move(rows));
        // The cached progress still holds cards with the old favourite flag.
        if (m_vm.collaborators().progressCache)
            m_vm.collaborators().progressCache->invalidate(m_vm.progressCacheKey());
    }
    // Kinds are collected in a set, so several changes of the same kind lead to one reload. If a
    // refresh is already running, the call below returns at once and the running loop picks the
    // kind up.
    m_pendingMemberListKinds.insert(int(change.kind));
    refreshMemberLists();
}

QCoro::Task<void> HomeRowUpdates::refreshMemberLists()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (m_memberListRefreshRunning)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    m_memberListRefreshRunning = true;
    while (alive && !m_pendingMemberListKinds.isEmpty() && !m_vm.isDisposed()) {
        const QSet<int> kinds = m_pendingMemberListKinds;
        // Emptied before the first wait. A change that comes in during the reload is then left for
        // the next round instead of being cleared along with this one.
        m_pendingMemberListKinds.clear();
        const bool favourite = kinds.contains(int(MemberListKind::favorite));
        const bool watchlist = kinds.contains(int(MemberListKind::watchlist));
        const QList<HomeSectionConfig> active = m_vm.activeSections();
        bool liveTvShown = false;
        for (const HomeSectionConfig &config : active) {
            if (config.kind != pref::HomeSectionKind::builtin)
                continue;
            liveTvShown = liveTvShown || config.type == HomeSectionType::liveTv;
            const bool affected = (HomeSections::isFavoriteSectionType(config.type) && favourite)
                || (config.type == HomeSectionType::seerrWatchlist && watchlist);
            if (!affected)
                continue;
            std::vector<HomeRow> loaded;
            try {
                loaded = co_await m_vm.sections().loadConfig(config, true);
            } catch (const std::exception &) {
                if (!alive)
                    co_return;
                // A section that fails to load keeps its old rows, and the remaining sections are
                // still tried.
                continue;
            }
            if (!alive || m_vm.isDisposed() || m_vm.isStale()) {
                if (alive)
                    m_memberListRefreshRunning = false;
                co_return;
            }
            HomeRowList incoming;
            for (HomeRow &row : loaded) {
                // An empty section gets no row, so removing the last favourite makes its row
                // disappear. Rows still loading are kept although they are empty.
                if (!row.items.empty() || row.isLoading)
                    incoming.push_back(share(std::move(row)));
            }
            // The current rows are read after the wait, so changes made by others in the meantime
            // are not undone. The new rows take the place of the section's old ones.
            m_vm.setRows(replacedRows(m_vm.rows(), [this, &config](const HomeRow &row) { return m_vm.sections().rowBelongsToConfig(row, config); },
                                 std::move(incoming)));
        }
        // The favourite channels are a row of their own, told apart by row type. They are reloaded
        // only when a built-in live TV section is active.
        if (favourite && liveTvShown) {
            try {
                const std::shared_ptr<RowDataSource> source = m_vm.collaborators().rows;
                HomeRow channels = co_await source->libraries().loadFavoritesChannels(m_vm.serverId());
                if (!alive || m_vm.isDisposed() || m_vm.isStale()) {
                    if (alive)
                        m_memberListRefreshRunning = false;
                    co_return;
                }
                HomeRowList incoming;
                if (!channels.items.empty() || channels.isLoading)
                    incoming.push_back(share(std::move(channels)));
                m_vm.setRows(replacedRows(
                    m_vm.rows(), [](const HomeRow &row) { return row.rowType == HomeRowType::liveTvFavorites; },
                    std::move(incoming)));
            } catch (const std::exception &) {
                if (!alive)
                    co_return;
            }
        }
        if (!m_vm.isDisposed())
            co_await m_vm.saveRowCache();
    }
    if (alive)
        m_memberListRefreshRunning = false;
}

// Invalidates the feed alone: unlike invalidateProgressCache, it cancels no load ticket, asks for
// no further refresh and leaves the resolver and stored cache as they are.
void HomeRowUpdates::invalidateProgressFeed()
{
    if (m_progressFeed)
        m_progressFeed->invalidate();
}

// After this, paging starts from a row's card count again, and a reload may once more replace a
// resume row with a shorter one.
void HomeRowUpdates::forgetPaging()
{
    m_rowPageOffsets.clear();
    m_expandedRowIds.clear();
}

} // namespace tarvo
