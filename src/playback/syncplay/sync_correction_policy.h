#pragma once

// What to do about the local player's distance from where the group should
// be: nothing, wait for more information, jump, play faster or slower for a
// while, pause locally for a while, or give up on this item. Pure decision
// logic over times and positions handed in (local epoch milliseconds): it
// watches each correction land and settle to learn the engine's seek latency,
// counts corrections that did not converge and stops skipping when they keep
// failing.

#include <QtGlobal>

#include <optional>

namespace tarvo {

struct SyncCorrectionSettings {
    bool useSkipToSync = true;
    // Already combined with the engine's ability to change speed.
    bool useSpeedToSync = true;
    qint64 minDelaySkipToSync = 2000;
    qint64 minDelaySpeedToSync = 100;
    qint64 maxDelaySpeedToSync = 5000;
    qint64 speedToSyncDuration = 1000;
    qint64 extraTimeOffset = 0;
    qint64 typicalSeekLatencyMs = 1500;
    qint64 maxSeekLatencyMs = 8000;
};

enum class SyncCorrectionAction { hold, defer, skip, speed, wait, giveUp };

struct SyncCorrectionDecision {
    SyncCorrectionAction action = SyncCorrectionAction::hold;
    qint64 targetPositionMs = 0;
    double rate = 1.0;
    qint64 durationMs = 0;
    qint64 waitMs = 0;
    // Local position minus the group's expected one (positive: ahead).
    qint64 driftMs = 0;
    bool operator==(const SyncCorrectionDecision &) const = default;

    static SyncCorrectionDecision giveUp() { return {SyncCorrectionAction::giveUp}; }
    static SyncCorrectionDecision defer() { return {SyncCorrectionAction::defer}; }
};

// The inputs of one evaluation.
struct SyncCorrectionInputs {
    qint64 offsetSpreadMs = 0;
    qint64 positionMs = 0;
    bool buffering = false;
    bool playing = false;
    qint64 syncPointPositionMs = 0;
    qint64 syncPointServerTimeMs = 0;
    qint64 nowMs = 0;
    qint64 serverNowMs = 0;
};

class SyncCorrectionPolicy {
public:
    void reset();
    // After the player was sent to the target of a group unpause or seek.
    void openSyncPoint(qint64 nowMs, qint64 positionBeforeMs, const SyncCorrectionSettings &settings,
                       qint64 targetPositionMs);
    // A sync point reached where the player stood.
    void onSyncPointResumed(qint64 nowMs, qint64 positionMs, const SyncCorrectionSettings &settings);
    // Every position the player reports, and the start of each evaluation.
    void observe(bool buffering, bool playing, qint64 nowMs, qint64 positionMs);
    SyncCorrectionDecision evaluate(const SyncCorrectionInputs &in, const SyncCorrectionSettings &settings);
    // The last skip needed no seek after all.
    void onSkipDropped();

    bool gaveUp() const { return m_gaveUp; }
    int skipCount() const { return m_skipCount; }
    std::optional<qint64> learnedSeekLatencyMs() const { return m_learnedSeekLatencyMs; }
    int consecutiveFailures() const { return m_consecutiveFailures; }
    bool failureHold() const { return m_failureHold; }
    bool hasAttempt() const { return m_attempt.has_value(); }

    static constexpr int kMaxSkips = 10;
    static constexpr qint64 kBaseThresholdMs = 400;
    static constexpr double kMaxRateChange = 0.2;

private:
    struct Attempt {
        qint64 startedAtMs = 0;
        qint64 deadlineMs = 0;
        qint64 targetPositionMs = 0;
        qint64 positionBeforeMs = 0;
        std::optional<qint64> driftMs;
        std::optional<qint64> landedAtMs;
        std::optional<qint64> anchorAtMs;
        qint64 anchorPositionMs = 0;
        bool settled = false;
        void anchor(qint64 now, qint64 position)
        {
            anchorAtMs = now;
            anchorPositionMs = position;
        }
    };

    Attempt &open(qint64 nowMs, qint64 positionBeforeMs, const SyncCorrectionSettings &settings, qint64 targetMs);
    void learnFrom(const Attempt &attempt, qint64 maxSeekLatencyMs);
    void learnSeekLatency(qint64 sample, qint64 maxSeekLatencyMs);
    void noteFailure(qint64 driftMs);
    SyncCorrectionDecision skip(qint64 nowMs, qint64 expectedMs, qint64 positionMs, qint64 driftMs,
                                const SyncCorrectionSettings &settings);
    static SyncCorrectionDecision speed(qint64 driftMs, const SyncCorrectionSettings &settings);

    std::optional<qint64> m_learnedSeekLatencyMs;
    int m_skipCount = 0;
    int m_consecutiveFailures = 0;
    qint64 m_skipNotBeforeMs = 0;
    bool m_gaveUp = false;
    bool m_failureHold = false;
    qint64 m_failureHoldDriftMs = 0;
    std::optional<Attempt> m_attempt;
};

} // namespace tarvo
