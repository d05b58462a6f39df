#pragma once

#include "ui/screens/playback/player_window.h"

#include <QPointer>

class QQuickWindow;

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

    QPointer<QQuickWindow> m_window;
    WindowGeometryKeeper *m_keeper = nullptr;
    bool m_fullscreen = false;
    bool m_background = false;
};

} // namespace tarvo
