#pragma once

// The server's clock as seen from here: how far it is ahead of the local wall
// clock, estimated from four-timestamp exchanges with "/GetUtcTime" (local
// send, server reception, server transmission, local receipt). Measurements
// run at once, one and two seconds later, then every minute, each delay
// counted from the end of the previous one. A group membership makes one and
// drops it when it ends; a stopped instance is never started again.

#include "server_core/models/syncplay.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class Timer;

class TimeSyncManager {
public:
    // The server's answer to one clock request; it may fail.
    using FetchUtcTime = std::function<QCoro::Task<UtcTimeResponse>()>;

    TimeSyncManager(FetchUtcTime fetch, std::shared_ptr<Clock> clock);
    ~TimeSyncManager();
    TimeSyncManager(const TimeSyncManager &) = delete;
    TimeSyncManager &operator=(const TimeSyncManager &) = delete;

    void startSync();
    // Ends the schedule and forgets the samples; the last estimates stay.
    void stopSync();
    bool isRunning() const { return m_running; }

    // Local now plus the offset, in epoch milliseconds.
    qint64 getServerTimeNow() const;
    qint64 localNowMs() const;
    // Server clock minus local clock, of the chosen sample.
    qint64 offsetMs() const { return m_offsetMs; }
    // The network delay of the chosen sample (the ping value).
    qint64 roundTripDelayMs() const { return m_roundTripDelayMs; }
    // Largest minus smallest offset of the kept samples.
    qint64 offsetSpreadMs() const { return m_offsetSpreadMs; }
    int sampleCount() const { return int(m_samples.size()); }

    static constexpr int kMaxSamples = 8;
    static constexpr qint64 kMaxDelayMs = 5000;
    static constexpr int kQuickMeasurements = 3;
    static constexpr qint64 kQuickIntervalMs = 1000;
    static constexpr qint64 kSlowIntervalMs = 60000;

    // Takes one exchange's four times: false when the sample is not kept
    // (a reading missing, or a delay below 0 or above 5,000 ms).
    bool addSample(qint64 sentMs, qint64 serverReceivedMs, qint64 serverSentMs, qint64 receivedMs);

private:
    struct Measurement {
        qint64 offsetMs = 0;
        qint64 delayMs = 0;
        qint64 halfRoundTripMs = 0;
    };

    void scheduleNext(qint64 delayMs);
    QCoro::Task<void> measure();

    FetchUtcTime m_fetch;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_timer;
    QList<Measurement> m_samples;
    bool m_running = false;
    int m_count = 0;
    qint64 m_offsetMs = 0;
    qint64 m_roundTripDelayMs = 0;
    qint64 m_offsetSpreadMs = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
