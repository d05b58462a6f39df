#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

namespace tarvo {

class Clock;
class MediaServerClient;
class RemotePlaybackControl;
class ServiceRegistry;

// engineOptions: libmpv options ("vo", "null", ...) applied after the
// player's own, for headless runs; clock: the playback manager's (empty: the
// system's).
void registerPlaybackModule(ServiceRegistry &registry,
                            const QList<std::pair<QByteArray, QByteArray>> &engineOptions = {},
                            std::shared_ptr<Clock> clock = {});
// Gives the playback manager the stream resolver and session reporter of the
// client's server kind (nothing when they were built for this client).
void setActiveStreamResolver(ServiceRegistry &registry, std::shared_ptr<MediaServerClient> client);
// The next setActiveStreamResolver builds a new pair even for the same client.
void forgetStreamResolverClient(ServiceRegistry &registry);
// Remote-control commands over the registered playback manager; none before it exists.
std::shared_ptr<RemotePlaybackControl> remotePlaybackControl(ServiceRegistry &registry);

} // namespace tarvo
