#pragma once

// The plan of one auto-download subscription: which of a series' episodes
// to download next (the unwatched ones added since the subscription, up to
// the number to hold, while they fit in the space left), which watched
// automatic downloads to delete, and which wanted episodes do not fit. A
// pure function: it reads no storage and changes nothing.

#include "data/models/aggregated_item.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvo {

struct AutoDownloadPlanInput {
    // Completed rows downloaded automatically.
    QSet<QString> autoIds;
    // None: never delete; zero: once watched; else that long after the last play.
    std::optional<std::chrono::seconds> deleteAfter;
    // Completed rows.
    QSet<QString> downloadedIds;
    // Every episode of the series, in the server's order.
    QList<AggregatedItem> episodes;
    // Queued, running, or with a row still downloading.
    QSet<QString> inFlightIds;
    // Unwatched episodes to hold; none: no limit.
    std::optional<int> keep;
    // The subscription's creation: earlier episodes are never fetched.
    QDateTime notBefore;
    QDateTime now;
    // Never deleted.
    std::optional<QString> playingId;
    std::function<std::int64_t(const AggregatedItem &)> sizeOf;
    // Bytes that may still be downloaded; none: no limit known.
    std::optional<std::int64_t> storageHeadroomBytes;
};

struct AutoDownloadPlan {
    // In aired order.
    QList<AggregatedItem> toQueue;
    // In the episodes' order.
    QList<AggregatedItem> toDelete;
    // The first wanted episode that does not fit and every one after it.
    QList<AggregatedItem> blocked;
};

AutoDownloadPlan planAutoDownload(const AutoDownloadPlanInput &input);

} // namespace tarvo
