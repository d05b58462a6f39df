#pragma once

// The one client of a Jellyfin server's group watching (SyncPlay): the
// group as this session knows it, listing, creating, joining and leaving
// groups, the server's group updates, the shared queue and the readiness
// reports. While in a group the local player moves only on the server's
// commands, carried out by its SyncPlayAlignment, and the viewer's transport
// actions go to the group through its SyncPlayTransport; the queue's item
// titles are its SyncPlayItemTitles. Failures never reach
// the caller: they leave a fixed sentence in error(). UI thread only.

#include "playback/syncplay/syncplay_alignment.h"
#include "playback/syncplay/syncplay_timings.h"
#include "server_core/models/syncplay.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;
class Clock;
class MediaServerClient;
class PlayStartService;
class PlaybackManager;
class SyncPlayApi;
class SyncPlayItemTitles;
class SyncPlayTransport;
class SyncPlayTransportHold;
class Timer;
class TimeSyncManager;
class UserPreferences;

// The player route that shows the item: "/player/audio" for audio items,
// else "/player/video".
QString syncPlayPlayerPath(const AggregatedItem &item);

// The group as this client knows it.
struct SyncPlayState {
    bool isInGroup = false;
    std::optional<QString> groupId;
    std::optional<QString> groupName;
    QStringList participants;
    SyncPlayGroupState groupState = SyncPlayGroupState::idle;
    QList<SyncPlayQueueItem> playQueue;
    std::optional<QString> currentPlaylistItemId;
    qint64 playingItemIndex = -1;
    SyncPlayRepeatMode repeatMode = SyncPlayRepeatMode::repeatNone;
    SyncPlayShuffleMode shuffleMode = SyncPlayShuffleMode::sorted;
    bool operator==(const SyncPlayState &) const = default;
};

// Group watching for this session: the group, its queue and readiness, the server's commands and the viewer's requests.
class SyncPlayManager : public QObject, private SyncPlayMembership {
    Q_OBJECT
public:
    struct Collaborators {
        std::shared_ptr<PlaybackManager> playback;
        // The playback manager's transport, taken while this session is a
        // member of a group.
        std::shared_ptr<SyncPlayTransportHold> transport;
        std::shared_ptr<PlayStartService> playStart;
        std::shared_ptr<const UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        // The session's current client when none was handed over; none when
        // signed out.
        std::function<std::shared_ptr<MediaServerClient>()> sessionClient;
        // The id under which the client is registered; empty when it is not.
        std::function<QString(const MediaServerClient &)> serverIdOf;
        // Brings up the player for the item unless a player is shown, and
        // completes once its page has been laid out and drawn: a video needs
        // its surface before its stream opens, or it plays without a picture.
        // False when no player that can show the item came up.
        std::function<QCoro::Task<bool>(AggregatedItem)> openPlayer;
    };

    explicit SyncPlayManager(Collaborators collaborators, QObject *parent = nullptr);
    ~SyncPlayManager() override;

    const SyncPlayState &state() const { return m_state; }
    const QList<SyncPlayGroupInfo> &groups() const { return m_groups; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }
    bool ignoreWait() const { return m_ignoreWait; }

    // The profile's SyncPlay switch.
    bool syncPlayConfigured() const;
    // The current client is a Jellyfin client offering the SyncPlay interface.
    bool syncPlayServerSupported() const;
    bool syncPlayEnabled() const { return syncPlayConfigured() && syncPlayServerSupported(); }

    // Group list and membership.
    QCoro::Task<void> fetchGroups();
    QCoro::Task<void> createGroup(QString name);
    QCoro::Task<void> joinGroup(QString groupId);
    QCoro::Task<void> leaveGroup();
    QCoro::Task<void> requestSetIgnoreWait(bool value);

    // From the server's socket and the application (the coordinator).
    void handleGroupUpdate(const SyncPlayGroupUpdate &update);
    void handlePlaybackCommand(const SyncPlayCommand &command);
    void setActiveClient(std::shared_ptr<MediaServerClient> client);
    void handleRealtimeConnected();
    void handleRealtimeSessionInterrupted(const QString &message);
    void appDidBecomeActive();
    void appDidEnterBackground();

    // The shared queue.
    QCoro::Task<void> requestSetCurrentItem(QString playlistItemId);
    QCoro::Task<void> requestMoveQueueItem(QString playlistItemId, qint64 newIndex);
    QCoro::Task<void> requestRemoveFromQueue(QString playlistItemId);
    QCoro::Task<void> requestSetShuffleMode(SyncPlayShuffleMode mode);
    QCoro::Task<void> requestSetRepeatMode(SyncPlayRepeatMode mode);
    QCoro::Task<void> syncCurrentPlaybackQueueToGroup();
    // The cached title of an item; asks the server once and notifies when it
    // arrives.
    std::optional<QString> itemTitleFor(const QString &itemId);

    // Transport requests to the group.
    QCoro::Task<void> requestPause();
    QCoro::Task<void> requestUnpause();
    QCoro::Task<void> requestStop();
    QCoro::Task<void> requestSeek(qint64 positionMs);
    QCoro::Task<void> requestNext();
    QCoro::Task<void> requestPrevious();

    // For tests and diagnostics.
    const TimeSyncManager *timeSync() const { return m_alignment->timeSync(); }
    const SyncCorrectionPolicy &correctionPolicy() const { return m_alignment->policy(); }
    bool observersAttached() const { return m_observersAttached; }

signals:
    // Any change of what the getters answer.
    void changed();
    void userJoined(const QString &userName);
    void userLeft(const QString &userName);
    void libraryAccessDenied();

private:
    std::shared_ptr<MediaServerClient> currentClient() const;
    SyncPlayApi *api(const std::shared_ptr<MediaServerClient> &client) const;
    // The signed-in server's SyncPlay binding, with the client that keeps it
    // alive; false where the server offers none.
    struct Binding {
        std::shared_ptr<MediaServerClient> client;
        SyncPlayApi *api = nullptr;
        explicit operator bool() const { return api != nullptr; }
        SyncPlayApi *operator->() const { return api; }
        SyncPlayApi &operator*() const { return *api; }
    };
    Binding currentBinding() const;
    bool isMember() const override { return m_state.isInGroup && syncPlayEnabled(); }
    void notify() { emit changed(); }
    bool localBuffering() const override { return m_isBuffering; }
    void groupChanged() override { notify(); }
    void askGroup(TransportAction action, std::optional<qint64> positionMs) override;
    std::optional<QString> playingPlaylistItemId() const override;
    void askGroupAfter(const QString &endedPlaylistItemId) override;
    void setLoading(bool loading);
    void setError(const QString &text);
    qint64 nowMs() const;

    // One request of a member; its failure leaves the sentence in error()
    // after undo() put back what was shown ahead of the answer (an empty
    // sentence: the failure is dropped, as for transport requests).
    using Send = std::function<QCoro::Task<void>(SyncPlayApi &)>;
    QCoro::Task<void> memberRequest(Send send, QString failure, std::function<void()> undo);
    // The transport requests (pause, seek, ...) go out one at a time in the
    // order asked, each once the one before it is answered: requests on
    // separate connections may overtake each other, and the server would
    // act last on an older one (the group ends at an earlier seek target).
    QCoro::Task<void> transportRequest(Send send);
    // A request with nothing shown ahead of its answer.
    QCoro::Task<void> queueRequest(Send send, QString failure);
    // `field` shows `value` at once and its old value again when the server
    // refuses the request (a member with a server binding only).
    template <typename T>
    QCoro::Task<void> shownAtOnce(T &field, T value, Send send, QString failure);
    QCoro::Task<void> enterGroup(bool create, QString argument);
    void startMembership();
    void startTimeSync();
    void startPingLoop();
    void resetState();
    QCoro::Task<void> refreshGroupAfterReconnect();

    // Shared queue.
    void applyQueueUpdate(const SyncPlayPlayQueueUpdate &update);
    QCoro::Task<void> loadRemoteQueueLocally(SyncPlayPlayQueueUpdate update, bool shouldPlay, qint64 startMs,
                                             std::optional<QString> playlistItemId);
    void answerWaitingAfterQueueChange();
    void onLocalQueueChanged();
    // A live channel has no position a group could share: while the local
    // queue plays one, this member watches alone. It pushes no queue, sends
    // no reports, takes no transport over and follows no command, and the
    // server is told not to wait for it (ignore-wait) until it plays a
    // group's item again.
    bool watchingAlone() const override;
    void followWatchingAlone();
    std::optional<QString> localCurrentItemId() const;

    // Readiness and the playback observers.
    void attachPlaybackObservers();
    void stopPlaybackObservers();
    void onBuffering(bool buffering);
    void queueBufferingReport();
    void queueReadyReport(int attempt = 0);
    QCoro::Task<void> checkStableThenReport(int attempt);
    QCoro::Task<void> sendReport(bool ready);
    void startReadyHandshake(bool restart = false) override;
    void stopReadyHandshake() override;
    void reportReadyIfSettled(bool forced);
    // The group's item is loaded here in a player that shows it (its start
    // did not fail, and its picture, if any, is drawn).
    bool playerShowsGroupItem() const;
    void followPicture();
    void onPictureChanged();
    std::optional<QString> currentPlaylistItemId() const;
    std::unique_ptr<Timer> preciseTimer() const;

    Collaborators m_c;
    SyncPlayState m_state;
    QList<SyncPlayGroupInfo> m_groups;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_ignoreWait = false;

    std::unique_ptr<Timer> m_pingTimer;
    std::unique_ptr<Timer> m_bufferingReportTimer;
    std::unique_ptr<Timer> m_readyReportTimer;
    std::unique_ptr<Timer> m_localQueueTimer;
    std::unique_ptr<Timer> m_readyHandshakeTimer;
    std::unique_ptr<Timer> m_bufferingSuppressionTimer;
    int m_readyHandshakeTicks = 0;
    bool m_observersAttached = false;
    QList<QMetaObject::Connection> m_observerConnections;
    SyncPlayItemTitles *m_itemTitles; // a child
    std::optional<QString> m_activeIdentity;
    std::shared_ptr<MediaServerClient> m_activeClient;
    std::optional<QString> m_lastCommandKey;
    bool m_isBuffering = false;
    bool m_bufferingReported = false;
    // A queue load under way: the core's queue changes are SyncPlay's own.
    bool m_loadingRemoteQueue = false;
    // The last group queue could not be brought up here (no player page, or
    // its start failed): this client tells the group it is not ready.
    bool m_groupItemFailed = false;
    // The server was told not to wait for this member while it watches a
    // live channel alone.
    bool m_aloneSent = false;
    // The transport requests asked while one is on its way, oldest first.
    QList<Send> m_waitingTransport;
    bool m_transportOnItsWay = false;
    QMetaObject::Connection m_pictureConnection;
    // The parts, destroyed before the state they hold on to.
    std::unique_ptr<SyncPlayAlignment> m_alignment;
    std::unique_ptr<SyncPlayTransport> m_transport;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
