/*
 * Backs a detail page's action row: it gathers the state of the item, the user and the services,
 * turns it into entries split between a first row and an overflow, and carries out presses. Change
 * signals of the page's objects lead to rebuild, which reads everything afresh. A press goes to
 * the screen model, out as a signal, or to a picker: openPicker keeps one callback and sends a
 * request, and choose brings the answer back. Longer work runs in coroutines, which hold guards
 * and ask after a wait whether the row or the page is still there.
 */
#include "ui/screens/detail/detail_action_row.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/trailer_helpers.h"
#include "data/requests/seerr_helpers.h"
#include "ui/screens/detail/seerr_trailer.h"
#include "data/downloads/download_helpers.h"
#include "data/services/remote_playback_stand_in.h"
#include "ui/components/cast/cast_picker.h"
#include "async_support/detached_task.h"
#include <async_support/clock.h>
#include "data/text/error_description.h"
#include "data/models/series_track_preference.h"
#include "data/tracks/language_utils.h"
#include "data/tracks/remote_subtitles.h"
#include "data/viewmodels/direct_play_check.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/viewmodels/seerr_request_status.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/screens/detail/detail_row_actions.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include <qml_singletons/qml_singletons.h>
#include <QQmlEngine>
#include "ui/components/player/player_pickers.h"
#include "util/device/platform_detection.h"

#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

using detail_row::actionItemType;
using detail_row::positionMs;
using detail_row::text;
using detail_row::trackStreams;

// ---- the QML model ----

namespace {

// How long a trailer press waits for the server's local trailers before it goes on to the item's
// remote links.
constexpr std::chrono::seconds kTrailerLookupLimit{5};

using Rows = RecordListModel<DetailRowEntry>;

// Both lists, first row and overflow, are made here, so a delegate finds the same roles in either.
Rows *makeRows(QObject *parent)
{
    return new Rows({Rows::field("key", &DetailRowEntry::key),
                     Rows::Role{"action", [](const DetailRowEntry &e) { return QVariant::fromValue(int(e.action)); }}, Rows::field("label", &DetailRowEntry::label),
                     Rows::field("icon", &DetailRowEntry::icon), Rows::field("lit", &DetailRowEntry::lit),
                     Rows::Role{"litColor", [](const DetailRowEntry &e) {
                                    // Written as "#AARRGGBB", padded with zeros to eight digits.
                                    // Without the padding a colour with a small alpha would come
                                    // out shorter and be read as another one: 0x000000ff has to
                                    // become "#000000ff".
                                    return QVariant::fromValue(QStringLiteral("#%1").arg(e.litColor, 8, 16, QLatin1Char('0')));
                                }},
                     Rows::field("primary", &DetailRowEntry::primary),
                     Rows::field("longPress", &DetailRowEntry::longPress),
                     Rows::field("ratingStyle", &DetailRowEntry::ratingStyle),
                     Rows::field("rating", &DetailRowEntry::rating), Rows::field("like", &DetailRowEntry::like),
                     Rows::field("progress", &DetailRowEntry::progress),
                     Rows::field("trailingLabel", &DetailRowEntry::trailingLabel),
                     Rows::Role{"ratingFill", [](const DetailRowEntry &e) {
                                    // The entry stores a missing rating as a negative number,
                                    // while the helpers take an empty optional. The same
                                    // translation is made for the text below.
                                    return QVariant(detail_row::starFill(e.rating >= 0 ? std::optional<double>(e.rating)
                                                                                       : std::nullopt));
                                }},
                     Rows::Role{"ratingText", [](const DetailRowEntry &e) {
                                    return QVariant(detail_row::ratingNumberText(
                                        e.rating >= 0 ? std::optional<double>(e.rating) : std::nullopt));
                                }}},
                    parent);
}

RecordListModel<SeerrDownloadRow> *makeSeerrDownloads(QObject *parent)
{
    using M = RecordListModel<SeerrDownloadRow>;
    return new M({M::field("label", &SeerrDownloadRow::label), M::field("progress", &SeerrDownloadRow::progress),
                  M::field("importing", &SeerrDownloadRow::importing),
                  M::field("downloadedBytes", &SeerrDownloadRow::downloadedBytes),
                  M::field("totalBytes", &SeerrDownloadRow::totalBytes)},
                 parent);
}


// press() does not wait for this task, so an exception has to end here; no caller would receive
// it. The change is taken by value and so lives in the coroutine for as long as it runs.
QCoro::Task<void> runUserDataChange(QCoro::Task<void> change)
{
    try {
        co_await std::move(change);
    } catch (const std::exception &error) {
        // The view model rolled the change back; the row follows it.
        qCWarning(lcDetailPlayback) << "an action of the row failed:" << error.what();
    }
}

// The rating dialog's operations: the page's view model, while it lives.
QCoro::Task<void> rateWithThumb(QPointer<ItemDetailViewModel> vm, bool likes)
{
    // The dialog can outlast the page's view model, in which case the task ends without doing
    // anything. The two functions below keep to the same rule.
    if (vm)
        co_await vm->actions().setThumbRating(likes);
}

QCoro::Task<void> rateWithNumber(QPointer<ItemDetailViewModel> vm, double rating)
{
    if (vm)
        co_await vm->actions().setNumericRating(rating);
}

QCoro::Task<void> clearPersonalRating(QPointer<ItemDetailViewModel> vm)
{
    if (vm)
        co_await vm->actions().clearRating();
}

} // namespace

// The three lists are made once and belong to the row. A rebuild changes what they hold and does
// not replace them, so views bound to them stay bound.
DetailActionRowModel::DetailActionRowModel(QObject *parent)
    : QObject(parent)
    , m_firstRow(makeRows(this))
    , m_overflow(makeRows(this))
    , m_seerrDownloads(makeSeerrDownloads(this))
{
}

QObject *DetailActionRowModel::screenModelObject() const { return m_screen.data(); }

// An object of another type is cast to null and so clears the screen model.
void DetailActionRowModel::setScreenModelObject(QObject *model) { setScreenModel(qobject_cast<ItemDetailScreenModel *>(model)); }

void DetailActionRowModel::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screen)
        return;
    // Drops only what the old screen sent. The view model, the downloads and the remote playback
    // are other senders, which the handles in the lambda below take care of.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = model;
    // Runs at once and again whenever the screen gets another view model. The old handles are cut
    // first, since otherwise a service that stayed the same would cause two rebuilds for one
    // change.
    const auto follow = [this] {
        disconnect(m_vmConnection);
        disconnect(m_downloadsConnection);
        disconnect(m_remoteConnection);
        // Set before the rebuild at the end, which reads the entries from it.
        m_viewModel = m_screen ? m_screen->viewModel() : nullptr;
        if (m_viewModel)
            m_vmConnection = connect(m_viewModel, &ItemDetailViewModel::changed, this, &DetailActionRowModel::rebuild);
        // The download and group states show as they change.
        if (DownloadService *service = downloads())
            m_downloadsConnection = connect(service, &DownloadService::changed, this, &DetailActionRowModel::rebuild);
        if (RemotePlaybackStandIn *remote = remotePlayback())
            m_remoteConnection = connect(remote, &RemotePlaybackStandIn::changed, this, &DetailActionRowModel::rebuild);
        rebuild();
    };
    // The buttons' and the overflow's labels follow a change of language at once.
    if (!m_languageConnection) {
        // The engine is known only once QML owns or has created this object. If there is none yet,
        // the connection is tried again with the next screen model, and once made it is not
        // repeated.
        if (L10n *l10n = qmlSingleton<L10n>(qmlEngine(this)))
            m_languageConnection = connect(l10n, &L10n::catalogueChanged, this, &DetailActionRowModel::rebuild);
    }
    if (m_screen) {
        connect(m_screen, &ItemDetailScreenModel::viewModelChanged, this, follow);
        // Another version has buttons of its own (its tracks, the lit version).
        connect(m_screen, &ItemDetailScreenModel::mediaSourceIdChanged, this, &DetailActionRowModel::rebuild);
    }
    // Also runs without a screen, where it leads to a rebuild that empties the rows.
    follow();
    emit screenModelChanged();
}

void DetailActionRowModel::setTv(bool tv)
{
    if (tv == m_metrics.tv)
        return;
    m_metrics.tv = tv;
    emit layoutChanged();
    // The flag is also an input of the button context and the admin menu, so the entries
    // themselves can change here and not just their split.
    rebuild();
}

void DetailActionRowModel::setCompact(bool compact)
{
    if (compact == m_metrics.compact)
        return;
    m_metrics.compact = compact;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setWindowWidth(double width)
{
    if (qFuzzyCompare(width, m_metrics.windowWidth))
        return;
    m_metrics.windowWidth = width;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setUiScale(double scale)
{
    if (qFuzzyCompare(scale, m_metrics.scale))
        return;
    m_metrics.scale = scale;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setRowWidth(double width)
{
    // qFuzzyCompare measures the difference against the smaller value, so next to zero hardly
    // anything counts as equal. Adding one to both lets a width of 0 match one of
    // 0.000000000000001.
    if (qFuzzyCompare(width + 1, m_metrics.rowWidth + 1))
        return;
    m_metrics.rowWidth = width;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setForcedCount(int count)
{
    // Zero or less lifts the limit: 4 forces four buttons, 0 leaves the number to the other
    // measures.
    const std::optional<int> forced = count > 0 ? std::optional(count) : std::nullopt;
    if (forced == m_metrics.maxVisibleButtons)
        return;
    m_metrics.maxVisibleButtons = forced;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setNouveau(bool nouveau)
{
    if (nouveau == m_metrics.nouveau)
        return;
    m_metrics.nouveau = nouveau;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setOverflowMenu(bool menu)
{
    if (menu == m_metrics.spotlightOverflow)
        return;
    m_metrics.spotlightOverflow = menu;
    // With a menu toggleExpanded refuses to act, so a row left unfolded here could not be folded
    // again.
    m_expanded = false;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setEdgeBeside(bool beside)
{
    if (beside == m_edgeBeside)
        return;
    // No rebuild is needed, as only focusTarget reads this.
    m_edgeBeside = beside;
    emit layoutChanged();
}

QString DetailActionRowModel::moreLabel() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // A menu is not folded or unfolded, so its label, like its icon below, does not depend on
    // m_expanded.
    if (m_metrics.spotlightOverflow)
        return l10n.spotlightMoreActions();
    return m_expanded ? text(l10n, "less") : text(l10n, "more");
}

QString DetailActionRowModel::moreIcon() const
{
    if (m_metrics.spotlightOverflow)
        return QStringLiteral("more_horiz");
    return m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
}

void DetailActionRowModel::rebuild()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    QList<DetailRowEntry> all;
    // Until the item is loaded the rows are empty and the split is reset, so the more control has
    // nothing behind it.
    if (vm && vm->item()) {
        const std::shared_ptr<UserPreferences> &preferences = vm->preferences();
        const DetailRowInputs inputs = inputsFor(*vm);
        all = detail_row::entries(*vm->item(), inputs, preferences.get(), currentAppLocalizations());
        // Has to be read before the split, which works with it through m_metrics. Without
        // preferences the last value stays in force.
        if (preferences)
            m_metrics.maxVisiblePreference = int(preferences->get(UserPreferences::detailButtonsMaxVisible));
        m_split = detail_row::split(all, vm->itemType(), m_metrics);
    } else {
        m_split = {};
    }
    // Folded as soon as the overflow is empty; otherwise the second row would already be open when
    // entries overflow again.
    if (!m_split.hasMore())
        m_expanded = false;
    // By key: a button keeps its delegate, and the focus, while the buttons
    // around it come and go (Watched drops Restart, a refusal brings it back).
    m_firstRow->setRowsByKey(all.mid(0, m_split.firstRow), &DetailRowEntry::key);
    // The two lists are one sequence cut at firstRow: of nine entries with a first row of six, the
    // first list gets 0 to 5 and this one 6 to 8.
    m_overflow->setRowsByKey(all.mid(m_split.firstRow), &DetailRowEntry::key);
    m_seerrDownloads->setRows(vm ? seerrItemDownloadRows(seerrItemDownloads(*vm), currentAppLocalizations())
                                 : QList<SeerrDownloadRow>());
    // Sent after the lists and the fold state are up to date, so a handler reads values that
    // belong together.
    emit rowChanged();
}

DetailRowInputs DetailActionRowModel::inputsFor(const ItemDetailViewModel &vm) const
{
    // The callers have checked that the item is there; without one this must not be called.
    const AggregatedItem &item = *vm.item();
    const std::shared_ptr<UserPreferences> &preferences = vm.preferences();
    DetailRowInputs inputs;
    inputs.episodes = vm.series().episodes();
    inputs.nextUp = vm.sections().nextUp();
    inputs.children = vm.collections().collectionItems();
    // An album's tracks go first; only when there are none are a playlist's items used.
    inputs.tracks = vm.sections().tracks().isEmpty() ? vm.collections().playlistItems() : vm.sections().tracks();
    inputs.seasons = vm.series().seasons();
    inputs.features = vm.sections().features();
    // An empty id means the page has no version set, so the field is left as it is instead of
    // being given an empty name.
    if (m_screen && !m_screen->mediaSourceId().isEmpty())
        inputs.mediaSourceId = m_screen->mediaSourceId();
    if (m_screen)
        inputs.playingStreams = m_screen->playingStreams(item.id());
    if (preferences)
        inputs.ratingStyle = enumName(preferences->get(UserPreferences::personalRatingStyle));
    const RemotePlaybackStandIn *remote = remotePlayback();
    inputs.seerr = seerrInputsFor(vm);
    // Without a remote playback service group playback counts as not available, and not as
    // unknown.
    inputs.context = detail_buttons::contextFor(preferences.get(), m_metrics.tv, vm.seerr().available() || vm.isSeerrOnly(),
                                                remote ? std::optional<bool>(remote->syncPlayAvailable()) : false);
    inputs.inSyncPlayGroup = remote && remote->inGroup();
    inputs.castAvailable = m_screen && m_screen->services() && m_screen->services()->castPicker;
    // A person's page at the request service is addressed by the TMDB id, so both the id and the
    // service are needed.
    if (actionItemType(item) == u"Person") {
        const std::optional<QString> tmdb = item.tmdbId();
        inputs.personSeerrPage = tmdb && !tmdb->isEmpty() && vm.seerr().available();
        if (m_screen)
            inputs.seerrLabel = m_screen->seerrLabel();
    }
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    const std::optional<DetailUserRights> user =
        services && services->session ? services->session->currentUser() : std::nullopt;
    if (const DownloadService *downloads = this->downloads(); downloads && preferences) {
        // A user who is not known is passed on as an empty optional, so the check can tell that
        // from a user whose right is refused.
        inputs.canDownload = userCanDownload(*preferences, user ? std::optional<bool>(user->canDownload) : std::nullopt);
        const QHash<QString, DownloadProgress> active = downloads->activeDownloads();
        if (const auto entry = active.constFind(item.id()); entry != active.constEnd())
            inputs.download = *entry;
        // The entry above is a download of this item itself; this is the progress of a group
        // started under its id, as startDownload does for a season or series.
        inputs.batch = downloads->batchProgressFor(item.id());
        inputs.downloaded = downloads->hasDownloadedFiles(item.id());
    }
    inputs.canManageSubtitles = user && user->canManageSubtitles;
    // Two separate conditions: the user must be an administrator, and the server must offer
    // administration at all.
    const bool administration = vm.client() && vm.client()->capabilities().administration;
    inputs.adminActions = detail_admin::menuActions(item, user && user->isAdministrator, administration, m_metrics.tv);
    return inputs;
}

DetailSeerrInputs DetailActionRowModel::seerrInputsFor(const ItemDetailViewModel &vm) const
{
    DetailSeerrInputs seerr;
    const SeerrMediaDetailViewModel *model = vm.seerr().titleModel();
    // An id of 0 means the title has not been resolved. The defaults are returned then, with
    // resolved still false.
    if (!model || model->state().titleId() == 0)
        return seerr;
    const SeerrMediaDetailState &state = model->state();
    const AppLocalizations &l10n = currentAppLocalizations();
    seerr.resolved = true;
    seerr.seerrOnly = vm.isSeerrOnly();
    seerr.onWatchlist = state.onUserWatchlist;
    // Standard and 4K quality are judged separately, each by its own right. A label is set only if
    // the action is a request; for any other kind it stays empty.
    const SeerrRequestAction hd = seerrRequestActionOf(state, false, model->canRequest(), l10n);
    if (hd.kind == SeerrRequestActionKind::request)
        seerr.request = hd.label;
    const SeerrRequestAction uhd = seerrRequestActionOf(state, true, model->canRequest4k(), l10n);
    if (uhd.kind == SeerrRequestActionKind::request)
        seerr.request4k = uhd.label;
    seerr.cancel = seerrCancelLabelFor(state.hd(), l10n).value_or(QString());
    seerr.cancel4k = seerrCancelLabelFor(state.uhd(), l10n).value_or(QString());
    seerr.canReportIssue = model->canReportIssue();
    // The right to manage is not enough by itself; there must be a pending request as well.
    seerr.canManage = model->canManageRequests() && !seerrPendingRequests(state).empty();
    seerr.trailer = state.bestTrailer().has_value();
    return seerr;
}

void DetailActionRowModel::openSeerrRequest(bool is4k)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    SeerrMediaDetailViewModel *model = vm ? vm->seerr().titleModel() : nullptr;
    if (!model)
        return;
    const SeerrMediaDetailState &state = model->state();
    // Only a series can be continuing; for a film this is false.
    const bool continuing = state.tv && seerrSeriesIsContinuing(state.tv->status);
    // A title only the request service knows lets its dialog switch quality.
    emit seerrRequestDialogRequested(model, is4k, vm->isSeerrOnly(), continuing, -1);
}

DownloadService *DetailActionRowModel::downloads() const
{
    // Looked up at each use and not stored, so the row holds no pointer that outlives the screen's
    // services. Callers must expect null.
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    return services ? services->downloads.get() : nullptr;
}

RemotePlaybackStandIn *DetailActionRowModel::remotePlayback() const
{
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    return services ? services->remotePlayback.get() : nullptr;
}

void DetailActionRowModel::press(DetailAction action)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    // The cases below use the screen, the view model and its item without asking again.
    if (!m_screen || !vm || !vm->item())
        return;
    switch (action) {
    case DetailAction::Play:
        m_screen->play(DetailPlayMode::Play);
        return;
    case DetailAction::Restart:
        m_screen->play(DetailPlayMode::Restart);
        return;
    case DetailAction::Shuffle:
        m_screen->play(DetailPlayMode::Shuffle);
        return;
    // One picker serves both kinds; the argument is true for audio and false for subtitles.
    case DetailAction::Audio:
    case DetailAction::Subtitles:
        openStreamPicker(action == DetailAction::Audio);
        return;
    case DetailAction::Version:
        openVersionPicker();
        return;
    case DetailAction::PersonalRating:
        openRatingPicker();
        return;
    case DetailAction::Trailer:
        // A title that only the request service knows takes its trailers from there; others look
        // at the media server first.
        if (vm->isSeerrOnly())
            playSeerrTrailer();
        else
            playTrailer();
        return;
    case DetailAction::Cast:
        castToDevice();
        return;
    case DetailAction::WatchWithGroup:
        watchWithGroup();
        return;
    case DetailAction::Download:
        pressDownload();
        return;
    case DetailAction::DeleteFiles:
        confirmDeleteFiles();
        return;
    case DetailAction::Admin:
        openAdminMenu();
        return;
    case DetailAction::Playlist:
        m_screen->addToPlaylist({vm->item()->id()}, vm->item()->serverId());
        return;
    case DetailAction::Watched:
        // Not waited for: the view model reports the change, and the rebuild connected to that
        // signal shows it on the button.
        runUserDataChange(vm->actions().togglePlayed());
        return;
    case DetailAction::Favorite:
        runUserDataChange(vm->actions().toggleFavorite());
        return;
    case DetailAction::Display:
        emit displayOptionsRequested();
        return;
    case DetailAction::SeerrRequest:
    case DetailAction::SeerrRequest4k:
        openSeerrRequest(action == DetailAction::SeerrRequest4k);
        return;
    case DetailAction::SeerrCancel:
    case DetailAction::SeerrCancel4k:
        // There is no title model while the service has none for this item, and the press then
        // does nothing. The cases below keep to the same rule.
        if (SeerrMediaDetailViewModel *model = vm->seerr().titleModel())
            emit seerrCancelRequestDialogRequested(model, action == DetailAction::SeerrCancel4k);
        return;
    case DetailAction::SeerrReportIssue:
        if (SeerrMediaDetailViewModel *model = vm->seerr().titleModel()) {
            const auto [season, episode] = detail_row::seerrIssuePlaceOf(*vm->item());
            emit seerrReportIssueDialogRequested(model, season, episode);
        }
        return;
    case DetailAction::SeerrManage:
        if (SeerrMediaDetailViewModel *model = vm->seerr().titleModel())
            emit seerrManageRequestsSheetRequested(model);
        return;
    case DetailAction::SeerrWatchlist:
        if (SeerrMediaDetailViewModel *model = vm->seerr().titleModel())
            runDetached(model->toggleWatchlist(), lcDetailPlayback, "changing the request service's watchlist");
        return;
    case DetailAction::SeerrPerson:
        if (const std::optional<QString> tmdb = vm->item()->tmdbId(); tmdb && !tmdb->isEmpty())
            emit navigate(Destinations::seerrPerson(*tmdb));
        return;
    case DetailAction::GoToSeries: {
        Destinations::ItemOptions options;
        // The id of a series means something only on its own server, so the server goes along with
        // it.
        options.serverId = vm->item()->serverId();
        emit navigate(Destinations::item(vm->item()->seriesId().value_or(QString()), options));
        return;
    }
    // Named one by one and without a default branch, so a compiler can warn when an action is
    // added and not handled here.
    case DetailAction::DeleteDownloaded: // an album's row
    case DetailAction::Delete:
        return;
    }
}

void DetailActionRowModel::longPress(DetailAction action)
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    // The button may sit in either list, so both are searched for an entry with this action.
    for (const RecordListModel<DetailRowEntry> *rows : {m_firstRow, m_overflow}) {
        for (const DetailRowEntry &e : rows->rows()) {
            // "advancedStartOver" opens the menu for a start from the beginning; any other text
            // that is not empty opens it for resuming, and an empty one means the button has no
            // long press.
            if (e.action == action && !e.longPress.isEmpty())
                openAdvancedPlayback(e.longPress == u"advancedStartOver");
        }
    }
}

void DetailActionRowModel::openPicker(const QString &name, const QString &title, const QList<TrackOption> &rows,
                                      int selected, std::function<void(int)> chosen, const QString &subtitle)
{
    // There is a single slot, so a new picker replaces the callback of the one before. Both
    // members are set before the signal goes out, since a handler may answer while it is still
    // being sent.
    m_pickerName = name;
    m_pickerChosen = std::move(chosen);
    emit pickerRequested(name, title, trackOptionsToVariant(rows), selected, subtitle);
}

void DetailActionRowModel::choose(const QString &picker, int row)
{
    // The name tells a late answer from a picker that has since been replaced, and such an answer
    // is dropped.
    if (picker != m_pickerName || !m_pickerChosen)
        return;
    // Taken out of the slot before the call, because a callback may open the next picker. That
    // would otherwise overwrite the function while it runs, or lose the new one afterwards.
    const std::function<void(int)> chosen = std::exchange(m_pickerChosen, {});
    m_pickerName.clear();
    // A negative row means closed without a choice. The callback is then discarded without a call,
    // so most callbacks check their row only against the upper end.
    if (row >= 0)
        chosen(row);
}

namespace {

QString subtitleName(const MediaStream &stream, const AppLocalizations &l10n)
{
    // The first text that is not empty wins: a stream without titles but with the language "eng"
    // is called "eng".
    for (const QString *t : {&stream.displayTitle, &stream.title, &stream.language}) {
        if (!t->isEmpty())
            return *t;
    }
    return l10n.unknown();
}

} // namespace

void DetailActionRowModel::openStreamPicker(bool audio)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    // Copied because the callback runs later, when the page may have loaded its item anew.
    const AggregatedItem item = *vm->item();
    std::optional<QString> source;
    if (m_screen && !m_screen->mediaSourceId().isEmpty())
        source = m_screen->mediaSourceId();
    const MediaStreamList streams =
        trackStreams(item, source, m_screen ? m_screen->playingStreams(item.id()) : std::nullopt);
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    // The row marked is the track a start would play: the page's choice, the
    // one playing now, else what the track settings pick (the start's rule).
    const auto picked = [](std::optional<qint64> index) { return index ? std::optional<int>(int(*index)) : std::nullopt; };
    std::optional<int> current = picked(audio ? vm->streamChoices().selectedAudioIndex() : vm->streamChoices().selectedSubtitleIndex());
    // The forecast takes the page's own choices and also covers the case where none was made.
    // Without it only an explicit choice is marked.
    if (services && services->forecast) {
        const DetailTrackChoice tracks = services->forecast->highlightedTracks(
            item, source, picked(vm->streamChoices().selectedAudioIndex()), picked(vm->streamChoices().selectedSubtitleIndex()));
        current = audio ? tracks.audio : tracks.subtitle;
    }
    const std::optional<DetailUserRights> user =
        services && services->session ? services->session->currentUser() : std::nullopt;
    // The row that searches for remote subtitles appears only in the subtitle picker, and only if
    // the item and the user's rights allow it.
    const bool remote = !audio && detail_row::canDownloadRemoteSubtitles(item, user && user->canManageSubtitles);
    StreamPicker picker = pickers::streamPicker(audio, streams, current, remote, l10n);
    // Gives the first row of the subtitle picker this page's own wording.
    if (!audio && !picker.rows.isEmpty())
        picker.rows.first().label = l10n.none();
    MediaStreamList subtitles;
    MediaStreamList audios;
    // Sorted now for the remote search, which works out the language from both lists and later
    // needs the indexes of the subtitles that were already there.
    for (const MediaStream &s : streams) {
        if (s.isSubtitle())
            subtitles.push_back(s);
        else if (s.isAudio())
            audios.push_back(s);
    }
    // Two guards, because the choices need different things: picking a track needs only the view
    // model, a remote search needs the row.
    const QPointer<ItemDetailViewModel> target(vm);
    const QPointer<DetailActionRowModel> self(this);
    openPicker(audio ? QStringLiteral("audio") : QStringLiteral("subtitles"),
               audio ? l10n.audioTrack() : l10n.subtitleTrack(), picker.rows, picker.preselected.value_or(-1),
               [picker, target, self, item, source, subtitles, audios](int row) {
                   const StreamPickerChoice choice = pickers::choiceFor(picker, row);
                   if (!target)
                       return;
                   if (choice.kind == StreamPickerChoice::Kind::download) {
                       if (self)
                           runDetached(self->searchRemoteSubtitles(item, subtitles, audios), lcDetailPlayback,
                                       "searching remote subtitles");
                       return;
                   }
                   if (choice.kind == StreamPickerChoice::Kind::audio) {
                       target->streamChoices().setSelectedAudioIndex(choice.serverIndex);
                       return;
                   }
                   // An index of -1 stands for subtitles switched off. A choice that is neither a
                   // subtitle nor that leaves before anything is set.
                   int index = -1;
                   if (choice.kind == StreamPickerChoice::Kind::subtitle)
                       index = choice.serverIndex;
                   else if (choice.kind != StreamPickerChoice::Kind::subtitlesOff)
                       return;
                   target->streamChoices().setSelectedSubtitleIndex(index);
                   // An episode's choice is the series' too.
                   const QString seriesId = item.seriesId().value_or(QString());
                   // For a film, an episode without a series id or a page without preferences the
                   // choice stays with this page.
                   const std::shared_ptr<UserPreferences> preferences = target->preferences();
                   if (actionItemType(item) != u"Episode" || seriesId.isEmpty() || !preferences)
                       return;
                   // An index counts only within this version of this episode, so the remembered
                   // preference is made from the stream it points to and not from the number.
                   const SeriesTrackPreference preference =
                       createSeriesTrackPreferenceFromStream(index, subtitleStreamsOfVersion(item, source));
                   runDetached(preferences->setSeriesSubtitlePreference(seriesId, preference.toRawString()),
                               lcDetailPlayback, "remembering the series subtitles");
               });
}

// The arguments are taken by value, so the coroutine keeps its own copies while it waits; the
// picker's callback that passed them is gone by then.
QCoro::Task<void> DetailActionRowModel::searchRemoteSubtitles(AggregatedItem item, MediaStreamList subtitles,
                                                              MediaStreamList audios)
{
    // Turns false when the row is destroyed. After a wait it has to be asked before any member is
    // used.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    if (!screen || !vm || !vm->preferences())
        co_return;
    // The item's own server.
    const std::shared_ptr<MediaServerClient> client = vm->client();
    if (!client)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    const QString language = remoteSubtitleLanguage(*vm->preferences(), subtitles, audios);
    std::vector<RemoteSubtitleResult> found;
    try {
        // Lives only inside this block, so it is gone before one of the messages below is told,
        // whether the search succeeds or throws.
        const ItemDetailScreenModel::ProgressMessage searching(screen, l10n.searchingSubtitles());
        // The member function of the same name hides the free one, so the namespace has to be
        // written out.
        found = co_await tarvo::searchRemoteSubtitles(*client, item.id(), language, l10n);
    } catch (...) {
        const QString message = remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.search());
        qCWarning(lcDetailPlayback) << "the remote subtitle search failed:" << message;
        // The row, the screen and the route are checked one after the other: a page that is no
        // longer shown gets no message.
        if (alive && screen && NavigationX::isMounted(screen->route()))
            screen->tell(message);
        co_return;
    }
    if (!alive || !screen || !NavigationX::isMounted(screen->route()))
        co_return;
    if (found.empty()) {
        screen->tell(l10n.noRemoteSubtitlesFound(language));
        co_return;
    }
    QList<TrackOption> rows;
    for (const RemoteSubtitleResult &result : found)
        rows << pickers::remoteSubtitleRow(result, l10n);
    // The indexes present before the download; they are how the new stream is told from the old
    // ones.
    QSet<int> known;
    for (const MediaStream &s : subtitles) {
        if (s.index)
            known.insert(*s.index);
    }
    // The rows were made from the results one for one, so the row number is also the index here.
    // The pointer to the row is used only after the ticket has been asked.
    openPicker(QStringLiteral("remoteSubtitles"), l10n.downloadSubtitles(), rows, -1, [this, alive, item, found, known](int row) {
        if (!alive || row < 0 || std::size_t(row) >= found.size())
            return;
        const QString id = found[std::size_t(row)].id;
        // A result without an id cannot be asked for, so the user is told and nothing is fetched.
        if (id.isEmpty()) {
            if (m_screen)
                m_screen->tell(currentAppLocalizations().selectedSubtitleInvalid());
            return;
        }
        runDetached(downloadRemoteSubtitle(item, id, known), lcDetailPlayback, "downloading a remote subtitle");
    });
}

QCoro::Task<void> DetailActionRowModel::downloadRemoteSubtitle(AggregatedItem item, QString subtitleId, QSet<int> known)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    if (!screen || !vm)
        co_return;
    const std::shared_ptr<MediaServerClient> client = vm->client();
    if (!client)
        co_return;
    ItemDetailServices *services = screen->services();
    // The page's own timers are preferred, so the waits below run on the same clock as the rest of
    // the page.
    const std::shared_ptr<Clock> clock = services && services->timers ? services->timers : Clock::system();
    std::optional<QString> source;
    if (!screen->mediaSourceId().isEmpty())
        source = screen->mediaSourceId();
    const AppLocalizations l10n = currentAppLocalizations();
    // Holds the guarded screen and not the row, so it can be called after either has gone. It is
    // also handed to the wait for the new stream.
    const auto mounted = [screen] { return screen && NavigationX::isMounted(screen->route()); };
    std::optional<MediaStream> stream;
    try {
        const ItemDetailScreenModel::ProgressMessage downloading(screen, l10n.downloadingSubtitle());
        co_await tarvo::downloadRemoteSubtitle(*client, item.id(), subtitleId);
        if (!mounted())
            co_return;
        // Reads the streams of the version the page showed when the download began, even if the
        // fetched item has several.
        const StreamsOf streamsOf = [source](const AggregatedItem &fetched) {
            return mediaStreamsForItem(fetched, selectedMediaSourceForItem(fetched, source));
        };
        // The server may list the file only some time after accepting it, so the item is looked at
        // repeatedly with delays in between.
        stream = co_await awaitNewSubtitleStream(*client, known, item, mounted, streamsOf,
                                                 subtitlePollDelays(), clock);
    } catch (...) {
        const QString message = remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.download());
        qCWarning(lcDetailPlayback) << "the remote subtitle download failed:" << message;
        if (mounted())
            screen->tell(message);
        co_return;
    }
    if (!mounted() || !vm)
        co_return;
    // The download itself succeeded here; only the stream has not shown up, so nothing is selected
    // and the message says so.
    if (!stream) {
        screen->tell(l10n.subtitleDownloadedPending());
        co_return;
    }
    // The streams an earlier resolution gave are out of date for the item.
    if (services && services->playback)
        services->playback->markStreamsOutdated(item.id());
    try {
        // A failed reload is only logged: the file is on the server, and the selection below is
        // still made.
        co_await vm->load(source);
    } catch (const std::exception &error) {
        qCWarning(lcDetailPlayback) << "the page's reload after a subtitle download failed:" << error.what();
    }
    if (!mounted() || !vm)
        co_return;
    // Done after the reload, so that the index refers to the streams the page then has. A stream
    // without an index gives -1, which means off.
    vm->streamChoices().setSelectedSubtitleIndex(stream->index.value_or(-1));
    screen->tell(l10n.subtitleDownloadedSelected(subtitleName(*stream, l10n)));
}

void DetailActionRowModel::openVersionPicker()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !m_screen)
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    QList<TrackOption> rows;
    QStringList ids;
    int selected = 0;
    for (const MediaSource &source : vm->item()->mediaSources()) {
        rows.append(detail_row::versionRow(source, int(rows.size()), l10n));
        // The position in ids equals the row. If the page has no version set, or its version is
        // not in the list, the first row stays marked.
        if (!m_screen->mediaSourceId().isEmpty() && source.id == m_screen->mediaSourceId() && selected == 0)
            selected = int(ids.size());
        ids.append(source.id);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> target(m_viewModel);
    openPicker(QStringLiteral("version"), l10n.selectVersion(), rows, selected, [ids, screen, target](int row) {
        // Choosing the version already in use ends here and so keeps the chosen tracks.
        if (!screen || row >= ids.size() || ids.at(row) == screen->mediaSourceId())
            return;
        // Another version has tracks of its own.
        if (target) {
            // Cleared before the id is set, because setting it makes the row rebuild, and the old
            // version's indexes must not be in force then.
            target->streamChoices().setSelectedAudioIndex(std::nullopt);
            target->streamChoices().setSelectedSubtitleIndex(std::nullopt);
        }
        screen->setMediaSourceId(ids.at(row));
    });
}

void DetailActionRowModel::openRatingPicker()
{
    ItemDetailViewModel *vm = m_viewModel.data();
    // A press while the last change is still being saved does nothing.
    if (!vm || !vm->item() || vm->actions().isSavingRating())
        return;
    // Used only when there are no preferences to name a style.
    QString style = QStringLiteral("thumbs");
    if (vm->preferences())
        style = enumName(vm->preferences()->get(UserPreferences::personalRatingStyle));
    const QPointer<ItemDetailViewModel> target(vm);
    PersonalRatingOperations operations;
    // The operations hold a guarded pointer, so a dialog left open after the page has gone does
    // nothing.
    operations.setThumb = [target](bool likes) { return rateWithThumb(target, likes); };
    operations.setNumeric = [target](double rating) { return rateWithNumber(target, rating); };
    operations.clear = [target] { return clearPersonalRating(target); };
    // Deleted later and not at once, because a handler of the old dialog may still be running or
    // the interface may still be bound to it.
    if (m_ratingDialog)
        m_ratingDialog->deleteLater();
    m_ratingDialog = new PersonalRatingDialogModel(PersonalRatingDialogModel::styleNamed(style),
                                                   vm->item()->personalRating(), vm->item()->personalRatingLikes(),
                                                   std::move(operations), this);
    // Keeps the screen that was there when the dialog opened, so its messages do not move to
    // another page.
    connect(m_ratingDialog, &PersonalRatingDialogModel::message, this, [screen = m_screen](const QString &text) {
        if (screen)
            screen->tell(text);
    });
    emit ratingDialogRequested(m_ratingDialog);
}

void DetailActionRowModel::openAdvancedPlayback(bool startOver)
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !m_screen)
        return;
    // Kids mode hides this menu, and without preferences the mode is unknown, so the menu stays
    // closed then too.
    if (!vm->preferences() || vm->preferences()->get(UserPreferences::kidsModeEnabled))
        return;
    // Resume as the menu was opened: at the saved position unless it starts over.
    const bool resume = !startOver && positionMs(*vm->item()).value_or(0) > 0;
    // The artwork editor for a Jellyfin administrator first, then the
    // transcodes (0: the artwork editor).
    QList<std::pair<QString, int>> options;
    const ItemDetailServices *services = m_screen->services();
    const std::optional<DetailUserRights> user =
        services && services->session ? services->session->currentUser() : std::nullopt;
    if (user && user->isAdministrator && vm->client() && vm->client()->capabilities().administration)
        options.append({currentAppLocalizations().changeArtwork(), 0});
    // The number is the bit rate in Mbit/s that playTranscoded gets.
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeHigh), 4});
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeMedium), 2});
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeLow), 1});
    QList<TrackOption> rows;
    // Rows and options stay in step, which matters because the first one is optional: row 0 is the
    // artwork editor for an administrator and the 4 Mbit/s transcode for others. The callback
    // therefore looks the row up and does not count.
    for (const auto &[label, mbps] : options) {
        TrackOption row;
        row.label = label;
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("advanced"), QString::fromLatin1(detail_row_labels::kAdvancedPlaybackTitle), rows, -1,
               [screen, self, resume, options](int row) {
                   if (!screen || row >= options.size())
                       return;
                   if (options.at(row).second == 0) {
                       // After the menu has gone.
                       QMetaObject::invokeMethod(screen, [screen] {
                           if (screen)
                               screen->changeArtwork();
                       }, Qt::QueuedConnection);
                       return;
                   }
                   screen->playTranscoded(resume, options.at(row).second);
               });
}

QCoro::Task<void> DetailActionRowModel::playTrailer()
{
    // A second press while the lookup is still running is ignored.
    if (m_trailerRunning || !m_viewModel || !m_viewModel->item() || !m_screen)
        co_return;
    m_trailerRunning = true;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    // What is needed later is copied out now, since the view model may be gone or hold another
    // item after the wait.
    const AggregatedItem item = *m_viewModel->item();
    const QList<AggregatedItem> features = m_viewModel->sections().features();
    const std::shared_ptr<MediaServerClient> client = m_viewModel->client();
    const std::shared_ptr<UserPreferences> preferences = m_viewModel->preferences();
    const QString language = preferences ? preferences->get(UserPreferences::defaultAudioLanguage) : QString();

    QList<AggregatedItem> local;
    // The features the page has already loaded are searched first, so the server is asked only if
    // none of them is a trailer.
    for (const AggregatedItem &feature : features)
        if (isTrailerFeature(feature) && !feature.id().isEmpty())
            local.append(feature);
    std::optional<AggregatedItem> trailer = preferredTrailer(local, language);
    const ItemDetailServices *pageServices = m_screen->services();
    const std::shared_ptr<Clock> clock = pageServices && pageServices->timers ? pageServices->timers : Clock::system();
    if (!trailer && client) {
        try {
            // A lookup that fails or throws at the time limit counts as no local trailer, and the
            // item's remote links are tried next.
            const AggregatedItemList found = co_await awaitWithTimeout(
                fetchLocalTrailers(*client, item.id(), item.serverId()), std::chrono::milliseconds(kTrailerLookupLimit),
                clock);
            trailer = preferredTrailer(QList<AggregatedItem>(found.begin(), found.end()), language);
        } catch (const std::exception &error) {
            qCDebug(lcDetailPlayback) << "no local trailer, the lookup failed:" << error.what();
        }
    }
    if (!alive || !screen || !NavigationX::isMounted(screen->route())) {
        // The page has gone but the row may live on with another one, so the flag must be cleared
        // or trailers would stay blocked. If the row itself is gone, the member must not be
        // touched.
        if (alive)
            m_trailerRunning = false;
        co_return;
    }
    m_trailerRunning = false;
    // A trailer on the server goes before any link.
    if (trailer) {
        screen->playAlone(*trailer);
        co_return;
    }
    // Only the first link is considered; the ones after it are not tried.
    const QStringList remote = item.remoteTrailerUrls();
    const QString url = remote.isEmpty() ? QString() : remote.first();
    if (url.isEmpty()) {
        screen->tell(text(currentAppLocalizations(), "noPlayableTrailerFound"));
        co_return;
    }
    // Only a web address leaves the page: a local file or a link without a
    // host plays nowhere.
    const QUrl address(url);
    // QUrl gives the scheme in lower case, so a link written with capitals passes too.
    if ((address.scheme() != u"http" && address.scheme() != u"https") || address.host().isEmpty()) {
        qCWarning(lcDetailPlayback) << "the trailer link is no web address with a host; not opened";
        screen->tell(text(currentAppLocalizations(), "noPlayableTrailerFound"));
        co_return;
    }
    // If no other application opens the link, the trailer page inside the program is used,
    // provided this page is still there.
    if (preferences && opensTrailersExternally(url, *preferences)) {
        const bool opened = co_await launchTrailerExternally(url, clock);
        if (opened || !alive || !screen || !NavigationX::isMounted(screen->route()))
            co_return;
    }
    emit navigate(Destinations::trailer(url));
}

QCoro::Task<void> DetailActionRowModel::playSeerrTrailer()
{
    const SeerrMediaDetailViewModel *model = m_viewModel ? m_viewModel->seerr().titleModel() : nullptr;
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    // The navigation is needed as well, because the steps below push pages and wait for their
    // results.
    if (m_trailerRunning || !model || !services || !services->navigation)
        co_return;
    const SeerrMediaDetailState &state = model->state();
    // A title is either a film or a series; if neither part is loaded the list of related videos
    // is empty.
    const std::vector<SeerrVideo> related = state.movie ? state.movie->relatedVideos
                                            : state.tv  ? state.tv->relatedVideos
                                                        : std::vector<SeerrVideo>();
    // The state is a reference into the title model, so what is needed from it is taken before the
    // wait.
    const QStringList candidates = seerrTrailerCandidates(state.bestTrailer(), related);
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const std::shared_ptr<UserPreferences> preferences = m_viewModel->preferences();
    // The steps hold shared pointers and a guarded screen but not the row, so they still work if
    // the row is destroyed while the trailer is open.
    SeerrTrailerSteps steps;
    steps.opensExternally = [preferences](const QString &candidate) {
        return preferences && opensTrailersExternally(candidate, *preferences);
    };
    const std::shared_ptr<Clock> clock = services->timers ? services->timers : Clock::system();
    steps.openExternally = [clock](QString candidate) { return launchTrailerExternally(candidate, clock); };
    const std::shared_ptr<DetailNavigation> navigation = services->navigation;
    steps.push = [navigation](QString location, QVariant extra) {
        return navigation->pushForResult(std::move(location), std::move(extra));
    };
    steps.screenAlive = [screen] { return screen && NavigationX::isMounted(screen->route()); };
    // Set only after the checks, right before the wait, so no early return can leave it set.
    m_trailerRunning = true;
    co_await tarvo::playSeerrTrailer(candidates, steps);
    // The flag belongs to the row, which may have been destroyed during the wait.
    if (alive)
        m_trailerRunning = false;
}

namespace {

// Servers count positions in ticks of 100 ns, ten to a microsecond: 90 seconds are 90,000,000 µs
// and 900,000,000 ticks. A position of zero counts as none.
std::optional<qint64> castStartTicks(const AggregatedItem &item)
{
    const std::optional<Micros> p = item.playbackPosition();
    return p && p->count() > 0 ? std::optional<qint64>(p->count() * 10) : std::nullopt;
}

// The page's choice of a stream kind, else the version's default stream.
std::optional<int> castStreamIndex(const std::optional<qint64> &chosen, const MediaStreamList &streams,
                                  QLatin1String kind)
{
    // Subtitles switched off are stored as -1; that is a choice too and is passed on instead of
    // the default stream.
    if (chosen)
        return int(*chosen);
    // A stream without an index cannot be named to the player, so it is skipped even if it is
    // marked as default.
    for (const MediaStream &s : streams) {
        if (s.type == kind && s.isDefault && s.index)
            return s.index;
    }
    // Audio falls back to the first stream that has an index. Subtitles have no such fallback:
    // without a choice or a default none is sent.
    if (kind == QLatin1String("Audio")) {
        for (const MediaStream &s : streams) {
            if (s.type == kind && s.index)
                return s.index;
        }
    }
    return std::nullopt;
}

} // namespace

void DetailActionRowModel::castToDevice()
{
    ItemDetailViewModel *vm = m_viewModel.data();
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    if (!vm || !vm->item() || !services || !services->castPicker)
        return;
    const AggregatedItem item = *vm->item();
    std::optional<CastPlayArguments> arguments;
    if (item.mediaSources().empty()) {
        // A series, season, collection or playlist: its next-up entry.
        const std::optional<AggregatedItem> next = vm->sections().nextUp();
        if (!next) {
            m_screen->tell(currentAppLocalizations().failedToLoad());
            return;
        }
        // The position is the entry's own. The version and the tracks stay unset, since the page's
        // choices belong to another item.
        arguments = CastPlayArguments{*next, castStartTicks(*next), {}, {}, {}, {}};
    } else {
        arguments = CastPlayArguments{item, castStartTicks(item), {}, {}, {}, {}};
        if (!m_screen->mediaSourceId().isEmpty())
            arguments->mediaSourceId = m_screen->mediaSourceId();
        // Read for the version set just above, so the default streams are those of the file that
        // will be played.
        const MediaStreamList streams =
            mediaStreamsForItem(item, selectedMediaSourceForItem(item, arguments->mediaSourceId));
        arguments->audioStreamIndex = castStreamIndex(vm->streamChoices().selectedAudioIndex(), streams, QLatin1String("Audio"));
        arguments->subtitleStreamIndex = castStreamIndex(vm->streamChoices().selectedSubtitleIndex(), streams, QLatin1String("Subtitle"));
    }
    runDetached(services->castPicker->showPlayTo(std::move(*arguments), QPointer<QObject>(m_screen)), lcDetailPlayback,
                "casting");
}

void DetailActionRowModel::watchWithGroup()
{
    const RemotePlaybackStandIn *remote = remotePlayback();
    // Without the service nothing is started, not even playback for this device alone.
    if (!m_screen || !remote)
        return;
    // The group follows the playback; a start already under way is left as it is.
    m_screen->play(DetailPlayMode::Play);
    const AppLocalizations l10n = currentAppLocalizations();
    // A group may have no name, and the message then uses a general one.
    const QString name = remote->groupName().isEmpty() ? l10n.syncPlayGroupFallbackName() : remote->groupName();
    m_screen->tell(l10n.syncPlaySyncingPlaybackToGroup(name));
}

void DetailActionRowModel::pressDownload()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    DownloadService *service = downloads();
    if (!vm || !vm->item() || !service || !m_screen)
        return;
    const AggregatedItem item = *vm->item();
    // Gathered anew, so the press acts on the state of the download now and not on that of the
    // last rebuild.
    const DetailRowInputs inputs = inputsFor(*vm);
    const download_texts::DownloadButtonState state = download_texts::buttonState(
        inputs.download, inputs.batch, inputs.downloaded, inputs.accent, currentAppLocalizations());
    using Press = download_texts::DownloadButtonState::Press;
    switch (state.press) {
    case Press::cancelDownload:
        service->cancelDownload(item.id());
        return;
    case Press::cancelBatch:
        service->cancelBatch(item.id());
        return;
    // Tells why the last attempt failed and then goes on like openOptions, so the user chooses the
    // quality again.
    case Press::retry:
        if (!state.error.isEmpty())
            m_screen->tell(state.error);
        break;
    case Press::openOptions:
        break;
    }
    // A season, series or collection first asks which of its items are meant. A single item goes
    // straight to the quality; false says that the empty list is not a selection.
    if (detail_downloads::isBatchType(actionItemType(item)))
        runDetached(openScopePicker(item), lcDetailPlayback, "the download scope");
    else
        openQualityPicker(item, {}, false);
}

QCoro::Task<void> DetailActionRowModel::openScopePicker(AggregatedItem owner)
{
    DownloadService *service = downloads();
    if (!service)
        co_return;
    // Starting a flow outdates the one before, so if the button is pressed again the earlier fetch
    // no longer fills the sheet.
    const FlowTicket ticket = m_scopeFlows.start(this);
    const QPointer<DownloadService> guard(service);
    const AppLocalizations l10n = currentAppLocalizations();
    // What the rows stand for; filled when the fetch arrives.
    const auto loaded = std::make_shared<QList<detail_downloads::ScopeOption>>();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const auto chosen = [self = QPointer<DetailActionRowModel>(this), loaded, owner](int row) {
        // Until the fetch is done the list is empty, so a press on row 1 of the first sheet fails
        // the test 1 < 0 and does nothing.
        if (!self || row >= loaded->size() || !loaded->at(row).enabled || loaded->at(row).items.isEmpty())
            return;
        const QList<AggregatedItem> items = loaded->at(row).items;
        // After the sheet has gone.
        QMetaObject::invokeMethod(self, [self, owner, items] {
            if (self)
                self->openQualityPicker(owner, items, true);
        }, Qt::QueuedConnection);
    };
    const auto rowsOf = [](const QList<detail_downloads::ScopeOption> &options) {
        QList<TrackOption> rows;
        for (const detail_downloads::ScopeOption &option : options) {
            TrackOption row;
            row.label = option.label;
            row.secondLine = option.subtitle;
            row.labelLineLimit = 1;
            rows.append(row);
        }
        return rows;
    };
    const QString title = l10n.downloadScopeTitle();
    // Opened before the fetch so that the sheet is there at once; the missing list of items marks
    // them as not yet known. The same picker is requested again below with the real options.
    openPicker(QStringLiteral("downloadScope"), title,
               rowsOf(detail_downloads::scopeOptions(owner, std::nullopt, l10n)), -1, chosen);

    std::optional<QList<AggregatedItem>> items;
    bool failed = false;
    try {
        const QString type = actionItemType(owner);
        // A season is asked for by its series and its own id, a series without a season.
        // Everything else that gets here is read as a collection.
        if (type == u"Season") {
            const QString seriesId = owner.seriesId().value_or(QString());
            // Caught below, so a season without a series ends like a failed fetch and shows the
            // same kind of message.
            if (seriesId.isEmpty())
                throw std::runtime_error(QStringLiteral("Season %1 has no SeriesId").arg(owner.id()).toStdString());
            items = co_await service->fetchEpisodes(owner, seriesId, owner.id());
        } else if (type == u"Series") {
            items = co_await service->fetchEpisodes(owner, owner.id(), std::nullopt);
        } else {
            items = co_await service->fetchBoxSetPlayableItems(owner);
        }
    } catch (const std::exception &error) {
        qCDebug(lcDetailPlayback).noquote() << "Download scope fetch failed for " + owner.id() + ": " + error.what();
        failed = true;
        items.reset();
    }
    // The sheet was closed or another one opened meanwhile.
    if (!alive || !ticket || m_pickerName != u"downloadScope")
        co_return;
    // Three states are kept apart: no list while loading, an empty one when nothing was found, and
    // after a failure also an empty one, with the flag telling the message which it was.
    const std::optional<QList<AggregatedItem>> shown = failed ? std::optional<QList<AggregatedItem>>(QList<AggregatedItem>{})
                                                              : items;
    *loaded = detail_downloads::scopeOptions(owner, shown, l10n);
    // The same name lets the answer reach the callback, and its list was filled just above, so the
    // rows can now be chosen.
    openPicker(QStringLiteral("downloadScope"), title, rowsOf(*loaded), -1, chosen,
               detail_downloads::scopeMessage(owner, shown, failed, l10n));
}

void DetailActionRowModel::openQualityPicker(AggregatedItem item, QList<AggregatedItem> items, bool withItems)
{
    const QString type = actionItemType(item);
    const bool batch = detail_downloads::isBatchType(type);
    // A single item that cannot be transcoded has just one quality, so it is downloaded without a
    // question. A batch type is always asked.
    if (!batch && !detail_downloads::supportsTranscoding(type)) {
        startDownload(item, DownloadQuality::original, items, withItems);
        return;
    }
    const AppLocalizations l10n = currentAppLocalizations();
    // Rows are made from the options in the same order, so the row chosen is an index into them.
    const QList<detail_downloads::QualityOption> options = detail_downloads::qualityOptions(item, items, l10n);
    QList<TrackOption> rows;
    for (const detail_downloads::QualityOption &option : options) {
        TrackOption row;
        row.label = option.label;
        row.secondLine = option.subtitle;
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("downloadQuality"), batch ? l10n.downloadAllQuality() : l10n.downloadQuality(), rows, -1,
               [self, item, items, withItems, options](int row) {
                   if (self && row < options.size())
                       self->startDownload(item, options.at(row).quality, items, withItems);
               });
}

void DetailActionRowModel::startDownload(const AggregatedItem &item, DownloadQuality quality,
                                         const QList<AggregatedItem> &items, bool withItems)
{
    DownloadService *service = downloads();
    if (!service || !m_screen)
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const QPointer<ItemDetailScreenModel> screen = m_screen;
    // May be called long after this function has returned, so it holds the guarded screen and not
    // the row.
    const auto tell = [screen](const QString &text) {
        if (screen)
            screen->tell(text);
    };
    // Told once the service has begun it: a refused download only fails.
    if (!withItems) {
        // The album's message comes at once, because there are no track ids yet that an
        // announcement could wait for.
        if (actionItemType(item) == u"MusicAlbum") {
            // Its tracks are known only once the service has read them.
            service->downloadAlbum(item, quality);
            m_screen->tell(l10n.downloadingItem(item.name(), downloadQualityLabel(quality)));
            return;
        }
        service->downloadItem(item, quality);
        m_startAnnouncement.announce(service, {item.id()},
                                     l10n.downloadingItem(item.name(), downloadQualityLabel(quality)), tell);
        return;
    }
    // An empty selection is told to the user and nothing is started.
    if (items.isEmpty()) {
        m_screen->tell(l10n.noEpisodesLoaded());
        return;
    }
    // The batch is filed under the id of the season, series or collection; batchProgressFor and
    // cancelBatch look it up by the same id.
    service->downloadItems(items, quality, item.id());
    QStringList ids;
    for (const AggregatedItem &entry : items)
        ids.append(entry.id());
    m_startAnnouncement.announce(service, ids, l10n.downloadingTitle(item.name(), int(items.size())), tell);
}

void DetailActionRowModel::confirmDeleteFiles()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !downloads())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const AggregatedItem item = *vm->item();
    TrackOption confirm;
    confirm.label = l10n.delete_();
    const QPointer<DetailActionRowModel> self(this);
    // The only row is the confirmation, so row 0 means yes. Closing the sheet gives a negative
    // row, which choose drops.
    openPicker(QStringLiteral("deleteFiles"), l10n.deleteDownloadedFiles(), {confirm}, -1,
               [self, item](int row) {
                   if (self && row == 0)
                       runDetached(self->deleteFiles(item), lcDetailPlayback, "deleting downloaded files");
               },
               l10n.deleteLocalFilesMessage(detail_downloads::deletionTarget(item, l10n)));
}

QCoro::Task<void> DetailActionRowModel::deleteFiles(AggregatedItem item)
{
    DownloadService *service = downloads();
    if (!service)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // The item is the copy made when the question was asked, so the files deleted are those the
    // message named. The service pointer is not used after the wait.
    const bool deleted = co_await service->deleteDownloadedFiles(item);
    // Only the message depends on the page; the deletion has been carried out either way.
    if (!alive || !m_screen || !NavigationX::isMounted(m_screen->route()))
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    m_screen->tell(deleted ? l10n.downloadedFilesDeleted() : l10n.failedToDeleteFiles());
}

void DetailActionRowModel::openAdminMenu()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    // Comes from the same inputs as the button, so the menu offers what the user may do now. An
    // empty list opens no menu.
    const QList<DetailAdminAction> actions = inputsFor(*vm).adminActions;
    if (actions.isEmpty())
        return;
    QList<TrackOption> rows;
    for (DetailAdminAction action : actions) {
        TrackOption row;
        row.label = detail_admin::label(action, l10n);
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<DetailActionRowModel> self(this);
    // Kept from the moment the menu opens, so the metadata editor gets this item even if the page
    // changes meanwhile.
    const QString itemId = vm->item()->id();
    openPicker(QStringLiteral("admin"), l10n.adminControls(), rows, -1, [self, actions, itemId](int row) {
        if (!self || row >= actions.size())
            return;
        const DetailAdminAction action = actions.at(row);
        // After the menu has gone.
        QMetaObject::invokeMethod(self, [self, action, itemId] {
            if (!self)
                return;
            // Runs from the event loop, so the row is checked a second time above and each branch
            // asks for the screen again.
            switch (action) {
            case DetailAdminAction::identify:
                if (self->m_screen)
                    self->m_screen->identify();
                break;
            case DetailAdminAction::editMetadata:
                emit self->navigate(Destinations::adminMetadata(itemId));
                break;
            case DetailAdminAction::changeArtwork:
                if (self->m_screen)
                    self->m_screen->changeArtwork();
                break;
            case DetailAdminAction::remove:
                // Only asks; the item is deleted after a second picker has been confirmed. That
                // one can use the callback slot because this menu's answer is finished.
                self->confirmDeleteItem();
                break;
            }
        }, Qt::QueuedConnection);
    });
}

void DetailActionRowModel::confirmDeleteItem()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    TrackOption confirm;
    confirm.label = l10n.delete_();
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("deleteItem"), l10n.deleteItem(), {confirm}, -1,
               [self](int row) {
                   if (self && row == 0)
                       runDetached(self->deleteItem(), lcDetailPlayback, "deleting an item");
               },
               l10n.deleteConfirmMessage(vm->item()->name()));
}

QCoro::Task<void> DetailActionRowModel::deleteItem()
{
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    if (!vm || !screen)
        co_return;
    // The page and its history stay until the server has confirmed.
    const std::optional<DeleteItemFailure> failure = co_await vm->actions().deleteItem();
    // Only the guarded screen is used from here on and no member of the row, so the row may have
    // been destroyed during the wait.
    if (!screen)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    // Read after the wait, so that it belongs to the screen as it is now.
    ItemDetailServices *services = screen->services();
    if (failure) {
        // Logs 0 when the failure came without an HTTP status.
        qCWarning(lcDetailPlayback) << "the server refused the deletion:" << failure->statusCode.value_or(0);
        screen->tell(deleteFailureMessage(l10n, *failure, false));
        co_return;
    }
    // Home is told to refresh before the page leaves for it, so that it does not go on showing the
    // deleted item.
    if (services && services->navigation)
        services->navigation->refreshHome();
    screen->tell(l10n.itemDeleted());
    if (services && services->navigation)
        services->navigation->goTo(QStringLiteral("/home"));
}

void DetailActionRowModel::toggleExpanded()
{
    // Behind a menu the second row never unfolds.
    if (!m_split.hasMore() || m_metrics.spotlightOverflow)
        return;
    // Only the fold changes. Both lists stay as they are, so no rebuild is needed.
    m_expanded = !m_expanded;
    emit rowChanged();
}

QVariantMap DetailActionRowModel::focusTarget(Control control, int index, Key key, bool rightToLeft) const
{
    // Describes the row as it is shown at this moment; which control comes next is worked out from
    // it in detail_row, without any knowledge of the items on screen.
    DetailRowArrangement a;
    a.firstRow = m_split.firstRow;
    a.overflow = m_split.overflow;
    a.expanded = m_expanded;
    a.perLine = m_metrics.nouveau ? 0 : detail_row::buttonsPerLine(m_metrics);
    a.edgeBeside = m_edgeBeside;
    // The enums offered to QML are converted by their numbers, so their enumerators must keep the
    // same values as DetailRowControl and DetailRowKey.
    const DetailRowTarget t = detail_row::focusTarget(a, DetailRowControl(control), index, DetailRowKey(key), rightToLeft);
    // Handed over as a map of plain numbers, which QML can read without knowing the C++ types.
    return {{QStringLiteral("kind"), int(t.kind)}, {QStringLiteral("index"), t.index}};
}

} // namespace tarvo
