/*
 * Loads and holds what a detail page shows around its item. loadSecondary picks loaders by the
 * item's type, starts a first group together, and once that has ended runs the rest in pairs. A
 * loader sends its request, checks its ticket after the wait, and then stores the result and calls
 * m_links.changed so that listeners read the accessors again. Lists of items pass through
 * m_links.records, which wraps and filters them. The ticket is what keeps a slow answer for a
 * former load from overwriting a newer one, so a new wait needs a new check before a member is
 * written.
 */
#include "data/viewmodels/item_detail_sections.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/season_queue.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/row_data_source.h"
#include "data/services/recommendation_row_loader.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_internal.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>

namespace tarvo {

namespace {

using Json = nlohmann::json;

// A track list is a list of records, each with an id: anything else (a text
// or a number where the list or a track stands, a track without a text or
// whole-number id) is an answer the page cannot show, not an empty list. A
// list left out is empty.
void requireTrackRecords(const Json &answer)
{
    // Looks for the list the same way as wrapAll, but throws where wrapAll would return an empty
    // list or skip an entry.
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
        // An empty text counts as no id: "a1" and 7 pass, while "" and 7.5 throw.
        const bool hasId = id && ((id->is_string() && !id->get_ref<const std::string &>().empty()) || id->is_number_integer());
        if (!hasId)
            throw FormatError("a track is no record with an id");
    }
}

} // namespace

// The order within the two groups matters: `atOnce` delays everything in `deferred`, so a slow
// loader placed there holds back the overlay and all the later sections.
QCoro::Task<void> ItemDetailSections::loadSecondary(FlowTicket ticket)
{
    const QString type = m_page.itemType();
    std::vector<Loader> atOnce;
    std::vector<Loader> deferred;
    bool upcoming = false;
    // A QCoro task starts running as soon as it is made, so the groups hold functions that make
    // the tasks. Building the tasks here would send the deferred requests straight away.
    auto loader = [this, ticket](QCoro::Task<void> (ItemDetailSections::*fn)(FlowTicket)) -> Loader {
        return [this, ticket, fn] { return (this->*fn)(ticket); };
    };
    const Loader features = loader(&ItemDetailSections::loadFeatures);
    const Loader ratings = loader(&ItemDetailSections::loadRatings);
    const Loader similar = loader(&ItemDetailSections::loadSimilar);
    ItemDetailCollections &collections = m_page.collections();
    const Loader parents = [&collections, ticket] { return collections.loadParentCollection(ticket); };
    ItemDetailSeerr &seerr = m_page.seerr();
    ItemDetailSeries &series = m_page.series();
    const Loader episodes = [&series, ticket] { return series.loadEpisodes(ticket); };

    if (type == QLatin1String("Person")) {
        atOnce = {loader(&ItemDetailSections::loadFilmography), [&seerr, ticket] { return seerr.loadAppearances(ticket); }};
    } else if (type == QLatin1String("Series")) {
        atOnce = {[&series, ticket] { return series.loadSeasons(ticket); }, loader(&ItemDetailSections::loadNextUp)};
        upcoming = true;
        deferred = {features, ratings, similar, parents};
    } else if (type == QLatin1String("Season")) {
        atOnce = {episodes};
        deferred = {ratings, features, [&series, ticket] { return series.loadSeriesLogo(ticket); }};
    } else if (type == QLatin1String("Episode")) {
        atOnce = {episodes};
        deferred = {ratings, similar, features};
    } else if (type == QLatin1String("MusicArtist")) {
        const QString artist = m_page.itemId();
        atOnce = {loader(&ItemDetailSections::loadAlbums), [this, ticket, artist] { return loadTracks(ticket, artist); },
                  similar};
    } else if (type == QLatin1String("MusicAlbum") || type == QLatin1String("Playlist")) {
        // The tracks are the page's content here, so this goes through loadPageTracks, which
        // reports a failure to the page; the artist and audiobook cases use loadTracks, which only
        // logs it.
        atOnce = {[this, ticket] { return loadPageTracks(ticket); }};
    } else if (type == QLatin1String("AudioBook")) {
        // The audiobook layouts list its chapters' files as tracks.
        atOnce = {ratings, similar, [this, ticket] { return loadTracks(ticket, std::nullopt); }};
    } else if (type == QLatin1String("Audio")) {
        atOnce = {loader(&ItemDetailSections::loadLyrics)};
    } else if (type == QLatin1String("BoxSet")) {
        atOnce = {[&collections, ticket] { return collections.loadBoxSet(ticket); }};
    } else if (type == QLatin1String("Movie") || type == QLatin1String("Trailer") || type == QLatin1String("Video")) {
        // With nothing in `atOnce` the overlay starts first, then features run with ratings, and
        // similar items with the parent collection after them.
        deferred = {features, ratings, similar, parents};
    } else if (type == QLatin1String("MusicVideo")) {
        deferred = {features, ratings, similar};
    } else {
        atOnce = {ratings, similar};
    }

    try {
        // Each call starts its request, so all of them are under way before the first wait; the
        // loop below merely collects them, and its order does not slow them down.
        std::vector<QCoro::Task<void>> first;
        for (const Loader &start : atOnce)
            first.push_back(start());
        // Started beside the first group but not awaited here, so the deferred sections do not
        // wait for it.
        if (upcoming)
            series.loadUpcomingEpisode(ticket);
        // An exception leaving one of these tasks would jump to the catch below and skip the
        // overlay and the deferred group. That is why the loaders of this class handle their own
        // request failures.
        for (auto &task : first)
            co_await task;
        if (!ticket)
            co_return;
        seerr.loadOverlay(ticket);
        // Takes two loaders per round and starts the next round when both have ended. A season has
        // three: ratings and features run together (i = 0), then the series logo runs alone (i =
        // 2). The ticket is checked before each round, so leaving the page stops further requests.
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

// Tries the sources in turn until one sets `done`. With the local source, the plugin is asked
// first, then the recommendations repository, then the server's plain similar items; an empty list
// from the first two moves on to the next. Types other than movies and series go directly to the
// server.
QCoro::Task<void> ItemDetailSections::loadSimilar(FlowTicket ticket)
{
    // The inputs are copied before the first wait, so the whole chain works on one item even if
    // the page changes meanwhile.
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QString id = m_page.itemId();
    const QString type = m_page.itemType();
    const std::optional<AggregatedItem> item = m_page.item();
    const auto preferences = m_links.collaborators.preferences;
    const auto rows = m_links.collaborators.recommendations;
    const DetailPluginAccess plugin = m_links.collaborators.plugin;
    const QString serverId = m_page.effectiveServerId();

    bool done = false;
    if (item && (type == QLatin1String("Movie") || type == QLatin1String("Series"))) {
        try {
            // Without preferences the local source is used.
            const auto source = preferences ? preferences->derived().effectiveRecommendationSystemSource()
                                            : pref::RecommendationSystemSource::local;
            if (source == pref::RecommendationSystemSource::server) {
                Json answer = co_await client->itemsApi().getSimilarItems(id, kSimilarLimit, QStringLiteral("velkora"));
                if (!ticket)
                    co_return;
                m_similarItems = m_links.records.items(std::move(answer));
                m_similarSource = SimilarSource::jellyfin;
                // An empty answer is final here, unlike in the other branch; only an exception
                // leaves `done` false and leads to the plain request at the end.
                done = true;
            } else {
                const bool useLocal = source == pref::RecommendationSystemSource::local;
                // Each callback is tested for being set before it is called, as a collaborator may
                // leave it out. A source that is neither server nor local skips the plugin
                // altogether.
                if (useLocal && plugin.available && plugin.available() && plugin.recommendationsSupported &&
                    plugin.recommendationsSupported() && plugin.similarItems) {
                    // A try of its own keeps a plugin failure from also skipping the repository
                    // below, which the outer catch would do.
                    try {
                        const std::optional<Json> answer = co_await plugin.similarItems(id, kSimilarLimit);
                        if (!ticket)
                            co_return;
                        const QList<AggregatedItem> found = answer ? m_links.records.items(*answer) : QList<AggregatedItem>{};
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
                // The same call serves both remaining sources: `useLocal` selects between them and
                // also decides how the result is labelled, velkora for true and tmdb for false.
                if (!done && rows) {
                    const AggregatedItemList found =
                        co_await rows->recommendations().getRecommendations(*item, useLocal, kSimilarLimit, serverId, std::nullopt, true);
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
        // An exception jumps past the checks inside the try, so the ticket is tested again before
        // another request is sent.
        if (!ticket)
            co_return;
    }
    if (!done) {
        try {
            Json answer = co_await client->itemsApi().getSimilarItems(id, kSimilarLimit);
            if (!ticket)
                co_return;
            m_similarItems = m_links.records.items(std::move(answer));
            m_similarSource = SimilarSource::jellyfin;
        } catch (const std::exception &) {
            // The former list is kept on failure, but the load still counts as finished below, so
            // a listener waiting on similarLoaded is released.
            item_detail::logSectionFailure();
            if (!ticket)
                co_return;
        }
    }
    m_similarLoaded = true;
    m_links.changed();
}

// Episodes and other items take separate ways. Leaving early, for a missing collaborator, a
// setting that is off, a missing id or an empty answer, keeps m_ratings as it was and tells
// nobody.
QCoro::Task<void> ItemDetailSections::loadRatings(FlowTicket ticket)
{
    if (!m_page.item())
        co_return;
    // A copy, because the page's item may be replaced during the waits below.
    const AggregatedItem item = *m_page.item();
    const auto preferences = m_links.collaborators.preferences;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    try {
        if (item.rawType() == "Episode") {
            const auto tmdb = m_links.collaborators.tmdb;
            if (!tmdb || !preferences || !preferences->derived().canFetchEpisodeRatings())
                co_return;
            // The rating is looked up by the series' id plus season and episode number, so all
            // three must be present. Parent number 2 and number 5 ask for season 2, episode 5.
            const auto seriesId = jsonread::idText(item.raw("SeriesId"));
            const auto season = jsonread::toInt(item.raw("ParentIndexNumber"));
            const auto episode = jsonread::toInt(item.raw("IndexNumber"));
            if (!seriesId || !season || !episode)
                co_return;
            // The lookup needs the series' Tmdb id, not its server id, so the series is read
            // first.
            const Json series = co_await client->itemsApi().getItem(*seriesId);
            if (!ticket)
                co_return;
            const auto seriesTmdb = jsonread::idText(jsonread::find(jsonread::find(series, "ProviderIds"), "Tmdb"));
            if (!seriesTmdb || seriesTmdb->isEmpty())
                co_return;
            const std::optional<double> rating = co_await tmdb->getEpisodeRating(*seriesTmdb, int(*season), int(*episode));
            // A rating of zero or less counts as none.
            if (!ticket || !rating || *rating <= 0)
                co_return;
            // Replaces the whole map, so an episode shows this single entry and no rating left
            // from an earlier item.
            m_ratings = RatingMap{{QStringLiteral("tmdb_episode"), *rating}};
            m_links.changed();
            co_return;
        }
        const auto mdbList = m_links.collaborators.mdbList;
        if (!mdbList || !preferences || !preferences->get(UserPreferences::enableAdditionalRatings))
            co_return;
        const auto tmdbId = item.tmdbId();
        if (!tmdbId || tmdbId->isEmpty())
            co_return;
        // An item without a type is looked up as a movie.
        const QString type = item.rawType().empty() ? QStringLiteral("Movie") : QString::fromUtf8(item.rawType());
        const std::optional<RatingMap> answer = co_await mdbList->getRatings(type, *tmdbId);
        if (!ticket || !answer || answer->isEmpty())
            co_return;
        m_ratings = *answer;
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] ratings failed:" << item_detail::failureText(std::current_exception());
    }
}

// Shared by sections that are cleared on failure. `request` is already running when it arrives;
// `section` names the member to fill, and `read` turns the answer into that member's type.
template <typename T>
QCoro::Task<void> ItemDetailSections::loadSection(FlowTicket ticket, QCoro::Task<Json> request,
                                                   std::function<T(Json)> read, T ItemDetailSections::*section)
{
    // Stays empty if the request or `read` throws, and is then stored all the same, so a failure
    // removes what the section held before.
    T value{};
    try {
        // The wait stands inside the try because a failure of the running request surfaces here,
        // not where the caller made it.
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
    m_links.changed();
}

QCoro::Task<void> ItemDetailSections::loadFeatures(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QString id = m_page.itemId();
    QCoro::Task<Json> request = client->itemsApi().getSpecialFeatures(id);
    // The item is not one of its own extras.
    const std::function<QList<AggregatedItem>(Json)> read = [this, id](Json answer) {
        // Built anew instead of erased from, and still in the server's order.
        QList<AggregatedItem> found;
        for (const AggregatedItem &feature : m_links.records.items(std::move(answer)))
            if (feature.id() != id)
                found.append(feature);
        return found;
    };
    co_await loadSection(ticket, std::move(request), read, &ItemDetailSections::m_features);
}

QCoro::Task<void> ItemDetailSections::loadLyrics(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    QCoro::Task<Json> request = client->itemsApi().getLyrics(m_page.itemId());
    // The std::function type is spelled out because loadSection deduces T from it; a bare lambda
    // would not match its parameter.
    const std::function<LyricsData(Json)> read = [](Json answer) { return LyricsData::fromJson(answer); };
    co_await loadSection(ticket, std::move(request), read, &ItemDetailSections::m_lyrics);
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

// Writes after a good answer only, so a failed request leaves the former albums in place without
// telling the listeners.
QCoro::Task<void> ItemDetailSections::loadAlbums(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    ItemsQuery query = newestCardsQuery(QStringList{QStringLiteral("MusicAlbum")}, QStringLiteral("ProductionYear,SortName"));
    query.artistIds = QStringList{m_page.itemId()};
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        m_albums = m_links.records.items(answer);
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] albums failed:" << item_detail::failureText(std::current_exception());
    }
}

// Stores the series' next episode, or none when the answer is empty, the candidate is not eligible
// or the request fails.
QCoro::Task<void> ItemDetailSections::loadNextUp(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const std::shared_ptr<Clock> clock = m_links.collaborators.clock ? m_links.collaborators.clock : Clock::system();
    // Taken before the wait, to compare with the result at the end.
    const std::optional<QString> before = m_nextUp ? std::optional(m_nextUp->id()) : std::nullopt;
    NextUpQuery query;
    query.limit = 1;
    query.seriesId = m_page.itemId();
    query.fields = item_detail::kEpisodeFields;
    std::optional<AggregatedItem> next;
    try {
        // The wait has a time limit because loadSecondary holds the deferred sections of a series
        // back until this loader ends.
        const Json answer = co_await awaitWithTimeout(client->itemsApi().getNextUp(query), m_links.collaborators.nextUpTimeout, clock);
        if (!ticket)
            co_return;
        const std::vector<Json> items = jsonread::listOfMaps(jsonread::find(answer, "Items"));
        if (!items.empty()) {
            const AggregatedItem candidate =
                m_links.records.wrap(jsonread::idText(jsonread::find(items.front(), "Id")).value_or(QString()), items.front());
            // Only the first entry is looked at, as the query asks for one; if it is not eligible,
            // there is no next episode.
            if (isEligibleNextEpisodeCandidate(candidate))
                next = candidate;
        }
    } catch (const std::exception &) {
        item_detail::logSectionFailure();
        if (!ticket)
            co_return;
    }
    // The item is stored even when its id is unchanged, which refreshes its data silently.
    // Listeners are told when the id differs: from "a" to "a" is quiet, from "a" to none is not.
    m_nextUp = next;
    const std::optional<QString> after = next ? std::optional(next->id()) : std::nullopt;
    if (after != before)
        m_links.changed();
}

QCoro::Task<void> ItemDetailSections::loadFilmography(FlowTicket ticket)
{
    // The server id found by the page comes first. Without it the page's own id is used, unless it
    // starts with "tmdb:", which the server would not know as a person's id.
    std::optional<QString> personId = m_links.personServerId;
    if (!personId && !m_page.itemId().startsWith(QLatin1String("tmdb:")))
        personId = m_page.itemId();
    if (!personId) {
        // With no person to ask for, the list is emptied and announced at once, so works of a
        // former person do not linger.
        m_filmography = {};
        m_links.changed();
        co_return;
    }
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    ItemsQuery query = newestCardsQuery(QStringList{"Movie", "Series", "MusicVideo", "Episode"}, QStringLiteral("PremiereDate"));
    query.personIds = QStringList{*personId};
    query.limit = kFilmographyLimit;
    try {
        const Json answer = co_await client->itemsApi().getItems(query);
        if (!ticket)
            co_return;
        const auto total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
        // A total of 140 logs that 100 of 140 are shown; a missing total logs nothing.
        if (total && *total > kFilmographyLimit)
            qCInfo(lcItemDetail) << "[ItemDetailViewModel] filmography cut to the newest" << kFilmographyLimit << "of"
                                 << *total << "works";
        // The parental filter runs after the server has applied the limit, so fewer than 100 works
        // may remain even when more exist.
        m_filmography = m_links.records.items(answer);
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] filmography failed:" << item_detail::failureText(std::current_exception());
    }
}

// Ends normally even when fetchTracks throws, so the other sections go on and the former tracks
// stay.
QCoro::Task<void> ItemDetailSections::loadTracks(FlowTicket ticket, std::optional<QString> artistId)
{
    try {
        co_await fetchTracks(ticket, std::move(artistId));
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] tracks failed:" << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailSections::loadPageTracks(FlowTicket ticket)
{
    std::exception_ptr failure;
    try {
        co_await fetchTracks(ticket, std::nullopt);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // A failure of a stale load is dropped, since it would otherwise fail the page of the newer
    // one.
    if (failure && ticket)
        m_links.failPage(failure);
}

// Does the work for loadTracks and loadPageTracks and lets failures out as exceptions, so that
// each of them can decide what a failure means.
QCoro::Task<void> ItemDetailSections::fetchTracks(FlowTicket ticket, std::optional<QString> artistId)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    {
        Json answer;
        // Playlists have a request of their own, and `artistId` plays no part in it.
        if (m_page.itemType() == QLatin1String("Playlist")) {
            answer = co_await client->itemsApi().getPlaylistItems(m_page.itemId());
        } else {
            ItemsQuery query;
            query.includeItemTypes = QStringList{QStringLiteral("Audio")};
            query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
            // Without an artist the tracks are the page item's children, sorted by parent number
            // first: 1 and 9 comes before 2 and 1. An artist's tracks span albums, so there the
            // album name leads the sort.
            if (!artistId) {
                query.parentId = m_page.itemId();
                query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
            } else {
                query.artistIds = QStringList{*artistId};
                query.sortBy = QStringLiteral("Album,ParentIndexNumber,IndexNumber,SortName");
                query.recursive = true;
            }
            answer = co_await client->itemsApi().getItems(query);
        }
        // Checked before the answer is examined, so an unreadable answer to a stale load raises
        // nothing.
        if (!ticket)
            co_return;
        // Must come before the wrapping, which skips entries that are no records and reads a
        // malformed list as empty; the page would then show missing tracks instead of a failure.
        requireTrackRecords(answer);
        m_tracks = m_links.records.items(answer);
        m_links.changed();
    }
}

namespace {

// Copies the matches in their given order, so the lists below stay newest first.
QList<AggregatedItem> ofType(const QList<AggregatedItem> &items, std::string_view type)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : items)
        if (item.rawType() == type)
            out.append(item);
    return out;
}

} // namespace

// These four filter m_filmography again on each call and return a list of their own; a caller that
// needs one repeatedly does better to keep it.
QList<AggregatedItem> ItemDetailSections::filmographyMovies() const { return ofType(m_filmography, "Movie"); }
QList<AggregatedItem> ItemDetailSections::filmographySeries() const { return ofType(m_filmography, "Series"); }
QList<AggregatedItem> ItemDetailSections::filmographyEpisodes() const { return ofType(m_filmography, "Episode"); }
QList<AggregatedItem> ItemDetailSections::filmographyMusicVideos() const { return ofType(m_filmography, "MusicVideo"); }

// Takes no ticket: a fetchTracks still running with a valid one will replace this list when its
// answer arrives.
void ItemDetailSections::showTracks(QList<AggregatedItem> tracks)
{
    m_tracks = std::move(tracks);
    m_links.changed();
}

// Does not call m_links.changed; the caller learns from the result whether there is something to
// announce.
bool ItemDetailSections::applyUserData(const UserDataSync &cache)
{
    bool any = false;
    if (m_nextUp) {
        const AggregatedItem next = cache.apply(*m_nextUp);
        // Compares the maps by address, not by content: the same shared map means that the cache
        // changed nothing.
        if (next.sharedRawData() != m_nextUp->sharedRawData()) {
            m_nextUp = next;
            any = true;
        }
    }
    // Covers the sections that are lists of items; a new list of items has to be added here, or
    // its played and favourite marks will not follow the cache.
    for (QList<AggregatedItem> *list : {&m_similarItems, &m_filmography, &m_albums, &m_tracks, &m_features}) {
        bool changed = false;
        QList<AggregatedItem> next = cache.applyAll(*list, &changed);
        // An unchanged list is left alone, and one changed list is enough to make the result true.
        if (changed) {
            *list = std::move(next);
            any = true;
        }
    }
    return any;
}

} // namespace tarvo
