/*
 * Finds a series' next episode and remembers the answer. resolveUpcomingEpisode() answers from
 * m_results while the entry holds, else joins the lookup registered in m_inFlight or starts one. A
 * lookup reads the calendar, which covers many series at once and has its own age, and turns to
 * the movie database when the series is not in it. Whatever comes out, an empty answer included,
 * goes into m_results before the waiting callers receive it.
 */
#include "data/services/upcoming_episode_service.h"

#include <async_support/clock.h>

#include "auth/services/log_service.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/seerr_repository.h"
#include "preference/user_preferences.h"

#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <QDebug>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <QLoggingCategory>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcUpcomingEpisodes, "tarvotv.data.upcoming")

namespace tarvo {

namespace {

constexpr std::chrono::seconds kTimeout{10};

// Season and episode numbers fall back to 1 when the key is missing or its value is not a JSON
// number; a string "3" gives 1 too.
std::int64_t numberOr1(const Json &object, std::string_view key)
{
    const Json *value = jsonread::find(object, key);
    if (!value || !value->is_number())
        return 1;
    return jsonread::toInt(value).value_or(1);
}

// The first key that is present wins, even with an empty value, so callers still check the text:
// {"Tvdb": "", "tvdb": "12"} gives "".
std::optional<QString> firstOf(const QMap<QString, QString> &ids, const char *a, const char *b)
{
    for (const char *key : {a, b}) {
        const auto it = ids.constFind(QString::fromLatin1(key));
        if (it != ids.constEnd())
            return *it;
    }
    return std::nullopt;
}

// Returns an invalid QDateTime for a missing, non-string or unreadable value, which the callers
// test with isValid(). A bare date such as "2024-05-01" becomes the start of that day in local
// time.
QDateTime parseDateTime(const Json *value)
{
    if (!value || !value->is_string())
        return {};
    const QString text = jsonread::str(value);
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            at = day.startOfDay();
    }
    return at;
}

} // namespace

std::shared_ptr<UpcomingEpisodeService> UpcomingEpisodeService::create(Collaborators collaborators)
{
    return std::shared_ptr<UpcomingEpisodeService>(new UpcomingEpisodeService(std::move(collaborators)));
}

UpcomingEpisodeService::UpcomingEpisodeService(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
    BaseOptions options;
    options.connectTimeout = kTimeout;
    options.receiveTimeout = kTimeout;
    m_http = HttpClient::create(std::move(options));
}

UpcomingEpisodeService::~UpcomingEpisodeService()
{
    m_http->close(true);
}

QDateTime UpcomingEpisodeService::now() const
{
    return (m_c.clock ? m_c.clock : Clock::system())->now();
}

// An entry stored at 12:00:00 holds up to but not including 12:30:00 (1,800,000 ms). An entry with
// an episode ends earlier once hasAired() says so; an empty answer has no episode to air and lasts
// the full time.
bool UpcomingEpisodeService::holds(const Entry &entry) const
{
    const QDateTime current = now();
    if (entry.at.msecsTo(current) >= kCacheLifetimeMs)
        return false;
    return !entry.info || !entry.info->hasAired(current);
}

std::optional<UpcomingEpisodeInfo> UpcomingEpisodeService::getCached(const QString &seriesId) const
{
    const auto it = m_results.constFind(seriesId);
    if (it == m_results.constEnd() || !holds(*it))
        return std::nullopt;
    return it->info;
}

// m_inFlight stays, so a question asked after this still joins the lookup that is running for its
// series.
void UpcomingEpisodeService::clearCache()
{
    m_results.clear();
    m_calendar.clear();
    m_calendarAt.reset();
}

void UpcomingEpisodeService::dispose()
{
    clearCache();
    m_inFlight.clear();
    m_http->close(true);
}

QCoro::Task<std::optional<UpcomingEpisodeInfo>> UpcomingEpisodeService::resolveUpcomingEpisode(
    QMap<QString, QString> providerIds, QString seriesId)
{
    const auto self = shared_from_this();
    if (const auto it = m_results.constFind(seriesId); it != m_results.constEnd() && holds(*it))
        co_return copyOf(it->info);
    std::shared_ptr<SharedOutcome<Answer>> outcome = m_inFlight.value(seriesId);
    if (!outcome) {
        outcome = std::make_shared<SharedOutcome<Answer>>();
        // Registered before runLookup(), which runs at once up to its first wait: if it ended
        // there, a later insert would leave a finished lookup in the map. A caller who joins gets
        // the answer found with the first caller's providerIds.
        m_inFlight.insert(seriesId, outcome);
        runLookup(std::move(providerIds), seriesId, outcome);
    }
    const Answer answer = co_await SharedOutcome<Answer>::wait(outcome);
    co_return answer;
}

QCoro::Task<void> UpcomingEpisodeService::runLookup(QMap<QString, QString> providerIds, QString seriesId,
                                                    std::shared_ptr<SharedOutcome<Answer>> outcome)
{
    const auto self = shared_from_this();
    const Answer answer = co_await lookup(std::move(providerIds), seriesId);
    // After dispose() a new lookup for the same series may have taken this place, and its entry
    // must stay. The removal comes before setValue(), so a caller resumed by the answer finds no
    // finished lookup in the map.
    if (m_inFlight.value(seriesId) == outcome)
        m_inFlight.remove(seriesId);
    outcome->setValue(answer);
}

QCoro::Task<UpcomingEpisodeService::Answer> UpcomingEpisodeService::lookup(QMap<QString, QString> providerIds,
                                                                           QString seriesId)
{
    const auto self = shared_from_this();
    const QDateTime at = now();
    const bool seerr = m_c.seerrAvailable && m_c.seerrAvailable() && m_c.seerr;
    if (seerr) {
        try {
            co_await loadCalendar();
            bool isNumber = false;
            // A missing or empty id becomes "", which toLongLong() rejects; the calendar is then
            // not searched and the movie database is next.
            const qint64 tvdbId = firstOf(providerIds, "Tvdb", "tvdb").value_or(QString()).toLongLong(&isNumber);
            if (isNumber && m_calendar.contains(tvdbId)) {
                const UpcomingEpisodeInfo info = m_calendar.value(tvdbId);
                m_results.insert(seriesId, Entry{at, info});
                co_return info;
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "[UpcomingEpisodeService] Sonarr calendar resolution failed:" << redactedErrorText(error);
        }
    }
    const std::optional<QString> movieDatabaseId = firstOf(providerIds, "Tmdb", "tmdb");
    if (movieDatabaseId && !movieDatabaseId->isEmpty()) {
        try {
            const Answer next = co_await nextFromMovieDatabase(*movieDatabaseId);
            if (next) {
                m_results.insert(seriesId, Entry{at, next});
                co_return next;
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "[UpcomingEpisodeService] TMDB fallback failed:" << redactedErrorText(error);
        }
    }
    // Reached when no source named an episode or the last one failed; storing the empty answer
    // spares the series further requests until the entry expires.
    m_results.insert(seriesId, Entry{at, std::nullopt});
    co_return std::nullopt;
}

QCoro::Task<void> UpcomingEpisodeService::loadCalendar()
{
    const auto self = shared_from_this();
    const QDateTime current = now();
    if (m_calendarAt && m_calendarAt->msecsTo(current) < kCacheLifetimeMs)
        co_return;
    const std::shared_ptr<SeerrRepository> seerr = co_await m_c.seerr();
    const Json entries = co_await seerr->getSonarrCalendar(current.date(), current.addDays(kCalendarDays).date());
    // Midnight, not the present moment, is the lower limit: at 20:00 an episode of 18:00 the same
    // day still enters the calendar.
    const QDateTime midnight = current.date().startOfDay();
    QHash<qint64, UpcomingEpisodeInfo> calendar;
    for (const Json &entry : jsonread::listOfMaps(&entries)) {
        const Json *series = jsonread::find(entry, "series");
        if (!series || !series->is_object())
            continue;
        const Json *tvdb = jsonread::find(*series, "tvdbId");
        if (!tvdb || tvdb->is_null())
            continue;
        // The id may come as a number or as text: 123 and "123" both give 123. Text that is no
        // whole number, and 0, leave the entry out.
        std::optional<qint64> tvdbId;
        if (tvdb->is_number_integer()) {
            tvdbId = tvdb->get<qint64>();
        } else {
            bool isNumber = false;
            const qint64 parsed = jsonread::textForm(*tvdb).toLongLong(&isNumber);
            if (isNumber)
                tvdbId = parsed;
        }
        if (!tvdbId || *tvdbId == 0)
            continue;
        const QDateTime airs = parseDateTime(jsonread::find(entry, "airDateUtc")).toLocalTime();
        if (!airs.isValid() || airs < midnight)
            continue;
        // The earliest airing per series is kept: after 10 May, an entry for 3 May replaces it; an
        // equal time leaves the first entry in place.
        const auto kept = calendar.constFind(*tvdbId);
        if (kept != calendar.constEnd() && !(airs < kept->airDate))
            continue;
        calendar.insert(*tvdbId, UpcomingEpisodeInfo{numberOr1(entry, "seasonNumber"), numberOr1(entry, "episodeNumber"), airs});
    }
    // Swapped in only after the whole answer is read: a failed request leaves the former calendar
    // and its time as they were, and the next lookup asks again.
    m_calendar = std::move(calendar);
    m_calendarAt = current;
}

// Takes one of two routes by the user's key. With a key only the movie database itself is asked,
// and an unusable answer there ends the search; the plugin route is for users without one.
QCoro::Task<UpcomingEpisodeService::Answer> UpcomingEpisodeService::nextFromMovieDatabase(QString movieDatabaseId)
{
    const auto self = shared_from_this();
    const std::shared_ptr<HttpClient> http = m_http;
    const QString key = m_c.preferences ? m_c.preferences->get(PreferenceDeclarations::tmdbApiKey) : QString();
    if (!key.isEmpty()) {
        QString root = m_c.movieDatabaseRoot;
        while (root.endsWith(QLatin1Char('/')))
            root.chop(1);
        RequestOptions request;
        // Encoded because the id is one path segment; a slash in it would otherwise change the
        // path.
        request.path = root + QStringLiteral("/3/tv/") + QString::fromUtf8(QUrl::toPercentEncoding(movieDatabaseId));
        request.query.add(QStringLiteral("api_key"), key);
        request.responseType = ResponseType::json;
        const HttpResponse response = co_await http->fetch(std::move(request)); // failures reach the lookup's log line
        if (response.statusCode != 200 || !response.data().is_object())
            co_return std::nullopt;
        const Json *next = jsonread::find(response.data(), "next_episode_to_air");
        if (!next || !next->is_object())
            co_return std::nullopt;
        const QDate day = QDate::fromString(jsonread::str(jsonread::find(*next, "air_date")), Qt::ISODate);
        if (!day.isValid())
            co_return std::nullopt;
        co_return UpcomingEpisodeInfo{numberOr1(*next, "season_number"), numberOr1(*next, "episode_number"), day.startOfDay()};
    }
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<QString> token = client ? client->accessToken() : std::nullopt;
    if (!client || !token || token->isEmpty())
        co_return std::nullopt;
    RequestOptions request;
    request.path = client->baseUrl() + QStringLiteral("/Velkora/Tmdb/NextEpisode");
    request.query.add(QStringLiteral("tmdbId"), movieDatabaseId);
    request.setHeader("Authorization", pluginAuthorizationHeader(client->deviceInfo(), *token));
    request.responseType = ResponseType::json;
    try {
        const HttpResponse response = co_await http->fetch(std::move(request));
        const Json &body = response.data();
        if (response.statusCode != 200 || !body.is_object() || !jsonread::isTrue(jsonread::find(body, "success")))
            co_return std::nullopt;
        const QDateTime airs = parseDateTime(jsonread::find(body, "airDate"));
        if (!airs.isValid())
            co_return std::nullopt;
        co_return UpcomingEpisodeInfo{numberOr1(body, "seasonNumber"), numberOr1(body, "episodeNumber"), airs};
    } catch (const std::exception &error) {
        qCDebug(lcUpcomingEpisodes) << "plugin air date unavailable:" << error.what();
        // The plugin route is optional: no answer, no line.
        co_return std::nullopt;
    }
}

} // namespace tarvo
