/*
 * Turns navigation keys into key events with made-up physical codes and hands each one to a sink,
 * such as the application's key filter. The synthesizer's held list decides what is sent: a second
 * press becomes a repeat, and a release or repeat of a key that is not held sends nothing. The
 * repeater sits on top with a held list of its own and a timer per repeating key, and calls the
 * synthesizer for the down, the repeats and the up.
 */
#include "util/focus/gamepad/gamepad_key_synthesizer.h"

#include "util/focus/gamepad/gamepad_types.h"
#include "util/focus/global_key_filter.h"

#include <QKeyEvent>

namespace tarvo {

GamepadKeySynthesizer::GamepadKeySynthesizer(quint32 baseId, Sink sink)
    : m_base(baseId)
    , m_sink(std::move(sink))
{
    m_clock.start();
}

int GamepadKeySynthesizer::logicalKeyFor(GamepadNavKey key)
{
    switch (key) {
    case GamepadNavKey::Up: return Qt::Key_Up;
    case GamepadNavKey::Down: return Qt::Key_Down;
    case GamepadNavKey::Left: return Qt::Key_Left;
    case GamepadNavKey::Right: return Qt::Key_Right;
    case GamepadNavKey::Select: return Qt::Key_Select;
    case GamepadNavKey::Back: return Qt::Key_Escape;
    case GamepadNavKey::ContextMenu: break;
    }
    return Qt::Key_Menu;
}

bool GamepadKeySynthesizer::isSynthetic(quint32 physicalKey)
{
    // GamepadNavKey has seven values, so codes run from a base to base + 6: ContextMenu on the
    // default base is 0xFF00007. A key added to the enum needs both bounds raised.
    return (physicalKey >= kDefaultBase && physicalKey <= kDefaultBase + 6)
        || (physicalKey >= kRemoteBase && physicalKey <= kRemoteBase + 6);
}

GamepadKeySynthesizer::Sink GamepadKeySynthesizer::applicationSink(GlobalKeyFilter &keys)
{
    return [&keys](const SyntheticKey &key) { return deliverToApplication(keys, key); };
}

bool GamepadKeySynthesizer::deliverToApplication(GlobalKeyFilter &keys, const SyntheticKey &key)
{
    const QEvent::Type type = key.phase == KeyPhase::Up ? QEvent::KeyRelease : QEvent::KeyPress;
    QKeyEvent event(type, key.logicalKey, Qt::NoModifier, key.physicalKey, 0, 0, QString(),
                    key.phase == KeyPhase::Repeat);
    event.setTimestamp(quint64(key.timestampUs / 1000));
    return keys.deliver(&event);
}

bool GamepadKeySynthesizer::emitKey(GamepadNavKey key, KeyPhase phase)
{
    SyntheticKey event;
    event.logicalKey = logicalKeyFor(key);
    event.physicalKey = m_base + quint32(key);
    event.phase = phase;
    event.timestampUs = m_clock.nsecsElapsed() / 1000;
    return m_sink && m_sink(event);
}

bool GamepadKeySynthesizer::press(GamepadNavKey key)
{
    if (m_held.contains(key))
        return repeat(key);
    // Marked held before sending: if the sink throws, a later release still sends the key-up.
    m_held.append(key);
    return emitKey(key, KeyPhase::Down);
}

bool GamepadKeySynthesizer::repeat(GamepadNavKey key)
{
    if (!m_held.contains(key))
        return false;
    return emitKey(key, KeyPhase::Repeat);
}

bool GamepadKeySynthesizer::release(GamepadNavKey key)
{
    if (!m_held.removeOne(key))
        return false;
    return emitKey(key, KeyPhase::Up);
}

bool GamepadKeySynthesizer::tap(GamepadNavKey key)
{
    // A tap during a hold would end that hold with its own key-up, so it is refused.
    if (m_held.contains(key))
        return false;
    m_held.append(key);
    bool downHandled = false;
    try {
        downHandled = emitKey(key, KeyPhase::Down);
    } catch (...) {
        // The key-up goes out even though the key-down threw; the error then carries on to the
        // caller.
        release(key);
        throw;
    }
    const bool upHandled = release(key);
    return upHandled || downHandled;
}

void GamepadKeySynthesizer::releaseAll()
{
    // A copy, because release takes keys out of m_held during the loop.
    const QList<GamepadNavKey> held = m_held;
    for (GamepadNavKey key : held)
        release(key);
}

GamepadKeyRepeater::GamepadKeyRepeater(GamepadKeySynthesizer *synthesizer, Clock *clock)
    : m_synthesizer(synthesizer)
    , m_clock(clock ? clock : Clock::system().get())
{
}

GamepadKeyRepeater::~GamepadKeyRepeater() = default;

void GamepadKeyRepeater::schedule(GamepadNavKey key, int delayMs)
{
    // Each shot arms the next, so a key pressed at 0 repeats at about 700, 900 and 1100 ms.
    m_timers[key] = m_clock->singleShot(std::chrono::milliseconds(delayMs), [this, key] {
        m_timers.erase(key); // this timer: it has fired
        m_synthesizer->repeat(key);
        schedule(key, kRepeatMs);
    });
}

void GamepadKeyRepeater::press(GamepadNavKey key, bool repeat)
{
    if (m_held.contains(key))
        return;
    m_held.append(key);
    m_synthesizer->press(key);
    if (repeat)
        schedule(key, kFirstRepeatMs);
}

void GamepadKeyRepeater::release(GamepadNavKey key)
{
    if (!m_held.removeOne(key))
        return;
    m_timers.erase(key);
    m_synthesizer->release(key);
}

void GamepadKeyRepeater::releaseAll()
{
    m_timers.clear();
    m_held.clear();
    // Also lets go of keys that were pressed on the synthesizer directly.
    m_synthesizer->releaseAll();
}

} // namespace tarvo
