#pragma once

// The keeper of the newest position of a play across runs. Round the
// reporter of a server's sessions it writes the position of every progress
// and stop report the playback report outbox queues into the offline
// database's report table, for the signed-in user (the item's older row is
// replaced), and removes the row once the server took the item's stop report
// (or refused it). While the application runs the outbox alone tries the
// reports again, in order; the row only stands for a run that ended before
// its stop was taken (a crash, a kill, a server away at the exit), and the
// next run's offline sync sends it as the item's stop report. Failures reach
// the outbox as the server's reporter gave them. Audiobooks (they keep their
// place elsewhere) and downloaded copies played by their local id are never
// kept.

#include <playback_core/stream_resolution.h>

#include <QString>

#include <memory>

namespace tarvo {

class Clock;
class LivePlaybackReports;
class MediaServerClient;
class OfflineRepository;

class OfflinePlaybackTracker {
public:
    OfflinePlaybackTracker(std::shared_ptr<OfflineRepository> repository, std::shared_ptr<Clock> clock,
                           std::shared_ptr<LivePlaybackReports> live);

    // The reporter that keeps the positions `inner` reports for `client`'s
    // signed-in user on the server `serverId`.
    std::shared_ptr<PlayerService> track(std::shared_ptr<PlayerService> inner,
                                         std::shared_ptr<MediaServerClient> client, QString serverId) const;

private:
    std::shared_ptr<OfflineRepository> m_repository;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<LivePlaybackReports> m_live;
};

} // namespace tarvo
