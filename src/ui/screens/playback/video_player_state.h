#pragma once

#include "playback_core/playback_manager.h"
#include "playback/profile/hdr_support.h"
#include "preference/preference_enum_types.h"
#include "util/focus/dpad_keys.h"
#include "ui/screens/playback/osd_controls.h"
#include "ui/screens/playback/player_focus.h"
#include "ui/screens/playback/player_focus_placement.h"
#include "ui/screens/playback/player_gestures.h"
#include "ui/screens/playback/player_loading_state.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/components/player/player_subtitle_style.h"
#include "ui/screens/playback/player_title_state.h"
#include "ui/screens/playback/player_zoom.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/screens/playback/video_player_panels.h"
#include "ui/screens/playback/video_player_prompts.h"
#include "ui/screens/playback/video_player_screen.h"
#include "ui/screens/playback/video_player_transport.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/seek_bar_state.h"
#include "ui/screens/playback/video_player_keys.h"
#include "ui/screens/playback/start_failure_state.h"
#include "ui/screens/playback/stream_loss_state.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AutoHdrSwitcher;
class CastPicker;
class HdrDisplayChannel;
class HdrOutput;
class HdrOverlayChannel;
class MpvPlayerBackend;
class MediaServerClient;
class NativeHdrChannel;
class PlaybackProfileDiagnostics;
class PlayerBackgroundExit;
class PlayerChangeRunner;
class PlayerFailureNotice;
class PlayerHdrSwitching;
class PlayerVolume;
class PlayerWindowState;
class PlayerPanels;
class PlayerPlayingFace;
class PlayerActivity;
class PlayerImages;
class PlayerItemServices;
class PlayerPage;
class PlayerPrompts;
class PlayerSessionFacts;
class TrickplayLoader;
class PipService;
class Clock;
class PlayerWindow;
class UserPreferences;

// What the player screen uses besides the playback manager. Everything but
// the manager, the preferences and the clock may be left empty.
struct VideoPlayerCollaborators {
    std::shared_ptr<PlaybackManager> manager;
    std::shared_ptr<UserPreferences> preferences;
    // Every timer of the screen runs on it.
    std::shared_ptr<Clock> clock;
    // The libmpv engine (statistics page, zoom, the picture).
    std::shared_ptr<MpvPlayerBackend> mpvBackend;
    // The engine's HDR output (the libmpv engine's when empty).
    std::shared_ptr<HdrOutput> hdrOutput;
    // The native display and overlay helpers (absent when empty).
    std::shared_ptr<HdrDisplayChannel> hdrDisplay;
    std::shared_ptr<NativeHdrChannel> hdrOverlay;
    std::shared_ptr<PipService> pip;
    QPointer<PlayerWindow> window;
    PlayerLayout layout = PlayerLayout::desktop;
    // Casting, SyncPlay and the user's subtitle rights (none: no cast target,
    // no group, no rights).
    std::shared_ptr<const PlayerSessionFacts> session;
    // Told while the screen is up (screensaver, theme music).
    std::shared_ptr<PlayerActivity> activity;
    // The items' servers: clients, failure explanations, favourite and played marks.
    std::shared_ptr<PlayerItemServices> items;
    // The image cache (trickplay, logos, the next-up card).
    std::shared_ptr<PlayerImages> images;
    // The device profile decision of the last start.
    std::shared_ptr<PlaybackProfileDiagnostics> diagnostics;
    // The play-to picker of the cast button (none: the button does nothing).
    std::shared_ptr<CastPicker> cast;
};


// The video player screen over the playback manager: it composes its parts,
// follows the manager, and runs the display, the back sequence and the
// leaving. The parts are objects of their own: the keys, the transport and
// adjustment actions, the display's visibility, the focus moves, the loading
// marks, the failures' words, the titles, the zoom, the volume, the window
// and HDR states, the background exit, one player change at a time, the
// subtitle look, the play/pause face, the gestures, and the current entry's
// prompts, panels and seek thumbnails. Each part holds the state it writes
// and reads the screen through the small interfaces it implements
// (`VideoPlayerScreen`), and asks it for actions by them or by signals. QML draws what they publish and forwards keys and presses;
// tests drive the screen directly with a fake engine and clock.
class VideoPlayerState : public QObject, public VideoPlayerScreen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerScreenModel")

    // The display's layers: whether they show, and the phone's lock.
    Q_PROPERTY(tarvo::PlayerOsdVisibility *osd READ osd CONSTANT)
    Q_PROPERTY(bool prerollPlaying READ prerollPlaying NOTIFY prerollPlayingChanged)
    // The bring-up and buffering indicators.
    Q_PROPERTY(tarvo::PlayerLoadingState *loading READ loading CONSTANT)
    Q_PROPERTY(bool displayPlaying READ displayPlaying NOTIFY displayPlayingChanged)
    // The stream stopped delivering and is being opened again: the
    // play/pause control shows the stall instead of a pause; the loss (its
    // words and the retry) is a part of its own.
    Q_PROPERTY(bool streamStalled READ streamStalled NOTIFY streamStalledChanged)
    Q_PROPERTY(tarvo::StreamLossState *streamLoss READ streamLoss CONSTANT)
    Q_PROPERTY(tarvo::StartFailureState *startFailure READ startFailure CONSTANT)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool volumeIndicatorVisible READ volumeIndicatorVisible NOTIFY volumeIndicatorVisibleChanged)
    // The picture's zoom and its toast.
    Q_PROPERTY(tarvo::PlayerZoom *zoom READ zoom CONSTANT)
    Q_PROPERTY(bool exitRequested READ exitRequested NOTIFY exitRequestedChanged)
    // The native HDR window shows the video beneath transparent layers.
    Q_PROPERTY(bool videoShowsThrough READ videoShowsThrough NOTIFY videoShowsThroughChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(bool isTv READ isTv CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone CONSTANT)
    // The stop that holds the focus, as the view tells it, and the moves
    // the screen asks of the view.
    Q_PROPERTY(tarvo::PlayerFocusPlacement *focusPlacement READ focusPlacement CONSTANT)
    Q_PROPERTY(tarvo::SeekBarState *seekBar READ seekBar CONSTANT)
    Q_PROPERTY(tarvo::OsdControls *controls READ controls CONSTANT)
    Q_PROPERTY(tarvo::PlayerGestures *gestures READ gestures CONSTANT)
    Q_PROPERTY(tarvo::PlayerPrompts *prompts READ prompts CONSTANT)
    Q_PROPERTY(tarvo::PlayerPanels *panels READ panels CONSTANT)
    Q_PROPERTY(tarvo::TrickplayLoader *trickplay READ trickplay CONSTANT)
    // The names of what plays: the top bar's title block and the paused panel.
    Q_PROPERTY(tarvo::PlayerTitleState *titles READ titles CONSTANT)
    // What the keys and the wheel lead to.
    Q_PROPERTY(tarvo::VideoPlayerKeys *keys READ keys CONSTANT)

public:
    static constexpr qint64 kBackAfterHideMs = 500;

    // Without a page the screen acts as the current page with nothing above it.
    VideoPlayerState(VideoPlayerCollaborators collaborators, std::shared_ptr<PlayerPage> page = {},
                     QObject *parent = nullptr);
    // Tears the screen down: timers and listeners go, the volume is written,
    // the window's always-on-top state is given back, and playback stops
    // unless the screen already left through exitPlayback.
    ~VideoPlayerState() override;

    // The steps that need the screen on display: call once it has drawn.
    void firstFrameShown();

    // ---- published state ----------------------------------------------------
    PlayerOsdVisibility *osd() const { return m_osd; }
    bool controlsVisible() const override;
    bool controlsLocked() const override;
    bool prerollPlaying() const override { return isCurrentPreroll(); }
    // A lost stream being opened again shows its stall, not a start.
    PlayerLoadingState *loading() const { return m_loading; }
    bool displayPlaying() const override;
    bool streamStalled() const { return m_manager->streamStalled(); }
    StreamLossState *streamLoss() const { return m_streamLoss; }
    StartFailureState *startFailure() const { return m_startFailure; }
    // The failures' words: a failed start's layer and the short messages.
    PlayerFailureNotice &failures() const { return *m_failures; }
    double volume() const;
    bool volumeIndicatorVisible() const;
    PlayerZoom *zoom() const { return m_zoom; }
    // The window's full screen and always on top, and the display's HDR mode.
    PlayerWindowState &window() const { return *m_window; }
    PlayerHdrSwitching &hdr() const { return *m_hdr; }
    bool exitRequested() const { return m_exitRequested; }
    // What Back closes first; a press is held off for a moment after the
    // controls hid or a prompt or picker closed (kBackAfterHideMs and the like).
    const PlayerBackSequence &backSequence() const { return m_back; }
    bool videoShowsThrough() const;
    double speed() const;
    qint64 positionMs() const;
    qint64 durationMs() const;
    bool isTv() const { return layout() == PlayerLayout::tv; }
    bool isPhone() const { return layout() == PlayerLayout::phone; }
    PlayerFocusPlacement *focusPlacement() const { return m_focus; }
    const PlaybackBringupState &bringupState() const { return m_bringup; }
    // One track, subtitle or speed change at a time.
    PlayerChangeRunner &changes() const { return *m_changes; }
    SeekBarState *seekBar() const { return m_seekBar; }
    OsdControls *controls() const { return m_controls; }
    PlayerGestures *gestures() const { return m_gestures; }
    PlayerPrompts *prompts() const { return m_entry.prompts->prompts(); }
    PlayerPanels *panels() const { return m_entry.panels->panels(); }
    TrickplayLoader *trickplay() const { return m_entry.trickplay; }
    // The prompts as they follow the current entry, and which of them show.
    VideoPlayerPrompts &videoPrompts() const { return *m_entry.prompts; }
    PlayerTitleState *titles() const { return m_titles; }
    VideoPlayerKeys *keys() const { return m_keys; }
    bool syncPlayInGroup() const;
    // The route may close without the back sequence (the screen is leaving).
    bool popAllowed() const { return m_allowPop; }

    // ---- input ----------------------------------------------------------------
    // A pop request that did not pop: the back sequence.
    Q_INVOKABLE void requestBack();
    // Every on-screen button: its action ran; show the display again.
    Q_INVOKABLE void controlPressed() { showControls(); }
    // The view's controls cover this bottom share of the picture's view (0
    // while they are hidden): the subtitles rise above them.
    Q_INVOKABLE void setSubtitleClearance(double share) { m_subtitleStyle.setClearance(share); }

    // ---- actions ----------------------------------------------------------------
    Q_INVOKABLE void showControls(bool focusSeekbar = false) override;
    // Play and pause, seeks and skips, speed, volume and the quick subtitle toggle.
    VideoPlayerTransport &transport() { return m_transport; }
    Q_INVOKABLE void exitPlayback() override;

    // ---- the screen's own steps, which the keys run ---------------------------
    PlayerLayout layout() const override;
    bool isCurrentRoute() const;
    bool isCurrentPreroll() const;
    bool isPlaying() const override;
    bool castActive() const override;
    // Runs after the next frame was drawn, while the screen is alive.
    void afterFrame(std::function<void()> fn);
    // TV: the primary play button takes the focus after the next frame,
    // unless the viewer moved it meanwhile.
    void focusTvPrimaryButton();
    // A transport press shows the display (its seek bar focused when it was hidden).
    void revealControlsAfterTransport();
    // The back order, then leaving when nothing in it took the press.
    void runBackSequence();
    // Escape away from a phone: full screen is left first, then the player.
    QCoro::Task<void> leaveFullscreenOrPlayback();

signals:
    void prerollPlayingChanged();
    void displayPlayingChanged();
    void streamStalledChanged();
    void volumeChanged();
    void volumeIndicatorVisibleChanged();
    void exitRequestedChanged();
    void videoShowsThroughChanged();
    void speedChanged();
    void positionChanged();
    void durationChanged();

    // A short message at the bottom of the screen.
    void transientMessage(const QString &text);
    void streamInfoRequested();
    // The subtitle picker, when the quick toggle has nothing to turn back on.
    void subtitlePickerRequested();
    // The group button: the view opens the SyncPlay sheet.
    void syncPlaySheetRequested();

private:
    bool seekBarScrubbing() const override;
    void subtitlePickerWanted() override { emit subtitlePickerRequested(); }
    FlowTicket screenAlive() override { return m_lifetime.join(); }
    void publish() override;
    // The screen's own properties and the parts that follow them.
    void publishParts();

    // Creation and listeners.
    // The button row's presses become the screen's actions; what it shows of the screen follows it.
    void connectControls();
    // The prompts, the seek thumbnails and the panels, once the parts they drive are made.
    void makeEntryParts();
    void onBringup(const PlaybackBringupState &state);
    void onPlayingChanged(bool playing);
    void onQueueChanged();
    void onBackendChanged();
    void onSessionEnded();
    void onPreferencesChanged();
    void syncMediaQueuing();

    // Display.
    void onOsdChanged();
    void focusPreferredTvTarget();

    // Back.
    void makeBackSequence();

    // Window.
    void popPlayerRoute();

    VideoPlayerCollaborators m_c;
    std::shared_ptr<PlayerPage> m_page;
    PlaybackManager *m_manager;
    VideoPlayerTransport m_transport;
    PlayerBackSequence m_back;
    // The subtitle look of the preferences, sent to the engine when it moved.
    PlayerSubtitleStyle m_subtitleStyle;

    PlaybackBringupState m_bringup;
    bool m_exitRequested = false;
    bool m_allowPop = false;
    std::function<void()> m_cancelDeferredPop;
    PlayerPlayingFace *m_face = nullptr;
    PlayerOsdVisibility *m_osd = nullptr;
    PlayerBackgroundExit *m_background = nullptr;
    PlayerChangeRunner *m_changes = nullptr;
    PlayerFocusPlacement *m_focus = nullptr;

    // The window's full screen and always on top, the volume, and the
    // display's HDR mode: objects of their own, whose changes publish here.
    PlayerWindowState *m_window = nullptr;
    PlayerVolume *m_volume = nullptr;
    StreamLossState *m_streamLoss = nullptr;
    StartFailureState *m_startFailure = nullptr;
    PlayerFailureNotice *m_failures = nullptr;
    PlayerLoadingState *m_loading = nullptr;
    PlayerTitleState *m_titles = nullptr;
    std::unique_ptr<PlayerHdrSwitching> m_hdr;
    PlayerZoom *m_zoom = nullptr;

    SeekBarState *m_seekBar = nullptr;
    OsdControls *m_controls = nullptr;
    PlayerGestures *m_gestures = nullptr;
    // The current entry's parts, which follow its changes and its position.
    struct EntryParts {
        VideoPlayerPrompts *prompts = nullptr;
        TrickplayLoader *trickplay = nullptr;
        VideoPlayerPanels *panels = nullptr;
        // A new current entry: the prompts, panels and thumbnails follow it.
        void entryChanged(const PlaybackManager &manager) const;
        void positionChanged(const PlaybackManager &manager, const SeekBarState &seekBar) const;
    };
    EntryParts m_entry;

    VideoPlayerKeys *m_keys = nullptr;

    PropertyNotifier m_notifier{this};
    // Alive as long as the screen: the unawaited steps check it after waiting.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
