// The second half of the player screen: the prompts over the picture, the
// pickers and panels and the seek thumbnails.

#include "ui/screens/playback/video_player_state.h"

#include "data/models/aggregated_item.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/services/media_segment_service.h"
#include "playback/services/playing_records.h"
#include "playback_core/player_state.h"
#include "ui/components/cast/cast_picker.h"
#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_services.h"
#include "ui/screens/playback/player_window_state.h"
#include "ui/screens/playback/player_session_facts.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "async_support/detached_task.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerExtras, "tarvotv.player.extras")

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

std::shared_ptr<MediaServerClient> VideoPlayerState::clientFor(const QueueEntry &entry) const
{
    return m_c.items ? m_c.items->clientFor(entry) : nullptr;
}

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
    const std::shared_ptr<MediaServerClient> client = clientFor(entry);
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
    connect(m_prompts, &PlayerPrompts::backSuppressRequested, this, [this](qint64 ms) { suppressBack(ms); });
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
