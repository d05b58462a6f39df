#pragma once

// The people of an item's page by role (directors, writers, actors): split
// from the item's own map, or for a box set gathered over its loaded
// children, each kept until the map or the children change.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/detail_collections.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class ItemDetailPeople {
public:
    // The people of the item (none: nobody); of a box set, those of `children`.
    const PeopleByRole &of(const std::optional<AggregatedItem> &item, const QList<AggregatedItem> &children);

private:
    std::shared_ptr<const nlohmann::json> m_source;
    PeopleByRole m_people;
    std::optional<QStringList> m_boxSetSource;
    PeopleByRole m_boxSetPeople;
};

} // namespace tarvo
