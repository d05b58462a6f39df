// The detail page's secondary loaders: similar items, ratings, extras, lyrics,
// albums, seasons, episodes, next up, the upcoming episode, a person's works,
// the people of an item, and the tracks of an album, artist or playlist with
// the playlist's edits.

#include "data/viewmodels/item_detail_view_model.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/catalogue/season_queue.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/row_data_source.h"
#include "data/services/upcoming_episode_service.h"
#include "data/viewmodels/item_detail_internal.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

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
            const auto source = preferences ? preferences->effectiveRecommendationSystemSource()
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
            qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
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
            if (!tmdb || !preferences || !preferences->canFetchEpisodeRatings())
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

QCoro::Task<void> ItemDetailViewModel::loadFeatures(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_itemId;
    QList<AggregatedItem> found;
    try {
        Json answer = co_await client->itemsApi().getSpecialFeatures(id);
        if (!ticket)
            co_return;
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

QCoro::Task<void> ItemDetailViewModel::loadAlbums(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.artistIds = QStringList{m_itemId};
    query.includeItemTypes = QStringList{QStringLiteral("MusicAlbum")};
    query.sortBy = QStringLiteral("ProductionYear,SortName");
    query.sortOrder = QStringLiteral("Descending");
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
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] section failed:" << item_detail::failureText(std::current_exception());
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
    ItemsQuery query;
    query.personIds = QStringList{*personId};
    query.includeItemTypes = QStringList{"Movie", "Series", "MusicVideo", "Episode"};
    query.sortBy = QStringLiteral("PremiereDate");
    query.sortOrder = QStringLiteral("Descending");
    query.recursive = true;
    query.limit = kFilmographyLimit;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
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

QCoro::Task<void> ItemDetailViewModel::reorderPlaylistTrack(int from, int to)
{
    if (itemType() != QLatin1String("Playlist") || from < 0 || from >= m_tracks.size() || to < 0 || to >= m_tracks.size())
        co_return;
    const std::optional<QString> entry = playlistEntryId(m_tracks.at(from));
    if (!entry)
        co_return;
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QList<AggregatedItem> saved = m_tracks;
    QList<AggregatedItem> moved = m_tracks;
    moved.move(from, to);
    m_tracks = moved;
    notifyListeners();
    try {
        co_await client->itemsApi().movePlaylistItem(m_itemId, *entry, to);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] track order not saved, restored:" << item_detail::failureText(std::current_exception());
        if (!edit)
            co_return;
        m_tracks = saved;
        notifyListeners();
        co_return;
    }
    if (edit)
        co_await loadTracks(edit, std::nullopt);
}

QCoro::Task<void> ItemDetailViewModel::removeTrackFromPlaylist(AggregatedItem track)
{
    const std::optional<QString> entry = playlistEntryId(track);
    if (itemType() != QLatin1String("Playlist") || !entry)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const FlowTicket edit = m_trackEdits.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QList<AggregatedItem> saved = m_tracks;
    QList<AggregatedItem> kept;
    for (const AggregatedItem &t : m_tracks)
        if (!(t.id() == track.id() && playlistEntryId(t) == entry))
            kept.append(t);
    m_tracks = kept;
    notifyListeners();
    try {
        const QStringList entries(*entry);
        co_await client->itemsApi().removeFromPlaylist(m_itemId, entries);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] track removal failed, restored:" << item_detail::failureText(std::current_exception());
        if (!edit)
            co_return;
        m_tracks = saved;
        notifyListeners();
        co_return;
    }
    if (edit)
        co_await loadTracks(edit, std::nullopt);
    // The playlist's own counts and run time, whatever edit came since.
    if (ticket)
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
