#pragma once

#include "server_core/http_types.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;
class HttpClientException;

// Helpers shared by the sub-interfaces of both server kinds.
namespace api {

// An id or name made safe as one path segment (everything but unreserved
// characters percent-encoded; server ids come out unchanged). Every id or name
// joined into a request path goes through it. Throws ArgumentError for an
// empty value, "." and "..", before anything is sent.
QString segment(const QString &value);
// A query value for URLs handed out without the transport (image and stream
// URLs): only characters that would break the query ("&", "=", "#", "+", "%",
// spaces and controls) are percent-encoded.
QString queryValue(const QString &value);
// Every character but letters, digits and - _ . ! ~ * ' ( ) percent-encoded
// from its UTF-8 bytes.
QString uriComponent(const QString &value);

QString joined(const QStringList &list, QChar separator = QLatin1Char(','));
// UTC ISO 8601 with milliseconds and a trailing "Z".
QString isoUtc(const QDateTime &moment);

RequestOptions request(const QByteArray &method, const QString &path, QueryParams query = {});
// A request whose answer may be a long item list: it takes up to kItemListBodyLimit bytes.
RequestOptions listRequest(const QByteArray &method, const QString &path, QueryParams query = {});

void addIf(QueryParams &query, const QString &key, const std::optional<QString> &value);
void addIf(QueryParams &query, const QString &key, const std::optional<int> &value);
void addIf(QueryParams &query, const QString &key, const std::optional<qint64> &value);
void addIf(QueryParams &query, const QString &key, const std::optional<bool> &value);
// Sent whenever given, also when empty.
void addListIf(QueryParams &query, const QString &key, const std::optional<QStringList> &value,
               QChar separator = QLatin1Char(','));
// Sent only when given and not empty.
void addNonEmptyList(QueryParams &query, const QString &key, const std::optional<QStringList> &value,
                     QChar separator = QLatin1Char(','));

// The decoded answer (throws the HTTP client's exception on failure).
QCoro::Task<nlohmann::json> fetchJson(std::shared_ptr<HttpClient> http, RequestOptions options);
// The decoded answer, which must be a JSON object (FormatError otherwise).
QCoro::Task<nlohmann::json> fetchObject(std::shared_ptr<HttpClient> http, RequestOptions options);
// As fetchObject, the whole answer handed back (with its kept document when
// the request asked for one).
QCoro::Task<HttpResponse> fetchObjectAnswer(std::shared_ptr<HttpClient> http, RequestOptions options);
QCoro::Task<void> fetchVoid(std::shared_ptr<HttpClient> http, RequestOptions options);

// An item list from a decoded body: an array as it is, an object's "Items"
// (non-objects dropped), anything else empty. FormatError when "Items" is
// neither null nor a list.
nlohmann::json parseItemListResponse(const nlohmann::json &body);
// A list answer built from a bare array.
nlohmann::json listAnswerFromArray(const nlohmann::json &array);
// Objects of an array (others dropped); null gives an empty list; FormatError otherwise.
nlohmann::json objectsOfArray(const nlohmann::json &body, const char *context);

bool hasStatus(const HttpClientException &error, std::initializer_list<int> statuses);

} // namespace api
} // namespace tarvo
