/*
 * Keeps search results in a hash beside a list of keys in order of storing; each hash entry holds
 * the iterator of its key in that list. Both must change together. Reading a search does not renew
 * its place.
 */
#include "data/services/recommendation_cache.h"

namespace tarvo {

std::shared_ptr<const std::vector<Json>> RecommendationCache::search(const QString &key) const
{
    const auto it = m_searches.constFind(key);
    return it == m_searches.constEnd() ? nullptr : it->first;
}

void RecommendationCache::storeSearch(const QString &key, std::vector<Json> candidates)
{
    if (const auto it = m_searches.find(key); it != m_searches.end()) {
        // The list node goes first, while the hash entry that holds its iterator still exists.
        m_order.erase(it->second);
        m_searches.erase(it);
    }
    m_order.push_back(key);
    m_searches.insert(key, {std::make_shared<const std::vector<Json>>(std::move(candidates)), std::prev(m_order.end())});
    while (m_order.size() > std::size_t(kMaxSearches)) {
        m_searches.remove(m_order.front());
        m_order.pop_front();
    }
}

// The pointer is into the hash and holds until the row lists next change.
const AggregatedItemList *RecommendationCache::rowList(const QString &rowId) const
{
    const auto it = m_rows.constFind(rowId);
    return it == m_rows.constEnd() ? nullptr : &*it;
}

void RecommendationCache::setRowList(const QString &rowId, AggregatedItemList items)
{
    m_rows.insert(rowId, std::move(items));
}

void RecommendationCache::clear()
{
    m_order.clear();
    m_searches.clear();
    m_rows.clear();
}

} // namespace tarvo
