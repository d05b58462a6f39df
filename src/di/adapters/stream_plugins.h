#pragma once

#include "playback_core/stream_resolution.h"

#include <memory>
#include <utility>

namespace tarvo {

class MediaServerClient;

// The stream resolver and session reporter of the client's server kind.
std::pair<std::shared_ptr<MediaStreamResolver>, std::shared_ptr<PlayerService>>
createServerPlaybackPair(const std::shared_ptr<MediaServerClient> &client);

} // namespace tarvo
