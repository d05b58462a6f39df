/*
 * Runs one channel start while listening to the manager's bring-up states, and returns the state
 * that ended it, or none. The signal handler writes to a shared tracker, which the coroutine reads
 * once the start's task is over. A separate small class confirms from position samples that the
 * picture really advances.
 */
#include "ui/screens/livetv/channel_tune_observer.h"

#include <async_support/co_return_copy.h>
#include <async_support/time_limit.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QObject>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcChannelTune, "tarvotv.livetv.tune")

struct TuneTracker {
    std::optional<int> attempt;
    // Set once, by the first ready or failed state of the tracked attempt.
    std::optional<PlaybackBringupState> result;
};

} // namespace

QCoro::Task<std::optional<PlaybackBringupState>> observeChannelTune(QString channelId,
                                                                    std::function<QCoro::Task<void>()> start,
                                                                    QPointer<PlaybackManager> manager,
                                                                    std::shared_ptr<Clock> clock,
                                                                    std::chrono::milliseconds limit)
{
    if (!manager || !start)
        co_return std::nullopt;
    auto tracker = std::make_shared<TuneTracker>();
    // The connection lives as long as this object, which the coroutine's frame owns, so every way
    // out disconnects the handler.
    auto context = std::make_unique<QObject>();
    // Connected before start() is called, since a start may emit states before it first suspends.
    QObject::connect(manager.data(), &PlaybackManager::bringupStateChanged, context.get(),
                     [tracker, channelId](const PlaybackBringupState &state) {
                         if (state.itemId != channelId)
                             return;
                         if (isInProgress(state.phase)) {
                             // Attempts seen as 4, 6, 5 leave 6 tracked; later states of 4 or 5 no
                             // longer match.
                             if (state.attempt && (!tracker->attempt || *state.attempt > *tracker->attempt))
                                 tracker->attempt = state.attempt;
                             return;
                         }
                         // The test for a tracked attempt is needed because two empty optionals
                         // compare equal: without it, a state with no number would match before
                         // any attempt was seen.
                         if (tracker->attempt && state.attempt == tracker->attempt && !tracker->result
                             && (state.phase == PlaybackBringupPhase::ready
                                 || state.phase == PlaybackBringupPhase::failed))
                             tracker->result = state;
                     });
    try {
        QCoro::Task<void> started = start();
        co_await withinTimeLimit(clock, limit, std::move(started), "channel tune");
    } catch (...) {
        // A timeout or a throwing start answers none, whatever the tracker holds.
        qCDebug(lcChannelTune) << "the tune of" << channelId << "was not seen through:" << failureReason();
        co_return std::nullopt;
    }
    co_return copyOf(tracker->result);
}

// With playing samples at 5000, 6000 and 7000 ms, the first sets the anchor, the second is 1000 ms
// on and the third reaches 2000 ms and answers true.
bool ConfirmedChannelPlayback::sample(qint64 positionMs, bool playing)
{
    if (m_confirmed)
        return false;
    // A pause discards the progress made so far; counting begins again at the next playing sample.
    if (!playing) {
        m_anchor.reset();
        return false;
    }
    // A position that jumps back becomes the new anchor, as the distance from the old one would no
    // longer measure playing time.
    if (!m_anchor || positionMs < *m_anchor) {
        m_anchor = positionMs;
        return false;
    }
    if (positionMs - *m_anchor < 2000)
        return false;
    m_confirmed = true;
    return true;
}

} // namespace tarvo
