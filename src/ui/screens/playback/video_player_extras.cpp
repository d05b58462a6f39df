// The second half of the player screen: the prompts over the picture, the
// pickers and panels, the seek thumbnails and the title block.

#include "ui/screens/playback/video_player_state.h"

#include "data/models/aggregated_item.h"
#include "data/tracks/remote_subtitles.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/services/media_segment_service.h"
#include "playback/services/playing_records.h"
#include "playback_core/player_state.h"
#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/player_item_texts.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_services.h"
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
    connect(m_controls, &OsdControls::focusRequested, this, &VideoPlayerState::focusRequested);
    connect(m_controls, &OsdControls::actionRequested, this, [this](const QString &id) {
        if (id == QLatin1String("zoom"))
            cyclePlayerZoom();
        else if (id == QLatin1String("fullscreen"))
            toggleDesktopFullscreen();
        else if (id == QLatin1String("floatOnTop"))
            toggleAlwaysOnTop();
        else if (id == QLatin1String("info"))
            emit streamInfoRequested();
        else if (id == QLatin1String("subtitles"))
            emit subtitlePickerRequested();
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
    m_controls->setZoomMode(m_zoomMode);
    m_controls->setDisplayPlaying(displayPlaying());
    connect(this, &VideoPlayerState::zoomModeChanged, m_controls, [this] { m_controls->setZoomMode(m_zoomMode); });
    connect(this, &VideoPlayerState::displayPlayingChanged, m_controls,
            [this] { m_controls->setDisplayPlaying(displayPlaying()); });
}

void VideoPlayerState::makePromptsAndPanels()
{
    const FlowTicket life = m_lifetime.join();
    PlayerPromptHooks prompts;
    prompts.seekDirect = [this](qint64 ms) {
        m_seekBar->abandonScrub();
        runDetached(m_manager->seekTo(ms), lcPlayerExtras, "segment seek");
    };
    prompts.exitPlayback = [this] { exitPlayback(); };
    prompts.hideControls = [this] {
        m_hideTimer.reset();
        if (m_controlsVisible) {
            m_controlsVisible = false;
            publish();
        }
    };
    prompts.showControlsOnSeekbar = [this] { showControls(true); };
    prompts.focusAfterFrame = [this](PlayerFocus target) {
        focusWithRetry(target, [this, target] {
            return target == PlayerFocus::NextUpPlay ? m_nextUpVisible : m_skipPromptShown;
        });
    };
    prompts.suppressBack = [this](qint64 ms) { suppressBack(ms); };
    prompts.isTv = [this] { return layout() == PlayerLayout::tv; };
    prompts.isScrubbing = [this] { return m_seekBar->isScrubbing(); };
    prompts.markPlayed = [this, items = m_c.items](const QueueEntry &entry) {
        if (items)
            markEntryPlayed(items, entry);
        playing::setPlayed(*m_manager, entry);
    };
    prompts.nextUpImage = [this](const QueueEntry &entry) -> std::optional<QString> {
        const QString tag = playing::primaryImageTag(entry);
        const std::shared_ptr<MediaServerClient> client = clientFor(entry);
        if (tag.isEmpty() || !client)
            return std::nullopt;
        // The card loads it through the artwork pipeline with the session's credentials.
        return client->imageApi().getPrimaryImageUrl(entry.id(), 400, std::nullopt, tag);
    };
    prompts.segmentsFor = [this](const QueueEntry &entry) -> std::shared_ptr<MediaSegmentService> {
        const std::shared_ptr<MediaServerClient> client = clientFor(entry);
        if (!client || entry.id().isEmpty() || entry.isPreroll())
            return nullptr;
        auto service =
            std::make_shared<MediaSegmentService>(client, FeatureDetector{client->serverType()}, m_c.preferences);
        const FlowTicket alive = m_lifetime.join();
        loadSegmentsInto(service, entry.id(), [this, alive] {
            if (alive)
                onPositionUpdate();
        });
        return service;
    };
    m_prompts = new PlayerPrompts(*m_manager, m_c.preferences, m_c.clock, std::move(prompts), this);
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

    TrickplayLoaderHooks trickplay;
    if (m_c.items)
        trickplay.clientFor = [items = m_c.items](const QueueEntry &entry) { return items->clientFor(entry); };
    if (m_c.images) {
        trickplay.fetch = [images = m_c.images](QString url) { return images->fetch(std::move(url)); };
        trickplay.displaySource = [images = m_c.images](const QString &url) { return images->source(url); };
    }
    trickplay.controlsShown = [this] { return m_controlsVisible; };
    trickplay.infoChanged = [this](const std::optional<TrickplayInfo> &info) { m_seekBar->setTrickplayInfo(info); };
    m_trickplay = new TrickplayLoader(*m_manager, m_c.preferences, std::move(trickplay), this);

    PlayerPanelHooks panels;
    if (m_c.items)
        panels.clientFor = [items = m_c.items](const QueueEntry &entry) { return items->clientFor(entry); };
    panels.canManageSubtitles = [session = m_c.session] { return session && session->canManageSubtitles(); };
    panels.message = [this](const QString &text) { emit transientMessage(text); };
    panels.showControls = [this] { showControls(); };
    panels.runMutation = [this](std::function<QCoro::Task<void>()> action) {
        return runSinglePlayerMutation(std::move(action));
    };
    panels.seekToChapter = [this](qint64 ms) {
        m_prompts->suppressSeekPrompts();
        m_seekBar->abandonScrub();
        runDetached(m_manager->seekTo(ms), lcPlayerExtras, "chapter seek");
    };
    if (m_c.items)
        panels.setFavorite = [items = m_c.items](QueueEntry entry, bool favorite) {
            return items->setFavorite(std::move(entry), favorite);
        };
    panels.playbackError = [this](const QString &text) { showThrottledPlaybackError(text); };
    panels.desktopLayout = [this] { return layout() == PlayerLayout::desktop; };
    panels.mpvBackend = m_c.mpvBackend;
    panels.diagnostics = m_c.diagnostics;
    panels.awaitNewSubtitle = [this, life](QueueEntry entry, QSet<int> known) -> QCoro::Task<std::optional<MediaStream>> {
        const std::shared_ptr<MediaServerClient> client = clientFor(entry);
        if (!client)
            co_return std::nullopt;
        const AggregatedItem item(entry.id(), entry.serverId(), entry.sharedRaw());
        co_return co_await awaitNewSubtitleStream(*client, known, item, [life] { return life.valid(); });
    };
    panels.isPlaying = [this] { return isPlaying(); };
    panels.pause = [this] { runDetached(m_manager->pause(), lcPlayerExtras, "pause for a person's page"); };
    m_panels = new PlayerPanels(*m_manager, m_c.preferences, std::move(panels), this);
    connect(m_panels, &PlayerPanels::castChanged, m_controls, &OsdControls::rebuild);
    connect(this, &VideoPlayerState::subtitlePickerRequested, m_panels, &PlayerPanels::openSubtitles);
    connect(this, &VideoPlayerState::streamInfoRequested, m_panels, &PlayerPanels::openStreamInfo);
    m_c.preferences->watch(this, [this] { publish(); }, PreferenceDeclarations::showDescriptionOnPause);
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

// ---- title block ----------------------------------------------------------------------

QString VideoPlayerState::seriesLine() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    return current ? playertext::titleInfo(*current, playing::offlineTextForms(*m_manager)).seriesName : QString();
}

QString VideoPlayerState::titleLine() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    return current ? playertext::titleInfo(*current, playing::offlineTextForms(*m_manager)).titleLine() : QString();
}

QString VideoPlayerState::logoSource() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    if (!current || !m_c.items)
        return {};
    const std::optional<PlayerLogoRef> logo = playertext::logoRef(*current);
    const std::shared_ptr<MediaServerClient> client = logo ? m_c.items->clientFor(*current) : nullptr;
    if (!client)
        return {};
    const QString url = client->imageApi().getLogoImageUrl(logo->itemId, 420, logo->tag);
    return m_c.images ? m_c.images->source(url) : url;
}

bool VideoPlayerState::titleUnderLogo() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    return current && playertext::titleInfo(*current, playing::offlineTextForms(*m_manager)).episodeCode.has_value();
}

QString VideoPlayerState::logoFallback() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    if (!current)
        return {};
    const PlayerTitleInfo info = playertext::titleInfo(*current, playing::offlineTextForms(*m_manager));
    return info.seriesName.isEmpty() ? info.titleLine() : info.seriesName;
}

QString VideoPlayerState::pausedTitle() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    return current ? playertext::currentTitle(*current, playing::offlineTextForms(*m_manager)) : QString();
}

QString VideoPlayerState::pausedDescription() const
{
    const std::optional<QueueEntry> current = m_manager->currentItem();
    if (!current || isCurrentPreroll() || !m_c.preferences->get(PreferenceDeclarations::showDescriptionOnPause))
        return {};
    return playertext::currentDescription(*current, playing::offlineTextForms(*m_manager)).value_or(QString());
}

double VideoPlayerState::logoHeight(double aspectRatio, double screenWidth)
{
    return playertext::logoHeight(aspectRatio > 0 ? std::optional(aspectRatio) : std::nullopt, screenWidth);
}

} // namespace tarvo
