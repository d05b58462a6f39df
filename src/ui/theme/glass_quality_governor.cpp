/*
 * Adapts the glass quality to the measured cost of frames. watch() times each frame on the
 * rendering thread and queues the cost to frameRendered(), which averages a batch and may call
 * settle() to apply and store a new quality. followLook() switches this on and off with the look's
 * package rendering and restores the stored quality when it starts.
 */
#include "ui/theme/glass_quality_governor.h"

#include "design/ui_idiom.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QQuickWindow>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcGlassQuality, "tarvotv.theme.glass")

pref::GlassSettledQuality settledValueOf(GlassPackageQuality quality)
{
    switch (quality) {
    case GlassPackageQuality::Minimal: return pref::GlassSettledQuality::minimal;
    case GlassPackageQuality::Standard: return pref::GlassSettledQuality::standard;
    case GlassPackageQuality::Premium: return pref::GlassSettledQuality::premium;
    }
    return pref::GlassSettledQuality::standard;
}

} // namespace

GlassQualityGovernor::GlassQualityGovernor(std::shared_ptr<UserPreferences> preferences, InterfaceLook &look,
                                           QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_look(look)
{
    connect(&m_look, &InterfaceLook::glassChanged, this, &GlassQualityGovernor::followLook);
    // Called once by hand to pick up the state the look already has, which no signal will
    // announce.
    followLook();
}

GlassQualityGovernor::~GlassQualityGovernor() = default;

std::optional<GlassPackageQuality> GlassQualityGovernor::storedQuality() const
{
    switch (m_preferences->get(PreferenceDeclarations::glassSettledQuality)) {
    case pref::GlassSettledQuality::unset: return std::nullopt;
    case pref::GlassSettledQuality::minimal: return GlassPackageQuality::Minimal;
    case pref::GlassSettledQuality::standard: return GlassPackageQuality::Standard;
    case pref::GlassSettledQuality::premium: return GlassPackageQuality::Premium;
    }
    return std::nullopt;
}

void GlassQualityGovernor::followLook()
{
    const bool renders = m_look.packageRenders();
    // glassChanged without a change in packageRenders() stops here, so a batch being measured is
    // not thrown away.
    if (renders == m_adapting)
        return;
    m_adapting = renders;
    m_frames = 0;
    m_costSum = 0.0;
    m_quickSamples = 0;
    // The renderer starts again from where the last run settled.
    if (renders) {
        // With nothing stored yet, the look keeps the quality it has.
        if (const std::optional<GlassPackageQuality> stored = storedQuality())
            m_look.setPackageQuality(*stored);
    }
}

void GlassQualityGovernor::frameRendered(double costMs)
{
    if (!m_adapting)
        return;
    m_costSum += costMs;
    if (++m_frames < kSampleFrames)
        return;
    const double average = m_costSum / m_frames;
    m_frames = 0;
    m_costSum = 0.0;
    const GlassPackageQuality current = m_look.packageQuality();
    if (average > kSlowAboveMs) {
        m_quickSamples = 0;
        // At Minimal there is nothing lower, so a slow batch neither counts as a drop nor writes
        // the preference again.
        if (current != GlassPackageQuality::Minimal) {
            ++m_drops;
            settle(GlassPackageQuality::Minimal);
        }
        return;
    }
    if (average >= kQuickBelowMs) {
        // A middling batch breaks the run: the quick batches needed for a rise must follow one
        // another.
        m_quickSamples = 0;
        // A quality above the range (settled on by another device) comes
        // down to standard at the first judgement that does not rise.
        if (current == GlassPackageQuality::Premium)
            settle(GlassPackageQuality::Standard);
        return;
    }
    if (current == GlassPackageQuality::Standard) {
        m_quickSamples = 0;
        return;
    }
    if (current == GlassPackageQuality::Premium) {
        settle(GlassPackageQuality::Standard);
        return;
    }
    // Only Minimal gets here. Each drop after the first doubles the quick batches needed, which
    // damps swinging between qualities: one drop needs the base count, two need 2 times, three 4
    // times, and from seven on it stays at 64 times.
    const int needed = kQuickSamplesToRise << std::min(m_drops > 0 ? m_drops - 1 : 0, 6);
    if (++m_quickSamples >= needed) {
        m_quickSamples = 0;
        settle(GlassPackageQuality::Standard);
    }
}

void GlassQualityGovernor::settle(GlassPackageQuality quality)
{
    qCInfo(lcGlassQuality) << "glass quality settles on" << int(quality);
    m_look.setPackageQuality(quality);
    runDetached(m_preferences->set(PreferenceDeclarations::glassSettledQuality, settledValueOf(quality)),
                lcGlassQuality, "storing the settled glass quality");
}

void GlassQualityGovernor::watch(QQuickWindow *window)
{
    if (!window)
        return;
    // A frame costs from the start of its rendering until it is on screen.
    // Both signals come from the thread that renders the window; the cost
    // reaches this object on its own thread.
    auto started = std::make_shared<QElapsedTimer>();
    // The direct connection runs the lambda on the rendering thread as the signal is sent; a
    // queued one would time its delivery instead. Both lambdas share ownership of the timer.
    connect(
        window, &QQuickWindow::beforeRendering, this, [started] { started->start(); }, Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, started] {
            // A swap without a rendering start since the last one has no cost to report.
            if (!started->isValid())
                return;
            const double costMs = double(started->nsecsElapsed()) / 1.0e6;
            started->invalidate();
            // Queued so that the counters are touched only on this object's thread and need no
            // lock.
            QMetaObject::invokeMethod(this, [this, costMs] { frameRendered(costMs); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace tarvo
