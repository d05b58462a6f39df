/*
 * Talks to the server's games routes: it lists libraries, systems and games, moves saves and ROM
 * files, and builds URLs that others can open without setting headers. Requests run through the
 * shared HTTP client, and small helpers turn each outcome into a value, nullopt or an exception.
 * Artwork requests are also entered in a registry under a caller's key, so that
 * cancelArtworkRequests can stop all those under one key. The URL methods send nothing; they put
 * the access token into the query instead.
 */
#include "server_core/api/quorvane_games_api.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// Begins and ends with a slash: base() strips its trailing slashes to fit the first, and the parts
// appended after it start without one.
const QString kGames = QStringLiteral("/Velkora/Games/");

QString enc(const QString &segment) { return api::segment(segment); }

// A body that is not an array gives an empty list, and entries that are not objects are skipped.
// An array of one object, null and 5 gives one element, so positions in the result need not match
// the answer.
template <typename T>
QList<T> objectList(const nlohmann::json &body)
{
    QList<T> out;
    if (!body.is_array())
        return out;
    for (const auto &entry : body) {
        if (entry.is_object())
            out << T::fromJson(entry);
    }
    return out;
}

std::optional<GameDetail> detailFrom(const nlohmann::json &body)
{
    if (!body.is_object())
        return std::nullopt;
    return GameDetail::fromJson(body);
}

// Call only when the outcome is not ok, as the error is read without a check.
[[noreturn]] void raise(const HttpOutcome &outcome) { throw outcome.error->exception; }

// A successful outcome has no error to look into, so its presence is tested before the status.
bool isNotFound(const HttpOutcome &outcome)
{
    return outcome.error && outcome.error->exception.statusCode() == 404;
}

// The 404 has to be tested before the general failure check. It means that the server has no such
// route and becomes nullopt, while other failures throw.
std::optional<GameArtworkCapabilities> capabilitiesFrom(const HttpOutcome &outcome)
{
    if (isNotFound(outcome))
        return std::nullopt;
    if (!outcome.ok())
        raise(outcome);
    const nlohmann::json &body = outcome.response->data();
    if (!body.is_object())
        return std::nullopt;
    return GameArtworkCapabilities::fromJson(body);
}

// Nullopt means that there is no save, whereas a save of zero bytes comes back as a set but empty
// array.
std::optional<QByteArray> saveFrom(const HttpOutcome &outcome)
{
    if (isNotFound(outcome))
        return std::nullopt;
    if (!outcome.ok())
        raise(outcome);
    return outcome.response->rawBody;
}

std::optional<GameArtworkManifest> manifestFrom(const HttpOutcome &outcome)
{
    if (!outcome.ok())
        raise(outcome);
    // An unchanged manifest is answered with 304, which has no body, so this must come before the
    // data is read.
    if (outcome.response->statusCode == 304)
        return std::nullopt;
    const nlohmann::json &body = outcome.response->data();
    if (!body.is_object())
        return std::nullopt;
    return GameArtworkManifest::fromJson(body);
}

void checkOutcome(const HttpOutcome &outcome)
{
    if (!outcome.ok())
        raise(outcome);
}

// Writes a completed download; the destination is replaced only as a whole.
void writeDownload(const HttpResponse &response, const QString &path, const GamesApi::Progress &progress)
{
    // The whole body is already in memory, so progress is called once, with both numbers equal to
    // the full size, and before the file is written. Callers should take the end of the task, not
    // this call, as the sign that the file is in place.
    const QByteArray &bytes = response.rawBody;
    if (progress)
        progress(bytes.size(), bytes.size());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The three steps run in order and stop at the first failure. Until commit succeeds, a file
    // already at the path keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw GeneralError(("Could not write the download to " + path + ": " + file.errorString()).toStdString());
}

QCoro::Task<void> download(std::shared_ptr<HttpClient> http, RequestOptions options, QString path,
                           GamesApi::Progress progress)
{
    // Game files are large and may take long; the idle limit still holds.
    options.maxBodyBytes = qint64(2) << 30;
    // The size limit just above is 2,147,483,648 bytes, one more than a 32-bit int can hold, hence
    // the qint64.
    options.totalTimeout = Milliseconds(0);
    HttpResponse response = co_await http->fetch(std::move(options));
    writeDownload(response, path, progress);
}

// Sends a request under an artwork key; the key's entry is removed again
// however the request ends.
QCoro::Task<HttpOutcome> registeredFetchRun(std::shared_ptr<HttpClient> http,
                                            std::shared_ptr<QuorvaneGamesApi::ArtworkRegistry> registry, QString key,
                                            std::shared_ptr<CancelToken> token, RequestOptions options)
{
    // fetchOutcome hands a failure back as a value, so the line after it is reached for failed
    // requests too.
    HttpOutcome outcome = co_await http->fetchOutcome(std::move(options));
    registry->end(key, token);
    co_return outcome;
}

// Not a coroutine itself: the token is registered and placed in the options before the request
// starts, so a cancel can reach it from the first moment. The key is passed on by value, since the
// caller's reference need not outlive this call.
QCoro::Task<HttpOutcome> registeredFetch(std::shared_ptr<HttpClient> http,
                                         std::shared_ptr<QuorvaneGamesApi::ArtworkRegistry> registry,
                                         const QString &key, RequestOptions options)
{
    auto token = registry->begin(key);
    options.cancelToken = token;
    return registeredFetchRun(std::move(http), std::move(registry), key, std::move(token), std::move(options));
}

RequestOptions jsonRequest(const QByteArray &method, const QString &path, const nlohmann::ordered_json &body)
{
    RequestOptions o = api::request(method, path);
    o.setJsonBody(body);
    return o;
}

// PUT {"<key>": value or null}.
RequestOptions overrideRequest(const QString &path, const char *key, const std::optional<QString> &value)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // An unset value is sent as an explicit null under the key, not as a missing key. Both
    // branches are wrapped because a string and nullptr have no common type for the conditional.
    body[key] = value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
    return jsonRequest("PUT", path, body);
}

} // namespace

// Encodes a value for a query string byte by byte over its UTF-8 form. Letters, digits and - . _ ~
// stay, a space becomes a plus, and the rest becomes a percent sign with two upper-case hex
// digits: "a b&c" gives "a+b%26c" and "é" gives "%C3%A9". Use it for query values only, since in a
// path a plus is not read as a space.
QString formEncode(const QString &value)
{
    QString out;
    for (const char c : value.toUtf8()) {
        // A plain char may be signed, and bytes from 0x80 up would then be negative and print as
        // wrong hex.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~')
            out += QLatin1Char(c);
        else if (u == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// ---- artwork registry ----

std::shared_ptr<CancelToken> QuorvaneGamesApi::ArtworkRegistry::begin(const QString &key)
{
    auto token = CancelToken::create();
    // Creates the list on first use. Several requests may share a key, each with its own token.
    open[key].append(token);
    return token;
}

// Removes just the given token. After a cancel the key may be gone, or be in use again by a newer
// request; in the first case nothing happens, in the second the newer token stays. A key is erased
// with its last token, so the registry holds only keys with open requests.
void QuorvaneGamesApi::ArtworkRegistry::end(const QString &key, const std::shared_ptr<CancelToken> &token)
{
    auto it = open.find(key);
    if (it == open.end())
        return;
    it->second.removeAll(token);
    if (it->second.isEmpty())
        open.erase(it);
}

// ---- binding ----

QuorvaneGamesApi::QuorvaneGamesApi(std::shared_ptr<HttpClient> http, BaseUrlSupplier baseUrl, TokenSupplier token,
                                   ServerType serverType)
    : m_http(std::move(http))
    , m_baseUrl(std::move(baseUrl))
    , m_token(std::move(token))
    , m_serverType(serverType)
    , m_artwork(std::make_shared<ArtworkRegistry>())
{
}

// Does not cancel open requests. They hold their own references to the client and the registry and
// can finish after this object is gone.
QuorvaneGamesApi::~QuorvaneGamesApi() = default;

// Counts keys, not requests: three requests under one key count as one.
int QuorvaneGamesApi::openArtworkKeys() const { return int(m_artwork->open.size()); }

QCoro::Task<QList<GameLibrary>> QuorvaneGamesApi::getLibraries()
{
    const nlohmann::json body = co_await api::fetchJson(m_http, api::request("GET", kGames + QStringLiteral("Libraries")));
    co_return objectList<GameLibrary>(body);
}

QCoro::Task<QList<GameSystem>> QuorvaneGamesApi::getSystems(QString libraryId)
{
    const nlohmann::json body = co_await api::fetchJson(m_http, api::request("GET", kGames + enc(libraryId) + QStringLiteral("/Systems")));
    co_return objectList<GameSystem>(body);
}

// An empty system id is treated like an unset one, so no blank filter is sent.
QCoro::Task<QList<GameSummary>> QuorvaneGamesApi::getGames(QString libraryId, std::optional<QString> systemId)
{
    QueryParams query;
    if (systemId && !systemId->isEmpty())
        query.add(QStringLiteral("system"), *systemId);
    const nlohmann::json body =
        co_await api::fetchJson(m_http, api::request("GET", kGames + enc(libraryId) + QStringLiteral("/Games"), query));
    co_return objectList<GameSummary>(body);
}

QCoro::Task<std::optional<GameDetail>> QuorvaneGamesApi::getGame(QString libraryId, QString gameId)
{
    const nlohmann::json body = co_await api::fetchJson(
        m_http, api::request("GET", kGames + enc(libraryId) + QStringLiteral("/Games/") + enc(gameId)));
    co_return detailFrom(body);
}

QCoro::Task<std::optional<GameArtworkCapabilities>> QuorvaneGamesApi::getArtworkCapabilities()
{
    const HttpOutcome outcome = co_await m_http->fetchOutcome(api::request("GET", kGames + QStringLiteral("ArtworkCapabilities")));
    co_return capabilitiesFrom(outcome);
}

QCoro::Task<std::optional<QByteArray>> QuorvaneGamesApi::getSave(QString saveId, QString kind)
{
    RequestOptions o = api::request("GET", kGames + QStringLiteral("Saves/") + enc(saveId),
                                    QueryParams().add(QStringLiteral("kind"), kind));
    // The save is returned from the raw body, so the answer is asked for as bytes and not as JSON.
    o.responseType = ResponseType::bytes;
    const HttpOutcome outcome = co_await m_http->fetchOutcome(std::move(o));
    co_return saveFrom(outcome);
}

QCoro::Task<void> QuorvaneGamesApi::putSave(QString saveId, QByteArray bytes, QString kind)
{
    RequestOptions o = api::request("PUT", kGames + QStringLiteral("Saves/") + enc(saveId),
                                    QueryParams().add(QStringLiteral("kind"), kind));
    o.setHeader("Content-Type", "application/octet-stream");
    // The size must be read before the next step moves the bytes away.
    o.setHeader("Content-Length", QByteArray::number(bytes.size()));
    o.body = std::move(bytes);
    co_await api::fetchVoid(m_http, std::move(o));
}

QCoro::Task<void> QuorvaneGamesApi::downloadRom(QString libraryId, QString gameId, QString destinationPath,
                                                Progress progress)
{
    RequestOptions o = api::request("GET", kGames + enc(libraryId) + QStringLiteral("/Rom/") + enc(gameId));
    o.responseType = ResponseType::bytes;
    co_await download(m_http, std::move(o), std::move(destinationPath), std::move(progress));
}

// Passes an empty progress callback, which writeDownload tests for before calling.
QCoro::Task<void> QuorvaneGamesApi::downloadBios(QString libraryId, QString biosId, QString destinationPath)
{
    RequestOptions o = api::request("GET", kGames + enc(libraryId) + QStringLiteral("/Bios/") + enc(biosId));
    o.responseType = ResponseType::bytes;
    co_await download(m_http, std::move(o), std::move(destinationPath), {});
}

// Nullopt stands for a known generation that is still current, and also for an answer that is not
// an object. Without a known generation the server has nothing to compare with and the parameter
// is left out.
QCoro::Task<std::optional<GameArtworkManifest>> QuorvaneGamesApi::getArtworkManifest(
    QString libraryId, QString requestKey, std::optional<QString> knownGeneration, QString systemId)
{
    QueryParams query;
    query.add(QStringLiteral("system"), systemId);
    if (knownGeneration && !knownGeneration->isEmpty())
        query.add(QStringLiteral("generation"), *knownGeneration);
    RequestOptions o = api::request("GET", kGames + enc(libraryId) + QStringLiteral("/ArtworkManifest"), query);
    // Lets 304 count as success; otherwise it would arrive as an error and manifestFrom would
    // throw.
    o.validateStatus = [](int status) { return status == 200 || status == 304; };
    const HttpOutcome outcome = co_await registeredFetch(m_http, m_artwork, requestKey, std::move(o));
    co_return manifestFrom(outcome);
}

// Uses the same registry as getArtworkManifest, so one key can cover both kinds of request and a
// single cancel stops them together.
QCoro::Task<void> QuorvaneGamesApi::submitArtworkPriority(QString libraryId, GameArtworkPriorityRequest request,
                                                          QString requestKey)
{
    RequestOptions o = jsonRequest("POST", kGames + enc(libraryId) + QStringLiteral("/ArtworkPriority"), request.toJson());
    const HttpOutcome outcome = co_await registeredFetch(m_http, m_artwork, requestKey, std::move(o));
    checkOutcome(outcome);
}

// An unknown key is no error. A request begun under the same key while the loop runs gets a new
// entry and is not cancelled by it.
void QuorvaneGamesApi::cancelArtworkRequests(const QString &requestKey)
{
    auto it = m_artwork->open.find(requestKey);
    if (it == m_artwork->open.end())
        return;
    // The key goes first, so the cancelled requests find nothing of theirs to remove.
    const QList<std::shared_ptr<CancelToken>> tokens = std::move(it->second);
    m_artwork->open.erase(it);
    for (const auto &token : tokens) {
        if (!token->isCancelled())
            token->cancel(QString::fromLatin1(kCancelReason));
    }
}

// An unset core is sent as {"core": null}. The result is the game as the server describes it after
// the change, or nullopt if the answer is not an object.
QCoro::Task<std::optional<GameDetail>> QuorvaneGamesApi::setGameCoreOverride(QString libraryId, QString gameId,
                                                                             std::optional<QString> core)
{
    const QString path = kGames + enc(libraryId) + QStringLiteral("/Games/") + enc(gameId) + QStringLiteral("/Core");
    RequestOptions o = overrideRequest(path, "core", core);
    const nlohmann::json body = co_await api::fetchJson(m_http, std::move(o));
    co_return detailFrom(body);
}

QCoro::Task<std::optional<GameDetail>> QuorvaneGamesApi::setGameBackendOverride(QString libraryId, QString gameId,
                                                                                std::optional<QString> backend)
{
    const QString path = kGames + enc(libraryId) + QStringLiteral("/Games/") + enc(gameId) + QStringLiteral("/Backend");
    RequestOptions o = overrideRequest(path, "backend", backend);
    const nlohmann::json body = co_await api::fetchJson(m_http, std::move(o));
    co_return detailFrom(body);
}

// ---- handed-out URLs ----

QString QuorvaneGamesApi::base() const
{
    QString url = m_baseUrl();
    // A loop, since the address may end in more than one slash.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString QuorvaneGamesApi::apiKeyQuery() const
{
    const auto token = m_token();
    if (!token)
        return {};
    // The two kinds of server expect the token under different names.
    const QString key = m_serverType == ServerType::emby ? QStringLiteral("api_key") : QStringLiteral("ApiKey");
    return key + QLatin1Char('=') + formEncode(*token);
}

// Without a token the URL is returned unchanged, so no dangling ? or & is left behind.
QString QuorvaneGamesApi::withApiKey(const QString &url) const
{
    const QString query = apiKeyQuery();
    if (query.isEmpty())
        return url;
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// The file name, if given, becomes one more path segment after the game id.
QString QuorvaneGamesApi::romUrl(const QString &libraryId, const QString &gameId, const std::optional<QString> &fileName) const
{
    QString url = base() + kGames + enc(libraryId) + QStringLiteral("/Rom/") + enc(gameId);
    if (fileName && !fileName->isEmpty())
        url += QLatin1Char('/') + enc(*fileName);
    return withApiKey(url);
}

QString QuorvaneGamesApi::biosUrl(const QString &libraryId, const QString &biosId) const
{
    return withApiKey(base() + kGames + enc(libraryId) + QStringLiteral("/Bios/") + enc(biosId));
}

// The query is already open with ?type=, so the token is joined with &.
QString QuorvaneGamesApi::thumbUrl(const QString &gameId, const QString &artType, const QString &libraryId) const
{
    QString url = base() + kGames + enc(libraryId) + QStringLiteral("/Thumb/") + enc(gameId) + QStringLiteral("?type=")
        + formEncode(artType) + QStringLiteral("&artVersion=2");
    const QString query = apiKeyQuery();
    if (!query.isEmpty())
        url += QLatin1Char('&') + query;
    return url;
}

// The ROM, BIOS and save addresses are complete URLs with their own query and become values in the
// player's query. formEncode turns their ? and & into %3F and %26, so they do not split the outer
// one: a ROM URL ending in /Rom/5?ApiKey=t ends in %2FRom%2F5%3FApiKey%3Dt. Their inner encoding
// must stay, because the player's decoding removes only the outer layer.
QString QuorvaneGamesApi::playerUrl(const QString &libraryId, const QString &gameId, const QString &core,
                                    const std::optional<QString> &romFileName, const std::optional<QString> &biosId,
                                    const std::optional<QString> &displayName, bool savesEnabled,
                                    const QString &saveId) const
{
    // Only the arcade cores load a ROM set by its file name.
    const bool arcade = core == QLatin1String("mame") || core == QLatin1String("arcade");
    QList<std::pair<QString, QString>> params;
    params.append({QStringLiteral("core"), core});
    params.append({QStringLiteral("rom"), romUrl(libraryId, gameId, arcade ? romFileName : std::nullopt)});
    if (biosId && !biosId->isEmpty())
        params.append({QStringLiteral("bios"), biosUrl(libraryId, *biosId)});
    if (displayName && !displayName->isEmpty())
        params.append({QStringLiteral("name"), *displayName});
    if (savesEnabled)
        params.append({QStringLiteral("save"),
                       withApiKey(base() + kGames + QStringLiteral("Saves/") + enc(saveId) + QStringLiteral("?kind=state"))});
    QStringList query;
    for (const auto &[name, value] : params)
        query << name + QLatin1Char('=') + formEncode(value);
    return base() + QStringLiteral("/Velkora/EmulatorJS/player.html?") + query.join(QLatin1Char('&'));
}

} // namespace tarvo
