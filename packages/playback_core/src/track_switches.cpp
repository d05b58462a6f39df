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

const MediaStream *switchStreamWithIndex(const MediaStreamList &streams, int index)
{
    for (const MediaStream &s : streams)
        if (s.index == index)
            return &s;
    return nullptr;
}

std::optional<QString> switchStreamText(const MediaStream *stream, QString MediaStream::*field)
{
    if (!stream || (stream->*field).isEmpty())
        return std::nullopt;
    return stream->*field;
}

} // namespace

TrackSwitches::TrackSwitches(PlaybackManager &manager) : m(manager)
{
    m_gate = new SwitchGate;
    m_gate->setParent(&manager);
}

QCoro::Task<void> TrackSwitches::lock()
{
    const QPointer<SwitchGate> gate = m_gate;
    while (m_busy) {
        co_await awaitSignalOnce(gate.data(), &SwitchGate::released);
        if (!gate)
            co_return;
    }
    m_busy = true;
}

void TrackSwitches::unlock()
{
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
        if (!m_life)
            return;
        if (m_reportsPaused)
            --m_switches->m_reportsPaused;
        m_switches->unlock();
    }
    void pauseReports()
    {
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
    const FlowTicket life = m.m_lifetime.join();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    const std::optional<StreamResolutionResult> &resolution = m.m_resolution;
    const MediaStreamList streams =
        resolution ? mediaStreamsOfType(resolution->mediaStreams, QLatin1String("audio")) : MediaStreamList();
    const MediaStream *chosen = switchStreamWithIndex(streams, serverIndex);
    m_remembered.audioIndex = serverIndex;
    m_remembered.audioLanguage = switchStreamText(chosen, &MediaStream::language);
    m_remembered.audioTitle = switchStreamText(chosen, &MediaStream::displayTitle);
    if (m.m_playing && m.m_trackMemory) {
        try {
            m.m_trackMemory->audioChosen(*m.m_playing, streams, serverIndex);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the audio choice failed:" << error.what();
        }
    }
    m.m_audioIndex = serverIndex;
    if (resolution && resolution->playMethod == StreamPlayMethod::transcode) {
        co_await reResolve(m.m_state->positionMs(), false);
    } else if (m.m_backend) {
        m.m_backend->setAudioTrack(serverIndex);
    }
}

QCoro::Task<void> TrackSwitches::changeSubtitleTrack(int serverIndex, bool refreshStreams)
{
    const FlowTicket life = m.m_lifetime.join();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    const std::optional<StreamResolutionResult> &resolution = m.m_resolution;
    const MediaStreamList streams =
        resolution ? mediaStreamsOfType(resolution->mediaStreams, QLatin1String("subtitle")) : MediaStreamList();
    m_remembered.subtitlesOff = false;
    m_remembered.subtitleLanguage = switchStreamText(switchStreamWithIndex(streams, serverIndex), &MediaStream::language);
    if (m.m_playing && m.m_trackMemory) {
        try {
            m.m_trackMemory->subtitleChosen(*m.m_playing, streams, serverIndex);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the subtitle choice failed:" << error.what();
        }
    }
    m.m_subtitleIndex = serverIndex;
    if (refreshStreams || (resolution && resolution->playMethod == StreamPlayMethod::transcode)) {
        co_await reResolve(m.m_state->positionMs(), false);
    } else if (m.m_backend) {
        m.m_backend->setSubtitleTrack(serverIndex);
    }
}

QCoro::Task<void> TrackSwitches::disableSubtitles()
{
    const FlowTicket life = m.m_lifetime.join();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    hold.pauseReports();
    m_remembered.subtitlesOff = true;
    m.m_subtitleIndex = -1;
    if (m.m_playing && m.m_trackMemory) {
        try {
            m.m_trackMemory->subtitleChosen(
                *m.m_playing,
                m.m_resolution ? mediaStreamsOfType(m.m_resolution->mediaStreams, QLatin1String("subtitle")) : MediaStreamList(),
                -1);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "remembering the subtitle choice failed:" << error.what();
        }
    }
    if (m.m_backend)
        m.m_backend->setSubtitleTrack(-1);
}

QCoro::Task<void> TrackSwitches::changeBitrate(std::optional<double> mbps)
{
    const FlowTicket life = m.m_lifetime.join();
    co_await lock();
    if (!life)
        co_return;
    Hold hold(this, life);
    m.m_bitrateMbps = mbps;
    if (m.m_playing) {
        hold.pauseReports();
        co_await reResolve(m.m_state->positionMs(), mbps.has_value());
    }
}

QCoro::Task<void> TrackSwitches::reResolve(qint64 positionMs, bool forceTranscode)
{
    const std::optional<QueueEntry> entry = m.m_queue->current();
    if (!entry)
        co_return;
    const FlowTicket ticket = m.m_starts.start();
    // The session goes on: the old stream is let go without a stop report.
    const std::optional<StreamResolutionResult> old = m.m_resolution;
    if (old && old->playMethod == StreamPlayMethod::transcode && m.m_reporter) {
        try {
            co_await m.m_reporter->stopTranscoding(*old);
        } catch (const std::exception &error) {
            qCDebug(lcPlayback) << "stopping the transcode failed:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    m.m_tick.reset();
    m.m_itemUp = false;
    if (m.m_backend)
        m.m_backend->stop();
    PlaybackManager::Start start;
    start.entry = *entry;
    start.positionMs = positionMs;
    start.options.audioStreamIndex = m.m_audioIndex;
    start.options.subtitleStreamIndex = m.m_subtitleIndex;
    start.options.mediaSourceId = old ? std::optional<QString>(old->mediaSourceId) : std::nullopt;
    if (forceTranscode) {
        start.options.methods.directPlay = false;
        start.options.methods.directStream = false;
    }
    start.ticket = ticket;
    start.sameItem = true;
    co_await m.startEntry(std::move(start));
}

} // namespace tarvo
