#pragma once

// The engine of the media bar's trailer preview: a secondary libmpv player
// (never reported, http and https only) with its own video output, and the
// small interface the preview drives, so that its tests run a scripted one.

#include "playback/services/retiring_players.h"
#include "playback/services/secondary_player.h"

#include <QCoroTask>
#include <QMap>

#include <memory>
#include <QString>

#include <chrono>

namespace tarvo {

class Clock;

class TrailerPreviewPlayer : public RetirablePlayer {
    Q_OBJECT
public:
    using RetirablePlayer::RetirablePlayer;
    // Completes with true once the stream loaded (it plays at once), false
    // when the address is refused, the stream failed or did not load within
    // `limit`.
    virtual QCoro::Task<bool> open(QString url, QMap<QString, QString> headers, std::chrono::milliseconds limit) = 0;
    virtual void setVolume(int volume) = 0;
    // The preferred audio language; empty for none.
    virtual void preferAudioLanguage(const QString &language) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    // The engine plays, and it is past buffering, has something buffered, or has moved.
    virtual bool running() const = 0;
    // The picture's output for the video item; none without a picture.
    virtual QObject *videoOutput() const = 0;
    // The picture's output can draw (its item drew once): a stream opened
    // before plays without a picture. pictureReadyChanged() tells when it turns.
    virtual bool pictureReady() const { return true; }

signals:
    void pictureReadyChanged();
    void runningChanged();
    void positionChanged(qint64 ms);
    void seekFinished();
    void ended();
};

class MpvTrailerPreviewPlayer : public TrailerPreviewPlayer {
    Q_OBJECT
public:
    // `headless` plays without a picture or sound (tests, the benchmark's reference).
    // The open's limit runs on the clock.
    MpvTrailerPreviewPlayer(bool hardwareDecoding, std::shared_ptr<Clock> clock, bool headless = false,
                            QObject *parent = nullptr);
    ~MpvTrailerPreviewPlayer() override;

    QCoro::Task<bool> open(QString url, QMap<QString, QString> headers, std::chrono::milliseconds limit) override;
    void setVolume(int volume) override { m_player.setVolume(volume); }
    void preferAudioLanguage(const QString &language) override { m_player.preferAudioLanguage(language); }
    void play() override { m_player.engine().play(); }
    void stop() override;
    void seek(qint64 ms) override { m_player.engine().seek(ms); }
    bool running() const override;
    QObject *videoOutput() const override;
    bool pictureReady() const override;
    bool retired() const override;

signals:
    void settled();

private:
    void update();

    SecondaryPlayer m_player;
    std::shared_ptr<Clock> m_clock;
    bool m_loaded = false;
    bool m_playing = false;
    bool m_buffering = true;
    qint64 m_buffered = 0;
    qint64 m_position = 0;
    bool m_running = false;
};

} // namespace tarvo
