#pragma once

#include "util/focus/gamepad/gamepad_key_synthesizer.h"
#include "util/focus/gamepad/gamepad_types.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class FocusEnvironment;
class GlobalKeyFilter;

// Screens that read the gamepad themselves push while they are open;
// gamepad navigation pauses while the depth is above 0.
class GamepadSuppressor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(bool suppressed READ suppressed NOTIFY depthChanged)

public:
    // No default argument: QML makes it through create().
    explicit GamepadSuppressor(QObject *parent)
        : QObject(parent)
    {
    }
    static GamepadSuppressor *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE int push();
    Q_INVOKABLE void pop();
    int depth() const { return m_depth; }
    bool suppressed() const { return m_depth > 0; }

signals:
    void depthChanged();

private:
    int m_depth = 0;
};

// -1 at or below -threshold, +1 at or above +threshold, else 0.
int gamepadAxisZone(double value, double threshold = 0.5);

// Lets an axis drive navigation only after it has once been seen near rest,
// so a trigger or a stick resting off centre at connection does nothing.
class GamepadAxisGate {
public:
    bool admit(const QString &gamepadId, GamepadAxis axis, double value);

private:
    QSet<QPair<QString, int>> m_seenAtRest;
};

// Drops a synthetic direction when the same key arrived as a real key within
// 50 ms, so a direction reported both ways moves focus once.
class GamepadDuplicateGuard {
public:
    static constexpr qint64 kWindowMs = 50;

    // Measures on the clock's monotonic time (the system's when none is given).
    explicit GamepadDuplicateGuard(GlobalKeyFilter &keys, Clock *clock = nullptr);
    void start();
    void stop();
    bool isStarted() const { return m_handlerId != 0; }
    void noteKey(const DpadKeyInput &input);
    bool shouldDrop(int logicalKey) const;

private:
    GlobalKeyFilter *m_keys;
    Clock *m_clock;
    QHash<int, qint64> m_lastRealKeyMs;
    int m_handlerId = 0;
};

// Right stick: one step at once, then one every 50 ms while deflected.
class GamepadScrollRepeater {
public:
    static constexpr int kIntervalMs = 50;
    using Fire = std::function<void(GamepadAxis, int zone)>;

    GamepadScrollRepeater(Fire fire, Clock *clock);
    ~GamepadScrollRepeater();
    void onAxis(GamepadAxis axis, double value);
    void stop();

private:
    void schedule(GamepadAxis axis, int zone);

    Fire m_fire;
    Clock *m_clock;
    QHash<int, int> m_zones;
    std::map<int, std::unique_ptr<Timer>> m_timers;
};

// Lets a gamepad drive every focus-driven screen: the D-pad, A, B, X and the
// left stick become key events, the right stick scroll steps. Off by default;
// never active in the TV layout.
class GamepadNavigationScope : public QObject {
    Q_OBJECT

public:
    using ScrollHandler = std::function<void(int dx, int dy)>;

    struct Collaborators {
        GlobalKeyFilter &keys;
        const FocusEnvironment &environment;
        GamepadSuppressor &suppressor;
    };

    // Without a source the scope never listens; without a sink the keys go to
    // the application through the key filter.
    explicit GamepadNavigationScope(Collaborators collaborators, GamepadEventSource *source = nullptr,
                                    GamepadKeySynthesizer::Sink sink = {}, Clock *clock = nullptr,
                                    QObject *parent = nullptr);
    ~GamepadNavigationScope() override;

    bool isSupported() const;
    bool isConfigurable() const { return isSupported(); }

    // The preference value; applied when it differs from the applied one.
    void setEnabled(bool enabled);
    void apply(bool enabled);
    bool appliedEnabled() const { return m_enabled; }
    bool isListening() const { return m_listening; }

    void onGamepadEvent(const GamepadEvent &event);
    void setScrollHandler(ScrollHandler handler) { m_scroll = std::move(handler); }
    GamepadDuplicateGuard &duplicateGuard() { return m_guard; }
    GamepadKeyRepeater &repeater() { return m_repeater; }

    static std::optional<GamepadNavKey> navKeyForButton(GamepadButton button);

signals:
    void platformStateChanged(bool enabled);

private:
    void startListening();
    void stopListening();
    void releaseEverything();
    void onAxis(GamepadAxis axis, double value);
    void press(GamepadNavKey key);
    void fireScroll(GamepadAxis axis, int zone);

    Collaborators m_collaborators;
    QPointer<GamepadEventSource> m_source;
    GamepadKeySynthesizer m_synthesizer;
    GamepadKeyRepeater m_repeater;
    GamepadDuplicateGuard m_guard;
    GamepadAxisGate m_gate;
    std::unique_ptr<GamepadScrollRepeater> m_scrollRepeater;
    Clock *m_clock;
    QHash<int, int> m_leftZones;
    ScrollHandler m_scroll;
    bool m_enabled = false;
    bool m_listening = false;
    QMetaObject::Connection m_eventConnection;
    QMetaObject::Connection m_suppressorConnection;
};

} // namespace tarvo
