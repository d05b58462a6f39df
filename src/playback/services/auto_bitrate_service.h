#pragma once

#include "playback_core/playback_collaborators.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class MediaServerClientFactory;
class Clock;

// The bandwidth towards a server, measured with that server's bitrate test
// (a download of kProbeBytes timed on the playback clock) and kept per server
// address. Asking for it never waits: it answers the kept figure (none before
// the first measurement) and starts a measurement when the figure is missing
// or old.
class AutoBitrateService {
public:
    // The client of a server id (the session's own for an empty id); none
    // when that server has no client.
    using ServerClient = std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)>;

    static constexpr qint64 kProbeBytes = 1'000'000;
    // A figure is measured again after this long; a failed measurement sooner.
    static constexpr qint64 kFreshForMs = 10 * 60 * 1000;
    static constexpr qint64 kRetryAfterMs = 60 * 1000;

    AutoBitrateService(ServerClient clientOf, std::shared_ptr<Clock> clock);
    AutoBitrateService(const AutoBitrateService &) = delete;
    AutoBitrateService &operator=(const AutoBitrateService &) = delete;

    // Bits per second towards the server, or none (never another server's).
    std::optional<qint64> measuredBpsFor(const QString &serverId);
    // Measures the server now and keeps the figure; a failure keeps none.
    QCoro::Task<std::optional<qint64>> measure(std::shared_ptr<MediaServerClient> client);

private:
    struct Figure {
        std::optional<qint64> bps;
        qint64 measuredAt = 0;
        bool running = false;
    };

    ServerClient m_clientOf;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Figure> m_figures;
    FlowGeneration m_lifetime;
};

// The measured bandwidth towards the entry's own server caps its stream
// unless the viewer set a cap.
class MeasuredBitrate final : public BandwidthMeter {
public:
    explicit MeasuredBitrate(std::shared_ptr<AutoBitrateService> service) : m_service(std::move(service)) {}
    std::optional<qint64> measuredBps(const QueueEntry &entry) override
    {
        return m_service->measuredBpsFor(entry.serverId());
    }

private:
    std::shared_ptr<AutoBitrateService> m_service;
};

} // namespace tarvo
