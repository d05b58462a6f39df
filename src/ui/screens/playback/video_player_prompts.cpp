/*
 * Joins PlayerPrompts to the screen, the seek bar, focus, Back and the manager, and supplies it
 * with media segments. What the prompts ask arrives as signals and is carried out here; changes in
 * their visibility are copied into two flags, which the focus requests read. Dismissals and seek
 * bar drags travel the other way. Segment loading and the played mark run as coroutines that
 * nobody awaits.
 */
#include "ui/screens/playback/video_player_prompts.h"

#include "playback/services/media_segment_service.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "server_core/media_server_client.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/screens/playback/player_focus_placement.h"
#include "ui/screens/playback/player_osd_visibility.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/seek_bar_state.h"
#include "ui/screens/playback/video_player_screen.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerPromptParts, "tarvotv.player.extras")

constexpr qint64 kSeekBarPromptHoldMs = 4000;

// Holds its own reference to the service, so the load can finish even if the caller drops the
// returned one. The callback runs after the load has completed, and not at all if it throws.
QCoro::Task<void> loadSegmentsInto(std::shared_ptr<MediaSegmentService> service, QString itemId,
                                   std::function<void()> loaded)
{
    co_await service->loadSegments(itemId);
    loaded();
}

// Takes the entry by value, since the caller's copy is gone once the signal handler returns.
// Nobody awaits the task, so a failure is caught and logged here and playback goes on.
QCoro::Task<void> markEntryPlayed(std::shared_ptr<PlayerItemServices> items, QueueEntry entry)
{
    try {
        co_await items->markPlayed(entry);
    } catch (const std::exception &error) {
        qCDebug(lcPlayerPromptParts) << "the outro's item was not marked played:" << error.what();
    }
}

} // namespace

VideoPlayerPrompts::VideoPlayerPrompts(VideoPlayerScreen &screen, PlaybackManager &manager, Parts parts,
                                       QObject *parent)
    : QObject(parent), m_screen(screen), m_manager(manager), m_parts(std::move(parts))
{
    m_prompts = new PlayerPrompts(m_manager, m_parts.preferences, m_parts.clock, m_parts.items, *this, m_screen, this);
    SeekBarState *seekBar = m_parts.seekBar;
    // The drag is given up before the seek, as for a chapter, and this goes through
    // scrubbingChanged below if the bar reports a change.
    connect(m_prompts, &PlayerPrompts::seekRequested, this, [this, seekBar](qint64 ms) {
        seekBar->abandonScrub();
        runDetached(m_manager.seekTo(ms), lcPlayerPromptParts, "segment seek");
    });
    connect(m_prompts, &PlayerPrompts::exitRequested, this, [this] { m_screen.exitPlayback(); });
    connect(m_prompts, &PlayerPrompts::hideControlsRequested, m_parts.osd, &PlayerOsdVisibility::hide);
    connect(m_prompts, &PlayerPrompts::seekBarControlsRequested, this, [this] { m_screen.showControls(true); });
    connect(m_prompts, &PlayerPrompts::focusRequested, this, [this](PlayerFocus target) {
        // The condition is a callback and not a value, so it reads the flag as it stands when
        // called. Any target other than NextUpPlay is tied to the skip prompt.
        m_parts.focus->requestWithRetry(target, [this, target] {
            return target == PlayerFocus::NextUpPlay ? m_nextUpVisible : m_skipPromptShown;
        });
    });
    connect(m_prompts, &PlayerPrompts::backSuppressRequested, this, [this](qint64 ms) { m_parts.back->hold(ms); });
    connect(m_prompts, &PlayerPrompts::currentItemWatched, this, [this] {
        const std::optional<QueueEntry> entry = m_manager.currentItem();
        if (!entry)
            return;
        if (m_parts.items)
            markEntryPlayed(m_parts.items, *entry);
        // Runs without waiting for the mark above, and also when there are no item services, so
        // the manager's side is updated even if that request fails later.
        playing::setPlayed(m_manager, *entry);
    });
    // The flags are plain copies without a change signal of their own. They follow the prompts
    // through these two connections.
    connect(m_prompts, &PlayerPrompts::nextUpChanged, this, [this] { setNextUpVisible(m_prompts->nextUpVisible()); });
    connect(m_prompts, &PlayerPrompts::skipPromptChanged, this,
            [this] { setSkipPromptShown(m_prompts->skipPromptShown()); });
    connect(this, &VideoPlayerPrompts::nextUpDismissRequested, m_prompts, &PlayerPrompts::nextUpDismiss);
    connect(this, &VideoPlayerPrompts::skipPromptDismissRequested, m_prompts, &PlayerPrompts::dismissSkipSegment);
    // The bar holds the prompts back while it is dragged and for a while
    // after the drag has landed.
    connect(seekBar, &SeekBarState::scrubbingChanged, this, [this, seekBar] {
        m_prompts->suppressSeekPrompts(seekBar->isScrubbing(), kSeekBarPromptHoldMs);
        m_prompts->noteInteraction();
    });
}

VideoPlayerPrompts::~VideoPlayerPrompts() = default;

std::shared_ptr<MediaSegmentService> VideoPlayerPrompts::segmentsFor(const QueueEntry &entry)
{
    // Without item services the client is null, which ends in the same null result as an entry
    // with no id or a pre-roll.
    const std::shared_ptr<MediaServerClient> client = m_parts.items ? m_parts.items->clientFor(entry) : nullptr;
    if (!client || entry.id().isEmpty() || entry.isPreroll())
        return nullptr;
    auto service = std::make_shared<MediaSegmentService>(client, m_parts.preferences);
    // The ticket is captured by value and checked before the signal is emitted, because the load
    // may end after the screen has gone.
    const FlowTicket alive = m_screen.screenAlive();
    loadSegmentsInto(service, entry.id(), [this, alive] {
        if (alive)
            emit segmentsLoaded();
    });
    // The service may be returned before its segments are there; segmentsLoaded tells when to read
    // again. A load that finishes without suspending emits it before this return.
    return service;
}

} // namespace tarvo
