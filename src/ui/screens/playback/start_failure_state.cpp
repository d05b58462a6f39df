/*
 * Keeps the text of a failed start until the manager's bring-up phase or queue shows that it no
 * longer applies, and emits changed only when the text really differs.
 */
#include "ui/screens/playback/start_failure_state.h"

#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcStartFailure, "tarvotv.player.startfailure")

StartFailureState::StartFailureState(PlaybackManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    connect(&m_manager, &PlaybackManager::bringupStateChanged, this, [this](const PlaybackBringupState &state) {
        if (state.phase != PlaybackBringupPhase::failed && state.phase != PlaybackBringupPhase::idle)
            clear(); // a new start
    });
    // A queue change in the failed phase leaves the text alone, because the failure it tells of
    // still stands.
    connect(&m_manager.queue(), &QueueService::queueChanged, this, [this] {
        if (m_manager.bringupState().phase != PlaybackBringupPhase::failed)
            clear();
    });
}

void StartFailureState::show(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == m_text)
        return;
    m_text = trimmed;
    emit changed();
}

void StartFailureState::clear()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    emit changed();
}

void StartFailureState::retry()
{
    if (!shown())
        return;
    if (m_manager.queue().currentIndex() < 0)
        return;
    // Cleared before the retry: should the new start fail with the same words, show() would
    // otherwise take them for a duplicate and emit nothing.
    clear();
    runDetached(m_manager.retryFailedStart(), lcStartFailure, "starting a failed entry again");
}

} // namespace tarvo
