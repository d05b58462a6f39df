/*
 * Keeps the display's HDR mode in step with the content, the preference and full screen. Changes
 * of the inputs arrive through sync, which starts the run coroutine or, if one is under way, asks
 * it for another pass. The engine's output takes part both ways: its status feeds isHdrContent,
 * and it is refreshed after the display has changed. finish ends all this once, and its cleanup
 * runs detached on shared objects that can outlive this one.
 */
#include "ui/screens/playback/player_hdr_switching.h"

#include "data/tracks/auto_hdr_switcher.h"
#include "playback/hdr/hdr_output.h"
#include "playback/hdr/native_hdr.h"
#include "playback/profile/hdr_support.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <QLoggingCategory>

#include <utility>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerHdr, "tarvotv.player")

namespace player_hdr_detail {

// Keep the objects alive until the step finished: the screen may be gone.
QCoro::Task<void> restoreDisplay(std::shared_ptr<AutoHdrSwitcher> switcher) { co_await switcher->restore(); }
QCoro::Task<void> hideOverlay(std::shared_ptr<HdrOverlayChannel> overlay) { co_await overlay->hide(); }

} // namespace player_hdr_detail

PlayerHdrSwitching::PlayerHdrSwitching(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_output(m_parts.output)
    , m_switcher(std::make_shared<AutoHdrSwitcher>(m_parts.display))
    , m_overlay(std::make_shared<HdrOverlayChannel>(m_parts.overlay))
{
    // Both are used without a null check further on; the output alone may be missing.
    Q_ASSERT(m_parts.manager && m_parts.preferences);
    if (m_output) {
        // The content test reads the picture the engine decodes as well.
        connect(m_output, &HdrOutput::statusChanged, this, [this] {
            emit outputChanged();
            sync();
        });
        connect(m_output, &HdrOutput::renegotiatingChanged, this, &PlayerHdrSwitching::outputChanged);
        m_output->ensureForPresenter(presenter());
    }
}

PlayerHdrSwitching::~PlayerHdrSwitching() { finish(); }

void PlayerHdrSwitching::finish()
{
    // The flag makes a second call harmless, such as the destructor's after an explicit finish,
    // and stops sync from starting anything new.
    if (std::exchange(m_finished, true))
        return;
    if (m_output) {
        // Disconnected first, so a status change during the release no longer reaches
        // outputChanged or sync.
        disconnect(m_output, nullptr, this, nullptr);
        m_output->releasePresenter(presenter());
    }
    runDetached(player_hdr_detail::hideOverlay(m_overlay), lcPlayerHdr, "HDR overlay hide");
    // Only what this object switched on is switched off.
    runDetached(player_hdr_detail::restoreDisplay(m_switcher), lcPlayerHdr, "display HDR restore");
}

// The output gets this pointer in the constructor and again on release, so both calls must yield
// the same one.
const QObject *PlayerHdrSwitching::presenter() const { return m_parts.presenter ? m_parts.presenter : this; }

void PlayerHdrSwitching::setFullscreen(bool on)
{
    m_fullscreen = on;
    sync();
}

void PlayerHdrSwitching::sync()
{
    if (m_finished)
        return;
    // Several requests during one run merge into a single further pass, which reads the inputs
    // afresh.
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    runDetached(run(), lcPlayerHdr, "display HDR switching");
}

QCoro::Task<void> PlayerHdrSwitching::run()
{
    // This object may be destroyed during the wait, so the ticket and the two shared pointers are
    // held as locals.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<AutoHdrSwitcher> switcher = m_switcher;
    const std::shared_ptr<UserPreferences> preferences = m_parts.preferences;
    do {
        // Cleared before the inputs are read; a change that comes during the wait sets it again
        // and is not lost.
        m_again = false;
        const pref::AutoHdrSwitchingBehavior behavior = preferences->get(PreferenceDeclarations::autoHdrSwitchingBehavior);
        const bool changed = co_await switcher->sync(behavior, m_fullscreen, isHdrContent());
        // The ticket is tested before m_finished, which is a member and may be gone. The restore
        // started by finish may have run before this switching ended, so the display is restored
        // again here.
        if (!alive || m_finished) {
            // Gone, or finished, while the display was being switched on.
            co_await switcher->restore();
            co_return;
        }
        if (changed && m_output)
            m_output->refreshForDisplayState();
    } while (m_again);
    m_running = false;
}

MediaStreamList PlayerHdrSwitching::currentMediaStreams() const
{
    const PlaybackManager &manager = *m_parts.manager;
    const std::optional<StreamResolutionResult> &resolution = manager.currentResolution();
    // The resolved stream wins over the item's record, but an empty list there falls through to
    // the queue entry.
    if (resolution) {
        if (!resolution->mediaStreams.empty())
            return resolution->mediaStreams;
    }
    const std::optional<QueueEntry> current = manager.queue().current();
    if (!current)
        return {};
    if (current->kind() == QueueEntry::Kind::offlineId) {
        const std::optional<AggregatedItem> offline = playing::offlineRecord(manager);
        return offline ? offline->mediaStreams() : MediaStreamList{};
    }
    return playing::recordOf(*current).mediaStreams();
}

bool PlayerHdrSwitching::isHdrContent() const
{
    // A pre-roll is ruled out before the streams are read, so it does not switch the display.
    const std::optional<QueueEntry> current = m_parts.manager->queue().current();
    if (current && current->isPreroll())
        return false;
    for (const MediaStream &stream : currentMediaStreams()) {
        if (HdrStreamCapability::isHdrVideoStream(stream))
            return true;
    }
    // Streams the server did not describe: the engine's reading of the picture.
    if (m_output && current) {
        // displayNotInHdrMode has to count: the picture is HDR while the display is not yet, and
        // leaving it out would keep the display from being switched on for such streams.
        const HdrOutputStatus status = m_output->status();
        return status == HdrOutputStatus::active || status == HdrOutputStatus::displayNotInHdrMode
               || status == HdrOutputStatus::disabledByPreference;
    }
    return false;
}

bool PlayerHdrSwitching::nativeEngaged() const { return m_output && m_output->status() == HdrOutputStatus::active; }

// The status can still read active while the output renegotiates, so both are tested.
bool PlayerHdrSwitching::videoShowsThrough() const { return nativeEngaged() && !m_output->isRenegotiating(); }

} // namespace tarvo
