/*
 * Folds the playback engine's signals into a few flags and derives from them one steady answer to
 * whether the trailer really runs. An open resets those flags, hands the stream to the engine and
 * then waits for the engine's loaded or failed signal, both of which arrive through settled().
 * Playing, buffering and position reports each store their value and pass through update(), which
 * announces a change of running() only when the result flips.
 */
#include "ui/screens/home/mediabar/trailer_preview_player.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include "playback/video/mpv_video_output.h"

#include <signal_wait/await_signal_once.h>

#include <QPointer>

namespace tarvo {

namespace {

MpvBackendOptions trailerOptions(bool hardwareDecoding, bool headless)
{
    MpvBackendOptions options = previewBackendOptions(hardwareDecoding, headless, 60);
    options.engine.append(std::pair<QByteArray, QByteArray>("sub-margin-y", "108"));
    return options;
}

} // namespace

MpvTrailerPreviewPlayer::MpvTrailerPreviewPlayer(bool hardwareDecoding, std::shared_ptr<Clock> clock, bool headless,
                                                 QObject *parent)
    : TrailerPreviewPlayer(parent)
    , m_player(trailerOptions(hardwareDecoding, headless))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    MpvPlayerBackend &engine = m_player.engine();
    // The picture covers the bar: a clip of another shape is cut, never shown with bars.
    engine.setZoomMode(pref::ZoomMode::autoCrop);
    // The engine and its picture exist before a stream opens.
    m_player.preparePicture(this);
    if (MpvVideoOutput *output = engine.videoOutput())
        connect(output, &MpvVideoOutput::ready, this, &TrailerPreviewPlayer::pictureReadyChanged);
    // The result is stored before settled() goes out, because the waiting open() reads m_loaded
    // when it resumes.
    connect(&engine, &PlayerBackend::loaded, this, [this] {
        m_loaded = true;
        emit settled();
    });
    connect(&engine, &PlayerBackend::failed, this, [this] {
        m_loaded = false;
        emit settled();
    });
    connect(&engine, &PlayerBackend::playingChanged, this, [this](bool playing) {
        m_playing = playing;
        update();
    });
    connect(&engine, &PlayerBackend::bufferingChanged, this, [this](bool buffering) {
        m_buffering = buffering;
        update();
    });
    connect(&engine, &PlayerBackend::bufferedPositionChanged, this, [this](qint64 ms) {
        m_buffered = ms;
        update();
    });
    connect(&engine, &PlayerBackend::positionChanged, this, [this](qint64 ms) {
        m_position = ms;
        // The position counts towards running(), so it is brought up to date before listeners hear
        // of the move.
        update();
        emit positionChanged(ms);
    });
    connect(&engine, &PlayerBackend::seekFinished, this, [this] { emit seekFinished(); });
    connect(&engine, &PlayerBackend::completed, this, [this] { emit ended(); });
}

MpvTrailerPreviewPlayer::~MpvTrailerPreviewPlayer()
{
    // An open, or a wait for the picture, still waiting resumes and finds
    // its player gone.
    m_loaded = false;
    emit settled();
    emit pictureReadyChanged();
}

QCoro::Task<bool> MpvTrailerPreviewPlayer::open(QString url, QMap<QString, QString> headers, std::chrono::milliseconds limit)
{
    // What the previous stream left must go first: with an old position of 40000, update() would
    // count the new stream as running while it still buffers from nothing.
    m_loaded = false;
    m_playing = false;
    m_buffering = true;
    m_buffered = 0;
    m_position = 0;
    update();
    if (!m_player.open(url, headers))
        co_return false;
    // Taken before the wait, since the player may be destroyed during it; no member may be read
    // afterwards until this ticket has been checked.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const bool heard = co_await awaitSignalOnce(this, &MpvTrailerPreviewPlayer::settled, m_clock.get(), limit);
    if (!alive)
        co_return false;
    // Silence up to the limit leaves heard false, and a failed stream is heard but leaves m_loaded
    // false.
    co_return heard && m_loaded;
}

void MpvTrailerPreviewPlayer::stop()
{
    m_loaded = false;
    m_player.stop();
    m_playing = false;
    update();
}

void MpvTrailerPreviewPlayer::update()
{
    // Playing while buffering with 0 buffered at position 0 is not running; the first 200 ms
    // buffered, or any move past 0, makes it so even if buffering is still reported.
    const bool running = m_playing && (!m_buffering || m_buffered > 0 || m_position > 0);
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
}

bool MpvTrailerPreviewPlayer::running() const { return m_running; }

QObject *MpvTrailerPreviewPlayer::videoOutput() const
{
    return const_cast<SecondaryPlayer &>(m_player).engine().videoOutput();
}

bool MpvTrailerPreviewPlayer::pictureReady() const
{
    const MpvVideoOutput *output = const_cast<SecondaryPlayer &>(m_player).engine().videoOutput();
    // Without an output no ready signal is connected, so answering false would leave a caller
    // waiting for a change that never comes.
    return !output || output->isReady();
}

bool MpvTrailerPreviewPlayer::retired() const { return m_player.retired(); }

} // namespace tarvo
