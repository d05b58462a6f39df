/*
 * Drives the hand-over of links from a second start of the application to the one already running,
 * over a local socket. A send with nobody listening fails, a live instance takes the links in, and
 * a new instance can listen under a name whose holder never answers. The socket tests each make a
 * random name, so they do not meet each other's sockets. Sends to a live instance go through a
 * second thread, since the answer comes from the test thread's event loop.
 */
#include "platform/single_instance.h"

#include <async_support/clock.h>

#include <QLocalServer>
#include <QSignalSpy>
#include "test_registry.h"
#include <QUuid>

#include <future>

using namespace tarvo;

class SingleInstanceTest : public QObject {
    Q_OBJECT

    // The sender waits for the instance's answer, which this thread's event
    // loop gives: send from elsewhere and keep the loop running.
    static bool sendFromAnotherThread(const QString &name, const QStringList &links)
    {
        // The lambda copies the name and the links, so the worker shares no strings with this
        // thread. Its future is polled with a zero wait, which lets events run between the checks.
        auto sent = std::async(std::launch::async, [=] { return SingleInstance::sendToRunning(name, links, *Clock::system()); });
        (void)QTest::qWaitFor([&sent] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                              60000);
        return sent.get();
    }

private slots:
    void secondStartHandsOverItsLinks()
    {
        const QString name = QStringLiteral("tarvotv-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Nobody listens under the fresh name yet, so there is no answer to give and the send can
        // run on this thread.
        QVERIFY(!SingleInstance::sendToRunning(name, {QStringLiteral("tarvotv://item?id=1")}, *Clock::system(), 200));

        SingleInstance running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&running, &SingleInstance::linkReceived);
        QVERIFY(sendFromAnotherThread(
            name, {QStringLiteral("tarvotv://play?id=42"), QStringLiteral("https://example.invalid/x"),
                   QStringLiteral("velkora://item?id=7&serverId=s")}));
        // Three links go out and two arrive: the https one is dropped, the others keep their
        // order.
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("tarvotv://play?id=42"));
        QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("velkora://item?id=7&serverId=s"));
    }

    void silentInstanceIsTakenOver()
    {
        // A listening socket whose owner never answers: a stopped or hung process.
        const QString name = QStringLiteral("tarvotv-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QLocalServer hung;
        hung.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(hung.listen(name));
        // Nobody answers within the limit: the send gives up.
        QVERIFY(!SingleInstance::sendToRunning(name, {QStringLiteral("tarvotv://item?id=1")}, *Clock::system(), 300));

        // The hung server is still in scope and holds the name; listening must succeed all the
        // same, and the next link must reach this instance.
        SingleInstance taking(name);
        QVERIFY(taking.listen());
        QSignalSpy received(&taking, &SingleInstance::linkReceived);
        QVERIFY(sendFromAnotherThread(name, {QStringLiteral("tarvotv://item?id=2")}));
        QTRY_COMPARE(received.count(), 1);
    }

    void onlyApplicationSchemesAreLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("tarvotv") << "tarvotv://item?id=1" << true;
        // The scheme is matched without regard to case.
        QTest::newRow("velkora upper") << "VELKORA://play?id=1" << true;
        QTest::newRow("http") << "http://127.0.0.1/" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("option") << "--exit-after-first-frame" << false;
    }
    void onlyApplicationSchemesAreLinks()
    {
        QFETCH(QString, text);
        QTEST(SingleInstance::isApplicationLink(text), "accepted");
    }
};

TARVO_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
