// The drift policy in virtual time: thresholds, the choice between skip,
// speed and wait, the watch over a correction, failure hold and giving up.

#include "compare_eq.h"
#include "test_registry.h"

#include "playback/syncplay/sync_correction_policy.h"

#include <QTest>

using namespace tarvo;

// Drives a SyncCorrectionPolicy with hand-made times and positions, so no real clock or player is
// involved. A test asks for a decision through PolicyRig::at, reports where the player landed with
// observe or landAndSettle, then asks again to see how the policy judged that attempt. The policy
// keeps its attempt, failure and skip counts between calls, so the order of calls and the gaps
// between their times are part of what is tested, and each test starts with a fresh rig. Expected
// decisions come from the decision helper or the policy's own defer and giveUp values.
Q_DECLARE_METATYPE(tarvo::SyncCorrectionAction)

namespace {

// The group's sync point is position 0 at server time 0 and the server clock
// equals the local one, so the expected position is simply now.
struct PolicyRig {
    SyncCorrectionPolicy policy;
    SyncCorrectionSettings settings;
    qint64 spread = 0;

    // Drift is position minus expected position, so negative means behind the group: now 100,000
    // with drift -3,000 gives position 97,000. Calling this also advances the policy's state, so
    // even a call whose result is ignored matters to the next one.
    SyncCorrectionDecision at(qint64 now, qint64 drift, bool playing = true, bool buffering = false)
    {
        SyncCorrectionInputs in;
        in.offsetSpreadMs = spread;
        in.positionMs = now + drift;
        in.playing = playing;
        in.buffering = buffering;
        in.nowMs = now;
        in.serverNowMs = now;
        return policy.evaluate(in, settings);
    }
    // The player lands at the position and plays on at normal speed.
    void landAndSettle(qint64 now, qint64 position)
    {
        // Two observations are needed: the first anchors the landing, the second shows 500 ms of
        // progress in 500 ms, which is normal speed. The position should be the target of the
        // attempt under test.
        policy.observe(false, true, now, position);
        policy.observe(false, true, now + 500, position + 500);
    }
};

// The drift comes before the target here, unlike the order of the fields. The defaults leave
// target, duration and wait at 0 and the rate at 1.0, which is what a plain hold looks like.
SyncCorrectionDecision decision(SyncCorrectionAction action, qint64 drift, qint64 target = 0, double rate = 1.0,
                                qint64 duration = 0, qint64 wait = 0)
{
    SyncCorrectionDecision d;
    d.action = action;
    d.targetPositionMs = target;
    d.rate = rate;
    d.durationMs = duration;
    d.waitMs = wait;
    d.driftMs = drift;
    return d;
}

} // namespace

class TestSyncCorrectionPolicy : public QObject {
    Q_OBJECT
private slots:
    // Each row is the first question put to a fresh policy, so no earlier skip, learned latency or
    // failure influences the choice.
    void firstDecision_data()
    {
        QTest::addColumn<qint64>("spread");
        QTest::addColumn<qint64>("drift");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("speed");
        QTest::addColumn<SyncCorrectionAction>("action");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("wait");
        const qint64 now = 100'000;
        using A = SyncCorrectionAction;
        QTest::newRow("behind 400, spread 0: hold") << qint64(0) << qint64(-400) << true << true << A::hold << qint64(0) << 1.0 << qint64(0) << qint64(0);
        // A drift equal to the threshold is still held; one more millisecond acts. At 1.2 the
        // player gains 0.2 ms per ms, so 401 / 0.2 = 2,005 ms closes the gap.
        QTest::newRow("behind 401, spread 0: speed") << qint64(0) << qint64(-401) << true << true << A::speed << qint64(0) << 1.2 << qint64(2005) << qint64(0);
        // A spread of 300 raises the threshold from 400 to 550, so a less certain clock offset
        // tolerates more drift.
        QTest::newRow("ahead 550, spread 300: hold") << qint64(300) << qint64(550) << true << true << A::hold << qint64(0) << 1.0 << qint64(0) << qint64(0);
        // Slowing down mirrors speeding up: at 0.8 the group gains 0.2 ms per ms, and 551 / 0.2 =
        // 2,755 ms.
        QTest::newRow("ahead 551, spread 300: speed") << qint64(300) << qint64(551) << true << true << A::speed << qint64(0) << 0.8 << qint64(2755) << qint64(0);
        QTest::newRow("behind 3,000: skip ahead of the group by the typical latency") << qint64(0) << qint64(-3000) << true << true << A::skip << now + 1500 << 1.0 << qint64(0) << qint64(0);
        QTest::newRow("behind 1,500: speed 1.2 for 7,500") << qint64(0) << qint64(-1500) << true << true << A::speed << qint64(0) << 1.2 << qint64(7500) << qint64(0);
        QTest::newRow("behind 3,000 without skip or speed: hold") << qint64(0) << qint64(-3000) << false << false << A::hold << qint64(0) << 1.0 << qint64(0) << qint64(0);
        // Being ahead is cured by standing still for exactly the drift, here 2,000 ms.
        QTest::newRow("ahead 2,000 without speed: wait") << qint64(0) << qint64(2000) << true << false << A::wait << qint64(0) << 1.0 << qint64(0) << qint64(2000);
        QTest::newRow("ahead 6,000, above the speed maximum: wait") << qint64(0) << qint64(6000) << true << true << A::wait << qint64(0) << 1.0 << qint64(0) << qint64(6000);
        // The target is again now + 1,500, even when going back, because the group moves on while
        // the seek runs.
        QTest::newRow("ahead 12,000: skip back") << qint64(0) << qint64(12'000) << true << true << A::skip << now + 1500 << 1.0 << qint64(0) << qint64(0);
        QTest::newRow("ahead 12,000 without skip: hold") << qint64(0) << qint64(12'000) << false << true << A::hold << qint64(0) << 1.0 << qint64(0) << qint64(0);
        // Above the threshold, yet too small to be waited out, unlike the 2,000 ms row.
        QTest::newRow("ahead 900 without speed: hold") << qint64(0) << qint64(900) << true << false << A::hold << qint64(0) << 1.0 << qint64(0) << qint64(0);
    }
    void firstDecision()
    {
        QFETCH(qint64, spread);
        QFETCH(qint64, drift);
        QFETCH(bool, skip);
        QFETCH(bool, speed);
        QFETCH(SyncCorrectionAction, action);
        QFETCH(qint64, target);
        QFETCH(double, rate);
        QFETCH(qint64, duration);
        QFETCH(qint64, wait);
        PolicyRig rig;
        rig.spread = spread;
        rig.settings.useSkipToSync = skip;
        rig.settings.useSpeedToSync = speed;
        const SyncCorrectionDecision got = rig.at(100'000, drift);
        TARVO_COMPARE_EQ(int(got.action), int(action));
        TARVO_COMPARE_EQ(got.targetPositionMs, target);
        // QCOMPARE compares doubles with a small relative tolerance, which suits a rate such as
        // 1.2.
        QCOMPARE(got.rate, rate);
        TARVO_COMPARE_EQ(got.durationMs, duration);
        TARVO_COMPARE_EQ(got.waitMs, wait);
        TARVO_COMPARE_EQ(got.driftMs, drift);
    }

    void bufferingOrPausedDefersAndForgetsTheLanding()
    {
        PolicyRig rig;
        rig.policy.openSyncPoint(0, 0, rig.settings, 10'000);
        rig.policy.observe(false, true, 100, 10'000); // landed and anchored
        TARVO_COMPARE_EQ(rig.at(200, 0, true, true), SyncCorrectionDecision::defer());
        TARVO_COMPARE_EQ(rig.at(300, 0, false), SyncCorrectionDecision::defer());
        // Landing lost while buffering: the old anchor cannot settle it.
        rig.policy.observe(false, true, 700, 700);
        // Position 700 is nowhere near the target 10,000, so it makes no new landing and the
        // attempt stays open; the drift of -3,000 is therefore deferred.
        QVERIFY(rig.policy.hasAttempt());
        TARVO_COMPARE_EQ(rig.at(800, -3000), SyncCorrectionDecision::defer());
    }

    void attemptPastItsDeadlineCountsAFailure()
    {
        PolicyRig rig;
        rig.policy.openSyncPoint(0, 0, rig.settings, 0);
        // Deadline: max seek latency 8,000 + 5,000.
        TARVO_COMPARE_EQ(rig.at(12'999, -3000), SyncCorrectionDecision::defer());
        // The deadline itself already counts as missed. The failed attempt is closed in the same
        // call, which answers with a hold instead of another defer.
        TARVO_COMPARE_EQ(rig.at(13'000, -3000), decision(SyncCorrectionAction::hold, -3000));
        TARVO_COMPARE_EQ(rig.policy.consecutiveFailures(), 1);
        QVERIFY(!rig.policy.hasAttempt());
    }

    void doubleSpeedAfterLandingDoesNotSettle()
    {
        PolicyRig rig;
        rig.policy.openSyncPoint(0, 0, rig.settings, 5000);
        rig.policy.observe(false, true, 100, 5000);
        // From 5,000 to 6,000 in 500 ms is twice normal speed, so the anchor moves here instead of
        // settling.
        rig.policy.observe(false, true, 600, 6000); // 2x: anchored again
        rig.policy.observe(false, true, 1100, 7000);
        TARVO_COMPARE_EQ(rig.at(1200, 0), SyncCorrectionDecision::defer());
        rig.policy.observe(false, true, 1600, 7500); // from 7,000 at 1,100: 1x
        TARVO_COMPARE_EQ(rig.at(1700, 0), decision(SyncCorrectionAction::hold, 0));
        // Learned from the last anchor: 1,100 ms after the sync point.
        TARVO_COMPARE_EQ(rig.policy.learnedSeekLatencyMs(), std::optional<qint64>(1100));
    }

    void secondSkipTooSoonFallsBackToSpeed()
    {
        PolicyRig rig;
        TARVO_COMPARE_EQ(int(rig.at(10'000, -3000).action), int(SyncCorrectionAction::skip));
        rig.landAndSettle(10'100, 11'500);
        // 1,900 ms later: still inside max(2,000, 1,500) of the first skip.
        TARVO_COMPARE_EQ(int(rig.at(11'900, -2500).action), int(SyncCorrectionAction::speed));
        // A second rig is needed because the first has already been told to change speed.
        PolicyRig noSpeed;
        noSpeed.settings.useSpeedToSync = false;
        TARVO_COMPARE_EQ(int(noSpeed.at(10'000, -3000).action), int(SyncCorrectionAction::skip));
        noSpeed.landAndSettle(10'100, 11'500);
        TARVO_COMPARE_EQ(int(noSpeed.at(11'900, -2500).action), int(SyncCorrectionAction::hold));
        // Exactly 2,000 ms after the first skip the gap is long enough.
        TARVO_COMPARE_EQ(int(noSpeed.at(12'000, -2500).action), int(SyncCorrectionAction::skip));
    }

    void learnedLatencyMovesTheTarget()
    {
        PolicyRig rig;
        // The result is dropped; the call is made to start a skip at 10,000, from which the
        // latency is measured.
        rig.at(10'000, -3000);
        rig.landAndSettle(10'400, 11'500); // anchored 400 ms after the skip
        rig.at(12'000, 0);
        TARVO_COMPARE_EQ(rig.policy.learnedSeekLatencyMs(), std::optional<qint64>(400));
        // The target is 20,000 + 400, the learned latency replacing the typical 1,500.
        const SyncCorrectionDecision next = rig.at(20'000, -3000);
        TARVO_COMPARE_EQ(next, decision(SyncCorrectionAction::skip, -3000, 20'400));
    }

    void threeUnconvergedSkipsSuspendSkipping()
    {
        PolicyRig rig;
        // Without speed as a fallback, each decision is a skip or a hold.
        rig.settings.useSpeedToSync = false;
        qint64 now = 10'000;
        SyncCorrectionDecision last = rig.at(now, -3000);
        TARVO_COMPARE_EQ(int(last.action), int(SyncCorrectionAction::skip));
        for (int failure = 1; failure <= 3; ++failure) {
            rig.landAndSettle(now + 100, last.targetPositionMs);
            // 2,100 ms clears the 2,000 ms gap between skips, so a hold can only come from the
            // failures.
            now += 2100;
            // Still 2,500 behind: more than 60 % of the drift the skip was for.
            last = rig.at(now, -2500);
            TARVO_COMPARE_EQ(rig.policy.consecutiveFailures(), failure);
            TARVO_COMPARE_EQ(int(last.action), int(failure < 3 ? SyncCorrectionAction::skip : SyncCorrectionAction::hold));
            QCOMPARE(rig.policy.failureHold(), failure == 3);
        }
        now += 3000;
        // Suspended until the drift passes max(3 x 2,000, 2,500 + 5,000).
        TARVO_COMPARE_EQ(int(rig.at(now, -7500).action), int(SyncCorrectionAction::hold));
        // The limit is 7,500, and the drift must exceed it; this skip also ends the hold.
        TARVO_COMPARE_EQ(int(rig.at(now, -7501).action), int(SyncCorrectionAction::skip));
        QVERIFY(!rig.policy.failureHold());
    }

    void eleventhSkipGivesUpUntilTheNextSyncPoint()
    {
        PolicyRig rig;
        qint64 now = 10'000;
        for (int skip = 1; skip <= 10; ++skip) {
            const SyncCorrectionDecision d = rig.at(now, -3000);
            QVERIFY2(d.action == SyncCorrectionAction::skip, qPrintable(QString::number(skip)));
            rig.landAndSettle(now + 100, d.targetPositionMs);
            // Zero drift makes each skip a success, so the failure count stays 0 while the total
            // of skips grows to 10.
            TARVO_COMPARE_EQ(int(rig.at(now + 2100, 0).action), int(SyncCorrectionAction::hold));
            now += 2200;
        }
        TARVO_COMPARE_EQ(rig.policy.consecutiveFailures(), 0);
        // The spacing is respected and nothing has failed, so the number of skips alone causes
        // this. The deciding call still carries the drift.
        TARVO_COMPARE_EQ(rig.at(now, -3000), decision(SyncCorrectionAction::giveUp, -3000));
        QVERIFY(rig.policy.gaveUp());
        TARVO_COMPARE_EQ(rig.at(now + 2000, -3000), SyncCorrectionDecision::giveUp());
        // A sync point lifts it; the skip count stays, so the next skip gives up again.
        rig.policy.onSyncPointResumed(now + 3000, now + 3000, rig.settings);
        QVERIFY(!rig.policy.gaveUp());
        rig.landAndSettle(now + 3000, now + 3000);
        TARVO_COMPARE_EQ(int(rig.at(now + 4000, -3000).action), int(SyncCorrectionAction::giveUp));
        // Unlike a sync point, reset also clears the skip count, so the same drift gets a skip
        // again.
        rig.policy.reset();
        TARVO_COMPARE_EQ(int(rig.at(now + 5000, -3000).action), int(SyncCorrectionAction::skip));
    }

    void droppedSkipIsNotCounted()
    {
        PolicyRig rig;
        QVERIFY(rig.at(10'000, -3000).action == SyncCorrectionAction::skip);
        // Dropping undoes the count, the open attempt and the spacing: the next skip comes 100 ms
        // later, where 1,900 ms was too soon after a skip that was carried out.
        rig.policy.onSkipDropped();
        TARVO_COMPARE_EQ(rig.policy.skipCount(), 0);
        QVERIFY(!rig.policy.hasAttempt());
        // And the next skip may follow at once.
        QVERIFY(rig.at(10'100, -3000).action == SyncCorrectionAction::skip);
    }
};

TARVO_TEST_GUILESS_MAIN(TestSyncCorrectionPolicy)
#include "test_sync_correction_policy.moc"
