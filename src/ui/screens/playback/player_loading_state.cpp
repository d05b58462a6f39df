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
    const PlaybackBringupPhase phase = m_player.bringupState().phase;
    if (!isInProgress(phase))
        return {};
    switch (phase) {
    case PlaybackBringupPhase::stoppingPrevious: return PlayerTexts::stoppingPrevious();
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
