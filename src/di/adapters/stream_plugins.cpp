#include "di/adapters/stream_plugins.h"

#include "data/models/direct_play.h"
#include "playback_core/server_playback.h"
#include "server_core/authorization.h"
#include "server_core/media_server_client.h"

#include <iterator>

namespace tarvo {

namespace {

// What each server kind resolves and reports streams with: the scheme of the
// "Authorization" header sent with streams, and whether the resolver lets
// the server probe a newly added file before it answers. A kind not listed
// plays as the first.
struct ServerPlaybackRow {
    ServerType type;
    const char *authScheme;
    bool waitForMediaProbe;
};
constexpr ServerPlaybackRow kServerPlayback[] = {
    {ServerType::jellyfin, kJellyfinAuthScheme, true},
    {ServerType::emby, kEmbyAuthScheme, false},
};

ServerPlaybackKind playbackKindOf(ServerType type)
{
    const ServerPlaybackRow *row = std::begin(kServerPlayback);
    for (const ServerPlaybackRow &candidate : kServerPlayback)
        if (candidate.type == type)
            row = &candidate;
    return ServerPlaybackKind{QString::fromLatin1(row->authScheme), row->waitForMediaProbe};
}

} // namespace

std::pair<std::shared_ptr<MediaStreamResolver>, std::shared_ptr<PlayerService>>
createServerPlaybackPair(const std::shared_ptr<MediaServerClient> &client)
{
    if (!client)
        return {};
    const ServerPlaybackPlugin plugin(client, playbackKindOf(client->serverType()), &playbackInfoRequestBody);
    return {plugin.createStreamResolver(), plugin.createPlaySessionService()};
}

} // namespace tarvo
