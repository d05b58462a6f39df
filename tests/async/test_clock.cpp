// The one clock: the system's timers, and the fake clock the tests move.

#include "compare_eq.h"
#include "test_registry.h"

#include "fakes/fake_clock.h"

#include <async_support/clock.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <chrono>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

// The clock is taken by value, so the coroutine's frame keeps its own share of it while suspended.
// `done` is a bare pointer, so the flag has to outlive the wait; it turns true only once the await
// has resumed.
QCoro::Task<void> waitThenMark(std::shared_ptr<Clock> clock, std::chrono::milliseconds delay, bool *done)
{
    co_await clock->after(delay);
    *done = true;
}

} // namespace

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void systemTimersFireStopAndRepeat()
    {
        const std::shared_ptr<Clock> clock = Clock::system();
        const qint64 started = clock->elapsedMs();
        int once = 0;
        int dropped = 0;
        int repeated = 0;
        std::unique_ptr<Timer> single = clock->singleShot(10ms, [&] { ++once; });
        std::unique_ptr<Timer> cancelled = clock->singleShot(10ms, [&] { ++dropped; });
        // Destroying the handle is how a timer is cancelled here, before the event loop has had a
        // chance to run it.
        cancelled.reset();
        // Declared empty first and assigned afterwards, because the callback captures the variable
        // by reference and resets it on the third tick.
        std::unique_ptr<Timer> repeating;
        repeating = clock->repeating(5ms, [&] {
            if (++repeated == 3)
                repeating.reset(); // dropped inside its own callback
        });
        QTRY_COMPARE(once, 1);
        QTRY_COMPARE(repeated, 3);
        QVERIFY(!single->isActive());
        QVERIFY(clock->elapsedMs() - started >= 10);
        // A later timer fires: the dropped ones stayed quiet meanwhile.
        bool later = false;
        // At 30 ms this outlasts both the 10 ms delay and the 5 ms period, so a timer that
        // survived its reset would have changed a counter before `later` turns true.
        std::unique_ptr<Timer> sentinel = clock->singleShot(30ms, [&] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(dropped, 0);
        QCOMPARE(repeated, 3);
        QCOMPARE(once, 1);
    }

    void systemAfterCompletesOnTheEventLoop()
    {
        bool done = false;
        // The task starts at the call and runs to its first await. The returned object is dropped,
        // yet the coroutine goes on and sets `done` from the event loop.
        waitThenMark(Clock::system(), 5ms, &done);
        QVERIFY(!done);
        QTRY_VERIFY(done);
    }

    void fakeClockRunsTimersInTimeOrder()
    {
        FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QStringList fired;
        std::unique_ptr<Timer> late = clock.singleShot(300ms, [&] { fired << QStringLiteral("late@%1").arg(clock.elapsedMs()); });
        std::unique_ptr<Timer> tick = clock.repeating(100ms, [&] { fired << QStringLiteral("tick@%1").arg(clock.elapsedMs()); });
        std::unique_ptr<Timer> gone = clock.singleShot(50ms, [&] { fired << QStringLiteral("gone"); });
        gone.reset();
        std::unique_ptr<Timer> restarts = clock.createTimer();
        // The timer restarts itself from its own callback with a new one: it fires at 1150, sees
        // 1150 < 1300 and is due again at 1300. The second callback starts nothing, so the chain
        // ends there.
        restarts->start(150ms, false, [&] {
            fired << QStringLiteral("restart@%1").arg(clock.elapsedMs());
            if (clock.elapsedMs() < 1300)
                restarts->start(150ms, false, [&] { fired << QStringLiteral("again@%1").arg(clock.elapsedMs()); });
        });
        bool waited = false;
        // The clock lives on the stack, so the shared pointer gets a deleter that does nothing.
        waitThenMark(std::shared_ptr<Clock>(&clock, [](Clock *) {}), 250ms, &waited);
        // Late, tick, restarts and the coroutine's wait; the reset timer no longer counts.
        QCOMPARE(clock.pending(), 4);

        clock.advance(300);
        // Elapsed time begins at 1000 here, so the first 100 ms tick reads 1100. Three timers fall
        // due at 1300 and run in the order they were armed: late at 1000, again at 1150, tick at
        // 1200.
        TARVO_COMPARE_EQ(fired, (QStringList{"tick@1100", "restart@1150", "tick@1200", "late@1300", "again@1300",
                                             "tick@1300"}));
        QVERIFY(waited);
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 300)));
        QCOMPARE(clock.pending(), 1); // the repeating tick
        tick->stop();
        QCOMPARE(clock.pending(), 0);
        QVERIFY(!static_cast<FakeTimer *>(restarts.get())->fire()); // not started: nothing runs
    }

    void contextSingleShotEndsWithItsContext()
    {
        FakeClock clock;
        auto kept = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        auto *selfDeleting = new QObject;
        QStringList fired;
        // No handle is kept in this form: the context object's lifetime decides whether the
        // callback still runs.
        clock.singleShot(100ms, kept.get(), [&] { fired << QStringLiteral("kept@%1").arg(clock.elapsedMs()); });
        clock.singleShot(50ms, gone.get(), [&] { fired << QStringLiteral("gone"); });
        // The callback goes on using `fired` after deleting its context, so the clock must not
        // destroy the running closure along with that object.
        clock.singleShot(80ms, selfDeleting, [&, selfDeleting] {
            delete selfDeleting; // the callback may destroy its context
            fired << QStringLiteral("deleted");
        });
        // A null context schedules nothing, hence three pending timers and not four.
        clock.singleShot(10ms, nullptr, [&] { fired << QStringLiteral("no context"); });
        QCOMPARE(clock.pending(), 3);
        gone.reset();
        QCOMPARE(clock.pending(), 2);

        clock.advance(200);
        TARVO_COMPARE_EQ(fired, (QStringList{"deleted", "kept@1100"}));
        QVERIFY(clock.timers().isEmpty()); // each ended after firing
        clock.advance(200);
        QCOMPARE(fired.size(), 2);

        // The system clock's version, on the event loop.
        bool done = false;
        Clock::system()->singleShot(5ms, kept.get(), [&] { done = true; });
        auto dropped = std::make_unique<QObject>();
        bool droppedFired = false;
        // Due before the 5 ms timer, so by the time `done` is true this one would have fired had
        // its context's end not stopped it.
        Clock::system()->singleShot(1ms, dropped.get(), [&] { droppedFired = true; });
        dropped.reset();
        QTRY_VERIFY(done);
        QVERIFY(!droppedFired);
    }
};

TARVO_TEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
