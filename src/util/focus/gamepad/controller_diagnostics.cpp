/*
 * Folds the raw events of one gamepad into a printable snapshot of its sticks, triggers and
 * buttons, and separately reports single button presses by code. The diagnostics source connects
 * on begin() and hands each event to a folder, whose trackers judge the axes as it goes. A button
 * event sends a snapshot to the listener at once, while an axis event just marks the state dirty
 * until the timer calls flush(). The mapping capture follows the same begin, end and dispose cycle
 * but keeps no state beyond the connection id.
 */
#include "util/focus/gamepad/controller_diagnostics.h"

#include <async_support/clock.h>

#include <cmath>

namespace tarvo {

namespace {

// Whole values print with one decimal, so 1 gives "1.0". Others get 17 significant digits, enough
// to read the same double back, so 0.1 gives "0.10000000000000001".
QString number(double value)
{
    if (std::isfinite(value) && value == std::floor(value))
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 17);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString diagnosticVerdictName(DiagnosticVerdict verdict)
{
    switch (verdict) {
    case DiagnosticVerdict::Analog:
        return QStringLiteral("DiagnosticVerdict.analog");
    case DiagnosticVerdict::Digital:
        return QStringLiteral("DiagnosticVerdict.digital");
    case DiagnosticVerdict::Unknown:
        break;
    }
    return QStringLiteral("DiagnosticVerdict.unknown");
}

QString channelToString(const ControllerChannel &channel)
{
    if (const auto *stick = std::get_if<StickChannel>(&channel))
        return QStringLiteral("StickChannel(%1, x: %2, y: %3, verdict: %4)")
            .arg(stick->name, number(stick->x), number(stick->y), diagnosticVerdictName(stick->verdict));
    if (const auto *trigger = std::get_if<TriggerChannel>(&channel))
        return QStringLiteral("TriggerChannel(%1, value: %2, verdict: %3)")
            .arg(trigger->name, number(trigger->value), diagnosticVerdictName(trigger->verdict));
    // With the two other alternatives ruled out this must be a button. A fourth type added to the
    // variant would make std::get throw here until it gets its own branch.
    const auto &button = std::get<ButtonChannel>(channel);
    return QStringLiteral("ButtonChannel(rawName: %1, pressed: %2, retroPad: %3)")
        .arg(button.rawName, boolText(button.pressed), button.retroPad.value_or(QStringLiteral("null")));
}

QString ControllerDiagnosticsSnapshot::toString() const
{
    QStringList parts;
    for (const ControllerChannel &channel : channels)
        parts.append(channelToString(channel));
    // One arg() call with all three strings replaces them in a single pass, so a "%2" inside the
    // connection id is not taken for a placeholder.
    return QStringLiteral("ControllerDiagnosticsSnapshot(connectionId: %1, port: %2, channels: [%3])")
        .arg(connectionId, port ? QString::number(*port) : QStringLiteral("null"), parts.join(QStringLiteral(", ")));
}

bool AxisVerdictTracker::isSwitchLike(double value)
{
    // Each resting point has a tolerance of 0.02 on both sides: 0.015 and -0.99 count as switch
    // positions, 0.05 does not.
    return std::abs(value + 1.0) <= 0.02 || std::abs(value) <= 0.02 || std::abs(value - 1.0) <= 0.02;
}

void AxisVerdictTracker::sample(double value)
{
    // Analog is final, while Digital can still be overturned: after 40 readings at the end points,
    // a single 0.4 turns the verdict to Analog for good.
    if (!isSwitchLike(value)) {
        m_verdict = DiagnosticVerdict::Analog;
        return;
    }
    if (m_verdict == DiagnosticVerdict::Analog)
        return;
    if (++m_switchLike >= kDigitalAfter)
        m_verdict = DiagnosticVerdict::Digital;
}

// Finds the tracker for a key or adds a fresh one. The reference points into m_trackers and may
// dangle after the next append, so use it before asking for another key.
AxisVerdictTracker &ControllerDiagnosticsFolder::tracker(const QString &key)
{
    for (auto &entry : m_trackers) {
        if (entry.first == key)
            return entry.second;
    }
    m_trackers.append({key, AxisVerdictTracker()});
    return m_trackers.last().second;
}

// One analog axis makes the whole stick analog, but digital needs both. A stick pushed only
// sideways therefore stays Unknown even when its x axis is already judged digital.
DiagnosticVerdict ControllerDiagnosticsFolder::combined(const QString &stick) const
{
    DiagnosticVerdict x = DiagnosticVerdict::Unknown;
    DiagnosticVerdict y = DiagnosticVerdict::Unknown;
    for (const auto &entry : m_trackers) {
        if (entry.first == stick + QStringLiteral(".x"))
            x = entry.second.verdict();
        else if (entry.first == stick + QStringLiteral(".y"))
            y = entry.second.verdict();
    }
    if (x == DiagnosticVerdict::Analog || y == DiagnosticVerdict::Analog)
        return DiagnosticVerdict::Analog;
    if (x == DiagnosticVerdict::Digital && y == DiagnosticVerdict::Digital)
        return DiagnosticVerdict::Digital;
    return DiagnosticVerdict::Unknown;
}

// Returns true when the event belonged to this controller and was folded in, which the source
// takes as the sign that the readout changed.
bool ControllerDiagnosticsFolder::fold(const GamepadEvent &event)
{
    if (desktopControllerDeviceId(event.gamepadId) != m_connectionId)
        return false;
    if (event.isAxis)
        return foldAxis(event.axis, event.value);
    const QString name = gamepadButtonName(event.button);
    // Removing and appending keeps one entry per button and puts the latest change last: press A,
    // press B, release A leaves B, then A with pressed false.
    m_buttons.removeIf([&name](const ButtonChannel &b) { return b.rawName == name; });
    ButtonChannel channel;
    channel.rawName = name;
    channel.pressed = event.value != 0.0;
    m_buttons.append(channel);
    return true;
}

bool ControllerDiagnosticsFolder::foldAxis(GamepadAxis axis, double value)
{
    QString stick;
    bool isX = false;
    switch (axis) {
    case GamepadAxis::LeftStickX: stick = QStringLiteral("left"); isX = true; break;
    case GamepadAxis::LeftStickY: stick = QStringLiteral("left"); break;
    case GamepadAxis::RightStickX: stick = QStringLiteral("right"); isX = true; break;
    case GamepadAxis::RightStickY: stick = QStringLiteral("right"); break;
    case GamepadAxis::LeftTrigger:
    case GamepadAxis::RightTrigger: {
        const QString name = axis == GamepadAxis::LeftTrigger ? QStringLiteral("l2") : QStringLiteral("r2");
        AxisVerdictTracker &t = tracker(name);
        t.sample(value);
        // The verdict is read after sample(), so the channel already reflects this reading.
        TriggerChannel channel{name, value, t.verdict()};
        for (TriggerChannel &existing : m_triggers) {
            if (existing.name == name) {
                existing = channel;
                return true;
            }
        }
        m_triggers.append(channel);
        return true;
    }
    }
    // Must come before combined() below, which reads the trackers and would otherwise lag one
    // reading behind.
    tracker(stick + (isX ? QStringLiteral(".x") : QStringLiteral(".y"))).sample(value);
    StickChannel *existing = nullptr;
    for (StickChannel &s : m_sticks) {
        if (s.name == stick)
            existing = &s;
    }
    StickChannel channel;
    channel.name = stick;
    // An event carries one coordinate, so the other is taken from the stored channel, or 0.0 for a
    // stick not seen yet: a first y reading of 0.7 gives x 0.0, y 0.7.
    channel.x = isX ? value : (existing ? existing->x : 0.0);
    channel.y = isX ? (existing ? existing->y : 0.0) : value;
    channel.verdict = combined(stick);
    if (existing)
        *existing = channel;
    else
        m_sticks.append(channel);
    return true;
}

ControllerDiagnosticsSnapshot ControllerDiagnosticsFolder::snapshot() const
{
    ControllerDiagnosticsSnapshot snapshot;
    snapshot.connectionId = m_connectionId;
    for (const StickChannel &s : m_sticks)
        snapshot.channels.append(s);
    for (const TriggerChannel &t : m_triggers)
        snapshot.channels.append(t);
    for (const ButtonChannel &b : m_buttons)
        snapshot.channels.append(b);
    return snapshot;
}

ControllerDiagnosticsSource::ControllerDiagnosticsSource(GamepadEventSource &source, std::shared_ptr<Clock> clock,
                                                         QObject *parent)
    : QObject(parent)
    , m_source(&source)
    , m_flush((clock ? clock : Clock::system())->createTimer())
{
}

ControllerDiagnosticsSource::~ControllerDiagnosticsSource()
{
    dispose();
}

std::unique_ptr<ControllerDiagnosticsSource> ControllerDiagnosticsSource::forPlatform(GamepadEventSource &source,
                                                                                   std::shared_ptr<Clock> clock)
{
    return std::make_unique<ControllerDiagnosticsSource>(source, std::move(clock));
}

// The flag pairs every subscribe() with a single unsubscribe(), so calling this twice or before
// begin() does not release a subscription that was never taken.
void ControllerDiagnosticsSource::unsubscribe()
{
    disconnect(m_connection);
    if (m_subscribed && m_source)
        m_source->unsubscribe();
    m_subscribed = false;
}

void ControllerDiagnosticsSource::begin(const QString &connectionId)
{
    unsubscribe();
    m_flush->stop();
    // A new folder drops the readings and verdicts of the previous controller; it has to exist
    // before events arrive, as onEvent() ignores them without one.
    m_folder = std::make_unique<ControllerDiagnosticsFolder>(connectionId);
    m_dirty = false;
    if (!m_source)
        return;
    m_connection = connect(m_source, &GamepadEventSource::gamepadEvent, this, &ControllerDiagnosticsSource::onEvent);
    m_source->subscribe();
    m_subscribed = true;
    m_flush->start(std::chrono::milliseconds(kFlushMs), true, [this] { flush(); });
}

// An axis change still waiting for the flush is dropped. The listener stays, so begin() can start
// another readout with it.
void ControllerDiagnosticsSource::end()
{
    unsubscribe();
    m_flush->stop();
    m_folder.reset();
}

void ControllerDiagnosticsSource::dispose()
{
    end();
    m_listener = nullptr;
}

void ControllerDiagnosticsSource::onEvent(const GamepadEvent &event)
{
    if (!m_folder || !m_folder->fold(event))
        return;
    // The snapshot sent for a button also holds axis changes still pending, and clears the dirty
    // mark, so the next flush does not repeat them.
    if (event.isAxis)
        m_dirty = true;
    else
        emitSnapshot();
}

void ControllerDiagnosticsSource::flush()
{
    if (m_dirty)
        emitSnapshot();
}

void ControllerDiagnosticsSource::emitSnapshot()
{
    if (!m_folder)
        return;
    // Cleared before the listener runs, so an axis event folded in during that call marks the
    // state dirty again and is not lost.
    m_dirty = false;
    if (m_listener)
        m_listener(m_folder->snapshot());
}

ControllerMappingCapture::ControllerMappingCapture(GamepadEventSource &source, QObject *parent)
    : QObject(parent)
    , m_source(&source)
{
}

ControllerMappingCapture::~ControllerMappingCapture()
{
    dispose();
}

std::unique_ptr<ControllerMappingCapture> ControllerMappingCapture::forPlatform(GamepadEventSource &source)
{
    return std::make_unique<ControllerMappingCapture>(source);
}

void ControllerMappingCapture::unsubscribe()
{
    disconnect(m_connection);
    if (m_subscribed && m_source)
        m_source->unsubscribe();
    m_subscribed = false;
}

void ControllerMappingCapture::begin(const QString &connectionId)
{
    m_connectionId = connectionId;
    unsubscribe();
    if (!m_source)
        return;
    m_connection = connect(m_source, &GamepadEventSource::gamepadEvent, this, &ControllerMappingCapture::onEvent);
    m_source->subscribe();
    m_subscribed = true;
}

void ControllerMappingCapture::end()
{
    m_connectionId.reset();
    unsubscribe();
}

void ControllerMappingCapture::dispose()
{
    end();
    m_listener = nullptr;
}

void ControllerMappingCapture::onEvent(const GamepadEvent &event)
{
    // Only presses pass: a release has the value 0, and axis events are left out, so a trigger
    // that arrives as an axis is not captured.
    if (!m_connectionId || event.isAxis || event.value == 0.0
        || desktopControllerDeviceId(event.gamepadId) != *m_connectionId)
        return;
    if (m_listener)
        m_listener(*m_connectionId, desktopButtonCode(event.button));
}

} // namespace tarvo
