#pragma once

// The live TV channel player: it plays one channel of a list through the
// play-start service, zaps up and down the list and back to the channel
// watched before (the per-user recent-channels history), tells a tune's end
// apart from every other start, confirms a channel once its picture moves
// and records it, keeps the programme on now and next (a part of
// its own), shows the health of
// the stream (failure with Retry, reconnecting, the status message,
// buffering), and drives the information overlay, its controls' focus and
// every key. QML draws what it publishes and forwards keys; tests drive it
// with the real manager over a scripted engine and the fake clock.

#include "data/livetv/guide_records.h"
#include "data/livetv/live_tv_requests.h"
#include "ui/screens/livetv/channel_tune_observer.h"
#include "ui/screens/livetv/live_tv_channel_history.h"
#include "ui/screens/livetv/live_tv_programme.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_subtitle_style.h"
#include "util/models/record_list_model.h"
#include "ui/screens/playback/video_player_state.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class ChannelCarouselPrewarm;
class ChannelCarouselState;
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

// The channel player: plays and zaps a list of channels, tells the stream's health, answers every key.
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
    Q_PROPERTY(Health health READ health NOTIFY healthChanged)
    Q_PROPERTY(QString healthText READ healthText NOTIFY healthChanged)
    Q_PROPERTY(bool infoVisible READ infoVisible NOTIFY overlayChanged)
    Q_PROPERTY(bool guideOpen READ guideOpen NOTIFY overlayChanged)
    // The playing channel, for the guide over the picture.
    Q_PROPERTY(QVariant currentChannelValue READ currentChannelValue NOTIFY channelChanged)
    Q_PROPERTY(bool carouselOpen READ carouselOpen NOTIFY overlayChanged)
    Q_PROPERTY(tarvo::ChannelCarouselState *carousel READ carousel NOTIFY overlayChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
    Q_PROPERTY(bool timelineIndeterminate READ timelineIndeterminate NOTIFY playbackChanged)
    Q_PROPERTY(double timelineProgress READ timelineProgress NOTIFY playbackChanged)
    Q_PROPERTY(QString timelineLeft READ timelineLeft NOTIFY playbackChanged)
    Q_PROPERTY(QString timelineRight READ timelineRight NOTIFY playbackChanged)
    Q_PROPERTY(bool audioChoices READ audioChoices NOTIFY tracksChanged)
    Q_PROPERTY(bool subtitleChoices READ subtitleChoices NOTIFY tracksChanged)
    // The playback information panel's lines, filled when it opens; the
    // panel's engine statistics toggle.
    Q_PROPERTY(tarvo::RecordListModelBase *streamInfo READ streamInfo CONSTANT)
    Q_PROPERTY(bool statsShown READ statsShown NOTIFY tracksChanged)
    Q_PROPERTY(bool shortcutsAction READ shortcutsAction CONSTANT)
    Q_PROPERTY(bool tv READ tv CONSTANT)
    Q_PROPERTY(bool phone READ phone CONSTANT)

public:
    // What the layer over the picture shows, the first that applies.
    enum class Health { None, Failed, Reconnecting, Status, Buffering };
    Q_ENUM(Health)
    // The focusable controls of the TV layout.
    enum class Control { Root, Previous, Next, Last, PlayPause, Channels, Audio, Subtitle, Bitrate, Info, Retry };
    Q_ENUM(Control)

    static constexpr qint64 kStallCheckMs = 2000;
    static constexpr qint64 kProgrammeRefreshMs = 60'000;
    static constexpr qint64 kHideMs = 5000;
    static constexpr qint64 kPhoneHideMs = 8000;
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
    // An exit, an open or a switch runs.
    bool busy() const { return m_exiting || m_opening || m_switching; }
    bool tuned() const { return m_tuned; }
    bool opening() const { return m_opening; }
    bool switching() const { return m_switching; }
    bool playbackFailed() const { return m_playbackFailed; }
    const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    bool exiting() const { return m_exiting; }

    // ---- programme ----
    LiveTvProgramme *programme() const { return m_programme; }

    // ---- health ----
    Health health() const;
    QString healthText() const;

    // ---- overlay ----
    bool infoVisible() const { return m_infoVisible; }
    bool guideOpen() const { return m_guideOpen; }
    bool carouselOpen() const { return m_carouselOpen; }
    bool tv() const { return m_c.layout == PlayerLayout::tv; }
    bool phone() const { return m_c.layout == PlayerLayout::phone; }
    bool playing() const;
    bool timelineIndeterminate() const;
    double timelineProgress() const;
    QString timelineLeft() const;
    QString timelineRight() const;
    bool audioChoices() const;
    bool subtitleChoices() const;
    // The controls of the TV layout that take focus, in order.
    QList<Control> channelFocusOrder() const;
    QList<Control> osdFocusOrder() const;
    Control focusedControl() const { return m_focused; }

    // ---- actions ----
    QCoro::Task<void> playCurrentChannel();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void stepChannel(int delta);
    Q_INVOKABLE void watchPreviousChannel();
    QCoro::Task<void> switchChannel(int index);
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void hideInfo();
    Q_INVOKABLE void toggleInfo();
    // The pointer moved over the picture (the desktop shows the overlay).
    Q_INVOKABLE void pointerMoved();
    // The view reports which control holds focus (Root for none of them).
    Q_INVOKABLE void controlFocused(int control);
    // A key-down (repeat false) or key-repeat that no control took: whether
    // the player handled it.
    Q_INVOKABLE bool handleKey(int key, bool repeat);
    // Back, from the route or a key.
    Q_INVOKABLE void back();
    Q_INVOKABLE void exitPlayback();
    Q_INVOKABLE void returnHome();
    // Pickers and dialogs closing call it, so their Back is not taken twice.
    Q_INVOKABLE void suppressBackNavigation();
    bool backNavigationSuppressed() const;

    // ---- pickers and the information panel ----
    // Each opens its picker: {options: [{label, secondLine}], selected}
    // (selected left out when no entry is current), and shows the overlay.
    Q_INVOKABLE QVariantMap openAudioPicker();
    Q_INVOKABLE QVariantMap openSubtitlePicker();
    Q_INVOKABLE QVariantMap openBitratePicker();
    // A picker closed, with the chosen entry or -1 when dismissed.
    Q_INVOKABLE void audioChosen(int entry);
    Q_INVOKABLE void subtitleChosen(int entry);
    Q_INVOKABLE void bitrateChosen(int entry);
    Q_INVOKABLE void openStreamInfo();
    // A dialog covers the player: the overlay waits to hide until it closes.
    Q_INVOKABLE void setDialogOpen(bool open) { m_dialogOpen = open; }
    QList<StreamInfoSection> streamInfoSections() const;
    RecordListModelBase *streamInfo() const { return m_streamInfo; }
    bool statsShown() const;
    Q_INVOKABLE void toggleStats();
    bool shortcutsAction() const { return false; }
    std::optional<int> captionTrackNumber() const { return m_captionNumber; }
    void onPlayerTracksChanged();

    // ---- guide and carousel over the picture ----
    Q_INVOKABLE void showChannelPicker();
    Q_INVOKABLE void closeGuideOverlay();
    // A channel chosen in the guide, with the guide's channel list when it passes one.
    QCoro::Task<void> guideChannelSelected(QString channelId, std::optional<QList<GuideChannel>> guideChannels);
    Q_INVOKABLE void chooseGuideChannel(const QString &channelId);
    // The guide over the picture chose a channel and passed its channel list.
    Q_INVOKABLE void chooseGuideChannelFrom(const QString &channelId, const QVariant &guideChannels);
    QVariant currentChannelValue() const;
    Q_INVOKABLE void showChannelCarousel();
    Q_INVOKABLE void dismissChannelCarousel(bool showControls = false);
    QCoro::Task<void> carouselChannelSelected(QString channelId);
    Q_INVOKABLE void chooseCarouselChannel(const QString &channelId);
    int carouselFailureCount() const { return m_carouselFailures; }
    ChannelCarouselState *carousel() const;
    // The carousel's background loader (TV, from the first successful tune).
    ChannelCarouselPrewarm *prewarm() const { return m_prewarm.get(); }

    // Runs the 2 s check now (the timer's work).
    void checkLiveStall();
    QCoro::Task<void> fetchCurrentProgram();

signals:
    void channelChanged();
    void healthChanged();
    void overlayChanged();
    void playbackChanged();
    void tracksChanged();
    // The view moves focus to the control (Root: the player itself).
    void focusRequested(tarvo::LiveTvPlayerState::Control control);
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
    void scheduleHide();
    bool overlayInteractionActive() const;
    void focusAfterFrame(Control control);
    void moveControlFocus(int delta);
    void publish() { m_notifier.publish(); }

    LiveTvPlayerCollaborators m_c;
    PlayerSubtitleStyle m_subtitleStyle;
    std::shared_ptr<PlayerPage> m_page;
    QList<GuideChannel> m_channels;
    int m_currentIndex = 0;
    bool m_startInGuide = false;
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

    bool m_infoVisible = true;
    bool m_guideOpen = false;
    bool m_carouselOpen = false;
    int m_carouselFailures = 0;
    QPointer<ChannelCarouselState> m_carousel;
    std::unique_ptr<ChannelCarouselPrewarm> m_prewarm;
    Control m_focused = Control::Root;
    int m_controlFocusIndex = 0;
    std::optional<qint64> m_suppressBackUntil;

    std::optional<int> m_captionNumber;
    bool m_captionApplied = false;
    bool m_dialogOpen = false;
    RecordListModel<StreamInfoLine> *m_streamInfo;

    std::unique_ptr<Timer> m_stallTimer;
    std::unique_ptr<Timer> m_programmeTimer;
    std::unique_ptr<Timer> m_hideTimer;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
