#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// Moves a child about its box at a steady speed, bouncing off the edges:
// x and y run from -1 (left, top) to +1 (right, bottom), starting at
// (-0.5, -0.3) heading right and down. tick() takes the time since the frame
// source started, once per displayed frame; a stall advances at most 50 ms.
class BouncingMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One frame moves both coordinates.
    Q_PROPERTY(double x READ x NOTIFY moved)
    Q_PROPERTY(double y READ y NOTIFY moved)
    Q_PROPERTY(bool movingLeft READ movingLeft NOTIFY movingLeftChanged)
    Q_PROPERTY(QString speed READ speed WRITE setSpeed NOTIFY speedChanged)

public:
    static constexpr double kVx = 0.42;
    static constexpr double kVy = 0.54;
    static constexpr double kMaxStep = 0.05;

    explicit BouncingMotion(QObject *parent = nullptr);

    // slow 0.45, moderate 0.7, fast 1.0, ultra 1.6; anything else 1.0.
    static double speedFactor(const QString &speed);

    double x() const { return m_x; }
    double y() const { return m_y; }
    bool movingLeft() const { return m_vx < 0; }
    QString speed() const { return m_speed; }
    void setSpeed(const QString &speed);

    Q_INVOKABLE void tick(double elapsedSeconds);

signals:
    void moved();
    void movingLeftChanged();
    void speedChanged();

private:
    double m_x = -0.5;
    double m_y = -0.3;
    double m_vx = kVx;
    double m_vy = kVy;
    std::optional<double> m_lastElapsed;
    QString m_speed = QStringLiteral("fast");
};

} // namespace tarvo
