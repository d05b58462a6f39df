/*
 * Builds the player screen out of its parts, wires them to the playback manager and takes the
 * screen down again. Manager, player state and preference signals arrive in the on... handlers,
 * which update the parts concerned and end in publish(); that refreshes the display and lets the
 * notifier, the loading marks and the titles report what changed. The constructor's order matters,
 * because later parts are handed pointers to earlier ones. Leaving has one path, exitPlayback(),
 * whose m_exitRequested flag keeps the destructor and the session's end from stopping playback a
 * second time.
 */
#include "ui/screens/playback/video_player_state.h"
#include "ui/components/cast/cast_picker.h"

#include "ui/screens/playback/player_background_exit.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_hdr_switching.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_playing_face.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/player_window_state.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/player_session_facts.h"


#include "playback/backend/mpv_player_backend.h"
#include "playback/hdr/hdr_output.h"
#include "playback/hdr/native_hdr.h"
#include "playback/services/playing_records.h"
#include <async_support/clock.h>
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/player_texts.h"
#include "ui/screens/playback/player_window.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "async_support/detached_task.h"
#include "util/window/system_ui.h"

#include "data/models/aggregated_item.h"
#include "playback/services/media_segment_service.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/player_panels.h"
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerScreen, "tarvotv.player")

} // namespace

// m_c is declared first in the class, so it is filled first and the initializers after it read
// from m_c; the collaborators parameter has been moved from by then. A null page is replaced by a
// plain PlayerPage, which is why m_page is used without a check everywhere below.
VideoPlayerState::VideoPlayerState(VideoPlayerCollaborators collaborators, std::shared_ptr<PlayerPage> page,
                                   QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_page(page ? std::move(page) : std::make_shared<PlayerPage>()),
      m_manager(m_c.manager.get()), m_transport(*this, *m_c.manager, m_c.preferences, m_c.cast), m_back(m_c.clock),
      m_subtitleStyle(*m_c.manager, m_c.preferences)
{
    Q_ASSERT(m_manager && m_c.preferences && m_c.clock);
    // Both marks are set before anything is known to play. playbackActive then follows
    // onPlayingChanged(), while externalAudioActive stays on until the destructor takes it back.
    if (m_c.activity) {
        m_c.activity->playbackActive(true);
        m_c.activity->externalAudioActive(true);
    }
    m_zoom = new PlayerZoom(m_c.preferences, m_c.clock, m_c.mpvBackend, this);
    m_focus = new PlayerFocusPlacement(m_page, m_c.clock, this);
    m_face = new PlayerPlayingFace(*m_manager, m_c.clock, this);
    connect(m_face, &PlayerPlayingFace::changed, this, &VideoPlayerState::publish);
    m_osd = new PlayerOsdVisibility(*m_manager, m_page, m_c.preferences, m_c.clock, layout(), this);
    // A visibility change goes to onOsdChanged() and a lock change to publishParts(), not to
    // publish(): publish() calls refresh() on this same object, so connecting it here could make
    // the two call each other.
    connect(m_osd, &PlayerOsdVisibility::controlsVisibleChanged, this, &VideoPlayerState::onOsdChanged);
    connect(m_osd, &PlayerOsdVisibility::controlsLockedChanged, this, &VideoPlayerState::publishParts);
    m_keys = new VideoPlayerKeys(*this, *m_manager, m_c.preferences, m_c.clock, m_c.mpvBackend, this);
    // The output is chosen in three steps: the given hdrOutput, else the one of the mpv backend,
    // else null when there is no such backend either.
    PlayerHdrSwitching::Parts hdr;
    hdr.manager = m_manager;
    hdr.preferences = m_c.preferences;
    // The engine's own output unless another was given.
    hdr.output = m_c.hdrOutput ? m_c.hdrOutput.get() : m_c.mpvBackend ? &m_c.mpvBackend->hdrOutput() : nullptr;
    hdr.display = m_c.hdrDisplay;
    hdr.overlay = m_c.hdrOverlay;
    hdr.presenter = this;
    m_hdr = std::make_unique<PlayerHdrSwitching>(std::move(hdr));
    connect(m_hdr.get(), &PlayerHdrSwitching::outputChanged, this, &VideoPlayerState::publish);
    // Only the desktop layout hands its window over; phone and TV pass null even when the
    // collaborators hold a window.
    m_window = new PlayerWindowState(layout() == PlayerLayout::desktop ? m_c.window.data() : nullptr, this);
    // The signal connected below reports later changes only, so a window that is already full
    // screen has to be told to the HDR part here.
    m_hdr->setFullscreen(m_window->isFullscreen());
    connect(m_window, &PlayerWindowState::fullscreenChanged, this, [this] {
        publish();
        m_hdr->setFullscreen(m_window->isFullscreen());
    });
    connect(m_window, &PlayerWindowState::alwaysOnTopChanged, this, &VideoPlayerState::publish);
    // The bring-up may have moved on, or failed, before this screen existed. The copy taken here
    // is what firstFrameShown() later looks at for a failure.
    m_bringup = m_manager->bringupState();
    connect(m_manager, &PlaybackManager::bringupStateChanged, this, &VideoPlayerState::onBringup);
    // The subtitle look reads a dozen keys and is only sent when it moved, so
    // every change is looked at.
    connect(m_c.preferences.get(), &UserPreferences::changed, this, &VideoPlayerState::onPreferencesChanged);
    // The preferences' signal only tells of changes, so the values in force now are applied once
    // by hand.
    syncMediaQueuing();
    m_subtitleStyle.apply(false);
    m_osd->scheduleHide();
    SystemUi::hold(this);
    m_background = new PlayerBackgroundExit(*m_manager, m_c.clock, layout(), this);
    m_changes = new PlayerChangeRunner(this);
    // A starting track, subtitle or speed change holds Back for the time it names and keeps the
    // background exit from acting on what the change itself causes.
    connect(m_changes, &PlayerChangeRunner::started, this, [this](qint64 suppressBackMs) {
        m_back.hold(suppressBackMs);
        m_background->holdOffForChange();
    });
    connect(m_background, &PlayerBackgroundExit::wentToBackground, m_keys, &VideoPlayerKeys::cancelSpeedHold);
    connect(m_background, &PlayerBackgroundExit::exitWanted, this, &VideoPlayerState::exitPlayback);
    // Focus is asked for only when no stop holds it, so coming back does not pull the viewer away
    // from a button that still has it.
    connect(m_background, &PlayerBackgroundExit::cameBack, this, [this] {
        if (m_focus->focusedTarget() == PlayerFocus::None)
            m_focus->request(PlayerFocus::Screen);
    });
    if (m_c.window)
        connect(m_c.window, &PlayerWindow::backgroundChanged, m_background, &PlayerBackgroundExit::setInBackground);
    m_hdr->sync();

    PlayerState &state = m_manager->state();
    connect(m_manager, &PlaybackManager::sessionEnded, this, &VideoPlayerState::onSessionEnded);
    connect(m_manager, &PlaybackManager::backendChanged, this, &VideoPlayerState::onBackendChanged);
    connect(&m_manager->queue(), &QueueService::queueChanged, this, &VideoPlayerState::onQueueChanged);
    connect(&state, &PlayerState::playingChanged, this, &VideoPlayerState::onPlayingChanged);
    connect(&state, &PlayerState::bufferingChanged, this, &VideoPlayerState::publish);
    // Connected before the entry parts' own position listener further down. Qt runs direct
    // connections in the order they were made, so the screen's properties are published first and
    // the prompts and thumbnails follow.
    connect(&state, &PlayerState::positionChanged, this, &VideoPlayerState::publish);
    connect(&state, &PlayerState::durationChanged, this, &VideoPlayerState::publish);
    connect(&state, &PlayerState::speedChanged, this, &VideoPlayerState::publish);
    connect(m_manager, &PlaybackManager::streamStalledChanged, this, &VideoPlayerState::publish);

    if (layout() == PlayerLayout::desktop && m_c.window) {
        connect(m_c.window, &PlayerWindow::focusGained, this, [this] {
            if (m_focus->focusedTarget() == PlayerFocus::None)
                m_focus->request(PlayerFocus::Screen);
        });
    }

    m_streamLoss = new StreamLossState(*m_manager, this);
    m_startFailure = new StartFailureState(*m_manager, this);
    // Takes the start failure by reference, so m_startFailure has to be made before it.
    m_failures = new PlayerFailureNotice(*m_manager, m_c.clock, m_c.items, *m_startFailure, this);
    connect(m_failures, &PlayerFailureNotice::messageShown, this, &VideoPlayerState::transientMessage);
    m_loading = new PlayerLoadingState(*this, *m_manager, m_c.preferences, this);
    m_titles = new PlayerTitleState(*m_manager, m_c.preferences, m_c.items, m_c.images, this);
    m_volume = new PlayerVolume(*m_manager, m_c.preferences, m_c.clock, this);
    connect(m_volume, &PlayerVolume::volumeChanged, this, &VideoPlayerState::publish);
    connect(m_volume, &PlayerVolume::indicatorVisibleChanged, this, &VideoPlayerState::publish);

    m_seekBar = new SeekBarState(*m_manager, m_c.preferences, m_c.clock, layout(), this);
    connect(m_seekBar, &SeekBarState::controlsWanted, this, &VideoPlayerState::showControls);
    // The seek bar does not touch the display's hide timer itself: it asks for it to be started,
    // or held, through these two signals.
    connect(m_seekBar, &SeekBarState::hideWanted, m_osd, &PlayerOsdVisibility::scheduleHide);
    connect(m_seekBar, &SeekBarState::hideHeld, m_osd, &PlayerOsdVisibility::holdHide);
    connect(m_seekBar, &SeekBarState::playPauseWanted, this, [this] { m_transport.togglePlayPause(); });
    connect(m_seekBar, &SeekBarState::focusWanted, this, [this](PlayerFocus target) { m_focus->request(target); });
    // Dereferences m_volume and m_window, so both must exist by now.
    m_controls = new OsdControls({*m_manager, m_c.preferences, *m_volume, *m_window, m_c.session, layout()}, this);
    connectControls();
    m_gestures = new PlayerGestures(m_c.preferences, m_c.clock, *this, m_volume, this);
    connect(m_gestures, &PlayerGestures::seekRequested, this, [this](qint64 deltaMs) { m_transport.seekRelative(deltaMs, false); });
    // Collects pointers to the seek bar, display, focus, changes, volume, failures and controls.
    // Made any earlier, the entry's parts would be given null for some of them.
    makeEntryParts();
    makeBackSequence();
    // Waits until makeEntryParts() has run, since the handler goes through the prompts, panels and
    // thumbnails without checking them.
    connect(&state, &PlayerState::positionChanged, this, [this] { m_entry.positionChanged(*m_manager, *m_seekBar); });
    // Started at the end, when the parts behind the getters exist: prompts() and panels(), for
    // example, go straight through m_entry.
    m_notifier.start();
    m_loading->start();
    m_titles->start();
}

// Parts created with this as parent are still alive throughout the body. They are deleted by the
// QObject base after the members, m_c and m_back among them, are gone, so a part's own destructor
// must not reach back into the screen; whatever needs both belongs here.
VideoPlayerState::~VideoPlayerState()
{
    // The waiting pop captured this, and the page that keeps it is shared and may outlive the
    // screen.
    if (m_cancelDeferredPop)
        m_cancelDeferredPop();
    // The overlay is hidden and only what the screen switched on goes off.
    m_hdr->finish();
    if (m_c.activity)
        m_c.activity->playbackActive(false);
    // The manager is shared and may go on without this screen, so the autoplay preference that
    // syncMediaQueuing() put on it is taken off again.
    m_manager->setAdvanceOnCompletion(true);
    m_keys->cancelSpeedHold();
    // A volume change still waiting is written now.
    m_volume->flush();
    if (m_c.activity)
        m_c.activity->externalAudioActive(false);
    if (m_c.pip && layout() != PlayerLayout::tv)
        m_c.pip->enableAutoPiP(false, this);
    // Always on top goes back off where the screen turned it on.
    m_window->giveBack();
    // A screen removed by other navigation still stops playback, unless a
    // start waits for later, or a newer start (a play link while this one
    // played) is being prepared for the player that replaced this one: that
    // start stops what plays itself.
    const bool newerStart = m_manager->bringupState().phase == PlaybackBringupPhase::preparing;
    // After exitPlayback() the first condition is already false, so its stop is not repeated. The
    // stop runs detached because a destructor cannot wait for it.
    if (!m_exitRequested && !m_manager->externalStartDeferred() && !newerStart)
        runDetached(m_manager->stop(false), lcPlayerScreen, "stop at teardown");
    SystemUi::release(this);
}

void VideoPlayerState::firstFrameShown()
{
    showControls(true);
    // Shows a failure that came before the screen was drawn, from the state kept in m_bringup;
    // later ones are shown by onBringup().
    m_failures->showBringupFailure(m_bringup);
    m_hdr->sync();
}

// ---- environment ------------------------------------------------------------

PlayerLayout VideoPlayerState::layout() const { return m_c.layout; }
bool VideoPlayerState::isCurrentRoute() const { return m_page->isCurrentRoute(); }

// False for an empty queue as well, since current() then holds no entry.
bool VideoPlayerState::isCurrentPreroll() const
{
    const std::optional<QueueEntry> current = m_manager->queue().current();
    return current && current->isPreroll();
}

bool VideoPlayerState::controlsVisible() const { return m_osd->controlsVisible(); }
bool VideoPlayerState::controlsLocked() const { return m_osd->controlsLocked(); }
// A stall overrides the face: with the face playing and the stream stalled this is false, although
// isPlaying() may still be true.
bool VideoPlayerState::displayPlaying() const { return m_face->playing() && !streamStalled(); }
bool VideoPlayerState::isPlaying() const { return m_manager->state().isPlaying(); }
bool VideoPlayerState::castActive() const { return m_c.session && m_c.session->castActive(); }
bool VideoPlayerState::syncPlayInGroup() const { return m_c.session && m_c.session->syncPlayInGroup(); }

void VideoPlayerState::afterFrame(std::function<void()> fn)
{
    // The ticket is taken now and tested when the frame comes. If the screen was destroyed in
    // between it no longer holds and fn, which usually captured this, is dropped.
    const FlowTicket life = m_lifetime.join();
    auto guarded = [life, fn = std::move(fn)] {
        if (life)
            fn();
    };
    m_page->afterFrame(std::move(guarded));
}

// ---- the current entry's parts ------------------------------------------------

void VideoPlayerState::makeEntryParts()
{
    VideoPlayerPrompts::Parts prompts{m_c.preferences, m_c.clock, m_c.items, m_seekBar, m_osd, m_focus, &m_back};
    m_entry.prompts = new VideoPlayerPrompts(*this, *m_manager, std::move(prompts), this);
    // Segments can arrive while the position stands still, for instance when paused. Running the
    // position step again checks them at once instead of at the next move.
    connect(m_entry.prompts, &VideoPlayerPrompts::segmentsLoaded, this,
            [this] { m_entry.positionChanged(*m_manager, *m_seekBar); });

    m_entry.trickplay = new TrickplayLoader(*m_manager, m_c.preferences, m_c.items, m_c.images, *this, this);
    connect(m_entry.trickplay, &TrickplayLoader::infoChanged, this, [this] { m_seekBar->setTrickplayInfo(m_entry.trickplay->info()); });

    VideoPlayerPanels::Parts panels;
    panels.preferences = m_c.preferences;
    panels.items = m_c.items;
    panels.session = m_c.session;
    panels.mpvBackend = m_c.mpvBackend;
    panels.diagnostics = m_c.diagnostics;
    panels.cast = m_c.cast;
    panels.changes = m_changes;
    // Needs the prompts made above, so the panels come after them.
    panels.prompts = m_entry.prompts->prompts();
    panels.seekBar = m_seekBar;
    panels.failures = m_failures;
    panels.controls = m_controls;
    m_entry.panels = new VideoPlayerPanels(*this, *m_manager, std::move(panels), this);
    connect(m_entry.panels, &VideoPlayerPanels::messageRequested, this, &VideoPlayerState::transientMessage);
    connect(this, &VideoPlayerState::subtitlePickerRequested, m_entry.panels->panels(), &PlayerPanels::openSubtitles);
    connect(this, &VideoPlayerState::streamInfoRequested, m_entry.panels->panels(), &PlayerPanels::openStreamInfo);

    // The transport is a member built in the initializer list, before these parts existed, so it
    // gets them here. It must not be used for them earlier.
    m_transport.attach({m_seekBar, m_entry.prompts->prompts(), m_entry.trickplay, m_changes, m_volume});
    // An entry that was current before the screen opened brings no queueChanged of its own, so it
    // is loaded here.
    if (m_manager->currentItem())
        m_entry.entryChanged(*m_manager);
}

void VideoPlayerState::EntryParts::entryChanged(const PlaybackManager &manager) const
{
    // Prompts and panels are reset even when nothing is current; only the thumbnails need an entry
    // to load.
    prompts->prompts()->itemChanged();
    panels->panels()->itemChanged();
    if (const std::optional<QueueEntry> current = manager.currentItem())
        trickplay->load(*current);
}

void VideoPlayerState::EntryParts::positionChanged(const PlaybackManager &manager, const SeekBarState &seekBar) const
{
    const qint64 position = manager.state().positionMs();
    PlayerPrompts *shown = prompts->prompts();
    shown->setPosition(position);
    // While the viewer scrubs, the prompts still learn the position, but the thumbnail upkeep, the
    // cast refresh and the prompts' positionUpdate() wait until the scrubbing ends.
    if (seekBar.isScrubbing())
        return;
    trickplay->refreshIfNeeded();
    panels->panels()->refreshCastIfNeeded();
    trickplay->ambientPrefetch(position);
    shown->positionUpdate(position);
}

// ---- published state ----------------------------------------------------------

void VideoPlayerState::publish()
{
    // Refreshed first, so that the properties published next already carry the display's new
    // visibility. A change found here also runs onOsdChanged(), which publishes without refreshing
    // again.
    m_osd->refresh();
    publishParts();
}

void VideoPlayerState::publishParts()
{
    m_notifier.publish();
    // This can run from signals connected early in the constructor, before the loading marks and
    // titles are made.
    if (m_loading)
        m_loading->publish();
    if (m_titles)
        m_titles->publish();
}

double VideoPlayerState::speed() const { return m_manager->state().speed(); }
qint64 VideoPlayerState::positionMs() const { return m_manager->state().positionMs(); }
qint64 VideoPlayerState::durationMs() const { return m_manager->state().durationMs(); }

// ---- listeners -------------------------------------------------------------------

void VideoPlayerState::onBringup(const PlaybackBringupState &state)
{
    // Stored before publishing, so that whoever reads bringupState() during the signals sees the
    // new state.
    m_bringup = state;
    publish();
    m_failures->showBringupFailure(state);
    m_hdr->sync();
    if (state.phase == PlaybackBringupPhase::ready)
        m_subtitleStyle.apply(true);
}

void VideoPlayerState::onPlayingChanged(bool playing)
{
    if (m_c.activity)
        m_c.activity->playbackActive(playing);
    m_face->follow(playing);
    // Only a start of playback sets the hide timer; a pause does not, and neither does playback
    // that starts with the controls hidden.
    if (playing && m_osd->controlsVisible())
        m_osd->scheduleHide();
    publish();
}

void VideoPlayerState::onQueueChanged()
{
    // The hold, the prompts and the remembered subtitle toggle belong to the entry that just went.
    // They are cleared before entryChanged() so that nothing set up for the new entry is wiped.
    m_manager->setNextUpHold(false);
    m_entry.prompts->setNextUpVisible(false);
    m_entry.prompts->setSkipPromptShown(false);
    m_transport.forgetSubtitleToggle();
    m_entry.entryChanged(*m_manager);
    // Unlocks as well as hides, so a lock set during the previous entry does not last into the
    // preroll.
    if (isCurrentPreroll())
        m_osd->hideAndUnlock();
    publish();
    m_hdr->sync();
}

void VideoPlayerState::onBackendChanged()
{
    // Volume and subtitle look were given to the engine before, so the new one has to receive both
    // again.
    m_volume->applyToEngine();
    m_subtitleStyle.apply(true);
    publish();
}

void VideoPlayerState::onSessionEnded()
{
    // The stop begun by exitPlayback() can end the session too; the flag tells that case from a
    // session that ended by itself.
    if (!m_exitRequested)
        exitPlayback();
}

void VideoPlayerState::onPreferencesChanged()
{
    syncMediaQueuing();
    m_subtitleStyle.apply(false);
    publish();
}

void VideoPlayerState::syncMediaQueuing()
{
    // With autoplay of the next episode switched off, the manager is told not to advance when an
    // entry completes.
    m_manager->setAdvanceOnCompletion(m_c.preferences->get(PreferenceDeclarations::autoplayNextEpisode));
}

// ---- on-screen display -------------------------------------------------------------

void VideoPlayerState::showControls(bool focusSeekbar)
{
    m_osd->show();
    if (focusSeekbar && !isCurrentPreroll())
        focusPreferredTvTarget();
}

void VideoPlayerState::onOsdChanged()
{
    // A display that appears fetches the thumbnails around the position.
    if (m_osd->controlsVisible() && m_entry.trickplay)
        m_entry.trickplay->directionalPrefetch(m_manager->state().positionMs(), true);
    publishParts();
}

void VideoPlayerState::focusPreferredTvTarget()
{
    if (layout() != PlayerLayout::tv)
        return;
    // Next up wins over the skip prompt, and the seek bar is taken only when neither shows. Each
    // retry carries its own condition, so a request for a prompt that closed meanwhile lapses
    // instead of landing on something hidden.
    if (m_entry.prompts->nextUpVisible())
        m_focus->requestWithRetry(PlayerFocus::NextUpPlay, [this] { return m_entry.prompts->nextUpVisible() && isCurrentRoute(); });
    else if (!m_entry.prompts->skipPromptShown())
        m_focus->requestWithRetry(PlayerFocus::SeekBar, [this] { return m_osd->controlsVisible() && !m_osd->controlsLocked(); });
    else
        m_focus->requestWithRetry(PlayerFocus::SkipSegment,
                                  [this] { return layout() == PlayerLayout::tv && m_entry.prompts->skipPromptShown(); });
}

void VideoPlayerState::focusTvPrimaryButton()
{
    if (layout() != PlayerLayout::tv)
        return;
    // The mark is taken when the lambda is made, not when it runs: a focus move during the frame
    // in between makes movedSince() true and the viewer's choice stands.
    afterFrame([this, mark = m_focus->mark()] {
        if (m_osd->controlsVisible() && !m_focus->movedSince(mark))
            m_focus->request(PlayerFocus::PrimaryPlay);
    });
}

void VideoPlayerState::revealControlsAfterTransport()
{
    // On a TV the focus goes to the play button when the controls were already up, and to the
    // preferred target, mostly the seek bar, when they had to be brought up. Other layouts only
    // get the controls shown.
    if (m_osd->controlsVisible()) {
        showControls();
        focusTvPrimaryButton();
    } else {
        showControls(true);
    }
}

// ---- keys ----------------------------------------------------------------------------

void VideoPlayerState::requestBack()
{
    // Once m_allowPop is set the screen is already leaving, and a further press has nothing left
    // to close.
    if (!m_allowPop)
        runBackSequence();
}

void VideoPlayerState::runBackSequence()
{
    if (!m_back.press())
        exitPlayback();
}

void VideoPlayerState::makeBackSequence()
{
    // A failed start leaves nothing on the screen worth a step back.
    m_back.addWhen([this] { return m_startFailure->shown(); }, [this] { exitPlayback(); });
    // Its place counts: the failed-start step above works even during a hold, while the steps
    // below, and leaving itself, wait until it has run out.
    m_back.addHold();
    m_back.addWhen([this] { return m_entry.prompts->nextUpVisible(); }, [this] { emit m_entry.prompts->nextUpDismissRequested(); });
    m_back.addWhen([this] { return m_entry.prompts->skipPromptShown(); },
                   [this] { emit m_entry.prompts->skipPromptDismissRequested(); });
    // Added without a condition because the call itself tells whether an overlay was there to take
    // the press.
    m_back.add([this] { return m_page->dismissTopOverlay(); });
    m_back.addWhen([this] { return m_osd->controlsVisible(); },
                   [this] {
                       // Keeps a quick second press from leaving the player: with controls hidden
                       // at 0 ms, a press at 300 ms is swallowed, while one at 700 ms finds
                       // nothing to close and exits.
                       m_back.hold(kBackAfterHideMs);
                       m_osd->hide();
                   });
}

// ---- transport ---------------------------------------------------------------------

bool VideoPlayerState::seekBarScrubbing() const { return m_seekBar->isScrubbing(); }

double VideoPlayerState::volume() const { return m_volume->volume(); }
bool VideoPlayerState::volumeIndicatorVisible() const { return m_volume->indicatorVisible(); }

// ---- HDR ---------------------------------------------------------------------------------


bool VideoPlayerState::videoShowsThrough() const { return m_hdr->videoShowsThrough(); }

// ---- window ----------------------------------------------------------------------------


QCoro::Task<void> VideoPlayerState::leaveFullscreenOrPlayback()
{
    if (m_window->windowIsFullscreen())
        m_window->setFullscreen(false);
    else
        exitPlayback();
    // Nothing is awaited; this makes the function a coroutine, as its Task return type requires.
    co_return;
}

// ---- leaving --------------------------------------------------------------------------

void VideoPlayerState::exitPlayback()
{
    if (m_exitRequested)
        return;
    // Set before anything else happens, so that a session end or another exit request during the
    // steps below returns early.
    m_exitRequested = true;
    publish();
    m_keys->cancelSpeedHold();
    if (m_c.pip && layout() != PlayerLayout::tv)
        m_c.pip->enableAutoPiP(false, this);
    m_window->restoreForExit();
    SystemUi::release(this);
    m_page->dismissTopOverlay();
    // Must be true before the pop is attempted; until then a pop request is turned into the back
    // sequence.
    m_allowPop = true;
    // The pop waits twice: for the next frame, then for the key-up. The function kept in
    // m_cancelDeferredPop lets the destructor call off the second wait; the first is covered by
    // the ticket in afterFrame().
    afterFrame([this] {
        // The key-up of the back press that ended playback must not reach
        // the page beneath.
        m_cancelDeferredPop = m_page->runAfterBackKeyUp([this] { popPlayerRoute(); });
    });
    // Not waited for, so a slow stop does not keep the page open.
    runDetached(m_manager->stop(false), lcPlayerScreen, "stop");
}

void VideoPlayerState::popPlayerRoute()
{
    // Cleared before the pop, which may destroy the screen: the destructor would otherwise cancel
    // a run that is already under way.
    m_cancelDeferredPop = nullptr;
    m_page->popRoute();
}

// ---- the button row ----------------------------------------------------------

void VideoPlayerState::connectControls()
{
    connect(m_controls, &OsdControls::transportPressed, this, [this](OsdTransport button) {
        switch (button) {
        case OsdTransport::previous: m_transport.previous(); break;
        case OsdTransport::seekBack: m_transport.skipBackward(); break;
        case OsdTransport::playPause: m_transport.playPausePressed(); break;
        case OsdTransport::seekForward: m_transport.skipForward(); break;
        case OsdTransport::next: m_transport.next(); break;
        }
    });
    connect(m_controls, &OsdControls::speedChosen, this, [this](double speed) { m_transport.setPlaybackSpeed(speed); });
    connect(m_controls, &OsdControls::volumeChosen, this, [this](double value) { m_transport.setOsdVolume(value); });
    connect(m_controls, &OsdControls::muteToggled, this, [this] { m_transport.toggleMute(); });
    // Using the row shows the display again without moving the focus, as focusSeekbar stays false.
    connect(m_controls, &OsdControls::interacted, this, [this] { showControls(); });
    connect(m_controls, &OsdControls::focusRequested, m_focus, &PlayerFocusPlacement::request);
    // The ids are those of the row's buttons; one that matches no branch does nothing. Window,
    // zoom and picker actions are handled by the screen or its signals, the rest opens a panel of
    // the current entry.
    connect(m_controls, &OsdControls::actionRequested, this, [this](const QString &id) {
        if (id == QLatin1String("zoom"))
            m_zoom->cycle();
        else if (id == QLatin1String("fullscreen"))
            m_window->toggleFullscreen();
        else if (id == QLatin1String("floatOnTop"))
            m_window->toggleAlwaysOnTop();
        else if (id == QLatin1String("info"))
            emit streamInfoRequested();
        else if (id == QLatin1String("subtitles"))
            emit subtitlePickerRequested();
        else if (id == QLatin1String("syncPlay"))
            emit syncPlaySheetRequested();
        else if (id == QLatin1String("cast") || id == QLatin1String("castControls"))
            m_entry.panels->openCastPicker(this);
        else if (!m_entry.panels)
            return;
        else if (id == QLatin1String("audio"))
            m_entry.panels->panels()->openAudio();
        else if (id == QLatin1String("chapters"))
            m_entry.panels->panels()->openChapters();
        else if (id == QLatin1String("quality"))
            m_entry.panels->panels()->openBitrate();
        else if (id == QLatin1String("favorite"))
            m_entry.panels->panels()->toggleFavorite();
        else if (id == QLatin1String("castAndCrew"))
            m_entry.panels->panels()->openCast();
    });
    // The connections below only carry changes, so the row is given the present zoom and play
    // state first.
    m_controls->setZoomMode(m_zoom->mode());
    m_controls->setDisplayPlaying(displayPlaying());
    // m_controls is the context object, so the connection ends with the row and the lambda cannot
    // run on a deleted one.
    connect(m_zoom, &PlayerZoom::modeChanged, m_controls, [this] { m_controls->setZoomMode(m_zoom->mode()); });
    connect(this, &VideoPlayerState::displayPlayingChanged, m_controls,
            [this] { m_controls->setDisplayPlaying(displayPlaying()); });
}

} // namespace tarvo
