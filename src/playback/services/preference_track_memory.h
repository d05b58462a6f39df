#pragma once

#include "playback_core/playback_collaborators.h"

#include <memory>
#include <optional>

namespace tarvo {

class PlaybackManager;
class UserPreferences;
struct TrackHighlightContext;

// The track settings and the manager's remembered choices, as the detail
// pages and the default track choice read them.
TrackHighlightContext trackHighlightContextOf(const PlaybackManager &manager, const UserPreferences &preferences);

// The audio and subtitle streams a start begins with: an explicit choice, the
// series' remembered choice, then the user's track settings together with the
// choices the viewer made while the current list plays. The viewer's picks
// are remembered for the item and, for an episode, for its series.
class PreferenceTrackMemory final : public TrackChoiceMemory {
public:
    // The manager is the one this memory is handed to (it reads what plays).
    PreferenceTrackMemory(const PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences);
    std::optional<int> defaultAudioStream(const MediaStreamList &audioStreams, std::optional<int> explicitIndex) override;
    std::optional<int> defaultSubtitleStream(const MediaStreamList &subtitleStreams, const MediaStreamList &audioStreams,
                                             std::optional<int> explicitIndex) override;
    void audioChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override;
    void subtitleChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override;

private:
    void remember(bool audio, const QueueEntry &entry, const MediaStreamList &streams, int index);
    const PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
};

} // namespace tarvo
