#pragma once

// The sheet of one track of a page's track list: Play, Play Next, View
// Details, Add to Queue, Add to Playlist, the track's download entries,
// Delete from Playlist, Move Up, Move Down, the favourite and Cancel. Which
// entries it offers is a plain function; the model runs the chosen one
// through the list's host (the item page's or a library's screen model).

#include "data/database/offline_rows.h"
#include "data/models/aggregated_item.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <async_support/flow_guard.h>

#include <optional>

namespace tarvo {

class AppLocalizations;
class TrackSheetHost;
class TrackSheetServices;

struct TrackSheetEntry {
    QString key;
    QString label;
    QString icon;
    bool operator==(const TrackSheetEntry &) const = default;
};

struct TrackSheetInputs {
    bool favorite = false;
    // The user may download here and the track can be kept offline.
    bool downloadable = false;
    // A download of the track runs; its offline copy is complete.
    bool downloading = false;
    bool downloaded = false;
    // The list's entries can be removed and moved.
    bool editable = false;
    int index = 0;
    int count = 0;
};

namespace track_sheet {

QList<TrackSheetEntry> entries(const TrackSheetInputs &inputs, const AppLocalizations &l10n);
// An offline row counts as downloaded when it is complete and has its file.
bool isDownloaded(const std::optional<DownloadedItem> &row);
// The heading's second line: the track's artists joined by ", ", else its album artist.
QString artistsLine(const AggregatedItem &track);

} // namespace track_sheet

class TrackActionSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *screenModel READ screenModelObject WRITE setScreenModelObject NOTIFY screenModelChanged FINAL)
    // The page's entries can be removed and moved (a playlist the user may edit).
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged FINAL)
    Q_PROPERTY(QObject *entries READ entriesObject CONSTANT FINAL)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged FINAL)
    Q_PROPERTY(QString artists READ artists NOTIFY trackChanged FINAL)
    // The row the sheet was last opened for.
    Q_PROPERTY(int lastIndex READ lastIndex NOTIFY trackChanged FINAL)

public:
    explicit TrackActionSheetModel(QObject *parent = nullptr);
    ~TrackActionSheetModel() override;

    QObject *screenModelObject() const;
    void setScreenModelObject(QObject *model);
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    QObject *entriesObject() const { return m_entries; }
    const RecordListModel<TrackSheetEntry> &entryList() const { return *m_entries; }
    QString title() const { return m_track ? m_track->name() : QString(); }
    QString artists() const { return m_track ? track_sheet::artistsLine(*m_track) : QString(); }
    int lastIndex() const { return m_index; }

    // Shows the sheet of track `index` of the page's list; false when there is none.
    Q_INVOKABLE bool showTrack(int index);
    // Runs an entry (the sheet has closed). View Details answers the route to
    // push; every other entry answers nothing.
    Q_INVOKABLE QString run(const QString &key);

signals:
    void screenModelChanged();
    void editableChanged();
    void trackChanged();
    // A move of the entry: the row to keep in view and focused.
    void moved(int to);

private:
    void rebuild();
    QCoro::Task<void> readOfflineRow(QString itemId);
    QCoro::Task<void> deleteDownload(AggregatedItem track);

    TrackSheetServices *services() const;

    // The screen model that hosts the list, and it as the sheet's host.
    QPointer<QObject> m_screen;
    TrackSheetHost *m_host = nullptr;
    bool m_editable = false;
    int m_index = -1;
    std::optional<AggregatedItem> m_track;
    // The track's offline row as last read (none: no row, or not read yet).
    std::optional<DownloadedItem> m_offlineRow;
    QMetaObject::Connection m_downloadsConnection;
    // A newer read of the offline row (another track, a download change)
    // makes older ones write nothing.
    FlowGeneration m_rowReads;
    FlowGeneration m_lifetime;
    RecordListModel<TrackSheetEntry> *m_entries;
};

} // namespace tarvo
