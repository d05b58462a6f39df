#pragma once

// One session's sheet: what it plays and how, kept current every 5 s, and
// its remote control (one command at a time; a failure told in words).

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SessionRemote;

class AdminSessionSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dashboard")
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY changed)
    Q_PROPERTY(bool hasTimeline READ hasTimeline NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString runTimeText READ runTimeText NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(int volumeLevel READ volumeLevel NOTIFY changed)
    Q_PROPERTY(QVariantList transcoding READ transcoding NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    AdminSessionSheetModel(std::unique_ptr<SessionRemote> remote, QObject *parent);
    ~AdminSessionSheetModel() override;

    bool present() const;
    QString userName() const;
    QString initial() const;
    QString subtitle() const;
    bool playing() const;
    QString title() const;
    QString seriesName() const;
    bool hasTimeline() const;
    double fraction() const;
    QString positionText() const;
    QString runTimeText() const;
    bool paused() const;
    bool muted() const;
    int volumeLevel() const;
    // Rows of the transcoding grid: {label, value}; empty while not transcoding.
    QVariantList transcoding() const;
    bool busy() const;

    // "PlayPause", "PreviousTrack", "Rewind", "FastForward", "NextTrack", "Stop".
    Q_INVOKABLE void playState(const QString &command);
    // "VolumeUp", "VolumeDown", "GoHome".
    Q_INVOKABLE void general(const QString &command);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void seekTo(double fraction);
    Q_INVOKABLE void setVolume(int percent);
    Q_INVOKABLE void sendMessage(const QString &text);

signals:
    void changed();
    void commandFailed(const QString &text);

private:
    std::unique_ptr<SessionRemote> m_remote;
};

} // namespace tarvo
