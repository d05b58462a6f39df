/*
 * Fetches episode ratings and production companies through the plugin and keeps the results in two
 * least-recently-used caches. A getter looks in its cache first; on a miss, shareRequest either
 * joins the running request for the same key or starts one, and the getter waits on the shared
 * outcome. runShared awaits the answer, lets the matching keep method parse and cache it, and then
 * settles the outcome for all waiters. Failures are logged and become none, which is not cached,
 * so the next call asks again.
 */
#include "data/repositories/tmdb_repository.h"

#include "server_core/json_readers.h"
#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"

#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <nlohmann/json.hpp>

#include <QUrl>

namespace tarvo {

namespace tmdb_detail {

// Most recently used last; drops the oldest beyond the limit.
template <class V>
void touch(QHash<QString, V> &cache, QStringList &order, const QString &key, int limit)
{
    // Removing before appending keeps each key in the order list once. The key just used sits
    // last, so it outlives the eviction below: with a limit of 256, adding a 257th key drops the
    // one at the front.
    order.removeOne(key);
    order.append(key);
    while (order.size() > limit)
        cache.remove(order.takeFirst());
}

} // namespace tmdb_detail

// The client must not be null, since its device info is read here. m_client is declared before
// m_http and so is already set when m_http is built from it.
TmdbRepository::TmdbRepository(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256)
    : m_client(std::move(client)),
      m_http(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                          std::move(pinnedCertificateSha256)))
{
}

TmdbRepository::~TmdbRepository() { dispose(); }

bool TmdbRepository::isPluginAnswer(const nlohmann::json &reply)
{
    if (!reply.is_object())
        return false;
    // The type is tested before the value is read, because get<bool> throws on anything but a
    // boolean; a "success" of 1 or "true" is therefore refused.
    auto success = reply.find("success");
    if (success == reply.end() || !success->is_boolean() || !success->get<bool>())
        return false;
    auto error = reply.find("error");
    return error == reply.end() || error->is_null();
}

QCoro::Task<std::optional<nlohmann::json>> TmdbRepository::pluginGet(QString path, QList<std::pair<QString, QString>> query)
{
    // Without a token no request is sent and the result is none.
    const std::optional<QString> token = m_client->accessToken();
    if (!token || token->isEmpty())
        co_return std::nullopt;
    // The local copy keeps the HTTP object alive while the request is awaited, even if the
    // repository is destroyed meanwhile. Nothing after the wait touches a member.
    std::shared_ptr<PluginHttp> http = m_http;
    const nlohmann::json reply = co_await http->get(m_client->baseUrl(), path, std::move(query), *token);
    if (!isPluginAnswer(reply))
        co_return std::nullopt;
    co_return reply;
}

// Static because it can outlive the repository: `self` may be dereferenced only after `alive` has
// been tested, and everything else it needs is passed by value.
template <class Value>
QCoro::Task<void> TmdbRepository::runShared(TmdbRepository *self, FlowTicket alive, QString key,
                                            QCoro::Task<std::optional<nlohmann::json>> request,
                                            std::shared_ptr<SharedOutcome<Value>> outcome,
                                            InFlight<Value> TmdbRepository::*inFlight,
                                            Value (TmdbRepository::*keep)(const QString &, const std::optional<nlohmann::json> &),
                                            QString failure)
{
    std::optional<nlohmann::json> answer;
    bool failed = false;
    try {
        answer = co_await std::move(request);
    } catch (const std::exception &) {
        failed = true;
        repositoryDebug(failure + failureText(std::current_exception()));
    }
    Value value;
    if (alive) {
        InFlight<Value> &flights = self->*inFlight;
        // After clearCache a newer request may be registered under the same key, so the entry is
        // removed only if it is still this one.
        if (flights.value(key) == outcome)
            flights.remove(key);
        if (!failed)
            value = (self->*keep)(key, answer);
    }
    // Reached on success, on a failed request and when the repository is gone, so that waiters are
    // not left hanging. It comes after the bookkeeping, so a waiter that asks again at once finds
    // the cached value or starts a new request.
    outcome->setValue(std::move(value));
}

template <class Value>
std::shared_ptr<SharedOutcome<Value>> TmdbRepository::shareRequest(
    InFlight<Value> TmdbRepository::*inFlight, const QString &key, const QString &path,
    const QList<std::pair<QString, QString>> &query,
    Value (TmdbRepository::*keep)(const QString &, const std::optional<nlohmann::json> &), const QString &failure)
{
    InFlight<Value> &flights = this->*inFlight;
    if (std::shared_ptr<SharedOutcome<Value>> running = flights.value(key))
        return running;
    auto outcome = std::make_shared<SharedOutcome<Value>>();
    // Must precede runShared: a QCoro task starts running at once, and a request that ends without
    // suspending, as when there is no token, removes its own entry. Inserted afterwards, an
    // already settled outcome would stay registered.
    flights.insert(key, outcome);
    runShared(this, m_lifetime.join(), key, pluginGet(path, query), outcome, inFlight, keep, failure);
    return outcome;
}

QCoro::Task<std::optional<double>> TmdbRepository::getEpisodeRating(QString seriesTmdbId, int season, int episode)
{
    // Series 100, season 2, episode 5 gives the key "100:2:5".
    const QString key = QStringLiteral("%1:%2:%3").arg(seriesTmdbId).arg(season).arg(episode);
    if (auto cached = m_episodes.constFind(key); cached != m_episodes.constEnd()) {
        const double value = *cached;
        tmdb_detail::touch(m_episodes, m_episodeOrder, key, kEpisodeCacheSize);
        co_return value;
    }
    const QList<std::pair<QString, QString>> query{{QStringLiteral("tmdbId"), seriesTmdbId},
                                                   {QStringLiteral("season"), QString::number(season)},
                                                   {QStringLiteral("episode"), QString::number(episode)}};
    const std::shared_ptr<RatingOutcome> outcome =
        shareRequest(&TmdbRepository::m_episodesInFlight, key, QStringLiteral("/Velkora/Tmdb/EpisodeRating"), query,
                     &TmdbRepository::keepEpisode, QStringLiteral("[Velkora] TMDB episode rating fetch failed: "));
    // No member is used after this wait, so the repository may be gone by the time it resumes.
    std::optional<double> rating = co_await RatingOutcome::wait(outcome);
    co_return rating;
}

std::optional<double> TmdbRepository::keepEpisode(const QString &key, const std::optional<nlohmann::json> &answer)
{
    if (!answer)
        return std::nullopt;
    auto vote = answer->find("voteAverage");
    if (vote == answer->end() || !vote->is_number())
        return std::nullopt;
    const double value = vote->get<double>();
    // A vote of zero or below counts as no rating and is not cached: 7.8 is stored and returned, 0
    // gives none and is asked for again.
    if (value <= 0)
        return std::nullopt;
    m_episodes.insert(key, value);
    tmdb_detail::touch(m_episodes, m_episodeOrder, key, kEpisodeCacheSize);
    return value;
}

QCoro::Task<std::optional<QList<CompanyEntry>>> TmdbRepository::getProductionCompanies(QString tmdbId, QString type)
{
    // The type is part of the key, as in "movie:603", because films and series are numbered
    // separately and can share an id.
    const QString key = type + QLatin1Char(':') + tmdbId;
    if (auto cached = m_companies.constFind(key); cached != m_companies.constEnd()) {
        const QList<CompanyEntry> companies = *cached;
        tmdb_detail::touch(m_companies, m_companyOrder, key, kCompaniesCacheSize);
        co_return companies;
    }
    const QList<std::pair<QString, QString>> query{{QStringLiteral("tmdbId"), tmdbId}, {QStringLiteral("type"), type}};
    const std::shared_ptr<CompaniesOutcome> outcome = shareRequest(
        &TmdbRepository::m_companiesInFlight, key, QStringLiteral("/Velkora/Tmdb/ProductionCompanies"), query,
        &TmdbRepository::keepCompanies, QStringLiteral("[Velkora] TMDB production companies fetch failed: "));
    std::optional<QList<CompanyEntry>> companies = co_await CompaniesOutcome::wait(outcome);
    co_return companies;
}

std::optional<QList<CompanyEntry>> TmdbRepository::keepCompanies(const QString &key,
                                                                 const std::optional<nlohmann::json> &answer)
{
    if (!answer)
        return std::nullopt;
    // Read when the answer arrives; the image addresses built below embed this token and are
    // cached with it. Without one, companies are still listed, but with no image.
    const std::optional<QString> token = m_client->accessToken();
    const bool hasToken = token && !token->isEmpty();
    const QString tokenParameter = m_client->capabilities().tokenQueryKey;
    QList<CompanyEntry> companies;
    // A missing or non-array list yields an empty result, which is cached like any other and
    // differs from none: such a title is not asked for again while it stays cached.
    auto list = answer->find("companies");
    if (list != answer->end() && list->is_array()) {
        for (const nlohmann::json &company : *list) {
            if (!company.is_object())
                continue;
            const std::optional<qint64> id = jsonread::toInt(jsonread::find(company, "id"));
            const QString name = jsonread::str(jsonread::find(company, "name"));
            // Entries lacking a readable id or a name are left out; the remaining ones keep their
            // order.
            if (!id || name.isEmpty())
                continue;
            CompanyEntry entry;
            entry.name = name;
            auto hasLogo = company.find("hasLogo");
            if (hasToken && hasLogo != company.end() && hasLogo->is_boolean() && hasLogo->get<bool>()) {
                // The token is percent-encoded so that reserved characters cannot split the query:
                // "a&b" becomes "a%26b".
                entry.imageUrl = m_client->baseUrl() + QStringLiteral("/Velkora/Tmdb/StudioImage/") + QString::number(*id)
                                 + QLatin1Char('?') + tokenParameter + QLatin1Char('=')
                                 + QString::fromUtf8(QUrl::toPercentEncoding(*token));
            }
            companies.append(entry);
        }
    }
    m_companies.insert(key, companies);
    tmdb_detail::touch(m_companies, m_companyOrder, key, kCompaniesCacheSize);
    return companies;
}

// Running requests are not cancelled. Their waiters hold the outcome themselves and still get a
// result, while a new call for the same key starts its own request.
void TmdbRepository::clearCache()
{
    m_episodes.clear();
    m_episodeOrder.clear();
    m_companies.clear();
    m_companyOrder.clear();
    m_episodesInFlight.clear();
    m_companiesInFlight.clear();
}

// Also run by the destructor, so after an explicit call both steps happen twice and must tolerate
// it.
void TmdbRepository::dispose()
{
    clearCache();
    m_http->close();
}

} // namespace tarvo
