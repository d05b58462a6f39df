#pragma once

// Each server's stream resolver and reporter, made once per server (and
// again only for a new client of it, or after forget()), for the playback
// manager to take when an item of that server starts.

#include "playback_core/stream_resolution.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class MediaServerClientFactory;

class ServerStreamPairs final : public StreamPairDirectory {
public:
    // Makes the pair of a server's client (the composition root's: the
    // server kind's plugin, downloaded copies first, reports kept offline).
    using MakePair = std::function<ServerStreamPair(std::shared_ptr<MediaServerClient> client, const QString &serverId)>;

    ServerStreamPairs(std::shared_ptr<MediaServerClientFactory> clients, MakePair makePair);

    std::optional<ServerStreamPair> pairFor(const QString &serverId) override;
    // The pair of a client (the signed-in one).
    ServerStreamPair pairOf(const std::shared_ptr<MediaServerClient> &client);
    // Every pair is made anew when next asked for (the session ended).
    void forget();

private:
    struct Entry {
        std::weak_ptr<MediaServerClient> client;
        ServerStreamPair pair;
    };

    std::shared_ptr<MediaServerClientFactory> m_clients;
    MakePair m_makePair;
    QHash<QString, Entry> m_pairs;
};

} // namespace tarvo
