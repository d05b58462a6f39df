#pragma once

// Press-to-play: the one road from a press on a detail page, an item menu or
// a library row to a running play queue. The launcher picks the page a start
// opens (the video player at once, the audio player after its start, the
// photo viewer, a channel or the reader on top), runs the start inside the
// launch of the video player (its queue from the play-start service), offers
// a transcode when a Dolby Vision stream does not start in direct play, and
// brings the page that pressed up to date once the player closed.

#include "data/models/aggregated_item.h"
#include "playback/services/detail_play_request.h"
#include "playback/services/play_start_service.h"
#include "playback/services/player_pages.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class MediaServerClient;
class ServerClientDirectory;
class UserPreferences;

namespace detail_start {

// "Audio", "MusicAlbum", "AudioBook", "MusicArtist", "AlbumArtist", or a
// media type "Audio": these start first and open the audio player after.
bool isAudioStart(const AggregatedItem &item);
StartPage playerPageFor(const AggregatedItem &item);
// A press on a track of the page's list opens the audio player when every
// track of the list is audio, else the video player.
StartPage playerPageFor(const AggregatedItem &item, const DetailPlayRequest &request);

} // namespace detail_start

// The launcher as the screens call it.
class DetailPlayLaunch {
public:
    virtual ~DetailPlayLaunch() = default;
    // Starts playback for a press on a page (the page that asks, the pressed
    // item, what the press asks); completes when the start path has ended
    // (for the video player: when the player closed again). A start with
    // nothing to play or no longer wanted ends quietly; other failures pass
    // through.
    virtual QCoro::Task<void> play(QObject *page, AggregatedItem item, DetailPlayRequest request) = 0;
    // Starts a queue its caller built (a library's list, a downloaded file)
    // and opens the queue's player as `play` does: the video player at once,
    // the audio player once the start is up. An empty queue does nothing.
    virtual QCoro::Task<void> playQueue(QObject *page, PlayRequest request) = 0;
};

// Runs a start that nobody waits for (a press, a menu action): a cancelled
// start ends quietly; another failure is caught, logged in the playback
// category and told with its describeError sentence while `pageShown` says
// the page is still there, or it would be lost with the task.
QCoro::Task<void> runDetachedStart(QCoro::Task<void> start, std::function<bool()> pageShown,
                                   std::function<void(const QString &)> tell);

// Opens the page of a start's player: the video player at once, with the
// start run after the frame as the current launch (a second press while a
// launch's player shows is ignored), any other player after its start
// succeeded.
class PlayerLaunch {
public:
    // The start within a launch: answers whether playback started. `wanted`
    // turns stale once the launch is no longer wanted (its player page
    // closed before playback went, a newer launch replaced it).
    using Start = std::function<QCoro::Task<bool>(FlowTicket wanted)>;

    PlayerLaunch(std::shared_ptr<PlayerPages> pages, std::shared_ptr<PlaybackLaunchTarget> target);

    // Answers whether the player opened and ran (it completes when the
    // player page closes). `context` is the calling page.
    QCoro::Task<bool> launch(QObject *context, StartPage player, Start start);

    // The current launch of the video player: whether there is one, its
    // start got playback going, it is still wanted, and its page.
    bool hasLaunch() const;
    bool launchStarted() const;
    bool launchWanted() const;
    QPointer<QObject> launchPage() const;

private:
    struct Launch;
    struct Slot;

    QCoro::Task<bool> launchVideo(std::shared_ptr<Launch> launch, Start start);
    QCoro::Task<bool> launchAfterStart(QPointer<QObject> context, StartPage player, Start start);
    QCoro::Task<bool> awaitPlayerClosed(std::shared_ptr<Launch> launch);
    std::shared_ptr<Launch> begin(QObject *context);
    void finish(const std::shared_ptr<Launch> &launch);
    void closePlayerPage(const Launch &launch);
    bool closedWhilePlaying(const Launch &launch) const;

    std::shared_ptr<PlayerPages> m_pages;
    std::shared_ptr<PlaybackLaunchTarget> m_target;
    std::shared_ptr<Slot> m_slot;
};

class DetailPlayLauncher final : public DetailPlayLaunch, public std::enable_shared_from_this<DetailPlayLauncher> {
public:
    struct Collaborators {
        std::shared_ptr<PlaybackManager> manager;
        std::shared_ptr<PlayStartService> playStart;
        std::shared_ptr<PlayerPages> pages;
        // None: the manager's own.
        std::shared_ptr<PlaybackLaunchTarget> launchTarget;
        std::shared_ptr<const UserPreferences> preferences;
        // The client of an item's server (empty id: the active one).
        std::shared_ptr<ServerClientDirectory> clients;
        // None: a failed Dolby Vision start is always retried as a transcode.
        std::shared_ptr<TranscodeRetryQuestion> retryQuestion;
        // What the queue builds' limits wait on; none: the system's.
        std::shared_ptr<Clock> clock;
    };

    explicit DetailPlayLauncher(Collaborators collaborators);

    QCoro::Task<void> play(QObject *page, AggregatedItem item, DetailPlayRequest request) override;
    QCoro::Task<void> playQueue(QObject *page, PlayRequest request) override;

    const PlayerLaunch &playerLaunch() const { return *m_launch; }

private:
    QCoro::Task<bool> prepare(QPointer<QObject> page, AggregatedItem item, DetailPlayRequest request,
                              FlowTicket wanted, bool launched, QPointer<QObject> playerPage);
    void catchUp(const AggregatedItem &item, const DetailPlayRequest &request);
    // A built queue's start within its launch: whether playback started.
    QCoro::Task<bool> startQueue(PlayRequest request, FlowTicket wanted);

    Collaborators m_c;
    std::unique_ptr<PlayerLaunch> m_launch;
};

} // namespace tarvo
