#pragma once

#include "data/models/aggregated_item.h"

#include <functional>

namespace tarvo {

// Whether an entry of a list answer becomes a record (it is an object).
using ServerItemFilter = std::function<bool(const Json &entry)>;

// The records of the object entries of items (a list of server item maps) that
// keep accepts (all when none is given), in their order, each entry moved into
// its record as AggregatedItem::fromServer does.
//
// A long list is made by this thread and pool threads together, in blocks: a
// large answer's trees were just built on workers and are in no cache, and
// making a record reads its item's map; several threads wait for memory at
// once. keep runs on those threads too.
AggregatedItemList serverItemRecords(const QString &serverId, Json &items, const ServerItemFilter &keep = {});

// Whether a record made from an entry of a kept answer document stays.
using ServerRecordFilter = std::function<bool(const AggregatedItem &record)>;

// The same for the entries of items, an array of a kept answer document: the
// records of its objects that keep accepts (all when none is given), made
// from the document without a map each (AggregatedItem's constructor).
AggregatedItemList serverItemRecords(const QString &serverId, const std::shared_ptr<const AnswerDocument> &document,
                                     const AnswerValue &items, const ServerRecordFilter &keep = {});

} // namespace tarvo
