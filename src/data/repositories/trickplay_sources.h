#pragma once

// Where a player's trickplay thumbnails come from beyond the item's own
// description: the server's thumbnail sets (one image per frame) and the
// address of one frame's image.

#include "data/models/trickplay_info.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

namespace trickplay_sources {

// Whether the client's server lists thumbnail sets.
bool listsThumbnailSets(MediaServerClient &client);
// One frame's image of a thumbnail set; none where the server lists no sets
// or gives no address.
std::optional<QString> frameImageUrl(MediaServerClient &client, const QString &itemId, const QString &imageTag,
                                     const std::optional<QString> &mediaSourceId, std::int64_t positionTicks,
                                     int width);
// The item's thumbnail set at the width as trickplay frames; none where the
// server lists no sets or the set is not valid. Raises what the request raises.
QCoro::Task<std::optional<TrickplayInfo>> thumbnailSetInfo(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                           std::optional<QString> mediaSourceId, int width);

} // namespace trickplay_sources

} // namespace tarvo
