#include "server_core/json_release.h"

#include "server_core/errors.h"
#include "tree_builders.h"

#include <nlohmann/json.hpp>

#include <QThread>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcJsonRelease, "tarvotv.network.json")

namespace tarvo {

namespace {

using json = nlohmann::json;

// Deeper parts of a tree are left to nlohmann's own destructor.
constexpr int kReleaseDepth = 64;

// Answers are shallow: deeper levels are left to nlohmann's destructor.
void releaseTree(json &value, int depth)
{
    if (depth >= kReleaseDepth)
        return;
    if (auto *members = value.get_ptr<json::object_t *>()) {
        for (auto &member : *members) {
            if (member.second.is_structured())
                releaseTree(member.second, depth + 1);
        }
        members->clear();
    } else if (auto *elements = value.get_ptr<json::array_t *>()) {
        for (auto &element : *elements) {
            if (element.is_structured())
                releaseTree(element, depth + 1);
        }
        elements->clear();
    }
}

// An allocator with per-thread heaps (mimalloc, which the application runs
// on) takes back a block freed by another thread only when the owning thread
// next allocates, walking such blocks one by one: with answer trees freed on
// one thread and built on others, that walk was more than half of building
// the next large answer. When the program runs on mimalloc, whose functions
// these weak references then find, each tree is freed on the builder whose
// heap it came from; otherwise (the C library's allocator in tests, the
// sanitizers') everything goes to the one releasing thread.
extern "C" {
__attribute__((weak)) void *mi_heap_get_default();
__attribute__((weak)) bool mi_heap_contains_block(void *heap, const void *block);
}

bool heapsKnown() { return mi_heap_get_default && mi_heap_contains_block; }

// The helper builders run at a lower priority (kBuilderNice), so the UI
// thread takes its core back from them whenever it has work: they only use
// cores that would otherwise idle while an answer is decoded. Leaving a core
// to the UI thread instead meant a single builder on two cores; a second,
// low-priority one there took a 28 MB answer's decoding from 166 ms to
// 123-135 ms (the shortest of 14 runs each).
constexpr int kBuilderNice = 10;

// Only this thread's priority: on Linux a thread id names one thread here.
void lowerThisThreadsPriority()
{
#if defined(__linux__)
    setpriority(PRIO_PROCESS, id_t(gettid()), kBuilderNice);
#endif
}

// A thread that frees the trees handed to it, in the order they came, and
// runs build tasks before them. A list of 10,000 records hands over 10,000
// trees in one go: the thread is woken only when it sleeps, and frees a
// chunk at a time, so that a build posted meanwhile waits for one chunk only.
class Worker {
public:
    explicit Worker(bool builder)
    {
        std::thread([this, builder] { run(builder); }).detach();
    }

    // This thread's heap, once it runs and the allocator can tell.
    void *heap() const { return m_heap.load(std::memory_order_acquire); }

    void post(std::unique_ptr<json> tree)
    {
        std::unique_lock lock(m_mutex);
        m_releases.push_back(std::move(tree));
        wake(lock);
    }

    void postAll(std::vector<std::unique_ptr<json>> &trees)
    {
        std::unique_lock lock(m_mutex);
        for (std::unique_ptr<json> &tree : trees)
            m_releases.push_back(std::move(tree));
        trees.clear();
        wake(lock);
    }

    void postBuild(std::function<void()> task)
    {
        std::unique_lock lock(m_mutex);
        m_builds.push_back(std::move(task));
        wake(lock);
    }

    void waitForReleases()
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t wanted = m_freed + m_taken + m_releases.size();
        m_done.wait(lock, [&] { return m_freed >= wanted; });
    }

private:
    static constexpr std::size_t kChunk = 256;

    void wake(std::unique_lock<std::mutex> &lock)
    {
        const bool sleeping = m_sleeping;
        m_sleeping = false;
        lock.unlock();
        if (sleeping)
            m_work.notify_one();
    }

    void run(bool builder)
    {
        if (builder)
            lowerThisThreadsPriority();
        if (heapsKnown())
            m_heap.store(mi_heap_get_default(), std::memory_order_release);
        std::vector<std::unique_ptr<json>> chunk;
        std::function<void()> task;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_freed += m_taken;
                m_taken = 0;
                m_done.notify_all();
                while (m_builds.empty() && m_releases.empty()) {
                    m_sleeping = true;
                    m_work.wait(lock);
                }
                m_sleeping = false;
                if (!m_builds.empty()) {
                    task = std::move(m_builds.front());
                    m_builds.pop_front();
                } else {
                    const std::size_t n = std::min(kChunk, m_releases.size());
                    for (std::size_t i = 0; i < n; ++i) {
                        chunk.push_back(std::move(m_releases.front()));
                        m_releases.pop_front();
                    }
                    m_taken = n;
                }
            }
            if (task) {
                task(); // tasks report their own failures
                task = nullptr;
                continue;
            }
            for (std::unique_ptr<json> &tree : chunk) {
                releaseNow(*tree);
                tree.reset();
            }
            chunk.clear();
        }
    }

    std::atomic<void *> m_heap{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_builds;
    std::deque<std::unique_ptr<json>> m_releases;
    std::uint64_t m_freed = 0; // trees freed so far
    std::uint64_t m_taken = 0; // trees being freed now
    bool m_sleeping = false;
};

// Never destroyed: records may still be let go of while the process ends.
Worker &releaser()
{
    static Worker *const instance = new Worker(false);
    return *instance;
}

// One per core this process may run on, at most eight. The cores are counted
// from the process's affinity (QThread::idealThreadCount):
// std::thread::hardware_concurrency() counts the machine's, and seven
// builders on two cores took a 28 MB answer from 100 ms to 190 ms here, the
// building being bound by allocation.
class Builders {
public:
    Builders()
    {
        const unsigned count = unsigned(std::clamp(QThread::idealThreadCount(), 1, 8));
        m_workers.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            m_workers.push_back(new Worker(true));
    }
    const std::vector<Worker *> &workers() const { return m_workers; }

private:
    std::vector<Worker *> m_workers; // never destroyed, as the releaser
};

std::atomic<Builders *> g_builders{nullptr};

Builders &builders()
{
    static Builders *const instance = [] {
        auto *made = new Builders;
        g_builders.store(made, std::memory_order_release);
        return made;
    }();
    return *instance;
}

constexpr std::size_t kNoBuilder = std::size_t(-1);

// The index of the builder whose heap holds value's storage, or kNoBuilder.
std::size_t builderOf(const json &value)
{
    const Builders *all = g_builders.load(std::memory_order_acquire);
    if (!all || !heapsKnown())
        return kNoBuilder;
    const void *block = nullptr;
    if (const auto *members = value.get_ptr<const json::object_t *>())
        block = members;
    else if (const auto *elements = value.get_ptr<const json::array_t *>())
        block = elements;
    if (!block)
        return kNoBuilder;
    const std::vector<Worker *> &workers = all->workers();
    for (std::size_t i = 0; i < workers.size(); ++i) {
        void *heap = workers[i]->heap();
        if (heap && mi_heap_contains_block(heap, block))
            return i;
    }
    return kNoBuilder;
}

// Builders make whole elements of an answer's largest list, within its first
// two levels; the levels above them are made by the decoding thread.
constexpr int kBuiltPartsDepth = 2;

// Moves the parts of value that a builder made into that builder's batch.
void takeBuiltParts(json &value, int depth, std::vector<std::vector<std::unique_ptr<json>>> &batches)
{
    const auto visit = [&](json &child) {
        if (!child.is_structured())
            return;
        if (const std::size_t owner = builderOf(child); owner != kNoBuilder) {
            batches[owner].push_back(std::make_unique<json>(std::move(child)));
        } else if (depth + 1 < kBuiltPartsDepth) {
            takeBuiltParts(child, depth + 1, batches);
        }
    };
    if (auto *members = value.get_ptr<json::object_t *>()) {
        for (auto &member : *members)
            visit(member.second);
    } else if (auto *elements = value.get_ptr<json::array_t *>()) {
        for (json &element : *elements)
            visit(element);
    }
}

// A tree one builder made goes back to it. Of an answer (withParts), the
// parts the builders made are taken out for them, and the rest is freed on
// the releasing thread; an item's tree is one builder's or nobody's, and
// looking through the members of each of thousands of cached items would
// cost the thread letting go of them far more than it saves.
void post(std::unique_ptr<json> tree, bool withParts)
{
    const Builders *all = g_builders.load(std::memory_order_acquire);
    if (const std::size_t owner = builderOf(*tree); owner != kNoBuilder) {
        all->workers()[owner]->post(std::move(tree));
        return;
    }
    if (withParts && all && heapsKnown()) {
        std::vector<std::vector<std::unique_ptr<json>>> batches(all->workers().size());
        takeBuiltParts(*tree, 0, batches);
        for (std::size_t i = 0; i < batches.size(); ++i) {
            if (!batches[i].empty())
                all->workers()[i]->postAll(batches[i]);
        }
    }
    releaser().post(std::move(tree));
}

void release(std::unique_ptr<json> tree, bool withParts)
{
    if (!tree)
        return;
    if (!tree->is_structured()) {
        tree.reset();
        return;
    }
    try {
        post(std::move(tree), withParts);
    } catch (const std::bad_alloc &) {
        // No room in a queue: the tree was freed here, on the way out.
        qCWarning(lcJsonRelease) << "no memory to hand an answer tree to a worker; freed on this thread";
    }
}

// Work posted to builders, waited for by the thread that posted it; the
// first failure is kept for that thread.
struct BuildJoin {
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t left = 0;
    std::exception_ptr failure;

    void finishOne(std::exception_ptr failed)
    {
        const std::lock_guard lock(mutex);
        if (failed && !failure)
            failure = std::move(failed);
        if (--left == 0)
            finished.notify_all();
    }
    // Runs work on worker; it counts as finished once it returned or raised.
    void post(Worker &worker, const std::function<void()> &work)
    {
        worker.postBuild([this, &work] {
            std::exception_ptr failed;
            try {
                work();
            } catch (...) { // memory exhausted: passed on to the caller's thread
                failed = std::current_exception();
            }
            finishOne(std::move(failed));
        });
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return left == 0; });
    }
};

} // namespace

void releaseInBackground(std::unique_ptr<json> tree) { release(std::move(tree), true); }

std::shared_ptr<const json> shareReleasedInBackground(json tree)
{
    return std::shared_ptr<const json>(new json(std::move(tree)), [](const json *shared) {
        release(std::unique_ptr<json>(const_cast<json *>(shared)), false);
    });
}

void releaseNow(json &tree) { releaseTree(tree, 0); }

void waitForBackgroundReleases()
{
    // Builders hand nothing on, so the releaser is waited for last.
    if (const Builders *all = g_builders.load(std::memory_order_acquire)) {
        for (Worker *worker : all->workers())
            worker->waitForReleases();
    }
    releaser().waitForReleases();
}

namespace detail {

unsigned treeBuilderCount() { return unsigned(builders().workers().size()); }

void runOnTreeBuilders(const std::function<void()> &work)
{
    BuildJoin join;
    const std::vector<Worker *> &workers = builders().workers();
    join.left = workers.size();
    std::size_t posted = 0;
    try {
        for (Worker *worker : workers) {
            join.post(*worker, work);
            ++posted;
        }
    } catch (...) {
        // Those not posted never finish: the posted ones are waited for, as they use join.
        for (std::size_t i = posted; i < workers.size(); ++i)
            join.finishOne(i == posted ? std::current_exception() : nullptr);
    }
    join.wait();
    if (join.failure)
        std::rethrow_exception(join.failure);
}

void runBesideOnTreeBuilder(const std::function<void()> &beside, const std::function<void()> &here)
{
    BuildJoin join;
    join.left = 1;
    try {
        join.post(*builders().workers().front(), beside);
    } catch (...) { // not posted: both run here
        qCWarning(lcJsonRelease) << "no worker took a tree builder's part; both run on this thread:" << failureReason();
        beside();
        here();
        return;
    }
    std::exception_ptr failure;
    try {
        here();
    } catch (...) {
        failure = std::current_exception();
    }
    join.wait();
    if (failure)
        std::rethrow_exception(failure);
    if (join.failure)
        std::rethrow_exception(join.failure);
}

} // namespace detail

} // namespace tarvo
