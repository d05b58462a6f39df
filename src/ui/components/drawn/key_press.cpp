/*
 * Turns the phases of the select and context-menu keys into tap and long-press callbacks. When a
 * hold counts as a long press, the key-down arms a timer, and whichever comes first, the timer or
 * the release, decides the outcome; m_selectHeld and m_longPressFired carry that state from one
 * event to the next. KeyPress hands QML key events to the tracker and turns its callbacks into
 * signals.
 */
#include "ui/components/drawn/key_press.h"

#include <async_support/clock.h>

namespace tarvo {

KeyPressTracker::KeyPressTracker(std::unique_ptr<Timer> timer) : m_timer(std::move(timer)) {}

KeyPressTracker::~KeyPressTracker() { cancel(); }

KeyResult KeyPressTracker::handle(const KeyPressRules &rules, const DpadKeyInput &input, std::function<void()> tap,
                                  std::function<void()> longPress)
{
    if (rules.select && DpadKeys::isSelectKey(input.key)) {
        if (!rules.holdIsLongPress)
            return handleOneShotSelect(input, tap);
        switch (input.phase) {
        case KeyPhase::Down:
            m_selectHeld = true;
            m_longPressFired = false;
            if (!m_timer)
                m_timer = Clock::system()->createTimer(TimerAccuracy::precise);
            m_timer->stop();
            // A long press runs the function handed in with this key-down, not one from a later
            // event. Another key-down starts the full 500 ms again.
            m_timer->start(kHold, false, [this, longPress = std::move(longPress)] {
                m_longPressFired = true;
                if (longPress)
                    longPress();
            });
            return KeyResult::Handled;
        case KeyPhase::Repeat:
            return m_selectHeld ? KeyResult::Handled : KeyResult::Ignored;
        case KeyPhase::Up: {
            // A release whose press happened elsewhere does nothing.
            if (!m_selectHeld)
                return KeyResult::Ignored;
            m_selectHeld = false;
            m_timer->stop();
            // Read before the reset: both flags are cleared before tap() runs, so a tap that calls
            // back into the tracker finds no press in progress.
            const bool fired = m_longPressFired;
            m_longPressFired = false;
            if (!fired && tap)
                tap();
            return KeyResult::Handled;
        }
        }
    }
    if (rules.contextMenuIsLongPress && DpadKeys::isContextMenuKey(input.key) && input.phase == KeyPhase::Down) {
        if (longPress)
            longPress();
        return KeyResult::Handled;
    }
    return KeyResult::Ignored;
}

void KeyPressTracker::cancel()
{
    if (m_timer)
        m_timer->stop();
    m_selectHeld = false;
    m_longPressFired = false;
}

KeyPress::KeyPress(QObject *parent) : QObject(parent) {}

KeyPress::~KeyPress() = default;

bool KeyPress::handleKey(int key, int phase)
{
    // Checked before the cast, so that a number without a phase is left unhandled.
    if (phase < 0 || phase > int(KeyPhase::Up))
        return false;
    DpadKeyInput input;
    input.key = key;
    input.phase = KeyPhase(phase);
    return m_tracker.handle(rules(), input, [this] { emit tapped(); }, [this] { emit longPressed(); })
           == KeyResult::Handled;
}

} // namespace tarvo
