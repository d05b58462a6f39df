/*
 * Drives an mpv engine of its own for one extra player and tells when that engine may be freed.
 * open() checks the address, then passes it on with its headers and start position; stop() ends
 * play and sets the flag that retired() reads together with the video output's state.
 * preparePicture() forwards the output's signals to the owner, so that its holder knows when to
 * ask again.
 */
#include "playback/services/secondary_player.h"

#include "playback/services/retiring_players.h"
#include "playback/video/mpv_video_output.h"

#include <QLoggingCategory>

namespace tarvo {

MpvBackendOptions previewBackendOptions(bool hardwareDecoding, bool headless, int networkTimeoutSeconds)
{
    MpvBackendOptions options;
    if (headless) {
        options.videoOutput = "null";
        options.audioOutput = "null";
    }
    options.engine.append(std::pair<QByteArray, QByteArray>("network-timeout", QByteArray::number(networkTimeoutSeconds)));
    options.engine.append(std::pair<QByteArray, QByteArray>("hwdec", hardwareDecoding ? "auto-safe" : "no"));
    return options;
}

Q_LOGGING_CATEGORY(lcSecondary, "tarvotv.playback.secondary")

namespace {

// open() names no tracks: the engine plays what it picks by itself.
MpvBackendOptions withoutTrackChoice(MpvBackendOptions options)
{
    options.choosesTracks = false;
    return options;
}

} // namespace

SecondaryPlayer::SecondaryPlayer(MpvBackendOptions options, QObject *parent)
    : QObject(parent), m_engine(nullptr, withoutTrackChoice(std::move(options)))
{
}

bool SecondaryPlayer::isAllowedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void SecondaryPlayer::stop()
{
    m_stopped = true;
    m_engine.stop();
}

void SecondaryPlayer::preparePicture(RetirablePlayer *owner)
{
    m_engine.core();
    if (MpvVideoOutput *output = m_engine.videoOutput()) {
        connect(output, &MpvVideoOutput::released, owner, &RetirablePlayer::mayRetire);
        connect(output, &MpvVideoOutput::itemDetached, owner, &RetirablePlayer::mayRetire);
    }
}

bool SecondaryPlayer::retired() const
{
    const MpvVideoOutput *output = m_engine.videoOutput();
    // Without a video output a stop is enough; with one, the output must also be released and have
    // no item left. A player that was never stopped is not retired, as m_stopped starts false.
    return m_stopped && (!output || (output->isReleased() && output->itemCount() == 0));
}

bool SecondaryPlayer::open(const QString &url, const QMap<QString, QString> &headers, qint64 startMs)
{
    if (!isAllowedUrl(QUrl(url))) {
        qCWarning(lcSecondary) << "refused to open an address that is not http or https";
        return false;
    }
    // Cleared before the engine opens, so a reused player does not count as retired while it
    // plays. A refused address returns earlier and leaves the flag as it was.
    m_stopped = false;
    MediaOpenRequest request;
    request.url = url;
    request.headers = headers;
    request.startMs = startMs;
    m_engine.open(request);
    return true;
}

void SecondaryPlayer::preferAudioLanguage(const QString &language)
{
    if (MpvCore *core = m_engine.core())
        core->setProperty(QStringLiteral("alang"), language);
}

} // namespace tarvo
