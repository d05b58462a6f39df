/*
 * Fills and maintains the list of rows a home screen shows. A load puts up stored rows, kept rows
 * or placeholders, gives the progress rows a limited head start, then works through the remaining
 * sections, and each finished section swaps its own rows into the list. The list changes through
 * setRows, which replaces it whole and signals. The steps are coroutines on one thread, so shared
 * state can change at a co_await but not between two; steps therefore test the ticket and
 * m_disposed after waiting. While m_isLoading is set, further load calls fold into one rerun.
 */
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/home_external_rows.h"
#include "data/viewmodels/home_row_updates.h"
#include "data/viewmodels/home_sections.h"

#include "data/viewmodels/home_view_model_support.h"

#include "data/repositories/multi_server_repository.h"
#include "data/services/progress_cache_store.h"
#include "data/services/row_cache_stores.h"
#include "data/services/row_data_source.h"
#include "data/services/user_data_sync.h"
#include "data/text/error_description.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "l10n/app_localizations.h"
#include "util/device/platform_detection.h"

#include <server_core/api/image_api.h>
#include <server_core/media_server_client.h>

#include <QDebug>
#include <QDir>

#include <nlohmann/json.hpp>

namespace tarvo {

using D = PreferenceDeclarations;
using pref::HomeSectionType;

namespace home_detail {

// Opens once; later calls do nothing, so a task and its time limit may both open the same gate.
// The flag is set before the signal fires, so whoever wakes up already sees the gate open.
void Gate::open()
{
    if (done)
        return;
    done = true;
    notifier.fire();
}

// Turns the end of a task into an open gate, whether it succeeded or threw a standard exception.
// The exception is logged and goes no further, so whoever waits on the gate cannot tell failure
// from success.
QCoro::Task<void> openWhenDone(QCoro::Task<void> task, std::shared_ptr<Gate> gate)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Home] Background step failed:" << error.what();
    }
    gate->open();
}

QCoro::Task<void> openAfter(std::shared_ptr<Clock> clock, std::chrono::milliseconds delay, std::shared_ptr<Gate> gate)
{
    co_await clock->after(delay);
    gate->open();
}

// Waits for the task or the limit, whichever comes first. Reaching the limit does not cancel the
// task: it runs on in the background and can still change the rows later. The gate is shared so
// that the slower of the two still finds it alive.
QCoro::Task<void> awaitAtMost(QCoro::Task<void> task, std::shared_ptr<Clock> clock, std::chrono::milliseconds limit)
{
    auto gate = std::make_shared<Gate>();
    openWhenDone(std::move(task), gate);
    // A task starts running when it is called, so one that never had to wait has opened the gate
    // by now and needs no timer.
    if (gate->done)
        co_return;
    openAfter(std::move(clock), limit, gate);
    // The flag is tested again because a signal that has already fired would not wake a waiter
    // that connects afterwards.
    if (!gate->done)
        co_await awaitSignalOnce(&gate->notifier, &CompletionNotifier::fired);
}

QList<AggregatedItem> toQList(const AggregatedItemList &items)
{
    return QList<AggregatedItem>(items.begin(), items.end());
}

AggregatedItemList fromQList(const QList<AggregatedItem> &items)
{
    return AggregatedItemList(items.begin(), items.end());
}

// Reduces an item to the fields the hiding rules compare. An item without a UserData object leaves
// lastPlayedDate at its default.
HiddenRowCandidate candidateOf(const AggregatedItem &item)
{
    HiddenRowCandidate candidate;
    candidate.id = item.id();
    candidate.seriesId = jsonread::str(item.rawData(), "SeriesId");
    if (const Json *userData = jsonread::find(item.rawData(), "UserData"))
        candidate.lastPlayedDate = jsonread::str(*userData, "LastPlayedDate");
    return candidate;
}

AggregatedItemList filterContinueWatching(UserPreferences &preferences, const AggregatedItemList &items)
{
    // The preferences filter works on a QList, so the items are copied there and back; candidateOf
    // tells it which id, series and date to compare.
    return fromQList(preferences.filterContinueWatching(toQList(items), candidateOf));
}

AggregatedItemList filterNextUp(UserPreferences &preferences, const AggregatedItemList &items)
{
    return fromQList(preferences.filterNextUp(toQList(items), candidateOf));
}

// Freezes a row behind a pointer to const. Changing a shown row therefore means making a new one,
// which is what lets pointer comparison detect changes.
HomeRowPtr share(HomeRow row)
{
    return std::make_shared<const HomeRow>(std::move(row));
}

} // namespace home_detail

using namespace home_detail;

// The three parts receive this object while it is still being built. m_userId and m_clock are
// declared after them and are initialised later, so a part's constructor may keep the reference
// but must not read those two.
HomeViewModel::HomeViewModel(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_external(std::make_unique<HomeExternalRows>(*this))
    , m_updates(std::make_unique<HomeRowUpdates>(*this))
    , m_sections(std::make_unique<HomeSections>(*this))
    , m_clock(m_c.clock ? m_c.clock : Clock::system())
{
    // The user is fixed here for the lifetime of the object; isStale later compares the client's
    // current user with this value.
    if (m_c.client)
        m_userId = m_c.client->userId().value_or(QString());
    // runLoad uses the media bar without a null check, so its absence is refused at construction.
    if (!m_c.mediaBar)
        throw std::invalid_argument("HomeViewModel needs the media bar's view model");
    m_memberListSubscription = connect(&MemberListChanges::events(), &MemberListChanges::changed, this,
                                       [this](const MemberListChange &change) { m_updates->onMemberListChanged(change); });
    // Every row shows the user data the cache holds: a play, a mark on
    // another screen or another device.
    if (m_c.userData)
        m_userDataSubscription = connect(m_c.userData.get(), &UserDataSync::changed, this,
                                         &HomeViewModel::applyUserDataChanges);
}

// Covers the case where dispose was not called. The two subscriptions need no disconnect here,
// because Qt drops connections whose receiver is destroyed.
HomeViewModel::~HomeViewModel()
{
    m_disposed = true;
    m_updates->invalidateProgressFeed();
}

// Ends the object's work while running steps may still hold it: they see m_disposed after their
// next wait and leave. A second call does nothing.
void HomeViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_memberListSubscription);
    disconnect(m_userDataSubscription);
    m_updates->invalidateProgressFeed();
    // No listener hears of anything after this.
    blockSignals(true);
}

// ---- small reads ------------------------------------------------------------------------

QString HomeViewModel::serverId() const
{
    return m_c.client ? m_c.client->baseUrl() : QString();
}

bool HomeViewModel::isOffline() const
{
    // On a TV the answer is online without asking the callback.
    if (PlatformDetection::isTV())
        return false;
    return m_c.isOffline ? m_c.isOffline() : false;
}

bool HomeViewModel::multiServerEnabled() const
{
    if (isOffline() || !m_c.multiServer)
        return false;
    return m_c.preferences->get(D::enableMultiServerLibraries);
}

// Not simply the opposite of multiServerEnabled: offline, both are false. Online with one server
// this is true; online with multi-server libraries in use it is false.
bool HomeViewModel::tarvoProgressEnabled() const
{
    return !multiServerEnabled() && !isOffline();
}

// True after disposal, without a client, or once the client reports a user other than the one
// stored at construction. A missing user id counts as an empty one on both sides.
bool HomeViewModel::isStale() const
{
    return m_disposed || !m_c.client || m_c.client->userId().value_or(QString()) != m_userId;
}

QList<HomeSectionConfig> HomeViewModel::activeSections() const
{
    return m_c.preferences->derived().activeHomeSectionConfigs();
}

std::shared_ptr<ImageApi> HomeViewModel::imageApiForServer(const QString &id) const
{
    if (multiServerEnabled())
        return m_c.multiServer->getImageApiForServer(id);
    // The row loaders' client outlives this view model's use of its images.
    const std::shared_ptr<MediaServerClient> client = m_c.rows ? m_c.rows->client() : m_c.client;
    // This pointer shares ownership of the client but points at its image API, so holding the API
    // keeps the client alive.
    return std::shared_ptr<ImageApi>(client, &client->imageApi());
}

// The index holds until the next setRows, so look it up again after a co_await. The result is -1
// when no row has the id.
int HomeViewModel::indexOfRow(const QString &id) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i]->id == id)
            return i;
    }
    return -1;
}

void HomeViewModel::setRows(HomeRowList rows)
{
    // Rows loaded from the server or the stored rows may hold an older state
    // than a play or a mark published since.
    m_updates->overlayUserData(rows);
    // The new list is in place before the signal, so a listener that calls rows() gets it. The
    // signal is sent even for an identical list; callers that want to avoid that compare first.
    m_rows = std::move(rows);
    emit rowsChanged();
}

void HomeViewModel::setLoading(bool loading)
{
    m_isLoading = loading;
    emit isLoadingChanged();
}

// Creates the store on first use. An empty data folder selects the store's default path.
HomeRowCacheStore &HomeViewModel::rowCache()
{
    if (!m_rowCache) {
        const QString path = m_c.dataFolder.isEmpty() ? HomeRowCacheStore::defaultFilePath()
                                                      : QDir(m_c.dataFolder).filePath(QStringLiteral("home_rows_cache.json"));
        m_rowCache = std::make_unique<HomeRowCacheStore>(path, m_clock);
    }
    return *m_rowCache;
}

// Joins what decides the stored rows' content, so a change of server, user, sections, ratings or
// mode misses the old entry instead of showing it. The end reads like
// "|offline:false|fields:...|localProgress:true". The key is computed at each call, so a setting
// changed during a load is reflected when that load saves.
QString HomeViewModel::homeCacheKey() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const UserPreferences &p = *m_c.preferences;
    QStringList parts{serverId(), m_userId, p.get(D::homeSectionsJson), flag(p.get(D::enableMultiServerLibraries)),
                      flag(p.derived().effectiveMergeContinueWatchingNextUp()), p.get(D::blockedParentalRatings)};
    return parts.join(QLatin1Char('|')) + QStringLiteral("|offline:") + flag(isOffline()) + QStringLiteral("|fields:")
        + RowFields::shapeToken() + QStringLiteral("|localProgress:") + flag(tarvoProgressEnabled());
}

// A JSON array quotes each value, so text containing a separator cannot make two different sets of
// values look alike. The hidden-item lists are part of this key, unlike homeCacheKey, so hiding an
// item changes it.
QString HomeViewModel::progressCacheKey() const
{
    const UserPreferences &p = *m_c.preferences;
    const Json parts = Json::array({"local-first-v1", serverId().toStdString(), m_userId.toStdString(),
                                    p.get(D::homeSectionsJson).toStdString(),
                                    p.get(D::hiddenContinueWatchingItems).toStdString(),
                                    p.get(D::hiddenNextUpSeries).toStdString(),
                                    p.get(D::blockedParentalRatings).toStdString()});
    return QString::fromStdString(parts.dump());
}

QCoro::Task<void> HomeViewModel::saveRowCache()
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    std::vector<HomeRow> rows;
    rows.reserve(m_rows.size());
    for (const HomeRowPtr &row : m_rows)
        rows.push_back(*row);
    co_await rowCache().write(homeCacheKey(), std::move(rows));
}

// Drops collections and playlists known to be empty. One zero count is enough: a playlist with
// ChildCount 0 goes even if RecursiveItemCount is 12. A missing count proves nothing, so an item
// with neither count stays, as does any other item type.
AggregatedItemList HomeViewModel::filterEmptyElements(const AggregatedItemList &items)
{
    AggregatedItemList out;
    out.reserve(items.size());
    for (const AggregatedItem &item : items) {
        const std::string_view type = item.rawType();
        if (type == "BoxSet" || type == "Playlist") {
            const std::optional<double> child = jsonread::toNumber(jsonread::find(item.rawData(), "ChildCount"));
            const std::optional<double> recursive = jsonread::toNumber(jsonread::find(item.rawData(), "RecursiveItemCount"));
            if ((child && *child == 0) || (recursive && *recursive == 0))
                continue;
        }
        out.push_back(item);
    }
    return out;
}

// ---- visibility -------------------------------------------------------------------------

bool HomeViewModel::isSectionVisible(const HomeSectionConfig &config) const
{
    // Each check below can only hide the section; it is visible when none of them objects. Some
    // content comes as a built-in type or from a plugin source, and those checks test both forms
    // so one setting governs both.
    const UserPreferences &p = *m_c.preferences;
    const HomeSectionType type = config.type;
    const bool builtin = config.kind == pref::HomeSectionKind::builtin;
    const bool plugin = !builtin;
    using Source = pref::HomeSectionPluginSource;
    if (isOffline() && !m_sections->isOfflineCapableSection(config))
        return false;
    if (!m_sections->belongsToThisServer(config))
        return false;
    if (m_sections->isFavoriteSectionType(type) && !p.get(D::displayFavoritesRows))
        return false;
    if (((builtin && type == HomeSectionType::collections) || (plugin && config.pluginSource == Source::collections))
        && !p.get(D::displayCollectionsRows))
        return false;
    if (((builtin && type == HomeSectionType::genres) || (plugin && config.pluginSource == Source::genres))
        && !p.get(D::displayGenresRows))
        return false;
    if (type == HomeSectionType::studios && !p.get(D::displayStudiosRows))
        return false;
    if (((builtin && type == HomeSectionType::playlists) || (plugin && config.pluginSource == Source::playlists))
        && !p.get(D::displayPlaylistsRows))
        return false;
    if ((type == HomeSectionType::audioArtists || type == HomeSectionType::audioAlbums
         || type == HomeSectionType::audioPlaylists)
        && !p.get(D::displayAudioRows))
        return false;
    // These rows need the service to be available, its preferences to be present and the row's own
    // switch to be on; a missing callback counts as unavailable.
    if (m_sections->isSeerrSectionType(type)) {
        const bool available = m_c.seerrAvailable ? m_c.seerrAvailable() : false;
        if (!available || !m_c.seerrPreferences || !m_c.seerrPreferences->isSeerrHomeRowEnabled(type))
            return false;
    }
    if (m_sections->isImdbSectionType(type) && !chartSectionEnabled(p, type))
        return false;
    if (m_sections->isTmdbSectionType(type) && !chartSectionEnabled(p, type))
        return false;
    if (type == HomeSectionType::radarrCalendar && !p.get(D::enableRadarrCalendar))
        return false;
    if (type == HomeSectionType::sonarrCalendar && !p.get(D::enableSonarrCalendar))
        return false;
    // A positive n is the row's number within its group. With a row count of 3, row 3 passes and
    // row 4 is hidden.
    if (const int n = pref::sinceYouWatchedRow(type); n > 0) {
        if (!p.get(D::displaySinceYouWatchedRows) || n > pref::rowCount(p.get(D::sinceYouWatchedNumRows)))
            return false;
    }
    if (type == HomeSectionType::rewatch && !p.get(D::displayRewatchRow))
        return false;
    if (type == HomeSectionType::seasonal) {
        // Within this block the name means that the companion plugin is available, not that the
        // section is a plugin section as above.
        const bool plugin = m_c.pluginAvailable ? m_c.pluginAvailable() : false;
        if (!plugin || !p.get(D::seasonalRowEnabled))
            return false;
    }
    return true;
}

bool HomeViewModel::mergesProgressRows() const
{
    // Next up joins the resume row only when that row is shown; without it
    // next up stays a row of its own.
    if (!m_c.preferences->derived().effectiveMergeContinueWatchingNextUp())
        return false;
    const QList<HomeSectionConfig> visible = visibleSections();
    return std::any_of(visible.cbegin(), visible.cend(), [](const HomeSectionConfig &c) {
        return c.kind == pref::HomeSectionKind::builtin && c.type == HomeSectionType::resume;
    });
}

QList<HomeSectionConfig> HomeViewModel::visibleSections() const
{
    QList<HomeSectionConfig> configs = activeSections();
    // The defaults stand in for an empty configuration only. If sections are configured but all
    // are hidden, the result is empty. The defaults pass through the same visibility checks.
    if (configs.isEmpty()) {
        configs = {HomeSectionConfig::builtin(HomeSectionType::resume, true, 0),
                   HomeSectionConfig::builtin(HomeSectionType::nextUp, true, 1),
                   HomeSectionConfig::builtin(HomeSectionType::latestMedia, true, 2)};
    }
    QList<HomeSectionConfig> visible;
    QSet<QString> keys;
    for (const HomeSectionConfig &config : configs) {
        // Visibility is tested before the key is claimed, so a hidden section does not suppress a
        // visible one with the same key. Sections without keys never intersect and may repeat.
        if (!isSectionVisible(config))
            continue;
        // A second section of one kind would load the same rows again, under
        // the same row ids.
        const QSet<QString> own = m_sections->duplicateKeysForConfig(config);
        if (own.intersects(keys))
            continue;
        keys.unite(own);
        visible.append(config);
    }
    return visible;
}

// Rebuilds the list in section order from the rows already held. Rows that belong to no shown
// section fall away, and a section without rows gets its placeholder. Kept rows are the same
// objects, which lets the caller detect an unchanged list.
HomeRowList HomeViewModel::reconcilePreservedRows(const QList<HomeSectionConfig> &shown) const
{
    HomeRowList out;
    for (const HomeSectionConfig &config : shown) {
        bool any = false;
        for (const HomeRowPtr &row : m_rows) {
            if (m_sections->rowBelongsToConfig(*row, config)) {
                out.push_back(row);
                any = true;
            }
        }
        if (!any) {
            if (std::optional<HomeRow> placeholder = m_sections->placeholderForConfig(config))
                out.push_back(share(std::move(*placeholder)));
        }
    }
    return out;
}

// Turns the placeholder into an error row, keeping its id, title and type so it stands in the same
// place. The failure text also stops mergeSectionRows from dropping it as empty.
std::optional<HomeRow> HomeViewModel::failedRow(std::optional<HomeRow> placeholder, std::exception_ptr failure)
{
    if (!placeholder)
        return std::nullopt;
    HomeRow row = std::move(*placeholder);
    row.items.clear();
    row.isLoading = false;
    row.totalCount = 0;
    row.failure = describeError(failure, currentAppLocalizations());
    return row;
}

void HomeViewModel::markRowFailed(const QString &rowId, std::exception_ptr failure)
{
    const int index = indexOfRow(rowId);
    if (index < 0 || !m_rows[size_t(index)]->isLoading)
        return; // a row that shows what it has keeps it
    // Works on a copy of the list because lists already handed out must not change.
    HomeRowList rows = m_rows;
    rows[size_t(index)] = share(*failedRow(*m_rows[size_t(index)], failure));
    setRows(std::move(rows));
}

// ---- the load pipeline ------------------------------------------------------------------

QCoro::Task<void> HomeViewModel::refresh(bool preserveExisting)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    co_await load(false, preserveExisting);
}

QCoro::Task<void> HomeViewModel::load(bool forceRefresh, bool preserveExisting)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    m_external->checkAndTriggerDailyExternalRowsRefresh();
    if (m_isLoading) {
        m_reloadPending = true;
        // The caller of a folded request returns at once, before its rows are loaded. For example,
        // requests preserving true then false, and forcing false then true, give one rerun with
        // preserve false and force true.
        m_pendingPreserveExisting = m_pendingPreserveExisting && preserveExisting;
        m_pendingForceRefresh = m_pendingForceRefresh || forceRefresh;
        co_return;
    }
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::exception_ptr failure;
    try {
        co_await runLoad(forceRefresh, preserveExisting);
    } catch (const std::exception &) {
        // The exception is held back so that the loading flag is cleared and a waiting rerun still
        // happens; it is rethrown at the end. If the rerun throws, that exception reaches the
        // caller instead.
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    setLoading(false);
    if (m_reloadPending) {
        const bool preserve = m_pendingPreserveExisting;
        const bool force = m_pendingForceRefresh;
        // The requests are taken and reset before the rerun, which may collect new ones. True and
        // false are the neutral starting values for the "and" and the "or" that combine them.
        m_reloadPending = false;
        m_pendingPreserveExisting = true;
        m_pendingForceRefresh = false;
        co_await load(force, preserve);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> HomeViewModel::runLoad(bool forceRefresh, bool preserveExisting)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // Nothing has been awaited since load tested this flag, so a second call cannot slip in
    // between the test and this line.
    m_isLoading = true;
    m_c.mediaBar->load(forceRefresh);
    emit isLoadingChanged();
    m_updates->forgetPaging();
    // Offsets from earlier paging belong to lists this load replaces, so paging has to start from
    // the beginning again.
    if (m_c.multiServer)
        m_c.multiServer->clearOffsets();
    // Shared because section steps that outlast the priority wait may read it after this function
    // has ended.
    auto loadedFromCache = std::make_shared<bool>(false);

    if (m_rows.empty()) {
        const std::optional<std::vector<HomeRow>> cached = co_await rowCache().read(homeCacheKey());
        if (!alive || m_disposed)
            co_return;
        // The rows are tested again because they may have been filled while the file was being
        // read; newer rows win over stored ones.
        if (cached && !cached->empty() && m_rows.empty()) {
            HomeRowList rows;
            for (const HomeRow &row : *cached)
                rows.push_back(share(row));
            *loadedFromCache = true;
            setRows(std::move(rows));
        }
    }

    const QList<HomeSectionConfig> visible = visibleSections();
    bool mediaBarShown = false;
    for (const HomeSectionConfig &config : visible)
        mediaBarShown = mediaBarShown || (config.kind == pref::HomeSectionKind::builtin && config.type == HomeSectionType::mediaBar);
    if (!mediaBarShown)
        m_c.mediaBar->load(forceRefresh);

    const auto isBuiltin = [](const HomeSectionConfig &c, HomeSectionType type) {
        return c.kind == pref::HomeSectionKind::builtin && c.type == type;
    };
    const bool merging = mergesProgressRows();
    // When merging, next up has no place of its own, while resume stays here for its position and
    // placeholder but is left out of toLoad. For resume, nextUp, latestMedia this gives shown =
    // resume, latestMedia and toLoad = latestMedia, with mergedWanted set.
    QList<HomeSectionConfig> shown;
    for (const HomeSectionConfig &config : visible) {
        if (!(merging && isBuiltin(config, HomeSectionType::nextUp)))
            shown.append(config);
    }
    QList<HomeSectionConfig> toLoad;
    bool mergedWanted = false;
    for (const HomeSectionConfig &config : shown) {
        if (merging && isBuiltin(config, HomeSectionType::resume)) {
            mergedWanted = true;
            continue;
        }
        toLoad.append(config);
    }

    // Rows just read from the store count as existing even if the caller asked not to preserve;
    // otherwise placeholders would replace them at once.
    const bool preserve = preserveExisting || *loadedFromCache;
    if (preserve && !m_rows.empty()) {
        HomeRowList candidate = reconcilePreservedRows(shown);
        // Compares row pointers, so a list that needs no change causes no signal.
        if (candidate != m_rows)
            setRows(std::move(candidate));
    } else {
        HomeRowList placeholders;
        for (const HomeSectionConfig &config : shown) {
            if (std::optional<HomeRow> placeholder = m_sections->placeholderForConfig(config))
                placeholders.push_back(share(std::move(*placeholder)));
        }
        setRows(std::move(placeholders));
    }

    if (mergedWanted) {
        // The merged row gets up to kPriorityWait, 10 seconds, before the other sections start. If
        // it is slower it keeps loading beside them.
        co_await awaitAtMost(m_updates->loadResumeAndNextUpInBackground(), m_clock, kPriorityWait);
        if (!alive || m_disposed)
            co_return;
    }

    // Without merging, resume and next up are loaded ahead of the rest, whatever their position;
    // their place on the screen still comes from the placeholders.
    QList<HomeSectionConfig> priority;
    QList<HomeSectionConfig> others;
    for (const HomeSectionConfig &config : toLoad) {
        const bool progress = !merging && (isBuiltin(config, HomeSectionType::resume) || isBuiltin(config, HomeSectionType::nextUp));
        (progress ? priority : others).append(config);
    }
    if (!priority.isEmpty()) {
        co_await awaitAtMost(loadSectionsBounded(priority, forceRefresh, preserveExisting, loadedFromCache), m_clock,
                             kPriorityWait);
        if (!alive || m_disposed)
            co_return;
    }
    // This wait has no limit, so the load stays active until these sections have finished. A slow
    // priority queue may still be running with its own workers, so the concurrency limit holds per
    // queue, not for the whole load.
    co_await loadSectionsBounded(others, forceRefresh, preserveExisting, loadedFromCache);
    if (!alive || m_disposed)
        co_return;
    // Saves what is shown now; a priority section that arrives after this is not in the file until
    // a later save.
    co_await saveRowCache();
}

QCoro::Task<void> HomeViewModel::loadSectionsBounded(QList<HomeSectionConfig> sections, bool forceRefresh, bool preserve,
                                                     std::shared_ptr<bool> loadedFromCache)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    if (sections.isEmpty())
        co_return;
    auto queue = std::make_shared<SectionQueue>();
    queue->sections = std::move(sections);
    const int workers = std::min<int>(kSectionConcurrency, int(queue->sections.size()));
    // Set to the full count before any worker starts. A worker can finish during its own call, and
    // counting up one by one would let the first one open the gate too early.
    queue->running = workers;
    for (int i = 0; i < workers; ++i)
        sectionWorker(queue, forceRefresh, preserve, loadedFromCache);
    if (!queue->done.done)
        co_await awaitSignalOnce(&queue->done.notifier, &CompletionNotifier::fired);
}

QCoro::Task<void> HomeViewModel::sectionWorker(std::shared_ptr<SectionQueue> queue, bool forceRefresh, bool preserve,
                                               std::shared_ptr<bool> loadedFromCache)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    while (queue->next < int(queue->sections.size())) {
        // Taking the index and advancing it happen without a wait between, so no two workers get
        // the same section. With three sections, two workers take 0 and 1, and whichever ends
        // first takes 2.
        const HomeSectionConfig config = queue->sections.at(queue->next++);
        co_await loadConfigItem(config, forceRefresh, preserve, loadedFromCache);
        if (!alive || m_disposed)
            break;
    }
    if (--queue->running == 0)
        queue->done.open();
}

QCoro::Task<void> HomeViewModel::loadConfigItem(HomeSectionConfig config, bool forceRefresh, bool preserve,
                                                std::shared_ptr<bool> loadedFromCache)
{
    const std::shared_ptr<HomeViewModel> keep = shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::vector<HomeRow> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await m_sections->loadConfig(config, forceRefresh);
    } catch (const std::exception &error) {
        failure = std::current_exception();
        qDebug().noquote() << "[Home] Failed to load section" << config.stableId() + QStringLiteral(":") << error.what();
    }
    const bool failed = bool(failure);
    if (!alive || m_disposed)
        co_return;
    // A failed reload does not replace content that is already there. A row still loading does not
    // count as content, so a section with just its placeholder goes on to show the failure.
    if (failed && (preserve || *loadedFromCache)) {
        for (const HomeRowPtr &row : m_rows) {
            if (m_sections->rowBelongsToConfig(*row, config) && !row->isLoading)
                co_return; // the section keeps what it shows
        }
    }
    // The configuration may have changed while the rows were loading; a section removed meanwhile
    // must not put its rows back.
    bool stillActive = false;
    const QString stableId = config.stableId();
    for (const HomeSectionConfig &active : activeSections())
        stillActive = stillActive || active.stableId() == stableId;
    // The built-in defaults stand in for an empty configuration.
    if (!stillActive && !activeSections().isEmpty())
        co_return;
    // The section says in its place why it shows nothing.
    if (failed) {
        if (std::optional<HomeRow> row = failedRow(m_sections->placeholderForConfig(config), failure))
            loaded.push_back(std::move(*row));
    }
    // An empty result is passed on too: it removes the section's placeholder or old rows.
    mergeSectionRows(config, std::move(loaded));
}

// Replaces one section's rows and leaves the others in their order. Sections finish in any order,
// so the place is found from the rows on screen.
void HomeViewModel::mergeSectionRows(const HomeSectionConfig &config, std::vector<HomeRow> loaded)
{
    std::vector<HomeRow> clean;
    for (HomeRow &row : loaded) {
        row.items = filterEmptyElements(row.items);
        // Rows left empty after filtering are dropped, except live TV rows and rows that carry a
        // failure text.
        if (row.items.empty() && row.rowType != HomeRowType::liveTv && row.failure.isEmpty())
            continue;
        clean.push_back(std::move(row));
    }
    HomeRowList incoming;
    QSet<QString> newIds;
    for (HomeRow &row : clean) {
        const int current = indexOfRow(row.id);
        // A row the user has paged further keeps its current object: with 45 items shown and 15
        // loaded, the 45 stay. If the new row has at least as many items, it takes over.
        if (current >= 0 && m_updates->isExpanded(row.id) && m_rows[current]->items.size() > row.items.size())
            incoming.push_back(m_rows[current]);
        else
            incoming.push_back(share(std::move(row)));
        // The id is read from the stored row because the loaded one may have been moved from.
        newIds.insert(incoming.back()->id);
    }
    const std::optional<HomeRow> placeholder = m_sections->placeholderForConfig(config);
    // Matches the placeholder's id and the new ids as well as the section's own rule, so neither a
    // leftover placeholder nor a second row with the same id remains.
    const auto isSections = [&](const HomeRow &row) {
        return (placeholder && row.id == placeholder->id) || newIds.contains(row.id) || m_sections->rowBelongsToConfig(row, config);
    };
    // The anchor is the first foreign row after the section's block. With A, S1, S2, B it is B,
    // and the new rows go between A and B. If the block is last, or the section has no row on
    // screen, there is no anchor and the rows go to the end.
    std::optional<QString> anchor;
    bool previousIsSections = false;
    for (const HomeRowPtr &row : m_rows) {
        const bool mine = isSections(*row);
        if (!mine && previousIsSections) {
            anchor = row->id;
            break;
        }
        previousIsSections = mine;
    }
    HomeRowList next;
    for (const HomeRowPtr &row : m_rows) {
        if (!isSections(*row))
            next.push_back(row);
    }
    if (!incoming.empty()) {
        auto at = next.end();
        if (anchor) {
            // The anchor is looked up by id in the new list because removing the section's rows
            // has shifted the positions.
            at = std::find_if(next.begin(), next.end(), [&](const HomeRowPtr &row) { return row->id == *anchor; });
        }
        next.insert(at, incoming.begin(), incoming.end());
    }
    setRows(std::move(next));
}

// ---- the rows kept current (HomeRowUpdates) ---------------------------------------

bool HomeViewModel::liveProgressEnabled() const { return m_updates->liveProgressEnabled(); }

void HomeViewModel::invalidateProgressCache(bool refreshIdentities)
{
    m_updates->invalidateProgressCache(refreshIdentities);
}

// Hands back the part's own task without awaiting it, so its result and any exception go straight
// to the caller.
QCoro::Task<void> HomeViewModel::refreshResumeAndNextUp() { return m_updates->refreshResumeAndNextUp(); }

void HomeViewModel::applyUserDataChanges() { m_updates->applyUserDataChanges(); }

QCoro::Task<void> HomeViewModel::loadMoreForRow(int rowIndex) { return m_updates->loadMoreForRow(rowIndex); }

} // namespace tarvo
