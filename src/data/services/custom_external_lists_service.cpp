#include "data/services/custom_external_lists_service.h"
#include "data/text/error_description.h"

#include <async_support/clock.h>

#include "auth/services/log_service.h"

#include "server_core/authorization.h"
#include "server_core/http_client.h"
#include "server_core/http_client_exception.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace tarvo {

using Json = nlohmann::json;

namespace {

constexpr std::chrono::seconds kConnectTimeout{15};
constexpr std::chrono::seconds kReceiveTimeout{45};
constexpr qint64 kCacheFileLimit = 16 * 1024 * 1024;

// The value of the first key that is present and not null.
const Json *firstPresent(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json *value = jsonread::find(object, key);
        if (value && !value->is_null())
            return value;
    }
    return nullptr;
}

std::optional<QString> optionalText(const Json *value, const char *what)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw std::runtime_error(std::string("list entry field is not text: ") + what);
    return jsonread::str(value);
}

std::optional<double> optionalNumber(const Json *value, const char *what)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_number())
        throw std::runtime_error(std::string("list entry field is not a number: ") + what);
    return value->get<double>();
}

std::optional<qint64> optionalInteger(const Json *value, const char *what)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_number_integer())
        throw std::runtime_error(std::string("list entry field is not an integer: ") + what);
    return value->get<qint64>();
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

std::optional<Json> parsedObject(const std::optional<QString> &text)
{
    const Json parsed = Json::parse(text.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

namespace custom_lists {

struct CacheRead {
    bool usable = false; // false: no file, too old, or invalid (then deleted)
    bool invalid = false;
    QString failure;
    ExternalList entries;
};

} // namespace custom_lists

namespace {

using custom_lists::CacheRead;

CacheRead readCache(const QString &path, std::optional<std::chrono::seconds> maxAge, const QDateTime &now)
{
    CacheRead out;
    const QFileInfo info(path);
    if (!info.exists())
        return out;
    const QDateTime modified = info.lastModified();
    if (maxAge && modified.isValid() && modified.secsTo(now) > maxAge->count())
        return out;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the file cannot be opened");
        if (file.size() > kCacheFileLimit)
            throw std::runtime_error("the file is too large");
        const Json list = Json::parse(file.readAll().toStdString());
        if (!list.is_array())
            throw std::runtime_error("the file holds no list");
        for (const Json &element : list) {
            if (element.is_object() && (!element.contains("backdropUrl") || !element.contains("officialRating")))
                out.invalid = true;
            ImdbExternalListItem entry = ImdbExternalListItem::fromJson(element);
            if (entry.imdbId.isEmpty() && entry.tmdbId.isEmpty())
                out.invalid = true;
            out.entries.push_back(std::move(entry));
        }
    } catch (const std::exception &error) {
        if (!out.invalid) {
            out.failure = QString::fromUtf8(error.what());
            out.entries.clear();
            return out;
        }
    }
    if (out.invalid) {
        QFile::remove(path); // a failing delete is left for the next read
        out.entries.clear();
        return out;
    }
    out.usable = true;
    return out;
}

QString writeCache(const QString &path, const QByteArray &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("the folder cannot be made");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return QString();
}

} // namespace

Json ImdbExternalListItem::toJson() const
{
    Json json = Json::object();
    json["imdbId"] = imdbId.toStdString();
    json["tmdbId"] = tmdbId.toStdString();
    json["title"] = title.toStdString();
    json["posterUrl"] = textOrNull(posterUrl);
    json["backdropUrl"] = textOrNull(backdropUrl);
    json["year"] = year ? Json(*year) : Json(nullptr);
    json["type"] = type.toStdString();
    json["popularity"] = popularity ? Json(*popularity) : Json(nullptr);
    json["rating"] = rating ? Json(*rating) : Json(nullptr);
    json["userRating"] = textOrNull(userRating);
    json["officialRating"] = textOrNull(officialRating);
    return json;
}

ImdbExternalListItem ImdbExternalListItem::fromJson(const Json &json)
{
    if (!json.is_object())
        throw std::runtime_error("a cached entry is not an object");
    const auto required = [&json](const char *key) {
        const Json *value = jsonread::find(json, key);
        if (!value || !value->is_string())
            throw std::runtime_error(std::string("a cached entry lacks the text ") + key);
        return jsonread::str(value);
    };
    ImdbExternalListItem entry;
    entry.imdbId = required("imdbId");
    entry.title = required("title");
    entry.type = required("type");
    entry.tmdbId = optionalText(jsonread::find(json, "tmdbId"), "tmdbId").value_or(QString());
    entry.posterUrl = optionalText(jsonread::find(json, "posterUrl"), "posterUrl");
    entry.backdropUrl = optionalText(jsonread::find(json, "backdropUrl"), "backdropUrl");
    entry.year = optionalInteger(jsonread::find(json, "year"), "year");
    entry.popularity = optionalNumber(jsonread::find(json, "popularity"), "popularity");
    entry.rating = optionalNumber(jsonread::find(json, "rating"), "rating");
    entry.userRating = optionalText(jsonread::find(json, "userRating"), "userRating");
    entry.officialRating = optionalText(jsonread::find(json, "officialRating"), "officialRating");
    return entry;
}

std::optional<ImdbExternalListItem> CustomExternalListsService::entryFromPlugin(const Json &element)
{
    if (!element.is_object())
        throw std::runtime_error("a list entry is not an object");
    const Json *ids = firstPresent(element, {"providerIds", "ProviderIds"});
    if (ids && !ids->is_object())
        throw std::runtime_error("the provider ids are not an object");
    const Json empty = Json::object();
    const Json &providerIds = ids ? *ids : empty;
    ImdbExternalListItem entry;
    if (const Json *imdb = firstPresent(providerIds, {"Imdb", "imdb", "IMDB"}))
        entry.imdbId = jsonread::textForm(*imdb);
    if (const Json *tmdb = firstPresent(providerIds, {"Tmdb", "tmdb", "TMDB"}))
        entry.tmdbId = jsonread::textForm(*tmdb);
    entry.title = optionalText(firstPresent(element, {"name", "Name"}), "name").value_or(QStringLiteral("Unknown"));
    entry.posterUrl = optionalText(firstPresent(element, {"posterUrl", "PosterUrl", "poster_path"}), "posterUrl");
    entry.backdropUrl = optionalText(firstPresent(element, {"backdropUrl", "BackdropUrl", "backdrop_path"}), "backdropUrl");
    entry.year = optionalInteger(firstPresent(element, {"productionYear", "ProductionYear", "year", "Year"}), "year");
    entry.type = optionalText(firstPresent(element, {"type", "Type"}), "type").value_or(QStringLiteral("Movie"));
    entry.userRating = optionalText(firstPresent(element, {"userRating", "UserRating"}), "userRating");
    entry.officialRating = optionalText(firstPresent(element, {"officialRating", "OfficialRating"}), "officialRating");
    entry.rating = optionalNumber(firstPresent(element, {"rating", "Rating"}), "rating");
    entry.popularity = optionalNumber(firstPresent(element, {"popularity", "Popularity"}), "popularity");
    if (entry.imdbId.isEmpty() && entry.tmdbId.isEmpty())
        return std::nullopt;
    return entry;
}

std::shared_ptr<CustomExternalListsService> CustomExternalListsService::create(Collaborators collaborators)
{
    return std::shared_ptr<CustomExternalListsService>(new CustomExternalListsService(std::move(collaborators)));
}

CustomExternalListsService::CustomExternalListsService(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
    BaseOptions options;
    options.connectTimeout = kConnectTimeout;
    options.receiveTimeout = kReceiveTimeout;
    m_http = HttpClient::create(std::move(options));
}

CustomExternalListsService::~CustomExternalListsService()
{
    m_http->close(true);
}

QString CustomExternalListsService::cacheFile(const HomeSectionConfig &config) const
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9]+"));
    QString name = config.pluginSection.value_or(QString());
    name.replace(unsafe, QStringLiteral("_"));
    return QDir(m_c.cacheFolder).filePath(QStringLiteral("custom_chart_") + name + QStringLiteral(".json"));
}

QCoro::Task<ExternalList> CustomExternalListsService::fetchCustomRow(HomeSectionConfig config, bool forceRefresh,
                                                                     bool throwOnError)
{
    const auto self = shared_from_this();
    if (config.pluginSection.value_or(QString()).isEmpty() || config.pluginAdditionalData.value_or(QString()).isEmpty())
        co_return ExternalList{};
    const Json data = Json::parse(config.pluginAdditionalData->toStdString(), nullptr, false);
    if (!data.is_object()) {
        qDebug().noquote() << "[CustomService] Failed to parse additionalData: not a JSON object";
        co_return ExternalList{};
    }
    const Json *source = jsonread::find(data, "source");
    const Json *type = jsonread::find(data, "type");
    if (!source || source->is_null() || !type || type->is_null())
        co_return ExternalList{};
    const Json *paramsValue = jsonread::find(data, "params");
    const Json params = paramsValue && !paramsValue->is_null() ? *paramsValue : Json::object();

    const std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    const std::optional<QString> token = client ? client->accessToken() : std::nullopt;
    if (!client || !token || token->isEmpty()) {
        ExternalList cached = co_await loadCustomRowFromCache(config);
        co_return cached;
    }

    RequestOptions request;
    request.path = client->baseUrl() + QStringLiteral("/Velkora/CustomRows/Items");
    request.query.add(QStringLiteral("source"), jsonread::textForm(*source));
    request.query.add(QStringLiteral("type"), jsonread::textForm(*type));
    request.query.add(QStringLiteral("params"), QString::fromStdString(params.dump()));
    if (forceRefresh)
        request.query.add(QStringLiteral("refresh"), QStringLiteral("true"));
    request.setHeader("Authorization",
                      buildServerAuthorizationHeader(client->deviceInfo(), QStringLiteral("MediaBrowser"), token).toUtf8());
    request.responseType = ResponseType::json;

    std::exception_ptr failure;
    QString failureText;
    ExternalList entries;
    const std::shared_ptr<HttpClient> http = m_http;
    try {
        const HttpResponse response = co_await http->fetch(std::move(request));
        if (response.statusCode != 200)
            throw std::runtime_error("Custom rows controller returned status " + std::to_string(response.statusCode));
        const Json &body = response.data();
        if (!body.is_object() || !jsonread::isTrue(jsonread::find(body, "success"))) {
            const Json *error = body.is_object() ? jsonread::find(body, "error") : nullptr;
            // The plugin's own words, which the settings screens show.
            throw DescribedError(error && !error->is_null() ? jsonread::textForm(*error)
                                                            : QStringLiteral("Unknown backend error"));
        }
        const Json *items = jsonread::find(body, "items");
        if (items && !items->is_null()) {
            if (!items->is_array())
                throw std::runtime_error("the list entries are not a list");
            for (const Json &element : *items) {
                if (std::optional<ImdbExternalListItem> entry = entryFromPlugin(element))
                    entries.push_back(std::move(*entry));
            }
        }
    } catch (const std::exception &error) {
        failure = std::current_exception();
        failureText = redactedErrorText(error);
    }
    if (failure) {
        if (throwOnError)
            std::rethrow_exception(failure);
        qDebug().noquote() << "[CustomService] Fetch failed from server. Falling back to local cache:" << failureText;
        ExternalList cached = co_await loadCustomRowFromCache(config);
        co_return cached;
    }
    if (!entries.empty())
        co_await saveCustomRowToCache(config, entries);
    co_return sorted(std::move(entries), config.pluginAdditionalData);
}

QCoro::Task<ExternalList> CustomExternalListsService::loadCustomRowFromCache(HomeSectionConfig config,
                                                                             std::optional<std::chrono::seconds> maxAge)
{
    const auto self = shared_from_this();
    const QString path = cacheFile(config);
    const QDateTime now = (m_c.clock ? m_c.clock : Clock::system())->now();
    QFuture<CacheRead> reading = QtConcurrent::run([path, maxAge, now] { return readCache(path, maxAge, now); });
    const CacheRead read = co_await reading;
    if (read.invalid)
        qDebug().noquote() << "[CustomService] Invalid or buggy custom row cache detected, invalidating...";
    if (!read.failure.isEmpty())
        qDebug().noquote() << "[CustomService] Failed to load custom row cache:" << read.failure;
    if (!read.usable)
        co_return ExternalList{};
    co_return sorted(read.entries, config.pluginAdditionalData);
}

QCoro::Task<void> CustomExternalListsService::saveCustomRowToCache(HomeSectionConfig config, ExternalList entries)
{
    const auto self = shared_from_this();
    Json list = Json::array();
    for (const ImdbExternalListItem &entry : entries)
        list.push_back(entry.toJson());
    const QByteArray text = QByteArray::fromStdString(list.dump());
    const QString path = cacheFile(config);
    QFuture<QString> writing = QtConcurrent::run([path, text] { return writeCache(path, text); });
    const QString error = co_await writing;
    if (!error.isEmpty())
        qDebug().noquote() << "[CustomService] Failed to save custom row cache:" << error;
}

ExternalList CustomExternalListsService::sorted(ExternalList entries, const std::optional<QString> &additionalData)
{
    if (entries.empty())
        return entries;
    const Json options = parsedObject(additionalData).value_or(Json::object());
    const Json *sortByValue = jsonread::find(options, "sort_by");
    const Json *sortOrderValue = jsonread::find(options, "sort_order");
    const QString sortBy = sortByValue && sortByValue->is_string() ? jsonread::str(sortByValue) : QStringLiteral("none");
    const QString sortOrder = sortOrderValue && sortOrderValue->is_string() ? jsonread::str(sortOrderValue) : QStringLiteral("desc");
    if (sortBy == QLatin1String("none"))
        return entries;
    if (sortBy == QLatin1String("shuffle")) {
        std::shuffle(entries.begin(), entries.end(), *QRandomGenerator::global());
        return entries;
    }
    std::function<int(const ImdbExternalListItem &, const ImdbExternalListItem &)> compare;
    const auto sign = [](auto a, auto b) { return a < b ? -1 : b < a ? 1 : 0; };
    if (sortBy == QLatin1String("title"))
        compare = [sign](const auto &a, const auto &b) { return sign(a.title.toLower(), b.title.toLower()); };
    else if (sortBy == QLatin1String("year"))
        compare = [sign](const auto &a, const auto &b) { return sign(a.year.value_or(0), b.year.value_or(0)); };
    else if (sortBy == QLatin1String("popularity"))
        compare = [sign](const auto &a, const auto &b) { return sign(a.popularity.value_or(0.0), b.popularity.value_or(0.0)); };
    else if (sortBy == QLatin1String("rating"))
        compare = [sign](const auto &a, const auto &b) { return sign(a.rating.value_or(0.0), b.rating.value_or(0.0)); };
    else
        return entries;
    const bool ascending = sortOrder == QLatin1String("asc");
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        const int result = compare(a, b);
        return ascending ? result < 0 : result > 0;
    });
    return entries;
}

QString CustomExternalListsService::constructSourceUrl(const QString &source, const QString &type, const Json &params)
{
    const auto param = [&params](const char *key) {
        const Json *value = params.is_object() ? jsonread::find(params, key) : nullptr;
        return value && !value->is_null() ? jsonread::textForm(*value) : QString();
    };
    if (source == QLatin1String("imdb")) {
        if (type == QLatin1String("user_list"))
            return QStringLiteral("https://www.imdb.com/list/") + param("listid") + QLatin1Char('/');
        return QStringLiteral("https://www.imdb.com/event/") + param("eventid") + QLatin1Char('/') + param("year")
               + QLatin1Char('/');
    }
    if (source == QLatin1String("tmdb")) {
        if (type == QLatin1String("movie_collection"))
            return QStringLiteral("https://www.themoviedb.org/collection/") + param("id");
        return QStringLiteral("https://www.themoviedb.org/list/") + param("id");
    }
    if (source == QLatin1String("letterboxd"))
        return QStringLiteral("https://letterboxd.com/") + param("user") + QLatin1Char('/');
    if (source == QLatin1String("mdblist"))
        return QStringLiteral("https://mdblist.com/lists/") + param("username") + QLatin1Char('/') + param("listname")
               + QLatin1Char('/');
    return QStringLiteral("Unknown Source");
}

} // namespace tarvo
