#pragma once

#include "playback_core/playback_manager.h"

#include <QString>

#include <functional>

namespace tarvo {

class ReadyWaiter;

// The bring-up of one entry of the queue: the content gate, the stream
// resolved by the item's server, the tracks to start with, the engine's open
// and its wait for ready (with a limit of its own), one more chance as a
// transcode (asked of the list's start while its start item is not up), the
// seek to the resume position and the start report. Each step publishes the
// phase it reached; a newer start or a stop makes it stale.
class EntryBringup {
public:
    using StartupAnswer = std::function<QCoro::Task<PlaybackStartupRecoveryDecision>(PlaybackStartupFailureContext)>;

    explicit EntryBringup(PlaybackManager &manager) : m(manager) {}
    EntryBringup(const EntryBringup &) = delete;
    EntryBringup &operator=(const EntryBringup &) = delete;

    // True when the entry is up.
    QCoro::Task<bool> run(PlaybackManager::Start start);
    // A new list: its start's answer to a failed start, asked until its
    // start item is up.
    void armStartupAnswer(StartupAnswer answer);
    // The engine is opening a stream for a start.
    bool opening() const { return m_waiter != nullptr; }
    // The open under way ends as failed (a stop, a failure, the manager going away).
    void supersede(const QString &why);

private:
    PlaybackManager &m;
    int m_attempts = 0;
    ReadyWaiter *m_waiter = nullptr;
    bool m_startupHookArmed = false;
    StartupAnswer m_startupFailure;
};

} // namespace tarvo
