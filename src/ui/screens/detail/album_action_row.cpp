/*
 * Turns the detail page's current item into a row of action buttons and carries out their presses.
 * The free functions decide from a plain AlbumActionInputs value which buttons exist and where a
 * key moves, without touching the page. AlbumActionRowModel gathers those inputs from the screen
 * model and its view model, and rebuild() works the row out again when the view model changes or
 * is replaced, the download service signals a change or the tv flag flips. press() dispatches an
 * action, but both deletions stop at a confirmation signal and go on only through their own
 * Confirmed method.
 */
#include "ui/screens/detail/album_action_row.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/download_service.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "util/focus/dpad_keys.h"
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAlbumActions, "tarvotv.detail.album")

namespace tarvo {

namespace album_actions {

bool isAudioItem(const AggregatedItem &item) { return isAudioTrack(item); }

// An album qualifies by its type alone, even before its tracks are loaded; press() answers that
// case with a message. A playlist qualifies only when each of its tracks is audio, and the
// emptiness test is needed because all_of is true for an empty list.
bool canDownload(const AlbumActionInputs &in)
{
    if (!in.userCanDownload || in.tv || !in.downloadsAvailable)
        return false;
    const QString &type = in.type;
    if (type == u"MusicAlbum")
        return true;
    return type == u"Playlist" && !in.tracks.isEmpty()
           && std::all_of(in.tracks.cbegin(), in.tracks.cend(), [](const AggregatedItem &t) { return isAudioItem(t); });
}

// Says only whether this kind of page may offer the deletion. Whether downloaded files exist is a
// separate input, which entries() checks as well.
bool canDeleteDownloaded(const AlbumActionInputs &in)
{
    return !in.tv && in.type == u"MusicAlbum";
}

// The order of the calls is the order of the buttons. An album on a tv that the user may not
// delete gets Play, Shuffle and Playlist: the tv flag rules out both download actions, and
// canDelete the deletion.
QList<AlbumActionEntry> entries(const AlbumActionInputs &in, const AppLocalizations &l10n)
{
    QList<AlbumActionEntry> out;
    const auto add = [&out](DetailAction action, const QString &label, const char *icon) {
        out.append({action, DetailActions::keyOf(action), label, QString::fromLatin1(icon)});
    };
    add(DetailAction::Play, l10n.play(), "play_arrow");
    add(DetailAction::Shuffle, l10n.shuffle(), "shuffle");
    if (canDownload(in))
        add(DetailAction::Download, l10n.download(), "download_for_offline");
    if (canDeleteDownloaded(in) && in.hasDownloaded)
        add(DetailAction::DeleteDownloaded, l10n.deleteDownloaded(), "delete_sweep");
    if (in.canDelete)
        add(DetailAction::Delete, l10n.delete_(), "delete_outline");
    if (in.type != u"Playlist")
        add(DetailAction::Playlist, l10n.playlist(), "playlist_add");
    return out;
}

QString trackNoun(const AggregatedItem &item)
{
    return isAudiobookCollection(item) ? QStringLiteral("chapters") : QStringLiteral("tracks");
}

// Stay and none differ: stay is the answer to a direction key that has nowhere to go, none to a
// key the row doesn't handle. In a right-to-left row of 4 with index 0, Right points to the start
// and gives stay, while Left gives next.
KeyMove keyMove(int key, int index, int count, bool rightToLeft)
{
    if (DpadKeys::isUpKey(key))
        return KeyMove::stay;
    if (DpadKeys::isDownKey(key))
        return KeyMove::down;
    const bool left = DpadKeys::isLeftKey(key);
    const bool right = DpadKeys::isRightKey(key);
    if (!left && !right)
        return KeyMove::none;
    // The first button in reading order and the last one end the row.
    const bool towardsStart = rightToLeft ? right : left;
    if (towardsStart && index <= 0)
        return KeyMove::stay;
    if (!towardsStart && index >= count - 1)
        return KeyMove::stay;
    return towardsStart ? KeyMove::previous : KeyMove::next;
}

} // namespace album_actions

namespace {

QList<RecordListModel<AlbumActionEntry>::Role> entryRoles()
{
    using M = RecordListModel<AlbumActionEntry>;
    // The action role is written by hand because it goes out as a plain int instead of the enum
    // value.
    return {M::field("entryKey", &AlbumActionEntry::key),
            M::Role{"action", [](const AlbumActionEntry &e) { return QVariant::fromValue(int(e.action)); }}, M::field("label", &AlbumActionEntry::label),
            M::field("icon", &AlbumActionEntry::icon)};
}

} // namespace

AlbumActionRowModel::AlbumActionRowModel(QObject *parent)
    : QObject(parent), m_entries(new RecordListModel<AlbumActionEntry>(entryRoles(), this))
{
}

AlbumActionRowModel::~AlbumActionRowModel()
{
    // Makes the ticket held by a running deleteDownloaded() stale, so it returns before it reads a
    // member of the destroyed model.
    m_lifetime.close();
}

QObject *AlbumActionRowModel::screenModelObject() const { return m_screen.data(); }

void AlbumActionRowModel::setScreenModelObject(QObject *model)
{
    // An object of another type casts to null, which detaches the row from its screen and empties
    // it.
    setScreenModel(qobject_cast<ItemDetailScreenModel *>(model));
}

void AlbumActionRowModel::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screen)
        return;
    // The old screen's connections go first, otherwise its view model would keep rebuilding this
    // row. m_screen is then set before follow() and rebuild(), which both read it.
    QObject::disconnect(m_vmConnection);
    QObject::disconnect(m_screenConnection);
    m_screen = model;
    if (model) {
        // The screen can replace its view model while staying the same object. The change
        // subscription then has to move to the new one, or the row would go on showing the old
        // item.
        m_screenConnection = connect(model, &ItemDetailScreenModel::viewModelChanged, this, [this] {
            QObject::disconnect(m_vmConnection);
            if (m_screen && m_screen->viewModel())
                m_vmConnection = connect(m_screen->viewModel(), &ItemDetailViewModel::changed, this,
                                         &AlbumActionRowModel::rebuild);
            follow();
            rebuild();
        });
        if (model->viewModel())
            m_vmConnection =
                connect(model->viewModel(), &ItemDetailViewModel::changed, this, &AlbumActionRowModel::rebuild);
    }
    emit screenModelChanged();
    follow();
    rebuild();
}

void AlbumActionRowModel::setTv(bool tv)
{
    if (tv == m_tv)
        return;
    m_tv = tv;
    emit tvChanged();
    rebuild();
}

QString AlbumActionRowModel::albumName() const
{
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    return vm && vm->item() ? vm->item()->name() : QString();
}

bool AlbumActionRowModel::isPlaylist() const
{
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    return vm && vm->item() && vm->item()->type() == QStringLiteral("Playlist");
}

bool AlbumActionRowModel::hasTracks() const
{
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    return vm && !vm->sections().tracks().isEmpty();
}

QSet<QString> AlbumActionRowModel::trackIds() const
{
    QSet<QString> ids;
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (vm)
        for (const AggregatedItem &track : vm->sections().tracks())
            ids.insert(track.id());
    return ids;
}

// Without an item the default inputs are returned. When the session has no current user, the
// download right is passed on as unknown rather than as refused, and userCanDownload() decides;
// without preferences downloading is off.
AlbumActionInputs AlbumActionRowModel::inputs() const
{
    AlbumActionInputs in;
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (!vm || !vm->item())
        return in;
    const ItemDetailServices *services = m_screen->services();
    const std::optional<DetailUserRights> rights =
        services && services->session ? services->session->currentUser() : std::nullopt;
    const std::shared_ptr<UserPreferences> &prefs = vm->preferences();
    in.type = vm->item()->type().value_or(QString());
    in.canDelete = vm->item()->canDelete();
    in.tracks = vm->sections().tracks();
    in.tv = m_tv;
    in.userCanDownload =
        prefs && userCanDownload(*prefs, rights ? std::optional<bool>(rights->canDownload) : std::nullopt);
    in.downloadsAvailable = services && services->downloads;
    in.hasDownloaded = m_hasDownloaded;
    return in;
}

void AlbumActionRowModel::rebuild()
{
    const ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    // A disposed view model is treated like a missing one: the row empties, and rowChanged still
    // goes out so that QML drops the old buttons and title.
    if (!vm || !vm->item() || vm->isDisposed()) {
        m_entries->setRows({});
        emit rowChanged();
        return;
    }
    const ItemDetailServices *services = m_screen->services();
    const DownloadService *downloads = services ? services->downloads.get() : nullptr;
    const QSet<QString> ids = trackIds();
    // Must be set before inputs() is called below, since inputs() copies this member. One track
    // with downloaded files is enough to offer their deletion.
    m_hasDownloaded = downloads && std::any_of(ids.cbegin(), ids.cend(), [downloads](const QString &id) {
        return downloads->hasDownloadedFiles(id);
    });
    m_entries->setRows(album_actions::entries(inputs(), currentAppLocalizations()));
    emit rowChanged();
}

// The download service is followed while the page is shown; each change
// rebuilds the row only.
void AlbumActionRowModel::follow()
{
    // follow() runs again for each new screen or view model. Without this disconnect the
    // connections would pile up, and one change of the service would rebuild the row several
    // times.
    QObject::disconnect(m_downloadsConnection);
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    if (services && services->downloads)
        m_downloadsConnection =
            connect(services->downloads.get(), &DownloadService::changed, this, &AlbumActionRowModel::rebuild);
}

void AlbumActionRowModel::press(DetailAction action)
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    // The item and the tracks are copied, so the calls below can change the view model without
    // pulling the data away.
    const AggregatedItem item = *vm->item();
    const QList<AggregatedItem> tracks = vm->sections().tracks();
    const ItemDetailServices *services = m_screen->services();
    switch (action) {
    case DetailAction::Play:
    case DetailAction::Shuffle:
        if (!tracks.isEmpty())
            m_screen->playTrackList(action == DetailAction::Shuffle);
        return;
    case DetailAction::Download: {
        // Checked again because things may have changed since the row was built. It also guards
        // the calls below: canDownload() needs downloadsAvailable, which inputs() sets only when
        // the services and the download service both exist.
        if (!album_actions::canDownload(inputs()))
            return;
        if (tracks.isEmpty()) {
            m_screen->tell(l10n.noItemsLoaded(album_actions::trackNoun(item)));
            return;
        }
        services->downloads->downloadItems(tracks, DownloadQuality::original, item.id());
        QStringList ids;
        for (const AggregatedItem &track : tracks)
            ids.append(track.id());
        // Told once the service has begun one: a refused download only fails.
        const QPointer<ItemDetailScreenModel> screen = m_screen;
        m_startAnnouncement.announce(services->downloads.get(), ids, l10n.downloadingTitle(item.name(), int(tracks.size())),
                                     [screen](const QString &text) {
                                         if (screen)
                                             screen->tell(text);
                                     });
        return;
    }
    case DetailAction::DeleteDownloaded: {
        // any_of is false for an empty list, so an album whose tracks aren't loaded gets the
        // message too and the confirmation isn't asked for.
        const bool anyAudio = std::any_of(tracks.cbegin(), tracks.cend(),
                                          [](const AggregatedItem &t) { return album_actions::isAudioItem(t); });
        if (!anyAudio) {
            m_screen->tell(l10n.noTracksLoaded());
            return;
        }
        emit confirmDeleteDownloadedRequested();
        return;
    }
    case DetailAction::Delete:
        if (item.canDelete())
            emit confirmDeleteRequested();
        return;
    case DetailAction::Playlist:
        m_screen->addToPlaylist({item.id()}, item.serverId());
        return;
    default:
        qCWarning(lcAlbumActions) << "an album has no action" << DetailActions::keyOf(action);
        return;
    }
}

// The tracks are read afresh, as the list may have changed while the question was open. Only audio
// tracks are handed on, the same kind press() looked for before asking.
void AlbumActionRowModel::deleteDownloadedConfirmed()
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    if (!vm)
        return;
    QList<AggregatedItem> audio;
    for (const AggregatedItem &track : vm->sections().tracks())
        if (album_actions::isAudioItem(track))
            audio.append(track);
    const ItemDetailServices *services = m_screen->services();
    if (audio.isEmpty() || !services || !services->downloads)
        return;
    runDetached(deleteDownloaded(std::move(audio), m_lifetime.join(this)), lcAlbumActions, "delete downloaded");
}

QCoro::Task<void> AlbumActionRowModel::deleteDownloaded(QList<AggregatedItem> tracks, FlowTicket alive)
{
    // Starts as false so that an exception ends in the same failure message as a refusal by the
    // service.
    bool ok = false;
    try {
        // This local shared pointer keeps the service alive across the wait, even if the page and
        // its services go away meanwhile.
        const std::shared_ptr<DownloadService> downloads = m_screen->services()->downloads;
        ok = co_await downloads->deleteDownloadedItems(std::move(tracks));
    } catch (...) {
        qCWarning(lcAlbumActions) << "deleting downloaded tracks failed";
    }
    // Nothing is told once the page has gone.
    if (!alive || !m_screen)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    m_screen->tell(ok ? l10n.downloadedTracksDeleted() : l10n.downloadedTracksDeleteFailed());
}

void AlbumActionRowModel::deleteConfirmed()
{
    if (m_screen)
        m_screen->deleteItemAndLeave();
}

AlbumActionRowModel::Move AlbumActionRowModel::keyMove(QObject *event, int index, int count, bool rightToLeft) const
{
    if (!event)
        return Move::None;
    // The key code is read from the QML event by property name, so no event class is needed here.
    const int key = event->property("key").toInt();
    switch (album_actions::keyMove(key, index, count, rightToLeft)) {
    case album_actions::KeyMove::stay: return Move::Stay;
    case album_actions::KeyMove::down: return Move::Down;
    case album_actions::KeyMove::previous: return Move::Previous;
    case album_actions::KeyMove::next: return Move::Next;
    case album_actions::KeyMove::none: break;
    }
    return Move::None;
}

} // namespace tarvo
