// Pull to refresh: a list let go pulled at least the arming distance past its
// top asks for one refresh; a shorter pull, a pull taken back before letting
// go, the list springing back after it was let go, a pull while a refresh
// runs and a switched-off gesture ask for none.
#include "ui/components/media/pull_refresh.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

class PullRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void letGo_data()
    {
        QTest::addColumn<QList<double>>("pulls"); // while dragged, in order
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("requests");
        QTest::newRow("pulled past the distance") << QList<double>{10, 50, 95} << false << true << 1;
        QTest::newRow("exactly the distance") << QList<double>{40, 80} << false << true << 1;
        QTest::newRow("short pull") << QList<double>{10, 60} << false << true << 0;
        QTest::newRow("taken back before letting go") << QList<double>{50, 120, 30} << false << true << 0;
        QTest::newRow("while a refresh runs") << QList<double>{50, 120} << true << true << 0;
        QTest::newRow("switched off") << QList<double>{50, 120} << false << false << 0;
        QTest::newRow("scrolled, not pulled") << QList<double>{-200, -400} << false << true << 0;
    }
    void letGo()
    {
        QFETCH(QList<double>, pulls);
        QFETCH(bool, refreshing);
        QFETCH(bool, enabled);
        QFETCH(int, requests);
        PullRefreshGesture gesture;
        gesture.setEnabled(enabled);
        gesture.setRefreshing(refreshing);
        QSignalSpy asked(&gesture, &PullRefreshGesture::refreshRequested);
        gesture.setDragging(true);
        for (double pull : pulls)
            gesture.setPull(pull);
        QCOMPARE(gesture.armed(), enabled && pulls.constLast() >= PullRefreshGesture::kArmDistance);
        gesture.setDragging(false);
        // The list springs back to its top after it was let go.
        for (double pull = pulls.constLast(); pull > 0; pull -= 20)
            gesture.setPull(pull);
        gesture.setPull(0);
        QCOMPARE(asked.count(), requests);
        QCOMPARE(gesture.shown(), enabled && refreshing);
    }

    // The indicator fills with the pull and shows while a refresh runs.
    void indicator()
    {
        PullRefreshGesture gesture;
        QVERIFY(!gesture.shown());
        gesture.setDragging(true);
        gesture.setPull(40);
        QVERIFY(gesture.shown());
        QCOMPARE(gesture.progress(), 0.5);
        gesture.setPull(200);
        QCOMPARE(gesture.progress(), 1.0);
        gesture.setDragging(false);
        gesture.setRefreshing(true);
        gesture.setPull(0);
        QVERIFY(gesture.shown());
        gesture.setRefreshing(false);
        QVERIFY(!gesture.shown());
        // Not dragged: a flick that overshoots the top asks for nothing.
        QSignalSpy asked(&gesture, &PullRefreshGesture::refreshRequested);
        gesture.setPull(150);
        gesture.setPull(0);
        gesture.setDragging(true);
        gesture.setDragging(false);
        QCOMPARE(asked.count(), 0);
    }
};

TARVO_TEST_MAIN(PullRefreshTest)
#include "test_pull_refresh.moc"
