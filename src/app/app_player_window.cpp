/*
 * Gives the player its view of the root window by reading the live QWindow and changing it
 * directly or through the geometry keeper. attach() takes a first reading of full screen and
 * background; after that, window signals lead to onStateChanged(), which compares a fresh reading
 * with the stored one and emits only on a difference. Until a window is attached, the queries
 * answer false and the setters do nothing.
 */
#include "app/app_player_window.h"

#include "app/window_geometry_keeper.h"

#include <QQuickWindow>

namespace tarvo {

void AppPlayerWindow::attach(QQuickWindow *window, WindowGeometryKeeper *keeper)
{
    m_window = window;
    m_keeper = keeper;
    if (!window)
        return;
    // Read before the signals are connected, so the state the window already has is not announced
    // as a change.
    m_fullscreen = isFullscreen();
    m_background = isInBackground();
    connect(window, &QWindow::windowStateChanged, this, &AppPlayerWindow::onStateChanged);
    connect(window, &QWindow::visibilityChanged, this, &AppPlayerWindow::onStateChanged);
    connect(window, &QWindow::activeChanged, this, [this] {
        if (m_window && m_window->isActive())
            emit focusGained();
    });
}

bool AppPlayerWindow::isFullscreen() const
{
    return m_window && (m_window->windowStates() & Qt::WindowFullScreen);
}

void AppPlayerWindow::setFullscreen(bool on)
{
    if (!m_window || !m_keeper || on == isFullscreen())
        return;
    const bool wasVisible = m_window->isVisible();
    m_keeper->setFullscreen(on);
    // Shows the window again only if the switch hid it; one that was hidden before stays hidden.
    if (wasVisible && !m_window->isVisible())
        m_window->show();
}

bool AppPlayerWindow::isAlwaysOnTop() const
{
    return m_window && m_window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void AppPlayerWindow::setAlwaysOnTop(bool on)
{
    if (!m_window || on == isAlwaysOnTop())
        return;
    // Changing the flags of a shown window re-creates it hidden on some
    // platforms: show it again in the state it had.
    const bool wasVisible = m_window->isVisible();
    const Qt::WindowStates states = m_window->windowStates();
    m_window->setFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible && !m_window->isVisible()) {
        m_window->setWindowStates(states);
        m_window->show();
    }
}

bool AppPlayerWindow::isInBackground() const
{
    if (!m_window)
        return false;
    const QWindow::Visibility visibility = m_window->visibility();
    return !m_window->isVisible() || visibility == QWindow::Minimized || visibility == QWindow::Hidden;
}

void AppPlayerWindow::onStateChanged()
{
    const bool fullscreen = isFullscreen();
    if (fullscreen != m_fullscreen) {
        // Stored before the signal goes out, so a slot that leads back here finds no difference
        // and nothing is emitted twice.
        m_fullscreen = fullscreen;
        emit fullscreenChanged();
    }
    const bool background = isInBackground();
    if (background != m_background) {
        m_background = background;
        emit backgroundChanged(background);
    }
}

} // namespace tarvo
