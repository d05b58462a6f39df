#include "di/adapters/stream_plugins.h"

#include "di/adapters/playback_entries.h"
#include "playback_emby/emby_plugin.h"
#include "playback_jellyfin/jellyfin_plugin.h"
#include "server_core/media_server_client.h"

namespace tarvo {

std::pair<std::shared_ptr<MediaStreamResolver>, std::shared_ptr<PlayerService>>
createServerPlaybackPair(const std::shared_ptr<MediaServerClient> &client)
{
    if (!client)
        return {};
    if (client->serverType() == ServerType::emby) {
        const EmbyPlugin plugin(client, &playbackInfoRequestBody);
        return {plugin.createStreamResolver(), plugin.createPlaySessionService()};
    }
    const JellyfinPlugin plugin(client, &playbackInfoRequestBody);
    return {plugin.createStreamResolver(), plugin.createPlaySessionService()};
}

} // namespace tarvo
