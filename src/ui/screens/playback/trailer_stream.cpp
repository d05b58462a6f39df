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
}

SecondaryTrailerStream::~SecondaryTrailerStream() = default;

bool SecondaryTrailerStream::open(const QString &url, const QMap<QString, QString> &headers)
{
    return m_player->open(url, headers);
}

void SecondaryTrailerStream::stop() { m_player->stop(); }

QObject *SecondaryTrailerStream::videoOutput() const { return m_player->engine().videoOutput(); }

} // namespace tarvo
