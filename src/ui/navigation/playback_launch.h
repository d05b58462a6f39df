#pragma once

#include "playback_core/play_start_cancelled.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace tarvo {

class AppRouter;
class RoutePage;

// What the launch needs of the playback manager.
class PlaybackLaunchTarget {
public:
    virtual ~PlaybackLaunchTarget() = default;
    virtual void beginPlaybackPreparation() = 0;
    virtual void cancelPlaybackPreparation() = 0;
    // The bring-up phase is still "preparing".
    virtual bool isPreparing() const = 0;
    // The start was handed to the external-player page.
    virtual bool isExternalPlaybackPending() const = 0;
    virtual void stop(bool userInitiated) = 0;
};

class PlaybackLaunchSlot;

// One attempt to open the video player while playback is prepared. At most one
// is current in its router's slot; one that is no longer current is not wanted
// any more.
class PlaybackLaunchSession {
public:
    explicit PlaybackLaunchSession(std::weak_ptr<const PlaybackLaunchSlot> slot)
        : m_slot(std::move(slot))
    {
    }

    bool isActive() const { return m_active; }
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    bool isCurrent() const;
    bool isWanted() const { return isCurrent() && m_active && !m_finished; }

    // Runs f when this session is still wanted; otherwise throws PlayStartCancelled.
    template <class F>
    decltype(auto) runIfActive(F &&f)
    {
        if (!isWanted())
            throw PlayStartCancelled();
        return std::forward<F>(f)();
    }

private:
    friend class PlaybackLaunchRun;
    std::weak_ptr<const PlaybackLaunchSlot> m_slot;
    bool m_active = true;
    bool m_started = false;
    bool m_finished = false;
    // The player page closed once playback was going, before the start
    // answered: the launch played, and the page it came from catches up.
    bool m_closedWhilePlaying = false;
};

using PlaybackLaunchSessionPtr = std::shared_ptr<PlaybackLaunchSession>;

// The launch that is current for one router (AppRouter::playbackLaunches):
// a newer launch through the same router replaces it.
class PlaybackLaunchSlot {
public:
    const PlaybackLaunchSessionPtr &current() const { return m_current; }

private:
    friend class PlaybackLaunchRun;
    PlaybackLaunchSessionPtr m_current;
};

// Without a session runs the start; with one, only while it is still wanted.
template <class F>
decltype(auto) runPlaybackStart(F &&start, const PlaybackLaunchSessionPtr &session)
{
    if (!session)
        return std::forward<F>(start)();
    return session->runIfActive(std::forward<F>(start));
}

// Throws PlayStartCancelled when the session is no longer wanted.
void ensureLaunchStillWanted(const PlaybackLaunchSessionPtr &session);

// The start: receives the session (none for routes other than the video
// player) and answers whether playback started.
using PlaybackStart = std::function<QCoro::Task<bool>(PlaybackLaunchSessionPtr)>;

// Opens `location` for a start. For "/player/video" the page opens at once and
// the start runs after the frame, within a launch session that becomes the
// current one of the router's slot; for any other
// location the start runs first and the page opens after it succeeded. Answers
// whether the player opened and ran (it completes when the player page closes).
// `context` is the calling page.
QCoro::Task<bool> launchPlayerWhilePreparing(AppRouter &router, RoutePage *context, QString location,
                                             PlaybackLaunchTarget &manager, PlaybackStart start);

} // namespace tarvo
