/*
 * Turns typed calls for live TV, sign-in, preferences, sessions, logs, playback and filters into
 * HTTP requests, and their answers into JSON or model values. Most methods only build
 * RequestOptions and return the task of a helper; where several requests depend on each other, a
 * free coroutine takes the client and its arguments by value, so it does not need the API object
 * while it waits. Timer creation reads defaults before it posts, playback info retries with
 * smaller bodies, and the filter reader runs two requests side by side. The server type changes
 * key spelling, URL encoding and one timeout.
 */
#include "server_core/common_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include "server_core/models/display_preferences.h"
#include "server_core/models/server_user.h"
#include "server_core/models/query_filter_values.h"

#include <QUrl>
#include <algorithm>
#include <QUrlQuery>

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- live TV ----

QCoro::Task<json> BasicLiveTvApi::getChannels(ChannelsQuery query)
{
    // Options the caller left unset add no key at all, so the query holds just what was asked for.
    QueryParams q;
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    api::addIf(q, QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("SortBy"), query.sortBy);
    api::addIf(q, QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("Fields"), query.fields);
    api::addIf(q, QStringLiteral("EnableTotalRecordCount"), query.enableTotalRecordCount);
    api::addIf(q, QStringLiteral("UserId"), query.userId);
    api::addIf(q, QStringLiteral("IsFavorite"), query.isFavorite);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/Channels"), q));
}

QCoro::Task<json> BasicLiveTvApi::getGuide(GuideQuery query)
{
    // The window is asked for by overlap: programmes must end after its start and begin before its
    // end. For 18:00 to 20:00 a programme from 17:30 to 18:15 therefore belongs to the answer,
    // although it began earlier.
    const QString ids = query.channelIds.join(QLatin1Char(','));
    const QString start = api::isoUtc(query.windowStart);
    const QString end = api::isoUtc(query.windowEnd);
    // The length of the joined id text decides, not the number of channels: three ids of 32
    // characters count as 98 with their two commas. A longer text moves the whole query into a
    // POST body, which keeps the URL short; both branches must therefore carry the same fields.
    if (ids.size() > kGuideGetLimit) {
        ordered_json body = ordered_json::object();
        body["MinEndDate"] = start.toStdString();
        body["MaxStartDate"] = end.toStdString();
        body["Fields"] = query.fields.toStdString();
        body["EnableTotalRecordCount"] = false;
        if (query.enableImages)
            body["EnableImages"] = *query.enableImages;
        if (query.enableUserData)
            body["EnableUserData"] = *query.enableUserData;
        if (query.userId)
            body["UserId"] = query.userId->toStdString();
        ordered_json list = ordered_json::array();
        for (const QString &id : query.channelIds)
            list.push_back(id.toStdString());
        body["ChannelIds"] = list;
        RequestOptions options = api::request("POST", QStringLiteral("/LiveTv/Programs"));
        options.setJsonBody(body);
        return api::fetchObject(m_http, std::move(options));
    }
    QueryParams q;
    q.add(QStringLiteral("MinEndDate"), start);
    q.add(QStringLiteral("MaxStartDate"), end);
    q.add(QStringLiteral("Fields"), query.fields);
    q.add(QStringLiteral("EnableTotalRecordCount"), false);
    api::addIf(q, QStringLiteral("EnableImages"), query.enableImages);
    api::addIf(q, QStringLiteral("EnableUserData"), query.enableUserData);
    api::addIf(q, QStringLiteral("UserId"), query.userId);
    // Without channels the key is left out instead of being sent empty.
    if (!ids.isEmpty())
        q.add(QStringLiteral("ChannelIds"), ids);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/Programs"), q));
}

QCoro::Task<json> BasicLiveTvApi::getRecommendedPrograms(bool isAiring, int limit)
{
    QueryParams q;
    q.add(QStringLiteral("Limit"), limit).add(QStringLiteral("IsAiring"), isAiring);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/Programs/Recommended"), q));
}

QCoro::Task<json> BasicLiveTvApi::getRecordings(int limit, RecordingsQuery query)
{
    QueryParams q;
    q.add(QStringLiteral("Limit"), limit);
    api::addIf(q, QStringLiteral("Fields"), query.fields);
    api::addIf(q, QStringLiteral("EnableImages"), query.enableImages);
    api::addIf(q, QStringLiteral("IsSeries"), query.isSeries);
    api::addIf(q, QStringLiteral("IsMovie"), query.isMovie);
    api::addIf(q, QStringLiteral("IsSports"), query.isSports);
    api::addIf(q, QStringLiteral("IsKids"), query.isKids);
    api::addIf(q, QStringLiteral("IsInProgress"), query.isInProgress);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/Recordings"), q));
}

QCoro::Task<json> BasicLiveTvApi::getTimers()
{
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/Timers")));
}

QCoro::Task<json> BasicLiveTvApi::getSeriesTimers()
{
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/LiveTv/SeriesTimers")));
}

namespace {

// The server's timer defaults for a programme, or just its id when they cannot be had.
ordered_json timerDefaults(const HttpOutcome &outcome, const QString &programId)
{
    ordered_json body = ordered_json::object();
    // With no response the body stays empty here and receives just the programme id below.
    if (outcome.response) {
        const json &data = outcome.response->data();
        if (data.is_object()) {
            body = ordered_json(data);
        } else if (!data.is_null() && !(data.is_string() && data.get_ref<const std::string &>().empty())) {
            // An answer that is neither an object, null nor empty text, such as an array or a
            // number, cannot serve as a timer, so the id alone is used.
            body = ordered_json::object();
            body["ProgramId"] = programId.toStdString();
            return body;
        }
    }
    // Only the presence of the key is tested: a ProgramId that came with the defaults is kept as
    // it is, and the argument fills in when there is none.
    if (!body.contains("ProgramId"))
        body["ProgramId"] = programId.toStdString();
    return body;
}

// Both timer kinds run through here and differ in the path they post to; the defaults come from
// the same address for each. The first request must finish before the second is built, because its
// answer becomes the body.
QCoro::Task<void> createTimerAt(std::shared_ptr<HttpClient> http, QString path, QString programId)
{
    QueryParams q;
    q.add(QStringLiteral("ProgramId"), programId);
    HttpOutcome defaults = co_await http->fetchOutcome(api::request("GET", QStringLiteral("/LiveTv/Timers/Defaults"), q));
    // A refusal or a server fault (401, 403, 500 and above) fails the
    // recording: a timer without the server's settings is not what the user
    // asked for. A programme without defaults (404) is posted by its id.
    if (!defaults.ok() && defaults.error) {
        // An error without a status, or with one such as 400, is not thrown here and leads on to
        // the POST. A failure of that POST does reach the caller.
        const std::optional<int> code = defaults.error->exception.statusCode();
        if (code && (*code == 401 || *code == 403 || *code >= 500))
            throw defaults.error->exception;
    }
    RequestOptions options = api::request("POST", path);
    options.setJsonBody(timerDefaults(defaults, programId));
    co_await http->fetch(std::move(options));
}

} // namespace

QCoro::Task<void> BasicLiveTvApi::createTimer(QString programId)
{
    return createTimerAt(m_http, QStringLiteral("/LiveTv/Timers"), std::move(programId));
}

QCoro::Task<void> BasicLiveTvApi::createSeriesTimer(QString programId)
{
    return createTimerAt(m_http, QStringLiteral("/LiveTv/SeriesTimers"), std::move(programId));
}

QCoro::Task<void> BasicLiveTvApi::cancelTimer(QString timerId)
{
    // This method is no coroutine, so an empty id, "." or ".." makes api::segment throw out of the
    // call itself, before there is a task to await. The same holds for the other methods here that
    // build their path this way and return a helper's task.
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/LiveTv/Timers/") + api::segment(timerId)));
}

QCoro::Task<void> BasicLiveTvApi::cancelSeriesTimer(QString seriesTimerId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/LiveTv/SeriesTimers/") + api::segment(seriesTimerId)));
}

// ---- system, instant mix ----

// ---- sign-in, users, display preferences ----

QCoro::Task<json> AuthApiBase::authenticateByName(QString userName, QString password)
{
    // The credentials travel in the JSON body, so they do not become part of the request URL.
    RequestOptions options = api::request("POST", QStringLiteral("/Users/AuthenticateByName"));
    ordered_json body = ordered_json::object();
    body["Username"] = userName.toStdString();
    body["Pw"] = password.toStdString();
    options.setJsonBody(body);
    return api::fetchObject(m_http, std::move(options));
}

QCoro::Task<void> AuthApiBase::logout()
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Sessions/Logout")));
}

QCoro::Task<ServerUser> fetchServerUser(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchObject(std::move(http), std::move(options));
    co_return ServerUser::fromJson(std::move(body));
}

QCoro::Task<UserConfiguration> fetchUserConfiguration(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchObject(std::move(http), std::move(options));
    // The settings are nested in the user object. A missing or null Configuration is read as an
    // empty object, so the caller still gets a UserConfiguration rather than an error.
    auto it = body.find("Configuration");
    if (it == body.end() || it->is_null())
        co_return UserConfiguration::fromJson(json::object());
    co_return UserConfiguration::fromJson(std::move(*it));
}

// The pointer selects the operation: null reads with GET, anything else saves with POST to the
// same address and the same client key. It is used only during this call and is not kept.
RequestOptions displayPreferencesRequest(const QString &id, const QString &client, const DisplayPreferences *toSave)
{
    QueryParams q;
    q.add(QStringLiteral("client"), client);
    RequestOptions options = api::request(toSave ? "POST" : "GET", QStringLiteral("/DisplayPreferences/") + api::segment(id), q);
    if (toSave)
        options.setJsonBody(toSave->toJson());
    return options;
}

QCoro::Task<DisplayPreferences> fetchDisplayPreferences(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    // Uses fetchJson, so the answer's shape is not checked here and DisplayPreferences::fromJson
    // receives whatever JSON arrived.
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return DisplayPreferences::fromJson(body);
}

QCoro::Task<json> BasicSystemApi::getSystemInfo()
{
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/System/Info")));
}

QCoro::Task<json> BasicInstantMixApi::getInstantMix(QString itemId, int limit)
{
    QueryParams q;
    q.add(QStringLiteral("Limit"), limit);
    // The answer is a list of items, hence listRequest, which sets the body limit meant for item
    // lists.
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/InstantMix"), q));
}

// ---- sessions ----

namespace {

// Checks the list strictly: one entry that is not an object fails the whole answer, where
// api::objectsOfArray would drop the entry. Callers can then treat each element as an object.
json sessionList(json body)
{
    jsonread::requireArray(body, "Sessions");
    for (const auto &session : body)
        jsonread::requireObject(session, "Sessions entry");
    return body;
}

QCoro::Task<json> fetchSessions(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return sessionList(std::move(body));
}

} // namespace

QCoro::Task<json> BasicSessionApi::getSessions(std::optional<QString> controllableByUserId)
{
    QueryParams q;
    // The two servers get different capitalisation of the same key; without a user id neither
    // spelling is sent.
    api::addIf(q, m_type == ServerType::emby ? QStringLiteral("ControllableByUserId") : QStringLiteral("controllableByUserId"),
               controllableByUserId);
    return fetchSessions(m_http, api::request("GET", QStringLiteral("/Sessions"), q));
}

QCoro::Task<void> BasicSessionApi::sendPlayCommand(QString sessionId, QStringList itemIds, QString playCommand,
                                                   std::optional<qint64> startPositionTicks,
                                                   std::optional<int> audioStreamIndex,
                                                   std::optional<int> subtitleStreamIndex,
                                                   std::optional<QString> mediaSourceId)
{
    QueryParams q;
    q.add(QStringLiteral("playCommand"), playCommand);
    // Several ids go into one value, so "a" and "b" are sent as "a,b". The key is added even for
    // an empty list, unlike the optional values below.
    q.add(QStringLiteral("itemIds"), itemIds.join(QLatin1Char(',')));
    api::addIf(q, QStringLiteral("startPositionTicks"), startPositionTicks);
    api::addIf(q, QStringLiteral("mediaSourceId"), mediaSourceId);
    api::addIf(q, QStringLiteral("audioStreamIndex"), audioStreamIndex);
    api::addIf(q, QStringLiteral("subtitleStreamIndex"), subtitleStreamIndex);
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Sessions/") + api::segment(sessionId) + QStringLiteral("/Playing"), q));
}

QCoro::Task<void> BasicSessionApi::sendPlayStateCommand(QString sessionId, QString command,
                                                        std::optional<qint64> seekPositionTicks)
{
    // The command is part of the path here, so it passes through api::segment like the session id
    // and must not be empty. The seek position is added only when given, which lets the same
    // method serve commands that need none.
    QueryParams q;
    api::addIf(q, QStringLiteral("seekPositionTicks"), seekPositionTicks);
    return api::fetchVoid(m_http, api::request("POST",
                                               QStringLiteral("/Sessions/") + api::segment(sessionId) + QStringLiteral("/Playing/")
                                                   + api::segment(command),
                                               q));
}

QCoro::Task<void> BasicSessionApi::sendGeneralCommand(QString sessionId, QString command,
                                                      std::optional<QMap<QString, QString>> arguments)
{
    // Here the command name goes into the body, so it needs no path encoding and an empty one is
    // not refused.
    ordered_json body = ordered_json::object();
    body["Name"] = command.toStdString();
    // No arguments means no Arguments key, while an empty map sends an empty object. QMap iterates
    // in key order and ordered_json keeps insertion order, so the keys go out sorted.
    if (arguments) {
        ordered_json args = ordered_json::object();
        for (auto it = arguments->cbegin(); it != arguments->cend(); ++it)
            args[it.key().toStdString()] = it.value().toStdString();
        body["Arguments"] = args;
    }
    RequestOptions options = api::request("POST", QStringLiteral("/Sessions/") + api::segment(sessionId) + QStringLiteral("/Command"));
    options.setJsonBody(body);
    return api::fetchVoid(m_http, std::move(options));
}

QCoro::Task<void> BasicSessionApi::sendMessage(QString sessionId, QString text)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Sessions/") + api::segment(sessionId) + QStringLiteral("/Message"));
    // The inner braces hold a pair that starts with a string, which the JSON library reads as a
    // member: the result is an object with the single key Text, not an array.
    options.setJsonBody(ordered_json{{"Text", text.toStdString()}});
    return api::fetchVoid(m_http, std::move(options));
}

QCoro::Task<void> BasicSessionApi::reportCapabilities(ordered_json capabilities)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Sessions/Capabilities/Full"));
    options.setJsonBody(capabilities);
    return api::fetchVoid(m_http, std::move(options));
}

// ---- client log ----

namespace {

// Accepts the answer as an object or as text that itself contains JSON, so the text
// {"FileName":"a.log"} gives a.log just as the object does. Unparsable text, another type or a
// missing or null name gives no value; the parse error is caught because the upload has already
// succeeded by then.
std::optional<QString> storedFileName(const json &data)
{
    json value = data;
    if (value.is_string()) {
        try {
            value = json::parse(value.get<std::string>());
        } catch (const json::exception &) {
            return std::nullopt;
        }
    }
    if (!value.is_object())
        return std::nullopt;
    auto it = value.find("FileName");
    if (it == value.end() || it->is_null())
        return std::nullopt;
    return jsonread::textForm(*it);
}

QCoro::Task<std::optional<QString>> upload(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    // A failed request still throws through the task; an empty optional means that the request
    // went through but no file name could be read.
    json data = co_await api::fetchJson(std::move(http), std::move(options));
    co_return storedFileName(data);
}

} // namespace

QCoro::Task<std::optional<QString>> BasicClientLogApi::uploadDocument(QString document)
{
    // Path and content type are members, so this one method serves whatever log address the object
    // was set up with. The text is sent as UTF-8.
    RequestOptions options = api::request("POST", m_path);
    options.setTextBody(document.toUtf8(), m_contentType);
    return upload(m_http, std::move(options));
}

// ---- playback ----

namespace {

// Looks under the capitalised key first and then under the lower-case one; a null counts as
// absent, so it does not hide a value under the second key. Strings come back without quotes and
// other types as their JSON text, so the number 2 becomes "2".
std::optional<QString> bodyValue(const ordered_json &body, const char *upper, const char *lower)
{
    for (const char *key : {upper, lower}) {
        auto it = body.find(key);
        if (it != body.end() && !it->is_null())
            return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    }
    return std::nullopt;
}

// Everything the up to three attempts need, worked out before the first request: they share path,
// query and timeout and differ only in the body.
struct PlaybackInfoPlan {
    QString path;
    QueryParams query;
    ordered_json fullBody;
    ordered_json withoutProfile;
    ordered_json minimal;
    std::optional<Milliseconds> receiveTimeout;
};

PlaybackInfoPlan planPlaybackInfo(const QString &itemId, const ordered_json &callerBody, const std::optional<QString> &userId,
                                  std::optional<qint64> startTimeTicks, bool longWait)
{
    PlaybackInfoPlan plan;
    plan.path = QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/PlaybackInfo");
    plan.fullBody = ordered_json::object();
    if (userId)
        plan.fullBody["UserId"] = userId->toStdString();
    // The caller's keys are written after UserId and win over it. With userId "a" and a body
    // holding UserId "b", fullBody says "b", while the query and the minimal body still say "a".
    if (callerBody.is_object()) {
        for (const auto &[key, value] : callerBody.items())
            plan.fullBody[key] = value;
    }
    api::addIf(plan.query, QStringLiteral("userId"), userId);
    api::addIf(plan.query, QStringLiteral("startTimeTicks"), startTimeTicks);
    // Stream, source and bitrate choices are repeated in the query, taken from the merged body.
    // They therefore stay with the request in the later attempts, even when the minimal body no
    // longer contains them.
    api::addIf(plan.query, QStringLiteral("audioStreamIndex"), bodyValue(plan.fullBody, "AudioStreamIndex", "audioStreamIndex"));
    api::addIf(plan.query, QStringLiteral("subtitleStreamIndex"), bodyValue(plan.fullBody, "SubtitleStreamIndex", "subtitleStreamIndex"));
    api::addIf(plan.query, QStringLiteral("mediaSourceId"), bodyValue(plan.fullBody, "MediaSourceId", "mediaSourceId"));
    api::addIf(plan.query, QStringLiteral("maxStreamingBitrate"), bodyValue(plan.fullBody, "MaxStreamingBitrate", "maxStreamingBitrate"));
    plan.withoutProfile = plan.fullBody;
    // Erasing a key that is not there does nothing, so a caller without a profile simply gets the
    // same body twice.
    plan.withoutProfile.erase("DeviceProfile");
    plan.minimal = ordered_json::object();
    if (userId)
        plan.minimal["UserId"] = userId->toStdString();
    plan.minimal["AutoOpenLiveStream"] = true;
    // 180000 ms are three minutes, and they apply to each attempt separately. Otherwise the value
    // stays unset and the plan asks for no timeout of its own.
    if (longWait)
        plan.receiveTimeout = Milliseconds(180000);
    return plan;
}

RequestOptions attempt(const PlaybackInfoPlan &plan, const ordered_json &body)
{
    // Path, query and body are copied out of the plan, which must stay intact for the next
    // attempt.
    RequestOptions options = api::request("POST", plan.path, plan.query);
    options.setJsonBody(body);
    options.receiveTimeout = plan.receiveTimeout;
    return options;
}

// Call it only for an outcome that is ok, since response is dereferenced unchecked. The JSON is
// moved out, so the outcome's data must not be read afterwards.
json answerOf(HttpOutcome &outcome)
{
    jsonread::requireObject(outcome.response->data(), "PlaybackInfo");
    return std::move(outcome.response->data());
}

[[noreturn]] void playbackInfoFailed(const QString &itemId, const HttpError &error)
{
    const auto &e = error.exception;
    const QString status = e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null");
    const QString body = e.responseBody() ? QString::fromUtf8(*e.responseBody()) : QStringLiteral("null");
    // All three values are filled in by one arg call, so a "%2" inside an id or a server's text is
    // not taken for a placeholder. Without status and body the message for item 7 ends in "HTTP
    // null null".
    throw GeneralError(QStringLiteral("PlaybackInfo failed for item %1: HTTP %2 %3").arg(itemId, status, body).toStdString());
}

QCoro::Task<json> runPlaybackInfo(std::shared_ptr<HttpClient> http, QString itemId, PlaybackInfoPlan plan)
{
    HttpOutcome first = co_await http->fetchOutcome(attempt(plan, plan.fullBody));
    if (first.ok())
        co_return answerOf(first);
    // Only 400, 422 and 500 are worth a smaller body. Any other failure, including one without a
    // status such as a lost connection, is thrown at once as the original HTTP exception.
    if (!api::hasStatus(first.error->exception, {400, 422, 500}))
        throw first.error->exception;
    HttpOutcome second = co_await http->fetchOutcome(attempt(plan, plan.withoutProfile));
    if (second.ok())
        co_return answerOf(second);
    // Any failure of the second attempt leads here, whatever its status. If this one fails too,
    // its error alone is reported, as a GeneralError instead of the HTTP exception thrown after
    // the first attempt.
    HttpOutcome third = co_await http->fetchOutcome(attempt(plan, plan.minimal));
    if (third.ok())
        co_return answerOf(third);
    playbackInfoFailed(itemId, *third.error);
}

} // namespace

QCoro::Task<json> BasicPlaybackApi::getPlaybackInfo(QString itemId, ordered_json body, std::optional<QString> userId,
                                                    std::optional<qint64> startTimeTicks, bool waitForMediaProbe)
{
    // Waiting for the probe lengthens the timeout on Jellyfin only; for Emby the flag has no
    // effect.
    const bool longWait = m_type == ServerType::jellyfin && waitForMediaProbe;
    return runPlaybackInfo(m_http, itemId, planPlaybackInfo(itemId, body, userId, startTimeTicks, longWait));
}

QString BasicPlaybackApi::getStreamUrl(const QString &itemId, const QString &mediaSourceId,
                                       const std::optional<QString> &liveStreamId) const
{
    // The base address is asked for on each call, so a URL follows the address in force at that
    // moment.
    const QString base = m_baseUrl();
    if (m_type == ServerType::jellyfin) {
        // This branch joins plain text, and queryValue leaves characters such as / and : readable.
        // The Emby branch below escapes them, so "a/b" appears as a/b here and as a%2Fb there.
        QString url = base + QStringLiteral("/Videos/") + api::segment(itemId) + QStringLiteral("/stream?MediaSourceId=")
            + api::queryValue(mediaSourceId);
        if (liveStreamId)
            url += QStringLiteral("&LiveStreamId=") + api::queryValue(*liveStreamId);
        return url + QStringLiteral("&Static=true");
    }
    QString query = QStringLiteral("MediaSourceId=") + api::uriComponent(mediaSourceId);
    if (liveStreamId)
        query += QStringLiteral("&LiveStreamId=") + api::uriComponent(*liveStreamId);
    query += QStringLiteral("&Static=true");
    QUrl url(base + QStringLiteral("/Videos/") + api::segment(itemId) + QStringLiteral("/stream"));
    // The values are already percent-encoded, so StrictMode has QUrl take the query as it stands
    // instead of correcting it, and FullyEncoded keeps the escapes in the text that is returned.
    url.setQuery(query, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

namespace {
QCoro::Task<void> postReport(std::shared_ptr<HttpClient> http, const char *path, ordered_json report)
{
    // The path pointer is turned into a QString before this function returns, so the task does not
    // depend on it.
    RequestOptions options = api::request("POST", QString::fromLatin1(path));
    options.setJsonBody(report);
    return api::fetchVoid(std::move(http), std::move(options));
}
} // namespace

QCoro::Task<void> BasicPlaybackApi::reportPlaybackStart(ordered_json report)
{
    return postReport(m_http, "/Sessions/Playing", std::move(report));
}

QCoro::Task<void> BasicPlaybackApi::reportPlaybackProgress(ordered_json report)
{
    return postReport(m_http, "/Sessions/Playing/Progress", std::move(report));
}

QCoro::Task<void> BasicPlaybackApi::reportPlaybackStopped(ordered_json report)
{
    return postReport(m_http, "/Sessions/Playing/Stopped", std::move(report));
}

QCoro::Task<void> BasicPlaybackApi::closeLiveStream(QString liveStreamId)
{
    QueryParams q;
    // The id is a query value here, so it does not go through the checks of api::segment.
    q.add(QStringLiteral("LiveStreamId"), liveStreamId);
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/LiveStreams/Close"), q));
}

QCoro::Task<void> BasicPlaybackApi::stopActiveEncodings(QString deviceId, QString playSessionId)
{
    QueryParams q;
    q.add(QStringLiteral("deviceId"), deviceId);
    // An empty play session id is left out, and the request then names the device alone.
    if (!playSessionId.isEmpty())
        q.add(QStringLiteral("playSessionId"), playSessionId);
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Videos/ActiveEncodings"), q));
}

QCoro::Task<qint64> BasicPlaybackApi::getBitrateTestBytes(qint64 size)
{
    QueryParams q;
    // Jellyfin describes the key in lower case, Emby capitalised.
    q.add(m_type == ServerType::emby ? QStringLiteral("Size") : QStringLiteral("size"), size);
    RequestOptions options = api::request("GET", QStringLiteral("/Playback/BitrateTest"), q);
    options.responseType = ResponseType::bytes;
    // The limit grows with the requested size, so a large test is not stopped by the usual cap,
    // while a small one keeps that cap.
    options.maxBodyBytes = std::max(size, kBytesBodyLimit);
    // This method is itself a coroutine. The local copy lives in its frame and keeps the client
    // alive if the API object goes away during the wait; no member is touched after the co_await.
    const std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(options));
    // Reports the bytes that actually arrived, which may differ from the size asked for.
    co_return qint64(response.rawBody.size());
}

QCoro::Task<nlohmann::json> BasicPlaybackApi::getMyPlaybackHealth()
{
    RequestOptions options = api::request("GET", QStringLiteral("/UserIptvProxy/PlaybackHealth/Mine"));
    // Both limits are one second, so a server that is slow to answer costs the caller little time.
    options.connectTimeout = Milliseconds(1000);
    options.receiveTimeout = Milliseconds(1000);
    return api::fetchJson(m_http, std::move(options));
}

// ---- query filters ----

namespace {

QueryFilterValues filtersFrom(const HttpOutcome &outcome, bool legacy)
{
    // A failed request, a non-object answer or an answer the reader throws on becomes an empty
    // set, so filters that cannot be read do not fail the caller.
    if (!outcome.response || !outcome.response->data().is_object())
        return {};
    try {
        return legacy ? QueryFilterValues::fromLegacyJson(outcome.response->data())
                      : QueryFilterValues::fromJson(outcome.response->data());
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QCoro::Task<QueryFilterValues> readQueryFilters(std::shared_ptr<HttpClient> http, std::optional<QStringList> itemTypes,
                                                std::optional<QString> parentId, QString userId)
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), userId);
    api::addIf(q, QStringLiteral("ParentId"), parentId);
    api::addNonEmptyList(q, QStringLiteral("IncludeItemTypes"), itemTypes);
    // Both requests are started before either is awaited, because QCoro tasks run from the call
    // on; awaiting the first before creating the second would add the two waiting times.
    // fetchOutcome returns a failure as a value, so one failed request does not keep the other's
    // answer from being used.
    auto legacy = http->fetchOutcome(api::request("GET", QStringLiteral("/Items/Filters"), q));
    auto modern = http->fetchOutcome(api::request("GET", QStringLiteral("/Items/Filters2"), q));
    HttpOutcome legacyOutcome = co_await std::move(legacy);
    HttpOutcome modernOutcome = co_await std::move(modern);
    // The flag picks the reader that fits each answer's format, and a failed half enters the merge
    // as an empty set.
    co_return filtersFrom(legacyOutcome, true).mergedWith(filtersFrom(modernOutcome, false));
}

} // namespace tarvo
