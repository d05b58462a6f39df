#pragma once

#include "data/models/aggregated_item.h"
#include "playback/services/play_start_service.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"

#include <QList>

#include <optional>

namespace tarvo {

// The media item of an entry; none for an offline id.
std::optional<AggregatedItem> aggregatedItemOf(const QueueEntry &entry);

// The body of the playback-information request for a resolution.
nlohmann::ordered_json playbackInfoRequestBody(const StreamRequest &request);

} // namespace tarvo
