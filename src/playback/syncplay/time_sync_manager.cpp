/*
 * Estimates the server clock's offset with a chain that renews itself: startSync() arms the timer,
 * its callback runs measure(), and measure() stores a sample through addSample() and arms the
 * timer again. addSample() derives the offset, delay and spread from the kept samples, and
 * getServerTimeNow() adds that offset to local time. Tickets from m_lifetime keep the timer
 * callback and a resumed measure() from touching a destroyed object.
 */
#include "playback/syncplay/time_sync_manager.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTimeSync, "tarvotv.syncplay.clock")

namespace tarvo {

TimeSyncManager::TimeSyncManager(FetchUtcTime fetch, std::shared_ptr<Clock> clock)
    : m_fetch(std::move(fetch)), m_clock(clock ? std::move(clock) : Clock::system()),
      m_timer(m_clock->createTimer(TimerAccuracy::precise))
{
}

TimeSyncManager::~TimeSyncManager() { m_lifetime.close(); }

qint64 TimeSyncManager::localNowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

qint64 TimeSyncManager::getServerTimeNow() const { return localNowMs() + m_offsetMs; }

void TimeSyncManager::startSync()
{
    if (m_running)
        return;
    m_running = true;
    m_count = 0;
    scheduleNext(0);
}

void TimeSyncManager::stopSync()
{
    m_running = false;
    m_timer->stop();
    m_samples.clear();
    m_count = 0;
}

void TimeSyncManager::scheduleNext(qint64 delayMs)
{
    if (!m_running)
        return;
    m_timer->stop();
    const FlowTicket alive = m_lifetime.join();
    m_timer->start(std::chrono::milliseconds(delayMs), false, [this, alive] {
        if (alive && m_running)
            runDetached(measure(), lcTimeSync, "clock measurement");
    });
}

bool TimeSyncManager::addSample(qint64 sentMs, qint64 serverReceivedMs, qint64 serverSentMs, qint64 receivedMs)
{
    if (serverReceivedMs <= 0 || serverSentMs <= 0)
        return false;
    // Sent at 1000, received by the server at 6040, answered at 6060 and back at 1100 gives a
    // delay of 100 - 20 = 80 and an offset of (5040 + 4960) / 2 = 5000.
    const qint64 delay = (receivedMs - sentMs) - (serverSentMs - serverReceivedMs);
    // A negative delay can come from a wall clock set back during the exchange; a rejected sample
    // leaves the estimates as they were.
    if (delay < 0 || delay > kMaxDelayMs)
        return false;
    Measurement sample;
    sample.offsetMs = ((serverReceivedMs - sentMs) + (serverSentMs - receivedMs)) / 2;
    sample.delayMs = delay;
    sample.halfRoundTripMs = (receivedMs - sentMs) / 2;
    m_samples.append(sample);
    while (m_samples.size() > kMaxSamples)
        m_samples.removeFirst();
    const auto [low, high] = std::minmax_element(m_samples.cbegin(), m_samples.cend(),
                                                 [](const Measurement &a, const Measurement &b) {
                                                     return a.offsetMs < b.offsetMs;
                                                 });
    m_offsetSpreadMs = high->offsetMs - low->offsetMs;
    // The oldest of the samples with the smallest half round trip.
    const Measurement *chosen = &m_samples.constFirst();
    // The shorter the exchange, the less an uneven split between its two directions can shift the
    // offset.
    for (const Measurement &candidate : std::as_const(m_samples)) {
        if (candidate.halfRoundTripMs < chosen->halfRoundTripMs)
            chosen = &candidate;
    }
    m_offsetMs = chosen->offsetMs;
    m_roundTripDelayMs = chosen->delayMs;
    return true;
}

QCoro::Task<void> TimeSyncManager::measure()
{
    const FlowTicket alive = m_lifetime.join();
    // The local copy keeps the function alive across the await even if this object is destroyed
    // meanwhile.
    const FetchUtcTime fetch = m_fetch;
    const qint64 sent = localNowMs();
    try {
        const UtcTimeResponse answer = co_await fetch();
        if (!alive)
            co_return;
        addSample(sent, answer.requestReceptionTime, answer.responseTransmissionTime, localNowMs());
    } catch (const std::exception &error) {
        // A lost sample; the schedule goes on.
        qCDebug(lcTimeSync) << "clock request failed:" << error.what();
        if (!alive)
            co_return;
    }
    // Failed requests count too: the first and second attempts are followed by 1000 ms, the third
    // and later ones by 60000 ms.
    ++m_count;
    scheduleNext(m_count < kQuickMeasurements ? kQuickIntervalMs : kSlowIntervalMs);
}

} // namespace tarvo
