#pragma once

#include "data/models/aggregated_item.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class AudioPlayerServer;
class PlaybackManager;

// The instant mix that continues a music queue running out: when two
// entries or fewer follow the current one and no repeat is on, the current
// song's mix (25 entries) is asked once and what the queue does not hold yet
// is added at its end. An audiobook goes on with its own chapters instead;
// a failed ask is made again at the queue's next change.
class AudioRadioContinuation : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimit = 25;
    static constexpr int kWhenLeft = 2;

    AudioRadioContinuation(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioPlayerServer> server,
                           QObject *parent = nullptr);
    ~AudioRadioContinuation() override;

    // The queue changed; `current` is its current item.
    void queueChanged(const std::optional<AggregatedItem> &current);

private:
    QCoro::Task<void> extend(AggregatedItem seed);

    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<AudioPlayerServer> m_server;
    bool m_inFlight = false;
    std::optional<QString> m_seedId;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
