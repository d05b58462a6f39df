/*
 * Derives the input mode from two feeds that exist only between attach() and detach(): a key
 * handler registered with the GlobalKeyFilter, and an event filter on the application for mouse,
 * touch and wheel. Both end in switchTo() and setPointerLive(), which ignore reports while
 * detached and signal only real changes. Neither feed consumes an event. While detached, the mode
 * is the environment's fallback and the pointer counts as not live.
 */
#include "util/focus/input_mode_tracker.h"

#include "util/focus/focus_environment.h"
#include "util/focus/global_key_filter.h"
#include <qml_singletons/qml_singletons.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWindow>

#include <climits>

namespace tarvo {

// Both arguments are kept as references, so they must outlive the tracker.
InputModeTracker::InputModeTracker(GlobalKeyFilter &keys, const FocusEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
    , m_environment(environment)
{
}

InputModeTracker *InputModeTracker::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<InputModeTracker>(engine, [engine] {
        return new InputModeTracker(*GlobalKeyFilter::of(engine), *qmlSingleton<FocusEnvironment>(engine));
    });
}

InputModeTracker::Mode InputModeTracker::fallbackMode() const
{
    return m_environment.isTV() ? Keyboard : Pointer;
}

void InputModeTracker::attach()
{
    if (m_attached)
        return;
    const Mode before = mode();
    m_attached = true;
    m_mode = fallbackMode();
    // INT_MIN + 1 places this right behind the handlers runAfterBackKeyUp adds at INT_MIN and
    // ahead of larger orders. It returns false so that the key still reaches the items.
    m_keyHandler = m_keys.addHandler(GlobalKeyFilter::Stage::BeforeDelivery, INT_MIN + 1,
                                                           [this](const DpadKeyInput &input) {
                                                               if (input.phase != KeyPhase::Up)
                                                                   keyUsed();
                                                               return false;
                                                           });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    if (before != m_mode)
        emit modeChanged();
}

void InputModeTracker::detach()
{
    if (!m_attached)
        return;
    // Both values are read while still attached, because mode() and pointerIsLive() answer
    // differently afterwards. On a desktop last used by key, the mode goes from Keyboard to the
    // Pointer fallback here, so modeChanged is emitted.
    const Mode before = mode();
    const bool live = pointerIsLive();
    m_keys.removeHandler(m_keyHandler);
    m_keyHandler = 0;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_attached = false;
    m_pointerLive = false;
    if (before != mode())
        emit modeChanged();
    if (live)
        emit pointerIsLiveChanged();
}

void InputModeTracker::keyUsed()
{
    setPointerLive(false);
    switchTo(Keyboard);
    // Emitted last, so listeners already find the mode updated, and emitted for each report even
    // when the mode stays the same.
    emit keyPressed();
}

void InputModeTracker::pointerUsed()
{
    // Liveness is tracked apart from the mode: on TV the pointer becomes live here while
    // switchTo() below refuses to leave Keyboard.
    setPointerLive(true);
    switchTo(Pointer);
}

void InputModeTracker::pointerPressed(const QPointF &globalPosition)
{
    // The position is stored before the signal, and regardless of whether the tracker is attached;
    // detach() does not clear it.
    m_pointerDown = globalPosition;
    m_hasPointerDown = true;
    emit lastPointerDownChanged();
    pointerUsed();
}

void InputModeTracker::switchTo(Mode mode)
{
    if (!m_attached)
        return;
    if (mode == Pointer && m_environment.isTV())
        return;
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void InputModeTracker::setPointerLive(bool live)
{
    if (!m_attached || live == m_pointerLive)
        return;
    m_pointerLive = live;
    emit pointerIsLiveChanged();
}

// An application-wide filter also sees the browser engine's objects, built
// without run-time type information, which the sanitizer's vptr check cannot
// type: that check is off here.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool InputModeTracker::eventFilter(QObject *watched, QEvent *event)
{
    // Window-level events only: items see the same event again.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pointerPressed(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    case QEvent::TouchBegin: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        // A touch without points still counts as a press, recorded at (0, 0).
        pointerPressed(touch->points().isEmpty() ? QPointF() : touch->points().first().globalPosition());
        break;
    }
    case QEvent::MouseMove:
        // Only a move with no button held counts; a drag was already reported by its press.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            pointerUsed();
        break;
    case QEvent::Wheel:
        pointerUsed();
        break;
    default:
        break;
    }
    return false;
}

} // namespace tarvo
