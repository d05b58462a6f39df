#pragma once

// The road from a press on a detail page to a running play queue: which
// player a start opens, and the start inside the launch session (its queue
// comes from the play-start service), with the start-up failure hook that
// offers a transcode when a Dolby Vision stream does not start in direct play.

#include "data/models/aggregated_item.h"
#include "playback_core/playback_manager.h"
#include "playback/services/play_start_service.h"
#include "ui/navigation/playback_launch.h"
#include "playback/services/detail_play_request.h"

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

class Clock;

class AppRouter;
class MediaServerClient;
class RoutePage;
class UserPreferences;
enum class DolbyVisionProfile7DirectPlayBehavior;

namespace detail_start {

// "Audio", "MusicAlbum", "AudioBook", "MusicArtist", "AlbumArtist", or a
// media type "Audio": these start first and open "/player/audio" after.
bool isAudioStart(const AggregatedItem &item);
QString playerRouteFor(const AggregatedItem &item);
// A press on a track of the page's list opens the audio player when every
// track of the list is audio, else the video player.
QString playerRouteFor(const AggregatedItem &item, const DetailPlayRequest &request);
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
        std::shared_ptr<PlayStartService> playStart;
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
        // What the queue builds' limits wait on; none: the system's.
        std::shared_ptr<Clock> clock;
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
