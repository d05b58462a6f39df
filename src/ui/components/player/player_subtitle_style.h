#pragma once

#include "playback/profile/hdr_support.h"

#include <memory>
#include <optional>
#include <tuple>

namespace tarvo {

class PlaybackManager;
class UserPreferences;

// The viewer's subtitle look (the HDR set for an HDR picture played as it
// is), sent to the engine that plays. It reads a dozen settings, so a look
// is sent again only when it moved, unless the caller forces it (a new
// engine, a stream that just became ready). Any player screen can keep one.
class PlayerSubtitleStyle {
public:
    PlayerSubtitleStyle(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences);

    void apply(bool force);
    // The bottom share of the view the controls cover now (0: hidden); the
    // subtitles keep above it.
    void setClearance(double share);

private:
    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::optional<std::tuple<SubtitleLook, bool, bool>> m_last;
    double m_clearance = 0;
};

} // namespace tarvo
