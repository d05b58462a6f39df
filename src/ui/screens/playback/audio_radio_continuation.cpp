/*
 * Tops up the playback queue from the server when it runs short. queueChanged() decides whether to
 * ask and starts extend(), which awaits the mix and appends the new entries. m_inFlight allows one
 * request at a time, and m_seedId stops the same song from being asked for twice in a row.
 */
#include "ui/screens/playback/audio_radio_continuation.h"

#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "ui/screens/playback/audio_player_state.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QSet>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioRadio, "tarvotv.ui.audioplayer")

AudioRadioContinuation::AudioRadioContinuation(std::shared_ptr<PlaybackManager> manager,
                                               std::shared_ptr<AudioPlayerServer> server, QObject *parent)
    : QObject(parent), m_manager(std::move(manager)), m_server(std::move(server))
{
    if (!m_manager || !m_server)
        throw std::invalid_argument("The queue's continuation needs the playback manager and the server");
}

AudioRadioContinuation::~AudioRadioContinuation() { m_lifetime.close(); }

void AudioRadioContinuation::queueChanged(const std::optional<AggregatedItem> &current)
{
    if (m_inFlight)
        return;
    const QueueService &queue = m_manager->queue();
    if (queue.repeatMode() != RepeatMode::none)
        return;
    const int index = queue.currentIndex();
    // Entries after the current one are size - index - 1: with 10 entries, index 7 leaves 2 and
    // goes on, index 6 leaves 3 and stops.
    if (index < 0 || queue.size() == 0 || queue.size() - index - 1 > kWhenLeft)
        return;
    if (!current || (m_seedId && *m_seedId == current->id()))
        return;
    // An audiobook goes on with its own chapters, never with a mix of songs.
    if (current->isAudiobook())
        return;
    // Both marks are set before the coroutine starts, so a queue change during the request finds
    // them in place.
    m_inFlight = true;
    m_seedId = current->id();
    runDetached(extend(*current), lcAudioRadio, "instant mix");
}

QCoro::Task<void> AudioRadioContinuation::extend(AggregatedItem seed)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioPlayerServer> server = m_server;
    QList<QueueEntry> mix;
    bool failed = false;
    try {
        mix = co_await server->instantMix(seed, kLimit);
    } catch (const std::exception &error) {
        qCDebug(lcAudioRadio) << "no instant mix; asked again on the next change:" << error.what();
        failed = true;
    }
    // The object may be gone after the wait, so the ticket is tested before any member is touched.
    if (!ticket)
        co_return;
    if (failed) {
        m_seedId.reset();
        m_inFlight = false;
        co_return;
    }
    // The queue is read after the wait, so entries added meanwhile count as known. Adding each
    // accepted id below also drops repeats within the mix.
    QSet<QString> known;
    for (const QueueEntry &entry : m_manager->queue().items())
        if (entry.kind() != QueueEntry::Kind::offlineId)
            known.insert(entry.id());
    QList<QueueEntry> added;
    for (const QueueEntry &entry : mix) {
        if (entry.id().isEmpty() || known.contains(entry.id()))
            continue;
        known.insert(entry.id());
        added << entry;
    }
    m_inFlight = false;
    if (!added.isEmpty())
        m_manager->queue().addItems(added);
}

} // namespace tarvo
