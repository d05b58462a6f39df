/*
 * Splits people by role on demand and keeps the last result, keyed by child ids for a box set and
 * by the shared raw map otherwise.
 */
#include "data/viewmodels/item_detail_people.h"

namespace tarvo {

const PeopleByRole &ItemDetailPeople::of(const std::optional<AggregatedItem> &item, const QList<AggregatedItem> &children)
{
    if (item && item->rawType() == "BoxSet") {
        QStringList ids;
        for (const AggregatedItem &child : children)
            ids.append(child.id());
        // The key is the ids in order, so a reordered list gathers again.
        if (m_boxSetSource != ids) {
            m_boxSetSource = ids;
            m_boxSetPeople = gatherBoxSetPeople(children);
        }
        return m_boxSetPeople;
    }
    const std::shared_ptr<const nlohmann::json> source = item ? item->sharedRawData() : nullptr;
    if (source != m_source || (!source && !m_people.directors.empty())) {
        // Holding the map keeps its address from being reused, so equal pointers mean the same
        // map.
        m_source = source;
        m_people = source ? splitPeople(*source) : PeopleByRole{};
    }
    return m_people;
}

} // namespace tarvo
