#include "data/models/server_item_records.h"

#include <QThread>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvo {

namespace {

// Lists shorter than two blocks are made by the calling thread alone.
constexpr std::size_t kRecordBlock = 256;
constexpr int kMaxHelpers = 7;

void makeRecords(const QString &serverId, Json &items, const ServerItemFilter &keep, std::size_t from, std::size_t to,
                 AggregatedItemList &out)
{
    out.reserve(out.size() + (to - from));
    for (std::size_t i = from; i < to; ++i) {
        Json &entry = items[i];
        if (entry.is_object() && (!keep || keep(entry)))
            out.push_back(AggregatedItem::fromServer(serverId, std::move(entry)));
    }
}

// The blocks of one list and the threads making them. A helper that starts
// after the caller closed the job does nothing: the caller made its blocks.
struct RecordJob {
    const QString *serverId = nullptr;
    Json *items = nullptr;
    const ServerItemFilter *keep = nullptr;
    std::vector<AggregatedItemList> blocks;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closed = false;

    void work()
    {
        const std::size_t count = items->size();
        try {
            for (std::size_t block = next++; block < blocks.size() && !failed; block = next++) {
                const std::size_t from = block * kRecordBlock;
                makeRecords(*serverId, *items, *keep, from, std::min(count, from + kRecordBlock), blocks[block]);
            }
        } catch (...) { // passed on to the caller's thread
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    }

    void help()
    {
        {
            const std::lock_guard lock(mutex);
            if (closed)
                return;
            ++running;
        }
        work();
        const std::lock_guard lock(mutex);
        if (--running == 0)
            idle.notify_all();
    }

    void close()
    {
        std::unique_lock lock(mutex);
        closed = true;
        idle.wait(lock, [this] { return running == 0; });
    }
};

} // namespace

AggregatedItemList serverItemRecords(const QString &serverId, Json &items, const ServerItemFilter &keep)
{
    AggregatedItemList out;
    if (!items.is_array())
        return out;
    const std::size_t count = items.size();
    const int helpers = std::min(kMaxHelpers, QThread::idealThreadCount() - 1);
    if (count < 2 * kRecordBlock || helpers < 1) {
        makeRecords(serverId, items, keep, 0, count, out);
        return out;
    }
    auto job = std::make_shared<RecordJob>();
    job->serverId = &serverId;
    job->items = &items;
    job->keep = &keep;
    job->blocks.resize((count + kRecordBlock - 1) / kRecordBlock);
    const int started = std::min(helpers, int(job->blocks.size()) - 1);
    for (int h = 0; h < started; ++h)
        QThreadPool::globalInstance()->start([job] { job->help(); });
    job->work();
    job->close();
    if (job->failure)
        std::rethrow_exception(job->failure);
    out.reserve(count);
    for (AggregatedItemList &block : job->blocks)
        std::move(block.begin(), block.end(), std::back_inserter(out));
    return out;
}

} // namespace tarvo
