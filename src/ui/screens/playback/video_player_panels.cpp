/*
 * Builds the PlayerPanels object, turns its signals into calls on the screen, the manager and the
 * other parts, and hands playback to a cast target. Signals carry requests outward, while the
 * controls get the panels by pointer once the wiring is done. Seeks and casting run as detached
 * tasks, so the calls that start them return before they finish.
 */
#include "ui/screens/playback/video_player_panels.h"

#include "data/models/aggregated_item.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/components/cast/cast_picker.h"
#include "ui/screens/playback/osd_controls.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_failure_notice.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/seek_bar_state.h"
#include "ui/screens/playback/video_player_screen.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerPanelParts, "tarvotv.player.extras")

// The play-to picker with what plays here; once it closed, local playback
// pauses when a target is active.
QCoro::Task<void> castFromPlayer(std::shared_ptr<CastPicker> picker, CastPlayArguments arguments,
                                 QPointer<QObject> screen)
{
    // Parameters are taken by value because the coroutine outlives its caller's locals while the
    // picker is open. The QPointer turns null if the screen object is destroyed in that time, and
    // then the pause is skipped.
    co_await picker->showPlayTo(std::move(arguments), screen);
    if (screen)
        co_await picker->pauseLocalPlaybackForCastHandoff();
}

} // namespace

VideoPlayerPanels::VideoPlayerPanels(VideoPlayerScreen &screen, PlaybackManager &manager, Parts parts,
                                     QObject *parent)
    : QObject(parent), m_screen(screen), m_manager(manager), m_parts(std::move(parts))
{
    PlayerPanelParts panels;
    panels.items = m_parts.items;
    panels.session = m_parts.session;
    panels.mpvBackend = m_parts.mpvBackend;
    panels.diagnostics = m_parts.diagnostics;
    // The change runner is dereferenced here, so changes must be set although its default is null.
    m_panels = new PlayerPanels(m_manager, m_parts.preferences, m_screen, *m_parts.changes, std::move(panels), this);
    connect(m_panels, &PlayerPanels::messageRequested, this, &VideoPlayerPanels::messageRequested);
    connect(m_panels, &PlayerPanels::controlsRequested, this, [this] { m_screen.showControls(); });
    connect(m_panels, &PlayerPanels::chapterSeekRequested, this, [this](qint64 ms) {
        // Prompts and drag are dealt with before the seek starts, so a drag in progress does not
        // compete with the chapter's position.
        m_parts.prompts->suppressSeekPrompts();
        m_parts.seekBar->abandonScrub();
        runDetached(m_manager.seekTo(ms), lcPlayerPanelParts, "chapter seek");
    });
    connect(m_panels, &PlayerPanels::playbackErrorRaised, m_parts.failures, &PlayerFailureNotice::showThrottled);
    connect(m_panels, &PlayerPanels::castChanged, m_parts.controls, &OsdControls::rebuild);
    m_parts.controls->setPanels(m_panels);
}

VideoPlayerPanels::~VideoPlayerPanels() = default;

void VideoPlayerPanels::openCastPicker(QObject *screen)
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!m_parts.cast || !entry || entry->kind() != QueueEntry::Kind::item)
        return;
    // The position goes from milliseconds to units of 100 ns: 90,000 ms becomes 900,000,000.
    CastPlayArguments arguments{playing::recordOf(*entry), m_manager.state().positionMs() * 10'000,
                                m_manager.audioStreamIndex(), m_manager.subtitleStreamIndex(), std::nullopt,
                                std::nullopt};
    const QList<QueueEntry> items = m_manager.queue().items();
    QList<AggregatedItem> queue;
    // A current index of -1 is raised to 0, so the whole queue is walked. Entries of another kind
    // are left out.
    for (int i = std::max(0, m_manager.queue().currentIndex()); i < items.size(); ++i)
        if (items[i].kind() == QueueEntry::Kind::item)
            queue.append(playing::recordOf(items[i]));
    // A list of one would add nothing to the item already in the arguments. With five items and
    // index 3, two are passed on.
    if (queue.size() > 1)
        arguments.queueItems = queue;
    runDetached(castFromPlayer(m_parts.cast, std::move(arguments), QPointer<QObject>(screen)), lcPlayerPanelParts,
                "casting");
}

} // namespace tarvo
