/*
 * Fetches external ratings through the plugin route of the media server and remembers the results,
 * failures and TMDB ids in memory. Movies and series are first resolved to a TMDB id and then go
 * through getRatings, which answers from its cache, joins a running request for the same title or
 * starts a new one. Episodes take another path: the series' id is resolved and the TMDB repository
 * is asked for the vote. The running request is detached from its callers and touches the
 * repository only while its lifetime ticket holds, but it hands a result to its waiters in either
 * case.
 */
#include "data/repositories/mdblist_repository.h"

#include <async_support/clock.h>

#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/tmdb_repository.h"

#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace mdblist_detail {

// Accepts the server's item types and the plugin's own kinds, so "Series" and "show" share one
// cache key. The comparison is case-sensitive.
std::optional<QString> kindOf(const QString &itemType)
{
    if (itemType == QLatin1String("Movie") || itemType == QLatin1String("movie"))
        return QStringLiteral("movie");
    if (itemType == QLatin1String("Series") || itemType == QLatin1String("show"))
        return QStringLiteral("show");
    return std::nullopt;
}

// The rating map of an answer; FormatError for a "source" that is not text or
// a value member that is not a number.
RatingMap ratingsFrom(const nlohmann::json &answer)
{
    RatingMap map;
    auto list = answer.find("ratings");
    if (list == answer.end() || list->is_null())
        return map;
    if (!list->is_array())
        throw FormatError("ratings is not a list");
    // Entries without a source or a usable number are skipped one by one, while a wrongly typed
    // member throws and discards the whole answer. When two entries end up with the same name, the
    // later one wins.
    for (const nlohmann::json &entry : *list) {
        if (!entry.is_object())
            continue;
        auto source = entry.find("source");
        if (source == entry.end() || source->is_null())
            continue;
        if (!source->is_string())
            throw FormatError("source is not text");
        QString name = QString::fromStdString(source->get<std::string>()).toLower();
        if (name == QLatin1String("popcorn"))
            name = QStringLiteral("tomatoes_audience");
        const bool scoreFirst = name == QLatin1String("metacriticuser");
        auto present = [&](const char *key) {
            auto it = entry.find(key);
            return it != entry.end() && !it->is_null();
        };
        // Picks the preferred member and falls back to the other when it is absent or null. With
        // value 80 and score 81, "metacriticuser" gives 81 and any other source gives 80.
        const char *member = scoreFirst ? (present("score") ? "score" : "value") : (present("value") ? "value" : "score");
        if (!present(member))
            continue;
        const nlohmann::json &value = entry.at(member);
        if (!value.is_number())
            throw FormatError("rating value is not a number");
        const double rating = value.get<double>();
        // Zero stands for no rating here, so it never reaches the map.
        if (rating <= 0)
            continue;
        map.insert(name, rating);
    }
    return map;
}

} // namespace mdblist_detail

QString MdbListRepository::deviceProfileName() { return QStringLiteral("desktop"); }

// Members are initialised in their declared order, so m_client is already set when m_http reads
// the device info from it. The client must therefore not be null.
MdbListRepository::MdbListRepository(std::shared_ptr<MediaServerClient> client, std::shared_ptr<TmdbRepository> tmdb,
                                     QByteArray pinnedCertificateSha256, std::shared_ptr<Clock> clock)
    : m_client(std::move(client)), m_tmdb(std::move(tmdb)),
      m_http(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::seconds(10), std::chrono::seconds(10),
                                          std::move(pinnedCertificateSha256))),
      m_clock(clock ? std::move(clock) : Clock::system())
{
}

MdbListRepository::~MdbListRepository() { dispose(); }

QCoro::Task<std::optional<RatingMap>> MdbListRepository::getRatings(QString itemType, QString tmdbId)
{
    // Tested before the caches: after a 404 every title gives none for five minutes, and the first
    // call after that tries the route again.
    if (m_pluginMissingSince) {
        if (nowMs() - *m_pluginMissingSince < kMissingRouteBackoff.count())
            co_return std::nullopt;
        m_pluginMissingSince.reset();
    }
    const std::optional<QString> kind = mdblist_detail::kindOf(itemType);
    if (!kind)
        co_return std::nullopt;
    const QString key = *kind + QLatin1Char(':') + tmdbId;
    if (auto cached = m_ratings.constFind(key); cached != m_ratings.constEnd()) {
        const RatingMap map = *cached;
        // Moves the title to the end of the order, which makes it the last to be evicted.
        m_ratingsOrder.removeOne(key);
        m_ratingsOrder.append(key);
        co_return map;
    }
    if (auto failed = m_failures.constFind(key); failed != m_failures.constEnd()) {
        if (nowMs() - *failed < kFailureBackoff.count())
            co_return std::nullopt;
        m_failures.remove(key);
    }
    // Callers asking for the same title during a request share its outcome, so one request serves
    // them all. A missing key gives a null pointer here.
    std::shared_ptr<RatingsOutcome> outcome = m_inFlight.value(key);
    if (!outcome) {
        const std::optional<QString> token = m_client->accessToken();
        // Not recorded as a failure, so the title can be asked again as soon as there is a token.
        if (!token || token->isEmpty() || m_http->isClosed())
            co_return std::nullopt;
        outcome = std::make_shared<RatingsOutcome>();
        // Registered before the request starts, because the coroutine runs at once up to its first
        // suspension. If it finished there, a later insert would leave a completed outcome behind
        // as in flight.
        m_inFlight.insert(key, outcome);
        runRatings(this, m_lifetime.join(), m_http, m_client->baseUrl(), *token, *kind, tmdbId, key, outcome);
    }
    // The repository may be gone when this resumes, so only locals are used from here on.
    std::optional<RatingMap> ratings = co_await RatingsOutcome::wait(outcome);
    co_return ratings;
}

// Static, with everything it needs passed by value, so that it can outlast the repository. The
// self pointer may be used only after the ticket has been checked.
QCoro::Task<void> MdbListRepository::runRatings(MdbListRepository *self, FlowTicket alive,
                                                std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                                QString kind, QString tmdbId, QString key,
                                                std::shared_ptr<RatingsOutcome> outcome)
{
    std::optional<nlohmann::json> reply;
    std::exception_ptr failure;
    PluginHttp::Query query;
    query.append({QStringLiteral("type"), kind});
    query.append({QStringLiteral("tmdbId"), tmdbId});
    query.append({QStringLiteral("profile"), deviceProfileName()});
    try {
        reply = co_await http->get(baseUrl, QStringLiteral("/Velkora/MdbList/Ratings"), std::move(query), token);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    std::optional<RatingMap> ratings;
    // The ticket is checked after the await, since the repository can be destroyed during the
    // request.
    if (alive) {
        if (reply)
            ratings = self->keepRatings(key, *reply);
        else
            self->ratingsFailed(key, failure);
        self->finishRatings(key, outcome);
    }
    // Set in every case, even without a repository, or the waiters would never resume. It comes
    // after the bookkeeping, so a resumed caller that asks again finds the cache or the failure
    // stamp already in place.
    outcome->setValue(std::move(ratings));
}

std::optional<RatingMap> MdbListRepository::keepRatings(const QString &key, const nlohmann::json &reply)
{
    // An answer that is not the plugin's, or has malformed ratings, counts as a failure of this
    // title. A well-formed answer without ratings is a success, and its empty map is cached.
    if (!TmdbRepository::isPluginAnswer(reply)) {
        m_failures.insert(key, nowMs());
        return std::nullopt;
    }
    RatingMap map;
    try {
        map = mdblist_detail::ratingsFrom(reply);
    } catch (const FormatError &) {
        m_failures.insert(key, nowMs());
        return std::nullopt;
    }
    m_ratings.insert(key, map);
    m_ratingsOrder.removeOne(key);
    m_ratingsOrder.append(key);
    // The front of the order is the title unused for longest; storing a 65th title evicts that
    // one.
    while (m_ratingsOrder.size() > kRatingsCacheSize)
        m_ratings.remove(m_ratingsOrder.takeFirst());
    return map;
}

void MdbListRepository::ratingsFailed(const QString &key, const std::exception_ptr &error)
{
    // A 404 is taken as the route missing on this server, which concerns all titles, so it sets
    // the shared stamp instead of one for this title.
    if (httpFailureStatus(error) == 404)
        m_pluginMissingSince = nowMs();
    else
        m_failures.insert(key, nowMs());
}

void MdbListRepository::finishRatings(const QString &key, const std::shared_ptr<RatingsOutcome> &outcome)
{
    // After clearCache a new request for the same title may have registered its own outcome, which
    // an older request finishing late must not remove.
    if (m_inFlight.value(key) == outcome)
        m_inFlight.remove(key);
}

QCoro::Task<std::optional<RatingMap>> MdbListRepository::getRatingsForItem(AggregatedItem item, bool allowEpisodeRatings,
                                                                           std::shared_ptr<MediaServerClient> resolveClient)
{
    const std::string_view type = item.rawType();
    if (type == "Movie" || type == "Series") {
        std::optional<QString> known;
        try {
            known = item.tmdbId();
        } catch (const std::exception &error) {
            // A provider id of the wrong type counts as none.
            qCDebug(lcRepositories) << "[MdbList] unreadable movie database id:" << error.what();
        }
        const std::optional<QString> tmdbId =
            co_await resolveTmdbId(item.id(), known, item.serverId(), resolveClient);
        // Without an id there is nothing to ask the plugin for; a failed lookup ends here as well.
        if (!tmdbId || tmdbId->isEmpty())
            co_return std::nullopt;
        std::optional<RatingMap> ratings = co_await getRatings(QString::fromUtf8(type.data(), qsizetype(type.size())), *tmdbId);
        co_return ratings;
    }
    if (type == "Episode" && allowEpisodeRatings) {
        std::optional<RatingMap> rating = co_await episodeRating(item, resolveClient);
        co_return rating;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<RatingMap>> MdbListRepository::episodeRating(AggregatedItem item,
                                                                       std::shared_ptr<MediaServerClient> client)
{
    const QString seriesId = jsonread::str(item.raw("SeriesId"));
    const std::optional<qint64> season = jsonread::toInt(item.raw("ParentIndexNumber"));
    const std::optional<qint64> episode = jsonread::toInt(item.raw("IndexNumber"));
    // Tests whether the numbers are present, not their value, so season 0 is accepted.
    if (seriesId.isEmpty() || !season || !episode)
        co_return std::nullopt;
    // The lookup is for the series, because the episode vote is addressed by series id, season and
    // episode number. A vote of 8.2 becomes {"tmdb_episode": 8.2}.
    const std::optional<QString> tmdbId = co_await resolveTmdbId(seriesId, std::nullopt, item.serverId(), client);
    if (!tmdbId || tmdbId->isEmpty() || !m_tmdb)
        co_return std::nullopt;
    const std::optional<double> vote = co_await m_tmdb->getEpisodeRating(*tmdbId, int(*season), int(*episode));
    if (!vote || *vote <= 0)
        co_return std::nullopt;
    co_return RatingMap{{QStringLiteral("tmdb_episode"), *vote}};
}

QCoro::Task<std::optional<QString>> MdbListRepository::resolveTmdbId(QString itemId, std::optional<QString> knownTmdbId,
                                                                     std::optional<QString> serverId,
                                                                     std::shared_ptr<MediaServerClient> client)
{
    // A known id is returned as it is, without entering the cache.
    if (knownTmdbId && !knownTmdbId->isEmpty())
        co_return knownTmdbId;
    // The server id is part of the key, so equal item ids on two servers do not share an entry.
    const QString key = serverId.value_or(QString()) + QLatin1Char(':') + itemId;
    if (auto cached = m_tmdbIds.constFind(key); cached != m_tmdbIds.constEnd()) {
        // A found entry may itself be empty: that is a remembered miss, and it is returned without
        // another request.
        const std::optional<QString> known = *cached;
        co_return known;
    }
    std::shared_ptr<MediaServerClient> source = client ? client : m_client;
    std::optional<QString> tmdbId;
    try {
        const nlohmann::json item = co_await source->itemsApi().getItem(itemId, QStringLiteral("ProviderIds"));
        const Json *tmdb = jsonread::path(item, "ProviderIds", "Tmdb");
        if (tmdb && tmdb->is_string())
            tmdbId = QString::fromStdString(tmdb->get<std::string>());
    } catch (const std::exception &) {
        // Cached as missing until evicted or the session changes.
        qCDebug(lcRepositories).noquote() << "[MdbList] movie database id not fetched:" << failureReason();
    }
    // Stored after failures too, so an item without an id is not looked up each time it is shown.
    keepTmdbId(key, tmdbId);
    co_return tmdbId;
}

void MdbListRepository::keepTmdbId(const QString &key, const std::optional<QString> &tmdbId)
{
    // Two lookups of the same item can overlap and both end here. The key enters the order only
    // once, since a second copy could later evict an entry out of turn. Overwriting keeps its
    // place: this cache drops by age, not by use.
    if (!m_tmdbIds.contains(key))
        m_tmdbIdOrder.append(key);
    m_tmdbIds.insert(key, tmdbId);
    while (m_tmdbIdOrder.size() > kTmdbIdCacheSize)
        m_tmdbIds.remove(m_tmdbIdOrder.takeFirst());
}

void MdbListRepository::clearCache()
{
    m_ratings.clear();
    m_ratingsOrder.clear();
    // Forgets the running requests without stopping them; each still holds its own outcome and
    // answers its waiters.
    m_inFlight.clear();
    m_failures.clear();
    m_tmdbIds.clear();
    m_tmdbIdOrder.clear();
    m_pluginMissingSince.reset();
}

// Once the cache is empty and the connection closed, getRatings gives none without starting a
// request. The destructor calls this again after an explicit dispose, so both steps have to bear
// being repeated.
void MdbListRepository::dispose()
{
    clearCache();
    m_http->close();
}

qint64 MdbListRepository::nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

} // namespace tarvo
