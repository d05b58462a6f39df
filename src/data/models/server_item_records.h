#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>

#include <functional>

namespace tarvo {

// Whether an entry of a list answer becomes a record (it is an object).
using ServerItemFilter = std::function<bool(const Json &entry)>;

// The records of the object entries of items (a list of server item maps) that
// keep accepts (all when none is given), in their order, each entry moved into
// its record as AggregatedItem::fromServer does.
AggregatedItemList serverItemRecords(const QString &serverId, Json &items, const ServerItemFilter &keep = {});

// The same, off this thread for long lists: a large answer's trees were built
// on a worker, out of this thread's caches, and making a record reads each
// item's map; several workers read them at once. keep runs on the workers.
QCoro::Task<AggregatedItemList> serverItemRecordsInBackground(QString serverId, Json items, ServerItemFilter keep = {});

} // namespace tarvo
