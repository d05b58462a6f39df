#pragma once

// Item records for the tests of this folder.

#include "data/models/aggregated_item.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// A record with a fixed id and server, whatever "Id" the raw map holds.
inline AggregatedItem item(nlohmann::json raw, const char *id = "1", const char *server = "s")
{
    return AggregatedItem(QString::fromUtf8(id), QString::fromUtf8(server), std::move(raw));
}

// A record as a server answer makes it: the id is the raw map's "Id".
inline AggregatedItem serverItem(nlohmann::json raw, const char *server = "s")
{
    return AggregatedItem::fromServer(QString::fromUtf8(server), std::move(raw));
}

inline QStringList ids(const AggregatedItemList &list)
{
    QStringList out;
    for (const auto &i : list)
        out << i.id();
    return out;
}

} // namespace tarvo::test
