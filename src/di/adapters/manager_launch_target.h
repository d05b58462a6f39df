/*
 * Forwards the launch session's calls to a shared playback manager. It keeps no state of its own
 * beyond that pointer: whether playback is preparing is read from the manager's bring-up phase at
 * each call.
 */
#pragma once

#include "playback_core/playback_manager.h"
#include "ui/navigation/playback_launch.h"

#include <QLoggingCategory>

#include <memory>

namespace tarvo {

// The launch session's view of the playback manager.
class ManagerLaunchTarget final : public PlaybackLaunchTarget {
public:
    explicit ManagerLaunchTarget(std::shared_ptr<PlaybackManager> manager) : m_manager(std::move(manager)) {}

    void beginPlaybackPreparation() override { m_manager->beginPlaybackPreparation(); }
    void cancelPlaybackPreparation() override { m_manager->cancelPlaybackPreparation(); }
    bool isPreparing() const override
    {
        return m_manager->bringupState().phase == PlaybackBringupPhase::preparing;
    }
    bool isExternalPlaybackPending() const override { return m_manager->externalStartDeferred(); }
    void stop(bool userInitiated) override { stopLogged(m_manager, userInitiated); }
    PlaybackManager &manager() const { return *m_manager; }

private:
    // Static, with the pointer taken by value, so the coroutine holds the manager until the stop
    // is over even if this target goes first. stop() drops the task, so a failure has to end here.
    static QCoro::Task<void> stopLogged(std::shared_ptr<PlaybackManager> manager, bool userInitiated)
    {
        try {
            co_await manager->stop(userInitiated);
        } catch (const std::exception &error) {
            qWarning("stopping playback failed: %s", error.what());
        }
    }

    std::shared_ptr<PlaybackManager> m_manager;
};

} // namespace tarvo
