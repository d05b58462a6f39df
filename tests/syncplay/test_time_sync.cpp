// The server clock: which exchanges are kept, which sample decides the
// offset, and when measurements run.

#include "compare_eq.h"
#include "test_registry.h"

#include "fakes/fake_clock.h"

#include "playback/syncplay/time_sync_manager.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Timestamps of one request in the argument order of addSample(). sent and received are read on
// the local clock, the two server fields on the server's, so only differences within one clock are
// free of the offset.
struct Exchange {
    qint64 sent;
    qint64 serverReceived;
    qint64 serverSent;
    qint64 received;
};

// For tests that feed samples by hand through addSample() and never call startSync(). The
// requester only fills the constructor's parameter.
TimeSyncManager idleSync(std::shared_ptr<FakeClock> clock)
{
    return TimeSyncManager([]() -> QCoro::Task<UtcTimeResponse> { co_return UtcTimeResponse{}; }, clock);
}

} // namespace

class TestTimeSync : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs keptSamples() once per row. The limit applies to the delay without the server's
    // hold time: 5,100 - 100 = 5,000 is kept.
    void keptSamples_data()
    {
        QTest::addColumn<qint64>("serverReceived");
        QTest::addColumn<qint64>("serverSent");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<bool>("kept");
        // Sent at 1,000,000; the server holds the request 100 ms.
        QTest::newRow("delay 5,000 kept") << qint64(2'000'000) << qint64(2'000'100) << qint64(1'005'100) << true;
        QTest::newRow("delay 5,001 dropped") << qint64(2'000'000) << qint64(2'000'100) << qint64(1'005'101) << false;
        // The reply arrives after 50 ms although the server claims to have held it for 100, so the
        // delay is -50.
        QTest::newRow("negative delay dropped") << qint64(2'000'000) << qint64(2'000'100) << qint64(1'000'050) << false;
        // -1 stands for a timestamp that could not be had. In this row and the next, the delay
        // worked out from it also falls outside 0 to 5,000.
        QTest::newRow("reception missing") << qint64(-1) << qint64(2'000'100) << qint64(1'000'200) << false;
        QTest::newRow("transmission unreadable") << qint64(2'000'000) << qint64(-1) << qint64(1'000'200) << false;
    }
    void keptSamples()
    {
        QFETCH(qint64, serverReceived);
        QFETCH(qint64, serverSent);
        QFETCH(qint64, received);
        QFETCH(bool, kept);
        auto clock = std::make_shared<FakeClock>();
        TimeSyncManager sync = idleSync(clock);
        // With no sample the offset is 0, so server time equals local time.
        TARVO_COMPARE_EQ(sync.getServerTimeNow(), clock->now().toMSecsSinceEpoch());
        QCOMPARE(sync.addSample(1'000'000, serverReceived, serverSent, received), kept);
        TARVO_COMPARE_EQ(sync.sampleCount(), kept ? 1 : 0);
        // For the kept row this gives (1,000,000 + 995,000) / 2 = 997,500 and a delay of 5,000.
        if (kept) {
            // ((rx - t0) + (tx - t1)) / 2, truncated toward zero.
            const qint64 offset = ((serverReceived - 1'000'000) + (serverSent - received)) / 2;
            TARVO_COMPARE_EQ(sync.offsetMs(), offset);
            TARVO_COMPARE_EQ(sync.roundTripDelayMs(), (received - 1'000'000) - (serverSent - serverReceived));
            TARVO_COMPARE_EQ(sync.getServerTimeNow(), clock->now().toMSecsSinceEpoch() + offset);
        } else {
            TARVO_COMPARE_EQ(sync.offsetMs(), qint64(0));
        }
    }

    void smallestHalfRoundTripDecides()
    {
        auto clock = std::make_shared<FakeClock>();
        TimeSyncManager sync = idleSync(clock);
        // Round trips of 80, 50 and 50 ms: offsets 3,000, 3,100 and 3,200.
        const Exchange exchanges[] = {
            {10'000, 13'040, 13'040, 10'080},
            {20'000, 23'125, 23'125, 20'050},
            {30'000, 33'225, 33'225, 30'050},
        };
        for (const Exchange &e : exchanges)
            QVERIFY(sync.addSample(e.sent, e.serverReceived, e.serverSent, e.received));
        // The second and third samples tie at 50 ms, and the earlier one wins.
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(3100));
        TARVO_COMPARE_EQ(sync.roundTripDelayMs(), qint64(50));
        // The spread is largest minus smallest offset over all held samples, including the slow
        // one: 3,200 - 3,000.
        TARVO_COMPARE_EQ(sync.offsetSpreadMs(), qint64(200));
    }

    void ninthSampleEvictsTheFirst()
    {
        auto clock = std::make_shared<FakeClock>();
        TimeSyncManager sync = idleSync(clock);
        // The first has the shortest round trip and an outlying offset.
        QVERIFY(sync.addSample(0, 9'005, 9'005, 10));
        // Sample i has a 20 ms round trip and an offset of ((1010 + i) + (990 + i)) / 2 = 1000 +
        // i.
        for (int i = 1; i < 8; ++i)
            QVERIFY(sync.addSample(i * 1000, i * 1000 + 1010 + i, i * 1000 + 1010 + i, i * 1000 + 20));
        TARVO_COMPARE_EQ(sync.sampleCount(), 8);
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(9000));
        // Continues the loop's pattern with i = 8. The window holds eight, so the sample with
        // offset 9,000 leaves although it was the best.
        QVERIFY(sync.addSample(8000, 9018, 9018, 8020));
        TARVO_COMPARE_EQ(sync.sampleCount(), 8);
        // Offsets 1,001 .. 1,008 remain; the oldest of the 10 ms half trips wins.
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(1001));
        TARVO_COMPARE_EQ(sync.offsetSpreadMs(), qint64(7));
    }

    void measuresAtOnceThenEverySecondThenEveryMinute()
    {
        auto clock = std::make_shared<FakeClock>();
        // Declared before the manager, whose requester refers to it, so that it is destroyed after
        // it.
        QList<qint64> asked;
        const qint64 start = clock->elapsedMs();
        // The server runs 3,700 ms ahead, answers after 40 ms there and 60 ms back.
        TimeSyncManager sync(
            [clock, &asked, start]() -> QCoro::Task<UtcTimeResponse> {
                asked.append(clock->elapsedMs() - start);
                const qint64 local = clock->now().toMSecsSinceEpoch();
                co_return UtcTimeResponse{local + 3700 + 40, local + 3700 + 40};
            },
            clock);
        sync.startSync();
        sync.startSync(); // already running: no second schedule
        // Runs what is due now without moving time. A single entry also shows that the second
        // startSync() added no request.
        clock->advance(0);
        TARVO_COMPARE_EQ(asked, QList<qint64>{0});
        clock->advance(999);
        TARVO_COMPARE_EQ(asked.size(), 1);
        clock->advance(1);
        clock->advance(1000);
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // commas inside the braces.
        TARVO_COMPARE_EQ(asked, (QList<qint64>{0, 1000, 2000}));
        // Stops at 61,999, one millisecond before the first one-minute interval ends.
        clock->advance(59'999);
        TARVO_COMPARE_EQ(asked.size(), 3);
        clock->advance(1);
        TARVO_COMPARE_EQ(asked, (QList<qint64>{0, 1000, 2000, 62'000}));
        // Answers arrive at once here: the offset is the skew plus the outbound leg.
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(3740));

        // Stopping discards the samples but keeps the last offset, so server time stays usable.
        sync.stopSync();
        TARVO_COMPARE_EQ(sync.sampleCount(), 0);
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(3740));
        // Long enough for two more one-minute measurements, had the schedule survived.
        clock->advance(120'000);
        TARVO_COMPARE_EQ(asked.size(), 4);
    }

    void failedRequestKeepsTheSchedule()
    {
        auto clock = std::make_shared<FakeClock>();
        int asked = 0;
        TimeSyncManager sync(
            [&asked]() -> QCoro::Task<UtcTimeResponse> {
                ++asked;
                throw std::runtime_error("unreachable");
                // Never reached, but it makes the lambda a coroutine. The exception is then stored
                // in the task and surfaces when that is awaited, instead of leaving the call
                // itself.
                co_return UtcTimeResponse{};
            },
            clock);
        sync.startSync();
        // A single advance covers the requests at 0, 1,000 and 2,000 ms, so each failure must
        // still lead to the next request.
        clock->advance(2000);
        TARVO_COMPARE_EQ(asked, 3);
        TARVO_COMPARE_EQ(sync.offsetMs(), qint64(0));
        TARVO_COMPARE_EQ(sync.roundTripDelayMs(), qint64(0));
    }
};

TARVO_TEST_GUILESS_MAIN(TestTimeSync)
#include "test_time_sync.moc"
