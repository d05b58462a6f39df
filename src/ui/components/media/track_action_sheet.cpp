/*
 * Builds the action list for one track of a host's list and carries out the action picked from it.
 * showTrack() stores the track and its index, and rebuild() turns them, the host's answers and the
 * download state into entries. The offline row arrives through a coroutine, so the list is first
 * filled without it and built again once it is read. run() takes an entry's key, checks that the
 * row still holds the same track and passes the work to the host, its services, the download
 * service or the playlist.
 */
#include "ui/components/media/track_action_sheet.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/download_service.h"
#include "data/repositories/offline_repository.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/components/media/track_sheet_host.h"
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrackSheet, "tarvotv.detail.tracks")

namespace tarvo {

namespace track_sheet {

QList<TrackSheetEntry> entries(const TrackSheetInputs &in, const AppLocalizations &l10n)
{
    QList<TrackSheetEntry> out{{QStringLiteral("play"), l10n.play(), QStringLiteral("play_arrow")},
                               {QStringLiteral("playNext"), l10n.trackActionPlayNext(), QStringLiteral("queue_play_next")},
                               {QStringLiteral("viewDetails"), l10n.trackActionViewDetails(), QStringLiteral("info_outline")},
                               {QStringLiteral("addToQueue"), l10n.trackActionAddToQueue(), QStringLiteral("add_to_queue")},
                               {QStringLiteral("addToPlaylist"), l10n.trackActionAddToPlaylist(), QStringLiteral("playlist_add")}};
    if (in.downloadable) {
        // A running download of a track that already has a complete copy
        // offers both its cancel and the deletion.
        if (!in.downloaded && !in.downloading)
            out.append({QStringLiteral("download"), l10n.download(), QStringLiteral("download_for_offline")});
        if (in.downloading)
            out.append({QStringLiteral("cancelDownload"), l10n.trackActionCancelDownload(), QStringLiteral("close")});
        if (in.downloaded)
            out.append({QStringLiteral("deleteDownloaded"), l10n.deleteDownloaded(), QStringLiteral("delete_outline")});
    }
    if (in.editable) {
        out.append({QStringLiteral("deleteFromPlaylist"), l10n.trackActionDeleteFromPlaylist(), QStringLiteral("playlist_remove")});
        // Row 0 of 3 gets only Move Down, row 2 only Move Up, and the sole row of a list neither.
        if (in.index >= 1)
            out.append({QStringLiteral("moveUp"), l10n.trackActionMoveUp(), QStringLiteral("arrow_upward")});
        if (in.index < in.count - 1)
            out.append({QStringLiteral("moveDown"), l10n.trackActionMoveDown(), QStringLiteral("arrow_downward")});
    }
    out.append({QStringLiteral("favorite"),
                in.favorite ? l10n.trackActionRemoveFromFavorites() : l10n.trackActionAddToFavorites(),
                in.favorite ? QStringLiteral("favorite") : QStringLiteral("favorite_border")});
    out.append({QStringLiteral("cancel"), l10n.cancel(), QString()});
    return out;
}

bool isDownloaded(const std::optional<DownloadedItem> &row)
{
    // Only the recorded path is tested, not the disk: a row with status 2 and a null or empty path
    // counts as not downloaded.
    return row && row->downloadStatus == 2 && row->localFilePath && !row->localFilePath->isEmpty();
}

QString artistsLine(const AggregatedItem &track)
{
    const QStringList artists = track.artists();
    if (!artists.isEmpty())
        return artists.join(QStringLiteral(", "));
    return track.albumArtist().value_or(QString());
}

} // namespace track_sheet

namespace {

QList<RecordListModel<TrackSheetEntry>::Role> sheetRoles()
{
    using M = RecordListModel<TrackSheetEntry>;
    return {M::field("entryKey", &TrackSheetEntry::key), M::field("label", &TrackSheetEntry::label),
            M::field("icon", &TrackSheetEntry::icon)};
}

} // namespace

// The list model is created once and owned by this object; later changes only replace its rows,
// which lets the `entries` property be CONSTANT.
TrackActionSheetModel::TrackActionSheetModel(QObject *parent)
    : QObject(parent), m_entries(new RecordListModel<TrackSheetEntry>(sheetRoles(), this))
{
}

TrackActionSheetModel::~TrackActionSheetModel()
{
    // Closing both generations makes a coroutine that resumes later find its ticket false and
    // leave before it touches a member.
    m_lifetime.close();
    m_rowReads.close();
}

QObject *TrackActionSheetModel::screenModelObject() const { return m_screen.data(); }

void TrackActionSheetModel::setScreenModelObject(QObject *model)
{
    auto *host = dynamic_cast<TrackSheetHost *>(model);
    if (model && !host)
        qCWarning(lcTrackSheet) << "a track sheet's screen model lists no tracks:" << model;
    // Both pointers are compared because m_screen turns null by itself when its object is
    // destroyed, while m_host keeps the old address; setting null then still has to clear m_host
    // and notify.
    if (model == m_screen && host == m_host)
        return;
    m_screen = host ? model : nullptr;
    m_host = host;
    emit screenModelChanged();
}

// m_host is a raw pointer, so it may be used only while m_screen is non-null; the other methods
// make the same test before they use it.
TrackSheetServices *TrackActionSheetModel::services() const { return m_screen && m_host ? m_host->sheetServices() : nullptr; }

void TrackActionSheetModel::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

bool TrackActionSheetModel::showTrack(int index)
{
    // A failed lookup returns before any member changes, so the previous track and its entries
    // stay.
    std::optional<AggregatedItem> track = m_screen && m_host ? m_host->sheetTrackAt(index) : std::nullopt;
    if (!track)
        return false;
    m_index = index;
    m_track = std::move(track);
    // The old row belongs to the previous track and could offer deletion for the new one until the
    // read ends.
    m_offlineRow.reset();
    const TrackSheetServices *services = this->services();
    const std::shared_ptr<DownloadService> downloads = services ? services->sheetDownloads() : nullptr;
    QObject::disconnect(m_downloadsConnection);
    // The download rows follow the service while the sheet is open.
    if (downloads) {
        // A change rebuilds at once for the running state, then reads the row again, because the
        // downloaded state comes only from there.
        m_downloadsConnection = connect(downloads.get(), &DownloadService::changed, this, [this] {
            rebuild();
            if (m_track)
                runDetached(readOfflineRow(m_track->id()), lcTrackSheet, "reading a track's offline row");
        });
    }
    rebuild();
    emit trackChanged();
    if (services && services->sheetOffline())
        runDetached(readOfflineRow(m_track->id()), lcTrackSheet, "reading a track's offline row");
    return true;
}

void TrackActionSheetModel::rebuild()
{
    // A download change can arrive after the screen model is gone; the entries then stay as they
    // are.
    if (!m_screen || !m_host || !m_track)
        return;
    const AggregatedItem &track = *m_track;
    TrackSheetInputs in;
    in.favorite = track.isFavorite();
    in.editable = m_editable && m_host->sheetPlaylist();
    in.index = m_index;
    in.count = m_host->sheetTrackCount();
    const TrackSheetServices *services = this->services();
    const std::shared_ptr<DownloadService> downloads = services ? services->sheetDownloads() : nullptr;
    const std::optional<bool> rights = services ? services->sheetUserMayDownload() : std::nullopt;
    const std::shared_ptr<UserPreferences> preferences = m_host->sheetPreferences();
    const bool mayDownload = preferences && userCanDownload(*preferences, rights);
    in.downloadable = downloads && mayDownload && isAudioTrack(track);
    in.downloaded = track_sheet::isDownloaded(m_offlineRow);
    if (downloads) {
        const QHash<QString, DownloadProgress> active = downloads->activeDownloads();
        const auto it = active.constFind(track.id());
        in.downloading = it != active.cend() && it->active();
    }
    m_entries->setRows(track_sheet::entries(in, currentAppLocalizations()));
}

QCoro::Task<void> TrackActionSheetModel::readOfflineRow(QString itemId)
{
    // Started before the early return, so even a call that finds no repository retires older
    // reads.
    const FlowTicket ticket = m_rowReads.start(this);
    const TrackSheetServices *services = this->services();
    const std::shared_ptr<OfflineRepository> offline = services ? services->sheetOffline() : nullptr;
    if (!offline)
        co_return;
    std::optional<DownloadedItem> row;
    try {
        row = co_await offline->getItem(itemId);
    } catch (const std::exception &error) {
        // Without its row the track counts as not downloaded.
        qCWarning(lcTrackSheet) << "a track's offline row could not be read:" << error.what();
    }
    // The ticket is tested first because the model may have been destroyed during the wait, and
    // m_track must not be read then. The id test drops a row read for a track no longer shown.
    if (!ticket || !m_track || m_track->id() != itemId)
        co_return;
    m_offlineRow = std::move(row);
    rebuild();
}

QCoro::Task<void> TrackActionSheetModel::deleteDownload(AggregatedItem track)
{
    const FlowTicket alive = m_lifetime.join(this);
    const TrackSheetServices *services = this->services();
    const std::shared_ptr<DownloadService> downloads = services ? services->sheetDownloads() : nullptr;
    if (!downloads)
        co_return;
    // The coroutine's frame holds the service through a shared_ptr and the track by value, so
    // neither depends on the sheet still showing that track.
    const bool deleted = co_await downloads->deleteDownloadedFiles(std::move(track));
    if (!alive || !m_screen)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    // The services are asked for again, since the screen may have been replaced during the wait
    // and the earlier pointer could be stale.
    if (TrackSheetServices *now = this->services())
        now->sheetTell(deleted ? l10n.trackActionDeletedFile() : l10n.trackActionDeleteFileFailed(), 0);
}

QString TrackActionSheetModel::run(const QString &key)
{
    if (!m_screen || !m_host || !m_track)
        return {};
    const AggregatedItem track = *m_track;
    const int index = m_index;
    // The list may have changed while the sheet was open.
    const std::optional<AggregatedItem> now = m_host->sheetTrackAt(index);
    // If row 3 was opened and an entry above it has since been removed, row 3 holds another track:
    // the ids differ and nothing runs.
    if (!now || now->id() != track.id())
        return {};
    TrackSheetServices *services = this->services();
    // Null when the list is not editable, which turns the removal and move branches into no-ops
    // even if their keys are passed.
    ItemDetailViewModel *playlist = m_editable ? m_host->sheetPlaylist() : nullptr;
    const std::shared_ptr<DownloadService> downloads = services ? services->sheetDownloads() : nullptr;
    if (key == u"play") {
        m_host->playSheetTrack(index);
    } else if (key == u"playNext") {
        if (services)
            services->sheetPlayNext(track);
    } else if (key == u"viewDetails") {
        return Destinations::itemOrPhoto(track.id(), track.type().value_or(QString()),
                                         track.channelId().value_or(QString()), track.serverId());
    } else if (key == u"addToQueue") {
        if (services)
            services->sheetAddToQueue(track);
    } else if (key == u"addToPlaylist") {
        if (services)
            services->sheetAddToPlaylist(track);
    } else if (key == u"download") {
        if (downloads) {
            downloads->downloadItem(track, DownloadQuality::original);
            // `services` needs no null test here: `downloads` can be non-null only when it came
            // from it.
            services->sheetTell(currentAppLocalizations().trackActionDownloading(track.name()), 2000);
        }
    } else if (key == u"cancelDownload") {
        if (downloads)
            downloads->cancelDownload(track.id());
    } else if (key == u"deleteDownloaded") {
        if (downloads)
            runDetached(deleteDownload(track), lcTrackSheet, "deleting a track's download");
    } else if (key == u"deleteFromPlaylist") {
        if (playlist)
            runDetached(playlist->removeTrackFromPlaylist(track), lcTrackSheet, "removing a playlist entry");
    } else if (key == u"moveUp" || key == u"moveDown") {
        const int to = key == u"moveUp" ? index - 1 : index + 1;
        // Up from row 0 gives -1 and down from row 4 of 5 gives 5; both are dropped without a
        // signal.
        if (playlist && to >= 0 && to < m_host->sheetTrackCount()) {
            runDetached(playlist->reorderPlaylistTrack(index, to), lcTrackSheet, "moving a playlist entry");
            emit moved(to);
        }
    } else if (key == u"favorite") {
        if (services)
            services->sheetToggleFavorite(track);
    } else if (key != u"cancel") {
        // Cancel does nothing and is kept out of the warning, which is for keys that entries()
        // never produces.
        qCWarning(lcTrackSheet) << "unknown track action" << key;
    }
    return {};
}

} // namespace tarvo
