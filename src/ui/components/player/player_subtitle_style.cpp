/*
 * Sends the subtitle look and the clearance above the controls to whichever engine the manager
 * holds at the moment of the call. The last look sent is remembered to skip repeats, while the
 * clearance is kept so that a later engine can receive it too.
 */
#include "ui/components/player/player_subtitle_style.h"

#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "preference/user_preferences.h"

namespace tarvo {

PlayerSubtitleStyle::PlayerSubtitleStyle(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences)
    : m_manager(manager), m_preferences(std::move(preferences))
{
}

void PlayerSubtitleStyle::apply(bool force)
{
    // Returning here leaves m_last untouched, so a look that could not be sent is still due at the
    // next call.
    PlayerBackend *backend = m_manager.backend();
    if (!backend || !m_preferences)
        return;
    const SubtitleLook look = playing::subtitleLookOf(m_manager, *m_preferences);
    // The two embedded-style settings are part of the key although they are not passed below:
    // changing either one sends the look again.
    const auto key = std::make_tuple(look, m_preferences->get(PreferenceDeclarations::subtitlesUseEmbeddedStyles),
                                     m_preferences->get(PreferenceDeclarations::subtitlesUseEmbeddedFontSizes));
    if (!force && m_last == key)
        return;
    m_last = key;
    backend->configureSubtitleStyle(look.backgroundColor, look.weight, look.outlineColor, look.textColor, look.size,
                                    look.offset);
    backend->setSubtitleClearance(m_clearance);
}

void PlayerSubtitleStyle::setClearance(double share)
{
    // Stored before the engine is looked up, so a share set while nothing plays goes out with the
    // next apply() that sends.
    m_clearance = share;
    if (PlayerBackend *backend = m_manager.backend())
        backend->setSubtitleClearance(share);
}

} // namespace tarvo
