/*
 * Caches whether the window is full screen and on top, and remembers what each was on the first
 * read. With a window, the constructor makes that first read; afterwards the window's signal
 * refreshes the full screen copy, while the copy of always on top moves only with calls made here.
 * Leaving undoes a state only where the remembered value was off.
 */
#include "ui/screens/playback/player_window_state.h"

#include "ui/screens/playback/player_window.h"

namespace tarvo {

PlayerWindowState::PlayerWindowState(PlayerWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    if (!m_window)
        return;
    syncFullscreen();
    syncAlwaysOnTop();
    connect(m_window, &PlayerWindow::fullscreenChanged, this, &PlayerWindowState::syncFullscreen);
}

PlayerWindowState::~PlayerWindowState() { giveBack(); }

void PlayerWindowState::giveBack()
{
    // An empty optional does not equal false, so this needs an entry value that was read and was
    // off. The window is called directly, so no alwaysOnTopChanged goes out, and the destructor
    // finds nothing left to do after an explicit call.
    if (m_alwaysOnTopAtEntry == false && m_alwaysOnTop && m_window) {
        m_window->setAlwaysOnTop(false);
        m_alwaysOnTopAtEntry = true; // given back once
    }
}

bool PlayerWindowState::windowIsFullscreen() const { return m_window ? m_window->isFullscreen() : m_fullscreen; }

void PlayerWindowState::takeFullscreen(bool on)
{
    // setFullscreen and the window's signal both end here, so whichever comes second finds the
    // value taken and emits nothing.
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    emit fullscreenChanged();
}

void PlayerWindowState::syncFullscreen()
{
    if (!m_window)
        return;
    const bool on = m_window->isFullscreen();
    if (!m_fullscreenAtEntry)
        m_fullscreenAtEntry = on;
    takeFullscreen(on);
}

void PlayerWindowState::syncAlwaysOnTop()
{
    if (!m_window)
        return;
    const bool on = m_window->isAlwaysOnTop();
    if (!m_alwaysOnTopAtEntry)
        m_alwaysOnTopAtEntry = on;
    if (on != m_alwaysOnTop) {
        m_alwaysOnTop = on;
        emit alwaysOnTopChanged();
    }
}

void PlayerWindowState::setFullscreen(bool on)
{
    if (!m_window)
        return;
    m_window->setFullscreen(on);
    takeFullscreen(on);
}

void PlayerWindowState::setAlwaysOnTop(bool on)
{
    if (!m_window)
        return;
    m_window->setAlwaysOnTop(on);
    if (on != m_alwaysOnTop) {
        m_alwaysOnTop = on;
        emit alwaysOnTopChanged();
    }
}

void PlayerWindowState::toggleFullscreen()
{
    if (!m_window)
        return;
    const bool on = m_window->isFullscreen();
    if (!m_fullscreenAtEntry)
        m_fullscreenAtEntry = on;
    setFullscreen(!on);
}

void PlayerWindowState::toggleAlwaysOnTop()
{
    if (!m_window)
        return;
    if (!m_alwaysOnTopAtEntry)
        syncAlwaysOnTop();
    if (!m_alwaysOnTopAtEntry)
        m_alwaysOnTopAtEntry = m_alwaysOnTop;
    setAlwaysOnTop(!m_alwaysOnTop);
}

void PlayerWindowState::restoreForExit()
{
    if (m_alwaysOnTopAtEntry == false && m_alwaysOnTop)
        setAlwaysOnTop(false);
    // A window already in full screen at entry stays so; one that was not leaves it, even when the
    // viewer entered through the window's own controls.
    if (m_fullscreenAtEntry == false && m_window && m_window->isFullscreen())
        setFullscreen(false);
}

} // namespace tarvo
