#include <QtTest>

#include "test_registry.h"

#include "data/artwork/artwork_async.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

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

private slots:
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
