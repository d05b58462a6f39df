#pragma once

// The end of one channel start, told apart from every other start: the
// manager's bring-up states of the channel's item carry the attempt number
// of the start they belong to; the highest attempt seen in progress is this
// start, and only its ready or failed state ends the tune. States of other
// items, of older attempts and without a number never do. A start that ends
// without either (refused, or handed elsewhere) answers none at once; the
// whole tune has one time limit.

#include "playback_core/playback_manager.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;

inline constexpr std::chrono::milliseconds kChannelTuneLimit{35'000};

QCoro::Task<std::optional<PlaybackBringupState>> observeChannelTune(QString channelId,
                                                                    std::function<QCoro::Task<void>()> start,
                                                                    QPointer<PlaybackManager> manager,
                                                                    std::shared_ptr<Clock> clock,
                                                                    std::chrono::milliseconds limit = kChannelTuneLimit);

// Whether the channel has been seen playing: once the position has advanced
// 2 s over consecutive playing samples, `sample` answers true, once per start.
class ConfirmedChannelPlayback {
public:
    void reset()
    {
        m_anchor.reset();
        m_confirmed = false;
    }
    bool sample(qint64 positionMs, bool playing);
    bool confirmed() const { return m_confirmed; }

private:
    std::optional<qint64> m_anchor;
    bool m_confirmed = false;
};

} // namespace tarvo
