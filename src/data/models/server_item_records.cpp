#include "data/models/server_item_records.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentMap>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace tarvo {

namespace {

// Lists shorter than this are made on the calling thread; longer ones in
// blocks of this many entries, one worker task each.
constexpr std::size_t kRecordBlock = 256;

struct RecordBlock {
    std::size_t from = 0;
    std::size_t to = 0;
    AggregatedItemList records;
};

struct RecordJob {
    QString serverId;
    Json items;
    ServerItemFilter keep;
    std::vector<RecordBlock> blocks;
};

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

// Started outside the coroutine: gcc 12 destroys the captures of a lambda
// created inside a co_await expression twice.
QFuture<void> makeBlocks(const std::shared_ptr<RecordJob> &job)
{
    RecordJob *state = job.get();
    return QtConcurrent::map(state->blocks, [state](RecordBlock &block) {
        makeRecords(state->serverId, state->items, state->keep, block.from, block.to, block.records);
    });
}

} // namespace

AggregatedItemList serverItemRecords(const QString &serverId, Json &items, const ServerItemFilter &keep)
{
    AggregatedItemList out;
    if (items.is_array())
        makeRecords(serverId, items, keep, 0, items.size(), out);
    return out;
}

QCoro::Task<AggregatedItemList> serverItemRecordsInBackground(QString serverId, Json items, ServerItemFilter keep)
{
    if (!items.is_array() || items.size() < kRecordBlock)
        co_return serverItemRecords(serverId, items, keep);
    auto job = std::make_shared<RecordJob>();
    job->serverId = std::move(serverId);
    job->items = std::move(items);
    job->keep = std::move(keep);
    const std::size_t count = job->items.size();
    for (std::size_t from = 0; from < count; from += kRecordBlock)
        job->blocks.push_back({from, std::min(count, from + kRecordBlock), {}});
    co_await makeBlocks(job);
    AggregatedItemList out;
    out.reserve(count);
    for (RecordBlock &block : job->blocks)
        std::move(block.records.begin(), block.records.end(), std::back_inserter(out));
    co_return out;
}

} // namespace tarvo
