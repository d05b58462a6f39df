#pragma once

// The player's loading indicators: the bring-up of a start (its words while
// the previous playback stops, the stream opens or the position is
// restored), the buffering wheel once playing, and the user's look for both
// (where, how fast, with or without words). A stalled stream shows neither:
// the stream loss says so instead.

#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class PlaybackManager;
class UserPreferences;
class VideoPlayerState;

class PlayerLoadingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")
    Q_PROPERTY(bool bringupVisible READ bringupVisible NOTIFY bringupVisibleChanged)
    Q_PROPERTY(QString bringupText READ bringupText NOTIFY bringupTextChanged)
    Q_PROPERTY(bool bufferingVisible READ bufferingVisible NOTIFY bufferingVisibleChanged)
    Q_PROPERTY(QString position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool textShown READ textShown NOTIFY textShownChanged)
    Q_PROPERTY(QString speed READ speed NOTIFY speedChanged)

public:
    PlayerLoadingState(const VideoPlayerState &player, const PlaybackManager &manager,
                       std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);

    bool bringupVisible() const;
    QString bringupText() const;
    bool bufferingVisible() const;
    // The loading animation's place and pace ("middle", "fast", ...).
    QString position() const;
    bool textShown() const;
    QString speed() const;

    void start() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void bringupVisibleChanged();
    void bringupTextChanged();
    void bufferingVisibleChanged();
    void positionChanged();
    void textShownChanged();
    void speedChanged();

private:
    const VideoPlayerState &m_player;
    const PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
