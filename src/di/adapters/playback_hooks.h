#pragma once

#include "data/models/aggregated_item.h"
#include "playback_core/playback_manager.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class MediaServerClientFactory;
class UserPreferences;
struct TrackHighlightContext;

// The sentence a failed start shows: a stream the server refused or the
// engine could not open, or one lost for good while playing, in the playback
// sentences of the catalogue; any other failure as describeError tells it.
QString describePlaybackFailure(std::exception_ptr error, const AppLocalizations &l10n);

// The viewer's track picks are remembered for the item and, for an episode,
// for its series.
void installTrackChoiceMemory(PlaybackManager::Hooks &hooks, std::shared_ptr<UserPreferences> preferences);

// The parental gate as a playback start asks it.
struct PlaybackContentGate {
    std::function<QCoro::Task<bool>(AggregatedItem)> isBlocked;
    std::function<bool(const AggregatedItem &)> isBlockedNow;
};
// The gate of the signed-in user, none while no gate is registered.
using PlaybackContentGateLookup = std::function<std::optional<PlaybackContentGate>()>;

// Media items are refused when the gate blocks them; other entries (raw maps,
// downloaded ids) and every item while there is no gate are not.
void installContentRefusal(PlaybackManager::Hooks &hooks, PlaybackContentGateLookup gate);

// The audio and subtitle streams a start begins with: an explicit choice, the
// series' remembered choice, then the user's track settings together with the
// choices the viewer made while the current list plays.
// The track settings and the manager's remembered choices, as the detail
// pages and the default track choice read them.
TrackHighlightContext trackHighlightContextOf(const PlaybackManager &manager, const UserPreferences &preferences);
void installDefaultTrackChoice(PlaybackManager &manager, std::shared_ptr<const UserPreferences> preferences);

// When an episode queue runs out at a season finale: the eligible episodes of
// the series' next season (by number), or nothing. Never fails.
QCoro::Task<QList<QueueEntry>> nextSeasonItems(std::shared_ptr<MediaServerClientFactory> factory, QueueEntry current,
                                               QList<QueueEntry> queue);

} // namespace tarvo
