#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

namespace tarvo {

class PlayerWindow;

// The desktop window as the player screen keeps it: full screen and always on
// top, as the window reports them and as the viewer toggles them, and what
// each was when the screen opened, so that leaving gives back only what the
// screen changed. Without a window (phone, TV) nothing changes.
class PlayerWindowState : public QObject {
    Q_OBJECT
public:
    // window: the desktop window, or null on other layouts.
    explicit PlayerWindowState(PlayerWindow *window, QObject *parent = nullptr);
    // Always on top is given back when the screen turned it on.
    ~PlayerWindowState() override;

    bool hasWindow() const { return !m_window.isNull(); }
    bool isFullscreen() const { return m_fullscreen; }
    bool isAlwaysOnTop() const { return m_alwaysOnTop; }
    // What the window says now (the last known state without one).
    bool windowIsFullscreen() const;

    void setFullscreen(bool on);
    void toggleFullscreen();
    void toggleAlwaysOnTop();
    // Leaving the player: always on top and full screen go back to what they
    // were when the screen opened, where the screen changed them.
    void restoreForExit();
    // The screen closes: always on top goes back off where the screen turned
    // it on.
    void giveBack();

signals:
    void fullscreenChanged();
    void alwaysOnTopChanged();

private:
    void syncFullscreen();
    void syncAlwaysOnTop();
    void setAlwaysOnTop(bool on);
    void takeFullscreen(bool on);

    QPointer<PlayerWindow> m_window;
    bool m_fullscreen = false;
    std::optional<bool> m_fullscreenAtEntry;
    bool m_alwaysOnTop = false;
    std::optional<bool> m_alwaysOnTopAtEntry;
};

} // namespace tarvo
