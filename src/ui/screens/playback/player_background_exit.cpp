#include "ui/screens/playback/player_background_exit.h"

#include "async_support/detached_task.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <async_support/clock.h>
#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerBackground, "tarvotv.player")

} // namespace

PlayerBackgroundExit::PlayerBackgroundExit(PlaybackManager &manager, std::shared_ptr<Clock> clock,
                                           PlayerLayout layout, QObject *parent)
    : QObject(parent), m_manager(manager), m_clock(std::move(clock)), m_layout(layout)
{
}

PlayerBackgroundExit::~PlayerBackgroundExit() { m_exitTimer.reset(); }

bool PlayerBackgroundExit::suppressed() const
{
    return m_suppressedUntil && m_clock->elapsedMs() < *m_suppressedUntil;
}

void PlayerBackgroundExit::setInBackground(bool inBackground)
{
    if (inBackground == m_inBackground)
        return;
    m_inBackground = inBackground;
    if (!inBackground) {
        m_exitArmed = false;
        m_exitTimer.reset();
        emit cameBack();
        return;
    }
    emit wentToBackground();
    if (m_layout == PlayerLayout::tv && !suppressed() && !m_exitArmed) {
        m_exitArmed = true;
        if (m_manager.state().isPlaying()) {
            m_exitTimer = m_clock->singleShot(std::chrono::milliseconds(kTvBackgroundExitMs), [this] {
                m_exitTimer.reset();
                if (m_inBackground && !suppressed())
                    emit exitWanted();
            });
        }
    }
    // The picture pauses when the window is minimised or hidden, and stays
    // paused on return.
    if (m_manager.state().isPlaying())
        runDetached(m_manager.pause(), lcPlayerBackground, "pause in the background");
}

void PlayerBackgroundExit::holdOffForChange()
{
    if (m_layout != PlayerLayout::tv)
        return;
    m_suppressedUntil = m_clock->elapsedMs() + kTvLifecycleSuppressMs;
    m_exitTimer.reset();
}

} // namespace tarvo
