/*
 * Presents the shared playback queue as rows that begin at the current entry, and turns row
 * actions back into queue indexes by adding start(). Rows are rebuilt only by refresh(), while
 * start(), empty() and the actions read the queue live, so a queue change needs a refresh to keep
 * row numbers and indexes in step. Playing and saving run as detached coroutines, and saving
 * reports its outcome through messageRequested.
 */
#include "ui/screens/playback/audio_queue_list.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "ui/screens/playback/audio_player_state.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcAudioPlayer)

AudioQueueList::AudioQueueList(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioPlayerServer> server,
                               std::function<std::optional<AggregatedItem>()> currentItem, QObject *parent)
    : QObject(parent)
    , m_manager(std::move(manager))
    , m_server(std::move(server))
    , m_currentItem(std::move(currentItem))
    , m_rows(new RecordListModel<AudioQueueRow>({RecordListModel<AudioQueueRow>::field("queueIndex", &AudioQueueRow::queueIndex),
                                                 RecordListModel<AudioQueueRow>::field("title", &AudioQueueRow::title),
                                                 RecordListModel<AudioQueueRow>::field("subtitle", &AudioQueueRow::subtitle),
                                                 RecordListModel<AudioQueueRow>::field("artwork", &AudioQueueRow::artwork),
                                                 RecordListModel<AudioQueueRow>::field("current", &AudioQueueRow::current)},
                                                this))
{
}

// A createPlaylist still waiting on the server tests its ticket from this generation before it
// emits, so the generation is closed as the object goes away.
AudioQueueList::~AudioQueueList() { m_lifetime.close(); }

// Without a current entry (index -1) the rows begin at 0, and an index past the end is held to the
// last entry: size 5 and index 7 give 4.
int AudioQueueList::start() const
{
    const QueueService &queue = m_manager->queue();
    const int size = queue.size();
    const int current = queue.currentIndex();
    if (size == 0 || current < 1)
        return 0;
    return current < size ? current : size - 1;
}

bool AudioQueueList::empty() const { return m_manager->queue().size() == 0; }

void AudioQueueList::refresh()
{
    const QueueService &queue = m_manager->queue();
    const QList<QueueEntry> items = queue.items();
    const AppLocalizations l10n = currentAppLocalizations();
    QList<AudioQueueRow> rows;
    for (int i = start(); i < items.size(); ++i) {
        AudioQueueRow row;
        row.queueIndex = i;
        row.current = i == queue.currentIndex();
        // An entry without an item still gets a row, titled by its one-based place in the whole
        // queue (index 4 asks for number 5). Skipping it would break the rule that a row's index
        // is start() + row.
        if (const std::optional<AggregatedItem> item = music::itemOf(items[i])) {
            row.title = item->name();
            row.subtitle = music::artistLine(*item);
            row.artwork = m_server->artworkSource(*item);
        } else {
            row.title = l10n.trackNumber(i + 1);
        }
        rows << row;
    }
    m_rows->setRows(rows);
}

void AudioQueueList::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    emit hoveredRowChanged();
}

void AudioQueueList::playRow(int row)
{
    const int index = start() + row;
    // A negative row is refused by itself, because adding the start could turn it into a valid
    // earlier entry: start 3 and row -1 give 2.
    if (row < 0 || index >= m_manager->queue().size())
        return;
    emit rowChosen(index);
    runDetached(m_manager->playFromQueue(index), lcAudioPlayer, "playing from the queue");
}

void AudioQueueList::moveRow(int from, int to)
{
    // One reading of the start shifts both ends, taken before the reorder can change the current
    // entry: start 3, from 0, to 2 becomes reorder(3, 5).
    const int first = start();
    m_manager->queue().reorder(first + from, first + to);
}

QString AudioQueueList::playlistNameSuggestion() const
{
    const std::optional<AggregatedItem> item = m_currentItem();
    const QString album = item ? item->album().value_or(QString()) : QString();
    return album.isEmpty() ? QStringLiteral("My Playlist") : album;
}

bool AudioQueueList::canSaveQueue() const { return !music::queuedItemIds(m_manager->queue()).isEmpty(); }

void AudioQueueList::saveQueueAsPlaylist(const QString &name)
{
    const QStringList ids = music::queuedItemIds(m_manager->queue());
    const QString trimmed = name.trimmed();
    const std::optional<AggregatedItem> item = m_currentItem();
    if (ids.isEmpty() || trimmed.isEmpty() || !item)
        return;
    runDetached(createPlaylist(*item, ids, trimmed), lcAudioPlayer, "saving the queue");
}

// Parameters are taken by value because the coroutine can still be suspended after the caller's
// locals are gone.
QCoro::Task<void> AudioQueueList::createPlaylist(AggregatedItem item, QStringList ids, QString name)
{
    const FlowTicket ticket = m_lifetime.join();
    // This copy keeps the server alive during the wait even if the list is destroyed; after the
    // wait, members are reached only behind the ticket.
    const std::shared_ptr<AudioPlayerServer> server = m_server;
    try {
        co_await server->createPlaylist(item, ids, name);
    } catch (const std::exception &) {
        const QString text = QStringLiteral("Could not save playlist: ")
                             + describeError(std::current_exception(), currentAppLocalizations());
        if (ticket)
            emit messageRequested(text);
        co_return;
    }
    if (ticket)
        emit messageRequested(QStringLiteral("Saved \"%1\"").arg(name));
}

} // namespace tarvo
