/*
 * Merges two sources of failure into one text: a playback start that failed and a stream lost
 * while playing. The loss state is asked first, and the start failure counts only while no loss is
 * shown. Nothing is stored here, so changes of the loss, the start state or the queue all just
 * raise the one change signal.
 */
#include "ui/screens/playback/audio_failure_state.h"

#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "ui/screens/playback/stream_loss_state.h"

namespace tarvo {

AudioFailureState::AudioFailureState(PlaybackManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_loss(new StreamLossState(manager, this))
{
    connect(m_loss, &StreamLossState::changed, this, &AudioFailureState::changed);
    connect(&m_manager, &PlaybackManager::bringupStateChanged, this, &AudioFailureState::changed);
    connect(&m_manager.queue(), &QueueService::queueChanged, this, &AudioFailureState::changed);
}

QString AudioFailureState::startFailure() const
{
    const PlaybackBringupState &bringup = m_manager.bringupState();
    if (bringup.phase != PlaybackBringupPhase::failed)
        return {};
    // A start the viewer gave up on ends without a message; the codes of a
    // lost stream are told by the loss itself.
    const QString message = bringup.message.trimmed();
    if (message.isEmpty() || bringup.cancelled || message == QLatin1String("live-stream-lost")
        || message == QLatin1String("stream-starved"))
        return {};
    // A failure belongs to the entry it was recorded for. Once the queue moves to another entry
    // the ids differ and the text vanishes, which is why queue changes are watched too.
    const std::optional<QueueEntry> current = m_manager.queue().current();
    if (!current || current->id() != bringup.itemId)
        return {};
    return message;
}

QString AudioFailureState::text() const
{
    if (m_loss->shown())
        return m_loss->text();
    return startFailure();
}

// Only a loss can be retried; a failed start shows its text without that offer.
bool AudioFailureState::retryable() const { return m_loss->shown(); }

void AudioFailureState::retry() { m_loss->retry(); }

} // namespace tarvo
