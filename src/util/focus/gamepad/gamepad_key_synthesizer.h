#pragma once

#include "util/focus/dpad_keys.h"

#include <async_support/clock.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <functional>
#include <map>
#include <memory>

namespace tarvo {

class GlobalKeyFilter;

enum class GamepadNavKey { Up, Down, Left, Right, Select, Back, ContextMenu };

// One synthesised key event: the logical key, a physical code outside every
// real keyboard's range, the phase and a time stamp.
struct SyntheticKey {
    int logicalKey = 0;
    quint32 physicalKey = 0;
    KeyPhase phase = KeyPhase::Down;
    qint64 timestampUs = 0;
};

// Turns navigation keys into ordinary key events fed into the application's
// key pipeline, keeping every key-down paired with its key-up.
class GamepadKeySynthesizer {
public:
    // Delivers an event; true when something handled it. May throw.
    using Sink = std::function<bool(const SyntheticKey &)>;

    static constexpr quint32 kDefaultBase = 0xFF00001;
    static constexpr quint32 kRemoteBase = 0xFF00101;

    GamepadKeySynthesizer(quint32 baseId, Sink sink);
    static GamepadKeySynthesizer remote(Sink sink) { return GamepadKeySynthesizer(kRemoteBase, std::move(sink)); }

    bool press(GamepadNavKey key);
    bool repeat(GamepadNavKey key);
    bool release(GamepadNavKey key);
    bool tap(GamepadNavKey key);
    void releaseAll();
    bool isHeld(GamepadNavKey key) const { return m_held.contains(key); }
    quint32 baseId() const { return m_base; }

    static bool isSynthetic(quint32 physicalKey);
    static int logicalKeyFor(GamepadNavKey key);
    // Sends the event as a QKeyEvent to the focused window through the filter.
    static bool deliverToApplication(GlobalKeyFilter &keys, const SyntheticKey &key);
    static Sink applicationSink(GlobalKeyFilter &keys);

private:
    bool emitKey(GamepadNavKey key, KeyPhase phase);

    quint32 m_base;
    Sink m_sink;
    QElapsedTimer m_clock;
    QList<GamepadNavKey> m_held; // in press order
};

// Auto-repeat for held keys: key-down at once, the first repeat after 700 ms,
// then one every 200 ms until released.
class GamepadKeyRepeater {
public:
    static constexpr int kFirstRepeatMs = 700;
    static constexpr int kRepeatMs = 200;

    explicit GamepadKeyRepeater(GamepadKeySynthesizer *synthesizer, Clock *clock = nullptr);
    ~GamepadKeyRepeater();

    void press(GamepadNavKey key, bool repeat = true);
    void release(GamepadNavKey key);
    bool isHeld(GamepadNavKey key) const { return m_held.contains(key); }
    void releaseAll();
    GamepadKeySynthesizer *synthesizer() const { return m_synthesizer; }

private:
    void schedule(GamepadNavKey key, int delayMs);

    GamepadKeySynthesizer *m_synthesizer;
    Clock *m_clock;
    std::map<GamepadNavKey, std::unique_ptr<Timer>> m_timers;
    QList<GamepadNavKey> m_held;
};

} // namespace tarvo
