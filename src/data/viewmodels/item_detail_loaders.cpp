// The detail page's secondary loaders: similar items, ratings, extras, lyrics,
// albums, seasons, episodes, next up, the upcoming episode, a person's works
// and the people of an item.

#include "data/viewmodels/item_detail_view_model.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/season_queue.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/row_data_source.h"
#include "data/services/upcoming_episode_service.h"
#include "data/viewmodels/item_detail_internal.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

const QString kEpisodeFields = QStringLiteral("Overview,RunTimeTicks,UserData,ProviderIds,Genres,Studios,People");

// Compares the raw type string exactly and keeps the order of the given list. An empty list, or
// one without a match, gives an empty list.
QList<AggregatedItem> ofType(const QList<AggregatedItem> &items, std::string_view type)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : items)
        if (item.rawType() == type)
            out.append(item);
    return out;
}

bool holdsId(const QList<AggregatedItem> &items, const QString &id)
{
    return std::any_of(items.begin(), items.end(), [&id](const AggregatedItem &i) { return i.id() == id; });
}

} // namespace

// Works through the sources in order of preference until one sets done, and ends with the server's
// plain similar-items request when none did. For example, with the local source chosen, a plugin
// that answers with no items and rows that find nothing leave done false, so the plain request
// runs and the result is labelled jellyfin.
QCoro::Task<void> ItemDetailViewModel::loadSimilar(FlowTicket ticket)
{
    // What the later steps need is copied into the coroutine's frame before the first wait,
    // because the page's members may belong to another load once it resumes. The ticket is tested
    // before a result is stored for the same reason.
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_itemId;
    const QString type = itemType();
    const std::optional<AggregatedItem> item = m_item;
    const auto preferences = m_c.preferences;
    const auto rows = m_c.recommendations;
    const DetailPluginAccess plugin = m_c.plugin;
    const QString serverId = effectiveServerId();

    bool done = false;
    // Other types skip the recommendation sources and go straight to the plain request below.
    if (item && (type == QLatin1String("Movie") || type == QLatin1String("Series"))) {
        try {
            // Without preferences the local source is assumed.
            const auto source = preferences ? preferences->derived().effectiveRecommendationSystemSource()
                                            : pref::RecommendationSystemSource::local;
            if (source == pref::RecommendationSystemSource::server) {
                // This answer is final even when it is empty, since done is set without looking at
                // the items. A request that throws leaves done false and so still reaches the
                // plain request.
                Json answer = co_await client->itemsApi().getSimilarItems(id, kSimilarLimit, QStringLiteral("velkora"));
                if (!ticket)
                    co_return;
                m_similarItems = mapItems(std::move(answer));
                m_similarSource = SimilarSource::jellyfin;
                done = true;
            } else {
                // False here means the remaining choice, where the plugin is passed over and the
                // rows' result is labelled tmdb instead of velkora.
                const bool useLocal = source == pref::RecommendationSystemSource::local;
                // The plugin's members are callables that may be unset, so each is tested before
                // it is called, and the order of the conditions matters.
                if (useLocal && plugin.available && plugin.available() && plugin.recommendationsSupported &&
                    plugin.recommendationsSupported() && plugin.similarItems) {
                    // This inner handler keeps a plugin failure from reaching the outer one, which
                    // would skip the rows lookup below.
                    try {
                        const std::optional<Json> answer = co_await plugin.similarItems(id, kSimilarLimit);
                        if (!ticket)
                            co_return;
                        const QList<AggregatedItem> found = answer ? mapItems(*answer) : QList<AggregatedItem>{};
                        // An empty plugin answer doesn't count as a result, so the rows get their
                        // turn.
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
        // The handler above swallows a failure without looking at the ticket, so it is tested here
        // before another request starts.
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
            qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
            if (!ticket)
                co_return;
        }
    }
    // Raised after a failure as well, so the section counts as loaded either way. A failed plain
    // request leaves m_similarItems as they were.
    m_similarLoaded = true;
    notifyListeners();
}

// Episodes and other items take separate paths. An episode's rating is looked up through its
// series' TMDB id with the season and episode numbers, the others through their own TMDB id. Any
// missing id, service or permission ends the load quietly, with the present ratings kept and no
// notification.
QCoro::Task<void> ItemDetailViewModel::loadRatings(FlowTicket ticket)
{
    if (!m_item)
        co_return;
    // A copy, because m_item may be replaced while the requests below are waited for.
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
            // This tests that the numbers are present, not that they are above zero, so an episode
            // in season 0 still goes on.
            if (!seriesId || !season || !episode)
                co_return;
            // The episode carries its series' server id but the lookup needs the series' TMDB id,
            // hence one more request for the series itself.
            const Json series = co_await client->itemsApi().getItem(*seriesId);
            if (!ticket)
                co_return;
            const auto seriesTmdb = jsonread::idText(jsonread::find(jsonread::find(series, "ProviderIds"), "Tmdb"));
            if (!seriesTmdb || seriesTmdb->isEmpty())
                co_return;
            const std::optional<double> rating = co_await tmdb->getEpisodeRating(*seriesTmdb, int(*season), int(*episode));
            // A rating of zero or less is treated as no rating, so 0.0 changes nothing while 7.8
            // is stored.
            if (!ticket || !rating || *rating <= 0)
                co_return;
            // The whole map is replaced, so an episode page ends up with this single key.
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
        // An item with no type is asked for as a movie.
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

// Any failure ends in an empty list that is stored and announced, so extras from a former load
// don't linger.
QCoro::Task<void> ItemDetailViewModel::loadFeatures(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_itemId;
    QList<AggregatedItem> found;
    try {
        Json answer = co_await client->itemsApi().getSpecialFeatures(id);
        if (!ticket)
            co_return;
        // The item itself is left out should the server list it among its own extras.
        for (const AggregatedItem &feature : mapItems(std::move(answer)))
            if (feature.id() != id)
                found.append(feature);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
    }
    m_features = found;
    notifyListeners();
}

// A failed request stores default-made lyrics in place of the former ones and still notifies, so
// listeners learn that the load has ended.
QCoro::Task<void> ItemDetailViewModel::loadLyrics(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    LyricsData lyrics;
    try {
        const Json answer = co_await client->itemsApi().getLyrics(m_itemId);
        if (!ticket)
            co_return;
        lyrics = LyricsData::fromJson(answer);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
    }
    m_lyrics = lyrics;
    notifyListeners();
}

// Asks for the artist's albums, newest production year first. In contrast to the extras and
// lyrics, a failure keeps the former list and notifies nobody.
QCoro::Task<void> ItemDetailViewModel::loadAlbums(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.artistIds = QStringList{m_itemId};
    query.includeItemTypes = QStringList{QStringLiteral("MusicAlbum")};
    query.sortBy = QStringLiteral("ProductionYear,SortName");
    query.sortOrder = QStringLiteral("Descending");
    // Albums may lie at any depth below the library's top folders, so the search has to descend.
    query.recursive = true;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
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

// The item's own tag wins. The tag fetched by loadSeriesLogo is used for a season alone, so a
// value left from a season page doesn't show on another type of item.
std::optional<QString> ItemDetailViewModel::seriesLogoTag() const
{
    if (!m_item)
        return std::nullopt;
    if (std::optional<QString> own = m_item->seriesLogoImageTag())
        return own;
    return m_item->type() == u"Season" ? m_seriesLogoTag : std::nullopt;
}

// One request per load of a season page, not one per change of the page.
QCoro::Task<void> ItemDetailViewModel::loadSeriesLogo(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<QString> seriesId = m_item ? m_item->seriesId() : std::nullopt;
    // No request is made when there is no series to ask for or when the item already brings the
    // tag, since seriesLogoTag would prefer that one anyway.
    if (!seriesId || seriesId->isEmpty() || (m_item && m_item->seriesLogoImageTag()))
        co_return;
    const QString id = *seriesId;
    try {
        const Json answer = co_await client->itemsApi().getItem(id);
        if (!ticket)
            co_return;
        // The series' own logo tag is read from the series' answer. It may be none, which replaces
        // whatever was stored.
        m_seriesLogoTag = wrap(id, answer).logoImageTag();
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] series logo failed:"
                                        << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::loadSeasons(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    // Read before the wait, so the mapping below uses the rating that held when the request began.
    const std::optional<QString> rating = pageRating();
    try {
        Json answer =
            co_await client->itemsApi().getSeasons(m_itemId, QStringLiteral("ChildCount,UserData,Overview,ProviderIds"));
        if (!ticket)
            co_return;
        m_seasons = mapItems(std::move(answer), rating);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
    }
    // Raised after a failure too, which leaves the former seasons in place. A raised flag
    // therefore doesn't mean that the request succeeded.
    m_seasonsLoaded = true;
    notifyListeners();
}

// Loads the list of episodes shown beside the page's item, for a season page or an item within a
// season. A second request follows when the season the user came from doesn't contain the page's
// episode.
QCoro::Task<void> ItemDetailViewModel::loadEpisodes(FlowTicket ticket)
{
    if (!m_item)
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const AggregatedItem item = *m_item;
    const bool isSeason = item.rawType() == "Season";
    // An item without a SeriesId is taken to be the series itself, so its own id is used.
    const QString seriesId = jsonread::idText(item.raw("SeriesId")).value_or(m_itemId);
    const std::optional<QString> ownSeason = isSeason ? std::optional(m_itemId) : jsonread::idText(item.raw("SeasonId"));
    // A season page asks for itself. Otherwise the season context comes first and the item's own
    // season second. With neither, no season is given with the request.
    const std::optional<QString> wanted = isSeason ? std::optional(m_itemId) : (m_seasonContext ? m_seasonContext : ownSeason);
    const std::optional<QString> rating = pageRating();
    const QString id = m_itemId;
    try {
        Json answer = co_await client->itemsApi().getEpisodes(seriesId, kEpisodeFields, wanted);
        if (!ticket)
            co_return;
        QList<AggregatedItem> list = mapItems(std::move(answer), rating);
        std::optional<QString> season = wanted;
        // For example, an episode e7 of season s2 opened with s0 as the context first loads s0. If
        // e7 isn't in that list, s2 is loaded and becomes the season reported. When the context
        // already is the own season, a second request would bring the same list, so none is made.
        if (ownSeason && wanted != ownSeason && !holdsId(list, id)) {
            // The season context does not hold this episode: show its own season.
            answer = co_await client->itemsApi().getEpisodes(seriesId, kEpisodeFields, ownSeason);
            if (!ticket)
                co_return;
            list = mapItems(std::move(answer), rating);
            season = ownSeason;
        }
        // The season and its list are stored together after the last wait, so they always match.
        // If the second request fails, neither is changed and the first answer is dropped.
        m_episodesSeasonId = season;
        m_episodes = list;
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
    }
    // Also raised when a request failed, with the former episodes still in place.
    m_episodesLoaded = true;
    notifyListeners();
}

// Replaces the next episode and notifies when its id changed. A failed request, an empty answer or
// a candidate that isn't eligible all clear it.
QCoro::Task<void> ItemDetailViewModel::loadNextUp(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<Clock> clock = m_c.clock ? m_c.clock : Clock::system();
    // Taken before the wait, to be compared with the outcome at the end.
    const std::optional<QString> before = m_nextUp ? std::optional(m_nextUp->id()) : std::nullopt;
    NextUpQuery query;
    query.limit = 1;
    query.seriesId = m_itemId;
    query.fields = kEpisodeFields;
    std::optional<AggregatedItem> next;
    try {
        // The wait is bounded by nextUpTimeout, measured on the injected clock where there is one
        // and on the system clock otherwise.
        const Json answer = co_await awaitWithTimeout(client->itemsApi().getNextUp(query), m_c.nextUpTimeout, clock);
        if (!ticket)
            co_return;
        const std::vector<Json> items = jsonread::listOfMaps(jsonread::find(answer, "Items"));
        if (!items.empty()) {
            // An entry without an id is wrapped with an empty one, and the eligibility check then
            // decides on it.
            const AggregatedItem candidate =
                wrap(jsonread::idText(jsonread::find(items.front(), "Id")).value_or(QString()), items.front());
            if (isEligibleNextEpisodeCandidate(candidate))
                next = candidate;
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
    }
    m_nextUp = next;
    const std::optional<QString> after = next ? std::optional(next->id()) : std::nullopt;
    // The stored item is fresh even when the id is the same, but listeners aren't told of it.
    // Going from e3 to e4, or from e3 to none, notifies, while e3 to e3 does not.
    if (after != before)
        notifyListeners();
}

// Applies to series alone and needs the service. A cached answer is shown at once without a
// request, otherwise the service resolves one from the provider ids.
QCoro::Task<void> ItemDetailViewModel::loadUpcomingEpisode(FlowTicket ticket)
{
    const auto service = m_c.upcoming;
    if (!m_item || m_item->rawType() != "Series" || !service)
        co_return;
    const AggregatedItem item = *m_item;
    if (auto cached = service->getCached(item.id())) {
        m_upcomingEpisode = cached;
        notifyListeners();
        co_return;
    }
    try {
        const std::optional<UpcomingEpisodeInfo> answer =
            co_await service->resolveUpcomingEpisode(item.providerIds(), item.id());
        if (!ticket)
            co_return;
        // An episode that has already aired isn't upcoming, so such an answer is dropped and the
        // stored value stays.
        if (answer && !answer->hasAired()) {
            m_upcomingEpisode = answer;
            notifyListeners();
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] Upcoming episode resolution failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

// Loads the episodes of all seasons on demand. It is not handed a ticket as the section loaders
// are, so it joins the page's lifetime itself.
QCoro::Task<void> ItemDetailViewModel::loadAllSeriesEpisodes()
{
    // The flag stays raised after a success, so it also marks the list as already fetched. Further
    // calls return here until refreshSeriesEpisodes lowers it.
    if (!m_item || m_loadingAllSeriesEpisodes)
        co_return;
    // Works from any item that names its series, not just from the series page.
    const std::optional<QString> seriesId =
        m_item->rawType() == "Series" ? std::optional(m_itemId) : jsonread::idText(m_item->raw("SeriesId"));
    if (!seriesId || seriesId->isEmpty())
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<QString> rating = pageRating();
    // Raised before the first wait, so a second call made while the request is under way doesn't
    // start another.
    m_loadingAllSeriesEpisodes = true;
    try {
        Json answer = co_await client->itemsApi().getEpisodes(*seriesId, kEpisodeFields);
        if (!ticket)
            co_return;
        // A series' every episode (a few hundred) is wrapped on a worker:
        // reading their fields took ~0.6 ms of the UI thread, often within
        // the frame that first shows the page. (The future is named: g++ 12
        // destroyed a lambda temporary of the awaited expression twice, its
        // captured server id with it.)
        QFuture<QList<AggregatedItem>> wrapping = QtConcurrent::run(
            [serverId = effectiveServerId()](Json list) { return wrapAll(std::move(list), serverId); }, std::move(answer));
        // The worker gets the server id and the answer by value and so doesn't touch the page. The
        // result is awaited here, and the ticket is tested again because the page may have moved
        // on during the wrapping.
        QList<AggregatedItem> episodes = co_await wrapping;
        if (!ticket)
            co_return;
        // The rating filter is applied after the worker is done, with the rating read before the
        // request.
        m_allSeriesEpisodes = filtered(episodes, rating);
        m_allSeriesEpisodesLoaded = true;
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] all series episodes failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
        // Lowered on failure so that a later call can try again.
        m_loadingAllSeriesEpisodes = false;
    }
}

// Asks at most once while m_companiesAsked stays raised, whatever the answer is.
QCoro::Task<void> ItemDetailViewModel::loadProductionCompanies()
{
    if (!m_item || m_companiesAsked)
        co_return;
    const std::optional<QString> tmdbId = m_item->tmdbId();
    const auto tmdb = m_c.tmdb;
    if (!tmdbId || tmdbId->isEmpty() || !tmdb || !m_c.plugin.available || !m_c.plugin.available())
        co_return;
    // Set after the checks above, so a call that comes too early, such as before the plugin is
    // available, doesn't use up the one request. It is set before the wait to keep overlapping
    // calls out.
    m_companiesAsked = true;
    const FlowTicket ticket = m_lifetime.join(this);
    // TMDB keeps series and films under separate kinds with their own ids, so the kind must go
    // with the id. Whatever isn't a series is asked for as a movie.
    const QString kind = m_item->rawType() == "Series" ? QStringLiteral("tv") : QStringLiteral("movie");
    const std::optional<QList<CompanyEntry>> answer = co_await tmdb->getProductionCompanies(*tmdbId, kind);
    if (!ticket || !answer)
        co_return;
    m_productionCompanies = *answer;
    notifyListeners();
}

// Lowers both flags so that the guard in loadAllSeriesEpisodes lets a new request through. The
// former list remains readable until the new one replaces it, but it no longer counts as loaded.
QCoro::Task<void> ItemDetailViewModel::refreshSeriesEpisodes()
{
    m_loadingAllSeriesEpisodes = false;
    m_allSeriesEpisodesLoaded = false;
    co_await loadAllSeriesEpisodes();
}

// Loads a person's works, newest premiere first. A failed request keeps the former list without a
// notification.
QCoro::Task<void> ItemDetailViewModel::loadFilmography(FlowTicket ticket)
{
    std::optional<QString> personId = m_personServerId;
    // A page id such as "tmdb:123" isn't a server id and can't be used in the query, so such a
    // page depends on m_personServerId.
    if (!personId && !m_itemId.startsWith(QLatin1String("tmdb:")))
        personId = m_itemId;
    // A person the server doesn't know has no works there. The list is emptied and announced
    // without a request.
    if (!personId) {
        m_filmography = {};
        notifyListeners();
        co_return;
    }
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.personIds = QStringList{*personId};
    query.includeItemTypes = QStringList{"Movie", "Series", "MusicVideo", "Episode"};
    query.sortBy = QStringLiteral("PremiereDate");
    query.sortOrder = QStringLiteral("Descending");
    query.recursive = true;
    // Together with the descending premiere date, the limit cuts off the oldest works, not the
    // newest.
    query.limit = kFilmographyLimit;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        // The server's total counts the works beyond the limit too, so a cut can be noticed and
        // logged. A missing total logs nothing.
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

// These four build a new list from m_filmography on each call, so a caller that needs one
// repeatedly should hold on to it.
QList<AggregatedItem> ItemDetailViewModel::filmographyMovies() const { return ofType(m_filmography, "Movie"); }
QList<AggregatedItem> ItemDetailViewModel::filmographySeries() const { return ofType(m_filmography, "Series"); }
QList<AggregatedItem> ItemDetailViewModel::filmographyEpisodes() const { return ofType(m_filmography, "Episode"); }
QList<AggregatedItem> ItemDetailViewModel::filmographyMusicVideos() const { return ofType(m_filmography, "MusicVideo"); }

// Brings the people by role up to date when their source changed, and writers and actors rely on
// it for that. The reference returned points into a member, so its contents change with a later
// call that finds a new source.
const ItemPersonList &ItemDetailViewModel::directors()
{
    if (m_item && m_item->rawType() == "BoxSet") {
        QStringList ids;
        for (const AggregatedItem &child : m_collectionItems)
            ids.append(child.id());
        // The ids of the children, in order, are the cache key. Going from a, b to a, b, c gathers
        // the people again, while fresh data for the same ids does not.
        if (m_boxSetPeopleSource != ids) {
            m_boxSetPeopleSource = ids;
            m_boxSetPeople = gatherBoxSetPeople(m_collectionItems);
        }
        return m_boxSetPeople.directors;
    }
    // The raw data is shared, so comparing pointers is enough to tell whether the item was
    // replaced, without reading the JSON. Holding the pointer in m_peopleSource also keeps its
    // address from being reused by other data.
    const std::shared_ptr<const Json> source = m_item ? m_item->sharedRawData() : nullptr;
    // The second condition clears directors that are still stored while there is no item, a case
    // the pointer comparison misses when both pointers are null.
    if (source != m_peopleSource || (!source && !m_people.directors.empty())) {
        m_peopleSource = source;
        m_people = source ? splitPeople(*source) : PeopleByRole{};
    }
    return m_people.directors;
}

const ItemPersonList &ItemDetailViewModel::writers()
{
    // Called for its refresh of the cached people, and its result isn't needed. Without it, the
    // lists below could still belong to a former item.
    directors();
    return m_item && m_item->rawType() == "BoxSet" ? m_boxSetPeople.writers : m_people.writers;
}

const ItemPersonList &ItemDetailViewModel::actors()
{
    // The same refresh as in writers, so the three can be called in any order.
    directors();
    return m_item && m_item->rawType() == "BoxSet" ? m_boxSetPeople.actors : m_people.actors;
}

} // namespace tarvo
