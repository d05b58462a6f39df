#pragma once

// The loaded list of a library grid as the grid shows it: narrowed by the
// local search text (matched against each item's sort name, accents
// folded) and put into categories by the grouping, each kept for one list
// object until the list, the text or the grouping changes.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/library_query.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvo {

class LibraryItemViews {
public:
    // The items whose name holds the search text; the list itself without one.
    std::shared_ptr<const AggregatedItemList> searched(const std::shared_ptr<const AggregatedItemList> &items,
                                                       const QString &searchText) const;
    QList<LibraryCategory> grouped(const std::shared_ptr<const AggregatedItemList> &list,
                                   pref::LibraryGroupBy groupBy) const;

private:
    mutable std::shared_ptr<const AggregatedItemList> m_filteredFor;
    mutable QString m_filteredText;
    mutable std::shared_ptr<const AggregatedItemList> m_filtered;
    mutable std::shared_ptr<const AggregatedItemList> m_foldedFor;
    mutable QStringList m_foldedNames;
    mutable std::shared_ptr<const AggregatedItemList> m_groupedFor;
    mutable pref::LibraryGroupBy m_groupedBy = pref::LibraryGroupBy::none;
    mutable QList<LibraryCategory> m_grouped;
};

} // namespace tarvo
