#pragma once

#include "util/window/window_geometry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQuickWindow;

namespace tarvo {

class Clock;
class Timer;
class UserPreferences;

// Writes the geometry into the preferences as one change: full-screen and
// maximised marks, then (for a normal window) size and position. Their
// listeners hear of it once, not once per value (every listener of all
// settings, home's rows among them, rebuilt six times per save).
QCoro::Task<void> storeWindowGeometry(std::shared_ptr<UserPreferences> preferences, SavedWindowGeometry geometry);

// Keeps the window where the user left it: saves size, position, maximised and
// full-screen state 500 ms after the window stops changing and always on close;
// the normal bounds are kept while maximised or full screen.
class WindowGeometryKeeper : public QObject {
    Q_OBJECT
public:
    using SaveFunction = std::function<void(const SavedWindowGeometry &)>;
    static constexpr int kSaveDelayMs = 500;

    WindowGeometryKeeper(QQuickWindow *window, SavedWindowGeometry initial, SaveFunction save,
                         std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~WindowGeometryKeeper() override;

    // Full screen on or off, returning to a maximised window afterwards.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    void saveNow();
    // A save waits for the window to stay put.
    bool saveScheduled() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleSave();

    QPointer<QQuickWindow> m_window;
    SaveFunction m_save;
    SavedWindowGeometry m_saved;
    std::unique_ptr<Timer> m_timer;
    bool m_maximizedBeforeFullscreen = false;
};

} // namespace tarvo
