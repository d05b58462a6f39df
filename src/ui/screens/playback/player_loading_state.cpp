/*
 * Works out what the loading indicators show from the player's bring-up state, the playback state
 * and the preferences. No result is kept here, so each getter answers for the moment it is called.
 * The bring-up indicator and the buffering wheel exclude each other: one needs a bring-up in
 * progress, the other needs none.
 */
#include "ui/screens/playback/player_loading_state.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/player_texts.h"
#include "ui/screens/playback/video_player_state.h"

namespace tarvo {

PlayerLoadingState::PlayerLoadingState(const VideoPlayerState &player, const PlaybackManager &manager,
                                       std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent), m_player(player), m_manager(manager), m_preferences(std::move(preferences))
{
}

bool PlayerLoadingState::bringupVisible() const
{
    return isInProgress(m_player.bringupState().phase) && !m_player.streamStalled();
}

QString PlayerLoadingState::bringupText() const
{
    // Unlike bringupVisible(), this does not look at a stalled stream. During a stall the words
    // can still be set while the indicator is hidden, so whether to draw them has to be decided by
    // bringupVisible().
    const PlaybackBringupState &state = m_player.bringupState();
    if (!isInProgress(state.phase))
        return {};
    switch (state.phase) {
    // A start with nothing playing before it stops nothing: it loads.
    case PlaybackBringupPhase::stoppingPrevious:
        return state.stopsPlayback ? PlayerTexts::stoppingPrevious() : PlayerTexts::loadingStream();
    case PlaybackBringupPhase::seekingResume: return PlayerTexts::restoringPosition();
    default: return PlayerTexts::loadingStream();
    }
}

bool PlayerLoadingState::bufferingVisible() const
{
    return m_manager.state().isBuffering() && !isInProgress(m_player.bringupState().phase) && !m_player.streamStalled();
}

QString PlayerLoadingState::position() const
{
    return enumName(m_preferences->get(PreferenceDeclarations::loadingAnimationPosition));
}

bool PlayerLoadingState::textShown() const
{
    return m_preferences->get(PreferenceDeclarations::showLoadingAnimationText);
}

QString PlayerLoadingState::speed() const
{
    return enumName(m_preferences->get(PreferenceDeclarations::loadingAnimationSpeed));
}

} // namespace tarvo
