/*
 * Maps server ids to clients and to the stream pairs made for them. listen() and clientAdded()
 * make pairs ahead of use; pairFor() and activate() then look them up through pairOf(), which
 * makes one only when no stored pair fits the client. An empty server id means the client last
 * given to activate().
 */
#include "playback/services/server_playback_directory.h"

#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcPlaybackDirectory, "tarvotv.playback")

namespace tarvo {

ServerPlaybackDirectory::ServerPlaybackDirectory(std::shared_ptr<MediaServerClientFactory> clients,
                                                 std::shared_ptr<ServerStreamPairMaker> maker)
    : m_clients(std::move(clients)), m_maker(std::move(maker))
{
    // The members are tested, as the parameters have been moved from by now.
    if (!m_clients || !m_maker)
        throw std::invalid_argument("the server playback directory needs the server clients and the pair maker");
}

void ServerPlaybackDirectory::listen(const std::shared_ptr<ServerPlaybackDirectory> &self)
{
    for (const auto &[serverId, client] : self->m_clients->clients())
        self->clientAdded(serverId, client);
    self->m_clients->addListener(self);
}

std::shared_ptr<MediaServerClient> ServerPlaybackDirectory::clientFor(const QString &serverId) const
{
    if (serverId.isEmpty())
        return m_active;
    return m_clients->clientOfItem(serverId);
}

std::optional<ServerStreamPair> ServerPlaybackDirectory::pairFor(const QString &serverId)
{
    const std::shared_ptr<MediaServerClient> client = serverId.isEmpty() ? m_active : m_clients->clientOfItem(serverId);
    if (!client)
        return std::nullopt;
    return pairOf(client, m_clients->serverIdOf(*client));
}

void ServerPlaybackDirectory::clientAdded(const QString &serverId, const std::shared_ptr<MediaServerClient> &client)
{
    if (!client)
        return;
    // Replaces an entry under the same id, so a new client of a server takes over from the old
    // one's pair.
    m_pairs.insert(serverId, Entry{client, m_maker->makePair(client, serverId)});
}

ServerStreamPair ServerPlaybackDirectory::activate(const std::shared_ptr<MediaServerClient> &client)
{
    if (!client)
        return {};
    m_active = client;
    return pairOf(client, m_clients->serverIdOf(*client));
}

void ServerPlaybackDirectory::forget()
{
    m_pairs.clear();
    for (const auto &[serverId, client] : m_clients->clients())
        clientAdded(serverId, client);
}

ServerStreamPair ServerPlaybackDirectory::pairOf(const std::shared_ptr<MediaServerClient> &client,
                                                 const QString &serverId)
{
    const auto found = m_pairs.constFind(serverId);
    // The entry holds its client weakly: once that is gone, lock() gives null, which cannot equal
    // the non-null client the callers pass. So a pair made for an earlier client under the same id
    // is not handed out.
    if (found != m_pairs.constEnd() && found->client.lock() == client)
        return found->pair;
    // A client the factory did not make (a test's, a replaced one).
    qCDebug(lcPlaybackDirectory) << "making the stream pair of a client made elsewhere for" << serverId;
    Entry entry{client, m_maker->makePair(client, serverId)};
    m_pairs.insert(serverId, entry);
    return entry.pair;
}

} // namespace tarvo
