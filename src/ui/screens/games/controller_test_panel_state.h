#pragma once

// The controller test's readout of one controller's latest snapshot: both
// sticks (dot position, values, verdict), the D-pad when it is an axis pair,
// the triggers as ten-character bars, the button pressed last and the
// footer with the B-hold's progress. Texts are fixed English, as the
// controller pages' are.

#include "util/focus/gamepad/controller_diagnostics.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ControllerTestPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the controller mapping page")
    Q_PROPERTY(QString controllerName READ controllerName NOTIFY controllerNameChanged)
    Q_PROPERTY(QString portTag READ portTag NOTIFY portTagChanged)
    Q_PROPERTY(QPointF leftDot READ leftDot NOTIFY leftDotChanged)
    Q_PROPERTY(QString leftValues READ leftValues NOTIFY leftValuesChanged)
    Q_PROPERTY(QString leftVerdict READ leftVerdict NOTIFY leftVerdictChanged)
    Q_PROPERTY(QPointF rightDot READ rightDot NOTIFY rightDotChanged)
    Q_PROPERTY(QString rightValues READ rightValues NOTIFY rightValuesChanged)
    Q_PROPERTY(QString rightVerdict READ rightVerdict NOTIFY rightVerdictChanged)
    Q_PROPERTY(bool dpadIsAxis READ dpadIsAxis NOTIFY dpadIsAxisChanged)
    Q_PROPERTY(QString dpadText READ dpadText NOTIFY dpadTextChanged)
    Q_PROPERTY(QString l2Bar READ l2Bar NOTIFY l2BarChanged)
    Q_PROPERTY(QString l2Verdict READ l2Verdict NOTIFY l2VerdictChanged)
    Q_PROPERTY(QString r2Bar READ r2Bar NOTIFY r2BarChanged)
    Q_PROPERTY(QString r2Verdict READ r2Verdict NOTIFY r2VerdictChanged)
    Q_PROPERTY(QStringList lastButton READ lastButton NOTIFY lastButtonChanged)
    Q_PROPERTY(double exitProgress READ exitProgress NOTIFY exitProgressChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY footerChanged)

public:
    explicit ControllerTestPanelState(QObject *parent = nullptr);

    // The latest reading (none before the first), the controller's name
    // ("Controller" when none is selected) and port.
    void show(const std::optional<ControllerDiagnosticsSnapshot> &snapshot, const QString &controllerName,
              std::optional<int> port);
    void setExitProgress(double progress);

    QString controllerName() const { return m_name; }
    QString portTag() const;
    // The dot's place in its square: 0..1 from left to right and top to bottom.
    QPointF leftDot() const { return dotOf(stick(QStringLiteral("left"))); }
    QString leftValues() const { return valuesOf(stick(QStringLiteral("left"))); }
    QString leftVerdict() const { return verdictOf(stick(QStringLiteral("left"))); }
    QPointF rightDot() const { return dotOf(stick(QStringLiteral("right"))); }
    QString rightValues() const { return valuesOf(stick(QStringLiteral("right"))); }
    QString rightVerdict() const { return verdictOf(stick(QStringLiteral("right"))); }
    bool dpadIsAxis() const { return stick(QStringLiteral("hat")).has_value(); }
    QString dpadText() const;
    QString l2Bar() const { return triggerBar(trigger(QStringLiteral("l2"))); }
    QString l2Verdict() const { return verdictOf(trigger(QStringLiteral("l2"))); }
    QString r2Bar() const { return triggerBar(trigger(QStringLiteral("r2"))); }
    QString r2Verdict() const { return verdictOf(trigger(QStringLiteral("r2"))); }
    QStringList lastButton() const { return lastButtonLines(lastPressed()); }
    double exitProgress() const { return m_exitProgress; }
    QString footer() const;

    static QString verdictText(DiagnosticVerdict verdict);
    // Ten characters: the value (clamped to 0..1) times ten, halves away from zero, of "#", the rest ".".
    static QString triggerBar(const std::optional<TriggerChannel> &channel);
    static QStringList lastButtonLines(const std::optional<ButtonChannel> &channel);

signals:
    void controllerNameChanged();
    void portTagChanged();
    void leftDotChanged();
    void leftValuesChanged();
    void leftVerdictChanged();
    void rightDotChanged();
    void rightValuesChanged();
    void rightVerdictChanged();
    void dpadIsAxisChanged();
    void dpadTextChanged();
    void l2BarChanged();
    void l2VerdictChanged();
    void r2BarChanged();
    void r2VerdictChanged();
    void lastButtonChanged();
    void exitProgressChanged();
    void footerChanged();

private:
    std::optional<StickChannel> stick(const QString &name) const;
    std::optional<TriggerChannel> trigger(const QString &name) const;
    std::optional<ButtonChannel> lastPressed() const;
    static QPointF dotOf(const std::optional<StickChannel> &channel);
    static QString valuesOf(const std::optional<StickChannel> &channel);
    template <typename Channel>
    static QString verdictOf(const std::optional<Channel> &channel)
    {
        return verdictText(channel ? channel->verdict : DiagnosticVerdict::Unknown);
    }

    std::optional<ControllerDiagnosticsSnapshot> m_snapshot;
    QString m_name = QStringLiteral("Controller");
    std::optional<int> m_port;
    double m_exitProgress = 0;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
