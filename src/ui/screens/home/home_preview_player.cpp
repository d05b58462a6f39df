#include "ui/screens/home/home_preview_player.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include "playback/video/mpv_video_output.h"

#include <signal_wait/await_signal_once.h>

#include <QPointer>

#include <utility>

namespace tarvo {

SecondaryPreviewPlayer::SecondaryPreviewPlayer(bool hardwareDecoding, std::shared_ptr<Clock> clock, bool headless,
                                               QObject *parent)
    : PreviewPlayer(parent)
    , m_player(previewBackendOptions(hardwareDecoding, headless, 120))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    MpvPlayerBackend &engine = m_player.engine();
    // The picture covers the card: a clip of another shape is cut, centred,
    // at its sides or its top and bottom, never shown with bars.
    engine.setZoomMode(pref::ZoomMode::autoCrop);
    // The engine and its picture exist before a stream opens: the card's
    // video item attaches first, and the load waits for its first draw.
    m_player.preparePicture(this);
    connect(&engine, &PlayerBackend::loaded, this, [this] {
        m_loaded = true;
        emit settled();
    });
    connect(&engine, &PlayerBackend::failed, this, [this] {
        // Failed once it played (its stream or its picture lost): the
        // preview is told; failed while it opened: the open answers.
        const bool played = std::exchange(m_loaded, false);
        emit settled();
        if (played)
            reportFailure();
    });
}

SecondaryPreviewPlayer::~SecondaryPreviewPlayer()
{
    // A start still waiting for the stream resumes and finds its request gone.
    m_loaded = false;
    emit settled();
}

QCoro::Task<bool> SecondaryPreviewPlayer::open(QString url, std::chrono::milliseconds limit)
{
    m_loaded = false;
    if (!m_player.open(url))
        co_return false;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const bool heard = co_await awaitSignalOnce(this, &SecondaryPreviewPlayer::settled, m_clock.get(), limit);
    if (!alive)
        co_return false;
    co_return heard && m_loaded;
}

void SecondaryPreviewPlayer::stop()
{
    m_loaded = false;
    m_player.stop();
}

QObject *SecondaryPreviewPlayer::videoOutput() const
{
    return const_cast<SecondaryPlayer &>(m_player).engine().videoOutput();
}

} // namespace tarvo
