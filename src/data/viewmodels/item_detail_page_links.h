#pragma once

// What the parts of an item's page reach beyond its public face: its
// collaborators, how it turns answers into items, the tickets of its flows,
// and how they tell it of a change. The page makes one for each part; the
// references are the page's own and live as long as it.

#include "data/models/aggregated_item.h"
#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tarvo {

class ItemDetailRecords;
struct ItemDetailCollaborators;

struct ItemDetailPageLinks {
    const ItemDetailCollaborators &collaborators;
    const ItemDetailRecords &records;
    // A movie database person's id on the server, once the page found it.
    const std::optional<QString> &personServerId;
    std::function<void()> changed;                    // the page tells its listeners
    std::function<void(std::exception_ptr)> failPage; // the page's content failed
    std::function<FlowTicket()> loadTicket;           // stale once a newer load starts
    std::function<FlowTicket()> lifetimeTicket;       // stale once the page is disposed
    // The item with a change of its user data shown at once.
    std::function<void(AggregatedItem)> showItem;
    // Reads the item again; a failure is a debug line.
    std::function<QCoro::Task<void>(FlowTicket)> reloadItem;
};

} // namespace tarvo
