// The detail page's view model: the item's load (a server item, a
// request-service-only title or a movie database person), the people of an
// item, the playlist's edits and the user-data overlay; the sections around
// the item load in ItemDetailSections.

#include "data/viewmodels/item_detail_view_model.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/catalogue/season_queue.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/row_data_source.h"
#include "data/services/upcoming_episode_service.h"
#include "data/services/user_data_sync.h"
#include "data/text/error_description.h"
#include "data/viewmodels/detail_seerr_items.h"
#include "data/viewmodels/item_detail_internal.h"
#include "data/viewmodels/item_detail_sections.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "platform/load_metrics.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QElapsedTimer>
#include <QSet>

namespace tarvo {

// Each page load takes a ticket, picks one of three paths by the shape of the item id, and ends in
// a ready, blocked, error or redirected page. Code resuming after a wait asks its ticket before it
// touches a member, because a newer load may have replaced it or the view model may be gone. The
// parts built in the constructor reach back through links(), so their changes and failures end in
// the same notifyListeners() and failLoad(). Playlist edits show their result first and then wait
// for the server, with a ticket series of their own so that an older edit cannot overwrite a newer
// one.
Q_LOGGING_CATEGORY(lcItemDetail, "tarvotv.detail")

namespace item_detail {

QString failureText(const std::exception_ptr &error) { return failureReason(error); }

// Call it only from inside a catch block: it reads the exception being handled, and there is none
// elsewhere.
void logSectionFailure()
{
    qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << failureText(std::current_exception());
}

// Runs the loaders side by side and fails only after all have ended. The vector is taken by value
// so that the closures live in this coroutine's frame; a loader that is itself a coroutine lambda
// reads its captures from there after each wait. With three loaders of which the second fails, the
// third is still awaited and then the second's error is thrown. An empty vector simply completes.
QCoro::Task<void> runTogether(std::vector<std::function<QCoro::Task<void>()>> loaders)
{
    std::vector<QCoro::Task<void>> running;
    running.reserve(loaders.size());
    // A QCoro task starts running when it is called, so this loop sets all of them going before
    // the first is awaited; awaiting inside it would run them one after another.
    for (auto &start : loaders)
        running.push_back(start());
    std::exception_ptr first;
    for (auto &task : running) {
        try {
            co_await task;
        } catch (const std::exception &) {
            // Keeps the first failure in list order, which need not be the first in time; later
            // ones are dropped.
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace item_detail

namespace {

// The fields the page reads of its item, read once so that a field of the
// wrong JSON type fails the load instead of a layout.
void checkDetailFields(const AggregatedItem &item)
{
    (void)item.type();
    (void)item.name();
    (void)item.overview();
    (void)item.officialRating();
    (void)item.premiereDate();
    (void)item.endDate();
    (void)item.communityRating();
    (void)item.seriesId();
    (void)item.seasonId();
    (void)item.isFavorite();
    (void)item.isPlayed();
    (void)item.playedPercentage();
    (void)item.personalRating();
    (void)item.personalRatingLikes();
    (void)item.canDelete();
    (void)item.tagline();
}

} // namespace

// Members are initialised in the order the class declares them, and several depend on it:
// m_userData reads m_c, m_records reads m_serverId, and the parts at the end take links() to
// members that must exist by then. Keep the declaration order when adding a member.
ItemDetailViewModel::ItemDetailViewModel(ItemDetailCollaborators collaborators, ItemDetailRoute route, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_userData(m_c.userData, this, [this](const UserDataSync &cache) { onUserDataChanged(cache); })
    , m_itemId(std::move(route.itemId))
    , m_seasonContext(std::move(route.seasonContext))
    , m_serverId(std::move(route.serverId))
    , m_seerrTitle(std::move(route.seerrTitle))
    , m_notifier(this)
    , m_records(m_serverId, m_c.client, m_c.parentalFilter)
    , m_streamChoices(m_c.preferences, m_itemId, [this] { notifyListeners(); })
    , m_actions(std::make_unique<ItemUserDataActions>(*this, links()))
    , m_collections(std::make_unique<ItemDetailCollections>(*this, links()))
    , m_seerr(std::make_unique<ItemDetailSeerr>(*this, links()))
    , m_series(std::make_unique<ItemDetailSeries>(*this, links()))
    , m_sections(std::make_unique<ItemDetailSections>(*this, links()))
{
    if (m_c.seerr && !m_c.seerrPreferences)
        throw std::invalid_argument("The item page needs SeerrPreferences with the request service");
    m_notifier.start();
}

ItemDetailViewModel::~ItemDetailViewModel() { dispose(); }

// Builds the links handed to each part. The callbacks capture this, so a part must not call them
// once the view model is destroyed. The two join callbacks differ in lifetime: a ticket from
// m_loads goes stale with the next load, one from m_lifetime only when the page is disposed.
ItemDetailPageLinks ItemDetailViewModel::links()
{
    return ItemDetailPageLinks{
        m_c,
        m_records,
        m_personServerId,
        [this] { notifyListeners(); },
        [this](std::exception_ptr error) { failLoad(std::move(error)); },
        [this] { return m_loads.join(this); },
        [this] { return m_lifetime.join(this); },
        [this](AggregatedItem item) { m_item = std::move(item); },
        [this](FlowTicket ticket) { return reload(std::move(ticket)); },
    };
}

// May run twice, once by hand and once from the destructor; the flag makes the second call do
// nothing. It is set first so that whatever the parts report while being shut down no longer
// reaches listeners.
void ItemDetailViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_loads.close();
    m_lifetime.close();
    m_trackEdits.close();
    m_userData.stop();
    m_seerr->dispose();
}

// The one way out for changes. While a batch is open it only notes that something changed, however
// often it is called, and the batch's end sends a single notification.
void ItemDetailViewModel::notifyListeners()
{
    if (m_disposed)
        return;
    if (m_heldNotifications > 0) {
        m_notificationPending = true;
        return;
    }
    emit changed();
    m_notifier.publish();
}

ItemDetailViewModel::NotificationBatch::NotificationBatch(ItemDetailViewModel &viewModel) : m_viewModel(&viewModel)
{
    ++viewModel.m_heldNotifications;
}

ItemDetailViewModel::NotificationBatch::~NotificationBatch()
{
    ItemDetailViewModel *vm = m_viewModel;
    // The order of the tests matters: the pointer is null when the view model died first, and the
    // count must drop even when nothing is pending. With two nested batches the inner end takes
    // the count from 2 to 1 and stays silent; the outer end reaches 0 and notifies.
    if (!vm || --vm->m_heldNotifications > 0 || !vm->m_notificationPending)
        return;
    vm->m_notificationPending = false;
    vm->notifyListeners();
}

QString ItemDetailViewModel::itemName() const { return m_item ? jsonread::str(m_item->raw("Name")) : QString(); }

QString ItemDetailViewModel::itemType() const { return m_item ? QString::fromUtf8(m_item->rawType()) : QString(); }

QString ItemDetailViewModel::effectiveServerId() const { return m_records.serverId(); }

ImageApi &ItemDetailViewModel::imageApi() const { return m_c.client->imageApi(); }

std::optional<QString> ItemDetailViewModel::pageRating() const
{
    if (!m_item)
        return std::nullopt;
    // A rating that is not a JSON string counts as no rating rather than as an error.
    const Json *rating = m_item->raw("OfficialRating");
    return jsonread::isString(rating) ? std::optional(jsonread::str(rating)) : std::nullopt;
}

// Leaves m_item and the last error as they are, so a repeated load keeps the old item until the
// new one arrives. The loading state set here is also what load() later tests to see that no path
// has ended the load by itself.
void ItemDetailViewModel::resetForLoad()
{
    m_sections->beginLoad();
    m_state = ItemDetailState::loading;
    m_seerr->reset();
    m_collections->reset();
}

// Stores the exception and its text in the language current at this moment. Callers check their
// ticket first, since this writes members and notifies.
void ItemDetailViewModel::failLoad(std::exception_ptr error)
{
    qCDebug(lcItemDetail) << "[ItemDetailViewModel] load failed:" << item_detail::failureText(error);
    m_error = error;
    m_errorText = describeError(error, currentAppLocalizations());
    m_state = ItemDetailState::error;
    notifyListeners();
}

// Chooses the path by id: a parsed reference to a person goes to loadPerson, any other parsed
// reference to loadSeerrOnly, and everything else to the server. Failures of all three arrive in
// the one catch below, where a stale load ends without a trace.
QCoro::Task<void> ItemDetailViewModel::load(std::optional<QString> mediaSourceId)
{
    // Starting a new ticket makes those of earlier loads stale, so this must precede the reset.
    const FlowTicket ticket = m_loads.start(this);
    QElapsedTimer watch;
    watch.start();
    resetForLoad();
    notifyListeners();

    const std::optional<TmdbItemRef> ref = TmdbItemRef::tryParse(m_itemId);
    try {
        // A reference with the right prefix that does not parse is refused here; otherwise it
        // would be sent to the media server as if it were an item id.
        if (!ref && m_itemId.startsWith(QLatin1String("tmdb:")))
            throw DescribedError(currentAppLocalizations().invalidTmdbId());
        if (ref && ref->kind != TmdbItemKind::person) {
            co_await loadSeerrOnly(ticket, *ref);
            // This path sets the ready state and starts its own sections, so it must not go on to
            // finishLoad() and loadSecondary().
            co_return;
        }
        if (ref)
            co_await loadPerson(ticket, ref->tmdbId);
        else
            co_await loadServerItem(ticket, mediaSourceId);
    } catch (const std::exception &) {
        if (ticket)
            failLoad(std::current_exception());
        co_return;
    }
    // The ticket is tested first because m_state may not be read once the view model is gone.
    if (!ticket || m_state != ItemDetailState::loading)
        co_return; // superseded, or blocked
    finishLoad(watch);
    m_sections->loadSecondary(ticket);
}

// An empty result has two meanings: the ticket went stale while the item was fetched, or the gate
// blocked the item. Callers must therefore test the ticket before they treat it as blocked.
QCoro::Task<std::optional<AggregatedItem>> ItemDetailViewModel::fetchCheckedItem(FlowTicket ticket, QString id,
                                                                                std::optional<QString> mediaSourceId,
                                                                                bool observe)
{
    // Own references to the client and the gate keep both alive through the waits, even if the
    // view model is destroyed meanwhile.
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<BlockedContentGate> gate = m_c.gate;
    Json raw = co_await client->itemsApi().getItem(id, std::nullopt, mediaSourceId);
    if (!ticket)
        co_return std::nullopt;
    jsonread::requireObject(raw, "item");
    const AggregatedItem item = m_records.wrap(id, std::move(raw));
    // Done before the item is handed back, so a malformed answer throws while the page still holds
    // its former item.
    checkDetailFields(item);
    if (!gate)
        co_return item;
    const bool blocked = co_await gate->isBlocked(item);
    if (blocked)
        co_return std::nullopt;
    if (observe)
        gate->observe(item);
    co_return item;
}

// Drops the item so that nothing of it stays readable, and notifies by itself. The blocked state
// then stops load() before the sections are requested.
void ItemDetailViewModel::showBlocked()
{
    m_item.reset();
    m_state = ItemDetailState::blocked;
    notifyListeners();
}

// Notifies only when it blocks. After a true result the caller has to notify, as finishLoad() and
// reload() do.
bool ItemDetailViewModel::takeCheckedItem(const std::optional<AggregatedItem> &item)
{
    if (!item) {
        showBlocked();
        return false;
    }
    m_item = item;
    return true;
}

QCoro::Task<void> ItemDetailViewModel::loadServerItem(FlowTicket ticket, std::optional<QString> mediaSourceId)
{
    const std::optional<AggregatedItem> item = co_await fetchCheckedItem(ticket, m_itemId, mediaSourceId, true);
    if (ticket)
        takeCheckedItem(item);
}

// Builds the person in two steps: first from the request service's details, which must succeed,
// then from the media server's own record of the same person, which may fail without harm to the
// page.
QCoro::Task<void> ItemDetailViewModel::loadPerson(FlowTicket ticket, QString tmdbId)
{
    bool ok = false;
    const qint64 personId = tmdbId.toLongLong(&ok);
    // Text such as "12ab", or a number too large for 64 bits, leaves ok false and fails the load.
    if (!ok)
        throw DescribedError(currentAppLocalizations().invalidTmdbId());
    if (!m_c.seerr)
        throw StateError("The request service is not available");
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    // A copy of the function, so that its captures outlive the wait even if the view model does
    // not.
    const auto lookup = m_c.seerr;
    const std::shared_ptr<SeerrRepository> seerr = co_await lookup();
    if (!ticket)
        co_return;
    co_await seerr->ensureInitialized();
    if (!ticket)
        co_return;
    const SeerrPersonDetails person = co_await seerr->getPersonDetails(personId);
    if (!ticket)
        co_return;
    // Absent text becomes JSON null, so the keys below exist in either case.
    auto field = [](const std::optional<QString> &text) { return text ? Json(text->toStdString()) : Json(); };
    const Json profile = field(person.profilePath);
    Json synthetic{{"Name", person.name.toStdString()},
                   {"Overview", field(person.biography)},
                   {"ProviderIds", {{"Tmdb", tmdbId.toStdString()}}},
                   {"Type", "Person"},
                   {"PrimaryImageTag", profile},
                   {"ProfilePath", profile},
                   {"PremiereDate", field(person.birthday)},
                   {"EndDate", field(person.deathday)}};
    // Set before the server is searched: if the search fails or finds no match, the page still
    // shows this record.
    m_item = m_records.wrap(m_itemId, synthetic);

    try {
        PersonsQuery query;
        query.fields = QStringLiteral("ProviderIds");
        query.limit = kPersonSearchLimit;
        query.searchTerm = person.name;
        const Json found = co_await client->itemsApi().getPersons(query);
        if (!ticket)
            co_return;
        for (const Json &entry : jsonread::listOfMaps(jsonread::find(found, "Items"))) {
            const Json *ids = jsonread::find(entry, "ProviderIds");
            // The search goes by name, which several people can share, so only an entry with the
            // same movie database id is accepted. If the id is "31", a namesake listed under "77"
            // is passed over.
            if (jsonread::idText(jsonread::find(ids, "Tmdb")) == tmdbId) {
                m_personServerId = jsonread::idText(jsonread::find(entry, "Id"));
                break;
            }
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] person search failed:"
                              << item_detail::failureText(std::current_exception());
    }
    // Also reached after a failed search, where the ticket has not been tested since the wait, so
    // it comes before the member.
    if (!ticket || !m_personServerId)
        co_return;
    const QString serverPersonId = *m_personServerId;
    try {
        Json raw = co_await client->itemsApi().getItem(serverPersonId);
        if (!ticket)
            co_return;
        jsonread::requireObject(raw, "person");
        const Json *overview = jsonread::find(raw, "Overview");
        if (!jsonread::isString(overview) || overview->get_ref<const std::string &>().empty())
            raw["Overview"] = field("biography");
        raw["ProfilePath"] = profile;
        // The item now carries the server's id while m_itemId keeps the route's reference, which
        // is why reload() asks by the item's id first.
        m_item = m_records.wrap(serverPersonId, std::move(raw));
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] server person failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// Reads the stored track choices before the state turns ready: readStored() tells no one, so the
// single notification at the end covers the choices, the cleared error and the new state together.
void ItemDetailViewModel::finishLoad(const QElapsedTimer &watch)
{
    m_sections->clearLyrics();
    m_streamChoices.readStored();
    m_error = nullptr;
    m_errorText.clear();
    m_state = ItemDetailState::ready;
    TarvoLoadMetrics::record(QStringLiteral("media-details"), watch);
    notifyListeners();
}

// A quiet refresh of the item alone: the state does not go back to loading, and a failure is only
// logged, with the item left as it was. A title known only to the request service has no server
// item to read again.
QCoro::Task<void> ItemDetailViewModel::reload(FlowTicket ticket)
{
    if (m_isSeerrOnly)
        co_return;
    const QString id = m_item ? m_item->id() : m_itemId;
    try {
        // A rating blocked since the page opened blocks it as on the first load.
        const std::optional<AggregatedItem> item = co_await fetchCheckedItem(ticket, id, std::nullopt, false);
        // Needs the ticket test first, as an empty result from a stale flow would otherwise block
        // the page.
        if (ticket && takeCheckedItem(item))
            notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] reload failed:" << item_detail::failureText(std::current_exception());
    }
}

void ItemDetailViewModel::onUserDataChanged(const UserDataSync &cache)
{
    if (m_disposed)
        return;
    bool any = false;
    if (m_item) {
        const AggregatedItem next = cache.apply(*m_item);
        if (next.sharedRawData() != m_item->sharedRawData()) {
            m_item = next;
            any = true;
        }
    }
    // The parts are asked in separate statements so that each applies the change; joined with a
    // short-circuiting "or", the first part that changed would keep the later ones from being
    // updated.
    if (m_sections->applyUserData(cache))
        any = true;
    if (m_series->applyUserData(cache))
        any = true;
    if (m_collections->applyUserData(cache))
        any = true;
    if (any)
        notifyListeners();
}

// Gathers the ids of what the page shows, each once and in order of appearance, and refreshes them
// in one call. An episode present in both episode lists is thus asked for once.
QCoro::Task<void> ItemDetailViewModel::syncUserDataIfStale()
{
    if (m_disposed || !m_userData.needsSync())
        co_return;
    QStringList ids;
    QSet<QString> seen;
    auto add = [&](const QString &id) {
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    };
    add(m_itemId);
    const ItemDetailSections &sections = *m_sections;
    if (sections.nextUp())
        add(sections.nextUp()->id());
    const std::initializer_list<const QList<AggregatedItem> *> shown{
        &m_series->episodes(), &m_series->allSeriesEpisodes(), &m_series->seasons(), &sections.similarItems(),
        &sections.filmography(), &sections.albums(), &sections.tracks(),
        &m_collections->collectionItems(), &m_collections->playlistItems(), &sections.features()};
    for (const QList<AggregatedItem> *list : shown)
        for (const AggregatedItem &item : *list)
            add(item.id());
    for (const ParentCollection &parent : m_collections->parentCollections())
        for (const AggregatedItem &item : parent.items)
            add(item.id());

    // Joins the page's lifetime rather than a load, so a load started meanwhile does not discard
    // the refresh.
    const FlowTicket ticket = m_lifetime.join(this);
    const UserDataOverlay::Refreshed refreshed = co_await m_userData.refresh(m_c.client, ids);
    if (!ticket)
        co_return;
    // Marked as synced even when part of the refresh failed; the failure is passed to the caller
    // afterwards.
    m_userData.synced();
    if (refreshed.failure)
        std::rethrow_exception(refreshed.failure);
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOnly(FlowTicket ticket, TmdbItemRef ref)
{
    // Told before the first wait, so listeners know the kind of page while it is still loading; a
    // repeated load does not tell it again.
    if (!m_isSeerrOnly) {
        m_isSeerrOnly = true;
        notifyListeners();
    }
    const QString mediaType = ref.kind == TmdbItemKind::tv ? QStringLiteral("tv") : QStringLiteral("movie");
    if (!m_c.seerr)
        throw StateError("The request service is not available");
    SeerrMediaDetailViewModel *model = co_await m_seerr->titleModelFor(ticket);
    if (!ticket)
        co_return;
    if (!model)
        throw StateError("The request service is not available");
    co_await model->load(ref.tmdbId, mediaType, m_seerrTitle);
    if (!ticket)
        co_return;
    // The model keeps its failure in its state instead of throwing it, so it is thrown again here
    // to reach the catch in load().
    if (model->state().error)
        std::rethrow_exception(model->state().error);
    if (model->state().titleId() == 0)
        throw GeneralError("Media not found on Seerr");
    // Must come before the state is read: the code below dereferences it without a test.
    m_seerr->takeModelState();
    const std::optional<SeerrTitleState> &state = m_seerr->state();
    if (const auto library = seerrLibraryItemId(*state)) {
        // The server holds the title: the page moves to the library copy.
        m_redirectItemId = library;
        // The state stays loading, and neither the item nor any section is set for this page; the
        // redirect id is the whole result.
        notifyListeners();
        co_return;
    }
    m_item = AggregatedItem(m_itemId, QStringLiteral("seerr"), seerrRawData(*state));
    // Seasons are in place before the ready state is announced, so the first ready notification
    // already includes them.
    m_series->setSeasons(seerrSeasons(m_itemId, *state));
    m_error = nullptr;
    m_errorText.clear();
    m_state = ItemDetailState::ready;
    notifyListeners();
    m_sections->loadRatings(ticket);
    if (state->tv)
        m_series->loadUpcomingEpisode(ticket);
}


// The early returns for a missing item, id or plugin leave m_companiesAsked false, so a call made
// before the item has loaded can be repeated later.
QCoro::Task<void> ItemDetailViewModel::loadProductionCompanies()
{
    if (!m_item || m_companiesAsked)
        co_return;
    const std::optional<QString> tmdbId = m_item->tmdbId();
    const auto tmdb = m_c.tmdb;
    // The availability function may itself be empty, and calling an empty std::function throws,
    // hence the test before the call.
    if (!tmdbId || tmdbId->isEmpty() || !tmdb || !m_c.plugin.available || !m_c.plugin.available())
        co_return;
    // Set before the wait, so a second call made while the first is under way sends no second
    // request.
    m_companiesAsked = true;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString kind = m_item->rawType() == "Series" ? QStringLiteral("tv") : QStringLiteral("movie");
    const std::optional<QList<CompanyEntry>> answer = co_await tmdb->getProductionCompanies(*tmdbId, kind);
    if (!ticket || !answer)
        co_return;
    m_productionCompanies = *answer;
    notifyListeners();
}

const ItemPersonList &ItemDetailViewModel::directors() { return m_people.of(m_item, m_collections->collectionItems()).directors; }

const ItemPersonList &ItemDetailViewModel::writers() { return m_people.of(m_item, m_collections->collectionItems()).writers; }

const ItemPersonList &ItemDetailViewModel::actors() { return m_people.of(m_item, m_collections->collectionItems()).actors; }

// ---- playlists and tracks ------------------------------------------------

bool ItemDetailViewModel::canManagePlaylistTracks() const
{
    const QList<AggregatedItem> &tracks = m_sections->tracks();
    // The empty list is ruled out here because all_of is true for an empty range.
    if (itemType() != QLatin1String("Playlist") || tracks.isEmpty())
        return false;
    return std::all_of(tracks.begin(), tracks.end(), [](const AggregatedItem &t) { return hasPlaylistEntryId(t); });
}

// Shared by reordering and removal. The closure in `send` is held by this coroutine for its whole
// run, so what it captured, the client included, lasts until the request has ended.
QCoro::Task<bool> ItemDetailViewModel::editTracks(FlowTicket edit, QList<AggregatedItem> edited,
                                                  std::function<QCoro::Task<void>()> send, const char *refused)
{
    // A copy taken before the edited list replaces it; this is what a refused edit puts back.
    const QList<AggregatedItem> saved = m_sections->tracks();
    m_sections->showTracks(std::move(edited));
    try {
        co_await send();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel]" << refused
                                        << item_detail::failureText(std::current_exception());
        if (edit)
            m_sections->showTracks(saved);
        co_return false;
    }
    // A newer edit has made this ticket stale, or the page is gone, when the listing is skipped;
    // the result is still true, since the server took the change.
    if (edit)
        co_await m_sections->loadTracks(edit, std::nullopt);
    co_return true;
}

// Both positions are indexes into the list as shown, and `to` is where the track ends up. In A, B,
// C, D a move from 0 to 2 gives B, C, A, D, and the server is sent 2. Positions outside the list,
// or a track without an entry id, end the call before anything changes.
QCoro::Task<void> ItemDetailViewModel::reorderPlaylistTrack(int from, int to)
{
    const QList<AggregatedItem> &tracks = m_sections->tracks();
    if (itemType() != QLatin1String("Playlist") || from < 0 || from >= tracks.size() || to < 0 || to >= tracks.size())
        co_return;
    const std::optional<QString> entry = playlistEntryId(tracks.at(from));
    if (!entry)
        co_return;
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString playlistId = m_itemId;
    QList<AggregatedItem> moved = tracks;
    moved.move(from, to);
    const std::function<QCoro::Task<void>()> send = [client, playlistId, entry, to] {
        return client->itemsApi().movePlaylistItem(playlistId, *entry, to);
    };
    co_await editTracks(edit, moved, send, "track order not saved, restored:");
}

QCoro::Task<void> ItemDetailViewModel::removeTrackFromPlaylist(AggregatedItem track)
{
    const std::optional<QString> entry = playlistEntryId(track);
    if (itemType() != QLatin1String("Playlist") || !entry)
        co_return;
    // Two tickets because they end differently: a later edit makes `edit` stale, while `ticket`
    // lasts as long as the page and still permits the reload below.
    const FlowTicket ticket = m_lifetime.join(this);
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString playlistId = m_itemId;
    QList<AggregatedItem> kept;
    // Compares the entry id too, because one track can be in a playlist twice. With A under entry
    // 1, B under 2 and A under 3, removing the last leaves A under 1 and B under 2.
    for (const AggregatedItem &t : m_sections->tracks())
        if (!(t.id() == track.id() && playlistEntryId(t) == entry))
            kept.append(t);
    const std::function<QCoro::Task<void>()> send = [client, playlistId, entries = QStringList(*entry)] {
        return client->itemsApi().removeFromPlaylist(playlistId, entries);
    };
    const bool removed = co_await editTracks(edit, kept, send, "track removal failed, restored:");
    // The playlist's own counts and run time, whatever edit came since.
    if (removed && ticket)
        co_await reload(ticket);
}

QCoro::Task<void> ItemDetailViewModel::renamePlaylist(QString name)
{
    if (!m_item || itemType() != QLatin1String("Playlist"))
        co_return;
    // Trimmed before comparing, so " Road " equals the present name "Road" and sends no request,
    // and a name of spaces alone is ignored.
    name = name.trimmed();
    const QString old = itemName();
    if (name.isEmpty() || name == old)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const Json before = m_item->rawData();
    Json renamed = before;
    renamed["Name"] = name.toStdString();
    // The new name shows before the server has answered.
    m_item = m_item->withRawData(std::move(renamed));
    notifyListeners();
    try {
        co_await client->itemsApi().renamePlaylist(m_itemId, name);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] rename failed, name restored:" << item_detail::failureText(std::current_exception());
        if (!ticket || !m_item)
            co_return;
        Json restored = before;
        restored["Name"] = old.toStdString();
        m_item = m_item->withRawData(std::move(restored));
        notifyListeners();
        co_return;
    }
    // Reads the playlist back after a successful rename, so the page ends with the server's record
    // instead of the locally edited copy.
    if (ticket)
        co_await reload(ticket);
}

} // namespace tarvo
