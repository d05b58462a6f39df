#include "ui/screens/playback/trailer_stream.h"

#include "playback/services/secondary_player.h"
#include "playback/video/mpv_video_output.h"

namespace tarvo {

namespace {

MpvBackendOptions trailerOptions(bool headless)
{
    MpvBackendOptions options;
    if (headless) {
        options.videoOutput = "null";
        options.audioOutput = "null";
    }
    options.engine.append(std::pair<QByteArray, QByteArray>("msg-level", "all=error"));
    options.engine.append(std::pair<QByteArray, QByteArray>("demuxer-max-bytes", "33554432"));
    options.engine.append(std::pair<QByteArray, QByteArray>("hwdec", headless ? "no" : "auto-safe"));
    return options;
}

} // namespace

SecondaryTrailerStream::SecondaryTrailerStream(bool headless, QObject *parent)
    : TrailerStream(parent), m_player(std::make_unique<SecondaryPlayer>(trailerOptions(headless)))
{
    MpvPlayerBackend &engine = m_player->engine();
    // The engine and its picture exist before the stream opens: the video
    // item attaches first.
    engine.core();
    connect(&engine, &PlayerBackend::loaded, this, &TrailerStream::loaded);
    connect(&engine, &PlayerBackend::positionChanged, this, &TrailerStream::positionChanged);
    connect(&engine, &PlayerBackend::completed, this, &TrailerStream::completed);
    connect(&engine, &PlayerBackend::failed, this, &TrailerStream::failed);
    connect(&engine, &MpvPlayerBackend::errorOccurred, this, &TrailerStream::failed);
    connect(&engine, &MpvPlayerBackend::ended, this, [this](PlaybackEndReason reason, const QString &message) {
        if (reason == PlaybackEndReason::failed)
            emit failed(message);
    });
    if (MpvVideoOutput *output = engine.videoOutput())
        connect(output, &MpvVideoOutput::released, this, &SecondaryTrailerStream::mayRetire);
}

SecondaryTrailerStream::~SecondaryTrailerStream() = default;

bool SecondaryTrailerStream::open(const QString &url, const QMap<QString, QString> &headers)
{
    m_stopped = false;
    return m_player->open(url, headers);
}

void SecondaryTrailerStream::stop()
{
    m_player->stop();
    m_stopped = true;
    emit mayRetire();
}

bool SecondaryTrailerStream::isRetired() const
{
    const MpvVideoOutput *output = m_player->engine().videoOutput();
    return m_stopped && (!output || (output->isReleased() && output->itemCount() == 0));
}

TrailerStreamPool::TrailerStreamPool(bool headless, QObject *parent) : QObject(parent), m_headless(headless) {}

// Whatever is left goes with the application, after its windows.
TrailerStreamPool::~TrailerStreamPool() = default;

TrailerStream *TrailerStreamPool::make()
{
    prune();
    auto stream = std::make_unique<SecondaryTrailerStream>(m_headless);
    // After the current event: a stream is never freed inside its own call.
    connect(stream.get(), &SecondaryTrailerStream::mayRetire, this, &TrailerStreamPool::prune, Qt::QueuedConnection);
    m_streams.push_back(std::move(stream));
    return m_streams.back().get();
}

void TrailerStreamPool::prune()
{
    std::erase_if(m_streams, [](const std::unique_ptr<SecondaryTrailerStream> &s) { return s->isRetired(); });
}

QObject *SecondaryTrailerStream::videoOutput() const { return m_player->engine().videoOutput(); }

} // namespace tarvo
