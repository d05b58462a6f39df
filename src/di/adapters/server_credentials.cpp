#include "di/adapters/server_credentials.h"

#include "server_core/media_server_client.h"

namespace tarvo {

namespace {

int portOf(const QUrl &url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

bool sameOrigin(const QUrl &url, const MediaServerClient &client)
{
    const QUrl server(client.baseUrl());
    return url.scheme() == server.scheme() && url.host() == server.host() && portOf(url) == portOf(server);
}

bool serves(const std::shared_ptr<MediaServerClient> &client, const QUrl &url)
{
    return client && client->accessToken() && sameOrigin(url, *client);
}

} // namespace

ImageHeaders serverCredentialsFor(const QUrl &url, const std::shared_ptr<MediaServerClient> &active,
                                 const QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> &signedIn)
{
    ImageHeaders headers;
    std::shared_ptr<MediaServerClient> client = serves(active, url) ? active : nullptr;
    for (auto it = signedIn.cbegin(); !client && it != signedIn.cend(); ++it) {
        if (serves(it->second, url))
            client = it->second;
    }
    if (client)
        headers.insert(QStringLiteral("Authorization"), authorizationHeaderOf(*client));
    return headers;
}

} // namespace tarvo
