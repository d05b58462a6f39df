/*
 * Sends the same wheel step to a bare window from a mouse and from a touchpad while the multiplier
 * changes, then compares the angle deltas that reached the window's handler.
 */
#include "platform/scroll_sensitivity.h"

#include <QPointingDevice>
#include "test_registry.h"
#include <QWheelEvent>
#include <QWindow>

using namespace tarvo;

namespace scroll_test {
class RecordingWindow : public QWindow {
public:
    QList<QPoint> deltas;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        deltas.append(event->angleDelta());
        event->accept();
    }
};
} // namespace scroll_test
using namespace scroll_test;

class ScrollSensitivityTest : public QObject {
    Q_OBJECT
private slots:
    void mouseWheelIsScaledTrackpadIsNot()
    {
        auto &binding = ScrollSensitivityBinding::ensureInitialized();
        RecordingWindow window;
        const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
        QPointingDevice trackpad(QStringLiteral("pad"), 42, QInputDevice::DeviceType::TouchPad,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Scroll, 1, 0);
        // sendEvent delivers synchronously, so the event can live on the stack and its delta is
        // recorded before the next multiplier change.
        const auto send = [&](const QPointingDevice *device) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, device);
            QCoreApplication::sendEvent(&window, &event);
        };
        send(mouse);
        binding.setMultiplier(1.5);
        send(mouse);
        send(&trackpad);
        binding.setMultiplier(0); // ignored
        send(mouse);
        // In sending order: the mouse before any multiplier is set, 120; the mouse at 1.5, 120 *
        // 1.5 = 180; the touchpad at 1.5, still 120; the mouse after the zero, 180 because 1.5
        // stayed in force.
        QCOMPARE(window.deltas, (QList<QPoint>{QPoint(0, 120), QPoint(0, 180), QPoint(0, 120), QPoint(0, 180)}));
        QCOMPARE(ScrollSensitivityBinding::current(), 1.5);
    }
};

TARVO_TEST_MAIN(ScrollSensitivityTest)
#include "test_scroll_sensitivity.moc"
