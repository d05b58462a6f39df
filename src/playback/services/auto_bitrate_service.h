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

// The bandwidth towards the active server, measured with the server's
// bitrate test (a download of kProbeBytes timed on the playback clock) and
// kept per server address. Asking for it never waits: it answers the kept
// figure (none before the first measurement) and starts a measurement when
// the figure is missing or old.
class AutoBitrateService {
public:
    using ActiveClient = std::function<std::shared_ptr<MediaServerClient>()>;

    static constexpr qint64 kProbeBytes = 1'000'000;
    // A figure is measured again after this long; a failed measurement sooner.
    static constexpr qint64 kFreshForMs = 10 * 60 * 1000;
    static constexpr qint64 kRetryAfterMs = 60 * 1000;

    AutoBitrateService(ActiveClient activeClient, std::shared_ptr<Clock> clock);
    AutoBitrateService(const AutoBitrateService &) = delete;
    AutoBitrateService &operator=(const AutoBitrateService &) = delete;

    // Bits per second, or none.
    std::optional<qint64> measuredBpsForActiveServer();
    // Measures the server now and keeps the figure; a failure keeps none.
    QCoro::Task<std::optional<qint64>> measure(std::shared_ptr<MediaServerClient> client);

private:
    struct Figure {
        std::optional<qint64> bps;
        qint64 measuredAt = 0;
        bool running = false;
    };

    ActiveClient m_activeClient;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Figure> m_figures;
    FlowGeneration m_lifetime;
};

// The active client of the signed-in servers, as the service asks for it.
AutoBitrateService::ActiveClient activeClientOf(std::shared_ptr<MediaServerClientFactory> clients);

// The measured bandwidth caps the stream unless the viewer set a cap.
class MeasuredBitrate final : public BandwidthMeter {
public:
    explicit MeasuredBitrate(std::shared_ptr<AutoBitrateService> service) : m_service(std::move(service)) {}
    std::optional<qint64> measuredBps() override { return m_service->measuredBpsForActiveServer(); }

private:
    std::shared_ptr<AutoBitrateService> m_service;
};

} // namespace tarvo
