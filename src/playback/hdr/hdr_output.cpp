/*
 * Keeps one HDR status and one delayed restart of the video output. The content's transfer
 * function and the viewer's setting both feed updateStatus, which works the status out afresh and
 * signals a change. A display change starts a timer on the clock; when it fires, renegotiate runs
 * the restart hook between two change signals. Releasing the recorded screen drops that timer.
 */
#include "playback/hdr/hdr_output.h"

#include <async_support/clock.h>

namespace tarvo {

HdrOutput::HdrOutput(std::shared_ptr<Clock> clock, Hooks hooks, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system()), m_hooks(std::move(hooks))
{
}

HdrOutput::~HdrOutput() = default;

void HdrOutput::setContentTransfer(const QString &gamma)
{
    const QString transfer = gamma.trimmed().toLower();
    m_hdrContent = transfer == QLatin1String("pq") || transfer == QLatin1String("hlg");
    updateStatus();
}

void HdrOutput::setOutputEnabled(bool enabled)
{
    m_enabled = enabled;
    updateStatus();
}

void HdrOutput::updateStatus()
{
    // Content is judged before the setting: SDR reads as contentIsSdr with the setting on or off,
    // while "HLG " with it on gives displayNotInHdrMode.
    const HdrOutputStatus status = !m_hdrContent ? HdrOutputStatus::contentIsSdr
                                   : m_enabled   ? HdrOutputStatus::displayNotInHdrMode
                                                 : HdrOutputStatus::disabledByPreference;
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void HdrOutput::ensureForPresenter(const QObject *screen)
{
    if (screen)
        m_presenter = screen;
}

void HdrOutput::releasePresenter(const QObject *screen)
{
    // A late release from a screen that another has since replaced ends here, so it can't drop the
    // new screen's timer.
    if (!screen || m_presenter != screen)
        return;
    if (m_hooks.hideStats)
        m_hooks.hideStats();
    m_pending.reset();
    m_presenter = nullptr;
}

void HdrOutput::refreshForDisplayState()
{
    if (m_status != HdrOutputStatus::active && m_status != HdrOutputStatus::contentIsSdr
        && m_status != HdrOutputStatus::displayNotInHdrMode)
        return;
    m_pending = m_clock->singleShot(std::chrono::milliseconds(kRenegotiateDelayMs), [this] {
        // Cleared first, so listeners to renegotiatingChanged see renegotiationPending() as false
        // during the restart.
        m_pending.reset();
        renegotiate();
    });
}

void HdrOutput::renegotiate()
{
    // The video output is rebuilt on the UI thread within this call, so a
    // release can never meet a renegotiation halfway.
    m_renegotiating = true;
    emit renegotiatingChanged();
    if (m_hooks.restartVideo)
        m_hooks.restartVideo();
    m_renegotiating = false;
    emit renegotiatingChanged();
}

} // namespace tarvo
