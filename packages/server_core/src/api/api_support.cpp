/*
 * Supplies the shared steps between the typed server calls and HttpClient: turning values into URL
 * text, building request options, sending them and checking the JSON that comes back. A call
 * typically encodes its ids with segment, fills QueryParams through the addIf overloads, wraps
 * both with request or listRequest and awaits one of the fetch helpers. The functions keep no
 * state, and the fetch coroutines take the client as a shared_ptr by value, so it lives until the
 * answer arrives.
 */
#include "server_core/api_support.h"

#include "server_core/answer_document.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"

#include <QUrl>

namespace tarvo::api {

QString segment(const QString &value)
{
    // Percent-encoding leaves dots alone: these three would name another path.
    if (value.isEmpty())
        throw ArgumentError("An empty id cannot name a path segment");
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw ArgumentError("\"" + value.toStdString() + "\" cannot name a path segment");
    // A slash becomes %2F, so "a/b" stays one segment, "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryValue(const QString &value)
{
    QString out;
    const QByteArray utf8 = value.toUtf8();
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Works on UTF-8 bytes: a space gives %20 and é gives %C3%A9, while / and : pass
        // unescaped.
        if (u <= 0x20 || u >= 0x7F || c == '&' || c == '=' || c == '#' || c == '+' || c == '%')
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(c);
    }
    return out;
}

QString uriComponent(const QString &value)
{
    // Keeps !~*'() readable besides letters, digits, '-', '.' and '_'; unlike queryValue it turns
    // / into %2F.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!~*'()"));
}

QString joined(const QStringList &list, QChar separator) { return list.join(separator); }

QString isoUtc(const QDateTime &moment) { return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")); }

RequestOptions request(const QByteArray &method, const QString &path, QueryParams query)
{
    RequestOptions options;
    options.method = method;
    options.path = path;
    options.query = std::move(query);
    return options;
}

RequestOptions listRequest(const QByteArray &method, const QString &path, QueryParams query)
{
    RequestOptions options = request(method, path, std::move(query));
    options.maxBodyBytes = kItemListBodyLimit;
    return options;
}

void addIf(QueryParams &query, const QString &key, const std::optional<QString> &value)
{
    if (value)
        query.add(key, *value);
}

void addIf(QueryParams &query, const QString &key, const std::optional<int> &value)
{
    if (value)
        query.add(key, *value);
}

void addIf(QueryParams &query, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        query.add(key, *value);
}

void addIf(QueryParams &query, const QString &key, const std::optional<bool> &value)
{
    if (value)
        query.add(key, *value);
}

void addListIf(QueryParams &query, const QString &key, const std::optional<QStringList> &value, QChar separator)
{
    // A present but empty list still sends the key with an empty value; addNonEmptyList drops the
    // key in that case.
    if (value)
        query.add(key, value->join(separator));
}

void addNonEmptyList(QueryParams &query, const QString &key, const std::optional<QStringList> &value, QChar separator)
{
    if (value && !value->isEmpty())
        query.add(key, value->join(separator));
}

QCoro::Task<nlohmann::json> fetchJson(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    HttpResponse response = co_await http->fetch(std::move(options));
    co_return std::move(response.data());
}

QCoro::Task<nlohmann::json> fetchObject(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    // Copied first because options is moved into fetch and the path is needed afterwards as the
    // context of the object check.
    const QString path = options.path;
    HttpResponse response = co_await http->fetch(std::move(options));
    jsonread::requireObject(response.data(), path.toUtf8().constData());
    co_return std::move(response.data());
}

QCoro::Task<HttpResponse> fetchObjectAnswer(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    const QString path = options.path;
    HttpResponse response = co_await http->fetch(std::move(options));
    // A kept document is looked at without building its tree.
    const std::shared_ptr<const AnswerDocument> &document = response.document();
    // Only a missing document or a non-object root reaches data() and the full check.
    if (!document || !document->root().isObject())
        jsonread::requireObject(response.data(), path.toUtf8().constData());
    co_return response;
}

QCoro::Task<void> fetchVoid(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    co_await http->fetch(std::move(options));
}

nlohmann::json parseItemListResponse(const nlohmann::json &body)
{
    // A bare array is returned whole, whereas entries under Items are filtered to objects; any
    // other body gives an empty array.
    if (body.is_array())
        return body;
    nlohmann::json out = nlohmann::json::array();
    if (!body.is_object())
        return out;
    const auto *items = jsonread::list(body, "Items");
    if (!items)
        return out;
    for (const auto &item : *items) {
        if (item.is_object())
            out.push_back(item);
    }
    return out;
}

nlohmann::json listAnswerFromArray(const nlohmann::json &array)
{
    nlohmann::json out = nlohmann::json::object();
    out["Items"] = array;
    // The count is that of this array, so three entries give TotalRecordCount 3.
    out["TotalRecordCount"] = array.size();
    return out;
}

nlohmann::json objectsOfArray(const nlohmann::json &body, const char *context)
{
    nlohmann::json out = nlohmann::json::array();
    // Null counts as an empty list; other non-arrays fail requireArray, and non-object entries are
    // dropped.
    if (body.is_null())
        return out;
    jsonread::requireArray(body, context);
    for (const auto &e : body) {
        if (e.is_object())
            out.push_back(e);
    }
    return out;
}

bool hasStatus(const HttpClientException &error, std::initializer_list<int> statuses)
{
    // A failure that carries no HTTP status matches none of the listed codes.
    if (!error.statusCode())
        return false;
    for (int s : statuses) {
        if (*error.statusCode() == s)
            return true;
    }
    return false;
}

} // namespace tarvo::api
