#pragma once

// How an item's page turns the server's answers into its items: each entry
// with an id becomes an item of the page's server (the route's server id,
// else the client's address), and a list leaves out what the parental filter
// blocks, judging an entry without a rating by the page's own rating where
// one is given.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class ParentalFilter;

class ItemDetailRecords {
public:
    using Json = nlohmann::json;

    ItemDetailRecords(std::optional<QString> serverId, std::shared_ptr<MediaServerClient> client,
                      std::function<std::shared_ptr<const ParentalFilter>()> parentalFilter);

    // The route's server id, else the client's base URL.
    QString serverId() const;
    AggregatedItem wrap(const QString &id, Json raw) const;
    // The entries of a list answer (a list, or a map with "Items"), filtered.
    QList<AggregatedItem> items(const Json &answer, const std::optional<QString> &fallbackRating = std::nullopt) const;
    // The same for an answer nobody reads afterwards: each entry moves into
    // its item instead of being copied (a series' 200 episodes cost ~0.5 ms
    // of copying and freeing on the UI thread otherwise).
    QList<AggregatedItem> items(Json &&answer, const std::optional<QString> &fallbackRating = std::nullopt) const;
    QList<AggregatedItem> filtered(const QList<AggregatedItem> &items, const std::optional<QString> &fallbackRating) const;
    // The entries of a list answer as items of the server, unfiltered; a pure
    // function, so that a long list can be wrapped on a worker.
    static QList<AggregatedItem> wrapAll(Json &&answer, const QString &serverId);

private:
    std::optional<QString> m_serverId;
    std::shared_ptr<MediaServerClient> m_client;
    std::function<std::shared_ptr<const ParentalFilter>()> m_parentalFilter;
};

} // namespace tarvo
