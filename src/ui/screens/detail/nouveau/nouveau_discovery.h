#pragma once

// The nouveau page's discovery rails: the server's similar titles and the
// request service's similar titles and recommendations, told apart by
// identity keys, each title in one rail only and never the item itself.
// Pure.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tarvo {

// An item's identity keys, in order: "tmdb:<kind>:<id>" with a movie-database
// id; "title:<kind>:<name folded for case and spaces>|year:<year or empty>"
// with a name; else "server:<server id>|id:<id>". The kind is "tv" for a
// series, "movie" for a film, "unknown" without a type, else the type in
// lower case.
QStringList nouveauIdentityKeys(const AggregatedItem &item);

// The server's similar titles without the item itself and each title once
// (the first wins).
QList<AggregatedItem> nouveauDedupedRelated(const std::optional<AggregatedItem> &current,
                                            const QList<AggregatedItem> &similar);

// The server's titles that always stay in the related rail, whatever the
// request service returns.
inline constexpr int kNouveauProtectedRelated = 7;

struct NouveauDiscoveryInputs {
    std::optional<AggregatedItem> current;
    QList<AggregatedItem> baseRelated;       // already de-duplicated (nouveauDedupedRelated)
    bool hasSeerrState = false;              // the request service answered for the item
    QList<AggregatedItem> seerrSimilar;      // as items of the server "seerr"
    QList<AggregatedItem> seerrRecommendations;
    bool showsSeerrSimilar = true;
    bool showsSeerrRecommendations = true;
};
struct NouveauDiscoveryLists {
    QList<AggregatedItem> related;
    QList<AggregatedItem> recommendations;
};
// The first seven server titles stay in the related rail and push their
// duplicates out of the recommendations; any other duplicate stays in the
// recommendations and leaves the related rail; within a rail the first
// occurrence wins.
NouveauDiscoveryLists nouveauDiscoveryLists(const NouveauDiscoveryInputs &in);

} // namespace tarvo
