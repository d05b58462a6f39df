#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// What a card's preview plays: a series' next-up episode (none without one,
// or in season 0), then the full item; the data at hand when only that last
// fetch fails. Raises what the next-up request raises.
QCoro::Task<std::optional<AggregatedItem>> resolvePreviewTarget(std::shared_ptr<MediaServerClient> client,
                                                                AggregatedItem item);

// Ends a preview transcode of this device on the server.
QCoro::Task<void> stopPreviewEncoding(std::shared_ptr<MediaServerClient> client, QString playId);

} // namespace tarvo
