#pragma once

#include "server_core/http_client.h"
#include "server_core/http_types.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo::admin {

// Request forms and answer readers shared by the administration bindings.

// A request with a JSON body (kept in the given key order).
RequestOptions jsonRequest(const QByteArray &method, const QString &path, const nlohmann::json &body,
                           QueryParams query = {});
RequestOptions jsonRequest(const QByteArray &method, const QString &path, const nlohmann::ordered_json &body,
                           QueryParams query = {});

// The answer read by a plain function (which may throw FormatError). The
// decoded body is handed over: a reader taking it as an rvalue moves its
// parts into the records instead of copying them.
template <typename T>
QCoro::Task<T> fetchRead(std::shared_ptr<HttpClient> http, RequestOptions options,
                         std::function<T(nlohmann::json &&)> reader)
{
    HttpResponse response = co_await http->fetch(std::move(options));
    co_return reader(std::move(response.data()));
}

// Answer readers.
nlohmann::json objectAnswer(const nlohmann::json &body);          // an object, else FormatError
nlohmann::json objectOrEmpty(const nlohmann::json &body);         // an object, else {}
QList<nlohmann::json> strictObjectList(const nlohmann::json &body); // an array of objects, else FormatError
// Array elements that are objects; an object's first non-null container key
// holding an array; anything else empty.
QList<nlohmann::json> tolerantList(const nlohmann::json &body, const QStringList &containerKeys);

// The routes that moved between server versions: each attempt is tried in
// order; an answer of 404, 405 or 501 moves on, any other failure ends the
// operation at once. When every attempt moved on the last failure is raised;
// with no attempt at all a StateError with the given message.
QCoro::Task<HttpResponse> requestWithFallback(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts,
                                              QString stateMessage);
// The same request over several paths.
QList<RequestOptions> candidates(const RequestOptions &request, const QStringList &paths);
// The same request over paths and, per path, methods ("GET", "POST", "PUT";
// another name raises ArgumentError "Unknown HTTP method: ...").
QList<RequestOptions> candidates(const RequestOptions &request, const QStringList &paths, const QList<QByteArray> &methods);

// As requestWithFallback, moving on only after a 404 (plugin version forms).
QCoro::Task<HttpResponse> requestWithNotFoundFallback(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts);

// A fallback run whose answer is read by a plain function.
template <typename T>
QCoro::Task<T> fallbackRead(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts, QString stateMessage,
                            std::function<T(nlohmann::json &&)> reader)
{
    HttpResponse response = co_await requestWithFallback(std::move(http), std::move(attempts), std::move(stateMessage));
    co_return reader(std::move(response.data()));
}

QCoro::Task<void> fallbackVoid(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts, QString stateMessage);

// The forms of a plugin version to try: the text as given (trimmed), then its
// leading dotted number when that differs.
QStringList versionCandidates(const QString &version);

} // namespace tarvo::admin
