#pragma once

// The action row of an album's or playlist's page: Play, Shuffle, Download,
// Delete Downloaded, Delete and Playlist (add to a playlist), which of them
// the page offers, and where the direction keys lead from them. The rules
// are plain functions; the model runs the presses through the page's screen
// model and follows the download service while the page is shown.

#include "data/downloads/download_service.h"
#include "data/models/aggregated_item.h"
#include "util/models/record_list_model.h"
#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/screens/detail/detail_action.h"

#include <QCoroTask>

namespace tarvo {

class AppLocalizations;
class ItemDetailScreenModel;

// Play, Shuffle, Download, DeleteDownloaded, Delete or Playlist, and its key.
struct AlbumActionEntry {
    DetailAction action = DetailAction::Play;
    QString key;
    QString label;
    QString icon;
    bool operator==(const AlbumActionEntry &) const = default;
};

// What the row is built from.
struct AlbumActionInputs {
    QString type;           // "MusicAlbum" or "Playlist"
    bool canDelete = false; // the server lets the user delete the item
    QList<AggregatedItem> tracks;
    bool tv = false;
    bool userCanDownload = false;   // false on TV
    bool downloadsAvailable = false; // a download service runs
    bool hasDownloaded = false;      // a track of the page is completely downloaded
};

namespace album_actions {

// "Audio" or "AudioBook", or an audio media type.
bool isAudioItem(const AggregatedItem &item);
// An album, or a playlist of at least one track whose tracks are all audio.
bool canDownload(const AlbumActionInputs &inputs);
// Only off TV, only for an album.
bool canDeleteDownloaded(const AlbumActionInputs &inputs);
QList<AlbumActionEntry> entries(const AlbumActionInputs &inputs, const AppLocalizations &l10n);
// "chapters" for an audiobook collection, else "tracks" (the same in every language).
QString trackNoun(const AggregatedItem &item);

// Where a direction key on button `index` of `count` leads: nowhere (the
// button's own keys), nowhere but consumed, the tracks, or the button
// before or after in reading order.
enum class KeyMove { none, stay, down, previous, next };
KeyMove keyMove(int key, int index, int count, bool rightToLeft);

} // namespace album_actions

class AlbumActionRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *screenModel READ screenModelObject WRITE setScreenModelObject NOTIFY screenModelChanged FINAL)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY tvChanged FINAL)
    Q_PROPERTY(QObject *entries READ entriesObject CONSTANT FINAL)
    // The page's name, for the confirmation of Delete Downloaded.
    Q_PROPERTY(QString albumName READ albumName NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool isPlaylist READ isPlaylist NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool hasTracks READ hasTracks NOTIFY rowChanged FINAL)

public:
    enum class Move { None, Stay, Down, Previous, Next };
    Q_ENUM(Move)

    explicit AlbumActionRowModel(QObject *parent = nullptr);
    ~AlbumActionRowModel() override;

    QObject *screenModelObject() const;
    void setScreenModelObject(QObject *model);
    void setScreenModel(ItemDetailScreenModel *model);
    bool tv() const { return m_tv; }
    void setTv(bool tv);
    QObject *entriesObject() const { return m_entries; }
    const RecordListModel<AlbumActionEntry> &entryList() const { return *m_entries; }
    QString albumName() const;
    bool isPlaylist() const;
    bool hasTracks() const;
    bool hasDownloaded() const { return m_hasDownloaded; }

    // Runs a press; Delete Downloaded and Delete ask first (the signals below).
    Q_INVOKABLE void press(tarvo::DetailActions::Action action);
    // The confirmations' answers.
    Q_INVOKABLE void deleteDownloadedConfirmed();
    Q_INVOKABLE void deleteConfirmed();
    // Where a key event (a QML KeyEvent) on button `index` of `count` leads.
    Q_INVOKABLE Move keyMove(QObject *event, int index, int count, bool rightToLeft) const;
    Q_INVOKABLE void rebuild();

signals:
    void screenModelChanged();
    void tvChanged();
    void rowChanged();
    void confirmDeleteDownloadedRequested();
    void confirmDeleteRequested();

private:
    void follow();
    QCoro::Task<void> deleteDownloaded(QList<AggregatedItem> tracks, FlowTicket alive);
    AlbumActionInputs inputs() const;
    QSet<QString> trackIds() const;

    QPointer<ItemDetailScreenModel> m_screen;
    DownloadStartAnnouncement m_startAnnouncement;
    QMetaObject::Connection m_vmConnection;
    QMetaObject::Connection m_screenConnection;
    QMetaObject::Connection m_downloadsConnection;
    bool m_tv = false;
    bool m_hasDownloaded = false;
    RecordListModel<AlbumActionEntry> *m_entries;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
