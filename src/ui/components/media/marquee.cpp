/*
 * Turns clock time into scroll offsets for two kinds of moving text: one that loops by itself and
 * one that sweeps out and back under the pointer. The free functions work out a run from the
 * measured sizes and then the offset at a given elapsed time, so a late or skipped tick costs
 * smoothness but adds no drift. The two state classes remember when their run began, follow the
 * shared clock while they move, and recompute the offset on each tick. The clock counts its
 * followers to start and stop its timer, so a state has to pair each start with one stop.
 */
#include "ui/components/media/marquee.h"

#include <qml_singletons/qml_singletons.h>

#include <QEasingCurve>
#include <QPointF>
#include <QQmlEngine>

#include <algorithm>

#include <cmath>

namespace tarvo {

std::optional<MarqueePass> marqueePass(double content, double available, double gap, double pace, bool multiLine)
{
    // An unbounded width arrives as infinity; it and NaN count as fitting.
    if (!std::isfinite(available) || !std::isfinite(content) || available < 0)
        return std::nullopt;
    const bool overflows = multiLine ? content > available + 0.5 : content > available;
    if (!overflows)
        return std::nullopt;
    MarqueePass pass;
    pass.endOffset = multiLine ? content : content + gap;
    // With content 200, gap 16 and pace 50 the travel is 216 and the pass lasts 10800 ms.
    pass.durationMs = qint64(std::floor(pass.endOffset * pace));
    return pass;
}

double marqueeOffset(const MarqueePass &pass, qint64 pauseMs, qint64 elapsedMs)
{
    // A zero duration, as from a pace of 0, would divide by zero below.
    if (pass.durationMs <= 0 || elapsedMs < 0)
        return 0;
    // The pause comes first in each cycle. With a pause of 1500 and a pass of 10800 ms over 216
    // pixels, 6900 ms gives 5400 / 10800 * 216 = 108, and at 12300 the offset is back to 0.
    const qint64 cycle = pauseMs + pass.durationMs;
    const qint64 within = elapsedMs % cycle;
    if (within < pauseMs)
        return 0;
    return double(within - pauseMs) / double(pass.durationMs) * pass.endOffset;
}

MarqueeClock::MarqueeClock(QObject *parent)
    : QObject(parent)
{
    m_elapsed.start();
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeClock::ticked);
}

MarqueeClock *MarqueeClock::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine is the parent of a clock made here, and so deletes it.
    return qmlSingletonFor<MarqueeClock>(engine, [engine] { return new MarqueeClock(engine); });
}

qint64 MarqueeClock::now() const
{
    return m_manual ? m_manualNow : m_elapsed.elapsed();
}

void MarqueeClock::setManual(bool manual)
{
    // Read before the mode changes, so manual time carries on from the current reading. Going back
    // to real time jumps to the elapsed timer's own value.
    m_manualNow = now();
    m_manual = manual;
    if (manual)
        m_timer.stop();
    else if (m_attached > 0)
        m_timer.start();
}

void MarqueeClock::advance(qint64 ms)
{
    if (!m_manual)
        return;
    m_manualNow += ms;
    // One tick covers the whole step, however large.
    emit ticked();
}

void MarqueeClock::attach()
{
    // In manual mode followers are still counted, so setManual(false) knows whether to start the
    // timer.
    if (++m_attached == 1 && !m_manual)
        m_timer.start();
}

void MarqueeClock::detach()
{
    if (m_attached > 0 && --m_attached == 0)
        m_timer.stop();
}

MarqueeState::MarqueeState(MarqueeClock *clock, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(clock);
}

MarqueeState::~MarqueeState()
{
    // Gives back this state's place in the clock's count; otherwise the timer would run on with no
    // one following.
    setRunning(false);
}

void MarqueeState::takeFromEngine(MarqueeClock *)
{
    // Holds update() back until componentComplete(), so the initial property writes don't start a
    // pass from half-set values.
    m_complete = false;
}

void MarqueeState::componentComplete()
{
    m_complete = true;
    update(true);
}

// The last argument says whether a change starts over with a pause: sizes and pacing don't, a
// change of mode does.
#define TARVO_MARQUEE_SETTER(name, member, signal, restart)                                                                     \
    void MarqueeState::name(decltype(member) value)                                                                     \
    {                                                                                                                   \
        if (member == value)                                                                                            \
            return;                                                                                                     \
        member = value;                                                                                                 \
        emit signal();                                                                                                  \
        update(restart);                                                                                                \
    }

TARVO_MARQUEE_SETTER(setContentExtent, m_content, contentExtentChanged, false)
TARVO_MARQUEE_SETTER(setAvailableExtent, m_available, availableExtentChanged, false)
TARVO_MARQUEE_SETTER(setGap, m_gap, gapChanged, false)
TARVO_MARQUEE_SETTER(setPace, m_pace, paceChanged, false)
TARVO_MARQUEE_SETTER(setPause, m_pause, pauseChanged, false)
TARVO_MARQUEE_SETTER(setMultiLine, m_multiLine, multiLineChanged, true)
TARVO_MARQUEE_SETTER(setEnabled, m_enabled, enabledChanged, true)

#undef TARVO_MARQUEE_SETTER

void MarqueeState::setContentKey(const QString &key)
{
    if (key == m_contentKey)
        return;
    m_contentKey = key;
    emit contentKeyChanged();
    update(true);
}

// Without a restart m_armedAt stays. In the first cycle, content growing from 200 to 300 at pace
// 50 leaves the offset at 5400 / 50 = 108, so the text doesn't jump.
void MarqueeState::update(bool restart)
{
    if (!m_complete)
        return;
    const std::optional<MarqueePass> pass =
        m_enabled ? marqueePass(m_content, m_available, m_gap, m_pace, m_multiLine) : std::nullopt;
    const bool wasOverflowing = m_pass.has_value();
    if (pass != m_pass) {
        m_pass = pass;
        emit passChanged();
    }
    if (!m_pass) {
        setRunning(false);
    } else if (restart || !wasOverflowing) {
        // A pass starts after its pause; a measurement that only changes the
        // pass's length keeps the running pass going.
        m_armedAt = part<MarqueeClock>() ? part<MarqueeClock>()->now() : 0;
        setRunning(true);
    }
    // Applies the new state at once; after a stop no further tick would come to bring the offset
    // back to 0.
    tick();
}

void MarqueeState::setRunning(bool running)
{
    // The equality test keeps attach and detach balanced. Without a clock a start is refused and
    // m_running stays false.
    if (running == m_running || (running && !part<MarqueeClock>()))
        return;
    m_running = running;
    if (part<MarqueeClock>())
        part<MarqueeClock>()->follow(this, &MarqueeState::tick, running);
}

void MarqueeState::tick()
{
    const double offset = m_pass && m_running && part<MarqueeClock>()
                              ? marqueeOffset(*m_pass, m_pause, part<MarqueeClock>()->now() - m_armedAt)
                              : 0.0;
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
}

namespace {

double easeOut(double progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    // Clamping lets callers pass times beyond the end.
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

} // namespace

std::optional<HoverSweep> hoverSweep(double extent)
{
    // Written this way round so that NaN is refused too.
    if (!(extent > 0))
        return std::nullopt;
    // An extent of 100 gives 2400 ms out and 1800 back; 20 is raised to 700 and 500, and 200 is
    // held to 4200 and 3200.
    return HoverSweep{extent, std::clamp<qint64>(qint64(extent * 24), 700, 4200),
                      std::clamp<qint64>(qint64(extent * 18), 500, 3200)};
}

double hoverSweepOffset(const HoverSweep &sweep, qint64 elapsedMs)
{
    // Each phase that has passed is subtracted from t. For an extent of 100, 3540 ms is 900 ms
    // into the way back, half its time but more than half its distance, as the easing starts fast.
    qint64 t = std::max<qint64>(0, elapsedMs) % sweep.cycleMs();
    if (t < sweep.forwardMs)
        return sweep.extent * double(t) / double(sweep.forwardMs);
    t -= sweep.forwardMs;
    if (t < HoverSweep::kEndPauseMs)
        return sweep.extent;
    t -= HoverSweep::kEndPauseMs;
    if (t < sweep.backMs)
        return sweep.extent * (1.0 - easeOut(double(t) / double(sweep.backMs)));
    return 0;
}

double hoverLeaveOffset(double from, qint64 elapsedMs)
{
    return from * (1.0 - easeOut(double(elapsedMs) / double(HoverSweep::kLeaveMs)));
}

HoverMarqueeState::HoverMarqueeState(MarqueeClock *clock, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(clock);
}

HoverMarqueeState::~HoverMarqueeState()
{
    attach(false);
}

void HoverMarqueeState::setExtent(double extent)
{
    if (extent == m_extent)
        return;
    m_extent = extent;
    emit extentChanged();
    // While the line slides back after a leave, a new extent doesn't disturb it.
    if (m_hovered)
        restart();
}

void HoverMarqueeState::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
    if (hovered) {
        restart();
        return;
    }
    // An empty m_sweep makes tick() take the leaving branch, which eases from m_leaveFrom.
    m_sweep.reset();
    m_leaveFrom = m_offset;
    m_startedAt = part<MarqueeClock>() ? part<MarqueeClock>()->now() : 0;
    // At offset 0 there is nothing to ease, so the clock is let go immediately.
    attach(m_offset > 0);
}

void HoverMarqueeState::restart()
{
    m_sweep = hoverSweep(m_extent);
    m_startedAt = part<MarqueeClock>() ? part<MarqueeClock>()->now() : 0;
    if (!m_sweep) {
        // The text fits (or stopped overflowing): back to its start.
        m_leaveFrom = 0;
        attach(false);
        // Set directly, since the clock is no longer followed.
        setOffset(0);
        return;
    }
    attach(true);
    tick();
}

void HoverMarqueeState::tick()
{
    if (!part<MarqueeClock>())
        return;
    const qint64 elapsed = part<MarqueeClock>()->now() - m_startedAt;
    if (m_sweep) {
        setOffset(hoverSweepOffset(*m_sweep, elapsed));
        return;
    }
    if (elapsed >= HoverSweep::kLeaveMs) {
        setOffset(0);
        // The slide back has ended; until here running() stays true although the pointer has left.
        attach(false);
        return;
    }
    setOffset(hoverLeaveOffset(m_leaveFrom, elapsed));
}

void HoverMarqueeState::attach(bool on)
{
    // Repeated calls must not reach the clock, or its count of followers would go wrong.
    if (on == m_attached || (on && !part<MarqueeClock>()))
        return;
    m_attached = on;
    if (part<MarqueeClock>())
        part<MarqueeClock>()->follow(this, &HoverMarqueeState::tick, on);
    emit runningChanged();
}

void HoverMarqueeState::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
}

} // namespace tarvo
