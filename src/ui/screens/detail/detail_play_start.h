#pragma once

// The road from a press on a detail page to a running play queue: which
// player a start opens, the queue a press builds per item type (the saved
// position, the series' episode order, playlists and box sets, cinema-mode
// pre-rolls before a film), and its hand-over to the playback manager inside
// the launch session, with the start-up failure hook that offers a transcode
// when a Dolby Vision stream does not start in direct play.

#include "data/models/aggregated_item.h"
#include "playback_core/playback_manager.h"
#include "ui/navigation/playback_launch.h"
#include "ui/screens/detail/detail_play_request.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class AppRouter;
class MediaServerClient;
class RoutePage;
class UserPreferences;
enum class DolbyVisionProfile7DirectPlayBehavior;

// One start as it is handed to the playback manager.
struct DetailStartPlan {
    QList<AggregatedItem> queue;
    int startIndex = 0;
    qint64 startPositionMs = 0;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    bool audioSelectionExplicit = false;
    bool subtitleSelectionExplicit = false;
    std::optional<QString> mediaSourceId;
    // Direct play and direct stream may be asked (else the server transcodes).
    bool directAllowed = true;
    // Whether direct play follows directAllowed (false: the manager's default).
    bool directFollowsPlan = true;
    // The server's intros, played before the start entry.
    QList<AggregatedItem> prerolls;
};

// What a queue build reads besides the pressed item and the press.
struct DetailStartInputs {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<const UserPreferences> preferences; // none: the defaults
    PlaybackLaunchSessionPtr session;                   // none: the audio route
    // Tells the viewer there is nothing to play ("No episodes loaded").
    std::function<void(const QString &)> nothingToPlay;
    // How long a series start waits for the series' episodes.
    std::chrono::milliseconds seriesEpisodesLimit{10'000};
};

namespace detail_start {

// A folder's or collection's queue (Play on a collection, Shuffle) is asked
// for in pages of this many items, up to the limit.
inline constexpr qsizetype kFolderPageSize = 200;
inline constexpr qsizetype kFolderQueueLimit = 2000;

// "Audio", "MusicAlbum", "AudioBook", "MusicArtist", "AlbumArtist", or a
// media type "Audio": these start first and open "/player/audio" after.
bool isAudioStart(const AggregatedItem &item);
// A book's format, lower-case and without the dot: from its file path, else
// the path of a media source, else its container or a media source's; none
// when nothing tells. (Display names are not read: their dots are rarely
// extensions.)
std::optional<QString> bookExtension(const AggregatedItem &item);
// The formats the reader opens: azw, azw3, cb7, cbr, cbt, cbz, epub, mobi,
// pdf and zip.
bool isReadableBookFormat(const QString &extension);
QString playerRouteFor(const AggregatedItem &item);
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

// Builds the queue of a press. Throws PlaybackStartupRecoveryAbortedException
// when there is nothing to play (after telling it) or the launch is no longer
// wanted; server failures pass through.
QCoro::Task<DetailStartPlan> buildPlan(AggregatedItem item, DetailPlayRequest request, DetailStartInputs inputs);

// Hands a plan to the manager: with pre-rolls the start item's track choices
// wait as pending overrides until it begins. Throws
// PlaybackLaunchCanceledException when the launch is no longer wanted.
QCoro::Task<void> handOver(std::shared_ptr<PlaybackManager> manager, DetailStartPlan plan,
                           PlaybackLaunchSessionPtr session);

} // namespace detail_start

// Runs a start that nobody waits for (a press, a menu action): a failure is
// caught, logged in the playback category and told with its describeError
// sentence while the page is shown, or it would be lost with the task.
QCoro::Task<void> runDetachedStart(QCoro::Task<void> start, QPointer<RoutePage> page,
                                   std::function<void(const QString &)> showMessage);

// Starts playback for presses on detail pages and item menus: the press runs
// through the launch of the player route ("/player/video" first, audio items
// after their start), and once the player closed the page catches up.
class DetailPlaybackStarter {
public:
    struct Collaborators {
        std::shared_ptr<PlaybackManager> manager;
        std::shared_ptr<PlaybackLaunchTarget> launchTarget;
        QPointer<AppRouter> router;
        std::shared_ptr<const UserPreferences> preferences;
        // The client of an item's server (empty id: the active one).
        std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
        // A short message at the bottom of the window.
        std::function<void(const QString &)> showMessage;
        // Asks whether a Dolby Vision start that failed in direct play is
        // retried as a transcode; none: always retried.
        std::function<QCoro::Task<bool>()> askDolbyVisionRetry;
    };

    explicit DetailPlaybackStarter(Collaborators collaborators);

    // Completes when the start path ended (for the video player: when the
    // player closed). A start with nothing to play or no longer wanted ends
    // quietly; other failures pass through.
    QCoro::Task<void> play(RoutePage *page, AggregatedItem item, DetailPlayRequest request);

private:
    QCoro::Task<bool> prepare(QPointer<RoutePage> page, AggregatedItem item, DetailPlayRequest request,
                              PlaybackLaunchSessionPtr session);
    void catchUp(RoutePage *page, const AggregatedItem &item, const DetailPlayRequest &request);

    Collaborators m_c;
    // The starts that installed the start-up failure hook; the newest owns it.
    FlowGeneration m_hookOwners;
};

} // namespace tarvo
