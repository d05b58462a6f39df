/*
 * Turns one key's down, repeat and up events into either a select or a long press. The timer
 * started on key-down and the key-up share two flags, which say whether a press is open and
 * whether its long press has already run. The QObject wrapper feeds QML's key and phase numbers
 * into the handler and turns the two actions into signals.
 */
#include "ui/screens/detail/long_press_select.h"

#include <async_support/clock.h>

namespace tarvo {

LongPressSelectKeyHandler::LongPressSelectKeyHandler(std::unique_ptr<Timer> timer) : m_timer(std::move(timer)) {}

// The timer's callback captures this, so it is stopped before the members go.
LongPressSelectKeyHandler::~LongPressSelectKeyHandler() { dispose(); }

KeyResult LongPressSelectKeyHandler::handleKeyEvent(const DpadKeyInput &input, std::function<void()> longPress,
                                                    const std::function<void()> &select)
{
    if (DpadKeys::isSelectKey(input.key)) {
        switch (input.phase) {
        case KeyPhase::Down:
            m_selectHeld = true;
            m_longPressFired = false;
            m_timer->stop();
            m_timer->start(kHold, false, [this, longPress = std::move(longPress)] {
                m_longPressFired = true;
                if (longPress)
                    longPress();
            });
            return KeyResult::Handled;
        case KeyPhase::Repeat:
            // Repeats leave the timer alone, so the hold counts from the key-down. A repeat with
            // no key-down seen here is ignored.
            return m_selectHeld ? KeyResult::Handled : KeyResult::Ignored;
        case KeyPhase::Up: {
            if (!m_selectHeld)
                return KeyResult::Ignored;
            m_selectHeld = false;
            m_timer->stop();
            // Copied out so both flags are reset before select() runs.
            const bool fired = m_longPressFired;
            m_longPressFired = false;
            if (!fired && select)
                select();
            return KeyResult::Handled;
        }
        }
    }
    if (DpadKeys::isContextMenuKey(input.key) && input.phase == KeyPhase::Down) {
        if (longPress)
            longPress();
        return KeyResult::Handled;
    }
    return KeyResult::Ignored;
}

void LongPressSelectKeyHandler::dispose()
{
    if (m_timer)
        m_timer->stop();
}

LongPressSelect::LongPressSelect(QObject *parent)
    : QObject(parent)
    , m_handler(Clock::system()->createTimer(TimerAccuracy::precise))
{
}

LongPressSelect::~LongPressSelect() { m_handler.dispose(); }

bool LongPressSelect::handleKey(int key, int phase)
{
    // Checked before the cast, so no out-of-range number becomes a KeyPhase.
    if (phase < 0 || phase > int(KeyPhase::Up))
        return false;
    DpadKeyInput input;
    input.key = key;
    input.phase = KeyPhase(phase);
    const auto longPress = [this] { emit longPressed(); };
    const auto select = [this] { emit selected(); };
    return m_handler.handleKeyEvent(input, longPress, select) == KeyResult::Handled;
}

} // namespace tarvo
