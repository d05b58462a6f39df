#include "playback_jellyfin/jellyfin_plugin.h"

#include "playback_core/server_playback.h"
#include "server_core/authorization.h"

namespace tarvo {

JellyfinPlugin::JellyfinPlugin(std::shared_ptr<MediaServerClient> client, PlaybackInfoBodyBuilder bodyBuilder)
    : m_client(std::move(client)), m_bodyBuilder(std::move(bodyBuilder))
{
}

std::shared_ptr<MediaStreamResolver> JellyfinPlugin::createStreamResolver() const
{
    return std::make_shared<ServerStreamResolver>(
        m_client, ServerPlaybackKind{QString::fromLatin1(kJellyfinAuthScheme), true}, m_bodyBuilder);
}

std::shared_ptr<PlayerService> JellyfinPlugin::createPlaySessionService() const
{
    return std::make_shared<ServerPlayerService>(m_client);
}

} // namespace tarvo
