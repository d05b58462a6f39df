/*
 * Plays a trailer's direct link in a secondary player and passes the engine's signals on as its
 * own. The pool makes a new stream for each request and keeps it after the page has let go of it.
 * stop() emits mayRetire, and retired() then tells whether the player can be freed.
 */
#include "ui/screens/playback/trailer_stream.h"

#include "playback/services/secondary_player.h"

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
    // With "auto-safe" mpv tries only the hardware decoders it lists as reliable and otherwise
    // decodes in software.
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
    m_player->preparePicture(this);
    connect(&engine, &PlayerBackend::loaded, this, &TrailerStream::loaded);
    connect(&engine, &PlayerBackend::positionChanged, this, &TrailerStream::positionChanged);
    connect(&engine, &PlayerBackend::completed, this, &TrailerStream::completed);
    connect(&engine, &PlayerBackend::failed, this, &TrailerStream::failed);
    connect(&engine, &MpvPlayerBackend::errorOccurred, this, &TrailerStream::failed);
    // An end has other reasons too, and only a failed one is passed on. One failure may arrive
    // through several of these connections, so a receiver of failed must bear repeats.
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

void SecondaryTrailerStream::stop()
{
    // Stopped before the signal, so that whoever reacts to mayRetire finds retired() answering for
    // a stopped player.
    m_player->stop();
    emit mayRetire();
}

bool SecondaryTrailerStream::retired() const { return m_player->retired(); }

TrailerStreamPool::TrailerStreamPool(bool headless, QObject *parent) : QObject(parent), m_headless(headless) {}

// Whatever is left goes with the application, after its windows.
TrailerStreamPool::~TrailerStreamPool() = default;

TrailerStream *TrailerStreamPool::make()
{
    // Not yet opened, so not retired: kept until it is.
    auto stream = std::make_unique<SecondaryTrailerStream>(m_headless);
    // Taken before the move empties the pointer. The pool stays the owner, so callers must not
    // delete what they get.
    TrailerStream *made = stream.get();
    m_streams.keep(std::move(stream));
    return made;
}

QObject *SecondaryTrailerStream::videoOutput() const { return m_player->engine().videoOutput(); }

} // namespace tarvo
