#pragma once

#include "playback/services/retiring_players.h"

#include <QMap>
#include <QString>

#include <memory>

namespace tarvo {

class SecondaryPlayer;

// The trailer page's own player for direct links: one engine beside the
// main one, never reported to a server.
class TrailerStream : public RetirablePlayer {
    Q_OBJECT
public:
    using RetirablePlayer::RetirablePlayer;

    // Starts playing; false (and nothing opened) for an address the player
    // refuses (anything but http and https).
    virtual bool open(const QString &url, const QMap<QString, QString> &headers) = 0;
    virtual void stop() = 0;
    // The picture for the video item; null while there is none.
    virtual QObject *videoOutput() const = 0;

signals:
    void loaded();
    void positionChanged(qint64 ms);
    void completed();
    void failed(const QString &message);
};

// Over a SecondaryPlayer of its own: error-level engine logging, a 32 MiB
// demuxer buffer, hardware decoding, network protocols only.
class SecondaryTrailerStream final : public TrailerStream {
    Q_OBJECT
public:
    // `headless` plays without a picture (tests, machines without OpenGL).
    explicit SecondaryTrailerStream(bool headless = false, QObject *parent = nullptr);
    ~SecondaryTrailerStream() override;

    bool open(const QString &url, const QMap<QString, QString> &headers) override;
    void stop() override;
    QObject *videoOutput() const override;
    // Stopped, and no window holds its picture any more: the engine may go.
    bool retired() const override;

private:
    std::unique_ptr<SecondaryPlayer> m_player;
};

// The trailer pages' players: a new one for each page that plays a direct
// link (a stopped engine does not play a next link reliably). A stopped one
// is freed once its picture has left the window, never before: the window's
// render thread frees the picture's render context, and only then may the
// engine go.
class TrailerStreamPool : public QObject {
    Q_OBJECT
public:
    explicit TrailerStreamPool(bool headless = false, QObject *parent = nullptr);
    ~TrailerStreamPool() override;

    TrailerStream *make();
    // The players alive (playing, or stopped with their picture still shown).
    int size() const { return m_streams.size(); }

private:
    bool m_headless;
    RetiringPlayers m_streams;
};

} // namespace tarvo
