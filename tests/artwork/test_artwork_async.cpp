#include <QtTest>

#include "test_registry.h"

#include "data/artwork/artwork_async.h"
#include "data/artwork/in_flight_loads.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace tarvo;

// Each case makes its own application object: the faults under test happen
// while one is torn down.
class ArtworkAsyncTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QCoreApplication> makeApp()
    {
        static int argc = 1;
        static char name[] = "tests_artwork";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QCoreApplication>(argc, argv);
    }

    // A load that waits for its gate, and fails as soon as its merged cancel
    // fires.
    static QCoro::Task<int> gatedLoad(std::shared_ptr<ArtworkCancel> token, artwork::Latch<int> gate)
    {
        token->onCancel([gate]() mutable { gate.fail(std::make_exception_ptr(std::runtime_error("cancelled"))); });
        const int value = co_await gate;
        co_return value;
    }

    struct LoadOutcome {
        std::optional<int> value;
        bool failed = false;
        bool done() const { return value || failed; }
    };

    static QCoro::Task<void> collectLoad(QCoro::Task<int> task, std::shared_ptr<LoadOutcome> out)
    {
        try {
            out->value = co_await std::move(task);
        } catch (const std::exception &) {
            out->failed = true;
        }
    }

private slots:
    // Once every caller of a load has cancelled, the load fails with that
    // cancel; a caller that comes before it has unwound gets a load of its
    // own, which the cancelled one's end leaves alone.
    void aCancelledLoadIsNotJoined()
    {
        auto app = makeApp();
        InFlightLoads<int> loads;
        std::vector<artwork::Latch<int>> gates;
        const auto start = [&gates](std::shared_ptr<ArtworkCancel> token) {
            gates.emplace_back();
            return gatedLoad(std::move(token), gates.back());
        };
        auto first = std::make_shared<LoadOutcome>();
        auto second = std::make_shared<LoadOutcome>();
        auto third = std::make_shared<LoadOutcome>();
        const auto firstCancel = std::make_shared<ArtworkCancel>();
        QCoro::Task<void> a = collectLoad(loads.run(QStringLiteral("k"), firstCancel, start), first);
        firstCancel->cancel();
        QCoro::Task<void> b = collectLoad(
            loads.run(QStringLiteral("k"), std::make_shared<ArtworkCancel>(), start), second);
        QCOMPARE(gates.size(), size_t(2));
        QTRY_VERIFY_WITH_TIMEOUT(first->failed, 10000);
        QCOMPARE(loads.size(), 1);
        QVERIFY(!second->done());

        QCoro::Task<void> c = collectLoad(
            loads.run(QStringLiteral("k"), std::make_shared<ArtworkCancel>(), start), third);
        QCOMPARE(gates.size(), size_t(2));
        gates[1].set(5);
        QTRY_VERIFY_WITH_TIMEOUT(second->done() && third->done(), 10000);
        QCOMPARE(second->value, std::optional<int>(5));
        QCOMPARE(third->value, std::optional<int>(5));
        QCOMPARE(loads.size(), 0);
    }


    // The result comes back on the context's thread while the context lives,
    // and never once it is gone.
    void deliversOnlyToALiveContext()
    {
        auto app = makeApp();
        auto context = std::make_unique<QObject>();
        QThread *delivered = nullptr;
        artwork::runOffThread(
            context.get(), [] { return 7; },
            [&](int value) {
                QCOMPARE(value, 7);
                delivered = QThread::currentThread();
            });
        QTRY_VERIFY_WITH_TIMEOUT(delivered, 10000);
        QCOMPARE(delivered, app->thread());

        QSemaphore hold;
        bool late = false;
        artwork::runOffThread(
            context.get(), [&hold] { hold.acquire(); return 1; }, [&](int) { late = true; });
        context.reset();
        hold.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!late);
    }

    // A job still running when the application object is destroyed ends
    // while ~QCoreApplication drains the shared pool, with no application
    // object left to post to.
    void jobEndingDuringApplicationTeardown()
    {
        auto app = makeApp();
        QObject context;
        std::atomic<bool> sawTeardown = false;
        bool delivered = false;
        artwork::runOffThread(
            &context,
            [&sawTeardown] {
                QDeadlineTimer limit(30'000);
                while (QCoreApplication::instance() && !limit.hasExpired())
                    QThread::yieldCurrentThread();
                sawTeardown = !QCoreApplication::instance();
                return 1;
            },
            [&](int) { delivered = true; });
        app.reset();
        QVERIFY(sawTeardown);
        QVERIFY(!delivered);
    }
};

TARVO_TEST_APPLESS_MAIN(ArtworkAsyncTest)
#include "test_artwork_async.moc"
