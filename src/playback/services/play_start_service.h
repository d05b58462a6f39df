#pragma once

// The one road from a press to a running play queue: every caller (a detail
// page, the library, a remote command) describes its start as a PlayRequest,
// and the service turns it into the manager's queue and options. The queue a
// detail-page press builds per item type (the saved position, the series'
// episode order, playlists and box sets, cinema-mode pre-rolls before a film)
// is built here too, without a window.

#include "data/models/aggregated_item.h"
#include "data/models/play_request.h"
#include "playback/services/detail_play_request.h"
#include "playback_core/play_start_cancelled.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class Clock;

class MediaServerClient;
class UserPreferences;
enum class DolbyVisionProfile7DirectPlayBehavior;

// The queue entry of a media item (its raw record is shared, not copied).
QueueEntry queueEntryOf(const AggregatedItem &item);
QList<QueueEntry> queueEntriesOf(const QList<AggregatedItem> &items);
// The media item of an entry; none for an offline id.
std::optional<AggregatedItem> aggregatedItemOf(const QueueEntry &entry);

// What the manager is handed for a request.
struct PlayStartHandover {
    QList<QueueEntry> entries;
    PlayOptions options;
};

// What a detail-page queue build reads besides the pressed item and the press.
struct DetailStartInputs {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<const UserPreferences> preferences; // none: the defaults
    // False once the start is no longer wanted (empty: always wanted).
    std::function<bool()> stillWanted;
    // Tells the viewer there is nothing to play ("No episodes loaded").
    std::function<void(const QString &)> nothingToPlay;
    // How long a series start waits for the series' episodes, on the clock
    // (none: the system's).
    std::chrono::milliseconds seriesEpisodesLimit{10'000};
    std::shared_ptr<Clock> clock;
};

namespace detail_start {

// A folder's or collection's queue is asked for in pages of this many items,
// up to the limit for Play on a collection and without one for Shuffle.
inline constexpr qsizetype kFolderPageSize = 200;
inline constexpr qsizetype kFolderQueueLimit = 2000;

// A shuffle's queue in random order: the items behind the page's item (a
// series' or season's episodes, a collection's or folder's playable items,
// an artist's, album's or playlist's tracks) that can play next, the item
// itself always among them, the first with its media sources. Empty when
// none remains; a failed track request passes its failure on.
QCoro::Task<QList<AggregatedItem>> shuffleQueue(AggregatedItem item, DetailPlayRequest request,
                                                DetailStartInputs inputs);
// Every entry is audio: the audio player plays it.
bool isAudioQueue(const QList<AggregatedItem> &queue);
// Series, seasons and collections open the player before their queue is
// ready; other shuffles prepare theirs on the page first.
bool shufflesInThePlayer(const AggregatedItem &item);

// Where the primary press leads: the item and whether it resumes (a season
// with loaded episodes plays one of them).
struct PrimaryPress {
    AggregatedItem item;
    bool resume = false;
};
PrimaryPress primaryPress(const AggregatedItem &item, const QList<AggregatedItem> &loadedEpisodes,
                          const QList<AggregatedItem> &loadedChildren);
// The saved position in milliseconds, none when absent or zero.
std::optional<qint64> savedPositionMs(const AggregatedItem &item);
// Start index and position of a box set or playlist: the first unplayed item
// with a saved position, else the first unplayed one; (0, 0) when every item
// is played or every one is unstarted.
std::pair<int, qint64> resolveQueueResumeStart(const QList<AggregatedItem> &items);
// The queue played when pre-rolls come first: the entries before the start
// index, the pre-rolls, then the rest; the start index stays.
QList<AggregatedItem> queueWithPrerolls(const QList<AggregatedItem> &queue, const QList<AggregatedItem> &prerolls,
                                        int startIndex);
// Whether a start that did not become ready asks the viewer before the
// transcode retry: a direct start of a Dolby Vision stream while profile 7
// direct play is allowed.
bool shouldPromptDolbyVisionStartupFailure(const PlaybackStartupFailureContext &context,
                                           DolbyVisionProfile7DirectPlayBehavior behavior);

// Builds the queue of a press. Throws PlayStartCancelled when there is
// nothing to play (after telling it) or the start is no longer wanted; server
// failures pass through.
QCoro::Task<PlayRequest> buildPlan(AggregatedItem item, DetailPlayRequest request, DetailStartInputs inputs);

} // namespace detail_start

class PlayStartService {
public:
    // The longest start delay a stored setting can ask for.
    static constexpr std::chrono::milliseconds kMaxStartDelay{5000};

    // Without preferences a start never waits.
    explicit PlayStartService(std::shared_ptr<PlaybackManager> manager,
                              std::shared_ptr<const UserPreferences> preferences = nullptr);

    // The manager's queue and options for a request: pre-rolls go before the
    // start entry, whose choices then wait for it.
    static PlayStartHandover handoverOf(const PlayRequest &request);

    // The wait before a start's stream is asked for: the viewer's video
    // start delay (within 0 to kMaxStartDelay) for a queue played here that
    // is not all audio, else none.
    std::chrono::milliseconds startDelayFor(const PlayRequest &request) const;

    // Hands the request to the manager and completes when that start ended
    // (ready, failed or refused). Throws PlayStartCancelled when stillWanted
    // says no before the hand-over, and when the manager gives the start up.
    // `startupFailure` answers for this start when its stream does not
    // become ready (PlayOptions::startupFailure).
    QCoro::Task<void> play(PlayRequest request, std::function<bool()> stillWanted = {},
                           std::function<QCoro::Task<PlaybackStartupRecoveryDecision>(PlaybackStartupFailureContext)>
                               startupFailure = {});

    // The queue of a press on a detail page (detail_start::buildPlan).
    static QCoro::Task<PlayRequest> detailQueue(AggregatedItem item, DetailPlayRequest request,
                                                DetailStartInputs inputs);

    PlaybackManager &manager() const { return *m_manager; }

private:
    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<const UserPreferences> m_preferences;
};

} // namespace tarvo
