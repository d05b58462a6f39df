/*
 * Sets up the shared server playback plugin with Emby's authorization scheme and the kind's second
 * field set to false.
 */
#include "playback_emby/emby_plugin.h"

#include "server_core/authorization.h"

namespace tarvo {

EmbyPlugin::EmbyPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder)
    : ServerPlaybackPlugin(std::move(client), ServerPlaybackKind{QString::fromLatin1(kEmbyAuthScheme), false},
                           std::move(bodyBuilder))
{
}

} // namespace tarvo
