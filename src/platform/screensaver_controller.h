#pragma once

#include <QObject>

namespace tarvo {

// What the screensaver is told by the players, and whether it shows. The
// screensaver itself (its idle timer, wake lock and screens) is not built:
// this keeps the flags that will hold it off while media plays, and the
// visibility its listeners follow (false until something shows it).
class ScreensaverController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool holdsOff READ holdsOff NOTIFY holdsOffChanged)

public:
    explicit ScreensaverController(QObject *parent = nullptr) : QObject(parent) {}

    // A player's picture or sound plays (the video player, the trailer page).
    // Each player that says true says false once it stops: playback stays
    // active until the last of them has.
    void setPlaybackActive(bool active);
    bool playbackActive() const { return m_playbackHolds > 0; }
    // A media-bar trailer preview plays.
    void setMediaBarTrailerActive(bool active);
    bool mediaBarTrailerActive() const { return m_mediaBarTrailerActive; }
    // Media plays: the screensaver would not start.
    bool holdsOff() const { return playbackActive() || m_mediaBarTrailerActive; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // On sign-out: the flags of the session's players are dropped.
    void dispose();

signals:
    void visibleChanged(bool visible);
    void holdsOffChanged(bool holdsOff);

private:
    void setFlags(int playbackHolds, bool mediaBarTrailer);

    int m_playbackHolds = 0;
    bool m_mediaBarTrailerActive = false;
    bool m_visible = false;
};

} // namespace tarvo
