/*
 * Gathers the distinct ratings by asking for one page of items after another and putting each
 * usable rating in a set. The loop ends at an answer that is not an object, a short page, the
 * reported total or the page limit. The set is then sorted into the returned list.
 */
#include "data/catalogue/server_ratings.h"

#include <server_core/api/items_api.h>
#include <server_core/json_readers.h>

#include <nlohmann/json.hpp>

#include <QSet>

#include <algorithm>

namespace tarvo {

QCoro::Task<QStringList> collectServerRatings(ItemsApi &items)
{
    QSet<QString> found;
    int start = 0;
    for (int page = 0; page < kServerRatingsMaxPages; ++page) {
        ItemsQuery query;
        query.includeItemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series"),
                                             QStringLiteral("Episode"), QStringLiteral("Video"),
                                             QStringLiteral("MusicVideo"), QStringLiteral("Book"),
                                             QStringLiteral("AudioBook")};
        query.recursive = true;
        query.fields = QStringLiteral("OfficialRating");
        query.startIndex = start;
        query.limit = kServerRatingsPageSize;
        query.enableTotalRecordCount = true;
        const Json answer = co_await items.getItems(std::move(query));
        if (!answer.is_object())
            break;
        const auto list = answer.find("Items");
        int count = 0;
        if (list != answer.end() && list->is_array()) {
            // Counts every entry, also those skipped below for lack of a rating, because the next
            // start index must move past all of them.
            count = int(list->size());
            for (const Json &item : *list) {
                if (!item.is_object())
                    continue;
                const auto rating = item.find("OfficialRating");
                if (rating == item.end() || !rating->is_string())
                    continue;
                const QString text = QString::fromStdString(rating->get<std::string>()).trimmed();
                // Upper-casing before the insert makes "pg-13" and "PG-13" one entry.
                if (!text.isEmpty())
                    found.insert(text.toUpper());
            }
        }
        if (count < kServerRatingsPageSize)
            break;
        start += count;
        // Saves a request when the last page is exactly full: with a total of 400, the second page
        // brings start to 400 and no third is asked for.
        const auto total = answer.find("TotalRecordCount");
        if (total != answer.end() && total->is_number() && start >= total->get<double>())
            break;
    }
    QStringList out(found.begin(), found.end());
    // A QSet has no stable order, so the list is sorted.
    std::sort(out.begin(), out.end());
    co_return out;
}

} // namespace tarvo
