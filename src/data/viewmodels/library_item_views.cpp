/*
 * Derives the searched and the grouped form of a list and remembers the last result of both. The
 * caches compare list pointers, not contents, so a changed list must arrive as a new object. A
 * repeated search returns the same object, which lets `grouped` reuse its result as well.
 */
#include "data/viewmodels/library_item_views.h"

#include "data/tracks/language_utils.h"

namespace tarvo {

std::shared_ptr<const AggregatedItemList> LibraryItemViews::searched(
    const std::shared_ptr<const AggregatedItemList> &items, const QString &searchText) const
{
    // Text and names are folded alike, or they would not match; text of blanks alone counts as no
    // search.
    const QString folded = foldForSearch(searchText.trimmed()).toLower();
    if (folded.isEmpty())
        return items;
    if (m_filtered && m_filteredFor == items && m_filteredText == folded)
        return m_filtered;
    // Folding depends on the list alone, so going from "a" to "ab" filters again without refolding
    // the names.
    if (m_foldedFor != items) {
        m_foldedNames.clear();
        for (const AggregatedItem &item : *items) {
            const Json *sortName = item.raw("SortName");
            // A sort name that is missing, empty or not text gives way to the item's name.
            const QString name = sortName && sortName->is_string() && !sortName->get<std::string>().empty()
                ? QString::fromStdString(sortName->get<std::string>())
                : item.name();
            m_foldedNames << foldForSearch(name).toLower();
        }
        m_foldedFor = items;
    }
    auto out = std::make_shared<AggregatedItemList>();
    for (std::size_t i = 0; i < items->size(); ++i) {
        // Names and items share their index, so even an item with an empty name needs its entry.
        if (m_foldedNames.at(qsizetype(i)).contains(folded))
            out->push_back((*items)[i]);
    }
    m_filtered = std::move(out);
    m_filteredFor = items;
    m_filteredText = folded;
    return m_filtered;
}

QList<LibraryCategory> LibraryItemViews::grouped(const std::shared_ptr<const AggregatedItemList> &list,
                                                 pref::LibraryGroupBy groupBy) const
{
    if (m_groupedFor != list || m_groupedBy != groupBy) {
        m_grouped = groupLibraryItems(*list, groupBy);
        m_groupedFor = list;
        m_groupedBy = groupBy;
    }
    return m_grouped;
}

} // namespace tarvo
