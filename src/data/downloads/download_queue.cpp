// The queue of one server's downloads and its batches.

#include "data/downloads/download_queue.h"

#include "data/downloads/download_item_pipeline.h"
#include "data/downloads/download_ledger.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

// One waiting download, shared by the queue, the id map and the coroutines waiting for its end.
// Finishing the promise is what lets requestDownload() return.
struct DownloadQueue::Queued {
    explicit Queued(AggregatedItem queuedItem) : item(std::move(queuedItem)) {}
    AggregatedItem item;
    DownloadQuality quality = DownloadQuality::original;
    DownloadSource source = DownloadSource::manual;
    QPromise<void> waiter;
    bool waiterDone = false;
    void complete()
    {
        // Promise and flag change together, so an ending path may call this without knowing
        // whether another already did.
        if (waiterDone)
            return;
        waiterDone = true;
        waiter.finish();
    }
};

DownloadQueue::DownloadQueue(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                             DownloadPipeline &pipeline)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_pipeline(pipeline)
{
    // A changed preference may have raised the number of parallel downloads, so waiting items are
    // tried at once. A lowered limit does not stop running ones.
    m_preferencesWatch = QObject::connect(m_c.preferences.get(), &UserPreferences::changed, &m_ledger,
                                          [this] { drainQueue(); });
}

DownloadQueue::~DownloadQueue()
{
    QObject::disconnect(m_preferencesWatch);
}

void DownloadQueue::detachFromPreferences()
{
    QObject::disconnect(m_preferencesWatch);
}

void DownloadQueue::releaseWaiters()
{
    // Only the waiting coroutines are released; the entries stay in the queue.
    for (const std::shared_ptr<Queued> &entry : m_queue)
        entry->complete();
}

QSet<QString> DownloadQueue::transferringItemIds() const
{
    // Three sources are joined because an item can be in one and not another: active records,
    // cancel tokens of started runs, and entries still queued.
    QSet<QString> ids;
    for (auto it = m_ledger.progress.cbegin(); it != m_ledger.progress.cend(); ++it) {
        if (it->active())
            ids.insert(it.key());
    }
    for (auto it = m_ledger.tokens.cbegin(); it != m_ledger.tokens.cend(); ++it)
        ids.insert(it.key());
    for (auto it = m_queuedById.cbegin(); it != m_queuedById.cend(); ++it)
        ids.insert(it.key());
    return ids;
}
QCoro::Task<> DownloadQueue::queueDownloads(QList<AggregatedItem> items, DownloadQuality quality,
                                                    DownloadSource source, std::optional<QString> ownerId)
{
    const FlowTicket alive = m_ledger.alive();
    // After cancelAll() a manual request reopens the queue unconditionally, any other only if the
    // ledger allows it.
    if (m_ledger.cancelAllGate) {
        if (source != DownloadSource::manual && !m_ledger.canClearCancelAllGate())
            co_return;
        m_ledger.cancelAllGate = false;
    }
    QSet<QString> completed;
    // Only requests that are not manual skip completed items; a manual one may fetch such an item
    // again.
    if (source != DownloadSource::manual) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const QList<DownloadRef> refs = co_await repository->getDownloadRefs();
        if (!alive)
            co_return;
        for (const DownloadRef &ref : refs) {
            if (ref.downloadStatus == OfflineRepository::kCompleted)
                completed.insert(ref.itemId);
        }
    }
    // Collected after the await above, so that it reflects the downloads as they are now.
    QSet<QString> inFlight;
    for (auto it = m_ledger.progress.cbegin(); it != m_ledger.progress.cend(); ++it) {
        if (it->active())
            inFlight.insert(it.key());
    }
    QList<AggregatedItem> accepted;
    QSet<QString> seen;
    for (const AggregatedItem &item : items) {
        // Duplicates count once: A, B, A adds two to the batch total, not three.
        if (seen.contains(item.id()))
            continue;
        seen.insert(item.id());
        if (!completed.contains(item.id()) && !inFlight.contains(item.id()))
            accepted.append(item);
    }
    if (accepted.isEmpty())
        co_return;
    const FlowTicket batch = m_batches.join(); // stale once every download is cancelled
    // Counters start anew only when no batch is open. Otherwise the new items join: 3 added to an
    // open batch of 5 make 8.
    if (m_openBatches == 0)
        m_ledger.resetBatch();
    ++m_openBatches;
    m_ledger.batchTotal += int(accepted.size());
    QStringList ids;
    for (const AggregatedItem &item : accepted)
        ids << item.id();
    if (ownerId) {
        // An owner may have several requests open, so ids already listed are not added twice.
        QStringList &owned = m_batchOwners[*ownerId];
        for (const QString &id : ids) {
            if (!owned.contains(id))
                owned << id;
        }
    }
    m_ledger.notify();
    // A QCoro task starts running when it is created, so all items are queued before the first one
    // is awaited.
    std::vector<QCoro::Task<>> waiters;
    for (const AggregatedItem &item : accepted)
        waiters.push_back(requestDownload(item, quality, source));
    for (QCoro::Task<> &waiter : waiters) {
        try {
            co_await std::move(waiter);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a waiter of a stopped download failed:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    // cancelAll() has already reset the open batches and owners; counting down here as well would
    // make the count wrong.
    if (!batch)
        co_return;
    if (ownerId) {
        auto owned = m_batchOwners.find(*ownerId);
        if (owned != m_batchOwners.end()) {
            for (const QString &id : ids)
                owned->removeAll(id);
            // The owner goes with its last id, after which batchProgressFor() reports nothing for
            // it.
            if (owned->isEmpty())
                m_batchOwners.erase(owned);
        }
    }
    --m_openBatches;
    // Only the last open batch clears the counters and the notification; the others still need
    // them.
    if (m_openBatches == 0) {
        m_ledger.resetBatch();
        const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
        co_await notifications->dismiss();
        if (!alive)
            co_return;
    }
    m_ledger.notify();
}

QCoro::Task<> DownloadQueue::requestDownload(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    if (m_ledger.cancelAllGate) {
        if (!m_ledger.canClearCancelAllGate())
            co_return;
        m_ledger.cancelAllGate = false;
    }
    const QString id = item.id();
    std::shared_ptr<Queued> entry;
    // An item already waiting is not queued twice. The caller waits on the existing entry, whose
    // first quality and source stay.
    if (const auto queued = m_queuedById.constFind(id); queued != m_queuedById.constEnd()) {
        entry = *queued;
    } else {
        const auto existing = m_ledger.progress.constFind(id);
        // A record without an error means the item is already running or done, so the call returns
        // at once. A failed record lets the item be queued again.
        if (existing != m_ledger.progress.constEnd() && !existing->error)
            co_return;
        entry = std::make_shared<Queued>(item);
        entry->quality = quality;
        entry->source = source;
        entry->waiter.start();
        m_ledger.sources.insert(id, source);
        m_queuedById.insert(id, entry);
        m_queue.push_back(entry);
        DownloadProgress record;
        record.itemId = id;
        record.itemName = item.name();
        record.quality = quality;
        record.queued = true;
        // Replaces a failed record and must come before drainQueue(), which may start the download
        // at once; runQueued() looks at this record's queued flag on failure.
        m_ledger.progress.insert(id, record);
        m_ledger.notify();
        drainQueue();
    }
    // The entry may have left the queue by now, but the local pointer keeps its promise alive. A
    // future already finished does not block.
    QFuture<void> done = entry->waiter.future();
    co_await done;
}

void DownloadQueue::drainQueue()
{
    // runQueued() calls back into this method when a download ends, possibly while the loop below
    // is still starting it. The flag turns that call away, and the loop itself picks up the freed
    // slot.
    if (m_draining || m_ledger.cancelAllGate || m_ledger.disposed())
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        // Read afresh for each item, so a changed limit takes effect in the middle of the loop.
        const int limit = m_c.preferences->derived().effectiveDownloadConcurrentCount();
        if (m_running >= limit)
            break;
        std::shared_ptr<Queued> entry = m_queue.front();
        m_queue.pop_front();
        // From here the item is no longer queued, so cancelDownload() reaches it through its
        // token.
        m_queuedById.remove(entry->item.id());
        // Counted before the start, because a run that ends immediately counts down again before
        // runDetached() returns.
        ++m_running;
        runDetached(runQueued(std::move(entry)), lcDownloads, "a queued download");
    }
    m_draining = false;
}

QCoro::Task<> DownloadQueue::runQueued(std::shared_ptr<Queued> entry)
{
    const FlowTicket alive = m_ledger.alive();
    const QString id = entry->item.id();
    // The token must exist before the pipeline starts, or the download could not be cancelled from
    // its first step on.
    m_ledger.tokens.insert(id, CancelToken::create());
    std::exception_ptr failure;
    try {
        co_await m_pipeline.run(entry->item, entry->quality, entry->source);
    } catch (...) {
        // The failure is kept and handled after the catch block, so that the liveness check comes
        // first.
        failure = std::current_exception();
    }
    // The service is gone: the waiter is released through the entry, and no member is touched.
    if (!alive) {
        entry->complete();
        co_return;
    }
    if (failure) {
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
            text = QStringLiteral("Download failed");
        }
        const auto record = m_ledger.progress.constFind(id);
        // A record still marked queued shows that the pipeline failed before taking it over, so
        // the failure is stored and reported here. Otherwise it is only logged.
        if (record != m_ledger.progress.constEnd() && record->queued) {
            m_ledger.storeFailed(id, record->itemName, entry->quality, text);
            m_ledger.reportFailure(record->itemName, text);
            m_ledger.notify();
        } else {
            qCWarning(lcDownloads).noquote() << "A download ended with an error:" << text;
        }
    }
    // The waiter is released first, then the slot is given back, and only then can drainQueue()
    // start the next item.
    entry->complete();
    m_ledger.reserved.remove(id);
    --m_running;
    drainQueue();
}

std::optional<DownloadBatchProgress> DownloadQueue::batchProgressFor(const QString &ownerId) const
{
    const auto owned = m_batchOwners.constFind(ownerId);
    if (owned == m_batchOwners.constEnd())
        return std::nullopt;
    std::optional<DownloadProgress> current;
    std::optional<DownloadProgress> firstQueued;
    int active = 0;
    // The first running item in the owner's order is shown, or the first queued one if none runs
    // yet.
    for (const QString &id : *owned) {
        const auto record = m_ledger.progress.constFind(id);
        if (record == m_ledger.progress.constEnd() || !record->active())
            continue;
        ++active;
        if (!record->queued && !current)
            current = *record;
        if (!firstQueued)
            firstQueued = *record;
    }
    if (active == 0)
        return std::nullopt;
    // Ids no longer active count as done: 5 owned and 2 active give 3 of 5. If nothing runs, all
    // active records are queued, so firstQueued is set.
    return DownloadBatchProgress{current ? *current : *firstQueued, int(owned->size()) - active, int(owned->size())};
}

void DownloadQueue::cancelDownload(const QString &itemId)
{
    if (const auto queued = m_queuedById.constFind(itemId); queued != m_queuedById.constEnd()) {
        // The copy is needed because removing the id invalidates the iterator, and the entry must
        // outlive its removal from both containers.
        const std::shared_ptr<Queued> entry = *queued;
        m_queuedById.remove(itemId);
        std::erase(m_queue, entry);
        const auto record = m_ledger.progress.constFind(itemId);
        if (record != m_ledger.progress.constEnd() && record->queued)
            m_ledger.progress.remove(itemId);
        entry->complete();
        m_ledger.notify();
        return;
    }
    // A running download is only signalled. Its token and slot are given back when the pipeline
    // ends.
    if (const auto token = m_ledger.tokens.constFind(itemId); token != m_ledger.tokens.constEnd())
        (*token)->cancel(QStringLiteral("Download cancelled"));
}

void DownloadQueue::cancelBatch(const QString &ownerId)
{
    const auto owned = m_batchOwners.constFind(ownerId);
    if (owned == m_batchOwners.constEnd())
        return;
    // The ids are sorted into lists first, because cancelDownload() changes the progress records
    // this loop reads.
    QStringList queued;
    QStringList running;
    for (const QString &id : *owned) {
        const auto record = m_ledger.progress.constFind(id);
        if (record == m_ledger.progress.constEnd() || !record->active())
            continue;
        (record->queued ? queued : running) << id;
    }
    // Cancelled items leave the total: 8 with 3 cancelled becomes 5. It does not fall below zero.
    m_ledger.batchTotal = std::max(0, m_ledger.batchTotal - int(queued.size() + running.size()));
    // Queued items go first, so that a slot freed by a cancelled running one is not taken by
    // another item of the same batch.
    for (const QString &id : queued)
        cancelDownload(id);
    for (const QString &id : running)
        cancelDownload(id);
}

void DownloadQueue::cancelAll()
{
    // Set before anything is cancelled, so that drainQueue() starts nothing when the runs below
    // end.
    m_ledger.cancelAllGate = true;
    for (const std::shared_ptr<Queued> &entry : m_queue) {
        entry->complete();
        const auto record = m_ledger.progress.constFind(entry->item.id());
        if (record != m_ledger.progress.constEnd() && record->queued)
            m_ledger.progress.remove(entry->item.id());
    }
    m_queue.clear();
    m_queuedById.clear();
    m_ledger.reserved.clear();
    // Iterating over a copy, since a cancelled download may remove its own token from the ledger's
    // table.
    const QHash<QString, std::shared_ptr<CancelToken>> tokens = m_ledger.tokens;
    for (const std::shared_ptr<CancelToken> &token : tokens)
        token->cancel(QStringLiteral("Download cancelled"));
    m_ledger.tokens.clear();
    if (m_c.coordinator)
        m_c.coordinator->downloader().cancelAll();
    // Makes the tickets of open batches stale, so queueDownloads() skips its own clean-up of the
    // state reset here.
    m_batches.cancel();
    // m_running is left alone, because each cancelled run still counts itself down in runQueued().
    m_openBatches = 0;
    m_batchOwners.clear();
    m_ledger.resetBatch();
    runDetached(m_c.notifications->dismiss(), lcDownloads, "dismissing the download notification");
    m_ledger.notify();
}


} // namespace tarvo
