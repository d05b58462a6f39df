#include "platform/screensaver_controller.h"

#include <algorithm>

namespace tarvo {

void ScreensaverController::setPlaybackActive(bool active)
{
    setFlags(std::max(0, m_playbackHolds + (active ? 1 : -1)), m_mediaBarTrailerActive);
}

void ScreensaverController::setMediaBarTrailerActive(bool active) { setFlags(m_playbackHolds, active); }

void ScreensaverController::setFlags(int playbackHolds, bool mediaBarTrailer)
{
    const bool before = holdsOff();
    m_playbackHolds = playbackHolds;
    m_mediaBarTrailerActive = mediaBarTrailer;
    if (holdsOff() != before)
        emit holdsOffChanged(holdsOff());
}

void ScreensaverController::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void ScreensaverController::dispose()
{
    setFlags(0, false);
    setVisible(false);
}

} // namespace tarvo
