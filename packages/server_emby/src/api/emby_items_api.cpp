/*
 * Sends the item requests to Emby and evens out the differences in its answers. Each method builds
 * a query, turns it into request options and hands them to one of three fetchers: one for objects,
 * one that wraps the bare array of the latest items, and one that replaces failures by an empty
 * list. Lyrics are answered without a request. Media segments take a longer path: the item is
 * loaded with its chapters, the chapter markers are read, and intro and credits ranges are worked
 * out from them.
 */
#include "api/emby_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"

#include <cmath>

namespace tarvo {

using nlohmann::json;

// For example, "Genres, ItemCounts ,Path" becomes "Genres,Path", while "ItemCounts" alone becomes
// nullopt. Names are compared with case.
std::optional<QString> embyKnownFields(const std::optional<QString> &fields)
{
    static const QStringList unknown = {QStringLiteral("ItemCounts")};
    if (!fields)
        return std::nullopt;
    // This is only a cheap substring test. A longer name containing "ItemCounts" also passes it,
    // but survives the exact comparison below. Without a hit the value is returned untouched,
    // spaces included.
    bool mentions = false;
    for (const QString &field : unknown)
        mentions = mentions || fields->contains(field);
    if (!mentions)
        return fields;
    QStringList kept;
    for (const QString &part : fields->split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty() && !unknown.contains(trimmed))
            kept << trimmed;
    }
    // An absent value lets addIf leave the parameter out, where an empty string would still be a
    // value.
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char(','));
}

namespace {

// The user id is encoded as a path segment here, but rest is appended as it is, so callers must
// encode any id they put into it.
QString userPath(const QString &userId, const QString &rest) { return QStringLiteral("/Users/") + api::segment(userId) + rest; }

json latestAnswer(json body)
{
    // The check comes first because this endpoint answers with a bare array, while the other list
    // endpoints give an object. Wrapping it gives callers one shape for both.
    jsonread::requireArray(body, "Items/Latest");
    return api::listAnswerFromArray(body);
}

QCoro::Task<json> fetchLatest(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return latestAnswer(std::move(body));
}

// Any failure gives an empty list; a body that is not a list too.
QCoro::Task<json> fetchObjectsLeniently(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    // fetchOutcome reports a failed request as a value, so ok() has to be tested before the
    // response is dereferenced. The client pointer is taken by value and stays valid during the
    // wait.
    HttpOutcome outcome = co_await http->fetchOutcome(std::move(options));
    if (!outcome.ok() || !outcome.response->data().is_array())
        co_return json::array();
    co_return api::objectsOfArray(outcome.response->data(), "item list");
}

// Wraps a finished value in a task, for methods that have an answer without waiting.
QCoro::Task<json> immediately(json value) { co_return value; }

} // namespace

QCoro::Task<json> EmbyItemsApi::getItem(QString itemId, std::optional<QString> fields, std::optional<QString> mediaSourceId)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("mediaSourceId"), mediaSourceId);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(fields));
    // The user id is read when the call is made, so a later change of user does not affect a
    // request already built.
    RequestOptions options = api::listRequest("GET", userPath(m_userId(), QStringLiteral("/Items/") + api::segment(itemId)), q);
    co_return co_await api::fetchObject(m_http, std::move(options));
}

QCoro::Task<json> EmbyItemsApi::getEpisodes(QString seriesId, std::optional<QString> fields, std::optional<QString> seasonId)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("SeasonId"), seasonId);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(fields));
    // No co_await is needed: the path and query are complete at this point, so the inner task is
    // handed straight to the caller.
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Shows/") + api::segment(seriesId) + QStringLiteral("/Episodes"), q));
}

QCoro::Task<json> EmbyItemsApi::getNextUp(NextUpQuery query)
{
    QueryParams q = nextUpQuery(query, m_userId(), false);
    // The flag is sent only for the list across all series; a request limited to one series goes
    // without it.
    if (!query.seriesId)
        q.add(QStringLiteral("LegacyNextUp"), true);
    co_return co_await api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Shows/NextUp"), std::move(q)));
}

QCoro::Task<json> EmbyItemsApi::getResumeItems(ResumeQuery query)
{
    QueryParams q = resumeQuery(query);
    RequestOptions options = api::listRequest("GET", userPath(m_userId(), QStringLiteral("/Items/Resume")), std::move(q));
    co_return co_await api::fetchObject(m_http, std::move(options));
}

QCoro::Task<json> EmbyItemsApi::getLatestItems(LatestQuery query)
{
    QueryParams q = latestQuery(query);
    RequestOptions options = api::listRequest("GET", userPath(m_userId(), QStringLiteral("/Items/Latest")), std::move(q));
    co_return co_await fetchLatest(m_http, std::move(options));
}

QCoro::Task<json> EmbyItemsApi::getRecentlyReleasedItems(RecentlyReleasedQuery query)
{
    QueryParams q = recentlyReleasedQuery(query);
    RequestOptions options = api::listRequest("GET", userPath(m_userId(), QStringLiteral("/Items")), std::move(q));
    co_return co_await api::fetchObject(m_http, std::move(options));
}

QCoro::Task<json> EmbyItemsApi::getGenres(GenresQuery query)
{
    co_return co_await api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Genres"), genresQuery(query)));
}

QCoro::Task<json> EmbyItemsApi::getPersons(PersonsQuery query)
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), m_userId());
    q.add(QStringLiteral("SearchTerm"), query.searchTerm);
    q.add(QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addIf(q, QStringLiteral("EnableImageTypes"), query.enableImageTypes);
    co_return co_await api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Persons"), std::move(q)));
}

QCoro::Task<json> EmbyItemsApi::getAncestors(QString itemId)
{
    // A failure gives an empty array, so a caller cannot tell it from an item without ancestors.
    return fetchObjectsLeniently(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Ancestors")));
}

QCoro::Task<json> EmbyItemsApi::getSpecialFeatures(QString itemId)
{
    return fetchObjectsLeniently(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/SpecialFeatures")));
}

QCoro::Task<json> EmbyItemsApi::getThemeMedia(QString itemId)
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), m_userId());
    q.add(QStringLiteral("InheritFromParent"), true);
    co_return co_await api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/ThemeMedia"), std::move(q)));
}

QCoro::Task<json> EmbyItemsApi::getLyrics(QString)
{
    // The empty "Lyrics" array keeps the shape of an answer, so callers can loop over it without a
    // special case.
    return immediately(json{{"Lyrics", json::array()}});
}

// ---- media segments from chapter markers ----

namespace {

// "chapter", "introstart", "introend", "creditsstart", or empty.
QString markerType(const json &chapter)
{
    // The order matters, because a numeric marker is used as an index: 1 gives "introstart" and 3
    // gives "creditsstart". New kinds belong at the end, together with a higher limit in the range
    // check.
    static const char *const kinds[] = {"chapter", "introstart", "introend", "creditsstart"};
    auto it = chapter.find("MarkerType");
    if (it == chapter.end() || it->is_null())
        return {};
    if (it->is_number()) {
        // The fraction is cut off before the range check, so 2.9 counts as 2. Numbers outside 0 to
        // 3 give an empty string instead of reading past the array.
        const double n = std::trunc(it->get<double>());
        return n >= 0 && n <= 3 ? QString::fromLatin1(kinds[int(n)]) : QString();
    }
    // Text is matched without regard to case or outer spaces, so "IntroStart" is found as
    // "introstart". Callers must compare against the lower-case form.
    const QString text = jsonread::textForm(*it).trimmed().toLower();
    for (const char *kind : kinds) {
        if (text == QLatin1String(kind))
            return text;
    }
    return {};
}

// A missing or null value is normal and gives nullopt, while any other non-number is treated as a
// malformed answer and throws.
std::optional<qint64> ticksOf(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw FormatError(std::string("\"") + key + "\" is not a number");
    // Integers are read directly because a detour through double would lose precision above 2^53.
    // Fractions are cut towards zero.
    return it->is_number_integer() ? it->get<qint64>() : qint64(std::trunc(it->get<double>()));
}

json segment(const QString &kind, const QString &itemId, const QString &type, qint64 start, qint64 end)
{
    // The id is built from kind and item, for example "emby-intro-42" for item 42. It stays unique
    // because an item gets at most one segment of each kind.
    return json{{"Id", ("emby-" + kind + "-" + itemId).toStdString()},
                {"ItemId", itemId.toStdString()},
                {"Type", type.toStdString()},
                {"StartTicks", start},
                {"EndTicks", end}};
}

QCoro::Task<json> derivedSegments(QCoro::Task<json> item, QString itemId)
{
    json body;
    // Only loading the item is covered here. A FormatError from reading the chapters is raised
    // after the try block and reaches the caller.
    try {
        body = co_await std::move(item);
    } catch (const std::exception &) {
        co_return json::array();
    }
    co_return EmbyItemsApi::segmentsFromChapters(itemId, body);
}

} // namespace

json EmbyItemsApi::segmentsFromChapters(const QString &itemId, const json &item)
{
    json out = json::array();
    const json *chapters = jsonread::list(item, "Chapters");
    if (!chapters || chapters->empty())
        return out;
    std::vector<qint64> starts;
    std::optional<qint64> introStart, introEnd, creditsStart;
    for (const auto &chapter : *chapters) {
        if (!chapter.is_object())
            continue;
        const auto start = ticksOf(chapter, "StartPositionTicks");
        if (!start)
            continue;
        // Every chapter with a start is recorded, whatever its marker, since a plain chapter may
        // later serve as the end of the intro.
        starts.push_back(*start);
        const QString kind = markerType(chapter);
        // The first marker of each kind wins; repeated ones are ignored.
        if (kind == QLatin1String("introstart") && !introStart)
            introStart = start;
        else if (kind == QLatin1String("introend") && !introEnd)
            introEnd = start;
        else if (kind == QLatin1String("creditsstart") && !creditsStart)
            creditsStart = start;
    }
    // Without an end marker the intro runs to the nearest later chapter. With an intro start at
    // 300 and chapters at 0, 300, 1500 and 900, the end becomes 900. Taking the smallest later
    // start makes the order of the chapters irrelevant.
    if (introStart && !introEnd) {
        for (qint64 s : starts) {
            if (s > *introStart && (!introEnd || s < *introEnd))
                introEnd = s;
        }
    }
    // An end at or before the start gives no segment, and neither does an intro start with no
    // later chapter.
    if (introStart && introEnd && *introStart < *introEnd)
        out.push_back(segment(QStringLiteral("intro"), itemId, QStringLiteral("Intro"), *introStart, *introEnd));
    // Credits have no end marker, so they last until the end of the item. Credits at 9000 with a
    // run time of 10000 give 9000 to 10000; without a run time there is no segment.
    const auto runTime = ticksOf(item, "RunTimeTicks");
    if (creditsStart && runTime && *creditsStart < *runTime)
        out.push_back(segment(QStringLiteral("credits"), itemId, QStringLiteral("Outro"), *creditsStart, *runTime));
    return out;
}

QCoro::Task<json> EmbyItemsApi::getMediaSegments(QString itemId)
{
    // The id is needed twice: for the request, and later for the segments, which do not take it
    // from the loaded item.
    return derivedSegments(getItem(itemId, QStringLiteral("Chapters"), std::nullopt), itemId);
}

} // namespace tarvo
