#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace tarvo {

class SecondaryPlayer;

// The trailer page's own player for direct links: one engine beside the
// main one, never reported to a server.
class TrailerStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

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

private:
    std::unique_ptr<SecondaryPlayer> m_player;
};

} // namespace tarvo
