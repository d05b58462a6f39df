#pragma once

#include "ui/components/player/player_services.h"

#include <memory>

namespace tarvo {

class ScreensaverController;
class ThemeMusicSession;

// How a player's "playing" counts. `onePlayer`: the last word counts (a
// player that says "playing" on each resume); `overlappingPages`: each
// "playing" is matched by a "stopped" of its own, and pages may overlap (a
// page closing after the next opened).
enum class PlayerActivityCount { onePlayer, overlappingPages };

// The screensaver holds off while a player plays; theme music stays quiet
// while its audio plays. The screensaver hears one hold from each teller:
// taken when the first of its players plays, let go when the last stops.
class PlayerActivityTellers final : public PlayerActivity {
public:
    PlayerActivityTellers(std::shared_ptr<ScreensaverController> screensaver, std::shared_ptr<ThemeMusicSession> music,
                          PlayerActivityCount count);
    ~PlayerActivityTellers() override;
    void playbackActive(bool active) override;
    void externalAudioActive(bool active) override;

private:
    std::shared_ptr<ScreensaverController> m_screensaver;
    std::shared_ptr<ThemeMusicSession> m_music;
    PlayerActivityCount m_count;
    int m_playing = 0;
};

} // namespace tarvo
