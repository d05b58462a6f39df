#pragma once

#include "playback_core/playback_manager.h"

#include <QString>

#include <optional>

namespace tarvo {

class ReadyWaiter;

// What the playback manager does when the stream of the item playing fails
// it: a stall is said and the stream opened again where it stopped, a lost
// stream is opened again for as long as its server cannot be reached (then
// given up on, until the viewer retries), and a live stream that stalls is
// tuned again up to a budget. It watches the engine's health on the
// manager's tick and owns the stalled, lost and live-recovery state.
class StreamRecovery {
public:
    explicit StreamRecovery(PlaybackManager &manager) : m(manager) {}
    StreamRecovery(const StreamRecovery &) = delete;
    StreamRecovery &operator=(const StreamRecovery &) = delete;

    // How the last start failed: only a server out of reach is tried again.
    enum class StartFailure { none, unreachable, other };

    // A lost stream whose start was reported while its reopening was not
    // (yet): the stop goes out for it.
    struct Unstopped {
        QueueEntry entry;
        StreamResolutionResult result;
        quint64 session = 0;
        std::shared_ptr<PlayerService> reporter;
    };

    bool stalled() const { return m_stalled; }
    bool lost() const { return m_lost.has_value(); }
    std::optional<LiveRecoveryStatus> liveStatus() const { return m_liveStatus; }
    // A live recovery is under way.
    bool recoveringLive() const { return m_recovering; }

    // The stream of the item playing was cut at the position: opened again
    // there, else the item fails there.
    QCoro::Task<void> recoverStream(qint64 positionMs, QString reason);
    QCoro::Task<void> recoverLive(QString code);
    // Opens the lost stream again at its position now; while it is being
    // opened again by itself, the wait before the next try is cut short.
    QCoro::Task<void> retryLostStream();

    // The engine failed while the item was up (not during a start): a live
    // stream is tuned again, another stream opened again where it stopped; a
    // pre-roll, or an item with no sound device, ends failed.
    void failedWhilePlaying(const QString &message);

    // Called on each tick while the item is up, after the position was read:
    // true when it started a recovery (the tick stops).
    bool watch(qint64 now, bool playing, qint64 positionMs);

    // A start begins: a lost stream is no longer shown; another item drops a
    // lost one's owed stop.
    void startBegins(bool sameItem);
    void startFailed(StartFailure failure) { m_lastStartFailure = failure; }
    // The stream is up at the position: a recovery's start ends the stall.
    void streamUp(qint64 positionMs, qint64 now, bool recovery);
    // The stream's start was reported: its session takes over from a lost one's.
    void sessionStarted() { m_unstopped.reset(); }
    // The viewer sought: the live position watch starts again there.
    void positionMoved(qint64 positionMs, qint64 now);
    // The item ended where it should: a later end is not of the reopened stream.
    void forgetReopen() { m_reopenedAt.reset(); }

    // The item is stopped: whether a lost stream was shown (cleared now), and
    // the stop still owed for a lost one.
    bool takeLost();
    std::optional<Unstopped> takeUnstopped() { return std::exchange(m_unstopped, std::nullopt); }

    // A new list starts: the live attempts and status start over.
    void resetLive();
    // The viewer stopped playback: every recovery is let go.
    void abandon();
    // The application leaves: no live recovery goes on.
    void endLive();
    // Ends the wait between two tries (the manager goes away).
    void endWait(const QString &why);

    static constexpr int kLiveRecoveryBudget = 3;
    static constexpr qint64 kStreamRetryFirstMs = 1000;
    // A reopened stream that ends again before it played this much past where
    // it was reopened has nothing more to give.
    static constexpr qint64 kRecoveredProgressMs = 2000;

private:
    // The lost stream given up on, to be opened again where it stopped.
    struct LostStream {
        QueueEntry entry;
        qint64 positionMs = 0;
        std::optional<QString> mediaSourceId;
        bool transcoded = false;
    };

    // `told`: what the viewer reads (the engine's message when empty).
    QCoro::Task<void> endFailedItem(QString message, QString told = {});
    QCoro::Task<void> reopenLost(LostStream lost, QString reason, FlowTicket ticket);
    QCoro::Task<void> failInterrupted(QueueEntry entry, std::optional<Unstopped> toStop, qint64 positionMs,
                                      QString reason);
    void setStalled(bool stalled);
    void setLost(std::optional<LostStream> lost);
    void setLiveStatus(std::optional<LiveRecoveryStatus> status);

    PlaybackManager &m;

    // Lost streams of items that are not live.
    StartFailure m_lastStartFailure = StartFailure::none;
    bool m_stalled = false;
    bool m_streamRecovering = false;
    // Where the last recovery opened the stream again.
    std::optional<qint64> m_reopenedAt;
    std::optional<Unstopped> m_unstopped;
    std::optional<LostStream> m_lost;
    // The wait between two tries of a recovery; finished early by a retry.
    ReadyWaiter *m_recoveryWait = nullptr;

    // Live recovery.
    std::optional<LiveRecoveryStatus> m_liveStatus;
    int m_liveAttempts = 0;
    bool m_recovering = false;
    qint64 m_bufferingSince = -1;
    qint64 m_lastPosition = -1;
    qint64 m_positionSince = -1;
    qint64 m_healthySince = -1;
};

} // namespace tarvo
