#pragma once

// The typed records of what the player plays, for the screens above: the
// queue entry's item record, the offline copy's record, and the changes the
// player makes to an entry's record. The streams the resolution reported are
// its own typed list (StreamResolutionResult::mediaStreams).

#include "data/models/aggregated_item.h"
#include "playback/profile/hdr_support.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PlaybackManager;
class QueueEntry;
class UserPreferences;
struct StreamResolutionResult;

namespace playing {

// The entry's item record over its map (shared, not copied); an empty record
// for the id of a downloaded item.
AggregatedItem recordOf(const QueueEntry &entry);
// The subtitle look for what the manager plays now: the HDR set for a stream
// played untranscoded whose first video stream names a range other than SDR.
SubtitleLook subtitleLookOf(const PlaybackManager &manager, const UserPreferences &preferences);
// The current item's offline copy, when the manager holds one that is a map.
std::optional<AggregatedItem> offlineRecord(const PlaybackManager &manager);
// The entry's favourite flag: only a JSON true in its "UserData" counts.
bool isFavorite(const QueueEntry &entry);

// The texts of the entry's map; of the offline copy when the manager holds one.
ItemTextForms textFormsOf(const QueueEntry &entry);
std::optional<ItemTextForms> offlineTextForms(const PlaybackManager &manager);
// The entry's "ImageTags" "Primary" when a text, else empty.
QString primaryImageTag(const QueueEntry &entry);

// Sets the favourite flag in the entry's latest record in the queue.
void setFavorite(PlaybackManager &manager, const QueueEntry &entry, bool favorite);
// Marks the entry played in its record in the queue.
void setPlayed(PlaybackManager &manager, const QueueEntry &entry);
// Asks the entry's server for the item's chapters and, while stillWanted
// says so (asked after the answer, before the manager is touched), keeps them
// in the entry's latest record in the queue; false when none came (the reason
// is logged) or they are no longer wanted. The client must outlive the task;
// the manager must while stillWanted says true.
QCoro::Task<bool> fetchChaptersInto(PlaybackManager &manager, MediaServerClient &client, QueueEntry entry,
                                    std::function<bool()> stillWanted);
// The people of an item on its server; empty on any failure (logged). The
// client must outlive the task.
QCoro::Task<ItemPersonList> fetchPeople(MediaServerClient &client, QString itemId);

} // namespace playing
} // namespace tarvo
