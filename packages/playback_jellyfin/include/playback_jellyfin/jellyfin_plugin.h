#pragma once

#include "playback_core/server_playback.h"

namespace tarvo {

// The playback pieces of a Jellyfin server. Its resolver lets the server probe
// a newly added file before it answers.
class JellyfinPlugin : public ServerPlaybackPlugin {
public:
    JellyfinPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder);
};

} // namespace tarvo
