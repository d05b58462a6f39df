/*
 * Makes a client's stream pair the first time it is asked for and keeps it by server id, so later
 * calls for the same client get the stored one.
 */
#include "playback/services/server_stream_pairs.h"

#include "auth/services/media_server_client_factory.h"
#include "server_core/media_server_client.h"

#include <stdexcept>

namespace tarvo {

ServerStreamPairs::ServerStreamPairs(std::shared_ptr<MediaServerClientFactory> clients, MakePair makePair)
    : m_clients(std::move(clients)), m_makePair(std::move(makePair))
{
    if (!m_clients || !m_makePair)
        throw std::invalid_argument("ServerStreamPairs needs the server clients and the pair maker");
}

std::optional<ServerStreamPair> ServerStreamPairs::pairFor(const QString &serverId)
{
    const std::shared_ptr<MediaServerClient> client = m_clients->getClientIfExists(serverId);
    if (!client)
        return std::nullopt;
    return pairOf(client);
}

ServerStreamPair ServerStreamPairs::pairOf(const std::shared_ptr<MediaServerClient> &client)
{
    if (!client)
        return {};
    const QString serverId = m_clients->serverIdOf(*client);
    const auto found = m_pairs.constFind(serverId);
    // A matching id is not enough: if the client was replaced or has expired, the comparison fails
    // and the new entry below overwrites the old one.
    if (found != m_pairs.constEnd() && found->client.lock() == client)
        return found->pair;
    Entry entry{client, m_makePair(client, serverId)};
    m_pairs.insert(serverId, entry);
    return entry.pair;
}

void ServerStreamPairs::forget() { m_pairs.clear(); }

} // namespace tarvo
