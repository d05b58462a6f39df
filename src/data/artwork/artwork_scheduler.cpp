/*
 * Queues artwork requests and starts them as slots become free. acquire(), release() and promote()
 * change the queues, let admit() fill the free slots with what next() picks, and run the collected
 * callbacks last. A waiting request sits in three places at once, its priority's queue and the
 * indexes by URL and by id, which enqueue() and dequeue() keep in step. An admitted request holds
 * its slot until release() is called with it.
 */
#include "data/artwork/artwork_scheduler.h"

#include <algorithm>

namespace tarvo {

// `priority` and `batch` locate the waiter in m_queues, so they may change only while it is
// dequeued. `enqueuedMs` survives a promotion, so the time already waited still counts.
struct ArtworkRequestScheduler::Waiter {
    std::uint64_t id = 0;
    QString url;
    ImageFetchPriority priority = ImageFetchPriority::Normal;
    int batch = 0;
    int queueDepth = 0;
    std::int64_t enqueuedMs = 0;
    Admitted admitted;
    Superseded superseded;
};

namespace {

// The list belongs to the calling method and holds copies of the callbacks, so a callback that
// re-enters the scheduler builds a list of its own and can't disturb this loop.
void runAll(std::vector<std::function<void()>> &pending)
{
    for (auto &call : pending)
        call();
}

} // namespace

// A limit below 1 would never admit anything, so it is raised to 1.
ArtworkRequestScheduler::ArtworkRequestScheduler(int limit, std::shared_ptr<Clock> clock)
    : m_limit(std::max(1, limit))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

ArtworkRequestScheduler::~ArtworkRequestScheduler() = default;

void ArtworkRequestScheduler::touch(std::int64_t now)
{
    // The gap is measured from the latest touch, not from the start of the burst: touches at 0, 6
    // and 12 ms share a batch, and one at 21 ms opens the next.
    if (!m_lastTouch || now - *m_lastTouch > kBatchGapMs)
        ++m_batch;
    m_lastTouch = now;
}

std::uint64_t ArtworkRequestScheduler::acquire(const QString &url, ImageFetchPriority priority, Admitted admitted,
                                               Superseded superseded)
{
    const std::int64_t now = m_clock->elapsedMs();
    touch(now);
    auto waiter = std::make_shared<Waiter>();
    waiter->id = m_nextId++;
    waiter->url = url;
    waiter->priority = priority;
    waiter->batch = m_batch;
    // Counted before the waiter joins, so it does not include itself.
    waiter->queueDepth = waiting();
    waiter->enqueuedMs = now;
    waiter->admitted = std::move(admitted);
    waiter->superseded = std::move(superseded);

    Pending pending;
    const bool low = priority == ImageFetchPriority::Low;
    // Starting directly requires an empty queue, so a newcomer can't overtake waiters. If a slot
    // is free while only low requests wait, a high one takes the other branch and admit() starts
    // it at once.
    if (running() < m_limit && m_waitingById.isEmpty() && !(low && m_runningLow >= kLowRunningLimit)) {
        waiter->queueDepth = 0;
        start(waiter, m_batch, pending);
    } else {
        enqueue(waiter, pending);
        admit(pending);
    }
    runAll(pending);
    return waiter->id;
}

void ArtworkRequestScheduler::release(std::uint64_t slot)
{
    const auto it = m_running.constFind(slot);
    if (it == m_running.constEnd())
        return;
    // m_running keeps the priority the request started with, so this undoes exactly what start()
    // counted.
    if (*it == ImageFetchPriority::Low && m_runningLow > 0)
        --m_runningLow;
    m_running.erase(it);
    Pending pending;
    admit(pending);
    runAll(pending);
}

bool ArtworkRequestScheduler::cancel(std::uint64_t id)
{
    // A running request is no longer in this index, so it can't be cancelled here. No admit()
    // follows, since a leaving waiter frees no slot.
    const WaiterPtr waiter = m_waitingById.value(id);
    if (!waiter)
        return false;
    dequeue(waiter);
    return true;
}

void ArtworkRequestScheduler::promote(const QString &url, ImageFetchPriority priority)
{
    const WaiterPtr waiter = m_waitingByUrl.value(url);
    if (!waiter)
        return;
    touch(m_clock->elapsedMs());
    // The enumerators run from most to least urgent, so the smaller number is the higher priority.
    const bool higher = int(priority) < int(waiter->priority);
    if (!higher && waiter->batch == m_batch)
        return;
    // Must precede the changes below, because dequeue() finds the waiter by its old priority and
    // batch. It also keeps a re-queued prefetch from pushing out another one, as its own place is
    // free again.
    dequeue(waiter);
    if (higher)
        waiter->priority = priority; // never lowered
    waiter->batch = m_batch;
    Pending pending;
    enqueue(waiter, pending);
    // A prefetch raised above low may start at once when only the low limit
    // held it back.
    admit(pending);
    runAll(pending);
}

int ArtworkRequestScheduler::waitingAt(ImageFetchPriority priority) const
{
    int count = 0;
    for (const auto &[batch, queue] : m_queues[int(priority)])
        count += int(queue.size());
    return count;
}

void ArtworkRequestScheduler::enqueue(const WaiterPtr &waiter, Pending &pending)
{
    const bool low = waiter->priority == ImageFetchPriority::Low;
    Queue &queue = queueOf(waiter->priority);
    // With 16 prefetches waiting, a 17th removes the front of the lowest batch before it joins.
    while (low && !queue.empty() && waitingAt(waiter->priority) >= kLowWaitingCap) {
        const WaiterPtr oldest = queue.begin()->second.front();
        dequeue(oldest);
        if (oldest->superseded)
            pending.push_back([callback = oldest->superseded] { callback(QStringLiteral("Artwork prefetch superseded")); });
    }
    queue[waiter->batch].push_back(waiter);
    m_waitingByUrl.insert(waiter->url, waiter);
    m_waitingById.insert(waiter->id, waiter);
}

void ArtworkRequestScheduler::dequeue(const WaiterPtr &waiter)
{
    Queue &queue = queueOf(waiter->priority);
    // Empty batches are erased, because next() calls front() on the first and last batch without
    // checking.
    const auto batch = queue.find(waiter->batch);
    if (batch != queue.end()) {
        auto &entries = batch->second;
        entries.erase(std::remove(entries.begin(), entries.end(), waiter), entries.end());
        if (entries.empty())
            queue.erase(batch);
    }
    // With two waiters for one URL the index keeps the later one.
    if (m_waitingByUrl.value(waiter->url) == waiter)
        m_waitingByUrl.remove(waiter->url);
    m_waitingById.remove(waiter->id);
}

ArtworkRequestScheduler::WaiterPtr ArtworkRequestScheduler::next(std::int64_t now) const
{
    // Waiting time matters only within one priority: a normal request that has waited 5 s still
    // comes after any high one.
    for (const auto priority : {ImageFetchPriority::High, ImageFetchPriority::Normal, ImageFetchPriority::Low}) {
        if (priority == ImageFetchPriority::Low && m_runningLow >= kLowRunningLimit)
            continue;
        const Queue &queue = m_queues[int(priority)];
        if (queue.empty())
            continue;
        // With batches 3 and 5 waiting, the front of 3 goes first once it has waited 5000 ms; at
        // 4999 ms the front of 5 does.
        const WaiterPtr &oldest = queue.begin()->second.front();
        if (now - oldest->enqueuedMs >= kStarvationMs)
            return oldest;
        return queue.rbegin()->second.front();
    }
    return {};
}

void ArtworkRequestScheduler::admit(Pending &pending)
{
    const std::int64_t now = m_clock->elapsedMs();
    while (running() < m_limit) {
        const WaiterPtr waiter = next(now);
        // Slots may still be free here, when only low requests wait and one is already running.
        if (!waiter)
            return;
        // Leaves the queues before it is counted as running, so no request is in both.
        dequeue(waiter);
        start(waiter, waiter->batch, pending);
    }
}

void ArtworkRequestScheduler::start(const WaiterPtr &waiter, int batch, Pending &pending)
{
    m_running.insert(waiter->id, waiter->priority);
    if (waiter->priority == ImageFetchPriority::Low)
        ++m_runningLow;
    // Copied into the callback below, so the admission stays valid after the waiter is gone.
    const ArtworkAdmission admission{batch, waiter->priority, waiter->queueDepth, waiter->id};
    if (waiter->admitted)
        pending.push_back([callback = waiter->admitted, admission] { callback(admission); });
}

} // namespace tarvo
