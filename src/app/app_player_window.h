#pragma once

#include "ui/screens/playback/player_window.h"

#include <QPointer>

class QQuickWindow;
class QWindow;

namespace tarvo {

class WindowGeometryKeeper;

// The root window for the video player: full screen through the geometry
// keeper (which returns to a maximised window), always on top through the
// window's stay-on-top flag. Made before the window exists; attach() binds it.
class AppPlayerWindow final : public PlayerWindow {
    Q_OBJECT
public:
    using PlayerWindow::PlayerWindow;

    void attach(QQuickWindow *window, WindowGeometryKeeper *keeper);

    bool isFullscreen() const override;
    void setFullscreen(bool on) override;
    bool isAlwaysOnTop() const override;
    void setAlwaysOnTop(bool on) override;
    bool isInBackground() const override;

private:
    void onStateChanged();

    // Held as the base class: the window's QWindow part still emits state
    // changes while it is destroyed, after its QQuickWindow part is gone, and
    // a QQuickWindow pointer to it then would be a cast to a dead type.
    QPointer<QWindow> m_window;
    WindowGeometryKeeper *m_keeper = nullptr;
    bool m_fullscreen = false;
    bool m_background = false;
};

} // namespace tarvo
