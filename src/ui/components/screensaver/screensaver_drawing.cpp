/*
 * Turns the stored screensaver choices into drawing numbers, works out frames of an animated
 * gradient and moves a box around an area. A gradient frame depends on nothing but its arguments;
 * GradientBackdropState keeps the latest one, and its setters replace the whole frame before one
 * signal tells QML to reread it. BouncingBoxState instead carries its state from call to call: the
 * size setters lead to a single random placement, and from then on tick() moves the box. Before
 * that placement tick() only records the time.
 */
#include "ui/components/screensaver/screensaver_drawing.h"

#include "data/text/time_labels.h"

#include <QRandomGenerator>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

// Medium and numbers outside the enum share the default of 1.0, so a stray stored value still
// gives a usable size.
double ScreensaverChoices::sizeFactor(int size)
{
    switch (size) {
    case Thumbnail: return 0.45;
    case Small: return 0.7;
    case Large: return 1.5;
    default: return 1.0;
    }
}

double ScreensaverChoices::speedFactor(int movement)
{
    switch (movement) {
    case StaticCorner: return 0;
    case Slow: return 0.45;
    case Fast: return 1.0;
    case Ultra: return 1.6;
    default: return 0.7;
    }
}

int ScreensaverChoices::drawnDimming(int stored) { return std::clamp(stored, 0, 90); }

// Clamping first keeps the result between 0.37 and 1.0: a dimming of 30 gives 1 - 0.3 * 0.7 =
// 0.79, and 120 counts as 90.
double ScreensaverChoices::clockOpacity(int dimming) { return 1.0 - (drawnDimming(dimming) / 100.0) * 0.7; }

QSizeF ScreensaverChoices::componentBox(int component, int size)
{
    const double s = sizeFactor(size);
    switch (component) {
    case Logo: return {320 * s, 140 * s};
    case ClockComponent: return {200 * s, 56 * s};
    case Runner: return {120 * s, 120 * s};
    // A default QSizeF is -1 by -1, not 0 by 0, so test it with isEmpty() rather than against
    // zero.
    default: return {};
    }
}

int ScreensaverChoices::runnerSpeed(int movement) { return movement == StaticCorner ? Fast : movement; }

QString ScreensaverChoices::clockText(const QDateTime &time, bool use24Hour) { return formatClockTime(time, use24Hour); }

namespace {

// fromRgba keeps the alpha byte; the QColor constructor taking a QRgb would ignore it and make the
// colour opaque.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

QColor mix(quint32 a, quint32 b, double p)
{
    const QColor ca = argb(a);
    const QColor cb = argb(b);
    // Rounds to the nearest value instead of truncating: a channel going from 196 to 255 at p =
    // 0.5 gives 225.5 and becomes 226. With p in 0..1 the result stays between the two channels.
    const auto lerp = [p](int x, int y) { return int(std::lround(x + (y - x) * p)); };
    return QColor(lerp(ca.red(), cb.red()), lerp(ca.green(), cb.green()), lerp(ca.blue(), cb.blue()),
                  lerp(ca.alpha(), cb.alpha()));
}

} // namespace

GradientFrame gradientFrameAt(int backdrop, double t, int pulseSteps)
{
    // A run of t from 0 to 1 is one full turn. b is the sine shifted to 0..1 and drives the
    // breathing values together: at t = 0.25 it is 1, so r = 1.15, the scale is 1.12 and the glow
    // radius 1.6.
    const double a = 2 * std::numbers::pi * t;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double b = (s + 1) / 2;
    const double r = 0.8 + 0.35 * b;
    const bool neon = backdrop == ScreensaverChoices::NeonPulse;
    // The neon pulse beats four times per turn.
    double p = neon ? (std::sin(4 * a) + 1) / 2 : 0;
    if (pulseSteps > 0)
        p = std::round(p * pulseSteps) / pulseSteps;

    GradientFrame f;
    f.from = QPointF(c * r, s * r);
    f.to = QPointF(-c * r, -s * r);
    f.scale = 1 + 0.12 * b;
    f.glowCentre = QPointF(0.4 * std::sin(0.7 * a), 0.32 * std::cos(1.1 * a));
    f.glowRadius = 0.85 + 0.75 * b;
    f.glowOpacityCentre = neon ? 0.28 + 0.38 * p : 0.36 + 0.22 * b;
    f.glowOpacityMiddle = neon ? 0.08 + 0.16 * p : 0.1 * (1 - b);
    switch (backdrop) {
    case ScreensaverChoices::Velkora:
        for (quint32 v : {0xFF1A0526u, 0xFF6B2087u, 0xFFAA5CC3u, 0xFF9C62C5u, 0xFF7672CBu, 0xFF3A8CD4u, 0xFF00C6FFu,
                          0xFF091426u})
            f.colors << argb(v);
        f.accent = argb(0xFF00C6FF);
        break;
    case ScreensaverChoices::Calm:
        for (quint32 v : {0xFF071B0Fu, 0xFF134223u, 0xFF1F6B38u, 0xFF2E8B57u, 0xFF48B369u, 0xFF68D388u, 0xFF287A43u,
                          0xFF0B2414u})
            f.colors << argb(v);
        f.accent = argb(0xFF68D388);
        break;
    case ScreensaverChoices::NeonPulse:
        f.colors << argb(0xFF080412) << argb(0xFF2B004E) << mix(0xFFC41264, 0xFFFF78BD, p)
                 << mix(0xFF9000D0, 0xFFD466FF, p) << mix(0xFF00B4D8, 0xFF7AFFFF, p) << argb(0xFF0B2742)
                 << argb(0xFF05030D);
        f.accent = mix(0xFFFF2E92, 0xFFFF8EC5, p);
        break;
    case ScreensaverChoices::Aurora:
        for (quint32 v : {0xFF02111Cu, 0xFF04483Eu, 0xFF00B894u, 0xFF00CEC9u, 0xFF6C5CE7u, 0xFF1A0E3Du})
            f.colors << argb(v);
        f.accent = argb(0xFF00CEC9);
        break;
    default:
        // Library, Black and unknown numbers end here. The accent's alpha of 0 makes both glow
        // colours fully transparent, since they multiply by it.
        f.colors << QColor(Qt::black) << QColor(Qt::black);
        f.accent = QColor(0, 0, 0, 0);
        break;
    }
    return f;
}

// Filling the frame here gives the getters colours before a property is set.
GradientBackdropState::GradientBackdropState(QObject *parent) : QObject(parent) { recompute(); }

void GradientBackdropState::setBackdrop(int backdrop)
{
    if (backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    recompute();
}

void GradientBackdropState::setT(double t)
{
    if (t == m_t)
        return;
    m_t = t;
    recompute();
}

QColor GradientBackdropState::glowCentreColor() const
{
    QColor c = m_frame.accent;
    c.setAlphaF(float(m_frame.accent.alphaF() * m_frame.glowOpacityCentre));
    return c;
}

QColor GradientBackdropState::glowMiddleColor() const
{
    QColor c = m_frame.accent;
    c.setAlphaF(float(m_frame.accent.alphaF() * m_frame.glowOpacityMiddle));
    return c;
}

void GradientBackdropState::recompute()
{
    // Each distinct set of stops becomes a gradient texture of its own: the
    // pulsing colours take one of 33 shades.
    m_frame = gradientFrameAt(m_backdrop, m_t, 32);
    emit frameChanged();
}

BouncingBoxState::BouncingBoxState(QObject *parent) : BouncingBoxState({}, parent) {}

BouncingBoxState::BouncingBoxState(std::function<double()> random, QObject *parent)
    : QObject(parent), m_random(random ? std::move(random) : [] { return QRandomGenerator::global()->generateDouble(); })
{
    // The generator is drawn on in a fixed order, dx, dy, then x and y in layout(), which matters
    // to a caller that passes a scripted sequence.
    m_dx = m_random() < 0.5 ? -1 : 1;
    m_dy = m_random() < 0.5 ? -1 : 1;
}

void BouncingBoxState::setAreaWidth(double width)
{
    if (width == m_areaWidth)
        return;
    m_areaWidth = width;
    layout();
}

void BouncingBoxState::setAreaHeight(double height)
{
    if (height == m_areaHeight)
        return;
    m_areaHeight = height;
    layout();
}

void BouncingBoxState::setBoxWidth(double width)
{
    if (width == m_boxWidth)
        return;
    m_boxWidth = width;
    layout();
}

void BouncingBoxState::setBoxHeight(double height)
{
    if (height == m_boxHeight)
        return;
    m_boxHeight = height;
    layout();
}

void BouncingBoxState::setSpeed(double speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    emit speedChanged();
}

// Places the box at the first size change that leaves room on both axes; sizes not yet set count
// as 0. An area 1920 wide with a box 320 wide gives maxX() = 1580, so x falls in 20..1580. Later
// size changes do not move the box here: a following tick() pulls it inside the new limits.
void BouncingBoxState::layout()
{
    emit areaChanged();
    if (m_placed || maxX() <= kMargin || maxY() <= kMargin)
        return;
    m_x = kMargin + m_random() * (maxX() - kMargin);
    m_y = kMargin + m_random() * (maxY() - kMargin);
    m_placed = true;
    emit placedChanged();
    emit positionChanged();
}

void BouncingBoxState::tick(double elapsedSeconds)
{
    const double dt = elapsedSeconds - m_lastElapsed;
    // Stored before the checks, so a skipped frame loses only its own movement and the next one
    // measures from here.
    m_lastElapsed = elapsedSeconds;
    if (!m_placed || dt <= 0 || dt > 1 || maxX() <= kMargin || maxY() <= kMargin)
        return;
    const bool wasLeft = movingLeft();
    // Applied to each axis in full: speed 1 and dt = 0.02 give 0.6 in x and 0.6 in y.
    const double step = kPixelsPerSecond * m_speed * dt;
    m_x += m_dx * step;
    m_y += m_dy * step;
    // Sets the direction outright instead of flipping its sign, so a box left outside by a
    // shrunken area heads back in and cannot turn round again on the next frame.
    const auto bounce = [](double &v, double &d, double max) {
        if (v <= kMargin) {
            v = kMargin;
            d = 1;
        } else if (v >= max) {
            v = max;
            d = -1;
        }
    };
    bounce(m_x, m_dx, maxX());
    bounce(m_y, m_dy, maxY());
    if (step != 0)
        emit positionChanged();
    if (movingLeft() != wasLeft)
        emit movingLeftChanged();
}

} // namespace tarvo
