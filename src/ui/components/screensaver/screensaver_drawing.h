#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// The screensaver's closed sets of choices as QML compares them; the numbers
// are those of the stored settings.
class ScreensaverChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static ScreensaverChoices *create(QQmlEngine *, QJSEngine *) { return new ScreensaverChoices; }

    enum Backdrop { Library, Black, Velkora, Calm, NeonPulse, Aurora };
    Q_ENUM(Backdrop)
    enum Component { NoComponent, Logo, ClockComponent, Runner };
    Q_ENUM(Component)
    enum Movement { StaticCorner, Slow, Moderate, Fast, Ultra };
    Q_ENUM(Movement)
    enum Position { TopLeft, TopCenter, TopRight, MiddleLeft, Middle, MiddleRight, BottomLeft, BottomCenter, BottomRight };
    Q_ENUM(Position)
    enum Size { Thumbnail, Small, Medium, Large };
    Q_ENUM(Size)

    // thumbnail 0.45, small 0.7, medium 1, large 1.5.
    Q_INVOKABLE static double sizeFactor(int size);
    // staticCorner 0, slow 0.45, moderate 0.7, fast 1, ultra 1.6.
    Q_INVOKABLE static double speedFactor(int movement);
    // The stored dimming percentage as drawn: 0..90.
    Q_INVOKABLE static int drawnDimming(int stored);
    // The clock's opacity over that dimming: 1 - dimming/100 * 0.7.
    Q_INVOKABLE static double clockOpacity(int dimming);
    // The component's box at full size (logo 320x140, clock 200x56, runner
    // 120x120), times the size factor; none: empty.
    Q_INVOKABLE static QSizeF componentBox(int component, int size);
    // The running figure's pace of a movement: a static corner runs fast.
    Q_INVOKABLE static int runnerSpeed(int movement);
    // "12:05 AM" or "00:05".
    static QString clockText(const QDateTime &time, bool use24Hour);
};

// One frame of an animated gradient backdrop at progress t (0..1): the
// gradient line and the glow in alignments of the unit square (-1..1 on each
// axis), the breathing scale, and the colours.
struct GradientFrame {
    QPointF from;
    QPointF to;
    double scale = 1;
    QPointF glowCentre;
    // A fraction of the shorter side.
    double glowRadius = 0;
    double glowOpacityCentre = 0;
    double glowOpacityMiddle = 0;
    QList<QColor> colors;
    QColor accent;
};
// pulseSteps > 0 rounds the pulse to that many steps.
GradientFrame gradientFrameAt(int backdrop, double t, int pulseSteps = 0);

// The drawn gradient backdrop's values for QML: t moves, the rest follows.
class GradientBackdropState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int backdrop READ backdrop WRITE setBackdrop NOTIFY frameChanged)
    Q_PROPERTY(double t READ t WRITE setT NOTIFY frameChanged)
    Q_PROPERTY(QPointF from READ from NOTIFY frameChanged)
    Q_PROPERTY(QPointF to READ to NOTIFY frameChanged)
    Q_PROPERTY(double breathing READ breathing NOTIFY frameChanged)
    Q_PROPERTY(QPointF glowCentre READ glowCentre NOTIFY frameChanged)
    Q_PROPERTY(double glowRadius READ glowRadius NOTIFY frameChanged)
    Q_PROPERTY(QColor glowCentreColor READ glowCentreColor NOTIFY frameChanged)
    Q_PROPERTY(QColor glowMiddleColor READ glowMiddleColor NOTIFY frameChanged)
    Q_PROPERTY(QList<QColor> colors READ colors NOTIFY frameChanged)
public:
    explicit GradientBackdropState(QObject *parent = nullptr);

    int backdrop() const { return m_backdrop; }
    void setBackdrop(int backdrop);
    double t() const { return m_t; }
    void setT(double t);
    QPointF from() const { return m_frame.from; }
    QPointF to() const { return m_frame.to; }
    double breathing() const { return m_frame.scale; }
    QPointF glowCentre() const { return m_frame.glowCentre; }
    double glowRadius() const { return m_frame.glowRadius; }
    QColor glowCentreColor() const;
    QColor glowMiddleColor() const;
    QList<QColor> colors() const { return m_frame.colors; }

signals:
    void frameChanged();

private:
    void recompute();
    int m_backdrop = ScreensaverChoices::Velkora;
    double m_t = 0;
    GradientFrame m_frame;
};

// A box of fixed size drifting across an area at constant speed, bouncing off
// its edges (20 from each). Its QML drives tick() once a frame.
class BouncingBoxState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaChanged)
    Q_PROPERTY(double boxWidth READ boxWidth WRITE setBoxWidth NOTIFY areaChanged)
    Q_PROPERTY(double boxHeight READ boxHeight WRITE setBoxHeight NOTIFY areaChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(double x READ x NOTIFY positionChanged)
    Q_PROPERTY(double y READ y NOTIFY positionChanged)
    Q_PROPERTY(bool placed READ placed NOTIFY placedChanged)
    Q_PROPERTY(bool movingLeft READ movingLeft NOTIFY movingLeftChanged)

public:
    static constexpr double kMargin = 20;
    static constexpr double kPixelsPerSecond = 30;

    // random: uniform in [0, 1); the process's generator when empty.
    explicit BouncingBoxState(QObject *parent = nullptr);
    explicit BouncingBoxState(std::function<double()> random, QObject *parent = nullptr);

    double areaWidth() const { return m_areaWidth; }
    void setAreaWidth(double width);
    double areaHeight() const { return m_areaHeight; }
    void setAreaHeight(double height);
    double boxWidth() const { return m_boxWidth; }
    void setBoxWidth(double width);
    double boxHeight() const { return m_boxHeight; }
    void setBoxHeight(double height);
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool placed() const { return m_placed; }
    bool movingLeft() const { return m_dx < 0; }
    double maxX() const { return m_areaWidth - m_boxWidth - kMargin; }
    double maxY() const { return m_areaHeight - m_boxHeight - kMargin; }

    // A frame at this many seconds since the box started. Nothing moves on
    // the first frame after a stall of more than a second.
    Q_INVOKABLE void tick(double elapsedSeconds);

signals:
    void areaChanged();
    void speedChanged();
    void positionChanged();
    void placedChanged();
    void movingLeftChanged();

private:
    void layout();
    std::function<double()> m_random;
    double m_areaWidth = 0;
    double m_areaHeight = 0;
    double m_boxWidth = 0;
    double m_boxHeight = 0;
    double m_speed = 0;
    double m_x = 0;
    double m_y = 0;
    double m_dx = 1;
    double m_dy = 1;
    double m_lastElapsed = 0;
    bool m_placed = false;
};

} // namespace tarvo
