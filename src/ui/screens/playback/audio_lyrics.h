#pragma once

// The music player's lyrics: asked once for each item while it is current
// (the downloaded document first), the lines as a list, and the line the
// position reached when the lyrics carry times. A seek to a line plays from
// its start.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AudioPlayerServer;
class PlaybackManager;

struct AudioLyricRow {
    QString text;
    qint64 startMs = 0;
    bool operator==(const AudioLyricRow &) const = default;
};

class AudioLyrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudioPlayerState")

    Q_PROPERTY(tarvo::RecordListModelBase *lines READ linesModel CONSTANT)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool synced READ synced NOTIFY syncedChanged)
    // The line the position reached; -1 for none or plain lyrics.
    Q_PROPERTY(int active READ active NOTIFY activeChanged)

public:
    AudioLyrics(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioPlayerServer> server,
                QObject *parent = nullptr);
    ~AudioLyrics() override;

    RecordListModelBase *linesModel() const { return m_model; }
    bool available() const { return m_data.isNotEmpty(); }
    bool synced() const { return m_data.isSynced; }
    int active() const { return m_active; }
    const LyricsData &data() const { return m_data; }
    int lineCount() const { return int(m_data.lines.size()); }
    // Where a cursor over the lines starts: the active line, else the first.
    int currentLine() const { return m_data.isSynced ? std::max(0, m_active) : 0; }

    // The current item: its lyrics are asked unless they were for it already.
    void follow(const std::optional<AggregatedItem> &item);
    // The position moved.
    void updateActive();
    Q_INVOKABLE void seekTo(int line);

signals:
    void availableChanged();
    void syncedChanged();
    void activeChanged();
    // An item's lyrics (or their absence) arrived.
    void loaded();

private:
    QCoro::Task<void> load(AggregatedItem item, std::optional<QString> localPath);
    void findActive();

    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<AudioPlayerServer> m_server;
    RecordListModel<AudioLyricRow> *m_model;
    LyricsData m_data;
    std::optional<QString> m_itemId;
    int m_active = -1;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
