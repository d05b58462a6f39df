#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tarvo {

// Time as the playback manager sees it: a monotonic clock and one-shot
// callbacks on the UI thread. Tests hand the manager a clock they advance.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual qint64 nowMs() const = 0;
    // Calls f once after ms; dropping the returned handle cancels it.
    virtual std::shared_ptr<void> schedule(qint64 ms, std::function<void()> f) = 0;
};

// The system's monotonic clock and Qt timers.
std::shared_ptr<PlaybackClock> systemPlaybackClock();

} // namespace tarvo
