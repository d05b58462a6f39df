#pragma once

#include "data/models/aggregated_item.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AudioPlayerServer;
class PlaybackManager;

// One row of the visible queue.
struct AudioQueueRow {
    int queueIndex = 0; // into the whole queue
    QString title;
    QString subtitle;
    QString artwork;
    bool current = false;
    bool operator==(const AudioQueueRow &) const = default;
};

// The music player's visible queue: the rows from the current entry on, the
// row under the pointer, playing and moving a row, and saving the whole
// queue as a playlist named after the playing item's album.
class AudioQueueList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AudioPlayerState")

    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(int start READ start NOTIFY startChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(int hoveredRow READ hoveredRow WRITE setHoveredRow NOTIFY hoveredRowChanged)
    Q_PROPERTY(QString playlistNameSuggestion READ playlistNameSuggestion NOTIFY playlistNameSuggestionChanged)

public:
    // currentItem: the playing item, asked when a playlist is named or saved.
    AudioQueueList(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioPlayerServer> server,
                   std::function<std::optional<AggregatedItem>()> currentItem, QObject *parent = nullptr);
    ~AudioQueueList() override;

    RecordListModelBase *rows() const { return m_rows; }
    // The queue index of the first row.
    int start() const;
    bool empty() const;
    int hoveredRow() const { return m_hoveredRow; }
    void setHoveredRow(int row);
    QString playlistNameSuggestion() const;

    // The rows again from the queue.
    void refresh();
    // Rows count from the start index.
    Q_INVOKABLE void playRow(int row);
    // Moves a row to the insertion position `to` (which may be the row count).
    Q_INVOKABLE void moveRow(int from, int to);
    // The playlist prompt's text; nothing happens for a blank name.
    Q_INVOKABLE void saveQueueAsPlaylist(const QString &name);
    // Whether the queue holds an item to save.
    Q_INVOKABLE bool canSaveQueue() const;

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void startChanged();
    void emptyChanged();
    void hoveredRowChanged();
    void playlistNameSuggestionChanged();
    // A row is about to play: the queue index.
    void rowChosen(int index);
    // A snack bar's text.
    void messageRequested(const QString &text);

private:
    QCoro::Task<void> createPlaylist(AggregatedItem item, QStringList ids, QString name);

    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<AudioPlayerServer> m_server;
    std::function<std::optional<AggregatedItem>()> m_currentItem;
    RecordListModel<AudioQueueRow> *m_rows;
    int m_hoveredRow = -1;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
