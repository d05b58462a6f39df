#pragma once

// Internal to the row data source's files: settings with their defaults, the
// empty answer and the query conversions.

#include "data/services/row_data_source.h"
#include "preference/user_preferences.h"

#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

namespace tarvo::rows {

// The setting's value, or its default when no preferences were given.
template <class T>
T setting(const UserPreferences *preferences, const Preference<T> &declaration)
{
    if (!preferences)
        return declaration.defaultValue();
    return preferences->get(declaration);
}

// {"Items": [], "TotalRecordCount": 0}
inline Json emptyAnswer()
{
    return Json{{"Items", Json::array()}, {"TotalRecordCount", 0}};
}

// The answer with other items and their number as its total.
inline Json withItems(Json answer, Json items)
{
    if (!answer.is_object())
        answer = Json::object();
    const auto count = items.size();
    answer["Items"] = std::move(items);
    answer["TotalRecordCount"] = count;
    return answer;
}

inline std::optional<qint64> totalRecordCount(const Json &answer)
{
    const Json *total = jsonread::find(answer, "TotalRecordCount");
    if (!total || !total->is_number())
        return std::nullopt;
    return jsonread::toInt(total);
}

// The object entries of the answer's "Items".
inline std::vector<Json> itemMaps(const Json &answer)
{
    return jsonread::listOfMaps(jsonread::find(answer, "Items"));
}

inline ItemsQuery itemsQuery(const RowItemsRequest &request)
{
    ItemsQuery query;
    query.parentId = request.parentId;
    query.includeItemTypes = request.includeItemTypes;
    query.excludeItemTypes = request.excludeItemTypes;
    query.genreIds = request.genreIds;
    query.filters = request.filters;
    query.sortBy = request.sortBy;
    query.sortOrder = request.sortOrder;
    query.startIndex = request.startIndex;
    query.limit = request.limit;
    query.recursive = request.recursive;
    query.isFavorite = request.isFavorite;
    query.enableImageTypes = RowFields::imageTypes();
    query.imageTypeLimit = 1;
    return query;
}

} // namespace tarvo::rows
