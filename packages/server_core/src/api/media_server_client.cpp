/*
 * Builds the authorization header text from a client's device info, authorization scheme and
 * current access token.
 */
#include "server_core/media_server_client.h"

#include "server_core/authorization.h"

namespace tarvo {

QString authorizationHeaderOf(const MediaServerClient &client)
{
    return buildServerAuthorizationHeader(client.deviceInfo(), client.capabilities().authorizationScheme,
                                          client.accessToken());
}

} // namespace tarvo
