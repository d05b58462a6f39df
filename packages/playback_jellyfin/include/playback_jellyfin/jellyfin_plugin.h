#pragma once

#include "playback_core/stream_resolution.h"

#include <memory>

namespace tarvo {

class MediaServerClient;

// The playback pieces of a Jellyfin server: its stream resolver (which lets
// the server probe a newly added file before it answers) and its reporter.
class JellyfinPlugin {
public:
    JellyfinPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder);
    std::shared_ptr<MediaStreamResolver> createStreamResolver() const;
    std::shared_ptr<PlayerService> createPlaySessionService() const;

private:
    std::shared_ptr<MediaServerClient> m_client;
    PlaybackInfoBodyBuilder m_bodyBuilder;
};

} // namespace tarvo
