/*
 * Filters events for the whole application and replaces a mouse-wheel event with a copy whose
 * deltas are multiplied. The copy is sent to the same window while m_forwarding is set, and the
 * original is then consumed. Other events pass through untouched, as does everything at a
 * multiplier of 1.0.
 */
#include "platform/scroll_sensitivity.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <QWheelEvent>

namespace tarvo {

namespace {
ScrollSensitivityBinding *g_binding = nullptr;
}

ScrollSensitivityBinding::ScrollSensitivityBinding(QObject *parent) : QObject(parent) {}

ScrollSensitivityBinding &ScrollSensitivityBinding::ensureInitialized()
{
    if (!g_binding) {
        g_binding = new ScrollSensitivityBinding(QCoreApplication::instance());
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(g_binding);
    }
    return *g_binding;
}

double ScrollSensitivityBinding::current() { return g_binding ? g_binding->m_multiplier : 1.0; }

void ScrollSensitivityBinding::setMultiplier(double multiplier)
{
    if (multiplier > 0)
        m_multiplier = multiplier;
}

bool ScrollSensitivityBinding::eventFilter(QObject *watched, QEvent *event)
{
    // The copy passes through this same filter. Without m_forwarding a step of 120 at 1.5 would
    // become 180, then 270, and so on without end.
    if (event->type() != QEvent::Wheel || m_forwarding || m_multiplier == 1.0)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPointingDevice *device = wheel->pointingDevice();
    if (!device || device->type() != QInputDevice::DeviceType::Mouse || wheel->phase() != Qt::NoScrollPhase)
        return false;
    // Window-level delivery only: the scaled copy then travels the normal way.
    if (!watched->isWindowType())
        return false;
    // Each product is rounded to whole units, so a delta of 1 at 0.4 becomes 0.
    const QPoint pixel = wheel->pixelDelta() * m_multiplier;
    const QPoint angle = wheel->angleDelta() * m_multiplier;
    QWheelEvent scaled(wheel->position(), wheel->globalPosition(), pixel, angle, wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(), device);
    scaled.setTimestamp(wheel->timestamp());
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, &scaled);
    m_forwarding = false;
    // The sender sees the original event, so it must carry the copy's outcome.
    event->setAccepted(scaled.isAccepted());
    return true;
}

} // namespace tarvo
