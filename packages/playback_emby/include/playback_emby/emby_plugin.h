#pragma once

#include "playback_core/server_playback.h"

namespace tarvo {

// The playback pieces of an Emby server.
class EmbyPlugin : public ServerPlaybackPlugin {
public:
    EmbyPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder);
};

} // namespace tarvo
