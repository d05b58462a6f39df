/*
 * Builds items from raw JSON and wraps them into rows, so that a test spells out only the fields
 * it depends on.
 */
#pragma once

// Rows and items for the home screen tests.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "fakes/fake_clock.h"
#include "text_image_api.h"

#include <QList>
#include <QMetaType>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace tarvo::test {

inline AggregatedItem homeItem(const QString &id, const char *type, nlohmann::json extra = nlohmann::json::object(),
                               const QString &serverId = QStringLiteral("s1"))
{
    nlohmann::json raw = std::move(extra);
    // Id and Type overwrite whatever extra holds, while a given Name is kept; without one, "m0" is
    // named "Name m0".
    raw["Id"] = id.toStdString();
    raw["Type"] = type;
    if (!raw.contains("Name"))
        raw["Name"] = "Name " + id.toStdString();
    return AggregatedItem(id, serverId, raw);
}

inline HomeRow homeRow(const QString &id, HomeRowType type, AggregatedItemList items = {})
{
    HomeRow row;
    row.id = id;
    row.title = id;
    row.rowType = type;
    // The count is read before the next line moves the items away.
    row.totalCount = std::int64_t(items.size());
    row.items = std::move(items);
    return row;
}

inline AggregatedItemList movies(int count)
{
    AggregatedItemList items;
    for (int i = 0; i < count; ++i)
        items.push_back(homeItem(QStringLiteral("m%1").arg(i), "Movie", {{"ImageTags", {{"Primary", "p"}}}}));
    return items;
}

} // namespace tarvo::test

// Needed for these types to be test data columns, and must stand outside the namespace.
Q_DECLARE_METATYPE(tarvo::AggregatedItem)
Q_DECLARE_METATYPE(tarvo::HomeRow)
