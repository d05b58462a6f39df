#pragma once

#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ChromeServices;

// The now-playing view of the chrome's music bars (toolbar bar, sidebar card,
// bottom mini player): the queue's current item while it is audio-like, the
// playing state and the transport commands. A swiped-away item stays hidden
// while it remains the current one.
class NowPlayingState : public TakesEngineParts<QmlMade<>, ChromeServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // What describes the current track moves together, with the track.
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY trackChanged)
    Q_PROPERTY(QString name READ name NOTIFY trackChanged)
    Q_PROPERTY(QString artistLine READ artistLine NOTIFY trackChanged)
    Q_PROPERTY(QString titleLine READ titleLine NOTIFY trackChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY trackChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    // QML: the services of the engine that makes it.
    explicit NowPlayingState(QObject *parent = nullptr);
    explicit NowPlayingState(ChromeServices &services, QObject *parent = nullptr);


    // A current item that is audio-like.
    static bool currentHasTrack(const ChromeServices &services);
    // TopToolbar.musicBarExtraHeight: 64 on TV, 54 elsewhere while a track is current.
    static double musicBarExtraHeight(const ChromeServices &services, bool tv);

    bool hasTrack() const;
    // A track that the user has not swiped away.
    bool visible() const;
    QString itemId() const;
    QString name() const;
    QString artistLine() const;
    QString titleLine() const;
    QString imageUrl() const;
    bool playing() const;
    // clamp(position, 0, duration) / duration; 0 without a duration.
    double progress() const;
    QString dismissedId() const { return m_dismissedId; }

    Q_INVOKABLE void previous();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void stop();
    // Swipe-away of the mini player: hidden for this item, playback stopped.
    Q_INVOKABLE void dismiss();

signals:
    void trackChanged();
    void visibleChanged();
    void playingChanged();
    void progressChanged();

private:
    void takeFromEngine(ChromeServices *services) override;

    void attach(ChromeServices &services);
    void onQueueOrPlaying();

    ChromeServices *m_services = nullptr;
    QString m_dismissedId;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
