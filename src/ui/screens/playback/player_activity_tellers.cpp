#include "ui/screens/playback/player_activity_tellers.h"

#include "platform/screensaver_controller.h"
#include "playback/services/theme_music_service.h"

#include <algorithm>

namespace tarvo {

PlayerActivityTellers::PlayerActivityTellers(std::shared_ptr<ScreensaverController> screensaver,
                                             std::shared_ptr<ThemeMusicSession> music, PlayerActivityCount count)
    : m_screensaver(std::move(screensaver)), m_music(std::move(music)), m_count(count)
{
}

PlayerActivityTellers::~PlayerActivityTellers()
{
    if (m_playing > 0)
        m_screensaver->setPlaybackActive(false);
}

void PlayerActivityTellers::playbackActive(bool active)
{
    const bool before = m_playing > 0;
    if (m_count == PlayerActivityCount::onePlayer)
        m_playing = active ? 1 : 0;
    else
        m_playing = std::max(0, m_playing + (active ? 1 : -1));
    if ((m_playing > 0) != before)
        m_screensaver->setPlaybackActive(!before);
}

void PlayerActivityTellers::externalAudioActive(bool active) { m_music->setExternalAudioActive(active); }

} // namespace tarvo
