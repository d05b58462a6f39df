#include "data/models/server_item_records.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace tarvo {

namespace {

// Lists shorter than two blocks are made by the calling thread alone.
constexpr std::size_t kRecordBlock = 256;

// The trees of a long list were built on other threads and are in no cache
// when their records are made, each record reading members all over its
// item's tree. An object's member nodes were allocated one after another, so
// the memory from its first member on is asked for ahead: the member nodes of
// the item two ahead, the map of the item four ahead. Records of the 28 MB
// answer of bench/items_decode: median 26.0 -> 24.3 ms in eight pairs on two
// processors (better in six).
constexpr std::size_t kPrefetchedBytes = 8192;

void prefetchMembers(const Json &entry, std::size_t bytes)
{
    const auto *members = entry.get_ptr<const Json::object_t *>();
    if (!members || members->empty())
        return;
    const char *first = reinterpret_cast<const char *>(&*members->begin());
    for (std::size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(first + at);
}

void makeRecords(const QString &serverId, Json &items, const ServerItemFilter &keep, std::size_t from, std::size_t to,
                 AggregatedItemList &out)
{
    out.reserve(out.size() + (to - from));
    for (std::size_t i = from; i < to; ++i) {
        if (i + 4 < to)
            __builtin_prefetch(std::as_const(items)[i + 4].get_ptr<const Json::object_t *>());
        if (i + 2 < to)
            prefetchMembers(std::as_const(items)[i + 2], kPrefetchedBytes);
        Json &entry = items[i];
        if (entry.is_object() && (!keep || keep(entry)))
            out.push_back(AggregatedItem::fromServer(serverId, std::move(entry)));
    }
}

void makeDocumentRecords(const QString &serverId, const std::shared_ptr<const AnswerDocument> &document,
                         const std::vector<AnswerValue> &items, const ServerRecordFilter &keep, std::size_t from,
                         std::size_t to, AggregatedItemList &out)
{
    out.reserve(out.size() + (to - from));
    for (std::size_t i = from; i < to; ++i) {
        if (!items[i].isObject())
            continue;
        AggregatedItem record = AggregatedItem::fromServer(serverId, document, items[i]);
        if (!keep || keep(record))
            out.push_back(std::move(record));
    }
}

// Makes the records of count entries, block by block, with make(from, to,
// block): a long list by this thread and pool threads together.
template <typename Make>
AggregatedItemList inBlocks(std::size_t count, Make make)
{
    AggregatedItemList out;
    if (count < 2 * kRecordBlock || QThread::idealThreadCount() < 2) {
        make(0, count, out);
        return out;
    }
    // The caller's thread makes blocks too while the pool's threads help.
    std::vector<AggregatedItemList> blocks((count + kRecordBlock - 1) / kRecordBlock);
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    QtConcurrent::blockingMap(blocks, [&](AggregatedItemList &block) {
        if (failed)
            return;
        const std::size_t from = std::size_t(&block - blocks.data()) * kRecordBlock;
        try {
            make(from, std::min(count, from + kRecordBlock), block);
        } catch (...) { // passed on to the caller
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    out.reserve(count);
    for (AggregatedItemList &block : blocks)
        std::move(block.begin(), block.end(), std::back_inserter(out));
    return out;
}

} // namespace

AggregatedItemList serverItemRecords(const QString &serverId, Json &items, const ServerItemFilter &keep)
{
    if (!items.is_array())
        return {};
    return inBlocks(items.size(), [&](std::size_t from, std::size_t to, AggregatedItemList &out) {
        makeRecords(serverId, items, keep, from, to, out);
    });
}

AggregatedItemList serverItemRecords(const QString &serverId, const std::shared_ptr<const AnswerDocument> &document,
                                     const AnswerValue &items, const ServerRecordFilter &keep)
{
    const std::vector<AnswerValue> entries = items.elements();
    return inBlocks(entries.size(), [&](std::size_t from, std::size_t to, AggregatedItemList &out) {
        makeDocumentRecords(serverId, document, entries, keep, from, to, out);
    });
}

} // namespace tarvo
