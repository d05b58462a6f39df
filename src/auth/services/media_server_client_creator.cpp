/*
 * Builds the client for a server kind from whichever client headers __has_include finds at compile
 * time. A kind whose header is absent leaves its branch empty, so a call for it falls through to
 * the StateError.
 */
#include "auth/services/media_server_client_factory.h"

#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#if __has_include("server_jellyfin/jellyfin_media_server_client.h")
#include "server_jellyfin/jellyfin_media_server_client.h"
#define TARVO_HAVE_JELLYFIN_CLIENT 1
#endif
#if __has_include("server_emby/emby_media_server_client.h")
#include "server_emby/emby_media_server_client.h"
#define TARVO_HAVE_EMBY_CLIENT 1
#endif

namespace tarvo {

MediaServerClientFactory::Creator MediaServerClientFactory::defaultCreator()
{
    return [](ServerType type, const QString &baseUrl, const DeviceInfo &device,
              const QByteArray &pin) -> std::shared_ptr<MediaServerClient> {
        if (type == ServerType::emby) {
#ifdef TARVO_HAVE_EMBY_CLIENT
            return std::make_shared<EmbyMediaServerClient>(baseUrl, device, pin);
#endif
        } else {
#ifdef TARVO_HAVE_JELLYFIN_CLIENT
            return std::make_shared<JellyfinMediaServerClient>(baseUrl, device, pin);
#endif
        }
        // Reached when the chosen branch returned nothing; the markers keep unused parameters
        // quiet in a build that has neither client.
        Q_UNUSED(baseUrl)
        Q_UNUSED(device)
        Q_UNUSED(pin)
        throw StateError("No client is available for this server kind");
    };
}

} // namespace tarvo
