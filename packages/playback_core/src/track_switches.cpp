// The track and bitrate switches of the item playing.

#include "track_switches.h"

#include "manager_start.h"
#include "manager_support.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"

#include <signal_wait/await_signal_once.h>
#include <QPointer>

namespace tarvo {

namespace {

// The result points into the given list, so it is valid only as long as that list is; null when no
// stream has the index.
const MediaStream *switchStreamWithIndex(const MediaStreamList &streams, int index)
{
    for (const MediaStream &s : streams)
        if (s.index == index)
            return &s;
    return nullptr;
}

// A missing stream and an empty field both come out as no value, so callers can pass a failed
// lookup straight in.
std::optional<QString> switchStreamText(const MediaStream *stream, QString MediaStream::*field)
{
    if (!stream || (stream->*field).isEmpty())
        return std::nullopt;
    return stream->*field;
}

} // namespace

TrackSwitches::TrackSwitches(std::unique_ptr<TrackSwitchSession> session, QObject &gateParent) : m(std::move(session))
{
    // The gate belongs to its QObject parent, which deletes it; it can therefore be gone while a
    // switch still waits on it.
    m_gate = new SwitchGate;
    m_gate->setParent(&gateParent);
}

QCoro::Task<void> TrackSwitches::lock()
{
    // A local guard, because this object may no longer exist when the wait ends: the gate is
    // checked before any member is read again. If it is gone, the coroutine returns without the
    // lock, which is why callers test their ticket next.
    const QPointer<SwitchGate> gate = m_gate;
    // A loop, since one release can wake several waiters: the first to resume sets the flag and
    // the others wait again.
    while (m_busy) {
        co_await awaitSignalOnce(gate.data(), &SwitchGate::released);
        if (!gate)
            co_return;
    }
    m_busy = true;
}

void TrackSwitches::unlock()
{
    // Cleared before the signal, so that a waiter resumed by it finds the lock free.
    m_busy = false;
    emit m_gate->released();
}

// Holds the switch lock (and optionally paused progress reports) until the
// switch ends, also when it ends by an exception.
class TrackSwitches::Hold {
public:
    Hold(TrackSwitches *switches, FlowTicket life) : m_switches(switches), m_life(std::move(life)) {}
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    ~Hold()
    {
        // With a stale ticket the switches may be gone too, so nothing of theirs is touched.
        if (!m_life)
            return;
        if (m_reportsPaused)
            --m_switches->m_reportsPaused;
        m_switches->unlock();
    }
    void pauseReports()
    {
        // Counts once per hold however often it is called, matching the single decrement in the
        // destructor.
        if (!std::exchange(m_reportsPaused, true))
            ++m_switches->m_reportsPaused;
    }

private:
    TrackSwitches *m_switches;
    FlowTicket m_life;
    bool m_reportsPaused = false;
};

QCoro::Task<void> TrackSwitches::changeAudioTrack(int serverIndex)
{
    // Taken before the wait, while the session is certain to exist; afterwards the ticket tells
    // whether members may still be used.
    const FlowTicket life = m->lifetime();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    // Read only once the lock is held, so it reflects what the previous switch left behind.
    const std::optional<StreamResolutionResult> &resolution = m->resolution();
    const MediaStreamList streams =
        resolution ? mediaStreamsOfType(resolution->mediaStreams, QLatin1String("audio")) : MediaStreamList();
    const MediaStream *chosen = switchStreamWithIndex(streams, serverIndex);
    // The index is kept even when no stream carries it; language and title are then empty.
    m_remembered.audioIndex = serverIndex;
    m_remembered.audioLanguage = switchStreamText(chosen, &MediaStream::language);
    m_remembered.audioTitle = switchStreamText(chosen, &MediaStream::displayTitle);
    if (m->playing() && m->trackMemory()) {
        // A failure to remember is only logged, and the switch itself still goes on.
        try {
            m->trackMemory()->audioChosen(*m->playing(), streams, serverIndex);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the audio choice failed:" << error.what();
        }
    }
    // Set before the reopening, because the next stream is requested with this choice. Without a
    // transcode the engine switches by itself, and with no engine only the choice is stored.
    m->setAudioIndex(serverIndex);
    if (resolution && resolution->playMethod == StreamPlayMethod::transcode) {
        co_await m->reopen(m->positionMs(), false);
    } else if (PlayerBackend *backend = m->backend()) {
        backend->setAudioTrack(serverIndex);
    }
}

QCoro::Task<void> TrackSwitches::changeSubtitleTrack(int serverIndex, bool refreshStreams)
{
    const FlowTicket life = m->lifetime();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    const std::optional<StreamResolutionResult> &resolution = m->resolution();
    const MediaStreamList streams =
        resolution ? mediaStreamsOfType(resolution->mediaStreams, QLatin1String("subtitle")) : MediaStreamList();
    m_remembered.subtitlesOff = false;
    m_remembered.subtitleLanguage = switchStreamText(switchStreamWithIndex(streams, serverIndex), &MediaStream::language);
    rememberSubtitle(streams, serverIndex);
    m->setSubtitleIndex(serverIndex);
    // A refresh reopens the item even when it is not transcoded; otherwise the engine changes the
    // track in place.
    if (refreshStreams || (resolution && resolution->playMethod == StreamPlayMethod::transcode)) {
        co_await m->reopen(m->positionMs(), false);
    } else if (PlayerBackend *backend = m->backend()) {
        backend->setSubtitleTrack(serverIndex);
    }
}

// Unlike a change of subtitle track, this does not reopen the stream, not even a transcode: the
// choice becomes -1 and the engine is told the same.
QCoro::Task<void> TrackSwitches::disableSubtitles()
{
    const FlowTicket life = m->lifetime();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    m_remembered.subtitlesOff = true;
    m->setSubtitleIndex(-1);
    const std::optional<StreamResolutionResult> &resolution = m->resolution();
    rememberSubtitle(
        resolution ? mediaStreamsOfType(resolution->mediaStreams, QLatin1String("subtitle")) : MediaStreamList(), -1);
    if (PlayerBackend *backend = m->backend())
        backend->setSubtitleTrack(-1);
}

QCoro::Task<void> TrackSwitches::changeBitrate(std::optional<double> mbps)
{
    const FlowTicket life = m->lifetime();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    m->setBitrate(mbps);
    // With nothing playing the bitrate is just stored. Otherwise the item is reopened at its
    // position: a value such as 8.0 forces a transcode, no value leaves that unforced.
    if (m->playing()) {
        hold.pauseReports();
        co_await m->reopen(m->positionMs(), mbps.has_value());
    }
}

// Does nothing without a playing item or a track memory; an exception from the memory stops here,
// so callers carry on with the switch.
void TrackSwitches::rememberSubtitle(const MediaStreamList &streams, int serverIndex)
{
    if (!m->playing() || !m->trackMemory())
        return;
    try {
        m->trackMemory()->subtitleChosen(*m->playing(), streams, serverIndex);
    } catch (const std::exception &error) {
        qCWarning(lcPlayback) << "remembering the subtitle choice failed:" << error.what();
    }
}

} // namespace tarvo
