// The bouncing placement of the loading mark: steady motion scaled by the
// speed setting, a stall never jumps, and a turn at an edge flips the
// direction once.
#include "ui/components/playback/bouncing_motion.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

class TestLoadingMotion : public QObject {
    Q_OBJECT

private slots:
    void speeds_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<double>("factor");
        QTest::newRow("slow") << "slow" << 0.45;
        QTest::newRow("moderate") << "moderate" << 0.7;
        QTest::newRow("fast") << "fast" << 1.0;
        QTest::newRow("ultra") << "ultra" << 1.6;
    }
    void speeds()
    {
        QFETCH(QString, speed);
        QFETCH(double, factor);
        BouncingMotion motion;
        motion.setSpeed(speed);
        motion.tick(10.0); // the first frame only sets the clock
        QCOMPARE(motion.x(), -0.5);
        motion.tick(10.04);
        QVERIFY(qAbs(motion.x() - (-0.5 + BouncingMotion::kVx * 0.04 * factor)) < 1e-9);
        QVERIFY(qAbs(motion.y() - (-0.3 + BouncingMotion::kVy * 0.04 * factor)) < 1e-9);
    }

    // A 2 s stall moves as far as 50 ms; time running backwards moves nothing.
    void stallsAreCapped()
    {
        BouncingMotion motion;
        motion.tick(1.0);
        motion.tick(3.0);
        QVERIFY(qAbs(motion.x() - (-0.5 + BouncingMotion::kVx * 0.05)) < 1e-9);
        const double x = motion.x();
        motion.tick(2.0);
        QCOMPARE(motion.x(), x);
    }

    void turnsAtTheEdgeOnce()
    {
        BouncingMotion motion;
        QSignalSpy turns(&motion, &BouncingMotion::movingLeftChanged);
        double t = 0;
        motion.tick(t);
        while (!motion.movingLeft() && t < 60) {
            t += 0.02;
            motion.tick(t);
        }
        QCOMPARE(motion.x(), 1.0);
        QCOMPARE(turns.count(), 1);
        t += 0.02;
        motion.tick(t);
        QVERIFY(motion.x() < 1.0);
        QCOMPARE(turns.count(), 1);
    }
};

TARVO_TEST_GUILESS_MAIN(TestLoadingMotion)
#include "test_loading_motion.moc"
