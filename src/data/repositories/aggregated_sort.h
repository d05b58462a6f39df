#pragma once

// The ordering rules of merged rows: one sort key of the server's vocabulary
// applied to items that came from several servers.

#include "data/models/aggregated_item.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvo {

// Both absent 0; only a absent 1 (a after b); only b absent -1; else the natural order.
template <typename T>
int compareNullable(const std::optional<T> &a, const std::optional<T> &b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return 1;
    if (!b)
        return -1;
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}
// An ISO-8601 text as a time point; anything else (or a text that does not parse) none.
std::optional<QDateTime> parseDateCreated(const Json *value);

// Latest "UserData"."LastPlayedDate" first; never-played items last.
int compareByLastPlayed(const AggregatedItem &a, const AggregatedItem &b);
void sortByLastPlayed(AggregatedItemList &items);

// A new list ordered by the server sort key ("DateCreated", "PremiereDate",
// "CommunityRating", "CriticRating", "Runtime"/"RunTimeTicks",
// "ProductionYear", anything else by lower-case name); "descending" in any
// letter case reverses the ascending order; "Random" shuffles.
AggregatedItemList sortAggregatedItems(const AggregatedItemList &items, const QString &sortKey, const QString &sortOrder);

// Playlists ordered by name with a plain case-sensitive comparison: ascending
// only when the order is exactly "Ascending".
AggregatedItemList sortByNameCaseSensitive(const AggregatedItemList &items, const QString &sortOrder);

// The first `count` items (all when fewer).
AggregatedItemList firstItems(AggregatedItemList items, std::size_t count);

} // namespace tarvo
