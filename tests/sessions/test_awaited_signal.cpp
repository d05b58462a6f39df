// Waiting for one emission of a signal that may fire again at once.
#include <QtTest>

#include <signal_wait/await_signal_once.h>

#include "fakes/fake_clock.h"

#include <memory>

#include "test_registry.h"

using namespace tarvo;
using namespace std::chrono_literals;
using tarvo::test::FakeClock;

class SignalEmitter : public QObject {
    Q_OBJECT
signals:
    void ping(int value);
};

class TestAwaitedSignal : public QObject {
    Q_OBJECT

private slots:
    // Two emissions before the event loop runs: the waiter hears the first,
    // and the second finds nothing left to resume.
    void emittedTwiceBeforeTheLoopRuns()
    {
        SignalEmitter emitter;
        QCoro::Task<bool> waiting = awaitSignalOnce(&emitter, &SignalEmitter::ping);
        emit emitter.ping(1);
        emit emitter.ping(2);
        QVERIFY(QCoro::waitFor(waiting));
        emit emitter.ping(3);
        QCoreApplication::processEvents();
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("heard");
        QTest::newRow("signal") << "signal" << true;
        QTest::newRow("time limit") << "timeout" << false;
    }

    void outcomes()
    {
        QFETCH(QString, end);
        QFETCH(bool, heard);
        auto emitter = std::make_unique<SignalEmitter>();
        FakeClock clock;
        QCoro::Task<bool> waiting = awaitSignalOnce(emitter.get(), &SignalEmitter::ping,
                                                    end == QLatin1String("timeout") ? &clock : nullptr, 10ms);
        if (end == QLatin1String("signal")) {
            emit emitter->ping(1);
        } else {
            // The limit runs on the clock it was given.
            clock.advance(9);
            QCoreApplication::processEvents();
            QVERIFY(!waiting.isReady());
            clock.advance(1);
        }
        QCOMPARE(QCoro::waitFor(waiting), heard);
        QCOMPARE(clock.pending(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAwaitedSignal)
#include "test_awaited_signal.moc"
