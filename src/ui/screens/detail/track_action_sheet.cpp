/*
 * Fills the action sheet of one track on a detail page and carries out the action chosen in it.
 * showTrack() keeps a copy of the track and its index, gathers what is allowed and turns that into
 * keyed entries. run() later takes one of those keys, checks that the same track is still at that
 * index, and hands the work to the screen model, the view model or the page's services. Deleting,
 * playlist edits and the favourite run detached, so their outcome is not reported back to the
 * caller.
 */
#include "ui/screens/detail/track_action_sheet.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/download_service.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrackSheet, "tarvotv.detail.tracks")

namespace tarvo {

namespace track_sheet {

// The keys are what run() compares against, so a new entry needs a branch there too. The order
// here is the order of the rows.
QList<TrackSheetEntry> entries(const TrackSheetInputs &in, const AppLocalizations &l10n)
{
    QList<TrackSheetEntry> out{{QStringLiteral("play"), l10n.play()},
                               {QStringLiteral("playNext"), l10n.trackActionPlayNext()},
                               {QStringLiteral("viewDetails"), l10n.trackActionViewDetails()},
                               {QStringLiteral("addToQueue"), l10n.trackActionAddToQueue()},
                               {QStringLiteral("addToPlaylist"), l10n.trackActionAddToPlaylist()}};
    // Exactly one download entry appears for a downloadable track; files already present win over
    // a running download.
    if (in.downloadable) {
        if (in.downloaded)
            out.append({QStringLiteral("deleteDownloaded"), l10n.deleteDownloaded()});
        else if (in.downloading)
            out.append({QStringLiteral("cancelDownload"), l10n.trackActionCancelDownload()});
        else
            out.append({QStringLiteral("download"), l10n.download()});
    }
    if (in.editable) {
        out.append({QStringLiteral("deleteFromPlaylist"), l10n.trackActionDeleteFromPlaylist()});
        // The ends of the list lose the move that would leave it: of three tracks, index 0 gets
        // only "moveDown" and index 2 only "moveUp", and a single track gets neither.
        if (in.index >= 1)
            out.append({QStringLiteral("moveUp"), l10n.trackActionMoveUp()});
        if (in.index < in.count - 1)
            out.append({QStringLiteral("moveDown"), l10n.trackActionMoveDown()});
    }
    out.append({QStringLiteral("favorite"),
                in.favorite ? l10n.trackActionRemoveFromFavorites() : l10n.trackActionAddToFavorites()});
    out.append({QStringLiteral("cancel"), l10n.cancel()});
    return out;
}

// The track's artists joined by commas, or its album artist when it lists none; empty when it has
// neither.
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
    return {M::field("entryKey", &TrackSheetEntry::key), M::field("label", &TrackSheetEntry::label)};
}

// Both arguments are taken by value, so the coroutine owns them and they stay valid after run()
// has returned.
QCoro::Task<void> deleteDownload(std::shared_ptr<DownloadService> downloads, AggregatedItem track)
{
    if (!co_await downloads->deleteDownloadedFiles(std::move(track)))
        qCWarning(lcTrackSheet) << "a track's downloaded files could not all be deleted";
}

} // namespace

TrackActionSheetModel::TrackActionSheetModel(QObject *parent)
    : QObject(parent), m_entries(new RecordListModel<TrackSheetEntry>(sheetRoles(), this))
{
}

QObject *TrackActionSheetModel::screenModelObject() const { return m_screen.data(); }

void TrackActionSheetModel::setScreenModelObject(QObject *model)
{
    // Null or an object of another type becomes null here, which clears the screen; showTrack()
    // and run() then do nothing.
    auto *screen = qobject_cast<ItemDetailScreenModel *>(model);
    if (screen == m_screen)
        return;
    m_screen = screen;
    emit screenModelChanged();
}

void TrackActionSheetModel::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    // Rows already listed are not rebuilt; the new value shapes them at the next showTrack(),
    // while run() checks it at once.
    m_editable = editable;
    emit editableChanged();
}

// On false nothing has been touched: the former track and its entries stay.
bool TrackActionSheetModel::showTrack(int index)
{
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (!vm || index < 0 || index >= vm->tracks().size())
        return false;
    const AggregatedItem &track = vm->tracks().at(index);
    m_index = index;
    m_track = track;
    TrackSheetInputs in;
    in.favorite = track.isFavorite();
    in.editable = m_editable;
    in.index = index;
    in.count = int(vm->tracks().size());
    const ItemDetailServices *services = m_screen->services();
    const DownloadService *downloads = services ? services->downloads.get() : nullptr;
    // Without a service to ask, the rights are unknown and passed on as nullopt, which is distinct
    // from a refusal. Without preferences no download is offered.
    const std::optional<DetailUserRights> rights =
        services && services->currentUser ? services->currentUser() : std::nullopt;
    const bool mayDownload =
        vm->preferences() && userCanDownload(*vm->preferences(), rights ? std::optional(rights->canDownload) : std::nullopt);
    in.downloadable = downloads && mayDownload && isAudioTrack(track);
    if (downloads) {
        in.downloaded = downloads->hasDownloadedFiles(track.id());
        const QHash<QString, DownloadProgress> active = downloads->activeDownloads();
        const auto it = active.constFind(track.id());
        // Being listed is not enough: an entry that is no longer active leaves "download" on offer
        // rather than "cancelDownload".
        in.downloading = it != active.cend() && it->active();
    }
    // The rows are replaced before the signal, so whoever reacts to it finds the new track's
    // entries.
    m_entries->setRows(track_sheet::entries(in, currentAppLocalizations()));
    emit trackChanged();
    return true;
}

// Returns a destination for the caller to open, which only "viewDetails" has; the result is
// otherwise empty, whether the action ran or not.
QString TrackActionSheetModel::run(const QString &key)
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (!vm || !m_track)
        return {};
    // A copy, so that a showTrack() during the action cannot change the track it works on.
    const AggregatedItem track = *m_track;
    const int index = m_index;
    // The list may have changed while the sheet was open.
    if (index < 0 || index >= vm->tracks().size() || vm->tracks().at(index).id() != track.id())
        return {};
    ItemDetailServices *services = m_screen->services();
    const std::shared_ptr<DownloadService> downloads = services ? services->downloads : nullptr;
    if (key == u"play") {
        m_screen->playTrack(index);
    } else if (key == u"playNext") {
        if (services && services->playNext)
            services->playNext(track);
    } else if (key == u"viewDetails") {
        return Destinations::itemOrPhoto(track.id(), track.type().value_or(QString()),
                                         track.channelId().value_or(QString()), track.serverId());
    } else if (key == u"addToQueue") {
        if (services && services->addToQueue)
            services->addToQueue(track);
    } else if (key == u"addToPlaylist") {
        m_screen->addToPlaylist({track.id()}, track.serverId());
    } else if (key == u"download") {
        if (downloads)
            downloads->downloadItem(track, DownloadQuality::original);
    } else if (key == u"cancelDownload") {
        if (downloads)
            downloads->cancelDownload(track.id());
    } else if (key == u"deleteDownloaded") {
        if (downloads)
            runDetached(deleteDownload(downloads, track), lcTrackSheet, "deleting a track's download");
    } else if (key == u"deleteFromPlaylist") {
        if (m_editable)
            runDetached(vm->removeTrackFromPlaylist(track), lcTrackSheet, "removing a playlist entry");
    } else if (key == u"moveUp" || key == u"moveDown") {
        // From index 2, up gives 1 and down gives 3; the range is tested again because the list's
        // length may have changed since the entries were made.
        const int to = key == u"moveUp" ? index - 1 : index + 1;
        if (m_editable && to >= 0 && to < vm->tracks().size()) {
            runDetached(vm->reorderPlaylistTrack(index, to), lcTrackSheet, "moving a playlist entry");
            // Sent without waiting for the reorder's result.
            emit moved(to);
        }
    } else if (key == u"favorite") {
        // The new state is the opposite of the one held since showTrack(), so it agrees with the
        // label the viewer pressed.
        if (services && services->setFavorite)
            runDetached(services->setFavorite(track.id(), !track.isFavorite()), lcTrackSheet, "a track's favourite");
    } else if (key != u"cancel") {
        qCWarning(lcTrackSheet) << "unknown track action" << key;
    }
    return {};
}

} // namespace tarvo
