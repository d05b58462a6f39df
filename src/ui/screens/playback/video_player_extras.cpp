/*
 * Builds the helpers around the playing video and connects what they ask for to the screen that
 * owns them. The constructor makes the prompts, the thumbnail loader and the panels, and runs
 * itemChanged() at once if an entry is already current. After that, itemChanged() hands over the
 * current entry and positionUpdate() the position, most of which waits while the seek bar is
 * dragged. Seeks from prompts and chapters abandon the drag before they go to the playback
 * manager. Segment loading, casting and marking as played run as coroutines nobody waits for, so
 * they take their arguments by value.
 */
#include "ui/screens/playback/video_player_extras.h"

#include "data/models/aggregated_item.h"
#include "playback/services/media_segment_service.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "server_core/media_server_client.h"
#include "ui/components/cast/cast_picker.h"
#include "ui/screens/playback/osd_controls.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_focus_placement.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/seek_bar_state.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerExtras, "tarvotv.player.extras")

} // namespace

namespace {

constexpr qint64 kSeekBarPromptHoldMs = 4000;

// The caller drops the returned task, so the coroutine's own copies keep the service, the id and
// the callback alive until the load has ended.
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
    // The pointer turns null if the screen is destroyed while the picker is open; local playback
    // is then left alone.
    if (screen)
        co_await picker->pauseLocalPlaybackForCastHandoff();
}

QCoro::Task<void> markEntryPlayed(std::shared_ptr<PlayerItemServices> items, QueueEntry entry)
{
    // The caller discards the task, so a failure has to end here; it is logged and playback goes
    // on.
    try {
        co_await items->markPlayed(entry);
    } catch (const std::exception &error) {
        qCDebug(lcPlayerExtras) << "the outro's item was not marked played:" << error.what();
    }
}

} // namespace

std::shared_ptr<MediaSegmentService> VideoPlayerExtras::segmentsFor(const QueueEntry &entry)
{
    const std::shared_ptr<MediaServerClient> client = m_screen.m_c.items ? m_screen.m_c.items->clientFor(entry) : nullptr;
    if (!client || entry.id().isEmpty() || entry.isPreroll())
        return nullptr;
    auto service = std::make_shared<MediaSegmentService>(client, m_screen.m_c.preferences);
    // The load can end after the screen has gone, so the callback tests this ticket before it
    // touches the object.
    const FlowTicket alive = m_screen.m_lifetime.join();
    // The service is returned while its segments may still be loading. The position is run again
    // once they are there, so a segment that covers the present position is noticed without
    // waiting for the next update.
    loadSegmentsInto(service, entry.id(), [this, alive] {
        if (alive)
            positionUpdate();
    });
    return service;
}

VideoPlayerExtras::VideoPlayerExtras(VideoPlayerState &screen) : QObject(&screen), m_screen(screen)
{
    m_prompts = new PlayerPrompts(*m_screen.m_manager, m_screen.m_c.preferences, m_screen.m_c.clock, m_screen.m_c.items, *this, m_screen, this);
    connect(m_prompts, &PlayerPrompts::seekRequested, this, [this](qint64 ms) {
        // The drag is dropped before the seek is sent, so that a half-finished scrub gives way to
        // the prompt's target.
        m_screen.m_seekBar->abandonScrub();
        runDetached(m_screen.m_manager->seekTo(ms), lcPlayerExtras, "segment seek");
    });
    connect(m_prompts, &PlayerPrompts::exitRequested, this, [this] { m_screen.exitPlayback(); });
    connect(m_prompts, &PlayerPrompts::hideControlsRequested, m_screen.m_osd, &PlayerOsdVisibility::hide);
    connect(m_prompts, &PlayerPrompts::seekBarControlsRequested, this, [this] { m_screen.showControls(true); });
    connect(m_prompts, &PlayerPrompts::focusRequested, this, [this](PlayerFocus target) {
        // The condition is read when it is called, not when the focus is asked for: NextUpPlay
        // depends on the next-up flag, any other target on the skip flag.
        m_screen.m_focus->requestWithRetry(target, [this, target] {
            return target == PlayerFocus::NextUpPlay ? m_nextUpVisible : m_skipPromptShown;
        });
    });
    connect(m_prompts, &PlayerPrompts::backSuppressRequested, this, [this](qint64 ms) { m_screen.m_back.hold(ms); });
    connect(m_prompts, &PlayerPrompts::currentItemWatched, this, [this] {
        const std::optional<QueueEntry> entry = m_screen.m_manager->currentItem();
        if (!entry)
            return;
        if (m_screen.m_c.items)
            markEntryPlayed(m_screen.m_c.items, *entry);
        // Runs with or without item services and does not wait for the server's answer, so a
        // failed request leaves this mark in place.
        playing::setPlayed(*m_screen.m_manager, *entry);
    });
    connect(m_prompts, &PlayerPrompts::nextUpChanged, this, [this] { setNextUpVisible(m_prompts->nextUpVisible()); });
    connect(m_prompts, &PlayerPrompts::skipPromptChanged, this,
            [this] { setSkipPromptShown(m_prompts->skipPromptShown()); });
    connect(this, &VideoPlayerExtras::nextUpDismissRequested, m_prompts, &PlayerPrompts::nextUpDismiss);
    connect(this, &VideoPlayerExtras::skipPromptDismissRequested, m_prompts, &PlayerPrompts::dismissSkipSegment);
    // The bar holds the prompts back while it is dragged and for a while
    // after the drag has landed.
    connect(m_screen.m_seekBar, &SeekBarState::scrubbingChanged, this, [this] {
        m_prompts->suppressSeekPrompts(m_screen.m_seekBar->isScrubbing(), kSeekBarPromptHoldMs);
        m_prompts->noteInteraction();
    });

    m_trickplay = new TrickplayLoader(*m_screen.m_manager, m_screen.m_c.preferences, m_screen.m_c.items, m_screen.m_c.images, m_screen, this);
    // An empty description is passed on too, so the bar lets go of the previous thumbnails while
    // new ones load.
    connect(m_trickplay, &TrickplayLoader::infoChanged, this, [this] { m_screen.m_seekBar->setTrickplayInfo(m_trickplay->info()); });

    PlayerPanelParts panels;
    panels.items = m_screen.m_c.items;
    panels.session = m_screen.m_c.session;
    panels.mpvBackend = m_screen.m_c.mpvBackend;
    panels.diagnostics = m_screen.m_c.diagnostics;
    // The change runner is dereferenced here, so the screen must have made it before this object.
    m_panels = new PlayerPanels(*m_screen.m_manager, m_screen.m_c.preferences, m_screen, *m_screen.m_changes, std::move(panels), this);
    connect(m_panels, &PlayerPanels::messageRequested, &m_screen, &VideoPlayerState::transientMessage);
    connect(m_panels, &PlayerPanels::controlsRequested, this, [this] { m_screen.showControls(); });
    connect(m_panels, &PlayerPanels::chapterSeekRequested, this, [this](qint64 ms) {
        // Unlike a seek that a prompt asks for, a chapter seek first holds the prompts back.
        m_prompts->suppressSeekPrompts();
        m_screen.m_seekBar->abandonScrub();
        runDetached(m_screen.m_manager->seekTo(ms), lcPlayerExtras, "chapter seek");
    });
    connect(m_panels, &PlayerPanels::playbackErrorRaised, m_screen.m_failures, &PlayerFailureNotice::showThrottled);
    connect(m_panels, &PlayerPanels::castChanged, m_screen.m_controls, &OsdControls::rebuild);
    connect(&m_screen, &VideoPlayerState::subtitlePickerRequested, m_panels, &PlayerPanels::openSubtitles);
    connect(&m_screen, &VideoPlayerState::streamInfoRequested, m_panels, &PlayerPanels::openStreamInfo);
    m_screen.m_controls->setPanels(m_panels);
    // An entry that was current before the connections existed gets its setup here. This comes
    // last because itemChanged() uses the prompts, the panels and the thumbnail loader.
    if (m_screen.m_manager->currentItem())
        itemChanged();
}

void VideoPlayerExtras::itemChanged()
{
    m_prompts->itemChanged();
    m_panels->itemChanged();
    // Without a current entry the prompts and panels still hear of the change, while the thumbnail
    // loader is not called.
    if (const std::optional<QueueEntry> current = m_screen.m_manager->currentItem())
        m_trickplay->load(*current);
}

void VideoPlayerExtras::positionUpdate()
{
    const qint64 position = m_screen.m_manager->state().positionMs();
    // Set before the scrubbing test, so the prompts know the position during a drag although
    // positionUpdate() is not run on them.
    m_prompts->setPosition(position);
    if (m_screen.m_seekBar->isScrubbing())
        return;
    // Comes before the prefetch, so that a change of media source is noticed before more sheets
    // are asked for.
    m_trickplay->refreshIfNeeded();
    m_panels->refreshCastIfNeeded();
    m_trickplay->ambientPrefetch(position);
    m_prompts->positionUpdate(position);
}

void VideoPlayerExtras::openCastPicker()
{
    const std::optional<QueueEntry> entry = m_screen.m_manager->currentItem();
    if (!m_screen.m_c.cast || !entry || entry->kind() != QueueEntry::Kind::item)
        return;
    // Milliseconds times 10,000 gives units of 100 nanoseconds: 90,000 ms becomes 900,000,000.
    CastPlayArguments arguments{playing::recordOf(*entry), m_screen.m_manager->state().positionMs() * 10'000, m_screen.m_manager->audioStreamIndex(),
                                m_screen.m_manager->subtitleStreamIndex(), std::nullopt, std::nullopt};
    const QList<QueueEntry> items = m_screen.m_manager->queue().items();
    QList<AggregatedItem> queue;
    // A negative index, when nothing is current, is raised to 0. With index 2 in a queue of five,
    // entries 2, 3 and 4 are looked at, and those that are not items are left out.
    for (int i = std::max(0, m_screen.m_manager->queue().currentIndex()); i < items.size(); ++i)
        if (items[i].kind() == QueueEntry::Kind::item)
            queue.append(playing::recordOf(items[i]));
    // A list of one adds nothing to the item already in the arguments, so the queue is then left
    // unset.
    if (queue.size() > 1)
        arguments.queueItems = queue;
    runDetached(castFromPlayer(m_screen.m_c.cast, std::move(arguments), QPointer<QObject>(&m_screen)), lcPlayerExtras, "casting");
}

} // namespace tarvo
