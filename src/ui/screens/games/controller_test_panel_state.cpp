/*
 * Holds one controller's latest snapshot with its name, port and exit progress, and turns them
 * into the texts and positions the QML properties read. Data comes in through show() and
 * setExitProgress(), which store it and then publish through the notifier. Nothing derived is
 * kept: each getter searches the stored snapshot's channels again and formats what it finds. A
 * missing snapshot or channel therefore needs no special state, as the formatters take an empty
 * optional and give a neutral reading.
 */
#include "ui/screens/games/controller_test_panel_state.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

// The notifier starts in the body, when the fields the getters read already have their initial
// values.
ControllerTestPanelState::ControllerTestPanelState(QObject *parent) : QObject(parent) { m_notifier.start(); }

void ControllerTestPanelState::show(const std::optional<ControllerDiagnosticsSnapshot> &snapshot,
                                    const QString &controllerName, std::optional<int> port)
{
    m_snapshot = snapshot;
    m_name = controllerName;
    m_port = port;
    // Published once, after all three fields are set, so a reader notified here can't pair a new
    // snapshot with the previous name or port.
    m_notifier.publish();
}

void ControllerTestPanelState::setExitProgress(double progress)
{
    m_exitProgress = progress;
    m_notifier.publish();
}

QString ControllerTestPanelState::portTag() const
{
    // Ports count from zero, so port 0 reads "P1"; the test is on the optional, not its value, or
    // port 0 would read "Unassigned".
    return m_port ? QStringLiteral("P") + QString::number(*m_port + 1) : QStringLiteral("Unassigned");
}

QString ControllerTestPanelState::footer() const
{
    return m_exitProgress > 0 ? QStringLiteral("Keep holding B to go back...")
                              : QStringLiteral("Hold B to go back      [ unsupported: paddle / lightgun ]");
}

QString ControllerTestPanelState::verdictText(DiagnosticVerdict verdict)
{
    switch (verdict) {
    case DiagnosticVerdict::Digital: return QStringLiteral("DIGITAL");
    case DiagnosticVerdict::Analog: return QStringLiteral("ANALOG");
    case DiagnosticVerdict::Unknown: break;
    }
    // Reached by Unknown, which is also what verdictOf() passes for a channel that isn't there.
    return QStringLiteral("--");
}

QString ControllerTestPanelState::triggerBar(const std::optional<TriggerChannel> &channel)
{
    // The clamp keeps the filled count within 0..10, so neither string length below can go
    // negative. A value of 0.25 gives 2.5, rounds to 3 and reads "###.......".
    const double v = std::clamp(channel ? channel->value : 0.0, 0.0, 1.0);
    const int filled = int(std::round(v * 10)); // std::round takes halves away from zero
    return QString(filled, QLatin1Char('#')) + QString(10 - filled, QLatin1Char('.'));
}

QStringList ControllerTestPanelState::lastButtonLines(const std::optional<ButtonChannel> &channel)
{
    QStringList lines;
    if (channel) {
        QStringList first;
        if (channel->keyCode)
            first << QString::number(*channel->keyCode);
        if (!channel->rawName.isEmpty())
            first << QLatin1Char('(') + channel->rawName + QLatin1Char(')');
        // Code 96 with raw name "X" reads "key 96 (X)"; either part may be absent, and with
        // neither the line is dropped.
        if (!first.isEmpty())
            lines << QStringLiteral("key ") + first.join(QLatin1Char(' '));
        if (channel->retroPad) {
            lines << QStringLiteral("Button ") + *channel->retroPad
                         + (channel->description ? QStringLiteral(" (") + *channel->description + QLatin1Char(')')
                                                 : QString());
        } else if (channel->description) {
            lines << QLatin1Char('(') + *channel->description + QLatin1Char(')');
        }
    }
    if (lines.isEmpty())
        lines << QStringLiteral("No button pressed yet.");
    return lines;
}

QString ControllerTestPanelState::dpadText() const
{
    const std::optional<StickChannel> hat = stick(QStringLiteral("hat"));
    if (!hat)
        return QStringLiteral("reported as buttons");
    // The gamepad layer's Y points up: pushed up reads above +0.5.
    return QStringList{hat->x < -0.5 ? QStringLiteral("<") : QStringLiteral("-"),
                       hat->y > 0.5 ? QStringLiteral("^") : QStringLiteral("-"),
                       hat->x > 0.5 ? QStringLiteral(">") : QStringLiteral("-"),
                       hat->y < -0.5 ? QStringLiteral("v") : QStringLiteral("-"), verdictText(hat->verdict)}
        .join(QLatin1Char(' '));
}

std::optional<StickChannel> ControllerTestPanelState::stick(const QString &name) const
{
    if (m_snapshot) {
        for (const ControllerChannel &c : m_snapshot->channels) {
            // Type and name must both match; the first such channel is returned as a copy, which
            // stays valid when show() replaces the snapshot.
            if (const auto *s = std::get_if<StickChannel>(&c); s && s->name == name)
                return *s;
        }
    }
    return std::nullopt;
}

std::optional<TriggerChannel> ControllerTestPanelState::trigger(const QString &name) const
{
    if (m_snapshot) {
        for (const ControllerChannel &c : m_snapshot->channels) {
            if (const auto *t = std::get_if<TriggerChannel>(&c); t && t->name == name)
                return *t;
        }
    }
    return std::nullopt;
}

std::optional<ButtonChannel> ControllerTestPanelState::lastPressed() const
{
    std::optional<ButtonChannel> last;
    if (m_snapshot) {
        for (const ControllerChannel &c : m_snapshot->channels) {
            // No early exit: with several buttons pressed, the one latest in channel order wins.
            if (const auto *b = std::get_if<ButtonChannel>(&c); b && b->pressed)
                last = *b;
        }
    }
    return last;
}

QPointF ControllerTestPanelState::dotOf(const std::optional<StickChannel> &channel)
{
    if (!channel)
        return {0.5, 0.5};
    // The gamepad layer's Y points up; the square's top is up.
    return {(std::clamp(channel->x, -1.0, 1.0) + 1) / 2, (1 - std::clamp(channel->y, -1.0, 1.0)) / 2};
}

QString ControllerTestPanelState::valuesOf(const std::optional<StickChannel> &channel)
{
    const double x = channel ? channel->x : 0;
    const double y = channel ? channel->y : 0;
    // Unlike the dot, the numbers aren't clamped, so a reading beyond 1 shows as it came.
    return QString::number(x, 'f', 2) + QLatin1Char('/') + QString::number(y, 'f', 2);
}

} // namespace tarvo
