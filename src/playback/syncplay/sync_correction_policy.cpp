/*
 * Compares the local position with the one the group should have reached and picks a correction. A
 * skip or a new sync point opens an attempt, observe follows it until playback has landed and runs
 * steadily, and the next evaluate closes it, learns the seek latency and judges whether a skip
 * helped. One attempt exists at a time, and while it is unsettled evaluate defers until its
 * deadline. Repeated failures hold skips back, and wanting more than the allowed number of skips
 * gives up.
 */
#include "playback/syncplay/sync_correction_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvo {

namespace {

constexpr qint64 kSettleWindowMs = 500;
constexpr qint64 kLandingToleranceMs = 1500;
constexpr qint64 kDeadlineSlackMs = 5000;
constexpr qint64 kLatencyFallPerSampleMs = 500;

} // namespace

void SyncCorrectionPolicy::reset() { *this = SyncCorrectionPolicy(); }

// Replaces any attempt still open. With a maximum seek latency of 8000 ms, the deadline is 13000
// ms after the start.
SyncCorrectionPolicy::Attempt &SyncCorrectionPolicy::open(qint64 nowMs, qint64 positionBeforeMs,
                                                          const SyncCorrectionSettings &settings, qint64 targetMs)
{
    Attempt attempt;
    attempt.startedAtMs = nowMs;
    attempt.deadlineMs = nowMs + settings.maxSeekLatencyMs + kDeadlineSlackMs;
    attempt.targetPositionMs = targetMs;
    attempt.positionBeforeMs = positionBeforeMs;
    m_attempt = attempt;
    return *m_attempt;
}

void SyncCorrectionPolicy::openSyncPoint(qint64 nowMs, qint64 positionBeforeMs,
                                         const SyncCorrectionSettings &settings, qint64 targetPositionMs)
{
    // An attempt that landed but was not yet evaluated still teaches its latency before it is
    // replaced.
    if (m_attempt)
        learnFrom(*m_attempt, settings.maxSeekLatencyMs);
    // m_skipCount is left alone here: once the skips are used up, a new sync point lifts the
    // given-up state, but the next skip wanted gives up again. reset() clears the count.
    m_consecutiveFailures = 0;
    m_failureHold = false;
    m_gaveUp = false;
    m_skipNotBeforeMs = 0;
    open(nowMs, positionBeforeMs, settings, targetPositionMs);
}

void SyncCorrectionPolicy::onSyncPointResumed(qint64 nowMs, qint64 positionMs, const SyncCorrectionSettings &settings)
{
    openSyncPoint(nowMs, positionMs, settings, positionMs);
    // Without a seek there is nothing to land, so the attempt counts as landed at once.
    // openSyncPoint must run first, since it creates the attempt.
    m_attempt->landedAtMs = nowMs;
}

// Takes back what skip() recorded: the attempt, the pause before the next skip and the count.
void SyncCorrectionPolicy::onSkipDropped()
{
    m_attempt.reset();
    m_skipNotBeforeMs = 0;
    if (m_skipCount > 0)
        --m_skipCount;
}

void SyncCorrectionPolicy::learnFrom(const Attempt &attempt, qint64 maxSeekLatencyMs)
{
    // The anchor is preferred because it lies where playback was seen running, so the sample
    // includes the start-up after the landing.
    const std::optional<qint64> end = attempt.anchorAtMs ? attempt.anchorAtMs : attempt.landedAtMs;
    if (end)
        learnSeekLatency(*end - attempt.startedAtMs, maxSeekLatencyMs);
}

void SyncCorrectionPolicy::learnSeekLatency(qint64 sample, qint64 maxSeekLatencyMs)
{
    // The estimate rises at once but falls by at most 500 ms a sample: from 3000, a sample of 1000
    // gives 2500 and one of 4000 gives 4000.
    const qint64 floor = m_learnedSeekLatencyMs ? *m_learnedSeekLatencyMs - kLatencyFallPerSampleMs : 0;
    m_learnedSeekLatencyMs = std::clamp<qint64>(std::max(sample, floor), 0, std::max<qint64>(0, maxSeekLatencyMs));
}

void SyncCorrectionPolicy::noteFailure(qint64 driftMs)
{
    ++m_consecutiveFailures;
    if (m_consecutiveFailures >= 3) {
        m_failureHold = true;
        m_failureHoldDriftMs = std::abs(driftMs);
    }
}

void SyncCorrectionPolicy::observe(bool buffering, bool playing, qint64 nowMs, qint64 positionMs)
{
    if (!m_attempt || m_attempt->settled || nowMs < m_attempt->startedAtMs)
        return;
    Attempt &attempt = *m_attempt;
    if (buffering) {
        // Buffering voids the landing, so the time spent on it becomes part of the measured
        // latency.
        attempt.landedAtMs.reset();
        attempt.anchorAtMs.reset();
        return;
    }
    if (!attempt.landedAtMs) {
        const qint64 toTarget = std::abs(positionMs - attempt.targetPositionMs);
        const qint64 fromBefore = std::abs(positionMs - attempt.positionBeforeMs);
        // Landed means within 1500 ms of the target or nearer to it than to the old position.
        // Going from 10000 to 20000, 16000 counts and 14000 does not.
        if (toTarget > kLandingToleranceMs && toTarget >= fromBefore)
            return;
        attempt.landedAtMs = nowMs;
    }
    if (!playing) {
        attempt.anchorAtMs.reset();
        return;
    }
    if (!attempt.anchorAtMs) {
        attempt.anchor(nowMs, positionMs);
        return;
    }
    const qint64 since = nowMs - *attempt.anchorAtMs;
    if (since < kSettleWindowMs)
        return;
    // Position must advance at half to one and a half times real time: 580 ms over 600 ms settles,
    // a standstill starts a new window here.
    const double ratio = double(positionMs - attempt.anchorPositionMs) / double(since);
    if (ratio >= 0.5 && ratio <= 1.5)
        attempt.settled = true;
    else
        attempt.anchor(nowMs, positionMs);
}

SyncCorrectionDecision SyncCorrectionPolicy::evaluate(const SyncCorrectionInputs &in,
                                                      const SyncCorrectionSettings &settings)
{
    observe(in.buffering, in.playing, in.nowMs, in.positionMs);
    if (m_gaveUp)
        return SyncCorrectionDecision::giveUp();
    if (in.buffering || !in.playing)
        return SyncCorrectionDecision::defer();

    // With a sync point at 60000 ms reached 5000 ms ago and no extra offset, 65000 is expected; a
    // player at 64200 has a drift of -800, so it is behind.
    const qint64 expected = in.syncPointPositionMs + (in.serverNowMs - in.syncPointServerTimeMs)
                            + settings.extraTimeOffset;
    const qint64 drift = in.positionMs - expected;
    const qint64 magnitude = std::abs(drift);
    SyncCorrectionDecision hold{SyncCorrectionAction::hold};
    hold.driftMs = drift;

    if (m_attempt && !m_attempt->settled) {
        if (in.nowMs < m_attempt->deadlineMs)
            return SyncCorrectionDecision::defer();
        // An attempt that did not settle by its deadline is a failure and teaches no latency.
        m_attempt.reset();
        noteFailure(drift);
        return hold;
    }
    if (m_attempt && m_attempt->settled) {
        const Attempt done = *m_attempt;
        m_attempt.reset();
        learnFrom(done, settings.maxSeekLatencyMs);
        if (done.driftMs) {
            // A skip must cut the drift to 60 percent or less: after -5000, up to 3000 passes.
            // Attempts from sync points carry no drift and are not judged.
            const qint64 allowed = std::llround(std::abs(double(*done.driftMs)) * 0.6);
            if (magnitude > allowed)
                noteFailure(drift);
            else
                m_consecutiveFailures = 0;
        }
    }

    // Uncertainty in the server clock widens the tolerance: a spread of 200 ms gives 500.
    const qint64 threshold = in.offsetSpreadMs / 2 + kBaseThresholdMs;
    if (magnitude <= threshold)
        return hold;
    // Skips return only when the drift has grown well past the one that failed: held at 4000 with
    // a minimum of 2000, it must exceed 9000.
    if (m_failureHold
        && magnitude > std::max(3 * settings.minDelaySkipToSync, m_failureHoldDriftMs + 5000)) {
        m_failureHold = false;
        m_consecutiveFailures = 0;
    }
    const bool skipAllowed = settings.useSkipToSync && !m_failureHold && in.nowMs >= m_skipNotBeforeMs;
    const bool speedAllowed = settings.useSpeedToSync && settings.minDelaySpeedToSync < magnitude
                              && magnitude < settings.maxDelaySpeedToSync;
    // Behind, a skip comes before a faster speed. Ahead, slowing down comes first, then a skip
    // above 10000 ms or a wait from 1000 ms: with the default settings, 6000 ahead waits 6000.
    if (drift < 0) {
        if (skipAllowed && magnitude > settings.minDelaySkipToSync)
            return skip(in.nowMs, expected, in.positionMs, drift, settings);
        if (speedAllowed)
            return speed(drift, settings);
        return hold;
    }
    if (speedAllowed)
        return speed(drift, settings);
    if (magnitude > 10000)
        return skipAllowed ? skip(in.nowMs, expected, in.positionMs, drift, settings) : hold;
    if (magnitude >= 1000) {
        SyncCorrectionDecision wait{SyncCorrectionAction::wait};
        wait.waitMs = magnitude;
        wait.driftMs = drift;
        return wait;
    }
    return hold;
}

SyncCorrectionDecision SyncCorrectionPolicy::skip(qint64 nowMs, qint64 expectedMs, qint64 positionMs, qint64 driftMs,
                                                  const SyncCorrectionSettings &settings)
{
    // Checked before counting, so ten skips are issued and the eleventh gives up.
    if (m_skipCount >= kMaxSkips) {
        m_gaveUp = true;
        SyncCorrectionDecision giveUp = SyncCorrectionDecision::giveUp();
        giveUp.driftMs = driftMs;
        return giveUp;
    }
    ++m_skipCount;
    m_skipNotBeforeMs = nowMs + std::max<qint64>(2000, settings.typicalSeekLatencyMs);
    const qint64 allowance = m_learnedSeekLatencyMs.value_or(settings.typicalSeekLatencyMs);
    // Aims ahead by the expected latency because the group plays on during the seek: 65000
    // expected with an allowance of 1500 seeks to 66500.
    const qint64 target = expectedMs + allowance;
    Attempt &attempt = open(nowMs, positionMs, settings, target);
    attempt.driftMs = driftMs;
    SyncCorrectionDecision decision{SyncCorrectionAction::skip};
    decision.targetPositionMs = target;
    decision.driftMs = driftMs;
    return decision;
}

SyncCorrectionDecision SyncCorrectionPolicy::speed(qint64 driftMs, const SyncCorrectionSettings &settings)
{
    const qint64 magnitude = std::abs(driftMs);
    // The drift must not be zero, since the duration is divided by this change. A drift of 500
    // over 5000 ms gives 0.1 for 5000 ms; 1000 over 1000 ms is capped at 0.2 and takes 5000 ms.
    const double change = std::min(kMaxRateChange, double(magnitude) / double(std::max<qint64>(settings.speedToSyncDuration, 1)));
    SyncCorrectionDecision decision{SyncCorrectionAction::speed};
    decision.rate = driftMs > 0 ? 1.0 - change : 1.0 + change;
    decision.durationMs = std::llround(double(magnitude) / change);
    decision.driftMs = driftMs;
    return decision;
}

} // namespace tarvo
