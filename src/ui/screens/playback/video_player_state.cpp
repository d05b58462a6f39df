#include "ui/screens/playback/video_player_state.h"
#include "ui/components/cast/cast_picker.h"

#include "ui/screens/playback/player_background_exit.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_hdr_switching.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_playing_face.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/player_speed_choices.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/player_window_state.h"
#include "ui/screens/playback/player_services.h"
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
Q_LOGGING_CATEGORY(lcPlayerExtras, "tarvotv.player.extras")

} // namespace

VideoPlayerState::VideoPlayerState(VideoPlayerCollaborators collaborators, std::shared_ptr<PlayerPage> page,
                                   QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_page(page ? std::move(page) : std::make_shared<PlayerPage>()),
      m_manager(m_c.manager.get()), m_transport(*m_c.manager, m_c.preferences, lcPlayerScreen), m_back(m_c.clock),
      m_subtitleStyle(*m_c.manager, m_c.preferences)
{
    Q_ASSERT(m_manager && m_c.preferences && m_c.clock);
    if (m_c.activity) {
        m_c.activity->playbackActive(true);
        m_c.activity->externalAudioActive(true);
    }
    m_zoom = new PlayerZoom(m_c.preferences, m_c.clock, m_c.mpvBackend, this);
    m_focus = new PlayerFocusPlacement(m_page, m_c.clock, this);
    m_face = new PlayerPlayingFace(*m_manager, m_c.clock, this);
    connect(m_face, &PlayerPlayingFace::changed, this, &VideoPlayerState::publish);
    m_osd = new PlayerOsdVisibility(*m_manager, m_page, m_c.preferences, m_c.clock, layout(), this);
    connect(m_osd, &PlayerOsdVisibility::controlsVisibleChanged, this, &VideoPlayerState::onOsdChanged);
    connect(m_osd, &PlayerOsdVisibility::controlsLockedChanged, this, &VideoPlayerState::publishParts);
    m_keys = new VideoPlayerKeys(*this, *m_manager, m_c.preferences, m_c.clock, m_c.mpvBackend, this);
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
    m_window = new PlayerWindowState(layout() == PlayerLayout::desktop ? m_c.window.data() : nullptr, this);
    m_hdr->setFullscreen(m_window->isFullscreen());
    connect(m_window, &PlayerWindowState::fullscreenChanged, this, [this] {
        publish();
        m_hdr->setFullscreen(m_window->isFullscreen());
    });
    connect(m_window, &PlayerWindowState::alwaysOnTopChanged, this, &VideoPlayerState::publish);
    m_bringup = m_manager->bringupState();
    connect(m_manager, &PlaybackManager::bringupStateChanged, this, &VideoPlayerState::onBringup);
    // The subtitle look reads a dozen keys and is only sent when it moved, so
    // every change is looked at.
    connect(m_c.preferences.get(), &UserPreferences::changed, this, &VideoPlayerState::onPreferencesChanged);
    syncMediaQueuing();
    m_subtitleStyle.apply(false);
    m_osd->scheduleHide();
    SystemUi::hold(this);
    m_background = new PlayerBackgroundExit(*m_manager, m_c.clock, layout(), this);
    m_changes = new PlayerChangeRunner(this);
    connect(m_changes, &PlayerChangeRunner::started, this, [this](qint64 suppressBackMs) {
        m_back.hold(suppressBackMs);
        m_background->holdOffForChange();
    });
    connect(m_background, &PlayerBackgroundExit::wentToBackground, m_keys, &VideoPlayerKeys::cancelSpeedHold);
    connect(m_background, &PlayerBackgroundExit::exitWanted, this, &VideoPlayerState::exitPlayback);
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
    m_failures = new PlayerFailureNotice(*m_manager, m_c.clock, m_c.items, *m_startFailure, this);
    connect(m_failures, &PlayerFailureNotice::messageShown, this, &VideoPlayerState::transientMessage);
    m_loading = new PlayerLoadingState(*this, *m_manager, m_c.preferences, this);
    m_titles = new PlayerTitleState(*m_manager, m_c.preferences, m_c.items, m_c.images, this);
    m_volume = new PlayerVolume(*m_manager, m_c.preferences, m_c.clock, this);
    connect(m_volume, &PlayerVolume::volumeChanged, this, &VideoPlayerState::publish);
    connect(m_volume, &PlayerVolume::indicatorVisibleChanged, this, &VideoPlayerState::publish);

    m_seekBar = new SeekBarState(*m_manager, m_c.preferences, m_c.clock, layout(), this);
    connect(m_seekBar, &SeekBarState::controlsWanted, this, &VideoPlayerState::showControls);
    connect(m_seekBar, &SeekBarState::hideWanted, m_osd, &PlayerOsdVisibility::scheduleHide);
    connect(m_seekBar, &SeekBarState::hideHeld, m_osd, &PlayerOsdVisibility::holdHide);
    connect(m_seekBar, &SeekBarState::playPauseWanted, this, &VideoPlayerState::togglePlayPause);
    connect(m_seekBar, &SeekBarState::focusWanted, this, [this](PlayerFocus target) { m_focus->request(target); });
    m_controls = new OsdControls({*m_manager, m_c.preferences, *m_volume, *m_window, m_c.session, layout()}, this);
    connectControls();
    m_gestures = new PlayerGestures(m_c.preferences, m_c.clock, *this, m_volume, this);
    connect(m_gestures, &PlayerGestures::seekRequested, this, [this](qint64 deltaMs) { seekRelative(deltaMs, false); });
    makePromptsAndPanels();
    makeBackSequence();
    connect(&state, &PlayerState::positionChanged, this, &VideoPlayerState::onPositionUpdate);
    m_notifier.start();
    m_loading->start();
    m_titles->start();
}

VideoPlayerState::~VideoPlayerState()
{
    if (m_cancelDeferredPop)
        m_cancelDeferredPop();
    // The overlay is hidden and only what the screen switched on goes off.
    m_hdr->finish();
    if (m_c.activity)
        m_c.activity->playbackActive(false);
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
    if (!m_exitRequested && !m_manager->externalStartDeferred() && !newerStart)
        runDetached(m_manager->stop(false), lcPlayerScreen, "stop at teardown");
    SystemUi::release(this);
}

void VideoPlayerState::firstFrameShown()
{
    showControls(true);
    m_failures->showBringupFailure(m_bringup);
    m_hdr->sync();
}

// ---- environment ------------------------------------------------------------

PlayerLayout VideoPlayerState::layout() const { return m_c.layout; }
bool VideoPlayerState::isCurrentRoute() const { return m_page->isCurrentRoute(); }

bool VideoPlayerState::isCurrentPreroll() const
{
    const std::optional<QueueEntry> current = m_manager->queue().current();
    return current && current->isPreroll();
}

bool VideoPlayerState::controlsVisible() const { return m_osd->controlsVisible(); }
bool VideoPlayerState::controlsLocked() const { return m_osd->controlsLocked(); }
bool VideoPlayerState::displayPlaying() const { return m_face->playing() && !streamStalled(); }
bool VideoPlayerState::isPlaying() const { return m_manager->state().isPlaying(); }
bool VideoPlayerState::castActive() const { return m_c.session && m_c.session->castActive(); }
bool VideoPlayerState::syncPlayInGroup() const { return m_c.session && m_c.session->syncPlayInGroup(); }

void VideoPlayerState::afterFrame(std::function<void()> fn)
{
    const FlowTicket life = m_lifetime.join();
    auto guarded = [life, fn = std::move(fn)] {
        if (life)
            fn();
    };
    m_page->afterFrame(std::move(guarded));
}

// ---- published state ----------------------------------------------------------

void VideoPlayerState::publish()
{
    m_osd->refresh();
    publishParts();
}

void VideoPlayerState::publishParts()
{
    m_notifier.publish();
    if (m_loading)
        m_loading->publish();
    if (m_titles)
        m_titles->publish();
}

QString VideoPlayerState::title() const
{
    const std::optional<QueueEntry> current = m_manager->queue().current();
    if (!current)
        return {};
    if (current->kind() == QueueEntry::Kind::offlineId) {
        const std::optional<ItemTextForms> offline = playing::offlineTextForms(*m_manager);
        const QString name = offline ? offline->name.value_or(QString()) : QString();
        return name.isEmpty() ? current->id() : name;
    }
    const QString name = current->text("Name");
    return name.isEmpty() ? current->id() : name;
}

double VideoPlayerState::speed() const { return m_manager->state().speed(); }
qint64 VideoPlayerState::positionMs() const { return m_manager->state().positionMs(); }
qint64 VideoPlayerState::durationMs() const { return m_manager->state().durationMs(); }

void VideoPlayerState::setNextUpVisible(bool visible)
{
    m_nextUpVisible = visible;
}

void VideoPlayerState::setSkipPromptShown(bool shown)
{
    m_skipPromptShown = shown;
}

// ---- listeners -------------------------------------------------------------------

void VideoPlayerState::onBringup(const PlaybackBringupState &state)
{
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
    if (playing && m_osd->controlsVisible())
        m_osd->scheduleHide();
    publish();
}

void VideoPlayerState::onQueueChanged()
{
    m_manager->setNextUpHold(false);
    m_nextUpVisible = false;
    m_skipPromptShown = false;
    m_subtitleBeforeToggle.reset();
    loadItemExtras();
    if (isCurrentPreroll())
        m_osd->hideAndUnlock();
    publish();
    m_hdr->sync();
}

void VideoPlayerState::onBackendChanged()
{
    m_volume->applyToEngine();
    m_subtitleStyle.apply(true);
    publish();
}

void VideoPlayerState::onSessionEnded()
{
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
    if (m_osd->controlsVisible() && m_trickplay)
        m_trickplay->directionalPrefetch(m_manager->state().positionMs(), true);
    publishParts();
}

void VideoPlayerState::focusPreferredTvTarget()
{
    if (layout() != PlayerLayout::tv)
        return;
    if (m_nextUpVisible)
        m_focus->requestWithRetry(PlayerFocus::NextUpPlay, [this] { return m_nextUpVisible && isCurrentRoute(); });
    else if (!m_skipPromptShown)
        m_focus->requestWithRetry(PlayerFocus::SeekBar, [this] { return m_osd->controlsVisible() && !m_osd->controlsLocked(); });
    else
        m_focus->requestWithRetry(PlayerFocus::SkipSegment, [this] { return layout() == PlayerLayout::tv && m_skipPromptShown; });
}

void VideoPlayerState::focusTvPrimaryButton()
{
    if (layout() != PlayerLayout::tv)
        return;
    afterFrame([this, mark = m_focus->mark()] {
        if (m_osd->controlsVisible() && !m_focus->movedSince(mark))
            m_focus->request(PlayerFocus::PrimaryPlay);
    });
}

void VideoPlayerState::revealControlsAfterTransport()
{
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
    m_back.addHold();
    m_back.addWhen([this] { return m_nextUpVisible; }, [this] { emit nextUpDismissRequested(); });
    m_back.addWhen([this] { return m_skipPromptShown; }, [this] { emit skipPromptDismissRequested(); });
    m_back.add([this] { return m_page->dismissTopOverlay(); });
    m_back.addWhen([this] { return m_osd->controlsVisible(); },
                   [this] {
                       m_back.hold(kBackAfterHideMs);
                       m_osd->hide();
                   });
}

void VideoPlayerState::skipBy(qint64 deltaMs)
{
    seekRelative(deltaMs);
    if (layout() == PlayerLayout::tv)
        showControls(true);
}

// ---- transport ---------------------------------------------------------------------

void VideoPlayerState::togglePlayPause()
{
    m_prompts->noteInteraction();
    if (isPlaying())
        m_transport.pause();
    else
        runDetached(resumeWithConfiguredRewind(), lcPlayerScreen, "resume");
}

QCoro::Task<void> VideoPlayerState::resumeWithConfiguredRewind()
{
    if (m_seekBar->pausedForScrub()) {
        // Resumes once the scrub's seek has landed.
        m_seekBar->commitAndResume();
        co_return;
    }
    co_await m_transport.resumeWithRewind();
}

void VideoPlayerState::seekRelative(qint64 deltaMs, bool reveal)
{
    const qint64 target = m_transport.stepTarget(deltaMs);
    m_seekBar->abandonScrub();
    m_prompts->suppressSeekPrompts();
    m_prompts->noteInteraction();
    m_trickplay->directionalPrefetch(target, deltaMs >= 0);
    m_transport.seekTo(target);
    if (reveal)
        showControls();
}

void VideoPlayerState::setPlaybackSpeed(double speed)
{
    if (m_changes->run([this, speed] { return setSpeed(speed); }, PlayerChangeRunner::kSpeedPickerBackMs))
        publish();
}

void VideoPlayerState::playPausePressed()
{
    if (displayPlaying())
        m_transport.pause();
    else
        runDetached(resumeWithConfiguredRewind(), lcPlayerScreen, "resume");
}

void VideoPlayerState::previous() { m_transport.previous(); }
void VideoPlayerState::next() { m_transport.next(); }

void VideoPlayerState::setOsdVolume(double value)
{
    m_volume->set(std::clamp(value, 0.0, 1.0) * 100);
    showControls();
}

void VideoPlayerState::stepPlaybackSpeed(int direction)
{
    const double current = m_manager->state().speed();
    const double next = PlayerSpeedChoices::video().stepped(current, direction);
    if (std::abs(next - current) < 0.001)
        return;
    m_changes->run([this, next] { return setSpeed(next); });
    showControls();
}

QCoro::Task<void> VideoPlayerState::setSpeed(double speed)
{
    const FlowTicket life = m_lifetime.join();
    co_await m_manager->setPlaybackSpeed(speed);
    if (life)
        publish();
}

bool VideoPlayerState::seekBarScrubbing() const { return m_seekBar->isScrubbing(); }

void VideoPlayerState::toggleSubtitlesQuick() { runDetached(toggleSubtitles(), lcPlayerScreen, "subtitle toggle"); }

QCoro::Task<void> VideoPlayerState::toggleSubtitles()
{
    const int index = m_manager->subtitleStreamIndex().value_or(-1);
    std::function<QCoro::Task<void>()> change;
    if (index < 0) {
        if (!m_subtitleBeforeToggle || *m_subtitleBeforeToggle < 0) {
            emit subtitlePickerRequested();
            co_return;
        }
        const int restore = *m_subtitleBeforeToggle;
        change = [manager = m_manager, restore] { return manager->changeSubtitleTrack(restore); };
    } else {
        m_subtitleBeforeToggle = index;
        change = [manager = m_manager] { return manager->disableSubtitles(); };
    }
    const FlowTicket life = m_lifetime.join();
    if (!m_changes->run(change))
        co_return;
    // The change runs on its own; the display shows once it was started.
    if (life)
        showControls();
}

void VideoPlayerState::changeVolumeBy(double delta)
{
    if (castActive()) {
        // The keys move the cast target's volume.
        if (m_c.cast)
            m_c.cast->changeCastVolumeBy(delta);
        return;
    }
    PlayerBackend *backend = m_manager->backend();
    if (!backend)
        return;
    m_volume->setWithIndicator(m_volume->volume() + delta * 100);
}

void VideoPlayerState::toggleMute() { m_volume->toggleMute(); }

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
    co_return;
}

// ---- leaving --------------------------------------------------------------------------

void VideoPlayerState::exitPlayback()
{
    if (m_exitRequested)
        return;
    m_exitRequested = true;
    publish();
    m_keys->cancelSpeedHold();
    if (m_c.pip && layout() != PlayerLayout::tv)
        m_c.pip->enableAutoPiP(false, this);
    m_window->restoreForExit();
    SystemUi::release(this);
    m_page->dismissTopOverlay();
    m_allowPop = true;
    afterFrame([this] {
        // The key-up of the back press that ended playback must not reach
        // the page beneath.
        m_cancelDeferredPop = m_page->runAfterBackKeyUp([this] { popPlayerRoute(); });
    });
    runDetached(m_manager->stop(false), lcPlayerScreen, "stop");
}

void VideoPlayerState::popPlayerRoute()
{
    m_cancelDeferredPop = nullptr;
    m_page->popRoute();
}

// ---- the prompts, the pickers and panels, the seek thumbnails ----------------

namespace {

constexpr qint64 kSeekBarPromptHoldMs = 4000;

QCoro::Task<void> loadSegmentsInto(std::shared_ptr<MediaSegmentService> service, QString itemId,
                                   std::function<void()> loaded)
{
    co_await service->loadSegments(itemId);
    loaded();
}

// The play-to picker with what plays here; once it closed, local playback
// pauses when a target is active.
QCoro::Task<void> castFromPlayer(std::shared_ptr<CastPicker> picker, CastPlayArguments arguments,
                                 QPointer<QObject> screen)
{
    co_await picker->showPlayTo(std::move(arguments), screen);
    if (screen)
        co_await picker->pauseLocalPlaybackForCastHandoff();
}

QCoro::Task<void> markEntryPlayed(std::shared_ptr<PlayerItemServices> items, QueueEntry entry)
{
    try {
        co_await items->markPlayed(entry);
    } catch (const std::exception &error) {
        qCDebug(lcPlayerExtras) << "the outro's item was not marked played:" << error.what();
    }
}

} // namespace

void VideoPlayerState::connectControls()
{
    connect(m_controls, &OsdControls::transportPressed, this, [this](OsdTransport button) {
        switch (button) {
        case OsdTransport::previous: previous(); break;
        case OsdTransport::seekBack: skipBackward(); break;
        case OsdTransport::playPause: playPausePressed(); break;
        case OsdTransport::seekForward: skipForward(); break;
        case OsdTransport::next: next(); break;
        }
    });
    connect(m_controls, &OsdControls::speedChosen, this, &VideoPlayerState::setPlaybackSpeed);
    connect(m_controls, &OsdControls::volumeChosen, this, &VideoPlayerState::setOsdVolume);
    connect(m_controls, &OsdControls::muteToggled, this, &VideoPlayerState::toggleMute);
    connect(m_controls, &OsdControls::interacted, this, [this] { showControls(); });
    connect(m_controls, &OsdControls::focusRequested, m_focus, &PlayerFocusPlacement::request);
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
            openCastPicker();
        else if (!m_panels)
            return;
        else if (id == QLatin1String("audio"))
            m_panels->openAudio();
        else if (id == QLatin1String("chapters"))
            m_panels->openChapters();
        else if (id == QLatin1String("quality"))
            m_panels->openBitrate();
        else if (id == QLatin1String("favorite"))
            m_panels->toggleFavorite();
        else if (id == QLatin1String("castAndCrew"))
            m_panels->openCast();
    });
    m_controls->setZoomMode(m_zoom->mode());
    m_controls->setDisplayPlaying(displayPlaying());
    connect(m_zoom, &PlayerZoom::modeChanged, m_controls, [this] { m_controls->setZoomMode(m_zoom->mode()); });
    connect(this, &VideoPlayerState::displayPlayingChanged, m_controls,
            [this] { m_controls->setDisplayPlaying(displayPlaying()); });
}

std::shared_ptr<MediaSegmentService> VideoPlayerState::segmentsFor(const QueueEntry &entry)
{
    const std::shared_ptr<MediaServerClient> client = m_c.items ? m_c.items->clientFor(entry) : nullptr;
    if (!client || entry.id().isEmpty() || entry.isPreroll())
        return nullptr;
    auto service = std::make_shared<MediaSegmentService>(client, m_c.preferences);
    const FlowTicket alive = m_lifetime.join();
    loadSegmentsInto(service, entry.id(), [this, alive] {
        if (alive)
            onPositionUpdate();
    });
    return service;
}

void VideoPlayerState::makePromptsAndPanels()
{
    m_prompts = new PlayerPrompts(*m_manager, m_c.preferences, m_c.clock, m_c.items, *this, *this, this);
    connect(m_prompts, &PlayerPrompts::seekRequested, this, [this](qint64 ms) {
        m_seekBar->abandonScrub();
        runDetached(m_manager->seekTo(ms), lcPlayerExtras, "segment seek");
    });
    connect(m_prompts, &PlayerPrompts::exitRequested, this, [this] { exitPlayback(); });
    connect(m_prompts, &PlayerPrompts::hideControlsRequested, m_osd, &PlayerOsdVisibility::hide);
    connect(m_prompts, &PlayerPrompts::seekBarControlsRequested, this, [this] { showControls(true); });
    connect(m_prompts, &PlayerPrompts::focusRequested, this, [this](PlayerFocus target) {
        m_focus->requestWithRetry(target, [this, target] {
            return target == PlayerFocus::NextUpPlay ? m_nextUpVisible : m_skipPromptShown;
        });
    });
    connect(m_prompts, &PlayerPrompts::backSuppressRequested, this, [this](qint64 ms) { m_back.hold(ms); });
    connect(m_prompts, &PlayerPrompts::currentItemWatched, this, [this] {
        const std::optional<QueueEntry> entry = m_manager->currentItem();
        if (!entry)
            return;
        if (m_c.items)
            markEntryPlayed(m_c.items, *entry);
        playing::setPlayed(*m_manager, *entry);
    });
    connect(m_prompts, &PlayerPrompts::nextUpChanged, this, [this] { setNextUpVisible(m_prompts->nextUpVisible()); });
    connect(m_prompts, &PlayerPrompts::skipPromptChanged, this,
            [this] { setSkipPromptShown(m_prompts->skipPromptShown()); });
    connect(this, &VideoPlayerState::nextUpDismissRequested, m_prompts, &PlayerPrompts::nextUpDismiss);
    connect(this, &VideoPlayerState::skipPromptDismissRequested, m_prompts, &PlayerPrompts::dismissSkipSegment);
    // The bar holds the prompts back while it is dragged and for a while
    // after the drag has landed.
    connect(m_seekBar, &SeekBarState::scrubbingChanged, this, [this] {
        m_prompts->suppressSeekPrompts(m_seekBar->isScrubbing(), kSeekBarPromptHoldMs);
        m_prompts->noteInteraction();
    });

    m_trickplay = new TrickplayLoader(*m_manager, m_c.preferences, m_c.items, m_c.images, *this, this);
    connect(m_trickplay, &TrickplayLoader::infoChanged, this, [this] { m_seekBar->setTrickplayInfo(m_trickplay->info()); });

    PlayerPanelParts panels;
    panels.items = m_c.items;
    panels.session = m_c.session;
    panels.mpvBackend = m_c.mpvBackend;
    panels.diagnostics = m_c.diagnostics;
    m_panels = new PlayerPanels(*m_manager, m_c.preferences, *this, *m_changes, std::move(panels), this);
    connect(m_panels, &PlayerPanels::messageRequested, this, &VideoPlayerState::transientMessage);
    connect(m_panels, &PlayerPanels::controlsRequested, this, [this] { showControls(); });
    connect(m_panels, &PlayerPanels::chapterSeekRequested, this, [this](qint64 ms) {
        m_prompts->suppressSeekPrompts();
        m_seekBar->abandonScrub();
        runDetached(m_manager->seekTo(ms), lcPlayerExtras, "chapter seek");
    });
    connect(m_panels, &PlayerPanels::playbackErrorRaised, m_failures, &PlayerFailureNotice::showThrottled);
    connect(m_panels, &PlayerPanels::castChanged, m_controls, &OsdControls::rebuild);
    connect(this, &VideoPlayerState::subtitlePickerRequested, m_panels, &PlayerPanels::openSubtitles);
    connect(this, &VideoPlayerState::streamInfoRequested, m_panels, &PlayerPanels::openStreamInfo);
    m_controls->setPanels(m_panels);
    if (m_manager->currentItem())
        loadItemExtras();
}

void VideoPlayerState::loadItemExtras()
{
    m_prompts->itemChanged();
    m_panels->itemChanged();
    if (const std::optional<QueueEntry> current = m_manager->currentItem())
        m_trickplay->load(*current);
}

void VideoPlayerState::onPositionUpdate()
{
    const qint64 position = m_manager->state().positionMs();
    m_prompts->setPosition(position);
    if (m_seekBar->isScrubbing())
        return;
    m_trickplay->refreshIfNeeded();
    m_panels->refreshCastIfNeeded();
    m_trickplay->ambientPrefetch(position);
    m_prompts->positionUpdate(position);
}

void VideoPlayerState::openCastPicker()
{
    const std::optional<QueueEntry> entry = m_manager->currentItem();
    if (!m_c.cast || !entry || entry->kind() != QueueEntry::Kind::item)
        return;
    CastPlayArguments arguments{playing::recordOf(*entry), m_manager->state().positionMs() * 10'000, m_manager->audioStreamIndex(),
                                m_manager->subtitleStreamIndex(), std::nullopt, std::nullopt};
    const QList<QueueEntry> items = m_manager->queue().items();
    QList<AggregatedItem> queue;
    for (int i = std::max(0, m_manager->queue().currentIndex()); i < items.size(); ++i)
        if (items[i].kind() == QueueEntry::Kind::item)
            queue.append(playing::recordOf(items[i]));
    if (queue.size() > 1)
        arguments.queueItems = queue;
    runDetached(castFromPlayer(m_c.cast, std::move(arguments), QPointer<QObject>(this)), lcPlayerExtras, "casting");
}

} // namespace tarvo
