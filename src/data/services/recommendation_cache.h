#pragma once

// What the recommendation rows keep between loads: the candidate lists of the
// last 64 searches (shared by every server, keyed with the server) and the
// full scored list behind each since-you-watched row, read by its paging.
// One instance for the process, emptied at every session switch.

#include "data/models/aggregated_item.h"

#include <QHash>
#include <QString>

#include <list>
#include <memory>
#include <vector>

namespace tarvo {

class RecommendationCache {
public:
    static constexpr int kMaxSearches = 64;

    // The candidates a search returned, or none when the key is not cached.
    std::shared_ptr<const std::vector<Json>> search(const QString &key) const;
    // Stores the search as the newest; the oldest go beyond 64.
    void storeSearch(const QString &key, std::vector<Json> candidates);
    int searchCount() const { return int(m_order.size()); }

    const AggregatedItemList *rowList(const QString &rowId) const;
    void setRowList(const QString &rowId, AggregatedItemList items);

    void clear();

private:
    std::list<QString> m_order; // oldest first
    QHash<QString, std::pair<std::shared_ptr<const std::vector<Json>>, std::list<QString>::iterator>> m_searches;
    QHash<QString, AggregatedItemList> m_rows;
};

} // namespace tarvo
