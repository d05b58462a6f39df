/*
 * Turns the rows of a shared discover view model into list models for QML, and tracks the focused
 * title, the requests count and the key moves between rows. Once begin() has set up timers and
 * preferences, obtainViewModel() fetches the view model, and each change it reports runs
 * rebuild(), which refills the tile models, the row entries and the first focus row together.
 * Focus events pass through two chained timers into the selection and then the backdrop.
 * Coroutines hold a ticket from m_lifetime and test it after waiting, because the page may be gone
 * by then.
 */
#include "ui/screens/seerr/seerr_discover_screen_model.h"

#include "data/catalogue/home_row_titles.h"
#include "data/models/movie_database_images.h"
#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_helpers.h"
#include "data/requests/seerr_shortcuts.h"
#include "data/text/error_description.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/components/seerr/seerr_services.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrDiscoverScreen, "tarvotv.seerr.discover")

namespace {

using pref::SeerrRowType;
namespace layout = seerr_discover;

// Binds the role names a delegate reads to the entry's fields. The position is published as
// "rowIndex" because "index" is already a name QML gives its delegates.
QList<RecordListModel<SeerrDiscoverRowEntry>::Role> rowRoles()
{
    using M = RecordListModel<SeerrDiscoverRowEntry>;
    using E = SeerrDiscoverRowEntry;
    return {M::field("rowIndex", &E::index),        M::field("title", &E::title),
            M::field("kind", &E::kind),             M::field("hubKey", &E::hubKey),
            M::field("hidden", &E::hidden),         M::field("hasItems", &E::hasItems),
            M::field("loadingEmpty", &E::loadingEmpty), M::field("itemWidth", &E::itemWidth),
            M::field("rowHeight", &E::rowHeight),   M::field("spacing", &E::spacing),
            M::field("bodyHeight", &E::bodyHeight), M::field("sidePadding", &E::sidePadding),
            M::field("topPadding", &E::topPadding), M::field("bottomPadding", &E::bottomPadding),
            M::field("tiles", &E::tiles)};
}

// One role set serves the tiles of all row kinds, so a delegate can read any role; fields a kind
// does not fill keep their defaults, such as -1 for the status.
QList<SeerrDiscoverTileModel::Role> tileRoles()
{
    using M = SeerrDiscoverTileModel;
    using T = SeerrDiscoverTile;
    return {M::field("key", &T::key),       M::field("title", &T::title),   M::field("subtitle", &T::subtitle),
            M::field("imageUrl", &T::imageUrl), M::field("mediaType", &T::mediaType), M::field("status", &T::status),
            M::field("icon", &T::icon)};
}

QString shortcutIcon(SeerrShortcut shortcut)
{
    switch (shortcut) {
    case SeerrShortcut::discover: return QStringLiteral("explore");
    case SeerrShortcut::movies: return QStringLiteral("movie");
    case SeerrShortcut::series: return QStringLiteral("tv");
    case SeerrShortcut::requests: return QStringLiteral("playlist_add_check");
    case SeerrShortcut::issues: return QStringLiteral("report_problem");
    }
    return {};
}

// Keeps the order of the items and any duplicates. An item without a media type matches neither
// "movie" nor "tv" and is left out.
QStringList backdropPathsFor(const std::vector<SeerrDiscoverItem> &items, const QString &mediaType)
{
    QStringList paths;
    for (const SeerrDiscoverItem &item : items)
        if (item.mediaType == mediaType && item.backdropPath && !item.backdropPath->isEmpty())
            paths << *item.backdropPath;
    return paths;
}

// A title that is present wins even when it is an empty string; the name is used only when there
// is no title at all, and with neither the result is empty.
QString titleOf(const SeerrDiscoverItem &item)
{
    return item.title ? *item.title : item.name.value_or(QString());
}

} // namespace

SeerrDiscoverScreenModel::SeerrDiscoverScreenModel(QObject *parent)
    : SeerrScreenModel(parent), m_rows(new RecordListModel<SeerrDiscoverRowEntry>(rowRoles(), this))
{
    m_device.tv = PlatformDetection::isTV();
    // Needs m_device.tv from the line above: a TV that also reports the mobile form factor must
    // not count as a phone.
    m_device.phone = PlatformDetection::hasMobileFormFactor() && !m_device.tv;
    // The route may be set after construction and may change, so the page is connected whenever it
    // does. UniqueConnection keeps a second signal for the same page from doubling the slot; it
    // needs a member function as the receiver, since Qt cannot compare lambdas.
    connect(this, &RouteScreenModel::routeChanged, this, [this] {
        if (RoutePage *page = route())
            connect(page, &RoutePage::activeChanged, this, &SeerrDiscoverScreenModel::routeActiveChanged,
                    Qt::UniqueConnection);
    });
}

SeerrDiscoverScreenModel::~SeerrDiscoverScreenModel()
{
    // Closed before anything else, so that a coroutine resuming later finds its ticket invalid and
    // leaves the members alone.
    m_lifetime.close();
    // The view model is shared and may outlive this page. QObject would drop the connection only
    // in its own destructor, after the members used by rebuild() are already destroyed.
    if (m_vm)
        disconnect(m_vm.get(), nullptr, this, nullptr);
}

// Expects m_services to be set, as it is dereferenced here without a test. The timers are created
// first; until then tileFocused() does nothing and navbarAttempt() asks only once.
void SeerrDiscoverScreenModel::begin(const QVariantMap &)
{
    const std::shared_ptr<Clock> clock = m_services->clock ? m_services->clock : Clock::system();
    m_selectionTimer = clock->createTimer();
    m_backdropTimer = clock->createTimer();
    m_navbarTimer = clock->createTimer(TimerAccuracy::precise);
    if (const std::shared_ptr<UserPreferences> &preferences = m_services->preferences) {
        // Runs for any changed preference. The scale and the cards-grow-on-focus setting go into
        // the sizes of each row entry, so emitting layoutChanged alone would leave the rows at
        // their old sizes; the row configuration exists only once there is a view model.
        connect(preferences.get(), &UserPreferences::keysChanged, this, [this] {
            updateLayout();
            rebuild();
            if (m_vm)
                runDetached(m_vm->applyRowConfig(), lcSeerrDiscoverScreen, "applying the discover row configuration");
        });
    }
    updateLayout();
    runDetached(obtainViewModel(), lcSeerrDiscoverScreen, "opening the discover page");
}

// Runs from begin() and again from retry() when the first try gave no view model. A provider that
// is not set, one that throws and one that returns null all end the same way: m_vm stays empty and
// showError() turns true.
QCoro::Task<void> SeerrDiscoverScreenModel::obtainViewModel()
{
    const FlowTicket ticket = m_lifetime.join(this);
    // Copied into the coroutine's frame, so the callable stays alive during the wait whatever
    // happens to m_services.
    const auto discover = m_services->discover;
    std::shared_ptr<SeerrDiscoverViewModel> vm;
    try {
        if (discover)
            vm = co_await discover();
    } catch (const std::exception &error) {
        qCDebug(lcSeerrDiscoverScreen) << "no discover rows for this session:" << error.what();
    }
    // Must come before any member is touched, since the page may have been destroyed during the
    // wait.
    if (!ticket)
        co_return;
    // Cleared before any signal goes out: without a view model, showError() and showSkeleton()
    // tell waiting from failure by this flag alone.
    m_obtaining = false;
    if (!vm) {
        emit stateChanged();
        co_return;
    }
    m_vm = vm;
    connect(m_vm.get(), &SeerrDiscoverViewModel::changed, this, &SeerrDiscoverScreenModel::rebuild);
    // The view model may already hold rows from earlier use, so they are shown before loading
    // starts. This also emits stateChanged, which publishes the cleared m_obtaining.
    rebuild();
    runDetached(m_vm->load(), lcSeerrDiscoverScreen, "loading the discover rows");
    co_await loadBadgeCount(false);
}

// Updates the requests count when a new one arrives. With no repository, a failed call or an
// unchanged number, the old count stays and no signal is sent.
QCoro::Task<void> SeerrDiscoverScreenModel::loadBadgeCount(bool force)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const auto repositoryOf = m_services ? m_services->repository : nullptr;
    if (!repositoryOf)
        co_return;
    int count = 0;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await repositoryOf();
        if (!ticket || !repository)
            co_return;
        const bool forced = force;
        count = co_await repository->getActionableBadgeCount(forced);
    } catch (const std::exception &error) {
        qCDebug(lcSeerrDiscoverScreen) << "the requests count stays:" << error.what();
        co_return;
    }
    // The ticket is tested first, so m_badge is not read once the page is gone.
    if (!ticket || count == m_badge)
        co_return;
    m_badge = count;
    emit badgeCountChanged();
}

// Counts again only when the page becomes active after openRequests(). The change to inactive on
// leaving returns early and keeps the flag; the return to active clears it, so one visit causes
// one forced count.
void SeerrDiscoverScreenModel::routeActiveChanged()
{
    if (!route() || !route()->isActive() || !m_requestsOpen)
        return;
    m_requestsOpen = false;
    runDetached(loadBadgeCount(true), lcSeerrDiscoverScreen, "counting what needs attention");
}

// Emits layoutChanged even when the geometry is the same, because navbarLeft, backdropEnabled,
// scale and focusColor share that signal and may have changed instead.
void SeerrDiscoverScreenModel::updateLayout()
{
    const pref::NavbarPosition navbar = m_services && m_services->preferences
                                            ? m_services->preferences->get(UserPreferences::navbarPosition)
                                            : pref::NavbarPosition::top;
    m_geometry = layout::geometry(m_device, navbar, 0);
    emit layoutChanged();
}

bool SeerrDiscoverScreenModel::navbarLeft() const
{
    return m_services && m_services->preferences
           && m_services->preferences->get(UserPreferences::navbarPosition) == pref::NavbarPosition::left;
}

bool SeerrDiscoverScreenModel::backdropEnabled() const
{
    // Without preferences the backdrop counts as enabled, just as the scale falls back to 1 and
    // the navigation bar to the top.
    return !m_services || !m_services->preferences || m_services->preferences->get(UserPreferences::backdropEnabled);
}

double SeerrDiscoverScreenModel::scale() const
{
    if (!m_services || !m_services->preferences)
        return 1;
    return pref::scaleFactor(m_services->preferences->get(UserPreferences::desktopUiScale));
}

QColor SeerrDiscoverScreenModel::focusColor() const { return seerrFocusColor(m_services); }

// Before there is a view model, an error means that obtaining it has ended without one. Afterwards
// an error shows only while there are no rows, so a failed refresh does not replace rows already
// listed.
bool SeerrDiscoverScreenModel::showError() const
{
    if (!m_vm)
        return !m_obtaining;
    return (m_vm->errorText() || m_vm->error()) && m_vm->rows().empty();
}

QString SeerrDiscoverScreenModel::errorText() const
{
    if (!m_vm)
        return m_obtaining ? QString() : QStringLiteral("Seerr is not configured or unavailable");
    // The view model's own text takes precedence; the error object is described only when no such
    // text exists.
    if (m_vm->errorText())
        return *m_vm->errorText();
    return m_vm->error() ? describeError(m_vm->error(), currentAppLocalizations()) : QString();
}

// Gives way to the error, so the two are never shown together. A view model with no rows that is
// neither loading nor failed shows neither of them.
bool SeerrDiscoverScreenModel::showSkeleton() const
{
    if (showError())
        return false;
    return !m_vm || (m_vm->rows().empty() && m_vm->isLoading());
}

// Grows the list up to the index asked for: index 2 on an empty list creates three models. Models
// are kept for the page's lifetime and owned by it as QObject children, so the pointer in a row
// entry stays valid and the same across rebuilds. The index must not be negative.
SeerrDiscoverTileModel *SeerrDiscoverScreenModel::tileModel(int index)
{
    while (int(m_tiles.size()) <= index)
        m_tiles.push_back(new SeerrDiscoverTileModel(tileRoles(), this));
    return m_tiles[std::size_t(index)];
}

// The order of the tiles is a contract with activate(), which looks up the same lists by tile
// index. Filtering or sorting here without doing the same there would open the wrong destination.
QList<SeerrDiscoverTile> SeerrDiscoverScreenModel::tilesFor(const SeerrDiscoverRow &row) const
{
    const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
    QList<SeerrDiscoverTile> tiles;
    switch (layout::rowKind(row.type)) {
    case SeerrDiscoverRowKind::Shortcuts: {
        const std::vector<SeerrShortcut> shortcuts = seerrShortcutsWithoutDiscover();
        // The items of a shortcuts row do not become tiles; they only supply the pictures behind
        // the shortcuts. A shortcut for which none was picked keeps an empty imageUrl.
        const std::map<SeerrShortcut, QString> backdrops = pickShortcutBackdrops(
            backdropPathsFor(row.items, QStringLiteral("movie")), shortcuts,
            backdropPathsFor(row.items, QStringLiteral("tv")));
        const AppLocalizations l10n = currentAppLocalizations();
        for (SeerrShortcut shortcut : shortcuts) {
            SeerrDiscoverTile tile;
            tile.key = seerrShortcutName(shortcut);
            tile.title = seerrShortcutLabel(shortcut, l10n);
            tile.icon = shortcutIcon(shortcut);
            const auto found = backdrops.find(shortcut);
            if (found != backdrops.end())
                tile.imageUrl = layout::movieDatabaseImage(root, QStringLiteral("/t/p/w1280"), found->second)
                                    .value_or(QString());
            tiles << tile;
        }
        break;
    }
    case SeerrDiscoverRowKind::Genres: {
        MovieDatabaseImageSettings images;
        images.imageBase = root;
        for (const SeerrGenre &genre : row.genres) {
            QStringList paths;
            // Only paths starting with a slash are passed on, the same condition
            // movieDatabaseImage() sets for the other pictures.
            for (const QString &path : genre.backdrops)
                if (path.startsWith(u'/'))
                    paths << path;
            SeerrDiscoverTile tile;
            tile.key = QString::number(genre.id);
            tile.title = genre.name;
            tile.imageUrl = seerrGenreBackdropUrl(genre.id, paths, images).value_or(QString());
            tiles << tile;
        }
        break;
    }
    case SeerrDiscoverRowKind::Studios:
        // Filled by position: key, title, subtitle, imageUrl, mediaType, status, icon. Reordering
        // the fields of SeerrDiscoverTile would silently put strings in the wrong place. The logo
        // path is used as it is, without the image root.
        for (const SeerrStudio &studio : row.studios)
            tiles << SeerrDiscoverTile{QString::number(studio.id), studio.name, {}, studio.logoPath, {}, -1, {}};
        break;
    case SeerrDiscoverRowKind::Networks:
        for (const SeerrNetwork &network : row.networks)
            tiles << SeerrDiscoverTile{QString::number(network.id), network.name, {}, network.logoPath.value_or(QString()),
                                       {}, -1, {}};
        break;
    case SeerrDiscoverRowKind::Media:
        for (const SeerrDiscoverItem &item : row.items) {
            SeerrDiscoverTile tile;
            tile.key = QString::number(item.id);
            tile.title = titleOf(item);
            tile.subtitle = layout::yearOf(item).value_or(QString());
            tile.imageUrl = layout::movieDatabaseImage(root, QStringLiteral("/t/p/w300"), item.posterPath).value_or(QString());
            tile.mediaType = item.mediaType.value_or(QString());
            // Both the media info and its status may be missing; either case gives -1, the value
            // for no status.
            tile.status = item.mediaInfo && item.mediaInfo->status ? int(*item.mediaInfo->status) : -1;
            tiles << tile;
        }
        break;
    }
    return tiles;
}

// Recomputes everything from the view model's current rows. It can run before there is a view
// model, when a preference changes early; the list is then empty and the initial row is found from
// no rows.
void SeerrDiscoverScreenModel::rebuild()
{
    // A named empty list, so that the reference below has something to refer to for the whole
    // function when there is no view model.
    const std::vector<SeerrDiscoverRow> none;
    const std::vector<SeerrDiscoverRow> &rows = m_vm ? m_vm->rows() : none;
    const AppLocalizations l10n = currentAppLocalizations();
    const double s = scale();
    const bool expansion = !m_services || !m_services->preferences
                           || m_services->preferences->get(UserPreferences::cardFocusExpansion);
    QList<SeerrDiscoverRowEntry> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SeerrDiscoverRow &row = rows[i];
        const SeerrDiscoverRowKind kind = layout::rowKind(row.type);
        const layout::RowMetrics metrics = layout::rowMetrics(kind, s, m_device, expansion);
        const bool focusable = layout::hasFocusableContent(row);
        SeerrDiscoverTileModel *tiles = tileModel(int(i));
        // Filled before the row list is set, so a delegate created for the row finds its tiles in
        // place.
        tiles->setRows(tilesFor(row));
        SeerrDiscoverRowEntry entry;
        entry.index = int(i);
        entry.title = localizeSeerrRowTitle(row.type, l10n);
        entry.kind = int(kind);
        entry.hubKey = layout::memoryKey(kind, int(i), row.type);
        // A media row loading its first page has hidden false, hasItems false and loadingEmpty
        // true. If it ends up empty, hidden becomes true and loadingEmpty false. If it has titles
        // and is loading a further page, only hasItems is true, so the tiles stay on screen.
        entry.hidden = !row.isLoading && !focusable;
        entry.hasItems = kind == SeerrDiscoverRowKind::Shortcuts || focusable;
        entry.loadingEmpty = kind != SeerrDiscoverRowKind::Shortcuts && row.isLoading && !focusable;
        entry.itemWidth = metrics.itemWidth;
        entry.rowHeight = metrics.rowHeight;
        entry.spacing = metrics.spacing;
        entry.bodyHeight = metrics.bodyHeight;
        entry.sidePadding = metrics.sidePadding;
        entry.topPadding = metrics.topPadding;
        entry.bottomPadding = metrics.bottomPadding;
        entry.tiles = tiles;
        entries << entry;
    }
    // When there are fewer rows than before, the surplus tile models are emptied but kept for
    // later reuse.
    for (std::size_t i = rows.size(); i < m_tiles.size(); ++i)
        m_tiles[i]->setRows({});
    // The entries and the initial row are stored before the model and the signals announce them,
    // because a handler may call verticalMove() or read initialRow at once.
    m_entries = entries;
    m_initialRow = layout::initialRowIndex(rows);
    m_rows->setRows(entries);
    emit rowsChanged();
    emit stateChanged();
}

// Returns a copy, as the selection must survive a reload that replaces the view model's rows. Rows
// that hold no media, and indexes out of range, give nothing.
std::optional<SeerrDiscoverItem> SeerrDiscoverScreenModel::itemAt(int row, int index) const
{
    if (!m_vm || row < 0 || row >= int(m_vm->rows().size()))
        return std::nullopt;
    const SeerrDiscoverRow &r = m_vm->rows()[std::size_t(row)];
    if (layout::rowKind(r.type) != SeerrDiscoverRowKind::Media || index < 0 || index >= int(r.items.size()))
        return std::nullopt;
    return r.items[std::size_t(index)];
}

void SeerrDiscoverScreenModel::tileFocused(int row, int index)
{
    std::optional<SeerrDiscoverItem> item = itemAt(row, index);
    // Focus on a shortcut, genre, studio or network changes nothing: the panel keeps the last
    // title, and a title still waiting for its delay will appear.
    if (!item || !m_selectionTimer)
        return;
    m_pending = std::move(item);
    // With title A focused at 0 ms and B at 100 ms, the restarted timer fires at 250 ms and
    // selects B; the backdrop follows at 450 ms. A is never shown.
    m_selectionTimer->start(std::chrono::milliseconds(kSelectionDelayMs), false, [this] {
        m_selected = m_pending;
        emit selectionChanged();
        // Started only once a selection is made, so passing quickly over tiles does not load a
        // picture for each. A title without a usable path gives an empty address, which clears the
        // previous backdrop.
        m_backdropTimer->start(std::chrono::milliseconds(kBackdropDelayMs), false, [this] {
            const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
            const QString url = m_selected ? layout::movieDatabaseImage(root, QStringLiteral("/t/p/w1280"),
                                                                        m_selected->backdropPath)
                                                 .value_or(QString())
                                           : QString();
            if (url == m_backdrop)
                return;
            m_backdrop = url;
            emit backdropUrlChanged();
        });
    });
}

// Builds the location for a tile from the view model's rows and does not navigate itself. A row or
// tile index that no longer fits, for instance after a reload, gives an empty string.
QString SeerrDiscoverScreenModel::activate(int row, int index) const
{
    if (!m_vm || row < 0 || row >= int(m_vm->rows().size()) || index < 0)
        return {};
    const SeerrDiscoverRow &r = m_vm->rows()[std::size_t(row)];
    // Checks only the upper bound; negative indexes have already been turned away above. The
    // pointer refers into the view model's row and is used only within this call.
    const auto at = [index](const auto &list) { return index < int(list.size()) ? &list[std::size_t(index)] : nullptr; };
    switch (layout::rowKind(r.type)) {
    case SeerrDiscoverRowKind::Shortcuts: {
        const std::vector<SeerrShortcut> shortcuts = seerrShortcutsWithoutDiscover();
        if (index >= int(shortcuts.size()))
            return {};
        const SeerrShortcut shortcut = shortcuts[std::size_t(index)];
        return Destinations::seerrShortcut(shortcut, seerrShortcutLabel(shortcut, currentAppLocalizations()));
    }
    case SeerrDiscoverRowKind::Genres:
        // Both genre rows share one kind, so the row type decides between "tv" and "movie";
        // studios always browse films and networks always series.
        if (const SeerrGenre *genre = at(r.genres))
            return Destinations::seerrBrowseWith(QString::number(genre->id), genre->name, QStringLiteral("genre"),
                                                 r.type == SeerrRowType::seriesGenres ? QStringLiteral("tv")
                                                                                      : QStringLiteral("movie"));
        return {};
    case SeerrDiscoverRowKind::Studios:
        if (const SeerrStudio *studio = at(r.studios))
            return Destinations::seerrBrowseWith(QString::number(studio->id), studio->name, QStringLiteral("studio"),
                                                 QStringLiteral("movie"));
        return {};
    case SeerrDiscoverRowKind::Networks:
        if (const SeerrNetwork *network = at(r.networks))
            return Destinations::seerrBrowseWith(QString::number(network->id), network->name,
                                                 QStringLiteral("network"), QStringLiteral("tv"));
        return {};
    case SeerrDiscoverRowKind::Media:
        // A missing or empty media type is treated as "movie", so the location always carries a
        // type.
        if (const SeerrDiscoverItem *item = at(r.items))
            return Destinations::seerrMedia(QString::number(item->id),
                                            item->mediaType && !item->mediaType->isEmpty() ? *item->mediaType
                                                                                           : QStringLiteral("movie"));
        return {};
    }
    return {};
}

int SeerrDiscoverScreenModel::verticalMove(int row, bool up)
{
    // Any position other than left is passed on as top.
    const pref::NavbarPosition navbar = navbarLeft() ? pref::NavbarPosition::left : pref::NavbarPosition::top;
    // A row still loading its first page has hasItems false, so it counts as not built, just like
    // a hidden one.
    const auto built = [this](int i) {
        return i >= 0 && i < m_entries.size() && m_entries.at(i).hasItems && !m_entries.at(i).hidden;
    };
    const layout::VerticalStep step = layout::verticalStep(row, up, int(m_entries.size()), built, true, navbar);
    m_moveTarget = step.target;
    switch (step.move) {
    case layout::VerticalMove::row: return int(Move::Row);
    case layout::VerticalMove::requestsEntry: return int(Move::RequestsEntry);
    case layout::VerticalMove::navigationBar: return int(Move::NavigationBar);
    case layout::VerticalMove::stay: return int(Move::Stay);
    case layout::VerticalMove::notHandled: break;
    }
    // A row without tiles to focus is passed over, as the window's own
    // traversal passes over a row that takes no space.
    if (step.target >= 0) {
        // If a down key comes back unhandled with target 2, and row 2 is hidden while row 3 has
        // tiles, the loop tests 2, then 3, and returns Row with m_moveTarget 3. An up key walks
        // towards row 0 instead.
        for (int i = step.target; i >= 0 && i < m_entries.size(); i += up ? -1 : 1) {
            if (built(i)) {
                m_moveTarget = i;
                return int(Move::Row);
            }
        }
    }
    // Clears the target stored above, so lastMoveTarget() does not name a row that cannot take the
    // focus.
    m_moveTarget = -1;
    return int(Move::NotHandled);
}

void SeerrDiscoverScreenModel::claimInitialFocus()
{
    // Goes one way only: later calls are ignored, and neither a rebuild nor a retry resets it, so
    // reloading does not claim the first focus again.
    if (m_claimed)
        return;
    m_claimed = true;
    emit initialFocusClaimedChanged();
}

void SeerrDiscoverScreenModel::rowScrolled(int row, double contentX, double width, double contentWidth)
{
    if (!m_vm || row < 0 || row >= int(m_vm->rows().size()))
        return;
    const SeerrDiscoverRow &r = m_vm->rows()[std::size_t(row)];
    // Scrolling reports many positions in a row, so a row already loading is skipped, as is one
    // whose last page has been reached.
    if (!r.isMediaRow() || r.isLoading || r.page >= r.totalPages)
        return;
    // Measures what remains to the right of the visible part. With a content width of 2000 and a
    // view width of 800, contentX 900 leaves exactly 300 and loads nothing; 901 leaves 299 and
    // loads the next page.
    if (contentWidth - (contentX + width) >= kLoadMoreRoom)
        return;
    runDetached(m_vm->loadMore(row), lcSeerrDiscoverScreen, "loading more of a discover row");
}

QString SeerrDiscoverScreenModel::openRequests()
{
    // Remembered for routeActiveChanged(), which asks for a new count only when this is set.
    m_requestsOpen = true;
    return QStringLiteral("/seerr/requests");
}

void SeerrDiscoverScreenModel::entryUp() { navbarAttempt(0); }

// The requests go out at about 0, 16, 32 and 48 ms, as attempts 0 to 3. If the button still has
// the focus at 64 ms, focusUpwardWanted is emitted instead of a fifth. Another up key restarts the
// one shared timer and the sequence from attempt 0.
void SeerrDiscoverScreenModel::navbarAttempt(int attempt)
{
    emit navigationBarWanted();
    if (!m_navbarTimer)
        return;
    m_navbarTimer->start(std::chrono::milliseconds(kFrameMs), false, [this, attempt] {
        // The view writes this value through its entryFocused binding. Once it is false the focus
        // has moved, and going on would pull it away from its new place.
        if (!m_entryFocused)
            return;
        if (attempt + 1 < kNavbarAttempts)
            navbarAttempt(attempt + 1);
        else
            emit focusUpwardWanted();
    });
}

// With a view model only its rows are refreshed; without one, obtaining it is tried again from the
// start.
void SeerrDiscoverScreenModel::retry()
{
    if (m_vm) {
        runDetached(m_vm->refresh(), lcSeerrDiscoverScreen, "loading the discover rows again");
        return;
    }
    // Set and announced before the new attempt, so the error gives way to the skeleton while it
    // runs.
    m_obtaining = true;
    emit stateChanged();
    runDetached(obtainViewModel(), lcSeerrDiscoverScreen, "opening the discover page");
}

QString SeerrDiscoverScreenModel::selectedKey() const { return m_selected ? QString::number(m_selected->id) : QString(); }

QString SeerrDiscoverScreenModel::selectedTitle() const { return m_selected ? titleOf(*m_selected) : QString(); }

QString SeerrDiscoverScreenModel::selectedYear() const
{
    return m_selected ? layout::yearOf(*m_selected).value_or(QString()) : QString();
}

QString SeerrDiscoverScreenModel::selectedVote() const
{
    // Empty only when there is no vote; a vote of 0 is still formatted.
    return m_selected && m_selected->voteAverage ? layout::voteText(*m_selected->voteAverage) : QString();
}

QString SeerrDiscoverScreenModel::selectedKind() const
{
    if (!m_selected)
        return {};
    const AppLocalizations l10n = currentAppLocalizations();
    // Anything but "tv", a missing type included, is labelled as a movie, in line with the
    // fallback in activate().
    return m_selected->mediaType == QStringLiteral("tv") ? l10n.series() : l10n.movie();
}

QString SeerrDiscoverScreenModel::selectedOverview() const
{
    return m_selected ? m_selected->overview.value_or(QString()) : QString();
}

} // namespace tarvo
