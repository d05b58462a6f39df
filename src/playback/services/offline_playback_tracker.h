#pragma once

// The keeper of playback reports the server could not take. Round the
// reporter of a server's sessions it puts a progress or stop report that
// failed to reach the server (no connection, a time-out, a server error) into
// the offline database's report table, for the signed-in user and with the
// newest position of the item; the offline sync sends it as a stop report
// once the server is back. A kept report does not fail its caller; one the
// server refused (another 4xx) is dropped as before, and start reports,
// audiobooks (they keep their place elsewhere) and downloaded copies played
// by their local id are never kept.

#include <playback_core/stream_resolution.h>

#include <QString>

#include <memory>

namespace tarvo {

class Clock;
class MediaServerClient;
class OfflineRepository;

class OfflinePlaybackTracker {
public:
    OfflinePlaybackTracker(std::shared_ptr<OfflineRepository> repository, std::shared_ptr<Clock> clock);

    // The reporter that keeps what `inner` could not deliver for `client`'s
    // signed-in user on the server `serverId`.
    std::shared_ptr<PlayerService> track(std::shared_ptr<PlayerService> inner,
                                         std::shared_ptr<MediaServerClient> client, QString serverId) const;

private:
    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
