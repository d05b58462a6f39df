/*
 * Turns server JSON into item lists in two steps: wrapAll finds the list in the answer and moves
 * its records into items, then filtered drops what the active parental filter blocks. Both items
 * overloads take this path, while wrap makes one item and does not filter.
 */
#include "data/viewmodels/item_detail_records.h"

#include "data/catalogue/parental_filter.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

namespace tarvo {

ItemDetailRecords::ItemDetailRecords(std::optional<QString> serverId, std::shared_ptr<MediaServerClient> client,
                                     std::function<std::shared_ptr<const ParentalFilter>()> parentalFilter)
    : m_serverId(std::move(serverId)), m_client(std::move(client)), m_parentalFilter(std::move(parentalFilter))
{
}

QString ItemDetailRecords::serverId() const { return m_serverId.value_or(m_client->baseUrl()); }

AggregatedItem ItemDetailRecords::wrap(const QString &id, Json raw) const
{
    return AggregatedItem(id, serverId(), std::move(raw));
}

QList<AggregatedItem> ItemDetailRecords::filtered(const QList<AggregatedItem> &items,
                                                  const std::optional<QString> &fallbackRating) const
{
    // The filter is asked for anew on each call, so a changed one counts from the next list on.
    // Without a getter, or with a null or inactive filter, the list passes whole.
    const auto filter = m_parentalFilter ? m_parentalFilter() : nullptr;
    if (!filter || !filter->isActive())
        return items;
    const AggregatedItemList kept =
        withoutBlockedItems(AggregatedItemList(items.begin(), items.end()), *filter, fallbackRating);
    return QList<AggregatedItem>(kept.begin(), kept.end());
}

QList<AggregatedItem> ItemDetailRecords::items(const Json &answer, const std::optional<QString> &fallbackRating) const
{
    // The explicit copy picks the overload that moves; passing `answer` itself would call this one
    // again without end.
    return items(Json(answer), fallbackRating); // each entry is copied once, as it was before moving
}

QList<AggregatedItem> ItemDetailRecords::items(Json &&answer, const std::optional<QString> &fallbackRating) const
{
    return filtered(wrapAll(std::move(answer), serverId()), fallbackRating);
}

QList<AggregatedItem> ItemDetailRecords::wrapAll(Json &&answer, const QString &serverId)
{
    // Points into the answer instead of copying, so the entries can be moved out below.
    Json *list = answer.is_array() ? &answer : nullptr;
    if (!list && answer.is_object()) {
        const auto items = answer.find("Items");
        list = items != answer.end() ? &*items : nullptr;
    }
    QList<AggregatedItem> out;
    if (!list || !list->is_array())
        return out;
    out.reserve(qsizetype(list->size()));
    for (Json &entry : *list) {
        if (!entry.is_object())
            continue;
        // Read before the entry is moved away. A record without a readable id stays in the list
        // with an empty id.
        const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
        out.append(AggregatedItem(id, serverId, std::move(entry)));
    }
    return out;
}

} // namespace tarvo
