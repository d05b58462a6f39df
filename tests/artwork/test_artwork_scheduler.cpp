/*
 * Drives ArtworkRequestScheduler on a fake clock and checks which request gets a slot, and when.
 * Requests go in through acquire, which either admits them at once or leaves them waiting; a
 * release then admits the next waiter before it returns, so the tests compare results straight
 * away without an event loop. Admission callbacks store the slot needed for that later release.
 * Time moves only when a test advances the clock, which makes burst gaps and waiting times exact
 * to the millisecond.
 */
#include <QtTest>

#include "test_registry.h"

#include "data/artwork/artwork_scheduler.h"

#include "fakes/fake_clock.h"

using namespace tarvo;
using tarvo::test::FakeClock;

namespace {


// A scheduler on a hand-driven clock that records who was admitted or
// superseded, in order.
struct Harness {
    explicit Harness(int limit)
        : scheduler(limit, clock)
    {
    }

    // Returns the scheduler's ticket for the request, which cancel takes. The callbacks capture
    // this, so a Harness must stay where it was built while requests are waiting.
    std::uint64_t acquire(const QString &url, ImageFetchPriority priority = ImageFetchPriority::Normal)
    {
        return scheduler.acquire(
            url, priority,
            [this, url](const ArtworkAdmission &a) {
                admitted << url;
                // Kept by url because release looks the slot up here. Admitting the same url twice
                // would overwrite the first slot, so tests use distinct urls within one Harness.
                admissions.insert(url, a);
            },
            [this, url](const QString &error) { superseded << url + QLatin1Char(':') + error; });
    }
    void release(const QString &url) { scheduler.release(admissions.value(url).slot); }

    // Must be declared before scheduler: members are initialised in declaration order, and the
    // constructor passes this clock on.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ArtworkRequestScheduler scheduler;
    QStringList admitted;
    QStringList superseded;
    QHash<QString, ArtworkAdmission> admissions;
};

QString n(int i)
{
    return QStringLiteral("u%1").arg(i);
}

} // namespace

// Qt Test runs each private slot as a test, and calls the one with the _data suffix first to
// supply its rows. No scheduler is shared between tests or rows, so none depends on what ran
// before.
class ArtworkSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void admitsUpToTheLimit()
    {
        Harness h(4);
        for (int i = 0; i < 5; ++i)
            h.acquire(n(i));
        QCOMPARE(h.admitted, (QStringList{n(0), n(1), n(2), n(3)}));
        // The fourth request took the last free slot with nobody waiting, so its recorded depth is
        // 0.
        QCOMPARE(h.admissions.value(n(3)).queueDepth, 0);
        QCOMPARE(h.scheduler.waiting(), 1);
        h.release(n(0));
        // The release itself admitted the waiter, so the running count is back at 4 rather than 3.
        QCOMPARE(h.admitted.last(), n(4));
        QCOMPARE(h.scheduler.running(), 4);
    }

    // A slot released twice, or never admitted, frees nothing more.
    void slotReleasedOnce()
    {
        Harness h(1);
        h.acquire(n(0));
        h.acquire(n(1));
        h.acquire(n(2));
        h.release(n(0));
        // The slot of u0 is already free and its place taken by u1. If this counted again, u2
        // would be admitted beside u1 and break the limit of 1.
        h.release(n(0));
        QCOMPARE(h.admitted, (QStringList{n(0), n(1)}));
        h.scheduler.release(987654);
        QCOMPARE(h.scheduler.running(), 1);
        QCOMPARE(h.scheduler.waiting(), 1);
    }

    void oneLowAtATime()
    {
        Harness h(4);
        h.acquire(n(0), ImageFetchPriority::Low);
        h.acquire(n(1), ImageFetchPriority::Low);
        // Three of the four slots are still free, so it is the low priority and not the limit that
        // holds back the second request.
        QCOMPARE(h.admitted, QStringList{n(0)});
        QCOMPARE(h.scheduler.runningLow(), 1);
        h.acquire(n(2), ImageFetchPriority::Normal); // others still pass the waiting low one
        QCOMPARE(h.admitted.last(), n(2));
        h.release(n(0));
        QCOMPARE(h.admitted.last(), n(1));
        QCOMPARE(h.scheduler.runningLow(), 1);
    }

    void batches_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("sameBatch");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("5 ms") << 5 << true;
        // The boundary is inclusive: a gap of 8 ms still joins the batch, 9 ms starts a new one.
        QTest::newRow("exactly 8 ms") << 8 << true;
        QTest::newRow("9 ms") << 9 << false;
    }
    void batches()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, sameBatch);
        Harness h(4);
        h.acquire(n(0));
        h.clock->advance(gapMs);
        h.acquire(n(1));
        QCOMPARE(h.admissions.value(n(0)).batch == h.admissions.value(n(1)).batch, sameBatch);
    }

    // The newest burst first, each burst in its own order; the oldest waiter
    // once it has waited 5 s; higher priorities always before lower.
    void order_data()
    {
        QTest::addColumn<std::int64_t>("waitMs");
        QTest::addColumn<QStringList>("expected");
        // B follows A by 5 ms and so shares its burst; C comes 20 ms after B and opens a new one
        // with D. After 100 ms nobody is starved, so C and D go before A and B.
        QTest::newRow("newest burst first") << std::int64_t(100) << QStringList{"C", "D", "A", "B"};
        // A has waited 5.002 s when the slots free up, B (5 ms later) not yet 5 s.
        QTest::newRow("starved waiter first") << std::int64_t(4977) << QStringList{"A", "C", "D", "B"};
    }
    void order()
    {
        QFETCH(std::int64_t, waitMs);
        QFETCH(QStringList, expected);
        Harness h(1);
        h.acquire(QStringLiteral("running"));
        h.acquire(QStringLiteral("A"));
        h.clock->advance(5);
        h.acquire(QStringLiteral("B"));
        h.clock->advance(20);
        h.acquire(QStringLiteral("C"));
        h.acquire(QStringLiteral("D"));
        h.clock->advance(waitMs);
        // Drops only the log entry for the running request. Its slot stays in admissions, so the
        // first release below still works.
        h.admitted.clear();
        QString previous = QStringLiteral("running");
        for (int i = 0; i < 4; ++i) {
            // With a limit of 1, each release admits exactly one waiter, which becomes the next to
            // be released. The clock stands still in this loop, so waiting times don't grow
            // between picks.
            h.release(previous);
            previous = h.admitted.last();
        }
        QCOMPARE(h.admitted, expected);
    }

    void highOvertakesLongWaiters()
    {
        Harness h(1);
        h.acquire(QStringLiteral("running"));
        h.acquire(QStringLiteral("old"));
        // Puts the normal waiter past the 5 s after which it would go first among its equals. The
        // high request, which has not waited at all, must still win.
        h.clock->advance(6000);
        h.acquire(QStringLiteral("backdrop"), ImageFetchPriority::High);
        h.release(QStringLiteral("running"));
        QCOMPARE(h.admitted.last(), QStringLiteral("backdrop"));
    }

    // Waiting prefetches are capped, the oldest pushed out; requests for
    // shown pictures all keep waiting (one superseded would leave its
    // picture on the screen with an error).
    void waitingCaps_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("waiters");
        QTest::addColumn<QStringList>("superseded");
        // The request already running has left the queue and doesn't count towards the cap. One
        // waiter more than the cap therefore pushes out exactly one, the oldest, u0.
        QTest::newRow("low") << int(ImageFetchPriority::Low) << ArtworkRequestScheduler::kLowWaitingCap + 1
                             << QStringList{n(0) + QStringLiteral(":Artwork prefetch superseded")};
        QTest::newRow("normal") << int(ImageFetchPriority::Normal) << 300 << QStringList{};
        QTest::newRow("high") << int(ImageFetchPriority::High) << 300 << QStringList{};
    }
    void waitingCaps()
    {
        QFETCH(int, priority);
        QFETCH(int, waiters);
        QFETCH(QStringList, superseded);
        const auto p = ImageFetchPriority(priority);
        Harness h(1);
        h.acquire(QStringLiteral("running"), p);
        for (int i = 0; i < waiters; ++i) {
            h.acquire(n(i), p);
            // With 300 waiters this adds up to 6 s, so the first ones are past the 5 s mark by the
            // time slots free up and the later ones are not. Both ways of picking the next waiter
            // get used.
            h.clock->advance(20); // each its own burst
        }
        QCOMPARE(h.superseded, superseded);
        QCOMPARE(h.scheduler.waiting(), waiters - int(superseded.size()));
        // Every one still waiting runs in its turn.
        for (int i = 0; i < waiters; ++i)
            h.release(h.admitted.last());
        QCOMPARE(h.scheduler.waiting(), 0);
        // The extra 1 is the request that ran first. A superseded request must never be admitted
        // afterwards.
        QCOMPARE(h.admitted.size(), 1 + waiters - int(superseded.size()));
    }

    void cancelWaiting()
    {
        Harness h(1);
        h.acquire(QStringLiteral("running"));
        const auto waiting = h.acquire(QStringLiteral("gone"));
        h.acquire(QStringLiteral("kept"));
        QVERIFY(h.scheduler.cancel(waiting));
        // A ticket works once; the second cancel finds nothing waiting and reports false.
        QVERIFY(!h.scheduler.cancel(waiting));
        h.release(QStringLiteral("running"));
        h.release(QStringLiteral("kept"));
        QCOMPARE(h.admitted, (QStringList{"running", "kept"}));
        QCOMPARE(h.scheduler.waiting(), 0);
        // Cancelling calls neither callback: the request is missing from admitted, and no error
        // was sent for it.
        QVERIFY(h.superseded.isEmpty());
    }

    void promote()
    {
        Harness h(1);
        h.acquire(QStringLiteral("running"));
        h.acquire(QStringLiteral("prefetch"), ImageFetchPriority::Low);
        h.acquire(QStringLiteral("normal"));
        h.clock->advance(20);
        h.acquire(QStringLiteral("newer"));
        h.clock->advance(20);
        // Raises the prefetch to normal and moves it into a new burst at 40 ms. That puts it ahead
        // of "newer", which was asked for at 20 ms; the raised priority alone would leave it in
        // the older burst.
        h.scheduler.promote(QStringLiteral("prefetch"), ImageFetchPriority::Normal);
        // Promoting a url that isn't waiting changes nothing, so no request appears for it.
        h.scheduler.promote(QStringLiteral("not waiting"), ImageFetchPriority::High);
        h.release(QStringLiteral("running"));
        QCOMPARE(h.admitted.last(), QStringLiteral("prefetch"));
        QCOMPARE(int(h.admissions.value(QStringLiteral("prefetch")).priority), int(ImageFetchPriority::Normal));
        h.release(QStringLiteral("prefetch")); // released as normal: no low count touched
        QCOMPARE(h.scheduler.runningLow(), 0);
        // The ordinary burst order resumes: "newer" goes before "normal", which is 20 ms older.
        QCOMPARE(h.admitted.last(), QStringLiteral("newer"));
    }

    // Promotion never lowers: a high waiter promoted with normal stays high,
    // moved into the current burst.
    void promoteKeepsHigherPriority()
    {
        Harness h(1);
        h.acquire(QStringLiteral("running"));
        h.acquire(QStringLiteral("backdrop"), ImageFetchPriority::High);
        h.clock->advance(20);
        h.acquire(QStringLiteral("other"), ImageFetchPriority::High);
        const int before = h.scheduler.currentBatch();
        h.clock->advance(20);
        h.scheduler.promote(QStringLiteral("backdrop"), ImageFetchPriority::Normal);
        // The 20 ms since the last request exceed the 8 ms gap, so the promotion opened a new
        // batch. Without the move, "other" would be in the newer burst and run first.
        QVERIFY(h.scheduler.currentBatch() > before);
        h.release(QStringLiteral("running"));
        QCOMPARE(h.admitted.last(), QStringLiteral("backdrop"));
        QCOMPARE(int(h.admissions.value(QStringLiteral("backdrop")).priority), int(ImageFetchPriority::High));
    }

    // A callback may call straight back into the scheduler.
    void reentrantRelease()
    {
        ArtworkRequestScheduler scheduler(1, std::make_shared<FakeClock>());
        QStringList order;
        // The inner callback copies url, because "first" still holds the only slot: the second
        // request waits, and its callback runs after ask has returned.
        std::function<void(const QString &)> ask = [&](const QString &url) {
            scheduler.acquire(url, ImageFetchPriority::Normal, [&, url](const ArtworkAdmission &a) {
                order << url;
                scheduler.release(a.slot);
            });
        };
        // Asks for another request and gives up its slot while still inside its own admission
        // callback. The release must then admit "second", whose callback releases in turn, leaving
        // nothing running.
        scheduler.acquire(QStringLiteral("first"), ImageFetchPriority::Normal, [&](const ArtworkAdmission &a) {
            order << QStringLiteral("first");
            ask(QStringLiteral("second"));
            scheduler.release(a.slot);
        });
        QCOMPARE(order, (QStringList{"first", "second"}));
        QCOMPARE(scheduler.running(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(ArtworkSchedulerTest)
#include "test_artwork_scheduler.moc"
