#pragma once

// The live TV channel player: it plays one channel of a list through the
// play-start service, zaps up and down the list and back to the channel
// watched before (the per-user recent-channels history), tells a tune's end
// apart from every other start, confirms a channel once its picture moves
// and records it, and shows the health of the stream (failure with Retry,
// reconnecting, the status message, buffering) and the bar's times. Its
// parts keep the programme on now and next, the information overlay with
// its controls' focus and every key, the pickers and the information panel,
// and the guide and the carousel over the picture. QML draws what it publishes and forwards
// keys; tests drive it with the real manager over a scripted engine and the
// fake clock.

#include "data/livetv/guide_records.h"
#include "data/livetv/live_tv_requests.h"
#include "ui/screens/livetv/channel_tune_observer.h"
#include "ui/screens/livetv/live_tv_channel_overlays.h"
#include "ui/screens/livetv/live_tv_channel_history.h"
#include "ui/screens/livetv/live_tv_player_osd.h"
#include "ui/screens/livetv/live_tv_programme.h"
#include "ui/screens/livetv/live_tv_track_panels.h"
#include "ui/components/buttons/osd_buttons.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/components/player/player_subtitle_style.h"
#include "ui/components/player/player_transport.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLivePlayer)

namespace tarvo {

class Clock;
class LiveTvGuideViewModel;
class MediaServerClient;
class MpvPlayerBackend;
class PlayStartService;
class PlaybackManager;
class PlayerActivity;
class PlayerPage;
class Timer;
class UserPreferences;
struct LiveRecoveryStatus;
struct LiveTvWorkSlot;
struct PlaybackBringupState;

struct LiveTvPlayerCollaborators {
    std::shared_ptr<PlaybackManager> manager;
    std::shared_ptr<PlayStartService> playStart;
    // The active server's client (none when signed out); read at start and
    // again wherever the history must still belong to the same user.
    std::function<std::shared_ptr<MediaServerClient>()> client;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<PlayerActivity> activity; // the screensaver; none: nobody told
    std::shared_ptr<MpvPlayerBackend> mpvBackend; // the picture and the caption tracks; may be none
    PlayerLayout layout = PlayerLayout::desktop;
    // The provider's explanation of a failed start (tarvoPlaybackFailure when empty).
    std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<MediaServerClient>, QString)> failureLookup;
    // The carousel's own guide view model (TV); none: the carousel stays closed.
    std::function<std::unique_ptr<LiveTvGuideViewModel>()> makeGuide;
    // Whether the viewer can see the window (the application active or, on
    // X11 without focus, inactive); empty: always.
    std::function<bool()> watching;
};

// The channel player: plays and zaps a list of channels and tells the stream's health; its parts show the rest.
class LiveTvPlayerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player's screen model")
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(QString channelNumber READ channelNumber NOTIFY channelChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY channelChanged)
    Q_PROPERTY(int channelCount READ channelCount NOTIFY channelChanged)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY channelChanged)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY channelChanged)
    Q_PROPERTY(bool hasPreviousChannel READ hasPreviousChannel NOTIFY channelChanged)
    Q_PROPERTY(QString previousChannelName READ previousChannelName NOTIFY channelChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY channelChanged)
    Q_PROPERTY(tarvo::LiveTvProgramme *programme READ programme CONSTANT)
    Q_PROPERTY(tarvo::LiveTvTrackPanels *panels READ panels CONSTANT)
    Q_PROPERTY(tarvo::LiveTvChannelOverlays *overlays READ overlays CONSTANT)
    Q_PROPERTY(tarvo::LiveTvPlayerOsd *osd READ osd CONSTANT)
    Q_PROPERTY(Health health READ health NOTIFY healthChanged)
    Q_PROPERTY(QString healthText READ healthText NOTIFY healthChanged)
    // The playing channel, for the guide over the picture.
    Q_PROPERTY(QVariant currentChannelValue READ currentChannelValue NOTIFY channelChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
    Q_PROPERTY(bool timelineIndeterminate READ timelineIndeterminate NOTIFY playbackChanged)
    Q_PROPERTY(double timelineProgress READ timelineProgress NOTIFY playbackChanged)
    Q_PROPERTY(QString timelineLeft READ timelineLeft NOTIFY playbackChanged)
    Q_PROPERTY(QString timelineRight READ timelineRight NOTIFY playbackChanged)
    Q_PROPERTY(bool tv READ tv CONSTANT)
    Q_PROPERTY(bool phone READ phone CONSTANT)

public:
    // What the layer over the picture shows, the first that applies.
    enum class Health { None, Failed, Reconnecting, Status, Buffering };
    Q_ENUM(Health)

    static constexpr qint64 kStallCheckMs = 2000;
    static constexpr qint64 kProgrammeRefreshMs = 60'000;
    static constexpr qint64 kBackSuppressMs = 700;
    static inline const QString kStartFailed = QStringLiteral("Playback could not start. Retry or choose another channel.");

    LiveTvPlayerState(LiveTvPlayerCollaborators collaborators, std::shared_ptr<PlayerPage> page,
                      QList<GuideChannel> channels, int startIndex, bool startInGuide, QObject *parent = nullptr);
    ~LiveTvPlayerState() override;

    // ---- channel ----
    const QList<GuideChannel> &channels() const { return m_channels; }
    int currentIndex() const { return m_currentIndex; }
    int channelCount() const { return int(m_channels.size()); }
    const GuideChannel *currentChannel() const;
    QString channelName() const;
    QString channelNumber() const;
    bool canStepUp() const;
    bool canStepDown() const;
    std::optional<int> previousChannelIndex() const;
    bool hasPreviousChannel() const { return previousChannelIndex().has_value(); }
    QString previousChannelName() const;
    QVariant currentChannelValue() const;
    // An exit, an open or a switch runs.
    bool busy() const { return m_exiting || m_opening || m_switching; }
    bool tuned() const { return m_tuned; }
    bool opening() const { return m_opening; }
    bool switching() const { return m_switching; }
    bool playbackFailed() const { return m_playbackFailed; }
    const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    bool exiting() const { return m_exiting; }

    // ---- parts ----
    LiveTvProgramme *programme() const { return m_programme; }
    LiveTvTrackPanels *panels() const { return m_panels.get(); }
    LiveTvChannelOverlays *overlays() const { return m_overlays.get(); }
    LiveTvPlayerOsd *osd() const { return m_osd.get(); }

    // ---- health ----
    Health health() const;
    QString healthText() const;

    // ---- the layout and the bar ----
    bool tv() const { return m_c.layout == PlayerLayout::tv; }
    bool phone() const { return m_c.layout == PlayerLayout::phone; }
    bool playing() const;
    bool timelineIndeterminate() const;
    double timelineProgress() const;
    QString timelineLeft() const;
    QString timelineRight() const;

    // ---- actions ----
    QCoro::Task<void> playCurrentChannel();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void stepChannel(int delta);
    Q_INVOKABLE void watchPreviousChannel();
    QCoro::Task<void> switchChannel(int index);
    Q_INVOKABLE void togglePlayback();
    // Back, from the route or a key.
    Q_INVOKABLE void back();
    Q_INVOKABLE void exitPlayback();
    Q_INVOKABLE void returnHome();
    // Pickers and dialogs closing call it, so their Back is not taken twice.
    Q_INVOKABLE void suppressBackNavigation();
    bool backNavigationSuppressed() const;

    // Runs the 2 s check now (the timer's work).
    void checkLiveStall();
    QCoro::Task<void> fetchCurrentProgram();

    // ---- what the parts share ----
    const LiveTvPlayerCollaborators &collaborators() const { return m_c; }
    // One look at every property after a change.
    void publish();
    PlayerPage *page() const { return m_page.get(); }
    // The guide passed its channel list: the player zaps through it from `index`.
    void adoptChannels(QList<GuideChannel> channels, int index);

signals:
    void channelChanged();
    void healthChanged();
    void playbackChanged();
    void snack(const QString &text);
    // The screen left towards home.
    void homeRequested();
    // A channel start reached the ready state.
    void tuneSucceeded();

private:
    QCoro::Task<void> openChannel(GuideChannel channel, FlowTicket tune);
    QCoro::Task<void> runOpen(GuideChannel channel, FlowTicket tune, std::shared_ptr<LiveTvWorkSlot> previous,
                              std::shared_ptr<LiveTvWorkSlot> mine);
    QCoro::Task<void> failTune(GuideChannel channel, FlowTicket tune);
    QCoro::Task<void> leave(bool home);
    void onBringup(const PlaybackBringupState &state);
    void onRecovery(const std::optional<LiveRecoveryStatus> &status);

    LiveTvPlayerCollaborators m_c;
    PlayerTransport m_transport;
    PlayerBackSequence m_back;
    PlayerSubtitleStyle m_subtitleStyle;
    std::shared_ptr<PlayerPage> m_page;
    QList<GuideChannel> m_channels;
    int m_currentIndex = 0;
    FlowGeneration m_tunes; // the latest channel start; an older one changes nothing
    std::shared_ptr<LiveTvWorkSlot> m_pendingOpen;
    bool m_opening = false;
    bool m_switching = false;
    bool m_tuned = false;
    bool m_playbackFailed = false;
    bool m_userPaused = false;
    bool m_exiting = false;
    std::optional<QString> m_statusMessage;
    ConfirmedChannelPlayback m_confirmed;
    LiveTvChannelHistory *m_history;

    LiveTvProgramme *m_programme;
    std::optional<int> m_recoveryAttempt;
    int m_recoveryBudget = 3;

    std::unique_ptr<Timer> m_stallTimer;
    std::unique_ptr<Timer> m_programmeTimer;
    // Destroyed before the collaborators they reach through this object.
    std::unique_ptr<LiveTvTrackPanels> m_panels;
    std::unique_ptr<LiveTvChannelOverlays> m_overlays;
    std::unique_ptr<LiveTvPlayerOsd> m_osd;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
