/*
 * Fills three download screens from the offline store: the grouped home list with its storage bar,
 * the seasons of one saved show, and the running downloads. Services come through the constructor
 * or later from the engine; after that, changed signals from the providers or the download service
 * lead to a rebuild, which derives rows, texts and indexes anew and emits changed. The two saved
 * media screens share a base for menus, confirmed deletion and playback: showMenu offers entries,
 * chooseMenuEntry hands the chosen kind to the subclass, and a delete waits in pending fields
 * until answerConfirm. Views address rows by position, so the row model and the list behind it
 * must keep the same order.
 */
#include "ui/screens/downloads/downloads_screen_models.h"

#include "data/downloads/download_helpers.h"
#include "data/downloads/download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"
#include "data/repositories/offline_repository.h"
#include "data/services/sync_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloadsScreens, "tarvotv.downloads.screens")

using D = PreferenceDeclarations;

namespace {

// Fetched anew by each caller instead of being stored, so a rebuild uses the localization that is
// current at that moment.
AppLocalizations texts() { return currentAppLocalizations(); }

// The switch has no default, so a compiler that checks enum switches can point out a tab added
// without a label. A value outside the enum gets an empty label.
QString tabLabel(const AppLocalizations &l10n, SavedTab tab)
{
    switch (tab) {
    case SavedTab::all:
        return l10n.all();
    case SavedTab::movies:
        return l10n.movies();
    case SavedTab::tvShows:
        return l10n.tvShows();
    case SavedTab::episodes:
        return l10n.episodesLabel();
    case SavedTab::music:
        return l10n.music();
    case SavedTab::books:
        return l10n.books();
    case SavedTab::activeDownloads:
        return l10n.activeDownloads();
    }
    return {};
}

// Picks the icon by the row's stored type. A type not listed here, including an empty one, ends as
// "movie".
QString fallbackIconOf(const DownloadedItem &row)
{
    if (row.type == QLatin1String("Audio") || row.type == QLatin1String("AudioBook"))
        return QStringLiteral("music_note");
    if (row.type == QLatin1String("Book"))
        return QStringLiteral("menu_book");
    if (row.type == QLatin1String("Episode"))
        return QStringLiteral("tv");
    return QStringLiteral("movie");
}

// Row must be named at the call: it cannot be deduced from a braced list of roles.
template <typename Row>
RecordListModel<Row> *makeModel(QList<typename RecordListModel<Row>::Role> roles, QObject *parent)
{
    return new RecordListModel<Row>(std::move(roles), parent);
}

// Both saved media screens use this one set of roles. The strings are the names a view reads by,
// so renaming one here means renaming it there too.
RecordListModel<SavedMediaRowView> *makeRowsModel(QObject *parent)
{
    using M = RecordListModel<SavedMediaRowView>;
    return new M({M::field("key", &SavedMediaRowView::key), M::field("title", &SavedMediaRowView::title),
                  M::field("subtitle", &SavedMediaRowView::subtitle), M::field("sizeLabel", &SavedMediaRowView::sizeLabel),
                  M::field("artworkPath", &SavedMediaRowView::artworkPath),
                  M::field("fallbackIcon", &SavedMediaRowView::fallbackIcon),
                  M::field("leadingLabel", &SavedMediaRowView::leadingLabel), M::field("show", &SavedMediaRowView::show),
                  M::field("playable", &SavedMediaRowView::playable), M::field("selected", &SavedMediaRowView::selected)},
                 parent);
}

} // namespace

// ---- services ----

// ---- shared ----

SavedMediaScreenBase::SavedMediaScreenBase(DownloadsServices *services, QObject *parent)
    : TakesEngineParts(parent), m_services(services), m_rows(makeRowsModel(this))
{
    m_menu = makeMenuEntriesModel(this);
}

// Closing the lifetime first makes the ticket of a running deleteIds test false, so the coroutine
// no longer emits on a destroyed screen.
SavedMediaScreenBase::~SavedMediaScreenBase()
{
    m_lifetime.close();
}

// Only the first services count; a later call returns before servicesArrived, so the signal
// connections made there are not doubled. A screen that got its services in the constructor
// ignores the engine's.
void SavedMediaScreenBase::takeFromEngine(DownloadsServices *services)
{
    if (m_services)
        return;
    m_services = services;
    servicesArrived();
}

// An empty list opens nothing and leaves the former menu in place. Title and entries are stored
// before the signals go out, because a listener may read them at once.
void SavedMediaScreenBase::showMenu(const QString &title, const QList<SavedMenuEntry> &entries)
{
    if (entries.isEmpty())
        return;
    m_menuTitle = title;
    // m_menu is kept under a more general pointer type. The cast holds only as long as
    // makeMenuEntriesModel builds a model of SavedMenuEntry.
    static_cast<RecordListModel<SavedMenuEntry> *>(m_menu)->setRows(entries);
    emit menuChanged();
    emit menuRequested();
}

void SavedMediaScreenBase::chooseMenuEntry(int kind)
{
    runMenuEntry(kind);
}

// Deletes nothing by itself: it parks the ids and asks. A second request before the answer
// replaces the first. The bulk flag travels through deleteIds to the deleted signal, where the
// home screen uses it to leave selection mode.
void SavedMediaScreenBase::askToDelete(const QStringList &ids, const QString &title, const QString &message, bool bulk)
{
    m_pendingDelete = ids;
    m_pendingBulk = bulk;
    emit confirmRequested(title, message);
}

void SavedMediaScreenBase::answerConfirm(bool confirmed)
{
    // Emptied on yes and on no alike, so a repeated answer finds no ids and cannot delete twice.
    const QStringList ids = std::exchange(m_pendingDelete, {});
    if (!confirmed || ids.isEmpty())
        return;
    runDetached(deleteIds(ids, m_pendingBulk), lcDownloadsScreens, "deleting downloads");
}

// Removes the downloads one after another and emits deleted once at the end, also when some ids
// had no row any more. The ids are taken by value since the coroutine outlives the call that
// started it.
QCoro::Task<> SavedMediaScreenBase::deleteIds(QStringList ids, bool bulk)
{
    const FlowTicket alive = m_lifetime.join();
    if (!m_services || !m_services->repository || !m_services->downloads)
        co_return;
    // Own references keep the repository and the download service alive across the waits, so the
    // loop needs no member of this screen. Leaving the screen therefore does not stop a deletion
    // that has begun.
    const std::shared_ptr<OfflineRepository> repository = m_services->repository;
    const std::shared_ptr<DownloadService> downloads = m_services->downloads;
    for (const QString &id : std::as_const(ids)) {
        const std::optional<DownloadedItem> row = co_await repository->getItem(id);
        // The row may have gone since the user was asked; the remaining ids are still handled.
        if (!row)
            continue;
        std::optional<AggregatedItem> item;
        try {
            item = OfflineRepository::rowToItem(*row);
        } catch (const std::exception &error) {
            // Its stored item cannot be read: the download goes with a bare item.
            qCWarning(lcDownloadsScreens) << "deleting" << id << "without its stored item:" << error.what();
            item = OfflineRepository::bareItemOf(*row);
        }
        co_await downloads->deleteDownloadedFiles(*item);
    }
    // Tested only here, because emitting is the first use of the screen after the waits.
    if (alive)
        emit deleted(bulk);
}

void SavedMediaScreenBase::openItem(const DownloadedItem &row, bool autoPlay)
{
    Destinations::ItemOptions options;
    // A row without a server id leaves the option unset instead of passing an empty id on.
    if (!row.serverId.isEmpty())
        options.serverId = row.serverId;
    options.autoPlay = autoPlay;
    emit openRequested(Destinations::item(row.itemId, options));
}

// Plays the local file if there is a finished one, and otherwise opens the item page with
// autoplay. That page is also the way out when the stored item cannot be read or playDownloaded
// returns false. Needs m_services to be set for a local row; the rows come from its providers.
void SavedMediaScreenBase::playItem(const DownloadedItem &row, bool fromStart)
{
    // Three conditions must hold together: the status is completed, a non-empty file path is
    // stored, and the type is playable. A book fails the last one and so goes to its page.
    const bool local = row.downloadStatus == OfflineRepository::kCompleted && row.localFilePath
                       && !row.localFilePath->isEmpty() && savedMediaIsPlayable(row);
    if (!local || !m_services->playDownloaded) {
        openItem(row, true);
        return;
    }
    AggregatedItem item = OfflineRepository::bareItemOf(row);
    try {
        item = OfflineRepository::rowToItem(row);
    } catch (const std::exception &error) {
        // Its stored item cannot be read: the page says what is wrong.
        qCWarning(lcDownloadsScreens) << "opening" << row.itemId << "without its stored item:" << error.what();
        openItem(row, true);
        return;
    }
    // The stored position is in ticks, 10,000 to the millisecond: 600,000,000 ticks become 60,000
    // ms, one minute. The integer division drops any part of a millisecond.
    const qint64 positionMs = fromStart ? 0 : row.playbackPositionTicks / 10'000;
    if (!m_services->playDownloaded(item, positionMs))
        openItem(row, true);
}

// Builds the entries for a single item; runItemEntry is the counterpart that carries them out, so
// a kind added here needs a case there. Playing from the start is offered only when a position
// above zero is stored, since otherwise it would equal Play.
QList<SavedMenuEntry> SavedMediaScreenBase::itemEntries(const DownloadedItem &row, bool withPlay) const
{
    const AppLocalizations l10n = texts();
    QList<SavedMenuEntry> out;
    if (withPlay) {
        if (savedMediaIsPlayable(row)) {
            out.append({Play, QStringLiteral("play_arrow"), l10n.play()});
            if (row.playbackPositionTicks > 0)
                out.append({PlayFromStart, QStringLiteral("replay"), l10n.savedMediaPlayFromStart()});
        } else {
            out.append({OpenBook, QStringLiteral("menu_book"), l10n.read()});
        }
    }
    out.append({GoToDetails, QStringLiteral("info"), l10n.savedMediaGoToDetails()});
    // The fourth value is true on entries that delete and is left at its default on the others.
    out.append({Delete, QStringLiteral("delete"), l10n.savedMediaDeleteDownload(), true});
    return out;
}

// Delete only asks, with deleteMessage as the text, and is not a bulk delete. Kinds it does not
// know are ignored, so callers may pass on whatever they did not handle themselves.
void SavedMediaScreenBase::runItemEntry(int kind, const DownloadedItem &row, const QString &deleteMessage)
{
    switch (kind) {
    case Play:
        playItem(row);
        break;
    case PlayFromStart:
        playItem(row, true);
        break;
    case OpenBook:
        openItem(row, true);
        break;
    case GoToDetails:
        openItem(row, false);
        break;
    case Delete:
        askToDelete({row.itemId}, texts().savedMediaDeleteDownload(), deleteMessage);
        break;
    default:
        break;
    }
}

// ---- downloads home ----

DownloadsHomeScreenModel::DownloadsHomeScreenModel(QObject *parent) : DownloadsHomeScreenModel(nullptr, parent) {}

// The base constructor cannot call servicesArrived for this class, as virtual calls there do not
// reach a subclass; it is done here, once the segment and legend models exist. Without services
// the rebuild still gives the view its tabs and empty texts.
DownloadsHomeScreenModel::DownloadsHomeScreenModel(DownloadsServices *services, QObject *parent)
    : SavedMediaScreenBase(services, parent)
    , m_segments(makeModel<StorageSegmentView>({RecordListModel<StorageSegmentView>::field("bucket", &StorageSegmentView::bucket),
                                                RecordListModel<StorageSegmentView>::field("weight", &StorageSegmentView::weight)},
                                               this))
    , m_legend(makeModel<StorageLegendView>({RecordListModel<StorageLegendView>::field("bucket", &StorageLegendView::bucket),
                                             RecordListModel<StorageLegendView>::field("text", &StorageLegendView::text)},
                                            this))
{
    if (m_services)
        servicesArrived();
    else
        rebuild();
}

// Makes the ticket of a running loadBreakdown test false before the members it would write to are
// destroyed.
DownloadsHomeScreenModel::~DownloadsHomeScreenModel()
{
    m_breakdowns.close();
}

// Wires the sources to rebuild: the catalog, the used storage and the storage limit. Runs at most
// once per screen, from the constructor or from takeFromEngine. Without providers nothing is
// connected and the screen stays in its empty state.
void DownloadsHomeScreenModel::servicesArrived()
{
    if (!m_services || !m_services->providers) {
        rebuild();
        return;
    }
    m_catalog = &m_services->providers->downloadedCatalog();
    connect(m_catalog, &OfflineProviderBase::changed, this, &DownloadsHomeScreenModel::rebuild);
    connect(&m_services->providers->storageUsed(), &OfflineProviderBase::changed, this,
            &DownloadsHomeScreenModel::rebuild);
    if (m_services->preferences)
        m_services->preferences->watch(this, [this] { rebuild(); }, D::downloadStorageLimitMb);
    m_sync = m_services->sync ? m_services->sync() : nullptr;
    if (m_sync)
        connect(m_sync.get(), &SyncService::stateChanged, this, &DownloadsHomeScreenModel::syncStateChanged);
    // After a bulk delete the selected ids no longer stand for downloads, so selection ends. A
    // single delete leaves the selection mode alone; both recount the storage.
    connect(this, &SavedMediaScreenBase::deleted, this, [this](bool bulk) {
        if (bulk) {
            m_selected.clear();
            m_selectionMode = false;
            rebuild();
        }
        reloadBreakdown();
    });
    // The list is shown first; the breakdown arrives later through a rebuild of its own.
    rebuild();
    reloadBreakdown();
}

// The bounds check matters before the first rebuild, when the tab list is still empty.
bool DownloadsHomeScreenModel::activeTab() const
{
    return m_tabIndex >= 0 && m_tabIndex < m_tabs.size() && m_tabs.at(m_tabIndex) == SavedTab::activeDownloads;
}

QString DownloadsHomeScreenModel::selectedText() const
{
    return texts().deleteSelectedCount(int(m_selected.size()));
}

// Gives the view the state as a plain string. Without a sync service it reads as "idle", as does a
// value outside the enum.
QString DownloadsHomeScreenModel::syncState() const
{
    if (!m_sync)
        return QStringLiteral("idle");
    switch (m_sync->state()) {
    case SyncState::idle:
        return QStringLiteral("idle");
    case SyncState::syncing:
        return QStringLiteral("syncing");
    case SyncState::done:
        return QStringLiteral("done");
    case SyncState::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("idle");
}

// Derives what the view shows from the catalog, tab, query, sort order, selection and last
// breakdown. Handlers change one of these and then call this, instead of patching rows. It
// replaces m_groups, so references into that list are invalid afterwards.
void DownloadsHomeScreenModel::rebuild()
{
    const AppLocalizations l10n = texts();
    const DownloadCatalog empty;
    const DownloadCatalog &catalog = m_catalog ? m_catalog->catalog() : empty;
    const QList<DownloadedItem> &items = catalog.items;
    m_tabs = savedTabs(items);
    m_tabLabels.clear();
    for (SavedTab tab : std::as_const(m_tabs))
        m_tabLabels << tabLabel(l10n, tab);
    // The set of tabs depends on the items, so a delete can shorten it: index 4 with three tabs
    // left becomes 2. savedTabs must return at least one tab, because clamp needs an upper bound
    // that is not below zero.
    m_tabIndex = std::clamp(m_tabIndex, 0, int(m_tabs.size()) - 1);
    const SavedTab tab = m_tabs.at(m_tabIndex);
    // m_groups is filtered and sorted before the rows are made from it, so row n of the model is
    // group n. The row handlers below rely on that.
    m_groups = filterSavedGroups(savedGroupsFor(tab, items), m_query);
    sortSavedGroups(m_groups, m_sort);

    QList<SavedMediaRowView> rows;
    for (const SavedGroup &group : std::as_const(m_groups)) {
        const DownloadedItem &first = group.items.first();
        SavedMediaRowView row;
        row.key = group.key;
        row.title = group.title;
        row.show = group.isShow();
        row.subtitle = row.show ? savedShowSubtitle(l10n, group) : savedMediaSubtitle(l10n, first);
        row.sizeLabel = formatBytes(group.totalBytes());
        // Only a group that is a show may have its seriesId read; for others the optional can be
        // empty. A missing container poster gives an empty string, and the first item's poster is
        // used instead.
        const QString seriesPoster = row.show ? catalog.containerPosters.value(*group.seriesId) : QString();
        row.artworkPath = !seriesPoster.isEmpty() ? seriesPoster : first.posterPath.value_or(QString());
        row.fallbackIcon = row.show ? QStringLiteral("video_library") : fallbackIconOf(first);
        row.playable = !row.show && savedMediaIsPlayable(first);
        const QStringList ids = group.itemIds();
        // A show counts as selected only when each of its episodes is: with three of four ids in
        // m_selected it stays unticked, and activating it then selects the fourth too.
        row.selected = m_selectionMode && std::all_of(ids.cbegin(), ids.cend(), [this](const QString &id) {
                           return m_selected.contains(id);
                       });
        rows.append(row);
    }
    m_rows->setRows(rows);

    m_emptyText.clear();
    m_emptyDetail.clear();
    // The active downloads tab gets no empty text here, though it can be without groups. A query
    // of blanks only counts as no query.
    if (m_groups.isEmpty() && tab != SavedTab::activeDownloads) {
        if (!m_query.trimmed().isEmpty()) {
            m_emptyText = l10n.savedMediaNoResults();
        } else {
            m_emptyText = l10n.savedMediaNoDownloads();
            m_emptyDetail = l10n.savedMediaNoDownloadsDetail();
        }
    }
    // 0 stands for no limit value to read, when there are no services or preferences.
    const std::int64_t limitMb = m_services && m_services->preferences
                                     ? m_services->preferences->get(D::downloadStorageLimitMb)
                                     : 0;
    const std::int64_t used = m_services && m_services->providers ? m_services->providers->storageUsed().bytes() : 0;
    m_storageText = storageUsageText(l10n, used, limitMb, int(items.size()));
    QList<StorageSegmentView> segments;
    // A segment that belongs to no bucket gets -1, which cannot clash with the bucket numbers
    // starting at 0. Before the first count m_breakdown is empty, and storageSegments has to cope
    // with that.
    for (const StorageSegment &segment : storageSegments(m_breakdown, limitMb))
        segments.append({segment.bucket ? int(*segment.bucket) : -1, segment.weight});
    m_segments->setRows(segments);
    QList<StorageLegendView> legend;
    if (m_breakdown) {
        for (int i = 0; i < kStorageBucketCount; ++i) {
            const std::int64_t bytes = (*m_breakdown)[std::size_t(i)];
            // Buckets holding nothing get no legend entry, so a legend row's position is not its
            // bucket number; the stored index i is.
            if (bytes > 0)
                legend.append({i, storageBucketLabel(l10n, StorageBucket(i)) + QStringLiteral("  ") + formatBytesInText(bytes)});
        }
    }
    m_legend->setRows(legend);
    emit changed();
}

void DownloadsHomeScreenModel::chooseTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabIndex = index;
    // Ids selected on the former tab might not be visible on the new one, yet deleteSelected would
    // take them along.
    m_selected.clear();
    rebuild();
}

void DownloadsHomeScreenModel::toggleSearch()
{
    m_searchOpen = !m_searchOpen;
    // Closing the search drops the query; otherwise the list would stay filtered with no field to
    // show why.
    if (!m_searchOpen)
        m_query.clear();
    rebuild();
}

void DownloadsHomeScreenModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

void DownloadsHomeScreenModel::toggleStorage()
{
    // Folding changes no row, so the signal is enough and a rebuild is spared.
    m_storageExpanded = !m_storageExpanded;
    emit changed();
}

// In selection mode a press toggles the row; otherwise a show opens its own screen and a single
// item plays or, like a book, opens its page.
void DownloadsHomeScreenModel::activateRow(int row)
{
    if (row < 0 || row >= m_groups.size())
        return;
    const SavedGroup &group = m_groups.at(row);
    if (m_selectionMode) {
        // This rebuilds m_groups and leaves group dangling, hence the return right after it.
        setRowSelected(row, !m_rows->at(row).selected);
        return;
    }
    if (group.isShow())
        emit showRequested(*group.seriesId, group.title);
    else
        playItem(group.items.first());
}

// Stricter than activateRow: shows and items that cannot be played are ignored instead of being
// opened.
void DownloadsHomeScreenModel::playRow(int row)
{
    if (row < 0 || row >= m_groups.size() || m_groups.at(row).isShow())
        return;
    if (savedMediaIsPlayable(m_groups.at(row).items.first()))
        playItem(m_groups.at(row).items.first());
}

// The selection holds item ids, not row numbers, so it survives sorting and filtering. A show puts
// in or takes out the ids of its whole group.
void DownloadsHomeScreenModel::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= m_groups.size())
        return;
    for (const QString &id : m_groups.at(row).itemIds()) {
        if (selected)
            m_selected.insert(id);
        else
            m_selected.remove(id);
    }
    rebuild();
}

void DownloadsHomeScreenModel::openRowMenu(int row)
{
    if (m_selectionMode || row < 0 || row >= m_groups.size())
        return;
    const AppLocalizations l10n = texts();
    const SavedGroup &group = m_groups.at(row);
    // Remembered because the chosen entry comes back later as a bare kind; runMenuEntry looks up
    // the group by this row.
    m_menuRow = row;
    QList<SavedMenuEntry> entries;
    if (group.isShow()) {
        entries.append({OpenShow, QStringLiteral("video_library"), l10n.savedMediaOpenShow()});
        entries.append({PlayNextUnwatched, QStringLiteral("play_arrow"), l10n.savedMediaPlayNextUnwatched()});
        entries.append({GoToDetails, QStringLiteral("info"), l10n.savedMediaGoToDetails()});
        entries.append({Delete, QStringLiteral("delete"), l10n.savedMediaDeleteEpisodes(int(group.items.size())), true});
    } else {
        entries = itemEntries(group.items.first(), true);
    }
    showMenu(group.title, entries);
}

void DownloadsHomeScreenModel::openOverflowMenu()
{
    const AppLocalizations l10n = texts();
    // No row belongs to this menu; with -1 a row entry finds no group and does nothing.
    m_menuRow = -1;
    QList<SavedMenuEntry> entries{{SortBy, QStringLiteral("sort"), l10n.sortBy()}};
    // Asks the whole catalog, not the filtered groups, so selecting is still offered when the
    // current tab or query shows nothing.
    if (m_catalog && !m_catalog->catalog().items.isEmpty()) {
        if (m_selectionMode)
            entries.append({CancelSelection, QStringLiteral("close"), l10n.cancel()});
        else
            entries.append({SelectItems, QStringLiteral("checklist"), l10n.savedMediaSelectItems()});
    }
    showMenu(l10n.savedMedia(), entries);
}

// Handles the kinds of the overflow menu first, which need no row, then checks m_menuRow and
// handles those of a row menu.
void DownloadsHomeScreenModel::runMenuEntry(int kind)
{
    const AppLocalizations l10n = texts();
    switch (kind) {
    case SortBy: {
        // The sort order in use gets a check mark in place of its own icon and is flagged as
        // current.
        const auto entry = [this](int k, SavedMediaSort sort, const char *icon, const QString &label) {
            const bool current = m_sort == sort;
            return SavedMenuEntry{k, current ? QStringLiteral("check") : QString::fromLatin1(icon), label, false, current};
        };
        // Choosing "sort by" answers with a second menu, whose entries come back to this method as
        // the three sort kinds.
        showMenu(l10n.sortBy(), {entry(SortSize, SavedMediaSort::size, "data_usage", l10n.sortBySize()),
                                 entry(SortName, SavedMediaSort::name, "sort_by_alpha", l10n.sortByName()),
                                 entry(SortDateAdded, SavedMediaSort::dateAdded, "schedule", l10n.sortByDateAdded())});
        return;
    }
    case SortSize:
    case SortName:
    case SortDateAdded:
        m_sort = kind == SortSize ? SavedMediaSort::size : kind == SortName ? SavedMediaSort::name : SavedMediaSort::dateAdded;
        rebuild();
        return;
    case SelectItems:
        m_selectionMode = true;
        rebuild();
        return;
    case CancelSelection:
        m_selectionMode = false;
        m_selected.clear();
        rebuild();
        return;
    default:
        break;
    }
    if (m_menuRow < 0 || m_menuRow >= m_groups.size())
        return;
    // A copy, because the signals emitted below may lead to a rebuild, which replaces m_groups
    // while the group is still in use.
    const SavedGroup group = m_groups.at(m_menuRow);
    switch (kind) {
    case OpenShow:
        emit showRequested(*group.seriesId, group.title);
        return;
    case PlayNextUnwatched:
        playItem(nextUnwatched(group));
        return;
    case Delete:
        if (group.isShow()) {
            askToDelete(group.itemIds(), l10n.savedMediaDeleteEpisodes(int(group.items.size())), group.title);
            return;
        }
        askToDelete(group.itemIds(), l10n.savedMediaDeleteDownload(), group.title);
        return;
    default:
        // Kinds not handled above act on the group's first item, which for a group that is no show
        // is the item itself.
        runItemEntry(kind, group.items.first(), group.title);
    }
}

void DownloadsHomeScreenModel::deleteSelected()
{
    if (m_selected.isEmpty())
        return;
    QStringList ids = m_selected.values();
    // A set hands out its values in no fixed order; sorting makes the order of deletion
    // repeatable.
    ids.sort();
    const AppLocalizations l10n = texts();
    // A confirmed bulk delete leaves selection mode.
    askToDelete(ids, l10n.deleteSelected(), l10n.deleteSelectedCount(int(ids.size())), true);
}

void DownloadsHomeScreenModel::reloadBreakdown()
{
    runDetached(loadBreakdown(), lcDownloadsScreens, "loading the storage breakdown");
}

// Counts the storage per bucket in the background and stores the result for rebuild. The ticket is
// tested after each wait before a member is touched, as the screen may be gone by then.
QCoro::Task<> DownloadsHomeScreenModel::loadBreakdown()
{
    const FlowTicket ticket = m_breakdowns.start(this);
    if (!m_services || !m_services->repository || !m_services->storage)
        co_return;
    const std::shared_ptr<OfflineRepository> repository = m_services->repository;
    const std::shared_ptr<StoragePathService> storage = m_services->storage;
    const QString databaseFile = m_services->databaseFile;
    try {
        const QList<DownloadedItem> rows = co_await repository->getItems(false);
        if (!ticket)
            co_return;
        const QString images = co_await storage->getImageCacheDir();
        if (!ticket)
            co_return;
        // The count runs on a pool thread, so the calling thread stays free. The lambda captures
        // copies only, so that thread never reaches into this object.
        QFuture<StorageBreakdown> counting = QtConcurrent::run(
            [rows, images, databaseFile] { return computeStorageBreakdown(rows, images, databaseFile); });
        const StorageBreakdown breakdown = co_await counting;
        if (!ticket)
            co_return;
        m_breakdown = breakdown;
    } catch (const std::exception &error) {
        // A failed count keeps the previous breakdown, and with no new figures there is nothing to
        // rebuild.
        qCDebug(lcDownloadsScreens) << "the storage breakdown stays as it was:" << error.what();
        co_return;
    }
    rebuild();
}

// ---- saved show ----

SavedShowScreenModel::SavedShowScreenModel(QObject *parent) : SavedShowScreenModel(nullptr, parent) {}

// Needs no call to servicesArrived, unlike the home screen: the series id is not set yet, and
// setSeriesId starts following once it is.
SavedShowScreenModel::SavedShowScreenModel(DownloadsServices *services, QObject *parent)
    : SavedMediaScreenBase(services, parent)
{
}

SavedShowScreenModel::~SavedShowScreenModel() = default;

void SavedShowScreenModel::setSeriesId(const QString &seriesId)
{
    if (seriesId == m_seriesId)
        return;
    m_seriesId = seriesId;
    emit seriesIdChanged();
    follow();
}

void SavedShowScreenModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void SavedShowScreenModel::servicesArrived()
{
    follow();
}

// Attaches the screen to the episodes of the current series. Called when the id changes and when
// the services arrive, so either may come first; the call that finds both in place connects.
void SavedShowScreenModel::follow()
{
    // Done before the checks, so that the former series stops triggering rebuilds even if the new
    // id is empty.
    disconnect(m_episodesWatch);
    if (!m_services || !m_services->providers || m_seriesId.isEmpty())
        return;
    DownloadedEpisodesProvider &provider = m_services->providers->downloadedEpisodes(m_seriesId);
    m_episodesWatch = connect(&provider, &OfflineProviderBase::changed, this, &SavedShowScreenModel::rebuild);
    rebuild();
}

QStringList SavedShowScreenModel::seasonLabels() const
{
    QStringList labels;
    for (const SavedSeason &season : m_seasons)
        labels << season.label;
    return labels;
}

// Recomputes seasons, header and rows of the chosen season. The rows follow the order of that
// season's episodes, which playRow and openRowMenu index directly.
void SavedShowScreenModel::rebuild()
{
    if (!m_services || !m_services->providers || m_seriesId.isEmpty())
        return;
    DownloadedEpisodesProvider &provider = m_services->providers->downloadedEpisodes(m_seriesId);
    const QList<DownloadedItem> episodes = provider.episodes();
    const AppLocalizations l10n = texts();
    m_seasons = savedSeasons(l10n, episodes);
    // Deleting the last of three seasons while index 2 is chosen moves the choice to 1. The empty
    // case is split off because clamp may not get an upper bound of -1.
    m_seasonIndex = m_seasons.isEmpty() ? 0 : std::clamp(m_seasonIndex, 0, int(m_seasons.size()) - 1);
    // Count and size in the header cover the whole show, not just the chosen season.
    std::int64_t total = 0;
    for (const DownloadedItem &row : episodes)
        total += row.fileSizeBytes;
    m_headerText = l10n.episodeCount(int(episodes.size())) + QStringLiteral(" • ") + formatBytesInText(total);
    // An empty list means that the show is gone only after the provider has loaded; before that it
    // merely means that nothing has been read yet.
    m_gone = provider.loaded() && m_seasons.isEmpty();
    QList<SavedMediaRowView> rows;
    if (!m_seasons.isEmpty()) {
        for (const DownloadedItem &episode : m_seasons.at(m_seasonIndex).episodes) {
            SavedMediaRowView row;
            row.key = episode.itemId;
            row.title = episode.name;
            row.subtitle = savedMediaSubtitle(l10n, episode, true);
            row.sizeLabel = formatBytes(episode.fileSizeBytes);
            // The episode's own thumbnail comes first, then the poster; an empty path counts as
            // missing.
            row.artworkPath = episode.thumbPath && !episode.thumbPath->isEmpty() ? *episode.thumbPath
                                                                                  : episode.posterPath.value_or(QString());
            row.fallbackIcon = QStringLiteral("tv");
            row.leadingLabel = episode.indexNumber ? QString::number(*episode.indexNumber) : QString();
            row.playable = true;
            rows.append(row);
        }
    }
    m_rows->setRows(rows);
    emit changed();
}

void SavedShowScreenModel::chooseSeason(int index)
{
    if (index < 0 || index >= m_seasons.size() || index == m_seasonIndex)
        return;
    m_seasonIndex = index;
    rebuild();
}

void SavedShowScreenModel::playRow(int row)
{
    if (m_seasons.isEmpty() || row < 0 || row >= m_seasons.at(m_seasonIndex).episodes.size())
        return;
    playItem(m_seasons.at(m_seasonIndex).episodes.at(row));
}

void SavedShowScreenModel::openRowMenu(int row)
{
    if (m_seasons.isEmpty() || row < 0 || row >= m_seasons.at(m_seasonIndex).episodes.size())
        return;
    m_menuRow = row;
    const DownloadedItem &episode = m_seasons.at(m_seasonIndex).episodes.at(row);
    QList<SavedMenuEntry> entries = itemEntries(episode, true);
    showMenu(episode.name, entries);
}

void SavedShowScreenModel::openSeasonMenu()
{
    if (m_seasons.isEmpty())
        return;
    // Keeps a row remembered from an earlier episode menu from being used with this one.
    m_menuRow = -1;
    const SavedSeason &season = m_seasons.at(m_seasonIndex);
    showMenu(season.label, {{DeleteSeason, QStringLiteral("delete"), texts().savedMediaDeleteSeason(season.label), true}});
}

void SavedShowScreenModel::runMenuEntry(int kind)
{
    if (m_seasons.isEmpty())
        return;
    // Copied, since running an entry may lead to a rebuild that replaces m_seasons.
    const SavedSeason season = m_seasons.at(m_seasonIndex);
    const AppLocalizations l10n = texts();
    // Must come before the check of m_menuRow, which is -1 for the season menu and would end the
    // call.
    if (kind == DeleteSeason) {
        QStringList ids;
        for (const DownloadedItem &episode : season.episodes)
            ids << episode.itemId;
        askToDelete(ids, l10n.savedMediaDeleteSeason(season.label),
                    l10n.episodeCount(int(season.episodes.size())) + QStringLiteral(" • ")
                        + formatBytesInText(season.totalBytes()));
        return;
    }
    if (m_menuRow < 0 || m_menuRow >= season.episodes.size())
        return;
    const DownloadedItem episode = season.episodes.at(m_menuRow);
    // The confirmation names the episode as label and name joined by a bullet, or by name alone
    // when it has no label.
    QStringList message;
    if (const std::optional<QString> label = savedEpisodeLabel(episode))
        message << *label;
    message << episode.name;
    runItemEntry(kind, episode, message.join(QStringLiteral(" • ")));
}

// ---- active downloads ----

ActiveDownloadsScreenModel::ActiveDownloadsScreenModel(QObject *parent) : ActiveDownloadsScreenModel(nullptr, parent) {}

// The tile model has to exist before attach, whose rebuild fills it at once.
ActiveDownloadsScreenModel::ActiveDownloadsScreenModel(DownloadsServices *services, QObject *parent)
    : TakesEngineParts(parent), m_services(services)
{
    using M = RecordListModel<ActiveDownloadTile>;
    m_tiles = new M({M::field("itemId", &ActiveDownloadTile::itemId), M::field("title", &ActiveDownloadTile::title),
                     M::field("statusLine", &ActiveDownloadTile::statusLine),
                     M::field("noteLine", &ActiveDownloadTile::noteLine), M::field("bar", &ActiveDownloadTile::bar),
                     M::field("finalizing", &ActiveDownloadTile::finalizing),
                     M::field("queued", &ActiveDownloadTile::queued)},
                    this);
    if (m_services)
        attach();
}

// Services already given win, so the download service is not connected twice.
void ActiveDownloadsScreenModel::takeFromEngine(DownloadsServices *services)
{
    if (m_services)
        return;
    m_services = services;
    attach();
}

// Connects first and then reads once, so the current state shows without waiting for the next
// change.
void ActiveDownloadsScreenModel::attach()
{
    if (!m_services || !m_services->downloads)
        return;
    connect(m_services->downloads.get(), &DownloadService::changed, this, &ActiveDownloadsScreenModel::rebuild);
    rebuild();
}

void ActiveDownloadsScreenModel::rebuild()
{
    if (!m_services || !m_services->downloads)
        return;
    const AppLocalizations l10n = texts();
    // Tiles and strip are made from one overview, so they cannot disagree about the same moment.
    const DownloadService::Overview overview = m_services->downloads->overview();
    m_view = activeDownloadsView(l10n, overview);
    m_strip = downloadStripView(l10n, overview);
    m_tiles->setRows(m_view.tiles);
    emit changed();
}

// Passes the request on without touching the tiles; they follow with the download service's next
// changed signal. Without services the call does nothing.
void ActiveDownloadsScreenModel::cancel(const QString &itemId)
{
    if (m_services && m_services->downloads)
        m_services->downloads->cancelDownload(itemId);
}

void ActiveDownloadsScreenModel::cancelAll()
{
    if (m_services && m_services->downloads)
        m_services->downloads->cancelAll();
}

} // namespace tarvo
