// A damped spring toward a target, stepped once per frame from QML (FrameAnimation).
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The owner has to call step while settled is false, as nothing here runs a timer of its own.
class SpringValue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(double velocity READ velocity NOTIFY valueChanged)
    // Perceived duration in milliseconds and bounce (0 = critically damped).
    Q_PROPERTY(double duration MEMBER m_duration NOTIFY parametersChanged)
    Q_PROPERTY(double bounce MEMBER m_bounce NOTIFY parametersChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)

public:
    explicit SpringValue(QObject *parent = nullptr);

    double target() const { return m_target; }
    void setTarget(double target);
    double value() const { return m_value; }
    double velocity() const { return m_velocity; }
    bool settled() const { return m_settled; }

    // Takes seconds, unlike duration, which is in milliseconds. Zero or negative values do
    // nothing.
    Q_INVOKABLE void step(double seconds);
    Q_INVOKABLE void snap(double value);

signals:
    void targetChanged();
    void valueChanged();
    void parametersChanged();
    void settledChanged();

private:
    void setSettled(bool settled);

    double m_target = 0;
    double m_value = 0;
    // In units of value per second, kept when the target changes and cleared on settling or by
    // snap.
    double m_velocity = 0;
    // Read afresh by each step, so a change applies in mid-motion; values below 1 count as 1.
    double m_duration = 350;
    // Clamped to 0 through 0.99 in step, so some damping always remains.
    double m_bounce = 0.15;
    // Starts true because value and target are both 0.
    bool m_settled = true;
};

} // namespace tarvo
