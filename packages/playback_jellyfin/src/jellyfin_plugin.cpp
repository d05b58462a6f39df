/*
 * Sets up the shared server playback plugin with Jellyfin's authorization scheme and the kind's
 * second field set to true.
 */
#include "playback_jellyfin/jellyfin_plugin.h"

#include "server_core/authorization.h"

namespace tarvo {

JellyfinPlugin::JellyfinPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder)
    : ServerPlaybackPlugin(std::move(client), ServerPlaybackKind{QString::fromLatin1(kJellyfinAuthScheme), true},
                           std::move(bodyBuilder))
{
}

} // namespace tarvo
