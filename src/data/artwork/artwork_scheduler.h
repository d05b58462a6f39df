#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include <async_support/clock.h>
#include "data/artwork/artwork_rules.h"

namespace tarvo {

// What a request learns when it may start. `slot` is what it hands back to
// release().
struct ArtworkAdmission {
    int batch = 0;
    ImageFetchPriority priority = ImageFetchPriority::Normal; // after any promotion
    int queueDepth = 0;
    std::uint64_t slot = 0;
};

// Decides which artwork downloads run now. At most `limit` run at once, high
// before normal before low; within a priority the newest burst of requests
// (requests less than 8 ms apart share a burst) goes first, unless the oldest
// waiter has waited 5 s. At most one low request runs. Waiting prefetches
// are capped: past the cap the oldest one of the oldest burst is superseded.
// Requests for shown pictures are never superseded (a picture still on the
// screen would keep its error); a page or card gone cancels its own.
//
// Callbacks run after the scheduler's counts are updated, so a callback may
// call back into it. UI thread only.
class ArtworkRequestScheduler {
public:
    using Admitted = std::function<void(const ArtworkAdmission &)>;
    using Superseded = std::function<void(const QString &error)>;

    static constexpr int kLowRunningLimit = 1;
    static constexpr int kLowWaitingCap = 16;
    // Milliseconds of the clock's monotonic time.
    static constexpr std::int64_t kBatchGapMs = 8;
    static constexpr std::int64_t kStarvationMs = 5'000;

    explicit ArtworkRequestScheduler(int limit, std::shared_ptr<Clock> clock = {});
    ~ArtworkRequestScheduler();

    // Returns the request's id: the admission's slot, or the id to cancel()
    // it with while it waits. `admitted` may run before this returns.
    std::uint64_t acquire(const QString &url, ImageFetchPriority priority, Admitted admitted,
                          Superseded superseded = {});
    // Ends an admitted request and admits waiters. A slot that is not running
    // (released already, or never admitted) is ignored.
    void release(std::uint64_t slot);
    // A waiting request leaves the queue without being called back; false
    // when it was not waiting.
    bool cancel(std::uint64_t id);
    // A waiting URL asked for again: moves it into the current burst at the
    // higher of the two priorities.
    void promote(const QString &url, ImageFetchPriority priority);

    int limit() const { return m_limit; }
    int running() const { return int(m_running.size()); }
    int runningLow() const { return m_runningLow; }
    int waiting() const { return int(m_waitingById.size()); }
    int currentBatch() const { return m_batch; }

private:
    struct Waiter;
    using WaiterPtr = std::shared_ptr<Waiter>;
    using Queue = std::map<int, std::deque<WaiterPtr>>;
    using Pending = std::vector<std::function<void()>>;

    void touch(std::int64_t now);
    void enqueue(const WaiterPtr &waiter, Pending &pending);
    void dequeue(const WaiterPtr &waiter);
    WaiterPtr next(std::int64_t now) const;
    void admit(Pending &pending);
    void start(const WaiterPtr &waiter, int batch, Pending &pending);
    int waitingAt(ImageFetchPriority priority) const;
    Queue &queueOf(ImageFetchPriority priority) { return m_queues[int(priority)]; }

    int m_limit;
    std::shared_ptr<Clock> m_clock;
    QHash<std::uint64_t, ImageFetchPriority> m_running;
    int m_runningLow = 0;
    int m_batch = 0;
    std::optional<std::int64_t> m_lastTouch;
    Queue m_queues[3];
    QHash<QString, WaiterPtr> m_waitingByUrl;
    QHash<std::uint64_t, WaiterPtr> m_waitingById;
    std::uint64_t m_nextId = 1;
};

} // namespace tarvo
