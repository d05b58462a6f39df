#pragma once

#include <QObject>

namespace tarvo {

// The application window as the video player drives it on the desktop: full
// screen (back to a maximised window when it was one), always on top, and the
// events that the player follows. Calls that the window system refuses change
// nothing.
class PlayerWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    // Minimised or hidden: the application is in the background. Another
    // window taking the focus is not.
    virtual bool isInBackground() const = 0;

signals:
    // Entered or left full screen, also through the window's own controls.
    void fullscreenChanged();
    void focusGained();
    void backgroundChanged(bool inBackground);
};

} // namespace tarvo
