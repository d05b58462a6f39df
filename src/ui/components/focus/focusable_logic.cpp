/*
 * Decides when a select press becomes a tap, a long press or an activation. The wrapper (in its
 * hold mode) and the dialog row both arm a single-shot timer on key-down and keep two flags:
 * whether the press began here, and whether the timer has already fired, so that the release does
 * not act a second time. Other keys go on to dpadKeyHandler() in the wrapper and are refused by
 * the dialog row.
 */
#include "ui/components/focus/focusable_logic.h"

#include "util/focus/dpad_keys.h"

namespace tarvo {

FocusableWrapperLogic::FocusableWrapperLogic(QObject *parent)
    : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Set even when hasLongPress is false, so a press held past 500 ms does not end in a tap.
        m_longPressFired = true;
        if (hasLongPress)
            emit longPressed();
    });
}

bool FocusableWrapperLogic::handleKey(int key, int phase)
{
    DpadKeyInput input;
    input.key = key;
    input.phase = KeyPhase(phase);
    if (holdSelectForLongPress && hasTap && DpadKeys::isSelectKey(key)) {
        if (input.phase == KeyPhase::Down) {
            m_longPressFired = false;
            m_selectDown = true;
            m_hold.start();
            return true;
        }
        if (input.phase == KeyPhase::Up) {
            m_hold.stop();
            if (!m_longPressFired && m_selectDown)
                emit tapped();
            m_longPressFired = false;
            m_selectDown = false;
            return true;
        }
    }
    // A select repeat in hold mode gets here as well, with onSelect left empty.
    DpadCallbacks callbacks;
    if (hasUp)
        callbacks.onUp = [this] { emit up(); };
    if (hasDown)
        callbacks.onDown = [this] { emit down(); };
    if (hasLeft)
        callbacks.onLeft = [this] { emit left(); };
    if (hasRight)
        callbacks.onRight = [this] { emit right(); };
    if (hasTap && !holdSelectForLongPress)
        callbacks.onSelect = [this] { emit tapped(); };
    return dpadKeyHandler(callbacks, input) == KeyResult::Handled;
}

DialogRowLogic::DialogRowLogic(QObject *parent)
    : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!m_focused)
            return;
        m_holdFired = true;
        emit activated();
    });
}

void DialogRowLogic::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // Drops the press along with the focus: a release that arrives later finds m_selectDown false
    // and does not activate the row.
    if (!focused) {
        m_hold.stop();
        m_holdFired = false;
        m_selectDown = false;
    }
    emit focusedChanged();
}

bool DialogRowLogic::handleKey(int key, int phase)
{
    if (!DpadKeys::isSelectKey(key))
        return false;
    switch (KeyPhase(phase)) {
    case KeyPhase::Down:
        // A further key-down within the same press must not restart the timer or clear
        // m_holdFired, or the release could activate again.
        if (!m_selectDown) {
            m_selectDown = true;
            m_holdFired = false;
            m_hold.start();
        }
        break;
    case KeyPhase::Repeat:
        break;
    case KeyPhase::Up:
        if (!m_selectDown)
            break;
        m_selectDown = false;
        m_hold.stop();
        if (!m_holdFired)
            emit activated();
        m_holdFired = false;
        break;
    }
    return true;
}

} // namespace tarvo
