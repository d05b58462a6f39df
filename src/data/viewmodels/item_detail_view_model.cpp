// The detail page's view model: the item's load (a server item, a
// request-service-only title or a movie database person), the secondary
// loaders (similar items, ratings, extras, lyrics, albums, next up, a
// person's works, the people of an item, the tracks of an album, artist or
// playlist with the playlist's edits) and the user-data overlay.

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

Q_LOGGING_CATEGORY(lcItemDetail, "tarvotv.detail")

namespace item_detail {

QString failureText(const std::exception_ptr &error) { return failureReason(error); }

void logSectionFailure()
{
    qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << failureText(std::current_exception());
}

QCoro::Task<void> runTogether(std::vector<std::function<QCoro::Task<void>()>> loaders)
{
    std::vector<QCoro::Task<void>> running;
    running.reserve(loaders.size());
    for (auto &start : loaders)
        running.push_back(start());
    std::exception_ptr first;
    for (auto &task : running) {
        try {
            co_await task;
        } catch (const std::exception &) {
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

std::optional<qint64> storedIndex(qint64 value) { return value == -2 ? std::nullopt : std::optional<qint64>(value); }

} // namespace

ItemDetailViewModel::ItemDetailViewModel(ItemDetailCollaborators collaborators, ItemDetailRoute route, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_userData(m_c.userData)
    , m_itemId(std::move(route.itemId))
    , m_seasonContext(std::move(route.seasonContext))
    , m_serverId(std::move(route.serverId))
    , m_seerrTitle(std::move(route.seerrTitle))
    , m_notifier(this)
    , m_actions(std::make_unique<ItemUserDataActions>(*this))
    , m_collections(std::make_unique<ItemDetailCollections>(*this))
    , m_seerr(std::make_unique<ItemDetailSeerr>(*this))
    , m_series(std::make_unique<ItemDetailSeries>(*this))
{
    if (m_c.seerr && !m_c.seerrPreferences)
        throw std::invalid_argument("The item page needs SeerrPreferences with the request service");
    if (m_userData)
        m_userDataConnection = connect(m_userData, &UserDataSync::changed, this, &ItemDetailViewModel::onUserDataChanged);
    m_notifier.start();
}

ItemDetailViewModel::~ItemDetailViewModel() { dispose(); }

void ItemDetailViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_loads.close();
    m_lifetime.close();
    m_trackEdits.close();
    QObject::disconnect(m_userDataConnection);
    m_seerr->dispose();
}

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
    if (!vm || --vm->m_heldNotifications > 0 || !vm->m_notificationPending)
        return;
    vm->m_notificationPending = false;
    vm->notifyListeners();
}

QString ItemDetailViewModel::itemName() const { return m_item ? jsonread::str(m_item->raw("Name")) : QString(); }

QString ItemDetailViewModel::itemType() const { return m_item ? QString::fromUtf8(m_item->rawType()) : QString(); }

QString ItemDetailViewModel::effectiveServerId() const { return m_serverId.value_or(m_c.client->baseUrl()); }

ImageApi &ItemDetailViewModel::imageApi() const { return m_c.client->imageApi(); }

AggregatedItem ItemDetailViewModel::wrap(const QString &id, Json raw) const
{
    return AggregatedItem(id, effectiveServerId(), std::move(raw));
}

QList<AggregatedItem> ItemDetailViewModel::filtered(const QList<AggregatedItem> &items,
                                                    const std::optional<QString> &fallbackRating) const
{
    const auto filter = m_c.parentalFilter ? m_c.parentalFilter() : nullptr;
    if (!filter || !filter->isActive())
        return items;
    const AggregatedItemList kept =
        withoutBlockedItems(AggregatedItemList(items.begin(), items.end()), *filter, fallbackRating);
    return QList<AggregatedItem>(kept.begin(), kept.end());
}

QList<AggregatedItem> ItemDetailViewModel::mapItems(const Json &answer, const std::optional<QString> &fallbackRating) const
{
    return mapItems(Json(answer), fallbackRating); // each entry is copied once, as it was before moving
}

QList<AggregatedItem> ItemDetailViewModel::mapItems(Json &&answer, const std::optional<QString> &fallbackRating) const
{
    return filtered(wrapAll(std::move(answer), effectiveServerId()), fallbackRating);
}

QList<AggregatedItem> ItemDetailViewModel::wrapAll(Json &&answer, const QString &serverId)
{
    Json *list = answer.is_array() ? &answer : nullptr;
    if (!list && answer.is_object()) {
        const auto items = answer.find("Items");
        list = items != answer.end() ? &*items : nullptr;
    }
    QList<AggregatedItem> out;
    if (!list || !list->is_array())
        return out;
    out.reserve(qsizetype(list->size()));
    for (Json &entry : *list) {
        if (!entry.is_object())
            continue;
        const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
        out.append(AggregatedItem(id, serverId, std::move(entry)));
    }
    return out;
}

std::optional<QString> ItemDetailViewModel::pageRating() const
{
    if (!m_item)
        return std::nullopt;
    const Json *rating = m_item->raw("OfficialRating");
    return jsonread::isString(rating) ? std::optional(jsonread::str(rating)) : std::nullopt;
}

void ItemDetailViewModel::setSelectedIndex(std::optional<qint64> &field, std::optional<qint64> index,
                                           QCoro::Task<void> (UserPreferences::*persist)(const QString &, std::optional<qint64>))
{
    if (index == field)
        return;
    field = index;
    // Stored in the background; the page goes on with the new choice.
    if (m_c.preferences)
        ((*m_c.preferences).*persist)(m_itemId, index);
    notifyListeners();
}

void ItemDetailViewModel::setSelectedAudioIndex(std::optional<qint64> index)
{
    setSelectedIndex(m_selectedAudioIndex, index, &UserPreferences::setItemAudioStreamIndex);
}

void ItemDetailViewModel::setSelectedSubtitleIndex(std::optional<qint64> index)
{
    setSelectedIndex(m_selectedSubtitleIndex, index, &UserPreferences::setItemSubtitleStreamIndex);
}

void ItemDetailViewModel::resetForLoad()
{
    m_similarLoaded = false;
    m_state = ItemDetailState::loading;
    m_seerr->reset();
    m_collections->reset();
}

void ItemDetailViewModel::failLoad(std::exception_ptr error)
{
    qCDebug(lcItemDetail) << "[ItemDetailViewModel] load failed:" << item_detail::failureText(error);
    m_error = error;
    m_errorText = describeError(error, currentAppLocalizations());
    m_state = ItemDetailState::error;
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::load(std::optional<QString> mediaSourceId)
{
    const FlowTicket ticket = m_loads.start(this);
    QElapsedTimer watch;
    watch.start();
    resetForLoad();
    notifyListeners();

    const std::optional<TmdbItemRef> ref = TmdbItemRef::tryParse(m_itemId);
    try {
        if (!ref && m_itemId.startsWith(QLatin1String("tmdb:")))
            throw DescribedError(currentAppLocalizations().invalidTmdbId());
        if (ref && ref->kind != TmdbItemKind::person) {
            co_await loadSeerrOnly(ticket, *ref);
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
    if (!ticket || m_state != ItemDetailState::loading)
        co_return; // superseded, or blocked
    finishLoad(watch);
    loadSecondary(ticket);
}

QCoro::Task<std::optional<AggregatedItem>> ItemDetailViewModel::fetchCheckedItem(FlowTicket ticket, QString id,
                                                                                std::optional<QString> mediaSourceId,
                                                                                bool observe)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<BlockedContentGate> gate = m_c.gate;
    Json raw = co_await client->itemsApi().getItem(id, std::nullopt, mediaSourceId);
    if (!ticket)
        co_return std::nullopt;
    jsonread::requireObject(raw, "item");
    const AggregatedItem item = wrap(id, std::move(raw));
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

void ItemDetailViewModel::showBlocked()
{
    m_item.reset();
    m_state = ItemDetailState::blocked;
    notifyListeners();
}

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

QCoro::Task<void> ItemDetailViewModel::loadPerson(FlowTicket ticket, QString tmdbId)
{
    bool ok = false;
    const qint64 personId = tmdbId.toLongLong(&ok);
    if (!ok)
        throw DescribedError(currentAppLocalizations().invalidTmdbId());
    if (!m_c.seerr)
        throw StateError("The request service is not available");
    const std::shared_ptr<MediaServerClient> client = m_c.client;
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
    m_item = wrap(m_itemId, synthetic);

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
            if (jsonread::idText(jsonread::find(ids, "Tmdb")) == tmdbId) {
                m_personServerId = jsonread::idText(jsonread::find(entry, "Id"));
                break;
            }
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] person search failed:"
                              << item_detail::failureText(std::current_exception());
    }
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
        m_item = wrap(serverPersonId, std::move(raw));
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] server person failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

void ItemDetailViewModel::finishLoad(const QElapsedTimer &watch)
{
    m_lyrics = LyricsData{};
    if (m_c.preferences) {
        m_selectedSubtitleIndex = storedIndex(m_c.preferences->getItemSubtitleStreamIndex(m_itemId));
        m_selectedAudioIndex = storedIndex(m_c.preferences->getItemAudioStreamIndex(m_itemId));
    }
    m_error = nullptr;
    m_errorText.clear();
    m_state = ItemDetailState::ready;
    TarvoLoadMetrics::record(QStringLiteral("media-details"), watch);
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadSecondary(FlowTicket ticket)
{
    const QString type = itemType();
    std::vector<Loader> atOnce;
    std::vector<Loader> deferred;
    bool upcoming = false;
    auto loader = [this, ticket](QCoro::Task<void> (ItemDetailViewModel::*fn)(FlowTicket)) -> Loader {
        return [this, ticket, fn] { return (this->*fn)(ticket); };
    };
    const Loader features = loader(&ItemDetailViewModel::loadFeatures);
    const Loader ratings = loader(&ItemDetailViewModel::loadRatings);
    const Loader similar = loader(&ItemDetailViewModel::loadSimilar);
    ItemDetailCollections &collections = *m_collections;
    const Loader parents = [&collections, ticket] { return collections.loadParentCollection(ticket); };
    ItemDetailSeerr &seerr = *m_seerr;
    ItemDetailSeries &series = *m_series;
    const Loader episodes = [&series, ticket] { return series.loadEpisodes(ticket); };

    if (type == QLatin1String("Person")) {
        atOnce = {loader(&ItemDetailViewModel::loadFilmography), [&seerr, ticket] { return seerr.loadAppearances(ticket); }};
    } else if (type == QLatin1String("Series")) {
        atOnce = {[&series, ticket] { return series.loadSeasons(ticket); }, loader(&ItemDetailViewModel::loadNextUp)};
        upcoming = true;
        deferred = {features, ratings, similar, parents};
    } else if (type == QLatin1String("Season")) {
        atOnce = {episodes};
        deferred = {ratings, features, [&series, ticket] { return series.loadSeriesLogo(ticket); }};
    } else if (type == QLatin1String("Episode")) {
        atOnce = {episodes};
        deferred = {ratings, similar, features};
    } else if (type == QLatin1String("MusicArtist")) {
        const QString artist = m_itemId;
        atOnce = {loader(&ItemDetailViewModel::loadAlbums), [this, ticket, artist] { return loadTracks(ticket, artist); },
                  similar};
    } else if (type == QLatin1String("MusicAlbum") || type == QLatin1String("Playlist")) {
        atOnce = {[this, ticket] { return loadPageTracks(ticket); }};
    } else if (type == QLatin1String("AudioBook")) {
        // The audiobook layouts list its chapters' files as tracks.
        atOnce = {ratings, similar, [this, ticket] { return loadTracks(ticket, std::nullopt); }};
    } else if (type == QLatin1String("Audio")) {
        atOnce = {loader(&ItemDetailViewModel::loadLyrics)};
    } else if (type == QLatin1String("BoxSet")) {
        atOnce = {[&collections, ticket] { return collections.loadBoxSet(ticket); }};
    } else if (type == QLatin1String("Movie") || type == QLatin1String("Trailer") || type == QLatin1String("Video")) {
        deferred = {features, ratings, similar, parents};
    } else if (type == QLatin1String("MusicVideo")) {
        deferred = {features, ratings, similar};
    } else {
        atOnce = {ratings, similar};
    }

    try {
        std::vector<QCoro::Task<void>> first;
        for (const Loader &start : atOnce)
            first.push_back(start());
        if (upcoming)
            series.loadUpcomingEpisode(ticket);
        for (auto &task : first)
            co_await task;
        if (!ticket)
            co_return;
        seerr.loadOverlay(ticket);
        for (std::size_t i = 0; i < deferred.size(); i += 2) {
            if (!ticket)
                co_return;
            std::vector<Loader> pair{deferred[i]};
            if (i + 1 < deferred.size())
                pair.push_back(deferred[i + 1]);
            co_await item_detail::runTogether(std::move(pair));
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] secondary loads ended:"
                              << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::reload(FlowTicket ticket)
{
    if (m_isSeerrOnly)
        co_return;
    const QString id = m_item ? m_item->id() : m_itemId;
    try {
        // A rating blocked since the page opened blocks it as on the first load.
        const std::optional<AggregatedItem> item = co_await fetchCheckedItem(ticket, id, std::nullopt, false);
        if (ticket && takeCheckedItem(item))
            notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] reload failed:" << item_detail::failureText(std::current_exception());
    }
}

void ItemDetailViewModel::onUserDataChanged()
{
    if (m_disposed || !m_userData)
        return;
    const UserDataSync &cache = *m_userData;
    bool any = false;
    auto overlay = [&](QList<AggregatedItem> &list) {
        bool changed = false;
        QList<AggregatedItem> next = cache.applyAll(list, &changed);
        if (changed) {
            list = std::move(next);
            any = true;
        }
    };
    auto overlayOne = [&](std::optional<AggregatedItem> &one) {
        if (!one)
            return;
        const AggregatedItem next = cache.apply(*one);
        if (next.sharedRawData() != one->sharedRawData()) {
            one = next;
            any = true;
        }
    };
    overlayOne(m_item);
    overlayOne(m_nextUp);
    if (m_series->applyUserData(cache))
        any = true;
    for (QList<AggregatedItem> *list : {&m_similarItems, &m_filmography,
                                        &m_albums, &m_tracks, &m_features})
        overlay(*list);
    if (m_collections->applyUserData(cache))
        any = true;
    if (any)
        notifyListeners();
    if (!m_userDataSyncing)
        m_userDataStale = true;
}

QCoro::Task<void> ItemDetailViewModel::syncUserDataIfStale()
{
    if (m_disposed || m_userDataSyncing || !m_userDataStale || !m_userData)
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
    if (m_nextUp)
        add(m_nextUp->id());
    const std::initializer_list<const QList<AggregatedItem> *> shown{
        &m_series->episodes(), &m_series->allSeriesEpisodes(), &m_series->seasons(), &m_similarItems,
        &m_filmography, &m_albums, &m_tracks,
        &m_collections->collectionItems(), &m_collections->playlistItems(), &m_features};
    for (const QList<AggregatedItem> *list : shown)
        for (const AggregatedItem &item : *list)
            add(item.id());
    for (const ParentCollection &parent : m_collections->parentCollections())
        for (const AggregatedItem &item : parent.items)
            add(item.id());

    const FlowTicket ticket = m_lifetime.join(this);
    const QPointer<UserDataSync> cache = m_userData;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    m_userDataSyncing = true;
    std::exception_ptr failure;
    try {
        co_await cache->refreshFromServer(client, ids);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    m_userDataSyncing = false;
    m_userDataStale = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOnly(FlowTicket ticket, TmdbItemRef ref)
{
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
    if (model->state().error)
        std::rethrow_exception(model->state().error);
    if (model->state().titleId() == 0)
        throw GeneralError("Media not found on Seerr");
    m_seerr->takeModelState();
    const std::optional<SeerrTitleState> &state = m_seerr->state();
    if (const auto library = seerrLibraryItemId(*state)) {
        // The server holds the title: the page moves to the library copy.
        m_redirectItemId = library;
        notifyListeners();
        co_return;
    }
    m_item = AggregatedItem(m_itemId, QStringLiteral("seerr"), seerrRawData(*state));
    m_series->setSeasons(seerrSeasons(m_itemId, *state));
    m_error = nullptr;
    m_errorText.clear();
    m_state = ItemDetailState::ready;
    notifyListeners();
    loadRatings(ticket);
    if (state->tv)
        m_series->loadUpcomingEpisode(ticket);
}

namespace {

QList<AggregatedItem> ofType(const QList<AggregatedItem> &items, std::string_view type)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : items)
        if (item.rawType() == type)
            out.append(item);
    return out;
}

// A track list is a list of records, each with an id: anything else (a text
// or a number where the list or a track stands, a track without a text or
// whole-number id) is an answer the page cannot show, not an empty list. A
// list left out is empty.
void requireTrackRecords(const Json &answer)
{
    const Json *list = answer.is_array() ? &answer : nullptr;
    if (!list) {
        if (!answer.is_object())
            throw FormatError("the track list is no record");
        const auto items = answer.find("Items");
        if (items == answer.end())
            return;
        list = &*items;
    }
    if (!list->is_array())
        throw FormatError("the tracks are no list");
    for (const Json &entry : *list) {
        const Json *id = entry.is_object() ? jsonread::find(entry, "Id") : nullptr;
        const bool hasId = id && ((id->is_string() && !id->get_ref<const std::string &>().empty()) || id->is_number_integer());
        if (!hasId)
            throw FormatError("a track is no record with an id");
    }
}

} // namespace

QCoro::Task<void> ItemDetailViewModel::loadSimilar(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_itemId;
    const QString type = itemType();
    const std::optional<AggregatedItem> item = m_item;
    const auto preferences = m_c.preferences;
    const auto rows = m_c.recommendations;
    const DetailPluginAccess plugin = m_c.plugin;
    const QString serverId = effectiveServerId();

    bool done = false;
    if (item && (type == QLatin1String("Movie") || type == QLatin1String("Series"))) {
        try {
            const auto source = preferences ? preferences->derived().effectiveRecommendationSystemSource()
                                            : pref::RecommendationSystemSource::local;
            if (source == pref::RecommendationSystemSource::server) {
                Json answer = co_await client->itemsApi().getSimilarItems(id, kSimilarLimit, QStringLiteral("velkora"));
                if (!ticket)
                    co_return;
                m_similarItems = mapItems(std::move(answer));
                m_similarSource = SimilarSource::jellyfin;
                done = true;
            } else {
                const bool useLocal = source == pref::RecommendationSystemSource::local;
                if (useLocal && plugin.available && plugin.available() && plugin.recommendationsSupported &&
                    plugin.recommendationsSupported() && plugin.similarItems) {
                    try {
                        const std::optional<Json> answer = co_await plugin.similarItems(id, kSimilarLimit);
                        if (!ticket)
                            co_return;
                        const QList<AggregatedItem> found = answer ? mapItems(*answer) : QList<AggregatedItem>{};
                        if (!found.isEmpty()) {
                            m_similarItems = found;
                            m_similarSource = SimilarSource::velkora;
                            done = true;
                        }
                    } catch (const std::exception &) {
                        qCDebug(lcItemDetail) << "[ItemDetailViewModel] Quorvane server recommendation failed, "
                                                 "falling back to local:"
                                              << item_detail::failureText(std::current_exception());
                    }
                }
                if (!done && rows) {
                    const AggregatedItemList found =
                        co_await rows->getRecommendations(*item, useLocal, kSimilarLimit, serverId, std::nullopt, true);
                    if (!ticket)
                        co_return;
                    if (!found.empty()) {
                        m_similarItems = QList<AggregatedItem>(found.begin(), found.end());
                        m_similarSource = useLocal ? SimilarSource::velkora : SimilarSource::tmdb;
                        done = true;
                    }
                }
            }
        } catch (const std::exception &) {
            qCDebug(lcItemDetail) << "[ItemDetailViewModel] Custom recommendation system failed:"
                                  << item_detail::failureText(std::current_exception());
        }
        if (!ticket)
            co_return;
    }
    if (!done) {
        try {
            Json answer = co_await client->itemsApi().getSimilarItems(id, kSimilarLimit);
            if (!ticket)
                co_return;
            m_similarItems = mapItems(std::move(answer));
            m_similarSource = SimilarSource::jellyfin;
        } catch (const std::exception &) {
            item_detail::logSectionFailure();
            if (!ticket)
                co_return;
        }
    }
    m_similarLoaded = true;
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadRatings(FlowTicket ticket)
{
    if (!m_item)
        co_return;
    const AggregatedItem item = *m_item;
    const auto preferences = m_c.preferences;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        if (item.rawType() == "Episode") {
            const auto tmdb = m_c.tmdb;
            if (!tmdb || !preferences || !preferences->derived().canFetchEpisodeRatings())
                co_return;
            const auto seriesId = jsonread::idText(item.raw("SeriesId"));
            const auto season = jsonread::toInt(item.raw("ParentIndexNumber"));
            const auto episode = jsonread::toInt(item.raw("IndexNumber"));
            if (!seriesId || !season || !episode)
                co_return;
            const Json series = co_await client->itemsApi().getItem(*seriesId);
            if (!ticket)
                co_return;
            const auto seriesTmdb = jsonread::idText(jsonread::find(jsonread::find(series, "ProviderIds"), "Tmdb"));
            if (!seriesTmdb || seriesTmdb->isEmpty())
                co_return;
            const std::optional<double> rating = co_await tmdb->getEpisodeRating(*seriesTmdb, int(*season), int(*episode));
            if (!ticket || !rating || *rating <= 0)
                co_return;
            m_ratings = RatingMap{{QStringLiteral("tmdb_episode"), *rating}};
            notifyListeners();
            co_return;
        }
        const auto mdbList = m_c.mdbList;
        if (!mdbList || !preferences || !preferences->get(UserPreferences::enableAdditionalRatings))
            co_return;
        const auto tmdbId = item.tmdbId();
        if (!tmdbId || tmdbId->isEmpty())
            co_return;
        const QString type = item.rawType().empty() ? QStringLiteral("Movie") : QString::fromUtf8(item.rawType());
        const std::optional<RatingMap> answer = co_await mdbList->getRatings(type, *tmdbId);
        if (!ticket || !answer || answer->isEmpty())
            co_return;
        m_ratings = *answer;
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] ratings failed:" << item_detail::failureText(std::current_exception());
    }
}

template <typename T>
QCoro::Task<void> ItemDetailViewModel::loadSection(FlowTicket ticket, QCoro::Task<Json> request,
                                                   std::function<T(Json)> read, T ItemDetailViewModel::*section)
{
    T value{};
    try {
        Json answer = co_await std::move(request);
        if (!ticket)
            co_return;
        value = read(std::move(answer));
    } catch (const std::exception &) {
        item_detail::logSectionFailure();
        if (!ticket)
            co_return;
    }
    this->*section = std::move(value);
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadFeatures(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_itemId;
    QCoro::Task<Json> request = client->itemsApi().getSpecialFeatures(id);
    // The item is not one of its own extras.
    const std::function<QList<AggregatedItem>(Json)> read = [this, id](Json answer) {
        QList<AggregatedItem> found;
        for (const AggregatedItem &feature : mapItems(std::move(answer)))
            if (feature.id() != id)
                found.append(feature);
        return found;
    };
    co_await loadSection(ticket, std::move(request), read, &ItemDetailViewModel::m_features);
}

QCoro::Task<void> ItemDetailViewModel::loadLyrics(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    QCoro::Task<Json> request = client->itemsApi().getLyrics(m_itemId);
    const std::function<LyricsData(Json)> read = [](Json answer) { return LyricsData::fromJson(answer); };
    co_await loadSection(ticket, std::move(request), read, &ItemDetailViewModel::m_lyrics);
}

namespace {
// The cards of a person's or an artist's works, newest first by `sortBy`.
ItemsQuery newestCardsQuery(QStringList types, const QString &sortBy)
{
    ItemsQuery query;
    query.includeItemTypes = std::move(types);
    query.sortBy = sortBy;
    query.sortOrder = QStringLiteral("Descending");
    query.recursive = true;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
    return query;
}
} // namespace

QCoro::Task<void> ItemDetailViewModel::loadAlbums(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query = newestCardsQuery(QStringList{QStringLiteral("MusicAlbum")}, QStringLiteral("ProductionYear,SortName"));
    query.artistIds = QStringList{m_itemId};
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        m_albums = mapItems(answer);
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] albums failed:" << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::loadNextUp(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<Clock> clock = m_c.clock ? m_c.clock : Clock::system();
    const std::optional<QString> before = m_nextUp ? std::optional(m_nextUp->id()) : std::nullopt;
    NextUpQuery query;
    query.limit = 1;
    query.seriesId = m_itemId;
    query.fields = item_detail::kEpisodeFields;
    std::optional<AggregatedItem> next;
    try {
        const Json answer = co_await awaitWithTimeout(client->itemsApi().getNextUp(query), m_c.nextUpTimeout, clock);
        if (!ticket)
            co_return;
        const std::vector<Json> items = jsonread::listOfMaps(jsonread::find(answer, "Items"));
        if (!items.empty()) {
            const AggregatedItem candidate =
                wrap(jsonread::idText(jsonread::find(items.front(), "Id")).value_or(QString()), items.front());
            if (isEligibleNextEpisodeCandidate(candidate))
                next = candidate;
        }
    } catch (const std::exception &) {
        item_detail::logSectionFailure();
        if (!ticket)
            co_return;
    }
    m_nextUp = next;
    const std::optional<QString> after = next ? std::optional(next->id()) : std::nullopt;
    if (after != before)
        notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadProductionCompanies()
{
    if (!m_item || m_companiesAsked)
        co_return;
    const std::optional<QString> tmdbId = m_item->tmdbId();
    const auto tmdb = m_c.tmdb;
    if (!tmdbId || tmdbId->isEmpty() || !tmdb || !m_c.plugin.available || !m_c.plugin.available())
        co_return;
    m_companiesAsked = true;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString kind = m_item->rawType() == "Series" ? QStringLiteral("tv") : QStringLiteral("movie");
    const std::optional<QList<CompanyEntry>> answer = co_await tmdb->getProductionCompanies(*tmdbId, kind);
    if (!ticket || !answer)
        co_return;
    m_productionCompanies = *answer;
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadFilmography(FlowTicket ticket)
{
    std::optional<QString> personId = m_personServerId;
    if (!personId && !m_itemId.startsWith(QLatin1String("tmdb:")))
        personId = m_itemId;
    if (!personId) {
        m_filmography = {};
        notifyListeners();
        co_return;
    }
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query = newestCardsQuery(QStringList{"Movie", "Series", "MusicVideo", "Episode"}, QStringLiteral("PremiereDate"));
    query.personIds = QStringList{*personId};
    query.limit = kFilmographyLimit;
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        const auto total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
        if (total && *total > kFilmographyLimit)
            qCInfo(lcItemDetail) << "[ItemDetailViewModel] filmography cut to the newest" << kFilmographyLimit << "of"
                                 << *total << "works";
        m_filmography = mapItems(answer);
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] filmography failed:" << item_detail::failureText(std::current_exception());
    }
}

QList<AggregatedItem> ItemDetailViewModel::filmographyMovies() const { return ofType(m_filmography, "Movie"); }
QList<AggregatedItem> ItemDetailViewModel::filmographySeries() const { return ofType(m_filmography, "Series"); }
QList<AggregatedItem> ItemDetailViewModel::filmographyEpisodes() const { return ofType(m_filmography, "Episode"); }
QList<AggregatedItem> ItemDetailViewModel::filmographyMusicVideos() const { return ofType(m_filmography, "MusicVideo"); }

const ItemPersonList &ItemDetailViewModel::directors()
{
    if (m_item && m_item->rawType() == "BoxSet") {
        QStringList ids;
        for (const AggregatedItem &child : m_collections->collectionItems())
            ids.append(child.id());
        if (m_boxSetPeopleSource != ids) {
            m_boxSetPeopleSource = ids;
            m_boxSetPeople = gatherBoxSetPeople(m_collections->collectionItems());
        }
        return m_boxSetPeople.directors;
    }
    const std::shared_ptr<const Json> source = m_item ? m_item->sharedRawData() : nullptr;
    if (source != m_peopleSource || (!source && !m_people.directors.empty())) {
        m_peopleSource = source;
        m_people = source ? splitPeople(*source) : PeopleByRole{};
    }
    return m_people.directors;
}

const ItemPersonList &ItemDetailViewModel::writers()
{
    directors();
    return m_item && m_item->rawType() == "BoxSet" ? m_boxSetPeople.writers : m_people.writers;
}

const ItemPersonList &ItemDetailViewModel::actors()
{
    directors();
    return m_item && m_item->rawType() == "BoxSet" ? m_boxSetPeople.actors : m_people.actors;
}

// ---- playlists and tracks ------------------------------------------------

QCoro::Task<void> ItemDetailViewModel::loadTracks(FlowTicket ticket, std::optional<QString> artistId)
{
    try {
        co_await fetchTracks(ticket, std::move(artistId));
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] tracks failed:" << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::loadPageTracks(FlowTicket ticket)
{
    std::exception_ptr failure;
    try {
        co_await fetchTracks(ticket, std::nullopt);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure && ticket)
        failLoad(failure);
}

QCoro::Task<void> ItemDetailViewModel::fetchTracks(FlowTicket ticket, std::optional<QString> artistId)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    {
        Json answer;
        if (itemType() == QLatin1String("Playlist")) {
            answer = co_await client->itemsApi().getPlaylistItems(m_itemId);
        } else {
            ItemsQuery query;
            query.includeItemTypes = QStringList{QStringLiteral("Audio")};
            query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
            if (!artistId) {
                query.parentId = m_itemId;
                query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
            } else {
                query.artistIds = QStringList{*artistId};
                query.sortBy = QStringLiteral("Album,ParentIndexNumber,IndexNumber,SortName");
                query.recursive = true;
            }
            answer = co_await client->itemsApi().getItems(query);
        }
        if (!ticket)
            co_return;
        requireTrackRecords(answer);
        m_tracks = mapItems(answer);
        notifyListeners();
    }
}

bool ItemDetailViewModel::canManagePlaylistTracks() const
{
    if (itemType() != QLatin1String("Playlist") || m_tracks.isEmpty())
        return false;
    return std::all_of(m_tracks.begin(), m_tracks.end(), [](const AggregatedItem &t) { return hasPlaylistEntryId(t); });
}

QCoro::Task<bool> ItemDetailViewModel::editTracks(FlowTicket edit, QList<AggregatedItem> edited,
                                                  std::function<QCoro::Task<void>()> send, const char *refused)
{
    const QList<AggregatedItem> saved = m_tracks;
    m_tracks = edited;
    notifyListeners();
    try {
        co_await send();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel]" << refused
                                        << item_detail::failureText(std::current_exception());
        if (edit) {
            m_tracks = saved;
            notifyListeners();
        }
        co_return false;
    }
    if (edit)
        co_await loadTracks(edit, std::nullopt);
    co_return true;
}

QCoro::Task<void> ItemDetailViewModel::reorderPlaylistTrack(int from, int to)
{
    if (itemType() != QLatin1String("Playlist") || from < 0 || from >= m_tracks.size() || to < 0 || to >= m_tracks.size())
        co_return;
    const std::optional<QString> entry = playlistEntryId(m_tracks.at(from));
    if (!entry)
        co_return;
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString playlistId = m_itemId;
    QList<AggregatedItem> moved = m_tracks;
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
    const FlowTicket ticket = m_lifetime.join(this);
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString playlistId = m_itemId;
    QList<AggregatedItem> kept;
    for (const AggregatedItem &t : m_tracks)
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
    name = name.trimmed();
    const QString old = itemName();
    if (name.isEmpty() || name == old)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const Json before = m_item->rawData();
    Json renamed = before;
    renamed["Name"] = name.toStdString();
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
    if (ticket)
        co_await reload(ticket);
}

} // namespace tarvo
