/*
 * Loads the lyrics of the current item, fills the line list from them and finds the line matching
 * the playback position. follow() starts a load when the item changes, and the reply replaces
 * data, rows and active line in one go before anyone is notified. updateActive() then has to be
 * called as the position moves. Line starts are kept in microseconds, while the rows and the
 * player use milliseconds.
 */
#include "ui/screens/playback/audio_lyrics.h"

#include "playback/services/music_queue_sources.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/playback/audio_player_state.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioLyrics, "tarvotv.ui.audioplayer")

AudioLyrics::AudioLyrics(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioPlayerServer> server,
                         QObject *parent)
    : QObject(parent)
    , m_manager(std::move(manager))
    , m_server(std::move(server))
    , m_model(new RecordListModel<AudioLyricRow>({RecordListModel<AudioLyricRow>::field("text", &AudioLyricRow::text),
                                                  RecordListModel<AudioLyricRow>::field("startMs", &AudioLyricRow::startMs)},
                                                 this))
{
    if (!m_manager || !m_server)
        throw std::invalid_argument("The lyrics need the playback manager and the server");
    m_notifier.start();
}

AudioLyrics::~AudioLyrics() { m_lifetime.close(); }

void AudioLyrics::follow(const std::optional<AggregatedItem> &item)
{
    if (!item)
        return;
    const QString id = item->id();
    if (m_itemId && *m_itemId == id)
        return;
    // Remembered before the reply is in, so repeated calls for the same item start no second
    // request, even after a failure.
    m_itemId = id;
    runDetached(load(*item, music::offlineLyricsPath(*m_manager)), lcAudioLyrics, "lyrics");
}

QCoro::Task<void> AudioLyrics::load(AggregatedItem item, std::optional<QString> localPath)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioPlayerServer> server = m_server;
    const QString id = item.id();
    LyricsData lyrics;
    try {
        lyrics = co_await server->lyrics(item, localPath);
    } catch (const std::exception &error) {
        // A failure leaves the lyrics empty and carries on, so the previous track's lines are
        // still cleared.
        qCDebug(lcAudioLyrics) << "no lyrics for the track:" << error.what();
    }
    // The ticket comes first because the id is a member. The id test drops a late reply for a
    // track that is no longer current.
    if (!ticket || !m_itemId || *m_itemId != id)
        co_return;
    m_data = std::move(lyrics);
    QList<AudioLyricRow> rows;
    for (const LyricLine &line : m_data.lines)
        rows << AudioLyricRow{line.text, qint64(line.start.count() / 1000)};
    m_model->setRows(rows);
    m_active = -1;
    findActive();
    m_notifier.publish();
    emit loaded();
}

void AudioLyrics::updateActive()
{
    findActive();
    m_notifier.publish();
}

void AudioLyrics::findActive()
{
    if (!m_data.isSynced) {
        m_active = -1;
        return;
    }
    const std::chrono::microseconds position(m_manager->state().positionMs() * 1000);
    int active = -1;
    for (int i = int(m_data.lines.size()) - 1; i >= 0; --i) {
        if (m_data.lines[size_t(i)].start <= position) {
            active = i;
            break;
        }
    }
    m_active = active;
}

void AudioLyrics::seekTo(int line)
{
    // Guards against an index from a list that has since been replaced by a shorter one.
    if (line < 0 || line >= int(m_data.lines.size()))
        return;
    runDetached(m_manager->seekTo(m_data.lines[size_t(line)].start.count() / 1000), lcAudioLyrics, "lyric seek");
}

} // namespace tarvo
