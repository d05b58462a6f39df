#pragma once

// A request-service title in the server's item shape, so that every layout
// reads it like a library item: the title itself and its seasons.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

struct SeerrTitleState;

// The raw item map of a request-only movie or series.
Json seerrRawData(const SeerrTitleState &state);
// The seasons above 0, in the service's order, with ids "<itemId>:s<number>".
QList<AggregatedItem> seerrSeasons(const QString &itemId, const SeerrTitleState &state);
// The server's copy of the title: the standard one, else the 4K one.
std::optional<QString> seerrLibraryItemId(const SeerrTitleState &state);

} // namespace tarvo
