#pragma once

// From a server to its client and its stream resolver and reporter: each
// server's pair is made once, when its client is made (and again for a new
// client of it, or after forget()), so a start only looks its item's server up
// here and never makes or asks for anything on its way.

#include "auth/services/media_server_client_factory.h"
#include "playback_core/stream_resolution.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// The client of the server an item names.
class ServerClientDirectory {
public:
    virtual ~ServerClientDirectory() = default;
    // The client of the server an item names (MediaServerClientFactory::
    // clientOfItem: an item is never asked of another server); the active
    // one for an empty id; none while nobody signed in.
    virtual std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) const = 0;
};

// Makes a server's pair from its client (the composition root's: the server
// kind's plugin, downloaded copies first, reports kept offline).
class ServerStreamPairMaker {
public:
    virtual ~ServerStreamPairMaker() = default;
    virtual ServerStreamPair makePair(std::shared_ptr<MediaServerClient> client, const QString &serverId) = 0;
};

class ServerPlaybackDirectory final : public ServerClientDirectory,
                                      public StreamPairDirectory,
                                      public MediaServerClientFactory::ClientListener {
public:
    // Made before the first client; listen() tells it of every later one.
    ServerPlaybackDirectory(std::shared_ptr<MediaServerClientFactory> clients, std::shared_ptr<ServerStreamPairMaker> maker);

    // Makes the pairs of the clients made so far and of every client made
    // afterwards (`self` is this directory).
    static void listen(const std::shared_ptr<ServerPlaybackDirectory> &self);

    std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) const override;
    std::optional<ServerStreamPair> pairFor(const QString &serverId) override;
    void clientAdded(const QString &serverId, const std::shared_ptr<MediaServerClient> &client) override;

    // The session's client from now on, and its pair.
    ServerStreamPair activate(const std::shared_ptr<MediaServerClient> &client);
    // The session ended: every pair is made anew for the clients left.
    void forget();

private:
    struct Entry {
        std::weak_ptr<MediaServerClient> client;
        ServerStreamPair pair;
    };

    ServerStreamPair pairOf(const std::shared_ptr<MediaServerClient> &client, const QString &serverId);

    std::shared_ptr<MediaServerClientFactory> m_clients;
    std::shared_ptr<ServerStreamPairMaker> m_maker;
    std::shared_ptr<MediaServerClient> m_active;
    QHash<QString, Entry> m_pairs;
};

} // namespace tarvo
