/*
 * Declares the readout of one controller, the classes that keep it up to date and a separate
 * capture of button presses. Events flow from the source through the folder into channel values,
 * which leave as a snapshot copied from the folder's lists. Both event-driven classes do nothing
 * until begin() names a connection id, and a listener has to be set for their results to go
 * anywhere.
 */
#pragma once

#include "util/focus/gamepad/gamepad_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tarvo {

// A forward declaration is enough here because the destructor that deletes the timer is defined in
// the .cpp, where the full type is known.
class Clock;
class Timer;

enum class DiagnosticVerdict { Unknown, Analog, Digital };
QString diagnosticVerdictName(DiagnosticVerdict verdict);

struct StickChannel {
    QString name; // "left" or "right"
    double x = 0;
    double y = 0;
    DiagnosticVerdict verdict = DiagnosticVerdict::Unknown;
    // Compares the doubles exactly, so the slightest axis movement makes two channels differ.
    bool operator==(const StickChannel &) const = default;
};

struct TriggerChannel {
    QString name; // "l2" or "r2"
    double value = 0;
    DiagnosticVerdict verdict = DiagnosticVerdict::Unknown;
    bool operator==(const TriggerChannel &) const = default;
};

struct ButtonChannel {
    QString rawName;
    bool pressed = false;
    // The folder fills in rawName and pressed alone; this and the optional fields below stay empty
    // in its snapshots.
    std::optional<QString> retroPad;
    std::optional<int> keyCode;
    std::optional<int> retroPadId;
    std::optional<QString> description;
    bool operator==(const ButtonChannel &) const = default;
};

using ControllerChannel = std::variant<StickChannel, TriggerChannel, ButtonChannel>;
QString channelToString(const ControllerChannel &channel);

struct ControllerDiagnosticsSnapshot {
    QString connectionId;
    std::optional<int> port;
    QList<ControllerChannel> channels;
    bool operator==(const ControllerDiagnosticsSnapshot &) const = default;
    QString toString() const;
};

// Judges an axis analog on its first reading away from -1, 0 and +1, and
// digital after 40 readings that only ever sat at those points.
class AxisVerdictTracker {
public:
    static constexpr int kDigitalAfter = 40;
    static bool isSwitchLike(double value);
    void sample(double value);
    DiagnosticVerdict verdict() const { return m_verdict; }

private:
    DiagnosticVerdict m_verdict = DiagnosticVerdict::Unknown;
    // Counts the readings near -1, 0 or +1 in total, not in a row; it no longer grows once the
    // verdict is Analog.
    int m_switchLike = 0;
};

// Folds the events of one controller into its current readout.
class ControllerDiagnosticsFolder {
public:
    explicit ControllerDiagnosticsFolder(QString connectionId)
        : m_connectionId(std::move(connectionId))
    {
    }
    bool fold(const GamepadEvent &event);
    ControllerDiagnosticsSnapshot snapshot() const;

private:
    bool foldAxis(GamepadAxis axis, double value);
    AxisVerdictTracker &tracker(const QString &key);
    DiagnosticVerdict combined(const QString &stick) const;

    QString m_connectionId;
    // At most one entry per stick, replaced in place, so sticks and triggers keep the order in
    // which they first moved. The buttons are reordered on each change.
    QList<StickChannel> m_sticks;
    QList<TriggerChannel> m_triggers;
    QList<ButtonChannel> m_buttons;
    // Keyed by "left.x", "left.y" and so on for sticks, and by the plain "l2" or "r2" for
    // triggers.
    QList<QPair<QString, AxisVerdictTracker>> m_trackers;
};

// Live readout of one controller: button changes are reported at once, axis
// movement at most every 33 ms.
class ControllerDiagnosticsSource : public QObject {
    Q_OBJECT

public:
    static constexpr int kFlushMs = 33;
    using Listener = std::function<void(const ControllerDiagnosticsSnapshot &)>;

    ControllerDiagnosticsSource(GamepadEventSource &source, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~ControllerDiagnosticsSource() override;
    static std::unique_ptr<ControllerDiagnosticsSource> forPlatform(GamepadEventSource &source,
                                                                   std::shared_ptr<Clock> clock);

    // Replaces any earlier listener. It survives end() but not dispose(), after which it must be
    // attached again.
    void attach(Listener listener) { m_listener = std::move(listener); }
    void begin(const QString &connectionId);
    void end();
    void dispose();
    void onEvent(const GamepadEvent &event);
    void flush();

private:
    void emitSnapshot();
    void unsubscribe();

    // Turns null when the event source is destroyed, which lets end() and the destructor run after
    // it is gone.
    QPointer<GamepadEventSource> m_source;
    Listener m_listener;
    // Exists from begin() to end(); null means that no controller is being read.
    std::unique_ptr<ControllerDiagnosticsFolder> m_folder;
    std::unique_ptr<Timer> m_flush;
    // An axis event has been folded in since the last snapshot.
    bool m_dirty = false;
    QMetaObject::Connection m_connection;
    bool m_subscribed = false;
};

// Reports the desktop code of every button press of one controller until ended.
class ControllerMappingCapture : public QObject {
    Q_OBJECT

public:
    using Listener = std::function<void(const QString &connectionId, int code)>;

    explicit ControllerMappingCapture(GamepadEventSource &source, QObject *parent = nullptr);
    ~ControllerMappingCapture() override;
    static std::unique_ptr<ControllerMappingCapture> forPlatform(GamepadEventSource &source);

    void setListener(Listener listener) { m_listener = std::move(listener); }
    void begin(const QString &connectionId);
    void end();
    void dispose();
    void onEvent(const GamepadEvent &event);

private:
    void unsubscribe();

    QPointer<GamepadEventSource> m_source;
    Listener m_listener;
    // Set from begin() to end(); while it is empty, onEvent() ignores everything.
    std::optional<QString> m_connectionId;
    QMetaObject::Connection m_connection;
    bool m_subscribed = false;
};

} // namespace tarvo
